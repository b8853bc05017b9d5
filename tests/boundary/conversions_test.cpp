/*
 * Checks the commands that split, combine, convert, reverse and reroute areas and curves. Most
 * tests follow one path: build shapes through EditFixture, select them, run the command, then read
 * the list from its head to check order, vertices, labels and looks. Undo is then run to see that
 * the sources return. Counts of undo steps are read after the shapes and labels exist, since
 * setting labels adds steps of its own. Commands that show a message box have its answer scripted
 * before they run.
 */
#include "EditFixture.h"
#include "tests/document/DocTestSupport.h"
#include "boundary/IslandConversions.h"
#include "boundary/RerouteAreas.h"
#include "core/geom/GeomMatrix.h"
#include "afxprompt.h"

TEST_CASE_METHOD(EditFixture, "Splitting islands and lakes", "[conversions]")
{
    SECTION("an outer ring with a lake gives two selected areas with the source's ids, pieces in reverse order")
    {
        DL_Area* a = Area("a", {Square(0, 0, 100), Square(20, 20, 10)});
        DL_Area* single = Area("single", {Square(300, 0, 50)});
        LabelIds(a, "P1", "S1");
        // The single-contour area is selected too, to show that it passes through the command
        // untouched.
        SelectOnly({a, single});
        const int undoBefore = doc->m_nUndoCount;
        REQUIRE(SplitIslands());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        const auto objects = Objects();
        REQUIRE(objects.size() == 3);
        // The list is read head first: the last contour, the lake, comes first, then the outer
        // ring. Both stand where the source stood, ahead of the other area.
        DL_Area* lake = dynamic_cast<DL_Area*>(objects[0]);
        DL_Area* outer = dynamic_cast<DL_Area*>(objects[1]);
        REQUIRE(lake);
        REQUIRE(outer);
        CHECK(objects[2] == single);
        CHECK(Vertices(outer) == Square(0, 0, 100));
        CHECK(Vertices(lake) == Square(20, 20, 10));
        for (DL_Area* piece : {lake, outer}) {
            // A single contour may be held as a count of 0 or 1, so both are accepted.
            CHECK(piece->m_nContours <= 1);
            CHECK(piece->IsSelected());
            CHECK(Text(piece->GetPIDLabel()) == "P1");
            CHECK(Text(piece->GetSIDLabel()) == "S1");
            CHECK(piece->m_fill.fgColor == fill.fgColor);
        }
        // The two pieces and the area that had nothing to split.
        CHECK(list->GetSelectedCount() == 3);
        REQUIRE(Undo());
        const auto back = Objects();
        REQUIRE(back.size() == 2);
        // The source is back at the head of the list, not at its end, with both contours and its
        // labels.
        CHECK(static_cast<DL_Area*>(back[0])->m_nContours == 2);
        CHECK(Text(back[0]->GetPIDLabel()) == "P1");
    }
    SECTION("only single-contour areas: nothing changes, and the user is told why")
    {
        DL_Area* a = Area("a", {Square(0, 0, 100)});
        SelectOnly({a});
        const int undoBefore = doc->m_nUndoCount;
        CPromptScript script;
        // The answer is set before the command, which shows its message box while it runs.
        script.AnswerMessageBox(IDOK);
        REQUIRE(SplitIslands());
        CHECK(Objects() == std::vector<DisplayObject*>{a});
        // Success is returned, yet no undo step is recorded, because nothing changed.
        CHECK(doc->m_nUndoCount == undoBefore);
        REQUIRE(script.GetShown().size() == 1);
        CHECK(script.GetShown()[0].strText == "None of the selected areas has islands or lakes to split.");
        CHECK((script.GetShown()[0].nType & MB_ICONINFORMATION) != 0);
    }
    SECTION("a transform is copied onto each piece")
    {
        DL_Area* a = Area("a", {Square(0, 0, 100), Square(200, 0, 100)});
        a->EnsureTransform();
        // Doubles the size and moves by 10 in x. The pieces keep the source's raw vertices, so
        // each needs the same matrix to stay in place.
        a->m_pTransform->SetElements(2, 0, 0, 2, 10, 0);
        SelectOnly({a});
        REQUIRE(SplitIslands());
        for (DisplayObject* o : Objects()) {
            REQUIRE(o->m_pTransform);
            CHECK(*o->m_pTransform == GMAT2(2, 0, 0, 2, 10, 0));
        }
    }
}

