// "ZV_Ruler": a strip of ticks and numbers in page units beside a view. The ruler asks its
// parent (through its child id, the registered message) to prepare a context with the view's
// mapping, so that its ticks line up with the page; it keeps what its messages set, follows the
// cursor with an inverted mark, and asks for its settings on a double click.
#include "zvlibw.h"
#include "ZvWindowClass.h"
#include "afxdc.h"
#include "SelfPaint.h"
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Requests sent to the parent.
const WPARAM REQUEST_SETTINGS = 3;
// LPARAM is a CDC that exists only while the message is being handled, so the parent must not keep
// the pointer.
const WPARAM REQUEST_PREPARE_DC = 4;
// Ticks closer than this many pixels are left out, the unit ticks excepted.
const int MIN_TICK_SPACING = 3;

// State is set in WM_NCCREATE and cleared in WM_NCDESTROY; outside that span this is NULL.
ZVRULERSTATE* StateOf(HWND hwnd)
{
    return (ZVRULERSTATE*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
}

BOOL IsVertical(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_STYLE) & ZVRS_VERT) != 0;
}

// The requests go to the parent as the registered message that is the ruler's child id.
UINT RequestMessage(HWND hwnd)
{
    const UINT id = (UINT)GetDlgCtrlID(hwnd);
    // 0xC000 to 0xFFFF is the range RegisterWindowMessage hands out. With any other child id the
    // result is 0, and callers then send nothing.
    return id >= 0xC000 && id <= 0xFFFF ? id : 0;
}

// Maps page positions along the ruler's axis to its client pixels through the view's mapping.
class AxisMapping
{
public:
    AxisMapping(HWND hwnd, HDC dc) : m_vertical(IsVertical(hwnd))
    {
        // The parent may change mapping mode, origins and extents; the saved state lets the
        // destructor undo all of it. While an AxisMapping lives, drawing on the same context would
        // use the view's mapping, so callers let it go before drawing in pixels.
        m_saved = SaveDC(dc);
        m_dc = dc;
        if (UINT message = RequestMessage(hwnd)) {
            CDC wrapper;
            wrapper.Attach(dc);
            SendMessageA(GetParent(hwnd), message, REQUEST_PREPARE_DC, (LPARAM)&wrapper);
            // Without Detach the wrapper's destructor would delete a context it does not own.
            wrapper.Detach();
        }
    }
    ~AxisMapping() { RestoreDC(m_dc, m_saved); }

    // The position is rounded to a whole page unit first, since LPtoDP takes integers. The other
    // coordinate is fixed at 0.
    int ToPixel(double page) const
    {
        POINT p = {0, 0};
        const LONG v = (LONG)std::lround(page);
        (m_vertical ? p.y : p.x) = v;
        LPtoDP(m_dc, &p, 1);
        return m_vertical ? p.y : p.x;
    }
    double ToPage(int pixel) const
    {
        POINT p = {0, 0};
        (m_vertical ? p.y : p.x) = pixel;
        DPtoLP(m_dc, &p, 1);
        return m_vertical ? p.y : p.x;
    }

private:
    HDC m_dc;
    int m_saved;
    BOOL m_vertical;
};

struct Tick {
    int pixel;
    int length;
    int label;   // the unit number at unit ticks
    BOOL unit;
};

// Draws the mark as an inverted line across the ruler.
void InvertMark(HWND hwnd, HDC dc, int pixel)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (IsVertical(hwnd))
        PatBlt(dc, 0, pixel, client.right, 1, DSTINVERT);
    else
        PatBlt(dc, pixel, 0, 1, client.bottom, DSTINVERT);
}

// The mapping ends when this returns, so callers can pass the result straight to InvertMark, which
// draws in pixels.
int MarkPixel(HWND hwnd, HDC dc, LONG mark)
{
    AxisMapping mapping(hwnd, dc);
    return mapping.ToPixel(mark);
}

