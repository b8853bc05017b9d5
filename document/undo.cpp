/*
 * Keeps one open undo record for the whole application and two stacks of closed records for each
 * document. A command calls BeginUndo, recorders append entries through ReserveUndoEntry or
 * AddUndoEntry, and EndUndo either frees the record or pushes it. Undo and Redo share ReplayTop,
 * which opens a fresh record, applies the old one and lets EndUndo route the result by its flags.
 * Suspension and a depth of zero switch recording off in both BeginUndo and EndUndo, so neither
 * state may change between the two calls.
 */
#include "undo.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "LayerList.h"
#include "core/services/Memory.h"
#include "core/objects/ObjectShell.h"
#include "PlotDoc.h"
#include "UndoEntries.h"
#include "core/services/error.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A counter rather than a switch, so suspensions nest: two SuspendUndo calls take it from 1 to -1,
// and recording starts again after the second ResumeUndo.
int s_nRecording = 1;
// Negative means the setting has not been read yet.
int s_nMaxUndo = -1;
int s_nRaisedDepth;
CUndoRecord* s_pCurrent;
// Carries the limit into TrimHistory, whose signature as a per-document callback has room for the
// document alone.
int s_nTrimTo;

const char kSettings[] = "4\\Settings";
const char kMaxUndo[] = "MaxUndo";

void PushUndoRecord(CPlotDoc* doc, CUndoRecord* record, BOOL toRedo)
{
    CUndoRecord*& head = toRedo ? doc->m_pRedoStack : doc->m_pUndoStack;
    record->next = head;
    head = record;
    // The redo stack has no stored count; TrimHistory walks it when it needs one.
    if (!toRedo)
        ++doc->m_nUndoCount;
}

// Frees the oldest record of one stack; the number of records that stood before it.
int DropOldestUndoRecord(CPlotDoc* doc, BOOL redo)
{
    CUndoRecord*& head = redo ? doc->m_pRedoStack : doc->m_pUndoStack;
    if (!head)
        return 0;
    // Follows the address of each link, so clearing the last one works the same for a single
    // record (the head itself) as for a longer chain. With three records the walk returns 2.
    CUndoRecord** link = &head;
    int before = 0;
    while ((*link)->next) {
        link = &(*link)->next;
        ++before;
    }
    CUndoRecord* oldest = *link;
    *link = NULL;
    FreeUndoRecord(oldest, TRUE);
    return before;
}

void DropOldestCounted(CPlotDoc* doc)
{
    int left = DropOldestUndoRecord(doc, FALSE);
    // Checks the counter against the real chain: from a count of 3, both sides must now be 2. A
    // mismatch means some code changed the stack without the counter.
    if ((int)--doc->m_nUndoCount != left)
        THROW_ERROR(-1);
}

int CountRecords(const CUndoRecord* record)
{
    int n = 0;
    for (; record; record = record->next)
        ++n;
    return n;
}

void TrimHistory(CPlotDoc* doc)
{
    CPlotDocPin pin(doc);
    while ((int)doc->m_nUndoCount > s_nTrimTo)
        DropOldestCounted(doc);
    int redoCount = CountRecords(doc->m_pRedoStack);
    while (redoCount > s_nTrimTo) {
        int left = DropOldestUndoRecord(doc, TRUE);
        if (--redoCount != left)
            THROW_ERROR(-1);
    }
}

void TrimAllHistories(int n)
{
    s_nTrimTo = n;
    const ObjectShell& shell = GetObjectShell();
    // Without a document enumerator the current document alone is trimmed.
    if (shell.forEachMapDocument)
        shell.forEachMapDocument(&TrimHistory);
    else if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        TrimHistory(doc);
}

