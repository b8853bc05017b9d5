/*
 * Tests the application, frame, document, view and template classes working together in real
 * windows. Handlers of the test classes append a word to g_log, so a test clears the log, sends or
 * posts commands and compares the whole list to see who handled what, and in which order.
 * FrameFixture builds one frame with a view, a document and a menu; the MDI tests build their main
 * frame and register a template with the application instead. Message boxes are answered by a
 * CPromptScript made beforehand. The main window's end posts a WM_QUIT, which is taken from the
 * queue before another test runs a loop.
 */
#include "afxwin.h"
#include <catch2/catch.hpp>
#include <vector>

#include "tests/support/WaitFor.h"

namespace {

// The values must stay consecutive: FrameFixture makes one menu item for each number from
// ID_VIEW_CMD, 3000, to ID_UNHANDLED_CMD, 3006. The number after the last, 3007, is the document's
// throwing command and has no menu item.
enum {
    ID_VIEW_CMD = 3000,   // handled by the view
    ID_DOC_CMD,           // by the document
    ID_FRAME_CMD,         // by the frame
    ID_APP_CMD,           // by the application
    ID_SHARED_CMD,        // by the view and the frame
    ID_GRAYED_CMD,        // disabled by the frame's update handler
    ID_UNHANDLED_CMD
};
const UINT kTemplateId = 3100;

// Shared by the test classes and kept between tests, so a test clears it before the step it looks
// at.
std::vector<CString> g_log;

class CLogApp : public CWinApp
{
public:
    CLogApp() : CWinApp("FrameTests") {}
    int nIdle = 0;
    int nExceptions = 0;
    // Exit code to quit with at the next idle moment; a negative value keeps the loop running.
    // Zero is a real code.
    int nQuitWhenIdle = -1;

