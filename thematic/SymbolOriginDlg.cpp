// The Symbol Origin dialog: the two scroll bars with their readouts, the sample with the origin
// cross following them, and the origin written back on OK.
#include "SymbolOriginDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "view/AttribSample.h"

// Lets the user move a symbol's origin, in per cent of its width and height from the left and top
// edges, with two scroll bars. A scroll message changes the origin members, and ShowOrigin brings
// the bars, the readouts and the sample in line with them; the sample's repaint arrives as
// WM_DRAWITEM and draws the cross. The caller fills m_block and m_pFontTable before DoModal, and
// the block's origin changes only on OK.
BEGIN_MESSAGE_MAP(CSymbolOriginDlg, CDialog)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CSymbolOriginDlg::CSymbolOriginDlg(CWnd* parent)
    : CDialog(IDD_SYMBOL_ORIGIN, parent), m_pFontTable(NULL), m_block(MAP_SYMBOL, sizeof(SymbolBlock)),
      m_nOriginX(50), m_nOriginY(50)
{
}

BOOL CSymbolOriginDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The sample is just a picture; disabled, it takes no clicks or focus.
    GetDlgItem(IDC_ORIGIN_SAMPLE)->EnableWindow(FALSE);
    // The stored origin is brought into 0 to 100, the range of the scroll bars.
    m_nOriginX = std::min(100, std::max(0, (int)m_block.Symbol()->originX));
    m_nOriginY = std::min(100, std::max(0, (int)m_block.Symbol()->originY));
    ::SetScrollRange(GetDlgItem(IDC_ORIGIN_X_BAR)->m_hWnd, SB_CTL, 0, 100, FALSE);
    ::SetScrollRange(GetDlgItem(IDC_ORIGIN_Y_BAR)->m_hWnd, SB_CTL, 0, 100, FALSE);
    ShowOrigin();
    return TRUE;
}

void CSymbolOriginDlg::OnOK()
{
    m_block.Symbol()->originX = m_nOriginX;
    m_block.Symbol()->originY = m_nOriginY;
    CDialog::OnOK();
}

// The horizontal codes serve both bars, since Windows gives the vertical ones the same numbers.
// The position counts only while the thumb is dragged, and other codes leave the value alone. The
// result is kept in range: 95 and a page right give 105, returned as 100.
int CSymbolOriginDlg::Scrolled(int value, UINT code, UINT position)
{
    switch (code) {
    case SB_LINELEFT:
        value -= 1;
        break;
    case SB_LINERIGHT:
        value += 1;
        break;
    case SB_PAGELEFT:
        value -= 10;
        break;
    case SB_PAGERIGHT:
        value += 10;
        break;
    case SB_THUMBTRACK:
        value = (int)position;
        break;
    default:
        break;
    }
    return std::min(100, std::max(0, value));
}

void CSymbolOriginDlg::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    m_nOriginX = Scrolled(m_nOriginX, code, position);
    ShowOrigin();
}

void CSymbolOriginDlg::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    m_nOriginY = Scrolled(m_nOriginY, code, position);
    ShowOrigin();
}

// A scroll bar control does not move its own thumb, so the position must be set after each change.
void CSymbolOriginDlg::ShowOrigin()
{
    ::SetScrollPos(GetDlgItem(IDC_ORIGIN_X_BAR)->m_hWnd, SB_CTL, m_nOriginX, TRUE);
    ::SetScrollPos(GetDlgItem(IDC_ORIGIN_Y_BAR)->m_hWnd, SB_CTL, m_nOriginY, TRUE);
    char text[32];
    snprintf(text, sizeof text, "X: %.2f", m_nOriginX / 100.0);
    SetDlgItemText(IDC_ORIGIN_X_TEXT, text);
    snprintf(text, sizeof text, "Y: %.2f", m_nOriginY / 100.0);
    SetDlgItemText(IDC_ORIGIN_Y_TEXT, text);
    GetDlgItem(IDC_ORIGIN_SAMPLE)->Invalidate();
}

LRESULT CSymbolOriginDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    if (id != IDC_ORIGIN_SAMPLE)
        return Default();
    DRAWITEMSTRUCT* draw = (DRAWITEMSTRUCT*)item;
    // The rectangle is copied first, so the cross spans the whole item whatever DrawSymbolSample
    // does with the structure.
    const RECT whole = draw->rcItem;
    DrawSymbolSample(draw, &m_block.Symbol()->symbol, m_pFontTable);
    // The cross runs over the frame too.
    SelectClipRgn(draw->hDC, NULL);
    DrawOriginCross(draw->hDC, whole, m_nOriginX, m_nOriginY);
    return TRUE;
}

void DrawOriginCross(HDC dc, const RECT& sample, int xPercent, int yPercent)
{
    const int width = sample.right - sample.left, height = sample.bottom - sample.top;
    // The last pixel row and column stand for 100 per cent.
    const int x = std::min(sample.left + (int)std::lround(width * xPercent / 100.0), sample.right - 1);
    // In a sample 80 pixels high, 50 per cent is row 40, while 100 per cent would be row 80, just
    // outside, and is drawn on row 79.
    const int y = std::min(sample.top + (int)std::lround(height * yPercent / 100.0), sample.bottom - 1);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    // A transparent background lets the symbol show through the gaps of the dotted lines.
    const int mode = SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, sample.left, y, NULL);
    LineTo(dc, sample.right, y);
    MoveToEx(dc, x, sample.top, NULL);
    LineTo(dc, x, sample.bottom);
    SetBkMode(dc, mode);
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}
