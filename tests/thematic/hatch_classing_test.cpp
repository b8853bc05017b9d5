/*
 * Exercises how a hatch map turns area or column values into class ranges, assigns each value to a
 * record, counts the records and fills them with colours. Everything works on one block: a 56-byte
 * header followed by 48-byte records, first the ordinary ranges, then up to two special ones for
 * missing data and for values outside the ranges. Classing sets the limits, the class rule picks a
 * record index from them, and counting uses that rule for each area. Resizing returns a new block
 * that the caller owns. The last case checks that a block with inconsistent counts is refused by
 * these functions.
 */
#include <catch2/catch.hpp>
#include "HatchFixture.h"
#include "thematic/ClassBreaks.h"
#include "core/settings/regsettings.h"
#include "tests/document/DocTestSupport.h"
#include <cfloat>
#include <cmath>

namespace {

// Stands for an area or cell without a numeric value.
const double kNaN = std::nan("");
typedef std::vector<std::pair<double, double>> Ranges;

// Lists only the ordinary ranges; the special records behind them are left out. The tests compare
// the pairs exactly, so their limits are numbers a double holds without rounding.
Ranges RangesOf(ThematicBlock* block)
{
    Ranges out;
    HatchBlock* b = block->Hatch();
    for (int i = 0; i < b->numRanges; ++i)
        out.push_back({b->Ranges()[i].minimum, b->Ranges()[i].maximum});
    return out;
}

} // namespace

// The breaks themselves are class_breaks_test's; these cases are the hatch map's values and limits.
TEST_CASE("Classing by equal intervals, equal number and user limits", "[hatch]")
{
    struct Case {
        const char* name;
        BOOL equalNumber;
        int flags;
        double lower, upper;
        std::vector<double> values;   // one area each; NaN: an area without a value
        int n;
        Ranges expected;
        int used;
    };
    // Equal intervals divide the span: 50 / 5 = 10, or 100 / 4 = 25 between user limits. Equal
    // number sorts first: 1, 2, 2, 2, 2, 3 in two classes would cut after the third value, but the
    // 2s stay together and the break moves to 3. With limits 0 and 100 the value 500 drops out,
    // the other four split at 15, and the outer ends become the limits.
    const Case cases[] = {
        {"equal intervals over 0..50", FALSE, 0, 0, 0, {0, 50, 12, kNaN, 33}, 5,
         {{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}}, 4},
        {"equal intervals between the user limits, values outside them left out", FALSE, HATCHF_USER_LIMITS, 0, 100,
         {10, 40, 200, -5}, 4, {{0, 25}, {25, 50}, {50, 75}, {75, 100}}, 2},
        {"equal number keeps a run of 2s together", TRUE, 0, 0, 0, {3, 2, 1, 2, 2, 2}, 2, {{1, 3}, {3, 3}}, 6},
        {"equal number with user limits at both ends", TRUE, HATCHF_USER_LIMITS, 0, 100, {5, 10, 15, 20, 500}, 2,
         {{0, 15}, {15, 100}}, 4},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // A new fixture for each case, so the areas of earlier cases do not add up.
        HatchFixture f;
        f.AddValues(c.values);
        auto block = HatchFixture::Block(c.n, c.equalNumber ? HATCH_EQUAL_NUMBER : HATCH_EQUAL_INTERVALS, c.flags);
        CHECK(ComputeHatchClasses(f.layer, f.sheet, 0, block.get(), c.lower, c.upper, c.equalNumber) == c.used);
        CHECK(RangesOf(block.get()) == c.expected);
    }
}

TEST_CASE_METHOD(HatchFixture, "Global data classes every numeric cell of the column", "[hatch]")
{
    // No area is added, so the values can only come from the column. Four cells are numeric and
    // span 1 .. 10, so two classes are 4.5 wide and meet at 5.5.
    s_columnCells = {4, kNaN, 1, 10, 7};
    auto block = Block(2, HATCH_EQUAL_INTERVALS, HATCHF_GLOBAL_DATA);
    CHECK(ComputeHatchClasses(layer, sheet, 0, block.get(), 0, 0, FALSE) == 4);
    CHECK(RangesOf(block.get()) == Ranges{{1, 5.5}, {5.5, 10}});
    // A column without rows is a failure, not an empty result.
    s_columnCells.clear();
    CHECK(ComputeHatchClasses(layer, sheet, 0, block.get(), 0, 0, FALSE) == -1);
}

