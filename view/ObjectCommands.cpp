// The map view's shape, break-curve, connect, shape-to-area, union and intersection commands.
#include "PlotView.h"
#include "BreakCurveTool.h"
#include "SolidTool.h"
#include "document/AreaUnion.h"
#include "document/CurveCommands.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ShapeCommands.h"
#include "document/undo.h"
#include "ui/UnionAreasDlg.h"
#include "core/objects/DisplayObject.h"
#include "core/objects/solid.h"

namespace {

// Runs the view's curve and area commands on the current layer's selection and decides when their
// entries are enabled. The command handlers pass the work to document functions or start a tool,
// while most update handlers count the selected objects of a fitting kind. Union and intersection
// ask for options first, work inside an undo scope, and report a failure only after that scope has
// closed.
const WORD MAP_TYPE_PRISM = 1086;

// Selected objects of the current layer that pass the test.
int CountSelected(CPlotDoc* doc, BOOL (DisplayObject::*test)() const)
{
    // A missing document, layer or list counts as 0, which disables the commands that rely on the
    // count.
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    int n = 0;
    if (list)
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            // The && gives 0 or 1, so each selected object that passes the test adds exactly one.
            n += object->IsSelected() && (object->*test)();
        }
    return n;
}

DisplayList* CurrentList(CPlotDoc* doc)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList() : NULL;
}

// Asks the options under the title; FALSE when cancelled.
BOOL AskAreaOptions(CWnd* parent, const char* title, WORD* options)
{
    CUnionAreasDlg dlg(parent);
    dlg.m_title = title;
    // On cancel the options stay unwritten, so callers must not read them after FALSE.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    *options = dlg.m_options;
    return TRUE;
}

// The library failed midway: what was merged before stays, recorded.
void ReportPolygonFailure()
{
    AfxMessageBox("The areas could not be combined: the polygon operation failed.", MB_ICONEXCLAMATION);
}

} // namespace

void CPlotView::OnDrawSolid(UINT id)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    // The range test needs the region command ids to be consecutive from circle to rectangle.
    // Prism maps take no regions, matching the disabled state set in OnUpdateRegionTool.
    const BOOL region = id >= ID_REGION_BY_CIRCLE && id <= ID_REGION_BY_RECTANGLE;
    if (region && layer && layer->m_wMapType == MAP_TYPE_PRISM)
        return;
    BeginDrawSolid((WORD)id);
}

void CPlotView::OnUpdateRegionTool(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    pCmdUI->Enable(!layer || layer->m_wMapType != MAP_TYPE_PRISM);
    OnUpdateZoomTool(pCmdUI);
}

void CPlotView::OnBreakCurve()
{
    BeginBreakCurve();
}

void CPlotView::OnUpdateBreakCurve(CCmdUI* pCmdUI)
{
    PlotLayer* layer = GetDocument()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    // Both counts are needed: a curve selected together with a text gives one curve but two
    // selected objects, and the command stays disabled.
    pCmdUI->Enable(list && list->GetSelectedCount() == 1 && CountSelected(GetDocument(), &DisplayObject::IsCurve) == 1);
    OnUpdateZoomTool(pCmdUI);
}

void CPlotView::OnConnectCurves()
{
    ConnectSelectedCurves();
}

void CPlotView::OnUpdateConnectCurves(CCmdUI* pCmdUI)
{
    // Other selected kinds do not matter here: two curves and a text still enable it.
    pCmdUI->Enable(CountSelected(GetDocument(), &DisplayObject::IsCurve) >= 2);
}

void CPlotView::OnShapesToAreas()
{
    ConvertShapesToAreas();
}

void CPlotView::OnUpdateShapesToAreas(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CountSelected(GetDocument(), &DisplayObject::IsSolid) >= 1);
}

void CPlotView::OnUnionAreas()
{
    DisplayList* list = CurrentList(GetDocument());
    WORD options;
    // The list is tested first, so no dialog appears when there is no layer to work on.
    if (!list || !AskAreaOptions(this, "Union of Areas", &options))
        return;
    BOOL failed = FALSE;
    {
        CUndoScope scope(IDS_UNDO_UNION_AREAS);
        // The dialog's flags say what to keep and the arguments say what to drop, hence the
        // negations: with AREA_OP_KEEP_SOURCES set, the second flag is FALSE.
        UnionAreas(list, TRUE, !(options & AREA_OP_KEEP_SOURCES), !(options & AREA_OP_KEEP_LAKES), TRUE, FALSE,
                   &failed);
        // Committed also when nothing was made: sources deleted before a failure stay undoable,
        // and a record without entries is dropped.
        scope.End(TRUE);
    }
    // Shown after the block has closed the scope, so no undo record is open while the message box
    // handles messages.
    if (failed)
        ReportPolygonFailure();
}

void CPlotView::OnIntersectAreas()
{
    DisplayList* list = CurrentList(GetDocument());
    WORD options;
    if (!list || !AskAreaOptions(this, "Intersect Areas", &options))
        return;
    BOOL failed = FALSE, done;
    {
        CUndoScope scope(IDS_UNDO_INTERSECT_AREAS);
        done = IntersectAreas(list, TRUE, !(options & AREA_OP_KEEP_SOURCES), !(options & AREA_OP_KEEP_LAKES), &failed);
        scope.End(TRUE);
    }
    // A failure takes precedence: only a run that finished without a result means that the areas
    // share no part.
    if (failed)
        ReportPolygonFailure();
    else if (!done)
        AfxMessageBox("Can't find a part shared by all selected areas", MB_ICONINFORMATION);
}

void CPlotView::OnUpdateAreaOperation(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CountSelectedAreas(CurrentList(GetDocument())) >= 2);
}
