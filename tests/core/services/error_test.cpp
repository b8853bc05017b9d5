/*
 * Exercises the error reporter from the report calls down to its dialog, log file and help.
 * Reporter brings the global flags, beep handler, shell and log path into a known state, so it
 * must exist before the first report. An answer is queued on the CPromptScript before the call
 * that opens the dialog, because that call returns only once the dialog has closed; the queued
 * callback inspects the live window in between. The tests then compare the recorded texts,
 * buttons, return values and log contents.
 */
#include <catch2/catch.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

#include "afx.h"
#include "core/services/error.h"
#include "core/services/MessageDialog.h"
#include "resources/resource.h"
#include "tests/support/FileText.h"

namespace {

int g_beeps;

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    // The path from GetTempPathA ends in a backslash, so the name can follow directly.
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// What one message dialog showed.
struct Shown
{
    std::string title;
    std::string text;
    bool ok = false, cancel = false, help = false;
};

// Reads the control's own WS_VISIBLE bit, since IsWindowVisible would also depend on the dialog
// being visible. A control that does not exist counts as not shown.
bool IsShown(HWND dlg, int id)
{
    HWND control = GetDlgItem(dlg, id);
    return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE);
}

// Has to run while the dialog exists, hence from an answer callback. The texts are copied out
// because the window is gone once the report returns.
Shown Inspect(HWND dlg)
{
    Shown s;
    char buf[2048];
    GetWindowTextA(dlg, buf, sizeof buf);
    s.title = buf;
    GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, buf, sizeof buf);
    s.text = buf;
    s.ok = IsShown(dlg, IDOK);
    s.cancel = IsShown(dlg, IDCANCEL);
    s.help = IsShown(dlg, IDC_ERRORBOX_HELP);
    return s;
}

DWORD g_helpContext;
// Filled by position: only the second member, which receives the help context, is set.
const MessageShell kShell = { NULL, [](DWORD context) { g_helpContext = context; }, NULL, NULL };

// Reporter state as the program starts, with beeps counted and the log in the temp folder.
struct Reporter
{
    std::string log = TempPath("orrelin_error_test.msg");

    Reporter()
    {
        ErrorState::SetFlags(ERRF_DEFAULT);
        ErrorState::Enable();
        g_beeps = 0;
        g_helpContext = 0;
        SetErrorBeepHandler([](UINT) { g_beeps++; });
        SetMessageShell(&kShell);
        // A log left by a run that was cut short would break the test that expects no log file at
        // all.
        DeleteFileA(log.c_str());
        SetMessageLogPath(log.c_str());
    }
    // The flags, the enabled switch and the shell are globals that outlive the test. A destructor
    // puts them back even when a failed REQUIRE leaves the test early.
    ~Reporter()
    {
        ErrorState::SetFlags(ERRF_DEFAULT);
        ErrorState::Enable();
        SetMessageShell(NULL);
        DeleteFileA(log.c_str());
    }
};

// Queues an answer to the message dialog that records what it showed.
void Answer(CPromptScript& script, Shown& shown, int command = IDOK, std::function<void(HWND)> also = nullptr)
{
    // shown is captured by reference and must outlive the report, while also is copied, since
    // Answer has returned before the dialog opens. Inspect comes first, so the record shows the
    // dialog before also acts on it.
    script.AnswerDialog(IDD_ERRORBOX, [&shown, also](HWND dlg) {
        shown = Inspect(dlg);
        if (also)
            also(dlg);
    }, command);
}

} // namespace

