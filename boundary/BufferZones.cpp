// Building the buffer regions in a scratch list, uniting them, cutting the sources out of them,
// and adding them to the layer as one undo step.
#include "BufferZones.h"
#include "BufferZoneDlg.h"
#include "EditFrame.h"
#include "core/geom/GeomPolygon.h"
#include "core/geom/GeomRect.h"
#include "core/objects/AreaContours.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/settings/defset.h"
#include "document/AreaUnion.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "afxprompt.h"
#include <afxwait.h>
#include <algorithm>
#include <memory>

namespace {

// Builds buffer regions around the selected objects and adds them to the layer as one undo step.
// CreateBufferZone asks for the settings and hands them to BuildBufferZones, which works in two
// scratch lists: one for the buffers, one for clones of the selected areas. Overlapping buffers
// are united, the clones' contours are cut out of them as holes, and the results are marked, moved
// to the layer and selected. Undo recording is suspended while the scratch lists are in use, so it
// has to be resumed on each way out.
BOOL TakesBuffer(DisplayObject* object, WORD mask)
{
    return (object->IsArea() && (mask & BUFFER_AREAS)) || (object->IsCurve() && (mask & BUFFER_CURVES)) ||
           (object->IsPoint() && (mask & BUFFER_POINTS));
}

// A contour of S that may become a hole: its place in S's page vertices and the ring it lies in.
struct HoleCandidate
{
    // Positions refer to the source's own page vertices, not to the growing ring array, so they
    // stay valid while holes are appended.
    UINT start, count;
    size_t ring;
};

// Extends boxes with the bounding boxes of the rings it does not cover yet.
void AppendRingBoxes(const std::vector<tagGPOINT>& points, const std::vector<UINT>& counts,
                     std::vector<tagGRECT>& boxes)
{
    // Boxes match rings by index and may lag behind. With 3 boxes and 5 rings, only rings 3 and 4
    // are computed, starting at the first vertex of ring 3.
    if (boxes.size() >= counts.size())
        return;
    const UINT first = ContourStarts(counts)[boxes.size()];
    const std::vector<UINT> rest(counts.begin() + boxes.size(), counts.end());
    const UINT n = first < points.size() ? (UINT)points.size() - first : 0;
    const std::vector<tagGRECT> more = ContourBoxes(n ? &points[first] : NULL, n, rest);
    boxes.insert(boxes.end(), more.begin(), more.end());
}

// The innermost of the rings (from counts/starts) holding p: a later ring replaces the
// candidate only when its own first vertex lies inside the candidate. Rings whose box (when
// boxes are given) misses p are passed over.
int InnermostRing(const std::vector<tagGPOINT>& points, const std::vector<UINT>& counts,
                  const std::vector<UINT>& starts, const tagGPOINT& p, const std::vector<tagGRECT>* boxes)
{
    // Stays -1 when no ring holds the point.
    int best = -1;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (boxes && !GRECT((*boxes)[k]).ContainsPoint(p))
            continue;
        // Only a result of 1 counts as inside; anything else passes the ring over.
        if (PointInPolygon(&p, &points[starts[k]], (int)counts[k]) != 1)
            continue;
        // With ring 1 nested in ring 0, ring 1 replaces ring 0. Listed the other way round, the
        // outer ring's first vertex is not inside the inner one, so the inner one is kept.
        if (best < 0 || PointInPolygon(&points[starts[k]], &points[starts[best]], (int)counts[best]) == 1)
            best = (int)k;
    }
    return best;
}

void DeleteLayerRegions(DisplayList* list, CRect* dirty)
{
    // GetPrevObject moves pos on before the object at the saved position is deleted, so the walk
    // survives the removal.
    for (POSITION pos = list->GetTailPosition(); pos;) {
        POSITION at = pos;
        DisplayObject* object = list->GetPrevObject(pos);
        if (object->IsRegionObject() && object->IsArea())
            static_cast<DL_Area*>(object)->Delete(dirty, at);
        else if (object->IsRegionObject()) {
            // The rectangle is taken before the deletion, while the object can still be read.
            IncludeRect(dirty, &object->m_rect);
            DeleteObjectWithUndo(object, at);
        }
    }
}

} // namespace

