// Deferred and interruptible painting of the map views, and the invalidation entries.
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "CurrentDocGuard.h"
#include "libs/dozizur2/GDC.h"
#include "core/objects/ViewRequests.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "Gradient.h"
#include "PlotViewHooks.h"
#include "PlotViewShell.h"
#include "OrrelinPrintDialog.h"
#include "PrintingDlg.h"
#include "core/services/error.h"
#include "gdc.h"
#include "core/services/utility.h"

namespace {

void SetStateBits(WORD bits, bool on)
{
    // Reads, changes and writes back, so that the other state bits keep their values.
    WORD flags = CAppSettings::GetStateFlags();
    CAppSettings::SetStateFlags(on ? (WORD)(flags | bits) : (WORD)(flags & ~bits));
}

// Asked between the objects of a paint: the walk of the runtime classes costs less than a
// dynamic_cast.
CPlotView* CurrentView()
{
    CView* view = GetCurrentPlotView(TRUE);
    return view && view->IsKindOf(RUNTIME_CLASS(CPlotView)) ? static_cast<CPlotView*>(view) : NULL;
}

// Throws when the handle has no permanent window object or belongs to another kind of window, so
// callers need no null test.
CPlotView* ViewOfWindow(HWND window)
{
    CPlotView* view = dynamic_cast<CPlotView*>(CWnd::FromHandlePermanent(window));
    if (view == NULL)
        THROW_ERROR(-1);
    return view;
}

// Device to logical through the view's mapping on a raw context of its window.
void ToLogical(const CPlotView* view, RECT* rect)
{
    // A RECT is laid out as two POINTs, so both corners are converted in one call.
    view->ClientDPtoLP((POINT*)rect, 2);
}

} // namespace

// Takes note of what needs painting instead of drawing it inside the message: the update region is
// added to m_hPendingRgn, which PaintView works off. The region must be read before BeginPaint,
// which empties it.
void CPlotView::OnViewPaint()
{
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(m_hWnd, region, FALSE);
    if (m_hPendingRgn) {
        ::CombineRgn(m_hPendingRgn, m_hPendingRgn, region, RGN_OR);
        ::DeleteObject(region);
    } else {
        // The view takes over the region here; PaintView deletes it once a paint is complete.
        m_hPendingRgn = region;
    }
    // Nothing is drawn between these two calls. They validate the window; otherwise WM_PAINT would
    // keep coming.
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
    // The paint under way started with a smaller region, so it is told to stop and leave the
    // region for a new pass.
    if (m_bPainting)
        m_bRestart = TRUE;
    SetStateBits(PAINT_DEFERRED_PENDING, true);
    // The view with the focus waits for PaintPendingViews, which empties the message queue first;
    // a view without it is painted at once.
    if (::GetFocus() == m_hWnd)
        return;
    if (!m_bPainting)
        PaintView();
}

