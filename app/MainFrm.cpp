/*
 * Builds the main MDI window with its status bar, toolbars and three manager bars, and connects
 * them to the active map. OnCreate makes all bars before docking them, then restores the layout
 * that OnClose saved. Keystrokes pass through PreTranslateMessage, which uses the focus tests to
 * choose between the PID boxes, the layer tree and normal MFC routing. PID work started there runs
 * under a CCurrentDocGuard for the document from ActiveMapView, and FindPid depends on it. Menus
 * borrow the first status pane until they close, and the palette handlers repaint the maps when
 * colors are remapped.
 */
#include "MainFrm.h"

#include <afxres.h>

#include "Map.h"
#include "view/CurrentDocGuard.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "core/services/HandleGuard.h"
#include "core/objects/IdLabel.h"
#include "document/Layer.h"
#include "MainWindowState.h"
#include "document/PlotDoc.h"
#include "core/objects/ProgressReport.h"
#include "ToolbarsDlg.h"
#include "core/services/error.h"

namespace {
const UINT ID_HELP_COMMANDS = 1140;
const UINT ID_HELP_TUTORIAL = 1141;
const UINT ID_VIEW_TOOLBARS = 1043;
const UINT ID_VIEW_OBJDATAMAN = 1019;
const UINT ID_VIEW_OBJPROPMAN = 1020;
const UINT ID_VIEW_LAYERMAN = 1021;
const UINT ID_REPORT_OBJECT_PROPERTIES = 1024;
// Profile sections read during OnCreate and written in OnClose; both sides must use the same
// string or the saved layout is not found.
const char kBarState[] = "4\\Toolbars\\1.0";
const char kObjPropSection[] = "4\\Toolbars\\ObjPropMan";
const char kObjDataSection[] = "4\\Toolbars\\ObjDataMan";
const char kLayerSection[] = "4\\Toolbars\\LayerMan";

// The bar's rectangle moved by (dx, dy), in screen coordinates, after a layout.
CRect MovedBarRect(CFrameWnd* frame, CControlBar& bar, int dx, int dy)
{
    // A bar docked a moment ago has its final rectangle only after a layout, so measuring without
    // this would give the old place.
    frame->RecalcLayout();
    CRect r;
    bar.GetWindowRect(&r);
    r.OffsetRect(dx, dy);
    return r;
}
} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_HELP_COMMANDS, OnHelpCommands)
    ON_COMMAND(ID_HELP_TUTORIAL, OnHelpTutorial)
    ON_COMMAND(ID_VIEW_TOOLBARS, OnViewToolbars)
    ON_COMMAND(ID_VIEW_OBJDATAMAN, OnToggleObjectDataBar)
    ON_COMMAND(ID_VIEW_OBJPROPMAN, OnToggleObjectPropertyBar)
    ON_COMMAND(ID_VIEW_LAYERMAN, OnToggleLayerManager)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OBJDATAMAN, OnUpdateObjectDataBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_OBJPROPMAN, OnUpdateObjectPropertyBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LAYERMAN, OnUpdateLayerManager)
    ON_COMMAND(ID_REPORT_OBJECT_PROPERTIES, OnReportObjectProperties)
    ON_UPDATE_COMMAND_UI(ID_REPORT_OBJECT_PROPERTIES, OnUpdateReportObjectProperties)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_nSavedPaneId(0), m_nSavedPaneStyle(0), m_nSavedPaneWidth(-1), m_bMenuSelect(FALSE)
{
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Given to the MDI client, which thus scrolls.
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    // A default position without a size gets the default size too.
    if (cs.x == (int)CW_USEDEFAULT && cs.cx == 0 && cs.cy == 0)
        cs.cx = cs.cy = CW_USEDEFAULT;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    ApplyProvisionalPlacement(m_hWnd);
    if (!m_wndStatusBar.Create(this)) {
        REPORT_ERROR(5020);
        return -1;
    }
    CMapStatusBar::SetGlobal(&m_wndStatusBar);

    // LoadBarState finds bars by these window IDs, so they must stay unique and unchanged for
    // saved layouts to fit. A failure here makes OnCreate return -1, which cancels the window.
    if (!m_wndPidBar.Create(this, 164) || !m_wndMapsBar.Create(this, 162) || !m_wndAccessoriesBar.Create(this, 163) ||
        !m_wndMainBar.Create(this, 160) || !m_wndDataBar.Create(this, 165) || !m_wndDrawingsBar.Create(this, 161))
        return -1;
    if (!CreateManagerBar(m_wndObjPropBar, "Object Property Manager", 172, CSize(300, 80), kObjPropSection) ||
        !CreateManagerBar(m_wndObjDataBar, "Object Data Manager", 174, CSize(150, 300), kObjDataSection) ||
        !CreateManagerBar(m_wndLayerBar, "Layer Manager", 170, CSize(150, 100), kLayerSection))
        return -1;
    InstallObjectDataBar(&m_wndObjDataBar);
    InstallLayerManagerBar(&m_wndLayerBar);
    InstallObjectPropertyBar(&m_wndObjPropBar);

    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndPidBar, AFX_IDW_DOCKBAR_TOP);
    // The next bar is docked with this bar's rectangle shifted by one pixel, so it overlaps the
    // same row and lands beside it instead of starting a new row. A bar spanning 0 to 200 gives 1
    // to 201.
    CRect r = MovedBarRect(this, m_wndPidBar, 1, 0);
    DockControlBar(&m_wndMapsBar, AFX_IDW_DOCKBAR_TOP, &r);
    r = MovedBarRect(this, m_wndMapsBar, 1, 0);
    DockControlBar(&m_wndAccessoriesBar, AFX_IDW_DOCKBAR_TOP, &r);
    DockControlBar(&m_wndMainBar, AFX_IDW_DOCKBAR_LEFT);
    r = MovedBarRect(this, m_wndMainBar, 0, 1);
    DockControlBar(&m_wndDataBar, AFX_IDW_DOCKBAR_LEFT, &r);
    DockControlBar(&m_wndDrawingsBar, AFX_IDW_DOCKBAR_RIGHT);
    DockControlBar(&m_wndObjPropBar, AFX_IDW_DOCKBAR_BOTTOM);
    DockControlBar(&m_wndObjDataBar, AFX_IDW_DOCKBAR_LEFT);
    // Shifted up instead of down, so the Layer Manager's docking rectangle begins one pixel above
    // that of the Object Data Manager.
    r = MovedBarRect(this, m_wndObjDataBar, 0, -1);
    DockControlBar(&m_wndLayerBar, AFX_IDW_DOCKBAR_LEFT, &r);
    // Comes after all bars exist and are docked, since it rearranges existing bars; the docking
    // above is the default when nothing was saved.
    LoadBarState(kBarState);
    RecalcLayout();

    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    // SetTitle stores the name MFC uses when it later rebuilds the caption, while SetWindowText
    // shows it at once.
    SetTitle(title);
    SetWindowText(title);
    return 0;
}