TEST_CASE_METHOD(HatchFixture, "No values leave the ranges as they were and report 5098 unless quiet", "[hatch]")
{
    AddArea(0, 0, 10, NULL);
    auto block = Block(2, HATCH_EQUAL_NUMBER);
    // Columns count from 0: 25 is Z, 26 is AA and 27 is AB, the name expected in the message.
    block->Hatch()->h.column = 27;
    ReportCapture reports;
    // The quiet call goes first, because the check for no text would fail once the other call has
    // reported.
    CHECK_FALSE(ClassHatchEqualNumber(layer, sheet, 0, block.get(), 0, 0, TRUE));
    CHECK(reports.Text().empty());
    CHECK_FALSE(ClassHatchEqualIntervals(layer, sheet, 0, block.get(), 0, 0, FALSE));
    CHECK(reports.Contains("There is no valid numeric data (within limits) in column AB, or PID is invalid"));
    CHECK(RangesOf(block.get()) == Ranges{{DBL_MAX, DBL_MAX}, {DBL_MAX, DBL_MAX}});
    // Without a worksheet classing fails at once.
    CHECK(ComputeHatchClasses(layer, NULL, 0, block.get(), 0, 0, TRUE) == -1);
}

TEST_CASE("Sorted insertion puts each value before the first that is not smaller and grows by steps")
{
    double* values = NULL;
    int capacity = 0, count = 0;
    // The first four values fill the initial step of 4, and the 9 makes the array grow to 8. The
    // second 3 goes in front of the first.
    for (double v : {5.0, 1.0, 3.0, 3.0, 9.0, 0.0})
        REQUIRE(InsertSortedValue(&values, &capacity, 4, &count, v));
    CHECK(count == 6);
    CHECK(capacity == 8);
    CHECK(std::vector<double>(values, values + count) == std::vector<double>{0, 1, 3, 3, 5, 9});
    // The array was allocated by the insertions, but the caller owns it and has to free it.
    MemFree(values);
}

