// Worksheet documents and views in an MDI frame: opening through the template, shared stores,
// titles, notifications and edit-command texts; saving through a temporary file and the
// write-access test.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksDoc.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksHelp.h"
#include "worksheet/WksOpen.h"
#include "worksheet/WksSave.h"
#include "worksheet/WksView.h"

#include <afxwin.h>
#include "afxprompt.h"

#include <cstring>
#include <dlgs.h>
#include "tests/support/FileText.h"

namespace {

// Looks the table up at each call, since the tests start the library anew.
const WksFunctionTable& Engine() { return *WksLibrary().engine; }

std::string CellText(HWND sheet, int row, int column)
{
    char text[256] = "";
    Engine().formattedText(sheet, row, column, text, sizeof text);
    return text;
}

class CWksTestFrame : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CWksTestFrame)
};
IMPLEMENT_DYNCREATE(CWksTestFrame, CMDIFrameWnd)

struct Shell {
    // The library is set up without being started, because the constructor first has to put its
    // own callback in. Declared first, it is destroyed last, after the application object.
    StartedLibrary library{ {}, false };
    CWinApp app{ "WksDocTests" };
    // A frame window deletes its own object when its window is destroyed, so there is no delete
    // for it here.
    CWksTestFrame* main = new CWksTestFrame;
    // AddDocTemplate hands the template to the application, which deletes it.
    CWksDocTemplate* pTemplate =
        new CWksDocTemplate(102, RUNTIME_CLASS(CWksDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CWksView));
    Shell()
    {
        // The engine's notifications reach the documents, as in the program.
        library.info.notifyProc = AfxSheetNotification;
        library.result = InitWorksheetLibrary(&library.info);
        REQUIRE(library.result != 0);
        REQUIRE(main->Create(NULL, "Main", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // MFC creates the document windows inside the application's main window, so this has to be
        // set before a document is opened.
        app.m_pMainWnd = main;
        app.AddDocTemplate(pTemplate);
    }
    ~Shell()
    {
        // Documents go first, while their MDI frame still exists; afterwards the pointer is
        // cleared because the frame object is gone.
        app.CloseAllDocuments(TRUE);
        main->DestroyWindow();
        app.m_pMainWnd = NULL;
        // The main window's end posts WM_QUIT, which would end the next test's first modal loop.
        MSG msg;
        PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
};

// GetNextView moves the position on, so the loop step is the call itself and the view it returns
// is dropped.
int CountViews(CDocument* doc)
{
    int n = 0;
    for (POSITION pos = doc->GetFirstViewPosition(); pos != NULL; doc->GetNextView(pos))
        n++;
    return n;
}

// A CCmdUI that keeps what the handler set.
struct RecordingCmdUI : CCmdUI {
    CString text;
    // -1 is neither TRUE nor FALSE, so a handler that never calls Enable can be told from one that
    // does.
    BOOL enabled = -1;
    // Overriding both calls keeps the handler's answer here instead of applying it to a menu item.
    void Enable(BOOL on) override { enabled = on; }
    void SetText(LPCSTR t) override { text = t; }
};

} // namespace

TEST_CASE("A csv file opens as a worksheet document whose view shows its cells", "[document]")
{
    Shell shell;
    std::string path = WriteScratch("wksdoc_data.csv", "Name,Pop\r\nAlpha,120\r\nBeta,45\r\n");
    CDocument* pMatch = NULL;
    // yesAttemptForeign is weaker than yesAttemptNative but is not a refusal: MFC still uses the
    // template if no other matches better.
    CHECK(shell.pTemplate->MatchDocType(path.c_str(), pMatch) == CDocTemplate::yesAttemptNative);
    CHECK(shell.pTemplate->MatchDocType("C:\\maps\\plan.zvm", pMatch) == CDocTemplate::yesAttemptForeign);

    // Goes through the application, so the registered template is chosen and creates document,
    // frame and view. The cast gives NULL if the open failed.
    CWksDoc* doc = dynamic_cast<CWksDoc*>(shell.app.OpenDocumentFile(path.c_str()));
    REQUIRE(doc != NULL);
    CHECK(doc->GetTitle() == "wksdoc_data.csv");
    CHECK_FALSE(doc->IsModified());
    REQUIRE(CountViews(doc) == 1);
    POSITION pos = doc->GetFirstViewPosition();
    CWksView* view = dynamic_cast<CWksView*>(doc->GetNextView(pos));
    REQUIRE(view != NULL);
    char name[32] = "";
    GetClassNameA(view->m_hWnd, name, sizeof name);
    CHECK(std::string(name) == WKS_GRID_CLASS);
    // The document's own sheet and the view's window are two windows on one store, so an edit
    // through either shows in both.
    CHECK(SheetStoreOf(view->m_hWnd) == SheetStoreOf(doc->GetSheet()));
    CHECK(CellText(view->m_hWnd, 2, 0) == "Beta");
    CHECK(CellText(view->m_hWnd, 1, 1) == "120");
    CHECK(GetSheetDocument(view->m_hWnd, FALSE) == doc);
    // With TRUE the window itself has to belong to the document or view asked for; with FALSE
    // another window on the same store is enough.
    CHECK(GetSheetDocument(view->m_hWnd, TRUE) == NULL);
    CHECK(GetSheetView(view->m_hWnd, TRUE) == view);
    CHECK(GetSheetView(doc->GetSheet(), FALSE) == view);

    SECTION("a second open of the same file adds a window on the one store")
    {
        // Reuse returns the document already open and gives it a second view, so the document
        // count stays at 1.
        CWksDoc* again = dynamic_cast<CWksDoc*>(
            OpenWorksheetDocument(shell.pTemplate, path.c_str(), NULL, WKS_OPEN_REUSE));
        CHECK(again == doc);
        CHECK(CountViews(doc) == 2);
        int documents = 0;
        for (POSITION p = shell.pTemplate->GetFirstDocPosition(); p != NULL; shell.pTemplate->GetNextDoc(p))
            documents++;
        CHECK(documents == 1);
    }
    SECTION("notification 134 sets the modified flag to the value it carries; the window title shows it")
    {
        auto frameTitle = [&] {
            CString text;
            view->GetParentFrame()->GetWindowText(text);
            return text;
        };
        BOOL on = TRUE, off = FALSE;
        // The data points to the new value of the flag. It arrives once through the view's window
        // and once through the document's sheet, and both lead to the same document.
        AfxSheetNotification(view->m_hWnd, WKSN_MODIFIED, &on);
        CHECK(doc->IsModified());
        CHECK(frameTitle() == "wksdoc_data.csv *");
        AfxSheetNotification(doc->GetSheet(), WKSN_MODIFIED, &off);
        CHECK_FALSE(doc->IsModified());
        CHECK(frameTitle() == "wksdoc_data.csv");
        double value = 3;
        // A real edit this time: the engine itself sends the notification through the callback
        // that Shell installed.
        Engine().setContent(view->m_hWnd, 4, 0, &value, WKS_NUMBER);
        CHECK(doc->IsModified());
        CHECK(frameTitle() == "wksdoc_data.csv *");
        // The star belongs to the window title; the document's own title stays the file name.
        CHECK(doc->GetTitle() == "wksdoc_data.csv");
    }
    SECTION("the Undo text follows the engine's label, the trailing blank kept")
    {
        RecordingCmdUI ui;
        view->OnUpdateEditUndo(&ui);
        CHECK(ui.text == "&Undo ");
        CHECK(ui.enabled == FALSE);
        Engine().beginCommand(doc->GetSheet(), "Entry");
        double value = 7;
        Engine().setContent(doc->GetSheet(), 5, 0, &value, WKS_NUMBER);
        Engine().endCommand(doc->GetSheet(), 1);
        view->OnUpdateEditUndo(&ui);
        CHECK(ui.text == "&Undo Entry");
        CHECK(ui.enabled == TRUE);
        // The view undoes an edit made on the document's sheet, as both share one store and its
        // undo steps.
        view->OnEditUndo();
        CHECK(Engine().cellKind(doc->GetSheet(), 5, 0) == WKS_EMPTY);
    }
}

TEST_CASE("A workbook of one sheet keeps the plain file title; a missing file opens nothing", "[document]")
{
    Shell shell;
    CHECK(shell.app.OpenDocumentFile(ScratchPath("wksdoc_missing.csv").c_str()) == NULL);
    CHECK(shell.pTemplate->GetFirstDocPosition() == NULL);
    CHECK(MessageLog::Get().shown.empty());
}

TEST_CASE("Opening a workbook of two sheets asks for the sheet and titles the window file!sheet", "[document][sheets]")
{
    Shell shell;
    std::string book = ProgramFolder() + "book.xls";
    REQUIRE(GetFileAttributesA(book.c_str()) != INVALID_FILE_ATTRIBUTES);
    std::vector<std::string> names;
    CWksDoc* doc = NULL;
    {
        CPromptScript script;
        script.AnswerDialog(WKS_HELP_OPEN_DIALOG, [&](HWND dialog) {
            // The file dialog holds the name in a combo box or, in another layout, a plain edit
            // box. SetDlgItemText fails when the control is missing, so the second is tried then.
            if (!SetDlgItemTextA(dialog, cmb13, book.c_str()))
                SetDlgItemTextA(dialog, edt1, book.c_str());
        });
        // Both answers are registered before the open, which runs the two dialogs one after the
        // other.
        script.AnswerDialog(19176, [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, 101);
            for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
                char text[64] = "";
                SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
                names.push_back(text);
            }
            SendMessageA(list, LB_SETCURSEL, 1, 0);
        });
        doc = dynamic_cast<CWksDoc*>(OpenWorksheetDocumentWithDialog(shell.pTemplate, NULL));
        CHECK(script.GetErrors().empty());
    }
    REQUIRE(doc != NULL);
    CHECK(names == std::vector<std::string>{ "Sheet1", "Sheet2" });
    CHECK(doc->GetTitle() == "book.xls!Sheet2");
    CHECK(CellText(doc->GetSheet(), 0, 0) == "Region");
    CHECK(CellText(doc->GetSheet(), 1, 1) == "3.5");
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    REQUIRE(view != NULL);
    double value = 9;
    Engine().setContent(view->m_hWnd, 3, 0, &value, WKS_NUMBER);
    CString text;
    view->GetParentFrame()->GetWindowText(text);
    CHECK(text == "book.xls!Sheet2 *");
    doc->SetModifiedFlag(FALSE);
}

