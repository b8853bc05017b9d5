/*
 * Carries out the commands on a layer's selection and brings the display, the modified flag and
 * the undo record along with them. Menu commands find the current list through the object shell,
 * open an undo record and hand over to functions that also take a list from a caller with a record
 * of its own. Inside such a change the order is fixed: save the list order, move, then redraw and
 * mark the document. The shell, view and listener functions are optional and are tested before
 * each call. For a large selection the property display is frozen until the change is over.
 */
#include "ObjectOps.h"
#include "core/services/AppSettings.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "core/services/HandleGuard.h"
#include "core/objects/IdLabel.h"
#include "Layer.h"
#include "LayerList.h"
#include "core/objects/ObjectShell.h"
#include "ThemeTable.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/DocumentEvents.h"
#include "PlotDoc.h"
#include "UndoEntries.h"
#include "core/services/error.h"
#include <afxwait.h>

namespace {

// The limit itself does not freeze: 500 selected objects are handled normally, 501 are not.
const int FREEZE_THRESHOLD = 500;

PlotLayer* CurrentLayer()
{
    const ObjectShell& shell = GetObjectShell();
    return shell.getCurrentLayer ? shell.getCurrentLayer() : NULL;
}

DisplayList* CurrentList()
{
    const ObjectShell& shell = GetObjectShell();
    return shell.getCurrentLayerList ? shell.getCurrentLayerList() : NULL;
}

void Invalidate(const RECT* r)
{
    const ViewRequests& requests = GetViewRequests();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(r);
}

void UpdatePid()
{
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(CurrentLayer());
}

void UpdateSelectionText()
{
    const ProgressReport& report = GetProgressReport();
    if (report.updateSelectionText)
        report.updateSelectionText();
}

// A list without a document of its own marks the current document instead; with neither there is
// nothing to mark.
void MarkModified(DisplayList* list)
{
    CPlotDoc* doc = list->GetDocument();
    if (!doc)
        doc = GetCurrentPlotDoc(TRUE);
    if (doc)
        doc->SetModifiedFlag(TRUE);
}

// Freezes the Object Property Manager over a change to many selected objects, recording one
// freeze marker, and refreshes it once at the end.
class CManagerFreeze
{
public:
    // Two flags are needed because the freeze marker depends on the size of the selection alone,
    // while thawing depends on whether a listener was there to be frozen.
    CManagerFreeze(DisplayList* list, int selected)
        : m_pDoc(list->GetDocument()), m_bMany(selected > FREEZE_THRESHOLD), m_bFrozen(FALSE)
    {
        if (m_bMany && GetDocumentEvents().enablePropertyUpdates) {
            GetDocumentEvents().enablePropertyUpdates(FALSE);
            m_bFrozen = TRUE;
        }
    }
    ~CManagerFreeze() { Thaw(); }
    // To be called once the change is done. The destructor alone thaws after an exception but adds
    // no marker to the undo record.
    void End()
    {
        if (m_bMany)
            UndoAddFreezeMarker();
        Thaw();
    }

private:
    void Thaw()
    {
        if (!m_bFrozen)
            return;
        // Cleared before the listener is called, so the destructor that follows End finds nothing
        // left to do.
        m_bFrozen = FALSE;
        GetDocumentEvents().enablePropertyUpdates(TRUE);
        if (GetDocumentEvents().refreshPropertyBar)
            GetDocumentEvents().refreshPropertyBar(m_pDoc);
    }

