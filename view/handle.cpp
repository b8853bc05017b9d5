/*
 * Draws, erases and hit-tests two kinds of handles in the current plot view: eight around the
 * selection, and the reshape handles in the document's handle set. The first are drawn by
 * inverting pixels, so a second drawing removes them; the others save the pixels beneath and put
 * them back. ShowSelectionHandles governs both through a count kept in the view, so positions
 * should change only while the handles are off the screen. ComputeHandleSize has to run with
 * recompute set before sizes are used.
 */
#include "handle.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "CurrentDocGuard.h"
#include "document/DisplayList.h"
#include "core/services/HandleGuard.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "core/services/error.h"
#include <algorithm>
#include <vector>

namespace {

// Pixel size of a selection handle; zero until ComputeHandleSize(TRUE) has run.
SIZE g_inner;
// Pixel size of a reshape handle, two pixels larger each way.
SIZE g_outer;

const COLORREF HANDLE_COLOR = RGB(0, 0, 128);
// destination = NOT (pattern XOR destination): a second fill restores the pixels.
const DWORD ROP_PDXN = 0xA50065;

CPlotView* CurrentView()
{
    CView* view = GetCurrentPlotView(TRUE);
    // The static cast holds only because IsPlotView is asked first; any other view counts as none.
    return IsPlotView(view) ? static_cast<CPlotView*>(view) : NULL;
}

DisplayList* CurrentObjects()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return layer ? layer->GetObjectList() : NULL;
}

// Two corners in pixels as a rectangle, normalised and grown by one pixel on every side.
RECT PixelOutline(const POINT& a, const POINT& b)
{
    // Corners (10, 20) and (5, 30) give left 4, top 19, right 11, bottom 31.
    RECT r = {std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    return r;
}

// A logical rectangle in client pixels, normalised and grown by one pixel on every side.
RECT ToClientPixels(CPlotView* view, const RECT& logical)
{
    POINT p[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
    view->ClientLPtoDP(p, 2);
    return PixelOutline(p[0], p[1]);
}

void SetPixelMapping(HDC dc)
{
    ::SetMapMode(dc, MM_TEXT);
    ::SetWindowOrgEx(dc, 0, 0, NULL);
    ::SetViewportOrgEx(dc, 0, 0, NULL);
}

// The four sides of the rectangle, each corner pixel inverted once.
void InvertOutline(HDC dc, const RECT& r)
{
    // The top and bottom rows include the corners and the side columns leave them out, as a pixel
    // inverted twice would vanish. From 4, 19 to 11, 31 the rows are 8 wide and the columns 11
    // high.
    const int w = r.right - r.left + 1, h = r.bottom - r.top - 1;
    ::PatBlt(dc, r.left, r.top, w, 1, ROP_PDXN);
    ::PatBlt(dc, r.left, r.bottom, w, 1, ROP_PDXN);
    if (h > 0) {
        ::PatBlt(dc, r.left, r.top + 1, 1, h, ROP_PDXN);
        ::PatBlt(dc, r.right, r.top + 1, 1, h, ROP_PDXN);
    }
}

CHandleSet* RequireHandleSet()
{
    // For callers that cannot work without a handle set; a missing one is an error.
    CHandleSet* set = GetCurrentPlotDoc()->m_pHandleSet;
    if (set == NULL)
        THROW_ERROR(-1);
    return set;
}

// Copies the visible pixels of the handle rectangle into the entry's bitmap.
void SavePixels(HDC dc, CHandleSet::Entry& e, const RECT& r)
{
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, e.saved);
    RECT clip;
    const int kind = ::GetClipBox(dc, &clip);
    RECT inside;
    // One block copy serves only when the clip region is a plain rectangle holding the whole
    // handle. Otherwise pixels are read singly and the invisible ones skipped, since they cannot
    // be read from the context.
    if (kind == SIMPLEREGION && ::IntersectRect(&inside, &clip, &r) && ::EqualRect(&inside, &r)) {
        ::BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, dc, r.left, r.top, SRCCOPY);
    } else {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (::PtVisible(dc, x, y))
                    ::SetPixel(mem, x - r.left, y - r.top, ::GetPixel(dc, x, y));
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

void RestorePixels(HDC dc, CHandleSet::Entry& e, const RECT& r)
{
    HDC mem = ::CreateCompatibleDC(dc);
    // The bitmap must be deselected again afterwards, because a bitmap can be in only one context
    // at a time and cannot be deleted while selected.
    HGDIOBJ old = ::SelectObject(mem, e.saved);
    ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
}

} // namespace

CHandleSet::CHandleSet(const POINT* points, int count, int shape, int width, int height, COLORREF color)
    : m_nShape(shape), m_nWidth(width), m_nHeight(height), m_nCount(0), m_entries(NULL), m_hBrush(NULL)
{
    // At least one entry is allocated, and all are zeroed, so no handle counts as shown before it
    // is drawn.
    m_entries = new Entry[count > 0 ? count : 1]();
    HDC screen = ::GetDC(NULL);
    // m_nCount grows only after an entry has its bitmap, so on failure it is exactly the number of
    // bitmaps to delete.
    for (; m_nCount < count; ++m_nCount) {
        Entry& e = m_entries[m_nCount];
        e.x = points[m_nCount].x;
        e.y = points[m_nCount].y;
        e.saved = ::CreateCompatibleBitmap(screen, width, height);
        if (e.saved == NULL)
            break;
    }
    ::ReleaseDC(NULL, screen);
    m_hBrush = m_nCount == count ? ::CreateSolidBrush(color) : NULL;
    // A constructor that throws gets no destructor call, so what was made is freed here. A missing
    // bitmap leaves the brush NULL and ends here too.
    if (m_hBrush == NULL) {
        for (int i = 0; i < m_nCount; ++i)
            ::DeleteObject(m_entries[i].saved);
        delete[] m_entries;
        AfxThrowResourceException();
    }
}

CHandleSet::~CHandleSet()
{
    for (int i = 0; i < m_nCount; ++i)
        ::DeleteObject(m_entries[i].saved);
    delete[] m_entries;
    ::DeleteObject(m_hBrush);
}

BOOL ComputeHandleSize(BOOL recompute)
{
    if (recompute) {
        const POINT* ppi = CAppSettings::GetScreenResolution();
        const int size = CAppSettings::GetHandleSize();
        // Adding 500 rounds to the nearest pixel: size 60 at 96 pixels per inch gives 6260 / 1000
        // = 6.
        g_inner.cx = (size * ppi->x + 500) / 1000;
        g_inner.cy = (size * ppi->y + 500) / 1000;
        g_outer.cx = g_inner.cx + 2;
        g_outer.cy = g_inner.cy + 2;
    }
    return TRUE;
}

SIZE GetInnerHandleSize()
{
    return g_inner;
}

SIZE GetOuterHandleSize()
{
    return g_outer;
}

void ComputeSelectionHandles()
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return;
    DisplayList* list = CurrentObjects();
    RECT extent;
    // The extent is set only when the whole chain succeeds; otherwise NULL is passed on and the
    // handles are cleared.
    const BOOL any = list != NULL && list->GetSelectedCount() > 0 && list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE);
    ComputeHandlesAroundRect(any ? &extent : NULL);
}

