/*
 * Turns mouse input on the map view into selecting, moving, resizing and editing objects.
 * OnMouseMove keeps the handle under the cursor in g_hitHandle, and a press goes to SelectAndDrag,
 * which reads that value and runs its own message loop until the drag ends. NextDragMove feeds the
 * loop, TrackDragOutline and ComputeDragRect turn moves into a new XOR outline, and ApplyDrag
 * changes the objects only at the end, as one undo step. SelectAtPoint does the click selection,
 * at once or on release. The selection handles are hidden before the outline is first drawn and
 * return after being recomputed.
 */
#include "select.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "core/services/HandleGuard.h"
#include "document/Layer.h"
#include "core/objects/DocumentEvents.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "PlotViewShell.h"
#include "Ruler.h"
#include "Tracker.h"
#include "document/UndoEntries.h"
#include "afxwait.h"
#include "core/services/error.h"
#include "handle.h"
#include "core/services/utility.h"
#include <algorithm>
#include <cstdlib>

namespace {

const WORD MAP_TYPE_PRISM = 0x43E;
const UINT IDS_RESIZE_LEGEND = 7390;
const UINT IDS_RESIZE_SCALEBARS = 7391;
const UINT IDS_WARNING = 7392;
// Cursor resources: the four-headed move arrow and the prohibition sign.
const UINT IDC_MOVE_SELECTION = 206;
const UINT IDC_DRAG_REFUSED = 223;
// Device pixels the pointer must travel before a press becomes a drag.
const int DRAG_THRESHOLD = 3;

// Written on mouse moves and read by SelectAndDrag, which makes no handle test of its own, so it
// must be current before a press is passed on.
int g_hitHandle = HIT_NONE;
HCURSOR g_handleCursors[8];

// Looks only in the permanent handle map, so a window without a lasting CWnd, or with one of
// another class, gives NULL; SelectAndDrag turns that into an internal error.
CPlotView* ViewOf(HWND window)
{
    return dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(window));
}

CPlotView* CurrentView()
{
    CView* view = GetCurrentPlotView(TRUE);
    return IsPlotView(view) ? static_cast<CPlotView*>(view) : NULL;
}

HCURSOR Arrow()
{
    return ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
}

HCURSOR ResourceCursor(UINT id)
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}

const PlotViewShell& Shell()
{
    return GetPlotViewShell();
}

// One device pixel in logical units.
POINT OnePixel(CPlotView* view)
{
    POINT p = {1, 1};
    view->DeviceToLogicalDistance(NULL, &p, 1);
    return p;
}

BOOL IsInSelection(DisplayList* list, CPlotView* view, POINT p)
{
    RECT extent;
    if (list->GetSelectedCount() == 0 || !list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE))
        return FALSE;
    // Widening by one device pixel lets a flat selection, such as a horizontal line, be grabbed at
    // any zoom. A logical distance can come out negative where the mapping flips an axis, and a
    // negative inflate would shrink the rectangle, hence the abs.
    const POINT pixel = OnePixel(view);
    ::InflateRect(&extent, std::abs((int)pixel.x), std::abs((int)pixel.y));
    return p.x >= extent.left && p.x <= extent.right && p.y >= extent.top && p.y <= extent.bottom;
}

BOOL HasSelectedArea(DisplayList* list)
{
    list->GetSelectedCount();
    return list->m_nSelectedByType[DO_AREA] > 0;
}

