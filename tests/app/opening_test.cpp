// Opening files by type, the command line and the length of the recent-file list.
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "app/MapCommandLineInfo.h"
#include "app/PlainMapView.h"
#include "app/QNDocTemplate.h"
#include "app/mdichild.h"
#include "core/services/error.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "geo/ImportSystem.h"
#include "geo/ProjectionForm.h"
#include "libs/zvlibw/zvlibw.h"
#include "libs/zviload/zviload.h"
#include "resources/resource.h"
#include <afxprompt.h>

#include <string>
#include <vector>

namespace {

// A test that needs windows builds one of these first: it registers the map document template,
// sets the coordinate settings and shows a real main frame, and its destructor undoes the window
// part so the next test in the process starts afresh. The template is shared and outlives each
// instance; the frame belongs to one instance.
struct OpenShell {
    CMainFrame* frame;
    // The static local is filled once. A QNDocTemplate already registered with the application is
    // reused; otherwise one is built and handed to AddDocTemplate. Later calls return the same
    // pointer, so repeated tests do not register a second template.
    static QNDocTemplate* Template()
    {
        static QNDocTemplate* tmpl = [] {
            for (POSITION pos = TestApp().GetFirstDocTemplatePosition(); pos != NULL;) {
                QNDocTemplate* t = dynamic_cast<QNDocTemplate*>(TestApp().GetNextDocTemplate(pos));
                if (t != NULL)
                    return t;
            }
            QNDocTemplate* t = new QNDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd),
                                                 RUNTIME_CLASS(CPlainMapView));
            TestApp().AddDocTemplate(t);
            return t;
        }();
        return tmpl;
    }
    OpenShell()
    {
        CMapApp& app = TestApp();
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        Template();
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // MFC parents new MDI child windows to the application's main window, so this must be set
        // before a test opens a document.
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
    }
    ~OpenShell()
    {
        // Documents close first, while the frame that holds their windows still exists.
        Template()->CloseAllDocuments(TRUE);
        // Cleared before the frame is destroyed, because MFC posts a quit message when the window
        // being destroyed is the thread's main window. The frame is not deleted here, as an MFC
        // frame window deletes itself once destroyed.
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        MSG msg;
        // Takes out any WM_QUIT still queued. Left there, it would end the first message loop or
        // modal dialog of the next test.
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

// Only builds the path and creates nothing. GetTempPathA ends its result with a backslash, so the
// name can be appended directly.
std::string TempFile(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

// An existing file is replaced, and the handle is closed before returning because it was opened
// without sharing. An empty vector leaves a file of zero length.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    CloseHandle(h);
}

// The next error dialog's text goes to *text.
void ExpectError(CPromptScript& script, CString* text)
{
    // The lambda keeps the pointer, not the string, so the caller's CString must live until the
    // dialog has been shown. Text beyond 511 characters is cut off.
    script.AnswerDialog(IDD_ERRORBOX, [text](HWND dlg) {
        char buffer[512];
        GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, buffer, sizeof buffer);
        *text = buffer;
    });
}

// The import system over a filter list of the program's own .bna filter.
struct ImportFilters {
    std::string ini;
    // Initialised before the constructor body runs, so it holds the limit from before the change
    // and the destructor can put it back.
    int savedVertexLimit = CAppSettings::GetMaxVertexCount();
    ImportFilters()
    {
        CAppSettings::SetMaxVertexCount(0x40000);
        ini = TempFile("opening_map.ini");
        // One entry ties the extension bna to its filter DLL. Other extensions, such as zvi, have
        // no filter in this list, and one test relies on that.
        const std::string text = "[ZV Import Filters]\r\nAtlas Boundary=zvibna.dll;bna;\r\n";
        WriteBytes(ini, std::vector<BYTE>(text.begin(), text.end()));
        // The structure borrows the character pointer of the ini member, which is why the path is
        // a member and is not changed after this point.
        _ZVCALLERINFO caller = { GetModuleHandleA(NULL), "Orrelin", ini.c_str(), NULL, NULL };
        // Ends any earlier initialisation first, so that the library starts again with this caller
        // and its ini file. The import system is started after the library.
        ZVLIBWTerminate();
        REQUIRE(ZVLIBWInitialize(&caller));
        REQUIRE(InitImportSystem());
    }
    // Runs in the reverse order of setup: the import system closes before the library, and the ini
    // file goes last.
    ~ImportFilters()
    {
        CAppSettings::SetMaxVertexCount(savedVertexLimit);
        CloseImportSystem();
        ZVLIBWTerminate();
        DeleteFileA(ini.c_str());
    }
    // A file without a projection: the Map Projection form asks, and its choice is taken.
    static void AnswerProjection(CPromptScript& script) { script.AnswerDialog(IDD_MAP_PROJECTION, nullptr, IDOK); }
};

