// The bar map's data pass over linked objects or all rows, its error for a column without
// numbers, and its legend: per variable the title and a row of sample bars with their values.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/BarMap.h"
#include <cfloat>
#include <string>

namespace {

// The fixture installs a two-variable bar block over a sheet of three data rows, of which two have
// areas, and runs the data pass once. The legend tests never run that pass themselves: they rely
// on the ranges left here, 5 to 10 for Wheat and 5 to 30 for Maize.
struct BarLegendFixture : ChartFixture {
    BarLegendFixture()
    {
        // P2 has no area: only the global pass sees its row.
        Sheet({"PID", "Wheat", "Maize"}, {{"10", "30"}, {"5", "5"}, {"-20", "100"}});
        Area(0, 0, 0);
        Area(1, 200, 0);
        ThematicBlock* block = new ThematicBlock(MAP_BAR, BarBlockSize(2));
        BarBlock* b = block->Bar();
        b->h.tag = 103;
        b->h.column = 2;
        zvc::InitLineBundle(b->line, 0, 5, 0);
        for (int i = 0; i < 2; ++i) {
            BarVariable& v = b->Variables()[i];
            v.column = i + 1;
            v.barWidth = 100;
            v.minHeight = 0;
            v.maxHeight = 400;
            zvc::InitFillBundle(v.fill, i ? RGB(0, 0, 255) : RGB(255, 0, 0), 0xFFFFFF, 2, -2, 1.0f);
        }
        // The block has to be on the layer before the ranges are computed, because the helpers and
        // GetBarLegend reach it through the layer.
        Install(block, MAP_BAR);
        REQUIRE(ComputeBarRanges(layer, sheet, 0, block));
        font.height = 12;
        ResetBoundsRect(&extent);
    }
    // Reads the layer's block afresh at each call, so it is usable only once Install has run.
    BarBlock* B() { return layer->m_pThematic->Bar(); }
    // Keeps the legend's own order within each vector, which lets the tests address titles, values
    // and bars by index. Whatever is not text counts as a shape.
    void Parts(DL_Legend& legend, std::vector<DL_Text*>* texts, std::vector<DisplayObject*>* shapes)
    {
        DisplayList* parts = legend.GetContents();
        for (POSITION pos = parts->GetHeadPosition(); pos;) {
            DisplayObject* part = parts->GetNextObject(pos);
            if (part->IsText())
                texts->push_back(static_cast<DL_Text*>(part));
            else
                shapes->push_back(part);
        }
    }
    std::vector<std::string> Strings(const std::vector<DL_Text*>& texts)
    {
        std::vector<std::string> out;
        for (DL_Text* t : texts)
            out.push_back((LPCSTR)t->m_text);
        return out;
    }

    // A legend of three samples and its build context.
    struct Built {
        // The context holds a pointer to this object's legend, so a Built must stay where it was
        // made: a copy's context would still point at the first legend. The legend is declared
        // before the context and so exists when its address is taken.
        Built(RECT* extent) : context{&legend, 100, 50, 40, extent} { legend.m_nSamples = 3; }
        DL_Legend legend;
        LegendBuildContext context;
    };
    FONTBUNDLE font = {};
    RECT extent;
};

// Bottom minus top, as y grows downwards in these rectangles.
int Height(const DisplayObject* o)
{
    return o->m_rect.bottom - o->m_rect.top;
}

} // namespace

TEST_CASE_METHOD(BarLegendFixture, "The data pass finds each variable's range over linked objects or all rows", "[bar]")
{
    struct Case {
        const char* name;
        int flags;
        double min0, max0, min1, max1;
    };
    // Wheat's linked rows hold 10 and 5, giving 5 to 10; with every row, the -20 of P2 becomes the
    // minimum. Maize goes from 5..30 to 5..100 by the same extra row.
    const Case cases[] = {
        {"the linked objects' rows", 0, 5, 10, 5, 30},
        {"every row, negative values as they are", BARF_GLOBAL_DATA, -20, 10, 5, 100},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        B()->h.flags = (uint8_t)c.flags;
        REQUIRE(ComputeBarRanges(layer, sheet, 0, layer->m_pThematic));
        CHECK(B()->Variables()[0].dataMin == c.min0);
        CHECK(B()->Variables()[0].dataMax == c.max0);
        CHECK(B()->Variables()[1].dataMin == c.min1);
        CHECK(B()->Variables()[1].dataMax == c.max1);
    }
    // Catch runs the loop above before entering the section, so the block still has
    // BARF_GLOBAL_DATA set and all three rows are searched.
    SECTION("a column without a number is reported with its letters")
    {
        CPromptScript script;
        std::string shown;
        // The answer is queued before the call because the error box is modal. Its text has to be
        // copied inside the handler, while the window still exists.
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND d) {
            char text[256] = "";
            GetDlgItemTextA(d, IDC_ERRORBOX_TEXT, text, sizeof text);
            shown = text;
        });
        // Clears the three numbers under Maize but leaves its title, so the message shows that the
        // column is named by its letter even when it has a title.
        sheet->ClearBlock(1, 2, 3, 2, 2);
        CHECK_FALSE(ComputeBarRanges(layer, sheet, 0, layer->m_pThematic));
        CHECK(shown == "There is no valid numeric data (within limits) in column C, or PID is invalid");
        // DBL_MAX is what the minimum holds when no value has lowered it.
        CHECK(B()->Variables()[1].dataMin == DBL_MAX);
        CHECK(script.GetErrors().empty());
        CHECK_FALSE(ComputeBarRanges(layer, NULL, 0, layer->m_pThematic));
    }
}

