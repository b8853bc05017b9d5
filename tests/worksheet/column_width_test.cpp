// Column Width and Row Height: the common size shown, the stored twips, the range check, whole
// rows setting the default width, and the one-second search on the replaceable clock.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksClock.h"
#include "worksheet/WksColumnWidth.h"
#include "worksheet/WksSelectionRegion.h"
#include "worksheet/WksUnits.h"

#include "afxprompt.h"

namespace {

std::string FieldText(HWND dialog)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, IDC_SIZE_VALUE, text, sizeof text);
    return text;
}

// A function static behind a reference lets the tests set the time that the plain function
// SlowClock reads and advances.
DWORD& FakeNow()
{
    static DWORD now;
    return now;
}

// Each reading of the clock is 300 ms later.
DWORD SlowClock() { return FakeNow() += 300; }

} // namespace

TEST_CASE("Row Height: the shown common height, 12.34 points stored as 247 twips, 256.01 refused", "[size]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "a" }, { "b" }, { "c" } });
    // 300 twips are 15 points at 20 twips to the point, which the dialog shows as 15.00. Row 3
    // keeps its own height.
    SheetEngine().setRowHeight(sheet, 0, 300);
    SheetEngine().setRowHeight(sheet, 1, 300);
    SheetEngine().setActiveCell(sheet, 0, 0);
    SheetEngine().clearSelection(sheet);
    SheetEngine().addRange(sheet, 0, 0, 1, 0);
    std::string shown, caption;
    std::vector<WORD> refused;
    {
        CPromptScript script;
        // Runs inside the open dialog. OK is first sent by hand with 256.01: the value is refused,
        // the dialog stays open and the message is logged before SendMessage returns. The script
        // then presses OK itself on 12.34.
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) {
            shown = FieldText(dialog);
            char text[40] = "";
            GetWindowTextA(dialog, text, sizeof text);
            caption = text;
            MessageLog::Get().Clear();
            SetDlgItemTextA(dialog, IDC_SIZE_VALUE, "256.01");
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            refused = MessageLog::Get().Ids();
            SetDlgItemTextA(dialog, IDC_SIZE_VALUE, "12.34");
        }, IDOK);
        REQUIRE(SetRowHeight(sheet, NULL));
        CHECK(script.GetErrors().empty());
    }
    CHECK(shown == "15.00");
    CHECK(caption == "Row Height");
    CHECK(refused == std::vector<WORD>{ 19024 });
    int twips = 0;
    SheetEngine().getRowHeight(sheet, 1, &twips);
    // 12.34 points times 20 is 246.8, rounded to 247.
    CHECK(twips == 247);
    SheetEngine().getRowHeight(sheet, 2, &twips);
    CHECK(twips != 247);
    char label[40] = "";
    SheetEngine().undoLabel(sheet, label, sizeof label);
    CHECK(std::string(label) == "Row Height");
    // Shown again as 12.35; rows 1 to 3 differ: blank.
    std::string again, mixed;
    {
        CPromptScript script;
        // 247 twips divided by 20 are 12.35 points, so the field shows the stored height and not
        // the 12.34 typed. Cancel makes the call return false.
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) { again = FieldText(dialog); }, IDCANCEL);
        CHECK_FALSE(SetRowHeight(sheet, NULL));
        SheetEngine().addRange(sheet, 2, 0, 2, 0);
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) { mixed = FieldText(dialog); }, IDCANCEL);
        CHECK_FALSE(SetRowHeight(sheet, NULL));
    }
    CHECK(again == "12.35");
    CHECK(mixed == "");
    DestroyWindow(sheet);
}

