// The MDI main window: the status bar, the stored placement, the status pane widened while a
// menu is open, the palette messages, the manager toggles' help and the frame's own keys.
#pragma once

#include <afxwin.h>
#include "DockToolBar.h"
#include "LayerManagerBar.h"
#include "ObjectPropertyBar.h"
#include "PidToolBar.h"
#include "data/ObjectDataBar.h"
#include "mapstat.h"

class CPlotDoc;

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The idle message (a menu closed, the mouse off a toolbar button) is the status bar's idle
    // text, the selection's, instead of the framework's "Ready".
    void GetMessageString(UINT nID, CString& rMessage) const override;
    CMapStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CPidToolBar& GetPidToolBar() { return m_wndPidBar; }
    // In the order Main, Data, Drawings, Maps, Accessories, Properties (the Toolbars dialog's).
    CDockToolBar* GetToolBar(int index);
    CObjectPropertyBar& GetObjectPropertyBar() { return m_wndObjPropBar; }
    CObjectDataBar& GetObjectDataBar() { return m_wndObjDataBar; }
    CLayerManagerBar& GetLayerManagerBar() { return m_wndLayerBar; }
    // The map shown in the Object Data, Layer and Object Property Managers.
    void ShowMapInManagers(CPlotDoc* doc);
    // The focus is where typed keys belong to a control and not to the map view's shortcuts:
    // the PID boxes and the Object Property and Object Data Managers.
    BOOL FocusTakesEditingKeys() const;
    // The focus is the layer tree itself (not its name editor).
    BOOL FocusIsLayerTree() const;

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
    void OnViewToolbars();
    void OnToggleObjectDataBar();
    void OnToggleObjectPropertyBar();
    void OnToggleLayerManager();
    void OnUpdateObjectDataBar(CCmdUI* pCmdUI);
    void OnUpdateObjectPropertyBar(CCmdUI* pCmdUI);
    void OnUpdateLayerManager(CCmdUI* pCmdUI);
    // The "Object Properties" report of the Object Property Manager's layer.
    void OnReportObjectProperties();
    void OnUpdateReportObjectProperties(CCmdUI* pCmdUI);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    DECLARE_MESSAGE_MAP()

private:
    // Selects and realizes the application palette; TRUE when entries changed (the map
    // documents' views are then updated).
    BOOL RealizeAppPalette(BOOL background);

    BOOL CreateManagerBar(CSizingControlBar& bar, LPCSTR name, UINT id, CSize size, LPCSTR section);
    // The focus is in the PID find box (its edit part) or is the PID edit box.
    BOOL FocusInPidBox() const;
    BOOL FocusInFindBox() const;
    // Enter in the find box: selects the current layer's object with the typed PID.
    void FindPid();
    // The map view that is active, with its document (a map document, else an internal error,
    // thrown); NULL when the active view is no map view.
    CView* ActiveMapView(CPlotDoc** doc) const;

    CDockToolBar m_wndMapsBar;
    CDockToolBar m_wndMainBar;
    CDockToolBar m_wndDataBar;
    CDockToolBar m_wndDrawingsBar;
    CDockToolBar m_wndAccessoriesBar;
    CObjectPropertyBar m_wndObjPropBar;
    CObjectDataBar m_wndObjDataBar;
    CLayerManagerBar m_wndLayerBar;
    CPidToolBar m_wndPidBar;
    CMapStatusBar m_wndStatusBar;
    UINT m_nSavedPaneId;
    UINT m_nSavedPaneStyle;
    int m_nSavedPaneWidth;   // -1: nothing saved
    BOOL m_bMenuSelect;
};
