/*
 * Pins down the conventions of the 2-D and 4x4 matrices: order of steps, products, inversion,
 * decomposition, and conversion to integer points. Plain steps such as Translate act after what
 * the matrix already does, while the Prepend forms act before it. Most tests build a matrix from
 * an identity, send a point through it and compare with a value worked out by hand or with another
 * route to the same result. Tests that depend on the coordinate range hold a CoordLimits object
 * while they convert. The last test also relies on state kept between SetPointRotation and
 * RotatePoints.
 */
#include <cfloat>
#include <cmath>

#include <catch2/catch.hpp>

#include "core/services/AppSettings.h"
#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "tests/support/CoordLimits.h"

namespace {

GMAT2 Identity2()
{
    GMAT2 m;
    m.SetIdentity();
    return m;
}

GMAT3 Identity3()
{
    GMAT3 m;
    m.SetIdentity();
    return m;
}

// The absolute margin matters near zero. A quarter turn leaves a cosine of about 6e-17 instead of
// 0, which a purely relative tolerance would reject.
void CheckPoint(const tagGPOINT& p, double x, double y)
{
    CHECK(p.x == Approx(x).margin(1e-9));
    CHECK(p.y == Approx(y).margin(1e-9));
}

} // namespace

TEST_CASE("2-D matrix steps append or prepend")
{
    struct Case {
        const char* name;
        GMAT2 m;
        GPOINT in, out;
    };
    // Appended steps act in call order: (1, 1) moves to (6, 1) and then scales to (12, 2).
    GMAT2 translateThenScale = Identity2();
    translateThenScale.Translate(5, 0);
    translateThenScale.Scale(2, 2);
    GMAT2 prependTranslate = Identity2();
    prependTranslate.Scale(2, 2);
    // Called last but acting first, so the matrix equals translateThenScale. An appended
    // translation would give (7, 2) instead, as in scaleThenTranslate.
    prependTranslate.PrependTranslate(5, 0);
    GMAT2 scaleThenTranslate = Identity2();
    scaleThenTranslate.Scale(2, 2);
    scaleThenTranslate.Translate(5, 0);
    GMAT2 rotate = Identity2();
    rotate.Rotate(M_PI / 2);
    GMAT2 translateThenRotate = Identity2();
    translateThenRotate.Translate(1, 0);
    translateThenRotate.Rotate(M_PI / 2);
    GMAT2 prependRotate = Identity2();
    prependRotate.Translate(1, 0);
    // The point turns about the origin before it moves: (1, 0) becomes (0, 1) and then (1, 1).
    prependRotate.PrependRotate(M_PI / 2);
    GMAT2 prependScale = Identity2();
    prependScale.Translate(1, 1);
    prependScale.PrependScale(3, 4);

    const Case cases[] = {
        {"translate then scale", translateThenScale, GPOINT(1, 1), GPOINT(12, 2)},
        {"prepend translate on scale", prependTranslate, GPOINT(1, 1), GPOINT(12, 2)},
        {"scale then translate", scaleThenTranslate, GPOINT(1, 1), GPOINT(7, 2)},
        {"rotate a quarter", rotate, GPOINT(1, 0), GPOINT(0, 1)},
        {"translate then rotate", translateThenRotate, GPOINT(0, 0), GPOINT(0, 1)},
        {"rotate before translate", prependRotate, GPOINT(1, 0), GPOINT(1, 1)},
        {"scale before translate", prependScale, GPOINT(1, 1), GPOINT(4, 5)},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        CheckPoint(c.m.TransformPoint(c.in), c.out.x, c.out.y);
    }
}

