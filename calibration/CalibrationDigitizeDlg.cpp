/*
 * Keeps a list of control points in step with m_calibration.m_points, where row i shows point i.
 * Digitizing writes to the point first and then to the cells; typed world coordinates go the other
 * way, from the cells to the points, when OnOK runs. Both OnOK and OnCancel leave through
 * ContinueCalibrationWizard, whose second argument tells going back from going on.
 */
#include "CalibrationDigitizeDlg.h"
#include "CalibNumber.h"
#include "PointCalibration.h"
#include "core/services/error.h"
#include "document/PlotDoc.h"
#include "geo/ProjParamDlg.h"
#include "view/CurrentDocGuard.h"
#include "view/PlotViewShell.h"

namespace {
CView* LastActiveMapView()
{
    const PlotViewShell& shell = GetPlotViewShell();
    return shell.getActiveView ? shell.getActiveView() : NULL;
}
} // namespace

BEGIN_MESSAGE_MAP(CCalibrationDigitizeDlg, CDialog)
    ON_BN_CLICKED(IDC_POINT_ADD, OnAddPoint)
    ON_BN_CLICKED(IDC_POINT_DELETE, OnDeletePoint)
END_MESSAGE_MAP()

CCalibrationDigitizeDlg::CCalibrationDigitizeDlg()
    : CDialog(IDD_CALIBRATION_DIGITIZE), m_pDoc(NULL), m_list(3), m_format(CalibrationNumberFormat())
{
}

BOOL CCalibrationDigitizeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_POINT_LIST, this);
    const char* titles[] = {"Point", "Digitize X", "Digitize Y", "World X", "World Y"};
    const int widths[] = {8, 12, 12, 18, 18};
    m_list.InsertColumns(titles, widths, 5);
    AttachRowMarkers(&m_list);
    // The list is filled up to two points, and just the added ones are marked as not digitized.
    // With one point on entry, index 1 is added and cleared while index 0 keeps its flag.
    const int had = m_calibration.m_points.GetSize();
    while (m_calibration.m_points.GetSize() < 2)
        m_calibration.m_points.Add(CCalibPoint());
    for (int i = had; i < m_calibration.m_points.GetSize(); ++i)
        m_calibration.m_points[i].m_digitized = 0;
    for (int i = 0; i < m_calibration.m_points.GetSize(); ++i)
        InsertRow(i);
    m_list.SetCheckedRow(0);
    UpdateNextButton();
    return TRUE;
}

void CCalibrationDigitizeDlg::InsertRow(int row)
{
    // Labels count from 1 while rows count from 0, so row 0 reads as point 1.
    m_list.InsertItem(row, FormatCalibrationNumber(m_format, row + 1));
    m_list.SetItemImage(row, 0);
    ShowPoint(row);
}

void CCalibrationDigitizeDlg::ShowPoint(int row)
{
    const CCalibPoint& p = m_calibration.m_points[row];
    const double values[4] = {p.m_source.x, p.m_source.y, p.m_dest.x, p.m_dest.y};
    for (int column = 1; column <= 4; ++column)
        m_list.SetItemText(row, column, FormatCalibrationNumber(m_format, values[column - 1]));
}

void CCalibrationDigitizeDlg::UpdateNextButton()
{
    if (CWnd* next = GetDlgItem(IDOK))
        next->EnableWindow(m_calibration.m_points.GetSize() >= 2);
}

int CCalibrationDigitizeDlg::GetPointRow() const
{
    const int row = m_list.GetCheckedRow();
    return row < 0 ? 0 : row;
}

void CCalibrationDigitizeDlg::CheckRow(int row)
{
    m_list.SetCheckedRow(row);
    m_list.EnsureVisible(row, FALSE);
}

void CCalibrationDigitizeDlg::DigitizePoint(int row, const tagGPOINT& position)
{
    CCalibPoint& p = m_calibration.m_points[row];
    p.m_digitized = 1;
    p.m_source = position;
    // The world coordinates start out as the clicked map position. Digitizing a point again
    // therefore replaces whatever was typed in its world cells, as ShowPoint rewrites all four.
    p.m_dest = position;
    ShowPoint(row);
}

void CCalibrationDigitizeDlg::OnAddPoint()
{
    // Add returns the new last index, which is also the row to insert, so points and rows stay
    // aligned.
    const int row = m_calibration.m_points.Add(CCalibPoint());
    InsertRow(row);
    CheckRow(row);
    UpdateNextButton();
}

void CCalibrationDigitizeDlg::OnDeletePoint()
{
    // The last point is removed, not the checked one, so the remaining rows keep their numbers.
    // Two points are the minimum.
    const int n = m_calibration.m_points.GetSize();
    if (n <= 2)
        return;
    // Read before the row is deleted, as the check goes with it. Of 4 points with row 3 checked,
    // row 2 gets the check; with row 1 checked, row 1 keeps it.
    const BOOL lastChecked = m_list.GetCheckedRow() == n - 1;
    m_calibration.m_points.RemoveAt(n - 1);
    m_list.DeleteItem(n - 1);
    if (lastChecked)
        m_list.SetCheckedRow(n - 2);
    m_list.EnsureVisible(lastChecked ? n - 2 : GetPointRow(), FALSE);
    UpdateNextButton();
}

void CCalibrationDigitizeDlg::OnOK()
{
    CCurrentDocGuard guard(m_pDoc, LastActiveMapView());
    // Rows are handled in order, and the first undigitized one stops the pass with the dialog
    // still open; the rows before it have already stored their typed values.
    for (int i = 0; i < m_calibration.m_points.GetSize(); ++i) {
        CCalibPoint& p = m_calibration.m_points[i];
        if (!p.m_digitized) {
            REPORT_ERROR(5192, "Some points haven't been digitized");
            return;
        }
        m_list.GetCellNumber(i, 3, &p.m_dest.x, 0, 0, 0);
        m_list.GetCellNumber(i, 4, &p.m_dest.y, 0, 0, 0);
    }
    // This must follow the loop, because it compares the destinations that have just been read
    // from the cells.
    if (!m_calibration.CheckDuplicates())
        return;
    // Step 2 ends here: this dialog and its tool are deleted inside.
    ContinueCalibrationWizard(&m_calibration, FALSE);
}

void CCalibrationDigitizeDlg::OnCancel()
{
    CCurrentDocGuard guard(m_pDoc, LastActiveMapView());
    // World values typed since the cells were last read or rewritten are not in the points passed
    // on here.
    ContinueCalibrationWizard(&m_calibration, TRUE);
}
