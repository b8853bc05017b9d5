// The Preferences sheet on a map window: the snapshot and what OK applies, Cancel, the rulers,
// and the Default Settings page over a settings file.
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/DefaultSettingsPage.h"
#include "app/MainFrm.h"
#include "app/PreferencePages.h"
#include "app/Preferences.h"
#include "app/QNDocTemplate.h"
#include "app/mdichild.h"
#include "core/settings/defset.h"
#include "document/UNITS.h"
#include "resources/resource.h"
#include "view/CurrentDocGuard.h"
#include "view/ImagingTable.h"
#include "view/PlotView.h"
#include "view/Ruler.h"
#include "libs/dozizur2/ImaFnTab.h"
#include <afxprompt.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>
#include "tests/support/FileText.h"

namespace {

// RegistryValue and ClearRegistryValues open this key under HKEY_CURRENT_USER, so the checks on
// stored values hold as long as the application object of the tests writes its settings here.
const char kSettingsKey[] = "Software\\OrrelinShellTests\\Orrelin\\4\\Settings";

// A main frame with one map window of the real map view.
struct PrefsShell {
    CMainFrame* frame;
    QNDocTemplate* tmpl;
    CPlotDoc* doc = nullptr;
    CPlotView* view = nullptr;
    PrefsShell()
    {
        CMapApp& app = TestApp();
        // At 1000 logical units to the inch the limits of -120000 and 120000 lie 120 inches either
        // side of the origin. The page units test counts on the 1000 again when it checks the
        // ruler's unit length.
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        CAppSettings::SetHandleSize(63);
        CAppSettings::SetAperture(50);
        const IMAINITINFO init = {sizeof init, IMA_VERSION};
        ImaInit(&init, &GetImagingTable());
        RegisterRuler(AfxGetInstanceHandle());
        tmpl = new QNDocTemplate(101, RUNTIME_CLASS(CPlotDoc), RUNTIME_CLASS(QNMDIChildWnd), RUNTIME_CLASS(CPlotView));
        app.AddDocTemplate(tmpl);
        frame = new CMainFrame;
        REQUIRE(frame->LoadFrame(100, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // Must be set before the document opens: MFC takes the thread's main window as the parent
        // of a new MDI child frame.
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOWNORMAL);
        // A NULL path makes a new, untitled document together with its frame and view, so the
        // first view in the list is the one just created.
        doc = static_cast<CPlotDoc*>(tmpl->OpenDocumentFile(NULL));
        REQUIRE(doc != nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = static_cast<CPlotView*>(doc->GetNextView(pos));
        REQUIRE(view != nullptr);
        {
            // ShowRulers takes no view, so the guard names the document and view it works on. The
            // inner block ends the guard before any messages are pumped.
            CCurrentDocGuard current(doc, view);
            view->m_wShowFlags |= SHOW_RULERS;
            REQUIRE(ShowRulers(TRUE));
        }
        wait::PumpFor(50);
    }
    ~PrefsShell()
    {
        tmpl->CloseAllDocuments(TRUE);
        // MFC posts WM_QUIT when the window destroyed is the thread's main window, so the pointer
        // is cleared before DestroyWindow.
        TestApp().m_pMainWnd = NULL;
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        MSG msg;
        // Takes out any WM_QUIT still waiting; left in the queue, it would end the first modal
        // loop of the next test.
        while (::PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // The Preferences from the view's menu command.
    void Run(UINT command = 1005) { view->SendMessage(WM_COMMAND, command); }
};

HWND CurrentPage(HWND sheet)
{
    return (HWND)::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
}

// Selects by index and returns the page then showing. A property sheet creates a page's window
// when it is first shown, so a page's controls must not be looked up before this call. If the old
// page refuses to be left, the handle returned is still that page's.
HWND ShowPage(HWND sheet, int page)
{
    ::SendMessageA(sheet, PSM_SETCURSEL, (WPARAM)page, 0);
    return CurrentPage(sheet);
}

template <class Page>
Page* PageObject(HWND page)
{
    // Null both for a handle without a permanent CWnd and for a page of another class, which lets
    // a caller use the result to tell which page is showing.
    return dynamic_cast<Page*>(CWnd::FromHandlePermanent(page));
}

// Looks for the entry by its item data, not by its text or position. CB_SETCURSEL sends no
// notification, so CBN_SELCHANGE is sent by hand; without it the page would not learn of the
// choice.
void ChooseCode(HWND dialog, int id, int code)
{
    HWND combo = ::GetDlgItem(dialog, id);
    for (int i = 0, n = (int)::SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i)
        if ((int)::SendMessageA(combo, CB_GETITEMDATA, i, 0) == code) {
            ::SendMessageA(combo, CB_SETCURSEL, i, 0);
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)combo);
            return;
        }
    char cls[64] = ""; ::GetClassNameA(dialog, cls, 64);
    char t[64] = ""; ::GetWindowTextA(dialog, t, 64);
    // The text is not empty, so the comparison fails and Catch prints what was looked for and
    // where. CHECK does not throw, so the dialog callback this runs in carries on and the sheet
    // can still be closed.
    CHECK(std::string("no entry with code ") + std::to_string(code) + " count " + std::to_string((int)::SendMessageA(combo, CB_GETCOUNT, 0, 0)) + " page " + cls + " " + t + " combo " + std::to_string((long)(INT_PTR)combo) == "");
}

std::string Text(HWND dialog, int id)
{
    char text[512] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// A value of the test registry's "4\Settings"; "<none>" when it is not there.
std::string RegistryValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<none>";
    char data[512];
    DWORD size = sizeof data, type = 0;
    std::string out = "<none>";
    if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)data, &size) == ERROR_SUCCESS)
        out = type == REG_DWORD ? std::to_string(*(DWORD*)data) : std::string(data);
    RegCloseKey(key);
    return out;
}

