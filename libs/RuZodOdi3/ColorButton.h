// CColorButton: a button showing a colour; a click opens the colour chooser and a pick tells the
// parent with WM_NOTIFY code 1. CColorSelectDlg: the modal colour chooser.
#pragma once
#include <afxwin.h>

namespace zvc {

const UINT CBN_COLOR_PICKED = 1;
// The chooser's id for the prompt seam.
const UINT IDD_COLOR_SELECT = 28691;

class CColorSelectDlg
{
public:
    // The two arguments are kept for the callers; the chooser starts with m_color.
    CColorSelectDlg(int reserved, CWnd* parent);
    INT_PTR DoModal();

    COLORREF m_color;

private:
    CWnd* m_pParent;
};

class CColorButton : public CButton
{
public:
    CColorButton() : m_color(0) {}

    // Makes the button owner-drawn with the colour.
    void Initialize(COLORREF color, int reserved);
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);

    void OnClicked();
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color;
};

}  // namespace zvc
