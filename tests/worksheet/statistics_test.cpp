// Statistics: the engine's golden tables, its tables of t and K-S critical values, digits, work
// estimate and floating-point errors; the command with its dialog, destination and results.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksStatistics.h"
#include "worksheet/WksStatisticsDialog.h"
#include "worksheet/WksStatisticsResults.h"
#include "worksheet/WksUnits.h"

#include "afxprompt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

namespace {

const uint32_t kAll = 0x07FFFFFF;   // bits 0 to 26, sample

// Builds the flags from statistic numbers, which also serve as indexes for GetEntry and as
// positions in the dialog's list.
uint32_t Bits(std::initializer_list<int> bits)
{
    uint32_t flags = 0;
    for (int b : bits)
        flags |= WKS_STAT_BIT(b);
    return flags;
}

// Expected entries: a value (compared within 5e-6 relative) or a text.
struct Expect {
    // Built with V for a number or T for a text. A null text is what marks the entry as numeric,
    // so value means nothing when text is set.
    int bit;
    double value;
    const char* text;
};
Expect V(int bit, double v) { return { bit, v, nullptr }; }
Expect T(int bit, const char* t) { return { bit, 0, t }; }

// Checks only the entries listed; statistics that were computed but are not in the list go
// unchecked.
void CheckEntries(const CStatisticsEngine& engine, const std::vector<Expect>& expected)
{
    for (const Expect& x : expected) {
        const StatisticEntry& e = engine.GetEntry(x.bit);
        INFO("bit " << x.bit << " " << e.shortLabel);
        if (x.text) {
            // Must stop here on null, because the next line builds a string from the pointer.
            REQUIRE(e.text != nullptr);
            CHECK(std::string(e.text) == x.text);
        } else {
            // A numeric entry must carry no text, since a text such as #N/A takes the place of the
            // value.
            CHECK(e.text == nullptr);
            // A relative tolerance around 0 would accept almost nothing, so an expected 0 gets an
            // absolute margin of 1e-9. Other values get no added margin, which would hide errors
            // in the column of values near 1e-75.
            CHECK(e.value == Approx(x.value).epsilon(5e-6).margin(x.value == 0 ? 1e-9 : 0));
        }
    }
}

// Records the progress of a computation and can cancel it at a chosen call. The argument of Step
// is a running total, not an increment, so last ends as the total work done.
struct Steps : CStatisticsProgress {
    long last = 0;
    int calls = 0;
    int cancelAt = -1;
    BOOL Step(long steps) override
    {
        CHECK(steps >= last);
        last = steps;
        // Returns false only at call number cancelAt. The count is raised before the comparison
        // and so starts at 1, which means the default of -1 never cancels.
        return ++calls != cancelAt;
    }
};

// Turns numbers into cell texts. Seventeen significant digits are enough to read back exactly the
// same double, so entering them as text loses nothing.
std::vector<std::string> Numbers(std::initializer_list<double> values)
{
    std::vector<std::string> cells;
    for (double v : values) {
        char text[40];
        snprintf(text, sizeof text, "%.17g", v);
        cells.push_back(text);
    }
    return cells;
}

// Does not check the cell's type, so use it only where a number is expected. The -1 remains if the
// call leaves the buffer untouched.
double NumberAt(HWND sheet, int row, int column)
{
    double v = -1;
    SheetEngine().cellContent(sheet, row, column, &v, sizeof v);
    return v;
}

void PutColumn(HWND sheet, int column, const std::vector<std::string>& cells, int firstRow = 0)
{
    for (size_t i = 0; i < cells.size(); i++)
        PutCell(sheet, firstRow + (int)i, column, cells[i]);
}

// The whole block selected, then the command through a scripted dialog.
struct Command {
    HWND sheet;
    explicit Command(HWND s) : sheet(s) {}
    // Rows and columns are zero-based and inclusive: Run(0, 0, 3, 1) is A1 to B4. The old
    // selection is cleared first, because addRange would otherwise leave a second range beside it.
    BOOL Run(int r1, int c1, int r2, int c2)
    {
        SheetEngine().clearSelection(sheet);
        SheetEngine().addRange(sheet, r1, c1, r2, c2);
        return ComputeStatistics(sheet, NULL);
    }
};

// Ticks exactly these statistics in the dialog's list by double clicks.
void TickOnly(HWND dialog, uint32_t wanted, uint32_t current)
{
    HWND list = GetDlgItem(dialog, IDC_STATISTICS_LIST);
    for (int bit = 0; bit < WKS_STAT_OFFERED; bit++)
        if (((wanted ^ current) >> bit) & 1) {
            // LB_SETCURSEL sends the parent no notification, so the double click is sent by hand
            // after the entry has been made current.
            SendMessageA(list, LB_SETCURSEL, bit, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STATISTICS_LIST, LBN_DBLCLK), (LPARAM)list);
        }
}