// Called before a run so that a value left by an earlier test cannot pass for one just written,
// and after it so that later tests do not start with it. A missing key or value is passed over
// without complaint.
void ClearRegistryValues(std::initializer_list<const char*> names)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    for (const char* name : names)
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // GetTempPathA ends the folder with a backslash, so the name is simply appended.
    return std::string(dir) + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    // CREATE_ALWAYS empties an existing file, which lets a test replace the settings file after it
    // was loaded. The bytes go out unchanged, so line ends must be in the text.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, text.data(), (DWORD)text.size(), &n, NULL);
    CloseHandle(h);
}

// The error dialog's text into *text.
void ExpectError(CPromptScript& script, std::string* text)
{
    // The string is filled when the box comes up during Run, not here, so it must outlive the run
    // of the script.
    script.AnswerDialog(IDD_ERRORBOX, [text](HWND dlg) { *text = Text(dlg, IDC_ERRORBOX_TEXT); });
}

} // namespace

TEST_CASE("Preferences: page units change at once on the Units page, Cancel puts them back, OK keeps and stores them")
{
    PrefsShell s;
    ClearRegistryValues({ "PageUnits" });
    s.doc->SetPageUnits(1);
    // Cancel has to come first: it leaves the units at 1 and nothing in the registry, so the OK
    // round starts from the same state. The other way round, Cancel would start from 2 and a
    // stored value.
    for (int end : { IDCANCEL, IDOK }) {
        INFO((end == IDOK ? "OK" : "Cancel"));
        CPromptScript script;
        WORD unitsWhileOpen = 0;
        std::string label;
        script.AnswerDialog(IDD_PREFERENCES, [&](HWND sheet) {
            HWND units = ShowPage(sheet, PREFS_PAGE_UNITS);
            ChooseCode(units, IDC_PREFS_PAGE_UNITS, 2);
            // Going on to the rulers page shows that the new unit has reached another page while
            // the sheet is still open; its label is read for that.
            HWND rulers = ShowPage(sheet, PREFS_PAGE_RULERS);
            unitsWhileOpen = s.doc->GetPageUnits();
            label = Text(rulers, IDC_PREFS_H_DIVISIONS_LABEL);
        }, end);
        s.Run();
        CHECK(script.GetErrors().empty());
        // Nothing pending means that the sheet really came up and its callback ran; otherwise the
        // values checked below would still be the initial ones.
        CHECK(script.GetPendingCount() == 0);
        CHECK(unitsWhileOpen == 2);
        CHECK(label == "R&uler Divisions per Cm:");
        CHECK(s.doc->GetPageUnits() == (end == IDOK ? 2 : 1));
        CHECK(RegistryValue("PageUnits") == (end == IDOK ? "2" : "<none>"));
    }
    // The rulers count in centimetres now.
    ZVRULERSTATE state;
    REQUIRE(s.view->m_hRuler.pRuler != NULL);
    REQUIRE(ZVGetRulerState(s.view->m_hRuler.pRuler->m_hWnd, &state));
    // 1000 logical units to the inch divided by 2.54 is 393.7 to the centimetre, hence 394 with
    // one unit allowed for rounding.
    CHECK(std::abs(state.originRecord.unitLength - 394) <= 1);
    s.doc->SetPageUnits(1);
    ClearRegistryValues({ "PageUnits" });
}

