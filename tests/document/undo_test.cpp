/*
 * Exercises the undo engine through its public calls, from single saved bytes up to deleting
 * hundreds of objects. A test opens a record, saves the old state, makes the change and closes the
 * record, which then moves between the document's undo and redo stacks. The tests read those
 * stacks and the entries of the records directly, so they also pin down the layout and order of
 * entries. The engine reaches the current list through a shell callback and a file-level pointer,
 * which the fixture sets up and clears. Static counters and vectors collect what callbacks and
 * destructors do, and are reset before they are checked.
 */
#include "DocFixture.h"
#include "DocTestSupport.h"
#include "core/services/Memory.h"
#include "core/services/MemoryTestSeam.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ObjectShell.h"
#include "TestObjects.h"
#include <catch2/catch.hpp>
#include <cstring>
#include <string>

namespace {

// The shell takes a plain function, which can't carry the fixture with it, so the list is handed
// over through this pointer. The fixture sets it on construction and clears it on destruction.
DisplayList* s_pCurrentList;
DisplayList* CurrentList()
{
    return s_pCurrentList;
}

// A current document with MaxUndo 10 and an empty history; the list stands for the current layer.
struct UndoFixture : DocFixture {
    UndoFixture()
    {
        SetMaxUndo(10);
        shell.getCurrentLayerList = &CurrentList;
        SetObjectShell(&shell);
        AddDocumentListener(&listener);
        s_pCurrentList = &list;
    }
    ~UndoFixture()
    {
        // An open record is discarded before the history is freed. Both happen in the destructor
        // body, while the list, a member, is still alive for the deleted objects that the records
        // hold.
        if (!IsUndoRecordClosed())
            EndUndo(FALSE);
        FreeUndoHistory(doc.get());
        SetObjectShell(NULL);
        RemoveDocumentListener(&listener);
        s_pCurrentList = NULL;
    }
    // One committed action that changes value to v.
    void Change(int& value, int v, UINT name = IDS_UNDO_EDIT)
    {
        CUndoScope scope(name);
        // The bytes must be saved before the assignment, since the record keeps what is at the
        // address at the time of the call.
        UndoSaveBytes(&value, sizeof value);
        value = v;
        scope.End(TRUE);
    }
    std::string MenuText(BOOL redo)
    {
        char text[UNDO_MENU_TEXT_SIZE];
        GetUndoMenuText(text, redo);
        return text;
    }
    int RedoCount() const
    {
        int n = 0;
        // The redo records are counted by following their links from the top of the stack.
        for (CUndoRecord* r = doc->m_pRedoStack; r; r = r->next)
            ++n;
        return n;
    }

    ObjectShell shell = {};
    DocumentListener listener = {};
    DisplayList list;
};

// Pointers in list order, so comparing two results checks that the very same objects stand in the
// same places, not merely equal ones.
std::vector<DisplayObject*> Objects(const DisplayList& list)
{
    std::vector<DisplayObject*> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNextObject(pos));
    return out;
}

} // namespace

TEST_CASE("Undo and redo of a change")
{
    UndoFixture f;
    int value = 1;
    f.Change(value, 2, IDS_UNDO_MOVE_TO_FRONT);
    CHECK(f.MenuText(FALSE) == "Undo Move To Front\tCtrl+Z");
    CHECK(f.MenuText(TRUE) == "Can't Redo\tCtrl+Y");
    // Cleared here so that the modified flag checked after Undo can only have been set by Undo
    // itself.
    f.doc->SetModifiedFlag(FALSE);

    REQUIRE(Undo());
    CHECK(value == 1);
    CHECK(f.doc->IsModified());
    CHECK(f.doc->m_nUndoCount == 0);
    CHECK(f.MenuText(TRUE) == "Redo Move To Front\tCtrl+Y");
    CHECK(f.MenuText(FALSE) == "Can't Undo\tCtrl+Z");

    REQUIRE(Redo());
    CHECK(value == 2);
    CHECK(f.doc->m_nUndoCount == 1);
    CHECK(f.doc->m_pRedoStack == NULL);
    CHECK_FALSE(Redo());

    // One kept record is on the undo stack here. The new change makes two, two undos move both to
    // redo, and one redo leaves 1 there. The next kept change empties the redo stack.
    SECTION("a new action ends the redo history; a redo keeps the other redo records")
    {
        f.Change(value, 3);
        REQUIRE(Undo());
        REQUIRE(Undo());
        CHECK(f.RedoCount() == 2);
        REQUIRE(Redo());
        CHECK(f.RedoCount() == 1);
        f.Change(value, 9);
        CHECK(f.RedoCount() == 0);
    }
}

