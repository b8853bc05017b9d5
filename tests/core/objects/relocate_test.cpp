/*
 * Checks the geometry calls that move, rescale or thin out display objects. Shape is a bare object
 * for the transform tests, while DL_Point, DL_Area and DL_Curve serve where real vertices matter.
 * Vertex arrays come from Block: those given to an object are left to it, and the separate copies
 * passed by address are freed by the test. A coordinate of DBL_MAX marks a vertex that could not
 * be converted.
 */
#include "core/services/AppSettings.h"
#include "core/objects/DisplayObject.h"
#include "core/services/Memory.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include <catch2/catch.hpp>
#include <cfloat>
#include <vector>

namespace {

// A concrete DisplayObject whose overrides do nothing, so that what the tests see comes from the
// base class's own transform code.
class Shape : public DisplayObject
{
public:
    explicit Shape(RECT r = {0, 0, 10, 10}) : DisplayObject(DO_AREA) { m_rect = r; }
    DisplayObject* Clone(DisplayList*) override { return NULL; }
    BOOL IsTypeVisible() override { return TRUE; }
    void ApplyTypeVisibility() override {}
    void Draw(CGDC*) override {}
    CString* GetTypeName(CString* out) override { return out; }
    int GetPropertyText(int, CString&, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*) override { return 0; }
    void DeselectIfTypeHidden() override {}
    BOOL CollectIfLabelled(RelinkTable*, DWORD) override { return TRUE; }
    void RelinkLabels(RelinkTable*, int*) override {}
};

// One such coordinate is enough to make a vertex unusable: the cases below use {X, 0} and {0, X}
// as well as {X, X}.
const double X = DBL_MAX;

// Copies the points into a MemAlloc block, the kind that MemSize and MemFree take below. The
// storage of a std::vector would not do for an array that the called code may replace.
tagGPOINT* Block(const std::vector<tagGPOINT>& points)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
    for (size_t i = 0; i < points.size(); ++i)
        v[i] = points[i];
    return v;
}

std::vector<tagGPOINT> Points(const tagGPOINT* v, int n)
{
    return std::vector<tagGPOINT>(v, v + n);
}

// Compares without a tolerance: the expected points are whole numbers that are copied, not
// calculated.
bool Same(const std::vector<tagGPOINT>& a, const std::vector<tagGPOINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

} // namespace

TEST_CASE("Scaling about a point", "[relocate]")
{
    Shape s;
    const tagGPOINT from = {10, 10}, to = {100, 50};
    const double unit[2] = {1.0, 1.0};
    // With a factor of 1 on both axes the call succeeds but creates no transform, although from
    // and to differ.
    CHECK(s.ScaleAbout(unit, &from, &to));
    CHECK(s.m_pTransform == NULL);

    const double scale[2] = {2.0, 3.0};
    CHECK(s.ScaleAbout(scale, &from, &to));
    REQUIRE(s.m_pTransform);
    GMAT2 m = *s.m_pTransform;
    CHECK(m.TransformPoint(from).x == Approx(100));
    CHECK(m.TransformPoint(from).y == Approx(50));
    // One unit past from on each axis lands 2 and 3 units past to: 100 + 1 * 2 = 102 and 50 + 1 *
    // 3 = 53.
    CHECK(m.TransformPoint({11, 11}).x == Approx(102));
    CHECK(m.TransformPoint({11, 11}).y == Approx(53));
}

TEST_CASE("Rebasing a transform on an anchor", "[relocate]")
{
    const tagGPOINT anchor = {50, 20};
    Shape s;
    // FALSE is expected twice: here without a transform, and below for a pure shift, which
    // rebasing reduces to the identity.
    CHECK_FALSE(s.RebaseTransform(&anchor));
    CHECK(s.m_pTransform == NULL);

    GMAT2 shift;
    shift.SetIdentity();
    shift.Translate(30, -40);
    s.Transform(&shift, DOT_REPLACE, 1.0, FALSE, FALSE);
    CHECK_FALSE(s.RebaseTransform(&anchor));
    REQUIRE(s.m_pTransform);
    CHECK(s.m_pTransform->IsIdentity());

    GMAT2 turn;
    turn.SetIdentity();
    turn.Scale(2, 2);
    turn.Rotate(0.5);
    turn.Translate(1000, 1000);
    s.Transform(&turn, DOT_REPLACE, 1.0, FALSE, FALSE);
    CHECK(s.RebaseTransform(&anchor));
    const GMAT2 m = *s.m_pTransform;
    // Rebasing keeps the scale and rotation, as m11 and m12 show, and picks the offset so that the
    // anchor maps onto itself in spite of the shift by 1000.
    CHECK(m.TransformPoint(anchor).x == Approx(50));
    CHECK(m.TransformPoint(anchor).y == Approx(20));
    CHECK(m.m11 == Approx(turn.m11));
    CHECK(m.m12 == Approx(turn.m12));
}

TEST_CASE("The farthest vertex", "[relocate]")
{
    DL_Point point;
    point.m_position = {5, 5};
    tagGPOINT out = {-1, -1};
    const tagGPOINT same = {5, 5};
    CHECK(point.GetFarthestVertex(&same, &out));
    // The only position is the reference point itself, at distance 0. The call still succeeds, but
    // out keeps its old value.
    CHECK(out.x == -1);

    DL_Area area;
    area.m_pVertices = Block({{0, 0}, {10, 0}, {10, 30}, {0, 0}});
    area.m_nVertices = 4;
    area.m_nContours = 1;
    const tagGPOINT origin = {0, 0};
    CHECK(area.GetFarthestVertex(&origin, &out));
    // The squared distances from the origin are 0, 100, 1000 and 0, so (10, 30) wins.
    CHECK(out.x == 10);
    CHECK(out.y == 30);

    Shape none;
    // Shape does not override this method, so the FALSE is the base class's answer for an object
    // without vertices.
    CHECK_FALSE(none.GetFarthestVertex(&origin, &out));
}