TEST_CASE_METHOD(EditFixture, "Combining areas", "[conversions]")
{
    // Four contours of five vertices over three areas, 20 in all. The middle one brings two
    // contours and no labels.
    DL_Area* first = Area("first", {Square(0, 0, 10)});
    DL_Area* middle = Area("middle", {Square(100, 0, 10), Square(102, 2, 2)});
    DL_Area* last = Area("last", {Square(200, 0, 10)});
    LabelIds(first, "P-first", "S-first");
    LabelIds(last, "P-last", "");
    // A colour of its own on the first area shows whose looks the result takes, since the fixture
    // gives every area the same fill.
    first->m_fill.fgColor = RGB(1, 2, 3);
    SECTION("contours from the last in the list first, looks and ids from the first")
    {
        SelectOnly({first, middle, last});
        REQUIRE(CombineIslands());
        const auto objects = Objects();
        REQUIRE(objects.size() == 1);
        DL_Area* c = dynamic_cast<DL_Area*>(objects[0]);
        REQUIRE(c);
        REQUIRE(c->m_nContours == 4);
        const std::vector<UINT> counts(c->m_pContourSizes, c->m_pContourSizes + 4);
        CHECK(counts == std::vector<UINT>{5, 5, 5, 5});
        // The last area fills vertices 0 to 4, the middle one 5 to 14 and the first 15 to 19, so
        // these three indexes are the starts of the sources' runs.
        CHECK(c->m_pVertices[0] == tagGPOINT{200, 0});
        CHECK(c->m_pVertices[5] == tagGPOINT{100, 0});
        CHECK(c->m_pVertices[15] == tagGPOINT{0, 0});
        CHECK(c->m_fill.fgColor == RGB(1, 2, 3));
        CHECK(Text(c->GetPIDLabel()) == "P-first");
        CHECK(Text(c->GetSIDLabel()) == "S-first");
        CHECK(c->IsSelected());
        REQUIRE(Undo());
        CHECK(Objects().size() == 3);
    }
    SECTION("reaching the vertex limit reports 5039 and leaves every source")
    {
        // The sources need 20 vertices together. The limit drops to 15 after they are built, so it
        // affects the command alone; the fixture restores it.
        CAppSettings::SetMaxVertexCount(15);
        SelectOnly({first, middle, last});
        ReportCapture reports;
        const int undoBefore = doc->m_nUndoCount;
        CHECK_FALSE(CombineIslands());
        CHECK(reports.Contains("Too many vertices"));
        CHECK(Objects().size() == 3);
        CHECK(doc->m_nUndoCount == undoBefore);
    }
    SECTION("one selected area: nothing happens")
    {
        SelectOnly({middle});
        // Too few areas is not an error: the command returns TRUE here, but FALSE when the limit
        // stops it.
        CHECK(CombineIslands());
        CHECK(Objects().size() == 3);
    }
}

TEST_CASE_METHOD(EditFixture, "Curves to areas and areas to curves", "[conversions]")
{
    SECTION("an open curve gains a closing vertex, a closed one keeps its count, a 2-vertex curve stays")
    {
        // Three vertices become four by repeating (0, 0); the closed curve already has its four;
        // two vertices cannot bound an area.
        DL_Curve* open = Curve("open", {{0, 0}, {10, 0}, {10, 10}});
        DL_Curve* closed = Curve("closed", {{20, 0}, {30, 0}, {30, 10}, {20, 0}});
        DL_Curve* shortCurve = Curve("short", {{40, 0}, {50, 0}});
        LabelIds(open, "P-open", "");
        SelectOnly({open, closed, shortCurve});
        REQUIRE(CurvesToAreas());
        const auto objects = Objects();
        REQUIRE(objects.size() == 3);
        DL_Area* a = dynamic_cast<DL_Area*>(objects[0]);
        DL_Area* b = dynamic_cast<DL_Area*>(objects[1]);
        REQUIRE(a);
        REQUIRE(b);
        CHECK(a->m_nVertices == 4);
        CHECK(a->m_pVertices[3] == tagGPOINT{0, 0});
        CHECK(b->m_nVertices == 4);
        CHECK(Text(a->GetPIDLabel()) == "P-open");
        CHECK(a->m_line.color == line.color);
        // The curve that could not be converted keeps its object, its place in the list and its
        // selection.
        CHECK(objects[2] == shortCurve);
        CHECK(shortCurve->IsSelected());
    }
    SECTION("every contour becomes a closed curve with the area's transform, one undo step")
    {
        DL_Area* a = Area("a", {Square(0, 0, 100), Square(20, 20, 10)});
        a->EnsureTransform();
        a->m_pTransform->SetElements(1, 0, 0, 1, 5, 5);
        SelectOnly({a});
        const int undoBefore = doc->m_nUndoCount;
        REQUIRE(AreasToCurves());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        const auto objects = Objects();
        REQUIRE(objects.size() == 2);
        for (DisplayObject* o : objects) {
            DL_Curve* c = dynamic_cast<DL_Curve*>(o);
            REQUIRE(c);
            CHECK(c->m_nVertices == 5);
            // A curve holds no contour sizes, so a closed one is known by its last vertex
            // repeating the first.
            CHECK(c->m_pVertices[0] == c->m_pVertices[4]);
            REQUIRE(c->m_pTransform);
            // The shift of 5 stays in the matrix and is not added to the vertices.
            CHECK(*c->m_pTransform == GMAT2(1, 0, 0, 1, 5, 5));
        }
        REQUIRE(Undo());
        REQUIRE(Objects().size() == 1);
        CHECK(Objects()[0]->IsArea());
    }
}

