// The linked data of exported objects: the columns of the layer's worksheet and each object's
// row, found by its PID as every other data link finds it.
#pragma once

#include <cstddef>

class CExportTable;
class DisplayObject;
class PlotLayer;

// Without a worksheet the table has no columns. Columns whose cells are all numbers become
// numbers with the most decimals any of them needs, others texts.
void FillExportRows(PlotLayer* layer, DisplayObject* const* objects, size_t count, CExportTable* table);
