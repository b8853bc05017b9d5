// What the theme life cycle asks of the boundary import and of the data linkage. The program
// fills the table at start-up; a NULL member stands for a service that is not there.
#pragma once
#include <afxwin.h>

#include "data/DatabaseTableServices.h"

class PlotLayer;
class QNWksDoc;

// The data source a theme dialog chose for its layer.
struct ThemeDataSource
{
    QNWksDoc* worksheet;
    DWORD handles[2];
    char source[DATABASE_TABLE_NAME_SIZE];   // the layer's table or sheet name
    char path[256];
    BYTE changed;   // the layer's link is replaced (with undo)
};

struct ThemeServices
{
    // The Import Boundary File command into the current layer: 1 imported, -1 cancelled, any
    // other value failed. It may leave another layer current.
    int (*importBoundaryFile)();
    // The current layer's data file or table loaded, looked for in the folder when it moved.
    BOOL (*ensureLayerDataSource)(LPCSTR mapFolder);
    // Asks for a data file and links it to the current layer as its primary worksheet.
    BOOL (*chooseAndOpenDataFile)(CWnd* owner);
    // TRUE when the layer's primary worksheet is empty.
    BOOL (*isWorksheetEmpty)(QNWksDoc* worksheet);
    // The source linked to the layer (its link change recorded for undo when changed) and one
    // worksheet link taken for the layer.
    void (*linkDataSource)(PlotLayer* layer, const ThemeDataSource& source);
};

const ThemeServices& GetThemeServices();
// NULL: none.
void SetThemeServices(const ThemeServices* services);
