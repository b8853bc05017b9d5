// The map view's block select, move/size all layers, drawing order, rotate and align commands.
#include "PlotView.h"
#include "BlockSelectTool.h"
#include "MoveAllLayersTool.h"
#include "Rotation.h"
#include "core/objects/DisplayObject.h"
#include "document/DisplayList.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/undo.h"

namespace {

// Compared with a layer's m_wMapType in IsPrism; the rotate and align commands are greyed out on a
// match.
const WORD MAP_TYPE_PRISM = 0x43E;
const UINT IDS_UNDO_ALIGN = 7307;

// NULL stands for both no document and no current layer, so callers test one pointer.
PlotLayer* CurrentLayer(CPlotDoc* doc)
{
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

BOOL IsPrism(PlotLayer* layer)
{
    return layer && layer->m_wMapType == MAP_TYPE_PRISM;
}

} // namespace

void CPlotView::OnBlockSelect()
{
    BeginBlockSelect();
}

void CPlotView::OnUpdateBlockSelect(CCmdUI* pCmdUI)
{
    PlotLayer* layer = CurrentLayer(GetDocument());
    pCmdUI->Enable(layer && !layer->GetObjectList()->IsEmpty());
    // Runs after Enable on the same pCmdUI, so whatever it sets there comes last and stands.
    OnUpdateZoomTool(pCmdUI);
}

void CPlotView::OnMoveSizeAllLayers()
{
    BeginMoveSizeAllLayers();
}

void CPlotView::OnRotate(UINT id)
{
    PlotLayer* layer = CurrentLayer(GetDocument());
    if (!layer)
        return;
    // Opened only once a layer is known and before the objects change, so that the scope spans the
    // whole rotation; End receives the rotation's result.
    CUndoScope scope(IDS_UNDO_ROTATE);
    scope.End(RotateSelectedObjects(layer->GetObjectList(), id));
}

void CPlotView::OnUpdateRotate(CCmdUI* pCmdUI)
{
    PlotLayer* layer = CurrentLayer(GetDocument());
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // GetFirstSelected is asked only when the count is above zero. With several objects selected,
    // the first one's capability bit decides for all.
    DisplayObject* first = list && list->GetSelectedCount() > 0 ? list->GetFirstSelected() : NULL;
    pCmdUI->Enable(first && (first->GetCapabilities() & 0x01) && !IsPrism(layer));
}

void CPlotView::OnAlignObjects()
{
    CUndoScope scope(IDS_UNDO_ALIGN);
    scope.End(AlignSelectedObjects());
}

void CPlotView::OnUpdateAlignObjects(CCmdUI* pCmdUI)
{
    PlotLayer* layer = CurrentLayer(GetDocument());
    // One object has nothing to line up with, hence at least two.
    pCmdUI->Enable(layer && layer->GetObjectList()->GetSelectedCount() >= 2 && !IsPrism(layer));
}

void CPlotView::OnDrawingOrder(UINT id)
{
    // Lives until the function returns, so the view's document stays pinned during the Move call,
    // which takes no document itself. An id outside the four cases does nothing.
    CPlotDocPin pin(GetDocument());
    switch (id) {
    case ID_MOVE_TO_FRONT:
        MoveSelectionToFront();
        break;
    case ID_MOVE_TO_BACK:
        MoveSelectionToBack();
        break;
    case ID_MOVE_FORWARD:
        MoveSelectionForward();
        break;
    case ID_MOVE_BACKWARD:
        MoveSelectionBackward();
        break;
    }
}
