// Printing maps: where the page falls on the paper for each print method (as arithmetic), and
// real jobs through Wine's spooler to the cups-pdf queue, read back from the PDF.
#include <catch2/catch.hpp>
#include "PrintFixture.h"
#include "tests/support/Reports.h"
#include "view/MapPrint.h"
#include "view/OrrelinPrintDialog.h"

namespace {

// Letter paper at 300 dpi without margins.
const PrintGeometry kLetter = {8500, 11000, 1000, 2550, 3300, 300, 300};

// Box corners and size are in page units, 1000 to the inch. Integer division drops the fraction,
// which CheckBox's tolerance absorbs. A box at (1000, 1500) of size 1000 gives {72, 108, 144,
// 180}.
RECT PointsOf(int x, int y, int size)
{
    // Thousandths of an inch to points.
    return {x * 72 / 1000, y * 72 / 1000, (x + size) * 72 / 1000, (y + size) * 72 / 1000};
}

// Within a few pixels at 72 dpi (the box's right and bottom are inclusive).
void CheckBox(const RECT& ink, const RECT& expected)
{
    CAPTURE(ink.left, ink.top, ink.right, ink.bottom, expected.left, expected.top, expected.right, expected.bottom);
    CHECK(std::abs(ink.left - expected.left) <= 2);
    CHECK(std::abs(ink.top - expected.top) <= 2);
    CHECK(std::abs(ink.right + 1 - expected.right) <= 2);
    CHECK(std::abs(ink.bottom + 1 - expected.bottom) <= 2);
}

// Lets a posted message act from inside the pump's dispatch. WM_APP + 1 carries the address of an
// int in WPARAM and adds one to it, so that int must live until the message is handled or removed.
// WM_APP + 2 sets the abort byte of the current document.
LRESULT CALLBACK PumpTargetProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_APP + 1)
        ++*reinterpret_cast<int*>(w);
    if (m == WM_APP + 2)
        GetCurrentPlotDoc()->m_bPrintAbort = 1;
    return DefWindowProcA(h, m, w, l);
}

std::string Text(HWND dialog, int id)
{
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// BM_CLICK is sent, not posted, so the dialog has handled the click when this returns and callers
// can read the new state of other controls at once.
void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

}  // namespace