void ComputeHandlesAroundRect(const RECT* extent)
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return;
    SelectionHandleRecord& h = view->m_handles;
    if (extent == NULL) {
        h.nCount = 0;
        ::SetRectEmpty(&h.rcBounds);
        return;
    }
    const RECT r = ToClientPixels(view, *extent);
    const int w = g_inner.cx, ht = g_inner.cy;
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // Centres the middle handles on their sides: between 100 and 200 with width 6, midX is 147.
    const int midX = (L + R - w) / 2, midY = (T + B - ht) / 2;
    // The handles lie outside the rectangle and touch it. Their index, which hit testing returns,
    // runs from the top left down, along the bottom, up the right side and back to the top middle.
    const RECT rects[8] = {
        {L - w, T - ht, L, T},         {L - w, midY, L, midY + ht}, {L - w, B, L, B + ht},
        {midX, B, midX + w, B + ht},   {R, B, R + w, B + ht},       {R, midY, R + w, midY + ht},
        {R, T - ht, R + w, T},         {midX, T - ht, midX + w, T},
    };
    h.nCount = 8;
    // Starting from the first handle keeps the previous bounds out of the union.
    h.rcBounds = rects[0];
    for (int i = 0; i < 8; ++i) {
        h.rects[i] = rects[i];
        ::UnionRect(&h.rcBounds, &h.rcBounds, &rects[i]);
    }
}

