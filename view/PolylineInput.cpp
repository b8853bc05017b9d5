// The modal polyline input: its message loop, vertex array, snapping and boundary tracing, the
// inverting feedback and the distance display of the measure mode.
#include "PolylineInput.h"
#include "BoundaryTracer.h"
#include "CurrentDocGuard.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "PlotViewShell.h"
#include "Ruler.h"
#include "core/geom/GeomMatrix.h"
#include "core/objects/area.h"
#include "core/objects/DisplayObject.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/UNITS.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const UINT HOLD_TIMER = 0;
// The array grows in steps so that a freehand stroke, which may add a vertex on each mouse move,
// seldom has to reallocate.
const int GROWTH_STEP = 500;
const UINT IDC_FREEHAND = 210;
const UINT IDC_FREEHAND_MEASURE = 219;
const int LABEL_TEXT_SIZE = 256;

// Milliseconds the button must stay down before freehand drawing starts; read each time the hold
// timer is started.
UINT g_holdDelay = 250;

// The one input in progress.
struct InputState {
    // Non-NULL while an input runs: TrackPolylineInput refuses a second input because of it, and
    // RedrawPolylineFeedback draws nothing without it.
    POINT* vertices = NULL;
    int capacity = 0;
    int count = 0;
    // Logical end of the inverted line that starts at the last vertex; equal to that vertex when
    // no band is on the screen.
    POINT bandEnd = {0, 0};
    POINT lastAppended = {0, 0};
    // Index of the vertex where a boundary trace began, -1 when no trace runs.
    int traceStart = -1;
    CBoundaryTracer* tracer = NULL;
    // Position and text of the label on the screen, kept because erasing it means inverting
    // exactly the same pixels again.
    POINT labelAt = {0, 0};
    char labelText[LABEL_TEXT_SIZE] = "";
};

InputState g_state;

// What one run keeps besides the input state.
struct Run {
    HWND window;
    CPlotView* view;
    CPlotDoc* doc;
    HDC dc;
    int mode;
    BOOL timerRunning = FALSE;
    BOOL freehand = FALSE;
    HCURSOR savedCursor = NULL;
    // Length of the committed segments only; the segment under the mouse is added just for
    // display.
    double total = 0.0;
    int labelSize = 0;     // H
    // Horizontal distance from anchor to label in logical units; its sign changes when the label
    // moves to the other side.
    int h = 0;
    UINT align = TA_BOTTOM | TA_LEFT;
    BOOL labelShown = FALSE;
    // Set by the first label and never reset, so that only that label gets the extra shift.
    BOOL labelDrawn = FALSE;
    HFONT font = NULL;
    HGDIOBJ oldFont = NULL;
    int oldBkMode = 0;
};

