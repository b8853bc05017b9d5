// Reshape: a capture loop over the view's own messages. The edited objects are hidden and drawn
// as black outlines with an inverted square on every vertex; the records keep every vertex in
// page coordinates until the end writes them back.
#include "Reshape.h"
#include "CaptureInput.h"
#include "EditFrame.h"
#include "core/geom/GeomRect.h"
#include "core/geom/GeomSegment.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/BoundaryTracer.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"
#include "view/Ruler.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Exact comparison of the doubles, with no tolerance. Two objects share a vertex here only if
// their page coordinates agree to the last bit.
bool Same(const tagGPOINT& a, const tagGPOINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// Accepts the segment in either direction, because two adjoining outlines may run along their
// common edge in opposite senses.
bool SameSegment(const tagGPOINT& a, const tagGPOINT& b, const tagGPOINT& c, const tagGPOINT& d)
{
    return (Same(a, c) && Same(b, d)) || (Same(a, d) && Same(b, c));
}

// The contour counts of an area as stored (a one-part area has its vertex count).
std::vector<UINT> StoredCounts(DL_Area* area)
{
    if (area->m_nContours > 1 && area->m_pContourSizes)
        return std::vector<UINT>(area->m_pContourSizes, area->m_pContourSizes + area->m_nContours);
    return std::vector<UINT>(1, area->m_nVertices);
}

// The object's own transform, or identity when it has none, so that callers can multiply without
// asking.
GMAT3 ObjectMatrix(DisplayObject* object)
{
    GMAT3 m;
    if (object->m_pTransform)
        m.SetFromGMAT2(*object->m_pTransform);
    else
        m.SetIdentity();
    return m;
}

// Page coordinates of the object's vertices in a separate vector; the stored array is not written.
// Empty when the object has no vertices.
std::vector<tagGPOINT> TransformedVertices(DisplayObject* object)
{
    tagGPOINT* v = NULL;
    const int n = object->GetVertices(&v);
    std::vector<tagGPOINT> out;
    if (n > 0 && v) {
        out.assign(v, v + n);
        ObjectMatrix(object).Transform(out.data(), out.data(), n);
    }
    return out;
}

// An empty input leaves the rectangle in its SetEmpty state.
tagGRECT BoundsOf(const std::vector<tagGPOINT>& points)
{
    GRECT r;
    r.SetEmpty();
    for (const tagGPOINT& p : points)
        r.Include(p);
    return r;
}

// Shared by the tracker and the window procedure, which has no other way to reach the tracker. One
// pair serves one tracker at a time: the constructor fills it in and the destructor clears the
// flag pointer.
BOOL* s_stopFlag;
WNDPROC s_viewProc;

// Only WM_CANCELMODE matters while reshaping; everything goes on to the view.
LRESULT CALLBACK ReshapeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The flag alone would not be seen while the loop waits for a message, so an empty one is
    // posted to bring it round to its test. The cancelled flag is not set here, so the edits made
    // so far are still applied.
    if (message == WM_CANCELMODE && s_stopFlag) {
        *s_stopFlag = TRUE;
        ::PostMessageA(window, WM_NULL, 0, 0);
    }
    return ::CallWindowProcA(s_viewProc, window, message, wParam, lParam);
}

void SetStatusPane(int pane, const char* text)
{
    if (GetPlotViewShell().setPaneText)
        GetPlotViewShell().setPaneText(pane, text);
}

} // namespace

// True for exactly one selected object that is a boundary. The scan stops at the second selected
// object.
BOOL IsReshapeEnabled()
{
    DisplayList* list = EditList();
    if (!list)
        return FALSE;
    DisplayObject* only = NULL;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        if (only)
            return FALSE;
        only = object;
    }
    return only && only->IsBoundary();
}

// Checks the selection, opens the undo scope and runs the loop. The scope must be open before
// RunReshape, since the tracker's Apply records the old vertices into it; after Esc it is ended
// with FALSE.
BOOL ReshapeSelectedObject()
{
    DisplayList* list = EditList();
    DisplayObject* only = NULL;
    int selected = 0;
    if (list)
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->IsSelected()) {
                ++selected;
                only = object;
            }
        }
    // The count is tested first, so the pointer is only followed when exactly one object was
    // found. A missing list leaves the count at 0 and ends here too.
    if (selected != 1 || !only->IsBoundary())
        return REPORT_ERROR(5089);
    PlotLayer* layer = EditLayer();
    if (layer && layer->m_wMapType == RESHAPE_PRISM_MAP)
        return REPORT_ERROR(5090);
    CSelectionHandlesGuard handles(TRUE);
    CUndoScope scope(IDS_UNDO_RESHAPE);
    const BOOL changed = RunReshape(only);
    if (changed) {
        const DocumentListener& events = GetDocumentEvents();
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(EditDocument(list));
    }
    scope.End(changed);
    // The tracker's vertex and distance texts give way to the selection's text and size.
    RefreshSelectionText();
    return changed;
}

