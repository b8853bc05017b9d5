// The native clipboard stream "Orrelin Object": one archive in a shareable global block with
// the copied extent, the three attribute tables and the current layer's selected objects, their
// unselected ID labels going along; pasted with every index remapped into the target document.
#include "Clipboard.h"
#include "ClipboardParts.h"
#include "PastePlacement.h"
#include "PlotView.h"
#include "core/objects/DocumentEvents.h"
#include "core/services/AppSettings.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "document/AttribTables.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <afxmemfile.h>
#include <afxwait.h>
#include <cstring>

namespace {

// Step by which the memory file grows while a copy is written, so many small writes share one
// reallocation.
const UINT kGrowBytes = 16384;

// The stream's extent: ordered and within the coordinate space.
BOOL IsSoundExtent(const RECT& r)
{
    // With the sides already ordered, testing left and top against the minimum and right and
    // bottom against the maximum bounds all four. Equal sides pass, so an extent of zero width or
    // height is accepted.
    return r.left <= r.right && r.top <= r.bottom && r.left >= CAppSettings::GetMinCoord() &&
           r.top >= CAppSettings::GetMinCoord() && r.right <= CAppSettings::GetMaxCoord() &&
           r.bottom <= CAppSettings::GetMaxCoord();
}

void ReportBadStream()
{
    REPORT_ERROR(5025, "Clipboard", GetClipboardFormatRow(CLIP_ROW_NATIVE).name);
}

} // namespace

// Reads the tables and objects of a stream into a scratch list; FALSE (reported) when the stream
// is not one this program can paste. The extent is read first.
BOOL ReadNativeStream(CPlotDoc* doc, const BYTE* bytes, SIZE_T size, RECT* extent, DisplayList* scratch)
{
    // The file is attached to the caller's bytes and does not own them, so the block must stay
    // locked until this function returns. The cast is there because the constructor takes a
    // non-const pointer; loading just reads.
    CMemFile file(const_cast<BYTE*>(bytes), (UINT)size);
    CAttribTables context("Clipboard");
    // The stream's tables go into this temporary context, not into the document's own tables, and
    // the scope keeps it in force while the objects are read.
    CLoadContextScope scope(doc, &context);
    try {
        CArchive ar(&file, CArchive::load);
        WORD magic, version;
        ar >> magic >> version;
        if (magic != CLIP_NATIVE_MAGIC) {
            ReportBadStream();
            return FALSE;
        }
        if (version != CLIP_NATIVE_VERSION) {
            REPORT_ERROR(5073);
            return FALSE;
        }
        LONG l, t, r, b;
        ar >> l >> t >> r >> b;
        *extent = {l, t, r, b};
        if (!IsSoundExtent(*extent)) {
            ReportBadStream();
            return FALSE;
        }
        // The order must match RenderNativeFormat: fill patterns, fonts, line styles, then
        // objects. The stream has no markers here to recover from a different order.
        context.m_pFillPatterns->Serialize(ar);
        context.m_pFonts->Serialize(ar);
        context.m_pLineStyles->Serialize(ar);
        scratch->Serialize(ar, TRUE);
        ar.Close();
    } catch (CArchiveException* e) {
        // The list may hold objects read before the failure. PasteNative passes it to
        // DeleteScratchObjects on a FALSE result.
        e->Delete();
        ReportBadStream();
        return FALSE;
    } catch (CFileException* e) {
        e->Delete();
        ReportBadStream();
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        REPORT_ERROR(5001);
        return FALSE;
    } catch (CUserException* e) {
        // A reader that refused a value has reported it.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void DeleteScratchObjects(DisplayList* scratch)
{
    SuspendUndo();
    // The tail is fetched anew in each round instead of keeping a position, because deleting an
    // object may take its ID labels with it. The object is unlinked and loses its owner before it
    // is deleted.
    while (!scratch->IsEmpty()) {
        DisplayObject* object = scratch->GetLastObject();
        scratch->RemoveAt(scratch->GetTailPosition(), object);
        object->m_pOwner = NULL;
        DeleteObjectAndIDLabels(object);
    }
    ResumeUndo();
}

HANDLE RenderNativeFormat(HWND)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    DisplayList* list = layer ? layer->GetObjectList() : NULL;
    RECT extent;
    // Without a selection or an extent the result is NULL and no error is reported.
    if (!list || list->GetSelectedCount() == 0 || !list->GetExtent(&extent, TRUE, FALSE, TRUE, TRUE))
        return NULL;
    CMemFile file(kGrowBytes);
    CAttribTables context("Clipboard");
    BOOL written = FALSE;
    {
        CLoadContextScope scope(doc, &context);
        CPlotDocPin pin(doc);
        try {
            CArchive ar(&file, CArchive::store);
            ar << CLIP_NATIVE_MAGIC << CLIP_NATIVE_VERSION;
            ar << (LONG)extent.left << (LONG)extent.top << (LONG)extent.right << (LONG)extent.bottom;
            doc->m_fillPatternTable.Serialize(ar);
            doc->m_fontTable.Serialize(ar);
            doc->m_lineStyleTable.Serialize(ar);
            list->Serialize(ar, TRUE);
            // Closing inside the try flushes the archive's buffer, so a late write failure is
            // still caught and GetLength below counts all the bytes.
            ar.Close();
            // The stream counts as written when both counters agree. With 12 list entries but 11
            // objects it is dropped and 5072 reported.
            written = context.m_nListEntriesWritten == context.m_nObjectsWritten;
        } catch (CException* e) {
            e->Delete();
        }
    }
    const SIZE_T length = file.GetLength();
    // The clipboard needs a movable block. A failed write, allocation or lock all end in the one
    // report below.
    HGLOBAL block = written ? GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, length) : NULL;
    void* p = block ? GlobalLock(block) : NULL;
    if (!p) {
        if (block)
            GlobalFree(block);
        REPORT_ERROR(5072);
        return NULL;
    }
    // Writing left the position at the end, where Read would find nothing.
    file.SeekToBegin();
    file.Read(p, (UINT)length);
    GlobalUnlock(block);
    return block;
}

