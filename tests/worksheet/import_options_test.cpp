// The Data Import Options dialogs (simple and with preview), the import options of delimited
// files asked on opening, and the choice of a workbook's sheet.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksDataImportDialog.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksOpen.h"
#include "worksheet/WksSheetChoiceDialog.h"
#include "worksheet/WksUnits.h"

#include "afxprompt.h"

#include <algorithm>
#include <cstring>

namespace {

// The engine's function table is read from the library record at each call, so a StartedLibrary
// must already exist in the running test.
const WksFunctionTable& Engine() { return *WksLibrary().engine; }

// Gives the formatted text of a cell, as displayed and not as stored; rows and columns count from
// 0. The buffer starts empty, so a cell for which nothing is written reads as "".
std::string CellText(HWND sheet, int row, int column)
{
    char text[256] = "";
    Engine().formattedText(sheet, row, column, text, sizeof text);
    return text;
}

// The layout value as the INI file gives it; nullptr removes the key.
void UseLayout(const StartedLibrary& library, const char* value)
{
    // The section and key must be the ones the library reads, and the file must be the INI file of
    // this StartedLibrary, or the dialogs would follow another setting.
    WritePrivateProfileStringA("Worksheet", "DataImportDialog", value, library.ini.c_str());
    // The choice of dialog is kept here after its first use. Setting it back to 0 makes the next
    // call read the INI file again; without this, a loop over several layouts would stay with the
    // first one.
    WksLibrary().dataImportTemplate = 0;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// BM_CLICK toggles the box and notifies the dialog as a mouse click would, so the dialog's own
// handlers run. The message is sent, not posted: the effect is complete when this returns.
void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

// The grid has no parent and no size, since the tests only read and write its cells. With no
// parent to destroy it, each caller must call DestroyWindow itself.
HWND NewGrid()
{
    return CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL, GetModuleHandleA(NULL),
                           NULL);
}

} // namespace

TEST_CASE("The layout value chooses the simple dialog only for 1", "[import]")
{
    StartedLibrary library;
    // Only "1" gives the simple dialog 19172. An unknown value such as "7" and a missing key both
    // fall back to 19175, the dialog with the preview.
    struct Case {
        const char* value;
        UINT dialog;
    } cases[] = { { "1", 19172 }, { "2", 19175 }, { "7", 19175 }, { nullptr, 19175 } };
    for (const Case& c : cases) {
        INFO((c.value ? c.value : "(none)"));
        UseLayout(library, c.value);
        CHECK(DataImportDialogTemplate() == c.dialog);
        // Read once: a later change of the file does not count.
        WritePrivateProfileStringA("Worksheet", "DataImportDialog", c.dialog == 19172 ? "2" : "1", library.ini.c_str());
        // The file now holds the opposite layout, so an unchanged answer shows that the value came
        // from the kept template and not from the file.
        CHECK(DataImportDialogTemplate() == c.dialog);
    }
}

