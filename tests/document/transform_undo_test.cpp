// Undo then redo of every transform of the selection gives back the stored records exactly.
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ObjectFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include <functional>
#include <string>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};

// Puts one area, one curve, one point and one text into the fixture's list and marks them
// selected, so that a single run of a transform exercises the stored records of four kinds of
// object.
struct TransformFixture : ObjectFixture {
    TransformFixture()
    {
        // With a limit of 0 BeginUndo would still succeed but store nothing, and the Undo calls
        // below would have no record to work on.
        SetMaxUndo(10);
        area = CreateArea(&list, 0, Vertices({{0, 0}, {400, 0}, {400, 300}, {0, 300}, {0, 0}}), 5, NULL, 1, &kLine,
                          &kFill, 3);
        curve = CreateCurve(&list, Vertices({{500, 100}, {900, 400}, {1200, 150}}), 3, &kLine, NULL, 1);
        const tagGPOINT at = {-300, 600};
        SymbolSpec symbol = {};
        symbol.font = -1;
        symbol.size = 200.0;
        point = CreatePoint(&list, &at, &symbol, 0.0, 1, 0, 0.0);
        FONTBUNDLE font = {};
        font.attrib = 0xD;
        font.height = 12;
        const tagGPOINT anchor = {200, -250};
        text = CreateText(&list, DO_TEXT, &anchor, 0.0, &font, "Harbour", 0, 1);
        REQUIRE(area);
        REQUIRE(curve);
        REQUIRE(point);
        REQUIRE(text);
        // The flag is set on the objects directly rather than through the list, so the list's
        // selection statistics are refreshed afterwards to agree with it.
        for (POSITION pos = list.GetHeadPosition(); pos;)
            list.GetNextObject(pos)->m_flags |= DOF_SELECTED;
        list.RefreshSelectionStats();
    }
    ~TransformFixture()
    {
        // A REQUIRE that fails between BeginUndo and EndUndo unwinds with the record still open.
        // It is discarded first, then the history goes, while the base fixture's list and document
        // still exist.
        if (!IsUndoRecordClosed())
            EndUndo(FALSE);
        FreeUndoHistory(doc.get());
    }
    // Undo leaves its objects deselected: the records are compared without the selection bit.
    Bytes Records()
    {
        return StoreBytes([&](CArchive& ar) {
            for (POSITION pos = list.GetHeadPosition(); pos;) {
                DisplayObject* object = list.GetNextObject(pos);
                // The flags are put back after storing, so a snapshot between two steps leaves the
                // selection as it was.
                const BYTE flags = object->m_flags;
                object->m_flags &= ~DOF_SELECTED;
                object->Serialize(ar);
                object->m_flags = flags;
            }
        });
    }
    DL_Area* area;
    DL_Curve* curve;
    DL_Point* point;
    DL_Text* text;
};

GMAT2 Matrix(double sx, double sy, double dx, double dy)
{
    GMAT2 m;
    m.SetIdentity();
    // The cases below pass either a scale or a shift, not both at once, so their results don't
    // depend on which of the two is applied first.
    m.Scale(sx, sy);
    m.Translate(dx, dy);
    return m;
}

// Every selected object through the matrix, vertices baked when asked.
void TransformAll(DisplayList& list, const GMAT2& m, BOOL bake)
{
    // Walks the whole list without testing the selection bit; the two agree because the fixture
    // selects what it creates.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        list.GetNextObject(pos)->Transform(&m, DOT_AFTER, 1.0, bake, TRUE);
}

} // namespace

TEST_CASE("Undo and redo of each transform restore the stored records", "[undo][transform]")
{
    struct Case {
        const char* name;
        std::function<void(TransformFixture&)> run;
    };
    // The move runs twice because the results are stored differently: unbaked, the shift stays in
    // the object's transform; baked, it goes into the vertices.
    const Case cases[] = {
        {"move", [](TransformFixture& f) { TransformAll(f.list, Matrix(1, 1, 250, -120), FALSE); }},
        {"move baked", [](TransformFixture& f) { TransformAll(f.list, Matrix(1, 1, 250, -120), TRUE); }},
        {"scale", [](TransformFixture& f) { TransformAll(f.list, Matrix(1.5, 0.75, 0, 0), TRUE); }},
        {"flip", [](TransformFixture& f) { TransformAll(f.list, Matrix(-1, 1, 0, 0), TRUE); }},
        {"rotate", [](TransformFixture& f) { f.list.RotateSelected(30.0, TRUE); }},
        {"scale about", [](TransformFixture& f) {
             const double factors[2] = {2.0, 3.0};
             const tagGPOINT from = {0, 0}, to = {100, 100};
             for (POSITION pos = f.list.GetHeadPosition(); pos;)
                 f.list.GetNextObject(pos)->ScaleAbout(factors, &from, &to);
         }},
        {"fit to rectangle", [](TransformFixture& f) {
             RECT extent;
             f.list.GetExtent(&extent, TRUE, FALSE, FALSE, FALSE);
             const RECT to = {-2000, -1000, 3000, 500};
             f.list.MapObjectsToRect(NULL, &extent, &to, TRUE, TRUE, FALSE, FALSE);
         }},
    };
    for (const Case& c : cases) {
        // Catch2 runs the test case again for each section, and the fixture is built inside it, so
        // no transform sees the result of another.
        DYNAMIC_SECTION(c.name)
        {
            TransformFixture f;
            const Bytes before = f.Records();
            REQUIRE(BeginUndo(IDS_UNDO_TRANSFORM));
            c.run(f);
            REQUIRE(EndUndo(TRUE));
            const Bytes after = f.Records();
            // Without this, a transform that changed nothing would pass the undo and redo checks
            // below.
            REQUIRE(after != before);
            REQUIRE(Undo());
            CHECK(f.Records() == before);
            REQUIRE(Redo());
            CHECK(f.Records() == after);
        }
    }
}

TEST_CASE("Undo of a rotation gives back the world bounds of areas and curves", "[undo][transform]")
{
    TransformFixture f;
    // Copies by value, taken before the rotation overwrites the members.
    const tagGRECT areaBounds = f.area->m_worldBounds, curveBounds = f.curve->m_worldBounds;
    REQUIRE(BeginUndo(IDS_UNDO_ROTATE));
    f.list.RotateSelected(45.0, TRUE);
    REQUIRE(EndUndo(TRUE));
    REQUIRE(f.area->m_worldBounds.right != areaBounds.right);
    REQUIRE(Undo());
    // The bytes must match exactly, so undo has to bring back stored bounds; bounds worked out
    // again by rotating back could differ in the last digits.
    CHECK(memcmp(&f.area->m_worldBounds, &areaBounds, sizeof areaBounds) == 0);
    CHECK(memcmp(&f.curve->m_worldBounds, &curveBounds, sizeof curveBounds) == 0);
}
