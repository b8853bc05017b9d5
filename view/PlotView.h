// CPlotView: the view of a map document. It pins itself and its document as current while it
// handles a command or a message, hands mouse, keys, window messages and commands to the
// document's current tool first, and paints at idle time when it has the focus.
#pragma once
#include "ZoomView.h"

class CPlotDoc;
class CTool;

// Show flags ("ShowFlags" of "4\Settings").
enum {
    SHOW_RULERS = 0x01,
    SHOW_GRID = 0x02,
    SHOW_PAGE_OUTLINE = 0x10
};

// Parts of InvalidateParts.
enum {
    INVALIDATE_VIEW = 0x01,
    INVALIDATE_RULERS = 0x02
};

// Commands of the zoom menu and those sent without a menu item.
enum {
    ID_ZOOM_TO_EXTENT = 1030,
    ID_ZOOM_TO_PAGE = 1031,
    ID_ZOOM_ACTUAL_SIZE = 1032,
    ID_ZOOM_FULL_SCREEN = 1033,
    ID_ZOOM_IN = 1034,
    ID_ZOOM_OUT = 1035,
    ID_ZOOM_RECT = 1036,
    ID_ZOOM_SELECTED = 1037,
    ID_ZOOM_TO_PAGE_INITIAL = 1201
};

// Copying all layers and pasting other map documents.
enum {
    ID_COPY_ENTIRE_MAP = 1010,
    ID_PASTE_DOCUMENTS = 1022
};

// Selection commands and Show Objects.
enum {
    ID_SELECT_ALL = 1013,
    ID_SELECT_BY_TYPE = 1014,
    ID_SELECT_BY_PID = 1016,
    ID_INVERT_SELECTION = 1017,
    ID_DESELECT_ALL = 1018,
    ID_SHOW_OBJECTS = 1040
};

// Drawing order, layers and display options.
enum {
    ID_MOVE_TO_FRONT = 1070,
    ID_MOVE_TO_BACK = 1071,
    ID_MOVE_FORWARD = 1072,
    ID_MOVE_BACKWARD = 1073,
    ID_CREATE_NEW_LAYER = 1099,
    ID_REDRAW = 1038,
    ID_AUTO_REDRAW = 1039,
    ID_TOGGLE_RULERS = 1041,
    ID_TOGGLE_GRID = 1042,
    ID_VIEW_NOTICE = 1156
};

// The view activation message of the document windows: WPARAM the deactivated frame's view,
// LPARAM the activated one's.
const UINT WM_PLOTVIEW_ACTIVATE = 0x800F;
// Help context of a hit test on the view.
const DWORD HID_PLOTVIEW = 0x500A6;

// One ruler of a view: its window and settings (kept by the ruler code).
struct RulerSettings
{
    CWnd* pRuler;
    WORD wFlags;            // bit 0 snap to ruler, bit 1 show position
    short nDivisions;       // ruler divisions per unit
    short nGridDivisions;   // grid divisions per unit
    WORD wReserved;
    WORD wSpare;
};

// The selection handles of a view (kept by the handle code).
struct SelectionHandleRecord
{
    int nShowCount;     // visible while above 0
    WORD nCount;        // 0 or 8
    RECT rects[8];      // client pixels
    RECT rcBounds;      // the union of the eight
};

class CPlotView : public CZoomView
{
    DECLARE_DYNCREATE(CPlotView)
public:
    CPlotView();
    ~CPlotView() override;

    CPlotDoc* GetDocument() const;
    // The top of the document's tool stack, NULL when there is none.
    CTool* GetCurrentTool() const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnZoomChange(int phase, bool* changed) override;
    // Printing (MapPrint.cpp): the page on the sheets of the print method.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

    // AutoScroll, then the scrolled ruler and the view itself repainted at once.
    int AutoScrollToPoint(HDC dc, POINT* point, bool moveCursor);
    // INVALIDATE_RULERS (when shown) and INVALIDATE_VIEW, whole and erased.
    void InvalidateParts(UINT mask);
    // Takes the child frame's accelerators away (TRUE) or gives them back (FALSE).
    void ParkAccelerators(bool park);
    CWnd* ChildFromPoint(int x, int y) const;

    // Painting: WM_PAINT only collects the region, PaintView draws it.
    void OnViewPaint();
    void PaintView();

    // Zoom operations on this view.
    void ZoomToPage();
    void ZoomToSelection();
    void ZoomToExtent();
    void ZoomAtPoint(int x, int y, double factor);

    WORD m_wShowFlags;
    BYTE m_bRulersVisible;
    RulerSettings m_hRuler;
    RulerSettings m_vRuler;
    HRGN m_hPendingRgn;
    BYTE m_bPainting;
    BOOL m_bRestart;      // the drawing code's interruption flag of this view's paint
    BYTE m_bDrawingOverlays;
    BYTE m_bAutoRedraw;
    BYTE m_bRedrawOnce;
    SelectionHandleRecord m_handles;
    HACCEL m_hParkedAccel;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnSize(UINT nType, int cx, int cy);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    void OnContextMenu(CWnd* pWnd, CPoint point);
    void OnPaint();
    void OnKillFocus(CWnd* pNewWnd);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    LRESULT OnChildActivate(WPARAM wParam, LPARAM lParam);

    void OnZoomToExtent();
    void OnUpdateZoomToExtent(CCmdUI* pCmdUI);
    void OnZoomToPage();
    void OnZoomActualSize();
    void OnZoomFullScreen();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomRect();
    void OnUpdateZoomTool(CCmdUI* pCmdUI);
    void OnZoomSelected();
    void OnUpdateZoomSelected(CCmdUI* pCmdUI);
    void OnZoomToPageInitial();
    void OnFilePageSetup();
    void OnPreferences();
    void OnRulerAndGridSettings();
    void OnUpdatePreferences(CCmdUI* pCmdUI);
    void OnFilePrintMap();
    void OnFilePrintMapDirect();

