/*
 * Implements the frame window: it is built from resources, holds a view, lays out control bars
 * around it and keeps title, menus and status text current. Creation runs through WM_CREATE into
 * OnCreateHelper, OnCreateClient and CreateView; InitialUpdateFrame then initialises and activates
 * the first view. m_pViewActive is the state that focus, erasing, command routing and the title
 * depend on. Commands go to the active view, then the frame, then the application. The object
 * deletes itself in PostNcDestroy, so it must live on the heap and not be used once its window is
 * gone.
 */
#include "afxframe.h"
#include "afxapp.h"
#include "afxcmdui.h"
#include "afxdoc.h"
#include "afxmenu.h"
#include "afxres.h"
#include "afxview.h"
#include <commctrl.h>
#include <shellapi.h>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// Both tooltip forms, for all control ids from 0 to 0xFFFF, share one handler that tells them
// apart by the notification code. The key indicators are mapped as one id range from CAPS to SCRL.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_DROPFILES()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_UPDATE_COMMAND_UI_RANGE(ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_NOTIFY_RANGE(TTN_GETDISPINFOA, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnToolTipText)
END_MESSAGE_MAP()

CFrameWnd* CWnd::GetParentFrame() const
{
    if (m_hWnd == NULL)
        return NULL;
    // The walk starts at the parent, so a frame does not find itself. Windows without a permanent
    // object are passed over. For an owned popup ::GetParent gives the owner, so a dialog can find
    // the frame that owns it.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return (CFrameWnd*)pWnd;
    }
    return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // Starts with the window itself if it is a frame, then climbs until a frame has no frame above
    // it. An MDI child thus leads to its main frame, and NULL comes back when there is no frame at
    // all.
    CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? (CFrameWnd*)this : GetParentFrame();
    while (pFrame != NULL) {
        CFrameWnd* pParent = pFrame->GetParentFrame();
        if (pParent == NULL)
            break;
        pFrame = pParent;
    }
    return pFrame;
}