    // Idle work starts when the queue is empty, so messages posted before Run are handled before
    // the quit is posted, and Run then returns nQuitWhenIdle.
    BOOL OnIdle(LONG lCount) override
    {
        ++nIdle;
        if (nQuitWhenIdle >= 0)
            ::PostQuitMessage(nQuitWhenIdle);
        return CWinApp::OnIdle(lCount);
    }
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override
    {
        ++nExceptions;
        return CWinApp::ProcessWndProcException(e, pMsg);
    }

protected:
    void OnAppCmd() { g_log.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogApp, CWinApp)
    ON_COMMAND(ID_APP_CMD, OnAppCmd)
END_MESSAGE_MAP()

class CFrameTestDoc : public CDocument
{
    // Templates and frames create these objects from their runtime class, which needs this macro,
    // its IMPLEMENT partner and a constructor without arguments.
    DECLARE_DYNCREATE(CFrameTestDoc)
public:
    // Number of documents now alive, including those on the stack; tests compare it before and
    // after a close to see whether the document was deleted.
    static int s_nAlive;
    CFrameTestDoc() { ++s_nAlive; }
    ~CFrameTestDoc() override { --s_nAlive; }
    CString m_text;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }

protected:
    void OnDocCmd() { g_log.push_back("doc"); }
    // Mapped to ID_UNHANDLED_CMD + 1, to send an exception out of a command handler while the
    // message loop is running.
    void OnThrow() { AfxThrowUserException(); }
    DECLARE_MESSAGE_MAP()
};
int CFrameTestDoc::s_nAlive = 0;
IMPLEMENT_DYNCREATE(CFrameTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CFrameTestDoc, CDocument)
    ON_COMMAND(ID_DOC_CMD, OnDocCmd)
    ON_COMMAND(ID_UNHANDLED_CMD + 1, OnThrow)
END_MESSAGE_MAP()

class CFrameTestView : public CView
{
    DECLARE_DYNCREATE(CFrameTestView)
public:
    int nInitialUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++nInitialUpdates;
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView*, LPARAM lHint, CObject*) override
    {
        CString s;
        s.Format("update %d", (int)lHint);
        g_log.push_back(s);
    }
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override
    {
        g_log.push_back(bActivate ? "activate" : "deactivate");
        CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    }

protected:
    void OnViewCmd() { g_log.push_back("view"); }
    // The view is asked before the frame, so this handler ends the search and the frame's one for
    // the same id does not run.
    void OnShared() { g_log.push_back("view shared"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFrameTestView, CView)
BEGIN_MESSAGE_MAP(CFrameTestView, CView)
    ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
    ON_COMMAND(ID_SHARED_CMD, OnShared)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CTestFrame)
protected:
    void OnFrameCmd() { g_log.push_back("frame"); }
    void OnShared() { g_log.push_back("frame shared"); }
    void OnGrayed() { g_log.push_back("grayed ran"); }
    // Grays the menu item and also blocks the command itself: a WM_COMMAND for it does not reach
    // OnGrayed.
    void OnUpdateGrayed(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnUpdateFrameCmd(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
    ON_COMMAND(ID_SHARED_CMD, OnShared)
    ON_COMMAND(ID_GRAYED_CMD, OnGrayed)
    ON_UPDATE_COMMAND_UI(ID_GRAYED_CMD, OnUpdateGrayed)
    ON_UPDATE_COMMAND_UI(ID_FRAME_CMD, OnUpdateFrameCmd)
END_MESSAGE_MAP()

class CTestMDIFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CTestMDIFrame)
protected:
    void OnFrameCmd() { g_log.push_back("main frame"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestMDIFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMDIFrame, CMDIFrameWnd)
    ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
END_MESSAGE_MAP()

void MenuCommand(CWnd* pWnd, UINT nID)
{
    // Sent, not posted, so the handler has finished and g_log is complete when this returns. Zero
    // as notification code and window handle is the form a menu choice has.
    pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

// A frame with a view on a document, and a menu "Test" of the commands.
struct FrameFixture
{
    // Declared first, so the application exists before the frame is made and is the last member
    // destroyed.
    CLogApp app;
    CFrameTestDoc* pDoc = new CFrameTestDoc;
    // Not deleted by the fixture: a CFrameWnd deletes itself when its window is destroyed.
    CTestFrame* pFrame = new CTestFrame;
    CMenu menu, popup;

    FrameFixture()
    {
        g_log.clear();
        // Keeps the document from deleting itself when its last view closes; the fixture deletes
        // it in its destructor.
        pDoc->m_bAutoDelete = FALSE;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CFrameTestView);
        context.m_pCurrentDoc = pDoc;
        REQUIRE(pFrame->Create(NULL, "Frame", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, NULL, NULL, 0, &context));
        app.m_pMainWnd = pFrame;
        // Kept apart because pFrame is no longer valid once the window is gone, while a handle can
        // still be tested.
        hFrame = pFrame->m_hWnd;
        pFrame->InitialUpdateFrame(pDoc, TRUE);
        menu.CreateMenu();
        popup.CreatePopupMenu();
        for (UINT nID = ID_VIEW_CMD; nID <= ID_UNHANDLED_CMD; ++nID)
            popup.AppendMenu(MF_STRING, nID, "item");
        // Detach hands the popup's handle to the menu; otherwise the CMenu destructor would
        // destroy it while in use.
        menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), "Test");
        pFrame->SetMenu(&menu);
        menu.Detach(); // the window owns it now
        // Drops what creating and activating the view logged.
        g_log.clear();
    }
    ~FrameFixture()
    {
        if (::IsWindow(hFrame))
            pFrame->DestroyWindow();
        delete pDoc;
        // A WM_QUIT left in the queue would end the next test's Run early.
        MSG msg;
        ::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE); // posted by the main window's end
    }
    HWND hFrame = NULL;
};

} // namespace