// Replays the top record of one stack into a new record of the other.
BOOL ReplayTop(CPlotDoc* doc, BOOL redo)
{
    CUndoRecord* top = redo ? doc->m_pRedoStack : doc->m_pUndoStack;
    // BeginUndo also succeeds without opening a record when the depth is 0, hence the second test:
    // there would be nowhere to record the present state.
    if (!BeginUndo(top->nameId) || !s_pCurrent)
        return FALSE;
    // Must be set before EndUndo, which picks the target stack by these flags. Without
    // UNDO_BY_REDO it would free the redo stack, including the record being replayed.
    s_pCurrent->flags |= redo ? UNDO_BY_REDO : UNDO_BY_UNDO;
    BOOL ok;
    try {
        ok = ApplyUndoRecord(top);
    } catch (...) {
        EndUndo(FALSE);
        throw;
    }
    if (!ok) {
        EndUndo(FALSE);
        return FALSE;
    }
    // The replayed record stays on its own stack until this succeeds, so a failed replay leaves
    // both stacks as they were. With 3 undo and 1 redo records, a successful undo ends with 2 and
    // 2.
    EndUndo(TRUE);
    CUndoRecord*& head = redo ? doc->m_pRedoStack : doc->m_pUndoStack;
    head = top->next;
    FreeUndoRecord(top, FALSE);
    if (!redo)
        --doc->m_nUndoCount;
    return TRUE;
}

} // namespace

void SuspendUndo()
{
    --s_nRecording;
}

void ResumeUndo()
{
    ++s_nRecording;
}

BOOL IsUndoSuspended()
{
    return s_nRecording < 1;
}

BOOL IsUndoRecordClosed()
{
    return s_pCurrent == NULL;
}

CUndoRecord* GetCurrentUndoRecord()
{
    return s_pCurrent;
}

int GetMaxUndo()
{
    if (s_nMaxUndo < 0) {
        CWinApp* app = AfxGetApp();
        s_nMaxUndo = app ? (int)app->GetProfileInt(kSettings, kMaxUndo, 10) : 10;
        if (s_nMaxUndo < 0)
            s_nMaxUndo = 10;
    }
    return s_nMaxUndo + s_nRaisedDepth;
}

void SetMaxUndo(int n)
{
    if (n < 0)
        THROW_ERROR(-1);
    // Compares stored depths, without the temporary raise. With a stored depth of 10 and one raise
    // active, n = 5 trims the stacks to 6 and stores 5.
    const int current = GetMaxUndo() - s_nRaisedDepth;
    if (n < current)
        TrimAllHistories(n + s_nRaisedDepth);
    if (n != current) {
        s_nMaxUndo = n;
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt(kSettings, kMaxUndo, n);
    }
}

CUndoDepthRaise::CUndoDepthRaise()
{
    GetMaxUndo();
    ++s_nRaisedDepth;
}

CUndoDepthRaise::~CUndoDepthRaise()
{
    // Lowered first, so that GetMaxUndo yields the depth without this raise.
    --s_nRaisedDepth;
    TrimAllHistories(GetMaxUndo());
}

void FreeUndoHistory(CPlotDoc* doc)
{
    CUndoRecord* undo = doc->m_pUndoStack;
    CUndoRecord* redo = doc->m_pRedoStack;
    // Both stacks are detached before anything is freed, so code reached from the release finds an
    // empty history instead of half-freed records.
    doc->m_pUndoStack = NULL;
    doc->m_pRedoStack = NULL;
    doc->m_nUndoCount = 0;
    FreeUndoRecordChain(undo);
    FreeUndoRecordChain(redo);
}

CUndoRecord* NewUndoRecord(UINT nameId)
{
    size_t size = sizeof(CUndoRecord) + UNDO_FIRST_ENTRIES * sizeof(UndoEntry);
    CUndoRecord* record = (CUndoRecord*)MemAlloc(size);
    // Zeroing gives the record no flags, no successor, no deleted lists and no entries. The entry
    // array needs no allocation of its own because it follows the header in this block.
    memset(record, 0, size);
    record->nameId = nameId;
    record->entryCapacity = UNDO_FIRST_ENTRIES;
    try {
        record->data = (BYTE*)MemAlloc(UNDO_FIRST_DATA);
    } catch (CMemoryException* e) {
        e->Delete();
        MemFree(record);
        return NULL;
    }
    record->dataCapacity = UNDO_FIRST_DATA;
    return record;
}