TEST_CASE("Column Width: whole rows set the default, 0 accepted, equal and unequal widths", "[size]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "a", "b", "c" } });
    // Column C is left at the default width, so A and B agree while B and C do not.
    SheetEngine().setColumnWidth(sheet, 0, CharactersToTwips(12));
    SheetEngine().setColumnWidth(sheet, 1, CharactersToTwips(12));
    struct Case {
        int c1, c2;
        std::string shown;
    };
    const Case cases[] = { { 0, 1, "12.00" }, { 1, 2, "" } };
    for (const Case& c : cases) {
        SheetEngine().clearSelection(sheet);
        SheetEngine().setActiveCell(sheet, 0, c.c1);
        SheetEngine().addRange(sheet, 0, c.c1, 0, c.c2);
        std::string shown;
        CPromptScript script;
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) { shown = FieldText(dialog); }, IDCANCEL);
        CHECK_FALSE(SetColumnWidth(sheet, NULL));
        CHECK(shown == c.shown);
    }
    // 0 is accepted.
    {
        // The loop ended with B1:C1 selected, so the width 0 goes to columns B and C.
        CPromptScript script;
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) { SetDlgItemTextA(dialog, IDC_SIZE_VALUE, "0"); }, IDOK);
        REQUIRE(SetColumnWidth(sheet, NULL));
        CHECK(script.GetErrors().empty());
    }
    // Starts at -1 so that a read that wrote nothing cannot pass for a width of 0.
    int twips = -1;
    SheetEngine().getColumnWidth(sheet, 2, &twips);
    CHECK(twips == 0);
    // Whole rows: the sheet's default width, no single column.
    SheetEngine().clearSelection(sheet);
    SheetEngine().setActiveCell(sheet, 0, 0);
    SheetEngine().addRange(sheet, 0, -1, 0, 0);
    {
        CPromptScript script;
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) { SetDlgItemTextA(dialog, IDC_SIZE_VALUE, "20"); }, IDOK);
        REQUIRE(SetColumnWidth(sheet, NULL));
    }
    SheetEngine().getDefaultColumnWidth(sheet, &twips);
    CHECK(twips == CharactersToTwips(20));
    // Column F has no width of its own and so follows the default.
    CHECK(SheetEngine().hasColumnWidth(sheet, 5) == 0);
    SheetEngine().getColumnWidth(sheet, 0, &twips);
    // Column A keeps its explicit 12 characters, since the new default does not replace widths
    // that were set.
    CHECK(twips == CharactersToTwips(12));
    DestroyWindow(sheet);
}

TEST_CASE("The common size search gives up after a second, checked every 200 columns", "[size]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutCell(sheet, 0, 0, "near");
    // Takes the used range out to column index 999, so the search has 1000 columns to cover.
    PutCell(sheet, 0, 999, "far");
    CSelectionRegion columns(0, 0, 0, 999);
    CHECK(CommonColumnWidth(sheet, columns.GetData()) >= 0);
    // The readings run 300, 600, 900, 1200 and 1500. Counted from a first reading at the start,
    // the one after 800 columns is 1200 ms on, past the second, so the search stops with -1.
    FakeNow() = 0;
    SetWksTickSource(SlowClock);
    CHECK(CommonColumnWidth(sheet, columns.GetData()) == -1);
    // Fewer than 200 columns never read the clock again.
    CSelectionRegion few(0, 0, 0, 150);
    CHECK(CommonColumnWidth(sheet, few.GetData()) >= 0);
    // The tick source outlives the test; with SlowClock left in, later searches would also appear
    // to run out of time.
    SetWksTickSource(NULL);
    DestroyWindow(sheet);
}

TEST_CASE("The size dialog opens centred on its owner", "[size]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 200, 150, 600, 400, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    REQUIRE(owner);
    RECT box = {};
    {
        CPromptScript script;
        script.AnswerDialog(WKS_SIZE_DIALOG, [&](HWND dialog) { GetWindowRect(dialog, &box); }, IDCANCEL);
        CHECK_FALSE(SetColumnWidth(sheet, owner));
    }
    // The owner starts at 200, 150 and measures 600 x 400, so its centre is 500, 350. The
    // tolerance of 1 absorbs the halving of odd sums.
    CHECK(std::abs((box.left + box.right) / 2 - 500) <= 1);
    CHECK(std::abs((box.top + box.bottom) / 2 - 350) <= 1);
    DestroyWindow(owner);
    DestroyWindow(sheet);
}

TEST_CASE("The worksheet window's keys give the edit commands; its commands have status prompts", "[size][keys]")
{
    HACCEL keys = LoadAcceleratorsA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(102));
    REQUIRE(keys);
    ACCEL table[64];
    int n = CopyAcceleratorTableA(keys, table, 64);
    // Finds the command bound to Ctrl plus the key, ignoring entries that also need Shift or Alt,
    // and gives -1 when there is none. For letters the virtual key code equals the capital letter,
    // so a char can be compared.
    auto command = [&](char key) {
        for (int i = 0; i < n; i++)
            if (table[i].key == key && (table[i].fVirt & (FCONTROL | FVIRTKEY)) == (FCONTROL | FVIRTKEY) &&
                !(table[i].fVirt & (FSHIFT | FALT)))
                return (int)table[i].cmd;
        return -1;
    };
    CHECK(command('C') == 0xE122);
    CHECK(command('X') == 0xE123);
    CHECK(command('V') == 0xE125);
    CHECK(command('Z') == 0xE12B);
    for (UINT id : { 19100u, 19101u, 19102u, 19103u, 19104u, 19105u, 19107u, 19108u, 19109u }) {
        char text[128] = "";
        INFO("command " << id);
        // LoadString returns 0 for an id that has no string.
        CHECK(LoadStringA(GetModuleHandleA(NULL), id, text, sizeof text) > 0);
    }
    char text[128] = "";
    LoadStringA(GetModuleHandleA(NULL), 19107, text, sizeof text);
    CHECK(std::string(text) == "Change formatting of selected cells");
}