TEST_CASE("2-D matrix products keep their order")
{
    GMAT2 a(2, 0, 0, 3, 1, 1), b(0, 1, -1, 0, 5, 0);
    const GPOINT p(2, -1);

    GMAT2 ab;
    // The product applies a first and b second. Matrix a takes (2, -1) to (5, -2), and b then
    // works on that result, which is what the stepwise path repeats.
    a.Multiply(&ab, b);
    const tagGPOINT viaProduct = ab.TransformPoint(p);
    const tagGPOINT stepwise = b.TransformPoint(a.TransformPoint(p));
    CheckPoint(viaProduct, stepwise.x, stepwise.y);

    // PostMultiply adds its argument after the current matrix and PreMultiply before it. Both must
    // match Multiply exactly, as the comparison has no margin.
    GMAT2 post = a;
    post.PostMultiply(b);
    CHECK(post == ab);
    GMAT2 pre = b;
    pre.PreMultiply(a);
    CHECK(pre == ab);

    CHECK(Identity2().IsIdentity());
    CHECK_FALSE(a.IsIdentity());
    CHECK(Identity2() == GMAT2(1, 0, 0, 1, 0, 0));

    // Points may be transformed in place.
    tagGPOINT pts[2] = {p, GPOINT(0, 0)};
    // Source and destination are the same array, so a point's x must not be overwritten before its
    // y has been computed from it.
    ab.TransformPoints(pts, pts, 2);
    CheckPoint(pts[0], viaProduct.x, viaProduct.y);
    GPOINT q = p;
    ab.TransformPointInPlace(q);
    CheckPoint(q, viaProduct.x, viaProduct.y);
}

TEST_CASE("2-D inversion and its singular cases")
{
    // Invertibility is judged with a tolerance, not by comparing with zero. The third matrix has
    // determinant 1 * 4 - 2 * 2 = 0, but the fourth, with about 1e-7, must be refused too.
    struct Case {
        GMAT2 m;
        bool invertible;
    } cases[] = {
        {GMAT2(2, 0, 0, 2, 4, 6), true},
        {GMAT2(0, 1, -1, 0, 3, 4), true},
        {GMAT2(1, 2, 2, 4, 0, 0), false},
        {GMAT2(1, 1, 1, 1.0000001, 0, 0), false},
        {GMAT2(0, 0, 0, 0, 1, 1), false},
    };
    for (const Case& c : cases) {
        // The nines are a marker: a refused inversion must leave the destination unchanged.
        GMAT2 inv(9, 9, 9, 9, 9, 9);
        CHECK(bool(c.m.Invert(&inv)) == c.invertible);
        if (!c.invertible) {
            CHECK(inv == GMAT2(9, 9, 9, 9, 9, 9));
            continue;
        }
        GMAT2 product;
        c.m.Multiply(&product, inv);
        CheckPoint(product.TransformPoint(GPOINT(7, -3)), 7, -3);
    }

    GMAT2 inv;
    REQUIRE(GMAT2(2, 0, 0, 2, 4, 6).Invert(&inv));
    // Undoing p * 2 + (4, 6) means p * 0.5 - (2, 3), so the translation is scaled as well as
    // negated.
    CHECK(inv == GMAT2(0.5, 0, 0, 0.5, -2, -3));
}

TEST_CASE("decomposition inverts composition")
{
    // The scales are all positive because a round trip is not unique otherwise: scaling by (-1,
    // -1) is the same matrix as a half turn.
    struct Case {
        double tx, ty, sx, sy, angle, shear;
    } cases[] = {
        {3, 4, 2, 5, 0.3, 0.25},
        {-10, 0, 1, 1, -2.5, 0},
        {0, 7, 0.5, 3, 3.0, -1.5},
    };
    for (const Case& c : cases) {
        GMAT2 m;
        m.Compose(GPOINT(c.tx, c.ty), GPOINT(c.sx, c.sy), c.angle, c.shear);
        tagGPOINT t, s;
        double angle, shear;
        REQUIRE(m.Decompose(&t, &s, &angle, &shear));
        CheckPoint(t, c.tx, c.ty);
        CheckPoint(s, c.sx, c.sy);
        CHECK(angle == Approx(c.angle));
        CHECK(shear == Approx(c.shear).margin(1e-12));
        CHECK(m.GetRotation() == Approx(c.angle));
        // Each output is optional, so a caller may pass null for the parts it does not need.
        CHECK(m.Decompose(NULL, NULL, NULL, NULL));
    }

    double angle = 42;
    // A singular matrix cannot be decomposed, and the outputs keep their old values.
    CHECK_FALSE(GMAT2(1, 2, 2, 4, 0, 0).Decompose(NULL, NULL, &angle, NULL));
    CHECK(angle == 42);
    // A first row this short is treated as having no direction. The angle is 0, although the two
    // equal components alone would suggest pi / 4.
    CHECK(GMAT2(1e-7, 1e-7, 0, 1, 0, 0).GetRotation() == 0);
}

