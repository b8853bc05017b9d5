// Printing a worksheet through the system print dialog and the spooler.
#include "WksPrint.h"
#include "WksDialogs.h"
#include "WksErrors.h"

#include <afxfiledlg.h>
#include <afxprint.h>

#include <cstring>

namespace {

// Takes a print request from the system print dialog to finished pages in the spooler.
// PrintWorksheet shows the dialog, moves the chosen printer into the page setup record and fills a
// job; RunPrintJob puts up the abort dialog and disables the owner; PrintPages works out cells,
// scale and page count, opens the document and lets PrintPageLoop drive a PrinterSink page by
// page. Cancelling travels through the shared g_job: the abort dialog sets its flag, and
// PrintAbortProc, which pumps messages while printing, and the sink read it. The remaining
// functions manage the record's DEVMODE and DEVNAMES handles, which each record owns for itself.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// State of the running job, shared by the abort dialog, the abort procedure and the sink. A
// non-null dialog also marks a job as running, which is what RunPrintJob tests before it starts
// another.
struct AbortState {
    HWND dialog = NULL;
    bool aborted = false;
} g_job;

// The flag keeps the destructor from touching handles of a record that was never filled in.
struct DefaultRecord {
    WksPageSetup setup;
    bool made = false;
    ~DefaultRecord()
    {
        if (made)
            FreePageSetupHandles(setup);
    }
} g_default;

// Picks the driver (0), device (1) or output port (any other value) from a DEVNAMES block. The
// offsets count characters from the start of the block, and the copy stops at the block's end even
// without a terminator. A null handle or a failed lock gives an empty string.
std::string DevNamesText(HGLOBAL names, int which)
{
    std::string s;
    if (const DEVNAMES* n = names ? (const DEVNAMES*)GlobalLock(names) : nullptr) {
        WORD offset = which == 0 ? n->wDriverOffset : which == 1 ? n->wDeviceOffset : n->wOutputOffset;
        if (offset < GlobalSize(names))
            s.assign((const char*)n + offset, strnlen((const char*)n + offset, GlobalSize(names) - offset));
        GlobalUnlock(names);
    }
    return s;
}

INT_PTR CALLBACK AbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        g_job.aborted = true;
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        return TRUE;
    }
    return FALSE;
}

void FillAbortDialog(HWND dialog, const WksPrintJob& job)
{
    SetWindowTextA(dialog, WksLibrary().title);
    char text[400];
    snprintf(text, sizeof text, "'%s' on the", job.documentName.c_str());
    SetDlgItemTextA(dialog, 101, text);
    std::string device = DevNamesText(job.devNames, 1), port = DevNamesText(job.devNames, 2);
    // The order matters: a chosen output file takes precedence over the port name, and without
    // DEVNAMES there is no device name to show.
    if (!job.devNames)
        snprintf(text, sizeof text, "Unknown device");
    else if (!job.outputFile.empty())
        snprintf(text, sizeof text, "%s to '%s'", device.c_str(), job.outputFile.c_str());
    else if (!port.empty())
        snprintf(text, sizeof text, "%s on %s", device.c_str(), port.c_str());
    else
        snprintf(text, sizeof text, "%s", device.c_str());
    SetDlgItemTextA(dialog, 102, text);
}

// Reports a spooler result; FALSE.
BOOL ReportSpooler(int result)
{
    UINT id = SpoolerErrorMessage(result, g_job.aborted);
    if (id == WKSMSG_SYSTEM)
        ReportSystemError(WKS_REPORT_ERROR, GetLastError());
    else if (id)
        ReportLibraryError(WKS_REPORT_ERROR, id);
    return FALSE;
}

