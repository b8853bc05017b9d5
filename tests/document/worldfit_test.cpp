// The world-to-page fit: repairs of degenerate rectangles, aspect and latitude rules, targets and
// scales, the limits of the first fit, integer page points, the import scale-ratio warning and
// the ID labels of imported objects.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ListFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/ImportObjects.h"
#include "document/WorldFit.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include <cfloat>
#include <cmath>

namespace {

// Converts through whatever transform the last fit left in the current document: no document is
// passed, so a DocFixture must be alive and the fit must come first. One point serves as both
// input and output of the conversion.
tagGPOINT Page(double x, double y)
{
    tagGPOINT p = {x, y};
    WorldToPageDoubles(&p, &p, 1);
    return p;
}

void CheckPoint(tagGPOINT a, tagGPOINT b)
{
    // Approx alone allows an error in proportion to the expected value, which is none at all
    // around 0. The fixed margin keeps coordinates near the origin comparable.
    CHECK(a.x == Approx(b.x).margin(1e-6));
    CHECK(a.y == Approx(b.y).margin(1e-6));
}

// A solid shape with a label point, as rectangles and ellipses have.
class LabelledSolid : public TestShape
{
public:
    LabelledSolid() : TestShape(DO_RECTANGLE, {0, 0, 100, 100}) {}
    // The pointer leads into the object itself, so it lasts only as long as the shape does.
    tagGPOINT* GetLabelPoint() override { return &m_point; }
    tagGPOINT m_point = {50, 50};
};

} // namespace

TEST_CASE("A fit repairs degenerate and overlong world rectangles before it stores them as limits")
{
    struct Case {
        tagGRECT in;
        tagGRECT out;
    };
    const double M = DBL_MAX;
    // A zero side is widened to 10 units towards or across zero, and the corner that moves keeps
    // left below right and top above bottom: x = 5 moves left to 5 - 10 = -5, while x = -3 moves
    // right to -3 + 10 = 7. A span beyond DBL_MAX would be infinite as a double. From -M to M the
    // first corner goes to 0; from -M/4 to M the first corner stays and the second drops to 0.75
    // M, so the span is again exactly M.
    const Case cases[] = {
        {{5, 20, 5, 10}, {-5, 20, 5, 10}},            // zero width at a positive x
        {{-3, 20, -3, 10}, {-3, 20, 7, 10}},          // and at a negative one
        {{0, 5, 10, 5}, {0, 5, 10, -5}},              // zero height at a positive y
        {{0, -3, 10, -3}, {0, 7, 10, -3}},            // and at a negative one
        {{-M, 10, M, 0}, {0, 10, M, 0}},              // the span is taken back to DBL_MAX
        {{-M / 4, 10, M, 0}, {-M / 4, 10, M * 0.75, 0}},
        {{M, 10, -M, 0}, {0, 10, -M, 0}},
        {{0, M, 10, -M}, {0, 0, 10, -M}},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh document, because only the first fit stores its rectangle as the
        // limits. With a shared one, the later cases would read the first case's result.
        DocFixture f;
        REQUIRE_FALSE(f.doc->IsLimitsValid());
        REQUIRE(FitWorldRectToPage(&c.in, NULL, NULL, NULL, FALSE, FALSE));
        const tagGRECT& w = f.doc->m_mapSettings.world;
        CHECK(w.left == Approx(c.out.left));
        CHECK(w.top == Approx(c.out.top));
        CHECK(w.right == Approx(c.out.right));
        CHECK(w.bottom == Approx(c.out.bottom));
        // The world origin is the first corner after the repair, not the one passed in. The first
        // corner of a fit therefore always has distance zero from the origin.
        CHECK(f.doc->m_ptWorldOrigin.x == Approx(c.out.left));
        CHECK(f.doc->m_ptWorldOrigin.y == Approx(c.out.top));
        // An unrepaired zero width or height would be a divisor here and make the scale infinite.
        CHECK(std::isfinite(f.doc->m_ptScale.x));
        CHECK(std::isfinite(f.doc->m_ptScale.y));
        CHECK(f.doc->IsLimitsValid());
    }
}

