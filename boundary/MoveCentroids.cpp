// Move Centroids: a capture loop over the view's own messages; the crosses are drawn inverted, so
// drawing them twice at the same offset removes them.
#include "MoveCentroids.h"
#include "CaptureInput.h"
#include "EditFrame.h"
#include "core/geom/GeomRect.h"
#include "core/objects/ObjectHost.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"
#include "view/Ruler.h"
#include "view/handle.h"
#include <new>
#include <string>
#include <vector>

namespace {

// The counting, the gathering in MoveCentroids and the writing back in ApplyCentroids all use this
// test together with a non-NULL label point, so the three see the same objects in the same order.
BOOL MovesCentroid(DisplayObject* object)
{
    switch (object->GetTypeCode()) {
    case DO_AREA:
    case DO_CURVE:
    case DO_POINT:
    case DO_RECTANGLE:
    case DO_ROUNDRECT:
    case DO_SQUARE:
    case DO_ELLIPSE:
    case DO_CIRCLE:
        return TRUE;
    default:
        return FALSE;
    }
}

CPlotView* CurrentView()
{
    return EditView();
}

void ShowOffset(int dx, int dy)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc || !GetPlotViewShell().setPaneText)
        return;
    char x[UNIT_TEXT_SIZE], y[UNIT_TEXT_SIZE];
    FormatPageLength(x, dx, doc->GetPageUnits());
    // With the ruler origin away from the top left, dy is shown negated: a dy of -20 reads as 20.
    FormatPageLength(y, CAppSettings::GetRulerOrgAtTopLeft() ? dy : -dy, doc->GetPageUnits());
    const std::string text = std::string("dx=") + x + ", dy=" + y;
    GetPlotViewShell().setPaneText(2, text.c_str());
}

void ShowCursorPosition(CPlotView* view, POINT logical)
{
    SnapToRuler(&logical);
    if (GetPlotViewShell().showCursorPosition)
        GetPlotViewShell().showCursorPosition(logical.x, logical.y);
    if (view->m_bRulersVisible)
        MoveRulerMarks(logical.x, logical.y);
}

// The theme's symbol and posted labels round the object, added to the area when there are any.
void IncludeSymbolExtent(DisplayObject* object, PlotLayer* layer, RECT* area)
{
    RECT extent;
    ResetBoundsRect(&extent);
    if (layer && GetObjectHost().GetThemeSymbolExtent(object, layer, &extent) && extent.left < extent.right)
        IncludeRect(area, &extent);
}

// Writes the working points back as the objects' label points, as one "Centroid" step.
void ApplyCentroids(DisplayList* list, const std::vector<POINT>& points)
{
    PlotLayer* layer = EditLayer();
    CUndoScope scope(IDS_UNDO_CENTROID);
    RECT dirty;
    ResetBoundsRect(&dirty);
    size_t done = 0;
    // Points are matched to objects by order alone: the third object that passes the test gets
    // points[2]. The list and its selection must therefore not change between the gathering and
    // this walk.
    for (POSITION pos = list->GetHeadPosition(); pos && done < points.size();) {
        DisplayObject* object = list->GetNextObject(pos);
        tagGPOINT* label = object->IsSelected() && MovesCentroid(object) ? object->GetLabelPoint() : NULL;
        if (!label)
            continue;
        UndoSaveBytes(label, sizeof(tagGPOINT));
        // The extent is taken before and after the move, so the repaint covers the place the
        // symbol left as well as its new one.
        IncludeSymbolExtent(object, layer, &dirty);
        label->x = points[done].x;
        label->y = points[done].y;
        ++done;
        IncludeSymbolExtent(object, layer, &dirty);
    }
    if (dirty.left < dirty.right)
        InvalidatePage(&dirty);
    scope.End(TRUE);
    if (CPlotDoc* doc = EditDocument(list))
        doc->SetModifiedFlag(TRUE);
}

} // namespace

int CountMovableCentroids()
{
    DisplayList* list = EditList();
    int n = 0;
    if (list)
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            n += object->IsSelected() && MovesCentroid(object) && object->GetLabelPoint();
        }
    return n;
}

void DrawCentroidCross(HDC dc, int x, int y, int halfWidth, int halfHeight)
{
    POINT p = {x, y};
    // The centre is snapped, then taken to device units and back, so it sits on a whole device
    // position. Drawing again with the same point and offset hits the same pixels, which erasing
    // by inversion relies on.
    SnapToRuler(&p);
    ::LPtoDP(dc, &p, 1);
    ::DPtoLP(dc, &p, 1);
    ::MoveToEx(dc, p.x - halfWidth, p.y, NULL);
    ::LineTo(dc, p.x + halfWidth, p.y);
    ::MoveToEx(dc, p.x, p.y - halfHeight, NULL);
    ::LineTo(dc, p.x, p.y + halfHeight);
}

void DrawCentroidCrosses(HDC dc, const POINT* points, int count, int dx, int dy, int halfWidth, int halfHeight)
{
    // A NULL dc means the current view's own, fetched here and released at the end; a dc passed in
    // stays the caller's.
    CPlotView* view = dc ? NULL : CurrentView();
    HDC use = dc ? dc : view ? view->GetPreparedDC() : NULL;
    if (!use)
        return;
    const int rop = ::SetROP2(use, R2_NOT);
    for (int i = 0; i < count; ++i)
        DrawCentroidCross(use, points[i].x + dx, points[i].y + dy, halfWidth, halfHeight);
    ::SetROP2(use, rop);
    if (!dc)
        ::ReleaseDC(view->m_hWnd, use);
}