// Must come after CutOutSourceAreas, whose replacement area is created with the default line and
// fill. The flags are added to those already set.
void MarkBufferRegion(DL_Area* area)
{
    area->m_flags |= DOF_REGION | DOF_BUFFERZONE;
    area->m_fill.pattern = zvc::ZVC_FP_NONE;
    area->m_line.color = RGB(255, 0, 0);
    area->m_line.style = zvc::ZVC_LS_DOT;
    area->m_line.width = 0;
}

// Contours lying in a ring become its holes, and those nested inside another contour wait in a
// second list. A waiting contour is used only if it surrounds a ring that got no hole. Take a
// ring-shaped source with contours A (outer) and B (inner), and a buffer with rings 0 (outer) and
// 1 (inside B): A is appended for ring 0, then B for ring 1. Had the buffer no ring 1, B would be
// dropped.
void AddSourceContoursAsHoles(DL_Area* source, std::vector<tagGPOINT>& rings, std::vector<UINT>& counts,
                              std::vector<tagGRECT>* boxes)
{
    if (!source->m_pVertices || !source->m_nVertices || counts.empty())
        return;
    // InnermostRing indexes boxes by ring, so each ring needs its box before the search.
    if (boxes)
        AppendRingBoxes(rings, counts, *boxes);
    // The rings are in page coordinates, so the source's vertices go through its transform before
    // the two are compared.
    std::vector<tagGPOINT> page(source->m_nVertices);
    MapPointsToPage(page.data(), source->m_pVertices, source->m_pTransform, source->m_nVertices);
    const std::vector<UINT> contourCounts = ContourCounts(source);
    const std::vector<UINT> contourStarts = ContourStarts(contourCounts);
    // Fixed before anything is appended, so holes added in this call are not taken for rings. The
    // starts stay right because appending happens at the end.
    const size_t ringCount = counts.size();
    const std::vector<UINT> ringStarts = ContourStarts(counts);
    std::vector<bool> used(ringCount, false);
    std::vector<HoleCandidate> first, second;
    for (size_t k = 0; k < contourCounts.size(); ++k) {
        // Passes over contours with fewer than three vertices or running past the vertex array.
        if (contourStarts[k] + contourCounts[k] > page.size() || contourCounts[k] < 3)
            continue;
        const int ring = InnermostRing(rings, counts, ringStarts, page[contourStarts[k]], boxes);
        if (ring >= 0)
            first.push_back({contourStarts[k], contourCounts[k], (size_t)ring});
    }
    // Tests only the first vertex of a, which decides the matter as long as the contours do not
    // cross.
    auto inside = [&](const HoleCandidate& a, const HoleCandidate& b) {
        return PointInPolygon(&page[a.start], &page[b.start], (int)b.count) == 1;
    };
    auto append = [&](const HoleCandidate& c) {
        rings.insert(rings.end(), page.begin() + c.start, page.begin() + c.start + c.count);
        counts.push_back(c.count);
    };
    while (!first.empty()) {
        HoleCandidate head = first.front();
        first.erase(first.begin());
        for (size_t i = 0; i < first.size();) {
            if (first[i].ring != head.ring) {
                // The head lies inside this contour, so the contour takes over as head and the old
                // one waits. After an erase, i already points at the next candidate and is not
                // advanced.
                ++i;
            } else if (inside(head, first[i])) {
                second.push_back(head);
                head = first[i];
                first.erase(first.begin() + i);
            } else if (inside(first[i], head)) {
                second.push_back(first[i]);
                first.erase(first.begin() + i);
            } else {
                ++i;
            }
        }
        append(head);
        used[head.ring] = true;
    }
    for (size_t r = 0; r < ringCount && !second.empty(); ++r) {
        if (used[r])
            continue;
        // Refers into rings, which append may reallocate, so p must not be read once a contour has
        // been appended.
        const tagGPOINT& p = rings[ringStarts[r]];
        int best = -1;
        for (size_t i = 0; i < second.size(); ++i) {
            if (PointInPolygon(&p, &page[second[i].start], (int)second[i].count) != 1)
                continue;
            // Of several contours around this ring, the innermost is chosen.
            if (best < 0 || inside(second[i], second[best]))
                best = (int)i;
        }
        if (best >= 0) {
            append(second[best]);
            second.erase(second.begin() + best);
        }
    }
    // Covers the holes just added, because the next source area searches them as rings too.
    if (boxes)
        AppendRingBoxes(rings, counts, *boxes);
}