TEST_CASE("Records that are not kept")
{
    UndoFixture f;
    int value = 1;
    f.Change(value, 2);
    REQUIRE(Undo());
    // This waiting redo record is the witness: a kept record would clear it, so its survival shows
    // that the three scopes below left no trace.
    REQUIRE(f.RedoCount() == 1);
    {
        // Ending with TRUE doesn't keep a record that has no entries.
        CUndoScope empty(IDS_UNDO_EDIT);
        empty.End(TRUE);
    }
    {
        CUndoScope dropped(IDS_UNDO_EDIT);
        UndoSaveBytes(&value, sizeof value);
        dropped.End(FALSE);
    }
    {
        CUndoScope left(IDS_UNDO_EDIT);   // left without End: thrown away
        UndoSaveBytes(&value, sizeof value);
    }
    CHECK(IsUndoRecordClosed());
    CHECK(f.doc->m_nUndoCount == 0);
    CHECK(f.RedoCount() == 1);
}

TEST_CASE("MaxUndo 0 records nothing")
{
    UndoFixture f;
    SetMaxUndo(0);
    CHECK(GetMaxUndo() == 0);
    // Beginning and ending still report success, so callers need no special path when undo is
    // turned off; the save returns FALSE because nothing was stored.
    CHECK(BeginUndo(IDS_UNDO_EDIT));
    int value = 0;
    CHECK_FALSE(UndoSaveBytes(&value, sizeof value));
    CHECK(EndUndo(TRUE));
    CHECK(f.doc->m_pUndoStack == NULL);
    CHECK(f.MenuText(FALSE) == "Can't Undo\tCtrl+Z");
    CHECK(f.MenuText(TRUE) == "Can't Redo\tCtrl+Y");
    SetMaxUndo(10);
    // The limit is written to the application's profile too. The default of -1 makes the check
    // fail if the value was not written.
    CHECK(AfxGetApp()->GetProfileInt("4\\Settings", "MaxUndo", -1) == 10);
}

TEST_CASE("The number of undo levels")
{
    UndoFixture f;
    int value = 0;
    SECTION("an eleventh record drops the oldest")
    {
        // The ids run from 7301 to 7311. With a limit of 10 the eleventh record pushes out 7301,
        // which leaves 7302 as the oldest.
        for (int i = 1; i <= 11; ++i)
            f.Change(value, i, 7300 + i);
        CHECK(f.doc->m_nUndoCount == 10);
        CUndoRecord* oldest = f.doc->m_pUndoStack;
        // The stack is linked from newest to oldest, so the oldest record is the one without a
        // next.
        while (oldest->next)
            oldest = oldest->next;
        CHECK(oldest->nameId == 7302);
    }
    SECTION("lowering the limit keeps the newest undo and redo records")
    {
        SetMaxUndo(20);
        // Records 7301 to 7315 are made, then five undos move 7315 down to 7311 onto the redo
        // stack, leaving 7311 on top there and 7310 on top of the undo stack.
        for (int i = 1; i <= 15; ++i)
            f.Change(value, i, 7300 + i);
        for (int i = 0; i < 5; ++i)
            REQUIRE(Undo());
        REQUIRE(f.doc->m_nUndoCount == 10);
        REQUIRE(f.RedoCount() == 5);
        // Both stacks are cut from the end furthest from the present state: undo keeps 7310, 7309
        // and 7308, redo keeps 7311, 7312 and 7313.
        SetMaxUndo(3);
        CHECK(f.doc->m_nUndoCount == 3);
        CHECK(f.RedoCount() == 3);
        CHECK(f.doc->m_pUndoStack->nameId == 7310);
        CHECK(f.doc->m_pUndoStack->next->next->nameId == 7308);
        CHECK(f.doc->m_pRedoStack->nameId == 7311);
        CHECK(f.doc->m_pRedoStack->next->next->nameId == 7313);
        // Raising the limit again does not bring back the records that were dropped.
        SetMaxUndo(10);
        CHECK(f.doc->m_nUndoCount == 3);
    }
}