TEST_CASE("Preferences: only a changed default attribute is written; a ruler without its position mark is told")
{
    PrefsShell s;
    ClearRegistryValues({ "DefLine", "DefFill", "DefFont", "DefMarker", "DefNumericFormat", "hRuler", "vRuler" });
    REQUIRE(s.view->m_hRuler.pRuler != NULL);
    // A copy, since OK changes the document's font; it serves both for the comparison and for
    // putting the font back at the end.
    const FONTBUNDLE before = s.doc->m_defFont;
    CPromptScript script;
    script.AnswerDialog(IDD_PREFERENCES, [&](HWND sheet) {
        // The menu command used by default opens the sheet at the general page. The page's own
        // font is changed directly, without going through a font dialog, and reaches the document
        // when OK is applied.
        CGeneralPrefsPage* general = PageObject<CGeneralPrefsPage>(CurrentPage(sheet));
        CHECK(general != nullptr);
        if (general != nullptr)
            general->m_font.height += 2;
        HWND rulers = ShowPage(sheet, PREFS_PAGE_RULERS);
        ::CheckDlgButton(rulers, IDC_PREFS_H_SHOW_POSITION, BST_UNCHECKED);
        ::SetDlgItemTextA(rulers, IDC_PREFS_H_DIVISIONS, "8");
    });
    s.Run();
    CHECK(script.GetErrors().empty());
    CHECK(s.doc->m_defFont.height == before.height + 2);
    CHECK(RegistryValue("DefFont") != "<none>");
    // OK applied the whole sheet, yet these attributes were not touched and must still be absent
    // from the registry.
    for (const char* name : { "DefLine", "DefFill", "DefMarker", "DefNumericFormat" }) {
        INFO(name);
        CHECK(RegistryValue(name) == "<none>");
    }
    CHECK_FALSE(s.view->m_hRuler.wFlags & RULER_SHOW_POSITION);
    CHECK(s.view->m_hRuler.nDivisions == 8);
    // The view's settings were checked above; this asks the ruler window itself, which must have
    // been given the same 8 divisions.
    ZVRULERSTATE state;
    REQUIRE(ZVGetRulerState(s.view->m_hRuler.pRuler->m_hWnd, &state));
    CHECK(state.divisions == 8);
    // The value the ruler state holds with the position mark switched off. It is too large for a
    // positive LONG, so the cast keeps the comparison between signed numbers.
    CHECK(state.mark == (LONG)0x8FFFFFFF);
    // The stored text begins with 0 and the 8 divisions typed above; the rest of it is left
    // unchecked.
    CHECK(RegistryValue("hRuler").substr(0, 4) == "0 8 ");
    s.doc->m_defFont = before;
    ClearRegistryValues({ "DefFont", "hRuler" });
}