void ChooseWorksheet(HWND dialog, const char* cell)
{
    CheckRadioButton(dialog, IDC_STATISTICS_WINDOW, IDC_STATISTICS_WORKSHEET, IDC_STATISTICS_WORKSHEET);
    // CheckRadioButton only changes the marks. The click has to be sent as well, for it is what
    // makes the dialog enable the cell field.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STATISTICS_WORKSHEET, BN_CLICKED), 0);
    // The text is set last, so nothing done in response to the click can replace it.
    SetDlgItemTextA(dialog, IDC_STATISTICS_CELL, cell);
}

} // namespace

TEST_CASE("Golden statistics of small columns", "[statistics]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    struct Case {
        // The name is shown by INFO when a check fails; it has no influence on the computation.
        const char* name;
        // One cell per row. Empty strings and texts take up rows but are no values: "2", "x", "",
        // "4", "6" has 3 values and 2 cells without one.
        std::vector<std::string> cells;
        // The population flag changes the divisor: for 1 2 3 4 the squared deviations add up to 5,
        // which gives 5 / 3 = 1.666667 for a sample and 5 / 4 = 1.25 for a population.
        uint32_t flags;
        // Too few values give #N/A: with three, the quartiles and the kurtosis have no result but
        // median and skewness do. A zero divisor gives #DIV/0!. The huge and tiny columns are
        // scaled so that even fourth powers, such as (4e75)^4 = 2.56e302, stay within the range of
        // a double.
        std::vector<Expect> expected;
    } cases[] = {
        { "1 2 3 4", Numbers({ 4, 2, 1, 3 }), kAll,
          { V(0, 1), V(1, 4), V(2, 4), V(3, 0), V(4, 10), V(5, 1), V(6, 4), V(7, 3), V(8, 2.5), V(9, 2.5), V(10, 1.5),
            V(11, 3.5), V(12, 0.645497), V(13, 3.182 * 0.645497), V(14, 5.841 * 0.645497), V(15, 1.666667), V(16, 1),
            V(17, 1.290994), V(18, 0.5164), V(19, 0), V(20, -1.2), V(22, 0.565), V(23, 0.624), V(24, 0.734),
            V(25, 1), V(26, 1) } },
        { "huge", Numbers({ 4e75, 2e75, 1e75, 3e75 }), kAll,
          { V(4, 1e76), V(8, 2.5e75), V(9, 2.5e75), V(10, 1.5e75), V(15, 1.666667e150), V(17, 1.290994e75),
            V(18, 0.5164), V(19, 0), V(20, -1.2) } },
        { "tiny", Numbers({ 4e-75, 2e-75, 1e-75, 3e-75 }), kAll,
          { V(8, 2.5e-75), V(11, 3.5e-75), V(15, 1.666667e-150), V(17, 1.290994e-75), V(18, 0.5164), V(19, 0),
            V(20, -1.2) } },
        { "denormal values are ordinary", Numbers({ 1e-310, 3e-310 }), Bits({ 2, 4, 5, 6, 8 }),
          { V(2, 2), V(4, 4e-310), V(5, 1e-310), V(6, 3e-310), V(8, 2e-310) } },
        { "one value", Numbers({ 7 }), kAll,
          { V(2, 1), V(8, 7), T(9, "#N/A"), T(10, "#N/A"), T(11, "#N/A"), T(12, "#N/A"), T(13, "#N/A"),
            T(14, "#N/A"), T(15, "#N/A"), T(16, "#N/A"), T(17, "#N/A"), T(18, "#N/A"), T(19, "#N/A"),
            T(20, "#N/A"), T(21, "#N/A"), V(22, 0.950) } },
        { "all equal", Numbers({ 5, 5, 5, 5 }), kAll,
          { V(15, 0), V(17, 0), V(18, 0), T(19, "#DIV/0!"), T(20, "#DIV/0!"), T(21, "#DIV/0!"), V(9, 5) } },
        { "mean zero", Numbers({ -1, 1, -3, 3 }), kAll, { V(8, 0), T(18, "#DIV/0!"), V(19, 0), V(9, 0) } },
        { "text only", { "a", "b", "", "c" }, kAll,
          { V(0, 1), V(1, 4), V(2, 0), V(3, 4), V(4, 0), T(5, "#N/A"), T(6, "#N/A"), T(7, "#N/A"), T(8, "#N/A"),
            T(9, "#N/A"), T(12, "#N/A"), T(15, "#N/A"), T(17, "#N/A"), T(21, "#N/A"), T(22, "#N/A"),
            T(25, "#N/A"), T(26, "#N/A") } },
        { "mixed with blanks and text", { "2", "x", "", "4", "6" }, kAll,
          { V(2, 3), V(3, 2), V(8, 4), V(9, 4), T(10, "#N/A"), T(11, "#N/A"), V(15, 4), T(20, "#N/A"), V(19, 0) } },
        { "population", Numbers({ 1, 2, 3, 4 }), kAll | WKS_STAT_POPULATION,
          { V(15, 1.25), V(17, 1.118034), V(16, 1), V(19, 0), V(20, -1.36), V(18, 0.44721) } },
        { "three values: skew, no kurtosis", Numbers({ 1, 2, 6 }), kAll,
          { V(19, 1.458), T(20, "#N/A"), V(15, 7), V(9, 2) } },
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // Needed because the columns differ in length: cells left from a longer one would
        // otherwise remain below a shorter one.
        SheetEngine().emptySheet(sheet);
        PutColumn(sheet, 1, c.cells);
        // The arguments are the column and its first and last row, zero-based and inclusive, hence
        // the size less one.
        CStatisticsEngine engine(sheet, 1, 0, (int)c.cells.size() - 1);
        MessageLog::Get().Clear();
        REQUIRE(engine.Compute(c.flags));
        // Results that do not exist are marked in their entries and must not raise a message.
        CHECK(MessageLog::Get().Ids().empty());
        CheckEntries(engine, c.expected);
    }
    DestroyWindow(sheet);
}