TEST_CASE("Default flags: errors and warnings show the dialog, other levels are dropped", "[error]")
{
    // Catch2 runs the test case from the top for each section, so each begins with a fresh
    // Reporter and an empty script.
    Reporter reporter;
    CPromptScript script;

    SECTION("error: OK and Help, beep, FALSE")
    {
        Shown shown;
        Answer(script, shown);
        CHECK(REPORT_ERROR(5001) == FALSE);
        CHECK(script.GetErrors().empty());
        CHECK(shown.title == "Orrelin Error");
        CHECK(shown.text == "Insufficient memory to perform operation");
        CHECK(shown.ok);
        CHECK_FALSE(shown.cancel);
        CHECK(shown.help);
        CHECK(g_beeps == 1);
        // The callback does not press Help, yet the shell has received the context: 0x30000 plus
        // the message id.
        CHECK(g_helpContext == 0x30000 + 5001);
    }
    SECTION("warning: OK, Cancel and Help; the answer is returned")
    {
        Shown shown;
        Answer(script, shown, IDCANCEL);
        // The answer comes back as a number: 2 for Cancel here, 1 for OK below.
        CHECK(REPORT_WARNING(5113) == 2);
        CHECK(shown.title == "Orrelin Warning");
        CHECK(shown.text == "At least 1 layer must be visible");
        CHECK(shown.ok);
        CHECK(shown.cancel);
        CHECK(shown.help);
        Answer(script, shown, IDOK);
        CHECK(REPORT_WARNING(5113) == 1);
        CHECK(script.GetErrors().empty());
    }
    SECTION("escape on an error counts as OK")
    {
        Shown shown;
        Answer(script, shown, IDCANCEL);
        // A record built by hand reaches ErrorBox directly; its first member is the style and its
        // second the message id. Escape sends IDCANCEL even to a dialog without a Cancel button,
        // so an error has to turn it into OK.
        ErrorMessage m = { 0x8001 | MSG_STYLE_SHOW, 5001, 0, 1, NULL, "Orrelin", NULL, 0, "x", NULL };
        CHECK(ErrorBox(&m) == MSG_RESULT_OK);
    }
    SECTION("tech support and diagnostic messages are dropped")
    {
        ERROR_SOURCE();
        CHECK(ReportTechSupport(5134, "note") == FALSE);
        CHECK(ReportDiagnostic(7202, "zvlibw subsystem") == MSG_RESULT_OK);
        // Nothing was queued, and nothing may have opened, beeped or been written: a message
        // dropped for its level leaves no trace.
        CHECK(script.GetShown().empty());
        CHECK(g_beeps == 0);
        CHECK(GetFileAttributesA(reporter.log.c_str()) == INVALID_FILE_ATTRIBUTES);
    }
}

