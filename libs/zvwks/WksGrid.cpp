// The grid window "ZVWorksheet": painting of the visible cells and headings, selection by mouse
// and keyboard, scrolling, column and row resizing, and in-place editing in an "Edit" child.
#include "WksGrid.h"
#include "WksNumberText.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Runs the worksheet grid window: GridProc turns messages into painting, selection, scrolling,
// resizing and editing. Each window owns a WksGrid with its view state, while the sheet data is
// shared and may be shown by several windows. WksRegisterGridClass comes first, since it sets the
// instance, the screen resolution and the repaint hook used by the rest. Changes to the view end
// in WksRepaintGrid, which updates the scroll bars and invalidates the window, and the drawing
// follows in WM_PAINT. An entry goes from BeginEdit through the subclassed edit control to
// EndEdit, which stores it in the sheet.
const char kEditClass[] = "Edit";
const int kEditId = 1;
HINSTANCE g_instance;
std::vector<WksGrid*> g_grids;
// Filled in WM_NCCREATE and emptied in WM_NCDESTROY, together with g_grids; the grid object lives
// between those two messages.
std::map<HWND, WksGrid*> g_byWindow;
// The engine's calls come in runs on one sheet: the last window found is looked at first.
HWND g_lastWindow = nullptr;
// Valid only together with g_lastWindow; WM_NCDESTROY clears both before the grid is deleted.
WksGrid* g_lastGrid = nullptr;
// Pixels per inch, replaced with the screen's values when the class is registered.
int g_dpiX = 96, g_dpiY = 96;
// Created on first use and shared by all grids without a font of their own.
HFONT g_defaultFont;

