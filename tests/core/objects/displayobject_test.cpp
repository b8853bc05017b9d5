/*
 * Checks what display objects have in common: their stored head, flags, transform, hit testing and
 * copying, and the mapping between map and page coordinates. A minimal concrete class stands in
 * for real objects and counts recalculations, so a test can see whether a change led to one.
 * Stored heads are built byte by byte and read back through the same Serialize that writes them.
 * The mapping tests need an object host registered first, because the page transform comes from
 * it, and they remove it at the end.
 */
#include "core/objects/DisplayObject.h"
#include "tests/document/DocTestSupport.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/objects/ObjectHost.h"
#include <catch2/catch.hpp>
#include <cstring>

namespace {

// The least a concrete object needs; its record is the common head alone.
class Plain : public DisplayObject
{
    DECLARE_SERIAL(Plain)
public:
    // Both parameters have defaults because IMPLEMENT_SERIAL creates objects without arguments.
    // The hit tests depend on the default rectangle.
    explicit Plain(BYTE type = DO_AREA, RECT r = {10, 20, 30, 40}) : DisplayObject(type) { m_rect = r; }
    DisplayObject* Clone(DisplayList*) override { return NULL; }
    BOOL IsTypeVisible() override { return TRUE; }
    void ApplyTypeVisibility() override {}
    void Draw(CGDC*) override {}
    CString* GetTypeName(CString* out) override
    {
        *out = "Plain";
        return out;
    }
    int GetPropertyText(int, CString&, LINEBUNDLE*, FILLBUNDLE*, FONTBUNDLE*, SymbolSpec*) override { return 0; }
    void DeselectIfTypeHidden() override {}
    BOOL CollectIfLabelled(RelinkTable*, DWORD) override { return TRUE; }
    void RelinkLabels(RelinkTable*, int*) override {}
    // Counts calls of Recalc. The override runs the base version first, so the objects still
    // behave normally.
    int m_nRecalcs = 0;
    void Recalc(BOOL a, BOOL b, BOOL c, BOOL d, BOOL e) override
    {
        DisplayObject::Recalc(a, b, c, d, e);
        ++m_nRecalcs;
    }
};

IMPLEMENT_SERIAL(Plain, CObject, VERSIONABLE_SCHEMA | 1)

// A stored head: type, flags, rectangle, owner, has-transform byte and its doubles.
Bytes Head(BYTE type, BYTE flags, BYTE hasTransform, const double* m = NULL)
{
    // The head is 2 + 16 + 4 + 1 = 23 bytes, or 71 with the 48 bytes of a transform. The order
    // here must match Serialize.
    Bytes b = {type, flags};
    LONG rect[4] = {-1, -2, 3, 4};
    // A non-zero owner shows that the stored value is read past and not taken over as a pointer:
    // GetOwnerList still gives NULL after loading.
    DWORD owner = 0x12345678;
    b.insert(b.end(), (BYTE*)rect, (BYTE*)rect + 16);
    b.insert(b.end(), (BYTE*)&owner, (BYTE*)&owner + 4);
    b.push_back(hasTransform);
    if (m)
        b.insert(b.end(), (const BYTE*)m, (const BYTE*)m + 48);
    return b;
}

// A page transform for the mapping functions.
class PageHost : public CObjectHost
{
public:
    BOOL GetPageTransform(tagGMAT3* out) override
    {
        // Starting from identity leaves just the two diagonal entries to set, giving the same
        // scale in x and y with no shift.
        static_cast<GMAT3*>(out)->SetIdentity();
        out->m[0][0] = scale;
        out->m[1][1] = scale;
        return TRUE;
    }
    // Read again at each request, so a section can change it after the host has been registered.
    double scale = 1;
};

} // namespace

