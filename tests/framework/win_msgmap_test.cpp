/*
 * Runs real windows, controls and menus through the message maps of small test classes and checks
 * what the handlers recorded. A test creates a hidden or visible popup, sends it messages
 * synchronously, and then reads public fields such as the log, the click point or a counter, so
 * the checks can follow the send directly. Commands are looked up in the derived map first and
 * then in the base map, while reflected notifications reach the child before the parent. Later
 * tests cover bar layout, menu updates, and the wrapping of GDI handles. Window objects live on
 * the stack, so a window must be gone before its object is.
 */
#include "afxwin.h"
#include <catch2/catch.hpp>
#include <vector>

namespace {

// Lies in the range from WM_APP up that Windows leaves to applications, so no system message
// shares the number.
const UINT kCustomMessage = WM_APP + 7;
// The number is assigned at run time, so it cannot be a constant in the map; ON_REGISTERED_MESSAGE
// reads it from this variable instead.
UINT g_nRegistered = ::RegisterWindowMessageA("OrrelinTestRegistered");

// The range ends at 2109, so ID_RANGE_LAST + 1 is 2110, which no map here handles and which serves
// as the unknown command.
enum { ID_BASE_ONLY = 2000, ID_OVERRIDDEN, ID_DISABLED, ID_RANGE_FIRST = 2100, ID_RANGE_LAST = 2109 };

// Supplies the lower of two chained maps. The log is shared with the derived class, so the order
// of its entries shows which level ran.
class CBaseTestWnd : public CWnd
{
public:
    std::vector<CString> log;

protected:
    void OnBaseOnly() { log.push_back("base only"); }
    void OnOverridden() { log.push_back("base overridden"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_COMMAND(ID_BASE_ONLY, OnBaseOnly)
    ON_COMMAND(ID_OVERRIDDEN, OnOverridden)
END_MESSAGE_MAP()

class CTestWnd : public CBaseTestWnd
{
public:
    CSize size;
    CPoint click;
    // Written by the handlers below so that a test can compare the decoded parameters after a
    // send.
    UINT nClickFlags = 0;
    std::vector<UINT> keys;
    // A value of -1 makes OnCreate refuse the window; 0 lets creation go on.
    int nCreateResult = 0;
    BOOL bThrowInCreate = FALSE;
    BOOL bDestroyed = FALSE;
    // Points to a flag outside the window object, which must stay valid until PostNcDestroy has
    // run. NULL means nobody is told.
    BOOL* pPostNcDestroyed = NULL;
    BOOL bDisabled = TRUE;

protected:
    // Logs before it throws or returns, so the attempt is recorded even when creation is made to
    // fail.
    int OnCreate(LPCREATESTRUCT lpcs)
    {
        log.push_back(CString("create ") + lpcs->lpszName);
        if (bThrowInCreate)
            AfxThrowNotSupportedException();
        return nCreateResult;
    }
    void OnSize(UINT, int cx, int cy) { size = CSize(cx, cy); }
    void OnLButtonDown(UINT nFlags, CPoint point)
    {
        nClickFlags = nFlags;
        click = point;
    }
    // Appends nRepCnt copies of the key, so 'Q' with a repeat count of 2 adds two entries and a
    // count of 0 adds none.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT) { keys.insert(keys.end(), nRepCnt, nChar); }
    void OnDestroy()
    {
        bDestroyed = TRUE;
        CWnd::OnDestroy();
    }
    // Gives the two parameters different weights so that a swap shows: 3 and 4 give 3004, whereas
    // 4 and 3 would give 4003.
    LRESULT OnCustom(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam * 1000 + lParam); }
    LRESULT OnRegistered(WPARAM, LPARAM) { return 4242; }
    // Hides the base function rather than overriding a virtual one. The entry for ID_OVERRIDDEN in
    // this class's own map is what makes it win.
    void OnOverridden() { log.push_back("derived overridden"); }
    void OnDisabled() { log.push_back("disabled ran"); }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(!bDisabled); }
    void OnRange(UINT nID)
    {
        CString s;
        s.Format("range %u", nID);
        log.push_back(s);
    }
    // Reports the last call a window object gets and does not delete the object, because the tests
    // create these windows on the stack.
    void PostNcDestroy() override
    {
        if (pPostNcDestroyed != NULL)
            *pPostNcDestroyed = TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// Naming CBaseTestWnd as the base links the two maps: ID_BASE_ONLY has no entry here and is found
// one level down, while ID_OVERRIDDEN stops at this level.
BEGIN_MESSAGE_MAP(CTestWnd, CBaseTestWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
    ON_MESSAGE(kCustomMessage, OnCustom)
    ON_REGISTERED_MESSAGE(g_nRegistered, OnRegistered)
    ON_COMMAND(ID_OVERRIDDEN, OnOverridden)
    ON_COMMAND(ID_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
END_MESSAGE_MAP()

BOOL CreatePopup(CWnd& wnd, LPCSTR name = "test")
{
    // Without WS_VISIBLE the popup stays hidden, and the NULL class name selects the framework's
    // default window class.
    return wnd.CreateEx(0, NULL, name, WS_POPUP, 10, 10, 200, 150, NULL, NULL);
}

void Command(CWnd& wnd, UINT nID)
{
    // A zero high word and a zero lParam make this look like a menu choice rather than a control's
    // notification. SendMessage returns after the handler has run, so callers can check the log at
    // once.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

} // namespace

TEST_CASE("Window messages reach the handlers of the message map with their parameters", "[window]")
{
    CTestWnd wnd;
    REQUIRE(CreatePopup(wnd, "first"));
    // The permanent map must give back the very object that created the window, not a temporary
    // wrapper around its handle.
    CHECK(CWnd::FromHandlePermanent(wnd.m_hWnd) == &wnd);
    CHECK(CWnd::FromHandle(wnd.m_hWnd) == &wnd);
    REQUIRE(!wnd.log.empty());
    CHECK(wnd.log[0] == "create first");

    wnd.MoveWindow(0, 0, 321, 123);
    CRect rc;
    wnd.GetClientRect(&rc);
    // WM_SIZE carries the client size, so the comparison is with the client rectangle and not with
    // the 321 by 123 passed to MoveWindow.
    CHECK(wnd.size == rc.Size());

    // The casts pack -5 as the 16-bit value 0xFFFB. The dispatcher has to sign-extend it, or the
    // handler would see 65531.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM((WORD)(short)-5, 17));
    CHECK(wnd.click == CPoint(-5, 17));
    CHECK(wnd.nClickFlags == (MK_LBUTTON | MK_SHIFT));

    // The low word of lParam is the repeat count, here 2.
    wnd.SendMessage(WM_KEYDOWN, 'Q', 2);
    CHECK(wnd.keys == std::vector<UINT>{ 'Q', 'Q' });

    CHECK(wnd.SendMessage(kCustomMessage, 3, 4) == 3004);
    CHECK(wnd.SendMessage(g_nRegistered) == 4242);
    // Messages without an entry get the default handling.
    wnd.SendMessage(WM_SETTEXT, 0, (LPARAM)"renamed");
    CString text;
    wnd.GetWindowText(text);
    CHECK(text == "renamed");

    // Kept aside because m_hWnd is NULL after destruction, and the last check needs the old handle
    // to show that the map has dropped it.
    HWND hWnd = wnd.m_hWnd;
    BOOL bPost = FALSE;
    wnd.pPostNcDestroyed = &bPost;
    CHECK(wnd.DestroyWindow());
    CHECK(wnd.bDestroyed);
    CHECK(bPost);
    CHECK(wnd.m_hWnd == NULL);
    CHECK(CWnd::FromHandlePermanent(hWnd) == NULL);
}

TEST_CASE("Commands are looked up in the class's map and then in its bases", "[window][command]")
{
    CTestWnd wnd;
    REQUIRE(CreatePopup(wnd));
    // Removes the "create test" entry left by OnCreate, so the comparison below covers the
    // commands alone.
    wnd.log.clear();
    Command(wnd, ID_BASE_ONLY);
    Command(wnd, ID_OVERRIDDEN);
    Command(wnd, ID_RANGE_FIRST);
    Command(wnd, ID_RANGE_LAST);
    Command(wnd, ID_RANGE_LAST + 1); // no handler
    CHECK(wnd.log == std::vector<CString>{ "base only", "derived overridden", "range 2100", "range 2109" });

    SECTION("a menu command disabled by its update handler does not run")
    {
        wnd.log.clear();
        // bDisabled starts as TRUE. A menu command is put to its update handler before it is
        // routed, so OnDisabled must not run until the flag is cleared.
        Command(wnd, ID_DISABLED);
        CHECK(wnd.log.empty());
        wnd.bDisabled = FALSE;
        Command(wnd, ID_DISABLED);
        CHECK(wnd.log == std::vector<CString>{ "disabled ran" });
    }
    SECTION("asking for a handler does not call it")
    {
        wnd.log.clear();
        // Passing a handler info structure turns OnCmdMsg into a query: it fills in the target and
        // returns TRUE if an entry exists, without calling it.
        AFX_CMDHANDLERINFO info = {};
        CHECK(wnd.OnCmdMsg(ID_BASE_ONLY, CN_COMMAND, NULL, &info));
        CHECK(info.pTarget == &wnd);
        CHECK_FALSE(wnd.OnCmdMsg(ID_RANGE_LAST + 1, CN_COMMAND, NULL, &info));
        CHECK(wnd.log.empty());
    }
}

TEST_CASE("A window whose creation fails is let go", "[window]")
{
    struct Case {
        const char* what;
        int nResult;
        BOOL bThrow;
        size_t nBoxes;
    };
    // A return of -1 fails quietly, while an exception is reported to the user, hence one message
    // box in the second case and none in the first.
    Case cases[] = { { "OnCreate returns -1", -1, FALSE, 0 }, { "OnCreate throws", 0, TRUE, 1 } };
    for (const Case& c : cases) {
        // Catch2 runs the test case again for each section and tells them apart by name, so the
        // texts in the table must differ.
        SECTION(c.what)
        {
            CPromptScript script;
            script.AnswerMessageBox(IDOK);
            CTestWnd wnd;
            wnd.nCreateResult = c.nResult;
            wnd.bThrowInCreate = c.bThrow;
            BOOL bPost = FALSE;
            wnd.pPostNcDestroyed = &bPost;
            CHECK_FALSE(CreatePopup(wnd));
            // The window had got far enough to receive WM_CREATE, so PostNcDestroy has to run even
            // though creation as a whole failed.
            CHECK(bPost);
            CHECK(wnd.m_hWnd == NULL);
            CHECK(script.GetShown().size() == c.nBoxes);
        }
    }
}

namespace {

// An edit control that refuses digits.
class CLetterEdit : public CEdit
{
protected:
    // Default() hands the current message on to the edit control. Returning without it swallows
    // the digit, so the control never sees the character.
    void OnChar(UINT nChar, UINT, UINT)
    {
        if (nChar < '0' || nChar > '9')
            Default();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLetterEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

const UINT kChildId = 300;
const UINT kCodeToParent = 1;
const UINT kCodeReflected = 2;

class CNotifyChild : public CWnd
{
public:
    int nReflected = 0;

protected:
    // The value stored in *pResult becomes the return value of the parent's WM_NOTIFY; 77 differs
    // from the parent's 55, so the result tells who answered.
    void OnReflected(NMHDR*, LRESULT* pResult)
    {
        ++nReflected;
        *pResult = 77;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyChild, CWnd)
    ON_NOTIFY_REFLECT(kCodeReflected, OnReflected)
END_MESSAGE_MAP()

class CNotifyParent : public CWnd
{
public:
    int nNotified = 0;

protected:
    void OnChildNotified(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // Adding the id checks both the sender and the number of calls: one notification from
        // child 300 gives 300, and a second would give 600.
        nNotified += (int)pNMHDR->idFrom;
        *pResult = 55;
    }
    DECLARE_MESSAGE_MAP()
};

// The parent also has an entry for kCodeReflected. If the child failed to take that code back, the
// result would be 55 and nNotified would grow.
BEGIN_MESSAGE_MAP(CNotifyParent, CWnd)
    ON_NOTIFY(kCodeToParent, kChildId, OnChildNotified)
    ON_NOTIFY(kCodeReflected, kChildId, OnChildNotified)
END_MESSAGE_MAP()

} // namespace

TEST_CASE("A subclassed control keeps its behaviour except where the map says otherwise", "[window]")
{
    CWnd parent;
    REQUIRE(CreatePopup(parent));
    // Created through the plain API, so no CWnd object is attached to the control until
    // SubclassDlgItem does it.
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                                   (HMENU)(UINT_PTR)kChildId, NULL, NULL);
    REQUIRE(hEdit != NULL);
    CLetterEdit edit;
    REQUIRE(edit.SubclassDlgItem(kChildId, &parent));
    CHECK(edit.m_hWnd == hEdit);
    for (char ch : { 'a', '1', 'b', '2' })
        edit.SendMessage(WM_CHAR, (WPARAM)ch, 1);
    CString text;
    edit.GetWindowText(text);
    CHECK(text == "ab");
    // Unsubclassing detaches the object but leaves the control alive, so the digit sent next
    // reaches the plain edit control and is accepted.
    CHECK(edit.UnsubclassWindow() == hEdit);
    edit.m_pfnSuper = NULL;
    ::SendMessageA(hEdit, WM_CHAR, '3', 1);
    parent.GetDlgItemText(kChildId, text);
    CHECK(text == "ab3");
}

TEST_CASE("Notifications go to the parent's map unless the child takes them back", "[window][command]")
{
    CNotifyParent parent;
    REQUIRE(CreatePopup(parent));
    CNotifyChild child;
    REQUIRE(child.Create(NULL, "child", WS_VISIBLE, CRect(0, 0, 50, 50), &parent, kChildId));
    NMHDR hdr = { child.m_hWnd, kChildId, kCodeToParent };
    CHECK(parent.SendMessage(WM_NOTIFY, kChildId, (LPARAM)&hdr) == 55);
    CHECK(parent.nNotified == (int)kChildId);
    CHECK(child.nReflected == 0);

    hdr.code = kCodeReflected;
    CHECK(parent.SendMessage(WM_NOTIFY, kChildId, (LPARAM)&hdr) == 77);
    CHECK(child.nReflected == 1);
    // Still 300 from the first notification: the child's reflected handler ended the routing
    // before the parent's map was searched.
    CHECK(parent.nNotified == (int)kChildId);
}

namespace {

// A bar taking a strip of the given height from the top of the free space.
class CStripBar : public CWnd
{
public:
    int nHeight = 20;

protected:
    // Takes its strip out of the shared rectangle, so the next bar sees what is left. In a 300 by
    // 200 frame, bars of 20 and 30 move the top to 50 and leave 300 by 150.
    LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        AFX_SIZEPARENTPARAMS* p = (AFX_SIZEPARENTPARAMS*)lParam;
        // Built from the old top, before the next line moves it past this bar.
        CRect rc(p->rect.left, p->rect.top, p->rect.right, p->rect.top + nHeight);
        p->rect.top += nHeight;
        p->sizeTotal.cy += nHeight;
        // hDWP is NULL during a query; the space is still subtracted, but no window is moved.
        if (p->hDWP != NULL)
            AfxRepositionWindow(p, m_hWnd, &rc);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStripBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CRect ChildRect(CWnd& child)
{
    CRect rc;
    child.GetWindowRect(&rc);
    // Turns screen coordinates into the parent's client coordinates, so the results compare
    // directly with layout rectangles.
    child.GetParent()->ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST_CASE("RepositionBars lays bars out and gives the rest to the leftover window", "[window]")
{
    CWnd frame;
    // A popup without a border has a client area as large as the window, so the expected
    // rectangles can use 300 by 200 directly.
    REQUIRE(frame.CreateEx(0, NULL, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    CStripBar bar1, bar2;
    bar2.nHeight = 30;
    CWnd view;
    // The bars' ids lie in the range 0xE800 to 0xE8FF given to RepositionBars; the view's 0xE900
    // lies outside it and names the leftover window.
    REQUIRE(bar1.Create(NULL, "", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, 0xE800));
    REQUIRE(bar2.Create(NULL, "", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, 0xE801));
    REQUIRE(view.Create(NULL, "", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, 0xE900));

    CRect rcQuery;
    frame.RepositionBars(0xE800, 0xE8FF, 0xE900, CWnd::reposQuery, &rcQuery);
    CHECK(rcQuery == CRect(0, 50, 300, 200));
    CHECK(ChildRect(view).Height() == 1); // a query moves nothing

    frame.RepositionBars(0xE800, 0xE8FF, 0xE900);
    CRect rc1 = ChildRect(bar1), rc2 = ChildRect(bar2);
    // Checks the sum of the heights, so the test does not depend on which bar is laid out first.
    CHECK(rc1.Height() + rc2.Height() == 50);
    CHECK(rc1.Width() == 300);
    CHECK(ChildRect(view) == CRect(0, 50, 300, 200));
}

TEST_CASE("Update handlers set menu items; items without handlers are disabled", "[window][command]")
{
    CTestWnd wnd;
    REQUIRE(CreatePopup(wnd));
    CMenu menu;
    REQUIRE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_BASE_ONLY, "Base");
    menu.AppendMenu(MF_STRING, ID_DISABLED, "Disabled");
    menu.AppendMenu(MF_STRING, ID_RANGE_LAST + 1, "Nothing");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = (UINT)menu.GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = menu.GetMenuItemID((int)state.m_nIndex);
        // TRUE asks for items without a handler to be disabled. ID_BASE_ONLY has no update handler
        // but does have a command handler, which is enough to keep it enabled.
        state.DoUpdate(&wnd, TRUE);
    }
    CHECK_FALSE(menu.GetMenuState(ID_BASE_ONLY, MF_BYCOMMAND) & MF_GRAYED);
    CHECK(menu.GetMenuState(ID_DISABLED, MF_BYCOMMAND) & MF_GRAYED);
    CHECK(menu.GetMenuState(ID_RANGE_LAST + 1, MF_BYCOMMAND) & MF_GRAYED);

    // The loop left the index at 3, past the last item. Menu updates work by position, so it has
    // to point at the first item again.
    state.m_nIndex = 0;
    state.m_nID = ID_BASE_ONLY;
    state.SetCheck(1);
    state.SetText("Renamed");
    CHECK(menu.GetMenuState(ID_BASE_ONLY, MF_BYCOMMAND) & MF_CHECKED);
    CString text;
    menu.GetMenuString(ID_BASE_ONLY, text, MF_BYCOMMAND);
    CHECK(text == "Renamed");
}

TEST_CASE("Device contexts and GDI objects wrap their handles", "[window][gdi]")
{
    CClientDC screen(NULL);
    CDC mem;
    REQUIRE(mem.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Compatible with the screen and not with mem, because a new memory DC holds a 1 by 1
    // monochrome bitmap and would give a monochrome result.
    REQUIRE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
    // The previous bitmap is kept so that it can be selected back before bitmap is destroyed; GDI
    // does not delete a bitmap that is still selected into a DC.
    CBitmap* pOld = mem.SelectObject(&bitmap);
    REQUIRE(pOld != NULL);
    mem.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    CBrush red(RGB(255, 0, 0));
    CRect rc(5, 5, 10, 10);
    mem.FillRect(&rc, &red);
    CHECK(mem.GetPixel(7, 7) == RGB(255, 0, 0));
    CHECK(mem.GetPixel(2, 2) == RGB(255, 255, 255));

    // The extents take effect in this mapping mode but are ignored in MM_TEXT, so the mode is set
    // first. With 100 logical units to 10 pixels, 50 by 30 becomes 5 by 3.
    mem.SetMapMode(MM_ANISOTROPIC);
    mem.SetWindowExt(100, 100);
    mem.SetViewportExt(10, 10);
    CSize size(50, 30);
    mem.LPtoDP(&size);
    CHECK(size == CSize(5, 3));

    // A handle without an object gets one temporary object until idle time.
    CPen* pTemp = CPen::FromHandle((HPEN)::GetStockObject(BLACK_PEN));
    CHECK(CPen::FromHandle((HPEN)::GetStockObject(BLACK_PEN)) == pTemp);
    CHECK(CGdiObject::FromHandle(red.m_hObject) == &red);
    mem.SelectObject(pOld);
    // Frees the temporary wrappers as idle processing would, so pTemp must not be used after this
    // call.
    AfxDeleteTempMaps();
}

namespace {

// An edit that counts its own changes and a window that colours its controls.
class CCountingEdit : public CEdit
{
public:
    int nChanges = 0;

protected:
    void OnChange() { ++nChanges; }
    DECLARE_MESSAGE_MAP()
};

// The edit sends EN_CHANGE to its parent; the reflecting entry lets the control count the change
// itself.
BEGIN_MESSAGE_MAP(CCountingEdit, CEdit)
    ON_EN_CHANGE_REFLECT(OnChange)
END_MESSAGE_MAP()

class CColourWnd : public CWnd
{
public:
    CBrush brush{ RGB(1, 2, 3) };
    // Starts at a value that is not one of the CTLCOLOR_ kinds, so a handler that never ran cannot
    // pass the check.
    UINT nLastKind = 99;
    UINT nSysCommand = 0;
    short zDelta = 0;
    CPoint movedTo;

protected:
    // Returns a handle that the member brush still owns, so it stays valid as long as the window
    // object does.
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor)
    {
        nLastKind = nCtlColor;
        return (HBRUSH)brush.m_hObject;
    }
    void OnSysCommand(UINT nID, LPARAM lParam)
    {
        nSysCommand = nID;
        CWnd::OnSysCommand(nID, lParam);
    }
    BOOL OnMouseWheel(UINT, short delta, CPoint)
    {
        zDelta = delta;
        return TRUE;
    }
    void OnMove(int x, int y) { movedTo = CPoint(x, y); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourWnd, CWnd)
    ON_WM_CTLCOLOR()
    ON_WM_SYSCOMMAND()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOVE()
END_MESSAGE_MAP()

} // namespace

TEST_CASE("Control colours, system commands, wheel and moves reach their handlers; controls take back their changes",
          "[window]")
{
    CColourWnd wnd;
    REQUIRE(CreatePopup(wnd));
    CCountingEdit edit;
    REQUIRE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &wnd, kChildId));
    edit.SetWindowText("abc");
    CHECK(edit.nChanges == 1);

    struct Case {
        UINT message;
        UINT nKind;
    };
    Case cases[] = { { WM_CTLCOLOREDIT, CTLCOLOR_EDIT }, { WM_CTLCOLORSTATIC, CTLCOLOR_STATIC },
                     { WM_CTLCOLORBTN, CTLCOLOR_BTN }, { WM_CTLCOLORLISTBOX, CTLCOLOR_LISTBOX } };
    CClientDC dc(&edit);
    for (const Case& c : cases) {
        // The same DC and control are sent with each message, so the message number alone decides
        // which kind the handler is given.
        CHECK(wnd.SendMessage(c.message, (WPARAM)dc.m_hDC, (LPARAM)edit.m_hWnd) == (LRESULT)wnd.brush.m_hObject);
        CHECK(wnd.nLastKind == c.nKind);
    }
    wnd.SendMessage(WM_SYSCOMMAND, SC_KEYMENU, 0);
    CHECK(wnd.nSysCommand == SC_KEYMENU);
    // The wheel distance sits in the high word of wParam as a signed 16-bit value, so -120 has to
    // survive the cast to WORD and back.
    CHECK(wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(5, 5)) == TRUE);
    CHECK(wnd.zDelta == -120);
    // SWP_NOSIZE makes the two zero sizes irrelevant. The popup has no border, so the client
    // origin reported by WM_MOVE equals the window position.
    wnd.SetWindowPos(NULL, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK(wnd.movedTo == CPoint(33, 44));
}
