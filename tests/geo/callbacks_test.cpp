// The attribute callbacks of a filter's options dialog: "Change Color", the line dialog seam
// and line samples.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "document/PlotDoc.h"
#include "geo/ChangeColorDlg.h"
#include "geo/ImportCallbacks.h"
#include "geo/ImportStyles.h"
#include "libs/RuZodOdi3/ColorTable.h"

namespace {

// Calls the attribute callbacks directly, as a filter's options dialog would, and checks what they
// write into the caller's colour or line block. The colour dialog is opened for real and driven by
// clicks and keys, with EnsureColors making sure the global table has the entries the tests index.
// The line dialog is replaced by a function set through SetImportLineDialog, a global setting that
// is put back to NULL afterwards. Line samples are drawn into a bitmap and read back by pixel.
void EnsureColors()
{
    zvc::CColorTable& table = zvc::GetGlobalColorTable();
    if (table.GetCount() >= 3)
        return;
    table.Add("Black", RGB(0, 0, 0));
    table.Add("Red", RGB(255, 0, 0));
    table.Add("Green", RGB(0, 255, 0));
}

// Clicks the middle of the colour table's cell.
void ClickCell(HWND dlg, int index, UINT message = WM_LBUTTONDOWN)
{
    HWND grid = GetDlgItem(dlg, IDC_CHANGE_COLOR_TABLE);
    REQUIRE(grid != NULL);
    RECT client;
    GetClientRect(grid, &client);
    // The grid has 5 columns and 4 rows, filled row by row. With a client area of 100 by 80, index
    // 7 is column 2 of row 1, so the click lands at (50, 30). Aiming at the middle absorbs what
    // the integer division cuts off.
    const int w = client.right / 5, h = client.bottom / 4;
    const int x = (index % 5) * w + w / 2, y = (index / 5) * h + h / 2;
    SendMessageA(grid, message, MK_LBUTTON, MAKELPARAM(x, y));
}

std::string Text(HWND dlg, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

} // namespace

TEST_CASE("Change Color writes the picked colour back on OK and nothing on Cancel", "[geo][callbacks]")
{
    ImportFixture f;
    EnsureColors();
    const zvc::CColorTable& table = zvc::GetGlobalColorTable();
    const int pick = 2;
    const COLORREF picked = table.GetAt(pick).rgb;
    ImportColor color = ImportColorFromRef(table.GetAt(0).rgb);
    std::string before, after;
    {
        CPromptScript script;
        script.AnswerDialog(IDD_CHANGE_COLOR, [&](HWND dlg) {
            before = Text(dlg, IDC_CHANGE_COLOR_NAME);
            ClickCell(dlg, pick);
            // SendMessage returns after the grid has handled the click, so the name can be read at
            // once.
            after = Text(dlg, IDC_CHANGE_COLOR_NAME);
        });
        CHECK(OnPickColor(0, &color) == 1);
        CHECK(script.GetErrors().empty());
    }
    // The dialog opens on the table entry that matches the colour passed in.
    CHECK(before == table.GetAt(0).name);
    CHECK(after == table.GetAt(pick).name);
    CHECK(ImportColorToRef(color) == picked);

    ImportColor kept = ImportColorFromRef(RGB(1, 2, 3));
    CPromptScript script;
    script.AnswerDialog(IDD_CHANGE_COLOR, [&](HWND dlg) { ClickCell(dlg, 1); }, IDCANCEL);
    CHECK(OnPickColor(0, &kept) == 0);
    CHECK(ImportColorToRef(kept) == RGB(1, 2, 3));
}

TEST_CASE("The colour grid picks by click and arrow keys and tells its parent", "[geo][callbacks]")
{
    ImportFixture f;
    EnsureColors();
    CPromptScript script;
    COLORREF shown = 0;
    script.AnswerDialog(IDD_CHANGE_COLOR, [&](HWND dlg) {
        HWND grid = GetDlgItem(dlg, IDC_CHANGE_COLOR_TABLE);
        // The selection starts at entry 0, so one step to the right gives entry 1.
        SendMessageA(grid, WM_KEYDOWN, VK_RIGHT, 0);
        // The name is read while the dialog is still open, which shows that the grid told its
        // parent. Looking it up turns it back into a colour to compare.
        shown = zvc::GetGlobalColorTable().LookupName(Text(dlg, IDC_CHANGE_COLOR_NAME).c_str());
    });
    ImportColor color = ImportColorFromRef(zvc::GetGlobalColorTable().GetAt(0).rgb);
    CHECK(OnPickColor(0, &color) == 1);
    CHECK(ImportColorToRef(color) == zvc::GetGlobalColorTable().GetAt(1).rgb);
    CHECK(shown == zvc::GetGlobalColorTable().GetAt(1).rgb);
}

TEST_CASE("The line dialog seam: Cancel leaves the block, OK writes the bundle back", "[geo][callbacks]")
{
    ImportFixture f;
    ImportLineAttr line = {};
    // The members run blue, green, red: {1, 2, 3} reaches the dialog as RGB(3, 2, 1).
    line.color = ImportColor{1, 2, 3};
    line.style = 2;
    line.width = 0.25;
    const ImportLineAttr original = line;
    // With no dialog function set the callback answers 0, as for a cancel, and the block must stay
    // the same byte for byte.
    SetImportLineDialog(NULL);
    CHECK(OnEditLineAttributes(0, &line) == 0);
    CHECK(memcmp(&line, &original, sizeof line) == 0);

    // Static, because the function below captures nothing and can still write to it.
    static LINEBUNDLE seen;
    // The dialog chooses a dashed entry of the document's table, red, 20 thousandths wide.
    SetImportLineDialog([](LINEBUNDLE* bundle, zvc::CLineStyleTable& table) -> BOOL {
        seen = *bundle;
        zvc::LINEITEM item;
        item.style = zvc::ZVC_CUSTOM_STYLE;
        item.nDashes = 2;
        item.dashes[0] = 60;
        item.dashes[1] = 30;
        // A style of 1000 plus an index names an entry of the line style table, from which the
        // callback must fetch the dashes.
        bundle->style = (uint16_t)(1000 + table.Add(item, TRUE));
        bundle->color = RGB(255, 0, 0);
        bundle->width = 20;
        return TRUE;
    });
    line.width = 0.9;   // clamped to half an inch
    CHECK(OnEditLineAttributes(0, &line) == 1);
    SetImportLineDialog(NULL);
    CHECK(seen.style == 2);
    CHECK(seen.width == 500);
    CHECK(seen.color == RGB(3, 2, 1));
    // In the filter's block, -1 means that the dash list describes the line. Its lengths are the
    // table's divided by 1000, so 60 becomes 0.06.
    CHECK(line.style == -1);
    CHECK(line.dashCount == 2);
    CHECK(line.dashes[0] == Approx(0.06));
    CHECK(line.dashes[1] == Approx(0.03));
    CHECK(line.width == Approx(0.02));
    CHECK(ImportColorToRef(line.color) == RGB(255, 0, 0));

    ImportLineAttr bad = {};
    bad.style = 8;
    // The capture must be in place before the call, as the unsupported style is reported as an
    // internal error.
    ReportCapture capture;
    CHECK(OnEditLineAttributes(0, &bad) == 0);
    CHECK(capture.Contains("Internal Error"));
}

TEST_CASE("Line samples frame the rectangle and draw the line across its middle", "[geo][callbacks]")
{
    ImportFixture f;
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, since a new memory context holds a monochrome bitmap and
    // would give another one.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 20);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 60, 20};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ImportLineAttr line = {};
    line.color = ImportColor{0, 0, 255};
    RECT r = {0, 0, 60, 20};
    // Codes 0 and 1 come without a rectangle and are simply accepted; code 2 brings the one to
    // draw in.
    CHECK(OnDrawLineSample(0, screen, dc, NULL, &line) == 1);
    CHECK(OnDrawLineSample(2, screen, dc, &r, &line) == 1);
    // The left edge belongs to the black frame, y 10 is the middle of the 20 pixel height, and y 6
    // lies clear of both.
    CHECK(GetPixel(dc, 0, 5) == RGB(0, 0, 0));
    CHECK(GetPixel(dc, 30, 10) == RGB(255, 0, 0));
    CHECK(GetPixel(dc, 30, 6) == RGB(255, 255, 255));

    // A dashed block leaves gaps and adds nothing to the document's table.
    const int entries = f.doc->GetLineStyleTable().GetCount();
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    line.style = -1;
    line.dashCount = 2;
    line.dashes[0] = line.dashes[1] = 0.05f;
    CHECK(OnDrawLineSample(2, screen, dc, &r, &line) == 1);
    int gaps = 0;
    // Starts and stops inside the frame, so only white pixels along the line itself count as gaps.
    for (int x = 2; x < 56; ++x)
        gaps += GetPixel(dc, x, 10) == RGB(255, 255, 255);
    CHECK(gaps > 5);
    CHECK(f.doc->GetLineStyleTable().GetCount() == entries);
    line.dashCount = 11;
    CHECK(OnDrawLineSample(2, screen, dc, &r, &line) == 0);
    CHECK(OnDrawLineSample(1, screen, dc, NULL, &line) == 1);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
}

TEST_CASE("The three callback slots are filled", "[geo][callbacks]")
{
    ImportFilterTable table = {};
    InstallImportStyleCallbacks(&table);
    CHECK(table.lineAttributes == OnEditLineAttributes);
    CHECK(table.pickColor == OnPickColor);
    CHECK(table.lineSample == OnDrawLineSample);
}
