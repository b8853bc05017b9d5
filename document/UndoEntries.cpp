/*
 * Records the state an edit is about to change as typed entries in the open undo record, and
 * replays such a record to bring the state back. The saving functions read the present value, so
 * they have to run before the change. Replay goes from the last entry to the first, and for most
 * kinds it saves the present state through the same functions before restoring the stored one, so
 * undoing fills a record that can redo. While recording, deleted objects are moved to a list kept
 * by the record instead of being destroyed. Entries that own memory or need a callback are
 * disposed of separately when dropped.
 */
#include "UndoEntries.h"
#include "UndoRecording.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "core/services/HandleGuard.h"
#include "LayerUndo.h"
#include "core/services/Memory.h"
#include "core/objects/ObjectShell.h"
#include "ThemeTable.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/DocumentEvents.h"
#include "PlotDoc.h"
#include "Projection.h"
#include "core/services/error.h"
#include <afxwait.h>
#include <cstring>
#include <unordered_map>

namespace {

// The entry's address is NULL for this kind, so the object is carried in the data.
struct RectData {
    DisplayObject* object;
    RECT rect;
};

struct ViewData {
    int x;
    int y;
    double zoom;
};

// Where an object stood: its list and the object after it (NULL at the tail).
struct PlaceData {
    DisplayList* list;
    // An object, not a POSITION, because the object's place in its list changes as entries are
    // replayed. Reverse replay puts the follower back first: delete B, then C from A B C, and C
    // returns to the tail before B is placed in front of it.
    DisplayObject* follower;
};

// Stands in front of the copied bytes in the entry's data. The size is kept so that a replay can
// save the same number of present bytes before overwriting them.
struct CopyHeader {
    UndoCopyRelease release;
    DWORD size;
};

struct FlagsData {
    DisplayObject* object;
    DWORD flags;
};

// The projection's values without its handle, which replay releases once the values are back.
struct ProjectionData {
    PROJPARAMS params;
    int32_t datumType;
    DATUMPARAMS datum;
    uint32_t reserved;
    CProjection* projection;
};

const double kZero = 0.0;

// GetNextObject advances the position it is given; here that is a by-value copy, so the caller's
// stays put. Must be called while the object is still in the list.
DisplayObject* FollowerOf(DisplayList* list, POSITION position)
{
    list->GetNextObject(position);
    return position ? list->GetAt(position) : NULL;
}

// The positions of the objects of the lists a replay moves objects between or deletes from, each
// list walked once and kept up to date through the changes made here; a list changed otherwise
// in between (its change stamp tells) is walked again.
class ListPositions
{
public:
    // NULL when the object is not in the list. The first question about a list walks it, later
    // ones are hash lookups, which spares a linear search for each entry of a long record.
    POSITION Find(DisplayList* list, DisplayObject* object)
    {
        const Positions& known = Of(list);
        const auto it = known.at.find(object);
        return it == known.at.end() ? NULL : it->second;
    }
    // Deletes an object with undo, its ID labels in its list first as DeleteObjectWithUndo
    // takes them, each position looked up here.
    void DeleteWithUndo(DisplayObject* object)
    {
        DisplayList* list = object->m_pOwner;
        if (!list)
            THROW_ERROR(-1);
        // Labels go first because deleting one clears its link to the owner. The deletion of the
        // owner then finds no label left to search for, and takes exactly one object out of the
        // list.
        DisplayObject* const labels[2] = {object->GetPIDLabel(), object->GetSIDLabel()};
        for (DisplayObject* label : labels)
            if (label && label->m_pOwner == list)
                Delete(list, label);
        Delete(list, object);
    }
    // Moves an object into a list before its follower, or to the tail without one, both
    // positions looked up here.
    void MoveBeforeFollower(DisplayList* list, DisplayObject* object, DisplayObject* follower)
    {
        DisplayList* from = object->m_pOwner;
        const POSITION position = from ? Find(from, object) : NULL;
        const POSITION anchor = follower && follower != object ? Find(list, follower) : NULL;
        // An object that claims an owner list but is not in it, or a follower missing from the
        // target list, means the record no longer fits the document; stop before anything is
        // moved.
        if ((from && !position) || (follower && follower != object && !anchor))
            THROW_ERROR(-1);
        // Both maps are brought up to date before the move. Afterwards they are patched and
        // stamped as current without a walk, so a map that was stale here would pass as valid.
        if (from)
            Of(from);
        Of(list);
        list->MoveObject(object, position, follower, follower ? -1 : 1, anchor);
        // The old position is erased before the new one is entered, so a move within a single list
        // also ends with the right position.
        if (from) {
            Positions& left = m_lists[from];
            left.at.erase(object);
            left.stamp = from->GetChangeStamp();
        }
        Positions& joined = m_lists[list];
        // The object now stands just before the anchor, so one step back from the anchor gives its
        // new position; without a follower it is the tail.
        POSITION now = anchor;
        if (now)
            list->GetPrevObject(now);
        else
            now = follower ? list->GetHeadPosition() : list->GetTailPosition();
        joined.at[object] = now;
        joined.stamp = list->GetChangeStamp();
    }

private:
    // While the stamp equals the list's change stamp, the map holds the position of each object in
    // the list.
    struct Positions {
        DWORD stamp = 0;
        std::unordered_map<DisplayObject*, POSITION> at;
    };
    Positions& Of(DisplayList* list)
    {
        Positions& known = m_lists[list];
        // A fresh entry has stamp 0 and would pass as current for a list whose own stamp is 0.
        // Comparing the counts forces the walk there, except for an empty list, where an empty map
        // is correct.
        if (known.stamp != list->GetChangeStamp() || known.at.size() != (size_t)list->GetCount()) {
            known.at.clear();
            known.at.reserve((size_t)list->GetCount());
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                // Kept apart because GetNextObject moves pos on to the next object.
                const POSITION at = pos;
                known.at.emplace(list->GetNextObject(pos), at);
            }
            known.stamp = list->GetChangeStamp();
        }
        return known;
    }
    // Patches the map for this one object only, so no other object may leave the list in the same
    // call; DeleteWithUndo ensures that by taking the labels beforehand.
    void Delete(DisplayList* list, DisplayObject* object)
    {
        DeleteObjectWithUndo(object, Find(list, object));
        Positions& left = m_lists[list];
        left.at.erase(object);
        // A label put aside with its owner is in the record's deleted objects already: it
        // moves to their tail.
        if (object->m_pOwner == list)
            left.at[object] = list->GetTailPosition();
        left.stamp = list->GetChangeStamp();
    }
    std::unordered_map<DisplayList*, Positions> m_lists;
};

