/*
 * Runs the two property pages of the calibration wizard, the projection settings and the fit with
 * its errors, around the separate digitizing step. Both pages work on the sheet's m_calibration
 * through their m_sheet pointer. The sheet's m_calibrated flag, set by the fit page, decides
 * whether the first page leads straight to the second or closes the sheet. A page closes it
 * through EndWithOk, which presses Cancel but makes RunFrom return IDOK.
 */
#include "CalibrationSheet.h"
#include "CalibNumber.h"
#include "core/services/error.h"
#include "geo/ProjParamDlg.h"
#include <cfloat>
#include <vector>

BOOL CCalibrationProjPage::OnSetActive()
{
    CCalibrationSheet* sheet = m_sheet;
    sheet->SetStepTitle("Step 1: Projection Settings");
    sheet->SetWizardButtons(PSWIZB_NEXT);
    const CCalibrationObject& c = sheet->m_calibration;
    // The page is reloaded from the sheet on each activation, and InitControls then brings the
    // controls in line with the members. Edits not stored by OnWizardNext are replaced.
    m_projection = c.m_projection;
    m_applyDatumConversion = c.m_applyDatumConversion;
    m_defaults = c.m_defaults;
    m_allowUnknown = c.m_allowUnknown;
    InitControls();
    return CProjectionPage::OnSetActive();
}

LRESULT CCalibrationProjPage::OnWizardNext()
{
    // Returning -1 keeps the wizard on this page, so values that fail validation are not stored.
    if (!UpdateData(TRUE))
        return -1;
    CCalibrationObject& c = m_sheet->m_calibration;
    c.m_projection = m_projection;
    c.m_applyDatumConversion = m_applyDatumConversion;
    c.m_defaults = m_defaults;
    c.m_allowUnknown = m_allowUnknown;
    // With a fit at hand, 0 lets the wizard move on to the error page. Otherwise the sheet ends,
    // and -1 holds this page until the posted button press arrives.
    if (m_sheet->m_calibrated)
        return 0;
    m_sheet->EndWithOk();
    return -1;
}

IMPLEMENT_DYNCREATE(CCalibrationRMSDlg, CPropertyPage)

BEGIN_MESSAGE_MAP(CCalibrationRMSDlg, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_RMS_METHOD, OnMethodChange)
    ON_BN_CLICKED(IDC_RMS_RECALIBRATE, OnRecalibratePoints)
END_MESSAGE_MAP()

CCalibrationRMSDlg::CCalibrationRMSDlg() : CPropertyPage(IDD_CALIBRATION_RMS), m_format(CalibrationNumberFormat())
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CCalibrationRMSDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_methodCombo.SubclassDlgItem(IDC_RMS_METHOD, this);
    // The combo index is used directly as the method number, so the entries must stay in the order
    // of the name table.
    for (const char* name : GEOREF_METHOD_NAMES)
        m_methodCombo.AddString(name);
    m_list.SubclassDlgItem(IDC_RMS_LIST, this);
    const char* titles[] = {"Point", "Digitize X", "Digitize Y", "World X", "World Y",
                            "Computed X", "Computed Y", "Predicted X", "Predicted Y", "Point Error"};
    const int widths[] = {8, 12, 12, 18, 18, 18, 18, 18, 18, 18};
    m_list.InsertColumns(titles, widths, 10);
    AttachRowMarkers(&m_list);
    return TRUE;
}

void CCalibrationRMSDlg::SetCell(int row, int column, double value)
{
    m_list.SetItemText(row, column, FormatCalibrationNumber(m_format, value));
}

void CCalibrationRMSDlg::FillPointRows()
{
    m_list.DeleteAllItems();
    const CCalibrationObject& c = m_sheet->m_calibration;
    for (int i = 0; i < c.m_points.GetSize(); ++i) {
        const CCalibPoint& p = c.m_points[i];
        m_list.InsertItem(i, FormatCalibrationNumber(m_format, i + 1));
        m_list.SetItemImage(i, 0);
        // The computed and predicted columns start at zero; Recalibrate fills them, and the point
        // error, for digitized points.
        const double values[8] = {p.m_source.x, p.m_source.y, p.m_dest.x, p.m_dest.y, 0, 0, 0, 0};
        for (int column = 1; column <= 8; ++column)
            SetCell(i, column, values[column - 1]);
    }
}

BOOL CCalibrationRMSDlg::OnSetActive()
{
    // The rows must exist before OnMethodChange, which writes the computed cells into them. That
    // call also settles the final state of the buttons.
    FillPointRows();
    m_sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    m_sheet->SetStepTitle("Step 3: RMS Calibration Settings");
    m_methodCombo.SetCurSel(m_sheet->m_calibration.m_method);
    OnMethodChange();
    return CPropertyPage::OnSetActive();
}

