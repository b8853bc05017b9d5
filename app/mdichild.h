// The document window of both document kinds: lays the rulers out around a map view, paints
// their corner, relays the rulers' requests to the view, tells the views when the active child
// changes, forwards menu messages to the main frame and remembers whether children are
// maximized.
#pragma once

#include <afxwin.h>

// The view message sent on activation: WPARAM the deactivated frame's view, LPARAM the
// activated one's.
const UINT WM_MAPVIEW_CHILDACTIVATE = 0x800F;

// The rulers' requests.
enum {
    RULER_REQUEST_SETTINGS = 3,   // the view gets command 1150
    RULER_REQUEST_PREPARE_DC = 4  // LPARAM a CDC* to prepare with the view's mapping
};

// The places of the rulers and the view in a client area of w x h with rulers H high and V
// wide; they overlap by one or two pixels so that their borders coincide.
struct RulerLayout {
    RECT horizontal;
    RECT vertical;
    RECT view;
};
RulerLayout ComputeRulerLayout(int w, int h, int H, int V);

class QNMDIChildWnd : public CMDIChildWnd
{
    DECLARE_DYNCREATE(QNMDIChildWnd)
public:
    QNMDIChildWnd();

    void ActivateFrame(int nCmdShow = -1) override;

    // The ruler thicknesses: H = menu height + 2, V = H x ASPECTY / ASPECTX of the screen.
    static void GetRulerThickness(int* horizontal, int* vertical);

protected:
    void OnClose();
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    LRESULT OnRulerMessage(WPARAM request, LPARAM argument);
    // Import Boundary File (1000) on the map view's document.
    void OnImportBoundaryFile();
    void OnUpdateImportBoundaryFile(CCmdUI* pCmdUI);
    // Export (1001) of the map view's current layer.
    void OnExportBoundaryFile();
    // Load Data (1002) and the current layer's worksheet (1003) of the map view.
    void OnLoadData();
    void OnLayerWorksheet();
    // The data, analysis and report commands the data linkage carries out.
    void OnBoundaryCommand(UINT id);
    void OnUpdateBoundaryCommand(CCmdUI* pCmdUI);
    void OnDataCommand(UINT id);
    void OnUpdateDataCommand(CCmdUI* pCmdUI);
    // Digitize (1105).
    void OnDigitizeCommand();
    void OnUpdateDigitize(CCmdUI* pCmdUI);
    // Calibration (1097) on the map view's document and the view.
    void OnCalibrationCommand(UINT id);
    void OnUpdateCalibrationCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // The frame's ruler windows ("ZV_Ruler" children); FALSE unless both exist.
    BOOL FindRulers(HWND* horizontal, HWND* vertical) const;
};

// The registered messages of the horizontal and the vertical ruler.
extern const UINT WM_ZV_HORZRULER;
extern const UINT WM_ZV_VERTRULER;