void NotifyLayerDisplays(CPlotDoc* doc)
{
    const DocumentListener& events = GetDocumentEvents();
    if (events.onLayerDisplaysChanged)
        events.onLayerDisplaysChanged(doc);
    if (events.onDataLayerChanged)
        events.onDataLayerChanged(doc);
}

// The object's position among the few on either side of a position, NULL when not there.
POSITION FindNear(DisplayList* list, DisplayObject* object, POSITION around)
{
    // The first pass looks at the starting position from both directions, so four passes reach
    // three objects on either side, seven at most.
    POSITION next = around, prev = around;
    for (int k = 0; k < 4 && (next || prev); ++k) {
        if (next) {
            const POSITION at = next;
            if (list->GetNextObject(next) == object)
                return at;
        }
        if (prev) {
            const POSITION at = prev;
            if (list->GetPrevObject(prev) == object)
                return at;
        }
    }
    return NULL;
}

// Deletes a label of an object being deleted, at its place in the list: next to its owner as a
// rule (before it in copies), else anywhere.
void DeleteLabelWithUndo(DisplayList* list, DisplayObject* label, POSITION after)
{
    // A label in another list is left where it is.
    if (!label || label->m_pOwner != list)
        return;
    // Cheapest search first: the neighbours, then onwards from the owner, then the whole list. The
    // owner must still be in the list, since its position is the starting point.
    POSITION pos = FindNear(list, label, after);
    if (!pos)
        pos = list->Find(label, after);
    if (!pos)
        pos = list->Find(label);
    DeleteObjectWithUndo(label, pos);
}