int HitTestSelectionHandle(int x, int y)
{
    CPlotView* view = CurrentView();
    if (view == NULL || view->m_handles.nCount == 0)
        return -1;
    const SelectionHandleRecord& h = view->m_handles;
    // The right and bottom edges count as inside, matching the extra pixel that
    // DrawSelectionHandles paints there.
    auto inside = [x, y](const RECT& r) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; };
    if (!inside(h.rcBounds))
        return -1;
    // Where handles overlap, the lowest index wins.
    for (int i = 0; i < h.nCount; ++i)
        if (inside(h.rects[i]))
            return i;
    return -1;
}

// Calling this twice erases the handles only if the view's rectangles, the selection and the
// objects' bounds are the same both times.
void DrawSelectionHandles(HDC dc)
{
    CPlotView* view = CurrentView();
    if (view == NULL || view->m_handles.nCount == 0)
        return;
    HDC use = dc;
    int saved = 0;
    // A caller's context is switched to pixels, because the handle rectangles are in client
    // pixels, and gets its own state back at the end.
    if (dc) {
        saved = ::SaveDC(dc);
        SetPixelMapping(dc);
    } else {
        use = ::GetDC(view->m_hWnd);
    }
    ClipToPaintedArea(use);
    HBRUSH brush = ::CreateSolidBrush(HANDLE_COLOR);
    HGDIOBJ oldBrush = ::SelectObject(use, brush);
    const SelectionHandleRecord& h = view->m_handles;
    for (int i = 0; i < h.nCount; ++i)
        ::PatBlt(use, h.rects[i].left, h.rects[i].top, h.rects[i].right - h.rects[i].left + 1,
                 h.rects[i].bottom - h.rects[i].top + 1, ROP_PDXN);
    DisplayList* list = CurrentObjects();
    // A single selected object gets no outline of its own, only the eight handles.
    if (list && list->GetSelectedCount() > 1) {
        // The corners of all the outlines mapped to pixels in one go.
        std::vector<POINT> corners;
        corners.reserve(2 * (size_t)list->GetSelectedCount());
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->IsSelected()) {
                const RECT& r = object->GetBounds();
                corners.push_back({r.left, r.top});
                corners.push_back({r.right, r.bottom});
            }
        }
        if (!corners.empty())
            view->ClientLPtoDP(corners.data(), (int)corners.size());
        // Each object put in two corners, so the pairs start at even indices.
        for (size_t i = 0; i + 1 < corners.size(); i += 2)
            InvertOutline(use, PixelOutline(corners[i], corners[i + 1]));
    }
    ::SelectObject(use, oldBrush);
    ::DeleteObject(brush);
    if (dc)
        ::RestoreDC(dc, saved);
    else
        ::ReleaseDC(view->m_hWnd, use);
}

BOOL ShowSelectionHandles(BOOL show)
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return FALSE;
    int& count = view->m_handles.nShowCount;
    if (show) {
        // Only the steps from 0 to 1 and from 1 to 0 draw. Two hides and two shows starting at 1
        // run through 0, -1, 0, 1: one erase and one drawing.
        if (++count == 1) {
            DrawSelectionHandles(NULL);
            DrawReshapeHandles(NULL, TRUE);
        }
    } else if (--count == 0) {
        // Erased in the reverse of the drawing order: the pixels saved under the reshape handles
        // may contain selection handles, so they go back before those are inverted away.
        DrawReshapeHandles(NULL, FALSE);
        DrawSelectionHandles(NULL);
    }
    return TRUE;
}

void CreateReshapeHandles(const POINT* points, int count, int kind)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    // A document holds one handle set at a time; the old one must be destroyed first. The new set
    // is not drawn here.
    if (doc->m_pHandleSet != NULL)
        THROW_ERROR(-1);
    doc->m_pHandleSet = new CHandleSet(points, count, kind == 1 ? HANDLE_SHAPE_SQUARE : HANDLE_SHAPE_CIRCLE,
                                       g_outer.cx, g_outer.cy, RGB(255, 255, 255));
}

void DestroyReshapeHandles()
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (doc->m_pHandleSet == NULL)
        return;
    CPlotView* view = CurrentView();
    // The saved pixels belong to the set, so visible handles are erased before it is deleted.
    if (view && view->m_handles.nShowCount > 0)
        DrawReshapeHandles(NULL, FALSE);
    delete doc->m_pHandleSet;
    doc->m_pHandleSet = NULL;
}

void MoveReshapeHandles(const POINT* points, int count)
{
    CHandleSet* set = RequireHandleSet();
    CPlotView* view = CurrentView();
    // The count must match, and the handles must be hidden, since the saved pixels belong to the
    // old positions.
    if (count != set->m_nCount || (view && view->m_handles.nShowCount > 0))
        THROW_ERROR(-1);
    for (int i = 0; i < count; ++i) {
        set->m_entries[i].x = points[i].x;
        set->m_entries[i].y = points[i].y;
    }
}

