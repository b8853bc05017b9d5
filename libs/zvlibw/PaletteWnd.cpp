// "ZV_Palette2": a grid of colour swatches, row by row, with a selected entry and a caret entry.
#include "zvlibw.h"
#include "ZvWindowClass.h"

#include "SelfPaint.h"
#include <vector>

namespace {

const int kMaxColors = 256;

// Per-window state, created in WM_NCCREATE and freed in WM_NCDESTROY. selected is -1 or an index
// into colors; caret is 0 even when colors is empty, so code that uses it as an index checks the
// size first.
struct PaletteState
{
    std::vector<COLORREF> colors;
    int perRow = 8;
    int gap = 2;
    int selected = -1;
    int caret = 0;
};

PaletteState* StateOf(HWND hwnd)
{
    return (PaletteState*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
}

// Rounds up so that a partly filled last row counts: 9 colours at 8 per row give (9 + 7) / 8 = 2.
// perRow must be at least 1.
int Rows(const PaletteState& s)
{
    return s.colors.empty() ? 0 : ((int)s.colors.size() + s.perRow - 1) / s.perRow;
}

// The swatch of an entry, gaps around every swatch.
RECT EntryRect(HWND hwnd, const PaletteState& s, int entry)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int rows = Rows(s) > 0 ? Rows(s) : 1;
    // The leading gap comes off first, and each cell then holds a swatch and one gap. With a
    // client width of 82, gap 2 and 8 per row, cells are 10 wide, and column 1 spans 12 to 20.
    int width = (client.right - s.gap) / s.perRow, height = (client.bottom - s.gap) / rows;
    int column = entry % s.perRow, row = entry / s.perRow;
    RECT r = { column * width + s.gap, row * height + s.gap, (column + 1) * width, (row + 1) * height };
    return r;
}

// Each swatch is widened by the gap, so a click between swatches still hits one. Where two widened
// swatches overlap, the lower entry wins; -1 means no entry was hit.
int EntryAt(HWND hwnd, const PaletteState& s, POINT p)
{
    for (int i = 0; i < (int)s.colors.size(); i++) {
        RECT r = EntryRect(hwnd, s, i);
        InflateRect(&r, s.gap, s.gap);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

void Paint(HWND hwnd, HDC dc)
{
    PaletteState* s = StateOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < (int)s->colors.size(); i++) {
        RECT r = EntryRect(hwnd, *s, i);
        if (i == s->selected) {
            RECT frame = r;
            // The frame lies in the gap around the swatch: a gap of 4 puts it 3 pixels out,
            // leaving the neighbour's pixels alone.
            InflateRect(&frame, s->gap > 1 ? s->gap - 1 : 1, s->gap > 1 ? s->gap - 1 : 1);
            FrameRect(dc, &frame, (HBRUSH)GetStockObject(BLACK_BRUSH));
        }
        // BF_ADJUST shrinks r to the inside of the edge, so the fill below does not paint over the
        // border.
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = CreateSolidBrush(s->colors[(size_t)i]);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    if (GetFocus() == hwnd && s->caret < (int)s->colors.size()) {
        RECT r = EntryRect(hwnd, *s, s->caret);
        InflateRect(&r, 1, 1);
        DrawFocusRect(dc, &r);
    }
}

// Shared by mouse, keyboard and ZVPM_SETCURSEL. An entry of -1 clears the selection but leaves the
// caret. The state is updated before the parent is told, so a parent that asks for the selection
// inside its WM_COMMAND handler gets the new one.
void Select(HWND hwnd, PaletteState& s, int entry, BOOL notify)
{
    s.selected = entry;
    if (entry >= 0)
        s.caret = entry;
    InvalidateRect(hwnd, NULL, FALSE);
    if (notify)
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), ZVPN_SELCHANGE), (LPARAM)hwnd);
}

void MoveCaret(HWND hwnd, PaletteState& s, UINT key)
{
    int n = (int)s.colors.size(), c = s.caret;
    switch (key) {
    case VK_LEFT: c--; break;
    case VK_RIGHT: c++; break;
    case VK_UP: c -= s.perRow; break;
    case VK_DOWN: c += s.perRow; break;
    case VK_HOME: c = 0; break;
    case VK_END: c = n - 1; break;
    }
    // A move that would leave the grid is dropped, not clamped: with 10 colours at 8 per row, Down
    // from entry 5 gives 13 and the caret stays. In an empty palette End gives -1, which is
    // refused too.
    if (c >= 0 && c < n && c != s.caret) {
        s.caret = c;
        InvalidateRect(hwnd, NULL, FALSE);
    }
}

LRESULT CALLBACK PaletteProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    PaletteState* s = StateOf(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        // Creation continues to DefWindowProcA, whose answer lets the window be created.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR) new PaletteState);
        break;
    case WM_NCDESTROY:
        delete s;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    case ZVPM_SETLAYOUT:
        s->gap = LOWORD(lp) > 0 ? LOWORD(lp) : 1;
        // Zero is raised to 1 because the layout divides by perRow.
        s->perRow = HIWORD(lp) > 0 ? HIWORD(lp) : 1;
        InvalidateRect(hwnd, NULL, FALSE);
        return 1;
    case ZVPM_SETCOLORS: {
        int n = (int)wp;
        const COLORREF* colors = (const COLORREF*)lp;
        if (n < 0 || n > kMaxColors || (n > 0 && !colors))
            return 0;
        // The colours are copied, so the caller's array is needed only during the message. Old
        // indexes may not fit the new list, hence the reset of selection and caret.
        s->colors.assign(colors, colors + n);
        s->selected = -1;
        s->caret = 0;
        InvalidateRect(hwnd, NULL, FALSE);
        return 1;
    }
    case ZVPM_GETCOUNT:
        return (LRESULT)s->colors.size();
    case ZVPM_SETCURSEL: {
        int entry = (int)(INT_PTR)wp;
        if (entry < -1 || entry >= (int)s->colors.size())
            return 0;
        // No notification here: only a click or Space tells the parent.
        Select(hwnd, *s, entry, FALSE);
        return 1;
    }
    case ZVPM_GETCURSEL:
        return s->selected;
    case ZVPM_GETCOLOR:
        return (INT_PTR)wp >= 0 && (INT_PTR)wp < (INT_PTR)s->colors.size() ? (LRESULT)s->colors[wp] : (LRESULT)CLR_INVALID;
    case ZVPM_GETCARET:
        return s->caret;
    case ZVPM_SETCARET:
        if ((INT_PTR)wp < 0 || (INT_PTR)wp >= (INT_PTR)s->colors.size())
            return 0;
        s->caret = (int)wp;
        InvalidateRect(hwnd, NULL, FALSE);
        return 1;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, so they reach
        // WM_KEYDOWN.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // The casts to short keep coordinates signed.
        POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
        int entry = EntryAt(hwnd, *s, p);
        if (entry >= 0)
            Select(hwnd, *s, entry, TRUE);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            if (s->caret < (int)s->colors.size())
                Select(hwnd, *s, s->caret, TRUE);
        } else {
            MoveCaret(hwnd, *s, (UINT)wp);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus rectangle is drawn only while the window has the focus, so both changes need a
        // repaint.
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    }
    LRESULT painted;
    if (HandleSelfPaint(hwnd, msg, wp, Paint, &painted))
        return painted;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

BOOL RegisterPalette(HINSTANCE instance)
{
    // The swatches are scaled to the client area, so any change of size must redraw the whole
    // window.
    return RegisterZvClass(instance, ZV_PALETTE_CLASS, PaletteProc, CS_HREDRAW | CS_VREDRAW, NULL);
}