TEST_CASE("The import options are shown in the boxes and built again in a fixed order", "[import][options]")
{
    StartedLibrary library;
    std::string path = WriteScratch("wksimport_shown.dat", "a|b\r\n");
    // The boxes, as the cases show: 101 tab, 102 space, 103 comma, 104 semicolon, 105 other with
    // its character in field 106, 107 skip extra delimiters, 108 double quote, 109 single quote,
    // 300 eat whitespace. Names are read in either case and may be separated by commas or blanks,
    // so "tab |" does not check the space box. Delimiters are written back as space, comma, tab,
    // semicolon, other, whatever order they came in. EatWhitespace=2 checks the box but is written
    // as 1.
    struct Case {
        const char* layout;
        const char* given;
        std::vector<int> checked;     // after the options are shown
        const char* other;
        std::vector<int> clicks;      // then toggled
        const char* result;
    } cases[] = {
        { "1", "Delimiter=tab |;TextQualifier=doublequote;SkipExtraDelimiters=1", { 101, 105, 108, 107 }, "|", {},
          "Delimiter=tab,|;TextQualifier=doublequote;SkipExtraDelimiters=1" },
        { "1", "Delimiter=Semicolon,COMMA,space,tab", { 101, 102, 103, 104 }, "", { 108, 109 },
          "Delimiter=space,comma,tab,semicolon;TextQualifier=doublequote,singlequote;SkipExtraDelimiters=0" },
        { "1", "", {}, "", {}, "Delimiter=;TextQualifier=none;SkipExtraDelimiters=0" },
        { "7", "Delimiter=comma;TextQualifier=singlequote;EatWhitespace=2", { 103, 109, 300 }, "", { 107 },
          "Delimiter=comma;TextQualifier=singlequote;SkipExtraDelimiters=1;EatWhitespace=1" },
        { "2", "Delimiter=comma;EatWhitespace=0", { 103 }, "", { 300, 103 },
          "Delimiter=;TextQualifier=none;SkipExtraDelimiters=0;EatWhitespace=1" },
    };
    for (const Case& c : cases) {
        INFO(c.given);
        UseLayout(library, c.layout);
        // Must agree with the layout just set, because the script answers a dialog by its template
        // number.
        UINT id = c.layout[0] == '1' ? 19172 : 19175;
        std::vector<int> checked;
        std::string other;
        CPromptScript script;
        // The dialog is modal, so its answer has to be scripted before RunDataImportDialog is
        // called; the handler then runs while that call is waiting.
        script.AnswerDialog(id, [&](HWND dialog) {
            // A box that the shown dialog does not have is passed over, which lets one list serve
            // both layouts.
            for (int box : { 101, 102, 103, 104, 105, 107, 108, 109, 300 })
                if (GetDlgItem(dialog, box) && Checked(dialog, box))
                    checked.push_back(box);
            char text[8] = "";
            GetDlgItemTextA(dialog, 106, text, sizeof text);
            other = text;
            // The clicks come after the state has been recorded, so checked and other describe the
            // given options alone, while the result includes the clicks. In the last case comma is
            // clicked off and 300 on, which gives "Delimiter=" with EatWhitespace=1.
            for (int box : c.clicks)
                Click(dialog, box);
        });
        // The same buffer carries the options in and the result out, so it has the full size and
        // not just that of the given text.
        char options[WKS_OPTIONS_SIZE];
        strcpy(options, c.given);
        CHECK(RunDataImportDialog(NULL, path.c_str(), options, sizeof options));
        CHECK(script.GetErrors().empty());
        // Both lists are sorted, so the cases may name the boxes in any order: 101, 105, 108, 107
        // matches the collected 101, 105, 107, 108.
        std::vector<int> expected = c.checked;
        std::sort(expected.begin(), expected.end());
        std::sort(checked.begin(), checked.end());
        CHECK(checked == expected);
        CHECK(other == c.other);
        CHECK(std::string(options) == c.result);
    }
    // Catch runs the test case from its start for each section, so the scratch file is written
    // anew and the loop above has run before any section begins.
    SECTION("Cancel leaves the options as they were")
    {
        UseLayout(library, "1");
        CPromptScript script;
        // The tab box is changed before Cancel, so there is an edit that must be dropped; without
        // it, unchanged options would prove nothing.
        script.AnswerDialog(19172, [](HWND dialog) { Click(dialog, 101); }, IDCANCEL);
        char options[WKS_OPTIONS_SIZE] = "Delimiter=comma";
        CHECK_FALSE(RunDataImportDialog(NULL, path.c_str(), options, sizeof options));
        CHECK(std::string(options) == "Delimiter=comma");
    }
    SECTION("an Other character that would split the options is written by its name")
    {
        UseLayout(library, "1");
        CPromptScript script;
        // A semicolon also separates the fields of the options text. Written as itself it would
        // end the Delimiter field early, so it comes back as the word "semicolon".
        script.AnswerDialog(19172, [](HWND dialog) { SetDlgItemTextA(dialog, 106, ";"); });
        char options[WKS_OPTIONS_SIZE] = "";
        CHECK(RunDataImportDialog(NULL, path.c_str(), options, sizeof options));
        CHECK(std::string(options) == "Delimiter=semicolon;TextQualifier=none;SkipExtraDelimiters=0");
    }
    SECTION("the result is cut to the caller's size")
    {
        UseLayout(library, "1");
        CPromptScript script;
        script.AnswerDialog(19172, [](HWND) {});
        // Twelve bytes hold eleven characters and the closing zero, and "Delimiter=;" is exactly
        // eleven long. The call still succeeds; the rest of the text is dropped.
        char options[12] = "";
        CHECK(RunDataImportDialog(NULL, path.c_str(), options, sizeof options));
        CHECK(std::string(options) == "Delimiter=;");
    }
    DeleteFileA(path.c_str());
}