TEST_CASE("A frame routes commands to its view, the document, itself and the application", "[frame]")
{
    FrameFixture f;
    CFrameTestView* pView = (CFrameTestView*)f.pFrame->GetActiveView();
    REQUIRE(pView != NULL);
    CHECK(pView->IsKindOf(RUNTIME_CLASS(CFrameTestView)));
    CHECK(pView->GetDocument() == f.pDoc);
    CHECK(f.pFrame->GetActiveDocument() == f.pDoc);
    CHECK(pView->nInitialUpdates == 1);

    for (UINT nID : { ID_VIEW_CMD, ID_DOC_CMD, ID_FRAME_CMD, ID_APP_CMD, ID_SHARED_CMD, ID_GRAYED_CMD, ID_UNHANDLED_CMD })
        MenuCommand(f.pFrame, nID);
    // Seven commands leave five entries: ID_SHARED_CMD stops at the view, ID_GRAYED_CMD is blocked
    // by its update handler and ID_UNHANDLED_CMD finds nobody.
    CHECK(g_log == std::vector<CString>{ "view", "doc", "frame", "app", "view shared" });

    g_log.clear();
    f.pDoc->UpdateAllViews(NULL, 5);
    // The view passed as sender is skipped, so hint 6 is not logged.
    f.pDoc->UpdateAllViews(pView, 6);
    CHECK(g_log == std::vector<CString>{ "update 5" });
}

TEST_CASE("Opening a menu updates its items through the command routing", "[frame]")
{
    FrameFixture f;
    CMenu* pPopup = f.pFrame->GetMenu()->GetSubMenu(0);
    // This message is what Windows sends as a popup opens; the low word is position 0 in the menu
    // bar, and FALSE says it is not the system menu.
    f.pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, MAKELPARAM(0, FALSE));
    struct Item {
        UINT nID;
        bool bGrayed;
    };
    // ID_UNHANDLED_CMD is grayed although no update handler says so, because nothing on the route
    // handles it.
    Item items[] = { { ID_VIEW_CMD, false }, { ID_DOC_CMD, false }, { ID_FRAME_CMD, false }, { ID_APP_CMD, false },
                     { ID_GRAYED_CMD, true }, { ID_UNHANDLED_CMD, true } };
    for (const Item& item : items) {
        INFO("item " << item.nID);
        CHECK(((pPopup->GetMenuState(item.nID, MF_BYCOMMAND) & MF_GRAYED) != 0) == item.bGrayed);
    }
    CHECK(pPopup->GetMenuState(ID_FRAME_CMD, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_CASE("The message loop runs idle work and commands until WM_QUIT", "[frame][app]")
{
    FrameFixture f;
    f.pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_CMD, 0), 0);
    f.pFrame->PostMessage(WM_COMMAND, MAKEWPARAM(ID_UNHANDLED_CMD + 1, 0), 0); // the document throws
    f.app.nQuitWhenIdle = 3;
    // The exception does not end the loop: "view" runs, the throw is counted, then the empty queue
    // brings idle work and the quit with code 3.
    CHECK(f.app.Run() == 3);
    CHECK(g_log == std::vector<CString>{ "view" });
    CHECK(f.app.nExceptions == 1);
    CHECK(f.app.nIdle >= 1);
}

TEST_CASE("Accelerators of the frame turn keys into commands in the message loop", "[frame][app]")
{
    FrameFixture f;
    ACCEL accel = { FCONTROL | FVIRTKEY, 'K', ID_DOC_CMD };
    f.pFrame->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
    CView* pView = f.pFrame->GetActiveView();
    REQUIRE(pView != NULL);
    BYTE keys[256];
    ::GetKeyboardState(keys);
    BYTE saved = keys[VK_CONTROL];
    // The high bit marks a key as down, so the posted K counts as Ctrl+K.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    // Posted to the view, not the frame, to show that the frame's table also serves its child
    // windows.
    pView->PostMessage(WM_KEYDOWN, 'K', 1);
    f.app.nQuitWhenIdle = 0;
    f.app.Run();
    // Put back at once, so that later tests do not see Ctrl held down.
    keys[VK_CONTROL] = saved;
    ::SetKeyboardState(keys);
    ::DestroyAcceleratorTable(f.pFrame->m_hAccelTable);
    f.pFrame->m_hAccelTable = NULL;
    CHECK(g_log == std::vector<CString>{ "doc" });
}

