/*
 * Keeps drawable objects in drawing order, with caches of their extent and selection figures that
 * are rebuilt when next asked for. Changes go through InsertAfter, InsertBefore and RemoveAt,
 * which tell the document listener but leave the caches alone; AddObject and MoveObject build on
 * them and set the stale bits that GetExtent and the selection getters test. Code that calls the
 * primitives directly has to mark the list stale itself. Callbacks from the shell, the view
 * requests and the listener may be absent, so they are tested before use.
 */
#include "DisplayList.h"
#include "CurrentDoc.h"
#include "core/objects/ObjectHost.h"
#include "libs/dozizur2/GDC.h"
#include "ObjectListHost.h"
#include "core/objects/ObjectShell.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/DocumentEvents.h"
#include "core/settings/defset.h"
#include "core/services/error.h"
#include <climits>

IMPLEMENT_SERIAL(DisplayList, CObList, VERSIONABLE_SCHEMA | 1)

int DisplayList::s_nApertureX = 50;
int DisplayList::s_nApertureY = 50;

DisplayList::DisplayList(WORD ownerKind, void* owner)
    : CObList(10),
      m_dwState(owner ? 0 : DLS_NO_OWNER),
      m_dwShowMask(0),
      m_rcSelection{0, 0, 0, 0},
      m_pTopSelected(NULL),
      m_nSelectedByType{},
      m_nSelected(0),
      m_wOwnerKind(0),
      m_pOwner(NULL),
      m_rcExtent{},
      m_extentValid(0xFF)
{
    InstallObjectListHost();
    SetOwner(ownerKind, owner);
    s_nApertureX = 50;
    s_nApertureY = 50;
    for (int n = 0; n < DO_TYPE_COUNT; ++n) {
        static const int defaults[DO_TYPE_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1};
        int value = defaults[n];
        // The setting is found by adding the type code to DS_swArea, so the settings must stay in
        // the same order as the type codes and this table.
        GetIntSetting(DS_swArea + n, defaults[n], &value, 4, INT_MIN, INT_MAX);
        if (value)
            m_dwShowMask |= 1u << n;
    }
    // Bit 15 is set whatever the settings say. With the listed defaults the mask comes to 0x3FF
    // for codes 0 to 9, 0x7000 for 12 to 14 and this bit, together 0xF3FF.
    m_dwShowMask |= 0x8000;
}

DisplayList::~DisplayList()
{
    const DocumentListener& events = GetDocumentEvents();
    POSITION pos = GetTailPosition();
    // Deleting an object also deletes its labels, which may stand in this same list. Registering
    // pos lets AdvanceIterators step it backwards off a node that goes away meanwhile.
    RegisterIterator(&pos, FALSE);
    CPlotDoc* doc = GetDocument();
    if (doc && events.detachPropertyBar)
        events.detachPropertyBar(doc);
    while (pos) {
        POSITION current = pos;
        DisplayObject* object = GetPrevObject(pos);
        // GetPrevObject has already moved pos on, so the saved position is the one to unlink. The
        // object's owner pointer survives RemoveAt and is cleared here before the object is
        // deleted.
        RemoveAt(current, object);
        object->m_pOwner = NULL;
        DeleteObjectAndIDLabels(object);
    }
    UnregisterIterator(&pos);
    if (doc)
        GetObjectHost().MarkCurrentDocModified();
}

void DisplayList::SetOwner(WORD kind, void* owner)
{
    m_wOwnerKind = kind;
    m_pOwner = owner;
}

CPlotDoc* DisplayList::GetDocument() const
{
    if (!m_pOwner)
        return NULL;
    if (m_wOwnerKind == DLO_LAYER) {
        const ObjectShell& shell = GetObjectShell();
        return shell.getLayerDocument ? shell.getLayerDocument((PlotLayer*)m_pOwner) : NULL;
    }
    if (m_wOwnerKind == DLO_LEGEND)
        return ((DisplayObject*)m_pOwner)->GetDocument();
    return NULL;
}

