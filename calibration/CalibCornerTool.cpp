/*
 * Turns mouse and key events on the map view into corner positions, zooming and status text. The
 * base tool handles what needs no corner; the corner tool owns the modeless dialog, which holds
 * the positions the markers are drawn from. A click replaces the checked corner there and adds the
 * old and new marker rectangles to m_dirty, which the base destructor uses for the last repaint.
 */
#include "CalibCornerTool.h"
#include "CalibMarker.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotView.h"
#include "view/PlotViewShell.h"
#include <cstdio>

namespace {
HCURSOR LoadProgramCursor(UINT id)
{
    return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}
} // namespace

HCURSOR LoadDigitizeCursor()
{
    return LoadProgramCursor(IDC_DIGITIZE_CURSOR);
}

void ShowPointerPosition(CPlotView* view, POINT device)
{
    const PlotViewShell& shell = GetPlotViewShell();
    // The shell's functions may be unset, and a view that is not the active one must not overwrite
    // the pane.
    if (!shell.getActiveView || shell.getActiveView() != view || !shell.setPaneText)
        return;
    // device is a copy, so converting it in place leaves the caller's point in pixels.
    view->ClientDPtoLP(&device, 1);
    tagGPOINT map;
    PageToMapPoints(&device, &map, 1);
    char text[128];
    snprintf(text, sizeof text, "X=%lG, Y=%lG", map.x, map.y);
    shell.setPaneText(2, text);
}

void SetZoomCursor(CPlotView* view, UINT key, BOOL down)
{
    if (key != VK_SHIFT && key != VK_CONTROL)
        return;
    const UINT id = !down ? IDC_DIGITIZE_CURSOR : key == VK_SHIFT ? IDC_ZOOM_IN_CURSOR : IDC_ZOOM_OUT_CURSOR;
    view->GetDocument()->SetCursor(LoadProgramCursor(id));
}

void EndCalibrationToolDisplay(const RECT& dirty)
{
    CView* current = GetCurrentPlotView(TRUE);
    CPlotView* view = IsPlotView(current) ? static_cast<CPlotView*>(current) : NULL;
    if (!view)
        return;
    if (!::IsRectEmpty(&dirty) && view->m_hWnd)
        view->InvalidateRect(&dirty, TRUE);
    const PlotViewShell& shell = GetPlotViewShell();
    if (shell.getActiveView && shell.getActiveView() == view && shell.showExtent)
        shell.showExtent(NULL);
}

// UnionRect ignores an empty rectangle, so the first marker after SetRectEmpty makes dirty exactly
// its own rectangle.
void InvalidateMarker(CPlotView* view, POINT page, int mils, RECT* dirty)
{
    const RECT r = MarkerRect(view, page, mils);
    view->InvalidateRect(&r, TRUE);
    ::UnionRect(dirty, dirty, &r);
}

CCalibTool::CCalibTool() : CTool(ID_CALIBRATION_TOOL)
{
    m_hCursor = LoadDigitizeCursor();
    ::SetRectEmpty(&m_dirty);
}

CCalibTool::~CCalibTool()
{
    // Runs after a derived tool's destructor, so the corner dialog is already gone and only the
    // base's own m_dirty can be used here.
    EndCalibrationToolDisplay(m_dirty);
}

void CCalibTool::OnKeyDown(CPlotView* view, UINT key, UINT, UINT)
{
    SetZoomCursor(view, key, TRUE);
}

void CCalibTool::OnKeyUp(CPlotView* view, UINT key, UINT, UINT)
{
    SetZoomCursor(view, key, FALSE);
}

void CCalibTool::OnMouseMove(CPlotView* view, UINT, POINT* point)
{
    ShowPointerPosition(view, *point);
}

BOOL CCalibTool::ZoomClick(CPlotView* view, UINT flags, const POINT* point)
{
    if (!(flags & (MK_SHIFT | MK_CONTROL)))
        return FALSE;
    // Shift wins when both keys are held. The TRUE that follows tells the caller not to set a
    // corner as well.
    view->ZoomAtPoint(point->x, point->y, (flags & MK_SHIFT) ? 2.0 : 0.5);
    return TRUE;
}

CCalibCornerTool::CCalibCornerTool(CPlotDoc* doc, const CCalibLimits* limits)
{
    // The limits and document go in before Create, which sends WM_INITDIALOG before it returns.
    m_dialog.m_limits = *limits;
    m_dialog.m_pDoc = doc;
    m_dialog.Create(IDD_CALIBRATE_CORNERS, NULL);
    m_dialog.ShowWindow(SW_SHOW);
    CView* current = GetCurrentPlotView(TRUE);
    if (IsPlotView(current)) {
        CPlotView* view = static_cast<CPlotView*>(current);
        HDC dc = ::GetDC(view->m_hWnd);
        // Gives the dc the view's mapping, which DrawMarker needs to turn page positions into
        // pixels.
        view->PrepareDC(dc);
        DrawFeedback(dc);
        ::ReleaseDC(view->m_hWnd, dc);
    }
}

CCalibCornerTool::~CCalibCornerTool()
{
    if (m_dialog.m_hWnd)
        m_dialog.DestroyWindow();
}

void CCalibCornerTool::OnLButtonDown(CPlotView* view, UINT flags, POINT* point)
{
    if (ZoomClick(view, flags, point))
        return;
    const int row = m_dialog.GetCornerRow();
    m_dialog.m_list.EnsureVisible(row, FALSE);
    // The old marker has to be invalidated before SetCorner, while the dialog still gives the old
    // position; the new one follows once it is set.
    InvalidateMarker(view, m_dialog.GetCornerPage(row), CALIB_MARKER_MILS, &m_dirty);
    // Converted in a copy, so the caller's point stays in device pixels.
    POINT page = *point;
    view->ClientDPtoLP(&page, 1);
    m_dialog.SetCorner(row, page);
    InvalidateMarker(view, page, CALIB_MARKER_MILS, &m_dirty);
}

void CCalibCornerTool::OnRButtonDown(CPlotView*, UINT, POINT*)
{
    m_dialog.CheckOtherRow();
}

void CCalibCornerTool::DrawFeedback(HDC dc)
{
    for (int row = 0; row < 2; ++row)
        DrawMarker(dc, m_dialog.GetCornerPage(row), CALIB_MARKER_MILS);
}