TEST_CASE("A record grows and is trimmed when kept")
{
    UndoFixture f;
    std::vector<BYTE> big(20000, 7);
    BYTE oneByte = 1;
    REQUIRE(BeginUndo(IDS_UNDO_EDIT));
    CUndoRecord* record = GetCurrentUndoRecord();
    CHECK(record->entryCapacity == 500);
    CHECK(record->dataCapacity == 10000);
    // Exactly 500 entries fit the first block. The 501st makes the entry table grow by 1000, to
    // 1500.
    for (int i = 0; i < 500; ++i)
        UndoSaveBytes(&oneByte, 1);
    // The record is asked for again after the saves instead of using the pointer from above, so
    // the check holds even if growing moves the record to another block.
    CHECK(GetCurrentUndoRecord()->entryCapacity == 500);
    UndoSaveBytes(&oneByte, 1);
    CHECK(GetCurrentUndoRecord()->entryCapacity == 1500);
    UndoSaveBytes(big.data(), (UINT)big.size());
    // 501 single bytes are already stored and 20000 more are needed, and the buffer gets 1000000
    // spare bytes on top: 1020501 in all. Keeping the record cuts it back to the 20501 in use.
    CHECK(GetCurrentUndoRecord()->dataCapacity == 501 + 20000 + 1000000);
    EndUndo(TRUE);
    CHECK(f.doc->m_pUndoStack->dataCapacity == 501 + 20000);
    // Assigning the same size overwrites the elements in place. The record holds the raw address
    // of the buffer, so a reallocation here would make Undo write to freed memory.
    big.assign(big.size(), 0);
    oneByte = 5;
    REQUIRE(Undo());
    CHECK(big[19999] == 7);
    CHECK(oneByte == 1);
}

// Catch2 runs the case once per section, so the final check for the internal error report applies
// to each kind of misuse separately.
TEST_CASE("Misuse of the engine is an internal error")
{
    UndoFixture f;
    ReportCapture capture;
    SECTION("records do not nest")
    {
        REQUIRE(BeginUndo(IDS_UNDO_EDIT));
        CHECK(ThrowsUserException([] { BeginUndo(IDS_UNDO_EDIT); }));
        // The first record is still open after the refused second one and has to be closed here.
        EndUndo(FALSE);
    }
    SECTION("ending without a record")
    {
        CHECK(ThrowsUserException([] { EndUndo(TRUE); }));
    }
    SECTION("a negative limit")
    {
        CHECK(ThrowsUserException([] { SetMaxUndo(-1); }));
    }
    SECTION("redo while a record is open is reported, not thrown")
    {
        int value = 0;
        f.Change(value, 1);
        REQUIRE(Undo());
        REQUIRE(BeginUndo(IDS_UNDO_EDIT));
        CHECK_FALSE(Redo());
        // Discarding this record leaves the redo record in place, so the exception checked next
        // comes from the suspension and not from an empty redo stack.
        EndUndo(FALSE);
        CHECK(ThrowsUserException([] {
            SuspendUndo();
            try {
                Redo();
            } catch (...) {
                // Recording is resumed before the exception is passed on, so that the failure
                // doesn't leave undo suspended; the rethrow lets ThrowsUserException see it.
                ResumeUndo();
                throw;
            }
            ResumeUndo();
        }));
    }
    CHECK(capture.Contains("Internal Error"));
}

TEST_CASE("Ending a scope whose record could not be opened does nothing")
{
    UndoFixture f;
    ReportCapture capture;
    SetMemAllocFailureCountdown(2);   // the record block, then its data buffer fails
    CUndoScope scope(IDS_UNDO_EDIT);
    // The countdown is cleared at once, so that no later allocation of the test is made to fail.
    SetMemAllocFailureCountdown(0);
    CHECK(IsUndoRecordClosed());
    CHECK(capture.Contains("Insufficient memory"));
    // A bare EndUndo without a record throws an internal error. The scope has to remember that its
    // opening failed and skip the call.
    scope.End(TRUE);
    CHECK_FALSE(capture.Contains("Internal Error"));
}