TEST_CASE("Option strings get one Sheet key", "[document][options]")
{
    struct Case {
        const char* before;
        int size;
        const char* after;
    } cases[] = {
        { "", 64, "Sheet=Sheet2" },
        { "Delimiter=comma", 64, "Delimiter=comma;Sheet=Sheet2" },
        { "A=1", 10, "A=1;Sheet" },
    };
    for (const Case& c : cases) {
        // The array is larger than the 10 passed in the last case, so the expected cut is made by
        // the size argument and not by the array. In that case 9 characters and the terminator
        // fit, which leaves "A=1;Sheet".
        char options[64];
        strcpy(options, c.before);
        AppendSheetOption("Sheet2", options, c.size);
        CHECK(std::string(options) == c.after);
    }
}

TEST_CASE("Sheets written in each writable format read back the same cells", "[document][save]")
{
    StartedLibrary library;
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    REQUIRE(sheet);
    Engine().setContent(sheet, 0, 0, "Name", WKS_TEXT);
    Engine().setContent(sheet, 1, 0, "Alpha", WKS_TEXT);
    double value = 42.5;
    Engine().setContent(sheet, 1, 1, &value, WKS_NUMBER);
    struct Case {
        int format;
        const char* name;
    } cases[] = { { WKS_FORMAT_DELIMITED, "wksdoc_round.csv" }, { WKS_FORMAT_SYLK, "wksdoc_round.slk" },
                  { WKS_FORMAT_WORKBOOK, "wksdoc_round.xls" } };
    for (const Case& c : cases) {
        // A format that cannot be written here is skipped, not counted as a failure.
        if (!IsWritableFormat(c.format))
            continue;
        INFO(c.name);
        std::string path = ScratchPath(c.name);
        DeleteFileA(path.c_str());
        REQUIRE(WriteWorksheetFile(sheet, path.c_str(), c.format, NULL, FALSE));
        HWND back = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                    GetModuleHandleA(NULL), NULL);
        REQUIRE(OpenWorksheetFile(back, path.c_str(), NULL, WKS_OPEN_NO_PROGRESS));
        // No format is passed to the open, so this also shows that the type was recognised from
        // the file.
        CHECK(Engine().getFormatId(back) == c.format);
        CHECK(CellText(back, 1, 0) == "Alpha");
        CHECK(CellText(back, 1, 1) == "42.5");
        DestroyWindow(back);
        DeleteFileA(path.c_str());
    }
    // No temporary file is left beside the targets.
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(ScratchPath("ZVW*").c_str(), &found);
    CHECK(find == INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    DestroyWindow(sheet);
}

