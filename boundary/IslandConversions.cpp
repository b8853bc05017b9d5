// Split, Combine, Curve to Area, Area to Curve and Reverse: new objects from the stored vertices
// of their sources, placed just after them, the sources deleted with undo.
#include "IslandConversions.h"
#include "EditFrame.h"
#include "core/objects/AreaContours.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/geom/GeomRect.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <afxprompt.h>
#include <cstring>
#include <vector>

namespace {

int CountSelected(DisplayList* list, BOOL (DisplayObject::*kind)() const)
{
    int n = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        n += object->IsSelected() && (object->*kind)();
    }
    return n;
}

// A fresh block for CreateArea or CreateCurve, so the new object does not share the source's
// vertices. The extra slots stay unset: CurveToAreaOne asks for one and fills it with the closing
// vertex.
tagGPOINT* CopyBlock(const tagGPOINT* points, UINT n, UINT extra = 0)
{
    tagGPOINT* block = (tagGPOINT*)MemAlloc((n + extra) * sizeof(tagGPOINT));
    memcpy(block, points, n * sizeof(tagGPOINT));
    return block;
}

// 0 means no vertices, 1 a single ring or an area without a size table; the stored count is used
// only when it is above 1 and has a table.
int ContourCount(const DL_Area* area)
{
    if (!area->m_pVertices || !area->m_nVertices)
        return 0;
    return area->m_nContours > 1 && area->m_pContourSizes ? area->m_nContours : 1;
}

// Calls take(first vertex, count) for each contour in turn; FALSE, the later contours left, when
// one runs past the vertices or take fails.
template <class Take>
BOOL ForEachContour(DL_Area* area, Take take)
{
    UINT first = 0;
    for (UINT n : ContourCounts(area)) {
        // Checked before take sees the contour: sizes 5 and 4 fit 9 vertices, but with 8 the
        // second is refused. take gets a pointer into the area's own array, so ReverseIslandsLakes
        // can change the vertices in place.
        if (first + n > area->m_nVertices || !take(area->m_pVertices + first, n))
            return FALSE;
        first += n;
    }
    return TRUE;
}

// Makes the objects that replace one source; FALSE when one cannot be made.
typedef BOOL (*ConvertOne)(DisplayList* list, POSITION at, DisplayObject* source, CRect* dirty);
// How many objects ConvertOne makes of a source.
typedef int (*CountPieces)(DisplayObject* source);

// The stored vertices are copied unmapped and the source's transform goes with them, so a piece
// lies where its contour did. When a creation fails, the pieces already placed stay and the caller
// does not delete the source.
BOOL SplitOne(DisplayList* list, POSITION at, DisplayObject* source, CRect*)
{
    DL_Area* area = static_cast<DL_Area*>(source);
    return ForEachContour(area, [&](const tagGPOINT* contour, UINT n) {
        DL_Area* piece = CreateArea(list, 0, CopyBlock(contour, n), n, NULL, 1, &area->m_line, &area->m_fill, 0);
        if (!piece)
            return false;
        CopyTransform(area, piece);
        piece->Recalc(TRUE, TRUE, TRUE, TRUE, TRUE);
        PlaceAfterSource(list, at, area, piece);
        return true;
    });
}

BOOL CurveToAreaOne(DisplayList* list, POSITION at, DisplayObject* source, CRect* dirty)
{
    DL_Curve* curve = static_cast<DL_Curve*>(source);
    const UINT n = curve->m_nVertices;
    const tagGPOINT* v = curve->m_pVertices;
    // Only an exact match of first and last vertex counts as closed: (0,0), (4,0), (4,3) is open
    // and becomes four vertices ending in (0,0). ClosableCurve has already made sure of 3
    // vertices, so v[n - 1] exists.
    const bool open = v[n - 1].x != v[0].x || v[n - 1].y != v[0].y;
    tagGPOINT* block = CopyBlock(v, n, open ? 1 : 0);
    if (open)
        block[n] = v[0];
    // The curve supplies the line; the fill comes from the document's defaults.
    DrawableDefaults defaults = {};
    GetDrawableHost().GetDefaults(EditDocument(list), &defaults);
    DL_Area* area = CreateArea(list, 0, block, n + (open ? 1 : 0), NULL, 1, &curve->m_line, &defaults.fill, 0);
    if (!area)
        return FALSE;
    CopyTransform(curve, area);
    area->Recalc(TRUE, TRUE, TRUE, TRUE, TRUE);
    IncludeRect(dirty, &area->m_rect);
    PlaceAfterSource(list, at, curve, area);
    return TRUE;
}

BOOL AreaToCurvesOne(DisplayList* list, POSITION at, DisplayObject* source, CRect* dirty)
{
    DL_Area* area = static_cast<DL_Area*>(source);
    return ForEachContour(area, [&](const tagGPOINT* contour, UINT n) {
        DL_Curve* curve = CreateCurve(list, CopyBlock(contour, n), n, &area->m_line, NULL, 0);
        if (!curve)
            return false;
        CopyTransform(area, curve);
        curve->Recalc(TRUE, TRUE, TRUE, TRUE, TRUE);
        IncludeRect(dirty, &curve->m_rect);
        PlaceAfterSource(list, at, area, curve);
        return true;
    });
}

