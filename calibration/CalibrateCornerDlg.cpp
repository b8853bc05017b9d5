/*
 * Edits the two corners that tie a page rectangle to a world rectangle. Row 0 stands for right/top
 * and row 1 for left/bottom throughout. Digitized page positions go into m_limits at once through
 * SetCorner, while typed destinations stay as cell text until OnOK reads them. OnOK then checks
 * and orders both rectangles and hands them to FinishCornerCalibration, which OnCancel also calls,
 * with FALSE and without reading the cells.
 */
#include "CalibrateCornerDlg.h"
#include "CalibNumber.h"
#include "CornerCalibration.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "geo/ProjParamDlg.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotViewShell.h"
#include <utility>

namespace {
const char* const CURRENT_CORNERS = "The current corners are";

// Gives NULL when the shell has no getActiveView callback installed.
CView* LastActiveMapView()
{
    const PlotViewShell& shell = GetPlotViewShell();
    return shell.getActiveView ? shell.getActiveView() : NULL;
}
} // namespace

BEGIN_MESSAGE_MAP(CCalibrateCornerDlg, CDialog)
END_MESSAGE_MAP()

CCalibrateCornerDlg::CCalibrateCornerDlg()
    : CDialog(IDD_CALIBRATE_CORNERS), m_pDoc(NULL), m_list(3), m_format(CalibrationNumberFormat())
{
}

// Converts the points in place, using a local copy of the projection so that m_limits keeps its
// own untouched.
BOOL CCalibrateCornerDlg::ToCornerUnits(tagGPOINT* points, int n)
{
    CProjection projection(m_limits.m_projection);
    return MapToCornerUnits(&projection, points, n) != 0;
}

BOOL CCalibrateCornerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_CORNER_LIST, this);
    const char* titles[] = {"Corner", "Source X", "Source Y", "Destination X", "Destination Y"};
    const int widths[] = {15, 15, 15, 15, 15};
    m_list.InsertColumns(titles, widths, 5);
    AttachRowMarkers(&m_list);

    const tagGRECT& page = m_limits.m_pageRect;
    // The corners start as page coordinates and are converted in place, first to map and then to
    // corner units. The same values then fill both the source and the destination cells, so an
    // unedited destination equals its source.
    tagGPOINT corners[2] = {{page.right, page.top}, {page.left, page.bottom}};
    PageToMapGPoints(corners, corners, 2);
    // A failed conversion is reported, but the dialog still opens and the rows are filled.
    if (!ToCornerUnits(corners, 2))
        REPORT_ERROR(5143, CURRENT_CORNERS, "");
    const CString units = CornerUnitsText(GetCornerUnits(m_limits.m_projection));
    if (!units.IsEmpty())
        SetDlgItemText(IDC_CORNER_UNITS, units);
    const char* names[] = {"Upper right", "Lower left"};
    for (int row = 0; row < 2; ++row) {
        m_list.InsertItem(row, names[row]);
        m_list.SetItemImage(row, 0);
        ShowSource(row, corners[row]);
        m_list.SetItemText(row, 3, FormatCalibrationNumber(m_format, corners[row].x));
        m_list.SetItemText(row, 4, FormatCalibrationNumber(m_format, corners[row].y));
    }
    m_list.SetCheckedRow(0);
    UpdateOkButton();
    return TRUE;
}

int CCalibrateCornerDlg::GetCornerRow() const
{
    const int row = m_list.GetCheckedRow();
    return row < 0 ? 0 : row;
}

POINT CCalibrateCornerDlg::GetCornerPage(int row) const
{
    const tagGRECT& page = m_limits.m_pageRect;
    const tagGPOINT p = row == 0 ? tagGPOINT{page.right, page.top} : tagGPOINT{page.left, page.bottom};
    return {ClampToCoordLimits(p.x), ClampToCoordLimits(p.y)};
}

