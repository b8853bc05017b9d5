/*
 * Tests how a display list selects, deselects, hit-tests and looks up its objects. The fixture
 * makes map and page coordinates equal, so custom limits can be read directly against the shapes'
 * rectangles. Many tests also compare the log of notices, clearing it just before the call under
 * test because the setup may write to it too. Its entries show whether the bars are told once for
 * the whole selection or about a single object. Hit tests and index numbering start at the tail of
 * the list, which is the topmost object.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "ListFixture.h"
#include "core/objects/TEXTOBJ.h"
#include <climits>

namespace {

// Counts the hit tests it answers.
class CountingShape : public TestShape
{
public:
    CountingShape(RECT r) : TestShape(DO_AREA, r) {}
    int HitTestRect(const RECT* r, BOOL partial, BOOL extentOnly) override
    {
        ++tests;
        return TestShape::HitTestRect(r, partial, extentOnly);
    }
    int tests = 0;
};

struct SelectionFixture : ListFixture {
    SelectionFixture()
    {
        // Map and page coordinates coincide.
        doc->m_mapSettings.pageRef.SetRect(0, 0, 10000, 10000);
        doc->m_mapSettings.world.SetRect(0, 0, 10000, 10000);
    }
};

} // namespace

TEST_CASE_METHOD(SelectionFixture, "Selecting everything under custom limits", "[selection]")
{
    SetCustomLimits(0, 0, 1000, 1000);
    TestShape* inside = Shape("inside", {100, 100, 200, 200});
    TestShape* touching = Shape("touching", {1000, 1000, 1200, 1200});
    TestShape* outside = Shape("outside", {5000, 5000, 5100, 5100});
    TestShape* legend = Shape("legend", {6000, 6000, 6500, 6500}, DO_LEGEND);
    TestShape* hidden = Shape("hidden", {100, 100, 200, 200});
    hidden->m_flags |= DOF_HIDDEN;

    // "touching" shares only the corner point (1000, 1000) with the limits and still counts. The
    // legend lies far outside them but is selected all the same, while hidden objects are left
    // out.
    CHECK(list->SelectAll() == 3);
    CHECK(inside->IsSelected());
    CHECK(touching->IsSelected());
    CHECK(legend->IsSelected());
    CHECK_FALSE(outside->IsSelected());
    CHECK_FALSE(hidden->IsSelected());
    CHECK(log == std::vector<std::string>{"list", "data-list", "pid"});

    SECTION("a second time counts the selected objects again and changes nothing")
    {
        log.clear();
        // The result counts the eligible objects, not the changed ones, so it is 3 again although
        // nothing was left to select.
        CHECK(list->SelectAll() == 3);
        CHECK(list->GetSelectedCount() == 3);
        CHECK_FALSE(outside->IsSelected());
    }
    SECTION("one eligible object goes to the data bar")
    {
        // The selection is cleared first, so that the two objects hidden next do not remain
        // selected from the earlier call.
        list->DeselectAll(FALSE);
        touching->m_flags |= DOF_HIDDEN;
        legend->m_flags |= DOF_HIDDEN;
        log.clear();
        CHECK(list->SelectAll() == 1);
        // With exactly one object selected, the data bar gets that object instead of the list form
        // "data-list".
        CHECK(log == std::vector<std::string>{"list", "data:inside", "pid"});
    }
}

TEST_CASE_METHOD(SelectionFixture, "Selecting by type mask", "[selection]")
{
    SetCustomLimits(0, 0, 1000, 1000);
    TestShape* area = Shape("area", {0, 0, 10, 10});
    TestShape* curve = Shape("curve", {0, 0, 10, 10}, DO_CURVE);
    TestShape* distant = Shape("distant", {5000, 5000, 5010, 5010});
    TestShape* farSelected = Shape("farSelected", {5000, 5000, 5010, 5010});
    TestShape* hiddenArea = Shape("hiddenArea", {0, 0, 10, 10});
    curve->Select(FALSE, FALSE, FALSE, FALSE);
    farSelected->Select(FALSE, FALSE, FALSE, FALSE);
    hiddenArea->Select(FALSE, FALSE, FALSE, FALSE);
    hiddenArea->m_flags |= DOF_HIDDEN;
    log.clear();

    // The mask has one bit per object type. Within the limits the call replaces the selection: the
    // curve loses its state because its type is not in the mask, and the hidden area loses it
    // despite a matching type. Objects outside the limits are neither touched nor counted, so the
    // result is 1 although two objects are selected afterwards.
    CHECK(list->SelectByTypeMask(1u << DO_AREA) == 1);
    CHECK(area->IsSelected());
    CHECK_FALSE(curve->IsSelected());
    // Outside the limits: kept as it was.
    CHECK_FALSE(distant->IsSelected());
    CHECK(farSelected->IsSelected());
    CHECK_FALSE(hiddenArea->IsSelected());
    CHECK(log == std::vector<std::string>{"list", "show:area", "data-list", "pid"});
}

TEST_CASE_METHOD(SelectionFixture, "Inverting tells the bars once", "[selection]")
{
    TestShape* a = Shape("a", {0, 0, 10, 10});
    TestShape* b = Shape("b", {0, 0, 10, 10});
    TestShape* c = Shape("c", {0, 0, 10, 10});
    b->Select(FALSE, FALSE, FALSE, FALSE);
    log.clear();
    // The result counts the objects whose state changed, here all three, and not the two selected
    // at the end.
    CHECK(list->InvertSelection() == 3);
    CHECK(a->IsSelected());
    CHECK_FALSE(b->IsSelected());
    CHECK(c->IsSelected());
    CHECK(log == std::vector<std::string>{"list", "show:c", "data-list", "pid"});
}

TEST_CASE_METHOD(SelectionFixture, "Selecting in a rectangle", "[selection]")
{
    TestShape* a = Shape("a", {0, 0, 10, 10});
    TestShape* b = Shape("b", {5, 5, 30, 30});
    Shape("away", {500, 500, 510, 510});
    a->Select(FALSE, FALSE, FALSE, FALSE);
    const RECT area = {0, 0, 20, 20};

    SECTION("partial toggle swaps the states of both")
    {
        log.clear();
        // Bit 0x01 accepts partly covered objects; 0x02 adds, 0x04 removes and 0x08 toggles. 0x09
        // is therefore a partial toggle, which also reaches b, whose rectangle runs on to 30 while
        // the area ends at 20.
        CHECK(list->SelectInRect(&area, 0x09) == 2);
        CHECK_FALSE(a->IsSelected());
        CHECK(b->IsSelected());
        CHECK(log == std::vector<std::string>{"list", "show:b", "data:b", "pid"});
    }
    SECTION("without partial only what lies inside")
    {
        // Without the partial bit, b sticks out of the area and is passed over; only a is toggled.
        CHECK(list->SelectInRect(&area, 0x08) == 1);
        CHECK_FALSE(a->IsSelected());
        CHECK_FALSE(b->IsSelected());
    }
    SECTION("add and remove leave the other state alone")
    {
        // a is selected already, so adding changes b alone and returns 1. Removing then changes
        // both and returns 2.
        CHECK(list->SelectInRect(&area, 0x03) == 1);
        CHECK(a->IsSelected());
        CHECK(b->IsSelected());
        CHECK(list->SelectInRect(&area, 0x05) == 2);
        CHECK(list->GetSelectedCount() == 0);
    }
    SECTION("an action word that is not exactly one action is an internal error")
    {
        // The modes stand for two actions, none, and three. Unlike other internal errors in these
        // tests, this one is reported and answered with 0 and does not reach the caller as an
        // exception.
        for (UINT mode : {0x06u, 0x01u, 0x0Eu}) {
            ReportCapture reports;
            CHECK(list->SelectInRect(&area, mode) == 0);
            CHECK(reports.Contains("Internal Error"));
        }
        CHECK(a->IsSelected());
        CHECK_FALSE(b->IsSelected());
    }
}

TEST_CASE_METHOD(SelectionFixture, "Selecting a range", "[selection]")
{
    Shape("before", {0, 0, 1, 1});
    TestShape* a = Shape("a", {0, 0, 1, 1});
    TestShape* hidden = Shape("hidden", {0, 0, 1, 1});
    TestShape* b = Shape("b", {0, 0, 1, 1});
    Shape("after", {0, 0, 1, 1});
    hidden->m_flags |= DOF_HIDDEN;

    // The ends are given in reverse list order, which must make no difference. Hidden objects
    // between them are selected too, unlike in SelectAll.
    list->SelectRange(b, a);
    CHECK(list->GetSelectedCount() == 3);
    CHECK(a->IsSelected());
    CHECK(hidden->IsSelected());
    CHECK(b->IsSelected());
    CHECK(log == std::vector<std::string>{"list", "show:b", "data-list", "pid"});

    SECTION("an object of another list does nothing")
    {
        TestShape stranger;
        // Clearing the selection made above lets the count of 0 prove that the foreign end
        // selected nothing, not even a.
        list->DeselectAll(FALSE);
        list->SelectRange(a, &stranger);
        CHECK(list->GetSelectedCount() == 0);
    }
    SECTION("a missing end is an internal error")
    {
        ReportCapture reports;
        CHECK(ThrowsUserException([&] { list->SelectRange(NULL, a); }));
    }
}

TEST_CASE_METHOD(SelectionFixture, "Deselecting everything", "[selection]")
{
    TestShape* a = Shape("a", {0, 0, 1, 1});
    TestShape* b = Shape("b", {0, 0, 1, 1});
    CHECK(list->DeselectAll(TRUE) == 0);

    SECTION("several: the bars once, when asked")
    {
        a->Select(FALSE, FALSE, FALSE, FALSE);
        b->Select(FALSE, FALSE, FALSE, FALSE);
        log.clear();
        CHECK(list->DeselectAll(TRUE) == 2);
        CHECK(log == std::vector<std::string>{"list", "data-list", "pid"});
        // The first call emptied the selection, so both objects are selected again before the
        // quiet variant is tried.
        b->Select(FALSE, FALSE, FALSE, FALSE);
        a->Select(FALSE, FALSE, FALSE, FALSE);
        log.clear();
        CHECK(list->DeselectAll(FALSE) == 2);
        CHECK(log == std::vector<std::string>{"pid"});
    }
    SECTION("a single one is deselected with its own notices")
    {
        b->Select(FALSE, FALSE, FALSE, FALSE);
        log.clear();
        // Even with FALSE the bars hear of a single object, because it goes through its own
        // deselection and not the shared one for several.
        CHECK(list->DeselectAll(FALSE) == 1);
        CHECK(log == std::vector<std::string>{"desel:b", "data:b", "pid"});
    }
}

TEST_CASE_METHOD(SelectionFixture, "Hit tests cycle down through stacked objects", "[selection]")
{
    CountingShape* lower = new CountingShape({0, 0, 100, 100});
    CountingShape* away = new CountingShape({900, 900, 1000, 1000});
    CountingShape* upper = new CountingShape({0, 0, 100, 100});
    list->AddObject(lower);
    list->AddObject(away);
    list->AddObject(upper);
    // Set through the class and not through this list, so the value outlasts the test; the last
    // line of the test sets it to 50 again for those that follow.
    DisplayList::SetHitAperture(5, 5);

    DisplayObject* hit = NULL;
    // A NULL start begins at the top. The results here are 2 for a hit on an unselected object and
    // 1 for a selected one.
    CHECK(list->HitTestPoint(NULL, 50, 50, &hit) == 2);
    CHECK(hit == upper);
    // The search includes the start object itself, so starting at upper finds upper again. To
    // cycle, the caller has to start one below, as the next call does with away.
    CHECK(list->HitTestPoint(upper, 50, 50, &hit) == 2);
    CHECK(hit == upper);
    CHECK(list->HitTestPoint(away, 50, 50, &hit) == 2);
    CHECK(hit == lower);
    lower->Select(FALSE, FALSE, FALSE, FALSE);
    CHECK(list->HitTestPoint(lower, 50, 50, &hit) == 1);
    CHECK(hit == lower);

    SECTION("nothing hit: each object once, out untouched")
    {
        lower->tests = away->tests = upper->tests = 0;
        DisplayObject* untouched = away;
        // Starting in the middle, the walk goes down to lower and wraps round to upper. It has to
        // stop before reaching the start again, or away would be tested twice.
        CHECK(list->HitTestPoint(away, 5000, 5000, &untouched) == 0);
        CHECK(untouched == away);
        CHECK(lower->tests == 1);
        CHECK(away->tests == 1);
        CHECK(upper->tests == 1);
    }
    SECTION("hidden objects are passed over")
    {
        upper->m_flags |= DOF_HIDDEN;
        // The result is 1 because lower was selected before the sections began.
        CHECK(list->HitTestPoint(NULL, 50, 50, &hit) == 1);
        CHECK(hit == lower);
    }
    SECTION("a start of another list is an internal error")
    {
        TestShape stranger;
        ReportCapture reports;
        CHECK(ThrowsUserException([&] { list->HitTestPoint(&stranger, 50, 50, &hit); }));
    }
    DisplayList::SetHitAperture(50, 50);
}

TEST_CASE_METHOD(SelectionFixture, "Finding an object by its PID", "[selection]")
{
    DL_Point* a = Point("a", 1000, 1000);
    DL_Point* b = Point("b", 2000, 1000);
    DL_Point* c = Point("c", 3000, 1000);
    Label(a, "Zone-7");
    DL_Text* empty = Label(b, "x");
    // The label is created with a text and emptied afterwards, so the list really holds an empty
    // PID. The search for "" below must still not return b.
    empty->m_text.Empty();
    Label(c, "\xC4rea");

    CHECK(list->FindObjectByPID("zONE-7") == a);
    CHECK(list->FindObjectByPID("Zone-7") == a);
    CHECK(list->FindObjectByPID("Zone-8") == NULL);
    // The whole text has to match; a common beginning is not enough.
    CHECK(list->FindObjectByPID("Zone") == NULL);
    CHECK(list->FindObjectByPID("") == NULL);
    // Only A-Z fold.
    CHECK(list->FindObjectByPID("\xC4rea") == c);
    // The two bytes differ by 0x20, just like "A" and "a", so folding by that bit alone would
    // wrongly match them.
    CHECK(list->FindObjectByPID("\xE4rea") == NULL);
}

TEST_CASE_METHOD(SelectionFixture, "Index numbering runs from the top", "[selection]")
{
    DL_Point* area = Point("area", 1000, 1000);
    DL_Text* pid = Label(area, "P1");
    TestShape* curve = Shape("curve", {0, 0, 1, 1}, DO_CURVE);
    // area, its label, curve from head to tail.
    REQUIRE(list->GetObjectAt(0, FALSE) == curve);

    // With TRUE labels are skipped in the numbering: curve is 0 and area 1, and the label itself
    // has no index. With FALSE the label takes 1 and area moves on to 2.
    CHECK(list->GetIndexOf(curve, TRUE) == 0);
    CHECK(list->GetIndexOf(area, TRUE) == 1);
    CHECK(list->GetIndexOf(pid, TRUE) == -1);
    CHECK(list->GetIndexOf(pid, FALSE) == 1);
    CHECK(list->GetIndexOf(area, FALSE) == 2);
    CHECK(list->GetObjectAt(1, TRUE) == area);
    CHECK(list->GetObjectAt(1, FALSE) == pid);
    TestShape stranger;
    CHECK(list->GetIndexOf(&stranger, TRUE) == -1);
    ReportCapture reports;
    // Index 2 exists only when labels are counted, so it is out of range here. A bad index throws,
    // whereas an object that is not in the list merely yields -1.
    CHECK(ThrowsUserException([&] { list->GetObjectAt(2, TRUE); }));
    CHECK(ThrowsUserException([&] { list->GetObjectAt(-1, FALSE); }));
}

TEST_CASE_METHOD(SelectionFixture, "Queries and region objects of a list", "[selection]")
{
    CHECK_FALSE(list->HasAreas());
    CHECK(list->GetFirstRegionObject() == NULL);
    POSITION none = NULL;
    // On an empty list the walk may start with a NULL position; it returns NULL and does not fail.
    CHECK(list->GetPrevRegionObject(NULL, &none) == NULL);

    TestShape* r1 = Shape("r1", {0, 0, 1, 1});
    Shape("plain", {0, 0, 1, 1}, DO_CIRCLE);
    TestShape* r2 = Shape("r2", {0, 0, 1, 1});
    TestShape* bar = Shape("bar", {0, 0, 1, 1}, DO_SCALEBAR);
    TestShape* r3 = Shape("r3", {0, 0, 1, 1});
    // The flag, not the type, makes an object part of the region walk. The circle and the scale
    // bar stay without it, so the walk has to step over both.
    r1->m_flags |= DOF_REGION;
    r2->m_flags |= DOF_REGION;
    r3->m_flags |= DOF_REGION;

    CHECK(list->HasAreas());
    CHECK_FALSE(list->HasCurves());
    CHECK(list->HasRegionShapes());
    CHECK(list->HasScaleBar());
    CHECK_FALSE(list->HasSelectedScaleBar());
    bar->Select(FALSE, FALSE, FALSE, FALSE);
    CHECK(list->HasSelectedScaleBar());

    CHECK(list->GetAt(list->GetFirstRegionObject()) == r1);
    POSITION pos = list->GetLastRegionObject();
    CHECK(list->GetAt(pos) == r3);
    // Each call returns the region object at pos and moves pos on towards the head. pos becomes
    // NULL together with the last object returned, so a loop has to use the result before testing
    // pos.
    CHECK(list->GetPrevRegionObject(NULL, &pos) == r3);
    CHECK(list->GetPrevRegionObject(NULL, &pos) == r2);
    CHECK(list->GetPrevRegionObject(NULL, &pos) == r1);
    CHECK(pos == NULL);

    SECTION("the stop position ends the walk")
    {
        POSITION stop = list->Find(r2);
        pos = list->GetLastRegionObject();
        // The stop position is inclusive: r2 is still returned, and only then does pos become
        // NULL, so r1 is not reached.
        CHECK(list->GetPrevRegionObject(stop, &pos) == r3);
        CHECK(list->GetPrevRegionObject(stop, &pos) == r2);
        CHECK(pos == NULL);
    }
}
