/*
 * Calls GetHatchLegend for a classed layer and checks the parts it puts into a legend: their
 * order, texts, sample shapes and positions. The fixture prepares the layer, the legend and the
 * build context; Texts then splits the parts into texts and samples, so it has to run before
 * samples is read.
 */
#include <catch2/catch.hpp>
#include "HatchFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include <string>
#include <vector>

namespace {

struct LegendFixture : HatchFixture {
    LegendFixture()
    {
        // Five equal intervals over the values 0 and 50 give limits at 0, 10, 20, 30, 40 and 50,
        // the numbers in the expected texts.
        auto block = Block(5, HATCH_EQUAL_INTERVALS, 0, 1, 1);
        for (double v : {0.0, 50.0})
            AddArea(v, 0, 10, &v);
        REQUIRE(RecomputeHatchRanges(layer, sheet, 0, block.get(), TRUE));
        layer->m_wMapType = MAP_HATCH;
        layer->m_pThematic = block.release();
        layer->m_pWorksheet = sheet;
        font.height = 12;
        // The extent starts out reset so that the entries alone determine it.
        ResetBoundsRect(&extent);
    }
    ~LegendFixture() { layer->m_pWorksheet = NULL; }

    // The texts of the entries in order, and the samples' rectangles.
    std::vector<std::string> Texts()
    {
        // Each call adds to samples without emptying it, so a test calls this once.
        std::vector<std::string> texts;
        DisplayList* parts = legend.GetContents();
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->IsText())
                texts.push_back((LPCSTR)static_cast<DL_Text*>(part)->m_text);
            else
                samples.push_back(part);
        }
        return texts;
    }

    DL_Legend legend;
    FONTBUNDLE font = {};
    RECT extent;
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
    std::vector<DisplayObject*> samples;
};

} // namespace

TEST_CASE_METHOD(LegendFixture, "Hatch legend entries: ranges highest first, then No Data and All Others", "[hatch][legend]")
{
    REQUIRE(GetHatchLegend(layer, &context, &font));
    CHECK(Texts() == std::vector<std::string>{"40.00 to 50.00", "30.00 to 40.00", "20.00 to 30.00", "10.00 to 20.00",
                                              "0.00 to 10.00", "No Data", "All Others"});
    REQUIRE(samples.size() == 7);
    // 0.2-inch squares, one row of 250 for a 12-point font at 1000 per inch.
    for (size_t i = 0; i < samples.size(); ++i) {
        CAPTURE(i);
        CHECK(samples[i]->GetTypeCode() == DO_RECTANGLE);
        const RECT& r = samples[i]->m_rect;
        CHECK(r.left == Approx(100).margin(1));
        CHECK(r.right - r.left == Approx(200).margin(2));
        // Row centres are 250 apart: 175 for the first entry and 1675 for the seventh.
        CHECK((r.top + r.bottom) / 2 == Approx(50 + 125 + 250 * (int)i).margin(1));
    }
    CHECK(extent.left <= 100);
    // Seven rows end at 1800. The last sample is 200 high in a row of 250, which leaves 25 below
    // it, so it reaches 1775, less 1 for rounding.
    CHECK(extent.bottom >= 50 + 7 * 250 - 25 - 1);
}

TEST_CASE_METHOD(LegendFixture, "An ascending legend lists the ranges in index order; circles for hatched circles", "[hatch][legend]")
{
    legend.m_wLegendFlags |= LEGF_ASCENDING;
    layer->m_pThematic->Hatch()->drawType = HATCH_DRAW_CIRCLE;
    REQUIRE(GetHatchLegend(layer, &context, &font));
    CHECK(Texts() == std::vector<std::string>{"0.00 to 10.00", "10.00 to 20.00", "20.00 to 30.00", "30.00 to 40.00",
                                              "40.00 to 50.00", "No Data", "All Others"});
    CHECK(samples[0]->GetTypeCode() == DO_CIRCLE);
    delete layer->m_pThematic;
    // A layer without a block has nothing to list, so the call reports failure.
    layer->m_pThematic = NULL;
    CHECK_FALSE(GetHatchLegend(layer, &context, &font));
}
