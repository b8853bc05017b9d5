// CView: a child window of a frame showing a document; it draws through OnDraw and takes commands
// before its document.
#pragma once
#include "afxwnd.h"

class CDocument;
class CPrintInfo;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView();
    // Leaves its document's view list.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* pDC) = 0;
    // Sets the mapping for drawing (CScrollView: the scroll position).
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    // The document changed: invalidates the whole view.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // After the view was attached to its document and the frame was made: OnUpdate(NULL, 0, NULL).
    virtual void OnInitialUpdate();
    // The view became (or stopped being) its frame's active view; an activated view takes the focus.
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Views delete themselves when their window goes.
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    LRESULT HandleInitialUpdate(WPARAM, LPARAM);

protected:
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument;
    friend class CDocument;
};
