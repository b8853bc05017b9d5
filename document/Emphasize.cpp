// Scaling selected objects about their middles.
#include "Emphasize.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "PlotDoc.h"
#include "UndoEntries.h"
#include "undo.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/mapobj.h"
#include "core/services/HandleGuard.h"
#include "core/services/utility.h"

enum { IDS_UNDO_EMPHASIZE = 7321 };

void EmphasizeObject(DisplayObject* object, const POINT* centre, int percent)
{
    if (object->IsScaleBar())
        return;
    // GetVertices hands out the object's own array, so the writes below change the object
    // directly.
    tagGPOINT* vertices = NULL;
    const int n = object->GetVertices(&vertices);
    if (n <= 0 || !vertices)
        return;
    // Saved before the conversion to page coordinates, so undo brings back the values as they are
    // stored.
    UndoSaveBytes(vertices, (UINT)n * sizeof(tagGPOINT));
    // The centre is in page coordinates, so transformed vertices go to the page first and back
    // again after scaling.
    if (object->m_pTransform)
        MapPointsToPage(vertices, vertices, object->m_pTransform, (UINT)n);
    const double factor = percent / 100.0;
    for (int i = 0; i < n; ++i) {
        // With centre 100 and 150 percent, a vertex at 120 moves to 20 * 1.5 + 100 = 130, while
        // one at 100 stays.
        vertices[i].x = (vertices[i].x - centre->x) * factor + centre->x;
        vertices[i].y = (vertices[i].y - centre->y) * factor + centre->y;
    }
    if (object->m_pTransform)
        MapPointsFromPage(vertices, vertices, object->m_pTransform, (UINT)n);
    object->Recalc(0, TRUE, TRUE, TRUE, TRUE);
}

void EmphasizeLayerSelection(PlotLayer* layer, BOOL asGroup, int percent)
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // At 100 percent no vertex would move, so no undo record is opened.
    if (!list || percent == 100)
        return;
    CSelectionHandlesGuard handles(TRUE);
    CUndoScope scope(IDS_UNDO_EMPHASIZE);
    RECT dirty;
    if (!list->GetExtent(&dirty, TRUE, FALSE, TRUE, TRUE, TRUE))
        return;
    // For a group this one centre serves all objects; otherwise the loop replaces it for each
    // object.
    POINT centre = {MidpointInt(dirty.left, dirty.right), MidpointInt(dirty.top, dirty.bottom)};
    for (POSITION pos = list->GetTailPosition(); pos;) {
        DisplayObject* object = list->GetPrevObject(pos);
        if (!object->IsSelected())
            continue;
        // Recorded before EmphasizeObject, whose Recalc renews the rectangle.
        UndoSaveObjectRect(object);
        UndoTakeHeapBlockIfOpen((void**)&object->m_pTransform);
        if (!asGroup)
            centre = {MidpointInt(object->m_rect.left, object->m_rect.right),
                      MidpointInt(object->m_rect.top, object->m_rect.bottom)};
        EmphasizeObject(object, &centre, percent);
        // The rectangle starts as the old extent of the selection and grows by each new one, so
        // both the old and the new places are redrawn.
        IncludeRect(&dirty, &object->m_rect);
    }
    // The objects changed without the list's knowledge, so its stored extent no longer holds.
    list->MarkStale(DLS_EXTENT_STALE);
    const ViewRequests& requests = GetViewRequests();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(&dirty);
    scope.End(TRUE);
    if (CPlotDoc* doc = layer->GetDocument())
        doc->SetModifiedFlag(TRUE);
}