PlotLayer* DisplayList::GetLayer() const
{
    if (!m_pOwner)
        return NULL;
    if (m_wOwnerKind == DLO_LAYER)
        return (PlotLayer*)m_pOwner;
    if (m_wOwnerKind == DLO_LEGEND) {
        // A legend's list has no layer of its own, so the question passes to the list that holds
        // the legend and ends at a layer's list. A legend held by no list gives NULL.
        DisplayList* holder = ((DisplayObject*)m_pOwner)->GetOwnerList();
        return holder ? holder->GetLayer() : NULL;
    }
    return NULL;
}

POSITION DisplayList::InsertAfter(POSITION position, DisplayObject* object)
{
    const DocumentListener& events = GetDocumentEvents();
    POSITION pos = CObList::InsertAfter(position, object);
    object->m_pOwner = this;
    if (events.onObjectInserted)
        events.onObjectInserted(GetCurrentPlotDoc(TRUE), object);
    return pos;
}

POSITION DisplayList::InsertBefore(POSITION position, DisplayObject* object)
{
    const DocumentListener& events = GetDocumentEvents();
    POSITION pos = CObList::InsertBefore(position, object);
    object->m_pOwner = this;
    if (events.onObjectInserted)
        events.onObjectInserted(GetCurrentPlotDoc(TRUE), object);
    return pos;
}

void DisplayList::AddObject(DisplayObject* object)
{
    const ViewRequests& requests = GetViewRequests();
    InsertAfter(NULL, object);
    object->ApplyTypeVisibility();
    m_dwState |= DLS_EXTENT_STALE;
    const ObjectShell& shell = GetObjectShell();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc && shell.isGraticuleShown && shell.isGraticuleShown(doc) && requests.invalidateDocRect)
        requests.invalidateDocRect(NULL);
}

void DisplayList::RemoveAt(POSITION position, DisplayObject* object)
{
    const DocumentListener& events = GetDocumentEvents();
    if (!object)
        object = GetAt(position);
    // The row has to be asked for while the object is still linked, since it is looked up through
    // this list. It stays -1 for an ID label or without a handler, and is handed to
    // onObjectRemoved after the unlinking.
    int row = -1;
    if (!object->IsIDLabel() && events.getPropertyRow)
        row = events.getPropertyRow(this, object);
    CObList::RemoveAt(position);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (events.onObjectLeftData)
        events.onObjectLeftData(doc, object);
    if (events.onObjectRemoved)
        events.onObjectRemoved(doc, object, row);
}

BOOL DisplayList::MoveObject(DisplayObject* object, POSITION position, DisplayObject* anchor, int where,
                             POSITION anchorPosition)
{
    POSITION anchorPos = NULL;
    // The anchor is resolved before anything is unlinked, so a missing anchor throws with both
    // lists unchanged. An object that is its own anchor counts as having none and goes to the head
    // or tail.
    if (anchor && object != anchor) {
        anchorPos = anchorPosition ? anchorPosition : Find(anchor);
        if (!anchorPos)
            THROW_ERROR(-1);
    }
    if (DisplayList* from = object->m_pOwner) {
        if (!position)
            position = from->Find(object);
        if (!position)
            THROW_ERROR(-1);
        from->RemoveAt(position, object);
        // The list the object leaves needs its caches marked too, because RemoveAt does not do it;
        // the receiving list is marked at the end. For a move within one list both are the same.
        from->m_dwState |= DLS_SELECTION_STALE | DLS_EXTENT_STALE;
    }
    if (!anchorPos) {
        if (where == -1)
            InsertBefore(NULL, object);
        else
            InsertAfter(NULL, object);
    } else if (where == -1) {
        InsertBefore(anchorPos, object);
    } else {
        InsertAfter(anchorPos, object);
    }
    m_dwState |= DLS_SELECTION_STALE | DLS_EXTENT_STALE;
    return TRUE;
}

