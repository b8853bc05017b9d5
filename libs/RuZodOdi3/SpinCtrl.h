// Spin controls bound to an edit box: CSpinIntCtrl steps an integer, CSpinDoubleCtrl a number
// with a given count of decimals (the dialogs use it for page units). The edit keeps any text
// after the number (a unit such as " in").
#pragma once
#include <afxwin.h>

namespace zvc {

// What a step past either end does.
enum WRAP_TYPE {
    WRAP_STOP = 1,    // stays at the end
    WRAP_AROUND = 2   // goes on from the other end
};

class CSpinDoubleCtrl : public CSpinButtonCtrl
{
public:
    CSpinDoubleCtrl();

    void SetRange(double min, double max) { m_min = min; m_max = max; }
    void SetStep(double step) { m_step = step; }
    void SetDecimals(int decimals) { m_decimals = decimals < 0 ? 0 : decimals > 14 ? 14 : decimals; }
    void SetWrap(int wrap) { m_wrap = wrap; }
    // The edit the control steps: its buddy, else the control before it.
    HWND GetEdit() const;
    // The number at the start of the edit's text; FALSE when there is none.
    BOOL GetValue(double* value) const;
    // Writes the value with the decimals, keeping the text after the old number.
    void SetValue(double value);
    // One step up (delta > 0) or down, with the wrap type at the ends.
    void Step(int delta);
    // The value of a step from value by delta steps, as the control would take it.
    double StepValue(double value, int delta) const;

    void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    DECLARE_MESSAGE_MAP()

    double m_min, m_max, m_step;
    int m_decimals;
    int m_wrap;
};

class CSpinIntCtrl : public CSpinDoubleCtrl
{
public:
    CSpinIntCtrl() { m_decimals = 0; }
    void SetRange(int min, int max) { CSpinDoubleCtrl::SetRange(min, max); }
    void SetStep(int step) { CSpinDoubleCtrl::SetStep(step); }
};

// Binds the spin control id to its edit on the first exchange and sets its range, step and
// wrap type every time. The value itself goes through the edit's own exchange.
void DDX_Spin(CDataExchange* pDX, int id, CSpinIntCtrl& spin, int min, int max, int step, int wrap);
// The same for a number in page units with decimals.
void DDX_SpinPageUnits(CDataExchange* pDX, int id, CSpinDoubleCtrl& spin, double min, double max, double step,
                       int decimals, int wrap);

}  // namespace zvc
