/*
 * Runs the MDI child window around a view: it sizes the view and its rulers, passes activation and
 * menu messages on, and turns menu commands into calls on the active map view's document. The
 * command handlers get that document from MapDocumentOf, do nothing when it is NULL, and mostly
 * hold a pin or guard on it while the command runs. The update handlers apply the same document
 * test, so an item is grey where its command would do nothing. Layout depends on FindRulers, which
 * looks the ruler windows up afresh each time. g_systemMenuSelect is shared by all child windows.
 */
#include "mdichild.h"

#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "document/CurrentDoc.h"
#include "boundary/BoundaryCommands.h"
#include "calibration/DigitizeTool.h"
#include "calibration/CalibrationCommands.h"
#include "data/DataCommands.h"
#include "data/LayerDataSource.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "geo/ExportBoundaryFile.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportSystem.h"
#include "Map.h"
#include "MainFrm.h"
#include "core/services/error.h"
#include "libs/zvlibw/zvlibw.h"

// The system hands out these numbers at run time, the same one to whoever registers the same name.
// They are therefore variables, and the message map needs ON_REGISTERED_MESSAGE for them.
const UINT WM_ZV_HORZRULER = ::RegisterWindowMessageA("ZV_HorzRuler");
const UINT WM_ZV_VERTRULER = ::RegisterWindowMessageA("ZV_VertRuler");