// The grid's font unless WM_SETFONT gave another: Arial at 9 points.
HFONT GridFont(const WksGrid& g)
{
    if (g.font)
        return g.font;
    if (!g_defaultFont) {
        LOGFONTA lf = {};
        // A negative height asks for the character height without internal leading: 9 points at 96
        // dpi give -12.
        lf.lfHeight = -MulDiv(9, g_dpiY, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        strcpy(lf.lfFaceName, "Arial");
        g_defaultFont = CreateFontIndirectA(&lf);
    }
    return g_defaultFont ? g_defaultFont : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// The sheet data reaches its windows through this hook; a handle without a grid is ignored.
void RepaintHook(HWND window)
{
    if (WksGrid* g = WksGridOf(window))
        WksRepaintGrid(*g);
}

// Sizes are stored in twips, 1440 to the inch, and drawn in pixels: at 96 dpi, 1440 twips are 96
// pixels and one pixel is 15 twips. MulDiv rounds to the nearest, so at other resolutions a round
// trip can shift a size slightly.
int TwipsToPixelsX(int twips) { return MulDiv(twips, g_dpiX, 1440); }
int TwipsToPixelsY(int twips) { return MulDiv(twips, g_dpiY, 1440); }
int PixelsToTwipsX(int px) { return MulDiv(px, 1440, g_dpiX); }
int PixelsToTwipsY(int px) { return MulDiv(px, 1440, g_dpiY); }

// Without a callback the result is 0, the same as a receiver that returns 0.
int Notify(WksGrid& g, int code, void* data)
{
    return g_wksNotify ? g_wksNotify(g.window, code, data) : 0;
}

RECT ClientRect(const WksGrid& g)
{
    RECT rc;
    GetClientRect(g.window, &rc);
    return rc;
}

// The last row (column) that takes room: with a default size of no pixels, the last one given
// its own size, so that scans over the visible rows end there.
int LastSizedRow(const WksGrid& g)
{
    const WksLayout& l = g.data->layout;
    if (TwipsToPixelsY(l.defaultRowHeight) > 0)
        return WKS_LAST_ROW;
    // Not less than the top row, so loops starting there still run at least once.
    return l.rowHeights.empty() ? g.topRow : std::max(l.rowHeights.rbegin()->first, g.topRow);
}

int LastSizedColumn(const WksGrid& g)
{
    const WksLayout& l = g.data->layout;
    if (TwipsToPixelsX(l.defaultColumnWidth) > 0)
        return WKS_LAST_COLUMN;
    return l.columnWidths.empty() ? g.leftColumn : std::max(l.columnWidths.rbegin()->first, g.leftColumn);
}

// Rows and columns wholly or partly visible from the top-left cell.
int VisibleRows(const WksGrid& g, bool partial)
{
    RECT rc = ClientRect(g);
    int y = WksColumnHeadingHeight(g), n = 0;
    for (int r = g.topRow; r <= LastSizedRow(g) && y < rc.bottom; r++) {
        y += WksRowPixels(g, r);
        if (y <= rc.bottom || partial)
            n++;
    }
    // At least 1, so that paging moves and the scrolling sums work in a window too small for a
    // whole row.
    return std::max(n, 1);
}

int VisibleColumns(const WksGrid& g, bool partial)
{
    RECT rc = ClientRect(g);
    int x = WksRowHeadingWidth(g), n = 0;
    for (int c = g.leftColumn; c <= LastSizedColumn(g) && x < rc.right; c++) {
        x += WksColumnPixels(g, c);
        if (x <= rc.right || partial)
            n++;
    }
    return std::max(n, 1);
}

// A negative r1 or c1 marks a block of whole columns or whole rows; that direction then matches
// everything.
bool InBlock(const WksBlock& b, int row, int column)
{
    bool rowIn = b.r1 < 0 || (row >= b.r1 && row <= b.r2);
    bool colIn = b.c1 < 0 || (column >= b.c1 && column <= b.c2);
    return rowIn && colIn;
}

bool Selected(const WksGrid& g, int row, int column)
{
    for (const auto& b : g.ranges)
        if (InBlock(b, row, column))
            return true;
    return false;
}

void UpdateScrollBars(WksGrid& g)
{
    // r2 and c2 start at 0 so the range below is defined for an empty sheet.
    int r1, c1, r2 = 0, c2 = 0;
    g.data->cells.UsedRange(r1, c1, r2, c2);
    SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS };
    int rows = VisibleRows(g, false);
    si.nMin = 0;
    // The range reaches one page past the furthest of the last used, active and top row. With data
    // to row 40, the view at the top and 20 rows visible, nMax is 60; it grows as the user moves
    // down, up to the last row of the sheet.
    si.nMax = std::min(WKS_LAST_ROW, std::max({ r2, g.activeRow, g.topRow }) + rows);
    si.nPage = rows;
    si.nPos = g.topRow;
    SetScrollInfo(g.window, SB_VERT, &si, g.redraw);
    int cols = VisibleColumns(g, false);
    si.nMax = std::min(WKS_LAST_COLUMN, std::max({ c2, g.activeColumn, g.leftColumn }) + cols);
    si.nPage = cols;
    si.nPos = g.leftColumn;
    SetScrollInfo(g.window, SB_HORZ, &si, g.redraw);
}

// ---- Painting ------------------------------------------------------------------------------

void DrawHeading(HDC dc, RECT rc, const char* text, bool highlighted)
{
    HBRUSH brush = CreateSolidBrush(highlighted ? RGB(200, 200, 200) : GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void DrawCell(WksGrid& g, HDC dc, int row, int column, RECT rc)
{
    const WksSheetData& d = *g.data;
    WksCellFormat f = d.EffectiveFormat(row, column);
    // The active cell keeps its own colour inside a selection, which tells it apart from the rest
    // of the block.
    bool sel = Selected(g, row, column) && !(row == g.activeRow && column == g.activeColumn);
    COLORREF back = f.background >= 0 ? (COLORREF)f.background : RGB(255, 255, 255);
    // Darkens red and green by a quarter and pulls blue towards 255, so white turns into (191,
    // 191, 255) and a coloured cell keeps a trace of its colour.
    if (sel)
        back = RGB(GetRValue(back) * 3 / 4, GetGValue(back) * 3 / 4, (GetBValue(back) * 3 + 255) / 4);
    // Paint has already filled the area white, so a plain unselected cell needs no fill.
    if (f.background >= 0 || sel) {
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    const WksCellEntry* e = d.cells.Find(row, column);
    if (!e)
        return;
    std::string text = e->kind == WKS_TEXT ? d.cells.TextOf(*e) : WksFormatNumber(e->number, f);
    RECT inner = { rc.left + 2, rc.top, rc.right - 3, rc.bottom - 1 };
    SIZE size;
    GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
    // A number too wide for its cell shows as "#" marks, never as a cut number.
    if (e->kind == WKS_NUMBER && size.cx > inner.right - inner.left) {
        SIZE mark;
        GetTextExtentPoint32A(dc, "#", 1, &mark);
        // As many marks as fit: 40 pixels with a mark 7 wide give 5. There is at least one mark,
        // and a mark width of 0 cannot divide.
        text.assign(std::max<LONG>(1, (inner.right - inner.left) / std::max<LONG>(mark.cx, 1)), '#');
        GetTextExtentPoint32A(dc, text.c_str(), (int)text.size(), &size);
    }
    // The text is placed by its own alignment point, so the renderer's widths decide.
    int x = inner.left;
    UINT align = TA_LEFT;
    if (f.align == WKS_ALIGN_CENTER) {
        x = (inner.left + inner.right) / 2;
        align = TA_CENTER;
    } else if (f.align == WKS_ALIGN_RIGHT || (f.align == WKS_ALIGN_GENERAL && e->kind == WKS_NUMBER)) {
        // General alignment puts numbers to the right and text to the left.
        x = inner.right;
        align = TA_RIGHT;
    }
    int y = (inner.top + inner.bottom - size.cy) / 2;
    SetTextColor(dc, RGB(0, 0, 0));
    UINT old = SetTextAlign(dc, align | TA_TOP);
    // Clipping keeps long text inside its own cell; it does not run over into an empty neighbour.
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &inner, text.c_str(), (UINT)text.size(), NULL);
    SetTextAlign(dc, old);
}

// Draws in layers: white ground, cells with gridlines, headings, then the active cell's frame. The
// positions of the visible columns and rows are worked out once and reused by the layers.
void Paint(WksGrid& g, HDC dc, const RECT& dirty)
{
    RECT rc = ClientRect(g);
    HGDIOBJ oldFont = SelectObject(dc, GridFont(g));
    SetBkMode(dc, TRANSPARENT);
    FillRect(dc, &dirty, (HBRUSH)GetStockObject(WHITE_BRUSH));
    int headW = WksRowHeadingWidth(g), headH = WksColumnHeadingHeight(g);
    bool gridlines = (GetWindowLongA(g.window, GWL_STYLE) & WKSS_GRIDLINES) != 0;
    HPEN gridPen = CreatePen(PS_SOLID, 1, RGB(208, 208, 208));
    HGDIOBJ oldPen = SelectObject(dc, gridPen);

    // Column positions of the visible columns.
    std::vector<std::pair<int, int>> cols;   // column, left x
    for (int c = g.leftColumn, x = headW; c <= LastSizedColumn(g) && x < rc.right; c++) {
        cols.push_back({ c, x });
        x += WksColumnPixels(g, c);
    }
    std::vector<std::pair<int, int>> rows;
    for (int r = g.topRow, y = headH; r <= LastSizedRow(g) && y < rc.bottom; r++) {
        rows.push_back({ r, y });
        y += WksRowPixels(g, r);
    }
    for (const auto& row : rows) {
        int h = WksRowPixels(g, row.first);
        // Only cells touching the dirty area are drawn; the headings and the frame are drawn on
        // each call.
        if (row.second + h < dirty.top || row.second > dirty.bottom)
            continue;
        for (const auto& col : cols) {
            int w = WksColumnPixels(g, col.first);
            if (col.second + w < dirty.left || col.second > dirty.right)
                continue;
            RECT cell = { col.second, row.second, col.second + w, row.second + h };
            DrawCell(g, dc, row.first, col.first, cell);
            if (!gridlines)
                continue;
            // The lines lie on the cell's own last pixel row and column, so neighbours do not draw
            // over them. LineTo leaves out its end point, hence the top - 1.
            MoveToEx(dc, cell.left, cell.bottom - 1, NULL);
            LineTo(dc, cell.right - 1, cell.bottom - 1);
            LineTo(dc, cell.right - 1, cell.top - 1);
        }
    }
    // The pen must be out of the device context before it is deleted.
    SelectObject(dc, oldPen);
    DeleteObject(gridPen);

    // Headings.
    for (const auto& col : cols) {
        RECT h = { col.second, 0, col.second + WksColumnPixels(g, col.first), headH };
        std::string name = WksColumnName(col.first);
        DrawHeading(dc, h, name.c_str(), col.first == g.activeColumn);
    }
    for (const auto& row : rows) {
        RECT h = { 0, row.second, headW, row.second + WksRowPixels(g, row.first) };
        char text[16];
        snprintf(text, sizeof text, "%d", row.first + 1);
        DrawHeading(dc, h, text, row.first == g.activeRow);
    }
    RECT corner = { 0, 0, headW, headH };
    DrawHeading(dc, corner, "", false);

    // Active cell frame.
    for (const auto& row : rows) {
        if (row.first != g.activeRow)
            continue;
        for (const auto& col : cols) {
            if (col.first != g.activeColumn)
                continue;
            // The frame starts one pixel above and left of the cell, over the neighbours or
            // headings, and so has to be drawn after them. The two nested rectangles make it two
            // pixels thick.
            RECT a = { col.second - 1, row.second - 1, col.second + WksColumnPixels(g, col.first),
                       row.second + WksRowPixels(g, row.first) };
            HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
            FrameRect(dc, &a, black);
            InflateRect(&a, -1, -1);
            FrameRect(dc, &a, black);
        }
    }
    SelectObject(dc, oldFont);
}

// ---- Cell positions --------------------------------------------------------------------------

// The cell under a client point; FALSE outside the cell area.
bool CellAt(const WksGrid& g, POINT p, int& row, int& column)
{
    RECT rc = ClientRect(g);
    int headW = WksRowHeadingWidth(g), headH = WksColumnHeadingHeight(g);
    row = g.topRow;
    column = g.leftColumn;
    int x = headW, y = headH;
    if (p.x >= headW) {
        while (column < LastSizedColumn(g) && x + WksColumnPixels(g, column) <= p.x && x < rc.right)
            x += WksColumnPixels(g, column++);
    }
    if (p.y >= headH) {
        while (row < LastSizedRow(g) && y + WksRowPixels(g, row) <= p.y && y < rc.bottom)
            y += WksRowPixels(g, row++);
    }
    return p.x >= headW && p.y >= headH;
}

// The right edge of the visible column whose border is near x, or -1.
int ColumnBorderAt(const WksGrid& g, int x)
{
    RECT rc = ClientRect(g);
    for (int c = g.leftColumn, edge = WksRowHeadingWidth(g); c <= LastSizedColumn(g) && edge < rc.right; c++) {
        edge += WksColumnPixels(g, c);
        if (abs(x - edge) <= 2)
            return c;
    }
    return -1;
}

int RowBorderAt(const WksGrid& g, int y)
{
    RECT rc = ClientRect(g);
    for (int r = g.topRow, edge = WksColumnHeadingHeight(g); r <= LastSizedRow(g) && edge < rc.bottom; r++) {
        edge += WksRowPixels(g, r);
        if (abs(y - edge) <= 2)
            return r;
    }
    return -1;
}

// Fails for a cell scrolled off before the top-left cell or starting past the client area; a
// partly visible cell gets its full rectangle.
bool CellRect(const WksGrid& g, int row, int column, RECT& out)
{
    if (row < g.topRow || column < g.leftColumn)
        return false;
    RECT rc = ClientRect(g);
    int x = WksRowHeadingWidth(g), y = WksColumnHeadingHeight(g);
    for (int c = g.leftColumn; c < column; c++) {
        x += WksColumnPixels(g, c);
        if (x > rc.right)
            return false;
    }
    for (int r = g.topRow; r < row; r++) {
        y += WksRowPixels(g, r);
        if (y > rc.bottom)
            return false;
    }
    out = { x, y, x + WksColumnPixels(g, column), y + WksRowPixels(g, row) };
    return true;
}

// ---- In-place editing --------------------------------------------------------------------------

void EndEdit(WksGrid& g, bool commit)
{
    if (!g.edit)
        return;
    HWND edit = g.edit;
    // Cleared before anything else, because destroying the control sends it WM_KILLFOCUS, and
    // EditProc would otherwise call back in here for the same edit.
    g.edit = NULL;
    if (commit) {
        int length = GetWindowTextLengthA(edit);
        std::string text(length + 1, '\0');
        GetWindowTextA(edit, &text[0], length + 1);
        // Drops the room for the terminator and anything the reported length counted too many.
        text.resize(strlen(text.c_str()));
        WksValue value;
        double number;
        // Text that WksParseNumber accepts is stored as a number, anything else as text.
        if (WksParseNumber(text.data(), text.data() + text.size(), number))
            value = WksValue::Number(number);
        else
            value = WksValue::Text(text);
        WksSheetData& d = *g.data;
        bool ownCommand = false;
        Notify(g, WKSN_BEGIN_ENTRY, NULL);
        // An entry made inside a running command joins it, and whoever began that command ends it.
        if (!d.InCommand()) {
            d.BeginCommand("Entry");
            ownCommand = true;
        }
        int result = d.SetValue(g.editRow, g.editColumn, value) ? 1 : 0;
        // The result goes by address and is read again below, so the receiver of the notice can
        // change the outcome passed to EndCommand.
        Notify(g, WKSN_END_ENTRY, &result);
        if (ownCommand)
            d.EndCommand(result != 0);
    }
    DestroyWindow(edit);
    SetFocus(g.window);
    WksRepaintGrid(g);
}

// Subclass procedure of the edit control. The keys that finish an entry are handled here; the rest
// goes to the original procedure kept in the window property.
LRESULT CALLBACK EditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND parent = GetParent(edit);
    WNDPROC old = (WNDPROC)GetPropA(edit, "WksEditProc");
    WksGrid* g = WksGridOf(parent);
    if (g && msg == WM_KEYDOWN) {
        switch (wp) {
        case VK_RETURN:
            // EndEdit destroys this very window, so the handler returns afterwards without
            // touching the control again.
            EndEdit(*g, true);
            WksSetActiveCell(*g, std::min(g->activeRow + 1, WKS_LAST_ROW), g->activeColumn);
            return 0;
        case VK_TAB:
            EndEdit(*g, true);
            WksSetActiveCell(*g, g->activeRow, std::min(g->activeColumn + 1, WKS_LAST_COLUMN));
            return 0;
        case VK_ESCAPE:
            EndEdit(*g, false);
            return 0;
        case VK_UP:
        case VK_DOWN: {
            // The target row is taken before EndEdit, whose notices may run other code.
            int row = g->activeRow + (wp == VK_UP ? -1 : 1);
            EndEdit(*g, true);
            WksSetActiveCell(*g, std::max(0, std::min(row, WKS_LAST_ROW)), g->activeColumn);
            return 0;
        }
        }
    }
    // A single-line edit control beeps at these characters, whose keys were already dealt with as
    // key presses.
    if (msg == WM_CHAR && (wp == '\r' || wp == '\t' || wp == 27))
        return 0;
    // Focus going to another window commits the entry. When it goes to the grid itself, the grid's
    // own code ends the edit, as OnButtonDown does right after SetFocus.
    if (msg == WM_KILLFOCUS && g && g->edit == edit && (HWND)wp != parent) {
        // The original procedure runs first, while the control still exists.
        LRESULT r = CallWindowProcA(old, edit, msg, wp, lp);
        EndEdit(*g, true);
        return r;
    }
    return CallWindowProcA(old, edit, msg, wp, lp);
}

// Opens the edit control over the active cell. A given text replaces the content, as when the user
// starts typing; NULL loads the present content for F2 or a double click. Needs the WKSS_EDIT
// style and no edit already open.
void BeginEdit(WksGrid& g, const char* initial)
{
    if (g.edit || !(GetWindowLongA(g.window, GWL_STYLE) & WKSS_EDIT))
        return;
    // Scrolling comes first, since the control is placed by the cell's position on screen.
    WksScrollToActive(g);
    RECT rc;
    if (!CellRect(g, g.activeRow, g.activeColumn, rc))
        return;
    std::string text;
    if (initial) {
        text = initial;
    } else {
        const WksCellEntry* e = g.data->cells.Find(g.activeRow, g.activeColumn);
        // The stored number is shown by WksNumberToText, not in the cell's display format, so the
        // user edits the value itself.
        if (e)
            text = e->kind == WKS_TEXT ? g.data->cells.TextOf(*e) : WksNumberToText(e->number);
    }
    // Remembered apart from the active cell, so the entry goes to the right cell even if the
    // active one moves.
    g.editRow = g.activeRow;
    g.editColumn = g.activeColumn;
    HWND edit = CreateWindowExA(0, kEditClass, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                rc.left, rc.top, std::max<int>(rc.right - rc.left, 40), rc.bottom - rc.top,
                                g.window, (HMENU)(INT_PTR)kEditId, g_instance, NULL);
    if (!edit)
        return;
    SendMessageA(edit, WM_SETFONT, (WPARAM)GridFont(g), FALSE);
    // SetWindowLongPtr returns the previous procedure, which EditProc needs for passing messages
    // on.
    SetPropA(edit, "WksEditProc", (HANDLE)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)EditProc));
    // Set only now; until then EditProc does not treat a focus change as the end of this edit.
    g.edit = edit;
    SetFocus(edit);
    // Puts the caret after the text with nothing selected, so further typing appends.
    SendMessageA(edit, EM_SETSEL, text.size(), text.size());
}

