// Choosing the filter for a file: by its extension, else in the "Import File Types" dialog.
#include "LoaderFixture.h"

#include "libs/zviload/ImportTypeChoice.h"

#include <afxprompt.h>

namespace {

const std::vector<std::string> kFilters = { "Atlas Boundary=zvibna.dll;bna", "Other BNA=zvitest.dll;BNA",
                                            "Script=zvitest.dll;zts", "Missing=zvigone.dll;gon",
                                            "Hidden=zvitest.dll;???" };

std::vector<std::string> ListRows(HWND dialog)
{
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, IDC_ZVITYPE_LIST);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        // LB_GETTEXT is given no buffer size, so a row must stay below 128 characters.
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        rows.push_back(text);
    }
    return rows;
}

std::string FileName(const char* path)
{
    std::string p = path;
    // A path without a separator comes back whole, as npos + 1 wraps to 0.
    return p.substr(p.find_last_of("\\/") + 1);
}

} // namespace

TEST_CASE("A file whose extension names one filter gets that filter's library from the program folder",
          "[zviload][choose]")
{
    LoaderFixture f(kFilters);
    char library[256] = "";
    // No answer is scripted; the empty GetShown below proves that no dialog was opened. The
    // upper-case ZTS must match the entry's zts.
    CPromptScript script;
    CHECK(ChooseImportFilter(f.loader, IDS_ZVI_FILTER_SECTION, "C:\\data\\roads.ZTS", library) == 1);
    CHECK(lstrcmpiA(library, (ProgramFolder() + "zvitest.dll").c_str()) == 0);
    CHECK(f.beeps == 0);
    CHECK(script.GetShown().empty());
}

TEST_CASE("A missing filter library is reported with its name", "[zviload][choose]")
{
    LoaderFixture f(kFilters);
    char library[256] = "";
    CHECK(ChooseImportFilter(f.loader, IDS_ZVI_FILTER_SECTION, "C:\\data\\x.gon", library) == 2);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].id == IDS_ZVI_NO_DLL);
    CHECK(f.messages[0].text == "Can't locate Import Filter DLL: zvigone.dll");
}

TEST_CASE("A library field that is no plain file name is never located", "[zviload][choose]")
{
    // Parent folders, subfolders with either slash, a drive prefix and an empty name are all
    // refused. The bare zvitest.dll is found below, which shows that the library itself is
    // present.
    const char* names[] = { "..\\zvitest.dll", "sub\\zvitest.dll", "sub/zvitest.dll", "C:zvitest.dll", "..", "" };
    char path[256];
    for (const char* name : names) {
        INFO(name);
        CHECK_FALSE(LocateImportFilterLibrary(name, path, sizeof path));
    }
    CHECK(LocateImportFilterLibrary("zvitest.dll", path, sizeof path));
    // Eight bytes cannot hold even the 11 characters of the file name, so the call must fail
    // instead of giving a cut path.
    CHECK_FALSE(LocateImportFilterLibrary("zvitest.dll", path, 8));
}

TEST_CASE("Two matching filters or no extension open the type dialog, which lists every filter",
          "[zviload][choose]")
{
    // The first path matches two filters. In the second the only dot belongs to the folder, so
    // v2\roads must not be taken for an extension.
    const char* paths[] = { "C:\\data\\roads.bna", "C:\\data.v2\\roads" };
    for (const char* path : paths) {
        INFO(path);
        LoaderFixture f(kFilters);
        std::vector<std::string> rows;
        std::string shownName;
        CPromptScript script;
        script.AnswerDialog(IDD_ZVITYPEDLG_SCRIPT, [&](HWND dialog) {
            rows = ListRows(dialog);
            char text[256] = "";
            GetDlgItemTextA(dialog, IDC_ZVITYPE_FILE, text, sizeof text);
            shownName = text;
            // Row 2 is the Script entry, hence zvitest.dll as the expected library although the
            // file is no zts.
            SendDlgItemMessageA(dialog, IDC_ZVITYPE_LIST, LB_SETCURSEL, 2, 0);
        });
        char library[256] = "";
        CHECK(ChooseImportFilter(f.loader, IDS_ZVI_FILTER_SECTION, path, library) == 1);
        CHECK(script.GetErrors().empty());
        // Opening the dialog accounts for this one beep.
        CHECK(f.beeps == 1);
        CHECK(rows == std::vector<std::string>{ "Atlas Boundary (.bna)", "Other BNA (.bna)", "Script (.zts)",
                                                "Missing (.gon)", "Hidden (.??" "?)" });
        CHECK(shownName == FileName(path));
        CHECK(lstrcmpiA(library, (ProgramFolder() + "zvitest.dll").c_str()) == 0);
    }
}