void CMainFrame::OnClose()
{
    // With no map window open the stored MaxView stays as it was, as there is nothing to read it
    // from.
    BOOL maximized = FALSE;
    if (MDIGetActive(&maximized) != NULL)
        GetMapApp()->MaxView.Set(maximized);
    // State is saved before the base handler, which may destroy the bars. It is therefore written
    // even when the user cancels the close at a save prompt.
    SaveMainWindowState(m_hWnd);
    SaveBarState(kBarState);
    m_wndLayerBar.SaveState(kLayerSection);
    m_wndObjPropBar.SaveState(kObjPropSection);
    m_wndObjDataBar.SaveState(kObjDataSection);
    CMDIFrameWnd::OnClose();
}

// Creates one manager bar and loads its own state, which is thus in place before OnCreate calls
// LoadBarState. FALSE makes OnCreate fail.
BOOL CMainFrame::CreateManagerBar(CSizingControlBar& bar, LPCSTR name, UINT id, CSize size, LPCSTR section)
{
    if (!bar.Create(name, this, size, TRUE, id, WS_CHILD | WS_VISIBLE | CBRS_TOP))
        return FALSE;
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    bar.LoadState(section);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    return TRUE;
}

CDockToolBar* CMainFrame::GetToolBar(int index)
{
    // The order here defines what each index of the dialog's m_bShow means: 0 is the main bar, 5
    // the PID bar. Both loops in OnViewToolbars depend on it.
    CDockToolBar* bars[CToolbarsDlg::BAR_COUNT] = { &m_wndMainBar, &m_wndDataBar, &m_wndDrawingsBar,
                                                    &m_wndMapsBar, &m_wndAccessoriesBar, &m_wndPidBar };
    return index >= 0 && index < CToolbarsDlg::BAR_COUNT ? bars[index] : NULL;
}