TEST_CASE("rectangle-to-rectangle transforms")
{
    CoordLimits limits;
    auto rect = [](double l, double t, double r, double b) {
        GRECT g;
        g.SetRect(l, t, r, b);
        return g;
    };
    // A zero-width target grows by one unit, so x = 10 lands on 101. At the coordinate limit it
    // grows to the left, from 119999 to 120000, to stay in range. A zero-width source gets scale 1
    // on that axis: x = 6 is one unit from 5 and lands on 51.
    struct Case {
        const char* name;
        GRECT from, to;
        GPOINT in, out;
    } cases[] = {
        {"zero-width target is widened", rect(0, 0, 10, 10), rect(100, 100, 100, 120), GPOINT(10, 10),
         GPOINT(101, 120)},
        {"plain scaling", rect(0, 0, 10, 10), rect(100, 100, 120, 150), GPOINT(5, 5), GPOINT(110, 125)},
        {"both normalised", rect(10, 10, 0, 0), rect(120, 150, 100, 100), GPOINT(0, 0),
         GPOINT(100, 100)},
        {"zero-width source keeps scale 1", rect(5, 0, 5, 10), rect(50, 0, 70, 20), GPOINT(6, 10),
         GPOINT(51, 20)},
        {"target at the largest coordinate widens leftward", rect(0, 0, 10, 10),
         rect(120000, 0, 120000, 10), GPOINT(10, 0), GPOINT(120000, 0)},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        GMAT2 m;
        GetRectToRectTransform(c.from, c.to, &m);
        CheckPoint(m.TransformPoint(c.in), c.out.x, c.out.y);
    }
}

TEST_CASE("conversion of transformed points to page integers")
{
    CoordLimits limits;
    const GMAT2 m(1, 0, 0, 1, 0.5, -0.5);
    const GPOINT in[] = {GPOINT(0, 0), GPOINT(1.2, -1.2), GPOINT(500000, -500000)};
    POINT out[3];
    // Halves round away from zero, 0.5 to 1 and -0.5 to -1, and 1.7 becomes 2. Values beyond the
    // coordinate range, such as 500000.5, are clamped to its limit.
    m.TransformToPoints(in, out, 3);
    CHECK((out[0].x == 1 && out[0].y == -1));
    CHECK((out[1].x == 2 && out[1].y == -2));
    CHECK((out[2].x == 120000 && out[2].y == -120000));

    GMAT3 m3;
    m3.SetFromGMAT2(m);
    POINT out3[3];
    // The 4x4 path must round and clamp exactly as the 2-D path does.
    m3.TransformToPoints(in, out3, 3);
    for (int i = 0; i < 3; i++) {
        CHECK(out3[i].x == out[i].x);
        CHECK(out3[i].y == out[i].y);
    }
}

