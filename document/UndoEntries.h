// The entry kinds of undo records: their recorders, their replay and what a discarded record
// releases; deleting objects into the open record so that undo brings the same objects back.
// Every recorder works only while a record is open and recording is not suspended; otherwise it
// records nothing and returns FALSE (the edit itself still happens).
#pragma once
#include <afx.h>
#include "undo.h"

class CProjection;
class DisplayObject;
class DisplayList;
class PlotLayer;

enum {
    UNDO_BYTES = 1,
    UNDO_HEAP_BLOCK = 2,
    UNDO_OBJECT_RECT = 3,
    UNDO_VIEW = 4,
    UNDO_DELETED_OBJECT = 5,
    UNDO_CREATED_OBJECT = 6,
    UNDO_LIST_POSITION = 7,
    UNDO_OBJECT_COPY = 8,
    UNDO_STRING = 9,
    UNDO_CALLBACK = 10,
    UNDO_OBJECT_FLAGS = 11,
    UNDO_PROJECTION = 14,
    UNDO_VALUE = 18,
    UNDO_REFRESH_MARKER = 19,
    UNDO_FREEZE_MARKER = 20,
    UNDO_GRATICULE_MARKER = 21
};

// Callback modes.
enum {
    UNDO_CALLBACK_REPLAY = 1,   // restore, recording the inverse into the open record
    UNDO_CALLBACK_DISCARD = 2
};
typedef void (*UndoCallback)(int mode, void* target, BYTE* data);
// Releases what a stored copy owns.
typedef void (*UndoCopyRelease)(void* copy);

BOOL UndoSaveBytes(void* address, UINT size);
// The slot's block passes to the record (freed at once when nothing records); the caller then
// stores a new block in the slot. A NULL slot is an internal error.
BOOL UndoTakeHeapBlock(void** slot);
// Records a duplicate of the slot's block; the caller keeps its block.
BOOL UndoTakeHeapBlockIfOpen(void** slot);
BOOL UndoSaveObjectRect(DisplayObject* object);
BOOL UndoSaveView();
BOOL UndoObjectCreated(DisplayObject* object);
// A NULL position is looked up; an object missing from its list is an internal error.
BOOL UndoSaveListPosition(DisplayObject* object, POSITION position);
BOOL UndoSaveListOrder(DisplayList* list, BOOL selectedOnly);
BOOL UndoSaveCopy(void* address, UINT size, UndoCopyRelease release);
BOOL UndoSaveString(CString* string);
// size bytes for the caller to fill, or NULL.
BYTE* UndoAddCallback(void* target, UINT size, UndoCallback callback);
BOOL UndoSaveObjectFlags(DisplayObject* object);
BOOL UndoSaveProjection(CProjection* projection);
// A pointer member, e.g. a current-layer pointer, whose change refreshes the layer displays.
BOOL UndoSaveValue(void** address);
BOOL UndoAddRefreshMarker();
BOOL UndoAddFreezeMarker();
BOOL UndoAddGraticuleMarker();

// Takes the object and its ID labels out of its list into the open record (destroyed at once
// when nothing records). TRUE: the object left the document.
BOOL DeleteObjectWithUndo(DisplayObject* object, POSITION position);
// Deletes the list's (selected) objects (areas only, when asked) from the tail; dirty grows by
// each one's bounds, symbol extent and labels. The number of objects deleted.
int DeleteObjectsWithUndo(DisplayList* list, PlotLayer* layer, RECT* dirty, BOOL selectedOnly, BOOL areasOnly);

// Called by Undo and Redo with the new record open.
BOOL ApplyUndoRecord(CUndoRecord* record);
// What one entry of a discarded record holds.
void ReleaseUndoEntry(const UndoEntry& entry, BYTE* data);
