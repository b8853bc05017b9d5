// The pie map's legend entries and the slice-shaped legend area; the data pass and the refresh.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "thematic/PieMap.h"
#include "resources/resource.h"
#include "framework/afxprompt.h"
#include <cfloat>
#include <string>

namespace {

// Two objects with two variables each, whose sums are 40 and 10, on a layer with a pie block
// already installed and ranged.
struct PieLegendFixture : ChartFixture {
    PieLegendFixture()
    {
        Sheet({"PID", "Wheat", "Maize"}, {{"10", "30"}, {"5", "5"}});
        Area(0, 0, 0);
        Area(1, 200, 0);
        ThematicBlock* block = new ThematicBlock(MAP_PIE, PieBlockSize(2));
        PieBlock* b = block->Pie();
        b->h.tag = 102;
        b->h.column = 2;
        b->minDiameter = 200;
        b->maxDiameter = 400;
        // The outline gets style 5, which draws no line; the legend circles are later expected
        // with style 0.
        zvc::InitLineBundle(b->line, 0, 5, 0);
        for (int i = 0; i < 2; ++i) {
            b->Variables()[i].column = i + 1;
            zvc::InitFillBundle(b->Variables()[i].fill, i ? RGB(0, 0, 255) : RGB(255, 0, 0), 0xFFFFFF, 2, -2, 1.0f);
        }
        Install(block, MAP_PIE);
        // The range pass writes the sums' limits straight into the installed block, which the size
        // entries of the legend depend on.
        REQUIRE(ComputePieRange(layer, sheet, 0, block, &b->dataMin, &b->dataMax) == 2);
        font.height = 12;
        // Three samples between 10 and 40 give the circle values 10, 25 and 40.
        legend.m_nSamples = 3;
        // The legend build enlarges this rectangle, so it has to start out as empty bounds.
        ResetBoundsRect(&extent);
    }
    PieBlock* B() { return layer->m_pThematic->Pie(); }
    // Appends the legend's parts to the two vectors in list order, texts in one and everything
    // else in the other, so an index stands for a place in the legend.
    void Parts(std::vector<std::string>* texts, std::vector<DisplayObject*>* shapes)
    {
        DisplayList* parts = legend.GetContents();
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->IsText())
                texts->push_back((LPCSTR)static_cast<DL_Text*>(part)->m_text);
            else
                shapes->push_back(part);
        }
    }

    DL_Legend legend;
    FONTBUNDLE font = {};
    RECT extent;
    LegendBuildContext context = {&legend, 100, 50, 40, &extent};
};

} // namespace

TEST_CASE_METHOD(PieLegendFixture, "The data pass finds each variable's range and the sums' range", "[pie]")
{
    // 5 + 5 = 10 and 10 + 30 = 40 are the objects' sums, while the ranges below are taken per
    // column.
    CHECK(B()->dataMin == 10);
    CHECK(B()->dataMax == 40);
    CHECK(B()->Variables()[0].minimum == 5);
    CHECK(B()->Variables()[0].maximum == 10);
    CHECK(B()->Variables()[1].maximum == 30);
}

