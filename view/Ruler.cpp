/*
 * Manages the map view's two ruler windows and the page arithmetic that goes with them: snapping
 * points, drawing the dotted grid and moving the position marks. The functions look up the current
 * view on each call; without one ShowRulers throws, while snapping, marks and grid do nothing.
 * Showing the rulers loads their profile settings, creates both windows and then sends them origin
 * and unit. Snapping and grid start from the same origin and page unit, so they agree with the
 * scales. InstallRulers connects all this to the view through its hooks.
 */
#include "Ruler.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "CurrentDocGuard.h"
#include "document/PlotDoc.h"
#include "PlotView.h"
#include "PlotViewHooks.h"
#include "document/UNITS.h"
#include "core/services/error.h"
#include "libs/zvlibw/zvlibw.h"
#include <cmath>
#include <cstdio>

namespace {

const char SETTINGS_SECTION[] = "4\\Settings";
const UINT IDS_UNABLE_TO_CREATE_RULERS = 5036;

CPlotView* CurrentView()
{
    CView* view = GetCurrentPlotView(TRUE);
    // A current view of another kind also yields NULL; the check is what makes the static_cast
    // valid.
    return IsPlotView(view) ? static_cast<CPlotView*>(view) : NULL;
}

double PageUnitLength(const CPlotDoc* doc)
{
    // Stays fractional for centimetres: at 1000 page points per inch, one is about 393.7. Without
    // a document the unit is the inch.
    const double perInch = CAppSettings::GetLogPerInch();
    return doc && doc->GetPageUnits() == PAGE_UNITS_CM ? perInch / 2.54 : perInch;
}

// The page point from which the rulers measure.
POINT RulerOrigin(const CPlotDoc* doc)
{
    return {doc->m_rcPage.left, CAppSettings::GetRulerOrgAtTopLeft() ? doc->m_rcPage.top : doc->m_rcPage.bottom};
}

// Rounded half up on both sides of the origin, so that points before it land on a division too.
int SnapCoordinate(int value, int origin, double step)
{
    // The inner floor finds the nearest division, the outer one rounds its position to a whole
    // page point. With origin 0 and step 62.5, 190 goes to division 3 at 187.5 and becomes 188;
    // -190 goes to division -3 and becomes -187.
    const double offset = std::floor(std::floor((value - origin) / step + 0.5) * step + 0.5);
    return origin + ClampToCoordLimits(offset);
}

void DestroyRuler(RulerSettings& settings)
{
    if (settings.pRuler && settings.pRuler->m_hWnd)
        settings.pRuler->DestroyWindow();
    // Destroying the window also deletes the CRuler through PostNcDestroy, so the pointer is dead
    // by now and must be cleared.
    settings.pRuler = NULL;
}

BOOL CreateRuler(CFrameWnd* frame, RulerSettings& settings, LPCSTR key, LPCSTR message, DWORD direction)
{
    LoadRulerSettings(&settings, key);
    // The registered message number serves as the child window's id; the same string gives the
    // same number throughout a Windows session.
    const UINT id = ::RegisterWindowMessageA(message);
    // A failed creation deletes the object (PostNcDestroy).
    CRuler* ruler = new CRuler;
    if (!ruler->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | direction, frame, id))
        return FALSE;
    settings.pRuler = ruler;
    ruler->SendMessage(ZVRM_SETDIVISIONS, (WPARAM)(INT_PTR)settings.nDivisions);
    return TRUE;
}

BOOL GetViewWords(CView* view, MapViewWords* out)
{
    if (!IsPlotView(view))
        return FALSE;
    CPlotView* plot = static_cast<CPlotView*>(view);
    const RulerSettings* rulers[2] = {&plot->m_hRuler, &plot->m_vRuler};
    WORD* words[2] = {out->hRuler, out->vRuler};
    out->showFlags = plot->m_wShowFlags;
    for (int i = 0; i < 2; ++i) {
        words[i][0] = rulers[i]->wFlags;
        // The counts travel as unsigned words and ApplyViewWords casts them back through short, so
        // -1 is passed as 65535 and returns as -1.
        words[i][1] = (WORD)rulers[i]->nDivisions;
        words[i][2] = (WORD)rulers[i]->nGridDivisions;
    }
    return TRUE;
}

