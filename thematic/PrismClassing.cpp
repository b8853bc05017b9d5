// The prism map's colour classes: the block's class array, limits by equal number or equal
// intervals over the colour column, the member counts and the test that every prism is classed.
#include "PrismMap.h"
#include "HatchData.h"
#include "HatchMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

namespace {

const double kStepEpsilon = 2.220446049250313e-16;
const int kValueGrowth = 100;

void EqualIntervals(PrismColorClasses* colorClasses, double lower, double upper)
{
    PrismClass* c = colorClasses->classes;
    const int n = colorClasses->count;
    double step = (upper - lower) / n;
    if (std::fabs(step) < std::fabs(lower * kStepEpsilon))
        step = 0.01;
    double at = lower;
    for (int k = 0; k < n; ++k) {
        c[k].minimum = at;
        c[k].maximum = at + step;
        at += step;
    }
    c[n - 1].maximum = upper;
}

// About c / n sorted values per class; a break that would cut a run of equal values moves to the
// nearer end of the run, never back before the class's start.
void EqualNumber(PrismColorClasses* colorClasses, const double* a, int c)
{
    PrismClass* classes = colorClasses->classes;
    const int n = colorClasses->count;
    const double top = a[c - 1];
    int start = 0;
    for (int k = 0; k < n; ++k) {
        const int left = c - start, parts = n - k;
        int b = start + left / parts + (left % parts ? 1 : 0);
        if (b < c && b > 0 && a[b] == a[b - 1]) {
            int lo = b - 2;
            while (lo > start && a[lo] == a[b])
                --lo;
            if (lo < start)
                lo = start;
            int hi = b + 1;
            while (hi < c && a[hi] == a[b])
                ++hi;
            b = (lo == start || hi - b <= b - lo) ? hi : lo;
            if (b < 0)
                b = 0;
        }
        classes[k].minimum = start < c ? a[start] : top;
        classes[k].maximum = b < c ? a[b] : top;
        start = b;
    }
}

} // namespace

PrismBlock* GetPrismRecord(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_PRISM || block->GetSize() < sizeof(PrismBlock))
        return NULL;
    return block->Prism();
}

PrismClass* GetPrismClasses(const ThematicBlock* block)
{
    PrismBlock* b = GetPrismRecord(block);
    if (!b || !block->m_pTable)
        return NULL;
    const int n = b->numClasses;
    if (n < 1 || n > PRISM_MAX_CLASSES || MemSize(block->m_pTable) < (size_t)n * sizeof(PrismClass))
        return NULL;
    return (PrismClass*)block->m_pTable;
}

int GetPrismClassCount(const ThematicBlock* block)
{
    return GetPrismClasses(block) ? block->Prism()->numClasses : 0;
}

PrismColorClasses GetPrismColorClasses(const ThematicBlock* block)
{
    PrismColorClasses colorClasses = {};
    if (PrismBlock* b = GetPrismRecord(block)) {
        colorClasses.flags = b->colorColumnFlags;
        colorClasses.column = b->colorColumn;
        colorClasses.method = b->classMethod;
        colorClasses.classes = GetPrismClasses(block);
        colorClasses.count = colorClasses.classes ? b->numClasses : 0;
    }
    return colorClasses;
}

int FindPrismClass(const PrismClass* classes, int count, double v)
{
    for (int k = 0; classes && k < count; ++k)
        if (classes[k].minimum <= v && (v < classes[k].maximum || (k == count - 1 && v <= classes[k].maximum)))
            return k;
    return -1;
}

int ComputeClassLimits(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses, WORD options,
                       double userMin, double userMax, BOOL equalNumber)
{
    if (!sheet || !colorClasses->classes || colorClasses->count < 1)
        return -1;
    const BOOL limited = (colorClasses->flags & PRISM_CLASS_USER_LIMITS) != 0;
    double* values = NULL;
    int capacity = 0, count = 0;
    double smallest = DBL_MAX, largest = -DBL_MAX;
    const BOOL gathered =
        ForEachThemeValue(layer, sheet, pidColumn, colorClasses->column, (options & PRISM_GLOBAL_DATA) != 0, IsThemeArea,
                          [&](double v) {
                              if (limited && !(userMin <= v && v <= userMax))
                                  return TRUE;
                              smallest = std::min(smallest, v);
                              largest = std::max(largest, v);
                              if (!equalNumber) {
                                  ++count;
                                  return TRUE;
                              }
                              return InsertSortedValue(&values, &capacity, kValueGrowth, &count, v);
                          });
    const ProgressReport& report = GetProgressReport();
    if (report.updateSelectionText)
        report.updateSelectionText();
    if (!gathered) {
        MemFree(values);
        return -1;
    }
    if (count > 0) {
        if (equalNumber) {
            if (limited) {
                values[0] = userMin;
                values[count - 1] = userMax;
            }
            EqualNumber(colorClasses, values, count);
        } else {
            EqualIntervals(colorClasses, limited ? userMin : smallest, limited ? userMax : largest);
        }
        if (limited) {
            colorClasses->classes[0].minimum = userMin;
            colorClasses->classes[colorClasses->count - 1].maximum = userMax;
        }
    }
    MemFree(values);
    return count;
}

void CountClassMembers(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses)
{
    if (!colorClasses->classes)
        THROW_ERROR(5000);
    int first = -1, last = -1;
    const HatchDataAccess& access = GetHatchDataAccess();
    if (!sheet || !access.columnRows || !access.columnRows(sheet, colorClasses->column, &first, &last) || first > last)
        return;
    PrismClass* c = colorClasses->classes;
    for (int k = 0; k < colorClasses->count; ++k)
        c[k].count = 0;
    int total = 0;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        double v;
        if (!object->IsArea() || !HatchObjectValue(object, sheet, pidColumn, colorClasses->column, &v, first, last))
            continue;
        const int k = FindPrismClass(c, colorClasses->count, v);
        if (k < 0)
            continue;
        ++c[k].count;
        ++total;
    }
    for (int k = 0; k < colorClasses->count; ++k)
        c[k].percent = total ? c[k].count * 100.0 / total : 0.0;
}

BOOL ComputePrismClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses, WORD options,
                         double userMin, double userMax)
{
    if (!colorClasses->classes)
        THROW_ERROR(5000);
    if (colorClasses->method == PRISM_EQUAL_NUMBER || colorClasses->method == PRISM_EQUAL_INTERVALS) {
        const int used = ComputeClassLimits(layer, sheet, pidColumn, colorClasses, options, userMin, userMax,
                                            colorClasses->method == PRISM_EQUAL_NUMBER);
        if (used == 0)
            ReportColumnError(5098, colorClasses->column);
        if (used < 1)
            return FALSE;
    } else if (colorClasses->method != PRISM_USER_DEFINED) {
        THROW_ERROR(5000);
    }
    CountClassMembers(layer, sheet, pidColumn, colorClasses);
    return TRUE;
}

BOOL AllAreasInClasses(PlotLayer* layer, ThematicBlock* block)
{
    const PrismColorClasses colorClasses = GetPrismColorClasses(block);
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsArea() || static_cast<DL_Area*>(object)->m_prismHeight == PRISM_NONE)
            continue;
        double v;
        if (!colorClasses.classes ||
            !HatchObjectValue(object, layer->m_pWorksheet, (int)layer->m_nPIDColumn, colorClasses.column, &v) ||
            v < colorClasses.classes[0].minimum || v > colorClasses.classes[colorClasses.count - 1].maximum)
            return FALSE;
    }
    return TRUE;
}