void DisplayList::RegisterIterator(POSITION* position, BOOL forward)
{
    // The address of the caller's variable is kept, not its value, so the variable must live until
    // UnregisterIterator is called with the same address.
    m_iterators.push_back({position, forward});
}

void DisplayList::UnregisterIterator(POSITION* position)
{
    for (auto it = m_iterators.begin(); it != m_iterators.end(); ++it)
        if (it->position == position) {
            m_iterators.erase(it);
            return;
        }
}

void DisplayList::AdvanceIterators(POSITION position)
{
    for (Iterator& it : m_iterators)
        if (*it.position == position && position) {
            if (it.forward)
                CObList::GetNext(*it.position);
            else
                CObList::GetPrev(*it.position);
        }
}

BOOL DisplayList::GetExtent(RECT* out, BOOL selectedOnly, BOOL visibleOnly, BOOL withLegends,
                            BOOL withScaleBars, BOOL)
{
    if (IsEmpty())
        return FALSE;
    if (selectedOnly) {
        // The other options play no part for the selection. With nothing selected the result is
        // still TRUE and the rectangle is the one ResetBoundsRect leaves.
        if (m_dwState & DLS_SELECTION_STALE)
            RefreshSelectionStats();
        *out = m_rcSelection;
        return TRUE;
    }
    if (m_dwState & DLS_EXTENT_STALE) {
        m_extentValid = 0;
        m_dwState &= ~DLS_EXTENT_STALE;
    }
    // The three options form an index from 0 to 7, and the same number is the bit in
    // m_extentValid. Visible-only with scale bars gives 1 | 4 = 5, so slot 5 and bit 0x20.
    int key = (visibleOnly ? 1 : 0) | (withLegends ? 2 : 0) | (withScaleBars ? 4 : 0);
    RECT& extent = m_rcExtent[key];
    if (!(m_extentValid & (1 << key))) {
        ResetBoundsRect(&extent);
        for (POSITION pos = GetHeadPosition(); pos;) {
            DisplayObject* object = GetNextObject(pos);
            if ((object->IsLegend() && !withLegends) || (object->IsScaleBar() && !withScaleBars) ||
                (object->IsHidden() && visibleOnly))
                continue;
            IncludeRect(&extent, &object->m_rect);
        }
        m_extentValid |= 1 << key;
    }
    *out = extent;
    return TRUE;
}

void DisplayList::RecalcAll(BOOL bounds, BOOL measures, BOOL symbolExtent)
{
    RECT extent;
    ResetBoundsRect(&extent);
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        object->Recalc(TRUE, TRUE, bounds, measures, symbolExtent);
        IncludeRect(&extent, &object->m_rect);
    }
    const int everything = 2 | 4;
    m_rcExtent[everything] = extent;
    // Assigning instead of adding the bit drops the seven other extents, which were measured
    // before the recalculation. Only slot 6, bit 0x40, matches this pass, as it took in hidden
    // objects, legends and scale bars.
    m_extentValid = 1 << everything;
    m_dwState &= ~DLS_EXTENT_STALE;
}

void DisplayList::RefreshSelectionStats()
{
    m_pTopSelected = NULL;
    ResetBoundsRect(&m_rcSelection);
    m_nSelected = 0;
    for (DWORD& n : m_nSelectedByType)
        n = 0;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if (!object->IsSelected())
            continue;
        ++m_nSelected;
        // A type code outside the array is left out of the counts by type but still counts in
        // m_nSelected, so the sum by type can be smaller than the total.
        if (object->m_type < DO_TYPE_COUNT)
            ++m_nSelectedByType[object->m_type];
        // Each selected object replaces the one before, so the last in list order remains, which
        // is the topmost. GetFirstSelected returns this one.
        m_pTopSelected = object;
        IncludeRect(&m_rcSelection, &object->m_rect);
    }
    m_dwState &= ~DLS_SELECTION_STALE;
}

