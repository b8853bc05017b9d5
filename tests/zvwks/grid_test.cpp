// The grid window: hit areas, keyboard moves and selection, mouse selection, in-place editing
// with undo, and a visible grid over a 100,000-row file scrolled to its last row.
#include <catch2/catch.hpp>

#include "EngineFixture.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Handles the messages already waiting and returns as soon as the queue is empty. GetMessage would
// block there and hang the test.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Sends a key press as if Shift or Control were held. The state is set for this thread first, and
// SendMessage returns after the window has handled the key, so the modifiers can be cleared
// straight away.
void Key(HWND window, WPARAM key, bool shift = false, bool control = false)
{
    BYTE state[256];
    GetKeyboardState(state);
    // The high bit, 0x80, marks a key as down in the state array.
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageA(window, WM_KEYDOWN, key, 0);
    // Leaving a modifier down would turn later keys and clicks into extended ones.
    state[VK_SHIFT] = state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

// Picks the target again for each character. With "12.5" the grid gets the '1' and opens its edit
// control, which takes the focus; as a child of the grid it then gets "2.5". The BYTE cast keeps
// characters above 0x7F from becoming negative.
void Type(HWND window, const char* text)
{
    for (const char* p = text; *p; p++)
        SendMessageA(GetFocus() && GetParent(GetFocus()) == window ? GetFocus() : window, WM_CHAR, (BYTE)*p, 0);
}

// hitTest expects screen coordinates, while the tests work out their points in the client area.
POINT ScreenPoint(HWND window, int x, int y)
{
    POINT p = { x, y };
    ClientToScreen(window, &p);
    return p;
}

// Sends the button down and up at one point, so no drag is left open for the next click.
// Coordinates are those of the client area.
void Click(HWND window, int x, int y)
{
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// A visible top-level grid.
struct VisibleGrid : TestSheet {
    // Shows, focuses and paints the window before the test body starts. The focus matters: Type
    // looks at the focused window to find the edit control.
    VisibleGrid() : TestSheet(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, NULL, 700, 450)
    {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
        UpdateWindow(hwnd);
        Pump();
    }
};

// The client point at the middle of a visible cell, from the engine's layout.
POINT CellPoint(HWND grid, int rowsDown, int columnsRight)
{
    int width, height;
    Engine().getDefaultColumnWidth(grid, &width);
    Engine().getDefaultRowHeight(grid, &height);
    HDC dc = GetDC(NULL);
    int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(NULL, dc);
    // There are 1440 twips to an inch. At 96 dpi a default cell of 1200 by 300 twips is 80 by 20
    // pixels.
    int w = MulDiv(width, dpiX, 1440), h = MulDiv(height, dpiY, 1440);
    int headW = MulDiv(720, dpiX, 1440), headH = h;
    // At 96 dpi the headings take 48 pixels at the left and 20 at the top, so CellPoint(grid, 1,
    // 2) is x = 48 + 160 + 40 = 248 and y = 20 + 20 + 10 = 50. This holds while the cells passed
    // over have the default size.
    return { headW + columnsRight * w + w / 2, headH + rowsDown * h + h / 2 };
}

} // namespace

TEST_CASE("Hit test areas of the grid")
{
    VisibleGrid g;
    const auto& e = Engine();
    POINT cell = CellPoint(g, 2, 1);
    POINT p = ScreenPoint(g, cell.x, cell.y);
    CHECK(e.hitTest(g, p.x, p.y) == WKS_HIT_CELLS);
    p = ScreenPoint(g, cell.x, 5);
    CHECK(e.hitTest(g, p.x, p.y) == WKS_HIT_COLUMN_HEADING);
    p = ScreenPoint(g, 5, cell.y);
    CHECK(e.hitTest(g, p.x, p.y) == WKS_HIT_ROW_HEADING);
    p = ScreenPoint(g, 3, 3);
    CHECK(e.hitTest(g, p.x, p.y) == WKS_HIT_CORNER);
    POINT border = CellPoint(g, 0, 0);
    int width;
    e.getDefaultColumnWidth(g, &width);
    HDC dc = GetDC(NULL);
    // The middle of column 0 plus half its width is the line between columns 0 and 1: 88 + 40 =
    // 128 at 96 dpi.
    int edge = border.x + MulDiv(width, GetDeviceCaps(dc, LOGPIXELSX), 1440) / 2;
    ReleaseDC(NULL, dc);
    p = ScreenPoint(g, edge, 5);
    CHECK(e.hitTest(g, p.x, p.y) == WKS_HIT_COLUMN_BORDER);
    RECT client;
    GetClientRect(g, &client);
    // The scroll bar lies outside the client area, just right of it, so three pixels past the edge
    // are already on the bar.
    p = ScreenPoint(g, client.right + 3, client.bottom / 2);
    CHECK(e.hitTest(g, p.x, p.y) == WKS_HIT_VSCROLL);
    CHECK(e.hitTest(g, -10000, -10000) == 0);
}

TEST_CASE("Keyboard moves the active cell and Shift extends the selection")
{
    VisibleGrid g;
    const auto& e = Engine();
    int row, column;
    Key(g, VK_DOWN);
    Key(g, VK_DOWN);
    Key(g, VK_RIGHT);
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK(row == 2);
    CHECK(column == 1);
    // Shift moves the far corner of the range to (3,2), while the active cell stays at the anchor
    // (2,1).
    Key(g, VK_RIGHT, true);
    Key(g, VK_DOWN, true);
    REQUIRE(e.selectedRanges(g) == 1);
    int r1, c1, r2, c2;
    REQUIRE(e.range(g, 0, &r1, &c1, &r2, &c2));
    CHECK((r1 == 2 && c1 == 1 && r2 == 3 && c2 == 2));
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK(row == 2);
    Key(g, VK_HOME, false, true);
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK((row == 0 && column == 0));
    // The active cell by itself does not count as a selected range, so moving without Shift brings
    // the count back to 0.
    CHECK(e.selectedRanges(g) == 0);
    Key(g, VK_UP);
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK(row == 0);
}

TEST_CASE("Mouse picks cells, whole columns and the whole sheet")
{
    VisibleGrid g;
    const auto& e = Engine();
    POINT cell = CellPoint(g, 3, 2);
    Click(g, cell.x, cell.y);
    int row, column;
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK((row == 3 && column == 2));
    Click(g, cell.x, 5);
    REQUIRE(e.selectedRanges(g) == 1);
    int r1, c1, r2, c2;
    REQUIRE(e.range(g, 0, &r1, &c1, &r2, &c2));
    // A first row of -1 marks whole columns, heading included. The corner click below gives -1 for
    // the column as well, which selects the whole sheet.
    CHECK((r1 == -1 && c1 == 2 && r2 == WKS_LAST_ROW && c2 == 2));
    Click(g, 3, 3);
    REQUIRE(e.range(g, 0, &r1, &c1, &r2, &c2));
    CHECK((r1 == -1 && c1 == -1 && r2 == WKS_LAST_ROW && c2 == WKS_LAST_COLUMN));
}

TEST_CASE("Typing edits a cell in place; Enter commits as an undoable entry, Escape cancels")
{
    VisibleGrid g;
    const auto& e = Engine();
    Type(g, "12.5");
    // The first character made the grid create an edit control and focus it, so GetFocus is how
    // the test gets hold of it.
    HWND edit = GetFocus();
    REQUIRE(edit != NULL);
    char className[16];
    GetClassNameA(edit, className, sizeof className);
    CHECK(std::string(className) == "Edit");
    CHECK(GetParent(edit) == g.hwnd);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    CHECK(g.Cell(0, 0) == "n:12.5");
    int row, column;
    REQUIRE(e.getActiveCell(g, &row, &column));
    // Enter also moved the active cell down, so the next typing starts in (1,0) and not in the
    // cell just filled.
    CHECK(row == 1);
    char label[40];
    REQUIRE(e.undoLabel(g, label, sizeof label));
    CHECK(std::string(label) == "Entry");

    Type(g, "text");
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    CHECK(g.Cell(1, 0) == "");
    // The cancelled edit left no undo step. This single undo therefore reaches back to the 12.5
    // entry.
    REQUIRE(e.undo(g));
    CHECK(g.Cell(0, 0) == "");
}

TEST_CASE("A visible grid over a 100,000-row file scrolls to the last row; an entry shows its format and undoes")
{
    std::string path = TempPath("large.csv");
    {
        // The inner block frees this text of several megabytes before the grid opens. Reserving 60
        // bytes for each row avoids repeated copying while it grows.
        std::string text;
        text.reserve(100000 * 60);
        char line[128];
        for (int r = 0; r < 100000; r++) {
            snprintf(line, sizeof line, "%d,%.3f,name %d,%g\r\n", r, r * 1.5, r % 97, r / 7.0);
            text += line;
        }
        WriteBytes(path, text);
    }
    VisibleGrid g;
    const auto& e = Engine();
    REQUIRE(ReadSheet(g, path, WKS_FORMAT_DELIMITED));
    // The last row is 99999, and 99999 = 97 * 1030 + 89, hence "name 89".
    CHECK(g.Cell(99999, 2) == "t:name 89");
    WksCellFormat fixed = {};
    fixed.numberType = WKS_NUM_FIXED;
    fixed.digits = 2;
    fixed.flags = WKS_FMT_THOUSANDS;
    fixed.background = -1;
    REQUIRE(e.setColumnFormat(g, 1, &fixed));

    // Control with Down goes to the last used row in one step.
    Key(g, VK_DOWN, false, true);
    int row, column;
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK(row == 99999);
    int top;
    REQUIRE(e.topLeftCell(g, &top, &column));
    // The window shows roughly twenty rows, so a top row above 99970 means that the last row has
    // really been scrolled into view.
    CHECK(top > 99970);
    CHECK(top <= 99999);
    Key(g, VK_RIGHT);
    Type(g, "1234.5");
    SendMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    char text[64];
    e.formattedText(g, 99999, 1, text, sizeof text);
    // The typed number has no format of its own and takes the one of column 1: two digits and
    // thousands separators.
    CHECK(std::string(text) == "1,234.50");
    InvalidateRect(g, NULL, FALSE);
    UpdateWindow(g);
    Pump();
    // The headings are painted in the button face colour.
    HDC dc = GetDC(g);
    CHECK(GetPixel(dc, 3, 30) == GetSysColor(COLOR_BTNFACE));
    ReleaseDC(g, dc);
    // Setting ZVWKS_HOLD_MS keeps the window on the screen for that many milliseconds, still
    // handling messages. Without it the test goes straight on.
    if (const char* hold = getenv("ZVWKS_HOLD_MS")) {
        DWORD until = GetTickCount() + atoi(hold);
        while (GetTickCount() < until) {
            Pump();
            Sleep(20);
        }
    }
    REQUIRE(e.undo(g));
    // Row 99999 was written as 99999 * 1.5 = 149998.5, so undo took back the typed entry and
    // nothing of the file.
    CHECK(g.Cell(99999, 1) == "n:149998.5");
    DeleteFileA(path.c_str());
}

TEST_CASE("With no default size only the sized rows and columns show, and painting and picking stay quick")
{
    VisibleGrid g;
    const auto& e = Engine();
    g.SetText(0, 0, "label");
    g.SetNumber(1, 1, 2.5);
    // A default size of 0 hides rows and columns without a size of their own. What remains is the
    // block of three by three cells sized below.
    e.setDefaultColumnWidth(g, 0);
    e.setDefaultRowHeight(g, 0);
    for (int r = 0; r < 3; r++)
        e.setRowHeight(g, r, 300);
    for (int c = 0; c < 3; c++)
        e.setColumnWidth(g, c, 1200);
    // The clock covers the painting and both clicks. Stepping through all the hidden rows one by
    // one is the kind of work that the limit of two seconds is meant to catch.
    DWORD start = GetTickCount();
    RedrawWindow(g, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    // The sized cells keep the default layout.
    e.setDefaultColumnWidth(g, 1200);
    e.setDefaultRowHeight(g, 300);
    // CellPoint computes from the default sizes, and with defaults of 0 its cells would have no
    // extent. The defaults are therefore set to the size of the sized cells for this one call and
    // put back to 0.
    POINT cell = CellPoint(g, 1, 1);
    e.setDefaultColumnWidth(g, 0);
    e.setDefaultRowHeight(g, 0);
    Click(g, cell.x, cell.y);
    int row, column;
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK((row == 1 && column == 1));
    // Past the sized cells the pointer stays on the last one.
    RECT client;
    GetClientRect(g, &client);
    Click(g, client.right - 5, client.bottom - 5);
    REQUIRE(e.getActiveCell(g, &row, &column));
    CHECK((row == 2 && column == 2));
    CHECK(GetTickCount() - start < 2000);
}
