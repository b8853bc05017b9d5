/*
 * Keeps a document's layers in a linked list whose head is the bottom layer and whose tail is the
 * top one, so display indices count back from the tail. The list owns its layers and deletes them,
 * while the current and graticule pointers merely refer to members and must be cleared before such
 * a member goes. Inserting a layer also sets its back pointer to the list, and changes are told to
 * the layer displays. Loading runs in two passes: the layers are read and the current one settled,
 * then themes and posted data are rebuilt layer by layer.
 */
#include "LayerList.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "Layer.h"
#include "LayerUndo.h"
#include "Legend.h"
#include "ThemeTable.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/DocumentEvents.h"
#include "PlotDoc.h"
#include "archive.h"
#include "undo.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_SERIAL(LayerList, CObList, VERSIONABLE_SCHEMA | 1)

namespace {

const char kLayerPrefix[] = "Layer #";
// The terminating zero is not counted, which leaves 7 characters.
const size_t kLayerPrefixLength = sizeof kLayerPrefix - 1;

// A null document or an uninstalled listener makes this a no-op, so callers need not test for
// either.
void TellLayerDisplays(CPlotDoc* doc)
{
    const DocumentListener& events = GetDocumentEvents();
    if (doc && events.onLayerDisplaysChanged)
        events.onLayerDisplaysChanged(doc);
}

} // namespace

void NotifyLayerRenamed(PlotLayer* layer)
{
    TellLayerDisplays(layer->GetDocument());
}

void NotifyLayerChanged(PlotLayer* layer)
{
    TellLayerDisplays(layer->GetDocument());
}

LayerList::LayerList() : CObList(10), m_pDocument(NULL), m_pCurrent(NULL), m_pGraticule(NULL)
{
    PlotLayer* layer = new PlotLayer;
    // A NULL position puts the layer at the head. m_pDocument is still NULL here, so the insertion
    // announces nothing.
    InsertLayerBefore(NULL, layer);
    m_pCurrent = layer;
}

// Leaves the list without layers and without a current one. Serialize adds to what the list
// already holds, so loading into a default-constructed list would keep its initial layer as well.
LayerList::LayerList(DWORD) : CObList(10), m_pDocument(NULL), m_pCurrent(NULL), m_pGraticule(NULL)
{
}

LayerList::~LayerList()
{
    DeleteAllLayers();
}

// Each layer is unlinked before it is deleted, so the list does not hold a pointer to a destroyed
// layer.
void LayerList::DeleteAllLayers()
{
    CPlotDocPin pin(m_pDocument);
    while (!IsEmpty()) {
        POSITION pos = GetHeadPosition();
        PlotLayer* layer = GetLayerAt(pos);
        // The removal is told to the status bar and the managers, which read these two.
        if (layer == m_pCurrent)
            m_pCurrent = NULL;
        if (layer == m_pGraticule)
            m_pGraticule = NULL;
        RemoveLayerAt(pos);
        delete layer;
    }
}

// Hidden layers are counted too; the argument has no effect.
int LayerList::CountLayers(BOOL) const
{
    return GetCount();
}

int LayerList::CountVisibleLayers() const
{
    int n = 0;
    for (POSITION pos = GetHeadPosition(); pos;)
        if (!GetNextLayer(pos)->IsHidden())
            ++n;
    return n;
}

// With layers A, B, C from head to tail, C gives 0 and A gives 2. A layer that is not in the list
// gives -1.
int LayerList::GetDisplayIndex(const PlotLayer* layer) const
{
    int index = 0;
    for (POSITION pos = GetTailPosition(); pos; ++index)
        if ((PlotLayer*)GetPrev(pos) == layer)
            return index;
    return -1;
}

PlotLayer* LayerList::GetLayerByDisplayIndex(int index) const
{
    if (index < 0 || index >= GetCount())
        THROW_ERROR(-1);
    POSITION pos = GetTailPosition();
    while (index-- > 0)
        GetPrev(pos);
    return GetLayerAt(pos);
}

// Fills out from the top downwards, starting at display index first. FALSE means the list ran out,
// with the entries found so far already written: three layers, first 1 and count 3 fill two
// entries and then fail.
BOOL LayerList::GetLayersByDisplayIndex(int first, int count, PlotLayer** out) const
{
    if (first < 0)
        THROW_ERROR(-1);
    if (count < 1)
        return TRUE;
    POSITION pos = GetTailPosition();
    for (int i = 0; i < first && pos; ++i)
        GetPrev(pos);
    for (int i = 0; i < count; ++i) {
        if (!pos)
            return FALSE;
        out[i] = (PlotLayer*)GetPrev(pos);
    }
    return TRUE;
}