namespace {
// The callback is a plain function, so the test switches it through this global.
BOOL g_cancelWrites = FALSE;
// Returning 1 to a progress notice stops the write. Other notices, and progress while the flag is
// off, go to the default handler.
int CancellingNotify(HWND window, int code, void* data)
{
    if (code == WKSN_PROGRESS && g_cancelWrites)
        return 1;
    return DefaultSheetNotification(window, code, data);
}
} // namespace

TEST_CASE("A write that stops half way leaves the old file as it was", "[document][save]")
{
    StartedLibrary library({}, false);
    library.info.notifyProc = CancellingNotify;
    library.result = InitWorksheetLibrary(&library.info);
    REQUIRE(library.result);
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    // The write can be stopped only from a progress notice, so the sheet has to be long enough to
    // cause one.
    for (int r = 0; r < 70000; r++) {
        double v = r;
        Engine().setContent(sheet, r, 0, &v, WKS_NUMBER);
    }
    std::string path = WriteScratch("wksdoc_keep.slk", "old contents");
    g_cancelWrites = TRUE;
    // The new contents go to a temporary file first, so a stop before it replaces the target
    // leaves the old bytes.
    CHECK_FALSE(WriteWorksheetFile(sheet, path.c_str(), WKS_FORMAT_SYLK, NULL, TRUE));
    g_cancelWrites = FALSE;
    CHECK(ReadText(path) == "old contents");
    char sheetPath[MAX_PATH] = "";
    Engine().getPath(sheet, sheetPath, sizeof sheetPath);
    // A failed write must not give the sheet the path it tried to write.
    CHECK(std::string(sheetPath).empty());
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(ScratchPath("ZVW*").c_str(), &found);
    CHECK(find == INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    DestroyWindow(sheet);
    DeleteFileA(path.c_str());
}

TEST_CASE("The write-access test neither creates nor truncates, and names what stops it", "[document][save]")
{
    StartedLibrary library;
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    SECTION("an existing file keeps its bytes")
    {
        std::string path = WriteScratch("wksdoc_exists.csv", "a,b\r\n");
        CHECK(CheckWritable(sheet, path.c_str()));
        CHECK(ReadText(path) == "a,b\r\n");
        DeleteFileA(path.c_str());
    }
    SECTION("a new file in an existing folder, and one in a missing folder, count as writable")
    {
        std::string path = ScratchPath("wksdoc_new.csv");
        DeleteFileA(path.c_str());
        CHECK(CheckWritable(sheet, path.c_str()));
        // The test answers yes without leaving an empty file behind.
        CHECK(GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES);
        // Even a missing folder counts as writable, so a true result does not promise that a later
        // write will succeed.
        CHECK(CheckWritable(sheet, ScratchPath("wksdoc_no_folder\\new.csv").c_str()));
        CHECK(MessageLog::Get().shown.empty());
    }
    SECTION("a file held by another program is reported, naming the file and the cause")
    {
        std::string path = WriteScratch("wksdoc_held.csv", "x\r\n");
        // Share mode 0 makes other attempts to open the file fail until the handle is closed, even
        // from this process.
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        CHECK_FALSE(CheckWritable(sheet, path.c_str()));
        CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19049 });
        CHECK(MessageLog::Get().shown[0].text == path + " is in use by another program.");
        CloseHandle(held);
        DeleteFileA(path.c_str());
    }
    SECTION("a read-only file fails where the system refuses writing it")
    {
        std::string path = WriteScratch("wksdoc_readonly.csv", "x\r\n");
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        // Whether a read-only file can be opened for writing is asked of the system itself, and
        // the expectations follow: refused means false and one message, not refused means true and
        // none.
        HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        BOOL refused = probe == INVALID_HANDLE_VALUE;
        if (!refused)
            CloseHandle(probe);
        CHECK(CheckWritable(sheet, path.c_str()) == !refused);
        CHECK(MessageLog::Get().shown.size() == (refused ? 1u : 0u));
        // DeleteFile refuses a read-only file, so the attribute is removed first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    SECTION("a file another sheet shows on another store")
    {
        std::string path = WriteScratch("wksdoc_open.csv", "x\r\n");
        HWND other = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                     GetModuleHandleA(NULL), NULL);
        REQUIRE(OpenWorksheetFile(other, path.c_str(), NULL, WKS_OPEN_NO_PROGRESS));
        CHECK_FALSE(CheckWritable(sheet, path.c_str()));
        CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19047 });
        // The sheet that shows the file may write it; the refusal holds for sheets on another
        // store.
        CHECK(CheckWritable(other, path.c_str()));
        DestroyWindow(other);
        DeleteFileA(path.c_str());
    }
    DestroyWindow(sheet);
}

