// Building a pin map: the map fitted or widened to hold the rows' points, the pins and their
// labels made in a scratch list and swapped for the old ones in the open undo step, the places
// of moved labels kept; removing the pins, and clearing their marks for the base map.
#include "PinMap.h"

#include <afxwin.h>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/geom/GeomRect.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/objects/ProgressReport.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "data/QNWksDoc.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/ImportObjects.h"
#include "document/Layer.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/ProjectMap.h"
#include "document/UNITS.h"
#include "document/UndoEntries.h"
#include "document/WorldFit.h"
#include "document/undo.h"
#include "view/PlotView.h"
#include "view/handle.h"

namespace {

// Rebuilds the pins of a layer in one pass: the world rectangle is fitted or widened, MakePins
// fills a scratch list from the rows, and only a complete list replaces the pins in the layer.
// PIN_MARK in a point's kind is what ties the steps together, since removal and clearing find pins
// by it. Old labels must still exist when their places are copied, so the copy runs before the
// removal. Undo is paused for work on the scratch list and records the new objects once they are
// in the layer.
const char kUnprojectableText[] = "Some vertices are unprojectable, and have been removed.";

// Tied to scope so that undo resumes on an early return or an exception too.
class CUndoPause
{
public:
    CUndoPause() { SuspendUndo(); }
    ~CUndoPause() { ResumeUndo(); }
};

// The IsPoint test must come first, because the cast is valid for points only.
BOOL IsPin(DisplayObject* object)
{
    return object->IsPoint() && (static_cast<DL_Point*>(object)->m_kind & PIN_MARK) != 0;
}

// The result points into the label's own string, so it is good only while that label lives
// unchanged. An owner without a PID label gives NULL.
const char* PidText(DisplayObject* owner)
{
    DisplayObject* pid = owner ? owner->GetPIDLabel() : NULL;
    return pid ? (LPCSTR) static_cast<DL_Text*>(pid)->m_text : NULL;
}

// The map's present extent in map coordinates added to the world rectangle; the extent kept.
void IncludeMapExtent(CPlotDoc* doc, GRECT* world, RECT* kept)
{
    // On failure both outputs keep what the caller put in them.
    if (!doc->ComputeExtent(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE))
        return;
    *kept = doc->m_mapSettings.extent;
    const POINT corners[2] = {{kept->left, kept->top}, {kept->right, kept->bottom}};
    tagGPOINT map[2];
    PageToMapPoints(corners, map, 2);
    GRECT r;
    r.SetEmptyYUp();
    r.IncludeYUp(map[0]);
    r.IncludeYUp(map[1]);
    world->IncludeRectYUp(r);
}

// The pins of the rows made in the scratch list; FALSE when the loop ended early, with *stopped
// true when the user stopped it.
BOOL MakePins(PlotLayer* layer, ThematicBlock* block, CProjection* projection, DisplayList* scratch, BOOL* stopped)
{
    PinBlock* b = block->Pin();
    PinClass* classes = GetPinClasses(block);
    QNWksDoc* sheet = layer->m_pWorksheet;
    const POINT offset = {b->offsetX, b->offsetY};
    BOOL failed = FALSE;
    // The callback returns TRUE to go on, which also skips a row, and FALSE to end the walk.
    const int walked = WalkPinRows(layer, sheet, block, projection, "Processing records", [&](const PinRow& r) -> BOOL {
        // A row without a usable point is passed over without failing the build.
        if (!r.yIsNumber || r.point.x == DBL_MAX || r.point.y == DBL_MAX)
            return TRUE;
        char pid[256] = "";
        sheet->GetFormattedText(r.row, (int)layer->m_nPIDColumn, pid, sizeof pid);
        if (!pid[0])
            snprintf(pid, sizeof pid, "Row %d", r.row);
        tagGPOINT page = r.point;
        WorldToPageDoubles(&page, &page, 1);
        char label[256] = "";
        if ((b->flags & PINF_LABEL) && !FormatPinLabelText(block, sheet, r.row, label)) {
            failed = TRUE;
            return FALSE;
        }
        try {
            // PIN_MARK goes in at creation, which lets IsPin find the point at the next rebuild.
            DL_Point* pin = CreateImportedPoint(scratch, &page, classes ? &classes[r.classIndex].symbol : NULL,
                                                DegreesToRadians(b->symbolAngle), (BYTE)PIN_MARK, r.row);
            BOOL stored = pin && CreateIdLabelObjects(scratch, pin, pid, "");
            if (stored && label[0]) {
                FONTBUNDLE font = b->font;
                stored = CreateIDLabel(scratch, pin, label, DO_SID, DegreesToRadians(b->labelAngle), b->offsetType,
                                       &offset, &font) != NULL;
            }
            // The "|| TRUE" makes failed true whatever the error report returns.
            if (!stored)
                failed = REPORT_ERROR(5107) || TRUE;
        } catch (CMemoryException* e) {
            // MFC throws this exception by pointer, so the handler must delete it. The failure
            // then goes back as a result, and the caller still destroys the scratch list.
            e->Delete();
            failed = REPORT_ERROR(5107) || TRUE;
        }
        return !failed;
    });
    *stopped = walked == 0 && !failed;
    return walked == 1 && !failed;
}

void DestroyScratch(DisplayList* scratch)
{
    CUndoPause pause;
    delete scratch;
}

} // namespace

