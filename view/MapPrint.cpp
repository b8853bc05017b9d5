// The map print operation: placement of the page on the paper and the job through the
// framework's print loop.
#include "MapPrint.h"
#include "CurrentDocGuard.h"
#include "GdcVariants.h"
#include "OrrelinPrintDialog.h"
#include "PageLayout.h"
#include "PageSetupDlg.h"
#include "PlotView.h"
#include "PrintingDlg.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include <algorithm>
#include <cmath>

namespace {

// Sheets needed along one side: the scaled page beyond the first sheet in steps.
int SheetCount(double scaled, int printable, double step)
{
    if (scaled <= printable)
        return 1;
    // The small subtraction keeps rounding noise from adding a sheet when the rest is an exact
    // number of steps. A scaled side of 2500 on 1000 printable with a step of 900 leaves 1500,
    // which is 2 steps and gives 3 sheets.
    return 1 + (int)std::ceil((scaled - printable) / step - 1e-9);
}

// The step between sheets: the printable side less the overlap, at least a quarter of the side.
double SheetStep(int printable, double overlap)
{
    // The lower bound keeps the step positive when the overlap reaches the printable side;
    // SheetCount divides by it. An overlap of 2400 on 2400 gives 600.
    return std::max(printable - overlap, printable / 4.0);
}

struct PaperCode
{
    const char* name;
    short code;
};
// Indexed by the result of FindPaperSize, so the entries must keep the order of that paper list.
const PaperCode PAPER_CODES[] = {{"Letter", DMPAPER_LETTER}, {"Tabloid", DMPAPER_TABLOID}, {"Ledger", DMPAPER_LEDGER},
                                 {"Legal", DMPAPER_LEGAL},   {"Executive", DMPAPER_EXECUTIVE}, {"A3", DMPAPER_A3},
                                 {"A4", DMPAPER_A4},         {"A5", DMPAPER_A5},         {"B4", DMPAPER_B4},
                                 {"B5", DMPAPER_B5}};

// The document's paper and orientation into the printer settings.
void ApplyPageToDevMode(CPrintDialog* dlg, const CPlotDoc* doc)
{
    // GetDevMode locks the global memory block, which is why the function ends with GlobalUnlock;
    // on NULL there is nothing to unlock.
    DEVMODEA* mode = dlg->GetDevMode();
    if (mode == NULL)
        return;
    int width = LogicalToThousandths(doc->m_rcPage.right - doc->m_rcPage.left);
    int height = LogicalToThousandths(doc->m_rcPage.bottom - doc->m_rcPage.top);
    // Papers are looked up upright: a landscape page of 11000 by 8500 is searched as 8500 by
    // 11000.
    if (doc->m_bLandscape)
        std::swap(width, height);
    int count;
    GetPaperSizes(&count);
    int paper = FindPaperSize(width, height);
    // The last index of the list has no code here, and the printer then keeps its own paper. The
    // orientation is set regardless.
    if (paper < count - 1) {
        mode->dmPaperSize = PAPER_CODES[paper].code;
        // A driver heeds a DEVMODE member when its bit in dmFields is set.
        mode->dmFields |= DM_PAPERSIZE;
    }
    mode->dmOrientation = doc->m_bLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmFields |= DM_ORIENTATION;
    ::GlobalUnlock(dlg->m_pd.hDevMode);
}

}  // namespace

// Turns page size, printer resolution and method into scales in pixels per logical unit, offsets
// and a sheet grid. At 600 dpi and 1000 units per inch the base scale is 0.6. Page sides and units
// per inch must not be 0, as they are divisors.
PrintPlacement ComputePrintPlacement(const PrintGeometry& g, int method, int scale, int xOverlap, int yOverlap)
{
    PrintPlacement p = {};
    p.columns = p.rows = 1;
    double sx = (double)g.dpiX / g.logPerInch, sy = (double)g.dpiY / g.logPerInch;
    if (method == PRINT_FIT) {
        // One factor for both directions keeps the proportions. A page of 5100 by 6600 pixels on
        // 4800 by 6600 gives 0.941, and the height left over puts about 194 pixels above and
        // below.
        double f = std::min(g.printWidth / (g.pageWidth * sx), g.printHeight / (g.pageHeight * sy));
        p.xScale = sx * f;
        p.yScale = sy * f;
        p.xOffset = (g.printWidth - g.pageWidth * p.xScale) / 2;
        p.yOffset = (g.printHeight - g.pageHeight * p.yScale) / 2;
        p.xStep = g.printWidth;
        p.yStep = g.printHeight;
        return p;
    }
    // The scale is a percentage. The offsets stay 0, so printing starts at the top left of the
    // printable area, and without tiling whatever exceeds one sheet is cut off.
    p.xScale = sx * scale / 100.0;
    p.yScale = sy * scale / 100.0;
    p.xStep = g.printWidth;
    p.yStep = g.printHeight;
    if (method == PRINT_TILE) {
        // Overlaps are in thousandths of an inch: 500 at 600 dpi is 300 pixels. The sheet counts
        // below depend on these steps, so the steps come first.
        p.xStep = SheetStep(g.printWidth, xOverlap * g.dpiX / 1000.0);
        p.yStep = SheetStep(g.printHeight, yOverlap * g.dpiY / 1000.0);
        p.columns = SheetCount(g.pageWidth * p.xScale, g.printWidth, p.xStep);
        p.rows = SheetCount(g.pageHeight * p.yScale, g.printHeight, p.yStep);
    }
    return p;
}

