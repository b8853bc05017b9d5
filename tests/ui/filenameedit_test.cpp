/*
 * Checks the file-name edit with its attached toolbar, and the folder browser. EditHost makes a
 * real parent window holding a plain edit control with id 400. A test attaches a CFileNameEdit to
 * that control, lets it add buttons, and then reads window positions, button states and the
 * commands that reach the parent. The attachment has to be undone before the test ends, because
 * the control belongs to the host window. The folder browser needs no host and is answered through
 * a CPromptScript.
 */
#include "UiTestSupport.h"
#include "ui/FileNameEdit.h"
#include "ui/FolderBrowser.h"

namespace {

// A host that records the commands its controls send.
class CCommandHost : public CWnd
{
public:
    std::vector<std::pair<UINT, UINT>> commands;   // control id, notification code
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // For a control's notification lParam is the control's window handle; menu and accelerator
        // commands carry 0 and are not recorded.
        if (lParam != 0)
            commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return CWnd::OnCommand(wParam, lParam);
    }
};

struct EditHost {
    CCommandHost wnd;
    HWND edit;
    // The default height of 14 is less than the buttons need, so the edit has to grow; a test that
    // wants it left alone passes 24.
    explicit EditHost(int height = 14)
    {
        EnsureUiTestApp();
        wnd.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, NULL, NULL);
        // For a child window the menu argument carries the control id, which SubclassDlgItem looks
        // up later. The edit covers x 20 to 220 and starts at y 40, the numbers the position
        // checks build on.
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 40, 200, height, wnd.m_hWnd,
                               (HMENU)400, AfxGetInstanceHandle(), NULL);
    }
    ~EditHost() { wnd.DestroyWindow(); }
    RECT EditRect() const
    {
        RECT r;
        GetWindowRect(edit, &r);
        // A RECT is two points, hence the 2. The result is in the host's client coordinates and
        // compares directly with the numbers given to CreateWindowExA.
        MapWindowPoints(NULL, wnd.m_hWnd, (POINT*)&r, 2);
        return r;
    }
};

} // namespace

TEST_CASE("The file-name edit makes room for its buttons", "[filenameedit]")
{
    struct Case {
        UINT flags;
        int buttons;
        // Command of the leftmost button. With both flags given, the file info button comes before
        // the open button.
        UINT firstCommand;
    } cases[] = {{FNE_OPEN_FILE, 1, ID_FNE_OPEN_FILE}, {FNE_FILE_INFO | FNE_OPEN_FILE, 2, ID_FNE_FILE_INFO},
                 {FNE_FILE_INFO, 1, ID_FNE_FILE_INFO}};
    for (const Case& c : cases) {
        CAPTURE(c.flags);
        EditHost host;
        CFileNameEdit edit;
        REQUIRE(edit.SubclassDlgItem(400, &host.wnd));
        edit.AddButtons(c.flags);
        CToolBarCtrl& bar = edit.GetToolBar();
        REQUIRE(bar.m_hWnd != NULL);
        CHECK(bar.GetDlgCtrlID() == (int)IDC_FNE_TOOLBAR);
        CHECK(::GetParent(bar.m_hWnd) == host.wnd.m_hWnd);
        CHECK(bar.GetButtonCount() == c.buttons);
        TBBUTTON first = {};
        bar.GetButton(0, &first);
        CHECK((UINT)first.idCommand == c.firstCommand);
        RECT e = host.EditRect();
        // A 14-pixel edit beside 22-pixel buttons grows to 21, centred on where it was.
        CHECK(e.bottom - e.top == 21);
        // The edit grows by 7 pixels, split as 7 / 2 = 3 above and 4 below: the top moves from 40
        // to 37 and the bottom from 54 to 58.
        CHECK(e.top == 40 - 3);
        RECT b;
        GetWindowRect(bar.m_hWnd, &b);
        MapWindowPoints(NULL, host.wnd.m_hWnd, (POINT*)&b, 2);
        CHECK(b.left == e.right);
        // The toolbar takes its width out of the edit, so the two together still end at 20 + 200 =
        // 220.
        CHECK(b.right == 220);
        CHECK(b.top == e.top);
        CHECK(b.bottom == e.bottom);
        if (c.buttons == 2) {
            RECT r0, r1;
            bar.GetItemRect(0, &r0);
            bar.GetItemRect(1, &r1);
            CHECK(r0.right - r0.left == r1.right - r1.left);
        }
        // Adding buttons also sets the text limit, while AddButtons(0) in the next case leaves the
        // control's own limit in place.
        CHECK(edit.SendMessage(EM_GETLIMITTEXT) == (LRESULT)FNE_TEXT_LIMIT);
        // A CWnd that is still attached destroys its window when it is destructed. Detaching first
        // leaves the control to the host, which outlives this object.
        edit.UnsubclassWindow();
    }
}

TEST_CASE("Without buttons the edit stays as it was", "[filenameedit]")
{
    EditHost host;
    // Read before the edit is attached, so the later comparison is with the control's own default.
    LRESULT limit = SendMessageA(host.edit, EM_GETLIMITTEXT, 0, 0);
    CFileNameEdit edit;
    REQUIRE(edit.SubclassDlgItem(400, &host.wnd));
    edit.AddButtons(0);
    CHECK(edit.GetToolBar().m_hWnd == NULL);
    CHECK(GetDlgItem(host.wnd.m_hWnd, IDC_FNE_TOOLBAR) == NULL);
    RECT e = host.EditRect();
    CHECK(e.bottom - e.top == 14);
    CHECK(e.right == 220);
    CHECK(edit.SendMessage(EM_GETLIMITTEXT) == limit);
    edit.UnsubclassWindow();
}

