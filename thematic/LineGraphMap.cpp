// The line graph map's profile, its polygons and placement, refresh, release and the table the
// map types' switch hands out (its create is the dialog's).
#include "LineGraphMap.h"
#include "ThemeDataAccess.h"
#include "PieMap.h"

#include <afxwin.h>
#include <algorithm>
#include <cstring>

#include "core/objects/DisplayObject.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"

// The size is checked as well as the type, so a block too short for the record is never read as
// one. The other functions here reach the record after this check.
LineGraphBlock* GetLineGraphRecord(const ThematicBlock* block)
{
    if (!block || block->GetMapType() != MAP_LINEGRAPH || block->GetSize() < sizeof(LineGraphBlock))
        return NULL;
    return block->LineGraph();
}

int LineGraphProfileCount(const ThematicBlock* block)
{
    const LineGraphBlock* b = GetLineGraphRecord(block);
    if (!b || !block->m_pTable)
        return 0;
    // The table's real size in memory limits the count stored in the block: a count of 10 over a
    // table of 8 entries is read as 8.
    const long long held = (long long)(MemSize(block->m_pTable) / sizeof(LineGraphPoint));
    const long long n = std::min<long long>(b->numPoints, held);
    return n < 2 ? 0 : (int)n;
}

BOOL InsertDistinctSorted(std::vector<double>& sorted, double value)
{
    // lower_bound finds the first entry not less than the value, which is both the only place an
    // equal one can be and the place to insert.
    auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
    if (at != sorted.end() && *at == value)
        return FALSE;
    sorted.insert(at, value);
    return TRUE;
}

// Gathers, sorts and thins the values first and touches the block only after the new table has
// been allocated, so an early return leaves the old profile as it was.
int BuildLineGraphProfile(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, ThematicBlock* block, double lower,
                          double upper)
{
    LineGraphBlock* b = GetLineGraphRecord(block);
    if (!b || !sheet)
        return -1;
    const BOOL limits = (b->h.flags & LINEGRAPHF_USER_LIMITS) != 0;
    std::vector<double> values;
    const BOOL global = (b->h.flags & LINEGRAPHF_GLOBAL_DATA) != 0;
    const BOOL gathered = ForEachThemeValue(layer, sheet, pidColumn, b->h.column, global, IsThemeTarget, [&](double v) {
        // v == v is false for NaN, which has no place in an ordering and would upset the sort and
        // the searches.
        if (v == v && (!limits || (lower <= v && v <= upper)))
            values.push_back(v);
        return TRUE;
    });
    // Without global data a failed gathering is no error here; the count of what was found
    // decides.
    if (!gathered && global)
        return -1;
    // Sorted first, every value then lands at the end of the distinct list.
    std::sort(values.begin(), values.end());
    std::vector<double> distinct;
    for (double v : values)
        InsertDistinctSorted(distinct, v);
    const int count = (int)distinct.size();
    if (count < 2)
        return count;
    if (limits) {
        distinct.front() = lower;
        distinct.back() = upper;
    }
    LineGraphPoint* table;
    // MemAlloc reports failure by an MFC exception, which the catching code has to delete itself.
    try {
        table = (LineGraphPoint*)MemAlloc(count * sizeof(LineGraphPoint));
    } catch (CMemoryException* e) {
        e->Delete();
        REPORT_ERROR(5001);
        return -1;
    }
    b->dataMin = distinct.front();
    b->dataMax = distinct.back();
    // A block being built has no table yet, and undo must keep no slot of it.
    if (block->m_pTable)
        UndoTakeHeapBlock(&block->m_pTable);
    block->m_pTable = table;
    b->numPoints = count;
    const double span = b->dataMax - b->dataMin;
    for (int i = 0; i < count; ++i) {
        table[i].value = distinct[i];
        // x goes by rank and y by value, upwards as negative. Values 2, 4, 10 with width 1000,
        // graph height 500 and base 100 give x 0, 500, 1000 and y -100, -225, -600. The product is
        // taken in 64 bits because width times a large index can exceed an int, and count - 1 is
        // at least 1 here.
        table[i].point.x = (double)((long long)b->width * i / (count - 1));
        table[i].point.y = span == 0 ? -b->baseHeight : -(distinct[i] - b->dataMin) * b->graphHeight / span - b->baseHeight;
    }
    return count;
}

LineGraphSize GetLineGraphSize(const LineGraphBlock* b)
{
    const int L = CAppSettings::GetLogPerInch();
    // The total height is rounded once from the sum, so H can differ by a unit from G + B.
    return {MulDiv(b->width, L, 1000), MulDiv(b->graphHeight, L, 1000), MulDiv(b->baseHeight, L, 1000),
            MulDiv(b->graphHeight + b->baseHeight, L, 1000)};
}

// Computed afresh from the values, because the points in the table are in the block's own
// thousandths of an inch and not in page units.
std::vector<tagGPOINT> BuildProfilePolygon(const ThematicBlock* block)
{
    const int count = LineGraphProfileCount(block);
    std::vector<tagGPOINT> points;
    if (count == 0)
        return points;
    const LineGraphBlock* b = block->LineGraph();
    const LineGraphPoint* table = (const LineGraphPoint*)block->m_pTable;
    const LineGraphSize s = GetLineGraphSize(b);
    const double span = b->dataMax - b->dataMin;
    points.reserve(count + 3);
    for (int i = 0; i < count; ++i) {
        const double y = span == 0 ? -s.B : -(table[i].value - b->dataMin) * s.G / span - s.B;
        // The integer division puts x on whole page units, so neighbouring values can share one x
        // exactly; the drawing code groups its runs by that equality.
        points.push_back({(double)((long long)i * s.W / (count - 1)), y});
    }
    points.push_back({(double)s.W, 0});
    // Without a base strip the first point already lies at (0, 0), so this corner is not needed.
    if (b->baseHeight != 0)
        points.push_back({0, 0});
    points.push_back(points[0]);
    return points;
}