bool PointsEqual(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

double SquaredDistance(POINT a, POINT b)
{
    const double dx = (double)a.x - b.x, dy = (double)a.y - b.y;
    return dx * dx + dy * dy;
}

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

// The polyline's own vertex nearest the point, strictly within the shrinking bound.
bool FindNearestOwnVertex(double bound, POINT p, const POINT* vertices, int count, POINT* out)
{
    bool found = false;
    // On a tie the earlier vertex stays, and out is untouched when nothing lies within the bound.
    // With a bound of 25, a vertex at offset (3, 4) is refused, while one at (4, 2), squared
    // distance 20, is taken.
    for (int i = 0; i < count; ++i) {
        const double d = SquaredDistance(p, vertices[i]);
        if (d < bound) {
            bound = d;
            *out = vertices[i];
            found = true;
        }
    }
    return found;
}

void DrawLine(HDC dc, POINT a, POINT b)
{
    ::MoveToEx(dc, a.x, a.y, NULL);
    ::LineTo(dc, b.x, b.y);
}

// Draws with the raster operation already set in the context. Under R2_NOT a second call over the
// same vertices takes the highlight away, which is how TraceStep and EndTrace erase it. Both
// indexes must lie below the vertex count, and fewer than two vertices draw nothing.
void DrawTraceHighlight(HDC dc, CPlotView* view, int first, int last)
{
    if (first < 0 || last <= first || last >= g_state.count)
        return;
    // The width is worked out in pixels and then made logical: a resolution of 96 gives 96 / 25 +
    // 1 = 4 pixels.
    POINT width = {CAppSettings::GetScreenResolution()->x / 25 + 1, 0};
    view->DeviceToLogicalDistance(dc, &width, 1);
    HPEN pen = ::CreatePen(PS_SOLID, std::abs((int)width.x), RGB(0, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::Polyline(dc, g_state.vertices + first, last - first + 1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// The cross on the first vertex: drawn inverting in cyan, erased in the window colour.
void DrawStartMarker(HDC dc, POINT p, bool erase)
{
    ::LPtoDP(dc, &p, 1);
    ::DPtoLP(dc, &p, 1);
    // The round trip through device units above puts the centre on a whole pixel. A handle size of
    // 60 with 1000 units per inch gives arms of 60 units; EraseFeedback uses the same product as
    // its repaint margin, so the cross lies inside the repainted area.
    const int a = CAppSettings::GetHandleSize() * CAppSettings::GetLogPerInch() / 1000;
    HPEN pen = erase ? ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_WINDOW)) : ::CreatePen(PS_SOLID, 0, RGB(0, 255, 255));
    HGDIOBJ old = ::SelectObject(dc, pen);
    // XOR with cyan turns a white pixel red, and drawing the cross once more restores it. Erasing
    // copies the window colour instead, so it does not depend on what was drawn before.
    const int rop = ::SetROP2(dc, erase ? R2_COPYPEN : R2_XORPEN);
    const POINT ends[4] = {{p.x - a, p.y}, {p.x + a, p.y}, {p.x, p.y - a}, {p.x, p.y + a}};
    // Each arm runs towards the centre because LineTo leaves out its end point, so the arms do not
    // invert the centre pixel several times.
    for (const POINT& e : ends)
        DrawLine(dc, e, p);
    ::SetROP2(dc, rop);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void MoveCursorToPoint(HWND window, HDC dc, POINT p)
{
    ::LPtoDP(dc, &p, 1);
    ::ClientToScreen(window, &p);
    ::SetCursorPos(p.x, p.y);
}

// The order matters: the point is clamped to the coordinate range, then snapped to the ruler, and
// only then bent to the Shift angle. The angle therefore holds exactly, even if the result leaves
// the ruler division. Without a vertex there is nothing to measure an angle from, so Shift has no
// effect on the first point.
POINT ToConstrainedLogicalPoint(HDC dc, POINT p)
{
    ::DPtoLP(dc, &p, 1);
    p.x = std::min(std::max((int)p.x, CAppSettings::GetMinCoord()), CAppSettings::GetMaxCoord());
    p.y = std::min(std::max((int)p.y, CAppSettings::GetMinCoord()), CAppSettings::GetMaxCoord());
    SnapToRuler(&p);
    if ((::GetKeyState(VK_SHIFT) & 0x8000) && g_state.count > 0)
        ConstrainToAngleStep(g_state.vertices[g_state.count - 1], &p);
    return p;
}

// Needs at least one vertex; callers check the count first.
POINT LastVertex()
{
    return g_state.vertices[g_state.count - 1];
}

// Moves the free end of the inverted line by drawing the old line again, which erases it, and then
// the new one. It relies on the context being in R2_NOT and on bandEnd matching the screen. With
// convert, p is a device point that is still to be snapped and constrained; without it, p is
// already logical.
void MoveRubberBand(Run& run, POINT p, bool convert)
{
    if (g_state.count == 0)
        return;
    const POINT last = LastVertex();
    if (convert) {
        p = ToConstrainedLogicalPoint(run.dc, p);
        if (run.mode != POLYLINE_MEASURE && Shell().showDelta)
            Shell().showDelta(p.x - last.x, p.y - last.y);
    }
    // Drawing an unchanged band would erase it and draw it again for nothing.
    if (PointsEqual(p, g_state.bandEnd))
        return;
    if (!PointsEqual(g_state.bandEnd, last))
        DrawLine(run.dc, last, g_state.bandEnd);
    g_state.bandEnd = p;
    if (!PointsEqual(p, last))
        DrawLine(run.dc, last, p);
}

void CollapseRubberBand(Run& run)
{
    // Moving the end onto the last vertex erases the old line and draws no new one. This must
    // happen before the last vertex changes or the view scrolls, or the old line could no longer
    // be inverted away.
    if (g_state.count > 0)
        MoveRubberBand(run, LastVertex(), false);
}

void DrawCommittedSegment(HDC dc, POINT a, POINT b)
{
    // Copy mode makes the segment solid where the inverted band lay; the run's R2_NOT is put back
    // for the next band.
    const int rop = ::SetROP2(dc, R2_COPYPEN);
    DrawLine(dc, a, b);
    ::SetROP2(dc, rop);
}

// Room for one more vertex; false at the vertex limit.
bool MakeRoom()
{
    if (g_state.count < g_state.capacity)
        return true;
    const int limit = CAppSettings::GetMaxVertexCount();
    if (g_state.capacity >= limit)
        return false;
    // With a limit of 1200 the capacity goes 0, 500, 1000, 1200, after which the next request
    // fails.
    const int capacity = (int)std::min<long long>((long long)g_state.count + GROWTH_STEP, limit);
    g_state.vertices = (POINT*)MemRealloc(g_state.vertices, sizeof(POINT) * capacity);
    g_state.capacity = capacity;
    return true;
}

void AppendVertex(Run& run, POINT p)
{
    g_state.lastAppended = p;
    g_state.vertices[g_state.count++] = p;
    if (g_state.count > 1)
        DrawCommittedSegment(run.dc, g_state.vertices[g_state.count - 2], p);
    // The committed segment has replaced the band, so the band starts again with no length.
    g_state.bandEnd = p;
}

// FALSE only when the vertex limit stops it; *appended tells whether the count grew.
BOOL AddPolylineVertex(Run& run, POINT device, bool snap, bool* appended)
{
    *appended = false;
    if (g_state.count >= CAppSettings::GetMaxVertexCount())
        return FALSE;
    POINT p = ToConstrainedLogicalPoint(run.dc, device);
    if (snap) {
        // In area mode the polyline does not snap to its own vertices.
        const bool ownSnap = run.mode != POLYLINE_AREA;
        DisplayObject* object = NULL;
        int index = 0;
        POINT at = p;
        bool moved = false;
        if (!g_state.tracer->FindNearestVertex(p, NULL, &object, &index, &at)) {
            // The search takes its point by value, so writing the result into p does not disturb
            // it.
            moved = ownSnap && FindNearestOwnVertex(1e300, p, g_state.vertices, g_state.count, &p);
        } else {
            POINT own;
            // The squared distance to the object's vertex is the bound, so an own vertex wins only
            // when it is strictly nearer.
            if (ownSnap && FindNearestOwnVertex(SquaredDistance(p, at), p, g_state.vertices, g_state.count, &own)) {
                p = own;
            } else {
                p = at;
                // The count is the index this vertex will get, so the trace starts at the snapped
                // vertex itself. Only a snap to an object starts a trace; one to an own vertex
                // does not.
                g_state.traceStart = g_state.count;
                g_state.tracer->Snap(object, index, at);
            }
            moved = true;
        }
        if (moved) {
            // The band and the mouse pointer follow the snapped point, so the next mouse move
            // starts from the vertex and not from where the button was pressed.
            MoveRubberBand(run, p, false);
            MoveCursorToPoint(run.window, run.dc, p);
        }
    }
    // A repeated point is dropped but counts as success, so no segment of zero length arises.
    if (g_state.count > 0 && PointsEqual(p, LastVertex()))
        return TRUE;
    if (!MakeRoom())
        return FALSE;
    AppendVertex(run, p);
    *appended = true;
    return TRUE;
}

// +1 appended, -1 taken back, 0 nothing.
int TraceStep(Run& run, POINT device)
{
    const POINT p = ToConstrainedLogicalPoint(run.dc, device);
    int result = 0;
    CBoundaryTracer& tracer = *g_state.tracer;
    DisplayObject* before = tracer.GetSnappedObject();
    if (tracer.FindTraceNeighbour(p)) {
        if (!MakeRoom())
            return 0;
        // The trace has passed to another object, so the neighbours have to be gathered again
        // around that one.
        if (tracer.GetSnappedObject() != before)
            tracer.CollectAdjacentObjects();
        const POINT snapped = tracer.GetSnappedPoint();
        MoveRubberBand(run, g_state.lastAppended, false);
        // With a trace from vertex 4 and 7 vertices, reaching vertex 5 again drops vertex 6. With
        // 5 vertices only the start is left, 4 + 1 < 5 fails, and the start is never taken back.
        if (g_state.traceStart + 1 < g_state.count &&
            PointsEqual(snapped, g_state.vertices[g_state.count - 2])) {
            // Inverted away before the count drops, since the highlight refuses an index that is
            // not below the count.
            DrawTraceHighlight(run.dc, run.view, g_state.count - 2, g_state.count - 1);
            --g_state.count;
            g_state.lastAppended = g_state.bandEnd = LastVertex();
            result = -1;
        } else {
            g_state.vertices[g_state.count++] = snapped;
            g_state.lastAppended = g_state.bandEnd = snapped;
            DrawTraceHighlight(run.dc, run.view, g_state.count - 2, g_state.count - 1);
            result = 1;
        }
    }
    MoveRubberBand(run, p, false);
    return result;
}

void EndTrace(Run& run)
{
    if (g_state.traceStart < 0)
        return;
    // One call inverts the highlight of the whole trace; the traced vertices stay in the polyline.
    DrawTraceHighlight(run.dc, run.view, g_state.traceStart, g_state.count - 1);
    g_state.traceStart = -1;
}

void DrawLabelText(HDC dc, POINT at, const char* text)
{
    ::BeginPath(dc);
    ::TextOutA(dc, at.x, at.y, text, (int)strlen(text));
    ::EndPath(dc);
    ::FillPath(dc);
}

// Replaces the label by inverting the old one away and drawing the new one. The text goes through
// a path because FillPath obeys the raster operation, while TextOut does not. The old label needs
// its old alignment, so run.align may change only after it is erased.
void DrawDistanceLabel(Run& run, POINT anchor, double total)
{
    char text[LABEL_TEXT_SIZE];
    FormatDistanceText(run.doc->GetDistUnits(), total, text);
    ::SetROP2(run.dc, R2_NOT);
    if (run.labelShown) {
        ::SetTextAlign(run.dc, run.align);
        DrawLabelText(run.dc, g_state.labelAt, g_state.labelText);
    }
    if (!run.labelDrawn) {
        run.labelDrawn = TRUE;
        anchor.x += std::abs(run.h);
    }
    RECT client;
    ::GetClientRect(run.window, &client);
    // The right and bottom edges lie outside the client area, so the last pixel inside is
    // converted.
    client.right -= 1;
    client.bottom -= 1;
    ::DPtoLP(run.dc, (POINT*)&client, 2);
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32A(run.dc, text, (int)strlen(text), &extent);
    const int w = std::abs((int)extent.cx), hh = std::abs(run.h);
    UINT horizontal = run.align & (TA_LEFT | TA_RIGHT | TA_CENTER);
    UINT vertical = run.align & (TA_TOP | TA_BOTTOM | TA_BASELINE);
    // The label goes to the side with room and otherwise keeps its side, which stops it from
    // jumping. With a client width of 1000, a text width of 200 and an offset of 25, an anchor at
    // 850 puts the text at 625 to 825, one at 150 starts it at 175, and one at 500 changes
    // nothing.
    if (anchor.x >= client.right - w) {
        run.h = -hh;
        horizontal = TA_RIGHT;
    } else if (anchor.x <= client.left + w) {
        run.h = hh;
        horizontal = TA_LEFT;
    }
    // The logical y axis may point up or down, so the smaller and the larger value are sorted out
    // first.
    const int top = std::min(client.top, client.bottom), bottom = std::max(client.top, client.bottom);
    if (anchor.y <= top + hh)
        vertical = TA_TOP;
    else if (anchor.y >= bottom - hh)
        vertical = TA_BOTTOM;
    run.align = horizontal | vertical;
    ::SetTextAlign(run.dc, run.align);
    const POINT at = {anchor.x + run.h, anchor.y};
    DrawLabelText(run.dc, at, text);
    g_state.labelAt = at;
    snprintf(g_state.labelText, sizeof g_state.labelText, "%s", text);
    run.labelShown = TRUE;
}

void ShowDistance(Run& run, POINT labelAt, double value)
{
    if (Shell().showDistance)
        Shell().showDistance(value, run.doc->GetDistUnits());
    DrawDistanceLabel(run, labelAt, value);
}

// The total changed by the segment's length and shown; nothing when it cannot be measured.
void AddSegment(Run& run, POINT a, POINT b, double sign, POINT labelAt)
{
    // The same segment measured with sign -1 cancels its earlier addition, so the total follows
    // vertices that are taken back.
    double d = 0.0;
    if (!MeasurePageSegment(a, b, &d))
        return;
    run.total += sign * d;
    ShowDistance(run, labelAt, run.total);
}

void StartHoldTimer(Run& run)
{
    ::SetTimer(run.window, HOLD_TIMER, g_holdDelay, NULL);
    run.timerRunning = TRUE;
}

void StopHoldTimer(Run& run)
{
    if (run.timerRunning)
        ::KillTimer(run.window, HOLD_TIMER);
    run.timerRunning = FALSE;
}

void LeaveFreehand(Run& run)
{
    if (run.freehand)
        run.doc->SetCursor(run.savedCursor);
    run.freehand = FALSE;
}

RECT VertexBounds(int margin)
{
    RECT r = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < g_state.count; ++i) {
        r.left = std::min(r.left, g_state.vertices[i].x);
        r.top = std::min(r.top, g_state.vertices[i].y);
        r.right = std::max(r.right, g_state.vertices[i].x);
        r.bottom = std::max(r.bottom, g_state.vertices[i].y);
    }
    // The sum is taken in 64 bits and held to the int range, so a margin cannot wrap a coordinate
    // near the limit.
    auto grow = [](LONG v, long long by) { return (LONG)std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, v + by)); };
    return {grow(r.left, -margin), grow(r.top, -margin), grow(r.right, margin), grow(r.bottom, margin)};
}

// The committed polyline drawn over in the window colour, the marker erased, the area repainted.
void EraseFeedback(Run& run)
{
    if (g_state.count == 0)
        return;
    // Done first, while the context still inverts and the last vertex is unchanged.
    CollapseRubberBand(run);
    HPEN pen = ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_WINDOW));
    ::SelectObject(run.dc, pen);
    const int rop = ::SetROP2(run.dc, R2_COPYPEN);
    if (g_state.count > 1)
        ::Polyline(run.dc, g_state.vertices, g_state.count);
    ::SetROP2(run.dc, rop);
    DrawStartMarker(run.dc, g_state.vertices[0], true);
    ::SelectObject(run.dc, ::GetStockObject(BLACK_PEN));
    ::DeleteObject(pen);
    const RECT r = VertexBounds(CAppSettings::GetHandleSize() * CAppSettings::GetLogPerInch() / 1000);
    InvalidateDocRect(NULL, &r);
}