TEST_CASE("Message texts", "[error]")
{
    Reporter reporter;
    CPromptScript script;
    Shown shown;
    // Serves the first report of whichever section runs. A section that reports twice queues
    // another answer itself.
    Answer(script, shown);

    SECTION("internal error carries the location without the location flag")
    {
        // The macro records the line it stands on, so the report must stay directly below this
        // statement.
        int line = __LINE__ + 1;
        REPORT_ERROR(-1);
        CHECK(shown.text == "Internal Error\r\nModule Orrelin, File " + std::string(__FILE__) + ", Line " +
                                std::to_string(line));
        CHECK(shown.title == "Orrelin Error");
    }
    SECTION("a missing string is named by its id, unformatted")
    {
        REPORT_ERROR(5999, "ignored");
        CHECK(shown.text == "Unable to load error message 5999");
    }
    SECTION("arguments are formatted; long results are cut at 350 characters")
    {
        REPORT_ERROR(5069, "data.txt");
        CHECK(shown.text == "data.txt is too large for this editor");
        std::string big(500, 'x');
        Answer(script, shown);
        // This message puts nothing in front of its argument, so the cut shows as exactly 350
        // times x out of 500.
        REPORT_ERROR(5134, big.c_str());
        CHECK(shown.text == std::string(350, 'x'));
    }
    SECTION("id 0 takes the format from the first argument")
    {
        ErrorState::SetSource("view\\PlotView.cpp", 0);
        ReportError(0, "%d objects", 12);
        CHECK(shown.text == "12 objects\r\nModule Orrelin, File view\\PlotView.cpp");
    }
    SECTION("32-bit %ld and far %Fs of the string table")
    {
        // Numbers and a string are mixed on purpose of the check: a conversion that read the wrong
        // width could also spoil the arguments after it.
        REPORT_ERROR(5100, -5, 100, "a.zvb", 77);
        CHECK(shown.text == "Import Warning: Object has -5 vertices.\nMaximum allowed: 100.\na.zvb\nAt byte 77");
    }
    SECTION("location flag on an ordinary error; no file and no line are skipped")
    {
        ErrorState::SetFlags(ERRF_DEFAULT | ERRF_LOCATION);
        // The source is set by hand and ReportError called directly, because REPORT_ERROR would
        // record its own file and line instead.
        ErrorState::SetSource(NULL, 42);
        ReportError(5001);
        CHECK(shown.text == "Insufficient memory to perform operation\r\nModule Orrelin, Line 42");
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Exceptions are reported with their own text", "[error]")
{
    Reporter reporter;
    CPromptScript script;
    Shown shown;

    SECTION("a percent sign in the text is shown as it stands")
    {
        Answer(script, shown);
        // The exception's text has to be treated as data. Used as a format, its %d and %s would
        // read arguments that nobody passed.
        ReportException(new CFileException(CFileException::fileNotFound, -1, "100%d%s.zvm"), TRUE);
        CHECK(shown.text.find("100%d%s.zvm") != std::string::npos);
    }
    SECTION("no text: the class name")
    {
        Answer(script, shown);
        ERROR_SOURCE();
        ReportException(new CException(), TRUE);
        // rfind with position 0 can match only at the start, so this tests a prefix and leaves
        // open what follows the line end.
        CHECK(shown.text.rfind("Unhandled Exception: CException\r\n", 0) == 0);
    }
    SECTION("user exceptions were reported when thrown")
    {
        ReportException(new CUserException(), TRUE);
        CHECK(script.GetShown().empty());
    }
    SECTION("the throwing variant reports, then raises the user exception")
    {
        Answer(script, shown);
        bool caught = false;
        try {
            // A CUserException means that the user has been told: as the section above shows,
            // ReportException opens nothing for it, so an outer handler does not show the same
            // error twice.
            THROW_ERROR(5027);
        } catch (CUserException* e) {
            caught = true;
            // MFC exceptions are thrown by pointer, and whoever catches one for good releases it
            // with Delete.
            e->Delete();
        }
        CHECK(caught);
        CHECK(shown.text == "No data in clipboard");
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("The dialog: nesting, suppression and logging", "[error]")
{
    Reporter reporter;
    CPromptScript script;
    Shown shown;

    SECTION("a message raised while the dialog is up neither beeps nor opens another dialog")
    {
        // Logging is switched on so that the nested message leaves a trace although it gets no
        // dialog.
        ErrorState::SetFlags(ERRF_DEFAULT | ERRF_LOG);
        int nested = 0;
        Answer(script, shown, IDOK, [&](HWND) {
            CHECK(ErrorState::IsDialogActive());
            nested = ReportWarningOkCancel(5113);
        });
        REPORT_ERROR(5001);
        // The nested warning cannot ask anybody, so it returns 1 at once, the same as an OK.
        CHECK(nested == 1);
        CHECK(g_beeps == 1);
        CHECK(script.GetShown().size() == 1);
        CHECK_FALSE(ErrorState::IsDialogActive());
        // Still logged.
        std::string log = ReadText(reporter.log);
        CHECK(log.find("At least 1 layer must be visible\r\n\r\n") != std::string::npos);
    }
    SECTION("suppress drops every later message until the reporter is enabled again")
    {
        // Suppress and log are items of the dialog's system menu, hence WM_SYSCOMMAND and not
        // WM_COMMAND.
        Answer(script, shown, IDOK, [](HWND dlg) { SendMessageA(dlg, WM_SYSCOMMAND, IDM_ERRORBOX_SUPPRESS, 0); });
        REPORT_ERROR(5001);
        CHECK_FALSE(ErrorState::IsEnabled());
        // A suppressed warning answers 1, as if OK had been pressed. The internal error after it
        // is dropped as well, so the count of dialogs stays at 1.
        CHECK(REPORT_WARNING(5113) == 1);
        REPORT_ERROR(-1);
        CHECK(script.GetShown().size() == 1);
        ErrorState::Enable();
        Answer(script, shown);
        REPORT_ERROR(5027);
        CHECK(shown.text == "No data in clipboard");
    }
    SECTION("the log item appends the message with one line end")
    {
        Answer(script, shown, IDOK, [](HWND dlg) { SendMessageA(dlg, WM_SYSCOMMAND, IDM_ERRORBOX_LOG, 0); });
        REPORT_ERROR(5027);
        std::string log = ReadText(reporter.log);
        // The text has 20 characters and its line end 2. With a shorter log, size() - 22 would
        // wrap around and substr would throw, so this check comes first.
        CHECK(log.size() >= 22);
        CHECK(log.substr(log.size() - 22) == "No data in clipboard\r\n");
    }
    SECTION("toggling an item twice clears it")
    {
        // Only the final state of the item may count: set and then cleared, it leaves the reporter
        // enabled.
        Answer(script, shown, IDOK, [](HWND dlg) {
            SendMessageA(dlg, WM_SYSCOMMAND, IDM_ERRORBOX_SUPPRESS, 0);
            SendMessageA(dlg, WM_SYSCOMMAND, IDM_ERRORBOX_SUPPRESS, 0);
        });
        REPORT_ERROR(5027);
        CHECK(ErrorState::IsEnabled());
    }
    CHECK(script.GetErrors().empty());
}

TEST_CASE("The dialog grows to its text and centres its buttons", "[error]")
{
    Reporter reporter;
    CPromptScript script;
    RECT shortWindow = {}, longWindow = {};
    RECT text = {}, client = {}, ok = {}, cancel = {}, help = {};
    // The short message supplies the height that the long one is compared with.
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND dlg) { GetWindowRect(dlg, &shortWindow); });
    REPORT_ERROR(5027);
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND dlg) {
        GetWindowRect(dlg, &longWindow);
        GetClientRect(dlg, &client);
        auto rectOf = [dlg](int id, RECT& r) {
            GetWindowRect(GetDlgItem(dlg, id), &r);
            // Turns screen coordinates into the dialog's client coordinates. The 2 makes
            // MapWindowPoints treat the RECT as two points.
            MapWindowPoints(NULL, dlg, (POINT*)&r, 2);
        };
        rectOf(IDC_ERRORBOX_TEXT, text);
        rectOf(IDOK, ok);
        rectOf(IDCANCEL, cancel);
        rectOf(IDC_ERRORBOX_HELP, help);
    });
    std::string many;
    // Twelve repeats of 48 characters make 576, more than the 350 a formatted message keeps, so
    // the dialog gets a full-length text to wrap.
    for (int i = 0; i < 12; i++)
        many += "A line of the message that wraps in the dialog. ";
    // A warning is used because it shows all three buttons, whose layout is checked below.
    ReportWarningOkCancel(5134, many.c_str());
    // The rectangles are filled only inside the callbacks. REQUIRE stops the test here rather than
    // comparing rectangles that may still be zero.
    REQUIRE(script.GetErrors().empty());

    CHECK(longWindow.bottom - longWindow.top > shortWindow.bottom - shortWindow.top);
    CHECK(text.bottom <= ok.top);
    CHECK(ok.bottom <= client.bottom);
    // Equal widths, a sixth of a width apart, centred.
    int w = cancel.right - cancel.left;
    CHECK(ok.right - ok.left == w);
    CHECK(help.right - help.left == w);
    CHECK(cancel.left - ok.right == w / 6);
    CHECK(help.left - cancel.right == w / 6);
    // One pixel of difference is allowed, because an odd remainder cannot be split evenly between
    // the two sides.
    CHECK(std::abs((ok.left - client.left) - (client.right - help.right)) <= 1);
}

