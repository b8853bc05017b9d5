/*
 * Runs the commands that act on selected objects: delete, reorder, select by rectangle, find by
 * PID and set a PID from an edit box, and then the dropping of vertices that cannot be projected.
 * Objects get short names, so Order() shows the list as a string whose last name is the frontmost
 * object. Side effects such as repaints, status texts and property manager calls are counted in a
 * log. Most checks come in pairs: the change itself, and what the undo stack holds or restores.
 */
#include <catch2/catch.hpp>
#include "core/services/AppSettings.h"
#include "DocTestSupport.h"
#include "ListFixture.h"
#include "core/services/Memory.h"
#include "document/ObjectOps.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "core/objects/curve.h"
#include <cfloat>

namespace {

struct OpsFixture : ListFixture {
    OpsFixture()
    {
        // The hooks below are lambdas without captures and cannot see this, so they reach the
        // fixture through the static pointer. It refers to the fixture constructed last.
        s_ops = this;
        shell.isGraticuleShown = [](CPlotDoc*) { return s_ops->graticule; };
        prism.refresh = [](PlotLayer*, ThematicBlock*, BOOL) -> BOOL {
            s_ops->Log("prism");
            return TRUE;
        };
        // Only MAP_PRISM has operations here; other map types give NULL, so no refresh is logged
        // for them.
        themes.opsOf = [](WORD type) { return type == MAP_PRISM ? &s_ops->prism : (const MapTypeOps*)NULL; };
        progress.setStatusText = [](int pane, const char* text) {
            s_ops->Log((std::string("pane") + std::to_string(pane) + "=" + text).c_str());
        };
    }
    // The entries of the newest undo record, or -1 without one.
    int UndoEntries() const { return doc->m_pUndoStack ? (int)doc->m_pUndoStack->entryCount : -1; }

    BOOL graticule = FALSE;
    MapTypeOps prism = {};
    static inline OpsFixture* s_ops;
};

void Select(std::initializer_list<DisplayObject*> objects)
{
    for (DisplayObject* o : objects)
        o->Select(FALSE, FALSE, FALSE, FALSE);
}

} // namespace

TEST_CASE_METHOD(OpsFixture, "Deleting the selection", "[objectops]")
{
    TestShape* a = Shape("a", {0, 0, 10, 10});
    TestShape* b = Shape("b", {100, 100, 110, 110});
    Shape("c", {0, 0, 10, 10});
    // An empty selection returns 0 and leaves the log empty: no repaint and no status text.
    CHECK(DeleteSelectedObjects(layer) == 0);
    CHECK(log.empty());

    Select({a, b});
    {
        CUndoScope scope(IDS_UNDO_CLEAR);
        // Selecting writes to the log too, so it is cleared to count the deletion alone.
        log.clear();
        CHECK(DeleteSelectedObjects(layer) == 2);
        scope.End(TRUE);
    }
    CHECK(Order() == "c");
    CHECK(doc->IsModified());
    CHECK(Count("pane2=") == 1);
    CHECK(Count("pid") == 1);
    // One rectangle covers both deleted objects: a begins at 0 and b ends at 110.
    REQUIRE(dirty.size() == 1);
    CHECK(dirty[0].left == 0);
    CHECK(dirty[0].right == 110);
    REQUIRE(Undo());
    // Undo puts the objects back at their old places in the order, not at the end.
    CHECK(Order() == "a b c");

    SECTION("with a graticule the whole views repaint; a prism map is refreshed")
    {
        graticule = TRUE;
        layer->m_wMapType = 1086;
        Select({a});
        log.clear();
        CUndoScope scope(IDS_UNDO_CLEAR);
        CHECK(DeleteSelectedObjects(layer) == 1);
        CHECK(Count("dirty-all") == 2);
        CHECK(Count("prism") == 1);
        CHECK(Count("dirty") == 0);
    }
}