TEST_CASE("The preview grid reads the file again with every change and fits its columns", "[import][preview]")
{
    StartedLibrary library;
    UseLayout(library, "2");
    std::string path = WriteScratch("wksimport_preview.dat", "name|b;c\r\n1|22;333\r\n");
    std::string label, before, afterOther, afterSemicolon;
    int width = 0;
    CPromptScript script;
    // Each step changes one control and reads the grid at once, which works only because the
    // dialog fills the grid again within the change's notification. The values are kept outside
    // and checked after the dialog has closed.
    script.AnswerDialog(19175, [&](HWND dialog) {
        char text[300] = "";
        GetDlgItemTextA(dialog, 301, text, sizeof text);
        label = text;
        HWND grid = GetDlgItem(dialog, 302);
        REQUIRE(grid);
        // The options start with comma, which the file does not contain, so the whole first line
        // stands in one cell.
        before = CellText(grid, 0, 0);
        // Typing into the field checks the Other box by itself; it is not clicked here. The first
        // line then splits into "name" and "b;c".
        SetDlgItemTextA(dialog, 106, "|");
        CHECK(Checked(dialog, 105));
        afterOther = CellText(grid, 0, 0) + "/" + CellText(grid, 0, 1);
        // With semicolon added to the bar, the second line "1|22;333" becomes three cells, of
        // which the last two are read.
        Click(dialog, 104);
        afterSemicolon = CellText(grid, 1, 1) + "/" + CellText(grid, 1, 2);
        // The longest text in the first column is "name", so the fitted width is that of four
        // characters.
        Engine().getColumnWidth(grid, 0, &width);
    });
    char options[WKS_OPTIONS_SIZE] = "Delimiter=comma";
    CHECK(RunDataImportDialog(NULL, path.c_str(), options, sizeof options));
    CHECK(script.GetErrors().empty());
    CHECK(label == "Preview of file wksimport_preview.dat");
    CHECK(before == "name|b;c");
    CHECK(afterOther == "name/b;c");
    CHECK(afterSemicolon == "22/333");
    CHECK(width == CharactersToTwips(4));
    CHECK(std::string(options) == "Delimiter=comma,semicolon,|;TextQualifier=none;SkipExtraDelimiters=0;EatWhitespace=0");
    DeleteFileA(path.c_str());
}

TEST_CASE("A delimited file of no known extension asks for its options, which are stored back", "[import][open]")
{
    StartedLibrary library;
    UseLayout(library, "1");
    std::string dat = WriteScratch("wksimport_open.dat", "1;2|5\r\n3;4|6\r\n");
    std::string csv = WriteScratch("wksimport_open.csv", "1,2\r\n");
    REQUIRE(WriteImportOptions(WKS_FORMAT_DELIMITED, "Delimiter=comma"));

    // The buffer starts with "x", so the checks for an empty text show that the call cleared it
    // and did not just leave it alone.
    char options[WKS_OPTIONS_SIZE] = "x";
    // A .csv file is known by its extension and a format other than delimited has no such options.
    // Both succeed with empty options and without a dialog, even though comma is stored.
    CHECK(GetImportOptions(csv.c_str(), WKS_FORMAT_DELIMITED, options, sizeof options));
    CHECK(std::string(options).empty());
    CHECK(GetImportOptions(dat.c_str(), WKS_FORMAT_SYLK, options, sizeof options));
    CHECK(std::string(options).empty());

    SECTION("opened with asking: the file is read with the chosen options")
    {
        bool commaShown = false;
        CPromptScript script;
        script.AnswerDialog(19172, [&](HWND dialog) {
            // Comma is checked at the start because the stored options are the dialog's first
            // values. Clicking it off and typing "|" makes the file split at the bar only, so the
            // second row reads "3;4" and "6".
            commaShown = Checked(dialog, 103);
            Click(dialog, 103);
            SetDlgItemTextA(dialog, 106, "|");
        });
        HWND sheet = NewGrid();
        CHECK(OpenWorksheetFile(sheet, dat.c_str(), NULL, WKS_OPEN_ASK | WKS_OPEN_NO_PROGRESS));
        CHECK(script.GetErrors().empty());
        CHECK(commaShown);
        CHECK(CellText(sheet, 1, 0) == "3;4");
        CHECK(CellText(sheet, 1, 1) == "6");
        // The choice replaces the stored options and will be the starting point the next time the
        // user is asked.
        char stored[WKS_OPTIONS_SIZE] = "";
        ReadImportOptions(WKS_FORMAT_DELIMITED, stored, sizeof stored);
        CHECK(std::string(stored) == "Delimiter=|;TextQualifier=none;SkipExtraDelimiters=0");
        DestroyWindow(sheet);
    }
    SECTION("Cancel ends the open with the sheet as it was")
    {
        CPromptScript script;
        script.AnswerDialog(19172, [](HWND) {}, IDCANCEL);
        HWND sheet = NewGrid();
        // A value is put into the sheet first, so an open that cleared the sheet before asking
        // would be noticed.
        double value = 5;
        Engine().setContent(sheet, 0, 0, &value, WKS_NUMBER);
        CHECK_FALSE(OpenWorksheetFile(sheet, dat.c_str(), NULL, WKS_OPEN_ASK | WKS_OPEN_NO_PROGRESS));
        CHECK(CellText(sheet, 0, 0) == "5");
        char stored[WKS_OPTIONS_SIZE] = "";
        ReadImportOptions(WKS_FORMAT_DELIMITED, stored, sizeof stored);
        CHECK(std::string(stored) == "Delimiter=comma");
        DestroyWindow(sheet);
    }
    SECTION("without asking the stored options are not shown")
    {
        HWND sheet = NewGrid();
        CHECK(OpenWorksheetFile(sheet, dat.c_str(), NULL, WKS_OPEN_NO_PROGRESS));
        // No dialog is scripted, and the line contains no comma, so it arrives whole in the first
        // cell.
        CHECK(CellText(sheet, 0, 0) == "1;2|5");
        DestroyWindow(sheet);
    }
    DeleteFileA(dat.c_str());
    DeleteFileA(csv.c_str());
}

