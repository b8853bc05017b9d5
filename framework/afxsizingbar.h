// CSizingControlBar: a docking bar of any content whose size the user changes by dragging its
// inner edge; it keeps a size for each way it can stand (docked across, docked along, floating).
#pragma once
#include "afxbar.h"

class CSizingControlBar : public CControlBar
{
    DECLARE_DYNAMIC(CSizingControlBar)
public:
    CSizingControlBar();

    // sizeDefault is the size docked top or bottom, left or right, and floating.
    BOOL Create(LPCSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);

    // The six sizes in the profile section: "HorzDockWidth", "HorzDockHeight", "VertDockWidth",
    // "VertDockHeight", "FloatWidth", "FloatHeight"; stored values below the minimum size are raised.
    void LoadState(LPCSTR lpszSection);
    void SaveState(LPCSTR lpszSection) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The bar has no items of its own.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    CSize m_szHorz;    // docked top or bottom
    CSize m_szVert;    // docked left or right
    CSize m_szFloat;
    CSize m_szMin;

    // The edge that resizes: the one facing the frame's middle; HTNOWHERE when floating.
    UINT GetEdgeHitCode() const;

    // The client area leaves room for the gripper and the edge.
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);

protected:
    DECLARE_MESSAGE_MAP()

    // Changes the docked size by a drag of delta pixels across the edge.
    void ResizeBy(int nDelta);

    BOOL m_bHasGripper;
    BOOL m_bTracking;
    CPoint m_ptTrackStart;
    CSize m_szTrackStart;
    static const int kEdge = 5;
    static const int kGripper = 12;
};
