/*
 * Classes four areas into a hatch map, empties the data column and refreshes the map to see what
 * survives. Ranges that are computed from data fail and turn the layer back into a base map, while
 * User Defined ranges keep their limits and only recount. Each section starts from the same
 * freshly classed layer.
 */
#include <catch2/catch.hpp>
#include "HatchFixture.h"
#include "document/undo.h"
#include "tests/document/DocTestSupport.h"
#include <cfloat>

TEST_CASE_METHOD(HatchFixture, "Refresh after the data column was cleared", "[hatch]")
{
    for (double v : {5.0, 15.0, 25.0, 35.0})
        AddArea(v * 4, 0, 10, &v);
    layer->m_pWorksheet = sheet;
    // The values 5 to 35 give the ranges 5 to 20 and 20 to 35 with two areas each, and the No Data
    // record at index 2.
    auto block = Block(2, HATCH_EQUAL_INTERVALS, 0, 1, 0);
    REQUIRE(RecomputeHatchRanges(layer, sheet, 0, block.get(), TRUE));
    layer->m_wMapType = MAP_HATCH;
    layer->m_pThematic = block.release();
    // Cleared only after the classing, so the block still holds limits and counts from the old
    // data.
    s_values.clear();
    ReportCapture reports;
    SECTION("classed ranges find no value: 5098 and a base map")
    {
        CHECK_FALSE(RefreshHatchMap(layer, layer->m_pThematic, FALSE));
        CHECK(reports.Contains("There is no valid numeric data (within limits) in column B, or PID is invalid"));
        // The refresh removes the block from the layer, so a pointer taken before it must not be
        // used afterwards.
        CHECK(layer->m_wMapType == MAP_BASE);
        CHECK(layer->m_pThematic == NULL);
    }
    SECTION("User Defined keeps its limits; every area now counts as having no value")
    {
        HatchBlock* b = layer->m_pThematic->Hatch();
        b->rangeType = HATCH_USER_DEFINED;
        CHECK(RefreshHatchMap(layer, layer->m_pThematic, FALSE));
        CHECK(reports.Text().empty());
        CHECK(layer->m_wMapType == MAP_HATCH);
        CHECK(b->Ranges()[0].minimum == 5);
        CHECK(b->Ranges()[1].maximum == 35);
        CHECK(b->Ranges()[0].count == 0);
        CHECK(b->Ranges()[2].count == 4);
        CHECK(b->Ranges()[2].share == Approx(100));
    }
    SECTION("the whole block is kept for undo")
    {
        HatchBlock* b = layer->m_pThematic->Hatch();
        b->rangeType = HATCH_USER_DEFINED;
        REQUIRE(BeginUndo(7326));
        CHECK(RefreshHatchMap(layer, layer->m_pThematic, FALSE));
        EndUndo(TRUE);
        CHECK(b->Ranges()[0].count == 0);
        REQUIRE(Undo());
        // Read through the layer again and not through b, so the check holds even if undo puts
        // another block in place.
        CHECK(layer->m_pThematic->Hatch()->Ranges()[0].count == 2);
    }
    SECTION("a block of another kind or without its records is not refreshed")
    {
        layer->m_pThematic->Hatch()->h.tag = 101;
        CHECK_FALSE(RefreshHatchMap(layer, layer->m_pThematic, FALSE));
        // A block with the wrong tag is only turned down; the layer keeps its map type, unlike
        // when data is missing.
        CHECK(layer->m_wMapType == MAP_HATCH);
        CHECK_FALSE(RefreshHatchMap(layer, NULL, FALSE));
    }
    layer->m_pWorksheet = NULL;
}
