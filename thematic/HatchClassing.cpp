// Hatch map classing: the range limits by equal number or equal intervals, the per-record counts,
// the fill spectrum and the class table's records.
#include "HatchMap.h"
#include "ClassBreaks.h"
#include "ThemeDataAccess.h"

#include <afxwin.h>
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/objects/DisplayObject.h"
#include "core/services/Memory.h"
#include "core/settings/defset.h"
#include "core/settings/regsettings.h"
#include "document/DisplayList.h"
#include "document/Layer.h"

// Turns the values of a layer's areas into class limits, counts and percents, and builds the block
// that stores them. A block is one HatchBlock header with its records directly behind it, the
// ordinary ranges first and the special ones after them, and GetHatchRecord checks that shape
// before the other functions use it. Recomputing runs the classing first, which writes limits into
// the records, and then the counting, which sorts values by those limits. The number of records
// changes only by building a new block through ResizeHatchBlock, which is also how NewHatchBlock
// makes its first one.
const char kHatchRangesSection[] = "4\\Hatch Ranges";

namespace {

// Runs every area of the layer's list through f(area, index).
template <class F>
void ForEachArea(PlotLayer* layer, F f)
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    if (!list)
        return;
    // The index counts areas only and starts at 1; other objects in the list do not advance it.
    int index = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsArea())
            f(object, ++index);
    }
}

BOOL ReportNoValues(const HatchBlock* b, BOOL quiet)
{
    if (quiet)
        return FALSE;
    return ReportColumnError(5098, b->h.column);
}

// Splits the classing result three ways: above zero is success, below zero fails without a
// message, and zero means that no values were found, which is reported for the map's column unless
// quiet.
int ClassResult(int used, const HatchBlock* b, BOOL quiet)
{
    if (used > 0)
        return TRUE;
    if (used < 0)
        return FALSE;
    return ReportNoValues(b, quiet);
}

FILLBUNDLE SpecialFill(int kind)
{
    FILLBUNDLE fill;
    zvc::InitFillBundle(fill, 0, 0xFFFFFF, 2, -1, 1.0f);
    // The default is copied first, so stored holds a complete fill before the profile is read.
    FILLBUNDLE stored = fill;
    // The keys -1 and -2 cannot meet the range indexes from 0 up that ResizeHatchBlock uses in the
    // same section.
    GetProfileFill(kHatchRangesSection, kind == HATCH_NO_DATA ? -1 : -2, &fill, &stored);
    return stored;
}

// The first record of that kind, or NULL.
const HatchRange* FindSpecial(const HatchBlock* b, int kind)
{
    // The records begin right after the header, and the special ones follow the numRanges ordinary
    // ones, so the search starts at numRanges.
    const HatchRange* r = (const HatchRange*)(b + 1);
    for (int i = b->numRanges; i < b->RangeCount(); ++i)
        if (r[i].kind & kind)
            return &r[i];
    return NULL;
}

// The ordinary range holding v, or -1.
int FindRange(const HatchBlock* b, double v)
{
    // The cast is only there to call Ranges() on a const block; nothing is written through r.
    const HatchRange* r = ((HatchBlock*)b)->Ranges();
    return FindClassRange(b->numRanges, v, [r](int i) { return ClassRange{r[i].minimum, r[i].maximum}; });
}

} // namespace

// Gives the hatch data of a block, or NULL when its type, counts or size do not fit together. The
// order matters: the size must cover the header before the counts are read, and the counts must be
// in range before they enter the size sum. The size must match exactly, so 6 ranges with 1 special
// record need the header plus 7 records.
HatchBlock* GetHatchRecord(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_HATCH || block->GetSize() < sizeof(HatchBlock))
        return NULL;
    HatchBlock* b = block->Hatch();
    if (b->numRanges < 0 || b->numRanges > HATCH_MAX_RANGES || b->specialRanges < 0 || b->specialRanges > 2)
        return NULL;
    if (block->GetSize() != sizeof(HatchBlock) + sizeof(HatchRange) * (size_t)b->RangeCount())
        return NULL;
    return b;
}

// Picks the record for one object. A value that no range holds goes to the "all others" record, a
// missing value to the "no data" record, and neither falls back to the other. The result is -1
// when the block lacks the record wanted.
int FindHatchRecord(const HatchBlock* b, BOOL hasValue, double v)
{
    const HatchRange* r = ((HatchBlock*)b)->Ranges();
    int wanted = HATCH_NO_DATA;
    if (hasValue) {
        int i = FindRange(b, v);
        if (i >= 0)
            return i;
        wanted = HATCH_ALL_OTHERS;
    }
    for (int i = b->numRanges; i < b->RangeCount(); ++i)
        if (r[i].kind & wanted)
            return i;
    return -1;
}

