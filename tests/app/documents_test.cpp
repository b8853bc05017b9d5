/*
 * Runs the program's shell on real windows: opening, saving and closing maps, switching windows,
 * the help context, the rulers, the PID boxes and the object shell. Each case starts with a Shell,
 * which sets the coordinate settings, builds the main frame, makes it the application's main
 * window and later takes the windows down. Documents come from the shared map template, or from a
 * local one when a case needs a view that records; a local template has to close its documents
 * itself, since Shell closes only the shared one's. A CPromptScript must exist before its prompt
 * comes up.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "app/PlainMapView.h"
#include "app/QNDocTemplate.h"
#include "app/HelpContextGuard.h"
#include "app/mdichild.h"
#include "libs/zvlibw/zvlibw.h"
#include "view/CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/point.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

// The main frame with the map template, as start-up leaves them.
struct Shell {
    CMainFrame* frame;
    // One template serves all cases: the static is made on first use and registered once, where a
    // new one for each Shell would leave the application with several templates for the same
    // document type. The application deletes registered templates, so nothing frees it here.
    static QNDocTemplate* Template()
    {
        static QNDocTemplate* tmpl = [] {
            QNDocTemplate* t =
                new QNDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CPlainMapView));
            TestApp().AddDocTemplate(t);
            return t;
        }();
        return tmpl;
    }
    Shell()
    {
        CMapApp& app = TestApp();
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        Template();
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
    }
    ~Shell()
    {
        // The documents go first, while the main frame that holds their windows still stands.
        Template()->CloseAllDocuments(TRUE);
        // Not the main window any more: its end does not quit the message loop.
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        MSG msg;
        // Both filter bounds are WM_QUIT, so only quit messages are taken; one left in the queue
        // would end the next message loop or modal box at once.
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

std::string TempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

} // namespace

TEST_CASE("The first map window opens maximized when MaxView is set")
{
    Shell s;
    TestApp().MaxView.Set(TRUE);
    CDocument* doc = Shell::Template()->OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    CHECK(doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)));
    BOOL maximized = FALSE;
    CMDIChildWnd* child = s.frame->MDIGetActive(&maximized);
    REQUIRE(child != NULL);
    CHECK(child->IsKindOf(RUNTIME_CLASS(QNMDIChildWnd)));
    CHECK(maximized);
    CHECK(doc->GetTitle() == "Map1");

    // Closing the window remembers whether it was maximized.
    child->MDIRestore();
    // The window is restored while MaxView is still TRUE, so FALSE afterwards can only have been
    // written by the closing.
    child->SendMessage(WM_CLOSE);
    CHECK_FALSE(TestApp().MaxView.Get());
    // The setting outlives this Shell, so it is put back for the cases that follow.
    TestApp().MaxView.Set(TRUE);
}

TEST_CASE("A map saved as .zvm opens again by its content, also under another name")
{
    Shell s;
    CDocument* doc = Shell::Template()->OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    const std::string path = TempFile("shell_test.zvm");
    const std::string renamed = TempFile("shell_test.dat");
    DeleteFileA(path.c_str());
    REQUIRE(doc->OnSaveDocument(path.c_str()));
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    BYTE head[2] = {};
    DWORD n = 0;
    ReadFile(h, head, 2, &n, NULL);
    CloseHandle(h);
    // The file starts with the bytes 0x92 0x29 in that order, which is 0x2992 as a little-endian
    // word. The buffer starts as zeros, so a short read fails here too.
    CHECK(head[0] == 0x92);
    CHECK(head[1] == 0x29);
    Shell::Template()->CloseAllDocuments(TRUE);

    CopyFileA(path.c_str(), renamed.c_str(), FALSE);
    CDocument* opened = TestApp().OpenDocumentFile(renamed.c_str());
    REQUIRE(opened != NULL);
    CHECK(opened->IsKindOf(RUNTIME_CLASS(CPlotDoc)));
    CDocument* match = NULL;
    CHECK(Shell::Template()->MatchDocType(opened->GetPathName(), match) == CDocTemplate::yesAlreadyOpen);
    Shell::Template()->CloseAllDocuments(TRUE);
    DeleteFileA(path.c_str());
    DeleteFileA(renamed.c_str());
}

TEST_CASE("Closing a modified map asks to save it; Cancel keeps the window")
{
    Shell s;
    CDocument* doc = Shell::Template()->OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    doc->SetModifiedFlag(TRUE);
    CMDIChildWnd* child = s.frame->MDIGetActive();
    REQUIRE(child != NULL);
    // The child object dies with its window, so the handle is kept to ask about the window
    // afterwards.
    HWND hwnd = child->m_hWnd;
    {
        CPromptScript script;
        script.AnswerMessageBox(IDCANCEL);
        child->SendMessage(WM_CLOSE);
        REQUIRE(script.GetShown().size() == 1);
        CHECK(script.GetShown()[0].strText.Find(doc->GetTitle()) >= 0);
        CHECK(IsWindow(hwnd));
    }
    {
        CPromptScript script;
        script.AnswerMessageBox(IDNO);
        child->SendMessage(WM_CLOSE);
        // Nothing pending means the IDNO was used up, so the prompt did come a second time.
        CHECK(script.GetPendingCount() == 0);
        CHECK_FALSE(IsWindow(hwnd));
    }
}

namespace {

// A view that records the activation notices of its frame.
class CNoticeView : public CView
{
    DECLARE_DYNCREATE(CNoticeView)
public:
    void OnDraw(CDC*) override {}
    // Shared by all views of the class, so the order of notices across views is kept. Each entry
    // is the receiving view, then wParam and lParam. The pointers hold only while the documents
    // are open, and the list must be cleared before a check.
    static inline std::vector<std::tuple<CView*, WPARAM, LPARAM>> notices;

protected:
    LRESULT OnChildActivate(WPARAM wParam, LPARAM lParam)
    {
        notices.emplace_back(this, wParam, lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoticeView, CView)
BEGIN_MESSAGE_MAP(CNoticeView, CView)
    ON_MESSAGE(WM_MAPVIEW_CHILDACTIVATE, OnChildActivate)
END_MESSAGE_MAP()

} // namespace

TEST_CASE("Switching windows tells both views which view was left and which was entered")
{
    Shell s;
    CMultiDocTemplate tmpl(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CNoticeView));
    CDocument* a = tmpl.OpenDocumentFile(NULL);
    CDocument* b = tmpl.OpenDocumentFile(NULL);
    REQUIRE(a != NULL);
    REQUIRE(b != NULL);
    POSITION pa = a->GetFirstViewPosition(), pb = b->GetFirstViewPosition();
    CView* viewA = a->GetNextView(pa);
    CView* viewB = b->GetNextView(pb);
    CFrameWnd* frameA = viewA->GetParentFrame();
    // The window opened last is the active one, so activating the first is a real switch from B to
    // A.
    REQUIRE(s.frame->MDIGetActive() == viewB->GetParentFrame());

    CNoticeView::notices.clear();
    s.frame->MDIActivate(frameA);
    // Each frame tells its own view (the system may deliver the activation more than once).
    REQUIRE(CNoticeView::notices.size() >= 2);
    BOOL toA = FALSE, toB = FALSE;
    for (const auto& n : CNoticeView::notices) {
        // Both receivers get the same pair: the view left in wParam, the view entered in lParam.
        CHECK(std::get<1>(n) == (WPARAM)viewB);
        CHECK(std::get<2>(n) == (LPARAM)viewA);
        toA |= std::get<0>(n) == viewA;
        toB |= std::get<0>(n) == viewB;
    }
    CHECK(toA);
    CHECK(toB);
    CHECK(std::get<0>(CNoticeView::notices[0]) == viewB);
    tmpl.CloseAllDocuments(TRUE);
}

TEST_CASE("A help context guard sets and restores the prompt context and the help file")
{
    Shell s;
    CMapApp& app = TestApp();
    // MFC keeps this path in malloc memory and frees it itself, so the old copy is freed and the
    // new one made with strdup.
    free((void*)app.m_pszHelpFilePath);
    app.m_pszHelpFilePath = strdup("C:\\prog\\map.hlp");
    s.frame->m_dwPromptContext = 7;
    {
        CHelpContextGuard guard(0x20000, 0x23D, "C:\\prog\\subsys.hlp");
        // The base and the offset add up: 0x20000 + 0x23D = 0x2023D, and 0x30000 + 5 = 0x30005 for
        // the inner guard.
        CHECK(s.frame->m_dwPromptContext == 0x2023D);
        CHECK(std::string(app.m_pszHelpFilePath) == "C:\\prog\\subsys.hlp");
        {
            CHelpContextGuard inner(0x30000, 5);
            CHECK(s.frame->m_dwPromptContext == 0x30005);
            // Without a file of its own the inner guard leaves the outer one's in place.
            CHECK(std::string(app.m_pszHelpFilePath) == "C:\\prog\\subsys.hlp");
        }
        // The guards undo in reverse order, so the context runs 7, 0x2023D, 0x30005, 0x2023D, 7.
        CHECK(s.frame->m_dwPromptContext == 0x2023D);
    }
    CHECK(s.frame->m_dwPromptContext == 7);
    CHECK(std::string(app.m_pszHelpFilePath) == "C:\\prog\\map.hlp");
}

TEST_CASE("A map window lays its rulers out around the view and relays their requests")
{
    Shell s;
    CMultiDocTemplate tmpl(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CProbePlotView));
    CDocument* doc = tmpl.OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    POSITION pos = doc->GetFirstViewPosition();
    CProbePlotView* view = static_cast<CProbePlotView*>(doc->GetNextView(pos));
    CFrameWnd* child = view->GetParentFrame();
    REQUIRE(RegisterRuler(AfxGetInstanceHandle()));
    // Each ruler's control ID is the number of the message that carries its requests to the frame.
    // It is created with no size, so its later place comes from the layout alone.
    HWND horizontal = CreateWindowA(ZV_RULER_CLASS, "", WS_CHILD | WS_VISIBLE | ZVRS_HORZ, 0, 0, 0, 0, child->m_hWnd,
                                    (HMENU)(UINT_PTR)WM_ZV_HORZRULER, AfxGetInstanceHandle(), NULL);
    HWND vertical = CreateWindowA(ZV_RULER_CLASS, "", WS_CHILD | WS_VISIBLE | ZVRS_VERT, 0, 0, 0, 0, child->m_hWnd,
                                  (HMENU)(UINT_PTR)WM_ZV_VERTRULER, AfxGetInstanceHandle(), NULL);
    REQUIRE(horizontal != NULL);
    REQUIRE(vertical != NULL);

    // -1 is none of the SIZE_ values and the extent is 0, so the layout has to come from the
    // frame's real client area, as the expected one does.
    child->SendMessage(WM_SIZE, (WPARAM)-1, 0);
    CRect client;
    child->GetClientRect(&client);
    int H, V;
    QNMDIChildWnd::GetRulerThickness(&H, &V);
    RulerLayout expected = ComputeRulerLayout(client.Width(), client.Height(), H, V);
    auto placeOf = [child](HWND w) {
        CRect r;
        ::GetWindowRect(w, &r);
        child->ScreenToClient(&r);
        return r;
    };
    CHECK(placeOf(horizontal) == CRect(expected.horizontal));
    CHECK(placeOf(vertical) == CRect(expected.vertical));
    CHECK(placeOf(view->m_hWnd) == CRect(expected.view));

    // Request 3: the view gets the ruler settings command with itself pinned; request 4 prepares
    // a device context.
    child->SendMessage(WM_ZV_HORZRULER, 3, 0);
    CHECK(view->rulerSettings == 1);
    CHECK(view->currentDocAtSettings == doc);
    // The document was current only during the command; the pin is gone when it returns.
    CHECK(TestApp().GetCurrentPlotView(TRUE) == NULL);
    CClientDC dc(view);
    child->SendMessage(WM_ZV_VERTRULER, 4, (LPARAM)&dc);
    CHECK(view->preparedDC == &dc);

    // Without rulers the view covers the client area.
    DestroyWindow(horizontal);
    // Only the horizontal ruler is gone, yet the view takes the whole client area: the layout
    // needs both.
    child->SendMessage(WM_SIZE, (WPARAM)-1, 0);
    CHECK(placeOf(view->m_hWnd) == CRect(0, 0, client.Width(), client.Height()));
    tmpl.CloseAllDocuments(TRUE);
    DestroyWindow(vertical);
}

namespace {
// A key press as the message loop hands it to the frame.
BOOL PreTranslateKey(CWnd* frame, WPARAM key)
{
    MSG msg = {};
    // The key goes to the window with the focus, so the caller sets the focus first. TRUE means
    // the frame used the key up, FALSE that it goes on to that window.
    msg.hwnd = ::GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return frame->PreTranslateMessage(&msg);
}
} // namespace

TEST_CASE("The PID boxes: no match is told; Tab moves into the edit box only for one boundary object")
{
    Shell s;
    CMapApp& app = TestApp();
    CPromptScript unexpected;   // fails the test on any prompt not answered below
    CMultiDocTemplate tmpl(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CProbePlotView));
    CPlotDoc* doc = static_cast<CPlotDoc*>(tmpl.OpenDocumentFile(NULL));
    REQUIRE(doc != NULL);
    POSITION vpos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(vpos);
    app.SetActiveView(view, ACTIVE_VIEW_MAP);
    PlotLayer* layer = doc->m_layers.AddNewLayer(doc, "Counties");
    DL_Point* a = new DL_Point;
    DL_Point* b = new DL_Point;
    layer->m_pObjects->AddObject(a);
    layer->m_pObjects->AddObject(b);
    a->Select(FALSE, TRUE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    CPidToolBar& pidBar = s.frame->GetPidToolBar();
    s.frame->SetForegroundWindow();

    // No object with that PID: the status text and a message box; the selection stays.
    pidBar.m_findBox.SetFocus();
    pidBar.m_findBox.SetWindowText("Z99");
    {
        CPromptScript script;
        script.AnswerMessageBox(IDOK);
        CHECK(PreTranslateKey(s.frame, VK_RETURN));
        REQUIRE(script.GetShown().size() == 1);
        CHECK(script.GetShown()[0].strText == "No matching object found on this layer");
        CHECK(script.GetShown()[0].nType == MB_ICONINFORMATION);
        CHECK(s.frame->GetStatusBar().GetPaneText(0) == "No matching object found on this layer");
    }
    CHECK(a->IsSelected());
    CHECK(pidBar.m_findBox.GetCount() == 0);

    // Tab in the map view with one selected point moves into the edit box.
    view->SetFocus();
    CHECK(PreTranslateKey(s.frame, VK_TAB));
    CHECK(::GetFocus() == pidBar.m_editBox.m_hWnd);

    // With two selected objects Tab goes on as usual.
    b->Select(FALSE, TRUE, FALSE, FALSE);
    layer->m_pObjects->RefreshSelectionStats();
    view->SetFocus();
    CHECK_FALSE(PreTranslateKey(s.frame, VK_TAB));
    CHECK(::GetFocus() == view->m_hWnd);

    // Without an active map view Enter in the find box is the framework's.
    app.SetActiveView(NULL, ACTIVE_VIEW_NONE);
    pidBar.m_findBox.SetFocus();
    CHECK_FALSE(PreTranslateKey(s.frame, VK_RETURN));
    tmpl.CloseAllDocuments(TRUE);
    for (const CString& e : unexpected.GetErrors())
        FAIL_CHECK((LPCSTR)e);
}

TEST_CASE("The object shell answers from the open maps: every document, the current layer, its list and name")
{
    Shell s;
    CPlotDoc* first = (CPlotDoc*)Shell::Template()->OpenDocumentFile(NULL);
    CPlotDoc* second = (CPlotDoc*)Shell::Template()->OpenDocumentFile(NULL);
    REQUIRE(first != NULL);
    REQUIRE(second != NULL);
    const ObjectShell& shell = GetObjectShell();
    REQUIRE(shell.forEachMapDocument != NULL);
    // A lambda without captures can reach the list only because it is static; a static keeps its
    // content between runs, hence the clear.
    static std::vector<CPlotDoc*> seen;
    seen.clear();
    shell.forEachMapDocument([](CPlotDoc* doc) { seen.push_back(doc); });
    CHECK(seen == std::vector<CPlotDoc*>{first, second});
    {
        // The second map was opened last and is the active one; the pin makes the first current
        // for this block, so the answers follow the pin and not the active window.
        CPlotDocPin pin(first);
        PlotLayer* layer = first->m_layers.m_pCurrent;
        CHECK(shell.getCurrentLayer() == layer);
        CHECK(shell.getCurrentLayerList() == layer->GetObjectList());
        CHECK(shell.getLayerDocument(layer) == first);
        CHECK(std::string(shell.getLayerName(layer)) == (const char*)layer->GetName());
    }
    Shell::Template()->CloseAllDocuments(TRUE);
}