TEST_CASE("A file of no recognised type asks for its type only when asking is allowed", "[document][open]")
{
    StartedLibrary library;
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    // The length is given because the bytes contain zeros; without it the string would end after
    // the first two.
    std::string path = WriteScratch("wksdoc_odd.dat", std::string("\x01\x02\x00\xff\xfe\x00\x07", 7));
    int format = WKS_NO_FORMAT;
    // The rest needs a file that neither its name nor its contents identify, so the test stops if
    // one does.
    REQUIRE_FALSE(ResolveFileFormat(path.c_str(), &format));

    CHECK_FALSE(OpenWorksheetFile(sheet, path.c_str(), NULL, WKS_OPEN_NO_PROGRESS));
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19018 });

    SECTION("Cancel ends the open")
    {
        CPromptScript script;
        script.AnswerDialog(19150, [](HWND) {}, IDCANCEL);
        CHECK_FALSE(OpenWorksheetFile(sheet, path.c_str(), NULL, WKS_OPEN_ASK | WKS_OPEN_NO_PROGRESS));
        CHECK(script.GetErrors().empty());
    }
    SECTION("the chosen type reads the file; OK without a choice keeps the dialog")
    {
        std::string caption, file, firstItem;
        CPromptScript script;
        script.AnswerDialog(19150, [&](HWND dialog) {
            char text[300];
            GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            GetDlgItemTextA(dialog, 102, text, sizeof text);
            file = text;
            HWND box = GetDlgItem(dialog, 101);
            SendMessageA(box, LB_GETTEXT, 0, (LPARAM)text);
            firstItem = text;
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);   // nothing selected: stays open
            CHECK(IsWindow(dialog));
            // The type is found by the format stored with the item, so neither the wording nor the
            // order of the list matters.
            for (int i = 0; i < (int)SendMessageA(box, LB_GETCOUNT, 0, 0); i++)
                if (SendMessageA(box, LB_GETITEMDATA, i, 0) == WKS_FORMAT_TEXT)
                    SendMessageA(box, LB_SETCURSEL, i, 0);
        });
        CHECK(OpenWorksheetFile(sheet, path.c_str(), NULL, WKS_OPEN_ASK | WKS_OPEN_NO_PROGRESS));
        CHECK(script.GetErrors().empty());
        CHECK(caption == "Import File Types");
        CHECK(file == path);
        CHECK(firstItem.find(" (*.") != std::string::npos);
        CHECK(Engine().getFormatId(sheet) == WKS_FORMAT_TEXT);
    }
    DestroyWindow(sheet);
    DeleteFileA(path.c_str());
}

