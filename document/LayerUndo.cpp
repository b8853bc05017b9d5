/*
 * Records changes to layers, map settings and coordinates for undo, and plays the layer entries
 * back. The saving functions pack the present state into a small struct, or hand single fields to
 * the undo log, and must run before the change they cover. ReplayLayerUndoEntry picks the entry by
 * kind and records the opposite state before it restores the old one, so that a replay can itself
 * be undone. Deleting and creating a layer are opposites here: the replay of one records the
 * other. A layer deleted while recording lives on in the list of the open undo record, and its
 * entry points to it there.
 */
#include "LayerUndo.h"
#include <afxwin.h>
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "LayerList.h"
#include "core/objects/ViewRequests.h"
#include "core/objects/DocumentEvents.h"
#include "PlotDoc.h"
#include "Scalebar.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "UndoEntries.h"
#include "UndoRecording.h"
#include "WorksheetLinks.h"
#include "core/services/error.h"
#include <cstring>
#include <strings.h>

namespace {

struct LayerFlagsData {
    PlotLayer* layer;
    DWORD flags;
};

// Where a layer stood: its list and the layer after it (NULL at the tail).
struct LayerPlaceData {
    LayerList* list;
    // A layer pointer still names the place after nodes were removed and added again, which a
    // POSITION would not.
    PlotLayer* follower;
};

// The sheet is kept as text and not as a pointer, because replay releases the open sheet and opens
// the source again from path and source.
struct DataLinkData {
    PlotLayer* layer;
    QNWksDoc** slot;
    char path[LAYER_PATH_SIZE];
    char source[LAYER_SOURCE_SIZE];
};

// An unsaved sheet's default name: at most 8 characters beginning with "Sheet".
BOOL IsDefaultSheetName(const char* path)
{
    // Case does not matter: "Sheet1" and "sheet123" (8 characters) match, "Sheet1.xls" (10
    // characters) does not.
    return strlen(path) <= 8 && strncasecmp(path, "Sheet", 5) == 0;
}

// The place as in LayerPlaceData, and whether the layer must become current again when it returns.
struct DeletedLayerData {
    LayerList* list;
    PlotLayer* follower;
    BYTE wasCurrent;
};

PlotLayer* FollowerOf(LayerList* list, POSITION position)
{
    // GetNext moves the local copy of position, so the caller's value stays. In a list A, B, C the
    // follower of B is C, and the follower of C is NULL.
    list->GetNext(position);
    return position ? list->GetLayerAt(position) : NULL;
}

// Back into its list before its follower, or on top without one.
void MoveBeforeFollower(LayerList* list, PlotLayer* layer, PlotLayer* follower)
{
    list->MoveLayer(layer, follower, follower ? -1 : 1);
}

// Both callbacks are optional and tested before the call; without a document nobody is told.
void AfterCurrentLayerChange(CPlotDoc* doc)
{
    const DocumentListener& events = GetDocumentEvents();
    if (!doc)
        return;
    if (events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    if (events.onDataLayerChanged)
        events.onDataLayerChanged(doc);
}

void UpdateLayerDisplays(CPlotDoc* doc)
{
    const DocumentListener& events = GetDocumentEvents();
    if (doc && events.onLayerDisplaysChanged)
        events.onLayerDisplaysChanged(doc);
}

void InvalidateAllViews()
{
    const ViewRequests& requests = GetViewRequests();
    if (requests.invalidateDocRect)
        requests.invalidateDocRect(NULL);
}

// The fields that an operation on every coordinate recomputes, by type.
// The vertex blocks of areas and curves as copies of their slots: the operation may replace a
// block, and undo then puts the old one back instead of writing into a freed one.
BOOL SaveVertices(DisplayObject* object, tagGPOINT* vertices, int n)
{
    if (object->IsArea())
        return UndoTakeHeapBlockIfOpen((void**)&((DL_Area*)object)->m_pVertices);
    if (object->IsCurve())
        return UndoTakeHeapBlockIfOpen((void**)&((DL_Curve*)object)->m_pVertices);
    // Other types have their n points saved as plain bytes at the address that GetVertices gave.
    return UndoSaveBytes(vertices, (UINT)n * sizeof(tagGPOINT));
}

BOOL SaveTypeMeasures(DisplayObject* object)
{
    // Each save stands left of "&& all", so it runs even when an earlier one failed; the result is
    // TRUE only when all of them succeeded.
    BOOL all = TRUE;
    if (object->IsArea()) {
        DL_Area* a = (DL_Area*)object;
        all = UndoSaveBytes(&a->m_nVertices, sizeof a->m_nVertices) && all;
        all = UndoSaveBytes(&a->m_nContours, sizeof a->m_nContours) && all;
        // The contour sizes are a heap block like the vertices and are taken the same way, while
        // the counts and measures around them are saved as bytes.
        all = UndoTakeHeapBlockIfOpen((void**)&a->m_pContourSizes) && all;
        all = UndoSaveBytes(&a->m_worldBounds, sizeof a->m_worldBounds) && all;
        all = UndoSaveBytes(&a->m_perimeter, sizeof a->m_perimeter) && all;
        all = UndoSaveBytes(&a->m_area, sizeof a->m_area) && all;
        all = UndoSaveBytes(&a->m_orientation, sizeof a->m_orientation) && all;
        all = UndoSaveBytes(&a->m_measuresPending, sizeof a->m_measuresPending) && all;
    } else if (object->IsCurve()) {
        DL_Curve* c = (DL_Curve*)object;
        all = UndoSaveBytes(&c->m_nVertices, sizeof c->m_nVertices) && all;
        all = UndoSaveBytes(&c->m_worldBounds, sizeof c->m_worldBounds) && all;
        all = UndoSaveBytes(&c->m_length, sizeof c->m_length) && all;
    } else if (object->IsTextOrIDLabel()) {
        DL_Text* t = (DL_Text*)object;
        all = UndoSaveBytes(&t->m_scale, sizeof t->m_scale) && all;
        all = UndoSaveBytes(&t->m_width, sizeof t->m_width) && all;
        all = UndoSaveBytes(&t->m_box, sizeof t->m_box) && all;
    } else if (object->IsScaleBar()) {
        all = UndoSaveBytes(&((DL_Scale*)object)->m_layout, sizeof(tagGRECT)) && all;
    }
    return all;
}

} // namespace

BOOL UndoSaveLayerFlags(PlotLayer* layer)
{
    LayerFlagsData data = {layer, layer->m_wFlags};
    // The address is NULL here; replay finds the layer inside the data, unlike the position,
    // created and deleted kinds, which carry it as the entry's address.
    return AddUndoEntry(UNDO_LAYER_FLAGS, NULL, &data, sizeof data);
}

BOOL UndoSaveLayerPosition(PlotLayer* layer, POSITION position)
{
    // Tested first, so without recording the result is FALSE and a layer without a list raises no
    // error.
    if (!IsRecording())
        return FALSE;
    LayerList* list = layer->GetLayerList();
    if (!list)
        THROW_ERROR(-1);
    if (!position)
        position = list->FindLayer(layer);
    if (!position)
        THROW_ERROR(-1);
    // The follower is read now, so the call must come before the layer is moved; afterwards it
    // would describe the new place.
    LayerPlaceData data = {list, FollowerOf(list, position)};
    return AddUndoEntry(UNDO_LAYER_POSITION, layer, &data, sizeof data);
}

BOOL UndoLayerCreated(PlotLayer* layer)
{
    // No data is needed, since undoing a creation is a deletion and that works out the layer's
    // place by itself.
    return AddUndoEntry(UNDO_CREATED_LAYER, layer, NULL, 0);
}

BOOL UndoSaveDataLink(PlotLayer* layer, QNWksDoc** slot)
{
    if (!layer->m_pWorksheet)
        return TRUE;
    const WorksheetLinks& links = GetWorksheetLinks();
    // Asked before the path and sheet name are read below, so these reflect the sheet as it stands
    // after the prompt.
    if (links.saveModifiedPrompt)
        links.saveModifiedPrompt(layer->m_pWorksheet, NULL, MB_YESNOCANCEL);
    // An empty slot is described by the primary worksheet, which is known to be set at this point.
    QNWksDoc* sheet = *slot ? *slot : layer->m_pWorksheet;
    // Zeroed, so both texts are empty and the fallbacks below apply when a callback is not
    // installed.
    DataLinkData data = {};
    data.layer = layer;
    data.slot = slot;
    if (links.getSheetPath)
        links.getSheetPath(sheet, data.path, sizeof data.path);
    // A default name cannot be reopened as a file. With "Sheet1" from the sheet and a path stored
    // in the layer, the layer's path is recorded; if the layer has none, "Sheet1" stays.
    if ((!data.path[0] || IsDefaultSheetName(data.path)) && layer->m_szDataPath[0])
        lstrcpynA(data.path, layer->m_szDataPath, sizeof data.path);
    if (links.getSheetName)
        links.getSheetName(sheet, data.source, sizeof data.source);
    if (!data.source[0])
        lstrcpynA(data.source, layer->m_szDataSource, sizeof data.source);
    return AddUndoEntry(UNDO_DATA_LINK, layer, &data, sizeof data);
}

// Works in a fixed order: find the place, choose the successor, take the layer out, then set the
// list's pointers and tell the displays. Whatever depends on the layer's neighbours is read while
// it is still linked.
BOOL DeleteLayerWithUndo(PlotLayer* layer, POSITION position)
{
    const DocumentListener& events = GetDocumentEvents();
    if (layer->m_pWorksheet && GetWorksheetLinks().closeFrames)
        GetWorksheetLinks().closeFrames(layer->m_pWorksheet);
    LayerList* list = layer->GetLayerList();
    if (!list)
        THROW_ERROR(-1);
    if (!position)
        position = list->FindLayer(layer);
    if (!position)
        THROW_ERROR(-1);
    CPlotDoc* doc = list->GetDocument();

    BOOL heldGraticule = list->m_pGraticule == layer;
    // Saved before the pointer is changed below, so that undo gives the graticule back to this
    // layer.
    if (heldGraticule)
        UndoSaveBytes(&list->m_pGraticule, sizeof list->m_pGraticule);
    BOOL wasCurrent = list->m_pCurrent == layer;
    // Stays the present current layer unless that is the one being deleted, so the assignment
    // after the removal changes nothing in the other case.
    PlotLayer* nextCurrent = list->m_pCurrent;
    if (wasCurrent) {
        UndoSaveValue((void**)&list->m_pCurrent);
        POSITION pos = position;
        // For A, B, C from head to tail: deleting C picks B, deleting B picks C, deleting A picks
        // B.
        if (position == list->GetTailPosition())
            list->GetPrev(pos);
        else
            list->GetNext(pos);
        nextCurrent = pos ? list->GetLayerAt(pos) : NULL;
        if (doc && events.detachPropertyBar)
            events.detachPropertyBar(doc);
    }

    BOOL recorded = FALSE;
    if (IsRecording()) {
        CUndoRecord* record = GetCurrentUndoRecord();
        // The holding list is made at the first deletion of a record and shared by later ones.
        if (!record->deletedLayers)
            record->deletedLayers = new LayerList((DWORD)0);
        LayerList* deleted = record->deletedLayers;
        // The follower must be read before MoveLayer, which unlinks the layer and leaves position
        // without meaning for this list.
        DeletedLayerData data = {list, FollowerOf(list, position), (BYTE)(wasCurrent ? 1 : 0)};
        // Unlinks the layer from its own list and appends it to the record's list, which keeps it
        // alive for the replay.
        deleted->MoveLayer(layer, NULL, 1);
        recorded = AddUndoEntry(UNDO_DELETED_LAYER, layer, &data, sizeof data);
        // Without an entry nothing could bring the layer back, so it is taken out of the holding
        // list and destroyed.
        if (!recorded) {
            deleted->RemoveLayerAt(deleted->FindLayer(layer));
            layer->SetLayerList(NULL);
            delete layer;
        }
    } else {
        list->RemoveLayerAt(position);
        delete layer;
    }

    list->m_pCurrent = nextCurrent;
    // The graticule passes to the layer that is current after the deletion.
    if (heldGraticule)
        list->m_pGraticule = nextCurrent;
    // Keeps at least one layer visible: when the remaining ones are all hidden, the current one is
    // shown.
    if (list->CountVisibleLayers() == 0 && list->m_pCurrent)
        list->m_pCurrent->SetVisible(TRUE);
    UpdateLayerDisplays(doc);
    AfterCurrentLayerChange(doc);
    return recorded;
}

BOOL UndoSaveMapSettings(CPlotDoc* doc)
{
    MapSettings& s = doc->m_mapSettings;
    // The chain stops at the first save that fails, unlike UndoSaveAllGeometry, which goes on and
    // reports the failure at the end.
    return UndoSaveBytes(&s.flags, sizeof s.flags) && UndoSaveBytes(&s.extent, sizeof s.extent) &&
           UndoSaveBytes(&s.pageRef, sizeof(tagGRECT)) && UndoSaveBytes(&s.world, sizeof(tagGRECT)) &&
           UndoSaveBytes(&doc->m_ptPageOrigin, sizeof(tagGPOINT)) &&
           UndoSaveBytes(&doc->m_ptWorldOrigin, sizeof(tagGPOINT)) &&
           UndoSaveBytes(&doc->m_ptScale, sizeof(tagGPOINT)) &&
           UndoSaveBytes(&doc->m_ptPendingRescale, sizeof(tagGPOINT));
}

BOOL UndoSaveAllGeometry()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    if (!IsRecording())
        return FALSE;
    BOOL all = TRUE;
    LayerList& layers = doc->m_layers;
    for (POSITION lpos = layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = layers.GetNextLayer(lpos);
        all = UndoSaveBytes(&layer->m_rcBounds, sizeof layer->m_rcBounds) && all;
        // Lives for one turn of the loop, so the guard of one layer ends before that of the next
        // begins.
        CCurrentLayerGuard guard(&layers, layer);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            tagGPOINT* vertices = NULL;
            int n = object->GetVertices(&vertices);
            // Objects without vertices skip the rectangle and vertices, but their transform,
            // measures and label point are still saved below.
            if (n > 0 && vertices) {
                all = UndoSaveObjectRect(object) && all;
                all = SaveVertices(object, vertices, n) && all;
            }
            if (object->m_pTransform)
                all = UndoSaveBytes(object->m_pTransform, sizeof(tagGMAT2)) && all;
            all = SaveTypeMeasures(object) && all;
            if (tagGPOINT* label = object->GetLabelPoint())
                all = UndoSaveBytes(label, sizeof(tagGPOINT)) && all;
        }
    }
    return all;
}

