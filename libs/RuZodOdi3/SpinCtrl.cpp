// The spin controls.
#include "SpinCtrl.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zvc {

BEGIN_MESSAGE_MAP(CSpinDoubleCtrl, CSpinButtonCtrl)
    ON_NOTIFY_REFLECT(UDN_DELTAPOS, OnDeltaPos)
END_MESSAGE_MAP()

CSpinDoubleCtrl::CSpinDoubleCtrl() : m_min(0), m_max(100), m_step(1), m_decimals(2), m_wrap(WRAP_STOP)
{
}

HWND CSpinDoubleCtrl::GetEdit() const
{
    HWND edit = GetBuddy();
    return edit != NULL ? edit : ::GetWindow(m_hWnd, GW_HWNDPREV);
}

BOOL CSpinDoubleCtrl::GetValue(double* value) const
{
    char text[128] = "";
    ::GetWindowTextA(GetEdit(), text, sizeof text);
    char* end;
    // strtod stops at the first character that cannot belong to the number, so "2.50 in" gives
    // 2.5. Infinities and NaN are refused like missing numbers.
    double v = strtod(text, &end);
    if (end == text || !std::isfinite(v))
        return FALSE;
    *value = v;
    return TRUE;
}

void CSpinDoubleCtrl::SetValue(double value)
{
    HWND edit = GetEdit();
    char old[128] = "";
    ::GetWindowTextA(edit, old, sizeof old);
    char* rest;
    // Run only to find where the old number ends: with two decimals, "2.5 in" set to 3 becomes
    // "3.00 in". Text that starts with no number is replaced whole.
    strtod(old, &rest);
    if (rest == old)
        rest = old + strlen(old);
    char text[200];
    snprintf(text, sizeof text, "%.*f%s", m_decimals, value, rest);
    ::SetWindowTextA(edit, text);
}

double CSpinDoubleCtrl::StepValue(double value, int delta) const
{
    double next = value + delta * m_step;
    // Steps of a decimal fraction land on the shown decimals.
    double scale = pow(10.0, m_decimals);
    next = floor(next * scale + 0.5) / scale;
    double tolerance = 0.5 / scale;
    // Half a unit of the last decimal absorbs rounding errors. Wrapping needs a value already at
    // the end: with range 0 to 10, step 3 and no decimals, 9 goes up to 10, and the next step
    // gives 0.
    if (next > m_max + tolerance)
        return m_wrap == WRAP_AROUND && value >= m_max - tolerance ? m_min : m_max;
    if (next < m_min - tolerance)
        return m_wrap == WRAP_AROUND && value <= m_min + tolerance ? m_max : m_min;
    return next;
}

void CSpinDoubleCtrl::Step(int delta)
{
    double value;
    // Text without a number counts as the minimum, so a step up from it gives the minimum plus one
    // step.
    if (!GetValue(&value))
        value = m_min;
    SetValue(StepValue(value, delta));
}

void CSpinDoubleCtrl::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMUPDOWN* change = (const NMUPDOWN*)pNMHDR;
    // Only the sign counts, so an accelerated change still makes one step.
    Step(change->iDelta > 0 ? 1 : -1);
    // The control's own position is not used.
    *pResult = 1;
}

namespace {

void Bind(CDataExchange* pDX, int id, CSpinDoubleCtrl& spin)
{
    // SubclassWindow needs an object with no window attached, so later exchanges leave here.
    if (spin.m_hWnd != NULL)
        return;
    HWND control = pDX->PrepareCtrl(id);
    spin.SubclassWindow(control);
    if (spin.GetBuddy() == NULL)
        spin.SetBuddy(::GetWindow(control, GW_HWNDPREV));
    // An increasing range with room both ways: the up arrow reports +1 and never stops at an end.
    spin.SetRange32(0, 100);
    spin.SetPos32(50);
}

} // namespace

void DDX_Spin(CDataExchange* pDX, int id, CSpinIntCtrl& spin, int min, int max, int step, int wrap)
{
    Bind(pDX, id, spin);
    spin.SetRange(min, max);
    spin.SetStep(step);
    spin.SetWrap(wrap);
}

void DDX_SpinPageUnits(CDataExchange* pDX, int id, CSpinDoubleCtrl& spin, double min, double max, double step,
                       int decimals, int wrap)
{
    Bind(pDX, id, spin);
    spin.SetRange(min, max);
    spin.SetStep(step);
    spin.SetDecimals(decimals);
    spin.SetWrap(wrap);
}

}  // namespace zvc