// A Yes/No question in a box titled "Warning"; TRUE for Yes.
BOOL AskYesNo(HWND owner, UINT textId)
{
    CString text = LoadStringStatic(textId);
    return AfxPromptMessageBox(owner, text, LoadStringStatic(IDS_WARNING), MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}

// Takes a 64-bit value so that callers can add an offset to a coordinate near the int limit
// without wrapping before the clamp.
int ClampCoord(LONGLONG v)
{
    return (int)std::min<LONGLONG>(std::max<LONGLONG>(v, CAppSettings::GetMinCoord()), CAppSettings::GetMaxCoord());
}

// The offset limited so that the side it moves towards stays inside the coordinate range.
int LimitMove(int d, int low, int high)
{
    // With the left side 20 units above the minimum, an offset of -50 becomes -20. If the side
    // already lies beyond the limit, the outer min gives 0, so the limit never reverses the
    // direction of the move.
    if (d <= 0)
        return (int)std::min<LONGLONG>(0, std::max<LONGLONG>(d, (LONGLONG)CAppSettings::GetMinCoord() - low));
    return (int)std::max<LONGLONG>(0, std::min<LONGLONG>(d, (LONGLONG)CAppSettings::GetMaxCoord() - high));
}

void NotifySelectionChanged(DisplayList* list)
{
    const DocumentListener& events = GetDocumentEvents();
    CPlotDoc* doc = list->GetDocument();
    // The data manager shows the one selected object's row; otherwise its list is stale.
    if (list->GetSelectedCount() == 1) {
        // The listener callbacks are optional, so each one is tested before it is called.
        if (events.onDataSelection)
            events.onDataSelection(doc, list->GetFirstSelected(), TRUE);
    } else if (events.onDataListChanged) {
        events.onDataListChanged(doc, NULL);
    }
    if (events.updatePidEdit)
        events.updatePidEdit(list->GetLayer());
    if (Shell().showSelection)
        Shell().showSelection();
}

// The document's map extent: the union of its layers' bounds.
void RecomputeMapExtent(CPlotDoc* doc)
{
    RECT extent = {0, 0, 0, 0};
    // The first extent is copied rather than united with the zero rectangle, because UnionRect
    // treats a rectangle without width or height as empty and would drop it. If no layer has an
    // extent, the map extent becomes all zeros.
    BOOL any = FALSE;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
        if (!layer->ComputeExtent(FALSE, TRUE, TRUE, FALSE))
            continue;
        if (any)
            ::UnionRect(&extent, &extent, &layer->m_rcBounds);
        else
            extent = layer->m_rcBounds;
        any = TRUE;
    }
    doc->m_mapSettings.extent = extent;
}

// Maps the selection onto the dragged rectangle as one undo step.
void ApplyDrag(HWND window, CPlotDoc* doc, PlotLayer* layer, DisplayList* list, const RECT& to, int hitKind)
{
    CWaitCursor wait;
    CUndoScope undo(IDS_UNDO_TRANSFORM);
    // The bounds and map settings are saved before anything is mapped, since these bytes are what
    // undo puts back.
    UndoSaveBytes(&layer->m_rcBounds, sizeof layer->m_rcBounds);
    UndoSaveBytes(&doc->m_mapSettings.extent, sizeof doc->m_mapSettings.extent);
    UndoSaveBytes(&doc->m_mapSettings.pageRef, sizeof doc->m_mapSettings.pageRef);
    UndoSaveBytes(&doc->m_mapSettings.world, sizeof doc->m_mapSettings.world);
    BOOL legends = TRUE, scaleBars = TRUE;
    // The questions concern resizing only, so a move skips them and passes both flags as TRUE.
    // Answering No does not cancel the drag; it only passes FALSE for that kind of object to
    // MapObjectsToRect.
    if (hitKind >= 0 && hitKind < 8) {
        if (layer->m_pLegend && layer->m_pLegend->IsSelected() && !AskYesNo(window, IDS_RESIZE_LEGEND))
            legends = FALSE;
        if (list->HasSelectedScaleBar() && !AskYesNo(window, IDS_RESIZE_SCALEBARS))
            scaleBars = FALSE;
    }
    RECT from;
    const BOOL hasExtent = list->GetExtent(&from, TRUE, FALSE, TRUE, TRUE);
    const int moved = hasExtent ? list->MapObjectsToRect(layer, &from, &to, TRUE, TRUE, legends, scaleBars) : 0;
    // The undo step ends with FALSE when the selection had no extent or no object was mapped.
    undo.End(moved > 0);
    RecomputeMapExtent(doc);
}

} // namespace

CSelectTool::CSelectTool() : CTool(ID_TOOL_SELECT)
{
    m_hCursor = Arrow();
    LoadHandleCursors();
}

CSelectTool::~CSelectTool() = default;

void CSelectTool::OnKeyDown(CPlotView*, UINT, UINT, UINT) {}

