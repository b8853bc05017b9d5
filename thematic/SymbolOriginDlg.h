// The "Symbol Origin" dialog (567): places the anchor of a symbol map's symbol inside the symbol's
// square with two scroll bars, shown as a dotted cross over the symbol sample.
#pragma once
#include <afxwin.h>
#include "document/ThematicBlock.h"

namespace zvc {
class CFontTable;
}

const UINT IDD_SYMBOL_ORIGIN = 567;
enum {
    IDC_ORIGIN_SAMPLE = 100,
    IDC_ORIGIN_X_BAR = 101,
    IDC_ORIGIN_X_TEXT = 102,
    IDC_ORIGIN_Y_BAR = 103,
    IDC_ORIGIN_Y_TEXT = 104
};

class CSymbolOriginDlg : public CDialog
{
public:
    explicit CSymbolOriginDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set by the caller before DoModal.
    zvc::CFontTable* m_pFontTable;
    // A copy of the symbol block; OK writes the origin into it.
    ThematicBlock m_block;
    // The working origin, per cent of the square from its left and top edges.
    int m_nOriginX, m_nOriginY;

    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    LRESULT OnDrawItem(WPARAM id, LPARAM item);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The value after the scroll code: line steps 1, page steps 10, the thumb while tracked;
    // other codes keep it. Within 0..100.
    static int Scrolled(int value, UINT code, UINT position);
    void ShowOrigin();
};

// A dotted black cross across the whole sample rectangle through the point at x per cent of its
// width from the left and y per cent of its height from the top.
void DrawOriginCross(HDC dc, const RECT& sample, int xPercent, int yPercent);