// Releases everything the run holds; with keep the vertices go to out.
int FinishRun(Run& run, POINT** out, bool keep)
{
    StopHoldTimer(run);
    LeaveFreehand(run);
    if (run.mode == POLYLINE_MEASURE) {
        ::SetBkMode(run.dc, run.oldBkMode);
        ::SelectObject(run.dc, run.oldFont);
        ::DeleteObject(run.font);
    }
    ::ReleaseDC(run.window, run.dc);
    if (::GetCapture() == run.window)
        ::ReleaseCapture();
    if (Shell().showExtent)
        Shell().showExtent(NULL);
    delete g_state.tracer;
    g_state.tracer = NULL;
    g_state.traceStart = -1;
    int count = keep ? g_state.count : 0;
    POINT* vertices = g_state.vertices;
    g_state.vertices = NULL;
    g_state.count = g_state.capacity = 0;
    if (count == 0) {
        MemFree(vertices);
    } else {
        *out = (POINT*)MemRealloc(vertices, sizeof(POINT) * count);
    }
    // The distance labels can lie outside the polyline's bounds, so every view is repainted whole.
    if (run.mode == POLYLINE_MEASURE)
        InvalidateDocRect(NULL, NULL);
    return count;
}

// The loop; returns whether the vertices are kept.
bool RunInput(Run& run)
{
    MSG msg;
    for (;;) {
        const BOOL got = ::GetMessageA(&msg, run.window, 0, 0);
        if (got == 0) {
            ::PostQuitMessage((int)msg.wParam);
            return true;
        }
        if (got < 0)
            return true;
        switch (msg.message) {
        case WM_LBUTTONDOWN: {
            StartHoldTimer(run);
            bool appended = false;
            // The casts keep the sign: while the mouse is captured, a point left of the window
            // arrives as 0xFFFB, which is -5.
            AddPolylineVertex(run, {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)}, (msg.wParam & MK_CONTROL) != 0,
                              &appended);
            if (run.mode == POLYLINE_MEASURE && appended && g_state.count >= 2)
                AddSegment(run, g_state.vertices[g_state.count - 2], LastVertex(), 1.0, LastVertex());
            break;
        }
        case WM_LBUTTONUP:
            StopHoldTimer(run);
            EndTrace(run);
            LeaveFreehand(run);
            break;
        case WM_TIMER:
            // The timer serves once per press: when it fires, the button has been held long enough
            // and the input turns to freehand.
            StopHoldTimer(run);
            if (!run.freehand) {
                run.freehand = TRUE;
                if (Shell().clearPane)
                    Shell().clearPane(2);
                const UINT id = run.mode == POLYLINE_MEASURE ? IDC_FREEHAND_MEASURE : IDC_FREEHAND;
                run.savedCursor = run.doc->SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)));
            }
            break;
        case WM_MOUSEMOVE: {
            POINT device = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            POINT shown = device;
            ::DPtoLP(run.dc, &shown, 1);
            SnapToRuler(&shown);
            if (Shell().showCursorPosition)
                Shell().showCursorPosition(shown.x, shown.y);
            if (run.view->m_bRulersVisible)
                MoveRulerMarks(shown.x, shown.y);
            RECT client;
            ::GetClientRect(run.window, &client);
            // The outermost pixels count as outside: with a client width of 640, x from 1 to 638
            // is inside.
            if (!(client.left < device.x && device.x < client.right - 1 && client.top < device.y &&
                  device.y < client.bottom - 1) &&
                g_state.count > 0) {
                // The band must go before the scroll moves the pixels it was drawn on. The
                // committed line is drawn again afterwards, because RedrawPolylineFeedback
                // restores just the marker and the trace highlight.
                CollapseRubberBand(run);
                run.view->AutoScrollToPoint(run.dc, &device, true);
                if (g_state.count > 1) {
                    const int rop = ::SetROP2(run.dc, R2_COPYPEN);
                    ::Polyline(run.dc, g_state.vertices, g_state.count);
                    ::SetROP2(run.dc, rop);
                }
            }
            if (!run.freehand) {
                MoveRubberBand(run, device, true);
                if (run.mode == POLYLINE_MEASURE && g_state.count > 0) {
                    // The open segment is added for display only; run.total changes when a vertex
                    // is appended or removed.
                    const POINT p = ToConstrainedLogicalPoint(run.dc, device);
                    double d = 0.0;
                    if (MeasurePageSegment(LastVertex(), p, &d))
                        ShowDistance(run, p, run.total + d);
                }
            } else if (!(msg.wParam & MK_CONTROL)) {
                CollapseRubberBand(run);
                bool appended = false;
                AddPolylineVertex(run, device, false, &appended);
                if (run.mode == POLYLINE_MEASURE && appended && g_state.count >= 2)
                    AddSegment(run, g_state.vertices[g_state.count - 2], LastVertex(), 1.0, LastVertex());
            } else if (g_state.traceStart >= 0) {
                // Saved before the step, which may drop this vertex; its segment is then
                // subtracted from the total.
                const POINT removed = g_state.count > 0 ? LastVertex() : POINT{0, 0};
                const int step = TraceStep(run, device);
                if (run.mode == POLYLINE_MEASURE) {
                    if (step == 1 && g_state.count >= 2)
                        AddSegment(run, g_state.vertices[g_state.count - 2], LastVertex(), 1.0, LastVertex());
                    else if (step == -1 && g_state.count >= 1)
                        AddSegment(run, LastVertex(), removed, -1.0, removed);
                }
            }
            break;
        }
        case WM_RBUTTONDOWN: {
            // During a trace only TraceStep may take vertices back.
            if (g_state.traceStart >= 0 || g_state.count == 0)
                break;
            CollapseRubberBand(run);
            const POINT removed = LastVertex();
            --g_state.count;
            if (g_state.count == 0) {
                DrawStartMarker(run.dc, removed, true);
                return false;
            }
            const POINT last = LastVertex();
            // The removed segment now takes the place of the band, so the next move inverts it.
            g_state.bandEnd = removed;
            g_state.lastAppended = last;
            MoveCursorToPoint(run.window, run.dc, last);
            if (run.mode == POLYLINE_MEASURE)
                AddSegment(run, last, removed, -1.0, removed);
            // The extra unit on each side keeps the rectangle of a level or upright segment from
            // being empty, which InvalidateDocRect would ignore: (100, 50) to (300, 50) gives 99,
            // 49, 301, 51.
            RECT r = {std::min(last.x, removed.x) - 1, std::min(last.y, removed.y) - 1, std::max(last.x, removed.x) + 1,
                      std::max(last.y, removed.y) + 1};
            InvalidateDocRect(run.dc, &r);
            break;
        }
        case WM_LBUTTONDBLCLK:
            // A double-click ends the input like Return; its first click has already gone through
            // the button-down case.
            msg.message = WM_KEYDOWN;
            msg.wParam = VK_RETURN;
            [[fallthrough]];
        case WM_KEYDOWN:
            if (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) {
                // Neither key ends the input while a trace is running.
                if (g_state.traceStart >= 0)
                    break;
                const bool keep = msg.wParam == VK_RETURN;
                EraseFeedback(run);
                return keep;
            }
            KeyboardMouseHook(run.window, msg.message, msg.wParam, msg.lParam);
            break;
        case WM_KEYUP:
            // Releasing a key, such as Ctrl, ends the trace, while freehand drawing goes on as
            // long as the button is down.
            EndTrace(run);
            KeyboardMouseHook(run.window, msg.message, msg.wParam, msg.lParam);
            break;
        default:
            break;
        }
    }
}

} // namespace

