// The "Calibrate" sheet: the current corners on page 505 and the Map Projection page.
#pragma once
#include "CalibLimits.h"
#include "core/settings/labfmt.h"
#include "geo/ProjectionDlg.h"
#include "ui/EditListCtrl.h"
#include <afxpropsheet.h>

enum {
    IDD_CALIBRATE = 505,
    IDC_CALIBRATE_RECALIBRATE = 112,
    IDC_CALIBRATE_LIST = 113,
    IDC_CALIBRATE_UNITS = 114
};

class CCalibratePage : public CPropertyPage
{
public:
    CCalibratePage();

    BOOL OnInitDialog() override;
    void OnRecalibrate();

    CCalibLimits m_limits;
    BYTE m_recalibrate;
    CEditListCtrl m_list;
    LabelFormat m_format;

protected:
    DECLARE_MESSAGE_MAP()
};

class CCalibrateSheet : public CPropertySheet
{
public:
    CCalibrateSheet();

    CCalibratePage m_calibratePage;
    CProjectionPage m_projectionPage;
};

// The sheet run until its corners apply (ApplyCalibLimits); a refused apply shows it again as
// it was. IDCANCEL, or IDOK with *limits taking the page's state and its projection and
// *recalibrate the page's request.
INT_PTR RunCalibrateSheet(CCalibLimits* limits, BOOL* recalibrate);
