/*
 * Checks the path of a point from object coordinates to device pixels. It starts with the bare
 * matrix functions, goes on to the mapping modes and the transform stack of a CGDC, and ends with
 * the rounding in ToDevice. Points are row vectors, x' = m11 x + m21 y + dx and y' = m12 x + m22 y
 * + dy, so in a product the left matrix acts first. Pushes and pops have to pair up, and the tests
 * also check that one too many is refused.
 */
#include <catch2/catch.hpp>
#include "Canvas.h"
#include "libs/dozizur2/GdcDevice.h"
#include "libs/dozizur2/GdcMatrix.h"
#include <cmath>
#include <vector>

TEST_CASE("matrix product applies the left matrix first")
{
    const tagGMAT2 scale = {2, 0, 0, 3, 0, 0};
    const tagGMAT2 shift = {1, 0, 0, 1, 10, 20};
    // (1, 1) is scaled to (2, 3) and then shifted to (12, 23). The other order would give (22,
    // 63).
    const tagGPOINT p = ima::Apply(ima::Multiply(scale, shift), tagGPOINT{1, 1});
    CHECK(p.x == 12);
    CHECK(p.y == 23);
    tagGMAT2 inv;
    // Swaps the axes with unequal factors, so a mix-up of m12 and m21 in the inverse would show:
    // (3, -4) goes to (13, 10) and must return.
    const tagGMAT2 m = {0, 1, -2, 0, 5, 7};
    REQUIRE(ima::Invert(m, inv));
    const tagGPOINT back = ima::Apply(inv, ima::Apply(m, tagGPOINT{3, -4}));
    CHECK(back.x == Approx(3));
    CHECK(back.y == Approx(-4));
    // The rows are multiples of each other and the determinant is 1 * 4 - 2 * 2 = 0, so there is
    // no inverse.
    CHECK_FALSE(ima::Invert(tagGMAT2{1, 2, 2, 4, 0, 0}, inv));
}

TEST_CASE("mapping modes map page units to pixels and back")
{
    Canvas c(10, 10);
    CGDC& g = c.gdc;
    struct Case {
        int mode;
        POINT winOrg, winExt, vpOrg, vpExt;
        POINT page, device;
    } cases[] = {
        {MM_TEXT, {0, 0}, {1, 1}, {0, 0}, {1, 1}, {7, 9}, {7, 9}},
        {MM_TEXT, {5, 5}, {1, 1}, {0, 0}, {1, 1}, {7, 9}, {2, 4}},
        // 1000 logical units per inch onto 96 pixels per inch.
        {MM_ANISOTROPIC, {0, 0}, {1000, 1000}, {0, 0}, {96, 96}, {500, 1000}, {48, 96}},
        {MM_ANISOTROPIC, {100, 0}, {1000, -1000}, {10, 50}, {96, 96}, {600, 500}, {58, 2}},
        // Isotropic keeps the smaller scale on both axes.
        {MM_ISOTROPIC, {0, 0}, {100, 100}, {0, 0}, {50, 200}, {100, 100}, {50, 50}},
        // Fixed modes: y upwards, 96 pixels per inch.
        {MM_LOENGLISH, {0, 0}, {1, 1}, {0, 0}, {1, 1}, {100, -200}, {96, 192}},
    };
    // In the second anisotropic case x is (600 - 100) * 96 / 1000 + 10 = 58 and y is 500 * 96 /
    // -1000 + 50 = 2, the negative extent turning the axis over.
    for (const Case& k : cases) {
        CAPTURE(k.mode, k.page.x, k.page.y);
        g.SetMapMode(k.mode);
        g.SetWindow(&k.winOrg, &k.winExt);
        g.SetViewport(&k.vpOrg, &k.vpExt);
        POINT p = k.page;
        REQUIRE(g.LogToDev(&p, 1));
        CHECK(p.x == k.device.x);
        CHECK(p.y == k.device.y);
        // Converts the same point back in place. The page points are chosen to land on whole
        // pixels, otherwise rounding could keep them from returning exactly.
        REQUIRE(g.DevToLog(&p, 1));
        CHECK(p.x == k.page.x);
        CHECK(p.y == k.page.y);
    }
    POINT ext;
    g.GetWindow(nullptr, &ext);
    CHECK(ext.x == 1);
}

TEST_CASE("the transform stack nests and SetCTM applies the object matrix first")
{
    Canvas c(10, 10);
    CGDC& g = c.gdc;
    const tagGMAT2 shift = {1, 0, 0, 1, 10, 0};
    const tagGMAT2 twice = {2, 0, 0, 2, 0, 0};
    tagGPOINT d;
    REQUIRE(g.PushCTM());
    REQUIRE(g.SetCTM(shift, 1));
    REQUIRE(g.PushCTM());
    REQUIRE(g.SetCTM(twice, 1));
    g.Eval(tagGPOINT{1, 1}, d);
    CHECK(d.x == 12);  // scaled first, then shifted
    CHECK(d.y == 2);
    REQUIRE(g.PopCTM());
    // The pop takes away the scaling alone, and the outer shift still moves 1 to 11.
    g.Eval(tagGPOINT{1, 1}, d);
    CHECK(d.x == 11);
    CHECK(d.y == 1);
    REQUIRE(g.PopCTM());
    g.Eval(tagGPOINT{1, 1}, d);
    CHECK(d.x == 1);
    CHECK_FALSE(g.PopCTM());
    // A mode the call does not know is refused.
    CHECK_FALSE(g.SetCTM(shift, 7));
    REQUIRE(g.SetCTM(twice, 0));
    g.Eval(tagGPOINT{1, 1}, d);
    CHECK(d.x == 2);
}

