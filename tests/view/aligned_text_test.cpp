/*
 * Checks DrawAlignedText and DrawRotatedMarkers in three ways: by the box that is reported, by the
 * pixels that land on a small DIB, and by the matrices set on the context. DrawAlignedText with a
 * box pointer measures and draws nothing; without one it draws, so a test can measure first and
 * then compare the ink. RecordingGDC logs the matrices and passes them on, so drawing still works.
 * Tests of a refused push build the context with room for one push and use it up first.
 */
#include <catch2/catch.hpp>
#include <cmath>
#include <vector>
#include "Fixture.h"
#include "tests/support/Reports.h"

namespace {

// Records every matrix set on the context.
class RecordingGDC : public CHdcGDC {
public:
    using CHdcGDC::CHdcGDC;
    BOOL SetCTM(const tagGMAT2& m, int mode) override
    {
        // Logged before the base call, so a matrix that the base refuses would show up here too.
        matrices.push_back(m);
        modes.push_back(mode);
        return CHdcGDC::SetCTM(m, mode);
    }
    std::vector<tagGMAT2> matrices;
    std::vector<int> modes;
};

void CheckMatrix(const tagGMAT2& m, const tagGMAT2& e)
{
    CHECK(m.m11 == Approx(e.m11));
    // Approx is relative to the expected value, so an entry expected to be 0 needs an absolute
    // margin.
    CHECK(m.m12 == Approx(e.m12).margin(1e-12));
    CHECK(m.m21 == Approx(e.m21).margin(1e-12));
    CHECK(m.m22 == Approx(e.m22));
    CHECK(m.dx == Approx(e.dx).margin(1e-9));
    CHECK(m.dy == Approx(e.dy).margin(1e-9));
}

}  // namespace

TEST_CASE("aligned text boxes follow the bounds and the alignment")
{
    DibCanvas c(10, 10);
    CMapGDC& g = *c.gdc;
    g.SetTextHeight(40);
    tagGRECT b;
    REQUIRE(g.MTXGetTextBounds("Text", b, nullptr));
    const double s = 2.0;
    // Text bounds have y running up and the page has y running down, and the scale divides x
    // alone. For LEFT and TOP, x = 100 - b.left / 2, so box.left = b.left / 2 + x = 100, and
    // box.top = 200 + b.top - b.top = 200: the box's corner sits on the anchor.
    struct Case {
        WORD align;
        double x, y;  // the anchor's move
    } cases[] = {
        {IMA_ALIGN_LEFT | IMA_ALIGN_TOP, -b.left / s, b.top},
        {IMA_ALIGN_CENTER | IMA_ALIGN_BOTTOM, -((b.right + b.left) / 2) / s, b.bottom},
        {IMA_ALIGN_RIGHT | IMA_ALIGN_VCENTER, -b.right / s, (b.top + b.bottom) / 2},
    };
    for (const Case& k : cases) {
        CAPTURE(k.align);
        g.SetTextAlignment(k.align);
        tagGRECT box;
        REQUIRE(g.DrawAlignedText(tagGPOINT{100, 200}, "Text", 0, s, &box));
        const double x = 100 + k.x, y = 200 + k.y;
        CHECK(box.left == Approx(b.left / s + x));
        CHECK(box.right == Approx(b.right / s + x));
        CHECK(box.top == Approx(y - b.top));
        CHECK(box.bottom == Approx(y - b.bottom));
    }
    CHECK(c.InkBox().right < 0);  // nothing drawn
}

TEST_CASE("a turned text's box holds the turned bounds")
{
    DibCanvas c(10, 10);
    CMapGDC& g = *c.gdc;
    g.SetTextHeight(40);
    tagGRECT b, box;
    REQUIRE(g.MTXGetTextBounds("Text", b, nullptr));
    g.SetTextAlignment(IMA_ALIGN_LEFT | IMA_ALIGN_TOP);
    // A quarter turn: the text runs up the page from the anchor.
    REQUIRE(g.DrawAlignedText(tagGPOINT{0, 0}, "Text", 90, 1, &box));
    // Width and height change places under the quarter turn. The alignment applies to the turned
    // box, so its left and top edges are the ones that meet the anchor at 0.
    CHECK(box.right - box.left == Approx(b.top - b.bottom));
    CHECK(box.bottom - box.top == Approx(b.right - b.left));
    CHECK(box.left == Approx(0).margin(1e-9));
    CHECK(box.top == Approx(0).margin(1e-9));
}

TEST_CASE("aligned text lands where its box says")
{
    struct {
        WORD align;
        double angle;
    } cases[] = {{IMA_ALIGN_RIGHT | IMA_ALIGN_BOTTOM, 0}, {IMA_ALIGN_CENTER | IMA_ALIGN_VCENTER, 0},
                 {IMA_ALIGN_LEFT | IMA_ALIGN_TOP, 90}, {IMA_ALIGN_CENTER | IMA_ALIGN_VCENTER, 30}};
    for (const auto& k : cases) {
        CAPTURE(k.align, k.angle);
        DibCanvas c(200, 200);
        CMapGDC& g = *c.gdc;
        g.SetTextHeight(30);
        g.SetTextAlignment(k.align);
        tagGRECT box;
        // Measured on the still blank canvas, then drawn with the same arguments. The checks below
        // allow one pixel on each side for rounding to the grid.
        REQUIRE(g.DrawAlignedText(tagGPOINT{100, 100}, "EHE", k.angle, 1, &box));
        REQUIRE(g.DrawAlignedText(tagGPOINT{100, 100}, "EHE", k.angle, 1));
        CHECK(g.GetTextAlignment() == k.align);
        const RECT ink = c.InkBox();
        REQUIRE(ink.right >= ink.left);
        CHECK(ink.left >= box.left - 1);
        CHECK(ink.right <= box.right + 1);
        CHECK(ink.top >= box.top - 1);
        CHECK(ink.bottom <= box.bottom + 1);
    }
}