// The text reaches the parser through the application's m_lpCmdLine, not through an argument. That
// field is a writable pointer, so it gets a local copy of the literal, and the old pointer is
// restored before the copy goes out of scope.
CMapCommandLineInfo Parse(const char* line)
{
    CMapApp& app = TestApp();
    LPSTR saved = app.m_lpCmdLine;
    std::string copy = line;
    app.m_lpCmdLine = &copy[0];
    CMapCommandLineInfo info;
    app.ParseCommandLine(info);
    app.m_lpCmdLine = saved;
    return info;
}

} // namespace

TEST_CASE("Command lines set the program's switches and leave the rest to the framework")
{
    // Each row gives a command line and the full state expected from it. Switches ignore case and
    // take either / or -. The settings name may be joined to its switch or follow it:
    // \"/setmine.set\" and \"/SET mine.set plan.zvm\" both give mine.set, and in the second only
    // plan.zvm becomes the file to open. /Unregister, /p and /Embedding are the framework's own
    // switches.
    struct {
        const char* line;
        BOOL trace, settings, regServer, splash;
        const char* settingsFile;
        const char* fileName;
        int shellCommand;
    } cases[] = {
        { "", FALSE, FALSE, FALSE, TRUE, "", "", CCommandLineInfo::FileNew },
        { "plan.zvm", FALSE, FALSE, FALSE, TRUE, "", "plan.zvm", CCommandLineInfo::FileOpen },
        { "/l plan.zvm", TRUE, FALSE, FALSE, TRUE, "", "plan.zvm", CCommandLineInfo::FileOpen },
        { "-Log", TRUE, FALSE, FALSE, TRUE, "", "", CCommandLineInfo::FileNew },
        { "/setmine.set", FALSE, TRUE, FALSE, TRUE, "mine.set", "", CCommandLineInfo::FileNew },
        { "/SET mine.set plan.zvm", FALSE, TRUE, FALSE, TRUE, "mine.set", "plan.zvm", CCommandLineInfo::FileOpen },
        { "plan.zvm /set other.set", FALSE, TRUE, FALSE, TRUE, "other.set", "plan.zvm", CCommandLineInfo::FileOpen },
        { "/regserver", FALSE, FALSE, TRUE, FALSE, "", "", CCommandLineInfo::FileNew },
        { "/Unregister", FALSE, FALSE, FALSE, FALSE, "", "", CCommandLineInfo::AppUnregister },
        { "/p plan.zvm", FALSE, FALSE, FALSE, TRUE, "", "plan.zvm", CCommandLineInfo::FilePrint },
        { "/Embedding", FALSE, FALSE, FALSE, FALSE, "", "", CCommandLineInfo::FileNew },
        { "\"my plan.zvm\" /l", TRUE, FALSE, FALSE, TRUE, "", "my plan.zvm", CCommandLineInfo::FileOpen },
    };
    for (const auto& c : cases) {
        // Adds the command line to the report of a failing check, since all rows share the same
        // checks. CHECK lets the remaining rows run after a failure.
        INFO(c.line);
        CMapCommandLineInfo info = Parse(c.line);
        CHECK(info.m_bTrace == c.trace);
        CHECK(info.m_bSettings == c.settings);
        CHECK(info.m_bRegServer == c.regServer);
        CHECK(info.m_bShowSplash == c.splash);
        CHECK(std::string(info.m_strSettingsFile) == c.settingsFile);
        CHECK(std::string(info.m_strFileName) == c.fileName);
        CHECK((int)info.m_nShellCommand == c.shellCommand);
    }
}

