// What the hatch engine and its dialog ask of the data linkage: an object's value through its
// PID link, the used rows, a column's rows and a cell's number, the worksheet's links, the column
// pickers and the data file choice. By default they are the data linkage's own; a missing one
// (NULL) leaves no value, no rows or an empty picker. Tests put data of their own in place.
#pragma once
#include <afxwin.h>

class DisplayObject;
class QNWksDoc;

struct HatchDataAccess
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
};

const HatchDataAccess& GetHatchDataAccess();
// NULL restores the data linkage's calls.
void SetHatchDataAccess(const HatchDataAccess* access);

BOOL HatchObjectValue(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                      int firstRow = -1, int lastRow = -1);
BOOL HatchUsedRows(QNWksDoc* sheet, int* firstRow, int* lastRow);
void HatchAddLink(QNWksDoc* sheet);
void HatchRelease(QNWksDoc* sheet);