namespace {
// Set when the last menu selection came with a system menu.
BOOL g_systemMenuSelect;
const UINT ID_RULER_SETTINGS = 1150;

CView* ActiveViewOf(CWnd* wnd)
{
    // MDI activation passes NULL when there is no other child, and the class test has to come
    // before the cast.
    if (wnd == NULL || !wnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        return NULL;
    return static_cast<CMDIChildWnd*>(wnd)->GetActiveView();
}
} // namespace

// For w 800, h 600, H and V 22 the horizontal ruler spans x 21 to 801, the vertical one y 21 to
// 601, and the view runs from 20, 20 to 800, 600. The view thus ends exactly at the client edge,
// while the far border of each ruler falls one pixel outside it.
RulerLayout ComputeRulerLayout(int w, int h, int H, int V)
{
    RulerLayout l;
    SetRect(&l.horizontal, V - 1, 0, V - 1 + (w - V + 2), H);
    SetRect(&l.vertical, 0, H - 1, V, H - 1 + (h - H + 2));
    SetRect(&l.view, V - 2, H - 2, V - 2 + (w - V + 2), H - 2 + (h - H + 2));
    return l;
}

IMPLEMENT_DYNCREATE(QNMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(QNMDIChildWnd, CMDIChildWnd)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_MDIACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_REGISTERED_MESSAGE(WM_ZV_HORZRULER, OnRulerMessage)
    ON_REGISTERED_MESSAGE(WM_ZV_VERTRULER, OnRulerMessage)
    ON_COMMAND(ID_IMPORT_BOUNDARY_FILE, OnImportBoundaryFile)
    ON_UPDATE_COMMAND_UI(ID_IMPORT_BOUNDARY_FILE, OnUpdateImportBoundaryFile)
    ON_COMMAND(ID_EXPORT_BOUNDARY_FILE, OnExportBoundaryFile)
    ON_COMMAND(ID_LOAD_DATA, OnLoadData)
    ON_COMMAND(ID_LAYER_WORKSHEET, OnLayerWorksheet)
    ON_COMMAND_RANGE(1101, 1102, OnBoundaryCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1101, 1102, OnUpdateBoundaryCommand)
    ON_COMMAND_RANGE(1111, 1113, OnBoundaryCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1111, 1113, OnUpdateBoundaryCommand)
    ON_COMMAND_RANGE(1108, 1109, OnBoundaryCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1108, 1109, OnUpdateBoundaryCommand)
    ON_COMMAND_RANGE(1114, 1114, OnBoundaryCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1114, 1114, OnUpdateBoundaryCommand)
    ON_COMMAND_RANGE(1116, 1116, OnBoundaryCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1116, 1116, OnUpdateBoundaryCommand)
    ON_COMMAND_RANGE(1123, 1123, OnBoundaryCommand)
    ON_UPDATE_COMMAND_UI_RANGE(1123, 1123, OnUpdateBoundaryCommand)
    ON_COMMAND_RANGE(ID_CALIBRATION, ID_CALIBRATION, OnCalibrationCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_CALIBRATION, ID_CALIBRATION, OnUpdateCalibrationCommand)
    ON_COMMAND_RANGE(ID_REPORT_OBJECT_DATA, ID_REPORT_OBJECT_DATA, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_REPORT_OBJECT_DATA, ID_REPORT_OBJECT_DATA, OnUpdateDataCommand)
    ON_COMMAND_RANGE(ID_QUERY, ID_QUERY_WITHIN_RANGE, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_QUERY, ID_QUERY_WITHIN_RANGE, OnUpdateDataCommand)
    ON_COMMAND_RANGE(ID_SQL_QUERY, ID_SQL_QUERY, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SQL_QUERY, ID_SQL_QUERY, OnUpdateDataCommand)
    ON_COMMAND_RANGE(ID_REGIONS_BY_PIDS, ID_CLEAR_REGIONS, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_REGIONS_BY_PIDS, ID_CLEAR_REGIONS, OnUpdateDataCommand)
    ON_COMMAND_RANGE(ID_REPORT_CENTROIDS, ID_REPORT_MAP, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_REPORT_CENTROIDS, ID_REPORT_MAP, OnUpdateDataCommand)
    ON_COMMAND_RANGE(ID_BROWSE_DATABASE, ID_BROWSE_DATABASE, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_BROWSE_DATABASE, ID_BROWSE_DATABASE, OnUpdateDataCommand)
    ON_COMMAND_RANGE(ID_RELOAD_DATABASE, ID_RELOAD_DATABASE, OnDataCommand)
    ON_COMMAND_RANGE(ID_DISTANCE_OF_TRAVEL, ID_DISTANCE_OF_TRAVEL, OnDataCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DISTANCE_OF_TRAVEL, ID_DISTANCE_OF_TRAVEL, OnUpdateDataCommand)
    ON_COMMAND(ID_DIGITIZE, OnDigitizeCommand)
    ON_UPDATE_COMMAND_UI(ID_DIGITIZE, OnUpdateDigitize)
END_MESSAGE_MAP()

QNMDIChildWnd::QNMDIChildWnd() = default;

void QNMDIChildWnd::GetRulerThickness(int* horizontal, int* vertical)
{
    int h = ::GetSystemMetrics(SM_CYMENU) + 2;
    HDC screen = ::GetDC(NULL);
    // The ratio corrects for pixels that are not square. Multiplying before dividing keeps the
    // integer result: 22 * 27 / 36 is 16, while 27 / 36 alone would be 0. A zero ASPECTX falls
    // back to equal thicknesses.
    int aspectX = ::GetDeviceCaps(screen, ASPECTX), aspectY = ::GetDeviceCaps(screen, ASPECTY);
    ::ReleaseDC(NULL, screen);
    *horizontal = h;
    *vertical = aspectX != 0 ? h * aspectY / aspectX : h;
}

void QNMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    // The child being created may already count as the active one.
    CMDIChildWnd* active = frame != NULL ? frame->MDIGetActive() : NULL;
    // -1 means the caller left the choice open. The stored preference applies only to the first
    // child; once another one is active, MDI's own handling decides.
    if (nCmdShow == -1 && (active == NULL || active == this) && GetMapApp()->MaxView.Get())
        nCmdShow = SW_SHOWMAXIMIZED;
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

void QNMDIChildWnd::OnClose()
{
    CMDIFrameWnd* frame = GetMDIFrame();
    BOOL maximized = FALSE;
    // Read before the base class handles the close, since that can destroy this window. The
    // setting is stored only while the user controls the program, so a close driven through
    // automation leaves it alone. A close the user then cancels has still stored it.
    if (AfxOleGetUserCtrl() && frame != NULL && frame->MDIGetActive(&maximized) != NULL)
        GetMapApp()->MaxView.Set(maximized);
    CMDIChildWnd::OnClose();
}

namespace {

// Runs once, as the timer is killed on its first tick. The timer belongs to the MDI client because
// the closing child no longer exists by then. Its id is this function's address, so several closes
// in a row restart one timer and end in a single redraw.
VOID CALLBACK RedrawClosedArea(HWND client, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(client, id);
    ::RedrawWindow(client, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

} // namespace

void QNMDIChildWnd::OnDestroy()
{
    // What the window covered is drawn again, the windows over it too: its drawing can have
    // reached them.
    if (CWnd* client = GetParent()) {
        // The rectangle has to be taken while the window still exists, and converted because
        // GetWindowRect gives screen coordinates.
        CRect covered;
        GetWindowRect(&covered);
        client->ScreenToClient(&covered);
        client->RedrawWindow(&covered, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        // And once the close has ended: a maximized window is laid out again at its restored
        // size on its way out, and what that drew can stand over the window shown after it.
        ::SetTimer(client->m_hWnd, (UINT_PTR)&RedrawClosedArea, USER_TIMER_MINIMUM, RedrawClosedArea);
    }
    CMDIChildWnd::OnDestroy();
}

// Rulers are recognised by class name, ignoring case, and told apart by their style bits. When
// only one exists its handle is still filled in, so callers go by the return value, not by a
// single handle.
BOOL QNMDIChildWnd::FindRulers(HWND* horizontal, HWND* vertical) const
{
    *horizontal = *vertical = NULL;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != NULL; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[16];
        // A class name longer than the buffer arrives cut to 15 characters and cannot match the
        // shorter ruler class.
        if (!::GetClassNameA(child, name, sizeof name) || lstrcmpiA(name, ZV_RULER_CLASS) != 0)
            continue;
        DWORD style = (DWORD)::GetWindowLongA(child, GWL_STYLE);
        if (style & ZVRS_HORZ)
            *horizontal = child;
        else if (style & ZVRS_VERT)
            *vertical = child;
    }
    return *horizontal != NULL && *vertical != NULL;
}

void QNMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    // An nType of -1 asks for the ruler layout alone. Otherwise the base class goes first, because
    // its own layout places the view over the whole frame and would undo the positions set below.
    if (nType != (UINT)-1)
        CMDIChildWnd::OnSize(nType, cx, cy);
    CView* view = GetActiveView();
    if (!IsPlotView(view))
        return;
    // The client area is read again instead of trusting cx and cy, which carry no size to rely on
    // in a layout-only call.
    CRect client;
    GetClientRect(&client);
    int w = client.Width(), h = client.Height();
    HWND horizontal, vertical;
    // FindRulers is tested last, so both handles are set whenever the code gets past this point.
    // Without both rulers the view takes the whole client area.
    if (nType == SIZE_MINIMIZED || w == 0 || h == 0 || !FindRulers(&horizontal, &vertical)) {
        view->MoveWindow(0, 0, w, h, FALSE);
        return;
    }
    int H, V;
    GetRulerThickness(&H, &V);
    RulerLayout l = ComputeRulerLayout(w, h, H, V);
    ::MoveWindow(horizontal, l.horizontal.left, l.horizontal.top, l.horizontal.right - l.horizontal.left,
                 l.horizontal.bottom - l.horizontal.top, TRUE);
    ::MoveWindow(vertical, l.vertical.left, l.vertical.top, l.vertical.right - l.vertical.left,
                 l.vertical.bottom - l.vertical.top, TRUE);
    view->MoveWindow(&l.view, FALSE);
}

BOOL QNMDIChildWnd::OnEraseBkgnd(CDC* pDC)
{
    HWND horizontal, vertical;
    // Fills the corner where the rulers meet, sized from the rulers' own client areas. It survives
    // the base class call because CFrameWnd leaves erasing to the active view when there is one.
    if (IsPlotView(GetActiveView()) && FindRulers(&horizontal, &vertical)) {
        RECT hr, vr;
        ::GetClientRect(horizontal, &hr);
        ::GetClientRect(vertical, &vr);
        ::Rectangle(pDC->m_hDC, 0, 0, vr.right + 2, hr.bottom + 2);
    }
    return CMDIChildWnd::OnEraseBkgnd(pDC);
}

// The rulers have no mapping of their own, so they ask the view. For RULER_REQUEST_PREPARE_DC the
// argument is a CDC pointer and is used only during the call. Unknown requests are ignored and
// return 0.
LRESULT QNMDIChildWnd::OnRulerMessage(WPARAM request, LPARAM argument)
{
    CView* view = GetActiveView();
    if (view == NULL)
        THROW_ERROR(-1);
    CCurrentDocGuard guard(NULL, view);
    if (request == RULER_REQUEST_PREPARE_DC)
        view->OnPrepareDC((CDC*)argument);
    else if (request == RULER_REQUEST_SETTINGS)
        view->SendMessage(WM_COMMAND, ID_RULER_SETTINGS);
    return 0;
}

// Windows sends this message to the child losing activation and to the one gaining it, with the
// same pair of windows. Each of the two views is therefore told about both. Either parameter can
// be NULL, when there is no such child or it has no active view.
void QNMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    if (CView* view = GetActiveView())
        view->SendMessage(WM_MAPVIEW_CHILDACTIVATE, (WPARAM)ActiveViewOf(pDeactivateWnd),
                          (LPARAM)ActiveViewOf(pActivateWnd));
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
}

void QNMDIChildWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CMDIChildWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // Posted after the base class has updated the menu items, so the main frame handles it later
    // and cannot disturb the popup being opened.
    if (CWnd* parent = GetMDIFrame())
        parent->PostMessage(WM_INITMENUPOPUP, (WPARAM)(pPopupMenu != NULL ? pPopupMenu->m_hMenu : NULL),
                            MAKELPARAM(nIndex, bSysMenu));
}

void QNMDIChildWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    CMDIChildWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
    // The selection that follows a system menu one is forwarded too, even when it carries no
    // system menu. In a run of system, system, none, none the first three go to the main frame, so
    // it also learns that the system menu was left.
    if (g_systemMenuSelect || hSysMenu != NULL) {
        if (CWnd* parent = GetMDIFrame())
            parent->PostMessage(WM_MENUSELECT, MAKEWPARAM(nItemID, nFlags), (LPARAM)hSysMenu);
    }
    g_systemMenuSelect = hSysMenu != NULL;
}

