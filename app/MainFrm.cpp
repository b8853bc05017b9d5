#include "MainFrm.h"

#include "Map.h"
#include "MainWindowState.h"
#include "error.h"

namespace {
const UINT ID_HELP_COMMANDS = 1140;
const UINT ID_HELP_TUTORIAL = 1141;
}

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_QUERYNEWPALETTE()
    ON_WM_PALETTECHANGED()
    ON_WM_MOUSEACTIVATE()
    ON_COMMAND(ID_HELP_COMMANDS, OnHelpCommands)
    ON_COMMAND(ID_HELP_TUTORIAL, OnHelpTutorial)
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
    RecalcLayout();
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    SetTitle(title);
    SetWindowText(title);
    return 0;
}

void CMainFrame::OnClose()
{
    BOOL maximized = FALSE;
    if (MDIGetActive(&maximized) != NULL)
        GetMapApp()->MaxView.Set(maximized);
    SaveMainWindowState(m_hWnd);
    CMDIFrameWnd::OnClose();
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (m_wndStatusBar.m_hWnd == NULL)
        return;
    if (m_nSavedPaneWidth == -1 && m_bMenuSelect)
        m_wndStatusBar.GetPaneInfo(0, m_nSavedPaneId, m_nSavedPaneStyle, m_nSavedPaneWidth);
    // Menu prompts use the whole bar.
    m_wndStatusBar.SetPaneInfo(0, m_nSavedPaneId, SBPS_STRETCH | SBPS_NOBORDERS, 16384);
}

void CMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
    if (nItemID == 0xFFFF && hSysMenu == NULL && m_nSavedPaneWidth != -1) {
        m_wndStatusBar.SetPaneInfo(0, m_nSavedPaneId, m_nSavedPaneStyle, m_nSavedPaneWidth);
        m_nSavedPaneWidth = -1;
        m_bMenuSelect = FALSE;
    } else {
        m_bMenuSelect = TRUE;
    }
}

BOOL CMainFrame::RealizeAppPalette(BOOL background)
{
    HPALETTE palette = GetMapApp()->GetPalette();
    HDC dc = ::GetWindowDC(m_hWnd);
    HPALETTE old = ::SelectPalette(dc, palette, background);
    UINT changed = ::RealizePalette(dc);
    ::SelectPalette(dc, old, TRUE);
    ::ReleaseDC(m_hWnd, dc);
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
    RealizeAppPalette(msg != NULL && msg->message == WM_PALETTECHANGED);
    return TRUE;
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    HWND changer = pFocusWnd->GetSafeHwnd();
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
