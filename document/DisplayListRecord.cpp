// The stored record of an object list and the relinking of ID labels after reading it.
#include "AttribTables.h"
#include "CurrentDoc.h"
#include "PlotDoc.h"
#include "DisplayList.h"
#include "Legend.h"
#include "Scalebar.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/RelinkTable.h"
#include "core/objects/StoredObjectIds.h"
#include "archive.h"
#include "core/services/Memory.h"
#include <vector>

namespace {

// The status-bar gauge for the length of one record.
class CRecordProgress
{
public:
    CRecordProgress(const DisplayList* list, const CArchive& ar, const char* streamText, const char* layerText)
    {
        const ObjectShell& shell = GetObjectShell();
        if (!GetProgressReport().beginProgress)
            return;
        CString text = streamText;
        if (ar.m_pDocument) {
            text = layerText;
            const char* name = list->GetLayer() && shell.getLayerName ? shell.getLayerName(list->GetLayer()) : NULL;
            if (name && *name) {
                text += ": ";
                text += name;
            }
        }
        GetProgressReport().beginProgress(text);
        m_bShown = TRUE;
    }
    ~CRecordProgress()
    {
        if (m_bShown && GetProgressReport().endProgress)
            GetProgressReport().endProgress();
    }
    // FALSE when the user chose to stop.
    BOOL Step(int i, int n)
    {
        if (m_bShown && GetProgressReport().stepProgress)
            return GetProgressReport().stepProgress(i, n, n / 100);
        return TRUE;
    }

private:
    BOOL m_bShown = FALSE;
};

// The entries of a selected-only record: each selected object, followed by those of its labels
// that are not selected themselves.
void CollectEntries(const DisplayList* list, BOOL selectedOnly, std::vector<DisplayObject*>* out)
{
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!selectedOnly) {
            out->push_back(object);
            continue;
        }
        if (!object->IsSelected())
            continue;
        out->push_back(object);
        DisplayObject* pid = object->GetPIDLabel();
        if (pid && !pid->IsSelected())
            out->push_back(pid);
        DisplayObject* sid = object->GetSIDLabel();
        if (sid && !sid->IsSelected())
            out->push_back(sid);
    }
}

// Code elsewhere takes an object's class from its type code: a stored object of one of these
// classes whose type code belongs to another is damage.
BOOL TypeFitsClass(const DisplayObject* object)
{
    static const struct {
        const CRuntimeClass* pClass;
        UINT types;
    } kTypes[] = {
        {RUNTIME_CLASS(DL_Area), 1u << DO_AREA},
        {RUNTIME_CLASS(DL_Curve), 1u << DO_CURVE},
        {RUNTIME_CLASS(DL_Point), 1u << DO_POINT},
        {RUNTIME_CLASS(DL_Text), (1u << DO_TEXT) | (1u << DO_PID) | (1u << DO_SID)},
        {RUNTIME_CLASS(DL_Legend), 1u << DO_LEGEND},
        {RUNTIME_CLASS(DL_Scale), 1u << DO_SCALEBAR},
        {RUNTIME_CLASS(DL_Solid),
         (1u << DO_RECTANGLE) | (1u << DO_ROUNDRECT) | (1u << DO_SQUARE) | (1u << DO_ELLIPSE) | (1u << DO_CIRCLE)},
        {RUNTIME_CLASS(DL_Bitmap), 1u << DO_BITMAP},
        {RUNTIME_CLASS(DL_Metafile), 1u << DO_METAFILE},
    };
    const CRuntimeClass* pClass = object->GetRuntimeClass();
    for (const auto& entry : kTypes)
        if (entry.pClass == pClass)
            return object->GetTypeCode() < 32 && (entry.types & (1u << object->GetTypeCode())) != 0;
    return TRUE;
}

// After relinking: a label slot holds a label of its own kind that names the object as its owner,
// and an ID label has an owner that holds it; other links are dropped and such labels become text.
void DropUnmatchedLabelLinks(DisplayList* list)
{
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        DisplayObject** slots[2] = {object->GetPIDLabelSlot(), object->GetSIDLabelSlot()};
        for (int i = 0; i < 2; ++i) {
            DisplayObject* label = slots[i] ? *slots[i] : NULL;
            if (!label)
                continue;
            DisplayObject** back = GetLabelOwnerSlot(label);
            BOOL kind = i == 0 ? label->IsPIDLabel() : label->IsSIDLabel();
            if (!kind || !back || *back != object || label->m_pOwner != list)
                *slots[i] = NULL;
        }
    }
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* label = list->GetNextObject(pos);
        if (!label->IsIDLabel())
            continue;
        DisplayObject** back = GetLabelOwnerSlot(label);
        DisplayObject* owner = back ? *back : NULL;
        if (!owner || (label->IsPIDLabel() ? owner->GetPIDLabel() : owner->GetSIDLabel()) != label) {
            if (back)
                *back = NULL;
            label->m_type = DO_TEXT;
        }
    }
}

} // namespace