// Paints the pending region from bottom to top: page outline and grid, the layers, then feedback
// and handles. Messages handled between objects can set m_bRestart; the overlays are then skipped
// and the region stays pending. A nested call returns at once.
void CPlotView::PaintView()
{
    if (m_bPainting)
        return;
    m_bPainting = 1;
    m_bRestart = FALSE;
    StartInputPollInterval();
    // A hidden view draws nothing, yet its region is still dropped below.
    if (IsWindowVisible() && m_hPendingRgn) {
        CPlotDoc* doc = GetDocument();
        RECT clip;
        {
            // The region is in device units, but GetClipBox answers through the DC's mapping, so
            // clip comes out in logical units.
            HDC probe = GetPreparedDC();
            ::SelectClipRgn(probe, m_hPendingRgn);
            ::GetClipBox(probe, &clip);
            ::ReleaseDC(m_hWnd, probe);
        }
        CScreenGDC gdc(m_hWnd);
        PrepareGDC(&gdc);
        HDC dc = gdc.GetAssociatedDC();
        RECT client;
        GetClientRect(&client);
        ToLogical(this, &client);
        // A clip rectangle is set only when the pending area leaves out part of the window.
        if (clip.left > client.left || clip.top > client.top || clip.right < client.right ||
            clip.bottom < client.bottom) {
            const tagGRECT box = {(double)clip.left, (double)clip.top, (double)clip.right, (double)clip.bottom};
            gdc.SetClipRect(&box);
        }
        // Hatch patterns stay fixed to the map while it scrolls.
        POINT org = GetDeviceScrollPosition();
        // Hatch patterns repeat every 8 pixels, so only the low three bits of the origin matter:
        // 21 gives 5, and -3 gives 5 as well.
        ClientToScreen(&org);
        gdc.SetFillPatternOrg(tagGPOINT{(double)(org.x & 7), (double)(org.y & 7)});

        RECT update = clip;
        // Widened by one pixel in device units and converted back, so the margin is a pixel at any
        // zoom and objects that touch the edge after rounding are included.
        ClientLPtoDP((POINT*)&update, 2);
        ::InflateRect(&update, 1, 1);
        ToLogical(this, &update);

        if (dc && (m_wShowFlags & (SHOW_PAGE_OUTLINE | SHOW_GRID))) {
            int saved = ::SaveDC(dc);
            PrepareDC(dc);
            if (m_wShowFlags & SHOW_PAGE_OUTLINE)
                DrawPageOutline(dc, &doc->m_rcPage);
            if ((m_wShowFlags & SHOW_GRID) && GetPlotViewHooks().drawGrid)
                GetPlotViewHooks().drawGrid(dc);
            ::RestoreDC(dc, saved);
        }
        // With automatic redraw off, the layers are drawn only for a one-time request; the page,
        // grid and overlays appear regardless.
        if (m_bAutoRedraw || m_bRedrawOnce)
            doc->DrawLayers(&gdc, &update, FALSE);

        // Reached only when the layers were finished. The overlays are clipped to the exact region
        // rather than to its bounding box.
        if (!m_bRestart && dc) {
            ::SelectClipRgn(dc, m_hPendingRgn);
            PrepareDC(dc);
            // The pending region is still held here, and ClipToPaintedArea would cut it out. This
            // flag tells it not to, as these are the very pixels the overlays need.
            m_bDrawingOverlays = 1;
            const PlotViewHooks& hooks = GetPlotViewHooks();
            if (hooks.redrawPolylineFeedback)
                hooks.redrawPolylineFeedback(dc);
            // Hidden handles (a guard around an edit, reshaping) stay off the new pixels.
            if (m_handles.nCount >= 1 && m_handles.nShowCount > 0) {
                if (hooks.drawSelectionHandles)
                    hooks.drawSelectionHandles(dc);
                if (hooks.drawReshapeHandles)
                    hooks.drawReshapeHandles(dc, TRUE);
            }
            if (CTool* tool = doc->GetCurrentTool())
                tool->DrawFeedback(dc);
            m_bDrawingOverlays = 0;
            // Cleared only after a complete pass, so an interrupted one-time redraw is still due
            // on the next.
            m_bRedrawOnce = 0;
        }
    }
    // After an interruption the region is kept, and that is how PaintPendingViews finds the view
    // again.
    if (!m_bRestart && m_hPendingRgn) {
        ::DeleteObject(m_hPendingRgn);
        m_hPendingRgn = NULL;
    }
    m_bRestart = FALSE;
    m_bPainting = 0;
}

void PaintView(HWND window)
{
    ViewOfWindow(window)->PaintView();
}

// Paints one view per round, then pumps messages and searches from the start. Painting or a
// message may change the documents, so no list position is kept across a round. Returns FALSE when
// the pump asks to stop, with the pending bit still set, and TRUE once no view has a region left.
BOOL PaintPendingViews()
{
    const PlotViewShell& shell = GetPlotViewShell();
    for (;;) {
        if (shell.pumpMessages && !shell.pumpMessages())
            return FALSE;
        CPlotView* pending = NULL;
        if (CDocTemplate* tmpl = shell.getMapTemplate ? shell.getMapTemplate() : NULL) {
            for (POSITION d = tmpl->GetFirstDocPosition(); d && !pending;) {
                CDocument* doc = tmpl->GetNextDoc(d);
                for (POSITION v = doc->GetFirstViewPosition(); v && !pending;) {
                    CPlotView* view = dynamic_cast<CPlotView*>(doc->GetNextView(v));
                    if (view == NULL)
                        THROW_ERROR(-1);
                    if (view->m_hPendingRgn)
                        pending = view;
                }
            }
        }
        if (pending == NULL) {
            SetStateBits(PAINT_DEFERRED_PENDING, false);
            return TRUE;
        }
        // The checks between objects look at the current document and view, so the view being
        // painted must be current or its m_bRestart would go unseen.
        CCurrentDocGuard guard(pending->GetDocument(), pending);
        pending->PaintView();
    }
}

