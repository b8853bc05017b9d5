// CLayerTreeCtrl: the list of the Layer Manager. It draws the layers of one layer list top
// first, each row with a visibility box, the layer's map-kind icon (marking the active layer)
// and its name, and lets the user select, show and hide, activate, rename in place, reorder by
// dragging, create (Ctrl and click) and delete layers. Notifications only mark the rows stale
// and ask for a repaint; painting recounts them.
#pragma once
#include <afxwin.h>
#include <afximagelist.h>

class CPlotDoc;
class LayerList;
class PlotLayer;

const UINT IDC_LAYER_RENAME = 12432;

class CLayerTreeCtrl : public CWnd
{
public:
    // Hit zones.
    enum { ZONE_NONE = 0, ZONE_BOX = 2, ZONE_ICON = 3, ZONE_NAME = 4 };
    // Timers: the delay before a rename, the scrolling while dragging.
    enum { TIMER_RENAME = 1, TIMER_SCROLL = 2 };
    // Fixed layout, in pixels from the left edge.
    enum { TREE_X = 6, TREE_END = 24, BOX_X = 19, BOX_SIZE = 10, ICON_X = 31, ICON_SIZE = 16, NAME_X = 47 };

    struct Hit {
        int zone;
        int row;
        PlotLayer* layer;
    };

    CLayerTreeCtrl();
    ~CLayerTreeCtrl() override;

    // "ZV_LayerTreeCtl", once; a failure throws the resource exception.
    static void RegisterLayerTreeClass();
    BOOL Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetLayerList(LayerList* list);
    LayerList* GetLayerList() const { return m_pList; }

    // The document's notifications, for layers of the shown list.
    void OnLayerListChanged(PlotLayer* inserted);
    void OnLayerRemoved(PlotLayer* layer);
    void OnLayerChanged(PlotLayer* layer);
    void OnLayerVisibilityChanged(PlotLayer* layer);
    // Something about the shown list's layers changed: rows stale, a selection that left the
    // list dropped, repaint.
    void OnLayersChanged();

    Hit HitTest(int x, int y);
    // A row of the shown list (else internal error 5000); Shift held keeps the selection.
    void SelectRow(int row, PlotLayer* layer, BOOL makeVisible);
    PlotLayer* GetSelectedLayer() const { return m_pSelected; }
    void ToggleVisibility(PlotLayer* layer);
    void MakeActiveLayer();
    void DeleteSelectedLayer();

    // The row count, recounted when stale.
    int GetRowCount();
    int GetTopRow() const { return m_nTopRow; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetCharWidth() const { return m_cxChar; }
    BOOL IsDragging() const { return m_bDragging; }
    BOOL IsRenaming() const { return m_pEdit != NULL; }
    BOOL IsRenamePending() const { return m_bRenameTimer; }
    CEdit* GetRenameEdit() const { return m_pEdit; }
    HCURSOR GetDragCursor() const { return m_hDragCursor; }

    // The name up to its first ':'.
    static CString GetDisplayName(const CString& name);
    // Where a drag at y (client pixels) would drop: FALSE in the middle half of a row or off the
    // list; else the target row and whether it drops above it (above row 0 only).
    static BOOL FindDropRow(int y, int topRow, int rowHeight, int rowCount, int* targetRow, BOOL* above);
    // Ticks between scrolled lines with the pointer d pixels outside the list.
    static int AutoScrollTicks(int d);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSize(UINT nType, int cx, int cy);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnTimer(UINT_PTR nIDEvent);
    void OnSetFocus(CWnd* pOldWnd);
    LRESULT OnGetDlgCode(WPARAM, LPARAM);
    LRESULT OnSetFont(WPARAM, LPARAM);
    LRESULT OnHelpHitTest(WPARAM, LPARAM);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);
    void OnRenameUpdate();
    void OnRenameKillFocus();
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    enum { METRICS_FONT = 1, METRICS_SCROLL = 2 };
    void UpdateMetrics(int flags);
    void RequestRepaint();
    void DrawRow(CDC* pDC, int row, PlotLayer* layer, const CRect& rcRow);
    CRect NameRect(int row, const CString& name);
    int NameWidth(const CString& name);
    CFont* GetTreeFont() const;
    // Scrolls so that pos is the top row (clamped by the scroll bar).
    void ScrollTo(int pos);
    // The display row of the selected layer, -1 when none.
    int SelectedRow();
    void SelectAndShow(int row);
    void BeginDrag();
    void EndDrag(BOOL drop);
    void BeginRename();
    void EndRename(BOOL save);
    void StopRenameTimer();
    void CreateNewLayer();
    void RunLayersDialog();
    // The other managers follow the document's new current layer.
    void RefreshManagers();
    CPlotDoc* GetDocument() const;

    LayerList* m_pList;
    int m_nRowCount;
    int m_nTopRow;
    int m_nVisibleRows;
    PlotLayer* m_pSelected;
    int m_cxChar;
    int m_cyText;
    int m_nRowHeight;
    BOOL m_bPressed;
    CPoint m_ptPress;
    int m_nPressZone;
    BOOL m_bPressOnSelected;
    BOOL m_bDragging;
    PlotLayer* m_pDropTarget;
    BOOL m_bDropAbove;
    BOOL m_bScrollTimer;
    int m_nScrollTicks;
    BOOL m_bRenameTimer;
    CEdit* m_pEdit;
    BOOL m_bRowsStale;
    BOOL m_bRepaintPending;
    HCURSOR m_hDragCursor;
    HCURSOR m_hNoDropCursor;
    CImageList m_visibilityImages;
    CImageList m_layerImages;
};
