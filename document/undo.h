// Undo and redo. Every editing command runs inside one undo record, opened for the whole
// application; recorders store the state about to change as entries of that record. A committed
// record goes onto the current document's undo stack; Undo replays the top record from its last
// entry to its first, each replayed entry first recording the present state into a new record,
// which becomes the redo record. The history lives in memory only.
#pragma once
#include <afx.h>

class CPlotDoc;
class DisplayList;
class LayerList;

// Record flags.
enum {
    UNDO_BY_UNDO = 0x1,   // goes to the redo stack
    UNDO_BY_REDO = 0x2,   // goes to the undo stack, leaving the redo stack
    UNDO_FAILED = 0x8     // accepts no entries; thrown away when closed
};

// One entry; its data lies at dataOffset in the record's data buffer, which moves as it grows.
struct UndoEntry
{
    DWORD kind;
    void* address;
    DWORD dataOffset;
    DWORD dataSize;
};

// The header of one heap block that holds the entry array after it.
struct CUndoRecord
{
    DWORD nameId;
    DWORD flags;
    LayerList* deletedLayers;
    DisplayList* deletedObjects;
    BYTE* data;
    DWORD dataCapacity;
    DWORD dataUsed;
    CUndoRecord* next;     // the next older record of the same stack
    DWORD entryCapacity;
    DWORD entryCount;

    UndoEntry* GetEntries() { return (UndoEntry*)(this + 1); }
};

const UINT UNDO_FIRST_ENTRIES = 500;
const UINT UNDO_GROW_ENTRIES = 1000;
const UINT UNDO_FIRST_DATA = 10000;
const UINT UNDO_GROW_DATA = 1000000;
const int UNDO_MENU_TEXT_SIZE = 100;

void SuspendUndo();
void ResumeUndo();
BOOL IsUndoSuspended();
BOOL IsUndoRecordClosed();
// The open record, or NULL.
CUndoRecord* GetCurrentUndoRecord();

// "MaxUndo" of "4\Settings" (default 10), read once.
int GetMaxUndo();
// Trims every document's stacks to n records (the newest are kept) and stores n.
void SetMaxUndo(int n);

// Raises the depth by one for its lifetime without storing it, so that a dialog that commits
// and takes back records of its own never drops the user's oldest one; at its end the stacks
// are trimmed to the depth again.
class CUndoDepthRaise
{
public:
    CUndoDepthRaise();
    ~CUndoDepthRaise();

private:
    CUndoDepthRaise(const CUndoDepthRaise&) = delete;
    CUndoDepthRaise& operator=(const CUndoDepthRaise&) = delete;
};

BOOL BeginUndo(UINT nameId);
BOOL EndUndo(BOOL commit);
BOOL Undo();
BOOL Redo();
// out holds UNDO_MENU_TEXT_SIZE characters; TRUE when the action is available.
BOOL GetUndoMenuText(char* out, BOOL redo);

// Frees both stacks of the document (its destructor's part).
void FreeUndoHistory(CPlotDoc* doc);

BOOL AddUndoEntry(UINT kind, void* address, const void* source, UINT size);
BOOL ReserveUndoEntry(UINT size, UndoEntry** entry, BYTE** data);

// Record-level operations.
CUndoRecord* NewUndoRecord(UINT nameId);
void FreeUndoRecord(CUndoRecord* record, BOOL releaseContents);
void ReleaseUndoRecordContents(CUndoRecord* record);
void FreeUndoRecordChain(CUndoRecord* record);

// The guard of one command's record: a scope left without End(TRUE) throws the record away.
class CUndoScope
{
public:
    explicit CUndoScope(UINT nameId);
    virtual ~CUndoScope();
    void End(BOOL commit);

private:
    BOOL m_bOpen;

    CUndoScope(const CUndoScope&) = delete;
    CUndoScope& operator=(const CUndoScope&) = delete;
};

// Action names (string ids).
enum {
    IDS_UNDO_EDIT = 7300,
    IDS_UNDO_ROTATE = 7301,
    IDS_UNDO_TRANSFORM = 7302,
    IDS_UNDO_DELETION = 7306,
    IDS_UNDO_MOVE_TO_FRONT = 7308,
    IDS_UNDO_MOVE_TO_BACK = 7309,
    IDS_UNDO_CREATION = 7312,
    IDS_UNDO_PASTE = 7314,
    IDS_UNDO_EDIT_PROPERTIES = 7326,
    IDS_UNDO_MAP = 7328,
    IDS_UNDO_LEGEND = 7329,
    IDS_UNDO_CREATE_SCALE_BAR = 7331,
    IDS_UNDO_CUT = 7339,
    IDS_UNDO_CLEAR = 7340,
    IDS_UNDO_ORDER_CHANGE = 7352,
    IDS_UNDO_VISIBILITY = 7353
};