TEST_CASE("Files open by type: missing files, import and worksheet kinds, maps by content")
{
    // Catch runs the test case from the top for each section, so every section gets its own frame
    // and begins with no open documents.
    OpenShell s;
    CMapApp& app = TestApp();
    CoInitialize(NULL);

    SECTION("a missing file is reported with 5015 and nothing opens")
    {
        const std::string path = TempFile("no_such_plan.zvm");
        // A file left by an earlier run would make the name exist, so it is removed first.
        DeleteFileA(path.c_str());
        CPromptScript script;
        CString text;
        ExpectError(script, &text);
        CHECK(app.OpenDocumentFile(path.c_str()) == NULL);
        CHECK(script.GetPendingCount() == 0);
        CHECK(text.Find(("Unable to find " + path).c_str()) >= 0);
        CHECK(app.GetOpenDocumentCount() == 0);
    }
    SECTION("a boundary file opens as a new untitled map with the file imported into its current layer")
    {
        ImportFilters filters;
        // The extension is in capitals while the filter list has it in lower case, so the import
        // also depends on matching without regard to case.
        const std::string path = TempFile("county.BNA");
        // The header announces 5 points and the fifth repeats the first, 0,0, which closes the
        // ring. That is why exactly one area is expected below.
        const std::string square = "\"County\",\"C-9\",5\r\n0,0\r\n10,0\r\n10,10\r\n0,10\r\n0,0\r\n";
        WriteBytes(path, std::vector<BYTE>(square.begin(), square.end()));
        CPromptScript script;
        // The answer is queued beforehand because the form appears inside OpenDocumentFile, which
        // does not return until it is dismissed.
        filters.AnswerProjection(script);
        CDocument* doc = app.OpenDocumentFile(path.c_str());
        REQUIRE(doc != NULL);
        REQUIRE(doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)));
        CPlotDoc* map = static_cast<CPlotDoc*>(doc);
        CHECK(script.GetErrors().empty());
        // An empty path together with the modified flag marks the map as new: it is not tied to
        // the .BNA file it was read from.
        CHECK(map->GetPathName().IsEmpty());
        CHECK(map->IsModified());
        REQUIRE(map->m_layers.m_pCurrent != NULL);
        DisplayList* list = map->m_layers.m_pCurrent->GetObjectList();
        int areas = 0;
        for (POSITION pos = list->GetHeadPosition(); pos;)
            areas += list->GetNextObject(pos)->GetTypeCode() == DO_AREA;
        CHECK(areas == 1);
        CHECK(app.GetOpenDocumentCount() == 1);
        DeleteFileA(path.c_str());
    }
    SECTION("an interchange file no filter takes leaves its new map open and empty")
    {
        ImportFilters filters;
        const std::string path = TempFile("border.zvi");
        WriteBytes(path, { 'a', 'b', 'c' });
        CPromptScript script;
        // No filter is listed for it: the type is asked for, and the choice cancelled.
        script.AnswerDialog(IDD_ZVITYPEDLG_SCRIPT, nullptr, IDCANCEL);
        CDocument* doc = app.OpenDocumentFile(path.c_str());
        REQUIRE(doc != NULL);
        CHECK(doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)));
        // A cancelled import still returns a document, unlike the refused map file in the next
        // section, which returns NULL.
        CHECK_FALSE(static_cast<CPlotDoc*>(doc)->HasObjects(FALSE));
        CHECK(app.GetOpenDocumentCount() == 1);
        DeleteFileA(path.c_str());
    }
    SECTION("a map file that holds no map is refused with 5025 and nothing opens")
    {
        // The name has a map extension, so the refusal has to come from the content.
        const std::string path = TempFile("renamed table.ZVM");
        const char dbase[] = "\x03\x7A\x0C\x12\x01\x00\x00\x00\x41\x00\x0B\x00";
        // The array contains zero bytes, so its length comes from sizeof: 13 less the terminator
        // gives the 12 bytes written.
        WriteBytes(path, std::vector<BYTE>(dbase, dbase + sizeof dbase - 1));
        CPromptScript script;
        CString text;
        ExpectError(script, &text);
        CHECK(app.OpenDocumentFile(path.c_str()) == NULL);
        CHECK(script.GetPendingCount() == 0);
        CHECK(text.Find(("'" + path + "' is not a valid").c_str()) >= 0);
        CHECK(app.GetOpenDocumentCount() == 0);
        DeleteFileA(path.c_str());
    }
    SECTION("a map saved under a worksheet name still opens as a map")
    {
        // A NULL path makes a new, empty document, which supplies a genuine map file for the test
        // to reopen.
        CDocument* doc = OpenShell::Template()->OpenDocumentFile(NULL);
        REQUIRE(doc != NULL);
        const std::string path = TempFile("plan.dat");
        DeleteFileA(path.c_str());
        REQUIRE(doc->OnSaveDocument(path.c_str()));
        // The original is closed, so the document checked next is one opened from the file.
        OpenShell::Template()->CloseAllDocuments(TRUE);
        CDocument* opened = app.OpenDocumentFile(path.c_str());
        REQUIRE(opened != NULL);
        CHECK(opened->IsKindOf(RUNTIME_CLASS(CPlotDoc)));
        OpenShell::Template()->CloseAllDocuments(TRUE);
        DeleteFileA(path.c_str());
    }
}

