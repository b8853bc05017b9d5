// The colour button and the colour chooser.
#include "ColorButton.h"
#include <commdlg.h>

namespace zvc {

CColorSelectDlg::CColorSelectDlg(int, CWnd* parent) : m_color(0), m_pParent(parent)
{
}

INT_PTR CColorSelectDlg::DoModal()
{
    // Static, so the custom colours a user mixes are still there the next time any button opens
    // the chooser.
    static COLORREF custom[16];
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    CWnd* owner = m_pParent != NULL ? m_pParent : AfxGetMainWnd();
    choose.hwndOwner = owner != NULL ? owner->m_hWnd : NULL;
    // The high byte is dropped because the chooser works with plain RGB values. A cancelled dialog
    // leaves m_color as it was, high byte included.
    choose.rgbResult = m_color & 0x00FFFFFF;
    choose.lpCustColors = custom;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN;
    INT_PTR result = AfxRunModalDialog(IDD_COLOR_SELECT, [&]() -> INT_PTR {
        return ChooseColorA(&choose) ? IDOK : IDCANCEL;
    });
    if (result == IDOK)
        m_color = choose.rgbResult;
    return result;
}

BEGIN_MESSAGE_MAP(CColorButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_MESSAGE(WM_REFLECT_BASE + WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

void CColorButton::Initialize(COLORREF color, int)
{
    m_color = color;
    // The button type is a number within BS_TYPEMASK, not a set of flags, so the old type is
    // cleared before the new one is set. This needs the window to exist, unlike SetColor.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
}

void CColorButton::SetColor(COLORREF color)
{
    m_color = color;
    if (m_hWnd != NULL)
        Invalidate();
}

void CColorButton::OnClicked()
{
    // Owned by the dialog the button is on, which stays above its own owner.
    CColorSelectDlg dlg(-1, GetTopLevelParent());
    dlg.m_color = m_color;
    if (dlg.DoModal() != IDOK)
        return;
    // Set before the parent is told, so that GetColor gives the new colour inside its handler.
    SetColor(dlg.m_color);
    NMHDR notify = {m_hWnd, (UINT_PTR)GetDlgCtrlID(), CBN_COLOR_PICKED};
    CWnd* parent = GetParent();
    if (parent != NULL)
        parent->SendMessage(WM_NOTIFY, notify.idFrom, (LPARAM)&notify);
}

LRESULT CColorButton::OnDrawItem(WPARAM, LPARAM lParam)
{
    const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
    // A copy, since DrawEdge with BF_ADJUST shrinks the rectangle to the inside of the edge.
    RECT rect = item->rcItem;
    UINT edge = (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED;
    DrawEdge(item->hDC, &rect, edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
    InflateRect(&rect, -2, -2);
    if (item->itemState & ODS_DISABLED) {
        FillRect(item->hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        HBRUSH brush = CreateSolidBrush(m_color & 0x00FFFFFF);
        FillRect(item->hDC, &rect, brush);
        DeleteObject(brush);
    }
    if (item->itemState & ODS_FOCUS) {
        // The colour area was drawn 2 pixels inside the edge; growing by 1 puts the focus
        // rectangle in the gap around it.
        InflateRect(&rect, 1, 1);
        DrawFocusRect(item->hDC, &rect);
    }
    return TRUE;
}

}  // namespace zvc