void GetSheetOrigin(const PrintPlacement& p, int sheet, double* x, double* y)
{
    // Sheets count from 0 and run row by row: with 3 columns, sheet 4 is column 1, row 1. The
    // origin moves left and up by whole steps, which brings that part of the page onto the paper.
    int column = sheet % p.columns, row = sheet / p.columns;
    *x = p.xOffset - column * p.xStep;
    *y = p.yOffset - row * p.yStep;
}

// Loads the default printer, puts the document's paper into its settings, and ends with a device
// context made from those settings, either directly or through the dialog. A cancelled dialog
// returns FALSE without an error message.
BOOL CPlotView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CPrintDialog* dlg = pInfo->m_pPD;
    if (!dlg->GetDefaults()) {
        REPORT_ERROR(5032);
        return FALSE;
    }
    // A context delivered with the defaults was made before the document's paper was applied, so
    // it is dropped and a new one obtained below.
    if (dlg->m_pd.hDC != NULL) {
        ::DeleteDC(dlg->m_pd.hDC);
        dlg->m_pd.hDC = NULL;
    }
    ApplyPageToDevMode(dlg, GetDocument());
    if (pInfo->m_bDirect) {
        dlg->m_pd.hDC = dlg->CreatePrinterDC();
    } else {
        if (dlg->DoModal() != IDOK)
            return FALSE;
        // Settings are saved after OK alone; a dialog of another class is accepted and saves
        // nothing.
        if (COrrelinPrintDialog* map = dynamic_cast<COrrelinPrintDialog*>(dlg))
            map->SaveSettings();
    }
    if (dlg->m_pd.hDC == NULL) {
        REPORT_ERROR(5032);
        return FALSE;
    }
    return TRUE;
}

void CPlotView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // The unchecked cast requires the dialog that PrintMap puts into the print info.
    COrrelinPrintDialog* dlg = static_cast<COrrelinPrintDialog*>(pInfo->m_pPD);
    const RECT& page = GetDocument()->m_rcPage;
    PrintGeometry g = {page.right - page.left, page.bottom - page.top, CAppSettings::GetLogPerInch(),
                       pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES),
                       pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY)};
    // The placement is shared by the pages of the job through m_lpUserData and is owned there
    // until OnEndPrinting deletes it.
    PrintPlacement* placement = new PrintPlacement(
        ComputePrintPlacement(g, dlg->m_nMethod, dlg->m_nScale, dlg->m_nXOverlap, dlg->m_nYOverlap));
    pInfo->m_lpUserData = placement;
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(placement->columns * placement->rows);
}

void CPlotView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CPlotDoc* doc = GetDocument();
    const PrintPlacement& p = *static_cast<const PrintPlacement*>(pInfo->m_lpUserData);
    if (CPrintingDlg* printing = CPrintingDlg::GetRunning())
        printing->ShowPage(pInfo->m_nCurPage, pInfo->GetToPage());
    // Waiting messages first: an abort asked for meanwhile stops the job before it draws.
    if (pInfo->m_pfnAbortProc != NULL && !pInfo->m_pfnAbortProc(pDC->m_hDC, 0)) {
        pInfo->m_bAborted = TRUE;
        return;
    }
    const RECT& page = doc->m_rcPage;
    double x, y;
    // Print pages count from 1, sheets from 0.
    GetSheetOrigin(p, (int)pInfo->m_nCurPage - 1, &x, &y);
    // The window is the page itself; extents large enough to keep the scale's precision.
    const int width = page.right - page.left, height = page.bottom - page.top;
    const POINT windowOrigin = {page.left, page.top}, windowExtent = {width, height};
    const POINT viewOrigin = {(LONG)std::lround(x), (LONG)std::lround(y)};
    const POINT viewExtent = {(LONG)std::lround(width * p.xScale), (LONG)std::lround(height * p.yScale)};

    CHdcGDC gdc(pDC->m_hDC, IMA_GDC_PRINTER, 0, 0);
    // The mode comes before the extents because GDI ignores extent calls in fixed modes such as
    // MM_TEXT. Anisotropic mode also lets the x and y scales differ.
    gdc.SetMapMode(MM_ANISOTROPIC);
    gdc.SetWindow(&windowOrigin, &windowExtent);
    gdc.SetViewport(&viewOrigin, &viewExtent);

    // The part of the page on this sheet.
    RECT sheet = {(LONG)std::floor(page.left + (0 - x) / p.xScale), (LONG)std::floor(page.top + (0 - y) / p.yScale),
                  (LONG)std::ceil(page.left + (pInfo->m_rectDraw.right - x) / p.xScale),
                  (LONG)std::ceil(page.top + (pInfo->m_rectDraw.bottom - y) / p.yScale)};
    // The sheet's corners, mapped back to page units, were rounded outwards so that nothing is
    // lost at a seam. With x = -900 and a scale of 0.6 the sheet begins 1500 units into the page.
    // A sheet that misses the page draws nothing.
    RECT clip;
    if (!::IntersectRect(&clip, &sheet, &page))
        return;
    const tagGRECT box = {(double)clip.left, (double)clip.top, (double)clip.right, (double)clip.bottom};
    gdc.SetClipRect(&box);
    doc->DrawLayers(&gdc, &clip, FALSE);
    // An abort raised while the layers were being drawn is passed on to the print info.
    if (doc->m_bPrintAbort)
        pInfo->m_bAborted = TRUE;
}

