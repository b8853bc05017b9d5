/*
 * Puts DisplayList through construction, insertion, walks that delete on the way, moves between
 * lists, drawing and copying, with stub shapes and labels as its objects. The list caches its
 * extents and selection statistics and recomputes them once they are marked stale; the extent
 * case, which hides a shape by setting its flag directly, therefore marks the list itself. Static
 * counters in the stubs and in this file record destructions, drawn objects and abort questions,
 * which is why the cases reset them before use.
 */
#include "DocFixture.h"
#include "DocTestSupport.h"
#include "core/objects/ViewRequests.h"
#include "TestObjects.h"
#include <catch2/catch.hpp>

namespace {

int s_abortAsked;
BOOL CountAbortQuestion(CGDC*)
{
    ++s_abortAsked;
    return FALSE;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_CASE("A new object list hides ID labels and shows every other type")
{
    DocFixture f;
    DisplayList list;
    // Bits 10 and 11 are the two cleared in 0xF3FF; the other fourteen of the low sixteen bits are
    // set.
    CHECK(list.m_dwShowMask == 0xF3FF);
    CHECK(list.m_dwState == DLS_NO_OWNER);
    CHECK(DisplayList(DLO_LAYER, &list).m_dwState == 0);
}

TEST_CASE("Destroying a list deletes an object and its two labels exactly once")
{
    DocFixture f;
    // Orders of shape (S), PID label (P) and SID label (I) in the list.
    const char* order = GENERATE("SPI", "PIS", "IPS", "PSI");
    // The case runs once per order, so the static count starts again each time; the inner block
    // ends the list's life before the count is checked.
    TestShape::s_destroyed = 0;
    {
        DisplayList list;
        UseTestLabels();
        TestShape* shape = new TestShape;
        TestLabel* pid = new TestLabel(DO_PID);
        TestLabel* sid = new TestLabel(DO_SID);
        shape->m_pPID = pid;
        shape->m_pSID = sid;
        // The links run both ways, so the list meets each label as a node of its own and also
        // through the shape. Four destructions are expected: the shape, its two labels and the
        // unlabelled shape.
        pid->m_pOwnerObject = sid->m_pOwnerObject = shape;
        for (const char* c = order; *c; ++c)
            list.InsertAfter(NULL, *c == 'S' ? (DisplayObject*)shape : *c == 'P' ? (DisplayObject*)pid : sid);
        list.InsertAfter(NULL, new TestShape);
    }
    CHECK(TestShape::s_destroyed == 4);
}

TEST_CASE("A forward walk continues past an object whose deletion also removes its neighbour")
{
    DocFixture f;
    DisplayList list;
    TestShape* first = new TestShape;
    list.AddObject(first);
    TestShape* shape = AddLabelledShape(list);   // shape, PID, SID follow
    TestShape* last = new TestShape;
    list.AddObject(last);

    std::vector<DisplayObject*> visited;
    POSITION pos = list.GetHeadPosition();
    // Registering gives the list the address of pos, so it can move the position when the node
    // under it is removed. The deletion takes three nodes and pos goes from the shape past both
    // labels to last; calling GetNextObject as well would skip last.
    list.RegisterIterator(&pos, TRUE);
    while (pos) {
        DisplayObject* object = list.GetAt(pos);
        visited.push_back(object);
        if (object == shape)
            DeleteObjectAndIDLabels(shape);   // the registered position moves on by itself
        else
            list.GetNextObject(pos);
    }
    list.UnregisterIterator(&pos);
    REQUIRE(visited.size() == 3);
    CHECK(visited[0] == first);
    CHECK(visited[2] == last);
    CHECK(list.GetCount() == 2);
}

TEST_CASE("The extent of a list")
{
    DocFixture f;
    DisplayList list;
    RECT out = {1, 2, 3, 4};
    CHECK_FALSE(list.GetExtent(&out, FALSE, FALSE, FALSE, FALSE));
    CHECK(out.left == 1);

    TestShape* hidden = new TestShape(DO_AREA, {100, 100, 200, 200});
    list.AddObject(hidden);
    hidden->m_flags |= DOF_HIDDEN;
    list.MarkStale(DLS_EXTENT_STALE);

    SECTION("only hidden objects give the empty rectangle when visible ones are asked for")
    {
        // The call still succeeds: left and top hold the largest LONG, right and bottom the
        // smallest, so a union with a real rectangle would replace them all.
        REQUIRE(list.GetExtent(&out, FALSE, TRUE, TRUE, TRUE));
        CHECK(out.left == 0x7FFFFFFF);
        CHECK(out.top == 0x7FFFFFFF);
        CHECK(out.right == (LONG)0x80000000);
        CHECK(out.bottom == (LONG)0x80000000);
    }
    SECTION("each set of options has an extent of its own")
    {
        list.AddObject(new TestShape(DO_LEGEND, {-50, -50, 0, 0}));
        RECT visible, all, withLegend;
        list.GetExtent(&visible, FALSE, TRUE, FALSE, FALSE);
        list.GetExtent(&all, FALSE, FALSE, FALSE, FALSE);
        list.GetExtent(&withLegend, FALSE, FALSE, TRUE, FALSE);
        // Visible objects alone give the empty rectangle, hidden ones included give 100 to 200,
        // and the legend's -50 to 0 joined to that gives -50 to 200.
        CHECK(visible.left == 0x7FFFFFFF);
        CHECK(SameRect(all, {100, 100, 200, 200}));
        CHECK(SameRect(withLegend, {-50, -50, 200, 200}));
        // A change marks every cached extent stale.
        list.AddObject(new TestShape(DO_AREA, {300, 300, 400, 400}));
        list.GetExtent(&all, FALSE, FALSE, FALSE, FALSE);
        CHECK(all.right == 400);
    }
}

TEST_CASE("Removing an object leaves the selection statistics to the caller")
{
    DocFixture f;
    DisplayList list;
    TestShape* a = new TestShape;
    list.AddObject(a);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    REQUIRE(list.GetSelectedCount() == 1);
    list.RemoveAt(list.Find(a));
    CHECK(a->GetOwnerList() == &list);
    CHECK(list.GetSelectedCount() == 1);
    // RemoveAt leaves both the owner pointer and the cached count of 1; the count drops to 0 only
    // when it is recomputed after this mark.
    list.MarkStale(DLS_SELECTION_STALE);
    CHECK(list.GetSelectedCount() == 0);
    a->m_pOwner = NULL;
    delete a;
}

TEST_CASE("Selection statistics count selected objects by type, hidden ones too")
{
    DocFixture f;
    DisplayList list;
    TestShape* area = new TestShape(DO_AREA, {0, 0, 10, 10});
    TestShape* text = new TestShape(DO_TEXT, {20, 20, 30, 30});
    list.AddObject(area);
    list.AddObject(text);
    list.AddObject(new TestShape(DO_AREA));
    area->Select(FALSE, FALSE, FALSE, FALSE);
    text->Select(FALSE, FALSE, FALSE, FALSE);
    text->m_flags |= DOF_HIDDEN;
    CHECK(list.GetSelectedCount() == 2);
    // text is returned although area stands before it in the list and was selected earlier.
    CHECK(list.GetFirstSelected() == text);
    CHECK(list.m_nSelectedByType[DO_AREA] == 1);
    CHECK(list.m_nSelectedByType[DO_TEXT] == 1);
    RECT r;
    list.GetExtent(&r, TRUE, FALSE, FALSE, FALSE);
    CHECK(SameRect(r, {0, 0, 30, 30}));
}

TEST_CASE("Moving objects between lists")
{
    DocFixture f;
    DisplayList a, b;
    TestShape* x = new TestShape;
    TestShape* y = new TestShape;
    TestShape* z = new TestShape;
    a.AddObject(x);
    b.AddObject(y);
    b.AddObject(z);
    a.m_dwState = b.m_dwState = 0;

    // The last argument gives the side: -1 puts x before z, so b becomes y, x, z. Without a
    // neighbour, as below, 1 means the end of the list and -1 its start.
    REQUIRE(b.MoveObject(x, NULL, z, -1));
    CHECK(a.IsEmpty());
    CHECK(x->GetOwnerList() == &b);
    CHECK(b.GetAt(b.FindIndex(1)) == x);
    CHECK((a.m_dwState & 3) == 3);
    CHECK((b.m_dwState & 3) == 3);

    b.MoveObject(y, NULL, NULL, 1);
    CHECK(b.GetLastObject() == y);
    b.MoveObject(y, NULL, NULL, -1);
    CHECK(b.GetFirstObject() == y);

    TestShape stray;
    ReportCapture capture;
    CHECK(ThrowsUserException([&] { b.MoveObject(y, NULL, &stray, 1); }));
    CHECK(b.GetFirstObject() == y);
}

TEST_CASE("Drawing a list")
{
    DocFixture f;
    ViewRequests view = {};
    view.shouldAbortDrawing = &CountAbortQuestion;
    SetViewRequests(&view);
    DisplayList list;
    TestShape* outside = new TestShape(DO_AREA, {500, 500, 600, 600});
    // Its left edge of 100 only meets the area's right edge of 100, and that is enough to be
    // drawn.
    TestShape* touching = new TestShape(DO_AREA, {100, 0, 150, 50});
    TestShape* legend = new TestShape(DO_LEGEND);
    TestShape* thrower = new TestShape(DO_CURVE);
    TestShape* label = new TestLabel(DO_PID);
    for (DisplayObject* o : std::vector<DisplayObject*>{outside, touching, legend, thrower, label})
        list.InsertAfter(NULL, o);
    TestShape::s_drawn.clear();
    TestShape::s_throwOnDraw = thrower;
    s_abortAsked = 0;
    RECT area = {0, 0, 100, 100};
    {
        ReportCapture capture;
        CHECK(DisplayList::DrawObjects(NULL, &list, &area, FALSE, TRUE));
    }
    TestShape::s_throwOnDraw = NULL;
    SetViewRequests(NULL);
    // The object outside the area is still followed by an abort question; the exception of one
    // object does not stop the others.
    CHECK(s_abortAsked == 5);
    REQUIRE(TestShape::s_drawn.size() == 1);
    CHECK(TestShape::s_drawn[0] == touching);
}

TEST_CASE("Copying a list clones every object but the ID labels")
{
    DocFixture f;
    DisplayList source;
    source.AddObject(new TestShape);
    AddLabelledShape(source);
    source.m_dwShowMask = 0x8001;
    DisplayList copy;
    copy.CopyObjectsFrom(&source);
    // The source holds four objects, a plain shape and a shape with its PID and SID labels; the
    // two labels are left behind.
    CHECK(copy.GetCount() == 2);
    CHECK(copy.m_dwShowMask == 0x8001);
}
