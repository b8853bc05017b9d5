// Worksheet print layout over a fake device: defaults, print area, page counts, fit-to-pages,
// page order, page ranges and copies, progress texts and header and footer expansion.
#include <catch2/catch.hpp>

#include "worksheet/WksPrintLayout.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Cells of one width and height (tenths of a millimetre at 100 %) laid out like the engine does:
// as many as fit, at least one.
struct FakeCells {
    // On a 1000 by 500 region at 100 % these defaults give ten columns and ten rows a page, which
    // is where the page counts expected below come from.
    int cellWidth = 100, cellHeight = 50;
    int calls = 0;
    // Reads the area, the scale and the cells left, and writes back the cells fitted and the
    // rectangle used, which is all the counting and the page loop get to know about a page.
    bool operator()(WksPrintRegion& r)
    {
        calls++;
        // Whole-number division cuts the scaled size, so 333 at 42 % is 139. The product must
        // reach 100, or the size becomes 0 and the divisions below fail.
        int w = cellWidth * r.scaleX / 100, h = cellHeight * r.scaleY / 100;
        int areaW = r.area.right - r.area.left, areaH = r.area.bottom - r.area.top;
        // At least one cell fits even when it is larger than the area, so a caller that advances
        // by the fitted count gets on. The cells left cap the last page.
        r.columnsFitted = std::max(1, std::min(r.columnsLeft, areaW / w));
        r.rowsFitted = std::max(1, std::min(r.rowsLeft, areaH / h));
        // The used rectangle is clamped to the area, because a single oversized cell counts as
        // fitted but would reach past the edge.
        r.used = { r.area.left, r.area.top, r.area.left + std::min(areaW, r.columnsFitted * w),
                   r.area.top + std::min(areaH, r.rowsFitted * h) };
        return true;
    }
};

WksPrintRegion Region(int width, int height, int rows, int columns, int scale = 100)
{
    WksPrintRegion r = {};
    r.area = { 0, 0, width, height };
    r.scaleX = r.scaleY = scale;
    // The parameters are counts, but SetRegionCells takes the last row and column inclusively,
    // hence the minus one.
    SetRegionCells(r, 0, 0, rows - 1, columns - 1);
    return r;
}

// Records what the page loop asks for.
struct RecordingSink : WksPageSink {
    FakeCells cells;
    // The printed list holds page numbers. The measured list just counts its own calls, so its
    // size is the part that tells something.
    std::vector<int> printed, measured;
    std::vector<std::string> progress;
    std::vector<std::pair<int, int>> origins;   // (first row, first column) of each printed page
    // The print call that fails, counted from 1; 0 lets them all succeed.
    int failAt = 0;
    bool Measure(WksPrintRegion& page) override
    {
        measured.push_back((int)measured.size() + 1);
        return cells(page);
    }
    void Progress(int page, int total, int copy, int copies) override
    {
        progress.push_back(PrintProgressText(page, total, copy, copies));
    }
    bool PrintPage(WksPrintRegion& page, int number) override
    {
        // The check comes before the page is recorded, so the printed list holds successful pages
        // alone: with failAt 2 it ends as { 1 }.
        if (failAt && (int)printed.size() + 1 == failAt)
            return false;
        printed.push_back(number);
        origins.push_back({ page.firstRow, page.firstColumn });
        // Laying out the cells fills in the fitted counts of the page. A page that reports none is
        // treated by the loop as an internal error.
        return cells(page);
    }
};

} // namespace

TEST_CASE("Page setup defaults and the job taken from them", "[print]")
{
    WksPageSetup s;
    // The fill pattern makes a field that SetPageSetupValues leaves out show up as garbage instead
    // of a lucky zero.
    memset(&s, 0x55, sizeof s);
    SetPageSetupValues(s);
    CHECK(s.devMode == NULL);
    CHECK(s.devNames == NULL);
    CHECK(s.options == 0x1C0);
    CHECK(s.scale == 100);
    CHECK(s.fitAcross == 1);
    CHECK(s.fitDown == 1);
    CHECK((std::vector<int>{ s.marginLeft, s.marginTop, s.marginRight, s.marginBottom, s.headerDistance, s.footerDistance }) ==
          std::vector<int>{ 254, 318, 254, 318, 191, 191 });
    CHECK(std::string(s.header) == "<&><F>");
    CHECK(std::string(s.footer) == "<T><&><D><&>Page <P> of <C>");
    CHECK(s.header[WKS_HEADER_SIZE - 1] == 0);

    struct Case { int options; uint32_t flags; };
    // Each case replaces all the option bits, so no flag carries over from the one before. In the
    // last case bits 0x1 and 0x2 add no job flag.
    Case cases[] = {
        { 0x1C0, WKS_JOB_HEADINGS | WKS_JOB_GRIDLINES | WKS_JOB_COLOR },
        { 0x4, WKS_JOB_FIT_TO_PAGES },
        { 0x8 | 0x10, WKS_JOB_CENTER_HORZ | WKS_JOB_CENTER_VERT },
        { 0x20 | 0x1 | 0x2, WKS_JOB_DOWN_THEN_ACROSS },
    };
    for (const Case& c : cases) {
        s.options = c.options;
        WksPrintJob job;
        SetJobFromPageSetup(job, s);
        CHECK(job.flags == c.flags);
        CHECK(std::string(job.footer) == s.footer);
    }
}