// The rulers are shown or hidden first: making a ruler reads the profile's settings, which the
// file's words then replace.
BOOL ApplyViewWords(CView* view, const MapViewWords& words)
{
    if (!IsPlotView(view))
        return FALSE;
    CPlotView* plot = static_cast<CPlotView*>(view);
    plot->m_wShowFlags = words.showFlags;
    if (plot->m_hWnd != NULL && plot->GetParentFrame() != NULL) {
        // ShowRulers takes no view and works on the current one, hence the guard with this
        // document and view around the call.
        CCurrentDocGuard guard(plot->GetDocument(), plot);
        ShowRulers((words.showFlags & SHOW_RULERS) != 0);
    }
    RulerSettings* rulers[2] = {&plot->m_hRuler, &plot->m_vRuler};
    const WORD* given[2] = {words.hRuler, words.vRuler};
    for (int i = 0; i < 2; ++i) {
        // Bits other than these two flags are dropped from the given word.
        rulers[i]->wFlags = given[i][0] & (RULER_SNAP | RULER_SHOW_POSITION);
        rulers[i]->nDivisions = (short)given[i][1];
        rulers[i]->nGridDivisions = (short)given[i][2];
        // A ruler just created was sent the profile's divisions, so the replaced number has to be
        // sent again.
        if (rulers[i]->pRuler != NULL)
            rulers[i]->pRuler->SendMessage(ZVRM_SETDIVISIONS, (WPARAM)(INT_PTR)rulers[i]->nDivisions);
    }
    if (plot->m_hWnd != NULL)
        plot->InvalidateParts(INVALIDATE_RULERS | INVALIDATE_VIEW);
    return TRUE;
}

const MapViewWordsAccess kViewWords = {GetViewWords, ApplyViewWords};

} // namespace

BEGIN_MESSAGE_MAP(CRuler, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

BOOL CRuler::Create(DWORD style, CWnd* parent, UINT id)
{
    const RECT empty = {0, 0, 0, 0};
    return CWnd::Create(ZV_RULER_CLASS, "", style, empty, parent, id);
}

void CRuler::PostNcDestroy()
{
    // The object owns itself once created: it must come from new, and nobody else may delete it.
    delete this;
}

LRESULT CRuler::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* layout = (AFX_SIZEPARENTPARAMS*)lParam;
    RECT client;
    GetClientRect(&client);
    // Part of the frame's layout pass, in which each child takes its strip from the rectangle that
    // is left. A horizontal ruler 20 high moves the top from 0 to 20, a vertical one moves the
    // left edge in the same way. Sizes are capped at the space remaining.
    const int width = std::min<int>(client.right, layout->rect.right - layout->rect.left);
    const int height = std::min<int>(client.bottom, layout->rect.bottom - layout->rect.top);
    const DWORD style = GetStyle();
    if (style & ZVRS_HORZ) {
        layout->sizeTotal.cy += height;
        layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, width);
        layout->rect.top += height;
    } else if (style & ZVRS_VERT) {
        layout->sizeTotal.cx += width;
        layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, height);
        layout->rect.left += width;
    } else {
        THROW_ERROR(-1);
    }
    return 0;
}

void CRuler::OnContextMenu(CWnd*, CPoint point)
{
    // The item is offered only once a handler (the Preferences) takes the command.
    CWnd* frame = GetTopLevelParent();
    AFX_CMDHANDLERINFO handler = {};
    // Given a handler record, OnCmdMsg only looks for a handler and does not run it.
    if (frame == NULL || !frame->OnCmdMsg(ID_RULER_AND_GRID_SETTINGS, CN_COMMAND, NULL, &handler))
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_RULER_AND_GRID_SETTINGS, "Ruler and Grid Settings...");
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, frame);
}

LRESULT CRuler::OnHelpHitTest(WPARAM, LPARAM)
{
    return HID_RULER;
}