BOOL BeginUndo(UINT nameId)
{
    // Success without a record: the command runs as usual and leaves no history.
    if (IsUndoSuspended() || GetMaxUndo() == 0)
        return TRUE;
    // Records do not nest; a command must close its record before another one opens.
    if (s_pCurrent)
        THROW_ERROR(-1);
    s_pCurrent = NewUndoRecord(nameId);
    if (!s_pCurrent)
        return REPORT_ERROR(5001);
    return TRUE;
}

BOOL ReserveUndoEntry(UINT size, UndoEntry** entry, BYTE** data)
{
    if (!s_pCurrent || IsUndoSuspended() || (s_pCurrent->flags & UNDO_FAILED))
        return FALSE;
    // Capacity goes 500, 1500, 2500, 3750. The reallocation can move the whole record, so record
    // and entry pointers obtained earlier must not be used after another reservation.
    if (s_pCurrent->entryCount == s_pCurrent->entryCapacity) {
        // By half the array once it is large, so a record of many entries is copied few times.
        DWORD capacity = s_pCurrent->entryCapacity + std::max<DWORD>(UNDO_GROW_ENTRIES, s_pCurrent->entryCapacity / 2);
        s_pCurrent = (CUndoRecord*)MemRealloc(s_pCurrent, sizeof(CUndoRecord) + capacity * sizeof(UndoEntry));
        s_pCurrent->entryCapacity = capacity;
    }
    // Summed in 64 bits, since used bytes plus size could wrap a DWORD. With 9000 bytes used, a
    // request for 2000 needs 11000 and grows the buffer to 1011000.
    unsigned long long need = (unsigned long long)s_pCurrent->dataUsed + size;
    if (need > s_pCurrent->dataCapacity) {
        unsigned long long capacity = need + UNDO_GROW_DATA;
        if (capacity > 0xFFFFFFFFull)
            AfxThrowMemoryException();
        s_pCurrent->data = (BYTE*)MemRealloc(s_pCurrent->data, (size_t)capacity);
        s_pCurrent->dataCapacity = (DWORD)capacity;
    }
    UndoEntry* e = &s_pCurrent->GetEntries()[s_pCurrent->entryCount++];
    // The entry counts from here on, with neutral values until the caller sets kind and address
    // and fills the data.
    e->kind = 0;
    e->address = NULL;
    e->dataOffset = s_pCurrent->dataUsed;
    e->dataSize = size;
    *entry = e;
    *data = s_pCurrent->data + s_pCurrent->dataUsed;
    s_pCurrent->dataUsed += size;
    return TRUE;
}

BOOL AddUndoEntry(UINT kind, void* address, const void* source, UINT size)
{
    UndoEntry* entry;
    BYTE* data;
    if (!ReserveUndoEntry(size, &entry, &data))
        return FALSE;
    // With a null source the bytes are reserved but not written.
    if (source && size)
        memcpy(data, source, size);
    entry->kind = kind;
    entry->address = address;
    return TRUE;
}

BOOL EndUndo(BOOL commit)
{
    if (IsUndoSuspended() || GetMaxUndo() == 0)
        return TRUE;
    if (!s_pCurrent)
        THROW_ERROR(-1);
    CUndoRecord* record = s_pCurrent;
    // Cleared before any freeing or pushing, so the application has no open record even if a later
    // step throws.
    s_pCurrent = NULL;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    // Discarding counts as success too; an empty record would give the user an undo step that
    // changes nothing.
    if (!commit || !doc || record->entryCount == 0 || (record->flags & UNDO_FAILED)) {
        FreeUndoRecord(record, TRUE);
        return TRUE;
    }
    // Gives back growth slack before the record settles in the history: 1011000 bytes with 11000
    // used shrink to 11000. Buffers still at their first size are left alone.
    if (record->dataCapacity > UNDO_FIRST_DATA && record->dataCapacity - record->dataUsed > 100000) {
        record->data = (BYTE*)MemRealloc(record->data, record->dataUsed);
        record->dataCapacity = record->dataUsed;
    }
    if (record->flags & UNDO_BY_UNDO) {
        PushUndoRecord(doc, record, TRUE);
        return TRUE;
    }
    // A new edit makes the redo records obsolete, as they describe states that followed the undone
    // one.
    if (!(record->flags & UNDO_BY_REDO)) {
        CUndoRecord* redo = doc->m_pRedoStack;
        doc->m_pRedoStack = NULL;
        FreeUndoRecordChain(redo);
    }
    PushUndoRecord(doc, record, FALSE);
    // One drop is enough because one record was added: at a depth of 10, the eleventh record
    // pushes out the oldest.
    if ((int)doc->m_nUndoCount > GetMaxUndo())
        DropOldestCounted(doc);
    return TRUE;
}