// The cells to print: the used range, or the selection's first block.
bool PrintCells(HWND sheet, bool selection, int& r1, int& c1, int& r2, int& c2)
{
    const WksFunctionTable* e = Engine();
    int fr = 0, fc = 0, lr = 0, lc = 0;
    // An unused or failing range falls back to row 0 and column 0, so at least the first cell is
    // printed.
    if (!e->usedRange(sheet, &fr, &fc, &lr, &lc))
        lr = lc = 0;
    lr = std::max(lr, 0);
    lc = std::max(lc, 0);
    if (!selection) {
        r1 = c1 = 0;
        r2 = lr;
        c2 = lc;
        return true;
    }
    // With no selected block the active cell alone stands for the selection.
    if (e->selectedRanges(sheet) <= 0) {
        if (!e->getActiveCell(sheet, &r1, &c1))
            return ReportEngineError(sheet), false;
        r2 = r1;
        c2 = c1;
        return true;
    }
    if (!e->range(sheet, 0, &r1, &c1, &r2, &c2))
        return ReportEngineError(sheet), false;
    // A negative row bound is replaced by all used rows, and a negative column bound below by all
    // used columns.
    if (r1 < 0 || r2 < 0)
        r1 = 0, r2 = lr;
    if (c1 < 0 || c2 < 0)
        c1 = 0, c2 = lc;
    return true;
}