// Returns FALSE if the view or object is missing, the tracker refuses the object, or Esc ended the
// loop. Each other ending, such as Enter, a double click, a press outside the client area or
// WM_CANCELMODE, applies the edits and returns TRUE, even if no vertex was moved.
BOOL RunReshape(DisplayObject* object)
{
    CPlotView* view = EditView();
    if (!view || !object)
        return FALSE;
    CReshapeTracker tracker(view);
    if (!tracker.Init(object))
        return FALSE;
    const HWND window = view->m_hWnd;
    PaintViewNow(window);
    SetStatusPane(2, "");
    tracker.DrawOutlines();
    tracker.DrawEveryHandle(FALSE);
    ::SetFocus(window);
    ::SetCapture(window);
    tracker.m_bStop = FALSE;
    MSG msg;
    while (!tracker.m_bStop && ReadCaptureMessage(window, &msg)) {
        // The casts to short keep the sign: with the mouse captured, a point left of or above the
        // window is negative. A low word of 0xFFFB has to read as -5, not 65531. For key messages
        // the value is meaningless and not used.
        const POINT device = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        BOOL go = TRUE;
        switch (msg.message) {
        case WM_LBUTTONDOWN:
            go = tracker.OnLButtonDown((UINT)msg.wParam, device);
            break;
        case WM_KEYDOWN:
            // A key that ends the loop is not passed on to the hook.
            go = tracker.OnKeyDown((UINT)msg.wParam);
            if (go)
                KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        case WM_KEYUP:
            tracker.OnKeyUp((UINT)msg.wParam);
            KeyboardMouseHook(window, msg.message, msg.wParam, msg.lParam);
            break;
        case WM_MOUSEMOVE: {
            POINT logical = device;
            view->ClientDPtoLP(&logical, 1);
            SnapToRuler(&logical);
            if (GetPlotViewShell().showCursorPosition)
                GetPlotViewShell().showCursorPosition(logical.x, logical.y);
            if (view->m_bRulersVisible)
                MoveRulerMarks(logical.x, logical.y);
            tracker.OnMouseMove((UINT)msg.wParam, device);
            break;
        }
        case WM_LBUTTONUP:
            tracker.OnLButtonUp((UINT)msg.wParam, device);
            break;
        case WM_LBUTTONDBLCLK:
            go = FALSE;
            break;
        default:
            break;
        }
        if (!go)
            break;
    }
    ::ReleaseCapture();
    // Needed after Esc as well, because it is Apply that gives the hidden objects their flags
    // back.
    tracker.Apply();
    return !tracker.m_cancelled;
}

// Swaps in the document's cursor and the view's window procedure for the tracker's lifetime; the
// destructor puts both back. The tracker must therefore not outlive the window.
CReshapeTracker::CReshapeTracker(CPlotView* view)
    : m_contour(-1), m_first(-1), m_end(-1), m_current(-1), m_dragging(FALSE), m_cancelled(FALSE), m_bStop(FALSE),
      m_view(view), m_window(view->m_hWnd), m_dc(view->GetPreparedDC()), m_hx(0), m_hy(0), m_cursor(NULL),
      m_previousCursor(NULL), m_dragStart({0, 0}), m_erasePen(NULL), m_previousProc(NULL)
{
    const POINT* ppi = CAppSettings::GetScreenResolution();
    // Half the handle size in pixels, rounded by MulDiv. A size of 60 at 96 pixels per inch gives
    // 5760 / 2000 = 2.88, so 3, and the drawn square is 3 + 1 + 3 = 7 pixels wide.
    m_hx = MulDiv(CAppSettings::GetHandleSize(), ppi->x, 2000);
    m_hy = MulDiv(CAppSettings::GetHandleSize(), ppi->y, 2000);
    m_touched.SetEmpty();
    m_cursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_RESHAPE_CURSOR));
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        m_previousCursor = doc->SetCursor(m_cursor);
    // The stop flag is a member of this tracker, so the pointer is valid only until the destructor
    // clears it.
    s_stopFlag = &m_bStop;
    s_viewProc = m_previousProc = (WNDPROC)::SetWindowLongPtrA(m_window, GWLP_WNDPROC, (LONG_PTR)ReshapeWindowProc);
    // Pen in the window colour. MoveVertex draws over the old segments with it instead of
    // repainting the view for each mouse move.
    m_erasePen = ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_WINDOW));
}

// Undoes the constructor's changes. The window procedure goes back before the stop flag pointer is
// cleared, so no later message reaches a flag that is gone.
CReshapeTracker::~CReshapeTracker()
{
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->SetCursor(m_previousCursor);
    ::SetWindowLongPtrA(m_window, GWLP_WNDPROC, (LONG_PTR)m_previousProc);
    s_stopFlag = NULL;
    ::ReleaseDC(m_window, m_dc);
    ::DeleteObject(m_erasePen);
}