CFrameWnd::CFrameWnd()
    : m_hAccelTable(NULL), m_hMenuDefault(NULL), m_nIDHelp(0), m_dwPromptContext(0), m_bAutoMenuEnable(TRUE),
      m_pViewActive(NULL),
      m_nIDTracking(0), m_bInRecalcLayout(FALSE)
{
}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A class name given by the caller is left alone. A system colour used as a brush needs the +
    // 1, since the first colour index is 0 and would read as no brush.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1), ::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION));
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL) {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == NULL) {
            // No window exists yet, so no final message will arrive to delete the object; this
            // call does it. After FALSE the caller must not use the frame pointer again.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenu, pContext)) {
        // After success the window owns the menu and destroys it along with itself; after a
        // failure it is released here.
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// One resource id serves for the title string, menu, accelerators and icon. Unlike in Create, a
// missing menu does not stop the frame from being made, and a missing icon is replaced by the
// standard one.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    // Only the first line of the string is the title: "Editor\nText" gives "Editor".
    int nNewLine = title.Find('\n');
    if (nNewLine >= 0)
        title = title.Left(nNewLine);
    HINSTANCE hInst = AfxGetResourceHandle();
    HMENU hMenu = ::LoadMenuA(hInst, MAKEINTRESOURCEA(nIDResource));
    m_hAccelTable = ::LoadAcceleratorsA(hInst, MAKEINTRESOURCEA(nIDResource));
    HICON hIcon = ::LoadIconA(hInst, MAKEINTRESOURCEA(nIDResource));
    LPCSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1),
                                           hIcon != NULL ? hIcon : ::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION));
    m_strTitle = title;
    if (!CreateEx(0, lpszClass, title, dwDefaultStyle, rectDefault.left,
                  rectDefault.top, rectDefault.right, rectDefault.bottom, pParentWnd->GetSafeHwnd(), hMenu, pContext)) {
        if (hMenu != NULL)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    // With a context the views are not initialised here; InitialUpdateFrame sends them this
    // message. Without one it goes out now.
    if (pContext == NULL)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

CCreateContext* CFrameWnd::ContextOf(LPCREATESTRUCT lpcs, BOOL bMDIChild)
{
    if (lpcs->lpCreateParams == NULL)
        return NULL;
    // For an MDI child, lpCreateParams points to the MDI client's own structure, and the context
    // travels one level deeper in its lParam. Reading it directly would take that structure for a
    // context.
    if (bMDIChild)
        return (CCreateContext*)((MDICREATESTRUCTA*)lpcs->lpCreateParams)->lParam;
    return (CCreateContext*)lpcs->lpCreateParams;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    return OnCreateHelper(lpcs, ContextOf(lpcs, (lpcs->dwExStyle & WS_EX_MDICHILD) != 0));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Remembered so that OnDestroy can put it back if another menu is attached by then.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Runs after the client is made, because CreateView gives the view an empty rectangle and this
    // call is what sizes it. Returning -1 earlier makes the window's creation fail.
    RecalcLayout();
    return 0;
}

// Without a view class the frame stays empty and creation still succeeds, so a NULL context is
// allowed.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != NULL && pContext->m_pNewViewClass != NULL)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    // The cast is unchecked: m_pNewViewClass must name a class derived from CWnd.
    CWnd* pView = (CWnd*)pContext->m_pNewViewClass->CreateObject();
    if (pView == NULL)
        return NULL;
    // A view that fails deletes itself in PostNcDestroy.
    if (!pView->Create(NULL, NULL, WS_VISIBLE | WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, nID, pContext))
        return NULL;
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared during the old view's notice, so code that runs from it finds no active view and
    // commands do not reach the view that is leaving. The new view is stored before its own
    // notice, so it already sees itself as active.
    m_pViewActive = NULL;
    if (bNotify && pViewOld != NULL)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew != NULL)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != NULL ? pView->GetDocument() : NULL;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = NULL;
    // Only a frame without an active view picks one here. It is set without a notice, because the
    // views are still to be initialised; OnActivateView follows once they are and the frame is
    // shown. If a view was active before, pView stays NULL and gets no second notice.
    if (GetActiveView() == NULL) {
        CWnd* pWnd = FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = (CView*)pWnd;
            SetActiveView(pView, FALSE);
        }
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible) {
        ActivateFrame();
        if (pView != NULL)
            pView->OnActivateView(TRUE, pView, pView);
    }
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 lets the frame choose: a minimised one is restored, a visible one is shown without
    // activating it, a hidden one is shown normally.
    if (nCmdShow == -1)
        nCmdShow = IsIconic() ? SW_RESTORE : (IsWindowVisible() ? SW_SHOWNA : SW_SHOW);
    ShowWindow(nCmdShow);
    if (IsWindowVisible())
        BringWindowToTop();
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Placing the bars can lead back here through their messages. The flag ends such nested calls,
    // which would otherwise start a second layout on a half-used rectangle.
    if (m_bInRecalcLayout || m_hWnd == NULL)
        return;
    m_bInRecalcLayout = TRUE;
    // The bars in the frame itself take the outer edges in the order they were made, the dock
    // bars (top, bottom, left, right) what is left; the view or MDI client the rest.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = TRUE;
    GetClientRect(&layout.rect);
    // The 8 is only a starting size; the system enlarges the list when more windows are added.
    layout.hDWP = ::BeginDeferWindowPos(8);
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
        CControlBar* pBar = (CControlBar*)m_listControlBars.GetNext(pos);
        // Bars whose parent is not the frame, such as docked or floating ones, are skipped here.
        // Docked bars get their room through the dock bars below.
        if (pBar->m_hWnd != NULL && ::GetParent(pBar->m_hWnd) == m_hWnd)
            ::SendMessageA(pBar->m_hWnd, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    for (UINT nID : { AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT }) {
        HWND hDockBar = ::GetDlgItem(m_hWnd, (int)nID);
        if (hDockBar != NULL)
            ::SendMessageA(hDockBar, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    // Comes last, since layout.rect is only now down to the space that the bars have left.
    HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (hPane != NULL)
        AfxRepositionWindow(&layout, hPane, &layout.rect);
    // The collected moves are carried out together, which avoids repainting at intermediate
    // positions. The handle is NULL if the list could not be allocated.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int nVirtKey = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL
                   : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                       : VK_SCROLL;
    // The low bit of GetKeyState is the toggle state, as wanted for a lock key; whether the key is
    // held down is in the high bit.
    pCmdUI->Enable(::GetKeyState(nVirtKey) & 1);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDoc = GetActiveDocument();
    // Kept in a local because the pointer passed on the next line must stay valid during the call.
    // Without a document, NULL leaves the bare frame title.
    CString docTitle = pDoc != NULL ? pDoc->GetFrameTitle() : CString();
    UpdateFrameTitleForDocument(bAddToTitle && pDoc != NULL ? (LPCSTR)docTitle : NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    // For the title "Editor" and the document "a.txt", FWS_PREFIXTITLE gives "a.txt - Editor" and
    // its absence "Editor - a.txt".
    CString text;
    if (lpszDocName == NULL || *lpszDocName == 0)
        text = m_strTitle;
    else if (GetStyle() & FWS_PREFIXTITLE)
        text = CString(lpszDocName) + " - " + m_strTitle;
    else if (m_strTitle.IsEmpty())
        text = lpszDocName;
    else
        text = m_strTitle + " - " + lpszDocName;
    CString current;
    GetWindowText(current);
    // This runs on every idle update, so the caption is set only when it differs, to spare
    // needless repainting.
    if (current != text)
        SetWindowText(text);
}

CWnd* CFrameWnd::GetMessageBar()
{
    return FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR));
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    // A program without its own idle string still gets a text. Other ids without a string leave
    // rMessage empty.
    if (nID == AFX_IDS_IDLEMESSAGE && !rMessage.LoadString(nID)) {
        rMessage = "Ready";
        return;
    }
    if (rMessage.LoadString(nID)) {
        // A command's string holds the status text and the tooltip, split by a newline. "Opens a
        // file\nOpen" gives "Opens a file" here, while OnToolTipText takes the other half.
        int nNewLine = rMessage.Find('\n');
        if (nNewLine >= 0)
            rMessage = rMessage.Left(nNewLine);
    }
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    // SendMessage returns only after the text has been handled, so lpszText need not outlive this
    // call.
    SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar == NULL)
        return 0;
    // A text pointer wins over an id. With both at 0 the text stays empty, which clears the bar;
    // OnMenuSelect relies on this for popups and separators.
    CString text;
    if (lParam != 0)
        text = (LPCSTR)lParam;
    else if (wParam != 0)
        GetMessageString((UINT)wParam, text);
    pMessageBar->SetWindowText(text);
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view is asked first, so its handler takes precedence over one for the same command in
    // the frame or the application. TRUE ends the search.
    CView* pView = GetActiveView();
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Frames inside frames (MDI children) leave the application to their parent frame.
    if (GetParentFrame() != NULL)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only key messages are tried as accelerators. TRUE means the message has been used and must
    // not be dispatched as well.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable != NULL &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return FALSE;
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::OnDestroy()
{
    // The window destroys the menu it has: give it back its own.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWinApp* pApp = AfxGetApp();
    // Help is closed only with the main window; other frames leave it open.
    if (pApp != NULL && pApp->m_pMainWnd == this && pApp->m_pszHelpFilePath != NULL)
        pApp->WinHelp(0, HELP_QUIT);
    CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) {
        // FALSE means that closing was refused, so nothing has been closed and the frame stays.
        if (!pApp->SaveAllModified())
            return;
        // From here on the frame may be deleted, so the test that follows reads the application
        // through the local pApp and not a member of this object.
        pApp->CloseAllDocuments(FALSE);
        // Closing the documents may have closed this frame already.
        if (pApp->m_pMainWnd == NULL)
            return;
        DestroyWindow();
        return;
    }
    // A frame that is not the main window asks only its own document, which can refuse.
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != NULL && !pDoc->CanCloseFrame(this))
        return;
    if (pDoc != NULL) {
        // The document's last frame closes the document, which destroys the frame.
        int nFrames = 0;
        POSITION pos = pDoc->GetFirstViewPosition();
        while (pos != NULL) {
            // Counts views shown in other frames. A document with two views in this frame and none
            // elsewhere gives 0 and is closed as a whole; one view in another frame gives 1, and
            // only this frame goes.
            CView* pView = pDoc->GetNextView(pos);
            if (pView->GetParentFrame() != this)
                ++nFrames;
        }
        if (nFrames == 0) {
            pDoc->OnCloseDocument();
            // The frame is already destroyed here, so returning at once is required; DestroyWindow
            // below must not run on it.
            return;
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised frame has no useful client area, so the bars and view keep their places until it
    // is restored.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame itself takes no typing, so the focus moves on to the active view.
    if (m_pViewActive != NULL)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// The vector is input and output at once: its first entry is the owner to look for, and visible
// windows owned by it are added behind. TRUE keeps the enumeration going.
static BOOL CALLBACK CollectOwnedWindow(HWND hWnd, LPARAM lParam)
{
    std::vector<HWND>* owned = reinterpret_cast<std::vector<HWND>*>(lParam);
    if (::GetWindow(hWnd, GW_OWNER) == owned->front() && ::IsWindowVisible(hWnd))
        owned->push_back(hWnd);
    return TRUE;
}

// A fixed id means that activating the frame again before the timer fires restarts the one timer
// instead of adding another.
static const UINT_PTR RAISE_OWNED_TIMER = 0xE1F0;

static void CALLBACK RaiseOwnedWindows(HWND hFrame, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(hFrame, id);
    std::vector<HWND> owned(1, hFrame);
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOwnedWindow, (LPARAM)&owned);
    // Listed top first: raising from the lowest keeps their order among themselves. The window
    // system's order may be behind ours, so each goes through the topmost band, which restacks it.
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    // Entry 0 is the frame itself and is not moved; it also keeps size() - 1 from wrapping when
    // nothing is owned. With {frame, A, B}, B is raised first and A after it, so A ends on top as
    // before.
    for (size_t i = owned.size() - 1; i > 0; --i) {
        // Windows that are topmost on purpose are skipped, because the second call would take that
        // state from them.
        if (::GetWindowLongA(owned[i], GWL_EXSTYLE) & WS_EX_TOPMOST)
            continue;
        ::SetWindowPos(owned[i], HWND_TOPMOST, 0, 0, 0, 0, flags);
        ::SetWindowPos(owned[i], HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    }
}

// Wine's X11 driver raises an activated top-level window above the windows it owns, and its
// window order follows a little later, so a modeless dialog would go behind its frame whenever
// the frame is activated. Once that has settled, the owned windows are put back on top.
void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    // Child frames get no timer, since only top-level windows own others.
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !(GetStyle() & WS_CHILD))
        ::SetTimer(m_hWnd, RAISE_OWNED_TIMER, 250, RaiseOwnedWindows);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area: nothing to erase under it.
    if (m_pViewActive != NULL)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    // The system menu holds no commands of the program.
    if (bSysMenu || pMenu == NULL)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = (UINT)pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID == 0 || state.m_nID == (UINT)-1)
            continue; // separators and popups
        state.m_pSubMenu = NULL;
        // Ids from 0xF000 up belong to Windows' own system commands, so they pass FALSE whatever
        // m_bAutoMenuEnable says.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    UINT nIDTracking;
    if (nFlags == 0xFFFF && hSysMenu == NULL)
        nIDTracking = AFX_IDS_IDLEMESSAGE; // the menu closed
    else if (nFlags & (MF_POPUP | MF_SEPARATOR))
        nIDTracking = 0;
    else
        nIDTracking = nItemID;
    // The bar is written only when the item changes, as this message can repeat for the same one.
    if (nIDTracking != m_nIDTracking) {
        m_nIDTracking = nIDTracking;
        SetMessageText(nIDTracking);
    }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    ::SetActiveWindow(m_hWnd);
    CWinApp* pApp = AfxGetApp();
    // The index 0xFFFFFFFF asks for the number of files instead of a name. The drop data must stay
    // valid through the loop and is released after the last query.
    UINT nFiles = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < nFiles && pApp != NULL; ++i) {
        char szFileName[MAX_PATH];
        if (::DragQueryFileA(hDropInfo, i, szFileName, sizeof szFileName))
            pApp->OpenDocumentFile(szFileName);
    }
    ::DragFinish(hDropInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    OnUpdateFrameTitle(TRUE);
    return 0;
}

void CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    // The toolbars' tooltips ask in the wide form, other tools in the narrow one.
    const BOOL wide = pNMHDR->code == TTN_GETDISPINFOW;
    const UINT flags = wide ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : ((NMTTDISPINFOA*)pNMHDR)->uFlags;
    *pResult = 0;
    // With this flag idFrom is a window handle, which must not be used as a string id.
    if (flags & TTF_IDISHWND)
        return; // tools of windows, not of commands
    CString text;
    if (text.LoadString((UINT)pNMHDR->idFrom)) {
        int nNewLine = text.Find('\n');
        // The tooltip is the part after the newline: "Opens a file\nOpen" gives "Open". A string
        // without a newline gives an empty tip, so the long status text does not show up in its
        // place.
        text = nNewLine >= 0 ? text.Mid(nNewLine + 1) : CString();
    }
    if (wide) {
        NMTTDISPINFOW* pInfo = (NMTTDISPINFOW*)pNMHDR;
        const int size = (int)(sizeof pInfo->szText / sizeof pInfo->szText[0]);
        // The conversion fails when the text does not fit into szText; the buffer is then emptied
        // so that no partial text is shown.
        if (::MultiByteToWideChar(CP_ACP, 0, text, -1, pInfo->szText, size) == 0)
            pInfo->szText[0] = 0;
        // Points at the buffer inside the notification, which is still there after the local text
        // is gone.
        pInfo->lpszText = pInfo->szText;
        return;
    }
    NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pNMHDR;
    // The narrow form cuts a long tip to fit, where the wide one leaves it empty.
    lstrcpynA(pInfo->szText, text, sizeof pInfo->szText);
    pInfo->lpszText = pInfo->szText;
}