// Clears the link between a label and its owner, recorded.
void UnlinkLabelWithUndo(DisplayObject* label)
{
    // Owner and label point at each other, so both pointers are saved before being cleared, and a
    // replay restores the pair. Does nothing for an object without an owner slot or with an empty
    // one.
    DisplayObject** ownerSlot = GetLabelOwnerSlot(label);
    if (!ownerSlot || !*ownerSlot)
        return;
    DisplayObject* owner = *ownerSlot;
    DisplayObject** labelSlot = label->IsPIDLabel() ? owner->GetPIDLabelSlot() : owner->GetSIDLabelSlot();
    if (labelSlot) {
        UndoSaveBytes(labelSlot, sizeof(DisplayObject*));
        *labelSlot = NULL;
    }
    UndoSaveBytes(ownerSlot, sizeof(DisplayObject*));
    *ownerSlot = NULL;
}

} // namespace

// The address is both the source of the bytes and the place they return to, so it must still be
// valid when the record is replayed.
BOOL UndoSaveBytes(void* address, UINT size)
{
    return AddUndoEntry(UNDO_BYTES, address, address, size);
}

// Hands the block over to the undo record, or frees it if no entry could be added. Either way the
// caller no longer owns it, and since the slot is not cleared here, the caller must store a new
// pointer or NULL in it.
BOOL UndoTakeHeapBlock(void** slot)
{
    if (!slot)
        THROW_ERROR(-1);
    void* block = *slot;
    if (AddUndoEntry(UNDO_HEAP_BLOCK, slot, &block, sizeof(block)))
        return TRUE;
    MemFree(block);
    return FALSE;
}

// Stores a duplicate, so the block in the slot stays with the caller and can be edited in place.
// Without an open record nothing is copied. If memory runs out, the record is marked failed and
// the error reported.
BOOL UndoTakeHeapBlockIfOpen(void** slot)
{
    if (!IsRecording())
        return FALSE;
    void* copy;
    try {
        copy = MemDup(*slot);
    } catch (CMemoryException* e) {
        e->Delete();
        GetCurrentUndoRecord()->flags |= UNDO_FAILED;
        return REPORT_ERROR(5001);
    }
    if (AddUndoEntry(UNDO_HEAP_BLOCK, slot, &copy, sizeof(copy)))
        return TRUE;
    MemFree(copy);
    return FALSE;
}

BOOL UndoSaveObjectRect(DisplayObject* object)
{
    RectData data = {object, object->m_rect};
    return AddUndoEntry(UNDO_OBJECT_RECT, NULL, &data, sizeof(data));
}

BOOL UndoSaveView()
{
    const ViewRequests& requests = GetViewRequests();
    ViewData data;
    if (!IsRecording() || !requests.getZoomState || !requests.getZoomState(&data.x, &data.y, &data.zoom))
        return FALSE;
    return AddUndoEntry(UNDO_VIEW, NULL, &data, sizeof(data));
}

// Needs no data: undoing a creation is a deletion, which records the object's place itself.
BOOL UndoObjectCreated(DisplayObject* object)
{
    return AddUndoEntry(UNDO_CREATED_OBJECT, object, NULL, 0);
}

// The position may be NULL, at the cost of a search through the list. The object must be in a
// list, otherwise an error is thrown.
BOOL UndoSaveListPosition(DisplayObject* object, POSITION position)
{
    if (!IsRecording())
        return FALSE;
    DisplayList* list = object->m_pOwner;
    if (!list)
        THROW_ERROR(-1);
    if (!position)
        position = list->Find(object);
    if (!position)
        THROW_ERROR(-1);
    PlaceData data = {list, FollowerOf(list, position)};
    return AddUndoEntry(UNDO_LIST_POSITION, object, &data, sizeof(data));
}