// start is read as well as written, so it must be initialised: NULL begins at the head, and a
// position is itself the first one tested. To find a further match the caller must step past the
// last hit. On a miss it is left unchanged.
PlotLayer* LayerList::FindLayerByName(const char* name, POSITION* start) const
{
    POSITION begin = *start ? *start : GetHeadPosition();
    for (POSITION pos = begin; pos;) {
        POSITION current = pos;
        PlotLayer* layer = GetNextLayer(pos);
        if (strcmp(layer->GetName(), name) == 0) {
            *start = current;
            return layer;
        }
    }
    // A search that began at the head has already covered the whole list.
    if (begin == GetHeadPosition())
        return NULL;
    for (POSITION pos = GetHeadPosition(); pos && pos != begin;) {
        POSITION current = pos;
        PlotLayer* layer = GetNextLayer(pos);
        if (strcasecmp(layer->GetName(), name) == 0) {
            *start = current;
            return layer;
        }
    }
    return NULL;
}

POSITION LayerList::InsertLayerBefore(POSITION position, PlotLayer* layer)
{
    POSITION pos = CObList::InsertBefore(position, layer);
    layer->SetLayerList(this);
    TellLayerDisplays(m_pDocument);
    return pos;
}

POSITION LayerList::InsertLayerAfter(POSITION position, PlotLayer* layer)
{
    POSITION pos = CObList::InsertAfter(position, layer);
    layer->SetLayerList(this);
    TellLayerDisplays(GetCurrentPlotDoc(TRUE));
    return pos;
}

// Only unlinks: the layer stays alive with its list pointer unchanged, and the caller must delete
// it or insert it again.
void LayerList::RemoveLayerAt(POSITION position)
{
    TellLayerDisplays(GetCurrentPlotDoc(TRUE));
    CObList::RemoveAt(position);
}

// Takes the layer out of whichever list owns it and puts it into this one. A where of -1 means
// before the reference, anything else after it; without a reference these become the bottom and
// the top. Nothing is recorded for undo here.
BOOL LayerList::MoveLayer(PlotLayer* layer, PlotLayer* reference, int where)
{
    // The reference is looked up first, so an unknown one throws while the layer is still in its
    // old list.
    POSITION anchor = NULL;
    if (reference) {
        anchor = FindLayer(reference);
        if (!anchor)
            THROW_ERROR(-1);
    }
    if (LayerList* owner = layer->GetLayerList()) {
        POSITION pos = owner->FindLayer(layer);
        if (pos)
            owner->RemoveLayerAt(pos);
    }
    if (!reference) {
        if (where == -1)
            InsertLayerBefore(NULL, layer);
        else
            InsertLayerAfter(NULL, layer);
    } else if (where == -1) {
        InsertLayerBefore(anchor, layer);
    } else {
        InsertLayerAfter(anchor, layer);
    }
    return TRUE;
}

BOOL LayerList::MoveLayerAfter(PlotLayer* layer, PlotLayer* after)
{
    if (!layer)
        return FALSE;
    POSITION pos = FindLayer(layer);
    // Recorded before the removal, while pos still names the old place.
    UndoSaveLayerPosition(layer, pos);
    if (pos) {
        RemoveLayerAt(pos);
        // With no anchor found the layer goes to the head, which makes it the bottom layer.
        POSITION anchor = after ? FindLayer(after) : NULL;
        if (anchor)
            InsertLayerAfter(anchor, layer);
        else
            InsertLayerBefore(NULL, layer);
    }
    if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
        doc->SetModifiedFlag(TRUE);
    return TRUE;
}

PlotLayer* LayerList::AddNewLayer(CPlotDoc* doc, const char* name)
{
    const DocumentListener& events = GetDocumentEvents();
    const ProgressReport& report = GetProgressReport();
    PlotLayer* layer;
    try {
        layer = new PlotLayer;
    } catch (CException* e) {
        e->Delete();
        return NULL;
    }
    layer->m_wFlags |= LF_VISIBLE;
    if (name && *name) {
        layer->m_strName = name;
    } else {
        // The new number is one above the highest in use, so gaps are not filled: "Layer #2" and
        // "Layer #7" lead to "Layer #8". A name that is just the prefix is passed over.
        int n = 0;
        for (POSITION pos = GetHeadPosition(); pos;) {
            const CString& existing = GetNextLayer(pos)->GetName();
            if ((size_t)existing.GetLength() > kLayerPrefixLength &&
                strncmp(existing, kLayerPrefix, kLayerPrefixLength) == 0) {
                int number = atoi((const char*)existing + kLayerPrefixLength);
                if (number > n)
                    n = number;
            }
        }
        layer->m_strName.Format("Layer #%d", n + 1);
    }
    AppendLayer(layer);
    // The selection is cleared while m_pCurrent still names the old layer, since its object list
    // is reached through that pointer.
    if (m_pCurrent) {
        CSelectionHandlesGuard handles(TRUE);
        DisplayList* objects = m_pCurrent->GetObjectList();
        for (POSITION pos = objects->GetHeadPosition(); pos;)
            objects->GetNextObject(pos)->Deselect(FALSE, FALSE, FALSE);
    }
    CPlotDoc* current = GetCurrentPlotDoc(TRUE);
    // The property bar is detached before the current layer changes and refreshed after it, so the
    // refresh sees the new layer.
    if (current && events.detachPropertyBar)
        events.detachPropertyBar(current);
    m_pCurrent = layer;
    if (current && events.refreshPropertyBar)
        events.refreshPropertyBar(current);
    if (current && events.onDataLayerChanged)
        events.onDataLayerChanged(current);
    if (report.updateSelectionText)
        report.updateSelectionText();
    TellLayerDisplays(current);
    UndoLayerCreated(layer);
    TellLayerDisplays(doc);
    return layer;
}