TEST_CASE("The recent-file list fills its place in the File menu", "[frame][app]")
{
    FrameFixture f;
    f.app.SetRegistryKey("Orrelin Tests");
    // Profile calls go to the registry key set above, and a NULL entry deletes the whole section,
    // so the list starts empty whatever an earlier run left. This must come before
    // LoadStdProfileSettings reads it.
    f.app.WriteProfileString("Recent File List", NULL, NULL);
    f.app.LoadStdProfileSettings(4);
    CMenu* pPopup = f.pFrame->GetMenu()->GetSubMenu(0);
    // This id marks the place where the list is put in.
    pPopup->AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    // No class here handles 3103, so it must be grayed by an update that gets past the inserted
    // files.
    pPopup->AppendMenu(MF_STRING, ID_APP_CMD + 100, "After");
    UINT nBefore = (UINT)pPopup->GetMenuItemCount();

    f.pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, 0);
    CHECK(pPopup->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    f.app.AddToRecentFileList("C:\\maps\\first.zvm");
    f.app.AddToRecentFileList("C:\\maps\\second.zvm");
    f.app.AddToRecentFileList("C:\\MAPS\\FIRST.ZVM"); // moves to the top
    f.pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)pPopup->m_hMenu, 0);
    // Two files take the place of the one "Recent File" item, hence one more. The third call made
    // no new entry because paths are compared without regard to case; it did replace the spelling.
    CHECK((UINT)pPopup->GetMenuItemCount() == nBefore + 1);
    CString text;
    pPopup->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    CHECK(text == "&1 C:\\MAPS\\FIRST.ZVM");
    pPopup->GetMenuString(ID_FILE_MRU_FILE1 + 1, text, MF_BYCOMMAND);
    CHECK(text == "&2 C:\\maps\\second.zvm");
    CHECK_FALSE(pPopup->GetMenuState(ID_FILE_MRU_FILE1 + 1, MF_BYCOMMAND) & MF_GRAYED);
    // Items after the list are still updated.
    CHECK(pPopup->GetMenuState(ID_APP_CMD + 100, MF_BYCOMMAND) & MF_GRAYED);
    f.app.WriteProfileString("Recent File List", NULL, NULL);
}

TEST_CASE("A template reads its document strings and matches files by extension", "[frame][template]")
{
    CMultiDocTemplate tmpl(101, RUNTIME_CLASS(CFrameTestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CFrameTestView));
    struct Case {
        CDocTemplate::DocStringIndex index;
        const char* text;
    };
    Case cases[] = { { CDocTemplate::windowTitle, "" },      { CDocTemplate::docName, "Map" },
                     { CDocTemplate::fileNewName, "Map" },   { CDocTemplate::filterName, "Orrelin Files (*.zvm)" },
                     { CDocTemplate::filterExt, ".zvm" },    { CDocTemplate::regFileTypeId, "Orrelin.Map" },
                     { CDocTemplate::regFileTypeName, "Map Document" } };
    for (const Case& c : cases) {
        CString text;
        // GetDocString returns FALSE for an empty part, as for the window title here.
        CHECK(tmpl.GetDocString(text, c.index) == (*c.text != 0));
        CHECK(text == c.text);
    }
    CDocument* pMatch = NULL;
    CHECK(tmpl.MatchDocType("C:\\maps\\plan.ZVM", pMatch) == CDocTemplate::yesAttemptNative);
    CHECK(tmpl.MatchDocType("C:\\maps\\plan.dat", pMatch) == CDocTemplate::yesAttemptForeign);
    // The dot belongs to a folder, so "plan" has no extension and this is no native match.
    CHECK(tmpl.MatchDocType("C:\\maps.zvm\\plan", pMatch) == CDocTemplate::yesAttemptForeign);
    CHECK(pMatch == NULL);
}

// Lets the window system's events (activation, restacking) arrive and be handled.
static BOOL IsAbove(HWND upper, HWND lower)
{
    // Walks upwards in the stacking order from lower; reaching the top, where GetWindow gives
    // NULL, means upper is not above it.
    for (HWND h = ::GetWindow(lower, GW_HWNDPREV); h != NULL; h = ::GetWindow(h, GW_HWNDPREV))
        if (h == upper)
            return TRUE;
    return FALSE;
}

