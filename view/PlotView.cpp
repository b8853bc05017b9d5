/*
 * Carries window messages, commands and activation of a map view to the document's current tool,
 * to the MFC base classes and to functions plugged in through the hook and shell tables.
 * WindowProc makes the document current and shows each message to the tool before the message map
 * sees it; OnCmdMsg lets the tool refuse a command. The table entries are tested before use, so
 * the view also works with some of them unset. Sizing, scrolling and zooming change where the
 * selection lies on the screen, so they end by computing its handles again. A paint put off is
 * kept in m_hPendingRgn, which scrolling shifts and loss of focus turns back into WM_PAINT.
 */
#include "PlotView.h"
#include "core/services/AppSettings.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "document/CurrentDoc.h"
#include "CurrentDocGuard.h"
#include "core/services/HandleGuard.h"
#include "document/PlotDoc.h"
#include "PlotViewHooks.h"
#include "PlotViewShell.h"
#include "HelpLinks.h"
#include "document/Tool.h"
#include "libs/RuZodOdi3/RuZodOdi3.h"
#include "document/UndoEntries.h"
#include "core/services/error.h"
#include "core/services/utility.h"

IMPLEMENT_DYNCREATE(CPlotView, CZoomView)

namespace {
// The main frame's PID find and PID edit boxes.
const UINT ID_PID_FIND_BOX = 1151;
const UINT ID_PID_EDIT_BOX = 1152;
} // namespace