// Does nothing unless this view is the active one and Shift is up; otherwise the stored handle and
// the cursor stay as they were. The cursor is set only when it differs from the document's current
// one.
void CSelectTool::OnMouseMove(CPlotView* view, UINT flags, POINT* point)
{
    if (Shell().getActiveView == NULL || Shell().getActiveView() != view || (flags & MK_SHIFT))
        return;
    g_hitHandle = HitTestSelectionHandle(point->x, point->y);
    HCURSOR cursor = g_hitHandle >= 0 ? GetHandleCursor(g_hitHandle) : Arrow();
    CPlotDoc* doc = view->GetDocument();
    if (doc->m_hCursor != cursor)
        doc->SetCursor(cursor);
}

void CSelectTool::OnLButtonDown(CPlotView* view, UINT flags, POINT* point)
{
    SelectAndDrag(view->m_hWnd, flags, point->x, point->y);
}

void CSelectTool::OnLButtonDblClk(CPlotView* view, UINT flags, POINT* point)
{
    if (flags & MK_SHIFT)
        return;
    PlotLayer* layer = GetCurrentPlotDoc()->m_layers.m_pCurrent;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    if (list == NULL)
        return;
    // A double click on a multiple selection first reduces it to what lies under the pointer:
    // everything is deselected, the handles are recomputed for the empty selection, and the press
    // is handled again. The count is then read afresh below, because that press may have selected
    // nothing.
    if (list->GetSelectedCount() > 1) {
        CSelectionHandlesGuard hidden(FALSE);
        list->DeselectAll(TRUE);
        ComputeSelectionHandles();
        SelectAndDrag(view->m_hWnd, flags, point->x, point->y);
    }
    if (DisplayObject* object = list->GetSelectedCount() > 0 ? list->GetFirstSelected() : NULL) {
        CUndoScope undo(IDS_UNDO_EDIT_PROPERTIES);
        // Edit's result decides how the undo step ends.
        undo.End(object->Edit());
    }
}

void CSelectTool::OnRButtonDown(CPlotView*, UINT, POINT*) {}

int GetHitHandle()
{
    return g_hitHandle;
}

void SetHitHandle(int handle)
{
    g_hitHandle = handle;
}

void LoadHandleCursors()
{
    // The order must match the handle numbers that ComputeDragRect uses: 0 is left-top, 1 left, 2
    // left-bottom, 3 bottom, and on round to 7, top. Handles four apart lie opposite each other
    // and so share a cursor.
    static const LPCSTR ids[8] = {(LPCSTR)IDC_SIZENWSE, (LPCSTR)IDC_SIZEWE, (LPCSTR)IDC_SIZENESW, (LPCSTR)IDC_SIZENS,
                                  (LPCSTR)IDC_SIZENWSE, (LPCSTR)IDC_SIZEWE, (LPCSTR)IDC_SIZENESW, (LPCSTR)IDC_SIZENS};
    for (int i = 0; i < 8; ++i)
        g_handleCursors[i] = ::LoadCursorA(NULL, ids[i]);
}

HCURSOR GetHandleCursor(int handle)
{
    return handle >= 0 && handle < 8 ? g_handleCursors[handle] : NULL;
}