TEST_CASE("A workbook's sheet is chosen from its names; one sheet is taken without asking", "[import][sheets]")
{
    StartedLibrary library;
    std::vector<std::string> names{ "Alpha", "Beta", "Gamma" };
    SECTION("the chosen name, the first selected at the start")
    {
        LRESULT first = -1;
        std::string file;
        CPromptScript script;
        script.AnswerDialog(19176, [&](HWND dialog) {
            first = SendDlgItemMessageA(dialog, 101, LB_GETCURSEL, 0, 0);
            char text[300] = "";
            GetDlgItemTextA(dialog, 102, text, sizeof text);
            file = text;
            // LB_SETCURSEL sends no selection notice to the dialog, so the name has to be taken
            // from the list's state when OK is pressed. Index 1 is "Beta".
            SendDlgItemMessageA(dialog, 101, LB_SETCURSEL, 1, 0);
        });
        char sheetName[8] = "";
        CHECK(RunSheetChoiceDialog(NULL, "C:\\book.xls", names, sheetName, sizeof sheetName));
        CHECK(script.GetErrors().empty());
        CHECK(first == 0);
        CHECK(file == "C:\\book.xls");
        CHECK(std::string(sheetName) == "Beta");
    }
    SECTION("Cancel gives no sheet")
    {
        CPromptScript script;
        script.AnswerDialog(19176, [](HWND) {}, IDCANCEL);
        char sheetName[8] = "x";
        CHECK_FALSE(RunSheetChoiceDialog(NULL, "book.xls", names, sheetName, sizeof sheetName));
    }
    SECTION("a workbook of one sheet and other formats ask nothing")
    {
        // A real workbook with a single sheet is written by the engine, so that the names come
        // from a file and not from a given list.
        HWND sheet = NewGrid();
        double value = 1;
        Engine().setContent(sheet, 0, 0, &value, WKS_NUMBER);
        std::string path = ScratchPath("wksimport_one.xls");
        WksWriteRequest* request = new WksWriteRequest();
        request->endRow = 1;
        request->endColumn = 1;
        request->path = path.c_str();
        request->format = WKS_FORMAT_WORKBOOK;
        REQUIRE(Engine().writeFile(sheet, request));
        delete request;
        // The first call replaces the "x" with the only sheet's name. The second, for a format
        // without sheets, must empty the buffer again and still succeed.
        char sheetName[64] = "x";
        CHECK(PickWorkbookSheet(NULL, path.c_str(), WKS_FORMAT_WORKBOOK, sheetName, sizeof sheetName));
        CHECK(std::string(sheetName) == "Sheet1");
        CHECK(PickWorkbookSheet(NULL, path.c_str(), WKS_FORMAT_SYLK, sheetName, sizeof sheetName));
        CHECK(std::string(sheetName).empty());
        CHECK(MessageLog::Get().shown.empty());
        DestroyWindow(sheet);
        DeleteFileA(path.c_str());
    }
}