// The range macros are used even for a single id, such as 1127, because they pass the id on and
// OnDrawTool needs it to tell its commands apart. Several commands share one update handler, so a
// change to such a handler affects the state of all of them; undo and redo, for instance, both go
// to OnUpdateEditUndo.
BEGIN_MESSAGE_MAP(CPlotView, CZoomView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CONTEXTMENU()
    ON_WM_PAINT()
    ON_WM_KILLFOCUS()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_MESSAGE(WM_PLOTVIEW_ACTIVATE, OnChildActivate)
    ON_COMMAND(ID_ZOOM_TO_EXTENT, OnZoomToExtent)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_TO_EXTENT, OnUpdateZoomToExtent)
    ON_COMMAND(ID_ZOOM_TO_PAGE, OnZoomToPage)
    ON_COMMAND(ID_ZOOM_ACTUAL_SIZE, OnZoomActualSize)
    ON_COMMAND(ID_ZOOM_FULL_SCREEN, OnZoomFullScreen)
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomTool)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomTool)
    ON_COMMAND(ID_ZOOM_RECT, OnZoomRect)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_RECT, OnUpdateZoomTool)
    ON_COMMAND(ID_ZOOM_SELECTED, OnZoomSelected)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_SELECTED, OnUpdateZoomSelected)
    ON_COMMAND(ID_ZOOM_TO_PAGE_INITIAL, OnZoomToPageInitial)
    ON_COMMAND_RANGE(1051, 1054, OnDrawTool)
    ON_UPDATE_COMMAND_UI_RANGE(1051, 1054, OnUpdateDrawTool)
    ON_COMMAND_RANGE(1127, 1127, OnDrawTool)
    ON_UPDATE_COMMAND_UI_RANGE(1127, 1127, OnUpdateDrawTool)
    ON_COMMAND_RANGE(1134, 1134, OnDrawTool)
    ON_UPDATE_COMMAND_UI_RANGE(1134, 1134, OnUpdateDrawTool)
    ON_COMMAND(1015, OnBlockSelect)
    ON_UPDATE_COMMAND_UI(1015, OnUpdateBlockSelect)
    ON_COMMAND(1096, OnMoveSizeAllLayers)
    ON_UPDATE_COMMAND_UI(1096, OnUpdateMapScale)
    ON_COMMAND_RANGE(1074, 1075, OnRotate)
    ON_UPDATE_COMMAND_UI_RANGE(1074, 1075, OnUpdateRotate)
    ON_COMMAND(1076, OnAlignObjects)
    ON_UPDATE_COMMAND_UI(1076, OnUpdateAlignObjects)
    ON_COMMAND_RANGE(1055, 1059, OnDrawSolid)
    ON_UPDATE_COMMAND_UI_RANGE(1055, 1059, OnUpdateDrawSolid)
    ON_COMMAND_RANGE(1124, 1126, OnDrawSolid)
    ON_UPDATE_COMMAND_UI_RANGE(1124, 1126, OnUpdateRegionTool)
    ON_COMMAND(1115, OnBreakCurve)
    ON_UPDATE_COMMAND_UI(1115, OnUpdateBreakCurve)
    ON_COMMAND(1110, OnConnectCurves)
    ON_UPDATE_COMMAND_UI(1110, OnUpdateConnectCurves)
    ON_COMMAND(1117, OnShapesToAreas)
    ON_UPDATE_COMMAND_UI(1117, OnUpdateShapesToAreas)
    ON_COMMAND(1103, OnUnionAreas)
    ON_UPDATE_COMMAND_UI(1103, OnUpdateAreaOperation)
    ON_COMMAND(1104, OnIntersectAreas)
    ON_UPDATE_COMMAND_UI(1104, OnUpdateAreaOperation)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditUndo)
    ON_COMMAND(1098, OnConvertProjection)
    ON_UPDATE_COMMAND_UI(1098, OnUpdateConvertProjection)
    ON_COMMAND_RANGE(1080, 1089, OnMapType)
    ON_UPDATE_COMMAND_UI_RANGE(1080, 1089, OnUpdateMapType)
    ON_COMMAND(1092, OnLegend)
    ON_UPDATE_COMMAND_UI(1092, OnUpdateLegend)
    ON_COMMAND(1090, OnPostData)
    ON_COMMAND(1091, OnGraticule)
    ON_UPDATE_COMMAND_UI(1091, OnUpdateGraticule)
    ON_UPDATE_COMMAND_UI(1090, OnUpdatePostData)
    ON_COMMAND(1093, OnScaleBar)
    ON_UPDATE_COMMAND_UI(1093, OnUpdateScaleBar)
    ON_COMMAND(1060, OnEditProperties)
    ON_COMMAND_RANGE(1011, 1012, OnMoveToLayer)
    ON_UPDATE_COMMAND_UI_RANGE(1011, 1012, OnUpdateMoveToLayer)
    ON_COMMAND_RANGE(1106, 1107, OnEmphasize)
    ON_UPDATE_COMMAND_UI_RANGE(1106, 1107, OnUpdateEmphasize)
    ON_COMMAND(1100, OnLayers)
    ON_COMMAND(1094, OnMapScale)
    ON_UPDATE_COMMAND_UI(1094, OnUpdateMapScale)
    ON_COMMAND(1095, OnMapLimits)
    ON_UPDATE_COMMAND_UI(1095, OnUpdateMapScale)
    ON_COMMAND(1004, OnFilePageSetup)
    ON_COMMAND(1005, OnPreferences)
    ON_UPDATE_COMMAND_UI(1005, OnUpdatePreferences)
    ON_COMMAND(1150, OnRulerAndGridSettings)
    ON_UPDATE_COMMAND_UI(1150, OnUpdatePreferences)
    ON_COMMAND(1006, OnFilePrintMap)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrintMap)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintMapDirect)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopyCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopyCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_EDIT_PASTE_SPECIAL, OnEditPasteSpecial)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SPECIAL, OnUpdateEditPasteSpecial)
    ON_COMMAND(ID_COPY_ENTIRE_MAP, OnCopyEntireMap)
    ON_UPDATE_COMMAND_UI(ID_COPY_ENTIRE_MAP, OnUpdateCopyEntireMap)
    ON_COMMAND(ID_PASTE_DOCUMENTS, OnPasteDocuments)
    ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
    ON_UPDATE_COMMAND_UI(ID_SELECT_ALL, OnUpdateListNotEmpty)
    ON_COMMAND(ID_SELECT_BY_TYPE, OnSelectByType)
    ON_UPDATE_COMMAND_UI(ID_SELECT_BY_TYPE, OnUpdateListNotEmpty)
    ON_COMMAND(ID_SELECT_BY_PID, OnSelectByPidCommand)
    ON_UPDATE_COMMAND_UI(ID_SELECT_BY_PID, OnUpdateSelectByPid)
    ON_COMMAND(ID_INVERT_SELECTION, OnInvertSelection)
    ON_UPDATE_COMMAND_UI(ID_INVERT_SELECTION, OnUpdateListNotEmpty)
    ON_COMMAND(ID_DESELECT_ALL, OnDeselectAll)
    ON_UPDATE_COMMAND_UI(ID_DESELECT_ALL, OnUpdateSelectionNotEmpty)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditDelete)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateSelectionNotEmpty)
    ON_COMMAND(ID_SHOW_OBJECTS, OnShowObjects)
    ON_UPDATE_COMMAND_UI(1060, OnUpdateEditProperties)
    ON_COMMAND_RANGE(ID_MOVE_TO_FRONT, ID_MOVE_BACKWARD, OnDrawingOrder)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MOVE_TO_FRONT, ID_MOVE_BACKWARD, OnUpdateSelectionNotEmpty)
    ON_COMMAND(ID_CREATE_NEW_LAYER, OnCreateNewLayer)
    ON_COMMAND(ID_REDRAW, OnRedraw)
    ON_COMMAND(ID_AUTO_REDRAW, OnAutoRedraw)
    ON_UPDATE_COMMAND_UI(ID_AUTO_REDRAW, OnUpdateAutoRedraw)
    ON_COMMAND(ID_TOGGLE_RULERS, OnToggleRulers)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_RULERS, OnUpdateToggleRulers)
    ON_COMMAND(ID_TOGGLE_GRID, OnToggleGrid)
    ON_UPDATE_COMMAND_UI(ID_TOGGLE_GRID, OnUpdateToggleGrid)
    ON_COMMAND(ID_TOOL_SELECT, OnSelectTool)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SELECT, OnUpdateZoomTool)
    ON_CONTROL(CBN_SELCHANGE, ID_PID_FIND_BOX, OnConsumedNotice)
    ON_CONTROL(EN_KILLFOCUS, ID_PID_EDIT_BOX, OnConsumedNotice)
    ON_COMMAND(ID_VIEW_NOTICE, OnConsumedNotice)
    ON_COMMAND_RANGE(ID_HELP_HOME_PAGE, ID_HELP_INFORMATION_REQUEST, OnHelpLink)
    ON_MESSAGE(WM_RENDERFORMAT, OnRenderFormat)
    ON_MESSAGE(WM_RENDERALLFORMATS, OnRenderAllFormats)
    ON_MESSAGE(WM_DESTROYCLIPBOARD, OnDestroyClipboard)
