// The map view's commands that edit the layers, take selected objects to another layer,
// emphasize them, or change the map's scale and limits.
#include "PlotView.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "ui/LayerDlg.h"
#include "ui/MapLimitsDlg.h"
#include "ui/MapScaleDlg.h"
#include "ui/MoveToLayerDlg.h"
#include "ui/ScaleSelectedDlg.h"

void CPlotView::OnMoveToLayer(UINT id)
{
    CPlotDocPin pin(GetDocument());
    MoveSelectionToLayer(id == 1012);
}

void CPlotView::OnUpdateMoveToLayer(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanMoveSelectionToLayer(GetDocument()));
}

void CPlotView::OnEmphasize(UINT id)
{
    CPlotDocPin pin(GetDocument());
    EmphasizeSelectedObjects(id == 1107);
}

void CPlotView::OnUpdateEmphasize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEmphasizeSelection(GetDocument()));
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

void CPlotView::OnUpdateMapScale(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanChangeMapScale(GetDocument()));
}