TEST_CASE("Suspended recording")
{
    UndoFixture f;
    int value = 0;
    SuspendUndo();
    CHECK(IsUndoSuspended());
    // While suspended, beginning and ending succeed without opening a record, so code that records
    // can run unchanged.
    CHECK(BeginUndo(IDS_UNDO_EDIT));
    CHECK(IsUndoRecordClosed());
    CHECK(EndUndo(TRUE));
    ResumeUndo();
    REQUIRE(BeginUndo(IDS_UNDO_EDIT));
    // Suspending inside an open record only refuses the saves; the record stays open and takes
    // entries again after the resume.
    SuspendUndo();
    CHECK_FALSE(UndoSaveBytes(&value, sizeof value));
    ResumeUndo();
    CHECK(UndoSaveBytes(&value, sizeof value));
    EndUndo(FALSE);
}

TEST_CASE("Deleting an object with its labels, undone and redone")
{
    UndoFixture f;
    // Neighbours on both sides of the labelled shape show whether undo puts the objects back in
    // their old places and not just back in the list.
    TestShape* before = new TestShape;
    f.list.AddObject(before);
    TestShape* shape = AddLabelledShape(f.list);
    DisplayObject* pid = shape->m_pPID;
    DisplayObject* sid = shape->m_pSID;
    TestShape* after = new TestShape;
    f.list.AddObject(after);
    shape->Select(FALSE, FALSE, FALSE, FALSE);
    TestShape::s_destroyed = 0;

    {
        CUndoScope scope(IDS_UNDO_DELETION);
        CHECK(DeleteObjectWithUndo(shape, NULL));
        scope.End(TRUE);
    }
    CHECK(Objects(f.list) == std::vector<DisplayObject*>{before, after});
    // Nothing is destroyed: the objects have left the list but now belong to the undo record.
    CHECK(TestShape::s_destroyed == 0);
    CHECK(shape->m_pPID == NULL);
    CUndoRecord* record = f.doc->m_pUndoStack;
    // Three entries for each of the two labels, ending with the label's deletion, and one for the
    // shape: 3 + 3 + 1 = 7. The labels go first and their owner last.
    REQUIRE(record->entryCount == 7);
    CHECK(record->GetEntries()[2].kind == UNDO_DELETED_OBJECT);
    CHECK(record->GetEntries()[5].kind == UNDO_DELETED_OBJECT);
    CHECK(record->GetEntries()[6].kind == UNDO_DELETED_OBJECT);
    CHECK(record->GetEntries()[6].address == shape);

    REQUIRE(Undo());
    CHECK(Objects(f.list) == std::vector<DisplayObject*>{before, shape, pid, sid, after});
    CHECK(shape->m_pPID == pid);
    CHECK(shape->m_pSID == sid);
    CHECK(static_cast<TestLabel*>(pid)->m_pOwnerObject == shape);
    CHECK(shape->GetOwnerList() == &f.list);
    // The shape was selected when it was deleted, but undo brings objects back deselected.
    CHECK(f.list.GetSelectedCount() == 0);

    REQUIRE(Redo());
    CHECK(Objects(f.list) == std::vector<DisplayObject*>{before, after});
    CHECK(shape->m_pSID == NULL);
    CHECK(TestShape::s_destroyed == 0);

    // Thrown away with the history, the deleted objects are destroyed.
    FreeUndoHistory(f.doc.get());
    // The shape and its two labels, which the record owned until now.
    CHECK(TestShape::s_destroyed == 3);
}