// UpdateWindow delivers a waiting WM_PAINT at once, so OnViewPaint has recorded the region, and
// perhaps already painted it, when the next lines look at it.
void PaintViewNow(HWND window)
{
    ::UpdateWindow(window);
    CPlotView* view = ViewOfWindow(window);
    if (view->m_hPendingRgn == NULL)
        return;
    // While this bit is set, ShouldStopBetweenObjects does not wait out the poll interval but asks
    // ShouldAbortDrawing between objects.
    SetStateBits(PAINT_DRAWING, true);
    CCurrentDocGuard guard(view->GetDocument(), view);
    view->PaintView();
    SetStateBits(PAINT_DRAWING, false);
}

// Takes a logical rectangle, or NULL for the whole of each view of the current document. A
// rectangle without width is ignored.
void InvalidateDocRect(HDC dc, const RECT* rect)
{
    if (rect && rect->left >= rect->right)
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc == NULL)
        return;
    bool first = true;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        CPlotView* view = dynamic_cast<CPlotView*>(doc->GetNextView(pos));
        if (view == NULL || view->m_hWnd == NULL)
            continue;
        CCurrentDocGuard guard(doc, view);
        if (rect == NULL) {
            view->Invalidate(TRUE);
        } else {
            // The caller's DC serves only the first view with a window. The others have their own
            // scroll position and zoom, so each needs its own DC, which is released below; the
            // caller's is not.
            HDC use = dc && first ? dc : view->GetPreparedDC();
            RECT r = *rect;
            ::LPtoDP(use, (POINT*)&r, 2);
            if (use != dc)
                ::ReleaseDC(view->m_hWnd, use);
            // The mapping can turn corners round, so they are put in order first. The extra pixel
            // then covers rounding in the conversion.
            NormalizeBoundsRect(&r);
            ::InflateRect(&r, 1, 1);
            view->InvalidateRect(&r, TRUE);
        }
        first = false;
    }
}

void InvalidateAllMapViews()
{
    const PlotViewShell& shell = GetPlotViewShell();
    CDocTemplate* tmpl = shell.getMapTemplate ? shell.getMapTemplate() : NULL;
    if (tmpl == NULL)
        return;
    for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
        CDocument* doc = tmpl->GetNextDoc(d);
        for (POSITION v = doc->GetFirstViewPosition(); v;)
            doc->GetNextView(v)->Invalidate(TRUE);
    }
}

// Confines direct drawing to pixels that are already up to date: the client area less the view's
// pending region and less what Windows still holds for update. What is left out is drawn when that
// area is painted.
void ClipToPaintedArea(HDC dc)
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return;
    if (!view->m_bDrawingOverlays && view->m_hPendingRgn) {
        RECT client;
        view->GetClientRect(&client);
        HRGN painted = ::CreateRectRgnIndirect(&client);
        ::CombineRgn(painted, painted, view->m_hPendingRgn, RGN_DIFF);
        ::SelectClipRgn(dc, painted);
        ::DeleteObject(painted);
    }
    ::ExcludeUpdateRgn(dc, view->m_hWnd);
}

void DrawPageOutline(HDC dc, const RECT* page)
{
    // Converted before SetUnitMapping replaces the mapping, so the frame and shadow are then drawn
    // in pixels and keep their width at any zoom.
    RECT r = *page;
    ::LPtoDP(dc, (POINT*)&r, 2);
    NormalizeBoundsRect(&r);
    const int saved = ::SaveDC(dc);
    SetUnitMapping(dc);
    const POINT* res = CAppSettings::GetScreenResolution();
    // The shadow is 50 thousandths of the resolution: at 96, 4.8 is rounded to 5 pixels.
    const int w = MulDiv(50, res->x, 1000), h = MulDiv(50, res->y, 1000);
    const RECT device = r;
    // Enlarged by the shadow for the visibility test, then reduced again. The 1 that remains is
    // there because FrameRect leaves out the right and bottom edges.
    r.right += w + 1;
    r.bottom += h + 1;
    if (::RectVisible(dc, &r)) {
        r.right -= w;
        r.bottom -= h;
        ::FrameRect(dc, &r, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        ::SelectObject(dc, ::GetStockObject(LTGRAY_BRUSH));
        ::PatBlt(dc, device.left + w, r.bottom, device.right - device.left, h, PATCOPY);
        ::PatBlt(dc, r.right, device.top + h, w, device.bottom - device.top, PATCOPY);
    }
    ::RestoreDC(dc, saved);
}

namespace {

// Returns the address and not the value, so the drawing code can watch the flag change during a
// paint.
BOOL* CurrentPaintInterruptedFlag()
{
    CPlotView* view = CurrentView();
    return view ? &view->m_bRestart : NULL;
}

// While the printing dialog is up its Cancel is pumped between objects, at most every 50 ms.
BOOL CurrentPrintAborted()
{
    const DWORD kPumpIntervalMs = 50;
    static DWORD lastPump;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc && !doc->m_bPrintAbort && CPrintingDlg::GetRunning() && ::GetTickCount() - lastPump >= kPumpIntervalMs) {
        // Noted before pumping, so that drawing started by a pumped message does not pump again at
        // once. The abort byte is read afresh below, as the pump may have set it.
        lastPump = ::GetTickCount();
        PrintAbortPump(NULL, 0);
    }
    return doc && doc->m_bPrintAbort;
}

BOOL CurrentExportAborted()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc && doc->m_bExportAbort;
}