TEST_CASE_METHOD(BarLegendFixture, "Bar legend: each variable's title, then its sample bars with their values", "[bar][legend]")
{
    struct Case {
        const char* name;
        WORD legendFlags;
        int flags;
        std::vector<std::string> texts;
        std::vector<int> heights;   // of the six sample bars
    };
    // A bar is 400 * (value - minimum) / (maximum - minimum) high. For Maize's middle sample that
    // is 400 * 12.5 / 25 = 200, and the minimum itself gives a bar of height 0.
    const Case cases[] = {
        {"descending", 0, 0, {"Wheat:", "10.00", "7.50", "5.00", "Maize:", "30.00", "17.50", "5.00"},
         {400, 200, 0, 400, 200, 0}},
        {"ascending", LEGF_ASCENDING, 0, {"Wheat:", "5.00", "7.50", "10.00", "Maize:", "5.00", "17.50", "30.00"},
         {0, 200, 400, 0, 200, 400}},
        // One scale from 5 to 30 for both: Wheat reaches 400 * 5 / 25.
        {"proportional across variables", LEGF_ASCENDING, BARF_PROPORTIONAL,
         {"Wheat:", "5.00", "7.50", "10.00", "Maize:", "5.00", "17.50", "30.00"}, {0, 40, 80, 0, 200, 400}},
        {"shaded faces", 0, BARF_SHADED, {"Wheat:", "10.00", "7.50", "5.00", "Maize:", "30.00", "17.50", "5.00"},
         {400, 200, 0, 400, 200, 0}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        Built built(&extent);
        built.legend.m_wLegendFlags = c.legendFlags;
        B()->h.flags = (uint8_t)c.flags;
        // The shared scale is set for each case, yet only BARF_PROPORTIONAL uses it: the other
        // cases still expect Wheat's 10 to reach the full 400. On the shared scale Wheat's 7.5
        // gives 400 * 2.5 / 25 = 40.
        B()->value1 = 5;
        B()->value2 = 30;
        REQUIRE(GetBarLegend(layer, &built.context, &font));
        std::vector<DL_Text*> texts;
        std::vector<DisplayObject*> shapes;
        Parts(built.legend, &texts, &shapes);
        CHECK(Strings(texts) == c.texts);
        // Stops the test on a wrong count, since the loop indexes the expected heights and the
        // code after it reads shapes[3].
        REQUIRE(shapes.size() == 6);
        for (size_t i = 0; i < shapes.size(); ++i) {
            CAPTURE(i);
            CHECK(shapes[i]->m_type == DO_RECTANGLE);
            CHECK(Height(shapes[i]) == Approx(c.heights[i]).margin(1));
            CHECK(static_cast<DL_Solid*>(shapes[i])->m_shadeFlags == ((c.flags & BARF_SHADED) ? 1 : 0));
            // Each row's bars share a base line, their values under them, centred on each bar.
            CHECK(shapes[i]->m_rect.bottom == shapes[i - i % 3]->m_rect.bottom);
            // Each variable adds four texts, a title and three values. Bar 4, the middle one of
            // Maize, finds its value at 1 + 1 * 4 + 1 = 6.
            DL_Text* value = texts[1 + (i / 3) * 4 + i % 3];
            CHECK(value->m_rect.top > shapes[i]->m_rect.bottom);
            CHECK((value->m_rect.left + value->m_rect.right) / 2.0 ==
                  Approx((shapes[i]->m_rect.left + shapes[i]->m_rect.right) / 2.0).margin(1));
            // Bars 0 and 3 start a row and have no left neighbour to stay clear of.
            if (i % 3)
                CHECK(shapes[i]->m_rect.left > shapes[i - 1]->m_rect.right);
            IncludeRect(&extent, &shapes[i]->m_rect);
        }
        FILLBUNDLE fill;
        // Shape 3 is the first bar of the second variable, so it must carry that variable's blue
        // and not the red of the first.
        REQUIRE(shapes[3]->GetFillAttrib(&fill));
        CHECK(fill.fgColor == RGB(0, 0, 255));
        // The second title sits under the first row's values.
        CHECK(texts[4]->m_rect.top > texts[3]->m_rect.bottom);
        CHECK(texts[0]->m_rect.left == 100);
        CHECK(extent.top <= 50);
    }
    SECTION("an untitled column is named by its letters")
    {
        Built built(&extent);
        sheet->ClearBlock(0, 2, 0, 2, 2);
        REQUIRE(GetBarLegend(layer, &built.context, &font));
        std::vector<DL_Text*> texts;
        std::vector<DisplayObject*> shapes;
        Parts(built.legend, &texts, &shapes);
        CHECK(std::string((LPCSTR)texts[4]->m_text) == "Column C:");
    }
    // The first call still has its block and fails for the emptied sheet alone; the second finds
    // the block gone as well.
    SECTION("nothing without used rows or a block")
    {
        Built built(&extent);
        sheet->ClearBlock(0, 0, 3, 2, 2);
        CHECK_FALSE(GetBarLegend(layer, &built.context, &font));
        layer->ResetToBaseMap();
        CHECK_FALSE(GetBarLegend(layer, &built.context, &font));
    }
}
