/*
 * Ties CWnd objects to window handles and turns window messages into handler calls. CreateEx
 * attaches the object from a hook before the first message arrives, and SubclassWindow does so for
 * an existing window; both install AfxWndProc. A message then passes through AfxCallWndProc and
 * WindowProc to OnWndMsg, which routes commands and notifications and looks the others up in the
 * message map; unhandled ones go to DefWindowProc. The handle map and the current message are
 * shared state, and Default depends on the latter. After WM_NCDESTROY the object is detached and
 * PostNcDestroy runs, which may delete it.
 */
#include "afxwnd.h"
#include "afxcmdui.h"
#include "afxdc.h"
#include "afxdlgdata.h"
#include "afxexcept.h"
#include "afxhandlemap.h"
#include "afxmenu.h"
#include "afxprompt.h"
#include "afxthread.h"
#include <shellapi.h>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Permanent objects enter this map through Attach. FromHandle may add temporary ones, and the
// lambda is how the map writes the handle into an object.
CHandleMap<CWnd, HWND>& WndMap()
{
    // Never destroyed: static window objects look it up when they go.
    static auto* s_pMap = new CHandleMap<CWnd, HWND>([](CWnd* p, HWND h) { p->m_hWnd = h; });
    return *s_pMap;
}

// The message being handled, set and put back by AfxCallWndProc. Only hwnd, message, wParam and
// lParam are filled in there.
MSG g_currentMsg = {};

// The object waiting for the next window the thread creates. Still set after the creation call, it
// means that no window was ever attached to it.
CWnd* g_pWndInit = NULL;
HHOOK g_hHookCreate = NULL;

LRESULT CALLBACK CreateHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && g_pWndInit != NULL) {
        CWnd* pWnd = g_pWndInit;
        // Cleared at once, so that child windows created while this one is being set up are not
        // attached to the same object.
        g_pWndInit = NULL;
        HWND hWnd = (HWND)wParam;
        pWnd->Attach(hWnd);
        WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
        // If the class already uses AfxWndProc, m_pfnSuper stays NULL; calling it as the earlier
        // procedure would lead straight back here without end.
        if (pfnOld != AfxWndProc)
            pWnd->m_pfnSuper = pfnOld;
    }
    return CallNextHookEx(g_hHookCreate, nCode, wParam, lParam);
}

// Asks update handlers whether a menu or accelerator command is enabled before it runs.
class CTestCmdUI : public CCmdUI
{
public:
    // Starts as TRUE, so a command that no update handler speaks for is run.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};

void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    // With bOnlyPerm, a child without a permanent object gets no message, but its own children are
    // still visited when bDeep is set. Permanent ones are called directly, without SendMessageA.
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != NULL; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        if (!bOnlyPerm)
            ::SendMessageA(hChild, message, wParam, lParam);
        else if (CWnd* pWnd = CWnd::FromHandlePermanent(hChild))
            AfxCallWndProc(pWnd, hChild, message, wParam, lParam);
        if (bDeep)
            SendToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// Children first, then their descendants.
HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    HWND hChild = ::GetDlgItem(hWnd, nID);
    // A direct child with the right ID but no permanent object does not end the search when
    // bOnlyPerm is set; the levels below are still tried.
    if (hChild != NULL && (!bOnlyPerm || CWnd::FromHandlePermanent(hChild) != NULL))
        return hChild;
    for (hChild = ::GetTopWindow(hWnd); hChild != NULL; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        HWND hFound = FindDescendant(hChild, nID, bOnlyPerm);
        if (hFound != NULL)
            return hFound;
    }
    return NULL;
}

} // namespace

// These four wrap the special insert-after values so that SetWindowPos can take them as CWnd
// pointers. They are not in the handle map, so their destructors destroy no window.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Pointers to temporary objects obtained from FromHandle, GetDC or GetMenu are invalid after this,
// so no caller may still be using one.
void AfxDeleteTempMaps()
{
    WndMap().DeleteTemp();
    AfxDeleteTempDCMap();
    AfxDeleteTempGdiMap();
    AfxDeleteTempMenuMap();
}

// Never NULL. It points at the shared record, so a caller that needs the message after its handler
// has returned must copy it.
const MSG* AfxGetCurrentMessage()
{
    return &g_currentMsg;
}