    CPlotDoc* m_pDoc;
    BOOL m_bMany;
    BOOL m_bFrozen;
};

// The walk of MoveSelectionOneStep; moved counts the objects that moved before it ended.
BOOL StepSelection(DisplayList* list, int direction, int* moved)
{
    *moved = 0;
    const int n = list->GetSelectedCount();
    DisplayObject* first = list->GetFirstSelected();
    if (n < 1 || !first)
        return FALSE;
    CManagerFreeze freeze(list, n);
    // The order has to be saved before the first move, or undo would restore a list that is
    // already partly changed.
    UndoSaveListOrder(list, TRUE);
    RECT dirty = first->m_rect;
    BOOL result = TRUE;
    // The walk starts at the end the objects move towards, which keeps their order. With A, B, C
    // and A and B selected, a forward step moves B past C, then A past C, giving C, A, B. From the
    // head, A would pass C first and land in front of B.
    for (POSITION pos = direction > 0 ? list->GetTailPosition() : list->GetHeadPosition(); pos;) {
        // Reading the object moves pos on to the next one, so its own position is kept for the
        // move and the walk does not depend on where the object goes.
        POSITION current = pos;
        DisplayObject* object = direction > 0 ? list->GetPrevObject(pos) : list->GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        if (!list->MoveObjectOneStep(object, current, direction > 0 ? 1 : -1)) {
            result = FALSE;
            break;
        }
        ++*moved;
        // The area starts with the first selected object and grows with each one that moved, so
        // objects that kept their place are not added.
        IncludeRect(&dirty, &object->m_rect);
    }
    if (*moved)
        list->MarkStale(DLS_SELECTION_STALE);
    freeze.End();
    Invalidate(&dirty);
    MarkModified(list);
    return result;
}

void StepCommand(int direction)
{
    DisplayList* list = CurrentList();
    if (!list)
        return;
    // The record has to be open before StepSelection saves the list order into it.
    CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
    int moved;
    StepSelection(list, direction, &moved);
    // Objects that moved before a blocked one keep their undo.
    scope.End(moved > 0);
}

void MoveCommand(UINT nameId, BOOL toFront)
{
    DisplayList* list = CurrentList();
    if (!list)
        return;
    CUndoScope scope(nameId);
    // With the last object as anchor the selection goes to the end of the list, which is drawn
    // last. Without an anchor it goes to the head and is drawn first.
    const int moved = MoveSelectionAfter(list, toFront ? list->GetLastObject() : NULL);
    scope.End(moved > 0);
}

} // namespace

int DeleteSelectedObjects(PlotLayer* layer)
{
    DisplayList* list = layer->GetObjectList();
    // Read before the deletion because it is also the result; the list no longer has these objects
    // afterwards.
    const int selected = list->GetSelectedCount();
    if (selected == 0)
        return 0;
    CWaitCursor wait;
    RECT dirty;
    // Measured while the objects still exist. After the deletion there would be nothing left to
    // tell which area to redraw.
    list->GetExtent(&dirty, TRUE, FALSE, FALSE, FALSE);
    CSelectionHandlesGuard handles(TRUE);
    if (DeleteObjectsWithUndo(list, layer, &dirty, TRUE, FALSE) > 0)
        MarkModified(list);
    PlotLayer* current = CurrentLayer();
    // The counters belong to the layer the user sees as current, so that one is reset; the given
    // layer is used when there is no current one.
    ResetSelectionCounts(current ? current : layer);
    const ObjectShell& shell = GetObjectShell();
    CPlotDoc* doc = layer->GetDocument();
    // With a graticule shown the whole view is redrawn, not just the area of the deleted objects.
    if (doc && shell.isGraticuleShown && shell.isGraticuleShown(doc))
        Invalidate(NULL);
    else
        Invalidate(&dirty);
    UpdatePid();
    UpdateSelectionText();
    // A prism map is refreshed from what remains in the layer and then redrawn entirely, as the
    // deleted objects' rectangle does not bound the change.
    if (current && current->m_wMapType == MAP_PRISM) {
        const MapTypeOps* prism = GetMapTypeOps(MAP_PRISM);
        if (prism && prism->refresh)
            prism->refresh(current, current->m_pThematic, FALSE);
        Invalidate(NULL);
    }
    return selected;
}