TEST_CASE("Deleting the last object restores it at the tail")
{
    UndoFixture f;
    TestShape* a = new TestShape;
    TestShape* b = new TestShape;
    f.list.AddObject(a);
    f.list.AddObject(b);
    {
        CUndoScope scope(IDS_UNDO_DELETION);
        DeleteObjectWithUndo(b, NULL);
        scope.End(TRUE);
    }
    // A new object takes the tail while b is deleted. Undo still puts b at the very end, behind
    // the newcomer, and not next to its old neighbour a.
    f.list.AddObject(new TestShape);
    REQUIRE(Undo());
    CHECK(f.list.GetLastObject() == b);
}

TEST_CASE("Deleting without a record destroys the objects and says so")
{
    UndoFixture f;
    AddLabelledShape(f.list);
    TestShape* other = new TestShape;
    f.list.AddObject(other);
    TestShape::s_destroyed = 0;
    // With no record open there is nothing to own the object, so it is destroyed immediately.
    CHECK(DeleteObjectWithUndo(other, NULL));
    CHECK(TestShape::s_destroyed == 1);
    RECT dirty;
    ResetBoundsRect(&dirty);
    // Without the restriction to the selection, the two labels count as objects of their own: the
    // shape and its labels give 3, and with the earlier one 4 are destroyed.
    CHECK(DeleteObjectsWithUndo(&f.list, NULL, &dirty, FALSE, FALSE) == 3);
    CHECK(f.list.IsEmpty());
    CHECK(TestShape::s_destroyed == 4);
    CHECK(dirty.right == 10);
}

TEST_CASE("Deleting the selection with undo")
{
    UndoFixture f;
    TestShape* kept = new TestShape(DO_CURVE);
    f.list.AddObject(kept);
    TestShape* a = AddLabelledShape(f.list, {0, 0, 10, 10});
    TestShape* b = new TestShape(DO_AREA, {50, 50, 60, 60});
    f.list.AddObject(b);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    b->Select(FALSE, FALSE, FALSE, FALSE);
    std::vector<DisplayObject*> original = Objects(f.list);
    RECT dirty;
    ResetBoundsRect(&dirty);
    {
        CUndoScope scope(IDS_UNDO_CLEAR);
        // Restricted to the selection, the count is 2: the labels of a leave with their owner
        // without being counted. The dirty rectangle joins 0 to 10 and 50 to 60, hence left 0 and
        // bottom 60.
        CHECK(DeleteObjectsWithUndo(&f.list, NULL, &dirty, TRUE, FALSE) == 2);
        scope.End(TRUE);
    }
    CHECK(Objects(f.list) == std::vector<DisplayObject*>{kept});
    CHECK(dirty.left == 0);
    CHECK(dirty.bottom == 60);
    REQUIRE(Undo());
    CHECK(Objects(f.list) == original);
    for (DisplayObject* o : original)
        CHECK_FALSE(o->IsSelected());
}