// The hook covers the current thread only. The window must be created right after this call and
// AfxUnhookWindowCreate called next, or an unrelated window would be attached to pWnd.
void AfxHookWindowCreate(CWnd* pWnd)
{
    if (g_hHookCreate == NULL)
        g_hHookCreate = SetWindowsHookExA(WH_CBT, CreateHook, NULL, GetCurrentThreadId());
    g_pWndInit = pWnd;
}

// FALSE means that the waiting object never got a window. If OnCreate makes a child through
// CreateEx, the inner call removes the hook and the outer one finds both globals NULL; that still
// gives TRUE, as the outer window was attached earlier.
BOOL AfxUnhookWindowCreate()
{
    if (g_hHookCreate != NULL) {
        UnhookWindowsHookEx(g_hHookCreate);
        g_hHookCreate = NULL;
    }
    if (g_pWndInit != NULL) {
        g_pWndInit = NULL;
        return FALSE;
    }
    return TRUE;
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::vector<CString> s_names; // class names handed out stay valid
    CString name;
    // The name is made of all four values, so equal requests share one class. CS_DBLCLKS, for
    // example, gives a name that begins with Afx:8: and goes on with the three handles.
    name.Format("Afx:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
    for (const CString& s : s_names)
        if (s == name)
            return s;
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    // CreateEx puts AfxWndProc over this procedure, which then becomes the m_pfnSuper of the
    // window.
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    WNDCLASSA existing;
    // A class already registered under this name is used as it stands; only a failed registration
    // throws.
    if (!GetClassInfoA(wc.hInstance, name, &existing) && !RegisterClassA(&wc))
        AfxThrowResourceException();
    s_names.push_back(name);
    return s_names.back();
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // A window can keep this procedure after its object was detached; its messages then get the
    // default handling.
    if (pWnd == NULL)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Handlers cause further messages that come through here before they return. If OnSize moves a
    // child, the child's WM_SIZE replaces the record for a while, and putting the old one back
    // lets a later Default in OnSize pass on the right message.
    MSG previous = g_currentMsg;
    g_currentMsg.hwnd = hWnd;
    g_currentMsg.message = nMsg;
    g_currentMsg.wParam = wParam;
    g_currentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // A CException must not travel through the system code that called the window procedure,
        // so it ends here and its processing supplies the message's result.
        lResult = AfxProcessWndProcException(e, &g_currentMsg);
        e->Delete();
    }
    // The lookup compares pointers without reading pWnd, so an object that left the map during the
    // handler is not touched.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        // The window is gone: give back its procedure and let the object go.
        if (pWnd->m_pfnSuper != NULL && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == AfxWndProc)
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
        pWnd->Detach();
        // The end of the main window ends the program.
        CWinThread* pThread = AfxGetThread();
        if (pThread != NULL && pThread->m_pMainWnd == pWnd) {
            // Cleared before PostNcDestroy, which may delete the object this points to.
            pThread->m_pMainWnd = NULL;
            ::PostQuitMessage(0);
        }
        // Nothing may use pWnd after this call, because classes such as CView delete themselves in
        // it.
        pWnd->PostNcDestroy();
    }
    g_currentMsg = previous;
    return lResult;
}

// lpRect is in client coordinates of the parent, which is why the current window rectangle is
// mapped before the two are compared.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect, UINT nExtraFlags)
{
    HWND hWndParent = ::GetParent(hWnd);
    CRect rcOld;
    ::GetWindowRect(hWnd, &rcOld);
    ::MapWindowPoints(NULL, hWndParent, (LPPOINT)&rcOld, 2);
    // An unchanged rectangle is left alone to spare a needless move; nExtraFlags then have no
    // effect either.
    if (rcOld == *lpRect)
        return;
    // DeferWindowPos may return a different handle, so its result must be stored. It returns NULL
    // on failure, and windows that follow are then moved directly.
    if (lpLayout != NULL && lpLayout->hDWP != NULL)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, NULL, lpRect->left, lpRect->top,
                                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                          SWP_NOACTIVATE | SWP_NOZORDER | nExtraFlags);
    else
        ::SetWindowPos(hWnd, NULL, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER | nExtraFlags);
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(NULL), m_pfnSuper(NULL)
{
}

// Only wraps the handle. It is not entered in the map, so the destructor leaves the window alone.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnSuper(NULL)
{
}