BOOL PasteNative(HWND view, HANDLE data)
{
    CPlotDoc* doc;
    PlotLayer* layer;
    if (!GetPasteTarget(&doc, &layer))
        return FALSE;
    // GlobalSize may exceed the size asked for at allocation. Such trailing bytes do no harm, as
    // the archive reads what the stream's own layout calls for.
    const SIZE_T size = GlobalSize(data);
    const BYTE* bytes = (const BYTE*)GlobalLock(data);
    if (!bytes || size == 0) {
        if (bytes)
            GlobalUnlock(data);
        return REPORT_ERROR(5027), FALSE;
    }
    DisplayList scratch;
    RECT extent;
    BOOL read;
    {
        CWaitCursor wait;
        // Loading is kept out of undo; MovePastedObjects later records the creations.
        SuspendUndo();
        read = ReadNativeStream(doc, bytes, size, &extent, &scratch);
        ResumeUndo();
    }
    // The objects now stand on their own, so the block is not held locked while the user places
    // them.
    GlobalUnlock(data);
    RECT placed;
    // The order of the tests matters: after a failed read the extent may be unset, and placement
    // is not started. Up to here the layer is unchanged, so a cancel needs no repair.
    if (!read || scratch.IsEmpty() ||
        !TrackPastePlacement(view, extent.right - extent.left, extent.bottom - extent.top, &placed,
                             IDS_PLACE_PASTE)) {
        DeleteScratchObjects(&scratch);
        return FALSE;
    }

    CWaitCursor wait;
    CSelectionHandlesGuard handles(TRUE);
    DisplayList* list = layer->GetObjectList();
    list->DeselectAll(TRUE);
    GMAT2 shift;
    shift.SetIdentity();
    // A pure shift, with no scaling. If the copied extent starts at x = 100 and is placed at 350,
    // each x grows by 250.
    shift.Translate((double)placed.left - extent.left, (double)placed.top - extent.top);
    BOOL labelledArea = FALSE;
    for (POSITION pos = scratch.GetHeadPosition(); pos;) {
        DisplayObject* object = scratch.GetNextObject(pos);
        // The move needs no undo entry of its own, since the creation is recorded after it, with
        // the object in its final place.
        SuspendUndo();
        object->Transform(&shift, DOT_AFTER, 1.0, FALSE, FALSE);
        ResumeUndo();
        // This has to be found before MovePastedObjects empties the scratch list.
        if (object->IsArea() && object->GetPIDLabel())
            labelledArea = TRUE;
    }
    RECT dirty = placed;
    const int n = MovePastedObjects(&scratch, layer, &dirty);
    const DocumentListener& events = GetDocumentEvents();
    if (events.onPropertyListChanged)
        events.onPropertyListChanged(doc, list);
    if (n && events.refreshPropertyBar)
        events.refreshPropertyBar(doc);
    InvalidateDocRect(NULL, &dirty);
    // On a prism layer a pasted area with an ID label calls for a thematic refresh and a redraw of
    // all map views, beyond the dirty rectangle.
    if (layer->m_wMapType == MAP_PRISM && labelledArea) {
        layer->m_dispatcher.RefreshThematicMap(MAP_PRISM, layer, layer->m_pThematic, FALSE);
        InvalidateAllMapViews();
    }
    return n > 0;
}
