// The ellipsoid section's controls.
#include "EllipsoidSectionBinding.h"
#include "document/ProjInterface.h"
#include "ui/dlgutil.h"
#include <algorithm>

// Connects the ellipsoid controls of a dialog to the section object that holds the values and
// decides which controls can be used. Init must run first, because it stores the dialog through
// which the other methods reach their controls. Each later handler follows one course: it takes
// the user's input, passes it to the section, and lets Show copy the section's resulting state
// back to the controls. Input that is missing or refused ends the handler before the section is
// touched.
void EllipsoidSectionBinding::Init(CWnd* dialog, int code)
{
    m_dialog = dialog;
    // A second Init finds the list already attached and skips this step, since MFC does not allow
    // a window to be subclassed twice.
    if (!m_list.m_hWnd)
        m_list.SubclassDlgItem(m_ids.list, dialog);
    ProjInterface().FillEllipsoids(&m_list);
    // A code found only at index 50 or later is not selected; the list then keeps the selection
    // that filling it left.
    for (int i = 0, n = std::min(m_list.GetCount(), 50); i < n; ++i)
        if ((int)(INT_PTR)m_list.GetItemData(i) == code) {
            m_list.SetCurSel(i);
            break;
        }
    // SetCurSel sends no CBN_SELCHANGE, so the handler has to be called directly to bring the
    // section and the fields in line.
    OnSelChange();
}

void EllipsoidSectionBinding::OnSelChange()
{
    int index = m_list.GetCurSel();
    if (index == CB_ERR)
        return;
    m_section->SelectEllipsoid((int)(INT_PTR)m_list.GetItemData(index));
    Show();
}

void EllipsoidSectionBinding::Show()
{
    const EllipsoidSectionControls& c = m_section->Controls();
    HWND d = m_dialog->m_hWnd;
    auto enable = [d](int id, bool on) { ::EnableWindow(::GetDlgItem(d, id), on); };
    enable(m_ids.majorAxis, c.majorAxis);
    enable(m_ids.minorRadio, c.minorRadio);
    enable(m_ids.inverseRadio, c.inverseRadio);
    enable(m_ids.minorAxis, c.minorAxis);
    enable(m_ids.oneOver, c.oneOver);
    enable(m_ids.inverseFlattening, c.inverseFlattening);
    ::CheckDlgButton(d, m_ids.minorRadio, c.checkedRadio == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(d, m_ids.inverseRadio, c.checkedRadio == 2 ? BST_CHECKED : BST_UNCHECKED);
    ::SetDlgItemTextA(d, m_ids.majorAxis, c.majorText);
    ::SetDlgItemTextA(d, m_ids.minorAxis, c.minorText);
    ::SetDlgItemTextA(d, m_ids.inverseFlattening, c.inverseText);
}

// The number in value may be used only when this returns true; the callers pass an uninitialized
// variable and return at once on false.
bool EllipsoidSectionBinding::Read(int id, const FieldBounds& bounds, double* value)
{
    // The message box of a refused value takes the focus again: no second read meanwhile.
    if (m_reading || !::IsWindowEnabled(::GetDlgItem(m_dialog->m_hWnd, id)))
        return false;
    m_reading = true;
    bool read = GetDlgItemNumber(m_dialog->m_hWnd, id, value, bounds.mode, bounds.min, bounds.max) != FALSE;
    m_reading = false;
    return read;
}

void EllipsoidSectionBinding::OnMajorAxisKillFocus()
{
    double a;
    if (!Read(m_ids.majorAxis, m_section->MajorAxisBounds(), &a))
        return;
    m_section->SetMajorAxis(a);
    Show();
}

void EllipsoidSectionBinding::OnMinorAxisKillFocus()
{
    double b;
    if (!Read(m_ids.minorAxis, m_section->MinorAxisBounds(), &b))
        return;
    m_section->SetMinorAxis(b);
    Show();
}

void EllipsoidSectionBinding::OnInverseFlatteningKillFocus()
{
    double inverse;
    if (!Read(m_ids.inverseFlattening, m_section->InverseFlatteningBounds(), &inverse))
        return;
    m_section->SetInverseFlattening(inverse);
    Show();
}

void EllipsoidSectionBinding::OnMinorRadio()
{
    m_section->ChooseMinorAxis();
    Show();
}

void EllipsoidSectionBinding::OnInverseRadio()
{
    m_section->ChooseInverseFlattening();
    Show();
}
