// Context help of the library: the default help callbacks, requests while F1 is down, the
// dialog handlers, and the open dialog for several files with its help context.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksFileDialog.h"
#include "worksheet/WksHelp.h"

#include "afxprompt.h"
#include "afxwin.h"

#include <dlgs.h>

namespace {

// One recorded call. The file name is copied because the caller's pointer need not stay valid
// after the call; the data is kept as a bare number, which may be an address.
struct SystemHelpCall {
    std::string file;
    UINT command;
    ULONG_PTR data;
};
// Global because the replaced system function has no parameter through which a test could pass its
// own list. Tests clear it before they count calls.
std::vector<SystemHelpCall> g_systemHelp;
BOOL WINAPI RecordSystemHelp(HWND, LPCSTR file, UINT command, ULONG_PTR data)
{
    g_systemHelp.push_back({ file, command, data });
    return TRUE;
}

std::vector<WksHelpRequest> g_requests;
// Copies the request but not the texts its pointers lead to, so tests must read the help file name
// before they change the library state.
int RecordRequest(const WksHelpRequest* r)
{
    g_requests.push_back(*r);
    return 1;
}

// Replaces the thread's whole key table, so keys not listed count as up. The high bit, 0x80, marks
// a key as down. This reaches GetKeyState but not GetAsyncKeyState.
void SetKeys(std::initializer_list<int> down)
{
    BYTE keys[256] = {};
    for (int k : down)
        keys[k] = 0x80;
    SetKeyboardState(keys);
}

// WinHelp's table of pairs, control id then help topic, closed by zeros: control 1001 leads to
// topic 19150.
const DWORD kIds[] = { 1001, 19150, 0, 0 };

} // namespace

TEST_CASE("Default help callbacks: nothing without a help file, the three kinds through WinHelp", "[help]")
{
    SetSystemWinHelp(RecordSystemHelp);
    g_systemHelp.clear();
    WksHelpRequest empty = { WKS_HELP_TOPIC, "", NULL, 19150, NULL };
    CHECK(DefaultWinHelpCallback(&empty) == 0);
    CHECK(g_systemHelp.empty());
    // Kind 1 passes the topic number as data; kinds 2 and 3 pass the address of the id table.
    // Kinds 0 and 4 are unknown and must return 0 without calling the system at all.
    const struct {
        uint32_t kind;
        int result;
        UINT command;
        ULONG_PTR data;
    } cases[] = { { 1, 1, HELP_CONTEXT, 19150 }, { 2, 1, HELP_WM_HELP, (ULONG_PTR)kIds },
                  { 3, 1, HELP_CONTEXTMENU, (ULONG_PTR)kIds }, { 4, 0, 0, 0 }, { 0, 0, 0, 0 } };
    for (const auto& c : cases) {
        INFO("kind " << c.kind);
        g_systemHelp.clear();
        WksHelpRequest r = { c.kind, "library.hlp", NULL, 19150, kIds };
        CHECK(DefaultWinHelpCallback(&r) == c.result);
        if (c.result) {
            REQUIRE(g_systemHelp.size() == 1);
            CHECK(g_systemHelp[0].file == "library.hlp");
            CHECK(g_systemHelp[0].command == c.command);
            CHECK(g_systemHelp[0].data == c.data);
        } else {
            CHECK(g_systemHelp.empty());
        }
    }
    SetSystemWinHelp(nullptr);

    // The MFC callback goes through the application object, which remembers its last help command
    // and data. That is why this half needs no recorder.
    CWinApp app("Worksheet Help Test");
    // Starts from a known value, so that a call made by mistake for the empty file name would
    // show.
    app.m_nLastHelpCommand = 0;
    CHECK(AfxWinHelpCallback(&empty) == 0);
    CHECK(app.m_nLastHelpCommand == 0);
    WksHelpRequest topic = { WKS_HELP_TOPIC, "library.hlp", NULL, 19252, NULL };
    CHECK(AfxWinHelpCallback(&topic) == 1);
    CHECK(app.m_nLastHelpCommand == HELP_CONTEXT);
    CHECK(app.m_dwLastHelpData == 19252);
    WksHelpRequest menu = { WKS_HELP_CONTEXT_MENU, "library.hlp", NULL, 0, kIds };
    CHECK(AfxWinHelpCallback(&menu) == 1);
    CHECK(app.m_nLastHelpCommand == HELP_CONTEXTMENU);
    CHECK(app.m_dwLastHelpData == (DWORD_PTR)kIds);
}