    // Area, curve, point, text, measure and region-by-area tools (DrawCommands.cpp).
    void OnDrawTool(UINT id);
    void OnUpdateDrawTool(CCmdUI* pCmdUI);
    // Block select, move/size all layers, rotate and align (ArrangeCommands.cpp).
    void OnBlockSelect();
    void OnUpdateBlockSelect(CCmdUI* pCmdUI);
    void OnMoveSizeAllLayers();
    void OnRotate(UINT id);
    void OnUpdateRotate(CCmdUI* pCmdUI);
    void OnAlignObjects();
    void OnUpdateAlignObjects(CCmdUI* pCmdUI);
    // Shape, break and connect commands (ObjectCommands.cpp).
    void OnDrawSolid(UINT id);
    void OnUpdateDrawSolid(CCmdUI* pCmdUI);
    void OnUpdateRegionTool(CCmdUI* pCmdUI);
    void OnBreakCurve();
    void OnUpdateBreakCurve(CCmdUI* pCmdUI);
    void OnConnectCurves();
    void OnUpdateConnectCurves(CCmdUI* pCmdUI);
    void OnShapesToAreas();
    void OnUpdateShapesToAreas(CCmdUI* pCmdUI);
    void OnUnionAreas();
    void OnIntersectAreas();
    void OnUpdateAreaOperation(CCmdUI* pCmdUI);
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnConvertProjection();
    void OnUpdateConvertProjection(CCmdUI* pCmdUI);
    // The map kinds 1080..1089 and the Legend command on the current layer (MapCommands.cpp).
    void OnMapType(UINT id);
    void OnUpdateMapType(CCmdUI* pCmdUI);
    void OnLegend();
    void OnUpdateLegend(CCmdUI* pCmdUI);
    void OnPostData();
    void OnUpdatePostData(CCmdUI* pCmdUI);
    void OnGraticule();
    void OnUpdateGraticule(CCmdUI* pCmdUI);
    void OnScaleBar();
    void OnUpdateScaleBar(CCmdUI* pCmdUI);
    // The Properties sheet of the current layer's selection (ObjectProperties.cpp).
    void OnEditProperties();
    // Layer transfer, emphasis and map limits commands (LayerCommands.cpp).
    void OnMoveToLayer(UINT id);
    void OnUpdateMoveToLayer(CCmdUI* pCmdUI);
    void OnEmphasize(UINT id);
    void OnUpdateEmphasize(CCmdUI* pCmdUI);
    void OnMapScale();
    void OnLayers();
    void OnMapLimits();
    void OnUpdateMapScale(CCmdUI* pCmdUI);
    // Selection, Delete and Show Objects on the current layer (SelectionCommands.cpp).
    void OnUpdateListNotEmpty(CCmdUI* pCmdUI);
    void OnUpdateSelectionNotEmpty(CCmdUI* pCmdUI);
    void OnSelectAll();
    void OnSelectByType();
    void OnSelectByPidCommand();
    void OnUpdateSelectByPid(CCmdUI* pCmdUI);
    void OnInvertSelection();
    void OnDeselectAll();
    void OnEditDelete();
    void OnShowObjects();
    void OnUpdateEditProperties(CCmdUI* pCmdUI);
    void OnDrawingOrder(UINT id);
    void OnCreateNewLayer();
    // Display options and the select tool's button (ViewOptionCommands.cpp).
    void OnRedraw();
    void OnAutoRedraw();
    void OnUpdateAutoRedraw(CCmdUI* pCmdUI);
    void OnToggleRulers();
    void OnUpdateToggleRulers(CCmdUI* pCmdUI);
    void OnToggleGrid();
    void OnUpdateToggleGrid(CCmdUI* pCmdUI);
    void OnSelectTool();
    void OnConsumedNotice();
    void OnHelpLink(UINT id);
    // Clipboard commands and messages (ClipboardCommands.cpp).
    void OnEditCut();
    void OnEditCopy();
    void OnUpdateEditCopyCut(CCmdUI* pCmdUI);
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnEditPasteSpecial();
    void OnUpdateEditPasteSpecial(CCmdUI* pCmdUI);
    void OnCopyEntireMap();
    void OnUpdateCopyEntireMap(CCmdUI* pCmdUI);
    void OnPasteDocuments();
    LRESULT OnRenderFormat(WPARAM wParam, LPARAM lParam);
    LRESULT OnRenderAllFormats(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyClipboard(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// Painting of the map views (all act on the current view unless a window is given).
// Paints each view with a pending region in turn, dispatching waiting messages before each;
// FALSE when the quit message was met.
BOOL PaintPendingViews();
// The current view's pending region.
void PaintView(HWND window);
// At once and without interruption.
void PaintViewNow(HWND window);
// The logical rectangle, grown by one pixel, in every view of the current document; every whole
// view without a rectangle; nothing for an empty one.
void InvalidateDocRect(HDC dc, const RECT* rect);
void InvalidateAllMapViews();
// Keeps XOR overlays drawn between paints off the areas that a pending paint will cover.
void ClipToPaintedArea(HDC dc);
// The page frame and its 0.05 inch shadow in device pixels.
void DrawPageOutline(HDC dc, const RECT* page);
// The painting services of the views given to the drawing code, the objects and the shell. The
// objects' drawing loops ask for waiting input once per 10 ms of the poll clock (the tick count
// unless replaced), the first time 10 ms after StartInputPollInterval, which each paint calls.
void InstallPlotViewServices();
void StartInputPollInterval();
void SetInputPollClock(DWORD (*clock)());
