// The Rotate dialog: a counterclockwise angle in degrees, stepped by 5 with the spin control.
#pragma once
#include <afxwin.h>
#include "libs/RuZodOdi3/SpinCtrl.h"

const UINT IDD_ROTATE = 558;
const int IDC_ROTATE_ANGLE = 100;
const int IDC_ROTATE_SPIN = 101;

class CRotateDlg : public CDialog
{
public:
    // The angle starts from the "arRotation" setting.
    explicit CRotateDlg(CWnd* parent = NULL);
    // On OK the angle is reduced to 0 <= angle < 360 and kept in "arRotation".
    void DoDataExchange(CDataExchange* pDX) override;

    double m_angle;
    zvc::CSpinIntCtrl m_spin;
};

// The angle brought into 0 <= angle < 360.
double NormaliseDegrees(double angle);
