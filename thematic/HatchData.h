// What the hatch engine reads of a layer's linked worksheet: an object's value through its PID
// link, the used rows, a column's rows and a cell's number. The data linkage installs the calls;
// without them no object has a value and a worksheet has no rows.
#pragma once
#include <afx.h>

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
};

const HatchDataAccess& GetHatchDataAccess();
// NULL restores the calls without data.
void SetHatchDataAccess(const HatchDataAccess* access);

BOOL HatchObjectValue(DisplayObject* object, QNWksDoc* sheet, int pidColumn, int column, double* out,
                      int firstRow = -1, int lastRow = -1);
BOOL HatchUsedRows(QNWksDoc* sheet, int* firstRow, int* lastRow);
