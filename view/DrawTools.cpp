// The drawing tools: the polyline input's vertices, a click or the text dialog become an object
// of the current layer in one "Creation" undo record.
#include "DrawTools.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "PlotViewShell.h"
#include "PolylineInput.h"
#include "core/geom/GeomPolygon.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/DrawableHost.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include <algorithm>
#include <cfloat>

namespace {

const WORD IDC_TEXT_TOOL = 208;
const WORD IDC_MEASURE = 219;
const WORD IDC_AREA_TOOL = 220;
const WORD IDC_CURVE_TOOL = 221;
const WORD IDC_POINT_TOOL = 222;

HCURSOR ResourceCursor(WORD id)
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

// The tools' click handlers work on this view and ignore the one passed to them. Without a view or
// its document it throws, so callers need no null tests.
CPlotView* CurrentView()
{
    CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(FALSE));
    if (!view || !view->GetDocument())
        THROW_ERROR(5000);
    return view;
}

DisplayList* CurrentList(CPlotDoc* doc)
{
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    if (!layer)
        THROW_ERROR(5000);
    return layer->GetObjectList();
}

// The heap vertices freed however the handling ends.
struct VertexBlock {
    ~VertexBlock() { MemFree(points); }
    POINT* points = NULL;
};

// Takes over the tool: the document's stack receives it, or it is deleted here when there is no
// document. Callers must not use the pointer afterwards.
BOOL Push(CTool* tool)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc) {
        delete tool;
        return FALSE;
    }
    doc->PushTool(tool);
    return TRUE;
}

} // namespace

void SelectNewObject(DisplayList* list, DisplayObject* object)
{
    // The old selection is cleared before the new object is selected, and the statistics are
    // refreshed before the PID box and the status display are told, so that both see the final
    // state. Either callback may be missing.
    CSelectionHandlesGuard handles(TRUE);
    list->DeselectAll(TRUE);
    object->Select(FALSE, TRUE, TRUE, TRUE);
    list->RefreshSelectionStats();
    const DocumentListener& events = GetDocumentEvents();
    if (events.updatePidEdit)
        events.updatePidEdit(list->GetLayer());
    if (GetPlotViewShell().showSelection)
        GetPlotViewShell().showSelection();
}

tagGPOINT* PolygonFromVertices(const POINT* vertices, int count, UINT* n)
{
    // Input that already ends on its first vertex is not closed again. Three vertices (0,0),
    // (10,0), (10,10) get a fourth equal to the first, so *n is 4; the same triangle given with
    // its closing vertex also yields 4.
    const bool close = count > 0 && (vertices[0].x != vertices[count - 1].x || vertices[0].y != vertices[count - 1].y);
    const UINT total = (UINT)count + (close ? 1 : 0);
    // Asks for at least one element, so a count of 0 never requests an empty block.
    tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * std::max<UINT>(total, 1));
    for (int i = 0; i < count; ++i)
        points[i] = {(double)vertices[i].x, (double)vertices[i].y};
    if (close)
        points[count] = points[0];
    const double area = GetPolygonSignedArea(points, (int)total);
    if (area == 0.0) {
        MemFree(points);
        ReportError(5116);
        return NULL;
    }
    // Reversing keeps the ring closed, because its first and last points are equal.
    if (area < 0)
        std::reverse(points, points + total);
    *n = total;
    return points;
}

// The command is kept and handed to CreateArea later, which lets one class serve both Draw Area
// and the region by area.
CAreaTool::CAreaTool(WORD command) : CTool(command)
{
    m_hCursor = ResourceCursor(IDC_AREA_TOOL);
}