TEST_CASE("File Open starts from foZVM and opens the chosen map")
{
    OpenShell s;
    CMapApp& app = TestApp();
    CDocument* doc = OpenShell::Template()->OpenDocumentFile(NULL);
    REQUIRE(doc != NULL);
    const std::string path = TempFile("open_test.zvm");
    DeleteFileA(path.c_str());
    // Calling OnSaveDocument directly writes to the given path without a Save As dialog.
    REQUIRE(doc->OnSaveDocument(path.c_str()));
    OpenShell::Template()->CloseAllDocuments(TRUE);

    CPromptScript script;
    CString filter;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) {
        // The common file dialog holds the name in an edit box or in a combo box depending on its
        // style, so both control ids are tried.
        HWND field = GetDlgItem(d, edt1);
        if (field == NULL)
            field = GetDlgItem(d, cmb13);
        SetWindowTextA(field, path.c_str());
    });
    // SendMessage returns only after the command has been handled, dialog included, so the results
    // can be checked at once.
    s.frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    CHECK(script.GetPendingCount() == 0);
    CHECK(script.GetErrors().empty());
    REQUIRE(app.GetOpenDocumentCount() == 1);
    OpenShell::Template()->CloseAllDocuments(TRUE);
    DeleteFileA(path.c_str());
}