END_MESSAGE_MAP()

namespace {

const UINT IDS_CREATING_VIEW = 7215;
const UINT IDS_CREATING_RULERS = 7217;

// Does nothing when no hook is installed, so callers need no test of their own.
void ComputeHandles()
{
    if (GetPlotViewHooks().computeSelectionHandles)
        GetPlotViewHooks().computeSelectionHandles();
}

void ShowHandles(BOOL show)
{
    if (GetPlotViewHooks().showSelectionHandles)
        GetPlotViewHooks().showSelectionHandles(show);
}

// The cursor position in the status bar and on the rulers.
void UpdateCursorPosition(CPlotView* view, int x, int y)
{
    // The point is converted to logical units first, as snapping works on those. The status bar
    // and the ruler marks thus both show the snapped position, not the raw one under the cursor.
    POINT p = {x, y};
    view->ClientDPtoLP(&p, 1);
    if (GetPlotViewHooks().snapToRuler)
        GetPlotViewHooks().snapToRuler(&p);
    if (GetPlotViewShell().showCursorPosition)
        GetPlotViewShell().showCursorPosition(p.x, p.y);
    if (view->m_bRulersVisible && GetPlotViewHooks().moveRulerMarks)
        GetPlotViewHooks().moveRulerMarks(p.x, p.y);
}

} // namespace

