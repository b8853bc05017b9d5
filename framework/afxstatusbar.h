// CStatusBar: the status line of a frame over the common status control, as panes of fixed or
// stretching width; pane 0 shows the frame's prompts (WM_SETTEXT).
#pragma once
#include "afxbar.h"
#include <vector>

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100   // SBT_NOBORDERS
#define SBPS_POPOUT 0x0200      // SBT_POPOUT
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id, as wide as the id's string (its text); ID_SEPARATOR panes are empty, the
    // first of them (at index 0) stretches.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return (int)m_panes.size(); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const { return m_panes[(size_t)nIndex].nStyle; }
    void SetPaneStyle(int nIndex, UINT nStyle);
    CString GetPaneText(int nIndex) const { return m_panes[(size_t)nIndex].strText; }
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

    struct Pane
    {
        UINT nID;
        UINT nStyle;
        int cxText;
        CString strText;
    };
    // The parts' right edges: fixed panes take their widths, stretching ones share what is left.
    void UpdateAllPanes();
    void ShowPaneText(int nIndex);
    int TextWidth(LPCSTR lpszText);

    std::vector<Pane> m_panes;
};