// ---- Keyboard and mouse -----------------------------------------------------------------------

void SelectBlockTo(WksGrid& g, int row, int column)
{
    g.ranges.clear();
    g.ranges.push_back({ std::min(g.anchorRow, row), std::min(g.anchorColumn, column), std::max(g.anchorRow, row),
                         std::max(g.anchorColumn, column) });
    g.activeRow = row;
    g.activeColumn = column;
    WksScrollToActive(g);
    WksRepaintGrid(g);
}

void MoveTo(WksGrid& g, int row, int column, bool extend)
{
    // Callers may pass positions off the sheet, such as row -1 from the Up key in the first row;
    // they are clamped here.
    row = std::max(0, std::min(row, WKS_LAST_ROW));
    column = std::max(0, std::min(column, WKS_LAST_COLUMN));
    if (extend) {
        // The active cell stays where the block started; the moving corner is tracked apart.
        g.ranges.clear();
        g.ranges.push_back({ std::min(g.anchorRow, row), std::min(g.anchorColumn, column),
                             std::max(g.anchorRow, row), std::max(g.anchorColumn, column) });
        // WksScrollToActive looks only at the active cell, so the moving corner takes its place
        // for the scrolling and the real one is put back.
        int keepRow = g.activeRow, keepColumn = g.activeColumn;
        g.activeRow = row;
        g.activeColumn = column;
        WksScrollToActive(g);
        g.activeRow = keepRow;
        g.activeColumn = keepColumn;
        // Outside a resize, dragIndex and dragStart hold the row and column of the moving corner,
        // from which the next Shift key goes on.
        g.dragIndex = row;
        g.dragStart = column;
        WksRepaintGrid(g);
        return;
    }
    g.ranges.clear();
    g.anchorRow = row;
    g.anchorColumn = column;
    g.dragIndex = row;
    g.dragStart = column;
    WksSetActiveCell(g, row, column);
}

