// The MDI main window: the status bar, the stored placement, the status pane widened while a
// menu is open, the palette messages, the manager toggles' help and the frame's own keys.
#pragma once

#include <afxwin.h>
#include "mapstat.h"

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    CMapStatusBar& GetStatusBar() { return m_wndStatusBar; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* pFocusWnd);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    void OnHelpCommands();
    void OnHelpTutorial();
    DECLARE_MESSAGE_MAP()

private:
    // Selects and realizes the application palette; TRUE when entries changed (the map
    // documents' views are then updated).
    BOOL RealizeAppPalette(BOOL background);

    CMapStatusBar m_wndStatusBar;
    UINT m_nSavedPaneId;
    UINT m_nSavedPaneStyle;
    int m_nSavedPaneWidth;   // -1: nothing saved
    BOOL m_bMenuSelect;
};