TEST_CASE_METHOD(HatchFixture, "The class rule, the counts and the special records", "[hatch]")
{
    auto block = Block(3, HATCH_USER_DEFINED, 0, 1, 1);
    HatchBlock* b = block->Hatch();
    const double limits[4] = {0, 10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        b->Ranges()[i].minimum = limits[i];
        b->Ranges()[i].maximum = limits[i + 1];
    }
    SECTION("a maximum belongs to the next range, the last maximum to the last")
    {
        // Records 0 to 2 are the ranges, 3 is for missing data and 4 for all other values. Without
        // a value the number is ignored, so {FALSE, 0} gives 3 although 0 lies in range 0.
        const struct { BOOL has; double v; int record; } cases[] = {
            {TRUE, 0, 0}, {TRUE, 9.999, 0}, {TRUE, 10, 1}, {TRUE, 20, 2}, {TRUE, 30, 2},
            {TRUE, 30.001, 4}, {TRUE, -1, 4}, {FALSE, 0, 3},
        };
        for (auto& c : cases) {
            CAPTURE(c.v, c.has);
            CHECK(FindHatchRecord(b, c.has, c.v) == c.record);
        }
        auto plain = Block(3, HATCH_USER_DEFINED);
        for (int i = 0; i < 3; ++i) {
            plain->Hatch()->Ranges()[i].minimum = limits[i];
            plain->Hatch()->Ranges()[i].maximum = limits[i + 1];
        }
        // Without special records there is nowhere to put such a value, and the result is -1
        // instead of an index.
        CHECK(FindHatchRecord(plain->Hatch(), TRUE, 31) == -1);
        CHECK(FindHatchRecord(plain->Hatch(), FALSE, 0) == -1);
    }
    SECTION("counts and percents include the special records")
    {
        for (double v : {5.0, 15.0, 15.0, 29.0, 30.0, 99.0})
            AddArea(0, 0, 10, &v);
        AddArea(0, 0, 10, NULL);
        AddArea(0, 0, 10, NULL);
        WORD total = 0;
        // User Defined keeps its limits and only recounts.
        CHECK(RecomputeHatchRanges(layer, sheet, 0, block.get(), TRUE));
        CountHatchRanges(layer, sheet, 0, block.get(), &total);
        // The total covers the ordinary ranges only, 1 + 2 + 2 = 5, while the percents divide by
        // all 8 areas, so a count of 2 is 25 percent.
        CHECK(total == 5);
        const int counts[5] = {1, 2, 2, 2, 1};
        for (int i = 0; i < 5; ++i) {
            CAPTURE(i);
            CHECK(b->Ranges()[i].count == counts[i]);
            CHECK(b->Ranges()[i].share == Approx(counts[i] * 100.0 / 8));
        }
        CHECK(RangesOf(block.get()) == Ranges{{0, 10}, {10, 20}, {20, 30}});
    }
    SECTION("a count saturates at 65535")
    {
        const double v = 1;
        for (int i = 0; i < 65540; ++i)
            AddArea(0, 0, 10, &v);
        WORD total;
        CountHatchRanges(layer, sheet, 0, block.get(), &total);
        CHECK(b->Ranges()[0].count == 65535);
        // The share uses the capped count but the real number of areas, so it stays just below
        // 100.
        CHECK(b->Ranges()[0].share == Approx(65535 * 100.0 / 65540));
    }
}

