// The copy and move of a layer's selection into another layer.
#include "LayerTransfer.h"
#include "DisplayList.h"
#include "Layer.h"
#include "ObjectOps.h"
#include "PlotDoc.h"
#include "UndoEntries.h"
#include "undo.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/ViewRequests.h"
#include <afxwait.h>

enum {
    IDS_UNDO_MOVE_TO_LAYER = 7336,
    IDS_UNDO_COPY_TO_LAYER = 7337
};

BOOL TransferSelectionToLayer(PlotLayer* source, PlotLayer* target, BOOL move)
{
    if (!source || !target || source == target)
        return FALSE;
    CWaitCursor wait;
    CUndoScope scope(move ? IDS_UNDO_MOVE_TO_LAYER : IDS_UNDO_COPY_TO_LAYER);
    DisplayList* to = target->GetObjectList();
    // Copies are appended, so whatever stands behind this old tail after the copy is new. NULL
    // means the target was empty, and then each object in it is a copy.
    POSITION lastBefore = to->GetTailPosition();
    if (!source->CopySelectionTo(target)) {
        scope.End(FALSE);
        return FALSE;
    }
    POSITION pos = lastBefore;
    // GetNextObject steps pos past the old tail to the first copy; with objects A, B and copies C,
    // D the loop starts at C.
    if (pos)
        to->GetNextObject(pos);
    else
        pos = to->GetHeadPosition();
    while (pos) {
        DisplayObject* copy = to->GetNextObject(pos);
        copy->m_flags &= ~DOF_SELECTED;
        // A label tied to a copied owner leaves again with its owner.
        DisplayObject** owner = copy->IsIDLabel() ? GetLabelOwnerSlot(copy) : NULL;
        // An ID label whose owner slot is filled gets no entry of its own; one with an empty slot
        // is recorded like other objects.
        if (!owner || !*owner)
            UndoObjectCreated(copy);
    }
    to->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
    const ViewRequests& requests = GetViewRequests();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(NULL);
    // The originals go only after the copies are made and recorded.
    if (move)
        DeleteSelectedObjects(source);
    if (CPlotDoc* doc = source->GetDocument())
        doc->SetModifiedFlag(TRUE);
    scope.End(TRUE);
    return TRUE;
}