TEST_CASE("The recent-file list takes 0 to 16 entries; 0 gives the menu item its text back")
{
    OpenShell s;
    CMapApp& app = TestApp();
    // The size is stored before the settings are loaded, so the list starts with 4 entries
    // whatever an earlier run left behind.
    app.WriteProfileInt("4\\Settings", "MRUSize", 4);
    app.LoadStdProfileSettings(4);
    const std::string a = TempFile("recent_a.zvm"), b = TempFile("recent_b.zvm");
    app.AddToRecentFileList(a.c_str());
    // Added last, so it takes the first place; the checks on the first menu item and on index 0
    // look for recent_b.
    app.AddToRecentFileList(b.c_str());

    HMENU menu = ::GetMenu(s.frame->m_hWnd);
    REQUIRE(menu != NULL);
    HMENU file = ::GetSubMenu(menu, 0);
    // The menu is never opened on screen, so the message that makes the frame fill in the recent
    // files is sent by hand.
    s.frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)file, 0);
    char text[128] = "";
    GetMenuStringA(menu, ID_FILE_MRU_FILE1, text, sizeof text, MF_BYCOMMAND);
    CHECK(std::string(text).find("recent_b.zvm") != std::string::npos);
    // GetMenuStringA returns 0 for an item that does not exist, so a positive length shows that
    // the second file has its own item.
    CHECK(GetMenuStringA(menu, ID_FILE_MRU_FILE1 + 1, text, sizeof text, MF_BYCOMMAND) > 0);

    app.SetMRUSize(0);
    CHECK(app.m_pRecentFileList == NULL);
    CHECK(app.GetMRUSize() == 0);
    GetMenuStringA(menu, ID_FILE_MRU_FILE1, text, sizeof text, MF_BYCOMMAND);
    CHECK(std::string(text) == "Recent File");
    // The extra item is gone, while the first id stays as the placeholder that a later list can
    // fill.
    CHECK(GetMenuStringA(menu, ID_FILE_MRU_FILE1 + 1, text, sizeof text, MF_BYCOMMAND) == 0);

    app.SetMRUSize(16);
    REQUIRE(app.m_pRecentFileList != NULL);
    CHECK(app.m_pRecentFileList->GetSize() == 16);
    // The list object was gone at size 0, yet recent_b is first again, so the names must outlast
    // the object.
    CHECK(std::string((*app.m_pRecentFileList)[0]).find("recent_b.zvm") != std::string::npos);
    CHECK(app.GetMRUSize() == 16);

    CPromptScript script;
    CString error;
    ExpectError(script, &error);
    // One above the limit shows an error box and then throws, so the box must be scripted
    // beforehand. MFC throws exceptions by pointer, hence the pointer type. The size stays at 16.
    CHECK_THROWS_AS(app.SetMRUSize(17), CUserException*);
    CHECK(script.GetPendingCount() == 0);
    CHECK(error.Find("Internal Error") >= 0);
    CHECK(app.GetMRUSize() == 16);
    app.SetMRUSize(4);
}

namespace {

// The user's classes, where the program writes.
std::string ClassValue(const char* key)
{
    char value[128] = "";
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + key).c_str(), value, &size) !=
        ERROR_SUCCESS)
        return "<none>";
    return value;
}

// Deletes whole trees, including subkeys such as ShellNew, for the current user only. Keys that do
// not exist are passed over, so it can run both before and after the test.
void ForgetAssociations()
{
    for (const char* key : { ".zvm", ".zvb", ".zvi", "Orrelin.Map" })
        RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + key).c_str());
}