TEST_CASE("Windows a frame owns stay above it when the frame is activated again", "[frame]")
{
    FrameFixture f;
    f.pFrame->ShowWindow(SW_SHOW);
    HWND hOwned = ::CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40,
                                    200, 100, f.hFrame, NULL, NULL, NULL);
    REQUIRE(hOwned != NULL);
    ::SetActiveWindow(hOwned);
    // Waits for the first activation to settle, so that the later one is really a change back to
    // the frame.
    REQUIRE(wait::Until([&] { return IsAbove(hOwned, f.hFrame); }));
    // As a tool does when it takes the keyboard back to the view.
    f.pFrame->GetActiveView()->SetFocus();
    CHECK(wait::Until([&] { return ::GetActiveWindow() == f.hFrame; }));
    wait::PumpFor(300);   // the restacking that follows an activation, if any, arrives meanwhile
    CHECK(IsAbove(hOwned, f.hFrame));
    ::DestroyWindow(hOwned);
}

TEST_CASE("An MDI frame holds document windows made by a template", "[frame][mdi]")
{
    CLogApp app;
    g_log.clear();
    CTestMDIFrame* pMain = new CTestMDIFrame;
    // FWS_ADDTOTITLE adds the active document's title to the caption, as in "Untitled1 - Main".
    REQUIRE(pMain->Create(NULL, "Main", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app.m_pMainWnd = pMain;
    pMain->ShowWindow(SW_SHOW);
    REQUIRE(pMain->m_hWndMDIClient != NULL);
    CMultiDocTemplate* pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CFrameTestDoc),
                                                         RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CFrameTestView));
    app.AddDocTemplate(pTemplate);

    CDocument* pDoc1 = pTemplate->OpenDocumentFile(NULL);
    REQUIRE(pDoc1 != NULL);
    CHECK(pDoc1->GetTitle() == "Untitled1");
    CMDIChildWnd* pChild1 = pMain->MDIGetActive();
    REQUIRE(pChild1 != NULL);
    CHECK(pChild1->GetActiveDocument() == pDoc1);
    CHECK(pMain->GetActiveFrame() == pChild1);
    CString text;
    pChild1->GetWindowText(text);
    CHECK(text == "Untitled1");
    pMain->GetWindowText(text);
    CHECK(text == "Untitled1 - Main");

    CDocument* pDoc2 = pTemplate->OpenDocumentFile(NULL);
    REQUIRE(pDoc2 != NULL);
    CHECK(pDoc2->GetTitle() == "Untitled2");
    CMDIChildWnd* pChild2 = pMain->MDIGetActive();
    CHECK(pChild2 != pChild1);
    CHECK(app.GetOpenDocumentCount() == 2);

    g_log.clear();
    // Sent to the main frame, which passes them on to the active child first: its document takes
    // the first, and the other two fall through to the main frame and the application.
    MenuCommand(pMain, ID_DOC_CMD);
    MenuCommand(pMain, ID_FRAME_CMD);
    MenuCommand(pMain, ID_APP_CMD);
    CHECK(g_log == std::vector<CString>{ "doc", "main frame", "app" });

    g_log.clear();
    pMain->MDIActivate(pChild1);
    CHECK(pMain->MDIGetActive() == pChild1);
    CHECK(g_log == std::vector<CString>{ "deactivate", "activate" });
    MenuCommand(pMain, ID_WINDOW_TILE_VERT);
    MenuCommand(pMain, ID_WINDOW_CASCADE);

    // Catch2 runs the test from its top for each innermost section, so each starts with two fresh
    // documents.
    SECTION("closing a modified document asks to save it")
    {
        struct Case {
            const char* what;
            int nAnswer;
            bool bClosed;
        };
        Case cases[] = { { "cancel", IDCANCEL, false }, { "no", IDNO, true } };
        for (const Case& c : cases) {
            DYNAMIC_SECTION(c.what)
            {
                pDoc1->SetModifiedFlag();
                CPromptScript script;
                script.AnswerMessageBox(c.nAnswer);
                int nAlive = CFrameTestDoc::s_nAlive;
                pChild1->SendMessage(WM_CLOSE);
                REQUIRE(script.GetShown().size() == 1);
                CHECK(script.GetShown()[0].strText == "Save changes to Untitled1?");
                CHECK(CFrameTestDoc::s_nAlive == (c.bClosed ? nAlive - 1 : nAlive));
                CHECK(app.GetOpenDocumentCount() == (c.bClosed ? 1 : 2));
                // Closing the first child leaves the second active; after Cancel the first one
                // stays.
                CHECK((pMain->MDIGetActive() == pChild2) == c.bClosed);
            }
        }
    }
    SECTION("closing the main frame closes every document")
    {
        // One modified document of two, so a single question is expected.
        pDoc2->SetModifiedFlag();
        CPromptScript script;
        script.AnswerMessageBox(IDNO);
        int nAlive = CFrameTestDoc::s_nAlive;
        // Taken now because pMain is deleted while WM_CLOSE is handled.
        HWND hMain = pMain->m_hWnd;
        pMain->SendMessage(WM_CLOSE);
        CHECK(script.GetShown().size() == 1);
        CHECK(CFrameTestDoc::s_nAlive == nAlive - 2);
        CHECK_FALSE(::IsWindow(hMain));
        CHECK(app.m_pMainWnd == NULL);
        MSG msg;
        CHECK(::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)); // the main window's end quits
        // The documents and the frame are gone, so the shared clean-up below must not run.
        return;
    }
    // Closes without asking, even when the Cancel case left the first document modified.
    app.CloseAllDocuments(FALSE);
    CHECK(app.GetOpenDocumentCount() == 0);
    pMain->DestroyWindow();
    MSG msg;
    ::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// A document whose frames mark it while it is modified.