void OnKey(WksGrid& g, WPARAM key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    // With Shift the moving corner is the far corner of the block, else the active cell.
    int row = shift ? g.dragIndex : g.activeRow, column = shift ? g.dragStart : g.activeColumn;
    // A key without Shift makes the active cell the anchor that a later Shift key extends from.
    if (!shift) {
        g.anchorRow = g.activeRow;
        g.anchorColumn = g.activeColumn;
    }
    int r1, c1, r2 = 0, c2 = 0;
    g.data->cells.UsedRange(r1, c1, r2, c2);
    switch (key) {
    case VK_UP: row = ctrl ? 0 : row - 1; break;
    // Ctrl with an arrow goes to the first row or column or to the last used one, not to the next
    // edge of a filled block.
    case VK_DOWN: row = ctrl ? r2 : row + 1; break;
    case VK_LEFT: column = ctrl ? 0 : column - 1; break;
    case VK_RIGHT: column = ctrl ? c2 : column + 1; break;
    case VK_PRIOR: row -= VisibleRows(g, false); break;
    case VK_NEXT: row += VisibleRows(g, false); break;
    case VK_HOME:
        column = 0;
        if (ctrl)
            row = 0;
        break;
    case VK_END:
        if (ctrl) {
            row = r2;
            column = c2;
        }
        break;
    // Shift only reverses Tab here; clearing the flag makes MoveTo move the active cell instead of
    // extending the block.
    case VK_TAB: column += GetKeyState(VK_SHIFT) < 0 ? -1 : 1; shift = false; break;
    case VK_RETURN: row += 1; shift = false; break;
    case VK_F2: BeginEdit(g, NULL); return;
    case VK_DELETE: {
        WksSheetData& d = *g.data;
        d.BeginCommand("Clear");
        if (g.ranges.empty())
            d.SetValue(g.activeRow, g.activeColumn, WksValue());
        // Whole-column and whole-row blocks carry -1 as their start, which becomes 0 for the sheet
        // call.
        for (const auto& b : g.ranges)
            d.RemoveCells(b.r1 < 0 ? 0 : b.r1, b.c1 < 0 ? 0 : b.c1, b.r2, b.c2, WKS_REMOVE_CLEAR);
        d.EndCommand(true);
        return;
    }
    default:
        return;
    }
    MoveTo(g, row, column, shift);
}

