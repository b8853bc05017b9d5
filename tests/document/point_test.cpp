/*
 * Creates point objects in the fixture's list and checks the geometry that follows from their
 * symbol: bounding square, rotation, hit tests, buffer circle and stored record. The symbol size
 * is the full side of the square, so a change of size has to show up as half that amount on each
 * side of the position. Editing goes through an installed host object and a global click time,
 * both of which the edit case sets up itself. The units per inch are shared as well and are put
 * back after being changed.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/area.h"
#include "core/objects/point.h"
#include <cmath>

namespace {

// The size of 100 puts the edges of an unturned point 50 units from its position.
const SymbolSpec kSymbol = {-1, 3, 100.0, RGB(255, 0, 0), 0, RGB(0, 0, 0)};

DL_Point* MakePoint(ObjectFixture& f, double x, double y, double angle = 0.0)
{
    const tagGPOINT p = {x, y};
    return CreatePoint(&f.list, &p, &kSymbol, angle, 3, 0, DBL_MAX);
}

} // namespace

TEST_CASE("A point's rectangle is its symbol's square", "[point]")
{
    ObjectFixture f;
    DL_Point* p = MakePoint(f, 500, 300);
    CHECK(p->m_rect.left == 450);
    CHECK(p->m_rect.right == 550);
    CHECK(p->m_rect.top == 250);
    CHECK(p->m_rect.bottom == 350);
    CHECK(p->m_labelPoint.x == 500);
    CHECK(p->GetCapabilities() == 5);
    CHECK(p->m_unitsPerInch == 1000);

    SECTION("a later change of the units per inch leaves existing points as they are")
    {
        // A point remembers the units it was made with, so Recalc keeps its side at 100. A new
        // point at 2000 units per inch has its symbol doubled to 200, which places its right edge
        // at 100.
        SetStartupSettings(2000);
        p->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
        CHECK(p->m_rect.right - p->m_rect.left == 100);
        CHECK(MakePoint(f, 0, 0)->m_rect.right == 100);
        // The value is shared by later points, so the 1000 the other expectations use is restored.
        SetStartupSettings(1000);
    }
}

TEST_CASE("An angle gives a point a transform that turns it about its position", "[point]")
{
    ObjectFixture f;
    CHECK(MakePoint(f, 10, 10)->m_pTransform == NULL);
    DL_Point* turned = MakePoint(f, 10, 10, 0.5);
    REQUIRE(turned->m_pTransform);
    // A rotation about the point's own position leaves that position where it is, so the
    // transformed copy has to come out as (10, 10) again.
    tagGPOINT p = turned->m_position;
    ((GMAT2*)turned->m_pTransform)->TransformPointInPlace(p);
    CHECK(p.x == Approx(10));
    CHECK(p.y == Approx(10));
}

TEST_CASE("Hidden points never hit", "[point]")
{
    ObjectFixture f;
    DL_Point* p = MakePoint(f, 0, 0);
    const RECT r = {-10, -10, 10, 10};
    // The 20-unit test rectangle lies wholly within the symbol's 100-unit square.
    CHECK(p->HitTestRect(&r, TRUE, FALSE) == 2);
    p->Show(FALSE, FALSE);
    CHECK(p->HitTestRect(&r, TRUE, FALSE) == 0);
}

// A symbol dialog that doubles the size.
class SymbolDialogHost : public CDrawableDocHost
{
public:
    // The returned bits tell the caller which attributes changed; 0x4 stands for the size, as in
    // the mask of SetSymbolAttrib.
    UINT EditSymbol(SymbolSpec* symbol) override
    {
        ++shown;
        symbol->size *= 2;
        return 0x4;
    }
    int shown = 0;
};

TEST_CASE("Editing a point right after placing it does nothing", "[point]")
{
    ObjectFixture f;
    SymbolDialogHost host;
    InstallDrawableHost(&host);
    DL_Point* p = MakePoint(f, 0, 0);
    // A last click at the current message time puts Edit inside the double-click interval, so it
    // returns before asking the host.
    LastPointClickTime = GetMessageTime();
    CHECK_FALSE(p->Edit());
    CHECK(host.shown == 0);
    // One millisecond beyond the double-click time is enough for Edit to open the dialog. The size
    // then goes from 100 to 200, and the right edge from 50 to 100.
    LastPointClickTime = GetMessageTime() - (LONG)GetDoubleClickTime() - 1;
    CHECK(p->Edit());
    CHECK(host.shown == 1);
    CHECK(p->m_symbol.size == 200);
    CHECK(p->m_rect.right == 100);
    // The local host is about to go out of scope, so it must not stay installed.
    InstallDrawableHost();
}

TEST_CASE("Symbol changes by mask", "[point]")
{
    ObjectFixture f;
    DL_Point* p = MakePoint(f, 0, 0);
    SymbolSpec bigger = {5, 9, 300.0, RGB(1, 2, 3), 0, RGB(4, 5, 6)};
    // Bits 0x4 and 0x8 select size and fill. Font and number differ in the new symbol but are not
    // in the mask, so they keep their old values, and the rectangle follows the size to 300 / 2 =
    // 150.
    CHECK(p->SetSymbolAttrib(bigger, 0x4 | 0x8));
    CHECK(p->m_symbol.size == 300.0);
    CHECK(p->m_symbol.fill == RGB(1, 2, 3));
    CHECK(p->m_symbol.font == -1);
    CHECK(p->m_symbol.number == 3);
    CHECK(p->m_rect.right == 150);
}

TEST_CASE("The buffer zone of a point is a region circle", "[point]")
{
    ObjectFixture f;
    DL_Point* p = MakePoint(f, 200, 100);
    CHECK_FALSE(p->CreateBufferZone(&f.list, 0x2, 10.0));
    REQUIRE(p->BuildBufferZone(&f.list, 50.0));
    DL_Area* ring = dynamic_cast<DL_Area*>(f.list.GetLastObject());
    REQUIRE(ring);
    CHECK(ring->IsRegionObject());
    CHECK(ring->m_nContours == 1);
    // The circle has 36 steps of 10 degrees plus a closing vertex equal to the first. Vertex 9 is
    // therefore at 90 degrees, (200, 150).
    REQUIRE(ring->m_nVertices == 37);
    CHECK(ring->m_pVertices[0].x == 250);
    CHECK(ring->m_pVertices[0].y == 100);
    CHECK(ring->m_pVertices[36].x == 250);
    CHECK(ring->m_pVertices[36].y == 100);
    for (UINT i = 0; i < ring->m_nVertices; ++i)
        CHECK(std::hypot(ring->m_pVertices[i].x - 200, ring->m_pVertices[i].y - 100) == Approx(50));
    CHECK(ring->m_pVertices[9].y == Approx(150));
}

TEST_CASE("Point records", "[point]")
{
    ObjectFixture f;
    DL_Point* p = MakePoint(f, 7, 8, 0.25);
    p->m_kind = POINT_KIND_PIN_MAP;
    Bytes bytes = StoreBytes([&](CArchive& ar) { p->Serialize(ar); });
    // Head with transform 71, kind 2, position 16, symbol 24, units 8, links 8, row 8, label 16.
    CHECK(bytes.size() == 71 + 2 + 16 + 24 + 8 + 8 + 8 + 16);
    DL_Point back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    CHECK(back.m_kind == POINT_KIND_PIN_MAP);
    CHECK(back.m_position.y == 8);
    CHECK(back.m_symbol == kSymbol);
    CHECK(back.m_unitsPerInch == 1000);
    REQUIRE(back.m_pTransform);
    // The transform is stored in binary, so its doubles are compared exactly.
    CHECK(back.m_pTransform->m11 == p->m_pTransform->m11);
    CHECK(back.m_pTransform->dx == p->m_pTransform->dx);
}