class CMarkedTitleDoc : public CFrameTestDoc
{
    DECLARE_DYNCREATE(CMarkedTitleDoc)
public:
    CString GetFrameTitle() override { return IsModified() ? GetTitle() + " *" : GetTitle(); }
    void SetModifiedFlag(BOOL bModified = TRUE) override
    {
        // The base class sets the flag first, since UpdateFrameCounts makes the frames ask
        // GetFrameTitle again, which reads it.
        CDocument::SetModifiedFlag(bModified);
        UpdateFrameCounts();
    }
};
IMPLEMENT_DYNCREATE(CMarkedTitleDoc, CFrameTestDoc)

TEST_CASE("Frames show the title a document gives them, and keep the plain title for prompts", "[frame][mdi]")
{
    CLogApp app;
    CTestMDIFrame* pMain = new CTestMDIFrame;
    REQUIRE(pMain->Create(NULL, "Main", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    app.m_pMainWnd = pMain;
    pMain->ShowWindow(SW_SHOW);
    CMultiDocTemplate* pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CMarkedTitleDoc),
                                                         RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CFrameTestView));
    app.AddDocTemplate(pTemplate);
    CDocument* pDoc = pTemplate->OpenDocumentFile(NULL);
    REQUIRE(pDoc != NULL);
    CMDIChildWnd* pChild = pMain->MDIGetActive();
    REQUIRE(pChild != NULL);
    auto texts = [&] {
        CString child, main;
        pChild->GetWindowText(child);
        pMain->GetWindowText(main);
        return std::vector<CString>{ child, main };
    };
    CHECK(texts() == std::vector<CString>{ "Untitled1", "Untitled1 - Main" });
    pDoc->SetModifiedFlag(TRUE);
    CHECK(texts() == std::vector<CString>{ "Untitled1 *", "Untitled1 * - Main" });
    CHECK(pDoc->GetTitle() == "Untitled1");
    {
        CPromptScript script;
        script.AnswerMessageBox(IDCANCEL);
        pChild->SendMessage(WM_CLOSE);
        REQUIRE(script.GetShown().size() == 1);
        // The question uses the plain title, so the mark is missing from it.
        CHECK(script.GetShown()[0].strText == "Save changes to Untitled1?");
    }
    pDoc->SetModifiedFlag(FALSE);
    CHECK(texts() == std::vector<CString>{ "Untitled1", "Untitled1 - Main" });
    app.CloseAllDocuments(FALSE);
    pMain->DestroyWindow();
    MSG msg;
    ::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST_CASE("Files open through the application once, and join the recent-file list", "[frame][mdi][app]")
{
    CLogApp app;
    app.SetRegistryKey("Orrelin Tests");
    app.WriteProfileString("Recent File List", NULL, NULL);
    app.LoadStdProfileSettings(3);
    CTestMDIFrame* pMain = new CTestMDIFrame;
    REQUIRE(pMain->Create(NULL, "Main", WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = pMain;
    CMultiDocTemplate* pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CFrameTestDoc),
                                                         RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CFrameTestView));
    app.AddDocTemplate(pTemplate);

    char szDir[MAX_PATH], szPath[MAX_PATH];
    GetTempPathA(sizeof szDir, szDir);
    GetTempFileNameA(szDir, "ofr", 0, szPath);
    {
        CFrameTestDoc source;
        source.m_text = "saved text";
        REQUIRE(source.OnSaveDocument(szPath));
    }
    CFrameTestDoc* pDoc = (CFrameTestDoc*)app.OpenDocumentFile(szPath);
    REQUIRE(pDoc != NULL);
    CHECK(pDoc->m_text == "saved text");
    CHECK(pDoc->GetPathName().CompareNoCase(szPath) == 0);
    // A path that is already open gives back the same document.
    CHECK(app.OpenDocumentFile(szPath) == pDoc);
    CHECK(app.GetOpenDocumentCount() == 1);
    REQUIRE(app.m_pRecentFileList != NULL);
    CHECK((*app.m_pRecentFileList)[0].CompareNoCase(szPath) == 0);

    // The list is kept in the profile.
    app.SaveStdProfileSettings();
    CHECK(app.GetProfileString("Recent File List", "File1").CompareNoCase(szPath) == 0);

    // A file that cannot be read is reported and opens nothing.
    CPromptScript script;
    script.AnswerMessageBox(IDOK);
    CHECK(app.OpenDocumentFile("C:\\no such folder\\none.zvm") == NULL);
    CHECK(script.GetShown().size() == 1);
    CHECK(app.GetOpenDocumentCount() == 1);

    // Closing the modified document with Yes saves it under its path.
    pDoc->m_text = "changed text";
    pDoc->SetModifiedFlag();
    // The same script goes on, so GetShown counts the earlier error box too and reaches 2.
    script.AnswerMessageBox(IDYES);
    pMain->MDIGetActive()->SendMessage(WM_CLOSE);
    CHECK(script.GetShown().size() == 2);
    CHECK(app.GetOpenDocumentCount() == 0);
    // Reading into a fresh document shows that the text reached the file.
    CFrameTestDoc reread;
    REQUIRE(reread.OnOpenDocument(szPath));
    CHECK(reread.m_text == "changed text");

    pMain->DestroyWindow();
    MSG msg;
    ::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    DeleteFileA(szPath);
    app.WriteProfileString("Recent File List", NULL, NULL);
}