// Must be called while the dialog is open. LB_GETTEXT takes no buffer size, so entries have to fit
// in 32 characters with the terminator; the extensions need 5.
std::vector<std::string> ListItems(HWND dialog)
{
    std::vector<std::string> items;
    int n = (int)SendDlgItemMessageA(dialog, 100, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[32] = "";
        SendDlgItemMessageA(dialog, 100, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

// Adds to the selection of a multiple-selection list, so repeated calls choose several items. The
// text must be in the list: a failed search gives -1, which LB_SETSEL takes to mean every item.
void SelectItem(HWND dialog, const char* text)
{
    int i = (int)SendDlgItemMessageA(dialog, 100, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    SendDlgItemMessageA(dialog, 100, LB_SETSEL, TRUE, i);
}

} // namespace

// The blocks below are plain scopes, not Catch sections. They run once, in order, and each builds
// on the registry state left by the one before, so they cannot be reordered or run alone.
TEST_CASE("The association check offers the missing extensions and writes only the chosen ones")
{
    OpenShell s;
    CMapApp& app = TestApp();
    ForgetAssociations();
    // A stored do-not-show option would keep the first dialog from appearing.
    app.DisableAssocDlg.Set(FALSE);

    {
        INFO("a chosen extension is associated; the others are left alone");
        std::vector<std::string> offered;
        CPromptScript script;
        script.AnswerDialog(593, [&](HWND d) {
            // The items are copied out here because the list box no longer exists once
            // CheckFileAssociations returns.
            offered = ListItems(d);
            SelectItem(d, ".zvb");
        });
        app.CheckFileAssociations();
        CHECK(script.GetPendingCount() == 0);
        CHECK(offered == std::vector<std::string>{ ".zvb", ".zvi", ".zvm" });
        CHECK(ClassValue(".zvb") == "Orrelin.Map");
        CHECK(ClassValue(".zvi") == "<none>");
        CHECK(ClassValue(".zvm") == "<none>");
        // The document type that the extension points to is written along with it.
        CHECK(ClassValue("Orrelin.Map") == "Map Document");
    }
    {
        INFO("Cancel writes nothing, not even the do-not-show option");
        std::vector<std::string> offered;
        CPromptScript script;
        script.AnswerDialog(593, [&](HWND d) {
            offered = ListItems(d);
            SelectItem(d, ".zvm");
            CheckDlgButton(d, 101, BST_CHECKED);
        }, IDCANCEL);
        app.CheckFileAssociations();
        // .zvb is missing from the offer because the first block associated it.
        CHECK(offered == std::vector<std::string>{ ".zvi", ".zvm" });
        CHECK(ClassValue(".zvm") == "<none>");
        CHECK((int)app.GetProfileInt("4\\Settings", "DisableAssocDlg", 0) == 0);
    }
    {
        INFO("another program's extension keeps its type and its keys");
        HKEY key;
        // Creating the subkey also creates .zvi above it. The subkey is there to show later that
        // the extension's tree was not deleted and rebuilt.
        REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.zvi\\ShellNew", 0, NULL, 0, KEY_WRITE, NULL,
                                &key, NULL) == ERROR_SUCCESS);
        RegCloseKey(key);
        RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\.zvi", REG_SZ, "Other.Type", 10);
        CPromptScript script;
        script.AnswerDialog(593, [&](HWND d) {
            SelectItem(d, ".zvi");
            SelectItem(d, ".zvm");
        });
        app.CheckFileAssociations();
        // Although .zvi was selected, its foreign type stays, while .zvm, chosen in the same
        // dialog, is written.
        CHECK(ClassValue(".zvi") == "Other.Type");
        CHECK(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.zvi\\ShellNew", 0, KEY_READ, &key) == ERROR_SUCCESS);
        RegCloseKey(key);
        CHECK(ClassValue(".zvm") == "Orrelin.Map");
    }
    {
        INFO("do-not-show with OK keeps the check quiet from then on");
        CPromptScript script;
        // The dialog still appears because .zvi belongs to another type and so counts as missing.
        // Nothing is selected; only the option is ticked.
        script.AnswerDialog(593, [&](HWND d) { CheckDlgButton(d, 101, BST_CHECKED); });
        app.CheckFileAssociations();
        CHECK(script.GetPendingCount() == 0);
        CHECK((int)app.GetProfileInt("4\\Settings", "DisableAssocDlg", 0) == 1);
        CPromptScript quiet;   // an unscripted dialog would fail
        // .zvi is still not associated, so the silence here comes from the stored option alone.
        app.CheckFileAssociations();
        CHECK(quiet.GetShown().empty());
    }
    {
        INFO("nothing missing: no dialog");
        // With the option off again, only the complete set of associations can keep the dialog
        // away. .zvb and .zvm were written by earlier blocks, and the next line supplies .zvi.
        app.DisableAssocDlg.Set(FALSE);
        RegSetValueA(HKEY_CURRENT_USER, "Software\\Classes\\.zvi", REG_SZ, "Orrelin.Map", 11);
        CPromptScript quiet;
        app.CheckFileAssociations();
        CHECK(quiet.GetShown().empty());
    }
    ForgetAssociations();
}