// Gives a new label the place of an old one that the user's flags mark as placed, when text, PID
// and pin position agree. Both lists must be intact, and labels without a match keep their
// computed place.
void AdjustPinLabelPositions(DisplayList* oldList, DisplayList* newList)
{
    if (!oldList || !newList || oldList->IsEmpty())
        return;
    // A tenth of an inch in page units: with 1000 units per inch, pins must lie less than 100
    // apart on each axis.
    const LONG near_ = (LONG)(CAppSettings::GetLogPerInch() * 0.1);
    // Each search starts just after the last hit. When both lists hold the rows in the same order,
    // the next match is then found at once instead of by a scan from the head.
    POSITION resume = oldList->GetHeadPosition();
    for (POSITION pos = newList->GetHeadPosition(); pos;) {
        DisplayObject* object = newList->GetNextObject(pos);
        if (!object->IsSIDLabel())
            continue;
        DL_Text* label = static_cast<DL_Text*>(object);
        const char* ownerPid = PidText(label->GetLabelOwner());
        if (!ownerPid)
            continue;
        // From where the last search stopped, round to the head once.
        POSITION at = resume;
        BOOL wrapped = FALSE;
        DL_Text* match = NULL;
        for (;;) {
            if (!at) {
                if (wrapped)
                    break;
                wrapped = TRUE;
                at = oldList->GetHeadPosition();
                continue;
            }
            // After the wrap, reaching the starting position means that each old object was seen
            // once. If the start was NULL, the end of the list stops the search instead.
            if (wrapped && at == resume)
                break;
            DisplayObject* candidate = oldList->GetNextObject(at);
            if (!candidate->IsSIDLabel())
                continue;
            DL_Text* old = static_cast<DL_Text*>(candidate);
            const char* oldPid = PidText(old->GetLabelOwner());
            if ((old->m_labelFlags & TLF_PLACED) && old->m_text == label->m_text && oldPid && strcmp(oldPid, ownerPid) == 0) {
                match = old;
                break;
            }
        }
        resume = at;
        if (!match)
            continue;
        const RECT& a = match->GetLabelOwner()->m_rect;
        const RECT& n = label->GetLabelOwner()->m_rect;
        // The same PID and text on a pin that has moved does not count, since the old place would
        // be far from the new pin.
        if (std::labs((long)a.left - n.left) >= near_ || std::labs((long)a.top - n.top) >= near_)
            continue;
        // The transform is duplicated because each label owns its own, and the old label is
        // deleted later with its pin. The new label's transform is freed first so that it does not
        // leak.
        MemFree(label->m_pTransform);
        label->m_pTransform = match->m_pTransform ? (GMAT2*)MemDup(match->m_pTransform) : NULL;
        label->m_anchor = match->m_anchor;
        // Measured and recalculated last, because both the transform and the anchor have just
        // changed.
        label->MeasureText();
        label->Recalc(FALSE, TRUE, TRUE, TRUE, TRUE);
    }
}

