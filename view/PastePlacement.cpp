// The placement loop: a dotted inverted outline that follows the mouse until the user clicks
// or presses Enter where the content is to go.
#include "PastePlacement.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "PlotViewShell.h"
#include "core/services/utility.h"
#include "document/PlotDoc.h"
#include <algorithm>

namespace {

// Stays NULL until SetPastePlacementQuietQuery installs a function, so TrackPastePlacement tests
// the pointer before calling through it.
BOOL (*s_isQuiet)() = NULL;

// One object serves one Run. Run sets up the DC and the capture, Loop reads messages until a
// result is known, and Follow, PlaceAt and DrawOutline keep m_rect and the inverted outline on the
// screen in step.
class CPlacementLoop
{
public:
    CPlacementLoop(HWND view, int width, int height) : m_hView(view), m_width(width), m_height(height)
    {
        // FromHandlePermanent gives NULL for a window without a permanent MFC object, and the cast
        // gives NULL for another class of window. Both pointers may thus be NULL, and each use
        // tests them.
        m_pView = dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(view));
        m_pDoc = m_pView ? m_pView->GetDocument() : NULL;
    }

    BOOL Run(RECT* out, UINT promptId)
    {
        SetCapture(m_hView);
        HCURSOR cross = LoadCursor(NULL, IDC_CROSS);
        HCURSOR previous = m_pDoc ? m_pDoc->SetCursor(cross) : ::SetCursor(cross);
        // Has to come before the first Follow, because PlaceAt converts points through m_dc.
        m_dc = CZoomView::GetPreparedDC(m_hView);
        SetBkMode(m_dc, TRANSPARENT);
        HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(m_dc, pen);
        HGDIOBJ oldBrush = SelectObject(m_dc, GetStockObject(NULL_BRUSH));
        // R2_NOT inverts the pixels under the pen, so drawing the same rectangle a second time
        // restores them. The null brush keeps the inside untouched.
        const int oldRop = SetROP2(m_dc, R2_NOT);
        const PlotViewShell& shell = GetPlotViewShell();
        if (promptId != 0 && shell.setPaneText)
            shell.setPaneText(0, LoadStringStatic(promptId));

        // The outline is there from the start, under the cursor or at the view's edge nearest it.
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(m_hView, &cursor);
        Follow(ClampToClient(cursor));
        const int result = Loop();

        // After Enter the outline is already off, and drawing here without the test would leave a
        // fresh one on the map.
        if (m_shown)
            DrawOutline();
        // The old pen goes back in before DeleteObject, since a pen must not be deleted while
        // selected into a DC.
        SetROP2(m_dc, oldRop);
        SelectObject(m_dc, oldBrush);
        SelectObject(m_dc, oldPen);
        DeleteObject(pen);
        ReleaseDC(m_hView, m_dc);
        if (m_pDoc)
            m_pDoc->SetCursor(previous);
        else
            ::SetCursor(previous);
        // The capture may have passed to another window during the loop; that window keeps it.
        if (GetCapture() == m_hView)
            ReleaseCapture();
        if (promptId != 0 && shell.showSelection)
            shell.showSelection();
        if (result == 1)
            *out = m_rect;
        return result == 1;
    }

private:
    // 1 placed, 0 cancelled.
    int Loop()
    {
        MSG msg;
        for (;;) {
            // Zero means WM_QUIT, which this loop has now taken off the queue. Posting it again
            // lets the outer message loop end too.
            if (!GetMessageA(&msg, NULL, 0, 0)) {
                PostQuitMessage((int)msg.wParam);
                return 0;
            }
            switch (msg.message) {
            case WM_LBUTTONDOWN: {
                const POINT p = ClientPoint(msg);
                RECT client;
                GetClientRect(m_hView, &client);
                if (!PtInRect(&client, p))
                    return 0;
                Follow(p);
                if (GetPlotViewShell().showExtent)
                    GetPlotViewShell().showExtent(&m_rect);
                m_dragging = true;
                break;
            }
            case WM_MOUSEMOVE: {
                POINT p = ClientPoint(msg);
                RECT client;
                GetClientRect(m_hView, &client);
                // Only a drag scrolls the map. Before the press, a point outside is pulled back to
                // the view's edge instead.
                if (m_dragging && m_pView && !PtInRect(&client, p))
                    m_pView->AutoScrollToPoint(m_dc, &p, true);
                Follow(m_dragging ? p : ClampToClient(p));
                break;
            }
            case WM_LBUTTONUP:
                // A release without a press seen by this loop, such as the end of the click that
                // started the command, places nothing.
                if (m_dragging)
                    return 1;
                break;
            case WM_KEYDOWN:
                if (msg.wParam == VK_RETURN) {
                    POINT p;
                    GetCursorPos(&p);
                    ScreenToClient(m_hView, &p);
                    // The outline must come off before PlaceAt changes m_rect, because erasing
                    // needs the rectangle it was drawn with.
                    if (m_shown)
                        DrawOutline();
                    PlaceAt(p);
                    return 1;
                }
                if (msg.wParam == VK_ESCAPE)
                    return 0;
                KeyboardMouseHook(m_hView, msg.message, msg.wParam, msg.lParam);
                break;
            case WM_KEYUP:
            case WM_CHAR:
                KeyboardMouseHook(m_hView, msg.message, msg.wParam, msg.lParam);
                break;
            case WM_TIMER:
                // Timers keep running (their callbacks among them); nothing else is dispatched.
                DispatchMessageA(&msg);
                break;
            case WM_PAINT: {
                // A paint left waiting would come back at once and keep timers from ever
                // arriving; the outline is taken off around it.
                const bool outline = m_shown && msg.hwnd == m_hView;
                if (outline)
                    DrawOutline();
                DispatchMessageA(&msg);
                if (outline)
                    DrawOutline();
                break;
            }
            default:
                break;
            }
        }
    }