TEST_CASE("The buttons follow the edit's state and tell the dialog when pressed", "[filenameedit]")
{
    EditHost host(24);
    CFileNameEdit edit;
    REQUIRE(edit.SubclassDlgItem(400, &host.wnd));
    edit.AddButtons(FNE_FILE_INFO | FNE_OPEN_FILE);
    edit.SetText("C:\\maps\\county.zvb");
    CHECK(WindowText(edit.m_hWnd) == "C:\\maps\\county.zvb");
    // A tall edit keeps its height.
    RECT e = host.EditRect();
    CHECK(e.bottom - e.top == 24);

    CToolBarCtrl& bar = edit.GetToolBar();
    // The toolbar is a child of the host and not of the edit, so disabling the edit does not reach
    // the buttons by itself; the class has to pass the state on.
    edit.EnableWindow(FALSE);
    CHECK_FALSE(bar.IsButtonEnabled(ID_FNE_FILE_INFO));
    CHECK_FALSE(bar.IsButtonEnabled(ID_FNE_OPEN_FILE));
    edit.EnableWindow(TRUE);
    CHECK(bar.IsButtonEnabled(ID_FNE_FILE_INFO));
    CHECK(bar.IsButtonEnabled(ID_FNE_OPEN_FILE));
    edit.EnableButton(ID_FNE_FILE_INFO, FALSE);
    CHECK_FALSE(bar.IsButtonEnabled(ID_FNE_FILE_INFO));
    edit.EnableButton(ID_FNE_FILE_INFO, TRUE);

    // Clicking each button.
    host.wnd.commands.clear();
    for (int i = 0; i < 2; i++) {
        RECT r;
        bar.GetItemRect(i, &r);
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // A toolbar button fires on release over the same button, so both messages go to its
        // centre.
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        bar.SendMessage(WM_LBUTTONUP, 0, at);
    }
    // Exactly two records also shows that the buttons' own command ids do not reach the host as
    // further commands.
    REQUIRE(host.wnd.commands.size() == 2);
    // A press arrives as a notification from the edit, id 400, so a dialog with several such edits
    // can tell which one was meant.
    CHECK(host.wnd.commands[0] == std::make_pair(400u, FNE_NOTIFY_FILE_INFO));
    CHECK(host.wnd.commands[1] == std::make_pair(400u, FNE_NOTIFY_OPEN_FILE));
    edit.UnsubclassWindow();
}

TEST_CASE("DDX_FileNameEdit sets the edit up on the first exchange only", "[filenameedit]")
{
    EditHost host;
    CFileNameEdit edit;
    // FALSE means data goes from the variables to the controls, the direction in which an ordinary
    // exchange would write the text every time.
    CDataExchange load(&host.wnd, FALSE);
    DDX_FileNameEdit(&load, 400, edit, "first.dat", FNE_OPEN_FILE);
    CHECK(edit.m_hWnd == host.edit);
    CHECK(edit.GetToolBar().GetButtonCount() == 1);
    // The edit is already attached by now, so neither the new text nor a second button is added.
    // Text the user has typed would survive a repeated exchange in the same way.
    DDX_FileNameEdit(&load, 400, edit, "second.dat", FNE_OPEN_FILE);
    CHECK(WindowText(host.edit) == "first.dat");
    CHECK(edit.GetToolBar().GetButtonCount() == 1);
    edit.UnsubclassWindow();
}

TEST_CASE("The folder browser cuts long paths in its status line and answers the chosen folder", "[folder]")
{
    EnsureUiTestApp();
    std::string forty = "C:\\" + std::string(37, 'x');
    REQUIRE(forty.size() == 40);
    // The limit is 35 characters and the dots come on top of it, so 40 characters become 38; a
    // path of exactly 35 is returned whole.
    CHECK(std::string(CFolderBrowser::CutStatusPath(forty.c_str())) == forty.substr(0, 35) + "...");
    std::string exact = forty.substr(0, 35);
    CHECK(std::string(CFolderBrowser::CutStatusPath(exact.c_str())) == exact);
    CHECK(std::string(CFolderBrowser::CutStatusPath(NULL)).empty());

    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    {
        CFolderBrowser browser(windows, BIF_RETURNONLYFSDIRS, NULL);
        CPromptScript script;
        script.AnswerDialog(IDD_FOLDER_BROWSER, nullptr, IDCANCEL);
        CHECK(browser.Browse() == IDCANCEL);
        CHECK(script.GetErrors().empty());
        // Cancel keeps the folder the browser was started with.
        CHECK(std::string(browser.GetPath()) == windows);
    }
    {
        CFolderBrowser browser(windows, BIF_RETURNONLYFSDIRS, NULL);
        CPromptScript script;
        script.AnswerDialog(IDD_FOLDER_BROWSER, nullptr, IDOK);
        CHECK(browser.Browse() == IDOK);
        CHECK(script.GetErrors().empty());
        // Compared without regard to case, since the same folder may come back in other letter
        // case.
        CHECK(lstrcmpiA(browser.GetPath(), windows) == 0);
    }
}
