/*
 * Paints hatch layers onto a memory canvas and reads single pixels back to see which record's fill
 * was used for which area. The fixture builds a block of five ranges with both special records and
 * seven areas, each test then alters the block or the areas, and DrawHatchMap does the painting.
 * Each record has a colour of its own and the areas share another, so one pixel at an area's
 * centre tells how the area was classed. The symbol extents are checked against the same geometry,
 * and the last test goes through the layer's dispatcher.
 */
#include <catch2/catch.hpp>
#include "ThemeCanvas.h"
#include "HatchFixture.h"
#include "document/ThemeTable.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "libs/dozizur2/GdcCreate.h"
#include "thematic/MapTypes.h"

namespace {

const COLORREF kRangeColors[5] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 255, 255)};
const COLORREF kNoData = RGB(255, 0, 255);
const COLORREF kOthers = RGB(128, 64, 0);
const FILLBUNDLE kOwnFill = {RGB(90, 90, 90), 0xFFFFFF, 2, -2, 1.0f};

struct DrawFixture : HatchFixture {
    DrawFixture()
    {
        // Two special records follow the five ranges: index 5 is No Data and index 6 All Others.
        block = Block(5, HATCH_USER_DEFINED, 0, 1, 1);
        HatchBlock* b = block->Hatch();
        for (int i = 0; i < 5; ++i) {
            // The ranges run 0 to 10, 10 to 20 and on to 50. The values 5, 15 up to 45 lie
            // mid-range, so no check depends on which range owns a shared limit.
            b->Ranges()[i].minimum = i * 10;
            b->Ranges()[i].maximum = i * 10 + 10;
            zvc::InitFillBundle(b->Ranges()[i].fill, kRangeColors[i], 0xFFFFFF, 2, -2, 1.0f);
        }
        zvc::InitFillBundle(b->Ranges()[5].fill, kNoData, 0xFFFFFF, 2, -2, 1.0f);
        zvc::InitFillBundle(b->Ranges()[6].fill, kOthers, 0xFFFFFF, 2, -2, 1.0f);
        // Five areas across the top with values 5 .. 45, then one without a value and one of 99.
        for (int i = 0; i < 5; ++i) {
            const double v = i * 10 + 5;
            areas.push_back(AddArea(10 + i * 55, 10, 50, &v, kOwnFill));
        }
        areas.push_back(AddArea(10, 100, 50, NULL, kOwnFill));
        const double outside = 99;
        areas.push_back(AddArea(65, 100, 50, &outside, kOwnFill));
        layer->m_wMapType = MAP_HATCH;
        // The layer takes over the block, which leaves the member empty; from here on the block is
        // reached through B().
        layer->m_pThematic = block.release();
        layer->m_pWorksheet = sheet;
    }
    ~DrawFixture() { layer->m_pWorksheet = NULL; }
    HatchBlock* B() { return layer->m_pThematic->Hatch(); }
    // Areas 0 to 4 match the ranges of the same index, area 5 has no value and area 6 lies outside
    // all ranges.
    COLORREF CentreOf(ThemeCanvas& canvas, int i)
    {
        const RECT& r = areas[i]->m_rect;
        return canvas.At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::unique_ptr<ThematicBlock> block;
    std::vector<DL_Area*> areas;
    const RECT page = {0, 0, kSize, kSize};
};

} // namespace