// Without a layer or list the counters are skipped, but the status text is still cleared and the
// selection text updated.
void ResetSelectionCounts(PlotLayer* layer)
{
    const ProgressReport& report = GetProgressReport();
    if (layer && layer->GetObjectList())
        for (DWORD& n : layer->GetObjectList()->m_nSelectedByType)
            n = 0;
    if (report.setStatusText)
        report.setStatusText(2, "");
    UpdateSelectionText();
}

int SelectObjectsInRect(DisplayList* list, const RECT* rect)
{
    CSelectionHandlesGuard handles(TRUE);
    // The setting picks the test: 3 also takes objects partly inside the rectangle, 2 requires
    // them to lie inside.
    const int n = list->SelectInRect(rect, CAppSettings::GetPartialSel() ? 3 : 2);
    if (n)
        UpdateSelectionText();
    return n;
}

int InvertCurrentSelection(DisplayList* list)
{
    CSelectionHandlesGuard handles(TRUE);
    const int n = list->InvertSelection();
    // When nothing changed, the PID box and the selection text are still right and are left alone.
    if (n) {
        UpdatePid();
        UpdateSelectionText();
    }
    return n;
}

void MoveSelectionToFront()
{
    MoveCommand(IDS_UNDO_MOVE_TO_FRONT, TRUE);
}

void MoveSelectionToBack()
{
    MoveCommand(IDS_UNDO_MOVE_TO_BACK, FALSE);
}

void MoveSelectionForward()
{
    StepCommand(+1);
}

void MoveSelectionBackward()
{
    StepCommand(-1);
}

int MoveSelectionAfter(DisplayList* list, DisplayObject* anchor)
{
    CWaitCursor wait;
    const int n = list->GetSelectedCount();
    if (n < 1)
        return 0;
    CManagerFreeze freeze(list, n);
    // Saved ahead of the move and inside the caller's undo record; the function opens none itself.
    UndoSaveListOrder(list, TRUE);
    const int moved = list->MoveObjectsFrom(list, anchor, anchor ? list->Find(anchor) : NULL, TRUE);
    if (moved) {
        // A change of drawing order leaves the rectangles where they were, so the extent of the
        // selection covers what has to be redrawn.
        RECT extent;
        list->GetExtent(&extent, TRUE, FALSE, FALSE, FALSE);
        Invalidate(&extent);
        MarkModified(list);
    }
    freeze.End();
    return moved;
}

BOOL MoveSelectionOneStep(DisplayList* list, int direction)
{
    int moved;
    // The count is dropped here. A caller that must know whether a blocked walk had already moved
    // something, as StepCommand does, uses StepSelection directly.
    return StepSelection(list, direction, &moved);
}

DisplayObject* FindObjectByPIDInLayers(const char* pid, BOOL allLayers)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return NULL;
    LayerList& layers = doc->m_layers;
    for (POSITION pos = layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = layers.GetNextLayer(pos);
        if (!allLayers && layer != layers.m_pCurrent)
            continue;
        // A hidden layer is left out even when it is the current one, so a PID that exists only
        // there is not found.
        if (!(layer->m_wFlags & LF_VISIBLE))
            continue;
        // The layer is made current for the search. The guard ends with the loop body, also on the
        // return from inside it.
        CCurrentLayerGuard guard(&layers, layer);
        if (DisplayObject* found = layer->GetObjectList()->FindObjectByPID(pid))
            return found;
    }
    return NULL;
}

void ApplyPidEditText(CWnd* edit)
{
    PlotLayer* layer = CurrentLayer();
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // The text is ignored unless exactly one object is selected and it is a boundary object, so
    // several objects cannot be given one PID by accident.
    if (!list || list->GetSelectedCount() != 1)
        return;
    DisplayObject* object = list->GetFirstSelected();
    if (!object || !object->IsBoundaryObject())
        return;
    CString text;
    edit->GetWindowText(text);
    CUndoScope scope(IDS_UNDO_EDIT_PROPERTIES);
    // The record closes with the result of the change, so an attempt that changed nothing is not
    // kept as an undo step.
    scope.End(SetIDLabelText(layer, object, &text, TRUE, TRUE));
}