// One entry per object is enough to rebuild the order. For A B C the followers stored are B, C and
// none; replayed backwards, C goes to the tail, B before C and A before B, whatever the order was
// in between.
BOOL UndoSaveListOrder(DisplayList* list, BOOL selectedOnly)
{
    if (!IsRecording())
        return FALSE;
    BOOL all = TRUE;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        POSITION current = pos;
        DisplayObject* object = list->GetNextObject(pos);
        // The save stands left of the && so that it still runs for the remaining objects after one
        // has failed.
        if (!selectedOnly || object->IsSelected())
            all = UndoSaveListPosition(object, current) && all;
    }
    return all;
}

// Copies the object bit by bit behind a header. Pointers inside it are copied as they are; the
// release function, if given, is called on the copy when the entry is dropped without being
// replayed.
BOOL UndoSaveCopy(void* address, UINT size, UndoCopyRelease release)
{
    UndoEntry* entry;
    BYTE* data;
    if (!ReserveUndoEntry(sizeof(CopyHeader) + size, &entry, &data))
        return FALSE;
    CopyHeader header = {release, size};
    memcpy(data, &header, sizeof(header));
    memcpy(data + sizeof(header), address, size);
    entry->kind = UNDO_OBJECT_COPY;
    entry->address = address;
    return TRUE;
}

BOOL UndoSaveString(CString* string)
{
    // The extra byte keeps the terminating zero, which replay relies on when it reads the data as
    // a C string: "abc" takes 4 bytes, an empty string 1.
    return AddUndoEntry(UNDO_STRING, string, (LPCSTR)*string, (UINT)string->GetLength() + 1);
}

// Returns the room for the caller's own bytes, right behind the stored callback pointer and not
// filled here, or NULL when no entry could be reserved. The callback later gets the target and
// these bytes, either to replay or to discard.
BYTE* UndoAddCallback(void* target, UINT size, UndoCallback callback)
{
    UndoEntry* entry;
    BYTE* data;
    if (!ReserveUndoEntry(sizeof(UndoCallback) + size, &entry, &data))
        return NULL;
    memcpy(data, &callback, sizeof(callback));
    entry->kind = UNDO_CALLBACK;
    entry->address = target;
    return data + sizeof(callback);
}

BOOL UndoSaveObjectFlags(DisplayObject* object)
{
    FlagsData data = {object, object->m_flags};
    return AddUndoEntry(UNDO_OBJECT_FLAGS, NULL, &data, sizeof(data));
}

BOOL UndoSaveProjection(CProjection* projection)
{
    ProjectionData data;
    data.params = projection->m_params;
    data.datumType = projection->m_datumType;
    data.datum = projection->m_datum;
    data.reserved = projection->m_reserved;
    data.projection = projection;
    return AddUndoEntry(UNDO_PROJECTION, NULL, &data, sizeof(data));
}

// Stores the same as UndoSaveBytes would for a pointer, but under its own kind, so that replay
// also detaches and refreshes the property bar and tells the layer listeners.
BOOL UndoSaveValue(void** address)
{
    return AddUndoEntry(UNDO_VALUE, address, address, sizeof(void*));
}

BOOL UndoAddRefreshMarker()
{
    return AddUndoEntry(UNDO_REFRESH_MARKER, NULL, NULL, 0);
}

// Belongs after the entries it is meant to cover: replay runs backwards, so it meets the marker
// first and switches property updates off before the others are handled.
BOOL UndoAddFreezeMarker()
{
    return AddUndoEntry(UNDO_FREEZE_MARKER, NULL, NULL, 0);
}

// Replay only notes this marker; the graticule is computed once, after the other entries are back.
BOOL UndoAddGraticuleMarker()
{
    return AddUndoEntry(UNDO_GRATICULE_MARKER, NULL, NULL, 0);
}