BOOL MoveCentroids()
{
    DisplayList* list = EditList();
    CPlotView* view = CurrentView();
    CPlotDoc* doc = EditDocument(list);
    if (!list || !view || !doc || list->GetSelectedCount() == 0)
        return FALSE;
    const int n = CountMovableCentroids();
    if (n == 0)
        return FALSE;
    std::vector<POINT> points;
    try {
        // Reserved before focus, capture and cursor are touched, so running out of memory needs no
        // cleaning up.
        points.reserve(n);
    } catch (const std::bad_alloc&) {
        return REPORT_ERROR(5001);
    }
    const HWND window = view->m_hWnd;
    ::SetFocus(window);
    ::SetCapture(window);
    HDC dc = view->GetPreparedDC();
    // Half the cross is an eighth of the screen resolution: 96 gives 12 device units, then
    // converted to logical ones. abs is needed because an axis may run the other way and give a
    // negative length.
    POINT half = {CAppSettings::GetScreenResolution()->x / 8, CAppSettings::GetScreenResolution()->y / 8};
    view->DeviceToLogicalDistance(dc, &half, 1);
    half.x = abs(half.x);
    half.y = abs(half.y);
    for (POSITION pos = list->GetHeadPosition(); pos && (int)points.size() < n;) {
        DisplayObject* object = list->GetNextObject(pos);
        const tagGPOINT* label = object->IsSelected() && MovesCentroid(object) ? object->GetLabelPoint() : NULL;
        if (label)
            points.push_back({RoundToCoord(label->x), RoundToCoord(label->y)});
    }
    HCURSOR previous =
        doc->SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_MOVE_CENTROIDS_CURSOR)));
    ShowSelectionHandles(FALSE);
    int dx = 0, dy = 0;
    DrawCentroidCrosses(dc, points.data(), n, dx, dy, half.x, half.y);

    // released is the result, apply decides on writing: Enter sets apply, yet the function returns
    // FALSE.
    BOOL dragging = FALSE, scrolled = FALSE, released = FALSE, apply = FALSE;
    POINT start = {0, 0}, last = {0, 0};
    MSG msg;
    for (BOOL done = FALSE; !done;) {
        if (!ReadCaptureMessage(window, &msg)) {
            apply = TRUE;
            break;
        }
        // While the mouse is captured it can be left of or above the window, so the halves are
        // read as signed: 0xFFFB is -5, not 65531.
        POINT device = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        switch (msg.message) {
        case WM_LBUTTONDOWN:
            start = device;
            ::DPtoLP(dc, &start, 1);
            last = start;
            ShowOffset(0, 0);
            dragging = TRUE;
            break;
        case WM_MOUSEMOVE: {
            if (!dragging)
                break;
            POINT p = device;
            ::DPtoLP(dc, &p, 1);
            ShowCursorPosition(view, p);
            RECT client;
            ::GetClientRect(window, &client);
            const BOOL inside = ::PtInRect(&client, device);
            // An unchanged position inside the window needs no redrawing; outside it, the same
            // position must still go on to the scroll.
            if (inside && p.x == last.x && p.y == last.y)
                break;
            // Erased at the old offset before scrolling, because the scroll moves the pixels and a
            // later inversion would no longer meet them.
            DrawCentroidCrosses(dc, points.data(), n, dx, dy, half.x, half.y);
            if (!inside && view->AutoScrollToPoint(dc, &device, true)) {
                scrolled = TRUE;
                // The scroll can change the mapping, so the logical point is worked out again.
                p = device;
                ::DPtoLP(dc, &p, 1);
            }
            last = p;
            // Measured from the press, not from the last move: from (100, 200) to (130, 180) gives
            // dx 30, dy -20.
            dx = last.x - start.x;
            dy = last.y - start.y;
            ShowOffset(dx, dy);
            DrawCentroidCrosses(dc, points.data(), n, dx, dy, half.x, half.y);
            break;
        }
        case WM_LBUTTONUP:
            if (!dragging)
                break;
            // The crosses go at the offset they were drawn with.
            DrawCentroidCrosses(dc, points.data(), n, dx, dy, half.x, half.y);
            // The offset moves into the points and is then zeroed, so the crosses are redrawn
            // where they were dropped: (500, 300) with offset (30, -20) becomes (530, 280) before
            // snapping.
            for (POINT& p : points) {
                p.x += dx;
                p.y += dy;
                SnapToRuler(&p);
            }
            dx = dy = 0;
            DrawCentroidCrosses(dc, points.data(), n, dx, dy, half.x, half.y);
            released = apply = done = TRUE;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                // apply stays FALSE, so no label point is written.
                done = TRUE;
            } else if (msg.wParam == VK_RETURN) {
                apply = done = TRUE;
            } else {
                // This loop dispatches nothing, so the other keys are handed on here.
                KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            }
            break;
        case WM_KEYUP:
            KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        default:
            break;
        }
    }
    // Every way out of the loop leaves the crosses drawn at dx, dy, so this one inversion removes
    // them.
    DrawCentroidCrosses(dc, points.data(), n, dx, dy, half.x, half.y);
    if (apply)
        ApplyCentroids(list, points);
    doc->SetCursor(previous);
    ::ReleaseDC(window, dc);
    ::ReleaseCapture();
    // Handle positions computed before a scroll no longer fit the view.
    if (scrolled)
        ComputeSelectionHandles();
    ShowSelectionHandles(TRUE);
    return released;
}