TEST_CASE("Preferences: numbers out of range keep the sheet open; the rulers open it at their page")
{
    PrefsShell s;
    CPromptScript script;
    std::string error, firstPage;
    script.AnswerDialog(IDD_PREFERENCES, [&](HWND sheet) {
        // The page is taken as it stands, without ShowPage, because the point is which page
        // command 1150 opens.
        HWND rulers = CurrentPage(sheet);
        firstPage = PageObject<CRulersPrefsPage>(rulers) != nullptr ? "rulers" : "other";
        ::SetDlgItemTextA(rulers, IDC_PREFS_H_GRID, "100");
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(sheet, IDOK));
        ::SetDlgItemTextA(rulers, IDC_PREFS_H_GRID, "4");
        // OK was refused for the 100, so the sheet is still there to work on. The grid is back to
        // 4 before the page is left, and the undo levels then show that the closing OK applies a
        // second page too.
        HWND general = ShowPage(sheet, PREFS_PAGE_GENERAL);
        ::SetDlgItemTextA(general, IDC_PREFS_UNDO_LEVELS, "3");
    });
    // Queued after the sheet's answer but used while the sheet's callback is still running, since
    // the OK clicked in there brings up the error box.
    ExpectError(script, &error);
    s.Run(1150);
    CHECK(script.GetErrors().empty());
    CHECK(firstPage == "rulers");
    CHECK(error.find("Value must be >= 1 and <= 99") != std::string::npos);
    CHECK(s.view->m_hRuler.nGridDivisions == 4);
    CHECK(RegistryValue("MaxUndo") == "3");
}

namespace {

// The tree's items in order as "text" or "  text" under a heading.
std::vector<std::string> TreeItems(HWND tree)
{
    std::vector<std::string> out;
    // Goes two levels deep, headings and the settings under them; anything deeper would not be
    // listed.
    for (HTREEITEM top = TreeView_GetRoot(tree); top != NULL; top = TreeView_GetNextSibling(tree, top)) {
        char text[128] = "";
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = top;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TreeView_GetItem(tree, &item);
        // The heading is stored before its children are read, because their texts go into the same
        // buffer.
        out.push_back(text);
        for (HTREEITEM child = TreeView_GetChild(tree, top); child != NULL; child = TreeView_GetNextSibling(tree, child)) {
            item.hItem = child;
            TreeView_GetItem(tree, &item);
            out.push_back(std::string("  ") + text);
        }
    }
    return out;
}

// Walks the tree from top to bottom without recursion: first child, then next sibling, then the
// parent's next sibling. Returns the first item with exactly this text, or NULL when there is
// none.
HTREEITEM FindItem(HWND tree, const char* name)
{
    for (HTREEITEM h = TreeView_GetRoot(tree); h != NULL;) {
        char text[128] = "";
        TVITEMA item = {};
        item.mask = TVIF_TEXT;
        item.hItem = h;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        TreeView_GetItem(tree, &item);
        if (strcmp(text, name) == 0)
            return h;
        HTREEITEM next = TreeView_GetChild(tree, h);
        if (next == NULL)
            next = TreeView_GetNextSibling(tree, h);
        if (next == NULL) {
            // One step up is enough for headings with settings below them: after "pieLine", the
            // last child of "Pie Maps", the walk goes on at "Files".
            HTREEITEM parent = TreeView_GetParent(tree, h);
            next = parent != NULL ? TreeView_GetNextSibling(tree, parent) : NULL;
        }
        h = next;
    }
    return NULL;
}

// Each line serves a check: a setting with an option list, one with an empty value, a heading
// without its closing parenthesis that must still count as one, and a line marked + that a save
// must leave alone.
const char kSettingsText[] =
    "; Settings of the test\r\n"
    "; $Hdr(Pie Maps)\r\n"
    "pieFlags* = 1 ; what to draw $Opt(Never=0, Always=1)\r\n"
    "pieLine* = ; the outline\r\n"
    "; $Hdr(Files\r\n"
    "foZVM+ = plan.zvm ; the last map\r\n";

// The settings file loaded as the program's, restored to map.set's absence afterwards.
struct SettingsFile {
    // Initialised before the constructor's body runs, which already writes to it. The name is
    // fixed, so each test using this struct replaces the same file.
    std::string path = TempPath("prefs_test.set");
    SettingsFile()
    {
        WriteText(path, kSettingsText);
        REQUIRE(LoadSettingsFile(path.c_str()));
    }
    ~SettingsFile()
    {
        FreeDefaultSettings();
        DeleteFileA(path.c_str());
    }
};

} // namespace