// Derived parts are already gone here, so messages sent during this destruction reach only CWnd's
// own handlers. A class that needs its OnDestroy to run must destroy the window earlier.
CWnd::~CWnd()
{
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this)
        DestroyWindow();
}

// Callers use it on NULL pointers.
__attribute__((optimize("no-delete-null-pointer-checks"))) HWND CWnd::GetSafeHwnd() const
{
    // The volatile pointer and the attribute above keep the compiler from assuming that this is
    // never NULL and dropping the test.
    const volatile CWnd* self = this;
    return self == NULL ? NULL : m_hWnd;
}

HWND CWnd::GetSafeOwner_(HWND hParent)
{
    HWND hWnd = hParent;
    // Without a main window, GetSafeHwnd turns the NULL pointer into a NULL handle, and the result
    // is no owner.
    if (hWnd == NULL)
        hWnd = AfxGetMainWnd()->GetSafeHwnd();
    // A popup cannot be owned by a child window.
    while (hWnd != NULL && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    // A window disabled under a modal dialog passes the ownership on to the dialog last active
    // over it; floating bars and modeless windows over an enabled one own nothing.
    if (hParent == NULL && hWnd != NULL && !::IsWindowEnabled(hWnd))
        hWnd = ::GetLastActivePopup(hWnd);
    return hWnd;
}

// The result may be a temporary object that lasts only until AfxDeleteTempMaps, so it must not be
// stored.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    return WndMap().FromHandle(hWnd);
}

// Unlike FromHandle it creates nothing: a window without an attached object gives NULL.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd == NULL ? NULL : WndMap().LookupPermanent(hWnd);
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // An object holds one handle at a time. Attaching does not change the window procedure;
    // CreateHook and SubclassWindow do that themselves.
    if (hWndNew == NULL || m_hWnd != NULL)
        return FALSE;
    m_hWnd = hWndNew;
    WndMap().SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) {
        // An object that merely wraps a handle must not remove the entry of the object really
        // attached to it.
        if (WndMap().LookupPermanent(hWnd) == this)
            WndMap().RemoveHandle(hWnd);
        m_hWnd = NULL;
    }
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd) || FromHandlePermanent(hWnd) != NULL || !Attach(hWnd))
        return FALSE;
    // Done after Attach, so the first message to reach AfxWndProc already finds its object.
    WNDPROC pfnOld = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    if (pfnOld != AfxWndProc)
        m_pfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    // The procedure is put back while m_hWnd is still set; Detach clears it.
    if (m_pfnSuper != NULL)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = NULL;
    return Detach();
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is added whatever the caller passes, so the menu argument carries the child ID. A
    // rectangle of 10, 10, 110, 60 becomes a position of 10, 10 and a size of 100 by 50.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID,
                    (LPVOID)pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // pParentWnd may be NULL, which GetSafeHwnd turns into no parent.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCTA cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // The object is let go as if its window had ended, so after FALSE the caller must not rely
        // on an object that deletes itself in PostNcDestroy.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    // The first messages, WM_CREATE among them, arrive before this returns, and m_hWnd is already
    // set for them by the hook.
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // A window that never came to be is let go here; one destroyed during creation already was,
    // through WM_NCDESTROY.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Tests the local handle, because the object may have been deleted by now.
    return hWnd != NULL;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // A caller that names no class gets a shared one with the arrow cursor and double-click
    // messages.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL)
        return FALSE;
    // Both values are taken before the call, during which this object may be deleted.
    BOOL bPermanent = FromHandlePermanent(m_hWnd) == this;
    HWND hWnd = m_hWnd;
    BOOL bResult = ::DestroyWindow(hWnd);
    // A permanent object was let go through WM_NCDESTROY and may be deleted by now.
    if (!bPermanent)
        m_hWnd = NULL;
    return bResult;
}

