// "Digitize Calibration Points" (dialog 587, modeless), step 2 of the point-calibration wizard:
// the control points with their digitized positions and the world coordinates typed for them.
#pragma once
#include "CalibrationObject.h"
#include "core/settings/labfmt.h"
#include "ui/EditListCtrl.h"
#include <afxwin.h>

class CPlotDoc;

enum {
    IDD_CALIBRATION_DIGITIZE = 587,
    IDC_POINT_LIST = 102,
    IDC_POINT_DELETE = 103,
    IDC_POINT_ADD = 104
};

class CCalibrationDigitizeDlg : public CDialog
{
public:
    CCalibrationDigitizeDlg();

    BOOL OnInitDialog() override;
    // "&Next": every point digitized, the world coordinates read, no duplicates; then step 3.
    void OnOK() override;
    // "&Back" (and Escape): step 1, the list not read.
    void OnCancel() override;
    void OnAddPoint();
    void OnDeletePoint();

    // The checked row, 0 when none is.
    int GetPointRow() const;
    void CheckRow(int row);
    // The row's point takes the map position as its source and destination.
    void DigitizePoint(int row, const tagGPOINT& position);
    void ShowPoint(int row);

    CPlotDoc* m_pDoc;
    CEditListCtrl m_list;
    CCalibrationObject m_calibration;
    LabelFormat m_format;

protected:
    DECLARE_MESSAGE_MAP()

    void InsertRow(int row);
    void UpdateNextButton();
};