TEST_CASE("The print area comes from the margins less the printable offsets", "[print]")
{
    WksPageSetup s;
    SetPageSetupValues(s);
    WksPrintJob job;
    SetJobFromPageSetup(job, s);
    WksPrintDevice letter600;   // US letter at 600 dpi, a quarter inch unprintable all round
    // At 600 dpi 5100 by 6600 pixels are 8.5 by 11 inches, or 2159 by 2794 tenths of a millimetre.
    // The offset of 150 pixels is 63.5 tenths and rounds to 64.
    letter600.dpiX = letter600.dpiY = 600;
    letter600.width = 5100;
    letter600.height = 6600;
    letter600.offsetX = letter600.offsetY = 150;
    WksPrintRegion r = BuildPrintArea(job, letter600);
    // The area counts from the printable corner, not the paper's edge, so the offset comes off
    // both sides: left 254 - 64 = 190 and right 2159 - 254 - 64 = 1841.
    CHECK(r.area.left == 254 - 64);
    CHECK(r.area.top == 318 - 64);
    CHECK(r.area.right == 2159 - 254 - 64);
    CHECK(r.area.bottom == 2794 - 318 - 64);
    CHECK(r.scaleX == 100);
    CHECK(r.flags == (0xF00 | WKS_PRINT_GRIDLINES | WKS_PRINT_ROW_HEADINGS | WKS_PRINT_COLUMN_HEADINGS | WKS_PRINT_COLOR));

    job.flags = WKS_JOB_TEXT_AS_GRAPHICS;
    job.scale = 55;
    r = BuildPrintArea(job, letter600);
    CHECK(r.flags == (0xF00 | WKS_PRINT_TEXT_AS_GRAPHICS));
    CHECK(r.scaleY == 55);

    SetRegionCells(r, 0, 0, 0, 0);   // an empty sheet: row 0, column 0
    CHECK(r.rowsLeft == 1);
    CHECK(r.columnsLeft == 1);
}

TEST_CASE("Pages are counted across and down with the last page's share", "[print]")
{
    struct Case { int width, columns, scale, pages, share; };
    // The share is the used part of the last page in percent. At scale 50 a column is 50 wide, so
    // 20 fit and the remaining 5 use 250 of 1000, which is 25.
    Case cases[] = {
        { 1000, 25, 100, 3, 50 },   // 10 + 10 + 5 columns
        { 1000, 10, 100, 1, 100 },
        { 1000, 1, 100, 1, 10 },
        { 1000, 25, 50, 2, 25 },    // 20 + 5 columns of 50
        { 1000, 30, 100, 3, 100 },
    };
    for (const Case& c : cases) {
        FakeCells cells;
        int share = -1;
        WksPrintRegion r = Region(c.width, 500, 1, c.columns, c.scale);
        INFO("columns " << c.columns << " scale " << c.scale);
        CHECK(CountPagesAcross(r, cells, &share) == c.pages);
        CHECK(share == c.share);
        CHECK(r.firstColumn == 0);   // the caller's region is left alone
    }
    FakeCells cells;
    int share = 0;
    CHECK(CountPagesDown(Region(1000, 500, 25, 1), cells, &share) == 3);   // 10 + 10 + 5 rows of 50
    CHECK(share == 50);
    auto failing = [](WksPrintRegion&) { return false; };
    // When measuring fails the count is still one page, so callers have no zero to handle.
    CHECK(CountPagesAcross(Region(1000, 500, 1, 25), failing, &share) == 1);
}