// The edited object must be added first: record 0 is taken as the main one everywhere else, and
// the neighbours are found by comparing with its vertices. On a refusal the objects hidden so far
// are shown again.
BOOL CReshapeTracker::Init(DisplayObject* object)
{
    if (AddObjectRecord(object) && AddNeighbourRecords())
        return TRUE;
    ShowHidden();
    return FALSE;
}

// Restores the flags as they were saved instead of just clearing the hidden bit, so an object that
// was already hidden stays hidden.
void CReshapeTracker::ShowHidden()
{
    for (ReshapeRecord& r : m_records) {
        r.object->m_flags = r.savedFlags;
        InvalidatePage(&r.object->m_rect);
    }
    m_records.clear();
    PaintViewNow(m_window);
}

// Hides one object and stores its flags, matrix and page vertices. An area with inconsistent
// contour data throws before anything is hidden; a curve with fewer than two vertices is refused
// with FALSE, and Init then cleans up.
BOOL CReshapeTracker::AddObjectRecord(DisplayObject* object)
{
    ReshapeRecord r;
    r.object = object;
    r.matrix = ObjectMatrix(object);
    // Must be read before the hidden bit is set below, or restoring would leave the object hidden.
    r.savedFlags = object->m_flags;
    r.neighbourBits = 0;
    r.closed = object->IsArea();
    r.previous = r.moving = r.next = tagGPOINT{0, 0};
    tagGPOINT* v = NULL;
    const int n = object->GetVertices(&v);
    std::vector<UINT> counts(1, (UINT)n);
    if (object->IsArea()) {
        DL_Area* area = static_cast<DL_Area*>(object);
        if (!v || (area->m_nContours > 1 && !area->m_pContourSizes) || area->m_nContours == 0)
            THROW_ERROR(5000);
        counts = StoredCounts(area);
    }
    // Hidden first, so that a refusal below shows it again with the others.
    object->m_flags |= DOF_HIDDEN;
    InvalidatePage(&object->m_rect);
    m_records.push_back(r);
    if (!object->IsArea() && (!v || n < 2))
        return FALSE;
    // Fills the copy inside the vector; the local record was only the source for push_back.
    return BuildRecordVertices(m_records.back(), v, counts.data(), (int)counts.size());
}

// Transforms each contour to page coordinates and makes every ring explicitly closed. A triangle
// stored as A B C becomes A B C A with a count of 4, while one already stored as A B C A is left
// as it is. The index code below relies on this closing copy. Returns FALSE for a ring of fewer
// than three stored vertices.
BOOL CReshapeTracker::BuildRecordVertices(ReshapeRecord& r, const tagGPOINT* vertices, const UINT* counts, int contours)
{
    UINT first = 0;
    for (int k = 0; k < contours; ++k) {
        const UINT n = counts[k];
        if (r.closed && n < 3)
            return FALSE;
        std::vector<tagGPOINT> contour(vertices + first, vertices + first + n);
        r.matrix.Transform(contour.data(), contour.data(), (int)n);
        if (r.closed && !Same(contour.front(), contour.back()))
            contour.push_back(contour.front());
        r.vertices.insert(r.vertices.end(), contour.begin(), contour.end());
        r.counts.push_back((UINT)contour.size());
        first += n;
    }
    return TRUE;
}

// Adds each boundary that has at least one vertex exactly equal to a vertex of the main object.
// The tests go from cheap to costly: object rectangles, then the main object's bounds, then a
// comparison of vertex pairs.
BOOL CReshapeTracker::AddNeighbourRecords()
{
    DisplayObject* main = m_records[0].object;
    DisplayList* list = main->GetOwnerList() ? main->GetOwnerList() : EditList();
    const tagGRECT bounds = BoundsOf(m_records[0].vertices);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* other = list->GetNextObject(pos);
        if (other == main || !other->IsBoundary() || !RectsOverlap(&other->m_rect, &main->m_rect))
            continue;
        bool shares = false;
        for (const tagGPOINT& p : TransformedVertices(other)) {
            if (p.x < bounds.left || p.x > bounds.right || p.y < bounds.top || p.y > bounds.bottom)
                continue;
            for (const tagGPOINT& q : m_records[0].vertices)
                if (Same(p, q)) {
                    shares = true;
                    break;
                }
            if (shares)
                break;
        }
        // Adding a record may move the vector's contents, so no reference into the records may be
        // held across this call. The loops over record 0 have ended by now.
        if (shares && !AddObjectRecord(other))
            return FALSE;
    }
    return TRUE;
}

// Turns an index into the joined vertex array into its contour, with first inclusive and end
// exclusive. With counts 5 and 4, index 6 gives contour 1, first 5 and end 9. An index past the
// last contour throws.
int CReshapeTracker::ContourOf(const ReshapeRecord& r, int index, int* first, int* end)
{
    int start = 0;
    for (size_t k = 0; k < r.counts.size(); ++k) {
        const int stop = start + (int)r.counts[k];
        if (index < stop) {
            *first = start;
            *end = stop;
            return (int)k;
        }
        start = stop;
    }
    THROW_ERROR(5000);
}

