// CZoomView: the scrolling, zooming view under the map view. Logical page coordinates map to
// the client area with an anisotropic mapping of zoom x screen pixels per logical unit; the
// framework's scroll sizes stay in device pixels and follow the mapping.
#pragma once
#include <afxwin.h>

class CGDC;

// Status-bar messages of the zoom limits, shown for ZOOM_LIMIT_MESSAGE_MS.
const UINT IDS_AT_MAXIMUM_ZOOM = 7380;
const UINT IDS_AT_MINIMUM_ZOOM = 7381;
const UINT ZOOM_LIMIT_MESSAGE_MS = 3000;

class CZoomView : public CScrollView
{
    DECLARE_DYNAMIC(CZoomView)
public:
    CZoomView();
    ~CZoomView() override;

    // The view's mapping on a raw context, the framework's context and a drawing context.
    void PrepareDC(HDC dc) const;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    void PrepareGDC(CGDC* gdc) const;
    // GetDC of the window with the mapping; the caller releases it.
    static HDC GetPreparedDC(HWND window);
    HDC GetPreparedDC() const { return GetPreparedDC(m_hWnd); }

    void ClientDPtoLP(POINT* points, int count) const;
    void ClientLPtoDP(POINT* points, int count) const;
    // Offsets and sizes; a NULL dc takes a prepared window context.
    void DeviceToLogicalDistance(HDC dc, POINT* points, int count) const;
    void LogicalToDeviceDistance(HDC dc, POINT* points, int count) const;

    // Scrolls one line when the device point lies on or beyond the client edge: 0 nothing,
    // 1 horizontally, 2 vertically. The point follows its logical position.
    int AutoScroll(HDC dc, POINT* point, bool moveCursor);

    // The one place that changes the mapping; the zoom is kept within the limits.
    void SetZoom(int originX, int originY, double zoom);
    void ZoomToRect(const RECT* rect, bool margin);
    // The logical point at the centre of the client area at that zoom.
    void ZoomAboutPoint(int x, int y, double zoom);
    // Zoom 1.0 with the logical point at the client's top-left corner.
    void ShowAtActualSize(int x, int y);
    void GetZoomState(int* originX, int* originY, double* zoom) const;

    // Phase 0 before SetZoom changes anything, phase 1 after it with whether anything changed.
    virtual void OnZoomChange(int phase, bool* changed);

    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnDraw(CDC* pDC) override;

    double GetXScale() const { return m_xScale; }
    double GetYScale() const { return m_yScale; }
    int GetCoordRange() const { return m_nRange; }

    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

protected:
    DECLARE_MESSAGE_MAP()

    // The viewport extent of the mapping.
    POINT GetViewportExtent() const;
    void ShowLimitMessage(UINT id) const;

    int m_nZoomMargin;       // thousandths of an inch around a rectangle zoomed to with margin
    int m_nScrollPageSize;   // per cent of the client scrolled by a page
    int m_nScrollLineSize;   // per cent of the client scrolled by a line
    int m_nRange;            // span of the logical coordinate space
    double m_xScale;         // screen pixels per logical unit
    double m_yScale;
    double m_dZoom;
    POINT m_ptOrigin;        // device position of logical (0, 0)
};