void RemovePinSymbols(PlotLayer* layer)
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    if (!list)
        return;
    CSelectionHandlesGuard handles(FALSE);
    CWaitCursor wait;
    CRect dirty;
    ResetBoundsRect(&dirty);
    BOOL any = FALSE;
    POSITION pos = list->GetTailPosition();
    // Deleting changes the list under the walk, so the list is told of pos. It holds the address
    // of a local variable, which is why both ways out unregister it.
    list->RegisterIterator(&pos, FALSE);
    try {
        while (pos) {
            // Delete needs the pin's own position, and GetPrevObject has moved pos on by then.
            POSITION current = pos;
            DisplayObject* object = list->GetPrevObject(pos);
            if (!IsPin(object))
                continue;
            static_cast<DL_Point*>(object)->Delete(&dirty, current);
            any = TRUE;
        }
    } catch (...) {
        list->UnregisterIterator(&pos);
        throw;
    }
    list->UnregisterIterator(&pos);
    // Without a pin the document is neither marked modified nor redrawn.
    if (!any)
        return;
    if (CPlotDoc* doc = layer->GetDocument())
        doc->SetModifiedFlag(TRUE);
    InvalidateDocRect(NULL, &dirty);
}

// Makes the pins ordinary points: they stay in the layer, but RemovePinSymbols no longer finds
// them. Each flag word is saved for undo before it is changed.
void ClearPinMarks(PlotLayer* layer)
{
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    if (!list)
        return;
    CWaitCursor wait;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!IsPin(object))
            continue;
        DL_Point* pin = static_cast<DL_Point*>(object);
        UndoSaveBytes(&pin->m_kind, sizeof pin->m_kind);
        pin->m_kind &= (WORD)~PIN_MARK;
        if (DisplayObject* sid = pin->GetSIDLabel()) {
            DL_Text* label = static_cast<DL_Text*>(sid);
            UndoSaveBytes(&label->m_labelFlags, sizeof label->m_labelFlags);
            label->m_labelFlags &= (WORD)~TLF_PLACED;
        }
    }
}

