// What the multi-variable kinds (pie and bar maps) share: an object's values in several columns
// of its linked row, the data pass over the linked objects or all rows, the column captions of
// their legends and the default fills of their variables.
#pragma once
#include <afx.h>
#include <functional>
#include "core/settings/Attrib.h"
#include "document/ThematicBlock.h"

class CWksDoc;
class DisplayObject;
class PlotLayer;

// The object's value in each column (hasValue[i] FALSE where the cell is not a number): from the
// layer's own values when it keeps them, else from the row its PID label links to. FALSE when
// the object has no linked row.
BOOL GetObjectRowValues(DisplayObject* object, PlotLayer* layer, int count, const int* columns, double* values,
                        BOOL* hasValue);

// The data pass of the multi-variable kinds: with global, every used row of the worksheet under
// the "Computing global data..." gauge; else the row of every thematic target of the layer, with
// "Computing linked data: %d" every tenth object. The selection text is restored at the end.
// FALSE without a worksheet.
BOOL ForEachDataRow(PlotLayer* layer, CWksDoc* sheet, int pidColumn, BOOL global,
                    const std::function<void(int row)>& visit);

// The cell's number; FALSE for any other cell.
BOOL GetCellNumber(CWksDoc* sheet, int row, int column, double* out);

// The column's title in the worksheet's first used row when that cell is text, else "Column "
// and its letters.
CString ChartColumnCaption(CWksDoc* sheet, int column);

// Entry i mod 10 of the default fill table of the variables (solid, second colour white).
FILLBUNDLE DefaultVariableFill(int i);