// Returns either the buffer unchanged or a new area in its place. In the second case the old
// object has been deleted, so the caller must go on with the returned pointer only.
DL_Area* CutOutSourceAreas(DisplayList* cutList, DisplayList* scratch, DL_Area* buffer)
{
    std::vector<tagGPOINT> rings(buffer->m_pVertices, buffer->m_pVertices + buffer->m_nVertices);
    std::vector<UINT> counts = ContourCounts(buffer);
    const size_t bufferContours = counts.size();
    std::vector<tagGRECT> boxes;
    for (POSITION pos = cutList->GetHeadPosition(); pos;) {
        DisplayObject* object = cutList->GetNextObject(pos);
        // The clones in cutList have to carry the selected flag, or they are passed over here.
        if (!object->IsSelected() || !object->IsArea())
            continue;
        const RECT& s = object->m_rect;
        const RECT& b = buffer->m_rect;
        // Only a source whose rectangle lies wholly within the buffer's can cut a hole.
        if (s.left >= b.left && s.right <= b.right && s.top >= b.top && s.bottom <= b.bottom)
            AddSourceContoursAsHoles(static_cast<DL_Area*>(object), rings, counts, &boxes);
    }
    // Nothing was added, or the contour count would not fit the WORD passed to CreateArea (at most
    // 65535), so the buffer stays whole.
    if (counts.size() == bufferContours || counts.size() > 0xFFFF)
        return buffer;
    delete buffer;   // leaves the scratch list
    tagGPOINT* v = (tagGPOINT*)MemAlloc(rings.size() * sizeof(tagGPOINT));
    std::copy(rings.begin(), rings.end(), v);
    UINT* sizes = (UINT*)MemAlloc(counts.size() * sizeof(UINT));
    std::copy(counts.begin(), counts.end(), sizes);
    CDrawableHost& host = GetDrawableHost();
    DrawableDefaults defaults = {};
    host.GetDefaults(host.GetCurrentDocument(), &defaults);
    return CreateArea(scratch, ID_DEFINE_REGION_BY_AREA, v, (UINT)rings.size(), sizes, (WORD)counts.size(),
                      &defaults.line, &defaults.fill, 1);
}

