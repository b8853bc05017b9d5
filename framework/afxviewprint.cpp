// The print loop of CView: preparing the printer, the document and its pages, and cancelling.
#include "afxview.h"
#include "afxdc.h"
#include "afxdoc.h"
#include "afxprint.h"
#include "afxprompt.h"
#include "afxres.h"

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

// Whichever way the settings are obtained, the job needs a printer DC in m_pd.hDC, so the last
// test also refuses an accepted dialog that left none.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CPrintDialog* pDlg = pInfo->m_pPD;
    if (pInfo->m_bDirect) {
        if (!pDlg->GetDefaults())
            return FALSE;
        // A DC that GetDefaults has already supplied is kept.
        if (pDlg->m_pd.hDC == NULL)
            pDlg->m_pd.hDC = pDlg->CreatePrinterDC();
    } else {
        if (pDlg->m_pParentWnd == NULL)
            pDlg->m_pParentWnd = this;
        if (pDlg->DoModal() != IDOK)
            return FALSE;
    }
    return pDlg->m_pd.hDC != NULL;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*)
{
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*)
{
}

int CView::RunPrintJob(CDC* pDC, CPrintInfo* pInfo)
{
    // A local, because info.lpszDocName points into its buffer while StartDocA runs.
    CString title = pInfo->m_strDocName;
    if (title.IsEmpty() && m_pDocument != NULL)
        title = m_pDocument->GetTitle();
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = title;

    pDC->m_bPrinting = TRUE;
    if (pInfo->m_pfnAbortProc != NULL)
        ::SetAbortProc(pDC->m_hDC, pInfo->m_pfnAbortProc);
    if (::StartDocA(pDC->m_hDC, &info) <= 0) {
        // OnBeginPrinting has not run at this point, so OnEndPrinting is not called either.
        pDC->m_bPrinting = FALSE;
        // StartDoc asks the abort procedure first: a job aborted already is cancelled, not refused.
        if (pInfo->m_pfnAbortProc != NULL && !pInfo->m_pfnAbortProc(pDC->m_hDC, SP_ERROR))
            return AFX_PRINT_CANCELLED;
        return AFX_PRINT_START_FAILED;
    }
    OnBeginPrinting(pDC, pInfo);
    // In device pixels, and set after OnBeginPrinting, so whatever that stored here is replaced.
    pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));

    int nResult = AFX_PRINT_DONE;
    // GetToPage is asked again before each page, so the last page may change during the job. A
    // range of 3 to 2 prints nothing and still ends as AFX_PRINT_DONE.
    for (pInfo->m_nCurPage = pInfo->GetFromPage(); pInfo->m_nCurPage <= pInfo->GetToPage(); ++pInfo->m_nCurPage) {
        // Comes before StartPage, so a view that stops here leaves no blank page behind.
        OnPrepareDC(pDC, pInfo);
        if (!pInfo->m_bContinuePrinting)
            break;
        if (::StartPage(pDC->m_hDC) <= 0) {
            nResult = AFX_PRINT_PAGE_FAILED;
            break;
        }
        // Undoes what OnPrint selects or sets; the mapping made by OnPrepareDC precedes the save
        // and stays.
        int nSaved = pDC->SaveDC();
        OnPrint(pDC, pInfo);
        pDC->RestoreDC(nSaved);
        // A cancelled page is never ended: the spooler drops the whole job.
        if (pInfo->m_bAborted ||
            (pInfo->m_pfnAbortProc != NULL && !pInfo->m_pfnAbortProc(pDC->m_hDC, 0))) {
            nResult = AFX_PRINT_CANCELLED;
            break;
        }
        if (::EndPage(pDC->m_hDC) <= 0) {
            nResult = AFX_PRINT_PAGE_FAILED;
            break;
        }
    }
    if (nResult == AFX_PRINT_DONE)
        ::EndDoc(pDC->m_hDC);
    else
        ::AbortDoc(pDC->m_hDC);
    // Pairs with OnBeginPrinting after finished, failed and cancelled jobs alike.
    OnEndPrinting(pDC, pInfo);
    pDC->m_bPrinting = FALSE;
    return nResult;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    const MSG* pMsg = AfxGetCurrentMessage();
    // One handler serves both commands, so the command ID is read from the message being handled.
    printInfo.m_bDirect = pMsg != NULL && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&printInfo))
        return;
    CDC dc;
    dc.Attach(printInfo.m_pPD->m_pd.hDC);
    int nResult = RunPrintJob(&dc, &printInfo);
    // Leaves dc empty before its destructor runs, since m_pd.hDC still holds the printer DC.
    dc.Detach();
    if (nResult == AFX_PRINT_START_FAILED || nResult == AFX_PRINT_PAGE_FAILED)
        AfxMessageBox("Unable to print the document.", MB_OK | MB_ICONEXCLAMATION);
}
