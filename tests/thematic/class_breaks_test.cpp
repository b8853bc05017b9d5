/*
 * Checks how sorted or gathered numbers are cut into class ranges, and how a value then finds its
 * class. BreakClasses works on a ready array or just on a minimum and maximum, while ClassValues
 * collects values in any order and must arrive at the same ranges. The first test runs each case
 * through both ways. The next compares ClassValues with one-by-one insertion down to the bits, and
 * another bounds its time on a large input. The last one covers FindClassRange, which treats the
 * top end of the last class differently from the others.
 */
#include <catch2/catch.hpp>
#include "core/services/Memory.h"
#include "thematic/ClassBreaks.h"
#include <windows.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Pairs compare with == and no tolerance, so the expected values must be built by the same
// additions as the code's: 5 + 0.01 + 0.01 need not be the same double as 5.02.
typedef std::vector<std::pair<double, double>> Ranges;

Ranges Pairs(const std::vector<ClassRange>& r)
{
    Ranges out;
    for (const ClassRange& c : r)
        out.push_back({c.minimum, c.maximum});
    return out;
}

} // namespace

TEST_CASE("Class breaks by equal intervals, equal number and the limits, for each kind's rule", "[classbreaks]")
{
    const double third = 1.0 / 3;
    // The values must ascend, since the test passes the first and last of them as minimum and
    // maximum. The size of expected is also the number of classes asked for.
    struct Case {
        const char* name;
        BOOL equalNumber;
        const ClassBreakRule* rule;
        std::vector<double> values;   // ascending
        BOOL limited;
        double lower, upper;
        Ranges expected;
    };
    // Ten distinct values in three classes split into 4, 3 and 3: 1 to 4, 5 to 7 and 8 to 10, each
    // break being the first value of the next class. In {1, 2, 2, 2, 2, 3} an even split would cut
    // the run of 2s, so the break moves to 3 and the last class holds one value.
    const Case cases[] = {
        {"equal intervals over 0..50", FALSE, &kAreaClassBreaks, {0, 12, 33, 50}, FALSE, 0, 0,
         {{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}}},
        {"equal intervals of zeros stay [0, 0]", FALSE, &kAreaClassBreaks, {0, 0, 0}, FALSE, 0, 0,
         {{0, 0}, {0, 0}, {0, 0}}},
        {"equal intervals of fives step by 0.01, the last maximum exact", FALSE, &kAreaClassBreaks, {5, 5}, FALSE, 0, 0,
         {{5, 5 + 0.01}, {5 + 0.01, 5 + 0.01 + 0.01}, {5 + 0.01 + 0.01, 5}}},
        {"equal intervals by repeated addition", FALSE, &kAreaClassBreaks, {0, 1}, FALSE, 0, 0,
         {{0, third}, {third, third + third}, {third + third, 1}}},
        {"equal intervals between the limits", FALSE, &kAreaClassBreaks, {10, 40}, TRUE, 0, 100,
         {{0, 25}, {25, 50}, {50, 75}, {75, 100}}},
        {"pin: equal intervals", FALSE, &kPinClassBreaks, {0, 5, 10, 20}, FALSE, 0, 0, {{0, 10}, {10, 20}}},
        {"pin: a widened step keeps the last class in order", FALSE, &kPinClassBreaks, {7, 7}, FALSE, 0, 0,
         {{7, 7 + 0.01}, {7 + 0.01, 7 + 0.01 + 0.01}}},
        {"pin: a step below DBL_EPSILON is widened over zeros too", FALSE, &kPinClassBreaks, {0, 0}, FALSE, 0, 0,
         {{0, 0.01}, {0.01, 0.02}}},
        {"equal number keeps a run of 2s together", TRUE, &kAreaClassBreaks, {1, 2, 2, 2, 2, 3}, FALSE, 0, 0,
         {{1, 3}, {3, 3}}},
        {"equal number moves a break to the end of a run", TRUE, &kAreaClassBreaks, {1, 2, 2, 2, 3}, FALSE, 0, 0,
         {{1, 3}, {3, 3}}},
        {"equal number of distinct values", TRUE, &kAreaClassBreaks, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, FALSE, 0, 0,
         {{1, 5}, {5, 8}, {8, 10}}},
        {"equal number breaks before a long run", TRUE, &kAreaClassBreaks, {1, 2, 3, 4, 4, 4, 4, 4, 4}, FALSE, 0, 0,
         {{1, 3}, {3, 4}}},
        {"equal number keeps runs of equal values together", TRUE, &kAreaClassBreaks, {1, 1, 1, 1, 2, 2, 2, 2, 2, 3},
         FALSE, 0, 0, {{1, 2}, {2, 3}, {3, 3}}},
        {"equal number never inverts a range when the run reaches its start", TRUE, &kAreaClassBreaks,
         {1, 2, 2, 2, 2}, FALSE, 0, 0, {{1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"a run from the class start moves the break forward", TRUE, &kAreaClassBreaks, {1, 1, 1, 1, 1, 2, 3, 4},
         FALSE, 0, 0, {{1, 2}, {2, 3}, {3, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}},
        {"equal number never moves a break before its class", TRUE, &kPinClassBreaks, {1, 1, 1, 1, 2}, FALSE, 0, 0,
         {{1, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"equal number ranges past the values collapse to the top", TRUE, &kAreaClassBreaks, {1, 2}, FALSE, 0, 0,
         {{1, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"equal number with the limits at both ends", TRUE, &kAreaClassBreaks, {5, 10, 15, 20}, TRUE, 0, 100,
         {{0, 15}, {15, 100}}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        // The copy leaves c.values as written for the gathering below, whatever the call does with
        // its array.
        std::vector<double> v = c.values;
        std::vector<ClassRange> out(c.expected.size());
        // A NULL array selects equal intervals, which need no more than the minimum and maximum;
        // an array selects equal numbers.
        BreakClasses(c.equalNumber ? v.data() : NULL, (int)v.size(), v.front(), v.back(), c.limited, c.lower, c.upper,
                     (int)out.size(), *c.rule, out.data());
        CHECK(Pairs(out) == c.expected);

        // Gathered one by one in any order, outside the limits left out, the same breaks.
        ClassValues gathered(c.equalNumber, c.limited, c.lower, c.upper);
        // Adding from the back gives descending input, so the result cannot depend on values
        // arriving in order.
        for (auto at = c.values.rbegin(); at != c.values.rend(); ++at)
            REQUIRE(gathered.Add(*at));
        // Add reports success for values outside the limits too. The count below shows that they
        // were not kept.
        if (c.limited) {
            REQUIRE(gathered.Add(c.upper + 1));
            REQUIRE(gathered.Add(c.lower - 1));
        }
        REQUIRE(gathered.Count() == (int)c.values.size());
        std::vector<ClassRange> again(out.size());
        gathered.Break((int)again.size(), *c.rule, again.data());
        CHECK(Pairs(again) == c.expected);
    }
}

// The comparison is by memcmp because 0.0 == -0.0 is true in C++, and == would miss a zero of the
// wrong sign.
TEST_CASE("Equal-number classes gathered at once break as values inserted one by one in order do", "[classbreaks]")
{
    // Runs of ties, zeros of both signs, the classes' ends inside runs; with and without limits.
    std::vector<double> values;
    // A fixed seed with wrapping unsigned arithmetic gives the same 5000 values on every run.
    unsigned seed = 7;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int pick = (int)((seed >> 16) % 40);
        // Picks 0 to 3 give 0, 4 to 7 give -0, 8 to 19 a whole number from 0 to 4, and the rest a
        // fraction up to 996 / 7, about 142. Some values therefore lie above the limit of 100 used
        // below.
        values.push_back(pick < 4 ? 0.0 : pick < 8 ? -0.0 : pick < 20 ? (double)(pick % 5) : (seed >> 8) % 997 / 7.0);
    }
    // The last zero inserted comes first: the smallest class starts at -0.
    values.front() = 0.0;
    values.back() = -0.0;
    for (BOOL limited : {FALSE, TRUE}) {
        CAPTURE(limited);
        const double lower = limited ? -1 : 0, upper = limited ? 100 : 0;
        double* inserted = NULL;
        int capacity = 0, count = 0;
        ClassValues gathered(TRUE, limited, lower, upper);
        BOOL added = TRUE;
        for (double v : values) {
            // &= evaluates its right side even after a failure, so each value is still added and
            // one check after the loop covers them all.
            added &= gathered.Add(v);
            // InsertSortedValue is given no limits, so the test filters for it, with both ends
            // included as in ClassValues.
            if (!limited || (lower <= v && v <= upper))
                added &= InsertSortedValue(&inserted, &capacity, 100, &count, v);
        }
        REQUIRE(added);
        REQUIRE(gathered.Count() == count);
        for (int n : {1, 3, 7, 25}) {
            CAPTURE(n);
            std::vector<ClassRange> expected(n), got(n);
            std::vector<double> copy(inserted, inserted + count);
            BreakClasses(copy.data(), count, 0, 0, limited, lower, upper, n, kAreaClassBreaks, expected.data());
            // A fresh gathering for each n, so that an earlier Break cannot have influenced its
            // values.
            ClassValues again(TRUE, limited, lower, upper);
            for (double v : values)
                again.Add(v);
            again.Break(n, kAreaClassBreaks, got.data());
            // The same doubles, bit for bit: -0 stays where the insertion put it.
            CHECK(memcmp(expected.data(), got.data(), n * sizeof(ClassRange)) == 0);
        }
        MemFree(inserted);
    }
}

TEST_CASE("Equal-number classing of a few hundred thousand values takes a single sort", "[classbreaks]")
{
    // Inserting each value in place would move some 10^11 bytes here.
    const int n = 300000;
    ClassValues values(TRUE, FALSE, 0, 0);
    const DWORD start = GetTickCount();
    BOOL added = TRUE;
    // 7919 shares no factor with 300000, so the remainders are the numbers 0 to 299999, each once,
    // in scattered order. The product is a double, as it would overflow an int.
    for (int i = 0; i < n; ++i)
        added &= values.Add(std::fmod(i * 7919.0, n));
    REQUIRE(added);
    std::vector<ClassRange> out(5);
    values.Break(5, kAreaClassBreaks, out.data());
    // Unsigned subtraction stays right if the tick count wraps. The span includes Break, so
    // sorting counts wherever it takes place.
    CHECK(GetTickCount() - start < 2000);
    CHECK(out[0].minimum == 0);
    CHECK(out[4].maximum == n - 1);
    // Five classes of 60000 distinct values each: the second starts at 60000.
    CHECK(out[1].minimum == n / 5);
}

TEST_CASE("The class of a value: minimum inclusive, maximum exclusive but for the last class", "[classbreaks]")
{
    const ClassRange r[] = {{0, 10}, {10, 20}, {20, 30}};
    auto limits = [&](int i) { return r[i]; };
    // With two classes 20 is the top of the last one and belongs to class 1, whereas 10 is the top
    // of class 0 and goes on to class 1. Zero classes give -1, as does a value outside all ranges.
    const struct {
        double v;
        int n, expected;
    } cases[] = {{0, 3, 0}, {9.5, 3, 0}, {10, 3, 1}, {30, 3, 2}, {30.5, 3, -1}, {-0.5, 3, -1}, {20, 2, 1}, {5, 0, -1}};
    for (const auto& c : cases) {
        INFO(c.v << " in " << c.n << " classes");
        CHECK(FindClassRange(c.n, c.v, limits) == c.expected);
    }
}
