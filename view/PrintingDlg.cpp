/*
 * Opens a modeless progress window for a print job, registers it as the running one and rewrites
 * its page line on request. Cancel only marks the document and disables its own button; it does
 * not close the window, which the destructor takes down.
 */
#include "PrintingDlg.h"

#include "document/PlotDoc.h"
#include <cstdio>

CPrintingDlg::CPrintingDlg(CPlotDoc* doc, LPCSTR docName, LPCSTR device, LPCSTR port, CWnd* parent)
    : m_pDoc(doc)
{
    if (!Create(IDD_PRINTING, parent))
        return;
    char text[300];
    snprintf(text, sizeof text, "'%s' on the", docName);
    SetDlgItemText(IDC_PRINTING_DOCUMENT, text);
    if (port != NULL && *port)
        snprintf(text, sizeof text, "%s on %s", device, port);
    else
        snprintf(text, sizeof text, "%s", device);
    SetDlgItemText(IDC_PRINTING_DEVICE, text);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    // Reached only after a successful Create, so GetRunning never returns a dialog that has no
    // window.
    s_pRunning = this;
}

CPrintingDlg::~CPrintingDlg()
{
    if (s_pRunning == this)
        s_pRunning = NULL;
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CPrintingDlg::ShowPage(UINT page, UINT pages)
{
    if (m_hWnd == NULL)
        return;
    char text[64];
    snprintf(text, sizeof text, "Printing page %u of %u", page, pages);
    SetDlgItemText(IDC_PRINTING_PAGE, text);
    // Paints the new text at once instead of waiting for the message loop.
    UpdateWindow();
}

void CPrintingDlg::OnCancel()
{
    if (m_pDoc != NULL)
        m_pDoc->m_bPrintAbort = 1;
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
}