TEST_CASE("a full transform stack refuses the push")
{
    Canvas c(4, 4);
    // The 3 is the depth of the transform stack: three pushes fit and the fourth fails. The failed
    // push takes no place, so a single pop makes room again.
    CGDC g(ImaCreateHdcGDC(c.dc, IMA_GDC_MEMORY, 3, 0));
    for (int i = 0; i < 3; ++i)
        REQUIRE(g.PushCTM());
    CHECK_FALSE(g.PushCTM());
    REQUIRE(g.PopCTM());
    CHECK(g.PushCTM());
}

TEST_CASE("PushGDC and PopGDC keep attributes, mapping and clipping")
{
    Canvas c(4, 4);
    CGDC& g = c.gdc;
    g.SetLineColor(RGB(1, 2, 3));
    g.SetTextHeight(30);
    REQUIRE(g.PushGDC());
    g.SetLineColor(RGB(9, 9, 9));
    g.SetTextHeight(5);
    g.SetMapMode(MM_LOMETRIC);
    const tagGRECT clip = {0, 0, 1, 1};
    g.SetClipRect(&clip);
    REQUIRE(g.PopGDC());
    CHECK(g.GetLineColor() == RGB(1, 2, 3));
    CHECK(g.GetTextHeight() == 30);
    CHECK(g.GetMapMode() == MM_TEXT);
    CImaPolygon p;
    g.GetClipPolygon(p);
    // No clipping was set before the push, and that state reads back as a polygon without
    // contours.
    CHECK(p.GetNumContours() == 0);
    CHECK_FALSE(g.PopGDC());
}

TEST_CASE("a rotated and squeezed rectangle is drawn where the matrix puts it")
{
    Canvas c(100, 100);
    c.gdc.SetFillColor(RGB(255, 0, 0));
    c.gdc.SetLineStyle(PS_NULL);
    // 90 degrees about (50, 50): the bar right of the centre ends up above it.
    const tagGMAT2 rot = {0, -1, 1, 0, 0, 100};
    REQUIRE(c.gdc.PushCTM());
    c.gdc.SetCTM(rot, 1);
    c.gdc.Rectangle(tagGRECT{55, 45, 95, 55});
    c.gdc.PopCTM();
    CHECK(c.Pixel(50, 30) == RGB(255, 0, 0));
    CHECK(c.Pixel(70, 50) == RGB(255, 255, 255));
}

TEST_CASE("device points of every count and start, far points next to near ones, as lround")
{
    const tagGMAT2 m = {0.1, 0.02, -0.03, 0.1, 12.5, -7.25};
    // Every third point lies far off the device, so that points converted together mix both kinds.
    std::vector<tagGPOINT> points;
    for (int i = 0; i < 12; ++i)
        points.push_back(i % 3 == 2 ? tagGPOINT{4e10 * (i - 6), 5} : tagGPOINT{i * 2.5 - 11, 7.5 - i * 1.25});
    // Starting at the second point moves the far points to other places within a group, and the
    // counts from 0 up leave remainders of different lengths.
    for (size_t start = 0; start < 2; ++start)
        for (size_t count = 0; start + count <= points.size(); ++count) {
            // The extra element keeps its marker of -77 only if the conversion stops at count.
            std::vector<POINT> device(count + 1, POINT{-77, -77});
            ima::ToDevice(m, points.data() + start, count, device.data());
            for (size_t i = 0; i < count; ++i) {
                const tagGPOINT p = points[start + i];
                const double x = m.m11 * p.x + m.m21 * p.y + m.dx, y = m.m12 * p.x + m.m22 * p.y + m.dy;
                INFO("start " << start << ", count " << count << ", point " << i);
                CHECK(device[i].x == LONG(std::lround(x)));
                CHECK(device[i].y == LONG(std::lround(y)));
            }
            CHECK(device[count].x == -77);  // nothing written past the points
            CHECK(device[count].y == -77);
        }
}

TEST_CASE("device points round half away from zero, as lround of the transformed point")
{
    const tagGMAT2 matrices[] = {{1, 0, 0, 1, 0, 0}, {0.1, 0.02, -0.03, 0.1, 12.5, -7.25}, {-3, 0, 0, 2, 0.5, -0.5}};
    // Under the identity 0.5 gives 1 and -0.5 gives -1, where rounding half to even would give 0.
    // The neighbours of 2.5 must go to 2 and -3.
    std::vector<tagGPOINT> points = {{0.5, -0.5}, {1.5, -1.5}, {2.4999999999999996, -2.5000000000000004},
                                     {1e9, -1e9}, {3e9, -3e9}, {1e18, 5}, {-0.0, 0.0}};
    for (int i = -200; i <= 200; ++i)
        points.push_back({i * 0.25 + i * 1e-9, i * -0.125});
    for (const tagGMAT2& m : matrices) {
        const std::vector<POINT> device = ima::ToDevice(m, points.data(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const tagGPOINT p = points[i];
            const double x = m.m11 * p.x + m.m21 * p.y + m.dx, y = m.m12 * p.x + m.m22 * p.y + m.dy;
            INFO("point " << i << ": " << x << ", " << y);
            CHECK(device[i].x == LONG(std::lround(x)));
            CHECK(device[i].y == LONG(std::lround(y)));
        }
    }
}