// The show flags fall back to 0x11 both when there is no application object and when the profile
// holds no value. InstallPlotViewServices runs in the constructor, before OnCreate first uses the
// hooks.
CPlotView::CPlotView()
    : m_wShowFlags((WORD)(AfxGetApp() ? AfxGetApp()->GetProfileInt("4\\Settings", "ShowFlags", 0x11) : 0x11)),
      m_bRulersVisible(0),
      m_hRuler{},
      m_vRuler{},
      m_hPendingRgn(NULL),
      m_bPainting(0),
      m_bRestart(0),
      m_bDrawingOverlays(0),
      m_bAutoRedraw(1),
      m_bRedrawOnce(0),
      m_handles{},
      m_hParkedAccel(NULL)
{
    InstallPlotViewServices();
}

// A paint still put off when the view goes away leaves its region here; the view owns it and has
// to delete it.
CPlotView::~CPlotView()
{
    if (m_hPendingRgn)
        ::DeleteObject(m_hPendingRgn);
}

// The cast itself checks nothing. It relies on OnCreate, which refuses a document of another
// class. The result is NULL while no document is attached.
CPlotDoc* CPlotView::GetDocument() const
{
    return static_cast<CPlotDoc*>(m_pDocument);
}

// NULL without a document or without a tool, so each handler tests the result before passing a
// message on.
CTool* CPlotView::GetCurrentTool() const
{
    return GetDocument() ? GetDocument()->GetCurrentTool() : NULL;
}

// CS_DBLCLKS is needed for the window to get WM_LBUTTONDBLCLK at all; without it OnLButtonDblClk
// would never run. A class name already set by the caller is left alone.
BOOL CPlotView::PreCreateWindow(CREATESTRUCTA& cs)
{
    // No class cursor (each WM_SETCURSOR sets the tool's) and no whole repaint on resizing.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, NULL, (HBRUSH)(COLOR_WINDOW + 1));
    if (!CZoomView::PreCreateWindow(cs))
        return FALSE;
    // Clipping keeps the view's own drawing off its child windows and off overlapping siblings.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return TRUE;
}

// The base call comes first because CView::OnCreate attaches the document that the check below
// looks at. Returning -1 makes the creation of the window fail.
int CPlotView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CZoomView::OnCreate(lpcs) == -1)
        return -1;
    if (ErrorState::GetLevel() >= MSG_LEVEL_DIAGNOSTIC) {
        ERROR_SOURCE();
        ReportDiagnostic(IDS_CREATING_VIEW);
    }
    if (m_pDocument == NULL || !m_pDocument->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
        THROW_ERROR(-1);
    // The settings are loaded before the rulers are shown, and also when the rulers are off.
    if (GetPlotViewHooks().loadRulerSettings)
        GetPlotViewHooks().loadRulerSettings(this);
    if (m_wShowFlags & SHOW_RULERS) {
        if (ErrorState::GetLevel() >= MSG_LEVEL_DIAGNOSTIC) {
            ERROR_SOURCE();
            ReportDiagnostic(IDS_CREATING_RULERS);
        }
        // A ruler that cannot be made has been reported (5036); the view goes on without rulers.
        if (GetPlotViewHooks().showRulers)
            GetPlotViewHooks().showRulers(TRUE);
    }
    return 0;
}

// Destroying the window in the middle of a paint would pull it from under the drawing code, so
// this raises an error instead of going on.
void CPlotView::OnDestroy()
{
    if (m_bPainting)
        THROW_ERROR(-1);
    CZoomView::OnDestroy();
}

void CPlotView::OnInitialUpdate()
{
    CZoomView::OnInitialUpdate();
    // Posted, not sent: the zoom waits until the message loop gets to it, after the calls that are
    // still opening the view have returned.
    PostMessage(WM_COMMAND, ID_ZOOM_TO_PAGE_INITIAL);
}

// The guard lives until the base class has returned, so handlers reached from here run inside its
// scope. The tool sees the message first but cannot stop it, as nothing it returns is used.
// Messages such as WM_NCCREATE arrive before CView::OnCreate has attached a document, hence the
// NULL test.
LRESULT CPlotView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CCurrentDocGuard guard(m_pDocument, this);
    if (m_pDocument != NULL)
        if (CTool* tool = GetCurrentTool())
            tool->OnViewMessage(this, message, wParam, lParam);
    return CZoomView::WindowProc(message, wParam, lParam);
}