// First entry equal to the point, or -1. Neighbours are matched by position, since their indices
// have nothing to do with those of the main object.
int CReshapeTracker::FindEntry(const ReshapeRecord& r, const tagGPOINT& p)
{
    int start = 0;
    for (UINT count : r.counts) {
        // The last entry of every contour is left out: a ring's closing copy follows its first
        // vertex anyway, and a curve's end stays where it is.
        for (int i = start; i < start + (int)count - 1; ++i)
            if (Same(r.vertices[i], p))
                return i;
        start += (int)count;
    }
    return -1;
}

// Rounds first, because the GDI conversion takes whole logical units.
POINT CReshapeTracker::ToDevice(const tagGPOINT& p) const
{
    POINT d = {RoundToCoord(p.x), RoundToCoord(p.y)};
    ::LPtoDP(m_dc, &d, 1);
    return d;
}

// The page rectangle covered by a handle at this point, with the same pixel extents as DrawHandle
// uses. The corners are sorted after the conversion, since the mapping may turn the y axis round
// and swap top and bottom.
RECT CReshapeTracker::HandleRect(const tagGPOINT& p) const
{
    const POINT d = ToDevice(p);
    POINT corners[2] = {{d.x - m_hx, d.y - m_hy}, {d.x + 1 + m_hx, d.y + 1 + m_hy}};
    ::DPtoLP(m_dc, corners, 2);
    RECT r = {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    return r;
}

// Puts one handle square around the pointer and looks for a vertex inside it, which saves
// converting every vertex to pixels. Only the main object is searched, the lowest index wins where
// handles overlap, and -1 means no hit.
int CReshapeTracker::HitVertex(POINT logical)
{
    const ReshapeRecord& r = m_records[0];
    const RECT square = HandleRect(tagGPOINT{(double)logical.x, (double)logical.y});
    int start = 0;
    for (UINT count : r.counts) {
        // A ring's closing copy is left out, so the shared corner is always reported under its
        // first index. MoveVertex and DeleteVertex depend on this to keep the copy in step.
        const int last = start + (int)count - (r.closed ? 1 : 0);
        for (int i = start; i < last; ++i) {
            const tagGPOINT& p = r.vertices[i];
            if (p.x >= square.left && p.x <= square.right && p.y >= square.top && p.y <= square.bottom)
                return i;
        }
        start += (int)count;
    }
    return -1;
}

void CReshapeTracker::FindContour(int index)
{
    m_contour = ContourOf(m_records[0], index, &m_first, &m_end);
}

// Keeps the contour range in step with the current vertex. MoveVertex reads that range without
// looking it up again, so a vertex to be dragged has to be set through here.
void CReshapeTracker::SetCurrentVertex(int index)
{
    m_current = index;
    if (index >= 0)
        FindContour(index);
}

// Returns FALSE only for a press outside the client area, which ends the loop. With Ctrl a vertex
// is inserted first, and the same press then goes on to the hit test, so the new vertex can be
// dragged at once.
BOOL CReshapeTracker::OnLButtonDown(UINT flags, POINT device)
{
    RECT client;
    ::GetClientRect(m_window, &client);
    if (!::PtInRect(&client, device))
        return FALSE;
    m_touched.SetEmpty();
    POINT logical = device;
    m_view->ClientDPtoLP(&logical, 1);
    if (flags & MK_CONTROL) {
        ::SetCursor(m_cursor);
        // The insertion may shift the indices, so the old current vertex would point at the wrong
        // entry. With none current, the redraw also shows all handles hollow.
        m_current = -1;
        InsertVertex(flags, tagGPOINT{(double)logical.x, (double)logical.y});
    }
    const int hit = HitVertex(logical);
    if (hit < 0)
        return TRUE;
    const BOOL wasCurrent = hit == m_current;
    // Handles are inverted, so drawing the filled one a second time removes it, and the hollow one
    // is then drawn in its place.
    if (m_current >= 0 && !wasCurrent) {
        DrawHandle(m_current, TRUE);
        DrawHandle(m_current, FALSE);
    }
    SetCurrentVertex(hit);
    m_dragging = TRUE;
    m_dragStart = logical;
    // Its handle goes for the drag.
    DrawHandle(hit, wasCurrent);
    return TRUE;
}

// Shows the vertex under the pointer at any time and moves the current one during a drag. Inside
// the window only the changed segments are drawn; at its edge the view scrolls and everything is
// drawn again.
void CReshapeTracker::OnMouseMove(UINT flags, POINT device)
{
    POINT logical = device;
    m_view->ClientDPtoLP(&logical, 1);
    const int under = HitVertex(logical);
    char text[32] = "";
    if (under >= 0)
        snprintf(text, sizeof text, "On vertex %d", under);
    SetStatusPane(0, text);
    if (!m_dragging)
        return;
    // Alt without Ctrl: onto the nearest vertex of another object.
    if (::GetKeyState(VK_MENU) < 0 && !(flags & MK_CONTROL)) {
        DisplayObject* main = m_records[0].object;
        CBoundaryTracer tracer(main->GetOwnerList() ? main->GetOwnerList() : EditList());
        DisplayObject* object = NULL;
        int index = 0;
        POINT at = logical;
        // The main object is passed to the search so that the dragged vertex is not drawn to its
        // own outline; if nothing is found, the pointer's position stands.
        if (tracer.FindNearestVertex(logical, main, &object, &index, &at))
            logical = at;
    }
    RECT client;
    ::GetClientRect(m_window, &client);
    // The outermost pixels count as outside, so scrolling starts even where the pointer cannot
    // leave the window. In a client area 800 wide, x from 1 to 798 is inside.
    client.right -= 1;
    client.bottom -= 1;
    if (device.x > client.left && device.x < client.right && device.y > client.top && device.y < client.bottom) {
        MoveVertex(flags, logical.x, logical.y);
        return;
    }
    POINT at = device;
    m_view->AutoScrollToPoint(m_dc, &at, true);
    POINT moved = at;
    m_view->ClientDPtoLP(&moved, 1);
    MoveVertex(flags, moved.x, moved.y);
    // Scrolling changes the mapping, so the outlines and handles are drawn afresh. That also draws
    // the dragged vertex's handle, and the second inversion below takes it away again.
    Redraw(FALSE);
    DrawHandle(m_current, FALSE);
}

void CReshapeTracker::OnLButtonUp(UINT, POINT)
{
    if (!m_dragging)
        return;
    m_dragging = FALSE;
    SetStatusPane(2, "");
    // Brings back the handle removed for the drag, now filled to mark the current vertex.
    Redraw(TRUE);
}

// FALSE ends the loop. Enter and Esc differ only in the cancelled flag, which makes Apply drop the
// edits.
BOOL CReshapeTracker::OnKeyDown(UINT key)
{
    switch (key) {
    case VK_RETURN:
        return FALSE;
    case VK_ESCAPE:
        m_cancelled = TRUE;
        return FALSE;
    case VK_DELETE:
        // With Shift the vertex goes from the main object only; without it, matching vertices of
        // the neighbours go too.
        DeleteVertex(::GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    case VK_CONTROL:
        if (!m_dragging)
            ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_RESHAPE_INSERT_CURSOR)));
        return TRUE;
    default:
        return TRUE;
    }
}