// The walk shared by Split, Curve to Area and Area to Curve, tail to head over the selected
// objects the filter takes. A creation that fails ends the walk; what was done before stays
// done and is committed, so the sources already deleted can be brought back.
BOOL ConvertSelected(UINT undoName, BOOL (DisplayObject::*kind)() const, BOOL (*takes)(DisplayObject*),
                     ConvertOne convert, CountPieces pieces, BOOL invalidateOnFailure)
{
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    // Frozen for many selected objects, and for many objects made and removed: a few areas of
    // many islands each would otherwise update the property bar once a piece.
    int selected = 0, changed = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected() || !(object->*kind)())
            continue;
        ++selected;
        // Only objects that will be converted count in changed, as the source removed plus its
        // pieces. One area of 250 contours gives selected 1 but changed 251, above 200, so the bar
        // is frozen.
        if (takes(object))
            changed += 1 + pieces(object);
    }
    CBulkEdit bulk(list, selected > changed ? selected : changed, CONVERSION_BULK_THRESHOLD);
    BOOL completed = TRUE;
    {
        CSelectionHandlesGuard handles(TRUE);
        CUndoScope scope(undoName);
        CRect dirty;
        ResetBoundsRect(&dirty);
        // Pieces go in behind their source, on the side already walked, so going from tail to head
        // keeps the new, selected objects from being visited and converted again.
        POSITION pos = list->GetTailPosition();
        // The list is given the address of pos because objects are removed and inserted during the
        // walk. It must be unregistered before pos goes out of scope, so a failure leaves the loop
        // by break rather than return.
        list->RegisterIterator(&pos, FALSE);
        while (pos) {
            POSITION at = pos;
            DisplayObject* object = list->GetPrevObject(pos);
            if (!object->IsSelected() || !(object->*kind)() || !takes(object))
                continue;
            // New objects first, deletion second: convert needs the source's vertices, looks,
            // labels and list position.
            if (!convert(list, at, object, &dirty)) {
                completed = FALSE;
                break;
            }
            if (object->IsArea())
                static_cast<DL_Area*>(object)->Delete(&dirty, at);
            else
                static_cast<DL_Curve*>(object)->Delete(&dirty, at);
        }
        list->UnregisterIterator(&pos);
        if ((completed || invalidateOnFailure) && dirty.left < dirty.right)
            InvalidatePage(&dirty);
        list->RefreshSelectionStats();
        bulk.End();
        RefreshSelectionText();
        scope.End(TRUE);
    }
    return completed;
}

BOOL HasContours(DisplayObject* object)
{
    return ContourCount(static_cast<DL_Area*>(object)) >= 1;
}

int ContoursOf(DisplayObject* object)
{
    return ContourCount(static_cast<DL_Area*>(object));
}

int OnePiece(DisplayObject*)
{
    return 1;
}

BOOL HasIslands(DisplayObject* object)
{
    return ContourCount(static_cast<DL_Area*>(object)) >= 2;
}

// Three vertices are the fewest that enclose an area; the test also covers CurveToAreaOne's reads
// of the first and last vertex.
BOOL ClosableCurve(DisplayObject* object)
{
    const DL_Curve* curve = static_cast<DL_Curve*>(object);
    return curve->m_pVertices && curve->m_nVertices >= 3;
}

const char kNothingToSplit[] = "None of the selected areas has islands or lakes to split.";

} // namespace

BOOL SplitIslands()
{
    // Selected areas of one part each: the user is told why nothing happens.
    DisplayList* list = EditList();
    int areas = 0, split = 0;
    for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->IsSelected() && object->IsArea()) {
            ++areas;
            split += HasIslands(object) != FALSE;
        }
    }
    // With a mixed selection the command goes on and leaves the one-part areas as they are.
    if (areas > 0 && split == 0) {
        AfxMessageBox(kNothingToSplit, MB_OK | MB_ICONINFORMATION);
        return TRUE;
    }
    const BOOL done = ConvertSelected(IDS_UNDO_SPLIT, &DisplayObject::IsArea, HasIslands, SplitOne, ContoursOf, FALSE);
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(EditLayer());
    return done;
}

BOOL CurvesToAreas()
{
    return ConvertSelected(IDS_UNDO_CURVE_TO_AREA, &DisplayObject::IsCurve, ClosableCurve, CurveToAreaOne, OnePiece, FALSE);
}

BOOL AreasToCurves()
{
    return ConvertSelected(IDS_UNDO_AREA_TO_CURVE, &DisplayObject::IsArea, HasContours, AreaToCurvesOne, ContoursOf, TRUE);
}

