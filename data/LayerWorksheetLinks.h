// Installs the worksheet calls that map layers make (document/WorksheetLinks.h) over the map
// side's worksheet documents.
#pragma once

#include <windows.h>

class PlotLayer;

void InstallLayerWorksheetLinks();
// The opener of a layer's data from a stored path and source, used by the undo of a link.
void SetLayerDataSourceOpener(BOOL (*open)(PlotLayer* layer, HWND owner, const char* path, const char* source,
                                           BOOL secondary));