namespace {

// The common gate of the command handlers: NULL for a missing view and for views that are not map
// views, as this frame class hosts other documents too.
CPlotDoc* MapDocumentOf(CView* view)
{
    if (view == NULL || !view->IsKindOf(RUNTIME_CLASS(CPlotView)))
        return NULL;
    return static_cast<CPlotView*>(view)->GetDocument();
}

} // namespace

void QNMDIChildWnd::OnImportBoundaryFile()
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL)
        return;
    // The import call takes no document, so the pin is made from this window's document beforehand
    // and lasts until the handler returns.
    CPlotDocPin pin(doc);
    RunImportBoundaryFileCommand();
}

void QNMDIChildWnd::OnExportBoundaryFile()
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL)
        return;
    CPlotDocPin pin(doc);
    ExportBoundaryFile();
}

void QNMDIChildWnd::OnLoadData()
{
    CView* view = GetActiveView();
    // This command receives the view itself, so no pin is taken here.
    if (MapDocumentOf(view) != NULL)
        RunLoadDataCommand(view);
}

void QNMDIChildWnd::OnLayerWorksheet()
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    // A document can be without a current layer; the command then does nothing.
    if (doc == NULL || doc->m_layers.m_pCurrent == NULL)
        return;
    CPlotDocPin pin(doc);
    ShowLayerWorksheet(doc->m_layers.m_pCurrent);
}