TEST_CASE("The stored head of a display object")
{
    SECTION("written as type, flags, rectangle, owner 0, has-transform byte and six doubles")
    {
        Plain p(DO_CURVE);
        p.m_flags = DOF_SELECTED | DOF_HIDDEN;
        GMAT2 m(2, 0, 0, 3, 10, 20);
        p.Transform(&m, DOT_REPLACE, 1, FALSE, FALSE);
        Bytes b = StoreBytes([&](CArchive& ar) { p.Serialize(ar); });
        REQUIRE(b.size() == 1 + 1 + 16 + 4 + 1 + 48);
        CHECK(b[0] == DO_CURVE);
        CHECK(b[1] == (DOF_SELECTED | DOF_HIDDEN));
        // The owner follows 2 + 16 bytes, at offset 18, and the has-transform byte is at 22. The
        // value is copied out with memcpy because that offset is not aligned for a DWORD.
        DWORD owner;
        memcpy(&owner, &b[18], 4);
        CHECK(owner == 0);
        CHECK(b[22] == 1);
        // The doubles start at offset 23, and dy is the sixth, 5 · 8 = 40 bytes further on.
        double dy;
        memcpy(&dy, &b[23 + 40], 8);
        CHECK(dy == 20);
    }
    SECTION("read: the selected flag is cleared, the others kept")
    {
        Plain p;
        // 0x3E sets several flag bits at once, so clearing more than the selected flag would show
        // up.
        LoadBytes(Head(DO_TEXT, 0x3E, 0), [&](CArchive& ar) { p.Serialize(ar); });
        CHECK(p.GetTypeCode() == DO_TEXT);
        CHECK(p.GetFlags() == (0x3E & ~DOF_SELECTED));
        CHECK(p.m_rect.left == -1);
        CHECK(p.m_rect.bottom == 4);
        CHECK(p.GetTransform() == NULL);
        CHECK(p.GetOwnerList() == NULL);
    }
    SECTION("any non-zero has-transform byte reads the transform")
    {
        double m[6] = {1, 2, 3, 4, 5, 6};
        Plain p;
        // The flag byte is 2, not 1, and the six doubles must still be consumed: 23 + 48 = 71
        // bytes. Reading too few would put whatever follows in the archive out of step.
        UINT used = LoadBytes(Head(DO_AREA, 0, 2, m), [&](CArchive& ar) { p.Serialize(ar); });
        CHECK(used == 71);
        REQUIRE(p.GetTransform());
        CHECK(p.GetTransform()->m21 == 3);
        CHECK(p.GetTransform()->dy == 6);
    }
    SECTION("a type code of 15 or more is an internal error")
    {
        // Created before the load, so that the message reported during it can be looked up
        // afterwards.
        ReportCapture capture;
        Plain p;
        int cause = ArchiveCause(Head(15, 0, 0), [&](CArchive& ar) { p.Serialize(ar); });
        CHECK(cause == -2);
        CHECK(capture.Contains("Internal Error"));
    }
}

TEST_CASE("Transform modes combine with the existing transform")
{
    // The order of combination shows in dx. With DOT_BEFORE the scale acts first and the shift
    // then adds 10: 2x + 10. With DOT_AFTER the shift acts first and is scaled too: 2(x + 10) = 2x
    // + 20. DOT_REPLACE drops the shift.
    struct Case {
        int mode;
        double dx;
        double m11;
    };
    // A translation by (10, 0) and a scale by 2.
    Case c = GENERATE(Case{DOT_REPLACE, 0, 2}, Case{DOT_BEFORE, 10, 2}, Case{DOT_AFTER, 20, 2});
    Plain p;
    GMAT2 shift(1, 0, 0, 1, 10, 0);
    GMAT2 scale(2, 0, 0, 2, 0, 0);
    p.Transform(&shift, DOT_REPLACE, 1, FALSE, FALSE);
    p.Transform(&scale, c.mode, 1, FALSE, FALSE);
    CHECK(p.GetTransform()->dx == c.dx);
    CHECK(p.GetTransform()->m11 == c.m11);
    // One recalculation for each of the two Transform calls.
    CHECK(p.m_nRecalcs == 2);
}