int SelectAtPoint(DisplayList* list, UINT flags, int x, int y)
{
    CPlotView* view = CurrentView();
    if (view) {
        // The aperture setting is scaled by the screen resolution over 1000: a setting of 50 at a
        // resolution of 96 gives 4.8, which MulDiv rounds to 5 pixels. It is then converted to
        // logical units, so the tolerance on screen stays the same at every zoom.
        const int pixels = ::MulDiv(CAppSettings::GetAperture(), CAppSettings::GetScreenResolution()->x, 1000);
        POINT aperture = {pixels, pixels};
        view->DeviceToLogicalDistance(NULL, &aperture, 1);
        list->SetHitAperture(std::abs((int)aperture.x), std::abs((int)aperture.y));
    }
    DisplayObject* first = list->GetSelectedCount() > 0 ? list->GetFirstSelected() : NULL;
    DisplayObject* hit = NULL;
    int kind = list->HitTestPoint(first, x, y, &hit);
    // With Ctrl down, unless the first test found kind 2, the test is repeated from the object
    // before the first selected one, which lets a click reach another object at the same point.
    // The old hit is cleared first so that it cannot outlive a second test that finds nothing.
    if ((flags & MK_CONTROL) && kind != 2 && first != NULL) {
        hit = NULL;
        kind = list->HitTestPoint(first->GetPrevObject(), x, y, &hit);
    }
    if (!(flags & MK_SHIFT)) {
        switch (kind) {
        case 0: {
            CSelectionHandlesGuard guard(TRUE);
            list->DeselectAll(TRUE);
            break;
        }
        // A plain click on an object that is already selected keeps the whole selection, so that
        // several objects can be pressed and dragged together.
        case 1:
            break;
        case 2:
        case 3: {
            CSelectionHandlesGuard guard(TRUE);
            list->DeselectAll(FALSE);
            hit->Select(FALSE, TRUE, TRUE, TRUE);
            break;
        }
        default:
            THROW_ERROR(-1);
        }
    } else if (hit != NULL) {
        CSelectionHandlesGuard guard(TRUE);
        // Shift toggles the hit object and leaves the rest of the selection alone; a Shift click
        // on nothing changes nothing.
        if (hit->IsSelected())
            hit->Deselect(FALSE, TRUE, TRUE);
        else
            hit->Select(FALSE, TRUE, TRUE, TRUE);
    }
    NotifySelectionChanged(list);
    return kind;
}

// The axis that grew less sets the scale, so the result stays within the dragged corner. With the
// anchor at (0, 0), the corner at (400, 200) and an offset of (100, 10), the dragged size is 500
// by 210; 200 * 500 is not below 400 * 210, so the height rules and the corner becomes (420, 210),
// if the ruler does not snap it.
void ResizeCornerKeepAspect(int ax, int ay, int* cx, int* cy, int dx, int dy)
{
    const LONGLONG w0 = std::llabs((LONGLONG)*cx - ax), h0 = std::llabs((LONGLONG)*cy - ay);
    POINT corner = {ClampCoord((LONGLONG)*cx + dx), ClampCoord((LONGLONG)*cy + dy)};
    SnapToRuler(&corner);
    const LONGLONG w1 = std::llabs((LONGLONG)corner.x - ax), h1 = std::llabs((LONGLONG)corner.y - ay);
    // Compares w1 / w0 with h1 / h0 by cross-multiplying in 64 bits, which avoids both a division
    // by zero and an overflow.
    if (h0 * w1 < w0 * h1) {
        const int offset = w0 ? ::MulDiv((int)w1, (int)h0, (int)w0) : 0;
        *cx = corner.x;
        *cy = corner.y >= ay ? ay + offset : ay - offset;
    } else {
        const int offset = h0 ? ::MulDiv((int)h1, (int)w0, (int)h0) : 0;
        *cy = corner.y;
        *cx = corner.x >= ax ? ax + offset : ax - offset;
    }
}

void TrackDragOutline(CPlotView* view, POINT device, POINT reference, const RECT& start, int hitKind, RECT* feedback,
                      BOOL* outlineShown)
{
    HDC dc = view->GetPreparedDC();
    RECT client;
    view->GetClientRect(&client);
    if (!::PtInRect(&client, device)) {
        // The outline must be erased before the view scrolls; otherwise its pixels would move with
        // the picture and the next XOR would no longer cancel them.
        if (*outlineShown)
            DrawXorPolyline(dc, feedback);
        *outlineShown = FALSE;
        view->AutoScrollToPoint(dc, &device, true);
    }
    // Converted only after a possible scroll, so that the logical point belongs to the position
    // the view has now.
    POINT at = device;
    ::DPtoLP(dc, &at, 1);
    SnapToRuler(&at);
    RECT next = start;
    // When the rectangle has not changed, the outline is left alone, which avoids flicker. It is
    // still drawn again below if the scroll removed it.
    if (ComputeDragRect(&next, at.x - reference.x, at.y - reference.y, feedback, hitKind)) {
        if (*outlineShown)
            DrawXorPolyline(dc, feedback);
        *outlineShown = FALSE;
        *feedback = next;
    }
    if (!*outlineShown) {
        DrawXorPolyline(dc, feedback);
        *outlineShown = TRUE;
    }
    ::ReleaseDC(view->m_hWnd, dc);
}

