/*
 * Holds the program's one imaging table, zeroed until it is filled.
 */
#include "ImagingTable.h"

tagIMAFNTAB& GetImagingTable()
{
    static tagIMAFNTAB table = {};
    return table;
}
