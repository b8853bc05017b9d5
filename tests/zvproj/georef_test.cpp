// Georeference fitting: each method recovers an exact transform from its minimum point count.
#include <catch2/catch.hpp>
#include "ProjTestSupport.h"
#include <cmath>

using namespace ZVProj;

namespace {
typedef tagGPOINT (*Model)(tagGPOINT);

// Rotation by 0.3 radians, scaling by 2.5 and a shift make four unknowns. Each point pair gives
// two equations, so two pairs settle them.
tagGPOINT Similarity(tagGPOINT p)
{
    const double s = 2.5, a = 0.3;
    return {s * (std::cos(a) * p.x - std::sin(a) * p.y) + 500000, s * (std::sin(a) * p.x + std::cos(a) * p.y) - 40};
}
// Three coefficients per axis, hence three points. The bilinear form below adds an xy term and
// needs four, the full quadratic six and the full cubic ten.
tagGPOINT Affine(tagGPOINT p) { return {3 * p.x - 0.5 * p.y + 7, 0.25 * p.x + 2 * p.y - 11}; }
tagGPOINT Bilinear(tagGPOINT p) { return {p.x + 0.01 * p.x * p.y + 3, p.y - 0.02 * p.x * p.y}; }
tagGPOINT Quadratic(tagGPOINT p) { return {p.x + 1e-3 * p.x * p.x - 2e-3 * p.y * p.y, p.y + 3e-3 * p.x * p.y + 5}; }
tagGPOINT Cubic(tagGPOINT p)
{
    return {p.x + 1e-5 * p.x * p.x * p.y + 1e-3 * p.y * p.y, 2 * p.y - 2e-5 * p.y * p.y * p.y + 1e-4 * p.x * p.y};
}
} // namespace

TEST_CASE("Each fitting method recovers an exact synthetic transform from its minimum point count")
{
    // The cases take the first 2, 3, 4, 6 or 10 of these, so their order matters: a prefix such as
    // the first three must not fall on a line.
    const tagGPOINT grid[10] = {{0, 0}, {100, 10}, {20, 90}, {110, 120}, {60, 40},
                                {5, 60}, {80, 75}, {40, 130}, {130, 50}, {70, 5}};
    const struct {
        int method;
        int minimum;
        Model model;
    } cases[] = {{GEOREF_HELMERT, 2, Similarity}, {GEOREF_AFFINE, 3, Affine}, {GEOREF_POLY1, 4, Bilinear},
                 {GEOREF_POLY2, 6, Quadratic}, {GEOREF_POLY3, 10, Cubic}};
    for (const auto& c : cases) {
        INFO("method " << c.method);
        std::vector<tagGPOINT> src(grid, grid + c.minimum), dst;
        for (const tagGPOINT& p : src)
            dst.push_back(c.model(p));
        GEOREF request;
        std::memset(&request, 0, sizeof request);
        request.method = c.method;
        request.source = src.data();
        request.destination = dst.data();
        // One point short must be refused. Raising the count on the same request then shows that
        // the count was the reason.
        request.count = c.minimum - 1;
        CHECK(RefCreateSystem(&request) == nullptr);
        request.count = c.minimum;
        GEOREFHANDLE h = RefCreateSystem(&request);
        REQUIRE(h);
        // Started at -1 so that an output left unwritten cannot pass as a zero error.
        double total = -1;
        std::vector<double> errors(c.minimum, -1);
        REQUIRE(RefComputeError(h, &total, errors.data()));
        CHECK(total == Approx(0).margin(1e-6));
        for (double e : errors)
            CHECK(e == Approx(0).margin(1e-6));
        // A point outside the grid, so agreement means the coefficients are right and not just the
        // fit at the control points. RefForward overwrites probe, so expected is worked out first.
        tagGPOINT probe = {55, 66}, expected = c.model(probe);
        REQUIRE(RefForward(h, &probe, 1));
        CHECK(probe.x == Approx(expected.x).margin(1e-6));
        CHECK(probe.y == Approx(expected.y).margin(1e-6));
        GEOREF info;
        REQUIRE(RefGetHandleInfo(h, &info));
        CHECK(info.method == c.method);
        CHECK(info.count == c.minimum);
        CHECK(info.destination[1].x == dst[1].x);
        RefDeleteSystem(h);
    }
}

TEST_CASE("Residuals of an over-determined fit and their RMS")
{
    // Affine through four points, one of them off by (3, 4): the least-squares residuals.
    std::vector<tagGPOINT> src = {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, dst = src;
    // The one pattern an affine cannot follow on a square's corners is +, -, -, +, so each corner
    // keeps 0.75 in x and 1 in y, which is 1.25 long.
    dst[3].x += 3;
    dst[3].y += 4;
    GEOREF request = {GEOREF_AFFINE, src.data(), dst.data(), 4, {}};
    GEOREFHANDLE h = RefCreateSystem(&request);
    REQUIRE(h);
    double total, errors[4];
    REQUIRE(RefComputeError(h, &total, errors));
    // The fit spreads the error evenly: each residual is a quarter of the offset, 1.25.
    for (double e : errors)
        CHECK(e == Approx(1.25));
    // The mean is taken over the four points; dividing by the one spare point instead would give
    // 2.5.
    CHECK(total == Approx(std::sqrt((4 * 1.25 * 1.25) / 4)));
    RefDeleteSystem(h);
}

TEST_CASE("Degenerate requests give NULL, never a division by zero")
{
    std::vector<tagGPOINT> line = {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, dst = {{5, 5}, {6, 7}, {8, 1}, {2, 2}};
    GEOREF request = {GEOREF_AFFINE, line.data(), dst.data(), 3, {}};
    CHECK(RefCreateSystem(&request) == nullptr);
    // Four points are enough for this method, but on y = x its x and y columns are equal and the
    // system stays singular.
    request.method = GEOREF_POLY1;
    request.count = 4;
    CHECK(RefCreateSystem(&request) == nullptr);
    // Coincident points have no extent from which to get a scale.
    std::vector<tagGPOINT> twice = {{4, 4}, {4, 4}};
    request = {GEOREF_HELMERT, twice.data(), dst.data(), 2, {}};
    CHECK(RefCreateSystem(&request) == nullptr);
    request = {7, line.data(), dst.data(), 4, {}};
    CHECK(RefCreateSystem(&request) == nullptr);
    request = {GEOREF_HELMERT, nullptr, dst.data(), 4, {}};
    CHECK(RefCreateSystem(&request) == nullptr);
    CHECK(RefCreateSystem(nullptr) == nullptr);
    CHECK_FALSE(RefForward(nullptr, line.data(), 1));
    double total;
    CHECK_FALSE(RefComputeError(nullptr, &total, nullptr));
}