TEST_CASE("Fitting onto the page, a target or a scale")
{
    DocFixture f;
    CPlotDoc& doc = *f.doc;
    // A copy of the page in logical units. Catch2 runs the test case again from the top for each
    // section, so every section starts with a new document and no limits.
    const RECT page = doc.m_rcPage;
    const double inch = CAppSettings::GetLogPerInch();

    SECTION("Without a target the rectangle fills the page less an inch, centred on the page origin")
    {
        const tagGRECT w = {0, 100, 200, 0};
        REQUIRE(FitWorldRectToPage(&w, NULL, NULL, NULL, FALSE, TRUE));
        const tagGPOINT a = Page(0, 100), b = Page(200, 0);
        // The two opposite corners must average to the origin. The expected value is 0, so the
        // check needs an absolute margin.
        CHECK((a.x + b.x) / 2 == Approx(0).margin(1e-9));
        CHECK((a.y + b.y) / 2 == Approx(0).margin(1e-9));
        // Compared without tolerance, since both axes must get the very same factor and differ at
        // most in sign.
        CHECK(std::fabs(doc.m_ptScale.x) == std::fabs(doc.m_ptScale.y));
        const double width = std::fabs(b.x - a.x), height = std::fabs(b.y - a.y);
        // With one factor for both axes, a 200 by 100 rectangle can fill only the tighter
        // direction unless the page happens to have the same proportions. Which one that is
        // depends on the page, so either is accepted.
        const bool fillsOne = width == Approx(page.right - page.left - inch) ||
                              height == Approx(page.bottom - page.top - inch);
        CHECK(fillsOne);
        CHECK(doc.m_ptScale.y < 0);   // the world's top is the page's top
    }
    SECTION("A target puts the first world corner exactly on the target's first corner")
    {
        const tagGRECT w = {-123.5, 49.25, -110.125, 41.0};
        // The world is 13.375 by 8.25 and the target 7000 by 6000. Filling the width takes about
        // 523.4 page units per world unit and filling the height about 727.3, so a common scale is
        // bound by the width.
        const tagGRECT target = {-3000, -2500, 4000, 3500};
        REQUIRE(FitWorldRectToPage(&w, &target, NULL, NULL, FALSE, TRUE));
        const tagGPOINT a = Page(w.left, w.top);
        // Equality is exact on purpose: the first corner is the world origin, so no scaled
        // distance is added to the target's corner. The far corner does carry rounding, hence its
        // slack of 1e-6.
        CHECK(a.x == target.left);
        CHECK(a.y == target.top);
        const tagGPOINT b = Page(w.right, w.bottom);
        CHECK(b.x <= target.right + 1e-6);
        CHECK(b.y <= target.bottom + 1e-6);
    }
    SECTION("Longitude and latitude centred on 60 degrees: x shrinks by the cosine and the fit grows back")
    {
        // The latitudes 50 and 70 have their middle at 60 degrees, whose cosine is 0.5. A height
        // of 20 degrees filling 4000 units gives 200 units per degree down and 100 across, so the
        // rectangle comes out 2000 wide and 4000 high.
        const tagGRECT w = {0, 70, 20, 50};
        const tagGRECT target = {0, 0, 4000, 4000};
        REQUIRE(FitWorldRectToPage(&w, &target, NULL, NULL, TRUE, TRUE));
        CHECK(std::fabs(doc.m_ptScale.x) == Approx(std::fabs(doc.m_ptScale.y) / 2));
        // Grown back: the rectangle fills the target in one direction.
        const tagGPOINT b = Page(w.right, w.bottom);
        const bool fills = b.x == Approx(target.right) || b.y == Approx(target.bottom);
        CHECK(fills);
    }
    SECTION("A scale in world units per inch, offset at the origin point")
    {
        const tagGRECT w = {0, 0, 1000, 500};
        // World units per inch turn into page units per world unit by division: 100 units to the
        // inch give inch / 100. The axes may differ here, as the last argument is FALSE.
        const tagGPOINT scale = {100, 50};
        REQUIRE(FitWorldRectToPage(&w, NULL, &scale, NULL, FALSE, FALSE));
        CHECK(doc.m_ptScale.x == inch / 100);
        CHECK(doc.m_ptScale.y == inch / 50);
        // Without an origin point the world's first corner lands one inch in from zero on both
        // axes.
        CHECK(doc.m_ptPageOrigin.x == inch);
        CHECK(doc.m_ptPageOrigin.y == inch);
        const tagGPOINT origin = {250, -750};
        const tagGRECT down = {0, 500, 1000, 0};
        // A second fit on the same document replaces the transform even though the limits are
        // already set. The origin point is taken as page coordinates and used unchanged, negative
        // values included.
        REQUIRE(FitWorldRectToPage(&down, NULL, &scale, &origin, FALSE, FALSE));
        CHECK(doc.m_ptScale.y == -inch / 50);   // negated for a world running downwards
        CHECK(doc.m_ptPageOrigin.x == 250);
        CHECK(doc.m_ptPageOrigin.y == -750);
    }
    SECTION("A scale that overflows the logical coordinates is refused and changes nothing")
    {
        const tagGRECT first = {0, 100, 200, 0};
        REQUIRE(FitWorldRectToPage(&first, NULL, NULL, NULL, FALSE, TRUE));
        // Copies of the transform, taken after a fit that succeeded, so the refused fit has known
        // values to be measured against.
        const tagGPOINT scale = doc.m_ptScale, offset = doc.m_ptPageOrigin, origin = doc.m_ptWorldOrigin;
        ReportCapture reports;
        const tagGRECT w = {0, 0, 1e6, 1e6};
        // At 0.001 world units to the inch, a side of 1e6 would be 1e9 inches long, far outside
        // the coordinate range.
        const tagGPOINT tiny = {0.001, 0.001};
        CHECK_FALSE(FitWorldRectToPage(&w, NULL, &tiny, NULL, FALSE, FALSE));
        CHECK(reports.Contains("Scaling Overflow"));
        CHECK((doc.m_ptScale.x == scale.x && doc.m_ptScale.y == scale.y));
        CHECK((doc.m_ptPageOrigin.x == offset.x && doc.m_ptWorldOrigin.y == origin.y));
    }
    SECTION("The first fit stores the limits, later fits leave them")
    {
        const tagGRECT w = {0, 100, 200, 0};
        REQUIRE(FitWorldRectToPage(&w, NULL, NULL, NULL, FALSE, TRUE));
        // A reference, so the checks after the second fit read the live settings. The page
        // rectangle below is copied instead, to keep the values of the first fit.
        const MapSettings& s = doc.m_mapSettings;
        // The stored page rectangle has its top at the smaller y, although the world rectangle has
        // its top at the larger one.
        CHECK(s.pageRef.left < s.pageRef.right);
        CHECK(s.pageRef.top < s.pageRef.bottom);
        const tagGRECT page = s.pageRef;
        const tagGRECT other = {-50, 20, 50, -20};
        const tagGRECT target = {0, 0, 100, 100};
        REQUIRE(FitWorldRectToPage(&other, &target, NULL, NULL, FALSE, TRUE));
        CHECK(s.world.left == 0);
        CHECK(s.world.right == 200);
        CHECK(s.pageRef.left == page.left);
        CHECK(s.pageRef.bottom == page.bottom);
    }
}