void QNMDIChildWnd::OnDataCommand(UINT id)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL)
        return;
    CPlotDocPin pin(doc);
    RunDataCommand(id, GetActiveView());
}

// MFC calls this for each item before it is shown. Enabled state and check mark are both asked
// under the pin, so they describe this window's document.
void QNMDIChildWnd::OnUpdateDataCommand(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CPlotDocPin pin(doc);
    pCmdUI->Enable(IsDataCommandEnabled(pCmdUI->m_nID));
    pCmdUI->SetCheck(IsDataCommandChecked(pCmdUI->m_nID));
}

void QNMDIChildWnd::OnBoundaryCommand(UINT id)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    // The map routes whole id ranges here, so the id is checked again before it is run.
    // OnUpdateBoundaryCommand makes the same check and greys an item that fails it.
    if (doc == NULL || !IsBoundaryCommand(id))
        return;
    CPlotDocPin pin(doc);
    RunBoundaryCommand(id, GetActiveView());
}

void QNMDIChildWnd::OnUpdateBoundaryCommand(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL || !IsBoundaryCommand(pCmdUI->m_nID)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CPlotDocPin pin(doc);
    pCmdUI->Enable(IsBoundaryCommandEnabled(pCmdUI->m_nID));
}

void QNMDIChildWnd::OnDigitizeCommand()
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL)
        return;
    CPlotDocPin pin(doc);
    // OnDigitize here is the free function of the digitizing tool, not a member of this class.
    OnDigitize();
}

void QNMDIChildWnd::OnUpdateDigitize(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CPlotDocPin pin(doc);
    pCmdUI->Enable(IsDigitizeEnabled());
    pCmdUI->SetCheck(IsDigitizeChecked());
}

void QNMDIChildWnd::OnCalibrationCommand(UINT id)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL || !IsCalibrationCommand(id))
        return;
    // Calibration works on the view as well as the document, and RunCalibrationCommand receives
    // only the id, so the guard is given both.
    CCurrentDocGuard guard(doc, GetActiveView());
    RunCalibrationCommand(id);
}

void QNMDIChildWnd::OnUpdateCalibrationCommand(CCmdUI* pCmdUI)
{
    CPlotDoc* doc = MapDocumentOf(GetActiveView());
    if (doc == NULL || !IsCalibrationCommand(pCmdUI->m_nID)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CPlotDocPin pin(doc);
    // The helper gets the whole CCmdUI and sets the item's state itself, unlike the handlers above
    // that ask for a flag and apply it.
    UpdateCalibrationCommand(pCmdUI);
}

void QNMDIChildWnd::OnUpdateImportBoundaryFile(CCmdUI* pCmdUI)
{
    // Needs a loader besides a map view; without one the item stays grey.
    pCmdUI->Enable(MapDocumentOf(GetActiveView()) != NULL && GetImportLoader() != NULL);
}