TEST_CASE("4x4 matrix steps")
{
    struct Case {
        const char* name;
        GMAT3 m;
        tagGPOINT3 in, out;
    };
    GMAT3 translate = Identity3();
    translate.Scale(2, 3, 4);
    translate.Translate(1, 2, 3);
    GMAT3 prependTranslate = Identity3();
    prependTranslate.Scale(2, 3, 4);
    // The translation acts first, so (1, 1, 1) becomes (2, 3, 4) and then scales to (4, 9, 16).
    prependTranslate.PrependTranslate(1, 2, 3);
    GMAT3 prependScale = Identity3();
    prependScale.Translate(1, 2, 3);
    prependScale.PrependScale(2, 3, 4);
    GMAT3 rx = Identity3(), ry = Identity3(), rz = Identity3();
    rx.RotateX(M_PI / 2);
    ry.RotateY(M_PI / 2);
    rz.RotateZ(M_PI / 2);
    GMAT3 perspective = Identity3();
    // W becomes z / 5, so the point (2, 4, 10) has W = 2 and is divided down to (1, 2, 5).
    perspective.PrependPerspective(5);
    GMAT3 concat = Identity3();
    concat.Translate(10, 0, 0);
    GMAT3 scale = Identity3();
    scale.Scale(2, 2, 2);
    // Concat puts its argument in front, unlike PostMultiply of the 2-D matrix. (1, 1, 1) doubles
    // and then moves to x = 12; the other order would give 22.
    concat.Concat(scale);

    const Case cases[] = {
        {"scale then translate", translate, {1, 1, 1}, {3, 5, 7}},
        {"translate before scale", prependTranslate, {1, 1, 1}, {4, 9, 16}},
        {"scale before translate", prependScale, {1, 1, 1}, {3, 5, 7}},
        {"x rotation turns y toward z", rx, {0, 1, 0}, {0, 0, 1}},
        {"y rotation turns z toward x", ry, {0, 0, 1}, {1, 0, 0}},
        {"z rotation turns x toward y", rz, {1, 0, 0}, {0, 1, 0}},
        {"perspective divides by z / d", perspective, {2, 4, 10}, {1, 2, 5}},
        {"concatenated matrix acts first", concat, {1, 1, 1}, {12, 2, 2}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        const tagGPOINT3 p = c.m.TransformPoint3Copy(c.in);
        CHECK(p.x == Approx(c.out.x).margin(1e-9));
        CHECK(p.y == Approx(c.out.y).margin(1e-9));
        CHECK(p.z == Approx(c.out.z).margin(1e-9));
    }
}

TEST_CASE("4x4 matrix products, conversions and the view matrix")
{
    GMAT2 a2(2, 1, -1, 3, 5, 6);
    GMAT3 a;
    a.SetFromGMAT2(a2);
    const GPOINT p(1.5, -2);
    tagGPOINT q;
    a.Transform(&p, &q, 1);
    const tagGPOINT q2 = a2.TransformPoint(p);
    CheckPoint(q, q2.x, q2.y);

    GMAT3 b = Identity3();
    b.RotateZ(0.7);
    b.Translate(1, 2, 3);
    GMAT3 ab;
    // Multiply returns its destination pointer, so the result can be used directly in a larger
    // expression.
    CHECK(a.Multiply(&ab, b) == &ab);
    tagGPOINT viaProduct, stepwise;
    ab.Transform(&p, &viaProduct, 1);
    // Passing the intermediate point as 2-D loses nothing, since b only turns about Z and
    // translates, and its x and y do not depend on z.
    b.Transform(&q, &stepwise, 1);
    CheckPoint(viaProduct, stepwise.x, stepwise.y);

    const tagGPOINT3 p3 = {1, 2, 3};
    tagGPOINT3 r3;
    tagGPOINT r2;
    POINT ri;
    b.TransformPoint3(&p3, &r3, 1);
    b.TransformPoint3To2(&p3, &r2, 1);
    CheckPoint(r2, r3.x, r3.y);
    CoordLimits limits;
    b.TransformPoint3ToPoints(&p3, &ri, 1);
    CHECK(ri.x == std::lround(r3.x));
    CHECK(ri.y == std::lround(r3.y));
    tagGPOINT3 inPlace = p3;
    b.TransformPoint3InPlace(inPlace);
    CHECK(inPlace.z == r3.z);

    const POINT ip = {3, 4};
    tagGPOINT fromInt;
    b.TransformFromPoints(&ip, &fromInt, 1);
    const GPOINT dp(3, 4);
    tagGPOINT fromDouble;
    b.Transform(&dp, &fromDouble, 1);
    CHECK(fromInt == fromDouble);

    // The view rows, applied first to an identity.
    GMAT3 v = Identity3();
    v.PrependView(0, 0, 7);
    // Points are row vectors, so the last row is the image of the origin and the first three are
    // the images of the axes. The x axis turns to -y, y to x and z to -z, and the origin moves to
    // z = 7.
    const double expected[4][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 7, 1}};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            CHECK(v.m[r][c] == Approx(expected[r][c]).margin(1e-12));

    CHECK(Identity3().IsIdentity());
    CHECK_FALSE(v.IsIdentity());
    CHECK(GMAT3(v) == v);
}

