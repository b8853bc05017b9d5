// The point-calibration wizard "Calibrate": step 1 the projection the world coordinates are
// meant in, step 3 the fit with each point's residual and the total RMS. Step 2 is the modeless
// digitizing dialog between runs of the sheet.
#pragma once
#include "CalibrationObject.h"
#include "core/settings/labfmt.h"
#include "geo/ProjectionDlg.h"
#include "ui/EditListCtrl.h"
#include <afxpropsheet.h>

enum {
    IDD_CALIBRATION_RMS = 588,
    IDC_RMS_RECALIBRATE = 1012,
    IDC_RMS_METHOD = 1043,
    IDC_RMS_TOTAL = 1058,
    IDC_RMS_LIST = 1084
};

class CCalibrationSheet;

class CCalibrationProjPage : public CProjectionPage
{
public:
    BOOL OnSetActive() override;
    // Calibrated: on to step 3; otherwise the sheet ends with OK for step 2.
    LRESULT OnWizardNext() override;

    CCalibrationSheet* m_sheet = NULL;
};

class CCalibrationRMSDlg : public CPropertyPage
{
    DECLARE_DYNCREATE(CCalibrationRMSDlg)
public:
    CCalibrationRMSDlg();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Every point's number, source and destination, zeros in the computed and predicted columns.
    void FillPointRows();
    // Fits with the method and fills the residual columns and the total; FALSE when no fit.
    BOOL Recalibrate();
    // The method falls back to the highest the digitized points allow, then the fit.
    void OnMethodChange();
    void OnRecalibratePoints();

    CCalibrationSheet* m_sheet = NULL;
    CComboBox m_methodCombo;
    CEditListCtrl m_list;
    LabelFormat m_format;

protected:
    DECLARE_MESSAGE_MAP()
    void SetCell(int row, int column, double value);
};

class CCalibrationSheet : public CPropertySheet
{
public:
    CCalibrationSheet();

    // IDOK (ended for digitizing), ID_WIZFINISH or IDCANCEL; page 0 is step 1, page 1 step 3.
    INT_PTR RunFrom(int page);
    // The title of a step; title must stay valid (a literal).
    void SetStepTitle(const char* title);
    // Ends the running sheet with IDOK.
    void EndWithOk();

    CCalibrationProjPage m_projPage;
    CCalibrationRMSDlg m_rmsPage;
    BYTE m_calibrated;
    CCalibrationObject m_calibration;

private:
    BOOL m_endedWithOk;
};