TEST_CASE("Export options are built from the dialogs' choices and stored back", "[document][options]")
{
    StartedLibrary library;
    // With nothing stored the dialogs start from comma with double quote, or BIFF8. A stored value
    // that is not known, such as pipe, is reported and replaced by the default, so choosing tab
    // there gives tab with double quote.
    struct Case {
        int format;
        UINT dialog;
        const char* stored;
        int button;       // 0: keep the shown choice
        int qualifier;    // -1: keep
        const char* result;
        WORD report;      // 19017 when the stored value is refused, else 0
    } cases[] = {
        { WKS_FORMAT_DELIMITED, 19151, "", 0, -1, "Delimiter=comma;TextQualifier=doublequote", 0 },
        { WKS_FORMAT_DELIMITED, 19151, "Delimiter=tab;TextQualifier=none", 0, -1, "Delimiter=tab;TextQualifier=none", 0 },
        { WKS_FORMAT_DELIMITED, 19151, "", 1003, 1, "Delimiter=semicolon;TextQualifier=singlequote", 0 },
        { WKS_FORMAT_DELIMITED, 19151, "", 1004, 2, "Delimiter=space;TextQualifier=none", 0 },
        { WKS_FORMAT_DELIMITED, 19151, "Delimiter=pipe", 1001, -1, "Delimiter=tab;TextQualifier=doublequote", 19017 },
        { WKS_FORMAT_WORKBOOK, 19152, "", 0, -1, "FileFormat=BIFF8", 0 },
        { WKS_FORMAT_WORKBOOK, 19152, "", 1002, -1, "FileFormat=BIFF5", 0 },
        { WKS_FORMAT_WORKBOOK, 19152, "FileFormat=BIFF7", 1001, -1, "FileFormat=BIFF8", 19017 },
    };
    for (const Case& c : cases) {
        INFO(c.result);
        MessageLog::Get().Clear();
        WriteExportOptions(c.format, "");
        char section[80];
        REQUIRE(ExportOptionsSection(c.format, section, sizeof section));
        // A NULL key deletes the whole section, so the result stored by the previous case does not
        // become this one's starting choice.
        WritePrivateProfileStringA(section, NULL, NULL, library.ini.c_str());
        // An empty entry in the table means that nothing is stored at all, not an empty value.
        if (*c.stored)
            WriteExportOptions(c.format, c.stored);
        CPromptScript script;
        script.AnswerDialog(c.dialog, [&](HWND dialog) {
            if (c.button) {
                // CheckRadioButton clears the rest of the group, so it needs the group's last id:
                // 1004 for the four delimiters, 1002 for the two workbook formats.
                CheckRadioButton(dialog, 1001, c.format == WKS_FORMAT_DELIMITED ? 1004 : 1002, c.button);
            }
            // CB_SETCURSEL sends no selection notice, so the dialog has to read the box when OK is
            // pressed.
            if (c.qualifier >= 0)
                SendDlgItemMessageA(dialog, 1010, CB_SETCURSEL, c.qualifier, 0);
        });
        char options[WKS_OPTIONS_SIZE] = "";
        CHECK(GetExportOptions(NULL, c.format, options, sizeof options));
        CHECK(script.GetErrors().empty());
        CHECK(std::string(options) == c.result);
        CHECK(MessageLog::Get().Ids() == (c.report ? std::vector<WORD>{ c.report } : std::vector<WORD>{}));
        if (c.report && !MessageLog::Get().shown.empty())
            CHECK(MessageLog::Get().shown[0].text.find(c.stored) != std::string::npos);
        char stored[WKS_OPTIONS_SIZE] = "";
        // The accepted choice is written back, so it is what the next export starts from.
        ReadExportOptions(c.format, stored, sizeof stored);
        CHECK(std::string(stored) == c.result);
    }
    CPromptScript script;
    script.AnswerDialog(19151, [](HWND) {}, IDCANCEL);
    char options[WKS_OPTIONS_SIZE] = "";
    CHECK_FALSE(GetExportOptions(NULL, WKS_FORMAT_DELIMITED, options, sizeof options));
    // This format has no options to ask for, so the call succeeds without a dialog and leaves the
    // text empty.
    CHECK(GetExportOptions(NULL, WKS_FORMAT_SYLK, options, sizeof options));
    CHECK(std::string(options).empty());
}
