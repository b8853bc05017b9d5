/*
 * Exercises the application object directly, mostly without a main window: the pinned current
 * document and view, the message filter, idle painting, exceptions leaving a window procedure, the
 * user's interruption, window classes, file matching, ruler geometry and a failing start-up. The
 * tests share the one application returned by TestApp, so a test that installs a filter, a painter
 * or a registry key takes it back before it ends. Failures surface as an error dialog followed by
 * a thrown CUserException, so a CPromptScript with an answer must be in place before the failing
 * call.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "view/CurrentDocGuard.h"
#include "app/MapFileSignature.h"
#include "app/QNDocTemplate.h"
#include "app/mdichild.h"
#include "core/services/error.h"
#include "resources/resource.h"

// The runtime class lets a document template create this view by itself, and the message map makes
// command 1150 reach the probe's own handler.
IMPLEMENT_DYNCREATE(CProbePlotView, CPlotView)
BEGIN_MESSAGE_MAP(CProbePlotView, CPlotView)
    ON_COMMAND(1150, OnRulerSettings)
END_MESSAGE_MAP()

void CProbePlotView::OnRulerSettings()
{
    rulerSettings++;
    // TRUE accepts that no document is current, so the probe records NULL in that case instead of
    // raising an error.
    currentDocAtSettings = GetMapApp()->GetCurrentPlotDoc(TRUE);
}

namespace {

// OnDraw is pure virtual in CView, so it has to be defined before the class can be instantiated.
class COtherView : public CView
{
public:
    void OnDraw(CDC*) override {}
};

class COtherDoc : public CDocument
{
};

// A view attached to a document as the framework attaches it.
template <class V>
struct AttachedView {
    V view;
    CDocument* doc;
    explicit AttachedView(CDocument* d) : doc(d)
    {
        // RemoveView on the last view makes the framework delete a document whose auto-delete flag
        // is set, which would free stack memory. The document must also outlive this object,
        // because the destructor calls it.
        d->m_bAutoDelete = FALSE;   // documents on the stack
        d->AddView(&view);
    }
    ~AttachedView() { doc->RemoveView(&view); }
};

// The next error dialog's text goes to *text.
void ExpectErrorDialog(CPromptScript& script, CString* text)
{
    // The lambda keeps only the pointer, so the caller's string must live until the dialog has
    // been answered. Text beyond 511 characters is cut off.
    script.AnswerDialog(IDD_ERRORBOX, [text](HWND dlg) {
        char buffer[512];
        GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, buffer, sizeof buffer);
        *text = buffer;
    });
}

} // namespace

TEST_CASE("Guards pin the current document and view, nest and restore")
{
    CMapApp& app = TestApp();
    CPlotDoc a, b;
    AttachedView<CProbePlotView> viewOfA(&a);
    REQUIRE(app.GetCurrentPlotDoc(FALSE) == NULL);
    {
        CCurrentDocGuard outer(&a, NULL);
        CHECK(app.GetCurrentPlotDoc(FALSE) == &a);
        CHECK(GetCurrentPlotDoc(FALSE) == &a);   // the document library sees it too
        {
            // The pinned document wins over the pinned view's own: b is current here although the
            // view belongs to a.
            CCurrentDocGuard inner(&b, &viewOfA.view);
            CHECK(app.GetCurrentPlotDoc(FALSE) == &b);
            CHECK(app.GetCurrentPlotView(FALSE) == &viewOfA.view);
        }
        CHECK(app.GetCurrentPlotDoc(FALSE) == &a);
        // The outer guard pinned no view, so the view is looked up through the document once the
        // inner guard has gone.
        CHECK(app.GetCurrentPlotView(TRUE) == &viewOfA.view);   // the document's first view
    }
    CHECK(app.GetCurrentPlotDoc(TRUE) == NULL);
    CHECK(app.GetCurrentPlotView(TRUE) == NULL);

    SECTION("a pinned view gives its document")
    {
        CCurrentDocGuard guard(NULL, &viewOfA.view);
        CHECK(app.GetCurrentPlotDoc(FALSE) == &a);
    }
    SECTION("a document or view of another kind is refused and nothing changes")
    {
        COtherDoc other;
        AttachedView<COtherView> otherView(&other);
        CCurrentDocGuard pinned(&a, NULL);
        CPromptScript script;
        // Each of the two refused guards raises its own error dialog, so two answers are queued.
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        CHECK_THROWS_AS(CCurrentDocGuard(&other, NULL), CUserException*);
        CHECK_THROWS_AS(CCurrentDocGuard(NULL, &otherView.view), CUserException*);
        CHECK(script.GetPendingCount() == 0);
        // A constructor that throws never gets its destructor run, so a refused guard has to leave
        // the earlier pin untouched by itself.
        CHECK(app.GetCurrentPlotDoc(FALSE) == &a);
    }
    SECTION("no document and no view: a view is required only without allowNone")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        // With FALSE a missing view raises an error, while a missing document, as checked at the
        // top of this test, simply gives NULL.
        CHECK_THROWS_AS(app.GetCurrentPlotView(FALSE), CUserException*);
        CHECK(script.GetPendingCount() == 0);
    }
    SECTION("a map view shown on a document of another kind is an internal error")
    {
        COtherDoc other;
        AttachedView<CProbePlotView> strayView(&other);
        // The guard accepts this view because its class is right. The mismatch shows only when the
        // document is asked for, and allowing none does not suppress it.
        CCurrentDocGuard guard(NULL, &strayView.view);
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        CHECK_THROWS_AS(app.GetCurrentPlotDoc(TRUE), CUserException*);
    }
}

namespace {
int g_filterCalls;
BOOL g_filterResult, g_filterGoOn;
BOOL TestFilter(MSG*, BOOL* goOn)
{
    g_filterCalls++;
    *goOn = g_filterGoOn;
    return g_filterResult;
}
BOOL OtherFilter(MSG*, BOOL*)
{
    return FALSE;
}
int g_paints;
BOOL CountPaint()
{
    g_paints++;
    return TRUE;
}
} // namespace

TEST_CASE("The message filter is asked first; one filter at a time")
{
    CMapApp& app = TestApp();
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = 'A';
    app.SetMessageFilter(TestFilter);
    {
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        // The second filter is refused while the first is installed; the later count of calls
        // shows that the first one is still asked.
        CHECK_THROWS_AS(app.SetMessageFilter(OtherFilter), CUserException*);
    }
    g_filterCalls = 0;
    g_filterResult = TRUE;
    g_filterGoOn = TRUE;
    CHECK(app.PreTranslateMessage(&msg));
    g_filterResult = FALSE;
    g_filterGoOn = FALSE;
    CHECK_FALSE(app.PreTranslateMessage(&msg));
    CHECK(g_filterCalls == 2);   // the first filter stayed installed

    // A suppressed error report is re-armed by the next message.
    ErrorState::Disable();
    app.PreTranslateMessage(&msg);
    CHECK(ErrorState::IsEnabled());

    app.SetMessageFilter(NULL);
    app.PreTranslateMessage(&msg);
    // Two calls came from the checks above and one from the message that re-armed error reports.
    // The message after the filter was removed adds none.
    CHECK(g_filterCalls == 3);
}

TEST_CASE("Idle time performs the deferred paints while they are pending")
{
    CMapApp& app = TestApp();
    app.SetDeferredPainter(CountPaint);
    g_paints = 0;
    WORD flags = CAppSettings::GetStateFlags();
    // CountPaint does not clear the pending bit, so both idle calls below paint and the count
    // reaches 2.
    CAppSettings::SetStateFlags(flags | PAINT_DEFERRED_PENDING);
    app.OnIdle(0);
    app.OnIdle(1);
    CHECK(g_paints == 2);
    // Clearing the bit in the saved flags stops the painting and puts back the other flags as they
    // were.
    CAppSettings::SetStateFlags(flags & ~PAINT_DEFERRED_PENDING);
    app.OnIdle(0);
    CHECK(g_paints == 2);
    app.SetDeferredPainter(NULL);
}

TEST_CASE("An exception escaping a window procedure: the result by message")
{
    CMapApp& app = TestApp();
    TestFrame f;
    // Empties the update region first, so that each pass below starts from its own Invalidate.
    f.wnd.UpdateWindow();
    // For WM_CREATE, -1 makes the window's creation fail; TRUE for WM_COMMAND reports the command
    // as handled.
    struct { UINT message; LRESULT result; } cases[] = {
        { WM_CREATE, -1 }, { WM_PAINT, 0 }, { WM_COMMAND, TRUE }, { WM_TIMER, 0 },
    };
    for (const auto& c : cases) {
        INFO("message " << c.message);
        f.wnd.Invalidate();
        MSG msg = {};
        msg.hwnd = f.wnd.m_hWnd;
        msg.message = c.message;
        CUserException* e = new CUserException;
        CHECK(app.ProcessWndProcException(e, &msg) == c.result);
        e->Delete();
        RECT update;
        BOOL pending = GetUpdateRect(f.wnd.m_hWnd, &update, FALSE);
        // Only the WM_PAINT case may validate the window. Were the region left dirty there,
        // Windows would send WM_PAINT again and the same exception would repeat without end.
        CHECK(pending == (c.message != WM_PAINT));   // painting does not loop
    }
}

namespace {
// A key pressed and released through the input system, so that input is waiting.
void PressKey(HWND window, WORD key)
{
    // SendInput delivers to whichever window has the keyboard focus, so the focus is set before
    // the keys are sent.
    SetForegroundWindow(window);
    SetFocus(window);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    // Waiting, not dispatching: the key stays in the queue for the test to find.
    MSG waiting;
    // The key-up comes last, so once it is seen the key-down has arrived as well. PM_NOREMOVE
    // leaves it in the queue.
    CHECK(wait::Until([&] { return PeekMessageA(&waiting, NULL, WM_KEYUP, WM_KEYUP, PM_NOREMOVE) != FALSE; },
                      wait::kCapMs, [] {}));
}
} // namespace

TEST_CASE("The interruption test: a key press asks, Abort ends, Continue goes on")
{
    CMapApp& app = TestApp();
    TestFrame f;
    wait::PumpFor(100);
    MSG drain;
    // Input left from creating the window would look like a key press, so the queue is emptied
    // before the check that expects no interruption.
    while (PeekMessageA(&drain, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&drain);
    CHECK_FALSE(app.CheckUserAbort());

    SECTION("Abort")
    {
        PressKey(f.wnd.m_hWnd, 'A');
        CPromptScript script;
        script.AnswerDialog(507, nullptr, 3760);
        CHECK(app.CheckUserAbort());
        CHECK(script.GetPendingCount() == 0);
        CHECK(script.GetErrors().empty());
    }
    SECTION("Continue, also by Escape")
    {
        CPromptScript script;
        // The answers are used in the order queued: B's dialog gets IDOK and C's gets IDCANCEL,
        // and both must let the work go on.
        script.AnswerDialog(507, nullptr, IDOK);
        script.AnswerDialog(507, nullptr, IDCANCEL);
        PressKey(f.wnd.m_hWnd, 'B');
        CHECK_FALSE(app.CheckUserAbort());
        PressKey(f.wnd.m_hWnd, 'C');
        CHECK_FALSE(app.CheckUserAbort());
        CHECK(script.GetPendingCount() == 0);
    }
    SECTION("a quit message survives the test")
    {
        // Peeking with removal takes WM_QUIT out of the queue for good, so the interruption test
        // has to leave it there with its exit code, here 3.
        PostQuitMessage(3);
        CHECK_FALSE(app.CheckUserAbort());
        MSG msg;
        REQUIRE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
        CHECK(msg.message == WM_QUIT);
        CHECK(msg.wParam == 3);
    }
    SECTION("PumpMessages stops at the quit message and posts it again")
    {
        // WM_QUIT is delivered only when no posted message is waiting, so the pump meets WM_NULL
        // first and then the quit.
        PostMessageA(f.wnd.m_hWnd, WM_NULL, 0, 0);
        PostQuitMessage(5);
        CHECK_FALSE(app.PumpMessages());
        MSG msg;
        REQUIRE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
        CHECK(msg.message == WM_QUIT);
        CHECK(msg.wParam == 5);
        // The quit message was removed just above, so the pump now runs to an empty queue and
        // reports success.
        CHECK(app.PumpMessages());
    }
}

TEST_CASE("Window classes: the first refused class is named in 5038")
{
    CMapApp& app = TestApp();
    // Class names are unique per module instance. A name taken under this handle therefore blocks
    // registration for this handle only, and the application's own registration still succeeds
    // below.
    HINSTANCE other = (HINSTANCE)0x23450000;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = other;
    wc.lpszClassName = ZV_BITEDIT_CLASS;
    REQUIRE(RegisterClassA(&wc));
    CPromptScript script;
    CString text;
    ExpectErrorDialog(script, &text);
    CHECK_FALSE(app.RegisterWindowClasses(other));
    CHECK(text.Find("Unable to register class ZV_BitEdit") >= 0);
    CHECK(app.RegisterWindowClasses(AfxGetInstanceHandle()));
    UnregisterClassA(ZV_BITEDIT_CLASS, other);
    // The failed registration may or may not have got to these two classes; unregistering one that
    // does not exist merely returns FALSE.
    UnregisterClassA(ZV_GAUGE_CLASS, other);
    UnregisterClassA(ZV_RULER_CLASS, other);
}

TEST_CASE("The working directory and the palette of a true-colour screen")
{
    CMapApp& app = TestApp();
    char temp[MAX_PATH], cwd[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    app.SetWorkingDirectory(temp, TRUE);
    GetCurrentDirectoryA(sizeof cwd, cwd);
    CString now = cwd, wanted = temp;
    // GetTempPath ends its result with a backslash, while the current directory has one only at a
    // drive's root, so both are trimmed before comparing.
    now.TrimRight('\\');
    wanted.TrimRight('\\');
    CHECK(lstrcmpiA(now, wanted) == 0);
    CHECK(app.GetDefaultPath() == temp);
    app.SetWorkingDirectory("", TRUE);
    CHECK(app.GetDefaultPath() == "");
    {
        CPromptScript script;
        script.AnswerDialog(IDD_ERRORBOX, nullptr);
        CHECK_THROWS_AS(app.SetWorkingDirectory(NULL, FALSE), CUserException*);
    }
    CHECK(app.CreateAppPalette());
    // Success does not mean that a palette exists: on a true-colour screen none is made and the
    // call still returns TRUE.
    CHECK(app.GetPaletteInUse() == NULL);
    CHECK_FALSE(app.UsesPalette());
}

TEST_CASE("The map template matches map files by content")
{
    TestApp();
    QNDocTemplate tmpl(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CProbePlotView));
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // Names and contents are crossed on purpose: plan.dat gets the map bytes and other.zvm gets
    // plain text, so matching by extension would fail both checks.
    CString plan = CString(dir) + "plan.dat", other = CString(dir) + "other.zvm";
    auto write = [](LPCSTR path, const BYTE* bytes, DWORD n) {
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written;
        WriteFile(h, bytes, n, &written, NULL);
        CloseHandle(h);
    };
    const BYTE map[] = { 0x92, 0x29, 0x06, 0x01, 0, 0 };
    const BYTE text[] = { 'h', 'e', 'l', 'l', 'o' };
    write(plan, map, sizeof map);
    write(other, text, sizeof text);
    CDocument* match = NULL;
    CHECK(tmpl.MatchDocType(plan, match) == CDocTemplate::yesAttemptNative);
    CHECK(tmpl.MatchDocType(other, match) == CDocTemplate::noAttempt);
    CHECK(match == NULL);
    DeleteFileA(plan);
    DeleteFileA(other);
}

TEST_CASE("Rulers and view share their borders in the document window")
{
    int H, V;
    QNMDIChildWnd::GetRulerThickness(&H, &V);
    CHECK(H == GetSystemMetrics(SM_CYMENU) + 2);
    HDC screen = GetDC(NULL);
    // The height is scaled by the pixel aspect, multiplying before the integer division. With
    // equal aspects V equals H, for example 22 for a menu height of 20.
    CHECK(V == H * GetDeviceCaps(screen, ASPECTY) / GetDeviceCaps(screen, ASPECTX));
    ReleaseDC(NULL, screen);

    // Each part overlaps its neighbour. The horizontal ruler starts at 21 - 1 = 20 and is 400 - 20
    // + 1 = 381 wide, so it ends at 401, one pixel past the window. The view starts at 21 - 2 = 19
    // and ends exactly at 400 and 300.
    RulerLayout l = ComputeRulerLayout(400, 300, 21, 21);
    CHECK(l.horizontal.left == 20);
    CHECK(l.horizontal.top == 0);
    CHECK(l.horizontal.right - l.horizontal.left == 381);
    CHECK(l.horizontal.bottom == 21);
    CHECK(l.vertical.left == 0);
    CHECK(l.vertical.top == 20);
    CHECK(l.vertical.right == 21);
    CHECK(l.vertical.bottom - l.vertical.top == 281);
    CHECK(l.view.left == 19);
    CHECK(l.view.top == 19);
    CHECK(l.view.right == 19 + 381);
    CHECK(l.view.bottom == 19 + 281);
}

TEST_CASE("A start-up without map.ini reports 5015 and shut-down then saves nothing")
{
    CMapApp& app = TestApp();
    app.SetRegistryKey("Corvane Software");
    // No folder named for the program's files either, whatever the test programs before left.
    app.WriteProfileString("4", "LocalDir", NULL);
    app.WriteProfileString("4\\Settings", "Backup", NULL);
    app.WriteProfileString("4\\Settings", "PartialSel", NULL);
    // A folder named by an earlier run of the started program would hold a map.ini.
    app.WriteProfileString("4", "LocalDir", NULL);
    CPromptScript script;
    CString text;
    ExpectErrorDialog(script, &text);
    CHECK_FALSE(app.InitInstance());
    CHECK(script.GetPendingCount() == 0);
    CHECK(text.Find("Unable to find map.ini") >= 0);
    app.ExitInstance();
    // -7 is returned only while the entry is absent, so any value saved by ExitInstance would
    // show. The cast is needed because GetProfileInt returns an unsigned number.
    CHECK((int)app.GetProfileInt("4\\Settings", "Backup", -7) == -7);
    CHECK((int)app.GetProfileInt("4\\Settings", "PartialSel", -7) == -7);
    CHECK(script.GetErrors().empty());
    app.SetRegistryKey("OrrelinShellTests");
}