// Pages onto the job's DC: header, footer and cells, centred when asked.
class PrinterSink : public WksPageSink
{
public:
    PrinterSink(HWND sheet, const WksPrintJob& job, const WksPrintDevice& device, const WksHeaderTexts& texts)
        : m_sheet(sheet), m_job(job), m_device(device), m_texts(texts)
    {
        LOGFONTA lf = {};
        // 11 points in device pixels: at 600 dpi, 11 * 600 / 72 rounds to 92. A positive height
        // asks for the cell height rather than the character height, so the same number serves as
        // the line height.
        lf.lfHeight = MulDiv(11, device.dpiY, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_DEVICE_PRECIS;
        lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
        m_font = CreateFontIndirectA(&lf);
        m_lineHeight = lf.lfHeight;
    }
    ~PrinterSink() override { DeleteObject(m_font); }

    // Lays the page out on a copy, so the measure flag does not stay in the caller's region; only
    // the used rectangle and the fitted counts are handed back.
    bool Measure(WksPrintRegion& page) override
    {
        WksPrintRegion r = page;
        r.flags |= WKS_PRINT_MEASURE;
        if (!Engine()->drawPage(m_sheet, &r))
            return false;
        page.used = r.used;
        page.rowsFitted = r.rowsFitted;
        page.columnsFitted = r.columnsFitted;
        return true;
    }
    void Progress(int page, int total, int copy, int copies) override
    {
        if (g_job.dialog)
            SetDlgItemTextA(g_job.dialog, 100, PrintProgressText(page, total, copy, copies).c_str());
    }
    bool PrintPage(WksPrintRegion& page, int number) override
    {
        HDC dc = m_job.dc;
        m_texts.page = std::to_string(number);
        // Pending messages are handled before the page starts, so a click on Cancel takes effect
        // here.
        if (!PrintAbortProc(dc, 0))
            return false;
        int result = StartPage(dc);
        if (result <= 0)
            return ReportSpooler(result), false;
        // Kept because centring moves page.area; it is put back after drawing, otherwise the shift
        // would add up from page to page.
        RECT area = page.area;
        if (m_job.flags & (WKS_JOB_CENTER_HORZ | WKS_JOB_CENTER_VERT)) {
            if (!Measure(page))
                return false;
            // Half the free space goes to the left: an area 2000 wide with 1500 used moves by 250.
            // The vertical case works the same way.
            if (m_job.flags & WKS_JOB_CENTER_HORZ)
                OffsetRect(&page.area, ((area.right - area.left) - (page.used.right - page.used.left)) / 2, 0);
            if (m_job.flags & WKS_JOB_CENTER_VERT)
                OffsetRect(&page.area, 0, ((area.bottom - area.top) - (page.used.bottom - page.used.top)) / 2);
            // OffsetRect moved all four edges, so the right and bottom ones return to the limits
            // of the printable area.
            page.area.right = area.right;
            page.area.bottom = area.bottom;
        }
        HGDIOBJ old = SelectObject(dc, m_font);
        std::string parts[3];
        ExpandHeaderTemplate(m_job.header, m_texts, parts);
        DrawHeaderLine(dc, HeaderLineOf(page, m_device, m_job.headerDistance, m_lineHeight), parts);
        ExpandHeaderTemplate(m_job.footer, m_texts, parts);
        DrawHeaderLine(dc, FooterLineOf(page, m_device, m_job.footerDistance, m_lineHeight), parts);
        // The font must be out of the DC before the destructor deletes it.
        SelectObject(dc, old);
        WksPrintRegion r = page;
        r.flags &= ~WKS_PRINT_MEASURE;
        bool drawn = Engine()->drawPage(m_sheet, &r) != 0;
        page.used = r.used;
        page.rowsFitted = r.rowsFitted;
        page.columnsFitted = r.columnsFitted;
        page.area = area;
        if (!drawn)
            return ReportEngineError(m_sheet), false;
        result = EndPage(dc);
        if (result <= 0)
            return ReportSpooler(result), false;
        return !g_job.aborted;
    }

private:
    HWND m_sheet;
    const WksPrintJob& m_job;
    WksPrintDevice m_device;
    WksHeaderTexts m_texts;
    HFONT m_font;
    int m_lineHeight;
};

// Everything that can fail without the printer, such as finding the cells, comes before StartDoc,
// so such a failure leaves no document to abort. The scale is settled before the pages are
// counted, because the count depends on it.
BOOL PrintPages(HWND sheet, WksPrintJob& job)
{
    WksPrintDevice device = PrintDeviceOf(job.dc);
    WksPrintRegion region = BuildPrintArea(job, device);
    int r1, c1, r2, c2;
    if (!PrintCells(sheet, (job.flags & WKS_JOB_SELECTION) != 0, r1, c1, r2, c2))
        return FALSE;
    SetRegionCells(region, r1, c1, r2, c2);
    WksPageMeasure measure = [sheet](WksPrintRegion& r) { return Engine()->drawPage(sheet, &r) != 0; };
    if (job.flags & WKS_JOB_FIT_TO_PAGES) {
        bool tooSmall = false;
        // The scale is stored in the job as well, from where PrintWorksheet copies it to the
        // record.
        job.scale = FitToPagesScale(region, job.fitAcross, job.fitDown, measure, &tooSmall);
        if (tooSmall)
            ReportLibraryError(WKS_REPORT_WARNING, 19046, 10);
        region.scaleX = region.scaleY = job.scale;
    }
    // A selection is printed whole, whatever page range the job holds. The upper limit is one
    // below the largest int, so adding one to it does not overflow.
    int first = job.flags & WKS_JOB_SELECTION ? 0 : job.firstPage;
    int last = job.flags & WKS_JOB_SELECTION ? 0x7FFFFFFF - 1 : job.lastPage;
    int total = CountPagesAcross(region, measure, nullptr) * CountPagesDown(region, measure, nullptr);

    WksHeaderTexts texts;
    texts.fileName = job.documentName;
    texts.pageCount = std::to_string(total);
    char text[100];
    if (GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, NULL, NULL, text, sizeof text))
        texts.date = text;
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, NULL, NULL, text, sizeof text))
        texts.time = text;
    PrinterSink sink(sheet, job, device, texts);

    // GDI expects the abort procedure to be set before StartDoc.
    SetAbortProc(job.dc, PrintAbortProc);
    DOCINFOA info = {};
    info.cbSize = sizeof info;
    info.lpszDocName = job.documentName.c_str();
    // A null output sends the document to the device the DC was made for.
    info.lpszOutput = job.outputFile.empty() ? NULL : job.outputFile.c_str();
    int started = StartDocA(job.dc, &info);
    if (started <= 0)
        return ReportSpooler(started);
    bool internal = false;
    bool printed = PrintPageLoop(region, (job.flags & WKS_JOB_DOWN_THEN_ACROSS) != 0, first, last, job.copies,
                                 (job.flags & WKS_JOB_COLLATE) != 0, total, sink, &internal);
    if (internal)
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    // A document that was opened must be ended or aborted; a cancelled one is dropped even if the
    // loop came through.
    if (!printed || g_job.aborted) {
        AbortDoc(job.dc);
        return FALSE;
    }
    int ended = EndDoc(job.dc);
    if (ended <= 0) {
        AbortDoc(job.dc);
        return ReportSpooler(ended);
    }
    return TRUE;
}

