// The Rotate dialog.
#include "RotateDlg.h"
#include "core/settings/defset.h"
#include "ui/dlgutil.h"
#include <cmath>

CRotateDlg::CRotateDlg(CWnd* parent) : CDialog(IDD_ROTATE, parent), m_angle(0.0)
{
    GetDoubleSetting(DS_arRotation, 0.0, &m_angle, RANGE_ANY, 0, 0);
}

void CRotateDlg::DoDataExchange(CDataExchange* pDX)
{
    zvc::DDX_Spin(pDX, IDC_ROTATE_SPIN, m_spin, -360, 360, 5, zvc::WRAP_AROUND);
    DDX_Double(pDX, IDC_ROTATE_ANGLE, m_angle);
    if (pDX->m_bSaveAndValidate) {
        // Reduced only on the saving pass: an entered -90 is stored, and left in m_angle for the
        // caller, as 270.
        m_angle = NormaliseDegrees(m_angle);
        SetDoubleSetting(DS_arRotation, m_angle);
    }
}

double NormaliseDegrees(double angle)
{
    // fmod keeps the sign of its first argument: -450 leaves -90, which the next step lifts to
    // 270.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360.0;
    // -0 and a remainder that rounds up to 360.
    return a >= 360.0 || a == 0.0 ? 0.0 : a;
}
