#include <catch2/catch.hpp>
#include "thematic/ClassBreaks.h"
#include <vector>

namespace {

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
    struct Case {
        const char* name;
        BOOL equalNumber;
        const ClassBreakRule* rule;
        std::vector<double> values;   // ascending
        BOOL limited;
        double lower, upper;
        Ranges expected;
    };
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
        std::vector<double> v = c.values;
        std::vector<ClassRange> out(c.expected.size());
        BreakClasses(c.equalNumber ? v.data() : NULL, (int)v.size(), v.front(), v.back(), c.limited, c.lower, c.upper,
                     (int)out.size(), *c.rule, out.data());
        CHECK(Pairs(out) == c.expected);

        // Gathered one by one in any order, outside the limits left out, the same breaks.
        ClassValues gathered(c.equalNumber, c.limited, c.lower, c.upper);
        for (auto at = c.values.rbegin(); at != c.values.rend(); ++at)
            REQUIRE(gathered.Add(*at));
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

TEST_CASE("The class of a value: minimum inclusive, maximum exclusive but for the last class", "[classbreaks]")
{
    const ClassRange r[] = {{0, 10}, {10, 20}, {20, 30}};
    auto limits = [&](int i) { return r[i]; };
    const struct {
        double v;
        int n, expected;
    } cases[] = {{0, 3, 0}, {9.5, 3, 0}, {10, 3, 1}, {30, 3, 2}, {30.5, 3, -1}, {-0.5, 3, -1}, {20, 2, 1}, {5, 0, -1}};
    for (const auto& c : cases) {
        INFO(c.v << " in " << c.n << " classes");
        CHECK(FindClassRange(c.n, c.v, limits) == c.expected);
    }
}