TEST_CASE("the page on the paper for each print method")
{
    // Geometry is page size, page units per inch, paper size in pixels, then dots per inch. The
    // scale is pixels per page unit: 300 dpi / 1000 units = 0.3 at 100 %, and 0.45 at 150 %.
    struct {
        const char* name;
        PrintGeometry g;
        int method, scale, xOver, yOver;
        // Fit takes the smaller of the two ratios and halves the space left over. The tall page
        // gets 3300 / 11000 = 0.3, so it is 2000 * 0.3 = 600 pixels wide and starts at (2550 -
        // 600) / 2 = 975.
        double xScale, xOffset, yOffset;
        // A further sheet is needed for each step, or part of one, beyond the first sheet. At 201
        // % the page is 8500 * 0.603 = 5125.5 pixels wide, just over two sheets of 2550, so there
        // are three columns. In the last case (850 - 150) / 37.5 = 18.7 rounds up to 19, plus the
        // first sheet makes 20.
        int columns, rows;
        // A step is the paper less the overlap, which is measured on paper and does not grow with
        // the print scale: 500 units are 150 pixels at 150 % too, giving 2550 - 150 = 2400. An
        // overlap of 200 pixels on 150-pixel paper would make the step negative, so a quarter
        // sheet, 37.5, is expected instead. Truncate ignores the overlaps.
        double xStep, yStep;
    } cases[] = {
        {"truncate at 100 %", kLetter, PRINT_TRUNCATE, 100, 250, 250, 0.3, 0, 0, 1, 1, 2550, 3300},
        {"truncate at 50 %", kLetter, PRINT_TRUNCATE, 50, 250, 250, 0.15, 0, 0, 1, 1, 2550, 3300},
        {"fit: a wide page across the paper, centred vertically", {11000, 4250, 1000, 2550, 3300, 300, 300},
         PRINT_FIT, 100, 0, 0, 2550.0 / 11000, 0, (3300 - 4250 * 2550.0 / 11000) / 2, 1, 1, 2550, 3300},
        {"fit: a tall page down the paper, centred across", {2000, 11000, 1000, 2550, 3300, 300, 300}, PRINT_FIT,
         100, 0, 0, 0.3, (2550 - 600) / 2.0, 0, 1, 1, 2550, 3300},
        {"tile at 100 % is one sheet", kLetter, PRINT_TILE, 100, 250, 250, 0.3, 0, 0, 1, 1, 2475, 3225},
        {"tile at 150 % with half-inch overlaps", kLetter, PRINT_TILE, 150, 500, 500, 0.45, 0, 0, 2, 2, 2400, 3150},
        {"tile at 200 %", kLetter, PRINT_TILE, 200, 0, 0, 0.6, 0, 0, 2, 2, 2550, 3300},
        {"tile at 201 % needs a third row and column", kLetter, PRINT_TILE, 201, 0, 0, 0.603, 0, 0, 3, 3, 2550, 3300},
        {"tile overlaps wider than the sheet keep a quarter step", {8500, 11000, 1000, 150, 150, 100, 100},
         PRINT_TILE, 100, 2000, 2000, 0.1, 0, 0, 20, 27, 37.5, 37.5},
    };
    for (const auto& k : cases) {
        CAPTURE(k.name);
        PrintPlacement p = ComputePrintPlacement(k.g, k.method, k.scale, k.xOver, k.yOver);
        CHECK(p.xScale == Approx(k.xScale));
        // Approx's default tolerance is relative and shrinks to nothing around an expected 0, so
        // the offsets need an absolute margin.
        CHECK(p.xOffset == Approx(k.xOffset).margin(1e-9));
        CHECK(p.yOffset == Approx(k.yOffset).margin(1e-9));
        CHECK(p.columns == k.columns);
        CHECK(p.rows == k.rows);
        CHECK(p.xStep == Approx(k.xStep));
        CHECK(p.yStep == Approx(k.yStep));
    }
    PrintPlacement p = ComputePrintPlacement(kLetter, PRINT_TILE, 150, 500, 500);
    double x, y;
    // Sheets count from 0, so 3 is the last of the 2 by 2. Its origin is negative because the
    // whole page is shifted left and up by one step to bring that part onto the paper.
    GetSheetOrigin(p, 3, &x, &y);
    CHECK(x == Approx(-2400));
    CHECK(y == Approx(-3150));
}