// The profile must hold at least k + 1 points. For k = 2 the result has 6 points with a base strip
// and 5 without.
std::vector<tagGPOINT> BuildGraphPolygon(const tagGPOINT* profile, int k, BOOL baseStrip)
{
    std::vector<tagGPOINT> points(profile, profile + k + 1);
    points.push_back({profile[k].x, 0});
    if (baseStrip)
        points.push_back({0, 0});
    points.push_back(profile[0]);
    return points;
}

// Relies on the ascending order left by BuildLineGraphProfile. With no profile hi starts at -1 and
// the loop is skipped. The comparison is exact, so a value lying between two entries is not found.
int FindProfileIndex(const ThematicBlock* block, double value)
{
    const int count = LineGraphProfileCount(block);
    const LineGraphPoint* table = (const LineGraphPoint*)(count ? block->m_pTable : NULL);
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (table[mid].value == value)
            return mid;
        if (table[mid].value < value)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

// Starts from the object's label point and shifts it. Page y grows downwards, so subtracting h
// lifts the graph until its bottom edge is level with the point. The output is written only when
// the offset type is known.
BOOL ComputeLineGraphCentre(const ThematicBlock* block, int W, int H, tagGPOINT* centre, DisplayObject* object)
{
    const LineGraphBlock* b = GetLineGraphRecord(block);
    const tagGPOINT* at = object && object->IsThematicTarget() ? object->GetLabelPoint() : NULL;
    if (!b || !at)
        return FALSE;
    const BOOL point = object->IsPoint();
    // Only point objects have a symbol to keep clear of.
    const double s = point ? static_cast<DL_Point*>(object)->m_symbol.size : 0;
    const double w = W / 2.0, h = H / 2.0;
    tagGPOINT c = *at;
    switch (b->offsetType) {
    case OFFSET_CENTER:
        // On a point object the graph stands on the point; on other objects it is centred over the
        // label point.
        if (point)
            c.y -= h;
        break;
    case OFFSET_LEFT:
        // Half the graph plus half the symbol, so their edges meet: width 400 and symbol 100 shift
        // the centre by 250.
        c.x -= point ? (W + s) / 2 : w;
        if (point)
            c.y -= h;
        break;
    case OFFSET_RIGHT:
        c.x += point ? (W + s) / 2 : w;
        if (point)
            c.y -= h;
        break;
    case OFFSET_ABOVE:
        c.y -= point ? (H + s) / 2 : h;
        break;
    case OFFSET_BELOW:
        c.y += point ? (H + s) / 2 : h;
        break;
    case OFFSET_USER: {
        const int L = CAppSettings::GetLogPerInch();
        c.x += MulDiv(b->offsetX, L, 1000);
        // The user offset leads from the label point to the middle of the graph's bottom edge, and
        // a positive offsetY moves it up.
        c.y -= h + MulDiv(b->offsetY, L, 1000);
        break;
    }
    default:
        return REPORT_ERROR(5000);
    }
    *centre = c;
    return TRUE;
}

BOOL RefreshLineGraphMap(PlotLayer* layer, ThematicBlock* block, BOOL)
{
    LineGraphBlock* b = GetLineGraphRecord(block);
    if (!layer || !b || b->h.tag != ThematicTag(MAP_LINEGRAPH))
        return FALSE;
    CWaitCursor wait;
    // The record's bytes are saved before the rebuild overwrites its range and count; the old
    // table goes to undo separately, inside BuildLineGraphProfile.
    UndoSaveBytes(block->GetData(), block->GetSize());
    double minimum, maximum;
    const BOOL limits = (b->h.flags & LINEGRAPHF_USER_LIMITS) != 0;
    QNWksDoc* sheet = layer->m_pWorksheet;
    const int pid = (int)layer->m_nPIDColumn;
    // The range is found first, since the builder needs its limits. A result of 0 is reported and
    // turns the layer back into a base map.
    if (ComputeThemeRange(layer, sheet, pid, b->h.column, (b->h.flags & LINEGRAPHF_GLOBAL_DATA) != 0, IsThemeTarget,
                          THEME_NEGATIVE_KEEP, limits, b->dataMin, b->dataMax, &minimum, &maximum) == 0) {
        ReportColumnError(5098, b->h.column);
        layer->ResetToBaseMap();
        return FALSE;
    }
    const int distinct = BuildLineGraphProfile(layer, sheet, pid, block, minimum, maximum);
    if (distinct < 2) {
        // Too few distinct values get a message naming the column; -1 is the builder's own failure
        // and only resets the layer.
        if (distinct >= 0)
            ReportColumnError(5120, b->h.column);
        layer->ResetToBaseMap();
        return FALSE;
    }
    return TRUE;
}

BOOL ReleaseLineGraphMap(PlotLayer*, ThematicBlock* block)
{
    if (block && block->m_pTable) {
        UndoTakeHeapBlock(&block->m_pTable);
        // The table now belongs to the undo record, so the block lets go of it and
        // LineGraphProfileCount gives 0 from here on.
        block->m_pTable = NULL;
    }
    return TRUE;
}

// The entries are matched by position, so their order has to follow the members of MapTypeOps.
const MapTypeOps kLineGraphMapOps = {
    CreateLineGraphMap, DrawLineGraphMap, GetLineGraphLegend, GetLineGraphExtent, RefreshLineGraphMap,
    ReleaseLineGraphMap,
};