TEST_CASE_METHOD(PieLegendFixture, "Pie legend: one slice per variable, last first, then circles largest first", "[pie][legend]")
{
    SECTION("descending")
    {
        REQUIRE(GetPieLegend(layer, &context, &font));
        std::vector<std::string> texts;
        std::vector<DisplayObject*> shapes;
        Parts(&texts, &shapes);
        // Two variable titles and three sample values; the shapes below match them with two slices
        // and three circles.
        REQUIRE(texts.size() == 5);
        CHECK(texts[0] == "Maize");
        CHECK(texts[1] == "Wheat");
        CHECK(texts[2] == "40.00");
        CHECK(texts[4] == "10.00");
        REQUIRE(shapes.size() == 5);
        CHECK(shapes[0]->IsArea());
        CHECK(static_cast<DL_Area*>(shapes[0])->m_nVertices == 100);
        FILLBUNDLE fill;
        REQUIRE(shapes[0]->GetFillAttrib(&fill));
        // The last variable, Maize, comes first, and its slice carries that variable's blue.
        CHECK(fill.fgColor == RGB(0, 0, 255));
        // The largest circle first, all centred on one line; the outline without line drawn solid.
        CHECK(shapes[2]->m_type == DO_CIRCLE);
        CHECK(shapes[2]->m_rect.right - shapes[2]->m_rect.left > shapes[4]->m_rect.right - shapes[4]->m_rect.left);
        CHECK((shapes[2]->m_rect.top + shapes[2]->m_rect.bottom) / 2 ==
              Approx((shapes[4]->m_rect.top + shapes[4]->m_rect.bottom) / 2).margin(1));
        LINEBUNDLE line;
        REQUIRE(shapes[2]->GetLineAttrib(&line));
        CHECK(line.style == 0);
        CHECK(extent.left <= 100);
    }
    SECTION("ascending")
    {
        // The flag reverses both groups: the variables run from first to last and the circles from
        // the smallest sum to the largest.
        legend.m_wLegendFlags |= LEGF_ASCENDING;
        REQUIRE(GetPieLegend(layer, &context, &font));
        std::vector<std::string> texts;
        std::vector<DisplayObject*> shapes;
        Parts(&texts, &shapes);
        REQUIRE(texts.size() == 5);
        CHECK(texts[0] == "Wheat");
        CHECK(texts[2] == "10.00");
        CHECK(texts[3] == "25.00");
        CHECK(texts[4] == "40.00");
    }
    SECTION("an untitled column is named by its letters")
    {
        // This clears the title cell in row 0 of column C. Maize is the last variable, so its
        // replacement name is the first text.
        sheet->ClearBlock(0, 2, 0, 2, 2);
        REQUIRE(GetPieLegend(layer, &context, &font));
        std::vector<std::string> texts;
        std::vector<DisplayObject*> shapes;
        Parts(&texts, &shapes);
        CHECK(texts[0] == "Column C");
    }
}

TEST_CASE_METHOD(PieLegendFixture, "The sector polygon: 100 points below 100 per cent, 99 at 100", "[pie][legend]")
{
    const tagGRECT box = {0, 0, 200, 200};
    for (double percent : {20.0, 50.0, 100.0}) {
        CAPTURE(percent);
        DL_Area* area = CreatePieSectorArea(&context, &B()->line, &B()->Variables()[0].fill, percent, &box);
        REQUIRE(area);
        // Below 100 per cent the polygon has 98 points on the arc, then the centre, then the first
        // point again. A full circle has no corner at the centre and so has one point less.
        CHECK(area->m_nVertices == (percent < 100 ? 100u : 99u));
        const tagGPOINT* v = area->m_pVertices;
        CHECK(v[area->m_nVertices - 1].x == v[0].x);
        CHECK(v[area->m_nVertices - 1].y == v[0].y);
        if (percent == 20.0) {
            // 72 degrees centred straight down: from 234 to 306 degrees on the page.
            CHECK(v[0].x == Approx(100 + 100 * std::cos(234 * 3.14159265358979 / 180)));
            CHECK(v[0].y == Approx(100 - 100 * std::sin(234 * 3.14159265358979 / 180)));
            CHECK(v[98].x == 100);
            // The second last point is the centre of the box, which closes the slice along its two
            // radii.
            CHECK(v[98].y == 100);
        }
    }
}

TEST_CASE_METHOD(PieLegendFixture, "No usable value: 5098 or 5103, and a refresh that finds none makes a base map", "[pie]")
{
    // The script answers the error box, which would otherwise wait for a user.
    CPromptScript script;
    std::string shown;
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
        char text[256] = "";
        GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
        shown = text;
    });
    // This clears the numbers of Maize and leaves those of Wheat, so one variable without a number
    // is enough to fail the whole pass.
    sheet->ClearBlock(1, 2, 2, 2, 2);
    double low, high;
    CHECK(ComputePieRange(layer, sheet, 0, layer->m_pThematic, &low, &high) == 0);
    CHECK(shown == "There is no valid numeric data (within limits) in column C, or PID is invalid");
    // The limits keep the start values of the minimum and maximum search, so they are not usable
    // after a return of 0.
    CHECK(low == DBL_MAX);
    CHECK(high == -DBL_MAX);
    // The refresh after the data changed.
    shown.clear();
    script.AnswerDialog(IDD_ERRORBOX, [&](HWND) { shown = "5098"; });
    // The failed refresh still changes the layer into a base map, so it runs inside an undo step.
    BeginUndo(IDS_UNDO_MAP);
    CHECK_FALSE(RefreshPieMap(layer, layer->m_pThematic, FALSE));
    EndUndo(TRUE);
    CHECK(shown == "5098");
    CHECK(layer->m_wMapType == MAP_BASE);
    CHECK(layer->m_pThematic == NULL);
    // No prompt appeared that the script had no answer for.
    CHECK(script.GetErrors().empty());
}