TEST_CASE("The K-S statistic of 1 2 3 4 and its critical values", "[statistics]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // Entered out of order, so the engine has to order the values itself before it can compare
    // them with the distribution.
    PutColumn(sheet, 0, Numbers({ 3, 1, 4, 2 }));
    CStatisticsEngine engine(sheet, 0, 0, 3);
    REQUIRE(engine.Compute(Bits({ WKS_STAT_KS })));
    // The largest distance of the normal distribution from the steps lies at the middle values.
    double p = 0.5 * std::erfc(0.5 / 1.2909944 / std::sqrt(2.0));
    CHECK(engine.GetEntry(WKS_STAT_KS).value == Approx(0.5 - p).margin(0.0015));
    // Implied: the mean and the standard deviation.
    CHECK(engine.GetEntry(WKS_STAT_MEAN).value == 2.5);

    // Critical values have three decimals. For large counts they come from a formula: with n = 200
    // it gives 0.0960 - 0.0008 = 0.0952, rounded to 0.095.
    struct { int alpha; double n, value; } critical[] = {
        { 5, 21, 0.288 }, { 10, 1, 0.950 }, { 1, 20, 0.352 }, { 5, 41, 0.208 }, { 5, 45, 0.198 },
        { 10, 110, 0.115 }, { 5, 200, std::floor((1.3581 / std::sqrt(200.0) - 0.16693 / 200) * 1000 + 0.5) / 1000 },
        { 1, 67, 0.196 },
    };
    for (const auto& c : critical) {
        INFO("alpha " << c.alpha << " n " << c.n);
        CHECK(KSCriticalValue(c.alpha, c.n) == Approx(c.value).margin(1e-12));
    }
    // Above 1000 degrees of freedom the result moves towards the limit for infinity in proportion
    // to 1000 / d. For level 99 and d = 5000 a fifth of the difference remains: 2.5758 + 0.0052 *
    // 0.2 = 2.57684.
    struct { int level; double d, t; } t[] = {
        { 95, 31, 2.0396 }, { 99, 14, 2.977 }, { 95, 1001, 1.96 + 0.002 * 1000 / 1001.0 }, { 95, 1, 12.706 },
        { 95, 30, 2.042 }, { 95, 150, 1.978 }, { 99, 31, 2.744 }, { 99, 1000, 2.581 }, { 95, 1000, 1.962 },
        { 99, 5000, 2.5758 + (2.581 - 2.5758) * 0.2 },
    };
    for (const auto& c : t) {
        INFO("level " << c.level << " d " << c.d);
        CHECK(StudentT(c.level, c.d) == Approx(c.t).epsilon(1e-9));
    }
    // Repeats one case as a plain number, independent of the expression in the table.
    CHECK(StudentT(95, 1001) == Approx(1.961998).margin(1e-6));
    MessageLog::Get().Clear();
    // There is no table for alpha 7. The call reports an internal error and returns 0 instead of
    // falling back on a neighbouring alpha.
    CHECK(KSCriticalValue(7, 10) == 0);
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19000 });
    DestroyWindow(sheet);
}

TEST_CASE("Quantiles interpolate below 500 values; from 500 on one value is taken", "[statistics]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // A fixed seed makes the shuffled order repeatable, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int n : { 499, 500, 1001 }) {
        INFO(n << " values");
        SheetEngine().emptySheet(sheet);
        std::vector<int> values(n);
        // With the values 1 to n each value is its own rank, which lets the expected quantile be
        // worked out from its position alone.
        std::iota(values.begin(), values.end(), 1);
        std::shuffle(values.begin(), values.end(), random);
        for (int i = 0; i < n; i++) {
            double v = values[i];
            SheetEngine().setContent(sheet, i, 0, &v, WKS_NUMBER);
        }
        // The text lies within the range of the engine, which ends at row n. It must be skipped
        // and must not shift the positions, which count n values and not n + 1 cells.
        SheetEngine().setContent(sheet, n, 0, "text", WKS_TEXT);
        // Asking for the K-S statistic in the same run must not change the quantiles.
        for (bool withKS : { false, true }) {
            CStatisticsEngine engine(sheet, 0, 0, n);
            uint32_t flags = Bits({ 9, 10, 11 }) | (withKS ? Bits({ 21 }) : 0);
            REQUIRE(engine.Compute(flags));
            // pos = n p - 0.5, zero-based; the values are 1 .. n.
            auto expected = [&](double p) {
                // For n = 499 and p = 0.25 the position is 124.25, which interpolates to 125.25.
                // For n = 500 it is 124.5, and the value at position 124 is taken as it is: 125,
                // not 125.5.
                double pos = n * p - 0.5;
                double k = std::floor(pos);
                return n < 500 ? k + 1 + (pos - k) : k + 1;
            };
            CHECK(engine.GetEntry(9).value == Approx(expected(0.5)));
            CHECK(engine.GetEntry(10).value == Approx(expected(0.25)));
            CHECK(engine.GetEntry(11).value == Approx(expected(0.75)));
        }
    }
    DestroyWindow(sheet);
}