// The selected objects start with an unselected one between them, so the cases show that s1 and s2
// keep their relative order when they move together.
TEST_CASE_METHOD(OpsFixture, "Drawing-order commands", "[objectops]")
{
    TestShape* a = Shape("a", {0, 0, 10, 10});
    TestShape* s1 = Shape("s1", {0, 0, 10, 10});
    Shape("b", {0, 0, 10, 10});
    TestShape* s2 = Shape("s2", {0, 0, 10, 10});
    Select({s1, s2});

    SECTION("to the front and back, each undone")
    {
        MoveSelectionToFront();
        CHECK(Order() == "a b s1 s2");
        CHECK(doc->m_nUndoCount == 1);
        // The order is already right, yet the command still adds an undo record. That is why three
        // undos are needed below.
        MoveSelectionToFront();
        CHECK(doc->m_nUndoCount == 2);
        MoveSelectionToBack();
        CHECK(Order() == "s1 s2 a b");
        REQUIRE(Undo());
        REQUIRE(Undo());
        REQUIRE(Undo());
        CHECK(Order() == "a s1 b s2");
    }
    SECTION("forward and backward one step")
    {
        // With s2 deselected, s1 moves alone. Forward takes it past b; two steps backward take it
        // past b and then a, giving three undo records.
        s2->Deselect(FALSE, FALSE, FALSE);
        MoveSelectionForward();
        CHECK(Order() == "a b s1 s2");
        MoveSelectionBackward();
        MoveSelectionBackward();
        CHECK(Order() == "s1 a b s2");
        CHECK(doc->m_nUndoCount == 3);
        // Nothing visible and unselected lies behind it: no move, no undo.
        MoveSelectionBackward();
        CHECK(doc->m_nUndoCount == 3);
        CHECK(Order() == "s1 a b s2");
    }
    SECTION("forward with the frontmost object in front leaves no undo")
    {
        // With s1 deselected too, s2 is the only selected object and is already last, so there is
        // nothing to step over.
        a->m_flags |= DOF_HIDDEN;
        s1->Deselect(FALSE, FALSE, FALSE);
        CHECK_FALSE(MoveSelectionOneStep(list, +1));
        MoveSelectionForward();
        CHECK(doc->m_nUndoCount == 0);
        CHECK(Order() == "a s1 b s2");
    }
    SECTION("nothing selected moves nothing")
    {
        list->DeselectAll(FALSE);
        MoveSelectionToBack();
        CHECK(MoveSelectionAfter(list, NULL) == 0);
        CHECK(doc->m_nUndoCount == 0);
    }
}

TEST_CASE_METHOD(OpsFixture, "More than 500 selected objects freeze the property manager", "[objectops]")
{
    // One more than the limit of 500, so the freeze applies.
    for (int i = 0; i < 501; ++i)
        Shape("s", {0, 0, 1, 1})->Select(FALSE, FALSE, FALSE, FALSE);
    Shape("last", {0, 0, 1, 1});
    log.clear();
    MoveSelectionToFront();
    CHECK(Count("freeze") == 1);
    CHECK(Count("thaw") == 1);
    CHECK(Count("refresh") == 1);
    REQUIRE(doc->m_pUndoStack);
    const CUndoRecord* record = doc->m_pUndoStack;
    // One entry for each of the 501 moved objects plus the freeze marker, which comes last at
    // index 501.
    CHECK(record->entryCount == 502);
    CHECK(const_cast<CUndoRecord*>(record)->GetEntries()[501].kind == UNDO_FREEZE_MARKER);

    log.clear();
    // The move to the front has put a selected object at the end of the list. Deselecting it
    // leaves exactly 500, which no longer freezes.
    list->GetLastObject()->Deselect(FALSE, FALSE, FALSE);
    MoveSelectionToBack();
    CHECK(Count("freeze") == 0);
}

TEST_CASE_METHOD(OpsFixture, "Selecting in a rectangle follows the PartialSel setting", "[objectops]")
{
    TestShape* inside = Shape("inside", {0, 0, 10, 10});
    TestShape* across = Shape("across", {5, 5, 50, 50});
    const RECT r = {0, 0, 20, 20};
    // The setting is shared by the whole program, so it is put back after the two calls that
    // change it.
    const BOOL saved = CAppSettings::GetPartialSel();
    CAppSettings::SetPartialSel(FALSE);
    CHECK(SelectObjectsInRect(list, &r) == 1);
    CHECK_FALSE(across->IsSelected());
    CAppSettings::SetPartialSel(TRUE);
    // Returns 1, not 2: the object inside was selected by the first call, and just the newly
    // selected one is counted.
    CHECK(SelectObjectsInRect(list, &r) == 1);
    CHECK(across->IsSelected());
    CAppSettings::SetPartialSel(saved);
    // Both objects are selected by now, so inverting changes two and leaves none selected.
    CHECK(InvertCurrentSelection(list) == 2);
    CHECK_FALSE(inside->IsSelected());
}

TEST_CASE_METHOD(OpsFixture, "Finding a PID in the layers", "[objectops]")
{
    DL_Point* here = Point("here", 1000, 1000);
    Label(here, "K1");
    PlotLayer* other = doc->m_layers.AddNewLayer(doc.get(), "Other");
    REQUIRE(other);
    // The new layer is current; the fixture's layer lies below it.
    DL_Point* there = CreatePoint(other->GetObjectList(), &here->m_position, &here->m_symbol, 0.0, 1, 0, DBL_MAX);
    FONTBUNDLE font = {};
    font.height = 12;
    const POINT offset = {0, 0};
    CreateIDLabel(other->GetObjectList(), there, "K2", DO_PID, 0.0, LABEL_CENTER, &offset, &font);

    // The search ignores case. With TRUE it goes on to the layers other than the current one; with
    // FALSE it stops at the current layer and misses K1.
    CHECK(FindObjectByPIDInLayers("k1", TRUE) == here);
    CHECK(FindObjectByPIDInLayers("k1", FALSE) == NULL);
    CHECK(FindObjectByPIDInLayers("K2", FALSE) == there);
    CHECK(doc->m_layers.m_pCurrent == other);
    // A hidden layer is left out of the search even when it is the current one.
    other->m_wFlags &= ~LF_VISIBLE;
    CHECK(FindObjectByPIDInLayers("K2", FALSE) == NULL);
    CHECK(FindObjectByPIDInLayers("K2", TRUE) == NULL);
}

