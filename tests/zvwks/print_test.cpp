// Page drawing and measuring: rows and columns that fit the print area, scale, the used
// rectangle, and drawing into a device context.
#include <catch2/catch.hpp>

#include "EngineFixture.h"

namespace {

// Describes a page in tenths of a millimetre over rows 0 to 999 and up to 50 columns. Measuring
// calls pass NULL as the device context; the drawing test passes a real one.
WksPrintRegion Region(HDC dc, int width, int height, int scale, uint32_t flags)
{
    WksPrintRegion r = {};
    r.dc = r.attributeDC = dc;
    r.area = { 0, 0, width, height };
    r.scaleX = r.scaleY = scale;
    r.flags = flags;
    r.lastRow = 999;
    r.rowsLeft = 1000;
    r.columnsLeft = 50;
    return r;
}

} // namespace

TEST_CASE("Measuring a page gives the rows and columns that fit at the scale")
{
    TestSheet s;
    const auto& e = Engine();
    for (int r = 0; r < 1000; r++)
        s.SetNumber(r, 0, r);
    // Default cells: 1200 x 300 twips = 211.6 x 52.9 tenths of a millimetre.
    WksPrintRegion r = Region(NULL, 1000, 1000, 100, 0xF00 | WKS_PRINT_MEASURE);
    // 1000 / 211.6 = 4.7 and 1000 / 52.9 = 18.9, and a cell counts when it fits whole: 4 columns,
    // 18 rows.
    REQUIRE(e.drawPage(s, &r));
    CHECK(r.columnsFitted == 4);
    CHECK(r.rowsFitted == 18);
    CHECK(r.used.right <= 1000);
    CHECK(r.used.bottom <= 1000);
    WksPrintRegion half = Region(NULL, 1000, 1000, 50, 0xF00 | WKS_PRINT_MEASURE);
    REQUIRE(e.drawPage(s, &half));
    // At half scale a column takes 105.8 tenths, and 1000 / 105.8 = 9.4.
    CHECK(half.columnsFitted == 9);
    CHECK(half.rowsFitted == 38);
    // Headings take room; a wide column still gives one column per page.
    WksPrintRegion narrow = Region(NULL, 900, 1000, 100, 0xF00 | WKS_PRINT_MEASURE);
    REQUIRE(e.drawPage(s, &narrow));
    CHECK(narrow.columnsFitted == 4);
    WksPrintRegion headed = Region(NULL, 900, 1000, 100, 0xF00 | WKS_PRINT_MEASURE | WKS_PRINT_ROW_HEADINGS |
                                                        WKS_PRINT_COLUMN_HEADINGS);
    REQUIRE(e.drawPage(s, &headed));
    // Four columns take 846 of the 900 tenths and leave about 54, less than the row headings need.
    // An area 1000 wide would leave 154 and might hide the effect.
    CHECK(headed.columnsFitted == 3);
    CHECK(headed.rowsFitted < 18);
    // 20000 twips are about 3528 tenths, more than three pages. One column must still count as
    // fitted, or printing page by page would not move on.
    REQUIRE(e.setColumnWidth(s, 0, 20000));
    REQUIRE(e.drawPage(s, &r));
    CHECK(r.columnsFitted == 1);
    // The last row bounds the page.
    r.firstRow = 995;
    // Rows 995 to 999 are the last five, so the page ends there although 18 would fit.
    r.rowsLeft = 5;
    REQUIRE(e.drawPage(s, &r));
    CHECK(r.rowsFitted == 5);
    WksPrintRegion bad = Region(NULL, 0, 1000, 100, WKS_PRINT_MEASURE);
    // An area without width is refused instead of answering zero columns.
    CHECK(e.drawPage(s, &bad) == 0);
}

TEST_CASE("Drawing a page puts the cells' text on the device")
{
    TestSheet s;
    s.SetText(0, 0, "WWWWWWWW");
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made for the screen because a new memory context holds a monochrome one and
    // would yield a bitmap of that kind.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = { 0, 0, 400, 300 };
    // A new bitmap has no defined content, and the count below treats whatever is not white as
    // drawn.
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    WksPrintRegion r = Region(dc, 1000, 700, 100, 0xF00 | WKS_PRINT_GRIDLINES);
    REQUIRE(Engine().drawPage(s, &r));
    int dark = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 120; x++)
            if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                dark++;
    CHECK(dark > 20);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