const DrawingAbortSource kAbortSource = {NULL, CurrentPaintInterruptedFlag, CurrentPrintAborted,
                                         CurrentExportAborted};

// Looking at the queue costs far more than drawing a small object (a call to the server, some
// 60 us under Wine), so between objects screen drawing looks once per poll interval. A paint
// starts right after the queue was emptied (the idle painter pumps it first; WM_PAINT comes only
// when nothing else waits), so its first look comes one interval in.
const DWORD kInputPollMs = 10;
DWORD TickClock()
{
    return ::GetTickCount();
}
DWORD (*g_pollClock)() = TickClock;
DWORD g_lastPoll;

// Answers FALSE cheaply until the interval is over, then lets ShouldAbortDrawing decide. Other
// kinds of DC, such as a printer's, skip the interval.
BOOL ShouldStopBetweenObjects(CGDC* dc)
{
    const int type = dc ? dc->GetGDCType() : 0;
    const bool screen = type == IMA_GDC_WINDOW || type == IMA_GDC_MEMORY;
    if (screen && !(CAppSettings::GetStateFlags() & PAINT_DRAWING)) {
        const BOOL* interrupted = CurrentPaintInterruptedFlag();
        const DWORD now = g_pollClock();
        // With the last look at 1000, 1009 returns here and 1010 goes on. The unsigned difference
        // stays right when the tick count wraps. A paint already marked for restart does not wait.
        if (!(interrupted && *interrupted) && now - g_lastPoll < kInputPollMs)
            return FALSE;
        g_lastPoll = now;
    }
    return ShouldAbortDrawing(dc);
}

// The entries are matched by position, so their order must follow the declaration of ViewRequests.
// Those that need a view do nothing without a current map view.
const ViewRequests kViewRequests = {
    [](const RECT* rect) { InvalidateDocRect(NULL, rect); },
    [] {
        if (CPlotView* view = CurrentView())
            view->Invalidate(TRUE);
    },
    ShouldStopBetweenObjects,
    [](int* x, int* y, double* zoom) -> BOOL {
        CPlotView* view = CurrentView();
        if (view == NULL)
            return FALSE;
        view->GetZoomState(x, y, zoom);
        return TRUE;
    },
    [](int x, int y, double zoom) {
        if (CPlotView* view = CurrentView())
            view->SetZoom(x, y, zoom);
    },
    [] {
        CPlotView* view = CurrentView();
        // The focus moves only if the view belongs to the current document and has a window.
        if (view && view->m_hWnd && view->GetDocument() == GetCurrentPlotDoc(TRUE))
            view->SetFocus();
    },
    [](CGDC* dc, const RECT* rect, COLORREF color1, COLORREF color2, const LINEBUNDLE* line) {
        // The cast is unchecked: the caller must pass a DC that really is a zvc::ZvcDC.
        DrawShadedBar(static_cast<zvc::ZvcDC*>(dc), *rect, color1, color2, *line);
    },
};

} // namespace

void StartInputPollInterval()
{
    g_lastPoll = g_pollClock();
}

// NULL brings back the tick clock. g_lastPoll keeps its reading from the former clock until the
// next interval starts or a look is taken.
void SetInputPollClock(DWORD (*clock)())
{
    g_pollClock = clock ? clock : TickClock;
}

// The shell must be set up before this call, or the deferred painter is not registered. Both
// tables are passed by address and last as long as the program.
void InstallPlotViewServices()
{
    SetDrawingAbortSource(&kAbortSource);
    if (GetPlotViewShell().setDeferredPainter)
        GetPlotViewShell().setDeferredPainter(PaintPendingViews);
    SetViewRequests(&kViewRequests);
}