void CReshapeTracker::OnKeyUp(UINT key)
{
    if (key == VK_CONTROL)
        ::SetCursor(m_cursor);
}

// Records the vertex and the far ends of the segments that move with it. Bit 0x01 stands for the
// previous segment and 0x02 for the next; an end of a curve has only one of them.
void CReshapeTracker::SetMovingPoints(ReshapeRecord& r, int index)
{
    int first, end;
    ContourOf(r, index, &first, &end);
    r.moving = r.vertices[index];
    r.neighbourBits = 0;
    if (r.closed) {
        // Before the first vertex of a ring comes the entry ahead of the closing copy. In A B C A,
        // with first 0 and end 4, that is index 2, C; index 3 would be A itself and give a segment
        // of no length.
        r.previous = r.vertices[index == first ? end - 2 : index - 1];
        r.next = r.vertices[index + 1];
        r.neighbourBits = 0x03;
        return;
    }
    if (index > first) {
        r.previous = r.vertices[index - 1];
        r.neighbourBits |= 0x01;
    }
    if (index < end - 1) {
        r.next = r.vertices[index + 1];
        r.neighbourBits |= 0x02;
    }
}

// Draws the one or two segments whose bits are set, once with the erase pen at the old place and
// once in black at the new one.
void CReshapeTracker::DrawMovingSegments(const ReshapeRecord& r, HPEN pen)
{
    HGDIOBJ old = ::SelectObject(m_dc, pen);
    const int rop = ::SetROP2(m_dc, R2_COPYPEN);
    const POINT m = {RoundToCoord(r.moving.x), RoundToCoord(r.moving.y)};
    if (r.neighbourBits & 0x01) {
        ::MoveToEx(m_dc, RoundToCoord(r.previous.x), RoundToCoord(r.previous.y), NULL);
        ::LineTo(m_dc, m.x, m.y);
    }
    if (r.neighbourBits & 0x02) {
        ::MoveToEx(m_dc, m.x, m.y, NULL);
        ::LineTo(m_dc, RoundToCoord(r.next.x), RoundToCoord(r.next.y));
    }
    ::SetROP2(m_dc, rop);
    ::SelectObject(m_dc, old);
}