void ConstrainToAngleStep(POINT last, POINT* point)
{
    const long long dx = (long long)point->x - last.x, dy = (long long)point->y - last.y;
    // The slope in thousandths picks the direction: 414 and 2414 are the tangents of 22.5 and 67.5
    // degrees. An offset of (10, 3) gives 300 and becomes level; (10, -7) gives -700 and becomes
    // (7, -7), the longer side cut to the shorter; (2, 10) gives 5000 and becomes upright. A zero
    // dx gets a huge slope, which avoids the division and also ends upright.
    const long long s = dx == 0 ? 0x0FFFFFFF : 1000 * dy / dx;
    if (s > -414 && s <= 414) {
        point->y = last.y;
    } else if (s > -2414 && s <= 2414) {
        if (std::llabs(dx) > std::llabs(dy))
            point->x = (LONG)(last.x + (dx < 0 ? -std::llabs(dy) : std::llabs(dy)));
        else
            point->y = (LONG)(last.y + (dy < 0 ? -std::llabs(dx) : std::llabs(dx)));
    } else {
        point->x = last.x;
    }
}

BOOL MeasurePageSegment(POINT a, POINT b, double* out)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (!doc)
        return FALSE;
    const tagGPOINT page[2] = {{(double)a.x, (double)a.y}, {(double)b.x, (double)b.y}};
    tagGPOINT map[2];
    PageToMapGPoints(page, map, 2);
    CProjection& projection = doc->m_mapSettings.projection;
    // Without a projection the map coordinates are plain, so the straight distance counts: offsets
    // of 3 and 4 give 5. Otherwise the points are turned back by the inverse projection, if a type
    // is set, and measured along the great circle. When the inverse fails, out stays unwritten.
    if (!IsProjectionDefined(&projection.m_params)) {
        *out = std::fabs(std::hypot(map[1].x - map[0].x, map[1].y - map[0].y));
        return TRUE;
    }
    if (IsProjectionTypeSet(&projection.m_params) && projection.Inverse(map, 2) != 1)
        return FALSE;
    double d = 0.0;
    GetGreatCircleDistance(map[0], map[1], &d, doc->GetDistUnits());
    *out = d;
    return TRUE;
}

