// CDockBar: a frame's side that holds docked control bars in rows; CMiniDockFrameWnd: the small
// window of a floating bar.
#pragma once
#include "afxbar.h"
#include <vector>

class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    CDockBar();
    // dwAlign: the side (CBRS_ALIGN_*); nID one of AFX_IDW_DOCKBAR_*.
    BOOL Create(CFrameWnd* pParentWnd, DWORD dwAlign, UINT nID);

    BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    // Into row nRow (a new last row when beyond the rows; -1 likewise), ordered by nOffset.
    void InsertBar(CControlBar* pBar, int nRow, int nOffset);
    void RemoveControlBar(CControlBar* pBar);
    // The row holding a position across the bar (client coordinates), or -1.
    int RowAt(int nAcross) const;
    // The bar's row, or -1.
    int FindBar(const CControlBar* pBar) const;
    int GetRowCount() const { return (int)m_rows.size(); }
    // Takes the bar from where it is (a dock bar or a floating window) and docks it here.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    // Places the bars row by row; each row is as thick as its thickest bar.
    void LayoutBars();

    std::vector<std::vector<CControlBar*>> m_rows;
    std::vector<int> m_rowStart;   // where each row began at the last layout
};

class CMiniDockFrameWnd : public CWnd
{
public:
    // A tool window owned by the bar's frame, at point, fitted to the bar.
    BOOL Create(CControlBar* pBar, CPoint point);
    CControlBar* m_pBar = NULL;

    void PostNcDestroy() override { delete this; }
    // Closing hides the bar.
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
};
