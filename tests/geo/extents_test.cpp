// The extents pass: empty extents, header extents, the end-of-pass record, and the boxes of
// points, shapes, rotated boxes and texts.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "document/PlotDoc.h"
#include "geo/ImportExtents.h"
#include "geo/ImportStyles.h"
#include <cfloat>
#include <cmath>

namespace {

// Replays short scripts of records through OnExtentsRecordSlot and checks the box gathered in the
// import context. RunExtents sets the state to running, runs the script and returns a copy of the
// extents; the state then tells how the pass ended. The last tests call the helpers for rotated
// boxes, points and texts directly.
ImportExtents RunExtents(ImportFixture& f, const std::string& script)
{
    f.context.state = IMPORT_RUNNING;
    f.Run(script, OnExtentsRecordSlot);
    return f.context.extents;
}

// The margin is absolute because several expected sides are 0, where Approx's default relative
// tolerance allows next to nothing. In these extents y grows upwards, so top is the larger value.
void CheckExtents(const ImportExtents& e, double left, double top, double right, double bottom)
{
    CHECK(e.left == Approx(left).margin(1e-9));
    CHECK(e.top == Approx(top).margin(1e-9));
    CHECK(e.right == Approx(right).margin(1e-9));
    CHECK(e.bottom == Approx(bottom).margin(1e-9));
}

} // namespace

TEST_CASE("Empty extents, and the end of the pass completes them only when every side widened", "[geo][extents]")
{
    ImportExtents e;
    // The sides start inverted, so the first point measured replaces all four of them.
    SetEmptyExtents(&e);
    CHECK(e.left == DBL_MAX);
    CHECK(e.bottom == DBL_MAX);
    CHECK(e.right == -DBL_MAX);
    CHECK(e.top == -DBL_MAX);
    CHECK_FALSE(AreExtentsComplete(e));

    ImportFixture f;
    // No object records: never complete, and nothing is built.
    RunExtents(f, "");
    CHECK(f.context.state == IMPORT_RUNNING);
    CHECK(f.Import("raw 7\nlayer X\n") == 0);
    // Records on one vertical line still complete the extents.
    CheckExtents(RunExtents(f, "point - - 3 1\npoint - - 3 7\n"), 3, 7, 3, 1);
    CHECK(f.context.state == IMPORT_EXTENTS_COMPLETE);
}

TEST_CASE("Header extents are taken as they stand and complete the pass at once", "[geo][extents]")
{
    ImportFixture f;
    CheckExtents(RunExtents(f, "extents -5 20 15 2\n"), -5, 20, 15, 2);
    CHECK(f.context.state == IMPORT_EXTENTS_COMPLETE);
}

TEST_CASE("A refused projection decision stops the pass with state -4", "[geo][extents]")
{
    ImportFixture f;
    SetImportProjectionDecider([](ImportContext*, const ImportHeaderRecord*) -> BOOL { return FALSE; });
    CHECK(f.Run("point - - 1 1\n", OnExtentsRecordSlot) == ZVI_RESULT_STOPPED);
    // The decider is set globally; left in place it would refuse the imports of later tests.
    SetImportProjectionDecider(NULL);
    CHECK(f.context.state == IMPORT_PROJECTION_CANCELLED);
}