TEST_CASE_METHOD(EditFixture, "Reversing islands and lakes", "[conversions]")
{
    DL_Area* a = Area("a", {Square(0, 0, 100), Square(20, 20, 10)});
    // The measures are brought up to date before the orientation is read, so that the comparison
    // below starts from a computed value.
    a->EnsureMeasures();
    const BYTE orientation = a->m_orientation;
    const auto before = Vertices(a);
    SelectOnly({a});
    REQUIRE(ReverseIslandsLakes());
    // Reversal keeps a contour's start and swaps the rest: vertex 1 was (100, 0) and is now (0,
    // 100). Vertex 6 is the second contour's own vertex 1, which shows that the contours are
    // reversed separately.
    CHECK(a->m_pVertices[1] == tagGPOINT{0, 100});
    CHECK(a->m_pVertices[6] == tagGPOINT{20, 30});
    CHECK(a->m_orientation == (orientation == 0 ? 1 : 0));
    CHECK(doc->IsModified());
    // Catch2 runs the whole body again for each section, so both start from an area reversed once.
    SECTION("twice restores the order and the orientation")
    {
        REQUIRE(ReverseIslandsLakes());
        CHECK(Vertices(a) == before);
        CHECK(a->m_orientation == orientation);
    }
    SECTION("undo restores them")
    {
        REQUIRE(Undo());
        CHECK(Vertices(a) == before);
        CHECK(a->m_orientation == orientation);
    }
}

TEST_CASE_METHOD(EditFixture, "Rerouting self-intersecting areas", "[reroute]")
{
    struct Case {
        const char* name;
        std::vector<tagGPOINT> ring;
        RerouteCounts counts;
        UINT contours;
    };
    // The bow-tie crosses itself at (5, 5) and falls into two triangles. The second ring is simple
    // but runs the other way round. The third repeats (10, 0) and ends at (0, 1) without closing,
    // so it is cleaned, neither rerouted nor reoriented.
    const Case cases[] = {
        {"bow-tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}, {1, 0, 0}, 2},
        {"negative simple ring", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {0, 1, 0}, 1},
        {"repeated vertex, open end", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1}}, {0, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.name)
        {
            DL_Area* a = Area("a", {c.ring});
            const auto before = Vertices(a);
            SelectOnly({a});
            // Building the shapes may already have marked the document, so the flag is cleared to
            // show that the command sets it.
            doc->SetModifiedFlag(FALSE);
            CPromptScript script;
            script.AnswerMessageBox(IDOK);
            RerouteCounts counts = {};
            BOOL changed;
            {
                // The caller supplies the undo scope here, and the block ends it before Undo is
                // called below.
                CUndoScope scope(IDS_UNDO_SELF_INTERSECTIONS);
                changed = RerouteSelectedAreas(&counts);
                scope.End(changed);
            }
            CHECK(changed);
            CHECK(counts.rerouted == c.counts.rerouted);
            CHECK(counts.reoriented == c.counts.reoriented);
            CHECK(counts.cleaned == c.counts.cleaned);
            REQUIRE(script.GetShown().size() == 1);
            char expected[96];
            // The message names two of the three counts, so the ring that was merely cleaned
            // reports zero for both.
            snprintf(expected, sizeof expected, "%d self-intersecting areas rerouted. %d areas are reoriented.",
                     c.counts.rerouted, c.counts.reoriented);
            CHECK(script.GetShown()[0].strText == expected);
            CHECK(script.GetShown()[0].strCaption == "Orrelin");
            CHECK((a->m_nContours <= 1 ? 1u : (UINT)a->m_nContours) == c.contours);
            CHECK(doc->IsModified());
            REQUIRE(Undo());
            // Undo also brings back the repeated vertex and the open end.
            CHECK(Vertices(a) == before);
        }
    }
}