TEST_CASE_METHOD(DrawFixture, "A hatch map paints each area with its range's fill", "[hatch][draw]")
{
    SECTION("with both special records")
    {
        ThemeCanvas canvas;
        CHECK(DrawHatchMap(&canvas.gdc, layer, &page, FALSE));
        for (int i = 0; i < 5; ++i) {
            CAPTURE(i);
            CHECK(CentreOf(canvas, i) == kRangeColors[i]);
        }
        CHECK(CentreOf(canvas, 5) == kNoData);
        CHECK(CentreOf(canvas, 6) == kOthers);
    }
    SECTION("without them the unclassed areas keep their own fill")
    {
        // ResizeHatchBlock builds a second block from the first, so the old one is deleted only
        // after the new one exists.
        std::unique_ptr<ThematicBlock> plain(ResizeHatchBlock(layer->m_pThematic, 5, 0, 0));
        delete layer->m_pThematic;
        layer->m_pThematic = plain.release();
        ThemeCanvas canvas;
        DrawHatchMap(&canvas.gdc, layer, &page, FALSE);
        CHECK(CentreOf(canvas, 2) == kRangeColors[2]);
        CHECK(CentreOf(canvas, 5) == kOwnFill.fgColor);
        CHECK(CentreOf(canvas, 6) == kOwnFill.fgColor);
    }
    SECTION("objects off the page rectangle and, when asked, unselected ones are skipped")
    {
        ThemeCanvas canvas;
        // Area 0 ends at 60 and is within the rectangle, while area 2 starts at 120 and must stay
        // white.
        const RECT left = {0, 0, 62, 62};
        DrawHatchMap(&canvas.gdc, layer, &left, FALSE);
        CHECK(CentreOf(canvas, 0) == kRangeColors[0]);
        CHECK(CentreOf(canvas, 2) == RGB(255, 255, 255));
        // The canvas is reused: areas 3 and 4 were beyond the small rectangle, so their pixels
        // show the second pass alone.
        areas[3]->m_flags |= DOF_SELECTED;
        DrawHatchMap(&canvas.gdc, layer, &page, TRUE);
        CHECK(CentreOf(canvas, 3) == kRangeColors[3]);
        CHECK(CentreOf(canvas, 4) == RGB(255, 255, 255));
    }
    SECTION("a block that does not hold its records draws the base map")
    {
        // The block has memory for seven records, so a count of 40 does not fit. Drawing still
        // succeeds, but with the areas' own fills.
        B()->numRanges = 40;
        ThemeCanvas canvas;
        CHECK(DrawHatchMap(&canvas.gdc, layer, &page, FALSE));
        CHECK(CentreOf(canvas, 1) == kOwnFill.fgColor);
    }
}

TEST_CASE_METHOD(DrawFixture, "Hatched circles and squares sit on the label points over the base map", "[hatch][draw]")
{
    B()->width = 20;   // 0.02 inch: 20 page units at 1000 per inch
    for (int type : {HATCH_DRAW_CIRCLE, HATCH_DRAW_SQUARE}) {
        CAPTURE(type);
        B()->drawType = (uint16_t)type;
        ThemeCanvas canvas;
        CHECK(DrawHatchMap(&canvas.gdc, layer, &page, FALSE));
        for (int i = 0; i < 5; ++i) {
            CAPTURE(i);
            const tagGPOINT* at = areas[i]->GetLabelPoint();
            CHECK(canvas.At((int)at->x, (int)at->y) == kRangeColors[i]);
            // Outside the symbol the area shows its own fill.
            CHECK(canvas.At((int)at->x + 15, (int)at->y + 15) == kOwnFill.fgColor);
            RECT extent;
            REQUIRE(GetHatchExtent(layer, areas[i], &extent));
            // The half-width of 10 is rounded outwards on both sides, so a fractional label point
            // cannot cut off part of the symbol.
            CHECK(extent.left == (LONG)floor(at->x - 10));
            CHECK(extent.right == (LONG)ceil(at->x + 10));
            CHECK(extent.bottom - extent.top == 20);
        }
        // A corner of the symbol's square is inked only for the square.
        const tagGPOINT* at = areas[0]->GetLabelPoint();
        // An offset of 9 by 9 is about 12.7 from the centre, beyond the circle's radius of 10 but
        // within the square's half-side of 10.
        CHECK((canvas.At((int)at->x - 9, (int)at->y - 9) == kRangeColors[0]) == (type == HATCH_DRAW_SQUARE));
    }
}

TEST_CASE_METHOD(DrawFixture, "The symbol extent exists only for symbols of valued areas within the limits", "[hatch]")
{
    RECT extent;
    CHECK_FALSE(GetHatchExtent(layer, areas[0], &extent));   // hatched areas have no symbol
    B()->drawType = HATCH_DRAW_CIRCLE;
    CHECK(GetHatchExtent(layer, areas[0], &extent));
    CHECK_FALSE(GetHatchExtent(layer, areas[5], &extent));   // no value
    CHECK(GetHatchExtent(layer, areas[6], &extent));
    // Before this flag is set even 99, beyond the last maximum of 50, has an extent; afterwards
    // the limits decide.
    B()->h.flags |= HATCHF_USER_LIMITS;
    CHECK_FALSE(GetHatchExtent(layer, areas[6], &extent));   // 99 lies above the last maximum
    CHECK(GetHatchExtent(layer, areas[4], &extent));
}

TEST_CASE_METHOD(DrawFixture, "The dispatcher draws a hatch layer through the engine", "[hatch][draw]")
{
    InstallThematicMaps();
    ThemeCanvas canvas;
    CHECK(layer->m_dispatcher.DrawThematicMap(MAP_HATCH, &canvas.gdc, layer, &page, FALSE));
    CHECK(CentreOf(canvas, 4) == kRangeColors[4]);
    // The installed table is shared state outside the fixture, so it is cleared for the tests that
    // follow.
    SetThemeTable(NULL);
}