// Closes an open entry, finds the area under the mouse and starts the matching drag. dragging
// holds the kind: 1 cells, 2 column headings, 3 row headings, 4 column width, 5 row height.
void OnButtonDown(WksGrid& g, POINT p)
{
    SetFocus(g.window);
    // The entry is committed before the hit test, so the area found is the one beneath the edit
    // control.
    EndEdit(g, true);
    int area = WksHitTest(g, p);
    int row, column;
    CellAt(g, p, row, column);
    // Capture keeps the mouse messages coming when the pointer leaves the window; it is given back
    // at the end if no drag began.
    SetCapture(g.window);
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (area) {
    case WKS_HIT_COLUMN_BORDER:
        if (!(GetWindowLongA(g.window, GWL_STYLE) & WKSS_RESIZE))
            break;
        g.dragging = 4;
        // For a resize, dragIndex is the column or row, dragStart the mouse position and
        // dragOriginal the size in pixels at the start.
        g.dragIndex = ColumnBorderAt(g, p.x);
        g.dragStart = p.x;
        g.dragOriginal = WksColumnPixels(g, g.dragIndex);
        Notify(g, WKSN_BEGIN_COLUMN_WIDTH, NULL);
        return;
    case WKS_HIT_ROW_BORDER:
        if (!(GetWindowLongA(g.window, GWL_STYLE) & WKSS_RESIZE))
            break;
        g.dragging = 5;
        g.dragIndex = RowBorderAt(g, p.y);
        g.dragStart = p.y;
        g.dragOriginal = WksRowPixels(g, g.dragIndex);
        Notify(g, WKSN_BEGIN_ROW_HEIGHT, NULL);
        return;
    case WKS_HIT_CORNER:
        // Both starts are -1, which matches every cell in InBlock.
        g.ranges.assign(1, { -1, -1, WKS_LAST_ROW, WKS_LAST_COLUMN });
        WksRepaintGrid(g);
        break;
    case WKS_HIT_COLUMN_HEADING:
        // Ctrl keeps the earlier blocks and adds one; without it the selection starts anew.
        if (!ctrl)
            g.ranges.clear();
        g.dragging = 2;
        g.anchorColumn = column;
        g.ranges.push_back({ -1, column, WKS_LAST_ROW, column });
        // The first visible row becomes active, so selecting a column does not scroll the view.
        g.activeRow = g.topRow;
        g.activeColumn = column;
        WksRepaintGrid(g);
        return;
    case WKS_HIT_ROW_HEADING:
        if (!ctrl)
            g.ranges.clear();
        g.dragging = 3;
        g.anchorRow = row;
        g.ranges.push_back({ row, -1, row, WKS_LAST_COLUMN });
        g.activeRow = row;
        g.activeColumn = g.leftColumn;
        WksRepaintGrid(g);
        return;
    case WKS_HIT_CELLS:
        g.dragging = 1;
        // Extends from the existing anchor; the other branch sets a new one.
        if (shift) {
            SelectBlockTo(g, row, column);
            return;
        }
        if (!ctrl)
            g.ranges.clear();
        g.anchorRow = row;
        g.anchorColumn = column;
        WksSetActiveCell(g, row, column);
        return;
    default:
        break;
    }
    if (!g.dragging)
        ReleaseCapture();
}

