// The prism map's colour classes: the block's class array, limits by equal number or equal
// intervals over the colour column, the member counts and the test that every prism is classed.
#include "PrismMap.h"
#include "ClassBreaks.h"
#include "ThemeDataAccess.h"
#include "HatchMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

// Gate for the accessors below: NULL unless the block is a prism map whose size covers a whole
// PrismBlock, so a caller that gets a pointer may read each field of it.
PrismBlock* GetPrismRecord(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_PRISM || block->GetSize() < sizeof(PrismBlock))
        return NULL;
    return block->Prism();
}

// The result points into the block's own table rather than at a copy, so limits and counts written
// through it change the block.
PrismClass* GetPrismClasses(const ThematicBlock* block)
{
    PrismBlock* b = GetPrismRecord(block);
    if (!b || !block->m_pTable)
        return NULL;
    const int n = b->numClasses;
    // The range test comes first because a negative n cast to size_t would become huge. After it,
    // the table must hold n whole entries, which keeps index n - 1 inside the memory.
    if (n < 1 || n > PRISM_MAX_CLASSES || MemSize(block->m_pTable) < (size_t)n * sizeof(PrismClass))
        return NULL;
    return (PrismClass*)block->m_pTable;
}

int GetPrismClassCount(const ThematicBlock* block)
{
    return GetPrismClasses(block) ? block->Prism()->numClasses : 0;
}

// Flags, column and method are copied out, but the classes pointer still refers to the block's
// table. A block that is no prism map yields an all-zero result.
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

// The lambda hands FindClassRange the limits by index, so the search needs no knowledge of
// PrismClass. Callers treat a negative result as "in no class".
int FindPrismClass(const PrismClass* classes, int count, double v)
{
    if (!classes)
        return -1;
    return FindClassRange(count, v, [classes](int k) { return ClassRange{classes[k].minimum, classes[k].maximum}; });
}

// Returns -1 when there is no sheet or no class to fill, otherwise the result of BreakAreaClasses,
// which ComputePrismClasses tests against 0 and 1. The limits arrive through the callback and go
// straight into the class array.
int ComputeClassLimits(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses, WORD options,
                       double userMin, double userMax, BOOL equalNumber)
{
    if (!sheet || !colorClasses->classes || colorClasses->count < 1)
        return -1;
    PrismClass* c = colorClasses->classes;
    return BreakAreaClasses(layer, sheet, pidColumn, colorClasses->column, (options & PRISM_GLOBAL_DATA) != 0,
                            equalNumber, (colorClasses->flags & PRISM_CLASS_USER_LIMITS) != 0, userMin, userMax,
                            colorClasses->count, [c](int k, const ClassRange& limits) {
                                c[k].minimum = limits.minimum;
                                c[k].maximum = limits.maximum;
                            });
}

void CountClassMembers(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses)
{
    if (!colorClasses->classes)
        THROW_ERROR(5000);
    int first = -1, last = -1;
    const ThemeDataAccess& access = GetThemeDataAccess();
    // This return comes before the counts are cleared, so a missing sheet or an empty column
    // leaves the earlier counts and percentages standing.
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
        if (!object->IsArea() || !ThemeObjectValue(object, sheet, pidColumn, colorClasses->column, &v, first, last))
            continue;
        const int k = FindPrismClass(c, colorClasses->count, v);
        // Areas outside the classes stay out of the total as well, so percentages refer to classed
        // areas: with 3 and 1 members and one area outside, the classes get 75 and 25.
        if (k < 0)
            continue;
        ++c[k].count;
        ++total;
    }
    for (int k = 0; k < colorClasses->count; ++k)
        c[k].percent = total ? c[k].count * 100.0 / total : 0.0;
}

// Limits must be settled before members are counted, because counting looks values up in those
// limits. User-defined limits are kept as they are and only counted.
BOOL ComputePrismClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, PrismColorClasses* colorClasses, WORD options,
                         double userMin, double userMax)
{
    if (!colorClasses->classes)
        THROW_ERROR(5000);
    if (colorClasses->method == PRISM_EQUAL_NUMBER || colorClasses->method == PRISM_EQUAL_INTERVALS) {
        const int used = ComputeClassLimits(layer, sheet, pidColumn, colorClasses, options, userMin, userMax,
                                            colorClasses->method == PRISM_EQUAL_NUMBER);
        // Zero is reported as a column error, while a negative result ends in FALSE without a
        // message from here.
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
        // Limits are inclusive, and only the first minimum and last maximum are compared, which
        // relies on ascending classes: with 0 to 10 and 10 to 20, the value 20 passes and 20.5
        // fails. Without classes, a single area with a prism is enough for FALSE.
        if (!colorClasses.classes ||
            !ThemeObjectValue(object, layer->m_pWorksheet, (int)layer->m_nPIDColumn, colorClasses.column, &v) ||
            v < colorClasses.classes[0].minimum || v > colorClasses.classes[colorClasses.count - 1].maximum)
            return FALSE;
    }
    return TRUE;
}
