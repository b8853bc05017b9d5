// A status bar of panes over the common status control, with the pane interface of the
// framework's status bar (indicators, pane info, pane text, item rectangles) and the frame's
// bar layout (it takes the bottom of the frame). Local to the shell until the framework's
// status bar class is available.
#pragma once

#include <afxwin.h>
#include <vector>

#ifndef SBPS_NORMAL
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_STRETCH 0x08000000
#endif
#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif
#ifndef AFX_IDW_STATUS_BAR
#define AFX_IDW_STATUS_BAR 0xE801
#endif
#ifndef CBRS_BOTTOM
#define CBRS_BOTTOM 0x8000
#endif

class CStatusPaneBar : public CWnd
{
public:
    CStatusPaneBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // Panes with these ids (0 for a separator), each as wide as its id's string (separators 0).
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return (int)m_panes.size(); }
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    // In the bar's client coordinates.
    void GetItemRect(int nIndex, LPRECT lpRect) const;

protected:
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnSizeParent(WPARAM, LPARAM lParam);
    LRESULT OnSetText(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void UpdateParts();

private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    std::vector<Pane> m_panes;
};
