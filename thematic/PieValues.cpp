// The pie map's numbers: an object's running sums, the radius of a total, the centre offset and
// the data pass that finds the variables' and the sums' ranges.
#include "PieMap.h"
#include "PieChartData.h"
#include "ThemeDataAccess.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "document/Layer.h"

// Turns the pie block and sheet rows into numbers for drawing. GetPieRecord is the gate: the
// running sums and the range pass use a block only once it has passed. The range pass stores each
// variable's extremes in the block and returns the sums' extremes. PieRadius scales a total
// between dataMin and dataMax. Both passes treat negative values through TakeValue, so a pie's
// total and the range agree.
const char kPieVarsSection[] = "4\\Pie Vars";

// The first size test makes the count readable, and the second makes the block exactly as long as
// n variables need. Callers rely on n being 1 to CHART_MAX_VARIABLES for their stack arrays.
PieBlock* GetPieRecord(const ThematicBlock* block)
{
    if (!block || block->GetSize() < sizeof(PieBlock))
        return NULL;
    PieBlock* b = block->Pie();
    const int n = b->h.column;
    if (n < 1 || n > CHART_MAX_VARIABLES || block->GetSize() != PieBlockSize(n))
        return NULL;
    return b;
}

namespace {

// A value as the block's negative rule takes it; FALSE when it is left out.
BOOL TakeValue(const PieBlock* b, double* v)
{
    // Zero is taken. A value of -4 becomes 4 under PIEF_ABSOLUTE and is left out otherwise.
    if (*v >= 0)
        return TRUE;
    if (!(b->h.flags & PIEF_ABSOLUTE))
        return FALSE;
    *v = -*v;
    return TRUE;
}

void Columns(PieBlock* b, int* columns)
{
    for (int i = 0; i < b->h.column; ++i)
        columns[i] = b->Variables()[i].column;
}

} // namespace

BOOL GetPieValues(DisplayObject* object, PlotLayer* layer, const ThematicBlock* block, double* cumulative)
{
    PieBlock* b = GetPieRecord(block);
    if (!b || !object || !layer)
        return FALSE;
    const int n = b->h.column;
    int columns[CHART_MAX_VARIABLES];
    double values[CHART_MAX_VARIABLES];
    BOOL has[CHART_MAX_VARIABLES];
    Columns(b, columns);
    if (!GetObjectRowValues(object, layer, n, columns, values, has))
        return FALSE;
    cumulative[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        double v = values[i];
        // cumulative needs n + 1 entries. A value left out repeats the previous sum, so slice
        // indexes stay aligned: 10, -4, 6 gives 0, 10, 10, 16, or 0, 10, 14, 20 with absolute
        // values.
        cumulative[i + 1] = cumulative[i] + (has[i] && TakeValue(b, &v) ? v : 0.0);
    }
    return TRUE;
}

double PieRadius(const PieBlock* b, double total)
{
    const double L = CAppSettings::GetLogPerInch();
    // Equal limits would divide by zero below, so such pies get the largest size.
    if (b->dataMin == b->dataMax)
        return L * b->maxDiameter / 2000.0;
    // With data 10 to 110 and diameters 200 to 600, a total of 60 gives 400, a radius of 0.2 L.
    // Totals outside the range are not clamped.
    return L * ((total - b->dataMin) * (b->maxDiameter - b->minDiameter) / (b->dataMax - b->dataMin) + b->minDiameter) /
           2000.0;
}

BOOL ApplyPieOffset(const ThematicBlock* block, tagGPOINT* centre, double radius)
{
    const PieBlock* b = block ? block->Pie() : NULL;
    if (!b)
        return FALSE;
    const int L = CAppSettings::GetLogPerInch();
    switch (b->offsetType) {
    case OFFSET_CENTER:
        break;
    case OFFSET_LEFT:
        centre->x -= radius;
        break;
    case OFFSET_RIGHT:
        centre->x += radius;
        break;
    case OFFSET_ABOVE:
        centre->y -= radius;
        break;
    case OFFSET_BELOW:
        centre->y += radius;
        break;
    case OFFSET_USER:
        centre->x += MulDiv(b->offsetX, L, 1000);
        // Y grows downwards here, so a positive user offset moves the pie up.
        centre->y -= MulDiv(b->offsetY, L, 1000);
        break;
    default:
        return REPORT_ERROR(5000);
    }
    return TRUE;
}

int ComputePieRange(PlotLayer* layer, CWksDoc* sheet, int pidColumn, ThematicBlock* block, double* minimumSum,
                    double* maximumSum)
{
    *minimumSum = DBL_MAX;
    *maximumSum = -DBL_MAX;
    PieBlock* b = GetPieRecord(block);
    if (!b || !layer)
        return 0;
    const int n = b->h.column;
    PieVariable* vars = b->Variables();
    for (int i = 0; i < n; ++i) {
        vars[i].minimum = DBL_MAX;
        vars[i].maximum = -DBL_MAX;
    }
    double low = DBL_MAX, high = -DBL_MAX;
    int counted = 0;
    const BOOL ran = ForEachDataRow(layer, sheet, pidColumn, (b->h.flags & PIEF_GLOBAL_DATA) != 0, [&](int row) {
        double sum = 0;
        BOOL taken = FALSE;
        for (int i = 0; i < n; ++i) {
            double v;
            if (!GetCellNumber(sheet, row, vars[i].column, &v) || !TakeValue(b, &v))
                continue;
            vars[i].minimum = std::min(vars[i].minimum, v);
            vars[i].maximum = std::max(vars[i].maximum, v);
            sum += v;
            taken = TRUE;
        }
        // A row counts once one value is taken.
        if (taken) {
            low = std::min(low, sum);
            high = std::max(high, sum);
            ++counted;
        }
    });
    if (!ran)
        return 0;
    for (int i = 0; i < n; ++i) {
        // A variable without a usable value fails the whole pass.
        if (vars[i].minimum == DBL_MAX || vars[i].maximum == -DBL_MAX) {
            ReportColumnError(5098, vars[i].column);
            return 0;
        }
    }
    if (counted == 0) {
        REPORT_ERROR(5103);
        return 0;
    }
    *minimumSum = low;
    *maximumSum = high;
    return counted;
}