TEST_CASE("World points to integer page points round half away from zero and clamp")
{
    DocFixture f;
    // With scale 1 and both origins at 0 the conversion leaves the values alone, so only rounding
    // and clamping show.
    f.doc->m_ptScale = {1, 1};
    f.doc->m_ptWorldOrigin = {0, 0};
    f.doc->m_ptPageOrigin = {0, 0};
    // The pair 2.5 and -2.5 tells the rounding rules apart: adding a half and taking the floor
    // would turn -2.5 into -2, and rounding to even would turn 2.5 into 2. The values of 1e12 do
    // not fit a 32-bit coordinate and must end at the limits instead of wrapping.
    const tagGPOINT in[] = {{2.5, -2.5}, {2.4, -2.6}, {1e12, -1e12}};
    POINT out[3];
    WorldToPagePoints(in, out, 3);
    CHECK((out[0].x == 3 && out[0].y == -3));
    CHECK((out[1].x == 2 && out[1].y == -3));
    CHECK((out[2].x == CAppSettings::GetMaxCoord() && out[2].y == CAppSettings::GetMinCoord()));
}

TEST_CASE("The scale-ratio warning of an import")
{
    DocFixture f;
    const tagGRECT map = {0, 100, 100, 0};
    struct Case {
        tagGRECT import;
        const char* number;   // NULL: no warning
    };
    // The map is 100 by 100. A width of 4 gives 100 / 4 = 25 and warns, a width of 5 gives 20,
    // which is not yet over the limit, and a height of 3000 gives 30 the other way round. In the
    // last case the empty width has a ratio of 1; taken as a width of 1 it would give 100, not the
    // 25 of the height.
    const Case cases[] = {
        {{0, 100, 4, 0}, "25"},            // 25 times narrower, inside the map
        {{0, 100, 5, 0}, NULL},            // 20 times is still quiet
        {{0, 3000, 100, 0}, "30"},         // 30 times taller
        {{40, 60, 40, 56}, "25"},          // a zero width counts as 1, the height still counts
    };
    for (const Case& c : cases) {
        ShownReports shown;
        // An answer is queued only where a warning is due. The pending count of 0 afterwards shows
        // that it was used, so a missing warning fails the case as well as a surplus one.
        if (c.number)
            shown.Answer(IDOK);
        CHECK(CheckImportScaleRatio(&map, &c.import));
        CHECK(shown.script.GetErrors().empty());
        CHECK(shown.script.GetPendingCount() == 0);
        if (c.number) {
            REQUIRE(shown.texts.size() == 1);
            CHECK(shown.texts[0] == std::string("Import objects are ") + c.number +
                                        " times larger or smaller than map objects");
        }
    }
    SECTION("Cancel gives FALSE; a degenerate map never warns")
    {
        ShownReports shown;
        // One answer for two calls: the first call uses it up, and the second must return without
        // asking. It passes the same narrow import, so only the map's zero height can be what
        // keeps it quiet.
        shown.Answer(IDCANCEL);
        const tagGRECT narrow = {0, 100, 4, 0};
        CHECK_FALSE(CheckImportScaleRatio(&map, &narrow));
        const tagGRECT flat = {0, 50, 100, 50};
        CHECK(CheckImportScaleRatio(&flat, &narrow));
        CHECK(shown.script.GetErrors().empty());
    }
}

