// Worksheet printing through the print dialog, Wine's spooler and the cups-pdf queue: pages,
// header and footer texts, cells inside the margins, aborting, and the job's errors.
#include <catch2/catch.hpp>

#include "tests/support/PdfReadBack.h"
#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksPrint.h"

#include "afxprint.h"
#include "afxprompt.h"

#include <algorithm>

namespace {

// Rows of a town list, row count rows long.
void FillTowns(HWND sheet, int rows)
{
    PutRows(sheet, { { "Town", "Population", "Area" } });
    for (int r = 1; r < rows; r++)
        PutRows(sheet, { { "Town " + std::to_string(r), std::to_string(1000 + r * 7), std::to_string(r * 3) } }, r);
}

struct PrintingSheet {
    StartedLibrary library;
    HWND sheet = NewSheet();
    WksPageSetup setup;
    PrintingSheet()
    {
        InitPageSetupDefaults(setup);
        SheetEngine().setPath(sheet, "C:\\data\\towns.csv");
    }
    ~PrintingSheet()
    {
        FreePageSetupHandles(setup);
        DestroyWindow(sheet);
    }
    // The rows that make n pages down with the setup's margins.
    int RowsForPages(int pages)
    {
        HDC dc = CreateDCA(NULL, "OrrelinPDF", NULL, NULL);
        WksPrintJob job;
        SetJobFromPageSetup(job, setup);
        job.dc = dc;
        WksPrintRegion r = BuildPrintArea(job, PrintDeviceOf(dc));
        SetRegionCells(r, 0, 0, 9999, 2);
        r.flags |= WKS_PRINT_MEASURE;
        SheetEngine().drawPage(sheet, &r);
        DeleteDC(dc);
        return r.rowsFitted * (pages - 1) + r.rowsFitted / 2;
    }
};

HWND s_sheet;
int s_refused;

// While the job runs: a second job is refused, then the abort dialog's Cancel is pressed.
void CALLBACK CancelRunningJob(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = PrintAbortDialog();
    if (!dialog)
        return;
    WksPrintJob second;
    s_refused += !RunPrintJob(s_sheet, NULL, second);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

TEST_CASE("A worksheet prints through the spooler onto pages with header and footer", "[print][cups]")
{
    REQUIRE(!PdfFolder().empty());
    PrintingSheet p;
    REQUIRE(p.setup.devMode != NULL);
    REQUIRE(p.setup.devNames != NULL);
    FillTowns(p.sheet, p.RowsForPages(3));

    CPromptScript script;
    script.AnswerDialog(AFX_IDD_PRINT, [](HWND) {});
    auto before = ListPdfs();
    CHECK(PrintWorksheet(p.sheet, NULL, &p.setup));
    CHECK(script.GetErrors().empty());
    CHECK(MessageLog::Get().shown.empty());
    CHECK(PrintAbortDialog() == NULL);
    std::string pdf = WaitForNewPdf(before);
    REQUIRE(!pdf.empty());
    REQUIRE(PdfPages(pdf) == 3);

    std::string first = PdfText(pdf, 1), last = PdfText(pdf, 3);
    CHECK(first.find("towns.csv") != std::string::npos);
    CHECK(first.find("Page 1 of 3") != std::string::npos);
    CHECK(first.find("Town 1 ") != std::string::npos);
    CHECK(last.find("Page 3 of 3") != std::string::npos);
    CHECK(first.find("Population") != std::string::npos);

    // The cells lie inside the margins (1 in left and right, 1.25 in top and bottom); the header
    // sits above the top margin and the footer below the bottom one.
    PdfPage page = RenderPdfPage(pdf, 1);
    int w = page.width, h = page.height;
    REQUIRE(w > 500);
    REQUIRE(h > w);
    RECT cells = page.InkBetween(90, h - 90);
    CHECK(cells.left >= 71);
    CHECK(cells.right <= w - 71);
    CHECK(cells.top >= 88);
    CHECK(cells.bottom - cells.top > 300);   // the grid fills the page down
    RECT header = page.InkBetween(40, 88);
    CHECK(header.right >= 0);
    CHECK(header.left > w / 3);              // the file name is centred
    CHECK(header.right < w * 2 / 3);
    RECT footer = page.InkBetween(h - 88, h - 40);
    CHECK(footer.left >= 71);
    CHECK(footer.right <= w - 71);
    CHECK(footer.right > w * 2 / 3);         // the page number at the right
}

TEST_CASE("A cancelled print dialog prints nothing; a running job refuses a second one", "[print][cups]")
{
    PrintingSheet p;
    FillTowns(p.sheet, p.RowsForPages(3));
    {
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_PRINT, [](HWND) {}, IDCANCEL);
        CHECK_FALSE(PrintWorksheet(p.sheet, NULL, &p.setup));
        CHECK(script.GetErrors().empty());
    }

    // The abort dialog's Cancel during the first page aborts the job: no document reaches the queue.
    s_sheet = p.sheet;
    s_refused = 0;
    UINT_PTR timer = SetTimer(NULL, 0, 1, CancelRunningJob);
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_PRINT, [](HWND) {});
    auto before = ListPdfs();
    CHECK_FALSE(PrintWorksheet(p.sheet, NULL, &p.setup));
    KillTimer(NULL, timer);
    CHECK(s_refused == 1);
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19041 });
    CHECK(PrintAbortDialog() == NULL);
    CHECK(WaitForNewPdf(before, 3000).empty());
}

TEST_CASE("Spooler results map to their messages", "[print]")
{
    struct Case { int result; bool aborted; UINT id; };
    Case cases[] = {
        { 1, false, 0 },
        { SP_OUTOFMEMORY, false, 19044 },
        { SP_OUTOFDISK, false, 19043 },
        { SP_USERABORT, false, 0 },
        { SP_APPABORT, false, 0 },
        { SP_ERROR, false, 19049 },
        { SP_OUTOFMEMORY, true, 0 },
    };
    for (const Case& c : cases)
        CHECK(SpoolerErrorMessage(c.result, c.aborted) == c.id);
}
