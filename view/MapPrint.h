// Printing a map: where the document's page falls on the paper for each print method, and the
// print operation of the map view (dialog or direct, the printer's paper and orientation from
// the page, one printer drawing context per sheet).
#pragma once
#include <afxwin.h>

class CPlotView;

// The page on the sheets: device pixels per logical unit, the page's top-left on the first
// sheet (device pixels from the printable area's top-left), and the grid of sheets, each one
// step further into the scaled page.
struct PrintPlacement
{
    double xScale, yScale;
    double xOffset, yOffset;
    int columns, rows;
    double xStep, yStep;
};

struct PrintGeometry
{
    int pageWidth, pageHeight;      // logical units
    int logPerInch;
    int printWidth, printHeight;    // the printable area, device pixels
    int dpiX, dpiY;
};

// Truncate: one sheet at scale % from the top-left. Fit: one sheet, the page as large as the
// printable area allows keeping its aspect, centred. Tile: at scale %, as many sheets as the page
// needs, neighbours overlapping by the overlaps (thousandths of an inch).
PrintPlacement ComputePrintPlacement(const PrintGeometry& g, int method, int scale, int xOverlap, int yOverlap);

// The device origin of the page's top-left on a sheet (row-major from 0).
void GetSheetOrigin(const PrintPlacement& p, int sheet, double* x, double* y);

// The print operation of commands 1006, 57607 (dialog first) and 57608 (at once): TRUE when the
// job was printed.
BOOL PrintMap(CPlotView* view, BOOL showDialog);
// The job on a prepared printer DC with the dialog's settings in info (m_pPD a
// COrrelinPrintDialog). Failures are reported; a cancelled job reports nothing.
BOOL PrintMapOnDC(CPlotView* view, CDC* dc, CPrintInfo* info);