// Takes the object's labels in the same list along with it. Without an open record the object is
// destroyed, so the caller must not use it afterwards. A NULL position is looked up.
BOOL DeleteObjectWithUndo(DisplayObject* object, POSITION position)
{
    DisplayList* list = object->m_pOwner;
    if (!list)
        THROW_ERROR(-1);
    if (!position)
        position = list->Find(object);
    if (!position)
        THROW_ERROR(-1);
    // Loops registered with the list, such as the one in DeleteObjectsWithUndo, may be standing on
    // this position and have to leave it before it goes away.
    list->AdvanceIterators(position);
    DisplayObject* pid = object->GetPIDLabel();
    DisplayObject* sid = object->GetSIDLabel();

    const ObjectShell& shell = GetObjectShell();
    if (object->IsLegend() && list->GetOwnerKind() == DLO_LAYER && list->GetOwner() && shell.getLayerLegendSlot) {
        DisplayObject** legend = shell.getLayerLegendSlot(list->GetLayer());
        // The layer keeps its own pointer to the legend. It is saved before being cleared, so undo
        // connects the two again.
        if (legend && *legend) {
            UndoSaveBytes(legend, sizeof(DisplayObject*));
            *legend = NULL;
        }
    } else if (object->IsIDLabel()) {
        UnlinkLabelWithUndo(object);
    }
    // Labels are recorded before their owner, so replay brings the owner back first. With owner O,
    // label P and then Q, both entries name Q as follower: O returns before Q, then P before Q,
    // giving O P Q again.
    DeleteLabelWithUndo(list, pid, position);
    DeleteLabelWithUndo(list, sid, position);

    if (!IsRecording()) {
        list->RemoveAt(position, object);
        object->m_pOwner = NULL;
        delete object;
        list->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
        return TRUE;
    }
    CUndoRecord* record = GetCurrentUndoRecord();
    if (!record->deletedObjects)
        record->deletedObjects = new DisplayList(DLO_NONE, NULL);
    DisplayList* deleted = record->deletedObjects;
    object->ScaleAttribute(DOA_LEAVING_DOCUMENT, 0, &kZero);
    // The follower has to be read before the move, which makes this position useless.
    PlaceData data = {list, FollowerOf(list, position)};
    deleted->MoveObject(object, position, NULL, 1);
    // Without an entry nothing could ever bring the object back, so it is taken out of the
    // record's list and destroyed. The deletion itself still stands.
    if (!AddUndoEntry(UNDO_DELETED_OBJECT, object, &data, sizeof(data))) {
        deleted->RemoveAt(deleted->Find(object), object);
        object->m_pOwner = NULL;
        delete object;
    }
    list->MarkStale(DLS_SELECTION_STALE);
    return TRUE;
}

