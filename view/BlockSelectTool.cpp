// The block select tool over the rubber-band tracker and the rectangle selection of the layer.
#include "BlockSelectTool.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "Tracker.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"

namespace {
const WORD IDC_BLOCK_SELECT = 207;
} // namespace

CBlockSelectTool::CBlockSelectTool() : CTool(ID_BLOCK_SELECT)
{
    m_hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_BLOCK_SELECT));
}

void CBlockSelectTool::OnLButtonDown(CPlotView* view, UINT, POINT* point)
{
    RECT band;
    // Without a completed band there is nothing to select, and the tool leaves the stack.
    // PopAndDeleteSelf destroys this object, so the return follows at once.
    if (!TrackShape(view->m_hWnd, point->x, point->y, &band, TRACK_RECTANGLE, PS_DOT, NULL)) {
        PopAndDeleteSelf();
        return;
    }
    CPlotDoc* doc = GetCurrentPlotDoc();
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    if (!layer)
        THROW_ERROR(5000);
    SelectObjectsInRect(layer->GetObjectList(), &band);
    // Read before the tool may delete itself; from there on only locals such as layer are used.
    const BOOL stay = m_bStayActive;
    if (!stay)
        PopAndDeleteSelf();
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(layer);
}

BOOL CBlockSelectTool::AllowCommand(CPlotView*, UINT commandId)
{
    // The stay-active command keeps the tool for further rectangles; any other removes it before
    // the command goes ahead.
    if (commandId == ID_TOOL_STAY_ACTIVE)
        m_bStayActive = 1;
    else
        PopAndDeleteSelf();
    return TRUE;
}

BOOL BeginBlockSelect()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc)
        return FALSE;
    // The tool is not deleted here: it stays on the document's stack until it calls
    // PopAndDeleteSelf.
    doc->PushTool(new CBlockSelectTool);
    return TRUE;
}