TEST_CASE("An imported point takes the document's symbol unless it brings its own")
{
    ListFixture f;
    // An unusual size that marks the document's default symbol, so a point carrying 321 must have
    // got it from there.
    f.doc->m_defSymbol.size = 321;
    const tagGPOINT at = {10, 20};
    DL_Point* plain = CreateImportedPoint(f.list, &at, NULL, 0.0, 0, 7.0);
    REQUIRE(plain);
    CHECK(plain->m_symbol.size == 321);
    CHECK(plain->m_dataRow == 7.0);
    CHECK((plain->m_position.x == 10 && plain->m_position.y == 20));
    // Copied from the default and changed in size alone, so the size shows which of the two
    // symbols the point received.
    SymbolSpec own = f.doc->m_defSymbol;
    own.size = 50;
    DL_Point* pin = CreateImportedPoint(f.list, &at, &own, 0.0, POINT_KIND_PIN_MAP, DBL_MAX);
    REQUIRE(pin);
    CHECK(pin->m_symbol.size == 50);
    CHECK(pin->m_kind == POINT_KIND_PIN_MAP);
    // The test adds nothing to the list itself; creating a point also puts it there.
    CHECK(f.list->GetCount() == 2);
}

TEST_CASE("ID labels of imported objects")
{
    ListFixture f;
    const LINEBUNDLE line = {RGB(0, 0, 0), 0, 10, 0};
    const FILLBUNDLE fill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    // The ring is closed by repeating its first vertex, so four corners take five points.
    const tagGPOINT square[5] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
    memcpy(v, square, sizeof square);
    DL_Area* area = CreateArea(f.list, 0, v, 5, NULL, 1, &line, &fill, 1);
    REQUIRE(area);
    // Copied before any label exists, so the later comparison does not depend on what labelling
    // does to the area.
    const tagGPOINT anchor = *area->GetLabelPoint();

    SECTION("A PID above and an SID below the label point, linked to the object")
    {
        REQUIRE(CreateIdLabelObjects(f.list, area, "K1", "Kent"));
        DL_Text* pid = (DL_Text*)area->GetPIDLabel();
        DL_Text* sid = (DL_Text*)area->GetSIDLabel();
        REQUIRE(pid);
        REQUIRE(sid);
        CHECK(pid->m_type == DO_PID);
        CHECK(sid->m_type == DO_SID);
        // Both labels share bit 0x1 and only the PID has 0x8. They are told apart by the low four
        // bits of the font attributes, while the PID's anchor stays exactly on the label point.
        CHECK((pid->m_font.attrib & 0xF) == (0x1 | 0x8));
        CHECK((sid->m_font.attrib & 0xF) == 0x1);
        CHECK(pid->m_labelFlags == 0);
        CHECK(pid->m_pLabelOwner == area);
        CHECK(sid->m_pLabelOwner == area);
        CHECK((pid->m_anchor.x == anchor.x && pid->m_anchor.y == anchor.y));
        CHECK(pid->m_text == "K1");
    }
    SECTION("A lone label is centred on the point")
    {
        REQUIRE(CreateIdLabelObjects(f.list, area, NULL, "Kent"));
        DL_Text* sid = (DL_Text*)area->GetSIDLabel();
        REQUIRE(sid);
        CHECK(area->GetPIDLabel() == NULL);
        CHECK((sid->m_font.attrib & 0xF) == (0x1 | 0xC));
        // This flag marks the lone label; the PID of a pair has 0 here.
        CHECK(sid->m_labelFlags == 0x8000);
    }
    SECTION("Objects without thematic data get plain texts; no label point gives FALSE")
    {
        LabelledSolid* solid = new LabelledSolid;
        f.list->AddObject(solid);
        REQUIRE(CreateIdLabelObjects(f.list, solid, "R1", "Rect"));
        CHECK(solid->GetPIDLabel() == NULL);
        CHECK(solid->GetSIDLabel() == NULL);
        int texts = 0;
        // GetNextObject moves pos on to the next entry, which is why the loop header has no step.
        for (POSITION pos = f.list->GetHeadPosition(); pos;) {
            DisplayObject* o = f.list->GetNextObject(pos);
            if (o->m_type == DO_TEXT) {
                ++texts;
                CHECK(((DL_Text*)o)->m_pLabelOwner == NULL);
            }
        }
        CHECK(texts == 2);
        DisplayObject* bare = f.Shape("bare", {0, 0, 10, 10}, DO_ELLIPSE);
        CHECK_FALSE(CreateIdLabelObjects(f.list, bare, "E1", NULL));
        // The area, the solid, its two texts and the bare shape make 5, so the refused call left
        // no half-made label behind.
        CHECK(f.list->GetCount() == 5);
    }
}

