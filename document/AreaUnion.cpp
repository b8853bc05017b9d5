// Union and intersection of areas: grouping by boxes and edge contact, the polygon library for
// the outlines, and the new areas built from its results.
#include "AreaUnion.h"
#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomRect.h"
#include "core/geom/GeomSegment.h"
#include "core/objects/AreaContours.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "libs/dozizur2/ImaPolygon.h"
#include "DisplayList.h"
#include <afxwait.h>
#include <algorithm>

namespace {

// Built from the record's own page points, so it does not read the area object.
CImaPolygon RecordPolygon(const AreaRecord& r)
{
    return CImaPolygon(r.points.data(), r.counts.data(), (unsigned)r.counts.size());
}

// Deletes the source with undo into dirty, or deselects it.
void DisposeSource(DL_Area* area, BOOL deleteSource, CRect* dirty)
{
    if (deleteSource)
        area->Delete(dirty, NULL);
    else
        area->Deselect(FALSE, TRUE, TRUE);
}

// The extent of one edge of a record and the index of its second vertex.
struct EdgeExtent {
    // end - 1 and end index the record's points, which lets EdgesTouch fetch the exact vertices
    // after the cheap extent test.
    double minX, maxX, minY, maxY;
    size_t end;
};

// Needs at least one point, as the first one seeds the box; CollectAreaRecords admits no area with
// fewer than 4.
tagGRECT PointExtent(const std::vector<tagGPOINT>& points)
{
    tagGRECT box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const tagGPOINT& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// The edges of the record's contours whose extents meet the box, by their least x.
std::vector<EdgeExtent> EdgesMeeting(const AreaRecord& r, const tagGRECT& box)
{
    std::vector<EdgeExtent> edges;
    size_t start = 0;
    for (UINT count : r.counts) {
        // The clamp keeps counts that add up to more than the points from reading past the end.
        const size_t stop = std::min(start + count, r.points.size());
        // Starting one past the contour's first point keeps an edge from joining two contours.
        // With counts 4 and 5 the edges end at 1 to 3 and 5 to 8; index 4 only begins the second
        // contour.
        for (size_t k = start + 1; k < stop; ++k) {
            const tagGPOINT& a = r.points[k - 1];
            const tagGPOINT& b = r.points[k];
            const EdgeExtent e = {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), k};
            if (e.maxX >= box.left && e.minX <= box.right && e.maxY >= box.top && e.minY <= box.bottom)
                edges.push_back(e);
        }
        start = stop;
    }
    // EdgesTouch searches this order by halving and stops early on it.
    std::sort(edges.begin(), edges.end(),
              [](const EdgeExtent& x, const EdgeExtent& y) { return x.minX < y.minX; });
    return edges;
}

// Whether an edge of A and an edge of B lie along each other (parallel, overlapping extents):
// the two areas share a piece of border.
bool EdgesTouch(const AreaRecord& a, const tagGRECT& boxA, const AreaRecord& b, const tagGRECT& boxB)
{
    // An edge outside the other area's box cannot lie along its border, so each side keeps only
    // the edges that reach the other's box.
    const std::vector<EdgeExtent> edgesA = EdgesMeeting(a, boxB);
    if (edgesA.empty())
        return false;
    const std::vector<EdgeExtent> edgesB = EdgesMeeting(b, boxA);
    // The largest x extent among B's edges bounds how far left of an edge of A a candidate may
    // start.
    double widest = 0;
    for (const EdgeExtent& e : edgesB)
        widest = std::max(widest, e.maxX - e.minX);
    for (const EdgeExtent& ea : edgesA) {
        // With ea from x 10 to 12 and widest 3, the search starts at minX 7: an edge starting at 6
        // ends at 9 at the latest and cannot reach ea. The loop ends at the first edge starting
        // beyond 12, since later ones start no earlier.
        auto it = std::lower_bound(edgesB.begin(), edgesB.end(), ea.minX - widest,
                                   [](const EdgeExtent& e, double x) { return e.minX < x; });
        for (; it != edgesB.end() && it->minX <= ea.maxX; ++it) {
            if (it->maxX < ea.minX || it->maxY < ea.minY || it->minY > ea.maxY)
                continue;
            const tagGPOINT& a1 = a.points[ea.end - 1];
            const tagGPOINT& a2 = a.points[ea.end];
            const tagGPOINT& b1 = b.points[it->end - 1];
            const tagGPOINT& b2 = b.points[it->end];
            if (SegmentsOverlapParallel(a1, a2, b1, b2) || SegmentsOverlapParallel(b1, b2, a1, a2))
                return true;
        }
    }
    return false;
}

// The comparisons include equality, so boxes that share just a side or a corner meet: 0 to 10 and
// 10 to 20 do. Without that, neighbours with a common border would be dropped before the edge
// test.
bool BoxesMeet(const tagGRECT& a, const tagGRECT& b)
{
    return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

// Whether one area overlaps the other; -1 on a failure.
int AreasOverlap(const AreaRecord& a, const AreaRecord& b)
{
    // Intersection replaces the polygon it is called on, so the contours counted below are those
    // of the common part.
    CImaPolygon common = RecordPolygon(a);
    if (!common.Intersection(RecordPolygon(b)))
        return -1;
    return common.GetNumContours() ? 1 : 0;
}

// Pairs (i < j) of records whose rectangles overlap, found through a grid of buckets about the
// size of an average rectangle.
std::vector<std::pair<size_t, size_t>> OverlappingPairs(const std::vector<AreaRecord>& records)
{
    std::vector<std::pair<size_t, size_t>> pairs;
    if (records.size() < 2)
        return pairs;
    RECT all;
    // all holds no values of its own before this reset, and IncludeRect only extends what is
    // there.
    ResetBoundsRect(&all);
    double width = 0, height = 0;
    for (const AreaRecord& r : records) {
        IncludeRect(&all, &r.area->m_rect);
        width += (double)r.area->m_rect.right - r.area->m_rect.left;
        height += (double)r.area->m_rect.bottom - r.area->m_rect.top;
    }
    const double n = (double)records.size();
    // Starts from the average width or height, whichever is greater, but at least 1, so the
    // divisions below are sound even for rectangles without extent.
    double cell = std::max(1.0, std::max(width, height) / n);
    const double spanX = (double)all.right - all.left + 1, spanY = (double)all.bottom - all.top + 1;
    // Keeps the grid to about four buckets per record when small areas lie far apart. Two 10 by 10
    // rectangles in opposite corners of a span of 1001 start with cell 10 and end with 640, which
    // gives 2 by 2 buckets.
    while ((spanX / cell + 1) * (spanY / cell + 1) > 4 * n)
        cell *= 2;
    const long columns = (long)(spanX / cell) + 1, rows = (long)(spanY / cell) + 1;
    std::vector<std::vector<size_t>> buckets((size_t)(columns * rows));
    for (size_t i = 0; i < records.size(); ++i) {
        const RECT& r = records[i].area->m_rect;
        const long c0 = (long)((r.left - (double)all.left) / cell), c1 = (long)((r.right - (double)all.left) / cell);
        const long r0 = (long)((r.top - (double)all.top) / cell), r1 = (long)((r.bottom - (double)all.top) / cell);
        // A rectangle goes into every bucket it covers, so two that overlap share at least one.
        for (long y = std::max(0L, r0); y <= std::min(rows - 1, r1); ++y)
            for (long x = std::max(0L, c0); x <= std::min(columns - 1, c1); ++x)
                buckets[(size_t)(y * columns + x)].push_back(i);
    }
    // Indices entered each bucket in rising order, so the first of a pair is always the lesser.
    for (const std::vector<size_t>& bucket : buckets)
        for (size_t a = 0; a < bucket.size(); ++a)
            for (size_t b = a + 1; b < bucket.size(); ++b)
                if (RectsOverlap(&records[bucket[a]].area->m_rect, &records[bucket[b]].area->m_rect))
                    pairs.emplace_back(bucket[a], bucket[b]);
    // Rectangles that share several buckets yield the same pair several times; sorting brings the
    // copies together for unique to drop.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return pairs;
}

// Follows the links to the record that is its own parent, pointing each visited record at its
// grandparent on the way so that later searches are shorter.
size_t GroupRoot(std::vector<size_t>& parent, size_t i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// Each record's group as the least index of its members: the records that touch or overlap one
// another, directly or through other members; false on a failure.
bool FindTouchingGroups(const std::vector<AreaRecord>& records, std::vector<size_t>& parent)
{
    parent.resize(records.size());
    // Each record starts as a group of its own.
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    std::vector<tagGRECT> boxes;
    boxes.reserve(records.size());
    for (const AreaRecord& r : records)
        boxes.push_back(PointExtent(r.points));
    // Linking roots to the lesser one gives the same groups in any order of pairs: the pairs
    // that share a border join first, so that the overlap test, a pass of the polygon library,
    // runs only for pairs still apart after them (such as neighbours that meet at a corner).
    auto join = [&parent](size_t a, size_t b) { parent[std::max(a, b)] = std::min(a, b); };
    std::vector<std::pair<size_t, size_t>> untouched;
    // For pairs (0,2) and (1,2) that both touch, the first sets parent[2] to 0; the second finds
    // roots 1 and 0 and sets parent[1] to 0, so all three end in group 0.
    for (const auto& pair : OverlappingPairs(records)) {
        const size_t a = GroupRoot(parent, pair.first), b = GroupRoot(parent, pair.second);
        const tagGRECT& boxA = boxes[pair.first];
        const tagGRECT& boxB = boxes[pair.second];
        // The pairs come from the areas' integer rectangles; this second test uses the exact page
        // points.
        if (a == b || !BoxesMeet(boxA, boxB))
            continue;
        if (EdgesTouch(records[pair.first], boxA, records[pair.second], boxB))
            join(a, b);
        else
            untouched.push_back(pair);
    }
    for (const auto& pair : untouched) {
        // The roots are looked up again, because joins made since the pair was set aside may
        // already have connected the two.
        const size_t a = GroupRoot(parent, pair.first), b = GroupRoot(parent, pair.second);
        if (a == b)
            continue;
        const int overlaps = AreasOverlap(records[pair.first], records[pair.second]);
        if (overlaps < 0)
            return false;
        if (overlaps)
            join(a, b);
    }
    return true;
}

// Also called on the failure paths, so that deletions already made are redrawn. Only Delete adds
// to the box, so a run that keeps its sources adds nothing to it.
void FinishRun(const CRect& dirty, DisplayList* list, int created)
{
    if (dirty.left < dirty.right && GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(&dirty);
    if (created)
        list->RefreshSelectionStats();
}

} // namespace

// A NULL list counts as 0.
int CountSelectedAreas(DisplayList* list)
{
    int n = 0;
    if (list)
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            n += object->IsSelected() && object->IsArea();
        }
    return n;
}

// Replaces whatever the vector held. Each record keeps a pointer to the area, not a copy, but has
// its own points.
void CollectAreaRecords(DisplayList* list, std::vector<AreaRecord>& records, BOOL selectedOnly)
{
    records.clear();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (selectedOnly && !object->IsSelected())
            continue;
        DL_Area* area = object->IsArea() ? dynamic_cast<DL_Area*>(object) : NULL;
        // Areas with fewer than 4 vertices are left out, which also gives PointExtent its first
        // point.
        if (!area || !area->m_pVertices || area->m_nVertices < 4)
            continue;
        AreaRecord r;
        r.area = area;
        r.points.resize(area->m_nVertices);
        // Each area may have its own transform; only in page coordinates can outlines of different
        // areas be compared.
        MapPointsToPage(r.points.data(), area->m_pVertices, area->m_pTransform, area->m_nVertices);
        // An area with a single contour gets one count covering all its vertices, so later code
        // needs no special case.
        if (area->m_nContours > 1 && area->m_pContourSizes)
            r.counts.assign(area->m_pContourSizes, area->m_pContourSizes + area->m_nContours);
        else
            r.counts.assign(1, area->m_nVertices);
        records.push_back(std::move(r));
    }
}

DL_Area* CreateAreaFromPolygon(const CImaPolygon* polygon, DisplayList* list, BOOL dropLakes)
{
    std::vector<tagGPOINT> points;
    std::vector<UINT> counts;
    // The contour count is passed on as a WORD below, so more than 65535 contours are refused
    // instead of being cut short.
    if (!ExtractPolygonContours(polygon, points, counts, dropLakes) || counts.size() > 0xFFFF)
        return NULL;
    UINT* sizes = NULL;
    // A single contour is passed with a NULL size array; the array exists for two or more.
    if (counts.size() >= 2) {
        sizes = (UINT*)MemAlloc(counts.size() * sizeof(UINT));
        std::copy(counts.begin(), counts.end(), sizes);
    }
    tagGPOINT* vertices;
    // If the second allocation throws, the size array has no other holder yet and has to be
    // released here.
    try {
        vertices = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
    } catch (...) {
        MemFree(sizes);
        throw;
    }
    std::copy(points.begin(), points.end(), vertices);
    DrawableDefaults defaults = {};
    CDrawableHost& host = GetDrawableHost();
    host.GetDefaults(list->GetDocument(), &defaults);
    DL_Area* area = CreateArea(list, 0, vertices, (UINT)points.size(), sizes, (WORD)counts.size(), &defaults.line,
                               &defaults.fill, 3);
    if (area)
        area->Select(FALSE, FALSE, TRUE, TRUE);
    return area;
}

namespace {

// The centre steers the splitting in UniteParts and takes no part in the union itself.
struct GroupPart {
    CImaPolygon polygon;
    double x, y;  // centre of its rectangle
};

// Up to this many parts are united in a single pass; larger groups are halved first.
const size_t kPartsPerPass = 16;

// The union of parts [first, last) into out: halves split across the longer side of the parts'
// centres are united first, so that each pass of the polygon library meets outlines of
// neighbouring pieces instead of every shared side of the group at once.
bool UniteParts(std::vector<GroupPart>& parts, size_t first, size_t last, CImaPolygon& out)
{
    std::vector<CImaPolygon> pieces;
    if (last - first <= kPartsPerPass) {
        // The polygons are moved out, so the parts are used up once UniteParts returns.
        for (size_t k = first; k < last; ++k)
            pieces.push_back(std::move(parts[k].polygon));
        return out.UnionAll(pieces);
    }
    double left = parts[first].x, right = left, top = parts[first].y, bottom = top;
    for (size_t k = first; k < last; ++k) {
        left = std::min(left, parts[k].x);
        right = std::max(right, parts[k].x);
        top = std::min(top, parts[k].y);
        bottom = std::max(bottom, parts[k].y);
    }
    const bool across = right - left >= bottom - top;
    // 40 parts split into 20 and 20, then into four runs of 10 that are united directly; their
    // results are joined in pairs and then once more. 17 parts split into 8 and 9.
    const size_t middle = first + (last - first) / 2;
    // Only the division at the middle matters: no part before it has a greater centre than any
    // part after it. nth_element gives that without a full sort.
    std::nth_element(parts.begin() + first, parts.begin() + middle, parts.begin() + last,
                     [across](const GroupPart& a, const GroupPart& b) { return across ? a.x < b.x : a.y < b.y; });
    pieces.resize(2);
    // A failure in one half skips the rest and comes back as false through all levels.
    return UniteParts(parts, first, middle, pieces[0]) && UniteParts(parts, middle, last, pieces[1]) &&
           out.UnionAll(pieces, true);
}

// Without the contact test a group gathers every area whose rectangle overlaps the box round
// the group's rectangles, pass after pass while anything joined.
int UniteOverlappingBoxes(std::vector<AreaRecord>& records, DisplayList* list, BOOL deleteSources, BOOL dropLakes,
                          BOOL deselectUnmerged)
{
    const ProgressReport& progress = GetProgressReport();
    // n areas can merge at most n - 1 times, so the gauge cannot pass 100: with 5 areas, 3 merges
    // show 75.
    const int total = (int)records.size() - 1;
    int merges = 0, created = 0;
    CRect dirty;
    ResetBoundsRect(&dirty);
    // Each round takes the front record as seed and removes it at the end together with all it
    // gathered, so the vector shrinks until it is empty.
    while (!records.empty()) {
        AreaRecord& seed = records.front();
        RECT groupRect = seed.area->m_rect;
        CImaPolygon group;
        std::vector<CImaPolygon> members(1, RecordPolygon(seed));
        bool merged = true;
        // The box grows with each member, so a record passed over earlier may fit later. With a
        // seed from 0 to 10, a record from 18 to 30 is skipped; the next one, 8 to 20, widens the
        // box to 20, and the second pass takes the first record too.
        while (merged && records.size() >= 2) {
            merged = false;
            for (size_t j = 1; j < records.size();) {
                AreaRecord& r = records[j];
                if (!RectsOverlap(&groupRect, &r.area->m_rect)) {
                    ++j;
                    continue;
                }
                members.push_back(RecordPolygon(r));
                ++merges;
                merged = true;
                // Grown at once, so the records still ahead in this pass are tested against the
                // larger box.
                IncludeRect(&groupRect, &r.area->m_rect);
                DisposeSource(r.area, deleteSources, &dirty);
                // j stays where it is, because the next record has moved into its place.
                records.erase(records.begin() + j);
                if (progress.stepProgress && total > 0)
                    progress.stepProgress(merges * 100 / total, 100, 1);
            }
        }
        if (members.size() >= 2) {
            if (!group.UnionAll(members)) {
                FinishRun(dirty, list, created);
                return -1;
            }
            // The seed is disposed of only after its replacement exists.
            if (CreateAreaFromPolygon(&group, list, dropLakes)) {
                ++created;
                DisposeSource(records.front().area, deleteSources, &dirty);
            }
        } else if (deselectUnmerged) {
            records.front().area->Deselect(FALSE, TRUE, TRUE);
        }
        records.erase(records.begin());
    }
    FinishRun(dirty, list, created);
    return created;
}

} // namespace

int UnionAreaRecords(std::vector<AreaRecord>& records, DisplayList* list, BOOL deleteSources, BOOL dropLakes,
                     BOOL deselectUnmerged, BOOL skipOverlapTest)
{
    if (skipOverlapTest)
        return UniteOverlappingBoxes(records, list, deleteSources, dropLakes, deselectUnmerged);
    std::vector<size_t> groupOf;
    if (!FindTouchingGroups(records, groupOf))
        return -1;
    // Members of each group in list order, the group's first area leading.
    std::vector<std::vector<size_t>> groups(records.size());
    // A root is the least index of its group, so groups[i] is filled only for a leading record i,
    // whose own index comes first in it. The other entries stay empty and are skipped below.
    for (size_t i = 0; i < records.size(); ++i)
        groups[GroupRoot(groupOf, i)].push_back(i);
    const ProgressReport& progress = GetProgressReport();
    const int total = (int)records.size() - 1;
    int merges = 0, created = 0;
    CRect dirty;
    ResetBoundsRect(&dirty);
    for (size_t seed = 0; seed < records.size(); ++seed) {
        const std::vector<size_t>& members = groups[seed];
        if (members.empty())
            continue;
        if (members.size() == 1) {
            if (deselectUnmerged)
                records[seed].area->Deselect(FALSE, TRUE, TRUE);
            continue;
        }
        std::vector<GroupPart> parts;
        parts.reserve(members.size());
        for (size_t m : members) {
            const RECT& r = records[m].area->m_rect;
            // Added as doubles, so large coordinates cannot overflow and halves are kept: 3 and 8
            // give 5.5. All outlines and centres are gathered before the first source is disposed
            // of.
            parts.push_back({RecordPolygon(records[m]), (r.left + (double)r.right) / 2, (r.top + (double)r.bottom) / 2});
        }
        // Starts at 1 to leave out the seed, which is dealt with after the new area is made.
        for (size_t k = 1; k < members.size(); ++k) {
            DisposeSource(records[members[k]].area, deleteSources, &dirty);
            ++merges;
            if (progress.stepProgress && total > 0)
                progress.stepProgress(merges * 100 / total, 100, 1);
        }
        CImaPolygon group;
        if (!UniteParts(parts, 0, parts.size(), group)) {
            FinishRun(dirty, list, created);
            return -1;
        }
        if (CreateAreaFromPolygon(&group, list, dropLakes)) {
            ++created;
            DisposeSource(records[seed].area, deleteSources, &dirty);
        }
    }
    // Leaves the vector empty, as the box variant does when it succeeds.
    records.clear();
    FinishRun(dirty, list, created);
    return created;
}

// Narrows one polygon record by record and touches no source until the last step has succeeded, so
// a failure or an empty common part leaves the areas and their selection as they were.
int IntersectAreaRecords(std::vector<AreaRecord>& records, DisplayList* list, BOOL deleteSources, BOOL dropLakes)
{
    if (records.empty())
        return 0;
    const ProgressReport& progress = GetProgressReport();
    CImaPolygon common = RecordPolygon(records.front());
    int steps = 0;
    for (size_t i = 1; i < records.size(); ++i) {
        if (!common.Intersection(RecordPolygon(records[i])))
            return -1;
        // Once nothing is left in common, further records cannot bring it back.
        if (!common.GetNumContours() || !common.GetTotalVertexCount())
            return 0;
        ++steps;
        if (progress.stepProgress)
            progress.stepProgress(steps * 100 / (int)(records.size() - 1), 100, 1);
    }
    int created = 0;
    CRect dirty;
    ResetBoundsRect(&dirty);
    // A single record takes no steps, so it is neither deselected nor replaced.
    if (steps) {
        for (AreaRecord& r : records) {
            // Done for kept and deleted sources alike, so that the new area ends up selected
            // without them.
            r.area->Deselect(FALSE, TRUE, TRUE);
            if (deleteSources)
                r.area->Delete(&dirty, NULL);
        }
        if (CreateAreaFromPolygon(&common, list, dropLakes))
            ++created;
        // Needed even when no area was made, since the sources have lost their selection.
        list->RefreshSelectionStats();
    }
    if (dirty.left < dirty.right && GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(&dirty);
    return created;
}

namespace {

// The shared frame of both operations: handles hidden, wait cursor, records, gauge.
template <class Run>
BOOL RunAreaOperation(DisplayList* list, BOOL selectedOnly, const char* gaugeText, BOOL* failed, Run run)
{
    // Cleared before the early return, so that too few selected areas does not read as a library
    // failure.
    if (failed)
        *failed = FALSE;
    // The minimum of two is checked only for a selection; a run over the whole list leaves small
    // numbers to the operation itself.
    if (!list || (selectedOnly && CountSelectedAreas(list) < 2))
        return FALSE;
    CSelectionHandlesGuard handles(TRUE);
    CWaitCursor wait;
    std::vector<AreaRecord> records;
    CollectAreaRecords(list, records, selectedOnly);
    const ProgressReport& progress = GetProgressReport();
    if (progress.beginProgress)
        progress.beginProgress(gaugeText);
    int created;
    try {
        // run gives the number of areas created, or a negative value for a polygon library
        // failure.
        created = run(records);
    } catch (...) {
        // The gauge must be closed on this way out as well, before the exception travels on.
        if (progress.endProgress)
            progress.endProgress();
        throw;
    }
    if (progress.endProgress)
        progress.endProgress();
    if (created < 0) {
        if (failed)
            *failed = TRUE;
        return FALSE;
    }
    if (progress.updateSelectionText)
        progress.updateSelectionText();
    return created > 0;
}

} // namespace

// The record vector is filled by RunAreaOperation and used up by the operation; the options reach
// it through the lambda.
BOOL UnionAreas(DisplayList* list, BOOL selectedOnly, BOOL deleteSources, BOOL dropLakes, BOOL deselectUnmerged,
                BOOL skipOverlapTest, BOOL* failed)
{
    return RunAreaOperation(list, selectedOnly, "Taking union of areas...", failed, [&](std::vector<AreaRecord>& r) {
        return UnionAreaRecords(r, list, deleteSources, dropLakes, deselectUnmerged, skipOverlapTest);
    });
}

BOOL IntersectAreas(DisplayList* list, BOOL selectedOnly, BOOL deleteSources, BOOL dropLakes, BOOL* failed)
{
    return RunAreaOperation(list, selectedOnly, "Intersecting areas...", failed, [&](std::vector<AreaRecord>& r) {
        return IntersectAreaRecords(r, list, deleteSources, dropLakes);
    });
}