// Continues the drag that OnButtonDown started, or picks the cursor shape when there is none.
void OnMouseMove(WksGrid& g, POINT p)
{
    int row, column;
    CellAt(g, p, row, column);
    switch (g.dragging) {
    case 1:
        if (row != g.activeRow || column != g.activeColumn || g.ranges.empty()) {
            // Extend the last block from the anchor, keeping earlier Ctrl blocks.
            WksBlock b = { std::min(g.anchorRow, row), std::min(g.anchorColumn, column), std::max(g.anchorRow, row),
                           std::max(g.anchorColumn, column) };
            // The last block is replaced only if it is a plain cell block holding the anchor,
            // which means it belongs to this drag. After a click with Ctrl it may be an older
            // block elsewhere, and then a new one is added. Anchor (2, 1) dragged to (5, 0) gives
            // rows 2 to 5 and columns 0 to 1.
            if (!g.ranges.empty() && g.ranges.back().r1 >= 0 && g.ranges.back().c1 >= 0 &&
                InBlock(g.ranges.back(), g.anchorRow, g.anchorColumn))
                g.ranges.back() = b;
            else
                g.ranges.push_back(b);
            WksRepaintGrid(g);
        }
        break;
    case 2:
        if (!g.ranges.empty())
            g.ranges.back() = { -1, std::min(g.anchorColumn, column), WKS_LAST_ROW, std::max(g.anchorColumn, column) };
        WksRepaintGrid(g);
        break;
    case 3:
        if (!g.ranges.empty())
            g.ranges.back() = { std::min(g.anchorRow, row), -1, std::max(g.anchorRow, row), WKS_LAST_COLUMN };
        WksRepaintGrid(g);
        break;
    case 4:
    case 5: {
        // A column 64 pixels wide, grabbed at x 200 and dragged to 230, becomes 94 pixels, or 1410
        // twips at 96 dpi. Dragging past the start of the column stops at 0.
        int px = std::max(0, g.dragOriginal + (g.dragging == 4 ? p.x : p.y) - g.dragStart);
        // Written straight into the layout as a preview, without a command; OnButtonUp makes the
        // lasting change.
        if (g.dragging == 4)
            g.data->layout.columnWidths[g.dragIndex] = PixelsToTwipsX(px);
        else
            g.data->layout.rowHeights[g.dragIndex] = PixelsToTwipsY(px);
        WksRepaintGrid(g);
        break;
    }
    default: {
        int area = WksHitTest(g, p);
        SetCursor(LoadCursor(NULL, area == WKS_HIT_COLUMN_BORDER ? IDC_SIZEWE
                                   : area == WKS_HIT_ROW_BORDER  ? IDC_SIZENS
                                                                 : IDC_ARROW));
    }
    }
}

void OnButtonUp(WksGrid& g)
{
    int kind = g.dragging;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with dragging still
    // set, that would end the drag a second time.
    g.dragging = 0;
    ReleaseCapture();
    if (kind == 4 || kind == 5) {
        // Put the original size back and set the new one through the sheet, so it is undoable.
        WksSheetData& d = *g.data;
        auto& map = kind == 4 ? d.layout.columnWidths : d.layout.rowHeights;
        int twips = map[g.dragIndex];
        int original = kind == 4 ? PixelsToTwipsX(g.dragOriginal) : PixelsToTwipsY(g.dragOriginal);
        map[g.dragIndex] = original;
        bool own = false;
        // As with a cell entry, a command is begun and ended here only if none is running.
        if (!d.InCommand()) {
            d.BeginCommand(kind == 4 ? "Column Width" : "Row Height");
            own = true;
        }
        int result = (kind == 4 ? d.SetColumnWidth(g.dragIndex, twips) : d.SetRowHeight(g.dragIndex, twips)) ? 1 : 0;
        // The receiver gets the result by address and can change it before the command is closed.
        Notify(g, kind == 4 ? WKSN_END_COLUMN_WIDTH : WKSN_END_ROW_HEIGHT, &result);
        if (own)
            d.EndCommand(result != 0);
    }
}

void OnScroll(WksGrid& g, int bar, int code)
{
    SCROLLINFO si = { sizeof si, SIF_ALL };
    GetScrollInfo(g.window, bar, &si);
    int pos = bar == SB_VERT ? g.topRow : g.leftColumn;
    int page = bar == SB_VERT ? VisibleRows(g, false) : VisibleColumns(g, false);
    switch (code) {
    case SB_LINEUP: pos--; break;
    case SB_LINEDOWN: pos++; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    // The 32-bit position comes from GetScrollInfo, because the message itself carries only 16
    // bits and the sheet may have more rows than that can express.
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = si.nMax; break;
    // Covers SB_ENDSCROLL, after which nothing has to move.
    default: return;
    }
    // WksSetTopLeft clamps the position, so the steps above may run past either end.
    if (bar == SB_VERT)
        WksSetTopLeft(g, pos, g.leftColumn);
    else
        WksSetTopLeft(g, g.topRow, pos);
}