// Moves the current vertex and, without Shift, each equal vertex of the neighbours. The order
// matters: collect the old segments, erase them, store the new point, then draw. Storing first
// would lose the old positions needed for matching and erasing.
void CReshapeTracker::MoveVertex(UINT flags, int x, int y)
{
    if (m_current < 0)
        return;
    if (GetPlotViewShell().showDelta)
        GetPlotViewShell().showDelta(x - m_dragStart.x, y - m_dragStart.y);
    // Keeps the vertex within the allowed coordinates, also when the pointer is dragged far
    // outside the window.
    POINT p = {std::max(CAppSettings::GetMinCoord(), std::min(CAppSettings::GetMaxCoord(), x)),
               std::max(CAppSettings::GetMinCoord(), std::min(CAppSettings::GetMaxCoord(), y))};
    SnapToRuler(&p);
    const BOOL shift = (flags & MK_SHIFT) != 0;
    ReshapeRecord& main = m_records[0];
    // A copy, not a reference: the neighbours are still compared with the old position after the
    // main vertex has been overwritten.
    const tagGPOINT old = main.vertices[m_current];
    SetMovingPoints(main, m_current);
    for (size_t k = 1; k < m_records.size(); ++k) {
        ReshapeRecord& r = m_records[k];
        const int at = FindEntry(r, old);
        if (at < 0) {
            r.neighbourBits = 0;
            continue;
        }
        SetMovingPoints(r, at);
        // With Shift the neighbour stays where it is, so it keeps both bits and its old moving
        // point for the redraw at the end.
        if (shift)
            continue;
        // A segment shared with the main object is drawn once.
        if ((r.neighbourBits & 0x01) && ((main.neighbourBits & 0x01 && Same(r.previous, main.previous)) ||
                                         (main.neighbourBits & 0x02 && Same(r.previous, main.next))))
            r.neighbourBits &= ~0x01;
        if ((r.neighbourBits & 0x02) && ((main.neighbourBits & 0x01 && Same(r.next, main.previous)) ||
                                         (main.neighbourBits & 0x02 && Same(r.next, main.next))))
            r.neighbourBits &= ~0x02;
    }
    DrawMovingSegments(main, m_erasePen);
    if (!shift)
        for (size_t k = 1; k < m_records.size(); ++k)
            DrawMovingSegments(m_records[k], m_erasePen);
    const tagGPOINT to = {(double)p.x, (double)p.y};
    main.vertices[m_current] = to;
    // The first vertex of a ring is stored twice, so its closing copy moves too; otherwise the
    // ring would come apart.
    if (main.closed && m_current == m_first)
        main.vertices[m_end - 1] = to;
    main.moving = to;
    if (!shift)
        for (size_t k = 1; k < m_records.size(); ++k) {
            ReshapeRecord& r = m_records[k];
            int start = 0;
            for (UINT count : r.counts) {
                // No break here: a contour may pass through the same point more than once, and all
                // such entries before the last one move together.
                for (int i = start; i < start + (int)count - 1; ++i)
                    if (Same(r.vertices[i], old)) {
                        r.vertices[i] = to;
                        if (r.closed && i == start)
                            r.vertices[start + count - 1] = to;
                    }
                start += (int)count;
            }
            r.moving = to;
        }
    HPEN black = (HPEN)::GetStockObject(BLACK_PEN);
    DrawMovingSegments(main, black);
    for (size_t k = 1; k < m_records.size(); ++k)
        if (!shift)
            DrawMovingSegments(m_records[k], black);
        else if (m_records[k].neighbourBits) {
            // The erasing of the main segments went over the neighbour's copies of them.
            ReshapeRecord r = m_records[k];
            DrawMovingSegments(r, black);
        }
    GrowTouched(old);
}

// Puts the point into the nearest segment of the main object, comparing squared distances over all
// contours. Without Shift, neighbours that have the same segment get the point as well, so the
// common edge stays common.
void CReshapeTracker::InsertVertex(UINT flags, const tagGPOINT& p)
{
    ReshapeRecord& main = m_records[0];
    int bestContour = -1, bestSegment = -1, start = 0, bestStart = 0;
    double best = 0;
    for (size_t k = 0; k < main.counts.size(); ++k) {
        double d2;
        const int segment = FindNearestSegment(main.vertices.data() + start, (int)main.counts[k], &p, &d2);
        if (bestContour < 0 || d2 < best) {
            best = d2;
            bestContour = (int)k;
            bestSegment = segment;
            bestStart = start;
        }
        start += (int)main.counts[k];
    }
    if (bestContour < 0)
        return;
    const int count = (int)main.counts[bestContour];
    int at = bestStart + bestSegment + 1;
    BOOL appended = FALSE;
    // Past the end of an open curve the point is added after the last vertex instead of into the
    // last segment. With 3 vertices the last segment is 1: the point goes to index 2 within the
    // segment, or to index 3 if the end vertex is no farther away than the segment.
    if (!main.closed && bestSegment == count - 2) {
        const tagGPOINT& last = main.vertices[bestStart + count - 1];
        const double toLast = (p.x - last.x) * (p.x - last.x) + (p.y - last.y) * (p.y - last.y);
        if (toLast <= best) {
            at = bestStart + count;
            appended = TRUE;
        }
    }
    // Both ends are copied before the insertion, which may move the vertices in memory; they
    // identify the same segment in the neighbours.
    const tagGPOINT a = main.vertices[at - 1];
    const tagGPOINT b = appended ? a : main.vertices[at];
    main.vertices.insert(main.vertices.begin() + at, p);
    main.counts[bestContour] += 1;
    m_contour = bestContour;
    m_first = bestStart;
    m_end = bestStart + count + 1;
    if (!appended && !(flags & MK_SHIFT))
        for (size_t k = 1; k < m_records.size(); ++k) {
            ReshapeRecord& r = m_records[k];
            int s = 0;
            for (size_t c = 0; c < r.counts.size(); ++c) {
                for (int i = s; i + 1 < s + (int)r.counts[c]; ++i)
                    if (SameSegment(r.vertices[i], r.vertices[i + 1], a, b)) {
                        r.vertices.insert(r.vertices.begin() + i + 1, p);
                        r.counts[c] += 1;
                        break;
                    }
                s += (int)r.counts[c];
            }
        }
    GrowTouched(p);
    Redraw(FALSE);
}