TEST_CASE("The command line becomes a shell command", "[app]")
{
    struct Case {
        const char* line;
        int nCommand;
        const char* file;
        BOOL bSplash;
    };
    // Both / and - start a switch. Without a file the command is FileNew, with one FileOpen; "/p
    // plan.zvm" keeps the file and changes the command to FilePrint. The last three switches also
    // turn the splash screen off.
    Case cases[] = {
        { "", CCommandLineInfo::FileNew, "", TRUE },
        { "plan.zvm", CCommandLineInfo::FileOpen, "plan.zvm", TRUE },
        { "\"C:\\My Maps\\plan.zvm\"", CCommandLineInfo::FileOpen, "C:\\My Maps\\plan.zvm", TRUE },
        { "/p plan.zvm", CCommandLineInfo::FilePrint, "plan.zvm", TRUE },
        { "-Embedding", CCommandLineInfo::FileNew, "", FALSE },
        { "/Unregister", CCommandLineInfo::AppUnregister, "", FALSE },
        { "/dde", CCommandLineInfo::FileDDE, "", FALSE },
    };
    CLogApp app;
    for (const Case& c : cases) {
        INFO(c.line);
        // A new object for each line, so that no switch carries over.
        CCommandLineInfo info;
        app.m_lpCmdLine = (LPSTR)c.line;
        app.ParseCommandLine(info);
        CHECK(info.m_nShellCommand == c.nCommand);
        CHECK(info.m_strFileName == c.file);
        CHECK(info.m_bShowSplash == c.bSplash);
    }
    app.m_lpCmdLine = NULL;
}