TEST_CASE("print jobs reach the cups-pdf queue")
{
    REQUIRE(!PdfFolder().empty());

    SECTION("truncate: the box at its page position on Letter paper")
    {
        PrintFixture f(8500, 11000, FALSE, "print-truncate");
        f.AddInk(1000, 1500, 1000);
        PrintSettings::Set("prReduce", "t");
        // The list must be taken before the command is sent; WaitForNewPdf tells the job's file
        // from earlier ones by it.
        auto before = ListPdfs();
        f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        std::string pdf = WaitForNewPdf(before);
        REQUIRE(!pdf.empty());
        PdfInfo info = ReadPdfInfo(pdf);
        CHECK(info.pages == 1);
        CHECK(info.width == Approx(612).margin(1));
        CHECK(info.height == Approx(792).margin(1));
        PdfPage page = RenderPdfPage(pdf, 1);
        // The ink box is in pixels and PointsOf gives points. They compare directly only if the
        // page is rendered at one pixel per point, 8.5 in * 72 = 612.
        REQUIRE(page.width == 612);
        CheckBox(page.InkBox(), PointsOf(1000, 1500, 1000));
    }

    SECTION("landscape pages print on landscape paper")
    {
        PrintFixture f(11000, 8500, TRUE, "print-landscape");
        // The box ends 10 in across, at 720 points, so it would not fit on portrait paper 612
        // points wide.
        f.AddInk(9000, 500, 1000);
        auto before = ListPdfs();
        f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        std::string pdf = WaitForNewPdf(before);
        REQUIRE(!pdf.empty());
        PdfInfo info = ReadPdfInfo(pdf);
        CHECK(info.width == Approx(792).margin(1));
        CHECK(info.height == Approx(612).margin(1));
        CheckBox(RenderPdfPage(pdf, 1).InkBox(), PointsOf(9000, 500, 1000));
    }

    SECTION("the print dialog: fit to page, kept as the default method")
    {
        // A page of no known paper prints on the printer's own paper, scaled to fill it.
        PrintFixture f(5500, 4000, FALSE, "print-fit");
        f.AddInk(500, 500, 1000);
        CPromptScript script;
        // Both start at the values that fail the checks below, so a dialog that never opens cannot
        // pass.
        HWND seen = NULL;
        BOOL overlapEnabled = TRUE;
        script.AnswerDialog(IDD_ORRELIN_PRINT, [&](HWND dialog) {
            seen = dialog;
            // Read before the click, while the dialog still shows its initial method.
            overlapEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_XOVER));
            Click(dialog, IDC_PRINT_FIT);
        });
        auto before = ListPdfs();
        f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        CHECK(script.GetErrors().empty());
        CHECK(seen != NULL);
        CHECK_FALSE(overlapEnabled);
        // The dialog saves the method as a digit, while other sections set it by letter, "t" or
        // "i".
        CHECK(PrintSettings::Get(DS_prReduce) == "1");
        std::string pdf = WaitForNewPdf(before);
        REQUIRE(!pdf.empty());
        PdfInfo info = ReadPdfInfo(pdf);
        CHECK(info.pages == 1);
        // The expected box follows from the paper size found in the PDF, taking the width as the
        // limiting side. On Letter s = 612 / 396 = 1.545, the page is 288 * 1.545 = 445 points
        // high, and top = (792 - 445) / 2 = 173.5.
        double s = info.width / (5500 * 72 / 1000.0);
        double top = (info.height - 4000 * 72 / 1000.0 * s) / 2;
        RECT expected = {(LONG)std::lround(500 * 0.072 * s), (LONG)std::lround(top + 500 * 0.072 * s),
                         (LONG)std::lround(1500 * 0.072 * s), (LONG)std::lround(top + 1500 * 0.072 * s)};
        CheckBox(RenderPdfPage(pdf, 1).InkBox(), expected);
    }

    SECTION("tile: four sheets at 150 %, the box on the last one")
    {
        PrintFixture f(8500, 11000, FALSE, "print-tile");
        f.AddInk(6000, 7500, 500);
        PrintSettings::Set("prReduce", "i");
        PrintSettings::Set("prScale", "150");
        // The stored overlaps are text in inches, whereas the dialog's members hold page units:
        // "0.5" stands for 500.
        PrintSettings::Set("prXover", "0.5");
        PrintSettings::Set("prYover", "0.5");
        auto before = ListPdfs();
        f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        std::string pdf = WaitForNewPdf(before);
        REQUIRE(!pdf.empty());
        REQUIRE(ReadPdfInfo(pdf).pages == 4);
        for (int sheet = 1; sheet <= 3; ++sheet) {
            CAPTURE(sheet);
            // A sheet without ink gives a box with a negative right edge. The box's place at 9 in
            // across and 11.25 in down is beyond the first sheet's 8.5 by 11 in, so it must not
            // show there either in part.
            CHECK(RenderPdfPage(pdf, sheet).InkBox().right < 0);
        }
        // At 150 % the box lies 9 to 9.75 in across and 11.25 to 12 in down; the second column
        // starts 8 in across, the second row 10.5 in down.
        CheckBox(RenderPdfPage(pdf, 4).InkBox(), {72, 54, 126, 108});
    }
}