TEST_CASE("An unknown transform mode changes nothing")
{
    ReportCapture capture;
    Plain p;
    GMAT2 m(2, 0, 0, 2, 0, 0);
    // The mode is refused before anything is touched: no transform is created and no recalculation
    // runs.
    CHECK(ThrowsUserException([&] { p.Transform(&m, 3, 1, FALSE, FALSE); }));
    CHECK(p.GetTransform() == NULL);
    CHECK(p.m_nRecalcs == 0);
}

TEST_CASE("Hit testing with a rectangle")
{
    // The result is 0 for a miss, 2 for a hit on an unselected object and 1 for a hit on a
    // selected one. With partial set, touching is enough; without it the object must lie wholly
    // within the rectangle, edges included.
    struct Case {
        RECT r;
        BOOL partial;
        int expected;
    };
    // The object covers (10, 20)-(30, 40).
    Case c = GENERATE(Case{{30, 40, 50, 60}, TRUE, 2},    // touches a corner
                      Case{{31, 40, 50, 60}, TRUE, 0},
                      Case{{30, 40, 50, 60}, FALSE, 0},   // not inside
                      Case{{10, 20, 30, 40}, FALSE, 2},   // equal edges count as inside
                      Case{{11, 20, 30, 40}, FALSE, 0},
                      Case{{0, 0, 100, 100}, FALSE, 2});
    Plain p;
    CHECK(p.HitTestRect(&c.r, c.partial, FALSE) == c.expected);
    p.m_flags |= DOF_SELECTED;
    CHECK(p.HitTestRect(&c.r, c.partial, FALSE) == (c.expected ? 1 : 0));
}

TEST_CASE("Copying the head of an object")
{
    Plain source(DO_CIRCLE, {1, 2, 3, 4});
    source.m_flags = DOF_SELECTED | DOF_REGION;
    Plain target(DO_AREA);
    // The target gets a transform of its own first, while the source has none. Copying must not
    // leave the old shift behind, so the target's matrix is expected to become the identity.
    GMAT2 m(1, 0, 0, 1, 5, 5);
    target.Transform(&m, DOT_REPLACE, 1, FALSE, FALSE);

    source.CopyBaseTo(&target);
    CHECK(target.GetTypeCode() == DO_CIRCLE);
    // The selection belongs to the source and is not copied; the region flag is.
    CHECK(target.GetFlags() == DOF_REGION);
    CHECK(target.m_rect.right == 3);
    REQUIRE(target.GetTransform());
    CHECK(target.GetTransform()->IsIdentity());

    source.Transform(&m, DOT_REPLACE, 1, FALSE, FALSE);
    Plain fresh;
    source.CopyBaseTo(&fresh);
    REQUIRE(fresh.GetTransform());
    CHECK(fresh.GetTransform()->dx == 5);
    // The matrix is copied into separate storage, so the two objects do not share one.
    CHECK(fresh.GetTransform() != source.GetTransform());
}

TEST_CASE("Base behaviour of a display object")
{
    // The class is the same Plain as elsewhere, so IsScaleBar can be true here only because of the
    // type code.
    Plain p(DO_SCALEBAR);
    CHECK(p.GetRuntimeClass() == RUNTIME_CLASS(Plain));
    CHECK(p.GetDataRow() > 1e300);
    CHECK(p.GetPIDLabel() == NULL);
    CHECK(p.GetOwningLegend() == NULL);
    CHECK(p.GetDocument() == NULL);
    CHECK(p.IsScaleBar());
    CHECK_FALSE(p.HasLength());
    CString name;
    CHECK(*p.GetDescription(&name) == "Plain");
    ReportCapture capture;
    CHECK_FALSE(p.Edit());
    CHECK(capture.Contains("This object cannot be edited"));

    // Selected and hidden are independent flags: deselecting at the end leaves the object hidden.
    p.Select(FALSE, FALSE, FALSE, FALSE);
    CHECK(p.IsSelected());
    p.Show(FALSE, FALSE);
    CHECK(p.IsHidden());
    p.Deselect(FALSE, FALSE, FALSE);
    CHECK_FALSE(p.IsSelected());
    CHECK(p.IsHidden());
}