void CPlotView::OnEndPrinting(CDC*, CPrintInfo* pInfo)
{
    delete static_cast<PrintPlacement*>(pInfo->m_lpUserData);
    // Clearing the pointer makes a second call harmless.
    pInfo->m_lpUserData = NULL;
}

BOOL PrintMapOnDC(CPlotView* view, CDC* dc, CPrintInfo* info)
{
    CPlotDoc* doc = view->GetDocument();
    CCurrentDocGuard guard(doc, view);
    info->m_pfnAbortProc = PrintAbortPump;
    if (info->m_strDocName.IsEmpty())
        info->m_strDocName = doc->GetTitle().IsEmpty() ? CString("Orrelin") : doc->GetTitle();
    // Cleared before the job so that an earlier abort does not stop this one, and again after it.
    doc->m_bPrintAbort = 0;
    // The printing dialog's Cancel is the one way in while the job runs.
    CWnd* main = AfxGetMainWnd();
    // EnableWindow returns nonzero if the window was already disabled. The flag is thus TRUE only
    // when this call did the disabling, and a window that was disabled before is left so.
    const BOOL disabled = main != NULL && main->GetSafeHwnd() != NULL && !main->EnableWindow(FALSE);
    int result;
    {
        // The inner block bounds the dialog's life: it exists for the whole job and is destroyed
        // at the closing brace.
        CPrintingDlg printing(doc, info->m_strDocName, info->m_pPD->GetDeviceName(), info->m_pPD->GetPortName(),
                              main);
        result = view->RunPrintJob(dc, info);
        // Enabled before the dialog goes, so that the main window takes the activation back.
        if (disabled)
            main->EnableWindow(TRUE);
    }
    // The dialog took the focus with it: the keys go to the map again.
    if (::IsWindow(view->m_hWnd))
        view->SetFocus();
    doc->m_bPrintAbort = 0;
    switch (result) {
    case AFX_PRINT_START_FAILED:
        REPORT_ERROR(5031);
        return FALSE;
    case AFX_PRINT_PAGE_FAILED:
        REPORT_ERROR(5035, (int)::GetLastError(), (int)info->m_nCurPage);
        return FALSE;
    // A cancelled job returns FALSE without a message, unlike the two failures above.
    case AFX_PRINT_CANCELLED:
        return FALSE;
    }
    return TRUE;
}

BOOL PrintMap(CPlotView* view, BOOL showDialog)
{
    CPlotDoc* doc = view->GetDocument();
    CCurrentDocGuard guard(doc, view);
    CPrintInfo info;
    // CPrintInfo creates a standard dialog in its constructor and deletes m_pPD in its destructor,
    // so the old one is freed here and the new one passes to info.
    delete info.m_pPD;
    info.m_pPD = new COrrelinPrintDialog(view);
    info.m_bDirect = !showDialog;
    if (!view->OnPreparePrinting(&info))
        return FALSE;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    BOOL printed = PrintMapOnDC(view, &dc, &info);
    // Detaching leaves the handle to the destructor of info, which deletes the dialog's device
    // context; otherwise it would be deleted twice.
    dc.Detach();
    return printed;
}

void CPlotView::OnFilePageSetup()
{
    CCurrentDocGuard guard(GetDocument(), this);
    RunPageSetup();
}

void CPlotView::OnFilePrintMap()
{
    PrintMap(this, TRUE);
}

void CPlotView::OnFilePrintMapDirect()
{
    PrintMap(this, FALSE);
}
