// The map page: paper recognition, the default page, applying a layout, and the Page Setup
// dialog driven through its controls.
#include <catch2/catch.hpp>
#include "PrintFixture.h"
#include "tests/support/Reports.h"
#include "view/PageLayout.h"
#include "view/PageSetupDlg.h"

namespace {

// Text longer than 63 characters is cut; the result is still terminated.
std::string Text(HWND dialog, int id)
{
    char text[64];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Gives the name of the selected paper. With no selection the index is CB_ERR, the text request
// fails and the buffer keeps its initial empty string.
std::string Paper(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_PAGE_PAPER);
    int index = (int)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    char text[64] = "";
    SendMessageA(combo, CB_GETLBTEXT, index, (LPARAM)text);
    return text;
}

// Setting the text of a single-line edit control makes it send EN_CHANGE to the dialog, so this
// acts on the dialog as typing does.
void SetEdit(HWND dialog, int id, const char* text)
{
    SetDlgItemTextA(dialog, id, text);
}

}  // namespace

TEST_CASE("papers are recognised within 9 thousandths")
{
    // 8491 and 11009 are each 9 off Letter's 8500 by 11000 and still match, while 8490 is 10 off
    // and does not. A4 is 11693 high, so 11700 is 7 off and 11705 is 12 off. Orientation counts
    // here: 17000 by 11000 is Ledger, its turned form is Tabloid, and a turned Letter is Other.
    struct {
        int width, height;
        const char* paper;
    } cases[] = {{8500, 11000, "Letter"}, {8491, 11009, "Letter"}, {8490, 11000, "Other"}, {8268, 11700, "A4"},
                 {8268, 11705, "Other"},  {17000, 11000, "Ledger"}, {11000, 17000, "Tabloid"}, {7165, 10118, "B5"},
                 {11000, 8500, "Other"}};
    int count;
    const PaperSize* papers = GetPaperSizes(&count);
    REQUIRE(count == 11);
    for (const auto& k : cases) {
        CAPTURE(k.width, k.height);
        CHECK(std::string(papers[FindPaperSize(k.width, k.height)].name) == k.paper);
    }
}

TEST_CASE("page layouts from the settings and onto the document")
{
    PrintFixture f(8500, 11000, FALSE, "layout");
    SECTION("the largest page side follows the coordinate range")
    {
        CHECK(GetLargestPageSide() == 240000);
        // The span is 16383 + 16384 = 32767, and the largest side comes out as 32760.
        CAppSettings::SetMinCoord(-16384);
        CAppSettings::SetMaxCoord(16383);
        CHECK(GetLargestPageSide() == 32760);
        // The coordinate range is a global setting, so it has to be put back for the sections that
        // run later.
        UseScreenSettings();
    }
    SECTION("the default page is read from the settings in logical units")
    {
        // Page sizes are stored in thousandths of an inch and converted with rounding: 8268 * 2.54
        // = 21000.72 gives 21001, and 11693 * 2.54 = 29700.22 gives 29700.
        CAppSettings::SetLogPerInch(2540);
        PrintSettings::Set("xPageSize", "8268");
        PrintSettings::Set("yPageSize", "11693");
        PrintSettings::Set("psLandscape", "y");
        PageLayoutRec layout;
        GetDefaultPageLayout(&layout);
        CHECK(layout.nWidth == 21001);
        CHECK(layout.nHeight == 29700);
        CHECK(layout.bLandscape == 1);
        CAppSettings::SetLogPerInch(1000);
    }
    SECTION("applying centres the page and stores the defaults")
    {
        // An odd width cannot be split evenly about the origin: 8501 becomes -4250 to 4251, with
        // the extra unit on the right.
        PageLayoutRec layout = {1, 8501, 11000};
        ApplyPageLayout(&layout, TRUE);
        CHECK(f.doc->m_rcPage.left == -4250);
        CHECK(f.doc->m_rcPage.right == 4251);
        CHECK(f.doc->m_rcPage.top == -5500);
        CHECK(f.doc->m_rcPage.bottom == 5500);
        CHECK(f.doc->m_bLandscape == 1);
        CHECK(PrintSettings::Get(DS_xPageSize) == "8501");
        CHECK(PrintSettings::Get(DS_yPageSize) == "11000");
        CHECK(PrintSettings::Get(DS_psLandscape) == "1");
    }
}