// Returns FALSE only when there is no list or document. With nothing to buffer it still returns
// TRUE, after deselecting the objects.
BOOL BuildBufferZones(WORD mask, double width)
{
    DisplayList* list = EditList();
    CPlotDoc* doc = EditDocument(list);
    if (!list || !doc)
        return FALSE;
    int total = 0, selectedAreas = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        total += TakesBuffer(object, mask);
        selectedAreas += object->IsArea();
    }
    CWaitCursor wait;
    CSelectionHandlesGuard handles(TRUE);
    const DocumentListener& events = GetDocumentEvents();
    // Kept in a variable because the end of the function must turn property updates back on
    // exactly when they were turned off here.
    const BOOL frozen = total > BUFFER_BULK_THRESHOLD && events.enablePropertyUpdates;
    if (frozen)
        events.enablePropertyUpdates(FALSE);
    // One record from the start: the sources' repairs and the layer's earlier regions, cleared
    // when regions are not added, come back with Undo.
    CUndoScope scope(IDS_UNDO_CREATION);
    CRect dirty;
    ResetBoundsRect(&dirty);
    // The total is tested so that a selection without a matching kind does not wipe out the
    // earlier regions.
    if (total > 0 && !doc->m_bAddRegions)
        DeleteLayerRegions(list, &dirty);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsSelected() && object->IsArea() && (mask & BUFFER_AREAS)) {
            DL_Area* area = static_cast<DL_Area*>(object);
            // The repairs run before undo is suspended, so they are recorded, and before the
            // buffers are built, so those start from the repaired outlines.
            DL_Area::CleanVerticesRecorded(area);
            if (area->SelfIntersects())
                DL_Area::ResolveSelfIntersections(area);
        }
    }
    // The scratch lists never reach the record.
    std::unique_ptr<DisplayList> scratch(new DisplayList);
    std::unique_ptr<DisplayList> cutOuts(new DisplayList);
    SuspendUndo();
    try {
        const ProgressReport& progress = GetProgressReport();
        if (progress.beginProgress)
            progress.beginProgress("Creating buffer zone...");
        int step = 0;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            // Steps are counted only for objects that CreateBufferZone reports as done.
            if (object->IsSelected() && object->CreateBufferZone(scratch.get(), mask, width) && progress.stepProgress)
                progress.stepProgress(++step, total, total / 100);
        }
        if (progress.endProgress)
            progress.endProgress();
        if (scratch->GetCount() > 1)
            UnionAreas(scratch.get(), FALSE, TRUE, FALSE, TRUE, TRUE);
        // Clones are used so that uniting the sources leaves the layer's own areas alone. They get
        // the selected flag that CutOutSourceAreas looks for.
        if (selectedAreas > 0) {
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                DisplayObject* object = list->GetNextObject(pos);
                if (object->IsSelected() && object->IsArea())
                    if (DisplayObject* copy = object->Clone(cutOuts.get()))
                        copy->m_flags |= DOF_SELECTED;
            }
            if (!scratch->IsEmpty() && selectedAreas >= 2)
                UnionAreas(cutOuts.get(), TRUE, FALSE, FALSE, FALSE, FALSE);
        }
        // pos moves on before the object is handled, since cutting may delete it and create
        // another in the same list.
        for (POSITION pos = scratch->GetTailPosition(); pos;) {
            DisplayObject* object = scratch->GetPrevObject(pos);
            if (!object->IsArea())
                continue;
            DL_Area* buffer = static_cast<DL_Area*>(object);
            if (selectedAreas > 0)
                buffer = CutOutSourceAreas(cutOuts.get(), scratch.get(), buffer);
            if (buffer)
                MarkBufferRegion(buffer);
        }
    } catch (...) {
        // Undo must be resumed before the exception leaves, or later edits would go unrecorded.
        ResumeUndo();
        throw;
    }
    ResumeUndo();
    // Clears the source selection so that the new regions become the selection below.
    list->DeselectAll(FALSE);
    if (!scratch->IsEmpty()) {
        // The old value is saved before the change, so Undo restores the setting along with the
        // objects. While it is TRUE, a later run keeps the existing regions.
        UndoSaveBytes(&doc->m_bAddRegions, sizeof doc->m_bAddRegions);
        doc->m_bAddRegions = TRUE;
        // Collected before the move, because afterwards the new objects sit among the layer's
        // others.
        std::vector<DisplayObject*> added;
        for (POSITION pos = scratch->GetHeadPosition(); pos;)
            added.push_back(scratch->GetNextObject(pos));
        list->MoveObjectsFrom(scratch.get(), list->GetLastObject(), list->GetTailPosition(), FALSE);
        for (DisplayObject* object : added) {
            if (object->IsArea())
                static_cast<DL_Area*>(object)->NormalizeOrientation();
            // Recorded here, with undo active again and the object already in the layer.
            UndoObjectCreated(object);
            object->Select(FALSE, TRUE, TRUE, TRUE);
            IncludeRect(&dirty, &object->m_rect);
        }
    }
    scope.End(TRUE);
    // Skipped when no rectangle was collected and the bounds are still empty.
    if (dirty.left < dirty.right)
        InvalidatePage(&dirty);
    list->RefreshSelectionStats();
    if (frozen) {
        events.enablePropertyUpdates(TRUE);
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(doc);
    } else if (events.onPropertyListChanged) {
        events.onPropertyListChanged(doc, list);
    }
    RefreshSelectionText();
    return TRUE;
}

// Returns FALSE on cancel, leaving the stored settings untouched. On OK they are saved before the
// zones are built, so the choice is kept whatever the build returns.
BOOL CreateBufferZone(CWnd* owner)
{
    WORD mask = BUFFER_AREAS;
    double width = 10.0;
    GetWordSetting(DS_bzFlags, BUFFER_AREAS, &mask, RANGE_GE_LE, 0, 65535);
    GetDoubleSetting(DS_bzDist, 10.0, &width, RANGE_ANY, 0, 0);
    CBufferZoneDlg dialog(owner);
    dialog.m_mask = mask;
    dialog.m_width = width;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    SetDoubleSetting(DS_bzDist, dialog.m_width);
    SetIntSetting(DS_bzFlags, dialog.m_mask);
    return BuildBufferZones(dialog.m_mask, dialog.m_width);
}
