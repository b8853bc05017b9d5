// "Digitize Calibration Limits" (dialog 506, modeless): the two corners' digitized positions and
// their typed destinations while the corner tool is current.
#pragma once
#include "CalibLimits.h"
#include "core/settings/labfmt.h"
#include "ui/EditListCtrl.h"
#include <afxwin.h>

class CPlotDoc;

enum {
    IDD_CALIBRATE_CORNERS = 506,
    IDC_CORNER_UNITS = 101,
    IDC_CORNER_LIST = 102
};

class CCalibrateCornerDlg : public CDialog
{
public:
    CCalibrateCornerDlg();

    BOOL OnInitDialog() override;
    // Under the dialog's document and the last activated map view: reads the destinations,
    // checks and orders the corners, then ends the pass (FinishCornerCalibration).
    void OnOK() override;
    void OnCancel() override;

    // The checked row, 0 when none is.
    int GetCornerRow() const;
    // A digitized page position for the corner of the row: the source cells and OK follow.
    void SetCorner(int row, POINT page);
    // The page position of the row's corner.
    POINT GetCornerPage(int row) const;
    // The other row becomes the checked one and is scrolled into view.
    void CheckOtherRow();

    CPlotDoc* m_pDoc;
    CEditListCtrl m_list;
    CCalibLimits m_limits;
    LabelFormat m_format;

protected:
    DECLARE_MESSAGE_MAP()

    // A map position in the corner units of the limits' projection; FALSE when it could not be
    // converted from degrees.
    BOOL ToCornerUnits(tagGPOINT* points, int n);
    void ShowSource(int row, const tagGPOINT& position);
    void UpdateOkButton();
};