// All contours are gathered into local arrays first, so the limit checks can leave with nothing
// changed. Then the new area is created, and only after that are the sources deleted.
BOOL CombineIslands()
{
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    const int selected = CountSelected(list, &DisplayObject::IsArea);
    if (selected < 2)
        return TRUE;
    // Tail to head: the last area in the list gives the first contours, the first one the looks.
    std::vector<tagGPOINT> points;
    std::vector<UINT> counts;
    DL_Area* look = NULL;
    const unsigned long long limit = (unsigned long long)CAppSettings::GetMaxVertexCount();
    for (POSITION pos = list->GetTailPosition(); pos;) {
        DisplayObject* object = list->GetPrevObject(pos);
        if (!object->IsSelected() || !object->IsArea())
            continue;
        DL_Area* area = static_cast<DL_Area*>(object);
        const int contours = ContourCount(area);
        if (!contours)
            continue;
        // The count is passed to CreateArea as a WORD: 65530 contours plus 5 are accepted, plus 6
        // refused.
        if (counts.size() + contours > 65535) {
            REPORT_ERROR(5058);
            return FALSE;
        }
        // Added in 64 bits, so a large total cannot wrap round and slip under the limit. A total
        // equal to the limit is refused too.
        if ((unsigned long long)points.size() + area->m_nVertices >= limit) {
            REPORT_ERROR(5039);
            return FALSE;
        }
        const size_t start = points.size();
        points.resize(start + area->m_nVertices);
        // Each source may have a transform of its own, so the vertices are mapped to the page
        // before they are joined. That is why no CopyTransform follows for the combined area: it
        // would apply a transform twice.
        MapPointsToPage(points.data() + start, area->m_pVertices, area->m_pTransform, area->m_nVertices);
        const std::vector<UINT> sizes = ContourCounts(area);
        counts.insert(counts.end(), sizes.begin(), sizes.end());
        look = area;
    }
    if (!look)
        return TRUE;
    CBulkEdit bulk(list, selected, CONVERSION_BULK_THRESHOLD);
    CUndoScope scope(IDS_UNDO_COMBINE);
    UINT* sizes = NULL;
    if (counts.size() > 1) {
        sizes = (UINT*)MemAlloc(counts.size() * sizeof(UINT));
        memcpy(sizes, counts.data(), counts.size() * sizeof(UINT));
    }
    DL_Area* combined = CreateArea(list, 0, CopyBlock(points.data(), (UINT)points.size()), (UINT)points.size(),
                                   sizes, (WORD)counts.size(), &look->m_line, &look->m_fill, 3);
    if (!combined) {
        scope.End(FALSE);
        return FALSE;
    }
    {
        CSelectionHandlesGuard handles(TRUE);
        PlotLayer* layer = list->GetLayer();
        // look is one of the sources, so its texts are copied before the deletion.
        CopyIdTexts(look, combined);
        CRect dirty;
        ResetBoundsRect(&dirty);
        DeleteObjectsWithUndo(list, layer, &dirty, TRUE, TRUE);
        if (dirty.left < dirty.right)
            InvalidatePage(&dirty);
        ResetSelectionCounts(layer);
        // Flagged only after the sources are deleted and the counts reset. The flag is set
        // directly, so the statistics are marked stale before they are refreshed.
        combined->m_flags |= DOF_SELECTED;
        list->MarkStale(DLS_SELECTION_STALE);
        list->RefreshSelectionStats();
    }
    RefreshSelectionText();
    bulk.End();
    scope.End(TRUE);
    return TRUE;
}

BOOL ReverseIslandsLakes()
{
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    CUndoScope scope(IDS_UNDO_REVERSE_AREA);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected() || !object->IsArea())
            continue;
        DL_Area* area = static_cast<DL_Area*>(object);
        if (!ContourCount(area))
            continue;
        // The measures are brought up to date while the vertices still have their old order, so
        // the orientation flipped below is the one that belonged to it.
        area->EnsureMeasures();
        // The edit is in place, with no deleted source to bring back, so the old bytes are saved
        // before ReversePoints overwrites them.
        UndoSaveBytes(area->m_pVertices, area->m_nVertices * sizeof(tagGPOINT));
        if (area->m_pContourSizes && area->m_nContours > 1)
            UndoSaveBytes(area->m_pContourSizes, area->m_nContours * sizeof(UINT));
        // Each contour is reversed within its own range, so the sizes still hold: 4 and 3 turn
        // over vertices 0 to 3 and 4 to 6 separately. A closed ring A, B, C, A becomes A, C, B, A.
        ForEachContour(area, [](tagGPOINT* contour, UINT n) {
            ReversePoints(contour, (int)n);
            return true;
        });
        UndoSaveBytes(&area->m_orientation, sizeof area->m_orientation);
        area->m_orientation = area->m_orientation == 0 ? 1 : 0;
    }
    const DocumentListener& events = GetDocumentEvents();
    if (events.onDocumentChanged)
        events.onDocumentChanged(EditDocument(list));
    scope.End(TRUE);
    if (CPlotDoc* doc = EditDocument(list))
        doc->SetModifiedFlag(TRUE);
    return TRUE;
}