void Paint(HWND hwnd, HDC dc)
{
    const ZVRULERSTATE* s = StateOf(hwnd);
    const BOOL vertical = IsVertical(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (vertical) {
        MoveToEx(dc, client.right - 1, client.top, NULL);
        LineTo(dc, client.right - 1, client.bottom);
    } else {
        MoveToEx(dc, client.left, client.bottom - 1, NULL);
        LineTo(dc, client.right, client.bottom - 1);
    }

    const double unit = s->originRecord.unitLength;
    const int divisions = s->divisions > 0 ? s->divisions : 1;
    const int thickness = vertical ? client.right : client.bottom;
    const int extent = vertical ? client.bottom : client.right;
    std::vector<Tick> ticks;
    // A new ruler has unitLength 0 and shows only its edge line until an origin record arrives.
    // The test also keeps step above zero for the divisions below. The block ends the mapping
    // before the ticks are drawn in client pixels.
    if (unit > 0) {
        AxisMapping mapping(hwnd, dc);
        double a = mapping.ToPage(0), b = mapping.ToPage(extent);
        // Page positions fall with growing pixels when the view's axis runs the other way, and the
        // loop needs a rising range.
        if (a > b)
            std::swap(a, b);
        const double step = unit / divisions;
        // Measures one step in pixels at the origin. If it comes to less than 3, only unit ticks
        // are kept.
        const BOOL dense = std::abs(mapping.ToPixel(s->origin + step) - mapping.ToPixel(s->origin)) < MIN_TICK_SPACING;
        // Rounding outward covers ticks at both ends. With origin 50, step 25 and a visible range
        // of 0 to 200, k runs from -2 to 6.
        const double first = std::floor((a - s->origin) / step), last = std::ceil((b - s->origin) / step);
        for (double k = first; k <= last && ticks.size() < 10000; ++k) {
            const long long index = (long long)k;
            const BOOL isUnit = index % divisions == 0;
            if (dense && !isUnit)
                continue;
            // Half ticks exist only for an even number of divisions: with 4, every index divisible
            // by 2 that is not a unit tick.
            const BOOL isHalf = divisions % 2 == 0 && index % (divisions / 2) == 0;
            Tick t;
            t.pixel = mapping.ToPixel(s->origin + k * step);
            t.unit = isUnit;
            // A ruler 30 pixels thick gets ticks of 15, 10 and 6 pixels.
            t.length = isUnit ? thickness / 2 : isHalf ? thickness / 3 : thickness / 5;
            // Meaningful at unit ticks, where the division is exact: index 8 with 4 divisions is
            // 2, or -2 when direction is negative.
            t.label = (int)(index / divisions * (s->originRecord.direction < 0 ? -1 : 1));
            ticks.push_back(t);
        }
    }

    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (const Tick& t : ticks) {
        if (vertical) {
            MoveToEx(dc, client.right - 1 - t.length, t.pixel, NULL);
            LineTo(dc, client.right - 1, t.pixel);
        } else {
            MoveToEx(dc, t.pixel, client.bottom - 1 - t.length, NULL);
            LineTo(dc, t.pixel, client.bottom - 1);
        }
        if (!t.unit)
            continue;
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%d", t.label);
        if (vertical)
            TextOutA(dc, 1, t.pixel + 1, text, n);
        else
            TextOutA(dc, t.pixel + 2, 0, text, n);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    // Drawn last, over the finished ruler, because the mark is removed by inverting the same
    // pixels again.
    if (s->markShown)
        InvertMark(hwnd, dc, MarkPixel(hwnd, dc, s->mark));
}

// Inverting the old line a second time restores what was under it, so moving the mark needs no
// repaint. The old mark must be inverted before s->mark is overwritten, or its position is lost.
void MoveMark(HWND hwnd, LONG mark)
{
    ZVRULERSTATE* s = StateOf(hwnd);
    HDC dc = GetDC(hwnd);
    if (s->markShown)
        InvertMark(hwnd, dc, MarkPixel(hwnd, dc, s->mark));
    s->mark = mark;
    s->markShown = TRUE;
    InvertMark(hwnd, dc, MarkPixel(hwnd, dc, mark));
    ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK RulerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE: {
        ZVRULERSTATE* s = new ZVRULERSTATE{};
        // The rest of the state starts at zero; direction starts at 1.0 so that numbers count with
        // the page axis.
        s->originRecord.direction = 1.0;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)s);
        break;
    }
    case WM_NCDESTROY:
        delete StateOf(hwnd);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        break;
    case ZVRM_SETORIGINRECORD:
        if (lp != 0) {
            // The record is copied, so the sender's structure is needed only during the message. A
            // null pointer changes nothing.
            StateOf(hwnd)->originRecord = *(const ZVRULERORIGIN*)lp;
            InvalidateRect(hwnd, NULL, TRUE);
        }
        return 0;
    case ZVRM_SETORIGIN:
        if (lp != 0) {
            StateOf(hwnd)->origin = *(const double*)lp;
            InvalidateRect(hwnd, NULL, TRUE);
        }
        return 0;
    case ZVRM_SETDIVISIONS:
        // Kept as given, even when zero or negative; Paint then counts it as 1.
        StateOf(hwnd)->divisions = (int)(INT_PTR)wp;
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case ZVRM_SETMARK:
        MoveMark(hwnd, (LONG)(INT_PTR)wp);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (UINT message = RequestMessage(hwnd))
            SendMessageA(GetParent(hwnd), message, REQUEST_SETTINGS, 0);
        return 0;
    }
    LRESULT painted;
    if (HandleSelfPaint(hwnd, msg, wp, Paint, &painted))
        return painted;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

BOOL RegisterRuler(HINSTANCE instance)
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all, and with it the settings
    // request.
    return RegisterZvClass(instance, ZV_RULER_CLASS, RulerProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, NULL);
}

BOOL ZVGetRulerState(HWND ruler, ZVRULERSTATE* state)
{
    char name[16];
    // The class is checked before the window's user data is read, since another class may keep
    // something else there. The name buffer may cut a longer class name, but what is left still
    // cannot equal the shorter ruler name.
    if (state == NULL || !IsWindow(ruler) || !GetClassNameA(ruler, name, sizeof name) ||
        lstrcmpiA(name, ZV_RULER_CLASS) != 0 || StateOf(ruler) == NULL)
        return FALSE;
    *state = *StateOf(ruler);
    return TRUE;
}
