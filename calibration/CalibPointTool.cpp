/*
 * Turns clicks on the map into control-point positions, which live in the dialog's own copy of the
 * calibration, not in the tool. A row of the dialog's list and an index into m_points are the same
 * number, so the checked row picks the point that a left click digitizes. Markers are drawn from
 * the stored map positions, converted to the page on each use.
 */
#include "CalibPointTool.h"
#include "CalibMarker.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "view/PlotView.h"
#include "view/ZoomRectTool.h"

CCalibPointTool::CCalibPointTool(CPlotDoc* doc, const CCalibrationObject* calibration)
{
    // The calibration must be in place before Create, because OnInitDialog runs inside Create and
    // builds its rows from it.
    m_dialog.m_calibration = *calibration;
    m_dialog.m_pDoc = doc;
    m_dialog.Create(IDD_CALIBRATION_DIGITIZE, NULL);
    m_dialog.ShowWindow(SW_SHOW);
}

CCalibPointTool::~CCalibPointTool()
{
    if (m_dialog.m_hWnd)
        m_dialog.DestroyWindow();
}

POINT CCalibPointTool::SourcePage(int row) const
{
    POINT page;
    MapToPagePoints(&m_dialog.m_calibration.m_points[row].m_source, &page, 1);
    return page;
}

void CCalibPointTool::OnLButtonDown(CPlotView* view, UINT flags, POINT* point)
{
    if (ZoomClick(view, flags, point))
        return;
    if (::GetKeyState(VK_MENU) < 0) {
        view->GetDocument()->PushTool(new CZoomRectTool);
        return;
    }
    const int row = m_dialog.GetPointRow();
    m_dialog.m_list.EnsureVisible(row, FALSE);
    // The old marker's area is invalidated before DigitizePoint overwrites the source; afterwards
    // its position would be lost and the old mark could stay on screen.
    if (m_dialog.m_calibration.m_points[row].m_digitized)
        InvalidateMarker(view, SourcePage(row), CALIB_MARKER_MILS, &m_dirty);
    POINT page = *point;
    view->ClientDPtoLP(&page, 1);
    tagGPOINT position;
    PageToMapPoints(&page, &position, 1);
    m_dialog.DigitizePoint(row, position);
    InvalidateMarker(view, SourcePage(row), CALIB_MARKER_MILS, &m_dirty);
}

void CCalibPointTool::OnRButtonDown(CPlotView*, UINT flags, POINT*)
{
    if (flags & MK_SHIFT) {
        m_dialog.OnAddPoint();
        return;
    }
    // Both directions wrap around. With 4 points and row 3 checked, a plain click goes to row 0;
    // with row 0 checked, Ctrl goes to row 3. With no row checked, they go to the first and the
    // last row.
    const int n = m_dialog.m_calibration.m_points.GetSize();
    const int checked = m_dialog.m_list.GetCheckedRow();
    int row;
    if (flags & MK_CONTROL)
        row = checked <= 0 ? n - 1 : checked - 1;
    else
        row = checked < 0 || checked >= n - 1 ? 0 : checked + 1;
    m_dialog.CheckRow(row);
}

void CCalibPointTool::DrawFeedback(HDC dc)
{
    for (int row = 0; row < m_dialog.m_calibration.m_points.GetSize(); ++row)
        if (m_dialog.m_calibration.m_points[row].m_digitized)
            DrawMarker(dc, SourcePage(row), CALIB_MARKER_MILS);
}
