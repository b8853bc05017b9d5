// Union and intersection of areas: grouping by boxes and edge contact, the polygon library for
// the outlines, and the new areas built from its results.
#include "AreaUnion.h"
#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomRect.h"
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

// Whether the outline of P and the record touch or one lies in the other; -1 on a failure.
int GroupMeets(const CImaPolygon& group, const AreaRecord& r, CImaPolygon* q)
{
    const unsigned total = group.GetPolyPolygon(NULL, NULL, true);
    const unsigned contours = group.GetNumContours();
    if (total < 4 || !contours)
        return -1;
    std::vector<tagGPOINT> pts(total);
    std::vector<unsigned> sizes(contours);
    group.GetPolyPolygon(pts.data(), sizes.data(), true);
    const std::vector<int> countsA(sizes.begin(), sizes.end());
    const std::vector<int> countsB(r.counts.begin(), r.counts.end());
    if (PolyPolygonEdgesIntersect(pts.data(), (int)total, countsA.data(), (int)contours, r.points.data(),
                                  (int)r.points.size(), countsB.data(), (WORD)countsB.size()))
        return 1;
    q->AddContours(r.points.data(), r.counts.data(), (unsigned)r.counts.size());
    CImaPolygon common(group);
    if (!common.Intersection(*q))
        return -1;
    return common.GetNumContours() ? 2 : 0;
}

void FinishRun(const CRect& dirty, DisplayList* list, int created)
{
    if (dirty.left < dirty.right && GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(&dirty);
    if (created)
        list->RefreshSelectionStats();
}

} // namespace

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

void CollectAreaRecords(DisplayList* list, std::vector<AreaRecord>& records, BOOL selectedOnly)
{
    records.clear();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (selectedOnly && !object->IsSelected())
            continue;
        DL_Area* area = object->IsArea() ? dynamic_cast<DL_Area*>(object) : NULL;
        if (!area || !area->m_pVertices || area->m_nVertices < 4)
            continue;
        AreaRecord r;
        r.area = area;
        r.points.resize(area->m_nVertices);
        MapPointsToPage(r.points.data(), area->m_pVertices, area->m_pTransform, area->m_nVertices);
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
    if (!ExtractPolygonContours(polygon, points, counts, dropLakes) || counts.size() > 0xFFFF)
        return NULL;
    UINT* sizes = NULL;
    if (counts.size() >= 2) {
        sizes = (UINT*)MemAlloc(counts.size() * sizeof(UINT));
        std::copy(counts.begin(), counts.end(), sizes);
    }
    tagGPOINT* vertices;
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

int UnionAreaRecords(std::vector<AreaRecord>& records, DisplayList* list, BOOL deleteSources, BOOL dropLakes,
                     BOOL deselectUnmerged, BOOL skipOverlapTest)
{
    const ProgressReport& progress = GetProgressReport();
    const int total = (int)records.size() - 1;
    int merges = 0, created = 0;
    CRect dirty;
    ResetBoundsRect(&dirty);
    while (!records.empty()) {
        AreaRecord& seed = records.front();
        RECT groupRect = seed.area->m_rect;
        CImaPolygon group = RecordPolygon(seed);
        // Without the contact test the members are only gathered here and united in one pass.
        std::vector<CImaPolygon> members;
        if (skipOverlapTest)
            members.push_back(group);
        int groupMerges = 0;
        bool merged = true;
        while (merged && records.size() >= 2) {
            merged = false;
            for (size_t j = 1; j < records.size();) {
                AreaRecord& r = records[j];
                if (!RectsOverlap(&groupRect, &r.area->m_rect)) {
                    ++j;
                    continue;
                }
                CImaPolygon q;
                if (!skipOverlapTest) {
                    const int meets = GroupMeets(group, r, &q);
                    if (meets < 0) {
                        FinishRun(dirty, list, created);
                        return -1;
                    }
                    if (meets == 0) {
                        ++j;
                        continue;
                    }
                }
                if (skipOverlapTest) {
                    members.push_back(RecordPolygon(r));
                } else {
                    if (!q.GetNumContours())
                        q.AddContours(r.points.data(), r.counts.data(), (unsigned)r.counts.size());
                    if (!group.Union(q)) {
                        FinishRun(dirty, list, created);
                        return -1;
                    }
                }
                ++merges;
                ++groupMerges;
                merged = true;
                IncludeRect(&groupRect, &r.area->m_rect);
                DisposeSource(r.area, deleteSources, &dirty);
                records.erase(records.begin() + j);
                if (progress.stepProgress && total > 0)
                    progress.stepProgress(merges * 100 / total, 100, 1);
            }
        }
        if (groupMerges && skipOverlapTest && !group.UnionAll(members)) {
            FinishRun(dirty, list, created);
            return -1;
        }
        if (groupMerges) {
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
        if (!common.GetNumContours() || !common.GetTotalVertexCount())
            return 0;
        ++steps;
        if (progress.stepProgress)
            progress.stepProgress(steps * 100 / (int)(records.size() - 1), 100, 1);
    }
    int created = 0;
    CRect dirty;
    ResetBoundsRect(&dirty);
    if (steps) {
        for (AreaRecord& r : records) {
            r.area->Deselect(FALSE, TRUE, TRUE);
            if (deleteSources)
                r.area->Delete(&dirty, NULL);
        }
        if (CreateAreaFromPolygon(&common, list, dropLakes))
            ++created;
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
    if (failed)
        *failed = FALSE;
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
        created = run(records);
    } catch (...) {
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