LRESULT CALLBACK GridProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    WksGrid* g = WksGridOf(window);
    switch (msg) {
    case WM_NCCREATE: {
        // Created at the first message that needs it, so WM_CREATE and later messages find the
        // grid. A new window starts with an empty sheet of its own until WksAttachGrid gives it
        // another.
        auto* grid = new WksGrid;
        grid->window = window;
        grid->data = std::make_shared<WksSheetData>();
        grid->data->windows.push_back(window);
        g_grids.push_back(grid);
        g_byWindow[window] = grid;
        break;
    }
    case WM_CREATE:
        if (g) {
            UpdateScrollBars(*g);
            Notify(*g, WKSN_CREATED, NULL);
        }
        return 0;
    case WM_NCDESTROY:
        if (g) {
            auto& windows = g->data->windows;
            // The sheet may live on in other windows, so it must forget this handle before the
            // grid goes.
            windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
            g_byWindow.erase(window);
            // Windows can reuse a handle; a stale entry would lead a new window to the deleted
            // grid.
            if (g_lastWindow == window)
                g_lastWindow = nullptr, g_lastGrid = nullptr;
            g_grids.erase(std::remove(g_grids.begin(), g_grids.end(), g), g_grids.end());
            delete g;
        }
        break;
    case WM_PAINT:
        if (g) {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run even with redraw off, because they validate the area;
            // otherwise WM_PAINT would keep coming.
            HDC dc = BeginPaint(window, &ps);
            if (g->redraw)
                Paint(*g, dc, ps.rcPaint);
            EndPaint(window, &ps);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Paint fills the background itself, so erasing beforehand would only cause flicker.
        return 1;
    case WM_SIZE:
        if (g)
            UpdateScrollBars(*g);
        break;
    case WM_SETFONT:
        if (g) {
            // The font stays the caller's property, as usual for WM_SETFONT; a null handle brings
            // back the default font.
            g->font = (HFONT)wp;
            if (lp)
                WksRepaintGrid(*g);
        }
        return 0;
    case WM_GETFONT:
        return g ? (LRESULT)g->font : 0;
    case WM_GETDLGCODE:
        // Without this, a dialog would keep Tab and the arrow keys for moving between its
        // controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_KEYDOWN:
        if (g) {
            OnKey(*g, wp);
            return 0;
        }
        break;
    case WM_CHAR:
        // Printable characters start an entry that replaces the cell; control characters such as
        // Enter and Backspace are left out.
        if (g && wp >= 32 && wp != 127) {
            char text[2] = { (char)wp, 0 };
            BeginEdit(*g, text);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (g) {
            // The casts to short keep coordinates left of or above the window negative during a
            // captured drag.
            OnButtonDown(*g, POINT{ (short)LOWORD(lp), (short)HIWORD(lp) });
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (g) {
            POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
            if (WksHitTest(*g, p) == WKS_HIT_CELLS)
                BeginEdit(*g, NULL);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (g) {
            OnMouseMove(*g, POINT{ (short)LOWORD(lp), (short)HIWORD(lp) });
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (g && g->dragging) {
            OnButtonUp(*g);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag as releasing the button does.
        if (g && g->dragging && (HWND)lp != window)
            OnButtonUp(*g);
        break;
    case WM_SETCURSOR:
        // Stops DefWindowProc from putting the class arrow back over the cursor chosen in
        // OnMouseMove.
        if (g && (HWND)wp == window && LOWORD(lp) == HTCLIENT)
            return TRUE;   // set on mouse move
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (g) {
            OnScroll(*g, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wp));
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (g) {
            // One notch towards the user is -120 and gives 3 rows down; one notch away gives 3
            // rows up.
            int lines = -(short)HIWORD(wp) / WHEEL_DELTA * 3;
            WksSetTopLeft(*g, g->topRow + lines, g->leftColumn);
            return 0;
        }
        break;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

} // namespace

WksGrid* WksGridOf(HWND window)
{
    // A handle that was not found is never remembered, so a match here stands for a live grid.
    if (window && window == g_lastWindow)
        return g_lastGrid;
    auto it = g_byWindow.find(window);
    if (it == g_byWindow.end())
        return nullptr;
    g_lastWindow = window;
    g_lastGrid = it->second;
    return g_lastGrid;
}

const std::vector<WksGrid*>& WksAllGrids() { return g_grids; }

BOOL WksRegisterGridClass(HINSTANCE instance)
{
    g_instance = instance;
    // From here on the sheet data can ask for a repaint of the windows showing it.
    g_wksRepaintWindow = RepaintHook;
    HDC dc = GetDC(NULL);
    if (dc) {
        // Kept at 1 or more, since the pixel-to-twip conversions divide by it.
        g_dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
        g_dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
        ReleaseDC(NULL, dc);
    }
    WNDCLASSA wc = {};
    // A class already registered under this name is accepted only if it runs this window
    // procedure.
    if (GetClassInfoA(instance, WKS_GRID_CLASS, &wc))
        return wc.lpfnWndProc == GridProc;
    // CS_DBLCLKS is needed to receive the double click that opens an edit; CS_GLOBALCLASS lets
    // other modules of the process create the window.
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = GridProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = WKS_GRID_CLASS;
    return RegisterClassA(&wc) != 0;
}

void WksUnregisterGridClass()
{
    UnregisterClassA(WKS_GRID_CLASS, g_instance);
}

// Shows another sheet in this window. The old sheet loses the handle and the new one gains it, so
// each keeps a correct list of the windows to repaint.
void WksAttachGrid(WksGrid& g, std::shared_ptr<WksSheetData> data)
{
    if (g.data == data)
        return;
    // An open entry belongs to the old sheet and is dropped before the switch.
    EndEdit(g, false);
    auto& old = g.data->windows;
    old.erase(std::remove(old.begin(), old.end(), g.window), old.end());
    g.data = std::move(data);
    g.data->windows.push_back(g.window);
    g.ranges.clear();
    g.activeRow = g.activeColumn = g.topRow = g.leftColumn = 0;
    WksRepaintGrid(g);
}

// Clamps the cell to the sheet and sets the anchor and the moving corner to it, so a following
// Shift selection starts here. The selected ranges are left to the caller.
void WksSetActiveCell(WksGrid& g, int row, int column)
{
    g.activeRow = std::max(0, std::min(row, WKS_LAST_ROW));
    g.activeColumn = std::max(0, std::min(column, WKS_LAST_COLUMN));
    g.anchorRow = g.dragIndex = g.activeRow;
    g.anchorColumn = g.dragStart = g.activeColumn;
    WksScrollToActive(g);
    WksRepaintGrid(g);
}

void WksScrollToActive(WksGrid& g)
{
    int top = g.topRow, left = g.leftColumn;
    if (g.activeRow < top)
        top = g.activeRow;
    else if (g.activeRow >= top + VisibleRows(g, false))
        top = std::max(0, g.activeRow - VisibleRows(g, false) + 1);
    if (g.activeColumn < left)
        left = g.activeColumn;
    else if (g.activeColumn >= left + VisibleColumns(g, false))
        left = std::max(0, g.activeColumn - VisibleColumns(g, false) + 1);
    // With rows of different heights the count from the new top may differ: settle it.
    g.topRow = top;
    // Rows below the new top may be taller than those counted above. The loop moves down until the
    // cell is wholly visible, and stops at the latest when it is the top row.
    while (g.activeRow >= g.topRow + VisibleRows(g, false) && g.topRow < g.activeRow)
        g.topRow++;
    g.leftColumn = left;
    while (g.activeColumn >= g.leftColumn + VisibleColumns(g, false) && g.leftColumn < g.activeColumn)
        g.leftColumn++;
    WksRepaintGrid(g);
}

void WksSetTopLeft(WksGrid& g, int row, int column)
{
    row = std::max(0, std::min(row, WKS_LAST_ROW));
    column = std::max(0, std::min(column, WKS_LAST_COLUMN));
    if (row == g.topRow && column == g.leftColumn)
        return;
    // The edit control sits at a fixed place on screen, so the entry is committed before the cells
    // move under it.
    EndEdit(g, true);
    g.topRow = row;
    g.leftColumn = column;
    WksRepaintGrid(g);
}

// Returns a WKS_HIT code, or 0 outside the client area. The edit control is tested first because
// it covers cells, and borders come before their headings because they lie inside them.
int WksHitTest(WksGrid& g, POINT p)
{
    RECT rc = ClientRect(g);
    if (g.edit) {
        RECT er;
        GetWindowRect(g.edit, &er);
        MapWindowPoints(NULL, g.window, (POINT*)&er, 2);
        if (PtInRect(&er, p))
            return WKS_HIT_EDIT;
    }
    if (!PtInRect(&rc, p))
        return 0;
    int headW = WksRowHeadingWidth(g), headH = WksColumnHeadingHeight(g);
    if (p.x < headW && p.y < headH)
        return WKS_HIT_CORNER;
    if (p.y < headH)
        return ColumnBorderAt(g, p.x) >= 0 ? WKS_HIT_COLUMN_BORDER : WKS_HIT_COLUMN_HEADING;
    if (p.x < headW)
        return RowBorderAt(g, p.y) >= 0 ? WKS_HIT_ROW_BORDER : WKS_HIT_ROW_HEADING;
    return WKS_HIT_CELLS;
}

void WksRepaintGrid(WksGrid& g)
{
    // With redraw off nothing is invalidated and the scroll bars are not updated; a repaint is
    // needed once it is on again.
    if (!g.redraw)
        return;
    UpdateScrollBars(g);
    InvalidateRect(g.window, NULL, FALSE);
}

int WksColumnPixels(const WksGrid& g, int column) { return TwipsToPixelsX(g.data->layout.ColumnWidth(column)); }
int WksRowPixels(const WksGrid& g, int row) { return std::max(TwipsToPixelsY(g.data->layout.RowHeight(row)), 0); }
int WksRowHeadingWidth(const WksGrid& g)
{
    // 720 twips are half an inch, 48 pixels at 96 dpi. Without the style the width is 0, and the
    // cells start at the window's edge.
    return (GetWindowLongA(g.window, GWL_STYLE) & WKSS_ROW_HEADINGS) ? TwipsToPixelsX(720) : 0;
}
int WksColumnHeadingHeight(const WksGrid& g)
{
    return (GetWindowLongA(g.window, GWL_STYLE) & WKSS_COLUMN_HEADINGS) ? TwipsToPixelsY(WKS_DEFAULT_ROW_TWIPS) : 0;
}

// Letters count from 1 with no zero digit, hence the n - 1 in both places. Column 0 is "A" and 25
// is "Z"; for 26, n is 27, which gives "A", then n becomes 1 and gives another, so "AA". Column
// 701 is "ZZ".
std::string WksColumnName(int column)
{
    std::string name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), (char)('A' + (n - 1) % 26));
    return name;
}