TEST_CASE("The work estimate is what Compute reports; a cancel stops it", "[statistics]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    std::vector<std::string> cells;
    // Every seventh cell is blank, which leaves 600 values in 700 rows. They repeat the numbers 0
    // to 12, so there are many ties.
    for (int i = 0; i < 700; i++)
        cells.push_back(i % 7 == 3 ? "" : std::to_string(i % 13));
    PutColumn(sheet, 0, cells);
    // A mixture of single statistics and combinations, because work shared between statistics must
    // be counted once in the estimate and once in the run.
    for (uint32_t flags : { Bits({ 2 }), Bits({ 9 }), Bits({ 9, 10, 11 }), Bits({ 21 }), Bits({ 12, 21, 9, 25 }),
                            Bits({ WKS_STAT_MAX_DIGITS }), kAll, kAll | WKS_STAT_POPULATION, Bits({ 0, 1 }) }) {
        INFO("flags " << flags);
        CStatisticsEngine engine(sheet, 0, 0, 699);
        Steps steps;
        engine.SetProgressCallback(&steps);
        REQUIRE(engine.Compute(flags));
        // A progress display scaled by the estimate depends on this equality: a larger total would
        // overrun it, and a smaller one would end short of full.
        CHECK(steps.last == engine.EstimateWork(flags));
    }
    CStatisticsEngine engine(sheet, 0, 0, 699);
    Steps steps;
    steps.cancelAt = 300;
    engine.SetProgressCallback(&steps);
    CHECK_FALSE(engine.Compute(kAll));
    // Exactly 300 calls: after the refusal the computation must not report another step.
    CHECK(steps.calls == 300);
    // The estimate goes by rows, not values: 1050 + 3 * 700 = 3150, although 100 of the cells are
    // blank.
    CHECK(engine.EstimateWork(Bits({ 21 })) == 700 * 3 / 2 + 700 + 700 + 700);
    DestroyWindow(sheet);
}

TEST_CASE("Floating-point errors are reported; inexact and underflow are not", "[statistics]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // Sum and mean of these values fit a double, but each lies 1e200 from the mean, and the square
    // of that is beyond the largest double of about 1.8e308.
    PutColumn(sheet, 0, Numbers({ 1e200, 3e200 }));
    CStatisticsEngine engine(sheet, 0, 0, 1);
    REQUIRE(engine.Compute(Bits({ 2, 4, 8 })));
    CHECK(engine.GetEntry(8).value == 2e200);
    MessageLog::Get().Clear();
    // These flags include bit 17, the standard deviation, which needs the squares. The overflow
    // makes Compute fail with a message instead of storing an infinite result.
    CHECK_FALSE(engine.Compute(0x20174));
    REQUIRE(MessageLog::Get().shown.size() == 1);
    CHECK(MessageLog::Get().shown[0].id == 19039);
    CHECK(MessageLog::Get().shown[0].text.find("Floating-point error: Overflow") != std::string::npos);

    // Here the squares fall to zero, which is an underflow and no error. The same engine object is
    // used again, so it must read the cells anew and carry nothing over from the failed run.
    PutColumn(sheet, 0, Numbers({ 1e-200, 3e-200 }));
    MessageLog::Get().Clear();
    REQUIRE(engine.Compute(kAll));
    CHECK(MessageLog::Get().Ids().empty());
    CHECK(engine.GetEntry(8).value == 2e-200);
    // Two values are too few for skewness. The conditional avoids building a string from null if
    // the entry should hold a number.
    CHECK(std::string(engine.GetEntry(19).text ? engine.GetEntry(19).text : "") == "#N/A");
    DestroyWindow(sheet);
}