BOOL DrawReshapeHandles(HDC dc, BOOL show)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CHandleSet* set = doc ? doc->m_pHandleSet : NULL;
    CPlotView* view = CurrentView();
    // Nothing to draw, or nowhere to draw it, still counts as success.
    if (set == NULL || set->m_nCount == 0 || (dc == NULL && view == NULL))
        return TRUE;
    HDC use = dc ? dc : CZoomView::GetPreparedDC(view->m_hWnd);
    // Saved before the pen, brush and mapping change, so the one restore at the end undoes all
    // three and releases the set's brush.
    const int saved = ::SaveDC(use);
    ::SelectObject(use, ::GetStockObject(BLACK_PEN));
    ::SelectObject(use, set->m_hBrush);
    std::vector<POINT> p(set->m_nCount);
    // The entries are logical points, so they are converted before the mapping is switched to
    // pixels.
    for (int i = 0; i < set->m_nCount; ++i)
        p[i] = {set->m_entries[i].x, set->m_entries[i].y};
    ::LPtoDP(use, p.data(), set->m_nCount);
    SetPixelMapping(use);
    auto rectOf = [set, &p](int i) {
        RECT r;
        // With a width of 8, a point at pixel 50 gives 46 to 54.
        r.left = p[i].x - set->m_nWidth / 2;
        r.top = p[i].y - set->m_nHeight / 2;
        r.right = r.left + set->m_nWidth;
        r.bottom = r.top + set->m_nHeight;
        return r;
    };
    if (show) {
        for (int i = 0; i < set->m_nCount; ++i) {
            CHandleSet::Entry& e = set->m_entries[i];
            const RECT r = rectOf(i);
            // Remembered for erasing, so that only handles whose pixels were saved are restored.
            e.shown = ::RectVisible(use, &r);
            if (!e.shown)
                continue;
            SavePixels(use, e, r);
            if (set->m_nShape == HANDLE_SHAPE_SQUARE)
                ::Rectangle(use, r.left, r.top, r.right, r.bottom);
            else
                ::Ellipse(use, r.left, r.top, r.right, r.bottom);
        }
    } else {
        // Last drawn is first restored: where handles overlap, the later one saved pixels of the
        // earlier, which must come back before the earlier one is removed.
        for (int i = set->m_nCount - 1; i >= 0; --i) {
            CHandleSet::Entry& e = set->m_entries[i];
            if (e.shown)
                RestorePixels(use, e, rectOf(i));
            e.shown = FALSE;
        }
    }
    ::RestoreDC(use, saved);
    if (dc == NULL)
        ::ReleaseDC(view->m_hWnd, use);
    return TRUE;
}

namespace {

HWND HideForGuard()
{
    // The window handle lets ShowForGuard find the same view later; NULL makes it do nothing.
    CPlotView* view = CurrentView();
    if (view == NULL)
        return NULL;
    ShowSelectionHandles(FALSE);
    return view->m_hWnd;
}

// The view and its document made current while its handles come back.
void ShowForGuard(HWND window, BOOL recompute)
{
    // The window may have been destroyed since the handles were hidden, so the handle is checked
    // before it is used.
    CWnd* wnd = ::IsWindow(window) ? CWnd::FromHandlePermanent(window) : NULL;
    if (wnd == NULL || !IsPlotView(wnd))
        return;
    CPlotView* view = static_cast<CPlotView*>(wnd);
    CCurrentDocGuard guard(view->GetDocument(), view);
    CPlotDocPin pin(view->GetDocument());
    // Recomputed while still hidden, so that the later erase inverts the same rectangles that are
    // drawn now.
    if (recompute)
        ComputeSelectionHandles();
    ShowSelectionHandles(TRUE);
}

} // namespace

void InstallSelectionHandles()
{
    // Static because its address is handed over and must stay valid after this function returns.
    static const SelectionHandleHooks guardHooks = {HideForGuard, ShowForGuard};
    SetSelectionHandleHooks(&guardHooks);
    PlotViewHooks& hooks = GetPlotViewHooks();
    hooks.computeSelectionHandles = ComputeSelectionHandles;
    hooks.showSelectionHandles = ShowSelectionHandles;
    hooks.drawSelectionHandles = DrawSelectionHandles;
    hooks.drawReshapeHandles = DrawReshapeHandles;
}