// Removes the current vertex, and without Shift also the first match in each neighbour contour.
// Contours already at their smallest size are left alone, so a neighbour may keep a vertex that
// the main object loses.
void CReshapeTracker::DeleteVertex(BOOL shift)
{
    if (m_current < 0)
        return;
    ReshapeRecord& main = m_records[0];
    FindContour(m_current);
    const int count = m_end - m_first;
    // Counts include the closing copy: 4 entries are a triangle, the smallest ring, and 2 are a
    // single segment.
    if ((main.closed && count <= 4) || (!main.closed && count <= 2))
        return;
    const tagGPOINT old = main.vertices[m_current];
    const BOOL wasFirst = m_current == m_first;
    main.vertices.erase(main.vertices.begin() + m_current);
    main.counts[m_contour] -= 1;
    m_end -= 1;
    // The closing copy still holds the deleted point. Deleting the first of A B C D A leaves B C D
    // A, and the last entry is then set to B.
    if (main.closed && wasFirst)
        main.vertices[m_end - 1] = main.vertices[m_first];
    if (!shift)
        for (size_t k = 1; k < m_records.size(); ++k) {
            ReshapeRecord& r = m_records[k];
            int s = 0;
            for (size_t c = 0; c < r.counts.size(); ++c) {
                const int n = (int)r.counts[c];
                if (n > (r.closed ? 4 : 2))
                    for (int i = s; i < s + n - 1; ++i)
                        if (Same(r.vertices[i], old)) {
                            r.vertices.erase(r.vertices.begin() + i);
                            r.counts[c] -= 1;
                            // The same repair for a neighbour. With n the count before the
                            // deletion, the closing copy is now at s + n - 2: for 5 entries
                            // starting at 0, index 3.
                            if (r.closed && i == s)
                                r.vertices[s + n - 2] = r.vertices[s];
                            break;
                        }
                s += (int)r.counts[c];
            }
        }
    GrowTouched(old);
    // Keeps the current vertex on a selectable entry of the same contour. After D is deleted from
    // A B C D A, the end is 4 and the last selectable index is 2, so the current one goes from 3
    // to C.
    const int lastSelectable = m_end - 1 - (main.closed ? 1 : 0);
    m_current = std::min(m_current, lastSelectable);
    Redraw(TRUE);
}

void CReshapeTracker::GrowTouched(const tagGPOINT& old)
{
    m_touched.Include(old);
    for (const ReshapeRecord& r : m_records)
        m_touched.IncludeRect(BoundsOf(r.vertices));
}

// Invalidates the whole window; DrawOutlines then has it painted before anything is drawn on top.
void CReshapeTracker::Redraw(BOOL currentFilled)
{
    // The handles are inverted: they are drawn again only over a freshly painted view.
    ::InvalidateRect(m_window, NULL, TRUE);
    DrawOutlines();
    DrawEveryHandle(currentFilled);
}

// Paints pending areas first, since a later repaint would wipe out lines drawn now. R2_BLACK makes
// the lines black whatever pen is selected.
void CReshapeTracker::DrawOutlines()
{
    PaintViewNow(m_window);
    const int rop = ::SetROP2(m_dc, R2_BLACK);
    for (const ReshapeRecord& r : m_records) {
        int start = 0;
        for (UINT count : r.counts) {
            std::vector<POINT> line(count);
            for (UINT i = 0; i < count; ++i)
                line[i] = {RoundToCoord(r.vertices[start + i].x), RoundToCoord(r.vertices[start + i].y)};
            if (count > 1)
                ::Polyline(m_dc, line.data(), (int)count);
            start += (int)count;
        }
    }
    ::SetROP2(m_dc, rop);
}