void LoadRulerSettings(RulerSettings* settings, LPCSTR key)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    // These defaults survive for every number the profile text does not supply: "3 8" sets flags
    // and divisions and leaves the grid at 1. The window pointer is not touched here.
    short flags = RULER_SHOW_POSITION;
    short divisions = doc && doc->GetPageUnits() == PAGE_UNITS_CM ? 10 : 16;
    short grid = 1;
    CString text = AfxGetApp() ? AfxGetApp()->GetProfileString(SETTINGS_SECTION, key, "") : CString();
    if (!text.IsEmpty())
        std::sscanf(text, "%hd%hd%hd", &flags, &divisions, &grid);
    settings->wFlags = (WORD)flags;
    settings->nDivisions = divisions;
    settings->nGridDivisions = grid;
    settings->wReserved = 0;
    settings->wSpare = 0;
}

void SaveRulerSettings(const RulerSettings* settings, LPCSTR key)
{
    char text[40];
    // The order must match the sscanf in LoadRulerSettings.
    std::snprintf(text, sizeof text, "%d %d %d", settings->wFlags, settings->nDivisions, settings->nGridDivisions);
    AfxGetApp()->WriteProfileString(SETTINGS_SECTION, key, text);
}

void LoadViewRulerSettings(CPlotView* view)
{
    LoadRulerSettings(&view->m_hRuler, "hRuler");
    LoadRulerSettings(&view->m_vRuler, "vRuler");
}

BOOL ShowRulers(BOOL show)
{
    CPlotView* view = CurrentView();
    CFrameWnd* frame = view ? view->GetParentFrame() : NULL;
    if (frame == NULL)
        THROW_ERROR(-1);
    if (!show) {
        view->m_bRulersVisible = 0;
        DestroyRuler(view->m_hRuler);
        // If either ruler already exists, nothing is created, but the frame is still laid out
        // again and the result is TRUE.
        DestroyRuler(view->m_vRuler);
    } else if (view->m_hRuler.pRuler == NULL && view->m_vRuler.pRuler == NULL) {
        if (!CreateRuler(frame, view->m_hRuler, "hRuler", "ZV_HorzRuler", ZVRS_HORZ) ||
            !CreateRuler(frame, view->m_vRuler, "vRuler", "ZV_VertRuler", ZVRS_VERT)) {
            REPORT_ERROR(IDS_UNABLE_TO_CREATE_RULERS);
            // Only the horizontal ruler can exist here, since CreateRuler stores its pointer only
            // on success; destroying it prevents a half-shown pair.
            DestroyRuler(view->m_hRuler);
            return FALSE;
        }
        view->m_bRulersVisible = 1;
        UpdateRulerOrigins();
    }
    // Makes the MFC frame recompute its layout, so that the view gives up or regains the rulers'
    // space. Being posted, it takes effect after the current message.
    frame->PostMessage(WM_SIZE, (WPARAM)-1, 0);
    return TRUE;
}

void UpdateRulerOrigins()
{
    CPlotView* view = CurrentView();
    if (view == NULL || !view->m_bRulersVisible)
        return;
    CPlotDoc* doc = view->GetDocument();
    const POINT origin = RulerOrigin(doc);
    const LONG unit = (LONG)std::lround(PageUnitLength(doc));
    const BOOL topLeft = CAppSettings::GetRulerOrgAtTopLeft();
    struct {
        RulerSettings* settings;
        LONG origin;
        // Measured from the page's bottom edge, the vertical scale runs against y, hence -1.
        double direction;
    } rulers[2] = {{&view->m_hRuler, origin.x, 1.0}, {&view->m_vRuler, origin.y, topLeft ? 1.0 : -1.0}};
    for (auto& r : rulers) {
        if (r.settings->pRuler == NULL)
            continue;
        ZVRULERORIGIN record = {r.origin, unit, 0, 0, r.direction};
        // Both messages carry pointers to locals, which works because SendMessage returns only
        // after the ruler has handled them.
        r.settings->pRuler->SendMessage(ZVRM_SETORIGINRECORD, 0, (LPARAM)&record);
        double at = r.origin;
        r.settings->pRuler->SendMessage(ZVRM_SETORIGIN, 0, (LPARAM)&at);
    }
}