TEST_CASE_METHOD(HatchFixture, "The fill spectrum and the resized class table", "[hatch]")
{
    auto block = Block(5, HATCH_EQUAL_NUMBER);
    HatchBlock* b = block->Hatch();
    const FILLBUNDLE marker = {0x123456, 0, 2, -3, 2.0f};
    for (int i = 0; i < 5; ++i)
        b->Ranges()[i].fill = marker;
    SECTION("the last k ranges blend from the minimum to the maximum fill")
    {
        ApplyHatchSpectrum(block.get(), 2);
        CHECK(b->Ranges()[2].fill.fgColor == marker.fgColor);
        // The blend is measured over the whole table, not over the last k ranges: range 3 of 5 is
        // at 3 / 4 = 0.75, and range 2 keeps its marker.
        CHECK(b->Ranges()[3].fill.fgColor == BlendColor(0xFF0000, 0x0000FF, 0.75));
        CHECK(b->Ranges()[4].fill.fgColor == 0x0000FF);
        ApplyHatchSpectrum(block.get(), 5);
        CHECK(b->Ranges()[0].fill.fgColor == 0xFF0000);
        CHECK(b->Ranges()[2].fill.fgColor == 0x80007F);
        // The whole fill is replaced, not just the colour: the marker had scale 2.
        CHECK(b->Ranges()[2].fill.scale == 1.0f);
    }
    SECTION("one range takes the maximum fill")
    {
        auto one = Block(1, HATCH_EQUAL_NUMBER);
        one->Hatch()->Ranges()[0].fill = marker;
        ApplyHatchSpectrum(one.get(), 1);
        CHECK(one->Hatch()->Ranges()[0].fill.fgColor == 0x0000FF);
    }
    SECTION("resizing keeps the ranges below the old count and adds the special records")
    {
        // Profile entries outlive a test, so leftovers are removed first; otherwise they would
        // replace the defaults checked below.
        for (const char* key : {"MinMax3", "MinMax4", "Fill-1", "Fill-2"})
            AfxGetApp()->WriteProfileString(kHatchRangesSection, key, NULL);
        b->Ranges()[1].minimum = 7;
        FILLBUNDLE stored = {0x00FF00, 0xFFFFFF, 2, -2, 1.0f};
        WriteProfileFill(kHatchRangesSection, -2, &stored);
        WriteProfileMinMax(kHatchRangesSection, 3, 40, 50);
        b->rangeType = HATCH_USER_DEFINED;
        std::unique_ptr<ThematicBlock> bigger(ResizeHatchBlock(block.get(), 4, 1, 1));
        REQUIRE(bigger);
        HatchBlock* g = bigger->Hatch();
        // Four ranges and two special records make six.
        CHECK(bigger->GetSize() == 56 + 6 * 48);
        CHECK(g->numRanges == 4);
        CHECK(g->specialRanges == 2);
        CHECK(g->Ranges()[1].minimum == 7);
        CHECK(g->Ranges()[3].fill.fgColor == marker.fgColor);
        CHECK(g->Ranges()[4].kind == HATCH_NO_DATA);
        CHECK(g->Ranges()[4].fill.pattern == -1);
        CHECK(g->Ranges()[4].minimum == DBL_MAX);
        CHECK(g->Ranges()[5].kind == HATCH_ALL_OTHERS);
        CHECK(g->Ranges()[5].fill.fgColor == 0x00FF00);
        // Grown again: the added User Defined range takes its stored limits, the fill i / n.
        std::unique_ptr<ThematicBlock> grown(ResizeHatchBlock(bigger.get(), 5, -1, 0));
        // Index 4 held the missing-data record and is now an ordinary range, so that record has to
        // move to 5. No limits are stored for index 4, which leaves DBL_MAX.
        REQUIRE(grown);
        HatchBlock* h = grown->Hatch();
        CHECK(h->specialRanges == 1);
        CHECK(h->Ranges()[5].kind == HATCH_NO_DATA);
        CHECK(h->Ranges()[4].minimum == DBL_MAX);
        CHECK(h->Ranges()[4].fill.fgColor == BlendColor(0xFF0000, 0x0000FF, 4.0 / 5));
        // The temporary source block lives until the end of this statement, long enough for the
        // call. Index 3 takes the stored limits 40 and 50.
        std::unique_ptr<ThematicBlock> four(ResizeHatchBlock(Block(3, HATCH_USER_DEFINED).get(), 4, 0, 0));
        CHECK(four->Hatch()->Ranges()[3].minimum == 40);
        CHECK(four->Hatch()->Ranges()[3].maximum == 50);
        AfxGetApp()->WriteProfileString(kHatchRangesSection, "Fill-2", NULL);
    }
}

TEST_CASE("A block whose counts disagree with its size is never indexed", "[hatch]")
{
    // In order: room for one record instead of two, a negative count whose sum still fits, three
    // special records, 101 ranges although the size matches, and a block too small for the header.
    const struct { int n, s; UINT size; } cases[] = {
        {2, 0, 56 + 48}, {-1, 2, 56 + 48}, {0, 3, 56 + 3 * 48}, {101, 0, 56 + 101 * 48}, {1, 0, 40},
    };
    for (auto& c : cases) {
        CAPTURE(c.n, c.s);
        ThematicBlock block(MAP_HATCH, c.size);
        if (c.size >= sizeof(HatchBlock)) {
            block.Hatch()->numRanges = c.n;
            block.Hatch()->specialRanges = c.s;
        }
        CHECK(GetHatchRecord(&block) == NULL);
        CHECK(ComputeHatchClasses(NULL, (QNWksDoc*)&block, 0, &block, 0, 0, FALSE) == -1);
        // Starts at 9 to show that the count writes 0 even when it refuses the block.
        WORD total = 9;
        CountHatchRanges(NULL, (QNWksDoc*)&block, 0, &block, &total);
        CHECK(total == 0);
        CHECK(ResizeHatchBlock(&block, 2, 0, 0) == NULL);
    }
    ThematicBlock good(MAP_HATCH, 56 + 2 * 48);
    good.Hatch()->numRanges = 1;
    good.Hatch()->specialRanges = 1;
    CHECK(GetHatchRecord(&good) == good.Hatch());
}