TEST_CASE("Fit to pages finds the scale, never enlarges and stops at 10 percent", "[print]")
{
    struct Case { int rows, columns, across, down, scale; bool tooSmall; };
    // The third case starts from 2.5 pages: 2 * 100 / 2.5 gives 80. At 80 the last page holds one
    // column, a share of 8, so 80 * 200 / 208 gives 76, where 13 + 12 columns fit.
    Case cases[] = {
        { 1, 25, 1, 1, 40, false },     // three pages wide, the last half full: 100 x 100 / 250
        { 5, 5, 1, 1, 100, false },     // already fits: never above 100
        { 1, 25, 2, 1, 76, false },     // 80 would need 12 + 12 + 1 columns: checked again
        { 25, 1, 1, 1, 40, false },     // three pages high
        { 1, 295, 1, 1, 10, true },     // 30 pages wide would need 3 percent
        { 1, 25, 0, 0, 40, false },     // fit counts below 1 count as 1
    };
    for (const Case& c : cases) {
        FakeCells cells;
        // Starts as the opposite of the expected answer, so a flag that was not written fails the
        // check.
        bool tooSmall = !c.tooSmall;
        INFO("rows " << c.rows << " columns " << c.columns << " fit " << c.across << " x " << c.down);
        int scale = FitToPagesScale(Region(1000, 500, c.rows, c.columns), c.across, c.down, cells, &tooSmall);
        CHECK(scale == c.scale);
        CHECK(tooSmall == c.tooSmall);
        // A scale held at the 10 percent limit may still need more pages than asked for, so the
        // count is checked above it.
        if (scale > 10) {
            int share;
            WksPrintRegion fitted = Region(1000, 500, c.rows, c.columns, scale);
            CHECK(CountPagesAcross(fitted, cells, &share) <= std::max(c.across, 1));
        }
    }

    // Cells whose width rounds badly are checked again at most three times.
    FakeCells odd;
    // Three columns of 333 fit a page, so seven need 3 + 3 + 1, about 2.33 pages, and the first
    // estimate is 42. A column is then 139 wide and seven take 973 of 1000.
    odd.cellWidth = 333;
    int share;
    int scale = FitToPagesScale(Region(1000, 500, 1, 7), 1, 1, odd, nullptr);
    CHECK(CountPagesAcross(Region(1000, 500, 1, 7, scale), odd, &share) == 1);
    CHECK(odd.calls < 60);
}

TEST_CASE("Pages follow the page order", "[print]")
{
    // 20 x 20 cells on pages of 10 x 10: four pages.
    struct Case { bool downThenAcross; std::vector<std::pair<int, int>> origins; };
    Case cases[] = {
        { false, { { 0, 0 }, { 0, 10 }, { 10, 0 }, { 10, 10 } } },
        { true, { { 0, 0 }, { 10, 0 }, { 0, 10 }, { 10, 10 } } },
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        WksPrintRegion r = Region(1000, 500, 20, 20);
        // The page range is zero-based and inclusive, and 65534 as its end stands for all pages of
        // this job.
        CHECK(PrintPageLoop(r, c.downThenAcross, 0, 65534, 1, false, 4, sink));
        CHECK(sink.origins == c.origins);
        CHECK(sink.printed == (std::vector<int>{ 1, 2, 3, 4 }));
    }

    // A page on which nothing fitted is an internal error.
    struct NothingFits : RecordingSink {
        bool PrintPage(WksPrintRegion& page, int) override
        {
            // Claims success with nothing fitted. The next page would start at the same cell, so
            // the loop has to stop, and the internal flag tells this from an ordinary failed page.
            page.rowsFitted = page.columnsFitted = 0;
            return true;
        }
    } empty;
    bool internal = false;
    CHECK_FALSE(PrintPageLoop(Region(1000, 500, 20, 20), false, 0, 65534, 1, false, 4, empty, &internal));
    CHECK(internal);
}