DisplayObject* DisplayList::GetFirstSelected()
{
    if (m_dwState & DLS_SELECTION_STALE)
        RefreshSelectionStats();
    return m_pTopSelected;
}

int DisplayList::GetSelectedCount()
{
    if (m_dwState & DLS_SELECTION_STALE)
        RefreshSelectionStats();
    return (int)m_nSelected;
}

std::vector<DisplayObject*> DisplayList::GetSelectedObjects() const
{
    std::vector<DisplayObject*> selected;
    for (POSITION pos = GetHeadPosition(); pos;) {
        DisplayObject* object = GetNextObject(pos);
        if (object->IsSelected())
            selected.push_back(object);
    }
    return selected;
}

void DisplayList::CopyObjectsFrom(const DisplayList* source)
{
    m_dwShowMask = source->m_dwShowMask;
    m_dwState = source->m_dwState & ~DLS_SELECTION_STALE;
    m_extentValid = 0;
    for (POSITION pos = source->GetHeadPosition(); pos;) {
        DisplayObject* object = source->GetNextObject(pos);
        // Clone brings an object's labels along, so cloning them here as well would make them
        // twice.
        if (!object->IsIDLabel())
            object->Clone(this);
    }
}

namespace {

// The nodes and objects of a long list are rarely in the cache: while one object draws, this asks
// for the next object's first fields and the node after it.
void PrefetchAfter(const DisplayList* list, POSITION next)
{
    if (!next)
        return;
    // next is a copy, so stepping it does not disturb the drawing loop. The first and last bytes
    // are both requested because an object can reach over more than one cache line.
    const char* object = (const char*)list->GetNextObject(next);
    __builtin_prefetch(object);
    __builtin_prefetch(object + sizeof(DisplayObject) - 1);
    if (next)
        __builtin_prefetch(next);
}

} // namespace

BOOL DisplayList::DrawObjects(CGDC* dc, DisplayList* list, const RECT* area, BOOL selectedOnly, BOOL skipIDLabels)
{
    const ViewRequests& requests = GetViewRequests();
    CGdcBatch batch(dc);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        PrefetchAfter(list, pos);
        const RECT& r = object->m_rect;
        // Rectangles that only touch count as meeting: an area ending at 100 meets an object
        // starting at 100, but not one starting at 101.
        BOOL meets = !(area->right < r.left || r.right < area->left || area->bottom < r.top || r.bottom < area->top);
        if (meets && !object->IsLegend() && !object->IsScaleBar() && !(skipIDLabels && object->IsIDLabel()) &&
            (!selectedOnly || object->IsSelected())) {
            try {
                object->Draw(dc);
            } catch (CException* e) {
                ReportException(e, TRUE);
            }
        }
        // Asked after skipped objects too, so a long run outside the area can also be abandoned.
        if (requests.shouldAbortDrawing && requests.shouldAbortDrawing(dc))
            return FALSE;
    }
    return TRUE;
}

void DeleteObjectAndIDLabels(DisplayObject* object)
{
    if (object->IsIDLabel()) {
        DisplayObject** ownerSlot = GetLabelOwnerSlot(object);
        if (ownerSlot && *ownerSlot) {
            DisplayObject** labelSlot =
                object->IsPIDLabel() ? (*ownerSlot)->GetPIDLabelSlot() : (*ownerSlot)->GetSIDLabelSlot();
            // The slot is cleared only if it still names this label, so another label that has
            // taken its place keeps its link.
            if (labelSlot && *labelSlot == object)
                *labelSlot = NULL;
            *ownerSlot = NULL;
        }
    }
    // Both labels are read before either is deleted. Each recursive call reaches back through the
    // label's owner link and clears the slot in this object, so the object itself must be deleted
    // last.
    DisplayObject* pid = object->GetPIDLabel();
    DisplayObject* sid = object->GetSIDLabel();
    if (pid)
        DeleteObjectAndIDLabels(pid);
    if (sid)
        DeleteObjectAndIDLabels(sid);
    delete object;
}