// FALSE means that the opposite entry could not be recorded, and then the old state is not
// restored.
BOOL ReplayLayerUndoEntry(const UndoEntry& e, BYTE* data, CPlotDoc* doc)
{
    const DocumentListener& events = GetDocumentEvents();
    switch (e.kind) {
    case UNDO_LAYER_FLAGS: {
        LayerFlagsData d = ReadData<LayerFlagsData>(data);
        // The present flags are recorded before they are overwritten.
        if (!UndoSaveLayerFlags(d.layer))
            return FALSE;
        d.layer->m_wFlags = (WORD)d.flags;
        NotifyLayerChanged(d.layer);
        return TRUE;
    }
    case UNDO_LAYER_POSITION: {
        PlotLayer* layer = (PlotLayer*)e.address;
        LayerPlaceData d = ReadData<LayerPlaceData>(data);
        // NULL lets the layer's present place be looked up in its list; this must precede the
        // move.
        if (!UndoSaveLayerPosition(layer, NULL))
            return FALSE;
        MoveBeforeFollower(d.list, layer, d.follower);
        return TRUE;
    }
    case UNDO_DELETED_LAYER: {
        PlotLayer* layer = (PlotLayer*)e.address;
        DeletedLayerData d = ReadData<DeletedLayerData>(data);
        if (!UndoLayerCreated(layer))
            return FALSE;
        // MoveLayer takes the layer out of the record's holding list, so the map's list holds it
        // again.
        MoveBeforeFollower(d.list, layer, d.follower);
        if (doc && events.detachPropertyBar)
            events.detachPropertyBar(doc);
        // A layer that was not current leaves the present current layer alone.
        if (d.wasCurrent)
            d.list->m_pCurrent = layer;
        UpdateLayerDisplays(doc);
        AfterCurrentLayerChange(doc);
        InvalidateAllViews();
        return TRUE;
    }
    case UNDO_DATA_LINK: {
        DataLinkData d = ReadData<DataLinkData>(data);
        // Reads path and name from the open sheet, so it must come before the release.
        if (!UndoSaveDataLink(d.layer, d.slot))
            return FALSE;
        const WorksheetLinks& links = GetWorksheetLinks();
        QNWksDoc* sheet = *d.slot;
        *d.slot = NULL;
        if (sheet && links.release)
            links.release(sheet);
        if (links.openDataSource) {
            CWnd* main = AfxGetApp() ? AfxGetMainWnd() : NULL;
            // Opening the source must not add entries of its own, as the link is already recorded
            // above. Recording resumes on both ways out, also when an error is passed on.
            SuspendUndo();
            try {
                // The last argument is TRUE for a slot other than the primary worksheet.
                links.openDataSource(d.layer, main ? main->m_hWnd : NULL, d.path, d.source, d.slot != &d.layer->m_pWorksheet);
            } catch (...) {
                ResumeUndo();
                throw;
            }
            ResumeUndo();
        }
        return TRUE;
    }
    case UNDO_CREATED_LAYER:
        // While recording, this adds a deleted-layer entry, which is how a creation can be redone.
        DeleteLayerWithUndo((PlotLayer*)e.address, NULL);
        UpdateLayerDisplays(doc);
        InvalidateAllViews();
        return TRUE;
    default:
        THROW_ERROR(-1);
    }
}
