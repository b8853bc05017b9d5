/*
 * Holds the single hook table, all NULL until parts fill it.
 */
#include "PlotViewHooks.h"

PlotViewHooks& GetPlotViewHooks()
{
    static PlotViewHooks hooks = {};
    return hooks;
}