BOOL Undo()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc || !doc->m_pUndoStack)
        return FALSE;
    if (s_pCurrent || IsUndoSuspended())
        THROW_ERROR(-1);
    return ReplayTop(doc, FALSE);
}

BOOL Redo()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc || !doc->m_pRedoStack)
        return FALSE;
    if (IsUndoSuspended())
        THROW_ERROR(-1);
    // Unlike Undo, an open record is reported here instead of thrown.
    if (s_pCurrent)
        return REPORT_ERROR(-1);
    return ReplayTop(doc, TRUE);
}

BOOL GetUndoMenuText(char* out, BOOL redo)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CUndoRecord* top = doc ? (redo ? doc->m_pRedoStack : doc->m_pUndoStack) : NULL;
    if (!top) {
        snprintf(out, UNDO_MENU_TEXT_SIZE, "%s", redo ? "Can't Redo\tCtrl+Y" : "Can't Undo\tCtrl+Z");
        return FALSE;
    }
    CString name;
    name.LoadString(top->nameId);
    // The tab separates the label from the right-aligned shortcut in a menu. Text beyond the
    // buffer is cut off, so a very long name loses its shortcut first.
    snprintf(out, UNDO_MENU_TEXT_SIZE, redo ? "Redo %s\tCtrl+Y" : "Undo %s\tCtrl+Z", (LPCSTR)name);
    return TRUE;
}

void ReleaseUndoRecordContents(CUndoRecord* record)
{
    for (DWORD i = 0; i < record->entryCount; ++i) {
        const UndoEntry& e = record->GetEntries()[i];
        ReleaseUndoEntry(e, record->data + e.dataOffset);
    }
}

void FreeUndoRecord(CUndoRecord* record, BOOL releaseContents)
{
    // Destroying objects and layers must not record entries of its own. Both exits resume, which
    // keeps the counter balanced.
    SuspendUndo();
    try {
        if (releaseContents)
            ReleaseUndoRecordContents(record);
        // The deleted lists belong to the record and go with it, even when releaseContents is
        // FALSE.
        delete record->deletedObjects;
        delete record->deletedLayers;
    } catch (...) {
        ResumeUndo();
        throw;
    }
    MemFree(record->data);
    MemFree(record);
    ResumeUndo();
}

void FreeUndoRecordChain(CUndoRecord* record)
{
    while (record) {
        // Read before the record that holds the link is freed.
        CUndoRecord* next = record->next;
        FreeUndoRecord(record, TRUE);
        record = next;
    }
}

CUndoScope::CUndoScope(UINT nameId) : m_bOpen(BeginUndo(nameId)) {}

CUndoScope::~CUndoScope()
{
    if (!m_bOpen)
        return;
    // The destructor may run while another exception unwinds the stack, so a framework exception
    // must not leave it.
    try {
        EndUndo(FALSE);
    } catch (CException* e) {
        e->Delete();
    }
}

void CUndoScope::End(BOOL commit)
{
    // After a failed BeginUndo no record is open: nothing to end.
    if (!m_bOpen)
        return;
    // Cleared first, so the destructor does not end the record a second time if EndUndo throws.
    m_bOpen = FALSE;
    EndUndo(commit);
}