// Deletes from tail to head and returns the number of objects deleted by the loop itself. A label
// taken along with its owner is not counted, one the loop meets first is. If dirty is given, it
// grows to include what disappears.
int DeleteObjectsWithUndo(DisplayList* list, PlotLayer* layer, RECT* dirty, BOOL selectedOnly, BOOL areasOnly)
{
    const DocumentListener& events = GetDocumentEvents();
    const ProgressReport& report = GetProgressReport();
    if (events.setDataBarRedraw)
        events.setDataBarRedraw(FALSE);
    int total = selectedOnly ? list->GetSelectedCount() : list->GetCount();
    if (report.beginProgress)
        report.beginProgress("Deleting...");
    CPlotDoc* doc = list->GetDocument();
    CPlotDocPin pin(doc);
    const ThemeTable& themes = GetThemeTable();
    BOOL frozen = FALSE;
    // With 201 objects or more, property updates are held back during the loop and the bar is
    // refreshed once at the end.
    if (total > 200 && doc && events.enablePropertyUpdates) {
        events.enablePropertyUpdates(FALSE);
        frozen = TRUE;
    }
    int count = 0;
    // Going backwards keeps the records simple: emptying A B C stores no follower three times, and
    // replay, itself reversed, appends A, B and C in turn.
    POSITION pos = list->GetTailPosition();
    // Deleting an owner can also remove the label that pos already points at. Registering pos lets
    // the list move it on when that happens.
    list->RegisterIterator(&pos, FALSE);
    try {
        while (pos) {
            POSITION current = pos;
            DisplayObject* object = list->GetPrevObject(pos);
            if (selectedOnly && !object->IsSelected())
                continue;
            if (!areasOnly || object->IsArea()) {
                // The extents are collected before the deletion, since the object may no longer
                // exist after it.
                if (dirty) {
                    IncludeRect(dirty, &object->m_rect);
                    RECT symbol;
                    if (themes.getThemeSymbolExtent && themes.getThemeSymbolExtent(object, layer, &symbol))
                        IncludeRect(dirty, &symbol);
                    if (DisplayObject* pid = object->GetPIDLabel())
                        IncludeRect(dirty, &pid->m_rect);
                    if (DisplayObject* sid = object->GetSIDLabel())
                        IncludeRect(dirty, &sid->m_rect);
                }
                if (DeleteObjectWithUndo(object, current))
                    ++count;
            }
            if (report.stepProgress)
                report.stepProgress(count, total, total / 100);
        }
    } catch (...) {
        // The list holds the address of a local variable, which must be withdrawn before the
        // exception leaves this function.
        list->UnregisterIterator(&pos);
        if (report.endProgress)
            report.endProgress();
        throw;
    }
    // Added last so that the undo of a large deletion meets it first and runs with property
    // updates off as well.
    if (total > 200)
        UndoAddFreezeMarker();
    list->UnregisterIterator(&pos);
    if (doc) {
        if (frozen) {
            events.enablePropertyUpdates(TRUE);
            if (events.refreshPropertyBar)
                events.refreshPropertyBar(doc);
        } else if (events.onDocumentChanged) {
            events.onDocumentChanged(doc);
        }
    }
    if (events.setDataBarRedraw)
        events.setDataBarRedraw(TRUE);
    if (CPlotDoc* current = GetCurrentPlotDoc(TRUE))
        current->SetModifiedFlag(TRUE);
    if (report.endProgress)
        report.endProgress();
    return count;
}

// For entries dropped without being replayed. Must not be used on a replayed one: its heap block
// or copied contents belong to the document again. Deleted objects are not handled here, as they
// live in the record's own list.
void ReleaseUndoEntry(const UndoEntry& entry, BYTE* data)
{
    switch (entry.kind) {
    case UNDO_HEAP_BLOCK:
        MemFree(ReadData<void*>(data));
        break;
    case UNDO_OBJECT_COPY: {
        CopyHeader header = ReadData<CopyHeader>(data);
        if (header.release)
            header.release(data + sizeof(header));
        break;
    }
    case UNDO_CALLBACK:
        ReadData<UndoCallback>(data)(UNDO_CALLBACK_DISCARD, entry.address, data + sizeof(UndoCallback));
        break;
    default:
        break;
    }
}

