/*
 * Runs a multiple-document window: a frame that creates the system's MDI client, and child frames
 * that live inside that client. Children are created, activated, maximized and destroyed by
 * messages to the client, which knows the active child; MDIGetActive asks it each time instead of
 * keeping a copy. Commands and accelerators are offered to the active child before the frame.
 * Activation comes back through OnMDIActivate, which swaps the menu, tells the view and refreshes
 * the title. The client has to exist before a child is created, since WM_MDICREATE is sent to it.
 */
#include "afxmdi.h"
#include "afxapp.h"
#include "afxcmdui.h"
#include "afxdoc.h"
#include "afxdoctempl.h"
#include "afxres.h"
#include "afxview.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_SIZE()
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL)
{
}

// Takes the first submenu with a direct item from ID_WINDOW_NEW to ID_WINDOW_TILE_VERT; nested
// popups are not entered. Failing that it goes by position: a bar of five items gives index 3, the
// one before the last. A NULL menu or a bar of fewer than two items gives NULL.
HMENU CMDIFrameWnd::FindWindowMenu(HMENU hMenu)
{
    if (hMenu == NULL)
        return NULL;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub == NULL)
            continue;
        for (int j = 0; j < ::GetMenuItemCount(hSub); ++j) {
            UINT nID = ::GetMenuItemID(hSub, j);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_TILE_VERT)
                return hSub;
        }
    }
    return nCount >= 2 ? ::GetSubMenu(hMenu, nCount - 2) : NULL;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, FindWindowMenu(::GetMenu(m_hWnd)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpcs, HMENU hWindowMenu)
{
    // The client numbers its children upward from AFX_IDM_FIRST_MDICHILD and uses the same numbers
    // as command IDs for their entries in hWindowMenu, so other commands must stay clear of them.
    CLIENTCREATESTRUCT ccs = { hWindowMenu, AFX_IDM_FIRST_MDICHILD };
    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    // The frame's scroll bars belong to the client, which scrolls the children.
    dwStyle |= lpcs->style & (WS_HSCROLL | WS_VSCROLL);
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_FRAMECHANGED);
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", NULL, dwStyle, 0, 0, 0, 0, m_hWnd,
                                        (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != NULL;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // Not DefFrameProc: the client gets what the bars leave.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    HWND hWnd = m_hWndMDIClient != NULL
                    ? (HWND)::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMaximized)
                    : NULL;
    // Only a CMDIChildWnd object counts as active. For a window without one the result is NULL,
    // and *pbMaximized is FALSE too, whatever the client reported.
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (pWnd == NULL || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        pWnd = NULL;
    if (pbMaximized != NULL)
        *pbMaximized = pWnd != NULL && bMaximized;
    return (CMDIChildWnd*)pWnd;
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu)
{
    // WM_MDISETMENU replaces the menu and moves the window list but does not redraw the bar, hence
    // DrawMenuBar.
    HMENU hOld = (HMENU)::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hFrameMenu, (LPARAM)hWindowMenu);
    ::DrawMenuBar(m_hWnd);
    return hOld;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive != NULL ? (CFrameWnd*)pActive : (CFrameWnd*)this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive != NULL && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // Keys the client itself owns, such as Ctrl+F4 and Ctrl+F6, are taken before either
    // accelerator table, so an entry for them there has no effect while the client uses them.
    if (m_hWndMDIClient != NULL && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    // The active child's accelerators first, then the frame's.
    CMDIChildWnd* pActive = MDIGetActive();
    // Even the child's accelerators are translated against the frame's window, so their WM_COMMAND
    // arrives at the frame and not at the child.
    if (pActive != NULL && pActive->m_hAccelTable != NULL &&
        ::TranslateAcceleratorA(m_hWnd, pActive->m_hAccelTable, pMsg))
        return TRUE;
    return m_hAccelTable != NULL && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = MDIGetActive(&bMaximized);
    CDocument* pDoc = pActive != NULL ? pActive->GetActiveDocument() : NULL;
    // A maximized child shows its title in the frame's by itself.
    if (bAddToTitle && pActive != NULL && !bMaximized && pDoc != NULL)
        UpdateFrameTitleForDocument(pDoc->GetFrameTitle());
    else
        UpdateFrameTitleForDocument(NULL);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != NULL);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL)
{
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Without a given parent the main window serves, but only if it is an MDI frame. Failures
    // before a window exists call PostNcDestroy, the step that otherwise follows a window's
    // destruction, so the object ends the same way.
    if (pParentWnd == NULL) {
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd == NULL || !pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
            PostNcDestroy();
            return FALSE;
        }
        pParentWnd = (CMDIFrameWnd*)pMainWnd;
    }
    m_strTitle = lpszWindowName;
    // Gives PreCreateWindow something to edit. Of the result, only class, title, instance,
    // rectangle and style go on into mcs.
    CREATESTRUCTA cs = {};
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Shown by ActivateFrame, maximized or not.
    MDICREATESTRUCTA mcs = { cs.lpszClass, cs.lpszName, cs.hInstance, cs.x, cs.y, cs.cx, cs.cy,
                             (DWORD)(cs.style & ~(WS_MAXIMIZE | WS_VISIBLE)), (LPARAM)pContext };
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    // FALSE from the unhook is taken to mean that no window was attached to this object. No window
    // destruction will then clean up after it, so PostNcDestroy is called here.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    return hWnd != NULL;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    int nNewLine = title.Find('\n');
    if (nNewLine >= 0)
        title = title.Left(nNewLine);
    CMultiDocTemplate* pTemplate = pContext != NULL && pContext->m_pNewDocTemplate != NULL &&
                                           pContext->m_pNewDocTemplate->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))
                                       ? (CMultiDocTemplate*)pContext->m_pNewDocTemplate
                                       : NULL;
    if (pTemplate != NULL) {
        // The handles are the template's own, shared by the children made from it, so a child must
        // not destroy them. Without such a template m_hMenuShared keeps the NULL of the
        // constructor, and activating the child leaves the frame's menu alone.
        m_hMenuShared = pTemplate->m_hMenuShared;
        m_hAccelTable = pTemplate->m_hAccelTable;
    } else {
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    }
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1),
                                           hIcon != NULL ? hIcon : ::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION));
    CMDIFrameWnd* pParent = pParentWnd != NULL && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
                                ? (CMDIFrameWnd*)pParentWnd
                                : NULL;
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, pParent, pContext))
        return FALSE;
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The frame is the grandparent: child, MDI client, frame. Callers check for NULL, which comes
    // back when the child has no window or no CMDIFrameWnd object belongs to the grandparent.
    HWND hClient = ::GetParent(m_hWnd);
    CWnd* pFrame = FromHandlePermanent(hClient != NULL ? ::GetParent(hClient) : NULL);
    return pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? (CMDIFrameWnd*)pFrame : NULL;
}