TEST_CASE("Each record kind widens the extents by its box", "[geo][extents]")
{
    // Used twice: the 2 by 2 rect about (1, 1) has its corners sqrt(2) from the centre, and the
    // circle of radius 2 has x = 2 * cos 45 = sqrt(2) at 45 degrees.
    const double r = std::sqrt(2.0);
    // Reversed corners are put in order: the bitmap's 5 6 1 2 gives left 1 and right 5. Where all
    // sides are 5, the arc and the pie each have one end at (1, 1), the centre of their box, which
    // gives no direction; they add nothing and only the point counts.
    struct Case {
        const char* script;
        double left, top, right, bottom;
    } cases[] = {
        {"point - - 2 3", 2, 3, 2, 3},
        {"curve - - 3 0 5 -1 2 4 4", -1, 5, 4, 2},
        {"area - - 2 3 3 0 0 1 0 1 1 5 5 6 5 6 6", 0, 6, 6, 0},
        {"ellipse - - 0 0 4 2 0", 0, 2, 4, 0},
        {"rect - - 0 0 2 2 0.7853981633974483", 1 - r, 1 + r, 1 + r, 1 - r},
        {"roundrect - - 0 0 2 2 0 0.5", 0, 2, 2, 0},
        {"bitmap 5 6 1 2", 1, 6, 5, 2},
        // A quarter of the circle of radius 2 about the origin, from 45 to 135 degrees: the pie
        // reaches down to the centre, the chord and the arc do not.
        {"arc - - -2 2 2 -2 2 2 -2 2", -r, 2, r, r},
        {"pie - - -2 2 2 -2 2 2 -2 2", -r, 2, r, 0},
        {"chord - - 2 -2 -2 2 2 2 -2 2", -r, 2, r, r},
        {"arc - - 0 0 2 2 1 1 0 2\npie - - 0 0 2 2 0 2 1 1\npoint - - 5 5", 5, 5, 5, 5},
        {"raw 7\npoint - - 1 1", 1, 1, 1, 1},
        {"layer L\nraw 14\nraw 16001\npoint - - 1 1", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        INFO(c.script);
        ImportFixture f;
        CheckExtents(RunExtents(f, c.script), c.left, c.top, c.right, c.bottom);
        CHECK(f.Objects().empty());
    }
}

TEST_CASE("Rotated boxes turn about their centre", "[geo][extents]")
{
    tagGRECT box = {0, 0, 4, 2};
    const tagGPOINT centre = {2, 1};
    // A quarter turn about (2, 1) makes the 4 by 2 box 2 wide and 4 high: x from 1 to 3, y from -1
    // to 3. In this tagGRECT top is the smaller y, the reverse of ImportExtents.
    AddRotatedBoxToExtents(&box, &centre, M_PI / 2);
    CHECK(box.left == Approx(1));
    CHECK(box.right == Approx(3));
    CHECK(box.top == Approx(-1));
    CHECK(box.bottom == Approx(3));
    tagGPOINT points[3] = {{1, 5}, {-2, 0}, {3, 2}};
    // The old box is overwritten, not widened: its top of -1 gives way to 0.
    PointsBoundingBox(&box, points, 3);
    CHECK(box.left == -2);
    CHECK(box.top == 0);
    CHECK(box.right == 3);
    CHECK(box.bottom == 5);
}

TEST_CASE("Text boxes follow the alignment; a half turn mirrors the box through the position", "[geo][extents]")
{
    ImportFixture f;
    ImportTextRecord text = {};
    text.type = ZVI_REC_TEXT;
    text.position = {10, 20};
    text.height = 2;
    text.text = "Wide text";
    snprintf(text.faceName, sizeof text.faceName, "Arial");
    auto box = [&](uint16_t alignment, double angle) {
        text.alignment = alignment;
        text.angle = angle;
        FONTBUNDLE font;
        REQUIRE(ImportFontToBundle(f.doc.get(), &text, &font));
        ImportExtents e;
        SetEmptyExtents(&e);
        tagGRECT out;
        REQUIRE(AddTextToExtents(f.doc.get(), &e, &text, &font, &out));
        CHECK(e.left == Approx(out.left));
        CHECK(e.right == Approx(out.right));
        return out;
    };
    const tagGRECT leftTop = box(0x0101, 0);
    const double w = leftTop.right - leftTop.left, h = leftTop.bottom - leftTop.top;
    CHECK(w > h);
    CHECK(h > 1.0);
    CHECK(leftTop.left == 10);
    CHECK(leftTop.bottom == Approx(20));
    const tagGRECT centred = box(0x0204, 0);
    CHECK(centred.left == Approx(10 - w / 2));
    CHECK(centred.top == Approx(20 - h / 2));
    const tagGRECT rightBottom = box(0x0303, 0);
    CHECK(rightBottom.right == Approx(10));
    CHECK(rightBottom.top == Approx(20));
    // A quarter of the height lies below the position and three quarters above. The half turn
    // mirrors this through (10, 20): y from 20 - h/4 up to 20 + 3h/4 becomes 20 - 3h/4 up to 20 +
    // h/4, and the box moves to the left of x = 10.
    const tagGRECT baseline = box(0x0102, 0);
    CHECK(baseline.top == Approx(20 - h / 4));
    const tagGRECT turned = box(0x0102, M_PI);
    CHECK(turned.left == Approx(10 - w));
    CHECK(turned.right == Approx(10));
    CHECK(turned.top == Approx(20 - 3 * h / 4));
    CHECK(turned.bottom == Approx(20 + h / 4));

    // Backslashes and braces of the file's text are measured as they will be drawn.
    text.text = "\\{}";
    // This text is a backslash and two braces; it must come out wider than the braces alone, so
    // the backslash counts as a drawn character.
    const double escaped = box(0x0101, 0).right - 10;
    text.text = "{}";
    CHECK(escaped > box(0x0101, 0).right - 10);

    // An empty text adds nothing.
    text.text = "";
    FONTBUNDLE font;
    REQUIRE(ImportFontToBundle(f.doc.get(), &text, &font));
    ImportExtents e;
    SetEmptyExtents(&e);
    tagGRECT out;
    // Success is reported although nothing was measured, and the extents stay empty.
    CHECK(AddTextToExtents(f.doc.get(), &e, &text, &font, &out));
    CHECK_FALSE(AreExtentsComplete(e));
}