// Inverts the square, so a second call with the same fill removes it. Callers have to know how the
// handle was last drawn. An index out of range is ignored.
void CReshapeTracker::DrawHandle(int index, BOOL filled)
{
    if (index < 0 || index >= (int)m_records[0].vertices.size())
        return;
    // Converted while the view's mapping is still in force; the switch to pixel units below would
    // give a different result.
    const POINT d = ToDevice(m_records[0].vertices[index]);
    const int mode = ::SetMapMode(m_dc, MM_TEXT);
    ::SetWindowOrgEx(m_dc, 0, 0, NULL);
    ::SetViewportOrgEx(m_dc, 0, 0, NULL);
    const int rop = ::SetROP2(m_dc, R2_NOT);
    HGDIOBJ brush = ::SelectObject(m_dc, ::GetStockObject(filled ? BLACK_BRUSH : NULL_BRUSH));
    ::Rectangle(m_dc, d.x - m_hx, d.y - m_hy, d.x + 1 + m_hx, d.y + 1 + m_hy);
    ::SelectObject(m_dc, brush);
    ::SetROP2(m_dc, rop);
    ::SetMapMode(m_dc, mode);
    // The origins were set to zero for drawing in pixels, so the view's mapping has to be set up
    // again for the next drawing call.
    m_view->PrepareDC(m_dc);
}

// Assumes that no handles are on screen, because drawing over existing ones would erase them.
// Hence it follows a fresh paint.
void CReshapeTracker::DrawEveryHandle(BOOL currentFilled)
{
    const ReshapeRecord& r = m_records[0];
    int start = 0;
    for (UINT count : r.counts) {
        const int last = start + (int)count - (r.closed ? 1 : 0);
        for (int i = start; i < last; ++i)
            DrawHandle(i, currentFilled && i == m_current);
        start += (int)count;
    }
}

// Ends the session in both cases: flags are restored and the view is repainted, but the vertices
// go back to the objects only if Esc was not pressed. The edits live in the records until then, so
// cancelling has nothing to undo in the objects.
void CReshapeTracker::Apply()
{
    RECT area;
    ResetBoundsRect(&area);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    for (ReshapeRecord& r : m_records) {
        DisplayObject* object = r.object;
        object->m_flags = r.savedFlags;
        if (m_cancelled) {
            RECT bounds;
            const tagGRECT b = BoundsOf(r.vertices);
            // Rounded outwards so that the whole-unit rectangle covers the outline: 10.2 to 19.6
            // becomes 10 to 20.
            bounds = {(LONG)std::floor(b.left), (LONG)std::floor(b.top), (LONG)std::ceil(b.right),
                      (LONG)std::ceil(b.bottom)};
            IncludeRect(&area, &bounds);
            IncludeRect(&area, &object->m_rect);
            continue;
        }
        // The old rectangle is added here and the new one after the recalculation, so both places
        // are repainted.
        IncludeRect(&area, &object->m_rect);
        const UINT n = (UINT)r.vertices.size();
        // A new block, which the object then keeps, because the old array is handed to the undo
        // record and must not be overwritten.
        tagGPOINT* block = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
        memcpy(block, r.vertices.data(), n * sizeof(tagGPOINT));
        if (object->IsArea()) {
            DL_Area* a = static_cast<DL_Area*>(object);
            UndoTakeHeapBlock((void**)&a->m_pVertices);
            a->m_pVertices = block;
            UndoSaveBytes(&a->m_nVertices, sizeof a->m_nVertices);
            UndoSaveBytes(&a->m_nContours, sizeof a->m_nContours);
            UndoSaveBytes(&a->m_worldBounds, sizeof a->m_worldBounds);
            a->m_nVertices = n;
            if (a->m_nContours > 1 && a->m_pContourSizes) {
                UndoTakeHeapBlockIfOpen((void**)&a->m_pContourSizes);
                // The sizes now include the closing copies made when the record was built, as the
                // vertex count does, so their sum still matches it.
                for (size_t k = 0; k < r.counts.size() && k < a->m_nContours; ++k)
                    a->m_pContourSizes[k] = r.counts[k];
            }
        } else {
            DL_Curve* c = static_cast<DL_Curve*>(object);
            UndoTakeHeapBlock((void**)&c->m_pVertices);
            c->m_pVertices = block;
            UndoSaveBytes(&c->m_nVertices, sizeof c->m_nVertices);
            UndoSaveBytes(&c->m_worldBounds, sizeof c->m_worldBounds);
            c->m_nVertices = n;
        }
        // The vertices written back are already in page coordinates, so the transform must become
        // identity or it would act twice. A stored x of 5 shifted by 10 is 15 on the page; with
        // the old transform kept it would land at 25.
        if (object->m_pTransform) {
            UndoSaveBytes(object->m_pTransform, sizeof(tagGMAT2));
            static_cast<GMAT2*>(object->m_pTransform)->SetIdentity();
        }
        // Comes after the vertices, counts and transform are all in place, since the object's
        // rectangle is read again right after it.
        object->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
        IncludeRect(&area, &object->m_rect);
    }
    if (area.left < area.right)
        InvalidatePage(&area);
    if (!m_cancelled && doc)
        doc->SetModifiedFlag(TRUE);
    // The feedback goes with a full repaint.
    ::InvalidateRect(m_window, NULL, TRUE);
    PaintViewNow(m_window);
}