namespace {

// Replays one entry: records the present state into the open record, then restores the stored
// one. FALSE when the present state could not be recorded; nothing is restored then.
BOOL ReplayEntry(const UndoEntry& e, BYTE* data, CPlotDoc* doc, BOOL* frozen, BOOL* graticule,
                 ListPositions& positions)
{
    const DocumentListener& events = GetDocumentEvents();
    const ViewRequests& requests = GetViewRequests();
    switch (e.kind) {
    case UNDO_BYTES:
        if (!UndoSaveBytes(e.address, e.dataSize))
            return FALSE;
        memcpy(e.address, data, e.dataSize);
        return TRUE;
    case UNDO_HEAP_BLOCK: {
        void** slot = (void**)e.address;
        void* present = *slot;
        // Unlike UndoTakeHeapBlock, a failure must not free the block the slot still holds.
        if (!AddUndoEntry(UNDO_HEAP_BLOCK, slot, &present, sizeof(present)))
            return FALSE;
        *slot = ReadData<void*>(data);
        return TRUE;
    }
    case UNDO_OBJECT_RECT: {
        RectData d = ReadData<RectData>(data);
        if (!UndoSaveObjectRect(d.object))
            return FALSE;
        d.object->m_rect = d.rect;
        // The qualified call runs the base class's Recalc even where a derived class overrides it.
        d.object->DisplayObject::Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);
        return TRUE;
    }
    case UNDO_VIEW: {
        ViewData d = ReadData<ViewData>(data);
        if (!UndoSaveView())
            return FALSE;
        // The view has been saved just above; recording is suspended so that setting the zoom
        // cannot add entries of its own.
        SuspendUndo();
        if (requests.setZoomState)
            requests.setZoomState(d.x, d.y, d.zoom);
        ResumeUndo();
        return TRUE;
    }
    case UNDO_DELETED_OBJECT: {
        DisplayObject* object = (DisplayObject*)e.address;
        PlaceData d = ReadData<PlaceData>(data);
        // The reverse of bringing an object back is deleting it again, so it is recorded as a
        // creation. The object is still in the record's list of deleted objects until the move
        // below.
        if (!UndoObjectCreated(object))
            return FALSE;
        object->ScaleAttribute(DOA_RESTORED, 0, &kZero);
        positions.MoveBeforeFollower(d.list, object, d.follower);
        return TRUE;
    }
    case UNDO_CREATED_OBJECT:
        // No separate save is needed, because the deletion adds its own entries to the open
        // record.
        positions.DeleteWithUndo((DisplayObject*)e.address);
        return TRUE;
    case UNDO_LIST_POSITION: {
        DisplayObject* object = (DisplayObject*)e.address;
        PlaceData d = ReadData<PlaceData>(data);
        DisplayList* present = object->m_pOwner;
        POSITION pos = present ? positions.Find(present, object) : NULL;
        if (!pos)
            THROW_ERROR(-1);
        if (!UndoSaveListPosition(object, pos))
            return FALSE;
        positions.MoveBeforeFollower(d.list, object, d.follower);
        return TRUE;
    }
    case UNDO_OBJECT_COPY: {
        CopyHeader header = ReadData<CopyHeader>(data);
        if (!UndoSaveCopy(e.address, header.size, header.release))
            return FALSE;
        memcpy(e.address, data + sizeof(header), header.size);
        return TRUE;
    }
    case UNDO_STRING: {
        CString* string = (CString*)e.address;
        if (!UndoSaveString(string))
            return FALSE;
        *string = (LPCSTR)data;
        return TRUE;
    }
    case UNDO_CALLBACK:
        // Nothing is recorded here on the callback's behalf; if the step is to be reversible, the
        // callback has to save the present state itself.
        ReadData<UndoCallback>(data)(UNDO_CALLBACK_REPLAY, e.address, data + sizeof(UndoCallback));
        return TRUE;
    case UNDO_OBJECT_FLAGS: {
        FlagsData d = ReadData<FlagsData>(data);
        if (!UndoSaveObjectFlags(d.object))
            return FALSE;
        d.object->m_flags = (BYTE)d.flags;
        return TRUE;
    }
    case UNDO_PROJECTION: {
        ProjectionData d = ReadData<ProjectionData>(data);
        if (!UndoSaveProjection(d.projection))
            return FALSE;
        d.projection->m_params = d.params;
        d.projection->m_datumType = d.datumType;
        d.projection->m_datum = d.datum;
        d.projection->m_reserved = d.reserved;
        d.projection->ReleaseHandle();
        return TRUE;
    }
    case UNDO_VALUE:
        // The bar is detached before the pointer changes and refreshed only once the new value is
        // in place.
        if (events.detachPropertyBar)
            events.detachPropertyBar(doc);
        if (!UndoSaveValue((void**)e.address))
            return FALSE;
        memcpy(e.address, data, sizeof(void*));
        if (events.onLayerDisplaysChanged)
            events.onLayerDisplaysChanged(doc);
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(doc);
        if (events.onDataLayerChanged)
            events.onDataLayerChanged(doc);
        return TRUE;
    case UNDO_REFRESH_MARKER:
        if (!UndoAddRefreshMarker())
            return FALSE;
        NotifyLayerDisplays(doc);
        return TRUE;
    // Not recorded again at this point. The open record will be replayed backwards too, so its
    // marker must come last, and ApplyUndoRecord adds it at the end.
    case UNDO_FREEZE_MARKER:
        if (events.enablePropertyUpdates)
            events.enablePropertyUpdates(FALSE);
        *frozen = TRUE;
        return TRUE;
    case UNDO_GRATICULE_MARKER:
        if (!UndoAddGraticuleMarker())
            return FALSE;
        *graticule = TRUE;
        return TRUE;
    default:
        // Kinds not handled above belong to the layer entries.
        return ReplayLayerUndoEntry(e, data, doc);
    }
}

} // namespace