void SetFreehandHoldDelay(UINT ms)
{
    g_holdDelay = ms;
}

int TrackPolylineInput(HWND window, UINT flags, int x, int y, POINT** out, int mode)
{
    // Checked before any state changes, so a refused call leaves the running input as it was.
    if (g_state.vertices)
        THROW_ERROR(5000);
    CPlotView* view = dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(window));
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (!view || !doc)
        THROW_ERROR(5000);
    g_state.count = g_state.capacity = 0;
    g_state.traceStart = -1;
    // Lives until the function returns and so spans the whole modal loop, in which the current
    // document is asked for repeatedly.
    CCurrentDocGuard guard(doc, view);
    ::SetFocus(window);
    ::SetCapture(window);
    Run run{window, view, doc, CZoomView::GetPreparedDC(window), mode};
    POINT h[2] = {{0, 0}, {25, 0}};
    ::DPtoLP(run.dc, h, 2);
    // The logical width of 25 pixels serves both as the label's offset and as its font height.
    run.labelSize = run.h = h[1].x - h[0].x;
    if (mode == POLYLINE_MEASURE) {
        LOGFONTA lf = {};
        lf.lfHeight = -std::abs(run.labelSize);
        lf.lfWeight = 600;
        lf.lfItalic = TRUE;
        strcpy(lf.lfFaceName, "arial");
        run.font = ::CreateFontIndirectA(&lf);
        run.oldFont = ::SelectObject(run.dc, run.font);
        run.oldBkMode = ::SetBkMode(run.dc, TRANSPARENT);
    }
    ::SetROP2(run.dc, R2_NOT);
    bool keep = false;
    try {
        // Present from the start: a second input is refused.
        g_state.vertices = (POINT*)MemAlloc(0);
        g_state.tracer = new CBoundaryTracer(CurrentList());
        // The button is already down on entry, so holding this first press leads to freehand
        // drawing as well.
        StartHoldTimer(run);
        bool appended = false;
        AddPolylineVertex(run, {x, y}, (flags & MK_CONTROL) != 0, &appended);
        if (g_state.count == 1)
            DrawStartMarker(run.dc, g_state.vertices[0], false);
        keep = RunInput(run);
    } catch (CException*) {
        // The timer, capture, context and array are released before the exception goes on to the
        // caller.
        FinishRun(run, out, false);
        throw;
    }
    return FinishRun(run, out, keep);
}

// Meant for a context just painted over: marker and highlight are drawn inverting, so a call
// without a paint before it would erase them.
void RedrawPolylineFeedback(HDC dc)
{
    if (!g_state.vertices || g_state.count <= 0)
        return;
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    const COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
    DrawStartMarker(dc, g_state.vertices[0], false);
    if (g_state.traceStart >= 0) {
        const int rop = ::SetROP2(dc, R2_NOT);
        if (CPlotView* view = dynamic_cast<CPlotView*>(GetCurrentPlotView(TRUE)))
            DrawTraceHighlight(dc, view, g_state.traceStart, g_state.count - 1);
        ::SetROP2(dc, rop);
    }
    ::SetBkColor(dc, oldBk);
    ::SelectObject(dc, oldPen);
}

void InstallPolylineInput()
{
    GetPlotViewHooks().redrawPolylineFeedback = RedrawPolylineFeedback;
}