TEST_CASE("the print dialog's fields")
{
    // Declared before the fixture so that it is destroyed after it. Catch runs the test case
    // afresh for each section, so log and fixture are new every time.
    ReportCapture log{MSG_LEVEL_ERROR};
    PrintFixture f(8500, 11000, FALSE, "print-dialog");
    SECTION("overlaps are enabled only for Tile; the settings are kept with overlaps in page units")
    {
        CPromptScript script;
        BOOL before = TRUE, after = FALSE;
        std::string scale, overlap;
        script.AnswerDialog(IDD_ORRELIN_PRINT, [&](HWND d) {
            scale = Text(d, IDC_PRINT_SCALE);
            overlap = Text(d, IDC_PRINT_XOVER);
            before = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_YOVER));
            Click(d, IDC_PRINT_TILE);
            after = IsWindowEnabled(GetDlgItem(d, IDC_PRINT_YOVER));
        }, IDCANCEL);
        f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        CHECK(script.GetErrors().empty());
        CHECK(scale == "100");
        CHECK(overlap == "0.25 in");
        CHECK_FALSE(before);
        CHECK(after);
        CHECK(PrintSettings::Get(DS_prReduce).empty());

        // This dialog is never shown: the members are set directly and SaveSettings writes them.
        // The second dialog reads them back in its constructor, so 750 goes out as "0.75" and must
        // return as 750.
        COrrelinPrintDialog dlg(f.view);
        dlg.m_nMethod = PRINT_TILE;
        dlg.m_nScale = 15;
        dlg.m_nXOverlap = 750;
        dlg.m_nYOverlap = 1000;
        dlg.SaveSettings();
        CHECK(PrintSettings::Get(DS_prReduce) == "2");
        CHECK(PrintSettings::Get(DS_prScale) == "15");
        CHECK(PrintSettings::Get(DS_prXover) == "0.75");
        COrrelinPrintDialog again(f.view);
        CHECK(again.m_nMethod == PRINT_TILE);
        CHECK(again.m_nScale == 15);
        CHECK(again.m_nXOverlap == 750);
        CHECK(again.m_nYOverlap == 1000);
    }
    SECTION("the scale's spin steps by 5")
    {
        CPromptScript script;
        std::string stepped;
        script.AnswerDialog(IDD_ORRELIN_PRINT, [&](HWND d) {
            SetDlgItemTextA(d, IDC_PRINT_SCALE, "10");
            // The spin's notification is built by hand and sent to the dialog, which needs no
            // mouse input. One unit of iDelta has to take the field from 10 to 15.
            NMUPDOWN ud = {};
            ud.hdr.hwndFrom = GetDlgItem(d, IDC_PRINT_SCALE_SPIN);
            ud.hdr.idFrom = IDC_PRINT_SCALE_SPIN;
            ud.hdr.code = UDN_DELTAPOS;
            ud.iDelta = 1;
            SendMessageA(d, WM_NOTIFY, IDC_PRINT_SCALE_SPIN, (LPARAM)&ud);
            stepped = Text(d, IDC_PRINT_SCALE);
        }, IDCANCEL);
        f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        CHECK(stepped == "15");
    }
    SECTION("invalid numbers are refused on the field and keep the dialog open")
    {
        struct {
            int id;
            const char* text;
            const char* message;
        } cases[] = {{IDC_PRINT_SCALE, "big", "Invalid numeric value"},
                     {IDC_PRINT_SCALE, "2001", "Value must be between 1 and 2000"},
                     {IDC_PRINT_XOVER, "x", "Invalid numeric value"},
                     {IDC_PRINT_YOVER, "2.5", "Value must be between 0 and 2"}};
        for (const auto& k : cases) {
            CAPTURE(k.text);
            CPromptScript script;
            script.AnswerDialog(IDD_ORRELIN_PRINT, [&](HWND d) {
                // The overlap fields are enabled only for Tile, so the method is chosen before the
                // bad text goes in.
                Click(d, IDC_PRINT_TILE);
                SetDlgItemTextA(d, k.id, k.text);
            });
            // The log runs on through the loop and "Invalid numeric value" occurs in two cases, so
            // only the increase is checked.
            int before = log.Count(k.message);
            f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
            CHECK(log.Count(k.message) == before + 1);
            // The one error is the script's own: the dialog was still open after its answer, as a
            // refused field requires.
            CHECK(script.GetErrors().size() == 1);
            CHECK(PrintSettings::Get(DS_prReduce).empty());
        }
    }
}

TEST_CASE("an abort stops the drawing between objects and cancels the job")
{
    REQUIRE(!PdfFolder().empty());
    ReportCapture log{MSG_LEVEL_ERROR};
    PrintFixture f(8500, 11000, FALSE, "print-aborted");
    InkBox* first = f.AddInk(1000, 1000, 500);
    InkBox* second = f.AddInk(3000, 1000, 500);
    // The abort byte is set once the first box has been drawn, so the second, added later, shows
    // whether drawing checks it between objects.
    first->afterDraw = [&] { f.doc->m_bPrintAbort = 1; };
    auto before = ListPdfs();
    CHECK_FALSE(PrintMap(f.view, FALSE));
    CHECK(first->draws == 1);
    CHECK(second->draws == 0);
    CHECK(f.doc->m_bPrintAbort == 0);
    // Nothing should arrive, so a passing run waits out the whole limit here.
    CHECK(WaitForNewPdf(before, 4000).empty());
    CHECK(log.Text().empty());
}