TEST_CASE("Significant digits by number format; labels", "[statistics]")
{
    StartedLibrary library;
    struct Case {
        double value;
        // Decimals matter for the formats with a fixed number of places. There the digits shown
        // count, including trailing zeros: 0.001 with 4 places is 0.0010 and has 2, with 2 places
        // it is 0.00 and has 0. In general format -2500 has only 2. The count is capped at 15.
        int type, decimals, digits;
    } cases[] = {
        { 12.35, WKS_NUM_GENERAL, 0, 4 }, { 0, WKS_NUM_GENERAL, 0, 0 }, { 1.0 / 3, WKS_NUM_GENERAL, 0, 15 },
        { -2500, WKS_NUM_GENERAL, 0, 2 }, { 123.456, WKS_NUM_FIXED, 2, 5 }, { 0.001, WKS_NUM_FIXED, 2, 0 },
        { 0.001, WKS_NUM_FIXED, 4, 2 }, { 0.05, WKS_NUM_CURRENCY, 2, 1 }, { 5e20, WKS_NUM_FIXED, 2, 15 },
        { 123.456, WKS_NUM_EXPONENTIAL, 3, 4 },
    };
    for (const Case& c : cases) {
        INFO(c.value << " type " << c.type << "." << c.decimals);
        WksCellFormat format = {};
        format.numberType = (uint8_t)c.type;
        format.digits = (uint8_t)c.decimals;
        // No valid count is -1, so a call that leaves the result unset is noticed.
        int digits = -1;
        CHECK(SignificantDigits(c.value, format, &digits));
        CHECK(digits == c.digits);
    }
    // General digits agree with the C library's 15-digit form over many magnitudes and lengths.
    std::mt19937_64 random(5);
    WksCellFormat general = {};
    for (int i = 0; i < 20000; i++) {
        // The text gets one digit before the point and length after it, 2 to 18 in all, so values
        // both within and beyond 15 digits occur.
        int length = 1 + (int)(random() % 17);
        double mantissa = (double)(random() % 100000000000000000ull) / 1e17;
        char text[64];
        snprintf(text, sizeof text, "%.*e", length, mantissa * std::pow(10.0, (int)(random() % 60) - 30));
        double value = strtod(text, NULL) * (i % 2 ? -1 : 1);
        // One digit before the point and 14 after it make 15. The loop below stops at the e, so
        // that digits of the exponent are not counted.
        snprintf(text, sizeof text, "%.14e", std::fabs(value));
        std::string digits15;
        for (const char* p = text; *p && *p != 'e'; p++)
            if (*p >= '0' && *p <= '9')
                digits15 += *p;
        // Trailing zeros are not significant in general format. A value of 0 loses all its digits
        // here, in line with the expected count of 0.
        while (!digits15.empty() && digits15.back() == '0')
            digits15.pop_back();
        int got = -1;
        REQUIRE(SignificantDigits(value, general, &got));
        INFO(text);
        REQUIRE(got == (value == 0 ? 0 : (int)digits15.size()));
        // The quick bound never claims fewer digits than there are, and finds the count of a
        // value written with at most 15.
        int p = 1 + (int)(random() % 15);
        // Checked in one direction only: a true must be right, whereas a false may also mean that
        // the quick test cannot tell.
        if (FitsDigits(value, p))
            REQUIRE(got <= p);
        // Within these magnitudes, and for values written with at most 15 digits, a false is not
        // allowed: the quick test has to recognise the exact count.
        if (value != 0 && std::fabs(value) > 1e-7 && std::fabs(value) < 1e15 && length + 1 <= 15)
            REQUIRE(FitsDigits(value, got));
    }
    // The quick bound at the ends of its range: subnormal values, the largest exact powers of ten,
    // 2^52 and beyond, values just off a short decimal.
    const struct {
        double value;
        int digits;
        bool fits;
    } bounds[] = {
        { 5e-324, 15, false }, { 1.5e-310, 15, false }, { 1e-22, 1, true }, { 2.5e-23, 2, false },
        { 1e22, 1, true }, { 1e23, 1, false }, { 999999999999999.0, 15, true }, { 4503599627370497.0, 15, false },
        { 0.1, 1, true }, { 0.30000000000000004, 15, false }, { 123456, 6, true }, { 123456, 5, false },
        { -7.25, 3, true }, { 9.5, 1, false },
    };
    for (const auto& b : bounds) {
        INFO(b.value << " in " << b.digits << " digits");
        CHECK(FitsDigits(b.value, b.digits) == b.fits);
    }
    WksCellFormat odd = {};
    odd.numberType = 9;
    int digits;
    // An unknown number type is reported by the return value; digits is not looked at afterwards.
    CHECK_FALSE(SignificantDigits(1, odd, &digits));
    CHECK(std::string(CStatisticsEngine::GetStatisticLabel(21)) == "Kolmogorov-Smirnov goodness of fit for normal distribution");
    CHECK(std::string(CStatisticsEngine::GetStatisticLabel(25)) == "Error!");
}