void LayerList::Serialize(CArchive& ar)
{
    // Stored ids are positions from 1, head first; the document and the list are 1.
    if (ar.IsStoring()) {
        SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN);
        ar.MapObject(this);
        // The ids precede the layers in the file, so a first pass has to find them. Zero stands
        // for none; a current layer third from the head is stored as 3.
        DWORD current = 0, graticule = 0, id = 1;
        for (POSITION pos = GetHeadPosition(); pos; ++id) {
            PlotLayer* layer = GetNextLayer(pos);
            if (layer == m_pCurrent)
                current = id;
            if (layer == m_pGraticule)
                graticule = id;
        }
        ar << (DWORD)(m_pDocument ? 1 : 0) << current << graticule;
        ar.WriteCount((DWORD)GetCount());
        id = 1;
        for (POSITION pos = GetHeadPosition(); pos; ++id) {
            ar.WriteObject(GetNextLayer(pos));
            ar << id;
        }
        SerializeArchiveTag(ar, ARCHIVE_LIST_END);
        return;
    }
    SerializeArchiveTag(ar, ARCHIVE_LIST_BEGIN);
    ar.MapObject(this);
    DWORD doc, currentId, graticuleId;
    // Must match the order of writing. The document id is read just to keep the stream in step.
    ar >> doc >> currentId >> graticuleId;
    m_pCurrent = NULL;
    m_pGraticule = NULL;
    DWORD n = ar.ReadCount();
    for (DWORD i = 0; i < n; ++i) {
        // A reference to a layer read before would give the layer two owners.
        PlotLayer* layer = (PlotLayer*)ar.ReadNewObject(RUNTIME_CLASS(PlotLayer));
        if (!layer)
            AfxThrowArchiveException(CArchiveException::badClass);
        AppendLayer(layer);
        DWORD id;
        ar >> id;
        if (id != 0 && id == currentId)
            m_pCurrent = layer;
        if (id != 0 && id == graticuleId)
            m_pGraticule = layer;
    }
    // A damaged file may name no stored layer: the top layer is current.
    if (!m_pCurrent)
        m_pCurrent = GetLastLayer();
    // Each theme is rebuilt silently, its data looked for beside the map file too; a theme that
    // cannot be rebuilt is removed, and its layer is a base map that keeps its objects. Posted
    // data is linked again the same way.
    const CString path = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    // The pointer difference is the number of characters before the file name, so Left keeps the
    // folder part. An archive without a file gives an empty path.
    const CString mapFolder = path.Left((int)(GetFileNamePart(path) - (LPCSTR)path));
    const ThemeTable& themes = GetThemeTable();
    for (POSITION pos = GetHeadPosition(); pos;) {
        PlotLayer* layer = GetNextLayer(pos);
        // Makes the layer current while its theme is rebuilt. The real current layer must be
        // settled before this loop, because the guard puts back the one it found.
        CCurrentLayerGuard guard(this, layer);
        // A stored map type outside the dispatcher's range also answers FALSE, so such a layer
        // ends up as a base map.
        if (!layer->m_dispatcher.CreateThematicMap(layer->m_wMapType, TRUE, layer, mapFolder)) {
            // A file being read leaves nothing to undo.
            struct UndoPause {
                UndoPause() { SuspendUndo(); }
                ~UndoPause() { ResumeUndo(); }
            } pause;
            // With undo suspended the theme block is freed instead of going to an undo record. The
            // map type changes only afterwards, because the removal runs the release belonging to
            // the layer's kind.
            RemoveThematicMap(layer);
            DeleteLayerLegend(layer);
            layer->m_wMapType = MAP_BASE;
        }
        // Posted data is also dropped when no relink operation is installed.
        if (layer->m_pPostData && !(themes.relinkPostData && themes.relinkPostData(layer, mapFolder))) {
            MemFree(layer->m_pPostData);
            layer->m_pPostData = NULL;
        }
    }
    SerializeArchiveTag(ar, ARCHIVE_LIST_END);
}