TEST_CASE("The type dialog beeps and stays without a selected row; Cancel gives 2", "[zviload][choose]")
{
    LoaderFixture f(kFilters);
    char library[256] = "";
    {
        CPromptScript script;
        script.AnswerDialog(IDD_ZVITYPEDLG_SCRIPT, [&](HWND dialog) {
            // No row has been selected yet, so OK must leave the window open. Its beep adds to the
            // one at opening and makes 2.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindow(dialog));
            CHECK(f.beeps == 2);
        }, IDCANCEL);
        CHECK(ChooseImportFilter(f.loader, IDS_ZVI_FILTER_SECTION, "roads", library) == 2);
        CHECK(script.GetErrors().empty());
    }
    CHECK(f.messages.empty());
}

TEST_CASE("A row double-clicked in the type dialog is chosen; its missing library is reported bare",
          "[zviload][choose]")
{
    LoaderFixture f(kFilters);
    CPromptScript script;
    script.AnswerDialog(IDD_ZVITYPEDLG_SCRIPT, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_ZVITYPE_LIST);
        // LB_SETCURSEL sends the dialog no notification, so the double click is sent by hand:
        // control id in the low word, LBN_DBLCLK in the high word. Row 3 is the entry whose
        // library is absent.
        SendMessageA(list, LB_SETCURSEL, 3, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ZVITYPE_LIST, LBN_DBLCLK), (LPARAM)list);
    });
    char library[256] = "";
    CHECK(ChooseImportFilter(f.loader, IDS_ZVI_FILTER_SECTION, "roads.txt", library) == 2);
    REQUIRE(f.messages.size() == 1);
    // A choice by extension adds the library's name to this message; a choice in the dialog does
    // not.
    CHECK(f.messages[0].text == "Can't locate Import Filter DLL");
}

TEST_CASE("Without installed filters the choice reports 14308", "[zviload][choose]")
{
    // The scratch map.ini has the section heading but no entries.
    LoaderFixture f;
    char library[256] = "";
    CHECK(ChooseImportFilter(f.loader, IDS_ZVI_FILTER_SECTION, "x.bna", library) == 2);
    REQUIRE(f.messages.size() == 1);
    CHECK(f.messages[0].text == "No Import Filters available");
}

TEST_CASE("The type choice model refuses rows outside its list", "[zviload][choose]")
{
    // The second entry's extension is left unset and must show as "B (.)".
    std::vector<ImportFilterEntry> entries(2);
    strcpy(entries[0].description, "A");
    strcpy(entries[0].extension, "a");
    strcpy(entries[1].description, "B");
    CImportTypeChoice choice(entries, "f.x");
    CHECK(choice.GetRows() == std::vector<std::string>{ "A (.a)", "B (.)" });
    // With two entries only 0 and 1 are valid. A refused row must leave the choice at -1.
    CHECK_FALSE(choice.Confirm(-1));
    CHECK_FALSE(choice.Confirm(2));
    CHECK(choice.GetChosen() == -1);
    CHECK(choice.Confirm(1));
    CHECK(choice.GetChosen() == 1);
}