void CCalibrateCornerDlg::ShowSource(int row, const tagGPOINT& position)
{
    m_list.SetItemText(row, 1, FormatCalibrationNumber(m_format, position.x));
    m_list.SetItemText(row, 2, FormatCalibrationNumber(m_format, position.y));
}

void CCalibrateCornerDlg::SetCorner(int row, POINT page)
{
    tagGRECT& r = m_limits.m_pageRect;
    // Each corner owns two edges of the rectangle, so moving one corner leaves the other where it
    // was.
    if (row == 0)
        r.right = page.x, r.top = page.y;
    else
        r.left = page.x, r.bottom = page.y;
    tagGPOINT position;
    // The page position itself is what gets stored; the converted position serves just the source
    // cells. The destination cells are left alone, so typed values survive a new click.
    PageToMapPoints(&page, &position, 1);
    ToCornerUnits(&position, 1);
    ShowSource(row, position);
    UpdateOkButton();
}

void CCalibrateCornerDlg::CheckOtherRow()
{
    // With no row checked this goes to row 0, since just a checked row 0 leads to row 1.
    const int row = m_list.GetCheckedRow() == 0 ? 1 : 0;
    m_list.SetCheckedRow(row);
    m_list.EnsureVisible(row, FALSE);
}

void CCalibrateCornerDlg::UpdateOkButton()
{
    const tagGRECT& r = m_limits.m_pageRect;
    // Page y grows downward here, so the upper right corner must have the larger x and the smaller
    // y. Lower left (1000, 5000) with upper right (4000, 2000) enables OK; exchanging the two
    // disables it.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(r.left < r.right && r.top < r.bottom);
}

void CCalibrateCornerDlg::OnOK()
{
    CCurrentDocGuard guard(m_pDoc, LastActiveMapView());
    tagGRECT& world = m_limits.m_worldRect;
    tagGRECT& page = m_limits.m_pageRect;
    m_list.GetCellNumber(0, 3, &world.right, 0, 0, 0);
    m_list.GetCellNumber(0, 4, &world.top, 0, 0, 0);
    m_list.GetCellNumber(1, 3, &world.left, 0, 0, 0);
    m_list.GetCellNumber(1, 4, &world.bottom, 0, 0, 0);
    if (!CheckLatLonLimits(&m_limits.m_projection.m_params, &world))
        return;
    // Refused when either rectangle shrinks to a single point. Corners that share just x or just y
    // pass this test.
    if ((world.left == world.right && world.top == world.bottom) || (page.left == page.right && page.top == page.bottom)) {
        REPORT_ERROR(5065);
        return;
    }
    // Page and world edges are swapped together, so each page edge keeps its world value. Page
    // left 500, right 200 with world left 10, right 30 becomes page 200 to 500 with world 30 to
    // 10.
    if (page.left > page.right) {
        std::swap(page.left, page.right);
        std::swap(world.left, world.right);
    }
    if (page.top > page.bottom) {
        std::swap(page.top, page.bottom);
        std::swap(world.top, world.bottom);
    }
    // Tested after the page edges are in order, so a reversal here belongs to the world values: x
    // falling to the right, or y falling upward. Answer 1 swaps the world values alone, which
    // turns 30 to 10 into 10 to 30; another answer keeps the reversed axis.
    const bool reversedX = world.left > world.right, reversedY = world.top < world.bottom;
    if ((reversedX || reversedY) && REPORT_WARNING(5148) == 1) {
        if (reversedX)
            std::swap(world.left, world.right);
        if (reversedY)
            std::swap(world.top, world.bottom);
    }
    // The pass ends here: this dialog and its tool are deleted inside.
    FinishCornerCalibration(&m_limits, TRUE);
}

void CCalibrateCornerDlg::OnCancel()
{
    CCurrentDocGuard guard(m_pDoc, LastActiveMapView());
    FinishCornerCalibration(&m_limits, FALSE);
}