TEST_CASE("The Statistics command copies the results into the worksheet", "[statistics][dialog]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // Catch runs the test case from the top for each section, so every section starts with a new
    // library and these default flags.
    REQUIRE(WksDefaults().statisticsFlags == 0x20174);
    Command command(sheet);
    const uint32_t three = Bits({ 2, 4, 8 });

    SECTION("three statistics of two columns at C5 fill and select C5 to E8, with or without labels")
    {
        // In the second round the first round's choice is already the stored one, so TickOnly
        // finds no difference and toggles nothing.
        for (bool labels : { true, false }) {
            INFO("labels " << labels);
            SheetEngine().emptySheet(sheet);
            PutRows(sheet, { { "Height", "Width" }, { "1", "10" }, { "2", "20" }, { "4", "" } });
            CPromptScript script;
            // The function runs while the dialog is open. With no button named, the script then
            // closes it with OK.
            script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
                CHECK(IsDlgButtonChecked(dialog, IDC_STATISTICS_LABELS) == BST_CHECKED);
                char text[40] = "";
                GetDlgItemTextA(dialog, IDC_STATISTICS_CELL, text, sizeof text);
                // For a selection of A1 to B4 the suggested cell is D1, which leaves column C
                // free. The field stays disabled until the worksheet is chosen as the destination.
                CHECK(std::string(text) == "D1");
                CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_STATISTICS_CELL)));
                TickOnly(dialog, three, WksDefaults().statisticsFlags);
                if (!labels)
                    CheckDlgButton(dialog, IDC_STATISTICS_LABELS, BST_UNCHECKED);
                ChooseWorksheet(dialog, "C5");
                CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_STATISTICS_CELL)));
            });
            REQUIRE(command.Run(0, 0, 3, 1));
            CHECK(script.GetErrors().empty());
            // With labels the first row supplies the headings; without, the columns are named by
            // letter. The counts stay 3 and 2 either way, because the heading texts are no
            // numbers.
            CellRows expected = labels ? CellRows{ { "", "Height", "Width" }, { "Number of values", "3", "2" },
                                                   { "Sum", "7", "30" }, { "Mean", "2.3333333333333335", "15" } }
                                       : CellRows{ { "", "Column A", "Column B" }, { "Number of values", "3", "2" },
                                                   { "Sum", "7", "30" }, { "Mean", "2.3333333333333335", "15" } };
            // The block has one heading row and three statistics, one label column and two data
            // columns: 4 by 3 cells from C5.
            CellRows got = RowsAt(sheet, 4, 2, 7, 4);
            // Means are rounded to the data's digits plus one: 2.3 for single digits.
            expected[3][1] = "2.2999999999999998";
            CHECK(got == expected);
            CHECK(SheetEngine().selectedRanges(sheet) == 1);
            int r1, c1, r2, c2, row, column;
            SheetEngine().range(sheet, 0, &r1, &c1, &r2, &c2);
            CHECK(std::vector<int>{ r1, c1, r2, c2 } == std::vector<int>{ 4, 2, 7, 4 });
            SheetEngine().getActiveCell(sheet, &row, &column);
            CHECK(row == 4);
            CHECK(column == 2);
            char label[40] = "";
            SheetEngine().undoLabel(sheet, label, sizeof label);
            CHECK(std::string(label) == "Statistics");
            CHECK(WksDefaults().statisticsFlags == three);
        }
    }
    SECTION("a mean of data with 4 significant digits is written with 5")
    {
        // Shown with two decimals the data reads 12.35, four digits. One more makes five, so the
        // mean is rounded to 12.346 although the cells hold more digits.
        PutColumn(sheet, 0, Numbers({ 12.3456789, 12.3456789, 12.3456789 }));
        WksCellFormat fixed = {};
        fixed.numberType = WKS_NUM_FIXED;
        fixed.digits = 2;
        for (int r = 0; r < 3; r++)
            SheetEngine().setCellFormat(sheet, r, 0, &fixed);
        CPromptScript script;
        script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
            TickOnly(dialog, Bits({ 8 }), WksDefaults().statisticsFlags);
            // Lower case and a blank within the reference are accepted: this is E5, so the label
            // stands at row 5, column 4 and the value one column to its right, counted from zero.
            ChooseWorksheet(dialog, "e 5");
        });
        REQUIRE(command.Run(0, 0, 2, 0));
        CHECK(NumberAt(sheet, 5, 5) == 12.346);
        CHECK(CellAt(sheet, 5, 4) == "Mean");
    }
    SECTION("references outside the sheet, and results past its edge, keep the dialog open")
    {
        PutRows(sheet, { { "1", "2" }, { "3", "4" } });
        std::vector<WORD> ids;
        CPromptScript script;
        script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
            for (const char* bad : { "5E", "E0", "", "A1B", "XFE1", "AAAAAAA1" }) {
                ChooseWorksheet(dialog, bad);
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                CHECK(IsWindow(dialog));
            }
            CHECK(GetFocus() == GetDlgItem(dialog, IDC_STATISTICS_CELL));
            // XFC1 itself is a valid cell, but labels and two columns need three columns and would
            // end in XFE, which was refused above.
            ChooseWorksheet(dialog, "XFC1");
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            // The six default statistics and the heading take seven rows, from 1048571 to 1048577,
            // one more than a sheet with 1048576 rows has.
            ChooseWorksheet(dialog, "A1048571");
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            ids = MessageLog::Get().Ids();
        }, IDCANCEL);
        CHECK_FALSE(command.Run(0, 0, 1, 1));
        CHECK(ids == std::vector<WORD>{ 19038, 19038, 19038, 19038, 19038, 19038, 19037, 19037 });
    }
    SECTION("cells in the way are asked about: Cancel keeps the dialog, OK overwrites")
    {
        PutRows(sheet, { { "1", "2" }, { "3", "4" } });
        // This is F4. The block at E2 covers E2 to G5, so the cell is in the way exactly where the
        // first column's sum belongs.
        PutCell(sheet, 3, 5, "keep?");
        CPromptScript script;
        int selectedAfterAsking = 0;
        script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
            TickOnly(dialog, three, WksDefaults().statisticsFlags);
            ChooseWorksheet(dialog, "E2");
            // This OK meets the first question, which is answered with Cancel. The script's own OK
            // after the function ends raises the second one, which lets the results overwrite.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindow(dialog));
            CHECK(IsWindowVisible(dialog));
            int r1, c1, r2, c2;
            SheetEngine().range(sheet, 0, &r1, &c1, &r2, &c2);
            // Row and column packed into one number: 0 is A1, the corner of the data, whereas a
            // selection left at the destination E2 would give 1004.
            selectedAfterAsking = r1 * 1000 + c1;
        });
        script.AnswerMessageBox(IDCANCEL);
        script.AnswerMessageBox(IDOK);
        REQUIRE(command.Run(0, 0, 1, 1));
        CHECK(script.GetErrors().empty());
        // The selection was put back after the question.
        CHECK(selectedAfterAsking == 0);
        // The script records dialogs and message boxes in one list, so the boxes are picked out
        // before they are counted.
        std::vector<CPromptRecord> boxes;
        for (const CPromptRecord& r : script.GetShown())
            if (!r.bDialog)
                boxes.push_back(r);
        REQUIRE(boxes.size() == 2);
        CHECK(std::string(boxes[0].strText) == "Destination area is not blank.  Overwrite existing data?");
        CHECK(boxes[0].nType == (MB_OKCANCEL | MB_ICONEXCLAMATION));
        CHECK(boxes[0].nIDHelp == 19261);
        CHECK(std::string(boxes[0].strCaption) == "Orrelin");
        CHECK(CellAt(sheet, 3, 5) == "4");   // the sum of the first column
    }
    SECTION("population statistics gray and drop the sample-only ones; the flags are offered again")
    {
        PutRows(sheet, { { "1" }, { "2" }, { "4" } });
        CPromptScript script;
        script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_STATISTICS_LIST);
            TickOnly(dialog, Bits({ 2, 12, 21 }), WksDefaults().statisticsFlags);
            CheckRadioButton(dialog, IDC_STATISTICS_SAMPLE, IDC_STATISTICS_POPULATION, IDC_STATISTICS_POPULATION);
            // The mark alone would not lock the sample-only entries; the click message has to
            // follow.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STATISTICS_POPULATION, BN_CLICKED), 0);
            // Locked entries do not toggle; others toggle by a click in the box and by Space.
            TickOnly(dialog, Bits({ 2 }), Bits({ 2, 12, 21 }));
            RECT item;
            SendMessageA(list, LB_GETITEMRECT, 15, (LPARAM)&item);
            SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, item.top + 2));
            SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(3, item.top + 2));
            // A click at the right end of the same entry lies outside its box and must not toggle
            // it back; bit 15 is still set afterwards.
            SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.right - 5, item.top + 2));
            SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(item.right - 5, item.top + 2));
            SendMessageA(list, LB_SETCURSEL, 4, 0);
            SetFocus(list);
            SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
            ChooseWorksheet(dialog, "C1");
        });
        REQUIRE(command.Run(0, 0, 2, 0));
        CHECK(script.GetErrors().empty());
        CHECK(ColumnAt(sheet, 2, 1, 4) == std::vector<std::string>{ "Number of values", "Sum", "Variance", "" });
        // The squared deviations of 1, 2 and 4 from 7 / 3 add up to 4.6667; divided by 3 that is
        // 1.5556.
        CHECK(NumberAt(sheet, 3, 3) == 1.6);   // the population variance 1.5556 at two digits
        const uint32_t kept = WksDefaults().statisticsFlags;
        // The locked statistics are missing from the output but kept in the stored flags, so they
        // are there again when sample statistics are chosen.
        CHECK(kept == (Bits({ 2, 4, 12, 15, 21 }) | WKS_STAT_POPULATION));

        CPromptScript again;
        again.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
            CHECK(IsDlgButtonChecked(dialog, IDC_STATISTICS_POPULATION) == BST_CHECKED);
            ChooseWorksheet(dialog, "G1");
        });
        REQUIRE(command.Run(0, 0, 2, 0));
        CHECK(ColumnAt(sheet, 6, 1, 4) == std::vector<std::string>{ "Number of values", "Sum", "Variance", "" });
    }
    SECTION("a two-row block disables the labels; a single row is not enough")
    {
        PutRows(sheet, { { "a" }, { "2" } });
        CPromptScript script;
        script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
            // Taking one of two rows for headings would leave a single row of data, so the box is
            // neither ticked nor available.
            CHECK(IsDlgButtonChecked(dialog, IDC_STATISTICS_LABELS) == BST_UNCHECKED);
            CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_STATISTICS_LABELS)));
        }, IDCANCEL);
        CHECK_FALSE(command.Run(0, 0, 1, 0));
        MessageLog::Get().Clear();
        // Refused with a message before any dialog opens; the script holds no second answer for
        // one.
        CHECK_FALSE(command.Run(1, 0, 1, 0));
        CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19035 });
    }
    DestroyWindow(sheet);
}