void CMainFrame::OnViewToolbars()
{
    CToolbarsDlg dlg(this);
    for (int i = 0; i < CToolbarsDlg::BAR_COUNT; i++)
        dlg.m_bShow[i] = (GetToolBar(i)->GetStyle() & WS_VISIBLE) != 0;
    if (dlg.DoModal() != IDOK)
        return;
    for (int i = 0; i < CToolbarsDlg::BAR_COUNT; i++)
        ShowControlBar(GetToolBar(i), dlg.m_bShow[i], FALSE);
}

// The document must not be NULL, as its current layer is read here; that layer itself may be NULL
// and is passed on as it is.
void CMainFrame::ShowMapInManagers(CPlotDoc* doc)
{
    m_wndObjDataBar.AttachDocument(doc, doc->m_layers.m_pCurrent);
    m_wndLayerBar.SetDocument(doc);
    m_wndObjPropBar.Refresh(doc);
}

void CMainFrame::OnToggleObjectDataBar()
{
    // From the menu no document is current: the bar shows the active map's.
    CPlotDocPin pin(GetManagedPlotDoc());
    m_wndObjDataBar.ShowBar(!m_wndObjDataBar.IsBarVisible());
}

void CMainFrame::OnToggleObjectPropertyBar()
{
    m_wndObjPropBar.Show(!m_wndObjPropBar.IsBarVisible());
}

void CMainFrame::OnToggleLayerManager()
{
    m_wndLayerBar.ShowBar(!m_wndLayerBar.IsBarVisible());
}

void CMainFrame::OnUpdateObjectDataBar(CCmdUI* pCmdUI)
{
    // The window test comes first because GetStyle needs a window. The && also reduces the style
    // bit to 0 or 1, the values SetCheck takes for off and on.
    pCmdUI->SetCheck(m_wndObjDataBar.m_hWnd != NULL && (m_wndObjDataBar.GetStyle() & WS_VISIBLE));
}

void CMainFrame::OnUpdateObjectPropertyBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndObjPropBar.m_hWnd != NULL && (m_wndObjPropBar.GetStyle() & WS_VISIBLE));
}

void CMainFrame::OnUpdateLayerManager(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndLayerBar.m_hWnd != NULL && (m_wndLayerBar.GetStyle() & WS_VISIBLE));
}

void CMainFrame::OnReportObjectProperties()
{
    if (m_wndObjPropBar.m_hWnd != NULL && m_wndObjPropBar.GetGrid().GetShownList() != NULL)
        m_wndObjPropBar.GetGrid().RunPropertyReport();
}

void CMainFrame::OnUpdateReportObjectProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_wndObjPropBar.IsBarVisible() && m_wndObjPropBar.GetGrid().GetItemCount() > 0);
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    // Not on the dock bars or the status bar.
    if (pWnd != NULL && (pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))))
        return;
    CMDIFrameWnd::OnContextMenu(pWnd, pos);
}