namespace {

// The values of the areas that have one, kept from the classing for the counts.
struct AreaValues {
    std::vector<double> values;
    bool complete = false;  // every area's value is there
};

// ComputeHatchClasses, keeping the areas' values in kept when asked for.
int ClassHatchBlock(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                    double upper, BOOL equalNumber, AreaValues* kept)
{
    HatchBlock* b = GetHatchRecord(block);
    if (!sheet || !b)
        return -1;
    const BOOL global = (b->h.flags & HATCHF_GLOBAL_DATA) != 0;
    // With global data nothing is gathered and complete stays false, which sends
    // RecomputeHatchRanges to its own look-up of each area.
    if (kept && global)
        kept = NULL;
    HatchRange* r = b->Ranges();
    // The limits go straight into the block's records through the callback; their kinds and fills
    // are not touched here.
    const int c = BreakAreaClasses(
        layer, sheet, pidColumn, b->h.column, global, equalNumber, (b->h.flags & HATCHF_USER_LIMITS) != 0, lower,
        upper, b->numRanges,
        [r](int i, const ClassRange& limits) {
            r[i].minimum = limits.minimum;
            r[i].maximum = limits.maximum;
        },
        kept ? [kept](double v) { kept->values.push_back(v); } : std::function<void(double)>());
    // Values from a classing that failed part way must not be counted, so they are marked complete
    // only for a result of zero or more.
    if (kept)
        kept->complete = c >= 0;
    return c;
}

// The counts and percents of every record, from the values of the areas that have one and the
// number of those that have none.
void CountRecords(HatchBlock* b, const std::vector<double>& values, long long noData)
{
    HatchRange* r = b->Ranges();
    for (int i = 0; i < b->RangeCount(); ++i)
        r[i].count = 0;
    // The totals are 64-bit because the counts in the records are only 16 bits wide.
    long long counted = 0, others = 0;
    for (double v : values) {
        int i = FindRange(b, v);
        if (i >= 0) {
            // The count stays at 65535 instead of wrapping to 0.
            if (r[i].count < 0xFFFF)
                ++r[i].count;
            ++counted;
        } else {
            ++others;
        }
    }
    // Areas without a value or outside the ranges enter the total only if a record exists for
    // them. With 5 areas in one range and 3 outside all ranges, that range has 100 percent without
    // an "all others" record; with one the shares are 62.5 and 37.5.
    for (int i = b->numRanges; i < b->RangeCount(); ++i) {
        long long n = (r[i].kind & HATCH_NO_DATA) ? noData : (r[i].kind & HATCH_ALL_OTHERS) ? others : 0;
        r[i].count = (uint16_t)std::min(n, 0xFFFFLL);
        counted += n;
    }
    // With nothing counted the shares are set to 0, which avoids a division by zero.
    for (int i = 0; i < b->RangeCount(); ++i)
        r[i].share = counted ? (float)(r[i].count * 100.0 / counted) : 0.0f;
}

} // namespace

// Runs the classing without gathering values, for callers that need only the limits. The result is
// negative on failure and 0 when there were no values to class.
int ComputeHatchClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                        double upper, BOOL equalNumber)
{
    return ClassHatchBlock(layer, sheet, pidColumn, block, lower, upper, equalNumber, NULL);
}

// Sets the limits only; the counts and percents still belong to the old limits until the ranges
// are counted again.
BOOL ClassHatchEqualIntervals(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block,
                              double lower, double upper, BOOL quiet)
{
    int used = ComputeHatchClasses(layer, sheet, pidColumn, block, lower, upper, FALSE);
    return ClassResult(used, block->Hatch(), quiet);
}

// Same path as the equal intervals, with the flag that asks for about as many areas in each range;
// the counts need a recount here too.
BOOL ClassHatchEqualNumber(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                           double upper, BOOL quiet)
{
    int used = ComputeHatchClasses(layer, sheet, pidColumn, block, lower, upper, TRUE);
    return ClassResult(used, block->Hatch(), quiet);
}