TEST_CASE("Results in their window, and copying them as text", "[statistics][dialog]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "Size" }, { "1" }, { "2" }, { "3" } });
    // Collected while the results dialog is open, since its grid no longer exists when the checks
    // run.
    std::string heading, firstLabel, clipboard;
    // A width of 0 is a result to be proved here, so the variable starts at -1.
    int widthLabels = 0, widthValues = 0, widthBeyond = -1, height = 0;
    CPromptScript script;
    // The destination is left as it is, on the window, so a second dialog with the results
    // follows.
    script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) { TickOnly(dialog, Bits({ 2, 8 }), WksDefaults().statisticsFlags); });
    script.AnswerDialog(WKS_STATISTICS_RESULTS_DIALOG, [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_RESULTS_GRID);
        heading = CellAt(grid, 0, 1);
        firstLabel = CellAt(grid, 1, 0);
        SheetEngine().getColumnWidth(grid, 0, &widthLabels);
        SheetEngine().getColumnWidth(grid, 1, &widthValues);
        SheetEngine().getColumnWidth(grid, 5, &widthBeyond);
        SheetEngine().getRowHeight(grid, 1, &height);
        SendMessageA(dialog, WM_COMMAND, IDC_RESULTS_COPY, 0);
        if (OpenClipboard(dialog)) {
            HANDLE data = GetClipboardData(CF_TEXT);
            const char* text = data ? (const char*)GlobalLock(data) : nullptr;
            // The block belongs to the clipboard: it is unlocked but not freed, and its text is
            // copied before the clipboard is closed.
            clipboard = text ? text : "";
            if (data)
                GlobalUnlock(data);
            CloseClipboard();
        }
    }, IDCANCEL);
    SheetEngine().addRange(sheet, 0, 0, 3, 0);
    // False also when results were computed and shown, since the worksheet was not changed.
    CHECK_FALSE(ComputeStatistics(sheet, NULL));
    CHECK(script.GetErrors().empty());
    CHECK(heading == "Size");
    CHECK(firstLabel == "Number of values");
    CHECK(widthLabels == CharactersToTwips(20));
    CHECK(widthValues == CharactersToTwips(8));
    CHECK(widthBeyond == 0);
    CHECK(height == 240);
    // Cells are separated by tabs and rows end with CR LF. The leading tab is the empty corner
    // cell above the labels.
    CHECK(clipboard == "\tSize\r\nNumber of values\t3\r\nMean\t2\r\n");
    // Nothing was written to the sheet.
    CHECK(CellAt(sheet, 0, 2) == "");
    DestroyWindow(sheet);
}