CAttribTables* GetStreamContext(CArchive& ar)
{
    // Asked for each object written: a map document's archive is told by its class alone.
    CDocument* owner = ar.m_pDocument;
    CPlotDoc* doc = owner && owner->GetRuntimeClass() == RUNTIME_CLASS(CPlotDoc) ? static_cast<CPlotDoc*>(owner)
                                                                                 : dynamic_cast<CPlotDoc*>(owner);
    if (!doc)
        doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_pLoadContext : NULL;
}

void DisplayList::Serialize(CArchive& ar, BOOL selectedOnly)
{
    if (ar.IsStoring()) {
        SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN);
        ar.MapObject(this);
        // The owner is not kept: the record's reader keeps its own.
        ar << m_dwState << m_dwShowMask << m_wOwnerKind << (DWORD)0;
        std::vector<DisplayObject*> entries;
        CollectEntries(this, selectedOnly, &entries);
        CStoredObjectIds ids;
        ids.Reserve(entries.size());
        for (DisplayObject* object : entries)
            ids.Assign(object);
        int n = (int)entries.size();
        ar.WriteCount((DWORD)n);
        CRecordProgress progress(this, ar, "Copying...", "Saving layer");
        for (int i = 0; i < n; ++i) {
            ar << (ids.HasRepeats() ? ids.Lookup(entries[i]) : (DWORD)i + 1);
            ar.WriteObject(entries[i]);
            if (CAttribTables* context = GetStreamContext(ar))
                ++context->m_nListEntriesWritten;
            progress.Step(i, n);
        }
        SerializeArchiveTag(ar, ARCHIVE_LIST_END);
        return;
    }

    // The objects read and their small vertex blocks are cut one after another from pieces of
    // the heap (a legend's list inside shares the group of the list that holds the legend).
    CMemGroup memory;
    SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN);
    ar.MapObject(this);
    DWORD state, mask, owner;
    WORD kind;
    ar >> state >> mask >> kind >> owner;
    m_dwState = state;
    m_dwShowMask = mask;
    DWORD n = ar.ReadCount();
    CRecordProgress progress(this, ar, "Pasting...", "Loading layer");
    const ObjectShell& shell = GetObjectShell();
    RelinkTable table;
    // The class of the last object found to be a display object: its like need no dynamic_cast.
    const CRuntimeClass* displayClass = NULL;
    // Label links to check afterwards: the list had objects before, or an object read has some.
    BOOL checkLinks = !IsEmpty();
    try {
        for (DWORD i = 0; i < n; ++i) {
            DWORD id;
            ar >> id;
            // Each entry is a new object the list owns: a reference back is damage.
            CObject* read = ar.ReadNewObject(NULL);
            DisplayObject* object = NULL;
            if (read && read->GetRuntimeClass() == displayClass) {
                object = static_cast<DisplayObject*>(read);
            } else if ((object = dynamic_cast<DisplayObject*>(read)) != NULL) {
                displayClass = read->GetRuntimeClass();
            }
            if (!object || !TypeFitsClass(object)) {
                delete read;
                AfxThrowArchiveException(CArchiveException::badClass);
            }
            if (object->IsLegend() && GetLayer() && shell.adoptLegend && !shell.adoptLegend(GetLayer(), object)) {
                delete object;
                continue;
            }
            object->CollectIfLabelled(&table, id);
            checkLinks = checkLinks || object->IsIDLabel() || object->GetPIDLabel() || object->GetSIDLabel();
            InsertAfter(NULL, object);
            if (selectedOnly)
                object->Select(FALSE, FALSE, FALSE, FALSE);
            // A map file's load stopped by the user fails quietly: the document goes with it.
            if (!progress.Step((int)i, (int)n) && ar.m_pDocument)
                AfxThrowUserException();
        }
    } catch (...) {
        // The objects read so far hold stored numbers in their label links: make them pointers.
        table.RelinkAll();
        table.DemoteOrphanLabels();
        if (checkLinks)
            DropUnmatchedLabelLinks(this);
        m_dwState |= DLS_SELECTION_STALE | DLS_EXTENT_STALE;
        throw;
    }
    table.RelinkAll();
    table.DemoteOrphanLabels();
    if (checkLinks)
        DropUnmatchedLabelLinks(this);
    m_dwState |= DLS_SELECTION_STALE | DLS_EXTENT_STALE;
    SerializeArchiveTag(ar, ARCHIVE_LIST_END);
}