TEST_CASE("an alignment without a horizontal part or on the baseline is an internal error")
{
    DibCanvas c(10, 10);
    ReportCapture log{MSG_LEVEL_ERROR};
    tagGRECT box;
    for (WORD align : {WORD(0x0001), WORD(IMA_ALIGN_LEFT | IMA_ALIGN_BASELINE), WORD(0x0400 | IMA_ALIGN_TOP)}) {
        CAPTURE(align);
        c.gdc->SetTextAlignment(align);
        CHECK(ThrowsUserException([&] { c.gdc->DrawAlignedText(tagGPOINT{5, 5}, "x", 0, 1, &box); }));
        CHECK(ThrowsUserException([&] { c.gdc->DrawAlignedText(tagGPOINT{5, 5}, "x", 0, 1); }));
    }
    // Three alignments, each refused once when measuring and once when drawing, make 6 reports.
    CHECK(log.Count("Internal Error") == 6);
    CHECK(c.InkBox().right < 0);
}

TEST_CASE("aligned text at angle 0 and scale 1 leaves the transform stack alone")
{
    StartImaging();
    DibCanvas c(100, 60);
    RecordingGDC g(c.dc, IMA_GDC_MEMORY, 1, 0);
    g.SetTextHeight(20);
    g.SetTextAlignment(IMA_ALIGN_LEFT | IMA_ALIGN_TOP);
    REQUIRE(g.PushCTM());  // the stack is now full
    // Succeeds on a full stack because upright, unscaled text needs no matrix. The two calls
    // further down need a push, which is refused, so they return false before a matrix is set.
    CHECK(g.DrawAlignedText(tagGPOINT{10, 10}, "Hi", 0, 1));
    CHECK(g.matrices.empty());
    CHECK(c.InkBox().right >= 0);
    CHECK_FALSE(g.DrawAlignedText(tagGPOINT{10, 10}, "Hi", 0, 2));
    CHECK_FALSE(g.DrawAlignedText(tagGPOINT{10, 10}, "Hi", 45, 1));
    CHECK(g.matrices.empty());
}

TEST_CASE("rotated markers use one matrix per point that keeps the point fixed")
{
    StartImaging();
    DibCanvas c(100, 100);
    RecordingGDC g(c.dc, IMA_GDC_MEMORY, 0, 0);
    const tagGPOINT pts[2] = {{20, 30}, {60, 70}};
    const double s = 2;
    REQUIRE(g.DrawRotatedMarkers(pts, 2, 0, s));
    REQUIRE(g.matrices.size() == 2);
    // With scale 2, x is halved and dx makes up for it: 20 * 0.5 + 10 = 20 for the first point and
    // 60 * 0.5 + 30 = 60 for the second.
    CheckMatrix(g.matrices[0], tagGMAT2{0.5, 0, 0, 1, 20 - 10, 0});
    CheckMatrix(g.matrices[1], tagGMAT2{0.5, 0, 0, 1, 60 - 30, 0});
    g.matrices.clear();
    REQUIRE(g.DrawRotatedMarkers(pts, 1, 30, s));
    const double a = M_PI / 6, cs = std::cos(a), sn = std::sin(a);
    REQUIRE(g.matrices.size() == 1);
    CheckMatrix(g.matrices[0], tagGMAT2{cs / s, sn, -sn / s, cs, (30 * sn - 20 * cs) / s + 20, 30 - 20 * sn - 30 * cs});
    for (int mode : g.modes)
        CHECK(mode == 1);
    tagGMAT2 ctm;
    g.GetCTM(ctm);
    // A matrix left behind would show here as cos(30 degrees) / 2, about 0.43.
    CHECK(ctm.m11 == 1);  // every push popped
    // The matrix leaves the marker's own point where it is.
    const tagGMAT2& m = g.matrices[0];
    CHECK(m.m11 * 20 + m.m21 * 30 + m.dx == Approx(20));
    CHECK(m.m12 * 20 + m.m22 * 30 + m.dy == Approx(30));
}

TEST_CASE("a squeezed marker is narrower than it is high")
{
    StartImaging();
    DibCanvas c(100, 100);
    c.gdc->SetMarkerSize(40);
    c.gdc->SetMarkerColor(RGB(0, 0, 0));
    c.gdc->SetMarkerLineColor(RGB(0, 0, 0));
    const tagGPOINT p = {50, 50};
    REQUIRE(c.gdc->DrawRotatedMarkers(&p, 1, 0, 2));
    const RECT ink = c.InkBox();
    // Size 40 with scale 2 gives a width of 40 / 2 = 20, while the height stays 40.
    CHECK(ink.right - ink.left == Approx(20).margin(2));
    CHECK(ink.bottom - ink.top == Approx(40).margin(2));
    CHECK((ink.left + ink.right) / 2 == Approx(50).margin(1));
}

TEST_CASE("a refused push ends the rotated markers with false")
{
    StartImaging();
    DibCanvas c(10, 10);
    RecordingGDC g(c.dc, IMA_GDC_MEMORY, 1, 0);
    REQUIRE(g.PushCTM());
    const tagGPOINT p = {5, 5};
    // The push comes before SetCTM, so a refusal leaves the matrix log empty as well.
    CHECK_FALSE(g.DrawRotatedMarkers(&p, 1, 10, 1));
    CHECK(g.matrices.empty());
}