BOOL CPlotView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CCurrentDocGuard guard(m_pDocument, this);
    // MFC also calls this to update the state of menu items, or with pHandlerInfo set merely to
    // find out who would handle a command. Nothing is carried out in those cases, so the tool is
    // not asked.
    if (nCode != CN_COMMAND || pHandlerInfo != NULL)
        return CZoomView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Commands sent to the view itself (print) pass no frame: the gauges they leave open end here.
    CCommandProgressScope progress;
    // TRUE tells MFC that the command has been handled, so a refused one goes no further along the
    // route to the document, frame or application.
    if (CTool* tool = GetCurrentTool())
        if (!tool->AllowCommand(this, nID))
            return TRUE;
    return CZoomView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CPlotView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CCurrentDocGuard guard(m_pDocument, this);
    const PlotViewShell& shell = GetPlotViewShell();
    CView* active = shell.getActiveView ? shell.getActiveView() : NULL;
    // Comparing with the shell's active view makes repeated activations harmless: the work is done
    // only on a real change. Without getActiveView, active is NULL, so each activation does the
    // work and no deactivation does the second branch.
    if (bActivate && active != this) {
        if (shell.setActiveMapView)
            shell.setActiveMapView(this);
        if (m_pDocument == NULL || !m_pDocument->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
            THROW_ERROR(-1);
        // The page units are set without naming a document, so they have to be set again each time
        // another map comes to the front.
        zvc::SetPageUnits(GetDocument()->GetPageUnits());
        ComputeHandles();
        ShowHandles(TRUE);
        if (shell.showSelection)
            shell.showSelection();
        if (shell.showExtent)
            shell.showExtent(NULL);
        if (shell.showLayerName)
            shell.showLayerName();
        // The PID box shows this map's selection, not what the map active before left in it.
        if (GetDocumentEvents().updatePidEdit)
            GetDocumentEvents().updatePidEdit(GetDocument()->m_layers.m_pCurrent);
    } else if (!bActivate && active == this) {
        // The handles are hidden while this view is still the active one; only then is the shell
        // told that no map is active.
        ShowHandles(FALSE);
        if (shell.setActiveMapView)
            shell.setActiveMapView(NULL);
        if (shell.clearStatus)
            shell.clearStatus();
    }
    CZoomView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

LRESULT CPlotView::OnChildActivate(WPARAM wParam, LPARAM lParam)
{
    const BOOL oldIsMap = IsPlotView((CObject*)wParam);
    const BOOL newIsMap = IsPlotView((CObject*)lParam);
    const PlotViewShell& shell = GetPlotViewShell();
    // Going from one map to another leaves the controls as they are; they change only when exactly
    // one of the two views is a map.
    if (shell.showMapControls && oldIsMap != newIsMap)
        shell.showMapControls(newIsMap);
    return 0;
}

// The base class handles the new size first, so that the handles are computed for the view as it
// now stands.
void CPlotView::OnSize(UINT nType, int cx, int cy)
{
    CZoomView::OnSize(nType, cx, cy);
    ComputeHandles();
}

// The tool gets the address of the point, so a change it makes there also shows in the status bar
// and on the rulers. Default() is not affected, as it passes on the message's original parameters.
// A view that is not the active one reports no position.
void CPlotView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnMouseMove(this, nFlags, &point);
    if (GetPlotViewShell().getActiveView && GetPlotViewShell().getActiveView() == this)
        UpdateCursorPosition(this, point.x, point.y);
    Default();
}

// As in the other mouse handlers, the tool acts first and default processing follows in any case;
// a tool cannot swallow the click here.
void CPlotView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnLButtonDown(this, nFlags, &point);
    Default();
}

void CPlotView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnLButtonDblClk(this, nFlags, &point);
    Default();
}

void CPlotView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnLButtonUp(this, nFlags, &point);
    Default();
}

void CPlotView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnRButtonDown(this, nFlags, &point);
    Default();
}