// Tracks the whole polygon within this one call, starting at the click, then creates and selects
// the area. Input without vertices or without area creates nothing, yet still ends a tool that is
// not set to stay.
void CAreaTool::OnLButtonDown(CPlotView*, UINT flags, POINT* point)
{
    CPlotView* view = CurrentView();
    CPlotDoc* doc = view->GetDocument();
    VertexBlock input;
    const int count = TrackPolylineInput(view->m_hWnd, flags, point->x, point->y, &input.points, POLYLINE_AREA);
    if (count > 0) {
        UINT n = 0;
        if (tagGPOINT* polygon = PolygonFromVertices(input.points, count, &n)) {
            DisplayList* list = CurrentList(doc);
            // The undo scope covers creation and selection together; End is told whether an object
            // was really made.
            CUndoScope scope(IDS_UNDO_CREATION);
            DL_Area* area = CreateArea(list, m_wCommandId, polygon, n, NULL, 1, &doc->m_defLine, &doc->m_defFill, 3);
            if (area)
                SelectNewObject(list, area);
            scope.End(area != NULL);
        }
    }
    // Keep this last: the tool is gone after the call, so no member may be touched.
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

// The stay-active command keeps the tool and sets the flag that the click handler tests. Any other
// command ends the tool, even one that has nothing to do with drawing. The result is FALSE only
// for 1051, so choosing Draw Area a second time switches it off, while 1127 returns TRUE.
BOOL CAreaTool::AllowCommand(CPlotView*, UINT commandId)
{
    if (commandId == ID_TOOL_STAY_ACTIVE) {
        m_bStayActive = 1;
        return TRUE;
    }
    // Draw Area again only ends the tool; a region command runs after it with a fresh tool.
    const BOOL own = commandId == ID_DRAW_AREA;
    PopAndDeleteSelf();
    return !own;
}

CCurveTool::CCurveTool(WORD command) : CTool(command)
{
    m_hCursor = ResourceCursor(command == ID_MEASURE_DISTANCE ? IDC_MEASURE : IDC_CURVE_TOOL);
}

// Measure Distance goes through the same tracking, but the command test below keeps it from
// creating a curve.
void CCurveTool::OnLButtonDown(CPlotView*, UINT flags, POINT* point)
{
    CPlotView* view = CurrentView();
    CPlotDoc* doc = view->GetDocument();
    VertexBlock input;
    const int count = TrackPolylineInput(view->m_hWnd, flags, point->x, point->y, &input.points, m_wCommandId);
    if (count > 0 && m_wCommandId == ID_DRAW_CURVE) {
        // The vertices are used as tracking delivers them; only the point and text tools convert
        // their click with ClientDPtoLP.
        tagGPOINT* points = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT) * count);
        for (int i = 0; i < count; ++i)
            points[i] = {(double)input.points[i].x, (double)input.points[i].y};
        DisplayList* list = CurrentList(doc);
        CUndoScope scope(IDS_UNDO_CREATION);
        DL_Curve* curve = CreateCurve(list, points, (UINT)count, &doc->m_defLine, NULL, 3);
        if (curve)
            SelectNewObject(list, curve);
        scope.End(curve != NULL);
    }
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CCurveTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}

CPointTool::CPointTool() : CTool(ID_DRAW_POINT)
{
    m_hCursor = ResourceCursor(IDC_POINT_TOOL);
}

void CPointTool::OnLButtonDown(CPlotView*, UINT, POINT* point)
{
    CPlotView* view = CurrentView();
    CPlotDoc* doc = view->GetDocument();
    // Works on a copy, so the caller's point stays in client coordinates.
    POINT p = *point;
    view->ClientDPtoLP(&p, 1);
    const tagGPOINT at = {(double)p.x, (double)p.y};
    DisplayList* list = CurrentList(doc);
    {
        // The inner block closes the undo scope before the click time is stored and the tool ends.
        CUndoScope scope(IDS_UNDO_CREATION);
        DL_Point* made = CreatePoint(list, &at, &doc->m_defSymbol, 0.0, 3, 0, DBL_MAX);
        if (made)
            SelectNewObject(list, made);
        scope.End(made != NULL);
    }
    // Recorded even when no point was made, and taken from the message rather than from the clock,
    // so the time spent creating the object does not count.
    LastPointClickTime = ::GetMessageTime();
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CPointTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}

CTextTool::CTextTool() : CTool(ID_DRAW_TEXT)
{
    m_hCursor = ResourceCursor(IDC_TEXT_TOOL);
}

void CTextTool::OnLButtonDown(CPlotView*, UINT, POINT* point)
{
    CPlotView* view = CurrentView();
    CPlotDoc* doc = view->GetDocument();
    // The dialog edits a copy, so a font chosen for this text does not alter the document's
    // default here.
    FONTBUNDLE font = doc->m_defFont;
    CString text;
    // A cancelled dialog or an empty text creates no object and opens no undo scope, but the tool
    // still ends unless it is to stay.
    if (GetDrawableHost().EditFontAndText(&font, &text) && !text.IsEmpty()) {
        // Converted after the dialog has closed, with the mapping the view has by then.
        POINT p = *point;
        view->ClientDPtoLP(&p, 1);
        const tagGPOINT at = {(double)p.x, (double)p.y};
        DisplayList* list = CurrentList(doc);
        CUndoScope scope(IDS_UNDO_CREATION);
        DL_Text* made = CreateText(list, DO_TEXT, &at, 0.0, &font, text, 0, 3);
        if (made)
            SelectNewObject(list, made);
        scope.End(made != NULL);
    }
    if (!m_bStayActive)
        PopAndDeleteSelf();
}

BOOL CTextTool::AllowCommand(CPlotView*, UINT commandId)
{
    return AllowCommandEndingTool(commandId);
}

// OnDrawTool ignores the result, so without a document the command simply has no effect.
BOOL BeginDrawArea(WORD command)
{
    return Push(new CAreaTool(command));
}

BOOL BeginDrawCurve(WORD command)
{
    return Push(new CCurveTool(command));
}

BOOL BeginDrawPoint()
{
    return Push(new CPointTool);
}

BOOL BeginDrawText()
{
    return Push(new CTextTool);
}