TEST_CASE("Object flags, rectangles, transforms and list order come back")
{
    UndoFixture f;
    UseTestLabels();
    TestShape* a = new TestShape;
    TestShape* b = new TestShape;
    TestShape* c = new TestShape;
    f.list.AddObject(a);
    f.list.AddObject(b);
    f.list.AddObject(c);

    SECTION("hiding an object, its SID label following")
    {
        TestLabel* sid = new TestLabel(DO_SID);
        sid->m_wLabelFlags = IDLF_FOLLOWS_OWNER;
        f.list.AddObject(sid);
        // The label starts out visible, so if it is hidden later this came through its owner.
        sid->m_flags &= ~DOF_HIDDEN;
        a->m_pSID = sid;
        sid->m_pOwnerObject = a;
        {
            CUndoScope scope(IDS_UNDO_VISIBILITY);
            a->Show(TRUE, FALSE);   // already visible: records nothing
            CHECK(GetCurrentUndoRecord()->entryCount == 0);
            a->Show(FALSE, FALSE);
            scope.End(TRUE);
        }
        CHECK(a->IsHidden());
        CHECK(sid->IsHidden());
        REQUIRE(Undo());
        CHECK_FALSE(a->IsHidden());
        CHECK_FALSE(sid->IsHidden());
    }
    SECTION("a transform")
    {
        GMAT2 shift(1, 0, 0, 1, 10, 0);
        {
            CUndoScope scope(IDS_UNDO_TRANSFORM);
            // Replacing sets dx to 10 and applying the same shift after it gives 20. Both steps
            // are in one record, so a single undo has to go back past both.
            a->Transform(&shift, DOT_REPLACE, 1.0, FALSE, TRUE);
            a->Transform(&shift, DOT_AFTER, 1.0, FALSE, TRUE);
            scope.End(TRUE);
        }
        CHECK(a->GetTransform()->dx == 20);
        REQUIRE(Undo());
        // The object had no transform block: undo gives back none.
        CHECK(a->GetTransform() == NULL);
        REQUIRE(Redo());
        CHECK(a->GetTransform()->dx == 20);
    }
    SECTION("a rectangle")
    {
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            UndoSaveObjectRect(b);
            b->m_rect.right = 99;
            scope.End(TRUE);
        }
        // The state bits are cleared so that the stale bit can only come from Undo, which changes
        // a rectangle and so makes the list's stored extent outdated.
        f.list.m_dwState = 0;
        REQUIRE(Undo());
        CHECK(b->m_rect.right == 10);
        CHECK((f.list.m_dwState & DLS_EXTENT_STALE) != 0);
    }
    SECTION("the order of the list")
    {
        {
            CUndoScope scope(IDS_UNDO_MOVE_TO_BACK);
            CHECK(UndoSaveListOrder(&f.list, FALSE));
            // With -1 the object goes to the head and with 1 to the tail: a b c becomes c a b,
            // then c b a.
            f.list.MoveObject(c, NULL, NULL, -1);
            f.list.MoveObject(a, NULL, NULL, 1);
            scope.End(TRUE);
        }
        REQUIRE(Objects(f.list) == std::vector<DisplayObject*>{c, b, a});
        REQUIRE(Undo());
        CHECK(Objects(f.list) == std::vector<DisplayObject*>{a, b, c});
        REQUIRE(Redo());
        CHECK(Objects(f.list) == std::vector<DisplayObject*>{c, b, a});
    }
    SECTION("a created object is deleted by undo and comes back by redo")
    {
        TestShape* d = new TestShape;
        {
            CUndoScope scope(IDS_UNDO_CREATION);
            f.list.AddObject(d);
            // Undo takes the object out of the list and redo returns the same object, not a copy,
            // as the pointer comparison shows.
            UndoObjectCreated(d);
            scope.End(TRUE);
        }
        REQUIRE(Undo());
        CHECK(f.list.GetCount() == 3);
        REQUIRE(Redo());
        CHECK(f.list.GetLastObject() == d);
    }
}

namespace {

std::vector<int> s_callbackModes;
void NoteCallback(int mode, void*, BYTE* data)
{
    // Packs the mode and the first data byte into one number: mode 1 with data 42 gives 142. The
    // data must stay below 100 to be told apart.
    s_callbackModes.push_back(mode * 100 + data[0]);
}

void* s_released;
void NoteRelease(void* copy)
{
    s_released = copy;
}

} // namespace