TEST_CASE("Page ranges and copies, collated or not", "[print]")
{
    struct Case { int first, last, copies; bool collate; std::vector<int> printed; int measured; };
    // Pages before the range are measured because their fitted cells decide where the next page
    // starts. For a range starting at 4, four are measured and page 5 is the first printed.
    Case cases[] = {
        { 1, 2, 1, false, { 2, 3 }, 1 },                 // pages 2 to 3 of 5: page 1 only measured
        { 0, 65534, 1, false, { 1, 2, 3, 4, 5 }, 0 },
        { 0, 2, 2, true, { 1, 2, 3, 1, 2, 3 }, 0 },
        { 0, 2, 2, false, { 1, 1, 2, 2, 3, 3 }, 0 },
        { 4, 9, 1, false, { 5 }, 4 },                    // a range past the end stops at the last page
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        INFO("pages " << c.first << ".." << c.last << " copies " << c.copies << " collate " << c.collate);
        CHECK(PrintPageLoop(Region(1000, 500, 1, 50), false, c.first, c.last, c.copies, c.collate, 5, sink));
        CHECK(sink.printed == c.printed);
        CHECK((int)sink.measured.size() == c.measured);
    }

    RecordingSink collated, uncollated;
    PrintPageLoop(Region(1000, 500, 1, 30), false, 0, 65534, 2, true, 3, collated);
    PrintPageLoop(Region(1000, 500, 1, 30), false, 0, 65534, 2, false, 3, uncollated);
    // Collated copies repeat the whole run, so page 1 of copy 2 is the fourth report. Uncollated
    // copies repeat page by page, which makes it the second.
    CHECK(collated.progress[0] == "Printing page 1 of 3 (copy 1 of 2)");
    CHECK(collated.progress[3] == "Printing page 1 of 3 (copy 2 of 2)");
    CHECK(uncollated.progress[0] == "Printing page 1 of 3 (copy 1 of 2)");
    CHECK(uncollated.progress[1] == "Printing page 1 of 3 (copy 2 of 2)");
    CHECK(uncollated.progress[2] == "Printing page 2 of 3 (copy 1 of 2)");
    CHECK(PrintProgressText(2, 7, 1, 1) == "Printing page 2 of 7");

    RecordingSink failing;
    failing.failAt = 2;
    CHECK_FALSE(PrintPageLoop(Region(1000, 500, 1, 50), false, 0, 65534, 1, false, 5, failing));
    CHECK(failing.printed == std::vector<int>{ 1 });
}

TEST_CASE("Header and footer codes expand into left, centre and right parts", "[print]")
{
    WksHeaderTexts t;
    t.fileName = "towns.csv";
    t.page = "2";
    t.pageCount = "3";
    t.date = "12/16/2026";
    t.time = "05:41 AM";
    struct Case { const char* text; const char* left; const char* centre; const char* right; };
    // The <&> code moves on to the next part. There are three parts, so the text after a third <&>
    // is dropped, as the d in the sixth case.
    Case cases[] = {
        { "<&><F>", "", "towns.csv", "" },
        { "<T><&><D><&>Page <P> of <C>", "05:41 AM", "12/16/2026", "Page 2 of 3" },
        { "page <p> of <c>", "page 2 of 3", "", "" },          // codes in either case
        { "<f><&><d><&><t>", "towns.csv", "12/16/2026", "05:41 AM" },
        { "<X> <FF> <", "<X> <FF> <", "", "" },               // unknown codes print as written
        { "a<&>b<&>c<&>d", "a", "b", "c" },
        { "", "", "", "" },
        { "<&><&>right", "", "", "right" },
    };
    for (const Case& c : cases) {
        std::string parts[3];
        INFO(c.text);
        ExpandHeaderTemplate(c.text, t, parts);
        CHECK(parts[0] == c.left);
        CHECK(parts[1] == c.centre);
        CHECK(parts[2] == c.right);
    }
    t.fileName.assign(500, 'n');
    std::string parts[3];
    ExpandHeaderTemplate("<F><F>", t, parts);
    // Two names of 500 characters would make 1000, but a part is cut at 399.
    CHECK(parts[0].size() == 399);
}

TEST_CASE("Header and footer lines sit at their distances from the edges", "[print]")
{
    WksPrintDevice d;
    d.dpiX = d.dpiY = 254;   // a pixel per tenth of a millimetre
    d.width = 2159;
    d.height = 2794;
    d.offsetX = d.offsetY = 50;
    WksPrintRegion r = {};
    r.area = { 204, 268, 1855, 2426 };
    // The distance counts from the paper's edge and the offset is taken off: 191 - 50 = 141. Left
    // and right come from the print area.
    WksHeaderLine h = HeaderLineOf(r, d, 191, 30);
    CHECK((std::vector<int>{ h.left, h.right, h.top, h.bottom }) == std::vector<int>{ 204, 1855, 141, 171 });
    // The distance is that of the line's lower edge: 2794 - 191 - 50 = 2553, and the top lies the
    // height of 30 above it.
    WksHeaderLine f = FooterLineOf(r, d, 191, 30);
    CHECK((std::vector<int>{ f.left, f.right, f.top, f.bottom }) == std::vector<int>{ 204, 1855, 2523, 2553 });
}