// Returns FALSE if an entry could not be replayed. The entries already done stay done, and the
// closing refresh runs either way.
BOOL ApplyUndoRecord(CUndoRecord* record)
{
    const DocumentListener& events = GetDocumentEvents();
    const ViewRequests& requests = GetViewRequests();
    const ProgressReport& report = GetProgressReport();
    const ObjectShell& shell = GetObjectShell();
    CWaitCursor wait;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (events.setDataBarRedraw)
        events.setDataBarRedraw(FALSE);
    BOOL frozen = FALSE;
    BOOL graticule = FALSE;
    BOOL ok = TRUE;
    {
        CSelectionHandlesGuard handles(TRUE);
        ListPositions positions;
        // Last change first, because each entry describes the state just before its own change.
        // The signed index lets the loop end below 0 and skips an empty record.
        for (int i = (int)record->entryCount - 1; i >= 0; --i) {
            const UndoEntry entry = record->GetEntries()[i];
            if (!ReplayEntry(entry, record->data + entry.dataOffset, doc, &frozen, &graticule, positions)) {
                // The entries after i have been given back to the document: the record keeps
                // only what it still holds.
                record->entryCount = (DWORD)i + 1;
                ok = FALSE;
                break;
            }
        }
        if (requests.invalidateCurrentView)
            requests.invalidateCurrentView();
        if (DisplayList* list = shell.getCurrentLayerList ? shell.getCurrentLayerList() : NULL) {
            // Many objects let go of are told to the bars once, as Deselect All tells them.
            const BOOL many = !frozen && list->GetSelectedCount() > 1;
            for (POSITION pos = list->GetHeadPosition(); pos;)
                list->GetNextObject(pos)->Deselect(FALSE, !frozen && !many, !frozen && !many);
            if (many && events.onPropertyListChanged)
                events.onPropertyListChanged(list->GetDocument(), list);
            if (many && events.onDataListChanged)
                events.onDataListChanged(list->GetDocument(), NULL);
        }
        if (report.updateSelectionText)
            report.updateSelectionText();
        if (frozen && events.enablePropertyUpdates) {
            events.enablePropertyUpdates(TRUE);
            if (events.rebuildPropertyBar)
                events.rebuildPropertyBar(doc);
        }
        if (events.setDataBarRedraw)
            events.setDataBarRedraw(TRUE);
        if (events.onDocumentChanged)
            events.onDocumentChanged(doc);
        // Done once, after the replay, however many markers were met.
        if (graticule && GetThemeTable().computeAutoGraticule)
            GetThemeTable().computeAutoGraticule(doc);
        // The last entry of the reverse record, so that its replay starts by switching property
        // updates off.
        if (frozen)
            UndoAddFreezeMarker();
        if (doc)
            doc->SetModifiedFlag(TRUE);
    }
    return ok;
}