// Reclasses the ranges if their type is computed, then counts in every case where the block is
// valid. Ranges of another type keep their limits. The result is that of the classing, so it can
// be FALSE although the counts were renewed.
BOOL RecomputeHatchRanges(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, BOOL quiet)
{
    HatchBlock* b = GetHatchRecord(block);
    if (!b)
        return FALSE;
    CWaitCursor wait;
    BOOL result = TRUE;
    // The areas' values the classing gathers are counted without a second look-up of each.
    AreaValues kept;
    if (b->numRanges > 0 && (b->rangeType == HATCH_EQUAL_NUMBER || b->rangeType == HATCH_EQUAL_INTERVALS)) {
        // The present outer limits bound the new classes. They are copied before the call because
        // the classing overwrites the records they come from.
        const double lower = b->Ranges()[0].minimum, upper = b->Ranges()[b->numRanges - 1].maximum;
        const int used = ClassHatchBlock(layer, sheet, pidColumn, block, lower, upper,
                                         b->rangeType == HATCH_EQUAL_NUMBER, &kept);
        result = ClassResult(used, b, quiet);
    }
    // Without a full set of values, because the ranges were not reclassed, the data is global or
    // the classing failed, each area is looked up instead.
    if (!kept.complete) {
        WORD total;
        CountHatchRanges(layer, sheet, pidColumn, block, &total);
        return result;
    }
    // The areas that gave no value are found by subtraction: 50 areas with 47 values leave 3 for
    // "no data".
    long long areas = 0;
    ForEachArea(layer, [&](DisplayObject*, int) { ++areas; });
    CountRecords(b, kept.values, areas - (long long)kept.values.size());
    return result;
}

// Looks up every area's value and counts it into the records. total receives the number of
// records, not of areas, and is 0 for an invalid block.
void CountHatchRanges(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, WORD* total)
{
    HatchBlock* b = GetHatchRecord(block);
    *total = 0;
    if (!b)
        return;
    *total = (WORD)b->RangeCount();
    for (int i = 0; i < b->RangeCount(); ++i)
        b->Ranges()[i].count = 0;
    // Without a worksheet the counts stay at zero, but total already holds the number of records.
    if (!sheet)
        return;
    int first, last;
    // The used rows are found once and handed to each look-up, so that they need not be worked out
    // per area.
    ThemeUsedRows(sheet, &first, &last);
    long long noData = 0;
    std::vector<double> values;
    ForEachArea(layer, [&](DisplayObject* area, int) {
        double v;
        if (ThemeObjectValue(area, sheet, pidColumn, b->h.column, &v, first, last))
            values.push_back(v);
        else
            ++noData;
    });
    CountRecords(b, values, noData);
}

// Recolours the last k ranges and leaves those below them alone. With 6 ranges and k = 3, ranges 3
// and 4 get the blends at 0.6 and 0.8 and range 5 the maximum fill itself.
void ApplyHatchSpectrum(ThematicBlock* block, int k)
{
    HatchBlock* b = GetHatchRecord(block);
    if (!b || b->numRanges == 0)
        return;
    const int n = b->numRanges;
    HatchRange* r = b->Ranges();
    // The loop ends at n - 2, so n - 1 is at least 1 whenever the division runs; a single range
    // takes only the maximum fill below.
    for (int i = std::max(0, n - k); i <= n - 2; ++i)
        BlendFillBundle(b->minFill, b->maxFill, &r[i].fill, (double)i / (n - 1));
    if (k > 0)
        r[n - 1].fill = b->maxFill;
}