TEST_CASE("Re-mapping the layers puts the selected objects where a world rectangle lies in the limits")
{
    ListFixture f;
    CPlotDoc& doc = *f.doc;
    doc.m_mapSettings.world.SetRect(0, 100, 100, 0);
    doc.m_mapSettings.pageRef.SetRect(0, 0, 1000, 1000);
    // The rectangles were set by hand and not by a fit, so the limits must be declared valid
    // separately.
    doc.SetLimitsValid();
    DL_Point* moved = f.Point("moved", 100, 100);
    // Same position as the other point but not selected, so any difference afterwards comes from
    // the selection.
    DL_Point* kept = f.Point("kept", 100, 100);
    moved->Select(FALSE, TRUE, FALSE, FALSE);

    // Objects laid out on (0, 0)-(200, 200) stand for the upper right quarter of the world.
    const tagGRECT pageRect = {0, 0, 200, 200};
    // In the limits this rectangle covers page x from 500 to 1000 and y from 0 to 500. The 200
    // units of the layout stretch to 500, a factor of 2.5, so (100, 100) goes to (500 + 250, 0 +
    // 250) = (750, 250).
    const tagGRECT worldRect = {50, 100, 100, 50};
    RemapAllLayers(&doc, &pageRect, &worldRect);
    CheckPoint(moved->GetShownPosition(), {750, 250});
    CheckPoint(kept->GetShownPosition(), {100, 100});
    CHECK(doc.IsLimitsValid());
    CHECK(doc.m_mapSettings.world.right == 100);
    CHECK(doc.m_mapSettings.pageRef.bottom == 1000);
}
