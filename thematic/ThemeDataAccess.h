// The data seam every theme kind reads through: what the engines and their dialogs ask of the
// data linkage: an object's value through its PID link, the used rows, a column's rows and a
// cell's number, the worksheet's links, the column pickers and the data file choice. By default they are the data linkage's own; a missing one
// (NULL) leaves no value, no rows or an empty picker. Tests put data of their own in place.
#pragma once
#include <afxwin.h>
#include <functional>

class DisplayObject;
class PlotLayer;
class QNWksDoc;

struct ThemeDataAccess
{
    // The object's numeric value in the column, the row looked up within first..last (-1, -1:
    // the whole used range); FALSE without one.
    BOOL (*objectValue)(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                        int firstRow, int lastRow);
    BOOL (*usedRows)(QNWksDoc* sheet, int* firstRow, int* lastRow);
    // The used rows of one column; FALSE when it has none.
    BOOL (*columnRows)(QNWksDoc* sheet, int column, int* firstRow, int* lastRow);
    // The cell's value when it is a number.
    BOOL (*cellNumber)(QNWksDoc* sheet, int row, int column, double* out);
    // One more or one less user of the worksheet.
    void (*addLink)(QNWksDoc* sheet);
    void (*release)(QNWksDoc* sheet);
    // One item per used column.
    void (*fillColumnCombo)(HWND combo, QNWksDoc* sheet);
    // The "Open Data File" choice of a thematic dialog: the new worksheet (one link held) takes
    // the slot, the previous one released, with its path, handles and source text; the open
    // connection is closed unless it is keep. FALSE when cancelled.
    BOOL (*openDataFile)(HWND owner, char* path, QNWksDoc** sheet, DWORD keep, DWORD* handles, char* source);
    // The pickers' choices checked against the sheet: a PID column past its last used column
    // becomes 0; the variable stays while a number stands below its title row and it is not the
    // PID column, else it becomes the first other numeric column.
    void (*checkColumns)(QNWksDoc* sheet, int* pidColumn, int* column);
    // A newly opened sheet's PID column: kept while the layer's PIDs are found in it, else the
    // column that holds them.
    int (*matchPidColumn)(PlotLayer* layer, QNWksDoc* sheet, int pidColumn);
};

const ThemeDataAccess& GetThemeDataAccess();
// NULL restores the data linkage's calls.
void SetThemeDataAccess(const ThemeDataAccess* access);

BOOL ThemeObjectValue(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                      int firstRow = -1, int lastRow = -1);
BOOL ThemeUsedRows(QNWksDoc* sheet, int* firstRow, int* lastRow);
void ThemeAddLink(QNWksDoc* sheet);
void ThemeRelease(QNWksDoc* sheet);

// What the kinds of theme take their values from, as the wanted of the walks below.
BOOL IsThemeArea(DisplayObject* object);
BOOL IsThemeCurve(DisplayObject* object);
BOOL IsThemeTarget(DisplayObject* object);

// Every value a theme reads: of each object of the layer that wanted accepts (the status text
// "Computing linked data: %d" every 10th), or with global data of every number in the column's
// rows (the gauge "Computing global data..."). take returns FALSE to stop. FALSE when take
// stopped, or with global data when the column has no rows.
BOOL ForEachThemeValue(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL global,
                       BOOL (*wanted)(DisplayObject* object), const std::function<BOOL(double)>& take);

// The error message with the column's letters as its argument; ReportError's result.
BOOL ReportColumnError(int message, int column);

// Values of negative sign in ComputeThemeRange.
enum { THEME_NEGATIVE_KEEP = 0, THEME_NEGATIVE_SKIP = 1, THEME_NEGATIVE_ABSOLUTE = 2 };
// The smallest and largest value ForEachThemeValue gives, negative values treated by the mode and,
// with limits, only those within [lower, upper] (the range then is the limits). The number of
// values counted; without any the range is DBL_MAX, -DBL_MAX.
int ComputeThemeRange(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL global,
                      BOOL (*wanted)(DisplayObject* object), int negativeMode, BOOL limits, double lower,
                      double upper, double* minimum, double* maximum);
// Some object of the layer that wanted accepts links to a number in the column.
BOOL HasLinkedThemeObjects(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column,
                           BOOL (*wanted)(DisplayObject* object));