void DrawXorOutline(CPlotView* view, RECT* outline)
{
    HDC dc = view->GetPreparedDC();
    DrawXorPolyline(dc, outline);
    ::ReleaseDC(view->m_hWnd, dc);
}

BOOL NextDragMove(HWND window, BOOL windowMovesOnly, MSG* msg, BOOL* apply)
{
    *apply = FALSE;
    for (;;) {
        // WM_QUIT is posted again so that the application's main loop also sees it; *apply is
        // still FALSE, so the drag is dropped.
        if (!::GetMessageA(msg, NULL, 0, 0)) {
            ::PostQuitMessage((int)msg->wParam);
            return FALSE;
        }
        ::TranslateMessage(msg);
        switch (msg->message) {
        case WM_LBUTTONUP:
            *apply = TRUE;
            return FALSE;
        case WM_KEYDOWN:
            if (msg->wParam == VK_ESCAPE)
                return FALSE;
            // Keys go to the hook instead of being dispatched, so the view does not handle them as
            // ordinary input during a drag.
            KeyboardMouseHook(window, msg->message, msg->wParam, msg->lParam);
            continue;
        case WM_KEYUP:
            KeyboardMouseHook(window, msg->message, msg->wParam, msg->lParam);
            continue;
        case WM_MOUSEMOVE:
            if (!windowMovesOnly || msg->hwnd == window)
                return TRUE;
            [[fallthrough]];
        default:
            ::DispatchMessageA(msg);
            continue;
        }
    }
}

BOOL ComputeDragRect(RECT* rect, int dx, int dy, const RECT* feedback, int hitKind)
{
    POINT marker;
    switch (hitKind) {
    case HIT_MOVE: {
        // The limited offset keeps the whole rectangle inside the coordinate range. Its left-top
        // corner is then snapped, and both sides move by the snapped distance, so the size does
        // not change.
        dx = LimitMove(dx, rect->left, rect->right);
        dy = LimitMove(dy, rect->top, rect->bottom);
        marker = {rect->left + dx, rect->top + dy};
        SnapToRuler(&marker);
        const int moveX = marker.x - rect->left, moveY = marker.y - rect->top;
        ::OffsetRect(rect, moveX, moveY);
        break;
    }
    case 1:
    case 5: {
        LONG& side = hitKind == 1 ? rect->left : rect->right;
        // Only one side moves, so the marker sits at the middle of that side, and only its x is
        // used after snapping.
        marker = {ClampCoord((LONGLONG)side + dx), ClampCoord((LONGLONG)MidpointInt(rect->top, rect->bottom) + dy)};
        SnapToRuler(&marker);
        side = marker.x;
        break;
    }
    case 3:
    case 7: {
        LONG& side = hitKind == 3 ? rect->bottom : rect->top;
        marker = {ClampCoord((LONGLONG)MidpointInt(rect->left, rect->right) + dx), ClampCoord((LONGLONG)side + dy)};
        SnapToRuler(&marker);
        side = marker.y;
        break;
    }
    case 0:
    case 2:
    case 4:
    case 6: {
        const BOOL left = hitKind == 0 || hitKind == 2, top = hitKind == 0 || hitKind == 6;
        // x and y refer to the two sides that meet at the dragged corner; the opposite corner is
        // passed as the fixed anchor.
        LONG& x = left ? rect->left : rect->right;
        LONG& y = top ? rect->top : rect->bottom;
        int cx = x, cy = y;
        ResizeCornerKeepAspect(left ? rect->right : rect->left, top ? rect->bottom : rect->top, &cx, &cy, dx, dy);
        x = cx;
        y = cy;
        marker = {cx, cy};
        break;
    }
    default:
        THROW_ERROR(-1);
    }
    MoveRulerMarks(marker.x, marker.y);
    if (::EqualRect(rect, feedback))
        return FALSE;
    if (hitKind == HIT_MOVE) {
        if (Shell().showDelta)
            Shell().showDelta(dx, dy);
    } else if (Shell().showExtent) {
        Shell().showExtent(rect);
    }
    return TRUE;
}