TEST_CASE_METHOD(OpsFixture, "The PID box names the single selected object", "[objectops]")
{
    // A real edit control, because ApplyPidEditText takes its text from a window.
    HWND box = CreateWindowA("EDIT", "Z-9", WS_POPUP, 0, 0, 100, 20, NULL, NULL, NULL, NULL);
    REQUIRE(box);
    CWnd edit;
    edit.Attach(box);
    DL_Point* a = Point("a", 1000, 1000);
    DL_Point* b = Point("b", 3000, 1000);

    SECTION("one boundary object takes the text, with undo")
    {
        Select({a});
        ApplyPidEditText(&edit);
        // The point had no PID label before, so this one was created by the command.
        REQUIRE(a->GetPIDLabel());
        CHECK(static_cast<DL_Text*>(a->GetPIDLabel())->m_text == "Z-9");
        CHECK(doc->m_nUndoCount == 1);
    }
    SECTION("two objects, or a text, take nothing")
    {
        Select({a, b});
        ApplyPidEditText(&edit);
        list->DeselectAll(FALSE);
        DL_Text* text = Label(b, "B");
        text->Select(FALSE, FALSE, FALSE, FALSE);
        ApplyPidEditText(&edit);
        CHECK(a->GetPIDLabel() == NULL);
        CHECK(text->m_text == "B");
        CHECK(doc->m_nUndoCount == 0);
    }
    // Detached first, so that the wrapper no longer holds the handle when the window is destroyed.
    edit.Detach();
    DestroyWindow(box);
}

TEST_CASE_METHOD(OpsFixture, "A curve left with one projected vertex is deleted with undo", "[objectops]")
{
    const LINEBUNDLE line = {RGB(0, 0, 0), 0, 10, 0};
    tagGPOINT* v = (tagGPOINT*)MemAlloc(3 * sizeof(tagGPOINT));
    v[0] = {0, 0};
    v[1] = {100, 0};
    v[2] = {200, 50};
    DL_Curve* curve = CreateCurve(list, v, 3, &line, NULL, 1);
    REQUIRE(curve);
    // Registers the curve so that Order() can name it once undo has brought it back.
    names.push_back({curve, "curve"});
    tagGPOINT* projected = (tagGPOINT*)MemAlloc(3 * sizeof(tagGPOINT));
    projected[0] = {5, 5};
    // DBL_MAX marks a vertex that could not be projected, and one such coordinate is enough: here
    // x, in the next vertex y. One usable vertex remains, too few for a curve.
    projected[1] = {DBL_MAX, 0};
    projected[2] = {0, DBL_MAX};
    int count = 3;
    {
        CUndoScope scope(IDS_UNDO_EDIT);
        CHECK_FALSE(curve->DropUnprojectableVertices(&projected, &count));
        scope.End(TRUE);
    }
    CHECK(list->IsEmpty());
    REQUIRE(Undo());
    CHECK(Order() == "curve");
    // The curve comes back with its own three vertices; the projected array is a separate block
    // that the test still has to free.
    CHECK(curve->m_nVertices == 3);
    MemFree(projected);
}

TEST_CASE_METHOD(OpsFixture, "An unprojectable ID label goes back to its owner unrecorded", "[objectops]")
{
    DL_Point* owner = Point("owner", 1000, 1000);
    DL_Text* label = Label(owner, "P7");
    names.push_back({label, "label"});
    GMAT2 shift;
    shift.SetIdentity();
    shift.Translate(500, 500);
    // Moves the label away by transform and by anchor, so the return to its owner can be seen in
    // both.
    label->Transform(&shift, DOT_AFTER, 1.0, FALSE, FALSE);
    label->m_anchor = {4000, 4000};
    tagGPOINT* projected = (tagGPOINT*)MemAlloc(sizeof(tagGPOINT));
    projected[0] = {DBL_MAX, DBL_MAX};
    int count = 1;
    CUndoScope scope(IDS_UNDO_EDIT);
    CHECK_FALSE(label->DropUnprojectableVertices(&projected, &count));
    // Unlike the curve above, the label stays in the list and no undo entry is made for its reset.
    CHECK(GetCurrentUndoRecord()->entryCount == 0);
    CHECK(Order() == "owner label");
    CHECK(label->m_pTransform->IsIdentity());
    CHECK(label->m_anchor.x == owner->m_labelPoint.x);
    CHECK(label->m_anchor.y == owner->m_labelPoint.y);
    MemFree(projected);
}