TEST_CASE("the Page Setup dialog")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    SECTION("a landscape Letter page opens as Letter with Landscape checked")
    {
        // Unlike FindPaperSize, the dialog recognises a turned paper: 11000 by 8500 with the
        // landscape flag set is shown as Letter.
        PrintFixture f(11000, 8500, TRUE, "setup");
        CPromptScript script;
        // The answer is registered before the command is sent, because the dialog opens and closes
        // inside SendMessage.
        script.AnswerDialog(IDD_PAGE_SETUP, [&](HWND d) {
            CHECK(Paper(d) == "Letter");
            CHECK(IsDlgButtonChecked(d, IDC_PAGE_LANDSCAPE) == BST_CHECKED);
            CHECK(Text(d, IDC_PAGE_WIDTH) == "11.00 in");
            CHECK(Text(d, IDC_PAGE_HEIGHT) == "8.50 in");
        }, IDCANCEL);
        f.view->SendMessage(WM_COMMAND, 1004);
        CHECK(script.GetErrors().empty());
    }
    SECTION("pages near A4")
    {
        struct {
            int height;
            const char* paper;
        } cases[] = {{11700, "A4"}, {11705, "Other"}};
        for (const auto& k : cases) {
            PrintFixture f(8268, k.height, FALSE, "setup");
            CPromptScript script;
            std::string paper;
            script.AnswerDialog(IDD_PAGE_SETUP, [&](HWND d) { paper = Paper(d); }, IDCANCEL);
            f.view->SendMessage(WM_COMMAND, 1004);
            CHECK(paper == k.paper);
        }
    }
    SECTION("papers fill the fields, typing selects Other, orientation swaps them")
    {
        PrintFixture f(8500, 11000, FALSE, "setup");
        CPromptScript script;
        script.AnswerDialog(IDD_PAGE_SETUP, [&](HWND d) {
            HWND combo = GetDlgItem(d, IDC_PAGE_PAPER);
            SendMessageA(combo, CB_SETCURSEL, 3, 0);
            // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand;
            // without it the fields would keep the Letter size.
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_PAGE_PAPER, CBN_SELCHANGE), (LPARAM)combo);
            CHECK(Paper(d) == "Legal");
            CHECK(Text(d, IDC_PAGE_HEIGHT) == "14.00 in");
            // BM_CLICK toggles the box and notifies the dialog, which swaps 8.50 by 14.00 into
            // 14.00 by 8.50. The paper stays Legal because the swap is not taken for typing.
            SendMessageA(GetDlgItem(d, IDC_PAGE_LANDSCAPE), BM_CLICK, 0, 0);
            CHECK(Text(d, IDC_PAGE_WIDTH) == "14.00 in");
            CHECK(Text(d, IDC_PAGE_HEIGHT) == "8.50 in");
            CHECK(Paper(d) == "Legal");
            SetEdit(d, IDC_PAGE_WIDTH, "13");
            CHECK(Paper(d) == "Other");
            // The spins step by 0.1 and stop at 2 in.
            SetEdit(d, IDC_PAGE_HEIGHT, "2.05 in");
            // A spin step is imitated by sending the notification the up-down control would send,
            // with a delta of one step.
            NMUPDOWN ud = {};
            ud.hdr.hwndFrom = GetDlgItem(d, IDC_PAGE_HEIGHT_SPIN);
            ud.hdr.idFrom = IDC_PAGE_HEIGHT_SPIN;
            ud.hdr.code = UDN_DELTAPOS;
            ud.iDelta = 1;
            SendMessageA(d, WM_NOTIFY, IDC_PAGE_HEIGHT_SPIN, (LPARAM)&ud);
            CHECK(Text(d, IDC_PAGE_HEIGHT) == "2.15 in");
            // Three steps down from 2.15 give 2.05, then 1.95, which is held at 2.00, and then
            // 2.00 again.
            ud.iDelta = -1;
            SendMessageA(d, WM_NOTIFY, IDC_PAGE_HEIGHT_SPIN, (LPARAM)&ud);
            SendMessageA(d, WM_NOTIFY, IDC_PAGE_HEIGHT_SPIN, (LPARAM)&ud);
            SendMessageA(d, WM_NOTIFY, IDC_PAGE_HEIGHT_SPIN, (LPARAM)&ud);
            CHECK(Text(d, IDC_PAGE_HEIGHT) == "2.00 in");
        }, IDCANCEL);
        f.view->SendMessage(WM_COMMAND, 1004);
        // Cancel drops all edits made in the dialog, so the page is still 8500 wide.
        CHECK(f.doc->m_rcPage.right - f.doc->m_rcPage.left == 8500);
    }
    SECTION("sides out of range are refused on the field and the dialog stays open")
    {
        // The limits follow both the coordinate range and the page units. The range of 240000
        // allows 240 in, which is 609.6 in units 2, where the lower limit of 2 in reads 5.08. The
        // narrow range allows 32.76, so 32.77 is just too much. Text that is no number gets the
        // same message as a number out of range.
        struct {
            int minCoord, maxCoord;
            WORD units;
            const char* width;
            const char* message;
        } cases[] = {{-120000, 120000, 1, "1.99", "Value must be between 2 and 240"},
                     {-16384, 16383, 1, "32.77", "Value must be between 2 and 32.76"},
                     {-120000, 120000, 2, "5.07", "Value must be between 5.08 and 609.6"},
                     {-120000, 120000, 1, "wide", "Value must be between 2 and 240"}};
        for (const auto& k : cases) {
            CAPTURE(k.width);
            PrintFixture f(8500, 11000, FALSE, "setup");
            CAppSettings::SetMinCoord(k.minCoord);
            CAppSettings::SetMaxCoord(k.maxCoord);
            f.doc->SetPageUnits(k.units);
            RECT page = f.doc->m_rcPage;
            CPromptScript script;
            script.AnswerDialog(IDD_PAGE_SETUP, [&](HWND d) { SetEdit(d, IDC_PAGE_WIDTH, k.width); });
            // Two of the cases expect the same message and the log spans all of them, so only the
            // increase is checked.
            int before = log.Count(k.message);
            f.view->SendMessage(WM_COMMAND, 1004);
            CHECK(log.Count(k.message) == before + 1);
            CHECK(script.GetErrors().size() == 1);   // the dialog stayed open after OK
            CHECK(EqualRect(&page, &f.doc->m_rcPage));
            CHECK(f.map.UndoText() == "Can't Undo\tCtrl+Z");
            UseScreenSettings();
        }
    }
    SECTION("OK applies the page as one undo step and keeps it as the default")
    {
        PrintFixture f(8500, 11000, FALSE, "setup");
        CPromptScript script;
        // The click first swaps the sides to 11.00 by 8.50, then the width is typed over. The page
        // is therefore 8501 by 8500, which is what the stored defaults show.
        script.AnswerDialog(IDD_PAGE_SETUP, [&](HWND d) {
            SendMessageA(GetDlgItem(d, IDC_PAGE_LANDSCAPE), BM_CLICK, 0, 0);
            SetEdit(d, IDC_PAGE_WIDTH, "8.501");
        });
        f.view->SendMessage(WM_COMMAND, 1004);
        CHECK(script.GetErrors().empty());
        CHECK(f.doc->m_rcPage.left == -4250);
        CHECK(f.doc->m_rcPage.right == 4251);
        CHECK(f.doc->m_bLandscape == 1);
        CHECK(PrintSettings::Get(DS_xPageSize) == "8501");
        CHECK(PrintSettings::Get(DS_yPageSize) == "8500");
        CHECK(PrintSettings::Get(DS_psLandscape) == "1");
        CHECK(f.map.UndoText() == "Undo Page Setup\tCtrl+Z");
        {
            // Undo() takes no document argument, so the document is pinned as the current one
            // around the call.
            CPlotDocPin pin(f.doc);
            Undo();
        }
        CHECK(f.doc->m_rcPage.left == -4250);
        CHECK(f.doc->m_rcPage.right == 4250);
        CHECK(f.doc->m_rcPage.bottom == 5500);
        // The orientation flag belongs to the same undo step as the rectangle, so one Undo brings
        // back both.
        CHECK(f.doc->m_bLandscape == 0);
    }
}
