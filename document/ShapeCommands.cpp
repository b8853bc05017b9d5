// Selected shapes to areas: the polygon of each shape becomes an area with its line, fill,
// transform and ID texts, and the shape is deleted with its labels.
#include "ShapeCommands.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/objects/area.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/solid.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "PlotDoc.h"
#include "Layer.h"
#include "UndoEntries.h"
#include "undo.h"
#include <cstring>

namespace {

// A count of exactly 200 still takes the ordinary path; from 201 on, property updates are held
// back and the undo record gets a freeze marker.
const int FREEZE_THRESHOLD = 200;
const WORD ID_DRAW_AREA = 1051;

// A shape without a label gives an empty string, since the cast of a null pointer is null;
// ConvertShape then creates no label for it.
CString LabelText(DisplayObject* label)
{
    DL_Text* text = dynamic_cast<DL_Text*>(label);
    return text ? text->m_text : CString();
}

// The area for one shape, placed after it and selected; NULL when the shape gives no polygon.
DL_Area* ConvertShape(DisplayList* list, PlotLayer* layer, DL_Solid* shape, CRect* dirty)
{
    tagGPOINT* polygon;
    const int n = ShapeToPolygon(shape->GetTypeCode(), &shape->m_shape, &polygon);
    if (!n)
        return NULL;
    // Regions keep their outline: a region command would first clear the layer's other regions.
    DL_Area* area = CreateArea(list, ID_DRAW_AREA, polygon, (UINT)n, NULL, 1, &shape->m_line, &shape->m_fill, 0);
    if (!area)
        return NULL;
    if (shape->IsRegionObject())
        area->m_flags |= DOF_REGION;
    // The polygon is built from m_shape alone, so the transform has to travel separately. The area
    // gets its own matrix, not the shape's pointer, because the shape is deleted below.
    if (shape->m_pTransform) {
        area->m_pTransform = (GMAT2*)MemAlloc(sizeof(GMAT2));
        memcpy(area->m_pTransform, shape->m_pTransform, sizeof(GMAT2));
    }
    area->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
    // The shape serves as the reference position here, so this has to come before its deletion.
    // The caller walks the list backwards, so an area put after its shape lies behind the walk.
    list->MoveObject(area, NULL, shape, 1);
    area->m_flags |= DOF_SELECTED;
    // Both texts are read before the shape goes, because its labels are deleted with it.
    const CString pid = LabelText(shape->GetPIDLabel()), sid = LabelText(shape->GetSIDLabel());
    if (!pid.IsEmpty())
        SetIDLabelText(layer, area, &pid, TRUE, FALSE);
    if (!sid.IsEmpty())
        SetIDLabelText(layer, area, &sid, FALSE, FALSE);
    IncludeRect(dirty, &area->m_rect);
    shape->Delete(dirty, NULL);
    return area;
}

} // namespace

// With nothing selected the result is TRUE; a missing list gives FALSE.
BOOL ConvertShapesToAreas()
{
    const ObjectShell& shell = GetObjectShell();
    CPlotDoc* current = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = shell.getCurrentLayer ? shell.getCurrentLayer() : current ? current->m_layers.m_pCurrent : NULL;
    DisplayList* list = shell.getCurrentLayerList ? shell.getCurrentLayerList() : layer ? layer->GetObjectList() : NULL;
    if (!list)
        return FALSE;
    // Counted before anything changes, since the choice of bulk mode must precede the first
    // conversion.
    int n = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        n += object->IsSelected() && object->IsSolid();
    }
    const DocumentListener& events = GetDocumentEvents();
    const BOOL bulk = n > FREEZE_THRESHOLD && events.enablePropertyUpdates;
    if (bulk)
        events.enablePropertyUpdates(FALSE);
    BOOL result = TRUE;
    int converted = 0;
    CRect dirty;
    ResetBoundsRect(&dirty);
    {
        CSelectionHandlesGuard handles(TRUE);
        CUndoScope scope(IDS_UNDO_SHAPE_TO_AREA);
        POSITION pos = list->GetTailPosition();
        // The walk's position is registered with the list because objects are deleted under it. It
        // is a local variable, so both the normal and the exception path must unregister it.
        list->RegisterIterator(&pos, FALSE);
        try {
            while (pos) {
                DisplayObject* object = list->GetPrevObject(pos);
                DL_Solid* shape = dynamic_cast<DL_Solid*>(object);
                if (!shape || !shape->IsSelected() || !shape->IsSolid())
                    continue;
                if (!ConvertShape(list, layer, shape, &dirty)) {
                    // The walk stops at the first failure. Of three selected shapes whose middle
                    // one fails, the last is already an area and the first is never tried.
                    result = FALSE;
                    break;
                }
                ++converted;
            }
        } catch (...) {
            list->UnregisterIterator(&pos);
            throw;
        }
        list->UnregisterIterator(&pos);
        if (n > FREEZE_THRESHOLD)
            UndoAddFreezeMarker();
        list->RefreshSelectionStats();
        if (GetProgressReport().updateSelectionText)
            GetProgressReport().updateSelectionText();
        // Without a conversion the rectangle is still in its reset state, so nothing is repainted.
        if (GetViewRequests().invalidateDocRect && converted)
            GetViewRequests().invalidateDocRect(&dirty);
        // What was converted before a failing shape stays undoable.
        scope.End(converted > 0);
    }
    CPlotDoc* doc = list->GetDocument() ? list->GetDocument() : current;
    // After a bulk run one refresh of the property bar takes the place of the separate list and
    // document notices.
    if (bulk) {
        events.enablePropertyUpdates(TRUE);
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(doc);
    } else {
        if (events.onPropertyListChanged)
            events.onPropertyListChanged(doc, list);
        if (events.onDocumentChanged)
            events.onDocumentChanged(doc);
    }
    return result;
}