// The output file for a job printed to a file; false when cancelled.
bool AskOutputFile(HWND owner, WksPrintJob& job)
{
    CFileDialog dialog(FALSE, "prn", "Output.prn", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Printer Files (*.prn)|*.prn||", CWnd::FromHandle(owner));
    dialog.m_ofn.lpstrTitle = "Print to File";
    dialog.m_nIDHelp = 19254;
    if (dialog.DoModal() != IDOK)
        return false;
    job.outputFile = (LPCSTR)dialog.GetPathName();
    return true;
}

} // namespace

HGLOBAL DuplicateGlobal(HGLOBAL block)
{
    if (!block)
        return NULL;
    SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!copy)
        return NULL;
    void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to)
        memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    return copy;
}

void FreePageSetupHandles(WksPageSetup& s)
{
    if (s.devMode)
        GlobalFree(s.devMode);
    if (s.devNames)
        GlobalFree(s.devNames);
    // Clearing both handles makes a second call harmless.
    s.devMode = s.devNames = NULL;
}

void InitPageSetupDefaults(WksPageSetup& s)
{
    SetPageSetupValues(s);
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    // Fetches the default printer without showing a dialog. This mode requires both handles to be
    // null on entry, which the zeroed structure provides; the returned handles then belong to the
    // record.
    pd.Flags = PD_RETURNDEFAULT;
    if (PrintDlgA(&pd)) {
        s.devMode = pd.hDevMode;
        s.devNames = pd.hDevNames;
    }
}

WksPageSetup& DefaultPageSetup()
{
    if (!g_default.made) {
        InitPageSetupDefaults(g_default.setup);
        g_default.made = true;
    }
    return g_default.setup;
}

// The copy is built aside, so on failure the target keeps its old contents. On success the
// target's former handles are overwritten, not freed, so a record that still owns some must be
// released first.
BOOL CopyPageSetup(WksPageSetup& to, const WksPageSetup& from)
{
    WksPageSetup copy = from;
    copy.devMode = DuplicateGlobal(from.devMode);
    copy.devNames = DuplicateGlobal(from.devNames);
    if ((from.devMode && !copy.devMode) || (from.devNames && !copy.devNames)) {
        FreePageSetupHandles(copy);
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    to = copy;
    return TRUE;
}

UINT SpoolerErrorMessage(int result, bool aborted)
{
    if (aborted || result > 0)
        return 0;
    // The two abort codes stay silent, since the job was stopped on purpose; other failures
    // without a message of their own use the system's text.
    switch (result) {
    case SP_OUTOFMEMORY: return 19044;
    case SP_OUTOFDISK: return 19043;
    case SP_USERABORT:
    case SP_APPABORT: return 0;
    default: return WKSMSG_SYSTEM;
    }
}

HWND PrintAbortDialog() { return g_job.dialog; }

// Empties the message queue so that the abort dialog stays alive while the thread is busy
// printing. The dialog gets the first look at each message, which makes its keyboard handling
// work. FALSE tells GDI to cancel the job.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!g_job.aborted && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (!g_job.dialog || !IsDialogMessageA(g_job.dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return !g_job.aborted;
}

BOOL UseTextAsGraphics(HDC dc)
{
    return (GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT) &&
           GetPrivateProfileIntA("Worksheet", "PrintTextAsGraphics", 0, WksLibrary().iniFile) != 0 &&
           GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
}

BOOL RunPrintJob(HWND sheet, HWND owner, WksPrintJob& job)
{
    if (g_job.dialog)
        return ReportLibraryError(WKS_REPORT_ERROR, 19041);
    // A name already in the job is kept; otherwise the file flag or a port called FILE: leads to
    // the question. Cancelling it ends the job before any state has changed.
    if (job.outputFile.empty() && ((job.flags & WKS_JOB_TO_FILE) || DevNamesText(job.devNames, 2) == "FILE:") &&
        !AskOutputFile(owner, job))
        return FALSE;
    g_job.aborted = false;
    // Since messages are dispatched during the job, the owner is disabled to keep the user from
    // changing or closing it meanwhile.
    if (owner)
        EnableWindow(owner, FALSE);
    g_job.dialog = LibraryCreateDialog(owner, WKS_ABORT_DIALOG, AbortDialogProc, 0);
    if (g_job.dialog) {
        FillAbortDialog(g_job.dialog, job);
        ShowWindow(g_job.dialog, SW_SHOW);
        UpdateWindow(g_job.dialog);
    }
    BOOL result = PrintPages(sheet, job);
    // The owner is enabled before the dialog goes away; in the reverse order Windows could
    // activate some other window.
    if (owner)
        EnableWindow(owner, TRUE);
    if (g_job.dialog)
        DestroyWindow(g_job.dialog);
    g_job.dialog = NULL;
    return result && !g_job.aborted;
}