BOOL CMainFrame::FocusInFindBox() const
{
    HWND focus = ::GetFocus();
    // Focus may sit in a child window of the find box, so comparing with the box's own handle is
    // not enough.
    return focus != NULL && m_wndPidBar.m_findBox.m_hWnd != NULL &&
           (focus == m_wndPidBar.m_findBox.m_hWnd || ::IsChild(m_wndPidBar.m_findBox.m_hWnd, focus));
}

BOOL CMainFrame::FocusInPidBox() const
{
    HWND focus = ::GetFocus();
    // Without the NULL test, no focus and a box not yet created would compare equal.
    return FocusInFindBox() || (focus != NULL && focus == m_wndPidBar.m_editBox.m_hWnd);
}

BOOL CMainFrame::FocusTakesEditingKeys() const
{
    HWND focus = ::GetFocus();
    if (focus == NULL)
        return FALSE;
    for (const CWnd* bar : {(const CWnd*)&m_wndObjPropBar, (const CWnd*)&m_wndObjDataBar})
        if (bar->m_hWnd != NULL && ::IsChild(bar->m_hWnd, focus))
            return TRUE;
    // The layer tree's name editor.
    HWND tree = m_wndLayerBar.GetTree().m_hWnd;
    // IsChild is false for the tree itself, so a focused tree without its editor does not count
    // here; FocusIsLayerTree covers that case.
    if (tree != NULL && ::IsChild(tree, focus))
        return TRUE;
    return FocusInPidBox();
}

BOOL CMainFrame::FocusIsLayerTree() const
{
    HWND tree = m_wndLayerBar.GetTree().m_hWnd;
    return tree != NULL && ::GetFocus() == tree;
}

