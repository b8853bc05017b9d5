// Align and rotate: the dialogs' numbers handed to the layer's list, and the interactive
// rotation with its dotted outline.
#include "Rotation.h"
#include "AlignDlg.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "PlotViewShell.h"
#include "RotateDlg.h"
#include "Ruler.h"
#include "handle.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include <cmath>

namespace {

const UINT IDC_ROTATE_CURSOR = 213;
const double PI = 3.141592653589793;

const PlotViewShell& Shell()
{
    return GetPlotViewShell();
}

DisplayList* CurrentList()
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList() : NULL;
}

void ShowAngle(double angle)
{
    if (Shell().showAngle)
        Shell().showAngle(angle);
}

} // namespace

BOOL AlignSelectedObjects()
{
    DisplayList* list = CurrentList();
    if (!list || list->GetSelectedCount() < 2)
        return FALSE;
    CAlignDlg dlg(GetCurrentPlotView(TRUE));
    if (dlg.DoModal() != IDOK)
        return FALSE;
    return list->AlignSelected(dlg.m_horizontal, dlg.m_vertical) > 0;
}

BOOL RotateSelectedObjects(DisplayList* list, UINT command)
{
    if (!list || list->GetSelectedCount() == 0)
        return FALSE;
    double angle = 0.0;
    if (command == ID_FREE_ROTATE) {
        CView* view = GetCurrentPlotView(TRUE);
        if (!view || !TrackRotation(view->m_hWnd, &angle))
            return FALSE;
    } else {
        CRotateDlg dlg(GetCurrentPlotView(TRUE));
        if (dlg.DoModal() != IDOK)
            return FALSE;
        angle = dlg.m_angle;
    }
    return list->RotateSelected(angle, TRUE) > 0;
}

double AngleToPoint(int cx, int cy, int x, int y)
{
    // The centre itself has no direction, so it counts as the point one unit to its right, which
    // gives 0.
    if (x == cx && y == cy)
        x = cx + 1;
    // The angle grows from +x towards +y: a point straight along +y gives 90, one along -y gives
    // -90 and so 270.
    double a = std::atan2((double)y - cy, (double)x - cx) * 180.0 / PI;
    if (a < 0)
        a += 360.0;
    return a;
}

BOOL RotateRectCorners(const RECT* rect, int cx, int cy, double angle, POINT* out)
{
    const double r = angle * PI / 180.0, c = std::cos(r), s = std::sin(r);
    const POINT corners[4] = {{rect->left, rect->top}, {rect->right, rect->top}, {rect->right, rect->bottom},
                              {rect->left, rect->bottom}};
    POINT turned[5];
    for (int i = 0; i < 4; ++i) {
        const double dx = (double)corners[i].x - cx, dy = (double)corners[i].y - cy;
        // A positive angle turns +x towards -y, the opposite sense to AngleToPoint: at 90 degrees
        // a corner 10 to the right of the centre lands 10 towards smaller y. The 0.5 makes the
        // truncating cast below round positive coordinates to the nearest unit.
        const double x = cx + dx * c + dy * s + 0.5, y = cy + dy * c - dx * s + 0.5;
        // Tested while still double, because converting a value outside LONG's range is undefined.
        // Written as a negated "inside" test, it also rejects NaN.
        if (!(x >= CAppSettings::GetMinCoord() && x <= CAppSettings::GetMaxCoord() && y >= CAppSettings::GetMinCoord() &&
              y <= CAppSettings::GetMaxCoord()))
            return FALSE;
        turned[i] = {(LONG)x, (LONG)y};
    }
    turned[4] = turned[0];
    // Copied only after all four corners have passed. TrackRotation relies on a refused angle
    // leaving its last drawn outline in place.
    for (int i = 0; i < 5; ++i)
        out[i] = turned[i];
    return TRUE;
}