TEST_CASE("Dropping vertices a projection could not convert", "[relocate]")
{
    // Corners of one ring. In the second case the first and the last vertex both go, which leaves
    // B, C, D, E open, so B is repeated at the end: 4 + 1 = 5 points.
    const tagGPOINT A = {0, 0}, B = {10, 0}, C = {10, 10}, D = {5, 15}, E = {0, 10};
    struct Case {
        const char* name;
        std::vector<tagGPOINT> in;
        std::vector<tagGPOINT> out;
    } cases[] = {
        {"one vertex inside the ring", {A, {X, 0}, C, D, E, A}, {A, C, D, E, A}},
        {"both ends: closed again", {{X, 0}, B, C, D, E, {0, X}}, {B, C, D, E, B}},
        {"an unclosed ring grows by its closing vertex", {A, B, C, D}, {A, B, C, D, A}},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        DL_Area area;
        area.m_pVertices = Block(c.in);
        area.m_nVertices = (UINT)c.in.size();
        area.m_nContours = 1;
        // A second copy, because the call edits two arrays in step: the area's own and the one
        // passed by address. Both must end up equal.
        tagGPOINT* vertices = Block(c.in);
        int count = (int)c.in.size();
        CHECK(area.DropUnprojectableVertices(&vertices, &count));
        CHECK(Same(Points(vertices, count), c.out));
        CHECK(Same(Points(area.m_pVertices, area.m_nVertices), c.out));
        // The third case goes from 4 points to 5, so a block sized for the input would be too
        // small and the caller's pointer must end up at one that is large enough.
        CHECK(MemSize(vertices) >= c.out.size() * sizeof(tagGPOINT));
        MemFree(vertices);
    }

    SECTION("a ring left with 3 vertices goes; the area keeps one part")
    {
        DL_Area area;
        // Two rings of 5 and 4 vertices. The second loses {X, 0} and is left with {20, 20}, {30,
        // 20}, {20, 20}, which encloses nothing, so the whole ring goes and 5 of the 9 vertices
        // remain.
        std::vector<tagGPOINT> in = {A, B, C, E, A, {20, 20}, {X, 0}, {30, 20}, {20, 20}};
        area.m_pVertices = Block(in);
        area.m_nVertices = (UINT)in.size();
        area.m_nContours = 2;
        area.m_pContourSizes = (UINT*)MemAlloc(2 * sizeof(UINT));
        area.m_pContourSizes[0] = 5;
        area.m_pContourSizes[1] = 4;
        tagGPOINT* vertices = Block(in);
        int count = (int)in.size();
        CHECK(area.DropUnprojectableVertices(&vertices, &count));
        CHECK(count == 5);
        CHECK(area.m_nContours == 1);
        // A single ring needs no table of sizes, just as the one-ring areas above set none.
        CHECK(area.m_pContourSizes == NULL);
        CHECK(Same(Points(area.m_pVertices, area.m_nVertices), {A, B, C, E, A}));
        MemFree(vertices);
    }
    SECTION("a curve keeps what it can draw")
    {
        DL_Curve curve;
        // Two points are enough for a curve, and it is not closed like a ring: A and C stay,
        // without a repeated A.
        std::vector<tagGPOINT> in = {A, {X, X}, C};
        curve.m_pVertices = Block(in);
        curve.m_nVertices = 3;
        tagGPOINT* vertices = Block(in);
        int count = 3;
        CHECK(curve.DropUnprojectableVertices(&vertices, &count));
        CHECK(Same(Points(vertices, count), {A, C}));
        CHECK(curve.m_nVertices == 2);
        MemFree(vertices);
    }
}

TEST_CASE("Fitting an object onto a rectangle", "[relocate]")
{
    // These limits are global settings. The upper one decides the third case, whose target lies
    // right on it.
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    const RECT from = {0, 0, 10, 20};
    // A target from 100 to 100 is taken as 1 wide, so m11 is 1 / 10 = 0.1. At the limit of 120000
    // there is no room on the right, so the unit lies on the left and dx becomes 119999.
    struct Case {
        RECT to;
        double m11, dx;
    } cases[] = {
        {{100, 0, 120, 40}, 2.0, 100},
        // A zero-width target is one unit wide.
        {{100, 0, 100, 40}, 0.1, 100},
        {{120000, 0, 120000, 40}, 0.1, 119999},
    };
    for (const Case& c : cases) {
        Shape s;
        CHECK(s.FitToRect(&from, &c.to, FALSE) == 1);
        REQUIRE(s.m_pTransform);
        CHECK(s.m_pTransform->m11 == Approx(c.m11));
        CHECK(s.m_pTransform->m22 == Approx(2.0));
        CHECK(s.m_pTransform->dx == Approx(c.dx));
    }
    SECTION("selected objects only, when asked")
    {
        Shape s;
        // A fresh shape is not selected, so the call returns 0 and creates no transform.
        CHECK(s.FitToRect(&from, &cases[0].to, TRUE) == 0);
        CHECK(s.m_pTransform == NULL);
    }
    SECTION("a source without width leaves that axis unscaled")
    {
        Shape s;
        const RECT line = {5, 0, 5, 20};
        CHECK(s.FitToRect(&line, &cases[0].to, FALSE) == 1);
        // The source runs from 5 to 5, so a width ratio would divide by zero; the factor 1 takes
        // its place.
        CHECK(s.m_pTransform->m11 == Approx(1.0));
    }
}
