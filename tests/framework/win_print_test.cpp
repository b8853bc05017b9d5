// The print loop of views: pages until OnPrepareDC stops it, cancelling through AbortDoc, a
// refused job, and the print dialog's defaults (the test run's cups-pdf queue is the default).
#include <catch2/catch.hpp>
#include <afxwin.h>
#include "tests/support/WaitFor.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Prints pages until lastPage; cancels the job on cancelPage.
class PrintingView : public CView
{
public:
    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC*, CPrintInfo*) override { events.push_back("begin"); }
    // Runs before each page and ends the loop by clearing the flag: with lastPage 2, pages 1 and 2
    // pass and page 3 stops it. pInfo is NULL when the view draws to the screen.
    void OnPrepareDC(CDC*, CPrintInfo* pInfo) override
    {
        if (pInfo != NULL && pInfo->m_nCurPage > lastPage)
            pInfo->m_bContinuePrinting = FALSE;
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        // Recorded before the cancel check, so a cancelled page still appears in the events.
        events.push_back("page " + std::to_string(pInfo->m_nCurPage));
        RECT r = {100, 100, 400, 400};
        ::FillRect(pDC->m_hDC, &r, (HBRUSH)::GetStockObject(BLACK_BRUSH));
        if (pInfo->m_nCurPage == cancelPage)
            pInfo->m_bAborted = TRUE;
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { events.push_back("end"); }

    UINT lastPage = 2;
    // Pages count from 1, so 0 means that no page cancels the job.
    UINT cancelPage = 0;
    std::vector<std::string> events;
};

// Returns what the command wrote to standard output, or an empty string if the pipe cannot be
// opened. The text goes to a shell, so callers do their own quoting.
std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[1024];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// The page count of the job's PDF once cups-pdf wrote it; 0 when none came.
int WaitForPdfPages(const std::string& title, DWORD timeoutMs)
{
    const char* dir = getenv("ORRELIN_PDF_DIR");
    if (dir == NULL)
        return 0;
    // The unsigned difference stays right even when the tick count wraps around to 0 during the
    // wait.
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(200)) {
        std::string file = Run("ls -1 '" + std::string(dir) + "'/" + title + "*.pdf 2>/dev/null | head -1");
        if (!file.empty() && file.back() == '\n')
            file.pop_back();
        if (file.empty())
            continue;
        std::string info = Run("pdfinfo '" + file + "' 2>/dev/null");
        // A file still being written may not give a page count yet; the loop then sleeps and tries
        // again. The offset 6 skips "Pages:", and atoi skips the blanks after it.
        size_t at = info.find("Pages:");
        if (at != std::string::npos)
            return atoi(info.c_str() + at + 6);
    }
    return 0;
}

// Returning FALSE from an abort procedure tells the print loop to give up.
BOOL CALLBACK CancelAtOnce(HDC, int)
{
    return FALSE;
}

}  // namespace

TEST_CASE("The print loop prints the pages OnPrepareDC lets through", "[print]")
{
    REQUIRE(getenv("ORRELIN_PDF_DIR") != NULL);
    PrintingView view;
    CPrintInfo info;
    // Direct printing skips the print dialog and takes the default printer, so nothing waits for a
    // user.
    info.m_bDirect = TRUE;
    REQUIRE(view.DoPreparePrinting(&info));
    CHECK(info.m_pPD->GetDeviceName() == "OrrelinPDF");
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);

    SECTION("two pages")
    {
        info.m_strDocName = "framework-two-pages";
        CHECK(view.RunPrintJob(&dc, &info) == AFX_PRINT_DONE);
        CHECK(view.events == std::vector<std::string>{"begin", "page 1", "page 2", "end"});
        CHECK(WaitForPdfPages("framework-two-pages", wait::kCapMs) == 2);
    }
    SECTION("a page cancelled by OnPrint ends the job without printing it")
    {
        info.m_strDocName = "framework-cancelled";
        view.cancelPage = 2;
        CHECK(view.RunPrintJob(&dc, &info) == AFX_PRINT_CANCELLED);
        CHECK(view.events == std::vector<std::string>{"begin", "page 1", "page 2", "end"});
        // Proving that no file appears takes the whole timeout, so this wait uses 4 seconds of its
        // own.
        CHECK(WaitForPdfPages("framework-cancelled", 4000) == 0);
    }
    SECTION("an abort procedure that refuses from the start cancels the job before it begins")
    {
        info.m_strDocName = "framework-abort-proc";
        info.m_pfnAbortProc = CancelAtOnce;
        CHECK(view.RunPrintJob(&dc, &info) == AFX_PRINT_CANCELLED);
        CHECK(view.events.empty());
    }
    // Gives up the attached handle so that the destructor of dc does not delete it.
    dc.Detach();
}

TEST_CASE("A DC that refuses StartDoc prints nothing", "[print]")
{
    PrintingView view;
    CPrintInfo info;
    CDC dc;
    // A memory DC has no print job behind it, so StartDoc fails on it and the loop must end before
    // OnBeginPrinting.
    dc.CreateCompatibleDC(NULL);
    CHECK(view.RunPrintJob(&dc, &info) == AFX_PRINT_START_FAILED);
    CHECK(view.events.empty());
    CHECK_FALSE(dc.IsPrinting());
}

TEST_CASE("CPrintInfo pages come from the dialog's range only when it asked for one", "[print]")
{
    CPrintInfo info;
    info.SetMinPage(1);
    info.SetMaxPage(4);
    CHECK(info.GetFromPage() == 1);
    CHECK(info.GetToPage() == 4);
    // Without this flag the page numbers come from the minimum and maximum, 1 and 4; with it the
    // dialog's own range, 2 to 3, takes over.
    info.m_pPD->m_pd.Flags |= PD_PAGENUMS;
    info.m_pPD->m_pd.nFromPage = 2;
    info.m_pPD->m_pd.nToPage = 3;
    CHECK(info.GetFromPage() == 2);
    CHECK(info.GetToPage() == 3);
}