// Returns FALSE when the block is not a valid pin map or the fit fails. A user's stop still
// returns TRUE and shows only in *stopped.
BOOL BuildPinMap(PlotLayer* layer, CProjection* projection, const tagGRECT* worldIn, BOOL keepLabelPlaces,
                 BOOL* stopped)
{
    if (stopped)
        *stopped = FALSE;
    CPlotDoc* doc = layer ? layer->GetDocument() : NULL;
    ThematicBlock* block = layer ? layer->m_pThematic : NULL;
    if (!doc || !block || block->GetMapType() != MAP_PIN || !GetPinClasses(block))
        return FALSE;
    CPlotDocPin pin(doc);
    PinBlock* b = block->Pin();
    UndoSaveMapSettings(doc);
    // Without valid limits there is no map to widen, so this build fits afresh. buildPending turns
    // append on again once the pins are complete.
    if (!doc->IsLimitsValid()) {
        b->append = 0;
        b->buildPending = 1;
    }
    CWaitCursor wait;
    const WORD keptFlags = doc->m_mapSettings.flags;
    const tagGRECT keptPageRef = doc->m_mapSettings.pageRef, keptWorld = doc->m_mapSettings.world;

    int first = 0, last = -1;
    if (layer->m_pWorksheet)
        layer->m_pWorksheet->GetColumnRowRange(b->xColumn, &first, &last);
    // No sheet or an empty column leaves 0 to -1, which makes 0 rows.
    const int rows = last - first + 1;
    const DocumentListener& events = GetDocumentEvents();
    const BOOL frozen = rows > 200 && AfxGetMainWnd() && events.enablePropertyUpdates;
    if (frozen)
        events.enablePropertyUpdates(FALSE);
    DisplayList* list = layer->GetObjectList();
    const BOOL deselected = list->DeselectAll(FALSE) > 0;
    if (layer->m_pLegend) {
        layer->m_pLegend->m_flags |= DOF_SELECTED;
        list->MarkStale(DLS_SELECTION_STALE);
    }

    GRECT world(*worldIn);
    // From here on top is the larger y, as the y-up rectangle calls expect.
    if (world.bottom > world.top)
        std::swap(world.top, world.bottom);
    BOOL fit = TRUE;
    RECT keptExtent = doc->m_mapSettings.extent;
    BOOL result = TRUE;
    if (b->append) {
        IncludeMapExtent(doc, &world, &keptExtent);
        // A present fit that already holds the widened rectangle is kept, and existing objects
        // then need no refit.
        fit = !FitHoldsWorldRect(doc, world);
        if (fit && doc->HasObjects(FALSE)) {
            bool unprojectable = false;
            if (!RefitExistingObjects(doc, world, &unprojectable))
                result = FALSE;
            else {
                RecomputeDocumentExtent(doc);
                if (unprojectable)
                    AfxMessageBox(kUnprojectableText, MB_OK | MB_ICONINFORMATION);
            }
        }
    }
    if (result && fit &&
        !FitWorldRectToPage(&world, NULL, NULL, NULL, projection && projection->m_params.IsLatLon(), TRUE)) {
        // The fit may have changed these settings before it failed, so they go back to their
        // values at entry.
        doc->m_mapSettings.flags = keptFlags;
        doc->m_mapSettings.pageRef = keptPageRef;
        doc->m_mapSettings.world = keptWorld;
        result = FALSE;
    }
    if (result) {
        DisplayList* scratch = new DisplayList;
        BOOL complete, userStop = FALSE;
        {
            CUndoPause pause;
            complete = MakePins(layer, block, projection, scratch, &userStop);
            if (complete) {
                if (b->buildPending) {
                    b->append = 1;
                    b->buildPending = 0;
                }
                if (keepLabelPlaces)
                    AdjustPinLabelPositions(list, scratch);
            }
        }
        if (complete) {
            // The old pins go only after all new ones exist, so a stop or an error leaves them in
            // place.
            RemovePinSymbols(layer);
            // Read after the removal, since an earlier tail could be the position of a deleted
            // pin.
            POSITION tail = list->GetTailPosition();
            std::vector<DisplayObject*> made;
            // The objects are noted before the move takes them out of the scratch list, because
            // their creation can be recorded only once they are in the layer.
            for (POSITION pos = scratch->GetHeadPosition(); pos;)
                made.push_back(scratch->GetNextObject(pos));
            list->MoveObjectsFrom(scratch, NULL, tail, FALSE);
            for (DisplayObject* object : made)
                UndoObjectCreated(object);
        }
        DestroyScratch(scratch);
        if (stopped)
            *stopped = userStop;
        if (!fit)
            doc->OnPageChanged(keptExtent);
        if (rows > 200)
            UndoAddFreezeMarker();
        doc->SetModifiedFlag(TRUE);
        ComputeSelectionHandles();
        if (GetProgressReport().updateSelectionText)
            GetProgressReport().updateSelectionText();
    }
    // Runs after a failed fit as well, or the property updates would stay switched off.
    if (frozen) {
        events.enablePropertyUpdates(TRUE);
        if (events.refreshPropertyBar)
            events.refreshPropertyBar(doc);
    } else if (deselected && events.onPropertyListChanged) {
        events.onPropertyListChanged(doc, list);
    }
    return result;
}