TEST_CASE("Strings, values, copies, heap blocks and callbacks")
{
    UndoFixture f;
    SECTION("a string")
    {
        CString text = "before";
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            UndoSaveString(&text);
            text = "after, and longer";
            scope.End(TRUE);
        }
        REQUIRE(Undo());
        CHECK(text == "before");
        REQUIRE(Redo());
        CHECK(text == "after, and longer");
    }
    SECTION("a pointer value")
    {
        int x, y;
        void* current = &x;
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            UndoSaveValue(&current);
            current = &y;
            scope.End(TRUE);
        }
        REQUIRE(Undo());
        CHECK(current == &x);
    }
    SECTION("a heap block that passes to the record")
    {
        void* block = MemAlloc(8);
        memset(block, 1, 8);
        void* first = block;
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            // The old block now belongs to the record, so the variable must be given a new block
            // before anything frees or reuses it.
            UndoTakeHeapBlock(&block);
            block = MemAlloc(8);
            scope.End(TRUE);
        }
        REQUIRE(Undo());
        CHECK(block == first);
        REQUIRE(Redo());
        CHECK(block != first);
        // After the redo the variable holds the second block, which the test has to free. The
        // first is back with the undo record and is freed with the history.
        MemFree(block);
    }
    SECTION("a heap block with nothing recording is freed at once")
    {
        void* block = MemAlloc(8);
        // FALSE means that nobody took the block over and it has been freed, so the pointer must
        // not be used any more.
        CHECK_FALSE(UndoTakeHeapBlock(&block));
        block = NULL;
        ReportCapture capture;
        CHECK(ThrowsUserException([] { UndoTakeHeapBlock(NULL); }));
    }
    SECTION("a copy, released when its record is thrown away")
    {
        double value = 1.5;
        s_released = NULL;
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            UndoSaveCopy(&value, sizeof value, &NoteRelease);
            value = 2.5;
            scope.End(TRUE);
        }
        REQUIRE(Undo());
        CHECK(value == 1.5);
        // Undoing writes the value back without releasing a copy; the release function runs when a
        // record is thrown away.
        CHECK(s_released == NULL);
        FreeUndoHistory(f.doc.get());   // the redo record holds a copy too
        CHECK(s_released != NULL);
    }
    SECTION("a callback is replayed and told when it is thrown away")
    {
        s_callbackModes.clear();
        int target;
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            // The returned pointer leads to the entry's own data, which the caller fills in before
            // the record is closed.
            BYTE* data = UndoAddCallback(&target, 1, &NoteCallback);
            REQUIRE(data);
            data[0] = 42;
            scope.End(TRUE);
        }
        REQUIRE(Undo());
        CHECK(s_callbackModes == std::vector<int>{142});
        {
            CUndoScope scope(IDS_UNDO_EDIT);
            UndoAddCallback(&target, 1, &NoteCallback)[0] = 7;
        }
        // Mode 1 came from the undo, mode 2 from the scope that was left without End. The first
        // callback's record still waits for redo, so there is no 242.
        CHECK(s_callbackModes == std::vector<int>{142, 207});
    }
}

namespace {

std::vector<int> s_updates;
void NoteUpdates(BOOL enable)
{
    s_updates.push_back(enable ? 1 : 0);
}
int s_rebuilds;
void NoteRebuild(CPlotDoc*)
{
    ++s_rebuilds;
}

} // namespace

TEST_CASE("Deleting more than 200 objects freezes the Object Property Manager once")
{
    UndoFixture f;
    f.listener.enablePropertyUpdates = &NoteUpdates;
    f.listener.rebuildPropertyBar = &NoteRebuild;
    // The fixture has already added this listener, before its functions were filled in. The checks
    // below still expect one notice of each change.
    AddDocumentListener(&f.listener);
    // 201 is the smallest number above the limit of 200.
    for (int i = 0; i < 201; ++i) {
        TestShape* s = new TestShape;
        f.list.AddObject(s);
        s->Select(FALSE, FALSE, FALSE, FALSE);
    }
    {
        CUndoScope scope(IDS_UNDO_CLEAR);
        CHECK(DeleteObjectsWithUndo(&f.list, NULL, NULL, TRUE, FALSE) == 201);
        scope.End(TRUE);
    }
    CUndoRecord* record = f.doc->m_pUndoStack;
    // Unlabelled shapes take one entry each, so there are 201 deletions at 0 to 200 and the marker
    // behind them at 201.
    REQUIRE(record->entryCount == 202);
    CHECK(record->GetEntries()[200].kind == UNDO_DELETED_OBJECT);
    CHECK(record->GetEntries()[201].kind == UNDO_FREEZE_MARKER);

    // Notices from the deletion itself are dropped, so what follows counts Undo alone: updates off
    // once, on once, and one rebuild.
    s_updates.clear();
    s_rebuilds = 0;
    REQUIRE(Undo());
    CHECK(f.list.GetCount() == 201);
    CHECK(s_updates == std::vector<int>{0, 1});
    CHECK(s_rebuilds == 1);
    CUndoRecord* redo = f.doc->m_pRedoStack;
    // The redo record ends with a marker as well, so that redoing the large deletion can freeze
    // the updates in the same way.
    CHECK(redo->GetEntries()[redo->entryCount - 1].kind == UNDO_FREEZE_MARKER);
}