// Builds a new block with n ranges, which the caller owns; the old one is left as it was. A
// negative noData or others keeps the old block's choice, 0 drops that record and a positive value
// adds it. NULL comes back for an invalid block or an n outside 0 to HATCH_MAX_RANGES.
ThematicBlock* ResizeHatchBlock(const ThematicBlock* old, int n, int noData, int others)
{
    const HatchBlock* from = GetHatchRecord(old);
    if (!from || n < 0 || n > HATCH_MAX_RANGES)
        return NULL;
    if (noData < 0)
        noData = FindSpecial(from, HATCH_NO_DATA) != NULL;
    if (others < 0)
        others = FindSpecial(from, HATCH_ALL_OTHERS) != NULL;
    const int specials = (noData ? 1 : 0) + (others ? 1 : 0);
    ThematicBlock* block = new ThematicBlock(MAP_HATCH, HatchBlockSize(n + specials));
    HatchBlock* b = block->Hatch();
    // The header copy brings the old counts along, so the new ones must be set after it.
    memcpy(b, from, sizeof(HatchBlock));
    b->numRanges = n;
    b->specialRanges = specials;
    HatchRange* r = b->Ranges();
    const int kept = std::min(n, from->numRanges);
    memcpy(r, ((HatchBlock*)from)->Ranges(), sizeof(HatchRange) * (size_t)kept);
    // Ranges beyond the old ones start with both limits at DBL_MAX, unless the type is user
    // defined and the profile has a pair stored for that index.
    for (int i = kept; i < n; ++i) {
        r[i].kind = HATCH_RANGE;
        r[i].minimum = r[i].maximum = DBL_MAX;
        double lo, hi;
        if (b->rangeType == HATCH_USER_DEFINED && GetProfileMinMax(kHatchRangesSection, i, &lo, &hi)) {
            r[i].minimum = lo;
            r[i].maximum = hi;
        }
        // Growing from 4 to 6 ranges blends the new ones at 4/6 and 5/6, about 0.67 and 0.83; the
        // ranges kept retain their fills.
        BlendFillBundle(b->minFill, b->maxFill, &r[i].fill, (double)i / n);
    }
    // Special records follow the ranges, "no data" before "all others", whatever their order in
    // the old block.
    int at = n;
    const int kinds[] = {HATCH_NO_DATA, HATCH_ALL_OTHERS};
    const int wanted[] = {noData, others};
    for (int w = 0; w < 2; ++w) {
        if (!wanted[w])
            continue;
        HatchRange& special = r[at++];
        if (const HatchRange* existing = FindSpecial(from, kinds[w])) {
            // A record already present keeps its fill, while its kind is narrowed to the single
            // one asked for.
            special = *existing;
            special.kind = (uint8_t)kinds[w];
        } else {
            special.kind = (uint8_t)kinds[w];
            special.minimum = special.maximum = DBL_MAX;
            special.fill = SpecialFill(kinds[w]);
        }
    }
    return block;
}

// Builds a block from the stored settings. A local header without ranges serves as the pattern,
// and ResizeHatchBlock makes every record new from it; the result belongs to the caller.
ThematicBlock* NewHatchBlock(PlotLayer* layer)
{
    ThematicBlock header(MAP_HATCH, sizeof(HatchBlock));
    HatchBlock* b = header.Hatch();
    b->h.tag = ThematicTag(MAP_HATCH);
    int flags, rangeType, drawType, width, n, noData, others;
    GetIntSetting(DS_hchFlags, 0, &flags, RANGE_GE_LE, 0, 3);
    GetIntSetting(DS_hchRangeType, HATCH_EQUAL_NUMBER, &rangeType, RANGE_GE_LE, 0, 2);
    GetIntSetting(DS_hchDrawType, HATCH_DRAW_AREA, &drawType, RANGE_GE_LE, 0, 2);
    // Thousandths of an inch, as SymbolSize uses it, so the default 250 is a quarter inch.
    GetIntSetting(DS_hchWidth, 250, &width, RANGE_ANY, INT_MIN, INT_MAX);
    GetIntSetting(DS_hchNRanges, 6, &n, RANGE_GE_LE, 1, HATCH_MAX_RANGES);
    GetIntSetting(DS_hchNoDataRange, 0, &noData, RANGE_GE_LE, 0, 1);
    GetIntSetting(DS_hchOtherRange, 0, &others, RANGE_GE_LE, 0, 1);
    b->h.flags = (uint8_t)flags;
    // Without a variable yet, the first column that is not the PID column.
    if (layer && layer->m_nVariables > 0)
        b->h.column = layer->m_variableColumns[0];
    else
        b->h.column = layer && layer->m_nPIDColumn == 0 ? 1 : 0;
    b->rangeType = (uint16_t)rangeType;
    b->drawType = (uint16_t)drawType;
    b->width = width;
    FILLBUNDLE minFill, maxFill;
    // These two fills are the defaults for the settings read below; the header must have its final
    // fills before ResizeHatchBlock blends the ranges from them.
    zvc::InitFillBundle(minFill, 0xFF0000, 0xFFFFFF, 2, -2, 1.0f);
    zvc::InitFillBundle(maxFill, 0x0000FF, 0xFFFFFF, 2, -2, 1.0f);
    GetFillSetting(DS_hchMinFill, &minFill, &b->minFill);
    GetFillSetting(DS_hchMaxFill, &maxFill, &b->maxFill);
    return ResizeHatchBlock(&header, n, noData, others);
}
