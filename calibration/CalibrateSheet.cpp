/*
 * Shows the current corners beside the projection page and repeats the modal sheet until the
 * chosen projection can be applied to them. RunCalibrateSheet carries the state between passes,
 * because each pass builds a new sheet. The caller's limits and recalibrate flag are written just
 * before IDOK is returned, so a cancel leaves both as they were.
 */
#include "CalibrateSheet.h"
#include "CalibNumber.h"

BEGIN_MESSAGE_MAP(CCalibratePage, CPropertyPage)
    ON_BN_CLICKED(IDC_CALIBRATE_RECALIBRATE, OnRecalibrate)
END_MESSAGE_MAP()

CCalibratePage::CCalibratePage() : CPropertyPage(IDD_CALIBRATE), m_recalibrate(0), m_format(CalibrationNumberFormat())
{
    m_psp.dwFlags &= ~PSP_HASHELP;
}

BOOL CCalibratePage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_CALIBRATE_LIST, this);
    const char* titles[] = {"Corner", "Current X", "Current Y"};
    const int widths[] = {15, 15, 15};
    m_list.InsertColumns(titles, widths, 3);
    const tagGRECT& w = m_limits.m_worldRect;
    const struct {
        const char* name;
        // The world rectangle is shown as its two opposite corners, in the row order that the
        // corner dialog also uses.
        double x, y;
    } rows[] = {{"Upper right", w.right, w.top}, {"Lower left", w.left, w.bottom}};
    for (int i = 0; i < 2; ++i) {
        m_list.InsertItem(i, rows[i].name);
        m_list.SetItemText(i, 1, FormatCalibrationNumber(m_format, rows[i].x));
        m_list.SetItemText(i, 2, FormatCalibrationNumber(m_format, rows[i].y));
    }
    const CString units = CornerUnitsText(GetCornerUnits(m_limits.m_projection));
    if (!units.IsEmpty())
        SetDlgItemText(IDC_CALIBRATE_UNITS, units);
    m_recalibrate = 0;
    return TRUE;
}

void CCalibratePage::OnRecalibrate()
{
    // The flag is set before the sheet is told to press OK, so RunCalibrateSheet finds it once
    // DoModal returns. The request therefore goes through the same apply step as a plain OK.
    m_recalibrate = 1;
    if (CWnd* sheet = GetParent())
        sheet->SendMessage(PSM_PRESSBUTTON, PSBTN_OK);
}

CCalibrateSheet::CCalibrateSheet() : CPropertySheet("Calibrate")
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    AddPage(&m_calibratePage);
    AddPage(&m_projectionPage);
}

INT_PTR RunCalibrateSheet(CCalibLimits* limits, BOOL* recalibrate)
{
    // These three outlive the passes. The projection and the datum flag take over what was chosen
    // in a refused pass, while the corners start again from the caller's limits.
    CCalibLimits shown = *limits;
    CProjection projection = limits->m_projection;
    BYTE applyDatum = FALSE;
    for (;;) {
        CCalibrateSheet sheet;
        sheet.m_calibratePage.m_limits = shown;
        sheet.m_projectionPage.m_projection = projection;
        sheet.m_projectionPage.m_applyDatumConversion = applyDatum;
        sheet.m_projectionPage.m_allowUnknown = TRUE;
        if (sheet.DoModal() != IDOK)
            return IDCANCEL;
        CCalibLimits& page = sheet.m_calibratePage.m_limits;
        projection = sheet.m_projectionPage.m_projection;
        applyDatum = sheet.m_projectionPage.m_applyDatumConversion;
        // The apply step gets a copy of the world rectangle by address; the page takes it back
        // after success, together with the projection it was applied with.
        tagGRECT world = page.m_worldRect;
        if (!ApplyCalibLimits(&projection, &page.m_pageRect, &world))
            continue;
        page.m_worldRect = world;
        page.m_projection = projection;
        *limits = page;
        *recalibrate = sheet.m_calibratePage.m_recalibrate;
        return IDOK;
    }
}