TEST_CASE("The l switch sends every message to the log with its location", "[error]")
{
    Reporter reporter;
    {
        // Plants an old log. Its text must be gone after the first message, whereas later messages
        // are appended.
        HANDLE h = CreateFileA(reporter.log.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        REQUIRE(h != INVALID_HANDLE_VALUE);
        DWORD n;
        WriteFile(h, "left from an earlier run", 24, &n, NULL);
        CloseHandle(h);
    }
    // With these flags messages go to the log instead of the dialog, so no answer is queued for
    // the reports below.
    ErrorState::LoadFlags(TRUE);
    REQUIRE(ErrorState::GetFlags() == 0x14F);
    CPromptScript script;

    // Set once for four reports: the source survives a report, and every one of the four entries
    // must carry this location.
    ErrorState::SetSource("core\\area.cpp", 17);
    ReportError(5001);
    ReportWarningOkCancel(5113);
    ReportTechSupport(5134, "support note");
    ReportDiagnostic(7202, "OLE");

    CHECK(script.GetShown().empty());
    CHECK(g_beeps == 0);
    std::string log = ReadText(reporter.log);
    CHECK(log.find("earlier run") == std::string::npos);
    const char* where = "\r\nModule Orrelin, File core\\area.cpp, Line 17\r\n\r\n";
    for (std::string text : { "Insufficient memory to perform operation", "At least 1 layer must be visible",
                              "support note", "Initializing OLE" })
        CHECK(log.find(text + where) != std::string::npos);
    // Appends after the first message keep the earlier ones.
    ReportError(5027);
    CHECK(ReadText(reporter.log).find("Insufficient memory") != std::string::npos);
}

TEST_CASE("Titles and buttons by level when every level is shown", "[error]")
{
    Reporter reporter;
    // The diagnostic level lets the others through too: tech support messages, dropped under the
    // default flags, now open a dialog.
    ErrorState::SetFlags(ERRF_DIALOG | MSG_LEVEL_DIAGNOSTIC);
    CPromptScript script;
    Shown shown;
    Answer(script, shown);
    ReportTechSupport(5134, "note");
    CHECK(shown.title == "Orrelin Tech Support");
    CHECK_FALSE(shown.cancel);
    Answer(script, shown);
    CHECK(ReportDiagnostic(7202, "OLE") == MSG_RESULT_OK);
    CHECK(shown.title == "Orrelin Diagnostic");
    CHECK(shown.text == "Initializing OLE");
    CHECK_FALSE(shown.cancel);
    CHECK(shown.help);

    // A record naming another component's help file uses the id itself as the context; with
    // context 0 there is no Help button.
    ErrorMessage m = { 0x8001 | MSG_STYLE_SHOW, 19001, 0, 1, NULL, "Orrelin", NULL, 0, "sheet", "subsys.hlp" };
    Answer(script, shown);
    ErrorBox(&m);
    CHECK(g_helpContext == 19001);
    m.id = 0;
    Answer(script, shown);
    ErrorBox(&m);
    CHECK_FALSE(shown.help);
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Help opens the message's topic in the application's help file", "[error]")
{
    Reporter reporter;
    CWinApp app("Orrelin");
    app.m_pszHelpFilePath = strdup("map.hlp");
    CPromptScript script;
    Shown shown;

    SECTION("the program's own messages")
    {
        // Sends what a click on Help would send, while the dialog is still open.
        Answer(script, shown, IDOK, [](HWND dlg) { SendMessageA(dlg, WM_COMMAND, IDC_ERRORBOX_HELP, 0); });
        REPORT_ERROR(5027);
        CHECK(app.m_dwLastHelpData == 0x30000 + 5027);
        CHECK(app.m_nLastHelpCommand == HELP_CONTEXT);
    }
    SECTION("another component's help file is the application's while the dialog is up")
    {
        const char* name = "orrelin_error_test.hlp";
        HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        REQUIRE(h != INVALID_HANDLE_VALUE);
        CloseHandle(h);
        std::string during;
        Answer(script, shown, IDOK, [&](HWND dlg) {
            // Has to be read while the dialog is up, because the path is map.hlp again once
            // ErrorBox has returned.
            during = app.m_pszHelpFilePath;
            SendMessageA(dlg, WM_COMMAND, IDC_ERRORBOX_HELP, 0);
        });
        ErrorMessage m = { 0x8001 | MSG_STYLE_SHOW, 19001, 0, 1, NULL, "Orrelin", NULL, 0, "sheet", name };
        ErrorBox(&m);
        DeleteFileA(name);
        // What the application gets is longer than the bare name, a path ending in it, so only the
        // tail is compared.
        CHECK(during.size() > strlen(name));
        CHECK(during.substr(during.size() - strlen(name)) == name);
        CHECK(app.m_dwLastHelpData == 19001);
        CHECK(std::string(app.m_pszHelpFilePath) == "map.hlp");
    }
    CHECK(script.GetErrors().empty());
}

namespace {
// The shell's lambda below captures nothing, so it can reach the window only through a global.
HWND g_splash;
}

TEST_CASE("The dialog belongs to the active window, or to the splash window's parent", "[error]")
{
    Reporter reporter;
    HWND frame = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
    // For a popup window the parent argument sets the owner, so the splash window belongs to
    // frame.
    g_splash = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 50, 50, 100, 50, frame, NULL, NULL, NULL);
    MessageShell shell = { [] { return g_splash; }, NULL, NULL, NULL };
    SetMessageShell(&shell);
    CPromptScript script;
    HWND owner = NULL;
    // Whichever window is active, the owner must be frame: directly in the first pass, by way of
    // the splash window in the second. Windows destroys owned windows with their owner, so a
    // dialog owned by the splash window would vanish along with it.
    for (HWND active : { frame, g_splash }) {
        SetActiveWindow(active);
        // If another window were active, the owner check would prove nothing about this case.
        REQUIRE(GetActiveWindow() == active);
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND dlg) { owner = GetWindow(dlg, GW_OWNER); });
        REPORT_ERROR(5027);
        CHECK(owner == frame);
    }
    CHECK(script.GetErrors().empty());
    // The splash window goes first, since destroying frame would take it along and leave a stale
    // handle here.
    DestroyWindow(g_splash);
    DestroyWindow(frame);
}