void MoveRulerMarks(int x, int y)
{
    CPlotView* view = CurrentView();
    if (view == NULL || !view->m_bRulersVisible)
        return;
    if (view->m_hRuler.pRuler && (view->m_hRuler.wFlags & RULER_SHOW_POSITION))
        view->m_hRuler.pRuler->SendMessage(ZVRM_SETMARK, (WPARAM)(INT_PTR)x);
    if (view->m_vRuler.pRuler && (view->m_vRuler.wFlags & RULER_SHOW_POSITION))
        view->m_vRuler.pRuler->SendMessage(ZVRM_SETMARK, (WPARAM)(INT_PTR)y);
}

// Each axis follows its own ruler's flag and divisions. Unlike MoveRulerMarks, this does not ask
// whether the rulers are visible, so snapping also works while they are hidden.
void SnapToRuler(POINT* point)
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return;
    CPlotDoc* doc = view->GetDocument();
    const POINT origin = RulerOrigin(doc);
    const double unit = PageUnitLength(doc);
    // Divisions below one would make no step.
    if ((view->m_hRuler.wFlags & RULER_SNAP) && view->m_hRuler.nDivisions > 0)
        point->x = SnapCoordinate(point->x, origin.x, unit / view->m_hRuler.nDivisions);
    if ((view->m_vRuler.wFlags & RULER_SNAP) && view->m_vRuler.nDivisions > 0)
        point->y = SnapCoordinate(point->y, origin.y, unit / view->m_vRuler.nDivisions);
}

void DrawGrid(HDC dc)
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return;
    CPlotDoc* doc = view->GetDocument();
    RECT clip;
    ::GetClipBox(dc, &clip);
    const double unit = PageUnitLength(doc);
    const POINT origin = RulerOrigin(doc);
    // Starts at the unit line at or before the clip edge, so the dots fall in the same places
    // whichever part is repainted. With origin 0 and unit 1000, a left edge of 2300 starts at 2000
    // and one of -300 at -1000.
    const double x0 = std::floor((double)(clip.left - origin.x) / unit) * unit + origin.x;
    const double y0 = std::floor((double)(clip.top - origin.y) / unit) * unit + origin.y;
    // Grid divisions below one draw the unit lines' crossings only.
    const double dx = unit / std::max<int>(1, view->m_hRuler.nGridDivisions);
    const double dy = unit / std::max<int>(1, view->m_vRuler.nGridDivisions);
    const COLORREF black = RGB(0, 0, 0);
    // The first pass dots the horizontal unit lines at steps of dx, the second the vertical ones
    // at steps of dy. With unit 1000 and 4 grid divisions the dots lie 250 apart along each line.
    for (double y = y0; y < clip.bottom; y += unit)
        for (double x = x0; x < clip.right; x += dx)
            ::SetPixel(dc, (int)x, (int)y, black);
    for (double x = x0; x < clip.right; x += unit)
        for (double y = y0; y < clip.bottom; y += dy)
            ::SetPixel(dc, (int)x, (int)y, black);
}

void RedrawDrawingGrid(BOOL draw)
{
    CPlotView* view = CurrentView();
    if (view == NULL)
        return;
    // Dots already drawn cannot be lifted off the picture, so hiding the grid repaints the whole
    // view; showing it just draws over what is there.
    if (!draw) {
        view->Invalidate(TRUE);
        return;
    }
    HDC dc = CZoomView::GetPreparedDC(view->m_hWnd);
    DrawGrid(dc);
    ::ReleaseDC(view->m_hWnd, dc);
}

void InstallRulers()
{
    PlotViewHooks& hooks = GetPlotViewHooks();
    hooks.loadRulerSettings = LoadViewRulerSettings;
    hooks.showRulers = ShowRulers;
    hooks.drawGrid = DrawGrid;
    hooks.snapToRuler = SnapToRuler;
    hooks.moveRulerMarks = MoveRulerMarks;
    // The table is passed by address and has static storage, so the pointer stays valid for the
    // whole run.
    SetMapViewWordsAccess(&kViewWords);
}