TEST_CASE("Dialog help asks only while F1 is down, never with Shift or a captured mouse", "[help]")
{
    // The handlers need only the help file and the callback, so the state is filled by hand and
    // the library is not started.
    WksLibrary() = WksLibraryState();
    strcpy(WksLibrary().helpFile, "library.hlp");
    WksLibrary().helpProc = RecordRequest;
    g_requests.clear();
    HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    // Covers 10 to 39 across and 10 to 29 down in the parent, so the point (15, 15) used below
    // lies inside it.
    HWND control = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, dialog, NULL,
                                   GetModuleHandleA(NULL), NULL);
    HELPINFO info = {};
    SetKeys({});
    // The handler reports the message as handled even when it sends no request, so the result
    // alone does not show whether help was asked for.
    CHECK(OnDialogHelp(dialog, 19150, &info));
    CHECK(g_requests.empty());
    SetKeys({ VK_F1 });
    CHECK(OnDialogHelp(dialog, 19150, &info));
    SetKeys({ VK_F1, VK_SHIFT });
    CHECK(OnDialogHelp(dialog, 19150, &info));
    SetKeys({ VK_F1 });
    SetCapture(dialog);
    CHECK(OnDialogHelp(dialog, 19150, &info));
    ReleaseCapture();
    POINT p = { 15, 15 };
    // The context menu handler takes screen coordinates, as the Windows message does.
    ClientToScreen(dialog, &p);
    CHECK(OnDialogContextMenu(dialog, 19151, dialog, p.x, p.y));
    SetKeys({});
    // Of the five calls only the second and the last count: the first has no F1, the third has
    // Shift down and the fourth a captured mouse.
    REQUIRE(g_requests.size() == 2);
    CHECK(g_requests[0].kind == WKS_HELP_TOPIC);
    CHECK(std::string(g_requests[0].helpFile) == "library.hlp");
    CHECK(g_requests[0].window == dialog);
    CHECK(g_requests[0].context == 19150);
    // The handler is given the dialog but asks for the control found under the point.
    CHECK(g_requests[1].window == control);
    CHECK(g_requests[1].context == 19151);

    // With an empty library help file the default callback does nothing.
    WksLibrary().helpFile[0] = 0;
    WksLibrary().helpProc = DefaultWinHelpCallback;
    SetSystemWinHelp(RecordSystemHelp);
    g_systemHelp.clear();
    WksHelpRequest r = { WKS_HELP_TOPIC, NULL, dialog, 19150, NULL };
    CHECK_FALSE(SendHelpRequest(&r));
    CHECK(g_systemHelp.empty());
    SetSystemWinHelp(nullptr);
    DestroyWindow(dialog);
    // Leaves an empty state behind, so that later tests do not meet this callback.
    WksLibrary() = WksLibraryState();
}

TEST_CASE("The multi-open dialog: title, help context, the file types, several chosen files", "[help][dialog]")
{
    StartedLibrary lib({ "Test Sheets=wst;wsitest.dll:" });
    REQUIRE(lib.result != 0);
    std::string a = WriteScratch("multi_a.csv", "a,b\r\n"), b = WriteScratch("multi_b.wst", "WSITEST\r\n");
    std::vector<std::string> rows;
    int selected = -1;
    char caption[64] = "";
    CPromptScript script;
    // Runs while the dialog is open, inside Run() below, and fills the locals it holds by
    // reference; they are checked only after Run() returns.
    script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND dialog) {
        GetWindowTextA(dialog, caption, sizeof caption);
        HWND combo = GetDlgItem(dialog, cmb1);
        int n = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char text[128] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)text);
            rows.push_back(text);
        }
        selected = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
        const char* names = "\"multi_a.csv\" \"multi_b.wst\"";
        // Explorer-style dialogs may have a combo box for the file name (cmb13) or a plain edit
        // field (edt1), so the second is tried if the first is absent.
        if (!SetDlgItemTextA(dialog, cmb13, names))
            SetDlgItemTextA(dialog, edt1, names);
    });
    CWksMultiOpenDialog dialog(NULL);
    // Gives the folder in which the two bare file names are looked up, and through its extension
    // the file type selected at first.
    dialog.SetInitialPath(ScratchPath("last.slk").c_str());
    CHECK(dialog.Run() == WKS_DIALOG_OK);
    CHECK(script.GetErrors().empty());
    CHECK(std::string(caption) == "Open");
    CHECK(rows == std::vector<std::string>{ "All Recognized Types", "Delimited Text (*.csv)", "SYLK (*.slk)",
                                            "Excel Workbook (*.xls)", "Lotus 1-2-3 (*.wk1)", "dBase (*.dbf)",
                                            "Text (*.txt)", "Test Sheets (*.wst)", "All Files (*.*)" });
    // Rows count from 0 and row 0 is the entry for all types, so SYLK, the second format, is row
    // 2.
    CHECK(selected == 2);   // the initial name's type: SYLK
    REQUIRE(dialog.GetFileCount() == 2);
    CHECK(lstrcmpiA(dialog.GetFilePath(1).c_str(), a.c_str()) == 0);
    CHECK(lstrcmpiA(dialog.GetFilePath(2).c_str(), b.c_str()) == 0);
    // Files count from 1. Past the end the path is empty, and place 0 has no format.
    CHECK(dialog.GetFilePath(3).empty());
    CHECK(dialog.GetFileFormat(1) == 1);
    CHECK(dialog.GetFileFormat(2) == WKS_FORMAT_FIRST_FILTER);
    CHECK(dialog.GetFileFormat(0) == WKS_NO_FORMAT);

    CPromptScript cancel;
    cancel.AnswerDialog(WKS_HELP_OPEN_DIALOG, nullptr, IDCANCEL);
    // The same object runs again, so the two files of the first run must be gone after the cancel.
    CHECK(dialog.Run() == WKS_DIALOG_CANCELLED);
    CHECK(dialog.GetFileCount() == 0);
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
}