void CPlotView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnKeyDown(this, nChar, nRepCnt, nFlags);
    // MFC has split lParam into the repeat count (low word) and the flags (high word); this puts
    // it together again. Flags 0x14D with a count of 1 give 0x014D0001.
    KeyboardMouseHook(m_hWnd, WM_KEYDOWN, nChar, (LPARAM)nFlags * 65536 + nRepCnt);
    Default();
}

void CPlotView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (CTool* tool = GetCurrentTool())
        tool->OnKeyUp(this, nChar, nRepCnt, nFlags);
    KeyboardMouseHook(m_hWnd, WM_KEYUP, nChar, (LPARAM)nFlags * 65536 + nRepCnt);
    Default();
}

// Activating the frame would put it over the tool's dialog (Wine raises an activated window
// above the windows it owns): a click on the map goes to the tool and the dialog stays active.
int CPlotView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    CTool* tool = GetCurrentTool();
    HWND dialog = tool != NULL ? tool->GetDialogWindow() : NULL;
    // Only clicks in the client area are treated this way; scroll bars and borders go to the base
    // class. MA_NOACTIVATE still delivers the click, whereas MA_NOACTIVATEANDEAT would discard it.
    if (dialog != NULL && nHitTest == HTCLIENT && ::GetActiveWindow() == dialog)
        return MA_NOACTIVATE;
    return CZoomView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CPlotView::OnSetCursor(CWnd*, UINT, UINT)
{
    // Default processing asks the parent first. If it reports the cursor as dealt with, that
    // cursor stays. PreCreateWindow registers the class without a cursor, so the document's own is
    // set below.
    if (Default())
        return TRUE;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc && doc->m_hCursor)
        ::SetCursor(doc->m_hCursor);
    return TRUE;
}

// The menu belongs to the selection tool alone; with another tool the message ends here.
// WM_CONTEXTMENU gives the point in screen coordinates, or -1, -1 when it comes from the keyboard,
// and it is passed on unchanged.
void CPlotView::OnContextMenu(CWnd*, CPoint point)
{
    CTool* tool = GetCurrentTool();
    if (tool && tool->GetCommandId() == ID_TOOL_SELECT && GetPlotViewHooks().showObjectContextMenu)
        GetPlotViewHooks().showObjectContextMenu(this, point.x, point.y);
}

void CPlotView::OnPaint()
{
    OnViewPaint();
}

void CPlotView::OnKillFocus(CWnd* pNewWnd)
{
    CZoomView::OnKillFocus(pNewWnd);
    // A paint left for the idle handler comes back as WM_PAINT, which an unfocused view draws at
    // once: a modal dialog's loop never reaches the idle handler.
    if (m_hPendingRgn && !m_bPainting)
        ::InvalidateRgn(m_hWnd, m_hPendingRgn, FALSE);
}

LRESULT CPlotView::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    // ChildWindowFromPoint returns the parent itself where no child lies, so the view's help id is
    // given only for its bare area and 0 over a child such as a ruler.
    return ::ChildWindowFromPoint(m_hWnd, p) == m_hWnd ? HID_PLOTVIEW : 0;
}

BOOL CPlotView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // Declared first, so it is destroyed last, after ComputeHandles has worked out the handles for
    // the new scroll position.
    CSelectionHandlesGuard hidden(FALSE);
    // The distance is measured from the scroll bars, not taken from sizeScroll, since scrolling
    // stops at the end of the range. At position 90 of at most 100, a request for 20 gives dx =
    // 10. With bDoScroll false nothing moves and both differences are 0.
    const int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    BOOL scrolled = CZoomView::OnScrollBy(sizeScroll, bDoScroll);
    const int dx = GetScrollPos(SB_HORZ) - x, dy = GetScrollPos(SB_VERT) - y;
    if (scrolled && (dx || dy)) {
        // The waiting region is in client coordinates, so it has to move with the picture: dx = 10
        // shifts it 10 pixels to the left. Otherwise the late paint would fill the wrong place.
        if (m_hPendingRgn)
            ::OffsetRgn(m_hPendingRgn, -dx, -dy);
        if (m_bRulersVisible) {
            if (dx && m_hRuler.pRuler)
                m_hRuler.pRuler->ScrollWindow(-dx, 0);
            if (dy && m_vRuler.pRuler)
                m_vRuler.pRuler->ScrollWindow(0, -dy);
        }
        ComputeHandles();
    }
    return scrolled;
}