void CWnd::PostNcDestroy()
{
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps the built-in behaviour of a subclassed control for messages that the object does not
    // handle.
    if (m_pfnSuper != NULL)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Sends on the message as it arrived; changes a handler makes to its own arguments do not count.
// It is meaningful only while a message is being handled.
LRESULT CWnd::Default()
{
    return DefWindowProc(g_currentMsg.message, g_currentMsg.wParam, g_currentMsg.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        // FALSE leaves the command to DefWindowProc, as WindowProc does with each unhandled
        // message.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* pNMHDR = (const NMHDR*)lParam;
        return pNMHDR != NULL && pNMHDR->hwndFrom != NULL && OnNotify(wParam, lParam, pResult);
    }
    // wParam is 0 when a menu item is to be drawn or measured. There is no control to ask then,
    // and the message goes to the map below.
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && wParam != 0 && lParam != 0) {
        // An owner-drawn control may draw itself (ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, ...)).
        HWND hWndCtrl = message == WM_DRAWITEM ? ((const DRAWITEMSTRUCT*)lParam)->hwndItem
                                               : ::GetDlgItem(m_hWnd, (int)((const MEASUREITEMSTRUCT*)lParam)->CtlID);
        CWnd* pChild = FromHandlePermanent(hWndCtrl);
        // If the control declines, this window's own map is still searched.
        if (pChild != NULL && pChild != this && pChild->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    // The WM_CTLCOLOR* messages share one entry.
    UINT nEntryMessage = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC ? (UINT)WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nEntryMessage, 0, 0);
    return pEntry != NULL && DispatchWindowMessage(pEntry, message, wParam, lParam, pResult);
}

BOOL CWnd::DispatchWindowMessage(const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam, LPARAM lParam,
                                 LRESULT* pResult)
{
    // The casts through short keep coordinates signed: a low word of 0xFFF6 gives -10, as happens
    // left of the client area while the mouse is captured.
    CPoint point((int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam));
    // Stays 0 for handlers that return nothing.
    LRESULT r = 0;
    AFX_PMSG pfn = e->pfn;
    // Registered message entries keep their number's variable in place of the signature.
    UINT_PTR nSig = e->nMessage == 0xC000 ? (UINT_PTR)AfxSig_lwl : e->nSig;
    // The signature code decides how wParam and lParam are unpacked. A handler must really have
    // the signature its entry names, since nothing here checks it.
    switch (nSig) {
    case AfxSig_vv:
        AfxCallHandler<void>(this, pfn);
        break;
    case AfxSig_bv:
        r = AfxCallHandler<BOOL>(this, pfn);
        break;
    case AfxSig_vw:
        AfxCallHandler<void, UINT>(this, pfn, (UINT)wParam);
        break;
    case AfxSig_lwl:
        r = AfxCallHandler<LRESULT, WPARAM, LPARAM>(this, pfn, wParam, lParam);
        break;
    // The int result matters: -1 from a WM_CREATE handler makes the window creation fail.
    case AfxSig_is:
        r = AfxCallHandler<int, LPCREATESTRUCT>(this, pfn, (LPCREATESTRUCT)lParam);
        break;
    // Sizes are taken unsigned, unlike the coordinates in point, so a width above 32767 stays
    // positive.
    case AfxSig_vwii:
        AfxCallHandler<void, UINT, int, int>(this, pfn, (UINT)wParam, (int)LOWORD(lParam), (int)HIWORD(lParam));
        break;
    case AfxSig_vwp:
        AfxCallHandler<void, UINT, CPoint>(this, pfn, (UINT)wParam, point);
        break;
    case AfxSig_vwww:
        AfxCallHandler<void, UINT, UINT, UINT>(this, pfn, (UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam));
        break;
    // Window arguments come from FromHandle, so the handler may receive a temporary object that it
    // must not keep.
    case AfxSig_vW:
        AfxCallHandler<void, CWnd*>(this, pfn, FromHandle((HWND)wParam));
        break;
    case AfxSig_bD:
        r = AfxCallHandler<BOOL, CDC*>(this, pfn, CDC::FromHandle((HDC)wParam));
        break;
    // The position is sign-extended: 0xFFFF arrives as 0xFFFFFFFF, which reads as -1 when cast to
    // int.
    case AfxSig_vwwx:
        AfxCallHandler<void, UINT, UINT, CScrollBar*>(this, pfn, (UINT)LOWORD(wParam), (UINT)(short)HIWORD(wParam),
                                                      (CScrollBar*)FromHandle((HWND)lParam));
        break;
    case AfxSig_bWww:
        r = AfxCallHandler<BOOL, CWnd*, UINT, UINT>(this, pfn, FromHandle((HWND)wParam), (UINT)LOWORD(lParam),
                                                    (UINT)HIWORD(lParam));
        break;
    case AfxSig_iWww:
        r = AfxCallHandler<int, CWnd*, UINT, UINT>(this, pfn, FromHandle((HWND)wParam), (UINT)LOWORD(lParam),
                                                   (UINT)HIWORD(lParam));
        break;
    // A context menu asked for from the keyboard has an lParam of -1, which gives the point -1,
    // -1.
    case AfxSig_vWp:
        AfxCallHandler<void, CWnd*, CPoint>(this, pfn, FromHandle((HWND)wParam), point);
        break;
    case AfxSig_vMwb:
        AfxCallHandler<void, CMenu*, UINT, BOOL>(this, pfn, CMenu::FromHandle((HMENU)wParam), (UINT)LOWORD(lParam),
                                                 (BOOL)HIWORD(lParam));
        break;
    case AfxSig_vwwh:
        AfxCallHandler<void, UINT, UINT, HMENU>(this, pfn, (UINT)LOWORD(wParam), (UINT)HIWORD(wParam), (HMENU)lParam);
        break;
    case AfxSig_vwWb:
        AfxCallHandler<void, UINT, CWnd*, BOOL>(this, pfn, (UINT)LOWORD(wParam), FromHandle((HWND)lParam),
                                                (BOOL)HIWORD(wParam));
        break;
    case AfxSig_vbWW:
        // WPARAM: the child being deactivated; LPARAM: the child being activated.
        AfxCallHandler<void, BOOL, CWnd*, CWnd*>(this, pfn, (BOOL)(m_hWnd == (HWND)lParam), FromHandle((HWND)lParam),
                                                 FromHandle((HWND)wParam));
        break;
    case AfxSig_vh:
        AfxCallHandler<void, HDROP>(this, pfn, (HDROP)wParam);
        break;
    case AfxSig_vmmi:
        AfxCallHandler<void, MINMAXINFO*>(this, pfn, (MINMAXINFO*)lParam);
        break;
    case AfxSig_bb:
        r = AfxCallHandler<BOOL, BOOL>(this, pfn, (BOOL)wParam);
        break;
    case AfxSig_vt:
        AfxCallHandler<void, UINT_PTR>(this, pfn, (UINT_PTR)wParam);
        break;
    // The original message number gives the control type: WM_CTLCOLORSTATIC minus
    // WM_CTLCOLORMSGBOX is 0x138 - 0x132 = 6, which is CTLCOLOR_STATIC.
    case AfxSig_hDWw:
        r = (LRESULT)AfxCallHandler<HBRUSH, CDC*, CWnd*, UINT>(this, pfn, CDC::FromHandle((HDC)wParam),
                                                              FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
        break;
    // Uses the signed point, as a window may lie at negative coordinates.
    case AfxSig_vii:
        AfxCallHandler<void, int, int>(this, pfn, point.x, point.y);
        break;
    case AfxSig_vbw:
        AfxCallHandler<void, BOOL, UINT>(this, pfn, (BOOL)wParam, (UINT)lParam);
        break;
    case AfxSig_vwl:
        AfxCallHandler<void, UINT, LPARAM>(this, pfn, (UINT)wParam, lParam);
        break;
    // The wheel distance is signed: one notch towards the user is 0xFF88, or -120.
    case AfxSig_bwsp:
        r = AfxCallHandler<BOOL, UINT, short, CPoint>(this, pfn, (UINT)LOWORD(wParam), (short)HIWORD(wParam), point);
        break;
    case AfxSig_lp:
        r = AfxCallHandler<LRESULT, CPoint>(this, pfn, point);
        break;
    // An unknown signature counts as unhandled, so the message gets its default processing.
    default:
        return FALSE;
    }
    (void)message;
    *pResult = r;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    // A control passes its handle in lParam; menus and accelerators pass none.
    if (hWndCtrl == NULL) {
        // Menus and accelerators: a command whose update handler disables it is not run.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // The update request takes the same OnCmdMsg route as the command itself, so whoever would
        // handle the command can disable it.
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 from a menu and 1 from an accelerator; both become the same code, so
        // one handler serves them.
        nCode = CN_COMMAND;
    } else {
        // The control may take its own notification back (ON_CONTROL_REFLECT).
        CWnd* pChild = FromHandlePermanent(hWndCtrl);
        LRESULT lResult = 0;
        if (pChild != NULL && pChild != this && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &lResult))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom);
    if (pChild != NULL && pChild != this && pChild->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify = { pResult, pNMHDR };
    // The code goes into the low word and WM_NOTIFY into the high word: NM_CLICK, -2, becomes
    // 0x004EFFFE. WM_COMMAND codes from controls are at most 0xFFFF, so the two kinds cannot be
    // confused.
    return OnCmdMsg((UINT)pNMHDR->idFrom, (int)MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, NULL);
}

// Runs on the control, with a message its parent received. Reflected entries are found under
// WM_REFLECT_BASE plus the message number, apart from the control's ordinary ones; FALSE lets the
// parent go on looking for a handler.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (e == NULL)
            return FALSE;
        // The handler returns nothing, so a matching entry always keeps the notification from the
        // parent.
        AfxCallHandler<void>(this, e->pfn);
        *pResult = 0;
        return TRUE;
    }
    if (message != WM_NOTIFY) {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, 0, 0);
        // Owner-draw entries must use the WPARAM and LPARAM signature; another one is treated as
        // not found.
        if (e == NULL || e->nSig != AfxSig_lwl)
            return FALSE;
        *pResult = AfxCallHandler<LRESULT, WPARAM, LPARAM>(this, e->pfn, wParam, lParam);
        return TRUE;
    }
    NMHDR* pNMHDR = (NMHDR*)lParam;
    // Notification codes are often negative and are cut to 16 bits for the search, so -2 is looked
    // up as 0xFFFE.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, (WORD)pNMHDR->code, 0);
    if (e == NULL)
        return FALSE;
    *pResult = 0;
    // The result was set to 0 beforehand, which stands unless the handler writes another.
    AfxCallHandler<void, NMHDR*, LRESULT*>(this, e->pfn, pNMHDR, pResult);
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // GetParent gives the owner of a popup window, so the walk can go on from a dialog to the
    // window that owns it.
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // Tested after the window had its turn, so hWndStop itself is asked too. If it is not met,
        // the walk runs to the top.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        // An exception ends the exchange at once; what was transferred before it is not undone.
        DoDataExchange(&dx);
    } catch (CException* e) {
        // A validation failure was reported where it happened.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return AfxPromptMessageBox(m_hWnd, lpszText, lpszCaption, nType, 0);
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    // One record is passed to the bars in turn. Starting from 0, 0, 400, 300, a bar that takes 28
    // pixels at the top leaves 0, 28, 400, 300 for those after it.
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // A query opens no batch. The 8 is only a starting size, as the batch grows when more windows
    // are added.
    layout.hDWP = (nFlags & reposQuery) ? NULL : ::BeginDeferWindowPos(8);
    HWND hWndLeftOver = NULL;
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild != NULL; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT)) {
        UINT nID = (UINT)::GetDlgCtrlID(hChild);
        // Only remembered here, since its rectangle is not known until the bars have answered.
        if (nID == nIDLeftOver)
            hWndLeftOver = hChild;
        else if (nID >= nIDFirst && nID <= nIDLast && FromHandlePermanent(hChild) != NULL)
            ::SendMessageA(hChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
    if (nFlags & reposQuery) {
        // A stretched query reports the space left over, any other the total size the bars asked
        // for.
        if (bStretch)
            ::CopyRect(lpRectParam, &layout.rect);
        else
            ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver != NULL) {
        CRect rc(layout.rect);
        // Here lpRectParam holds margins, not a rectangle: 2 on each side turns 0, 28, 400, 300
        // into 2, 30, 398, 298.
        if ((nFlags & reposExtra) && lpRectParam != NULL) {
            rc.left += lpRectParam->left;
            rc.top += lpRectParam->top;
            rc.right -= lpRectParam->right;
            rc.bottom -= lpRectParam->bottom;
        }
        AfxRepositionWindow(&layout, hWndLeftOver, &rc);
    }
    // Moves the batched windows together. The handle may have become NULL since the start, when
    // deferring failed.
    if (layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    HWND hWnd = FindDescendant(m_hWnd, nID, bOnlyPerm);
    // Without bOnlyPerm the result may be a temporary object.
    return bOnlyPerm ? FromHandlePermanent(hWnd) : FromHandle(hWnd);
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    // Stops at the first window that is not a child, so the owner of a popup is not followed.
    while ((::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD) && ::GetParent(hWnd) != NULL)
        hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // A missing control gives an empty string and 0, just like an empty one.
    int n = hItem != NULL ? ::GetWindowTextLengthA(hItem) : 0;
    char* p = rString.GetBuffer(n);
    int nGot = hItem != NULL ? ::GetWindowTextA(hItem, p, n + 1) : 0;
    // Uses the count really copied, because the length reported beforehand may be larger than the
    // text.
    rString.ReleaseBuffer(nGot);
    return nGot;
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    char* p = rString.GetBuffer(n);
    int nGot = ::GetWindowTextA(m_hWnd, p, n + 1);
    rString.ReleaseBuffer(nGot);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = GetStyle();
    // Removal comes first, so a bit named in both masks ends up set. Removing 4 from 5 and adding
    // 8 gives 9.
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, (LONG_PTR)dwNew);
    // Some style changes show only after SetWindowPos with a flag such as SWP_FRAMECHANGED; with 0
    // the caller must see to that.
    if (nFlags != 0)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Works like ModifyStyle, but on the extended style bits.
    DWORD dwStyle = GetExStyle();
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, (LONG_PTR)dwNew);
    if (nFlags != 0)
        ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Treats the RECT as two points, left/top and right/bottom, which lie one after the other in
// memory.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A NULL pWndInsertAfter becomes a NULL handle, which equals HWND_TOP; pass SWP_NOZORDER to
    // keep the order.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter->GetSafeHwnd(), x, y, cx, cy, nFlags);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    HWND hWndCenter = pAlternateOwner != NULL ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child is centred in its parent, even when pAlternateOwner is given.
    if (GetStyle() & WS_CHILD)
        hWndCenter = ::GetParent(m_hWnd);
    CRect rcDlg, rcCenter;
    ::GetWindowRect(m_hWnd, &rcDlg);
    if (hWndCenter != NULL) {
        ::GetWindowRect(hWndCenter, &rcCenter);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcCenter, 0);
    }
    // A centre window from 100 to 900 and a width of 300 give 500 - 150 = 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - rcDlg.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcDlg.Height() / 2;
    if (!(GetStyle() & WS_CHILD)) {
        // Keep the whole window on the work area where it fits.
        CRect rcWork;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
        // The left and top limits are applied last, so a window too large keeps its upper left
        // corner visible: 1200 wide on an area from 0 to 1024, x is first cut to -176 and then
        // raised to 0.
        x = std::max<int>(rcWork.left, std::min<int>(x, rcWork.right - rcDlg.Width()));
        y = std::max<int>(rcWork.top, std::min<int>(y, rcWork.bottom - rcDlg.Height()));
    }
    if (GetStyle() & WS_CHILD) {
        // A child is positioned in client coordinates of its parent, while the values so far are
        // screen coordinates.
        POINT pt = { x, y };
        ::ScreenToClient(hWndCenter, &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // NULL takes the menu off the window. The previous menu is not destroyed by this.
    return ::SetMenu(m_hWnd, pMenu != NULL ? pMenu->m_hMenu : NULL);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

CDC* CWnd::GetDC()
{
    // The caller must give the DC back through ReleaseDC; deleting the temporary map does not
    // replace that.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return ::ReleaseDC(m_hWnd, pDC->m_hDC);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar) const
{
    SCROLLINFO info;
    // On failure info is not filled in, so 0 is returned before it is read.
    if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    int nLimit = info.nMax;
    // The last reachable position leaves a full page in view: a maximum of 99 with a page of 10
    // gives 99 - 9 = 90. A page larger than the range gives nMin.
    if (info.nPage > 1)
        nLimit -= (int)info.nPage - 1;
    return nLimit < info.nMin ? info.nMin : nLimit;
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
    // Standard scroll bars belong to the window's frame and are not controls, so there is no
    // object to return.
    return NULL;
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

// The handlers from here on are what a derived handler calls to get the standard behaviour. They
// ignore their arguments and forward the current message, so they belong inside the handler of
// that same message.
int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// Where a handler has a result, the default procedure's answer is handed back, cast to the
// handler's type.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
BOOL CWnd::OnQueryNewPalette() { return (BOOL)Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
// The default procedure's result is the brush handle for the control's background.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
// Returned uncast, as the hit-test code is the message's whole result.
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnRenderFormat(UINT) { Default(); }
void CWnd::OnRenderAllFormats() { Default(); }
void CWnd::OnDestroyClipboard() { Default(); }
