// The map view's selection commands (Select All, Select, Select/Deselect by PID, Invert,
// Deselect All), Delete and Show Objects, all on the current layer's object list.
#include "PlotView.h"
#include "PlotViewShell.h"
#include "SelectByPidDlg.h"
#include "SelectDlg.h"
#include "ShowObjectsDlg.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/services/HandleGuard.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <afxwait.h>

namespace {

// Carries out the map view's selection, deletion and visibility commands on the object list of the
// current layer. The command handlers hold a CPlotDocPin on the document for their whole run, also
// while a modal dialog is open, and the OnUpdate handlers enable the commands by the state of the
// same list. Select All and Deselect All change the list inside a CSelectionHandlesGuard and
// refresh the selection summary after that guard is gone. Deletion and a changed show mask each
// run in an undo scope opened here.
const UINT IDS_UNDO_SHOW_OBJECTS = 7358;
// Bit of the show mask that stands for areas; ApplyShowMask tests it to decide about a prism map.
const DWORD SHOW_AREAS = 0x0001;

DisplayList* CurrentList(CPlotDoc* doc)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList() : NULL;
}

// The callback is optional; without it the selection still changes and no summary is shown.
void ShowSelectionSummary()
{
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
}

void UpdatePidBox(PlotLayer* layer)
{
    if (GetDocumentEvents().updatePidEdit)
        GetDocumentEvents().updatePidEdit(layer);
}

// A changed show mask on the layer, one undo step: the old mask and every object's flag byte
// are recorded; objects of a type now hidden leave the selection.
void ApplyShowMask(CPlotDoc* doc, PlotLayer* layer, DWORD mask)
{
    DisplayList* list = layer->GetObjectList();
    // Must be worked out before the list's mask is overwritten. Old 0x7FFF against new 0x7FFE
    // differ in bit 0, so areas changed; against 0x7FFD they differ in bit 1 and areas did not.
    const BOOL areasChanged = ((list->m_dwShowMask ^ mask) & SHOW_AREAS) != 0;
    {
        CSelectionHandlesGuard handles(TRUE);
        CUndoScope scope(IDS_UNDO_SHOW_OBJECTS);
        // The old mask has to be recorded before the assignment, or undo would bring back the new
        // one. The assignment in turn comes before the loop, because ApplyTypeVisibility is given
        // no mask.
        UndoSaveBytes(&list->m_dwShowMask, sizeof list->m_dwShowMask);
        list->m_dwShowMask = mask;
        {
            CWaitCursor wait;
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                DisplayObject* object = list->GetNextObject(pos);
                // Recorded before the next two calls can change the object's flags.
                UndoSaveObjectFlags(object);
                object->ApplyTypeVisibility();
                if (object->IsHidden())
                    object->DeselectIfTypeHidden();
            }
            list->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
        }
        RelayoutIDLabels(list);
        doc->ComputeExtent(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE);
        // A prism map is refreshed when the areas' visibility changed; other map types and other
        // type bits skip this.
        if (layer->m_wMapType == MAP_PRISM && areasChanged)
            layer->m_dispatcher.RefreshThematicMap(MAP_PRISM, layer, layer->m_pThematic, TRUE);
        scope.End(TRUE);
    }
    // The summary and the repaint wait until the undo scope and the handles guard have closed.
    ShowSelectionSummary();
    doc->SetModifiedFlag(TRUE);
    InvalidateDocRect(NULL, NULL);
}

} // namespace

void CPlotView::OnUpdateListNotEmpty(CCmdUI* pCmdUI)
{
    DisplayList* list = CurrentList(GetDocument());
    pCmdUI->Enable(list && !list->IsEmpty());
}

void CPlotView::OnUpdateSelectionNotEmpty(CCmdUI* pCmdUI)
{
    DisplayList* list = CurrentList(GetDocument());
    pCmdUI->Enable(list && list->GetSelectedCount() >= 1);
}

void CPlotView::OnSelectAll()
{
    CPlotDocPin pin(GetDocument());
    DisplayList* list = CurrentList(GetDocument());
    if (!list)
        return;
    {
        CSelectionHandlesGuard handles(TRUE);
        list->SelectAll();
    }
    ShowSelectionSummary();
}

// Nothing follows DoModal, because the dialog's OK makes the selection and refreshes the summary
// itself.
void CPlotView::OnSelectByType()
{
    CPlotDocPin pin(GetDocument());
    if (!CurrentList(GetDocument()))
        return;
    CSelectDlg dialog(this);
    dialog.DoModal();
}

void CPlotView::OnSelectByPidCommand()
{
    CPlotDocPin pin(GetDocument());
    OnSelectByPid(this);
}

// Only layers that hold an area, curve or point have objects the dialog lists.
void CPlotView::OnUpdateSelectByPid(CCmdUI* pCmdUI)
{
    DisplayList* list = CurrentList(GetDocument());
    pCmdUI->Enable(list && list->HasBoundaryObjects());
}

void CPlotView::OnInvertSelection()
{
    CPlotDocPin pin(GetDocument());
    if (DisplayList* list = CurrentList(GetDocument()))
        InvertCurrentSelection(list);
}

void CPlotView::OnDeselectAll()
{
    CPlotDocPin pin(GetDocument());
    DisplayList* list = CurrentList(GetDocument());
    if (!list)
        return;
    {
        CSelectionHandlesGuard handles(TRUE);
        // The PID box is updated when at least one object left the selection; the summary below is
        // refreshed in any case.
        if (list->DeselectAll(TRUE) > 0)
            UpdatePidBox(GetDocument()->m_layers.m_pCurrent);
    }
    ShowSelectionSummary();
}

void CPlotView::OnEditDelete()
{
    CPlotDocPin pin(GetDocument());
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    if (!layer)
        return;
    CUndoScope scope(IDS_UNDO_DELETION);
    // The scope is opened before the deletion so that it covers it, and End is told FALSE when no
    // object was deleted.
    scope.End(DeleteSelectedObjects(layer) > 0);
}

void CPlotView::OnShowObjects()
{
    CPlotDocPin pin(GetDocument());
    CPlotDoc* doc = GetDocument();
    if (PlotLayer* layer = doc->m_layers.m_pCurrent) {
        CShowObjectsDlg dialog(this);
        dialog.m_dwMask = layer->GetObjectList()->m_dwShowMask;
        // OK with the mask unchanged does nothing here, so it adds no undo step and does not mark
        // the document as modified.
        if (dialog.DoModal() == IDOK && dialog.m_dwMask != layer->GetObjectList()->m_dwShowMask)
            ApplyShowMask(doc, layer, dialog.m_dwMask);
    }
    // Sent after Cancel and without a current layer too.
    if (GetDocumentEvents().onDocumentChanged)
        GetDocumentEvents().onDocumentChanged(doc);
}
