// The full-screen display: a borderless window over the screen that shows the map as the current
// view frames it, stretched per axis, until a click or Escape; the main frame is disabled meanwhile.
#pragma once
#include <afxwin.h>

class CPlotDoc;

class CFullScreen : public CWnd
{
    DECLARE_DYNAMIC(CFullScreen)
public:
    explicit CFullScreen(CPlotDoc* doc) : m_pDoc(doc) {}

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The viewport of a view's mapping stretched on each axis from the view's client size to
    // the screen's.
    static void StretchViewport(SIZE view, SIZE screen, POINT* origin, POINT* extent);
    // Gives the main frame back and destroys the window, which deletes the object.
    void Close();

    CPlotDoc* m_pDoc;   // not owned

protected:
    void PostNcDestroy() override;
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// Opens the full-screen window on the current document; FALSE when it cannot be created.
BOOL ShowFullScreen();