    // A mouse message's point in the view's client coordinates.
    POINT ClientPoint(const MSG& msg) const
    {
        // The casts keep the sign: with the mouse captured, a point 5 pixels left of the window
        // arrives as 65531 and has to become -5.
        POINT p = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        if (msg.hwnd != m_hView)
            MapWindowPoints(msg.hwnd, m_hView, &p, 1);
        return p;
    }

    POINT ClampToClient(POINT p) const
    {
        RECT client;
        GetClientRect(m_hView, &client);
        // The right and bottom edges are exclusive: in a client area 800 wide, x = 900 becomes
        // 799. For an empty area the outer max still gives left.
        p.x = std::max(client.left, std::min(p.x, client.right - 1));
        p.y = std::max(client.top, std::min(p.y, client.bottom - 1));
        return p;
    }

    // The outline moved to a client point, the point shown in the status bar and the rulers.
    void Follow(POINT client)
    {
        // Erase, move, draw: PlaceAt in between replaces the rectangle that the erasing needs.
        if (m_shown)
            DrawOutline();
        POINT logical = client;
        DPtoLP(m_dc, &logical, 1);
        if (GetPlotViewShell().showCursorPosition)
            GetPlotViewShell().showCursorPosition(logical.x, logical.y);
        PlaceAt(client);
        if (m_pView && m_pView->m_bRulersVisible && GetPlotViewHooks().moveRulerMarks)
            GetPlotViewHooks().moveRulerMarks(m_rect.left, m_rect.top);
        DrawOutline();
    }

    // The rectangle centred on a client point, its top-left snapped to the rulers.
    void PlaceAt(POINT client)
    {
        POINT p = client;
        DPtoLP(m_dc, &p, 1);
        // Halves are cut to whole units: x = 100 with a width of 51 gives left 75 and right 126.
        // Snapping then moves the corner only, and the size is added afterwards, so it never
        // changes.
        POINT topLeft = {p.x - m_width / 2, p.y - m_height / 2};
        if (GetPlotViewHooks().snapToRuler)
            GetPlotViewHooks().snapToRuler(&topLeft);
        m_rect = {topLeft.x, topLeft.y, topLeft.x + m_width, topLeft.y + m_height};
    }

    // Each call flips both the pixels and m_shown, so the flag is true exactly while the outline
    // is on the screen. Call it only with the m_rect of the last drawing when erasing.
    void DrawOutline()
    {
        Rectangle(m_dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
        m_shown = !m_shown;
    }

    HWND m_hView;
    int m_width;
    int m_height;
    CPlotView* m_pView = NULL;
    CPlotDoc* m_pDoc = NULL;
    HDC m_dc = NULL;
    // In the logical units of m_dc, not in client pixels.
    RECT m_rect = {};
    bool m_shown = false;
    bool m_dragging = false;
};

} // namespace

void SetPastePlacementQuietQuery(BOOL (*isQuiet)())
{
    s_isQuiet = isQuiet;
}

BOOL TrackPastePlacement(HWND view, int width, int height, RECT* out, UINT promptId)
{
    if (!IsWindow(view))
        return FALSE;
    // Quiet mode never enters the loop, so neither the capture nor the cursor is touched and no
    // input is awaited.
    if (s_isQuiet && s_isQuiet()) {
        RECT client;
        GetClientRect(view, &client);
        HDC dc = CZoomView::GetPreparedDC(view);
        // A RECT is laid out as two consecutive POINTs, so one call converts both corners.
        DPtoLP(dc, (POINT*)&client, 2);
        ReleaseDC(view, dc);
        const LONG left = (client.left + client.right - width) / 2;
        // Works whichever way the logical y axis runs: top 0, bottom -800 and height 100 give
        // -450, so the rectangle reaches from -450 to -350 around the middle, -400.
        const LONG top = (std::min(client.top, client.bottom) + std::max(client.top, client.bottom) - height) / 2;
        *out = {left, top, left + width, top + height};
        return TRUE;
    }
    CPlacementLoop loop(view, width, height);
    return loop.Run(out, promptId);
}