TEST_CASE("the perspective divide never divides by zero")
{
    GMAT3 m = Identity3();
    // Column 3 yields W. Clearing it makes W zero for any input point, which forces the
    // replacement by DBL_MIN.
    for (auto& row : m.m)
        row[3] = 0;
    const GPOINT in[] = {GPOINT(1, -1), GPOINT(0, 0)};
    tagGPOINT out[2];
    m.Transform(in, out, 2);
    CHECK(out[0].x == 1 / DBL_MIN);
    CHECK(out[0].y == -1 / DBL_MIN);
    // Dividing by DBL_MIN keeps the origin at 0, where 0 / 0 would have produced a NaN.
    CHECK(out[1].x == 0);

    // A tiny negative W becomes +DBL_MIN as well, and so does a W that is not a number.
    m.m[3][3] = -1e-320;
    m.Transform(in, out, 1);
    CHECK(out[0].x == 1 / DBL_MIN);
    // Comparisons with NaN are false, so the guard must keep W only when it is proven large
    // enough; a check for "too small" would let NaN through.
    m.m[3][3] = NAN;
    m.Transform(in, out, 1);
    CHECK(out[0].x == 1 / DBL_MIN);
}

TEST_CASE("affine inversion of 4x4 matrices")
{
    GMAT3 m = Identity3();
    m.Scale(2, 3, 4);
    m.RotateZ(0.4);
    m.RotateX(-1.1);
    m.Translate(5, -6, 7);
    GMAT3 inv;
    REQUIRE(m.InvertAffine(&inv));
    GMAT3 product;
    m.Multiply(&product, inv);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            CHECK(product.m[r][c] == Approx(r == c ? 1 : 0).margin(1e-12));

    GMAT3 singular = Identity3();
    // Flattening z makes the determinant zero. The destination starts as an identity, so it must
    // still be one after the refusal.
    singular.Scale(1, 1, 0);
    GMAT3 untouched = Identity3();
    CHECK_FALSE(singular.InvertAffine(&untouched));
    CHECK(untouched.IsIdentity());
}

TEST_CASE("rotation of page points about a centre")
{
    CoordLimits limits;
    // Angles are in tenths of a degree, and a positive quarter turn takes +x to -y, opposite to
    // GMAT2::Rotate. About (100, 100), the point (200, 100) has offset (100, 0), which becomes (0,
    // -100) and gives (100, 0).
    struct Case {
        int angle, cx, cy;
        POINT in, out;
    } cases[] = {
        {900, 0, 0, {1000, 0}, {0, -1000}},
        {900, 100, 100, {200, 100}, {100, 0}},
        {1800, 0, 0, {3, -4}, {-3, 4}},
        {-900, 0, 0, {1000, 0}, {0, 1000}},
        {0, 5, 5, {7, 9}, {7, 9}},
    };
    for (const Case& c : cases) {
        // Stores the angle and centre that the following RotatePoints call uses, so it must come
        // first.
        SetPointRotation(c.angle, c.cx, c.cy);
        POINT p = c.in;
        RotatePoints(&p, 1);
        CHECK(p.x == c.out.x);
        CHECK(p.y == c.out.y);
    }
}