TEST_CASE("the abort pump dispatches messages while the abort byte is clear")
{
    PrintFixture f(8500, 11000, FALSE, "pump");
    int dispatched = 0;
    CWnd target;
    target.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, NULL, NULL);
    SetWindowLongPtrA(target.m_hWnd, GWLP_WNDPROC, (LONG_PTR)PumpTargetProc);
    // Clears messages left from creating the windows, so the pump starts with only those posted
    // below.
    DrainMessages();

    PostMessageA(target.m_hWnd, WM_APP + 1, (WPARAM)&dispatched, 0);
    PostMessageA(target.m_hWnd, WM_APP + 1, (WPARAM)&dispatched, 0);
    CHECK(PrintAbortPump(NULL, 0));
    CHECK(dispatched == 2);

    // Order matters: the abort is posted first, so its handler sets the byte while the counting
    // message is still queued. The pump must then stop and return FALSE with the count still at 2.
    PostMessageA(target.m_hWnd, WM_APP + 2, 0, 0);
    PostMessageA(target.m_hWnd, WM_APP + 1, (WPARAM)&dispatched, 0);
    CHECK_FALSE(PrintAbortPump(NULL, 0));
    CHECK(dispatched == 2);
    // Once aborted nothing more is taken off the queue.
    MSG msg;
    // Finding the message proves the pump left it. PM_REMOVE also takes it off the queue, so it
    // cannot be dispatched later with a pointer to this test's local.
    CHECK(PeekMessageA(&msg, target.m_hWnd, WM_APP + 1, WM_APP + 1, PM_REMOVE));
    f.doc->m_bPrintAbort = 0;
    SetWindowLongPtrA(target.m_hWnd, GWLP_WNDPROC, (LONG_PTR)DefWindowProcA);
    target.DestroyWindow();
}

TEST_CASE("without a default printer the Print command reports it and does nothing")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    PrintFixture f(8500, 11000, FALSE, "no-printer");
    InkBox* box = f.AddInk(1000, 1000, 500);
    // The default printer is the "Device" value of the user's Windows key.
    HKEY key;
    REQUIRE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                          KEY_READ | KEY_WRITE, &key) == ERROR_SUCCESS);
    char device[512] = "";
    DWORD size = sizeof device;
    // The old value must be in hand before it is deleted. From the deletion to the restore there
    // is no REQUIRE, since one that failed would leave the user without a default printer; keep
    // checks after the restore.
    REQUIRE(RegQueryValueExA(key, "Device", NULL, NULL, (BYTE*)device, &size) == ERROR_SUCCESS);
    RegDeleteValueA(key, "Device");
    CPromptScript script;
    f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    f.view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    // The size of a REG_SZ value includes the terminating zero, hence the + 1.
    RegSetValueExA(key, "Device", 0, REG_SZ, (const BYTE*)device, (DWORD)strlen(device) + 1);
    RegCloseKey(key);
    char name[256];
    DWORD length = sizeof name;
    CHECK(GetDefaultPrinterA(name, &length));
    CHECK(std::string(name) == "OrrelinPDF");
    CHECK(log.Count("Unable to find printer driver") == 2);
    // No answer was scripted, and none may be needed: the printer is looked for before any dialog
    // appears.
    CHECK(script.GetShown().empty());
    CHECK(box->draws == 0);
}

TEST_CASE("a printer that refuses the job reports it and leaves the document alone")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    PrintFixture f(8500, 11000, FALSE, "refused");
    InkBox* box = f.AddInk(1000, 1000, 500);
    RECT page = f.doc->m_rcPage;
    CPrintInfo info;
    // CPrintInfo creates its own print dialog and deletes m_pPD in its destructor. The first one
    // is therefore freed here, and the replacement must come from new and not be deleted by the
    // test.
    delete info.m_pPD;
    info.m_pPD = new COrrelinPrintDialog(f.view);
    // A memory DC is no printer: StartDoc fails.
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CHECK_FALSE(PrintMapOnDC(f.view, &dc, &info));
    CHECK(log.Count("Unable to start print job") == 1);
    CHECK(box->draws == 0);
    CHECK(EqualRect(&page, &f.doc->m_rcPage));
    CHECK_FALSE(f.doc->IsModified());
}
