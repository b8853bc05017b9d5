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

    // Printing (afxviewprint.cpp). OnPreparePrinting calls DoPreparePrinting, which shows the
    // print dialog (or takes the default printer when m_bDirect) and FALSE when cancelled or
    // without a printer.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Draws one page; the default is OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The job on a prepared printer DC: StartDoc with the abort procedure, the pages from
    // GetFromPage while OnPrepareDC leaves m_bContinuePrinting set, EndDoc; AbortDoc when the
    // abort procedure or OnPrint cancels (a job the abort procedure refuses from the start is
    // cancelled too). An AFX_PRINT_ result.
    int RunPrintJob(CDC* pDC, CPrintInfo* pInfo);
    // ID_FILE_PRINT and ID_FILE_PRINT_DIRECT: the whole job, failures shown in a message box.
    void OnFilePrint();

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
