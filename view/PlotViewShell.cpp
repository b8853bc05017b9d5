// The installed shell calls of the map views.
#include "PlotViewShell.h"

static const PlotViewShell s_none = {};
static const PlotViewShell* s_shell = &s_none;

const PlotViewShell& GetPlotViewShell()
{
    return *s_shell;
}

void SetPlotViewShell(const PlotViewShell* shell)
{
    s_shell = shell ? shell : &s_none;
}