BOOL PrintWorksheet(HWND sheet, HWND owner, WksPageSetup* setup)
{
    WksPageSetup& s = setup ? *setup : DefaultPageSetup();
    const WksFunctionTable* e = Engine();
    DWORD flags = PD_ALLPAGES | PD_RETURNDC;
    // The selection choice is offered for exactly one block, because PrintCells prints just the
    // first.
    if (e->selectedRanges(sheet) != 1)
        flags |= PD_NOSELECTION;
    CPrintDialog dialog(FALSE, flags, CWnd::FromHandle(owner));
    dialog.m_pd.nFromPage = dialog.m_pd.nToPage = 1;
    dialog.m_pd.nMinPage = 1;
    dialog.m_pd.nMaxPage = 65535;
    dialog.m_pd.nCopies = 1;
    // The dialog works on duplicates, as it may replace the handles it is given; cancelling thus
    // leaves the record as it was.
    dialog.m_pd.hDevMode = DuplicateGlobal(s.devMode);
    dialog.m_pd.hDevNames = DuplicateGlobal(s.devNames);
    if (dialog.DoModal() != IDOK) {
        if (dialog.m_pd.hDC)
            DeleteDC(dialog.m_pd.hDC);
        return FALSE;
    }
    // The old handles are freed and the dialog's are taken over. Clearing the dialog's fields
    // leaves the record as their one owner.
    FreePageSetupHandles(s);
    s.devMode = dialog.m_pd.hDevMode;
    s.devNames = dialog.m_pd.hDevNames;
    dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = NULL;

    WksPrintJob job;
    SetJobFromPageSetup(job, s);
    job.dc = dialog.m_pd.hDC;
    if (!job.dc)
        return ReportLibraryError(WKS_REPORT_ERROR, 19048);
    DWORD chosen = dialog.m_pd.Flags;
    if (chosen & PD_PRINTTOFILE)
        job.flags |= WKS_JOB_TO_FILE;
    if (chosen & PD_SELECTION)
        job.flags |= WKS_JOB_SELECTION;
    if (chosen & PD_COLLATE)
        job.flags |= WKS_JOB_COLLATE;
    if (UseTextAsGraphics(job.dc))
        job.flags |= WKS_JOB_TEXT_AS_GRAPHICS;
    bool range = (chosen & PD_PAGENUMS) != 0;
    // The dialog counts pages from 1 and the job from 0: pages 2 to 4 become 1 to 3, and without a
    // range 1 to 65535 becomes 0 to 65534.
    job.firstPage = (range ? dialog.m_pd.nFromPage : dialog.m_pd.nMinPage) - 1;
    job.lastPage = (range ? dialog.m_pd.nToPage : dialog.m_pd.nMaxPage) - 1;
    job.copies = std::max<int>(1, dialog.m_pd.nCopies);
    char path[MAX_PATH] = "";
    e->getPath(sheet, path, sizeof path);
    const char* name = strrchr(path, '\\');
    const char* slash = strrchr(path, '/');
    // Both pointers lie in path, so the greater one follows the last separator of either kind:
    // a\b/c.wks gives c.wks. Without separators it is the start of the path, and an empty name
    // gets the fixed title below.
    name = std::max(name ? name + 1 : path, slash ? slash + 1 : path);
    job.documentName = *name ? name : "Corvane Software Worksheet";

    BOOL result = RunPrintJob(sheet, owner, job);
    if (job.flags & WKS_JOB_FIT_TO_PAGES)
        s.scale = job.scale;
    if (DEVMODEA* mode = s.devMode ? (DEVMODEA*)GlobalLock(s.devMode) : nullptr) {
        // The record goes on living after the job, so the number of copies chosen for this one is
        // not carried into the next.
        mode->dmCopies = 1;
        GlobalUnlock(s.devMode);
    }
    DeleteDC(job.dc);
    return result;
}