// Runs its own message loop, handling mouse and key input here rather than dispatching it. A press
// inside the selection's extent fixes the start direction, each move turns the outline by the
// difference from it, and the button release accepts the last angle that fitted the coordinate
// range.
BOOL TrackRotation(HWND window, double* angle)
{
    DisplayList* list = CurrentList();
    CPlotView* view = dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(window));
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (!list || !view || !doc || list->GetSelectedCount() == 0)
        return FALSE;
    RECT extent;
    if (!list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE))
        return FALSE;
    ::SetFocus(window);
    ::SetCapture(window);
    // The DC is set to R2_NOT, which inverts the pixels under a line, so drawing the same outline
    // twice restores the picture. The outline array must therefore hold exactly what was last
    // drawn whenever it is drawn again to erase.
    HDC dc = view->GetPreparedDC();
    ::SetROP2(dc, R2_NOT);
    ::SetBkMode(dc, TRANSPARENT);
    HPEN pen = ::CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HCURSOR oldCursor = doc->SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_ROTATE_CURSOR)));

    BOOL started = FALSE, finished = FALSE, done = FALSE;
    int cx = 0, cy = 0;
    double start = 0.0, accepted = 0.0;
    POINT outline[5];
    MSG msg;
    while (!done) {
        const BOOL got = ::GetMessageA(&msg, window, 0, 0);
        // 0 means WM_QUIT, which is posted again so that the outer message loop also ends; -1 is
        // an error and just stops the input.
        if (got <= 0) {
            if (got == 0)
                ::PostQuitMessage((int)msg.wParam);
            break;
        }
        // With the mouse captured, positions left of or above the client area are negative, so the
        // words are sign-extended: 0xFFF6 is -10, not 65526.
        POINT device = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        switch (msg.message) {
        case WM_LBUTTONDOWN: {
            RECT client;
            ::GetClientRect(window, &client);
            // A press outside the client area abandons the rotation, even one already started,
            // since finished stays FALSE.
            if (!::PtInRect(&client, device)) {
                done = TRUE;
                break;
            }
            POINT p = device;
            ::DPtoLP(dc, &p, 1);
            if (started || p.x < extent.left || p.x > extent.right || p.y < extent.top || p.y > extent.bottom)
                break;
            cx = MidpointInt(extent.left, extent.right);
            cy = MidpointInt(extent.top, extent.bottom);
            ShowSelectionHandles(FALSE);
            start = AngleToPoint(cx, cy, p.x, p.y);
            accepted = 0.0;
            ShowAngle(0.0);
            RotateRectCorners(&extent, cx, cy, 0.0, outline);
            ::Polyline(dc, outline, 5);
            started = TRUE;
            break;
        }
        case WM_MOUSEMOVE: {
            POINT p = device;
            ::DPtoLP(dc, &p, 1);
            POINT shown = p;
            // Only the displayed position and the ruler marks are snapped; the angle below uses
            // the unsnapped point and so turns smoothly.
            SnapToRuler(&shown);
            if (Shell().showCursorPosition)
                Shell().showCursorPosition(shown.x, shown.y);
            if (view->m_bRulersVisible)
                MoveRulerMarks(shown.x, shown.y);
            if (!started)
                break;
            // Start minus current, because RotateRectCorners turns against AngleToPoint's sense;
            // this way the outline follows the cursor. Both angles lie within one turn, so a
            // single addition is enough: start 10 and now 350 give -340, then 20.
            double r = start - AngleToPoint(cx, cy, p.x, p.y);
            if (r < 0)
                r += 360.0;
            ::Polyline(dc, outline, 5);
            // If a corner would leave the coordinate range, the outline and the accepted angle
            // stay as they were, and the same outline is drawn again.
            if (RotateRectCorners(&extent, cx, cy, r, outline)) {
                accepted = r;
                ShowAngle(r);
            }
            ::Polyline(dc, outline, 5);
            break;
        }
        case WM_LBUTTONUP:
            if (started)
                finished = done = TRUE;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                done = TRUE;
                break;
            }
            KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        case WM_KEYUP:
            KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        default:
            break;
        }
    }
    if (started) {
        ::Polyline(dc, outline, 5);
        ShowSelectionHandles(TRUE);
        if (Shell().showExtent)
            Shell().showExtent(NULL);
    }
    // The old pen goes back into the DC before the dotted one is deleted, because a pen still
    // selected in a DC must not be deleted.
    doc->SetCursor(oldCursor);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::ReleaseDC(window, dc);
    ::ReleaseCapture();
    // After a cancel the caller's angle is left untouched.
    if (finished)
        *angle = accepted;
    return finished;
}
