/*
 * Checks what a curve derives from its vertices and line style: the label point, the length and
 * the page rectangle, which grows with line width and arrowheads. The later cases store a curve
 * and load it into an empty one, then edit one through a replaced dialog host to see that the
 * rectangle follows the new style.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/curve.h"

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 20, 0};

} // namespace

TEST_CASE("The label point of a curve lies half-way along it", "[curve]")
{
    ObjectFixture f;
    // Segments of lengths 1 and 3: half-way is 1 unit into the second one.
    DL_Curve* c = CreateCurve(&f.list, ObjectFixture::Vertices({{0, 0}, {1, 0}, {1, 3}}), 3, &kLine, NULL, 3);
    REQUIRE(c);
    CHECK(c->m_labelPoint.x == Approx(1));
    CHECK(c->m_labelPoint.y == Approx(1));
    CHECK(c->GetLength() == Approx(4));
    CHECK(c->GetCapabilities() == 5);

    SECTION("through the curve's transform")
    {
        GMAT2 shift;
        shift.SetIdentity();
        shift.Translate(10, 20);
        c->Transform(&shift, DOT_AFTER, 1.0, FALSE, FALSE);
        CHECK(c->m_labelPoint.x == Approx(11));
        CHECK(c->m_labelPoint.y == Approx(21));
        // The transform is kept apart from the vertices: the label point moves by (10, 20) while
        // the stored points stay as they were.
        CHECK(c->m_pVertices[1].x == 1);
    }
}

TEST_CASE("Arrowheads grow the page rectangle of a curve", "[curve]")
{
    ObjectFixture f;
    const LINEENDSTYLE arrows = {1, 2, 1.5};
    DL_Curve* plain = CreateCurve(&f.list, ObjectFixture::Vertices({{0, 0}, {100, 0}}), 2, &kLine, NULL, 3);
    DL_Curve* arrowed = CreateCurve(&f.list, ObjectFixture::Vertices({{0, 0}, {100, 0}}), 2, &kLine, &arrows, 3);
    // Half the line width: 20 thousandths at 1000 units per inch.
    CHECK(plain->m_rect.left == -10);
    CHECK(plain->m_lineEnds.size == 1.0);
    // The growth is 1000 * 1.5 / 20 = 75 units, so with the half line width of 10 the left edge
    // lies at -85.
    const int grow = 1000 * 1.5 / 20;
    CHECK(arrowed->m_rect.left == plain->m_rect.left - grow);
    CHECK(arrowed->m_rect.top == plain->m_rect.top - grow);
    CHECK(arrowed->m_rect.right == plain->m_rect.right + grow);
}

TEST_CASE("Fewer than 2 vertices make no curve", "[curve]")
{
    ObjectFixture f;
    CHECK(CreateCurve(&f.list, ObjectFixture::Vertices({{5, 5}}), 1, &kLine, NULL, 3) == NULL);
    CHECK(f.Count() == 0);
}

TEST_CASE("Curve records keep the vertices and line ends", "[curve]")
{
    ObjectFixture f;
    const LINEENDSTYLE arrows = {3, 0, 2.0};
    DL_Curve* c = CreateCurve(&f.list, ObjectFixture::Vertices({{0, 0}, {10, 0}, {10, 10}}), 3, &kLine, &arrows, 3);
    // Set by hand so that the loaded value can only have come from the record.
    c->m_kind = 7;
    Bytes bytes = StoreBytes([&](CArchive& ar) { c->Serialize(ar); });
    // Head 23, kind 2, line 12, bounds 32, count 4, vertices 48, ends 10, links 8, row 8, label 16, length 8.
    CHECK(bytes.size() == 23 + 2 + 12 + 32 + 4 + 48 + 10 + 8 + 8 + 16 + 8);
    DL_Curve back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    CHECK(back.m_kind == 7);
    CHECK(back.m_nVertices == 3);
    CHECK(back.m_pVertices[2].y == 10);
    CHECK(back.m_lineEnds.start == 3);
    CHECK(back.m_lineEnds.size == 2.0);
    CHECK(back.m_rect.left == c->m_rect.left);
    CHECK(back.GetLength() == Approx(20));
}

namespace {

// A line dialog that adds arrowheads and widens the line.
class LineDialogHost : public CDrawableDocHost
{
public:
    UINT EditLine(LINEBUNDLE* line, LINEENDSTYLE* ends) override
    {
        line->width = 40;
        *ends = LINEENDSTYLE{1, 1, 2.0};
        // The returned flags name the parts that were changed, here the width and the line ends.
        return zvc::ZVC_LM_WIDTH | zvc::ZVC_LM_LINEENDS;
    }
};

} // namespace

TEST_CASE("Editing a curve applies the line and its ends", "[curve]")
{
    ObjectFixture f;
    LineDialogHost host;
    InstallDrawableHost(&host);
    DL_Curve* c = CreateCurve(&f.list, ObjectFixture::Vertices({{0, 0}, {100, 0}}), 2, &kLine, NULL, 3);
    CHECK(c->Edit());
    CHECK(c->m_line.width == 40);
    CHECK(c->m_lineEnds.end == 1);
    // Half the new width and the arrowheads.
    CHECK(c->m_rect.left == -20 - 100);
    // The host is a local object, so it is replaced before it goes out of scope.
    InstallDrawableHost();
}
