/*
 * Exercises the operations that change the order or the geometry of objects in a display list:
 * stepping, block moves, sorts, alignment, rotation, fitting and label scaling. The reordering
 * tests build a short list of named shapes and compare Order(), which prints the names from head
 * to tail. The geometry tests compare rectangles and transforms instead, and often the returned
 * number of changed objects. Selection state drives many of the calls, so it is set up first.
 * Catch2 runs a test case afresh for each leaf section, so sections do not see each other's
 * changes.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ListFixture.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include <cmath>

namespace {

void SelectAll(std::initializer_list<DisplayObject*> objects)
{
    for (DisplayObject* o : objects)
        o->Select(FALSE, FALSE, FALSE, FALSE);
}

// Casting before the addition makes the whole sum double, so odd extents keep their half: {0, 0,
// 1, 1} gives 0.5, not 0. It also keeps large coordinates from overflowing.
tagGPOINT Centre(const RECT& r)
{
    return {((double)r.left + r.right) / 2, ((double)r.top + r.bottom) / 2};
}

} // namespace

TEST_CASE_METHOD(ListFixture, "One step past the next visible unselected object", "[reorder]")
{
    TestShape* a = Shape("a", {0, 0, 1, 1});
    TestShape* b = Shape("b", {0, 0, 1, 1});
    TestShape* hidden = Shape("hidden", {0, 0, 1, 1});
    TestShape* c = Shape("c", {0, 0, 1, 1});
    TestShape* d = Shape("d", {0, 0, 1, 1});
    hidden->m_flags |= DOF_HIDDEN;
    c->Select(FALSE, FALSE, FALSE, FALSE);

    // The position passed along has to be looked up again for each call, because the previous step
    // has moved the object within the list.
    CHECK(list->MoveObjectOneStep(a, list->Find(a), 1));
    CHECK(Order() == "b a hidden c d");
    // The hidden and the selected neighbours are jumped over.
    CHECK(list->MoveObjectOneStep(a, list->Find(a), 1));
    CHECK(Order() == "b hidden c d a");
    CHECK_FALSE(list->MoveObjectOneStep(a, list->Find(a), 1));
    // Going towards the head, d skips the selected c and the hidden object and lands in front of
    // b, the first neighbour that counts.
    CHECK(list->MoveObjectOneStep(d, list->Find(d), -1));
    CHECK(Order() == "d b hidden c a");
    // A direction of 0 is accepted and moves nothing, whereas the missing position below throws.
    CHECK_FALSE(list->MoveObjectOneStep(d, list->Find(d), 0));
    ReportCapture reports;
    CHECK(ThrowsUserException([&] { list->MoveObjectOneStep(b, NULL, 1); }));
}

TEST_CASE_METHOD(ListFixture, "Moving objects as one block", "[reorder]")
{
    TestShape* a = Shape("a", {0, 0, 1, 1});
    TestShape* s1 = Shape("s1", {0, 0, 1, 1});
    TestShape* b = Shape("b", {0, 0, 1, 1});
    TestShape* s2 = Shape("s2", {0, 0, 1, 1});
    SelectAll({s1, s2});
    (void)a;

    SECTION("to the head in their order")
    {
        // The last argument limits the move to selected objects. With neither an anchor object nor
        // a position, the block goes to the head.
        CHECK(list->MoveObjectsFrom(list, NULL, NULL, TRUE) == 2);
        CHECK(Order() == "s1 s2 a b");
    }
    SECTION("behind a selection that ends the list: moved, in their order")
    {
        // The anchor s2 is itself part of the moved block, so the insertion point must survive its
        // removal. Only s1 visibly changes place, but both objects are counted.
        CHECK(list->MoveObjectsFrom(list, s2, list->Find(s2), TRUE) == 2);
        CHECK(Order() == "a b s1 s2");
    }
    SECTION("every object behind the tail, each moved once")
    {
        CHECK(list->MoveObjectsFrom(list, NULL, list->Find(a), TRUE) == 2);
        CHECK(Order() == "a s1 s2 b");
        // With FALSE the unselected objects move too. Each one lands behind the old tail, where a
        // walk to the end of the list would meet it again; the count of 4 and the unchanged order
        // show that it is handled once.
        CHECK(list->MoveObjectsFrom(list, NULL, list->GetTailPosition(), FALSE) == 4);
        CHECK(Order() == "a s1 s2 b");
    }
    SECTION("from another list")
    {
        DisplayList other(DLO_NONE, NULL);
        TestShape* x = new TestShape(DO_AREA, {0, 0, 1, 1});
        other.AddObject(x);
        // Order() can only print x by name once it is registered here, since x was not created
        // through Shape().
        names.push_back({x, "x"});
        // The selected-only flag is off because x is not selected. The owner must change along
        // with the position, which the checks below verify for both lists.
        CHECK(list->MoveObjectsFrom(&other, NULL, list->Find(b), FALSE) == 1);
        CHECK(Order() == "a s1 b x s2");
        CHECK(x->GetOwnerList() == list);
        CHECK(other.IsEmpty());
    }
    SECTION("an anchor of another list is an internal error")
    {
        TestShape stranger;
        ReportCapture reports;
        CHECK(ThrowsUserException([&] { list->MoveObjectsFrom(list, &stranger, NULL, TRUE); }));
        // The anchor has to be checked before anything is moved, so that the failed call leaves
        // the order as it was.
        CHECK(Order() == "a s1 b s2");
    }
}

TEST_CASE_METHOD(ListFixture, "Sorting by type", "[reorder]")
{
    SECTION("labels stay after the sorted block")
    {
        Shape("text", {0, 0, 1, 1}, DO_TEXT);
        Shape("pid", {0, 0, 1, 1}, DO_PID);
        Shape("area", {0, 0, 1, 1}, DO_AREA);
        Shape("curve", {0, 0, 1, 1}, DO_CURVE);
        CHECK(list->SortByType(FALSE));
        CHECK(Order() == "area curve text pid");
        // Descending order reverses the sorted block only; the PID label stays at the end in both
        // directions.
        CHECK(list->SortByType(TRUE));
        CHECK(Order() == "text curve area pid");
    }
    SECTION("the ranks follow the type names")
    {
        // Indexed by the DO_ type constants, so the entries must stay in the order of their
        // values.
        const char* names[DO_TYPE_COUNT] = {"area", "curve", "point", "text", "rectangle", "roundrect", "square",
                                            "ellipse", "circle", "legend", "PID", "SID", "bitmap", "metafile",
                                            "scalebar"};
        // Adding the types from the highest down keeps the input from being sorted already. PID
        // and SID are left out because labels do not take part in the sort.
        for (int type = DO_TYPE_COUNT - 1; type >= 0; --type)
            if (type != DO_PID && type != DO_SID)
                Shape(names[type], {0, 0, 1, 1}, (BYTE)type);
        CHECK(list->SortByType(FALSE));
        CHECK(Order() == "area bitmap circle curve ellipse legend metafile point rectangle roundrect scalebar "
                         "square text");
    }
    SECTION("equal keys keep their order")
    {
        Shape("c1", {0, 0, 1, 1}, DO_CURVE);
        Shape("a1", {0, 0, 1, 1}, DO_AREA);
        Shape("c2", {0, 0, 1, 1}, DO_CURVE);
        Shape("a2", {0, 0, 1, 1}, DO_AREA);
        CHECK(list->SortByType(FALSE));
        CHECK(Order() == "a1 a2 c1 c2");
    }
}

TEST_CASE_METHOD(ListFixture, "Sorting by PID", "[reorder]")
{
    DL_Point* b = Point("b", 1000, 1000);
    Shape("plain1", {0, 0, 1, 1}, DO_CIRCLE);
    DL_Point* upperA = Point("A", 2000, 1000);
    Shape("plain2", {0, 0, 1, 1}, DO_CIRCLE);
    DL_Point* c = Point("c", 3000, 1000);
    names.push_back({Label(b, "b"), "Lb"});
    names.push_back({Label(upperA, "A"), "LA"});
    names.push_back({Label(c, "c"), "Lc"});
    REQUIRE(Order() == "b plain1 A plain2 c Lb LA Lc");

    // Both comparisons give the same order here, since "A" comes before "b" with or without case.
    // Objects without a PID go in front, and the labels keep their own order at the end.
    for (BOOL ignoreCase : {TRUE, FALSE}) {
        CHECK(list->SortByPID(FALSE, ignoreCase));
        CHECK(Order() == "plain1 plain2 A b c Lb LA Lc");
    }
    // Only the objects with a PID are reversed; the plain ones stay in front.
    CHECK(list->SortByPID(TRUE, TRUE));
    CHECK(Order() == "plain1 plain2 c b A Lb LA Lc");
}

TEST_CASE_METHOD(ListFixture, "Sorts record the list order for undo", "[reorder]")
{
    Shape("c", {0, 0, 1, 1}, DO_CURVE);
    Shape("a", {0, 0, 1, 1}, DO_POINT);

    SECTION("a sort without candidates records nothing")
    {
        CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
        log.clear();
        // The list holds a curve and a point, which gives neither sort anything to work on, so the
        // open undo record has to stay empty and no view may be notified.
        CHECK_FALSE(list->SortByArea(FALSE));
        CHECK_FALSE(list->SortBySubpolygons(FALSE));
        CHECK(GetCurrentUndoRecord()->entryCount == 0);
        CHECK(log.empty());
    }
    SECTION("undo brings the order back")
    {
        {
            CUndoScope scope(IDS_UNDO_ORDER_CHANGE);
            log.clear();
            CHECK(list->SortByType(TRUE));
            CHECK(log == std::vector<std::string>{"freeze", "thaw", "refresh"});
            // The record has to be completed and the scope left before Undo() can take it back.
            scope.End(TRUE);
        }
        CHECK(Order() == "a c");
        REQUIRE(Undo());
        CHECK(Order() == "c a");
    }
}

TEST_CASE_METHOD(ListFixture, "Aligning the selection", "[reorder]")
{
    DL_Point* left = Point("left", 1000, 1000);
    DL_Point* right = Point("right", 3000, 2000);
    const RECT before = right->m_rect;
    SelectAll({left, right});

    SECTION("left edges")
    {
        // The first code aligns horizontally, the second vertically, and -1 leaves that direction
        // alone. Only the right point is counted, because the left one already lies on the common
        // edge.
        CHECK(list->AlignSelected(0, -1) == 1);
        CHECK(right->m_rect.left == left->m_rect.left);
        CHECK(right->m_rect.top == before.top);
        CHECK(right->m_rect.bottom == before.bottom);
        CHECK(doc->IsModified());
    }
    SECTION("bottom edges and centres")
    {
        CHECK(list->AlignSelected(1, 2) == 2);
        CHECK(left->m_rect.bottom == right->m_rect.bottom);
        CHECK(Centre(left->m_rect).x == Approx(Centre(right->m_rect).x));
    }
    SECTION("a label wider than the selection does not shift the edge")
    {
        right->Deselect(FALSE, FALSE, FALSE);
        DL_Point* wide = Point("wide", 3000, 1000);
        DL_Point* last = Point("last", 5000, 3000);
        FONTBUNDLE font = {};
        font.height = 200;
        const POINT offset = {0, 0};
        // The label is centred on "wide" and reaches further left than the point "left". If labels
        // counted towards the bounds, the common edge would lie too far left.
        DL_Text* label = CreateIDLabel(list, wide, "WWWWWW", DO_PID, 0.0, LABEL_CENTER, &offset, &font);
        REQUIRE(label->m_rect.left < left->m_rect.left);
        // Moving "left" behind "wide" makes the object with the label come first in the list, so
        // the edge cannot simply be taken from the first object.
        list->RemoveAt(list->Find(left), left);
        list->InsertAfter(list->Find(wide), left);
        SelectAll({left, wide, last});
        CHECK(list->AlignSelected(0, -1) == 2);
        // "wide" was created at the same x as "right", 3000, and the target edge belongs to the
        // point at 1000, hence the shift of 2000 from the saved rectangle.
        CHECK(wide->m_rect.left == before.left - 2000);
        CHECK(left->m_rect.left == wide->m_rect.left);
        CHECK(last->m_rect.left == wide->m_rect.left);
    }
    SECTION("a single object does not move")
    {
        right->Deselect(FALSE, FALSE, FALSE);
        CHECK(list->AlignSelected(1, 1) == 0);
        CHECK(Count("dirty") == 0);
    }
    SECTION("an unknown code is an internal error")
    {
        ReportCapture reports;
        CHECK(ThrowsUserException([&] { list->AlignSelected(3, -1); }));
    }
}

TEST_CASE_METHOD(ListFixture, "Rotating the selection", "[reorder]")
{
    SECTION("bitmaps and metafiles do not turn")
    {
        TestShape* bitmap = Shape("bitmap", {0, 0, 100, 100}, DO_BITMAP);
        TestShape* metafile = Shape("metafile", {0, 0, 100, 100}, DO_METAFILE);
        SelectAll({bitmap, metafile});
        CHECK(list->RotateSelected(90, TRUE) == 0);
        CHECK(bitmap->m_pTransform == NULL);
        CHECK(metafile->m_pTransform == NULL);
    }
    SECTION("an unselected label travels with its owner upright")
    {
        DL_Point* a = Point("a", 1000, 1000);
        DL_Point* b = Point("b", 3000, 1000);
        DL_Text* label = Label(a, "A1");
        // The distance from label to owner is taken before the rotation, as the label must keep it
        // while the owner moves.
        const tagGPOINT offset = {Centre(label->m_rect).x - 1000, Centre(label->m_rect).y - 1000};
        SelectAll({a, b});
        CHECK(list->RotateSelected(90, TRUE) == 2);
        // About the middle (2000, 1000): a goes to (2000, 2000) on the y-down page.
        const tagGPOINT moved = Centre(a->m_rect);
        // The absolute value accepts a turn in either direction: a may end 1000 above or below the
        // centre.
        CHECK(std::fabs(moved.y - 1000) == Approx(1000).margin(2));
        CHECK(moved.x == Approx(2000).margin(2));
        CHECK(Centre(label->m_rect).x == Approx(moved.x + offset.x).margin(2));
        CHECK(Centre(label->m_rect).y == Approx(moved.y + offset.y).margin(2));
        REQUIRE(label->m_pTransform);
        // Approx is relative by default, so a comparison with 0 needs an explicit margin. m12 = 0
        // and m11 = 1 mean that the label was shifted but not turned.
        CHECK(label->m_pTransform->m12 == Approx(0).margin(1e-9));
        CHECK(label->m_pTransform->m11 == Approx(1));
    }
}

TEST_CASE_METHOD(ListFixture, "Fitting objects into a rectangle", "[reorder]")
{
    DL_Point* p = Point("p", 1000, 1000);
    TestShape* legend = Shape("legend", {0, 0, 100, 100}, DO_LEGEND);
    TestShape* bar = Shape("bar", {0, 0, 100, 100}, DO_SCALEBAR);
    const RECT from = {0, 0, 2000, 2000};
    const RECT to = {0, 0, 4000, 4000};
    // The target is twice as large, so the point moves from 1000 to 2000 and the scale bar gets a
    // factor of 2. The legend is left out, which makes the count 2 of 3.
    CHECK(list->MapObjectsToRect(NULL, &from, &to, FALSE, FALSE, FALSE, TRUE) == 2);
    CHECK(Centre(p->m_rect).x == Approx(2000).margin(1));
    CHECK(Centre(p->m_rect).y == Approx(2000).margin(1));
    CHECK(legend->m_pTransform == NULL);
    REQUIRE(bar->m_pTransform);
    CHECK(bar->m_pTransform->m11 == Approx(2));
}

TEST_CASE_METHOD(ListFixture, "Scaling selected labels about their anchors", "[reorder]")
{
    DL_Point* a = Point("a", 1000, 1000);
    DL_Text* label = Label(a, "A1");
    const double height = label->m_font.height;
    const tagGPOINT anchor = label->m_anchor;
    label->Select(FALSE, FALSE, FALSE, FALSE);
    list->ScaleSelectedLabels(2.0, 2.0, FALSE);
    REQUIRE(label->m_pTransform);
    // The anchor is the fixed point of the scaling: the transform must map it onto itself while
    // the font height doubles.
    CHECK(label->m_pTransform->TransformPoint(anchor).x == Approx(anchor.x));
    CHECK(label->m_pTransform->TransformPoint(anchor).y == Approx(anchor.y));
    CHECK(label->m_font.height == Approx(height * 2));
}