namespace {
std::vector<UINT> g_helpContexts;
// Takes the place of the library's help display and notes only which context was asked for; the 1
// reports the request as handled.
int RecordHelpContext(const WksHelpRequest* r)
{
    g_helpContexts.push_back(r->context);
    return 1;
}
// Changes only the F1 entry in the calling thread's key table and writes the other keys back as
// read. The high bit, 0x80, means that a key is down.
void SetF1(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_F1] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}
} // namespace

TEST_CASE("Help on the statistics list names the entry under the pointer", "[statistics][dialog]")
{
    StartedLibrary library;
    WksLibrary().helpProc = RecordHelpContext;
    g_helpContexts.clear();
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1" }, { "2" }, { "3" } });
    SheetEngine().addRange(sheet, 0, 0, 2, 0);
    CPromptScript script;
    script.AnswerDialog(WKS_STATISTICS_DIALOG, [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_STATISTICS_LIST);
        RECT item;
        SendMessageA(list, LB_GETITEMRECT, 3, (LPARAM)&item);
        POINT onItem = { item.left + 20, item.top + 2 };
        // HELPINFO carries the pointer position in screen coordinates, while the entry's rectangle
        // is relative to the list.
        ClientToScreen(list, &onItem);
        SetF1(true);
        HELPINFO info = { sizeof info, HELPINFO_WINDOW, IDC_STATISTICS_LIST, list, 0, onItem };
        SendMessageA(dialog, WM_HELP, 0, (LPARAM)&info);
        // Only the window handle is changed; the control number and the pointer position still
        // refer to the list. The second context differs all the same, so the handle decides, and
        // the pointer matters only for the list.
        info.hItemHandle = GetDlgItem(dialog, IDC_STATISTICS_SAMPLE);
        SendMessageA(dialog, WM_HELP, 0, (LPARAM)&info);
        SetF1(false);
    }, IDCANCEL);
    CHECK_FALSE(ComputeStatistics(sheet, NULL));
    CHECK(g_helpContexts == std::vector<UINT>{ 19363, 19161 });
    DestroyWindow(sheet);
}
