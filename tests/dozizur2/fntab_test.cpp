/*
 * Checks the library's table of function pointers, through which callers can use it without the
 * CGDC class. The first test pins the position of entries, the second fills a table with ImaInit
 * and uses it to list fonts and draw on a handle, and the third sets library-wide values through
 * it and reads them back with the library's own functions. A table has to be filled by ImaInit
 * before its entries are called, and each test that does so ends with ImaTerm.
 */
#include <catch2/catch.hpp>
#include <cstring>
#include "Canvas.h"
#include "libs/dozizur2/ImaFnTab.h"

TEST_CASE("the function table has its entries at the documented slots")
{
    // A caller that reaches an entry by its position would call another function if an entry were
    // added or removed before it. Slots are 4 apart, so between Polyline at 0x84 and Polygon at
    // 0x90 there are two more entries.
    struct {
        size_t slot, offset;
    } slots[] = {
        {IMA_SLOT(CreateWindowGDC), 0x0C}, {IMA_SLOT(CreateScreenGDC), 0x10}, {IMA_SLOT(CreateDeviceGDC), 0x14},
        {IMA_SLOT(CreateWmfGDC), 0x18},    {IMA_SLOT(CreateCompatibleGDC), 0x1C}, {IMA_SLOT(CreateNamedGDC), 0x20},
        {IMA_SLOT(CloseMetafileGDC), 0x24}, {IMA_SLOT(Polyline), 0x84},      {IMA_SLOT(Polygon), 0x90},
        {IMA_SLOT(PolyPolygon), 0x98},     {IMA_SLOT(Ellipse), 0xA0},         {IMA_SLOT(PolyMarker), 0xB8},
        {IMA_SLOT(TextAt), 0x160},         {IMA_SLOT(CreateHdcGDC), 0x204},   {IMA_SLOT(Metadata), 0x258},
        {IMA_SLOT(CreateEmfGDC), 0x264},  {IMA_SLOT(SetSimulateHatch), 0x228}, {IMA_SLOT(SetCompatLevel), 0x244},
        {IMA_SLOT(SetLogPerInch), 0x288},
    };
    for (const auto& s : slots)
        CHECK(s.slot == s.offset);
}

TEST_CASE("ImaInit fills the table and lists the installed fonts")
{
    IMAINFO info = {sizeof info, IMA_VERSION, 0};
    REQUIRE(ImaGetInfo(&info));
    CHECK(info.libraryVersion == IMA_VERSION);
    // A caller built for a newer version than the library must be refused, even though the size of
    // its structure is right.
    IMAINFO newer = {sizeof newer, IMA_VERSION + 1, 0};
    CHECK_FALSE(ImaGetInfo(&newer));

    tagIMAFNTAB t;
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    REQUIRE(ImaInit(&init, &t));
    CHECK(t.Polyline != nullptr);
    CHECK(t.CreateEmfGDC != nullptr);
    REQUIRE(t.GetFontCount() > 0);
    bool found = false;
    IMAFONTREC rec;
    for (int i = 0; i < t.GetFontCount(); ++i) {
        REQUIRE(t.GetFontRecord(i, &rec));
        found = found || std::strcmp(rec.faceName, "Liberation Sans") == 0;
    }
    CHECK(found);
    // Valid indices run from 0 to the count less one. The count itself and -1 must both fail.
    CHECK_FALSE(t.GetFontRecord(t.GetFontCount(), &rec));
    CHECK_FALSE(t.GetFontRecord(-1, &rec));

    // Drawing through the table on a handle.
    Canvas c(50, 50);
    // The table works on the same handle as the canvas's own context, so the fill colour set
    // through the class applies to the ellipse drawn through the table.
    _GDC* h = c.gdc.GetHGDC();
    c.gdc.SetFillColor(RGB(255, 0, 0));
    const tagGRECT box = {10, 10, 40, 40};
    REQUIRE(t.Ellipse(h, &box));
    CHECK(c.Pixel(25, 25) == RGB(255, 0, 0));
    const tagGPOINT at = {5, 48};
    CHECK(t.TextAt(h, &at, "x"));
    CHECK_FALSE(t.Polyline(nullptr, &at, 1));
    ImaTerm();
}

TEST_CASE("the start-up values reach the library through the table")
{
    tagIMAFNTAB t;
    const IMAINITINFO init = {sizeof init, IMA_VERSION};
    REQUIRE(ImaInit(&init, &t));
    t.SetLogPerInch(2540);
    t.SetSimulateHatch(TRUE);
    t.SetCompatLevel(2);
    CHECK(ImaGetLogPerInch() == 2540);
    CHECK(ImaGetSimulateHatch());
    CHECK(ImaGetCompatLevel() == 2);
    // Zero units per inch is not accepted: the setter ignores it and the earlier 2540 stays in
    // force.
    t.SetLogPerInch(0);
    CHECK(ImaGetLogPerInch() == 2540);
    t.SetLogPerInch(1000);
    t.SetSimulateHatch(FALSE);
    CHECK_FALSE(ImaGetSimulateHatch());
    ImaTerm();
}