// Phase 0 only saves the view for undo. The other phases redraw when the caller passes a flag and
// it is set; a NULL pointer counts as no change.
void CPlotView::OnZoomChange(int phase, bool* changed)
{
    if (phase == 0) {
        UndoSaveView();
    } else if (changed && *changed) {
        InvalidateParts(INVALIDATE_VIEW | INVALIDATE_RULERS);
        ComputeHandles();
    }
}

int CPlotView::AutoScrollToPoint(HDC dc, POINT* point, bool moveCursor)
{
    int scrolled = AutoScroll(dc, point, moveCursor);
    if (m_bRulersVisible) {
        // A result of 1 brings the horizontal ruler up to date and 2 the vertical one. Both are
        // painted at once, as is the map below, because WM_PAINT waits until the queue is empty
        // and steady mouse moves during a drag would hold it back.
        if (scrolled == 1 && m_hRuler.pRuler)
            m_hRuler.pRuler->UpdateWindow();
        if (scrolled == 2 && m_vRuler.pRuler)
            m_vRuler.pRuler->UpdateWindow();
    }
    PaintViewNow(m_hWnd);
    return scrolled;
}

void CPlotView::InvalidateParts(UINT mask)
{
    if ((mask & INVALIDATE_RULERS) && m_bRulersVisible) {
        // The window handle is tested as well as the object, because InvalidateRect with a NULL
        // handle would redraw every window on the screen.
        for (RulerSettings* r : {&m_hRuler, &m_vRuler})
            if (r->pRuler && r->pRuler->m_hWnd)
                r->pRuler->Invalidate(TRUE);
    }
    if (mask & INVALIDATE_VIEW)
        Invalidate(TRUE);
}

// While the frame's table is parked, MFC finds no accelerators to translate and the keys arrive as
// ordinary key messages. The handle is only moved between the frame and the view, so it must be
// put back before the view goes away.
void CPlotView::ParkAccelerators(bool park)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == NULL)
        return;
    // A second park in a row finds the slot taken and changes nothing, so the saved handle cannot
    // be overwritten. Putting it back likewise requires that the frame has no table at that
    // moment.
    if (park && m_hParkedAccel == NULL && frame->m_hAccelTable != NULL) {
        m_hParkedAccel = frame->m_hAccelTable;
        frame->m_hAccelTable = NULL;
    } else if (!park && m_hParkedAccel != NULL && frame->m_hAccelTable == NULL) {
        frame->m_hAccelTable = m_hParkedAccel;
        m_hParkedAccel = NULL;
    }
}

// Gives the view itself where no child lies and NULL for a point outside the client area.
// FromHandle may return a temporary object, so callers should not keep the pointer beyond the
// current message.
CWnd* CPlotView::ChildFromPoint(int x, int y) const
{
    POINT p = {x, y};
    return CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, p));
}

void CPlotView::OnPreferences()
{
    CCurrentDocGuard guard(GetDocument(), this);
    if (GetPlotViewShell().runPreferences)
        GetPlotViewShell().runPreferences(0);
}

// The same call as in OnPreferences, with 1 in place of 0 as the argument that tells the two
// commands apart.
void CPlotView::OnRulerAndGridSettings()
{
    CCurrentDocGuard guard(GetDocument(), this);
    if (GetPlotViewShell().runPreferences)
        GetPlotViewShell().runPreferences(1);
}

// Serves both preference commands, and greys them out exactly when their handlers would do
// nothing.
void CPlotView::OnUpdatePreferences(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetPlotViewShell().runPreferences != NULL);
}

// One handler covers the whole range of help commands; the id goes on to OpenHelpLink, which has
// nothing else to tell them apart by.
void CPlotView::OnHelpLink(UINT id)
{
    OpenHelpLink(id, m_hWnd);
}