TEST_CASE("Default Settings: headings and settings in a tree, option lists, values and persistence rewritten and saved")
{
    PrefsShell s;
    SettingsFile file;
    CPromptScript script;
    std::vector<std::string> items;
    std::vector<std::string> options;
    int chosen = -1;
    bool editHidden = false;
    std::string lineValue, comment, path;
    script.AnswerDialog(IDD_PREFERENCES, [&](HWND sheet) {
        HWND page = ShowPage(sheet, PREFS_PAGE_SETTINGS);
        path = Text(page, IDC_SETTINGS_FILE);
        HWND tree = ::GetDlgItem(page, IDC_SETTINGS_TREE);
        items = TreeItems(tree);
        // This setting has a $Opt list in its comment, so its value is offered in the drop-down
        // list instead of the edit box.
        TreeView_SelectItem(tree, FindItem(tree, "pieFlags"));
        HWND list = ::GetDlgItem(page, IDC_SETTINGS_VALUE_LIST);
        for (int i = 0, n = (int)::SendMessageA(list, CB_GETCOUNT, 0, 0); i < n; ++i) {
            char text[64] = "";
            ::SendMessageA(list, CB_GETLBTEXT, i, (LPARAM)text);
            options.push_back(text);
        }
        chosen = (int)::SendMessageA(list, CB_GETCURSEL, 0, 0);
        editHidden = !::IsWindowVisible(::GetDlgItem(page, IDC_SETTINGS_VALUE));
        comment = Text(page, IDC_SETTINGS_COMMENT);
        // "Internal Default": an empty value.
        ::SendMessageA(list, CB_SETCURSEL, 0, 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_VALUE_LIST, CBN_SELCHANGE), (LPARAM)list);
        // "pieLine" has no option list, so its value shows in the edit box, where an empty value
        // reads "Internal Default". Moving here also leaves "pieFlags" with its changed value,
        // which must not get lost.
        TreeView_SelectItem(tree, FindItem(tree, "pieLine"));
        lineValue = Text(page, IDC_SETTINGS_VALUE);
        ::SetDlgItemTextA(page, IDC_SETTINGS_VALUE, "black");
        // Entry 1 stands for the + marker: the line starts as "pieLine*" and is looked for as
        // "pieLine+" after the save.
        HWND persistence = ::GetDlgItem(page, IDC_SETTINGS_PERSISTENCE);
        ::SendMessageA(persistence, CB_SETCURSEL, 1, 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_PERSISTENCE, CBN_SELCHANGE), (LPARAM)persistence);
    });
    script.AnswerMessageBox(IDYES);
    s.Run();
    CHECK(script.GetErrors().empty());
    CHECK(script.GetPendingCount() == 0);
    CHECK(path == GetSettingsFilePath());
    CHECK(items == std::vector<std::string>{ "Pie Maps", "  pieFlags", "  pieLine", "Files", "  foZVM" });
    CHECK(options == std::vector<std::string>{ "Internal Default", "Never", "Always" });
    // The file holds the value 1, which is "Always". "Internal Default" takes index 0 ahead of the
    // file's own options, so "Never" is 1 and "Always" is 2.
    CHECK(chosen == 2);
    CHECK(editHidden);
    CHECK(comment == " what to draw ");
    CHECK(lineValue == "Internal Default");
    // The two are the sheet and the save question. The question is entry 0 although the sheet
    // opened first.
    REQUIRE(script.GetShown().size() == 2);
    CHECK(std::string(script.GetShown()[0].strText) == "Save changes to '" + std::string(GetSettingsFilePath()) + "'?");
    // The table holds the new values and the file the rewritten lines; the rest as it was.
    char value[64] = "x";
    // The buffer starts as "x", so the empty text checked next can only come from this call.
    GetTextSetting(DS_pieFlags, "", value, sizeof value);
    CHECK(std::string(value) == "");
    GetTextSetting(DS_pieLine, "", value, sizeof value);
    CHECK(std::string(value) == "black");
    CHECK((GetSettingEntry(DS_pieLine).flags & SETF_MARKER_MASK) == SETF_PLUS);
    const std::string text = ReadText(file.path);
    const size_t line = text.find("pieLine+");
    REQUIRE(line != std::string::npos);
    char name[SETTING_NAME_SIZE], lineValue2[SETTING_VALUE_SIZE];
    // The line is cut at its carriage return and read with the program's own parser, so the check
    // does not depend on the spacing the save puts around the value. NULL is passed for the parts
    // not needed.
    ParseSettingLine(text.substr(line, text.find('\r', line) - line).c_str(), name, NULL, lineValue2, NULL);
    CHECK(std::string(lineValue2) == "black");
    CHECK(text.find("foZVM+ = plan.zvm ; the last map") != std::string::npos);
    CHECK(text.find("; $Hdr(Files\r\n") != std::string::npos);
}