TEST_CASE("The log lies beside the program", "[error]")
{
    Reporter reporter;
    // NULL gives up the temp path set by Reporter and brings back the default: the program's own
    // path with .msg in place of its extension.
    SetMessageLogPath(NULL);
    AppendToMessageLog("first", 1);
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string expected = module;
    expected = expected.substr(0, expected.rfind('.')) + ".msg";
    CHECK(std::string(GetMessageLogPath()) == expected);
    std::string log = ReadText(expected);
    CHECK(log.rfind("Orrelin message log\r\n", 0) == 0);
    // The word first and its line end make 7 characters. They are looked for at the end because
    // the file opens with a header line.
    CHECK(log.substr(log.size() - 7) == "first\r\n");
    // Reporter deletes only the log in the temp folder, so this one has to be removed here.
    DeleteFileA(expected.c_str());
}

TEST_CASE("Queries and the enabled switch", "[error]")
{
    Reporter reporter;
    // Without MSG_STYLE_SHOW the record is only a question: ErrorBox says whether the message
    // would be shown and opens nothing, so no script is needed.
    ErrorMessage m = { MSG_LEVEL_WARNING, 0, 0, 1, NULL, "Orrelin", NULL, 0, "", NULL };
    CHECK(ErrorBox(&m) == MSG_RESULT_WOULD_SHOW);
    // OK is the answer whenever the message would be dropped: here for its level, then because the
    // reporter is disabled, and last because of the flags.
    m.style = MSG_LEVEL_TECHSUPPORT;
    CHECK(ErrorBox(&m) == MSG_RESULT_OK);
    m.style = MSG_LEVEL_ERROR;
    ErrorState::Disable();
    CHECK(ErrorBox(&m) == MSG_RESULT_OK);
    ErrorState::Enable();
    ErrorState::SetFlags(0x90);
    CHECK(ErrorBox(&m) == MSG_RESULT_OK);
}