// DefMDIChildProc has to see messages such as WM_SIZE, WM_SETFOCUS and WM_CHILDACTIVATE; with
// plain DefWindowProc, maximizing and activation would break.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::MDIDestroy()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIActivate()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIMaximize()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
}

void CMDIChildWnd::MDIRestore()
{
    ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, (WPARAM)m_hWnd, 0);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // The client destroys its children; the object goes with the window.
    MDIDestroy();
    // No member is used after MDIDestroy, as the object may be gone by now.
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    BOOL bMaximized = FALSE;
    // Read before this child is activated; afterwards pActive would be this child and could not
    // tell how the previous one was shown.
    CMDIChildWnd* pActive = pFrame != NULL ? pFrame->MDIGetActive(&bMaximized) : NULL;
    // With -1 the state decides: a hidden child opens maximized if another active child is
    // maximized, else normal; a visible one is restored when iconic and otherwise just shown.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = (pActive != NULL && pActive != this && bMaximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else
            nCmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    }
    // Maximizing takes three steps: show at normal size, activate, then let the client maximize.
    // SW_SHOWMAXIMIZED itself never reaches ShowWindow.
    ShowWindow(nCmdShow == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL : nCmdShow);
    MDIActivate();
    if (nCmdShow == SW_SHOWMAXIMIZED)
        MDIMaximize();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*)
{
    return FALSE; // the MDI frame translates the child's accelerators
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDoc = GetActiveDocument();
    if ((GetStyle() & FWS_ADDTOTITLE) && bAddToTitle && pDoc != NULL) {
        CString current, title = pDoc->GetFrameTitle();
        GetWindowText(current);
        // Comparing first saves a caption repaint and a rebuild of the Window menu when the title
        // is unchanged.
        if (current != title) {
            SetWindowText(title);
            // The client's Window menu lists the title it had when the item was made.
            ::SendMessageA(::GetParent(m_hWnd), WM_MDIREFRESHMENU, 0, 0);
        }
    }
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(bAddToTitle);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == NULL)
        return;
    // Switching from child A to child B runs this twice. For A, bActivate is FALSE but
    // pActivateWnd is B, so nothing happens; for B, its shared menu goes up. Only when no child
    // follows is pActivateWnd NULL, and the frame's m_hMenuDefault returns.
    if (bActivate && m_hMenuShared != NULL)
        pFrame->MDISetMenu(m_hMenuShared, CMDIFrameWnd::FindWindowMenu(m_hMenuShared));
    else if (!bActivate && pActivateWnd == NULL && pFrame->m_hMenuDefault != NULL)
        pFrame->MDISetMenu(pFrame->m_hMenuDefault, CMDIFrameWnd::FindWindowMenu(pFrame->m_hMenuDefault));
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    Default();
    (void)pDeactivateWnd;
    OnUpdateFrameMenu(bActivate, pActivateWnd);
    CView* pView = GetActiveView();
    if (pView != NULL)
        pView->OnActivateView(bActivate, pView, pView);
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != NULL)
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnSetFocus(CWnd* pOldWnd)
{
    (void)pOldWnd;
    Default(); // activates the child
    // Passes the focus on to the view, or keystrokes would stop at the child frame.
    if (m_pViewActive != NULL)
        m_pViewActive->SetFocus();
}