TEST_CASE("Default Settings: Cancel in the save question keeps the sheet open; a refused line and a missing file are told")
{
    PrefsShell s;
    SettingsFile file;
    SECTION("a line the settings table does not know is told with its name and left out")
    {
        // Written after SettingsFile loaded the shorter text, so the settings table has not seen
        // this name, while the page finds it by reading the file itself.
        WriteText(file.path, std::string(kSettingsText) + "noSuchSetting = 3\r\n");
        CPromptScript script;
        bool openAfterCancel = false;
        script.AnswerDialog(IDD_PREFERENCES, [&](HWND sheet) {
            HWND page = ShowPage(sheet, PREFS_PAGE_SETTINGS);
            HWND tree = ::GetDlgItem(page, IDC_SETTINGS_TREE);
            TreeView_SelectItem(tree, FindItem(tree, "noSuchSetting"));
            ::SetDlgItemTextA(page, IDC_SETTINGS_VALUE, "4");
            // Selecting another item moves off the edited setting, so its new value has to be kept
            // by the page until OK.
            TreeView_SelectItem(tree, FindItem(tree, "foZVM"));
            ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(sheet, IDOK));
            openAfterCancel = ::IsWindowVisible(sheet) != FALSE;
        });
        // OK is pressed twice: once inside the callback, where Cancel must keep the sheet open,
        // and once when the callback has ended, where Yes goes on to save. The answers must be
        // queued in this order.
        script.AnswerMessageBox(IDCANCEL);
        script.AnswerMessageBox(IDYES);
        std::string error;
        ExpectError(script, &error);
        s.Run();
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
        CHECK(openAfterCancel);
        CHECK(error.find("Bad format in default setting noSuchSetting") != std::string::npos);
        // The refused line stays in the file with its old 3, not the 4 typed on the page.
        CHECK(ReadText(file.path).find("noSuchSetting = 3") != std::string::npos);
    }
    SECTION("a settings file that cannot be read gives 5015 and an empty tree")
    {
        DeleteFileA(file.path.c_str());
        CPromptScript script;
        // Starts at -1 so that a callback that did not run cannot be taken for an empty tree.
        int count = -1;
        script.AnswerDialog(IDD_PREFERENCES, [&](HWND sheet) {
            HWND page = ShowPage(sheet, PREFS_PAGE_SETTINGS);
            count = (int)TreeView_GetCount(::GetDlgItem(page, IDC_SETTINGS_TREE));
        }, IDCANCEL);
        std::string error;
        ExpectError(script, &error);
        s.Run();
        CHECK(script.GetErrors().empty());
        CHECK(count == 0);
        CHECK(error.find("Unable to find " + std::string(GetSettingsFilePath())) != std::string::npos);
    }
}

TEST_CASE("The settings file's headings and option lists")
{
    CHECK(SettingHeadingOf(" $Hdr(Pie Maps) more") == "Pie Maps");
    // Without a closing parenthesis the heading runs to the end of the comment.
    CHECK(SettingHeadingOf(" $Hdr(Pie Maps") == "Pie Maps");
    CHECK(SettingHeadingOf(" no heading").IsEmpty());
    // Has to be a writable array: the split cuts the option list off the comment in place. The
    // spaces round "Sometimes = 2" must not end up in the name.
    char comment[] = " flags $Opt(Never=0, Always=1,Sometimes = 2)";
    std::vector<CString> names;
    REQUIRE(SplitSettingOptions(comment, &names));
    CHECK(std::string(comment) == " flags ");
    CHECK(names == std::vector<CString>{ "Never", "Always", "Sometimes" });
    char plain[] = " no options";
    // The vector still holds the three names from the call above, so a comment without options
    // must also empty it.
    CHECK_FALSE(SplitSettingOptions(plain, &names));
    CHECK(names.empty());
}
