// The map view's commands that create and edit the layers, take selected objects to another layer,
// emphasize them, or change the map's scale and limits.
#include "PlotView.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "ui/LayerDlg.h"
#include "ui/MapLimitsDlg.h"
#include "ui/MapScaleDlg.h"
#include "ui/MoveToLayerDlg.h"
#include "ui/ScaleSelectedDlg.h"

namespace {

const UINT IDS_UNDO_CREATE_LAYER = 7361;

} // namespace

// Command 1012 passes TRUE and another id FALSE. The function called takes no document, so the pin
// on this view's document comes first and lasts until the return.
void CPlotView::OnMoveToLayer(UINT id)
{
    CPlotDocPin pin(GetDocument());
    MoveSelectionToLayer(id == 1012);
}

void CPlotView::OnUpdateMoveToLayer(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanMoveSelectionToLayer(GetDocument()));
}

// Command 1107 passes TRUE and another id FALSE, under the same pin as the other commands.
void CPlotView::OnEmphasize(UINT id)
{
    CPlotDocPin pin(GetDocument());
    EmphasizeSelectedObjects(id == 1107);
}

void CPlotView::OnUpdateEmphasize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEmphasizeSelection(GetDocument()));
}

void CPlotView::OnCreateNewLayer()
{
    CPlotDocPin pin(GetDocument());
    // The scope opens before the layer is added, so that the change falls inside it. Its End
    // receives FALSE when AddNewLayer returns NULL.
    CUndoScope scope(IDS_UNDO_CREATE_LAYER);
    scope.End(GetDocument()->m_layers.AddNewLayer(GetDocument(), NULL) != NULL);
}

void CPlotView::OnLayers()
{
    CPlotDocPin pin(GetDocument());
    LayersCommand();
}

void CPlotView::OnMapScale()
{
    CPlotDocPin pin(GetDocument());
    MapScaleCommand();
}

void CPlotView::OnMapLimits()
{
    CPlotDocPin pin(GetDocument());
    MapLimitsCommand();
}

// The update handlers hand over the document as an argument and so do without a pin.
void CPlotView::OnUpdateMapScale(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanChangeMapScale(GetDocument()));
}