void CCalibrationRMSDlg::OnMethodChange()
{
    CCalibrationObject& c = m_sheet->m_calibration;
    const int k = c.GetDigitizedCount();
    if (k >= 2) {
        int method = m_methodCombo.GetCurSel();
        if (method < 0 || method >= GEOREF_METHODS)
            method = c.m_method;
        // Steps down to a method that the digitized points can support. With 5 points and method 4
        // chosen, the minimum goes from 10 to 6 to 4, so method 2 is used. Method 0 needs 2
        // points, which the test above guarantees.
        while (method > 0 && GEOREF_METHOD_MINIMUM[method] > k)
            --method;
        c.m_method = method;
    }
    BOOL calibrated = FALSE;
    if (k < 2)
        SetDlgItemText(IDC_RMS_TOTAL, "Not Calibrated");
    else if (Recalibrate()) {
        // The selection is set again because the method may have been lowered or the combo may
        // have had no valid selection.
        m_methodCombo.SetCurSel(c.m_method);
        calibrated = TRUE;
    }
    m_sheet->m_calibrated = calibrated ? 1 : 0;
    // Finish is offered just while a fit exists; after a failure, Back is the one way on.
    m_sheet->SetWizardButtons(calibrated ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK);
}

BOOL CCalibrationRMSDlg::Recalibrate()
{
    CCalibrationObject& c = m_sheet->m_calibration;
    if (!c.Calibrate(c.m_method))
        return FALSE;
    const int n = c.m_points.GetSize();
    // There is one slot for each point, digitized or not, so the array is at least as long as the
    // number of fitted points.
    std::vector<double> errors(n, 0.0);
    double total = 0.0;
    c.ComputeError(&total, errors.data());
    SetDlgItemText(IDC_RMS_TOTAL, FormatCalibrationNumber(m_format, total));
    // Residuals are packed in the order in which Calibrate collected the points, so k advances on
    // digitized rows alone. With rows 0 and 2 digitized, errors[0] belongs to row 0 and errors[1]
    // to row 2.
    for (int i = 0, k = 0; i < n; ++i) {
        CCalibPoint& p = c.m_points[i];
        tagGPOINT dest = p.m_dest;
        if (p.m_digitized) {
            if (c.IsProjectionReal())
                dest = ProjectDestination(&c.m_projection, dest);
            if (dest.x == DBL_MAX || dest.y == DBL_MAX) {
                REPORT_ERROR(5128);
                return FALSE;
            }
            SetCell(i, 5, dest.x);
            SetCell(i, 6, dest.y);
            // The source position is sent through the new fit, so the predicted cells can be
            // compared with the computed ones, which hold the projected typed destination.
            tagGPOINT predicted = p.m_source;
            c.Transform(&predicted, 1);
            SetCell(i, 7, predicted.x);
            SetCell(i, 8, predicted.y);
            SetCell(i, 9, errors[k++]);
        }
        p.m_projDest = dest;
    }
    return TRUE;
}

void CCalibrationRMSDlg::OnRecalibratePoints()
{
    m_sheet->EndWithOk();
}

CCalibrationSheet::CCalibrationSheet() : CPropertySheet("Calibrate"), m_calibrated(0), m_endedWithOk(FALSE)
{
    SetWizardMode();
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The pages reach the shared calibration through these pointers, so both are set before a page
    // can become active.
    m_projPage.m_sheet = this;
    m_rmsPage.m_sheet = this;
    AddPage(&m_projPage);
    AddPage(&m_rmsPage);
}

INT_PTR CCalibrationSheet::RunFrom(int page)
{
    m_projPage.m_projection = m_calibration.m_projection;
    m_projPage.m_applyDatumConversion = m_calibration.m_applyDatumConversion;
    m_projPage.m_defaults = m_calibration.m_defaults;
    m_projPage.m_allowUnknown = m_calibration.m_allowUnknown;
    // Cleared for each run, so that an earlier EndWithOk cannot turn a real cancel into IDOK.
    m_endedWithOk = FALSE;
    // Selects the starting page before the sheet is shown: 0 is the projection page, 1 the error
    // page.
    SetActivePage(page);
    const INT_PTR result = DoModal();
    return m_endedWithOk ? IDOK : result;
}

// The posted message carries the pointer itself, so the title must outlive this call; the two
// pages pass string literals.
void CCalibrationSheet::SetStepTitle(const char* title)
{
    SetTitle(title);
    // The common sheet gives a wizard the page's caption once the page shows.
    PostMessage(PSM_SETTITLEA, 0, (LPARAM)title);
}

void CCalibrationSheet::EndWithOk()
{
    // The flag is set before the sheet closes, as RunFrom reads it right after DoModal. The press
    // is posted, not sent, so the page's handler can return before the sheet ends.
    m_endedWithOk = TRUE;
    PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
}