void SelectAndDrag(HWND window, UINT flags, int x, int y)
{
    CPlotView* view = ViewOf(window);
    CPlotDoc* doc = GetCurrentPlotDoc();
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    // Checked before the capture is taken, so a throw here leaves no capture behind.
    if (view == NULL || layer == NULL)
        THROW_ERROR(-1);
    DisplayList* list = layer->GetObjectList();
    ::SetCapture(window);
    POINT reference = {x, y};
    view->ClientDPtoLP(&reference, 1);

    int hitKind = g_hitHandle;
    // A handle takes precedence over the inside of the selection, which counts only while handles
    // exist.
    if (hitKind == HIT_NONE && view->m_handles.nCount > 0 && IsInSelection(list, view, reference))
        hitKind = HIT_MOVE;
    BOOL clickDone = FALSE;
    if (hitKind == HIT_NONE) {
        // Selecting at the press lets an unselected object be picked and dragged in one gesture.
        // clickDone keeps the release from selecting a second time.
        SelectAtPoint(list, flags, reference.x, reference.y);
        clickDone = TRUE;
        if (IsInSelection(list, view, reference))
            hitKind = HIT_MOVE;
    }

    BOOL dragging = FALSE, outlineShown = FALSE, apply = FALSE;
    RECT start = {}, feedback = {};
    MSG msg;
    while (NextDragMove(window, FALSE, &msg, &apply)) {
        POINT device = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        POINT logical = device;
        view->ClientDPtoLP(&logical, 1);
        SnapToRuler(&logical);
        if (Shell().showCursorPosition)
            Shell().showCursorPosition(logical.x, logical.y);
        if (msg.wParam & MK_SHIFT)
            continue;

        // A press on empty space hands over to TrackShape at the first move. The loop ends
        // afterwards with apply still FALSE, so no click follows.
        if (hitKind == HIT_NONE) {
            RECT band;
            if (TrackShape(window, device.x, device.y, &band, TRACK_RECTANGLE, PS_DOT, NULL) == 1) {
                CSelectionHandlesGuard guard(TRUE);
                const UINT mode = 2 | (CAppSettings::GetPartialSel() ? 1 : 0);
                if (list->SelectInRect(&band, mode) > 0)
                    if (Shell().showSelection)
                        Shell().showSelection();
            }
            break;
        }

        if (!dragging) {
            // A move of (2, 2) is still a click, while (3, 0) starts the drag.
            if (std::abs(device.x - x) < DRAG_THRESHOLD && std::abs(device.y - y) < DRAG_THRESHOLD)
                continue;
            // Refusing leaves dragging FALSE, so the loop continues and a release is still handled
            // as a click.
            if (layer->m_wMapType == MAP_TYPE_PRISM && HasSelectedArea(list)) {
                doc->SetCursor(ResourceCursor(IDC_DRAG_REFUSED));
                continue;
            }
            ShowSelectionHandles(FALSE);
            list->GetExtent(&start, TRUE, FALSE, TRUE, TRUE);
            feedback = start;
            DrawXorOutline(view, &feedback);
            outlineShown = TRUE;
            if (hitKind == HIT_MOVE)
                doc->SetCursor(ResourceCursor(IDC_MOVE_SELECTION));
            reference = {x, y};
            view->ClientDPtoLP(&reference, 1);
            dragging = TRUE;
            continue;
        }

        TrackDragOutline(view, device, reference, start, hitKind, &feedback, &outlineShown);
    }

    ::ReleaseCapture();
    if (dragging) {
        if (outlineShown)
            DrawXorOutline(view, &feedback);
        if (apply)
            ApplyDrag(window, doc, layer, list, feedback, hitKind);
        // The handles are recomputed while still hidden and then shown at the new position. This
        // call balances the hide made when the drag began, and it is needed after Escape too.
        ComputeSelectionHandles();
        ShowSelectionHandles(TRUE);
        doc->SetCursor(Arrow());
    } else if (apply && !clickDone) {
        // A press inside the selection that never became a drag selects only now, on release.
        SelectAtPoint(list, flags, reference.x, reference.y);
    }
    if (Shell().showExtent)
        Shell().showExtent(NULL);
}

// The factory makes a new tool on each call, so tools share nothing but the file's globals.
void InstallSelectTool()
{
    SetSelectToolFactory([]() -> CTool* { return new CSelectTool; });
}