TEST_CASE("A field error focuses the control and selects an edit's text", "[error]")
{
    Reporter reporter;
    HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    // For a child window the menu argument is the control id, here the 10 that
    // ReportDialogFieldError gets below. A plain Static can act as the dialog, because GetDlgItem
    // works on any window with children.
    HWND edit = CreateWindowExA(0, "Edit", "12x", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, (HMENU)10,
                                NULL, NULL);
    REQUIRE(edit);
    ShowWindow(parent, SW_SHOW);
    CPromptScript script;
    Shown shown;
    Answer(script, shown);
    CHECK(ReportDialogFieldError(parent, 10, 5042) == FALSE);
    CHECK(shown.text == "Invalid numeric value");
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    // The text 12x has 3 characters, so a selection from 0 to 3 covers all of it and typing
    // replaces the bad value.
    CHECK(start == 0);
    CHECK(end == 3);
    CHECK(GetFocus() == edit);
    DestroyWindow(parent);
}

namespace {
int g_cellRow = -1, g_cellColumn = -1;
}

TEST_CASE("A list-cell error reopens the cell's editor", "[error]")
{
    Reporter reporter;
    // The cell's editor is reopened through this fourth member of the shell. The list passed below
    // is NULL, so the stub records only the row and column.
    MessageShell shell = { NULL, NULL, NULL, [](CEditListCtrl*, int row, int column) {
                              g_cellRow = row;
                              g_cellColumn = column;
                          } };
    SetMessageShell(&shell);
    CPromptScript script;
    Shown shown;
    Answer(script, shown);
    CHECK(ReportEditListCellError(NULL, 3, 2, 5042) == FALSE);
    CHECK(shown.text == "Invalid numeric value");
    CHECK(g_cellRow == 3);
    CHECK(g_cellColumn == 2);
    CHECK(script.GetErrors().empty());
}