CView* CMainFrame::ActiveMapView(CPlotDoc** doc) const
{
    // Returns NULL and leaves *doc untouched when the active view is not a map view. A map view
    // whose document is missing or of another class throws instead.
    CView* view = GetMapApp()->GetActiveView();
    if (!IsPlotView(view))
        return NULL;
    CDocument* d = view->GetDocument();
    if (d == NULL || !d->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
        THROW_ERROR(-1);
    *doc = static_cast<CPlotDoc*>(d);
    return view;
}

namespace {

// The current layer's only selected object when it may carry a PID.
DisplayObject* SingleSelectedBoundaryObject(CPlotDoc* doc)
{
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    if (layer == NULL || layer->m_pObjects->GetSelectedCount() != 1)
        return NULL;
    DisplayObject* object = layer->m_pObjects->GetFirstSelected();
    return object != NULL && object->IsBoundaryObject() ? object : NULL;
}

// The layer's object whose PID is the text, without regard to case.
DisplayObject* FindObjectWithPid(DisplayList* objects, LPCSTR pid)
{
    // The scan follows list order, so the first of several objects with the same PID wins. Objects
    // without a label text are skipped.
    for (POSITION pos = objects->GetHeadPosition(); pos != NULL;) {
        DisplayObject* object = objects->GetNextObject(pos);
        CString text;
        if (GetIDColumnText(object, 1, text) && !text.IsEmpty() && text.CompareNoCase(pid) == 0)
            return object;
    }
    return NULL;
}

} // namespace

// Searches the current layer for the PID typed in the find box and makes the match its sole
// selected object. A current document must be set, as it is used without a test;
// PreTranslateMessage sets it through its guard.
void CMainFrame::FindPid()
{
    CPlotDoc* doc = GetMapApp()->GetCurrentPlotDoc(FALSE);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    CString pid;
    m_wndPidBar.m_findBox.GetWindowText(pid);
    // No layer, an empty box and no match all end in the same message, leaving the selection and
    // the history alone.
    DisplayObject* found = layer != NULL && !pid.IsEmpty() ? FindObjectWithPid(layer->m_pObjects, pid) : NULL;
    if (found == NULL) {
        const char text[] = "No matching object found on this layer";
        m_wndStatusBar.SetText(STATUS_PANE_MESSAGE, text);
        MessageBox(text, AfxGetAppName(), MB_ICONINFORMATION);
        return;
    }
    {
        CSelectionHandlesGuard handles(TRUE);
        // GetNextObject moves the position on before the object is deselected. Clearing first
        // leaves the found object as the single selection, which editing its PID requires.
        for (POSITION pos = layer->m_pObjects->GetHeadPosition(); pos != NULL;) {
            DisplayObject* object = layer->m_pObjects->GetNextObject(pos);
            if (object->IsSelected())
                object->Deselect(FALSE, TRUE, TRUE);
        }
        found->Select(FALSE, TRUE, TRUE, TRUE);
        // Run once after the whole batch of changes, so the totals describe the final selection
        // before the status bar reads it.
        layer->m_pObjects->RefreshSelectionStats();
        CString shown;
        GetIDColumnText(found, 1, shown);
        m_wndPidBar.m_editBox.SetWindowText(shown);
    }
    m_wndStatusBar.UpdateSelection();
    // Reached after a successful search, so failed entries stay out of the history. The text is
    // kept as typed, not as the label spells it.
    AddPidToHistory(m_wndPidBar.m_findBox, pid);
}

// Tests run in a fixed order: Tab, keys with Ctrl or Shift, Enter, then Delete. TRUE means the key
// was consumed; what no test takes goes to the base class, where accelerators are handled.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CMDIFrameWnd::PreTranslateMessage(pMsg);
    HWND focus = ::GetFocus();
    CPlotDoc* doc = NULL;
    if (pMsg->wParam == VK_TAB && focus != NULL && m_wndPidBar.m_editBox.m_hWnd != NULL &&
        m_wndPidBar.m_editBox.IsWindowVisible()) {
        if (ActiveMapView(&doc) != NULL) {
            CCurrentDocGuard guard(doc, NULL);
            // The permanent lookup returns just windows that MFC already wraps, never a temporary
            // CWnd, so the cast to CView below works on a real view object.
            CWnd* focusWnd = CWnd::FromHandlePermanent(focus);
            BOOL focusInMap = focusWnd != NULL && IsPlotView(focusWnd) &&
                              static_cast<CView*>(focusWnd)->GetDocument() == doc;
            // Tab moves from the map to the PID box when there is one PID to edit; otherwise it
            // continues through the tests below.
            if (focusInMap && SingleSelectedBoundaryObject(doc) != NULL) {
                m_wndPidBar.m_editBox.SetFocus();
                return TRUE;
            }
        }
    }
    // Editing keys reach the boxes instead of the accelerators.
    BOOL modified = ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0;
    // Ctrl+C in the find box, for example, is dispatched straight to the box and copies its text.
    // As this precedes the Enter test, Shift+Enter goes to the box and starts no search.
    if (modified && FocusInPidBox()) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageA(pMsg);
        return TRUE;
    }
    // Without an active map, Enter falls through to the base class. The guards make the map
    // current before FindPid or the PID change runs.
    if (pMsg->wParam == VK_RETURN && focus != NULL) {
        if (CView* view = ActiveMapView(&doc)) {
            if (FocusInFindBox()) {
                CCurrentDocGuard guard(doc, view);
                FindPid();
                return TRUE;
            }
            if (focus == m_wndPidBar.m_editBox.m_hWnd) {
                CCurrentDocGuard guard(doc, view);
                // Enter in the edit box stores its text as the PID of the single selected object.
                // The key is consumed even when there is no such object.
                if (DisplayObject* object = SingleSelectedBoundaryObject(doc)) {
                    CString text;
                    m_wndPidBar.m_editBox.GetWindowText(text);
                    SetIDColumnText(object, 1, text);
                }
                return TRUE;
            }
        }
    }
    // Delete needs no modifier, so the earlier test misses it. Dispatching it directly lets the
    // box or the layer tree handle it before any accelerator can.
    if (pMsg->wParam == VK_DELETE && (FocusInPidBox() || FocusIsLayerTree())) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageA(pMsg);
        return TRUE;
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (m_wndStatusBar.m_hWnd == NULL)
        return;
    // A width of -1 means nothing is saved. The pane is saved once per menu session: if its width
    // was 100, a submenu opening later finds 100 stored and does not save the widened 16384 over
    // it.
    if (m_nSavedPaneWidth == -1 && m_bMenuSelect)
        m_wndStatusBar.GetPaneInfo(0, m_nSavedPaneId, m_nSavedPaneStyle, m_nSavedPaneWidth);
    // Menu prompts use the whole bar.
    m_wndStatusBar.SetPaneInfo(0, m_nSavedPaneId, SBPS_STRETCH | SBPS_NOBORDERS, 16384);
}

void CMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
    // A closed menu: flags 0xFFFF and no menu (the system sends item 0 with them).
    if (nFlags == 0xFFFF && hSysMenu == NULL && m_nSavedPaneWidth != -1) {
        // Puts the original pane back; the reset to -1 then lets the next menu save it afresh.
        m_wndStatusBar.SetPaneInfo(0, m_nSavedPaneId, m_nSavedPaneStyle, m_nSavedPaneWidth);
        m_nSavedPaneWidth = -1;
        m_bMenuSelect = FALSE;
    } else {
        m_bMenuSelect = TRUE;
    }
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    // The idle text is the selection's while a window is open; "Ready" otherwise.
    if (nID == AFX_IDS_IDLEMESSAGE && MDIGetActive() != NULL && !m_wndStatusBar.GetIdleText().IsEmpty())
        rMessage = m_wndStatusBar.GetIdleText();
    else
        CMDIFrameWnd::GetMessageString(nID, rMessage);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Lives until the base class has finished running the command, and is also destroyed if the
    // handler throws.
    CCommandProgressScope progress;
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

// Returns TRUE when realizing changed colors, after asking all map views to repaint. The caller
// checks that a palette exists.
BOOL CMainFrame::RealizeAppPalette(BOOL background)
{
    HPALETTE palette = GetMapApp()->GetPalette();
    HDC dc = ::GetWindowDC(m_hWnd);
    HPALETTE old = ::SelectPalette(dc, palette, background);
    UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
    // RealizePalette returns the number of remapped entries. With none, or on an error, the maps
    // are already as good as they can be and no repaint is requested.
    if (changed == 0 || changed == GDI_ERROR)
        return FALSE;
    if (CDocTemplate* tmpl = GetMapApp()->GetMapTemplate()) {
        for (POSITION pos = tmpl->GetFirstDocPosition(); pos != NULL;)
            tmpl->GetNextDoc(pos)->UpdateAllViews(NULL);
    }
    return TRUE;
}

BOOL CMainFrame::OnQueryNewPalette()
{
    if (GetMapApp()->GetPalette() == NULL)
        return FALSE;
    const MSG* msg = AfxGetCurrentMessage();
    // OnPaletteChanged calls this method too, so the message being handled decides the mode:
    // realize in the background for WM_PALETTECHANGED, in the foreground otherwise.
    RealizeAppPalette(msg != NULL && msg->message == WM_PALETTECHANGED);
    return TRUE;
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    HWND changer = pFocusWnd->GetSafeHwnd();
    // Changes caused by this frame or its children are ignored; answering them by realizing again
    // could set off an endless exchange of palette messages. GetSafeHwnd above also accepts a NULL
    // window.
    if (GetMapApp()->GetPalette() != NULL && changer != m_hWnd && !::IsChild(m_hWnd, changer))
        OnQueryNewPalette();
}

int CMainFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // A click while no window of the program is active only activates.
    if (::GetActiveWindow() == NULL)
        return MA_ACTIVATEANDEAT;
    return CMDIFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void CMainFrame::OnHelpCommands()
{
    GetMapApp()->WinHelp(0x1E241, HELP_CONTEXT);
}

void CMainFrame::OnHelpTutorial()
{
    GetMapApp()->WinHelp(0x10475, HELP_CONTEXT);
}