TEST_CASE("Map rectangles and points to the page")
{
    // Catch2 runs the test case again from the top for each section, so every section starts with
    // a new host whose scale is 1.
    PageHost host;
    SetObjectHost(&host);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);

    SECTION("rounded outwards")
    {
        // Left and top are rounded down and right and bottom up, so the page rectangle covers the
        // whole map rectangle: 0.5 becomes 0 and 10.1 becomes 11.
        tagGRECT r = {0.5, 0.2, 10.1, 20.9};
        RECT out;
        MapRectToPage(&out, &r, NULL);
        CHECK(out.left == 0);
        CHECK(out.top == 0);
        CHECK(out.right == 11);
        CHECK(out.bottom == 21);
    }
    SECTION("clamped to the coordinate limits")
    {
        // -500 · 1000 = -500000 lies below the limit and is held at -120000, while top = 1 · 1000
        // is within the limits and stays.
        host.scale = 1000;
        tagGRECT r = {-500, 1, 500, 2};
        RECT out;
        MapRectToPage(&out, &r, NULL);
        CHECK(out.left == -120000);
        CHECK(out.right == 120000);
        CHECK(out.top == 1000);
        tagGRECT g;
        MapGRectToPage(&g, &r, NULL);
        CHECK(g.left == -120000);
        CHECK(g.top == 1000);
    }
    SECTION("through the object's transform first, and back")
    {
        host.scale = 2;
        // The object's shift acts before the page scale: (1 + 10) · 2 = 22 and 1 · 2 = 2. The way
        // back undoes them in reverse: 22 / 2 - 10 = 1.
        GMAT2 shift(1, 0, 0, 1, 10, 0);
        tagGPOINT in = {1, 1};
        tagGPOINT out;
        MapPointsToPage(&out, &in, &shift, 1);
        CHECK(out.x == 22);
        CHECK(out.y == 2);
        tagGPOINT back;
        MapPointsFromPage(&back, &out, &shift, 1);
        CHECK(back.x == Approx(1));
        CHECK(back.y == Approx(1));
    }
    SECTION("a transform that cannot be inverted")
    {
        // A scale of 0 flattens the plane to one point, so there is no inverse, and the call
        // throws instead of returning coordinates.
        host.scale = 0;
        ReportCapture capture;
        tagGPOINT p = {1, 1};
        CHECK(ThrowsUserException([&] { MapPointsFromPage(&p, &p, NULL, 1); }));
    }
    // The host is a local variable, so its registration has to be withdrawn before it goes out of
    // scope.
    SetObjectHost(NULL);
}

TEST_CASE("Line and fill changes record the bundle and recompute for a new width")
{
    Plain p;
    LINEBUNDLE line = {RGB(1, 2, 3), 1, 10, 0};
    LINEBUNDLE values = {RGB(9, 9, 9), 2, 50, 0};
    // The mask picks the fields taken from the values. With the colour mask the width stays 10 and
    // nothing is recalculated; the width mask below changes it to 50 and causes one recalculation.
    ModifyObjectLine(&p, &line, zvc::ZVC_LM_COLOR, &values);
    CHECK(line.color == RGB(9, 9, 9));
    CHECK(line.width == 10);
    CHECK(p.m_nRecalcs == 0);
    ModifyObjectLine(&p, &line, zvc::ZVC_LM_WIDTH, &values);
    CHECK(line.width == 50);
    CHECK(p.m_nRecalcs == 1);

    FILLBUNDLE fill = {RGB(1, 1, 1), RGB(2, 2, 2), 1, 3, 1.0f};
    FILLBUNDLE fillValues = {RGB(7, 7, 7), RGB(8, 8, 8), 2, 4, 2.0f};
    // No object is passed here, so a fill change cannot start a recalculation. With the pattern
    // mask the pattern goes from 3 to 4 and the foreground colour is kept.
    ModifyObjectFill(&fill, zvc::ZVC_FM_PATTERN, &fillValues);
    CHECK(fill.pattern == 4);
    CHECK(fill.fgColor == RGB(1, 1, 1));
}
