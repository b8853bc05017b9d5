/*
 * Keeps one map layer: its display objects, its theme with legend and posted data, and its links
 * to the worksheets behind them. Draw brings the theme to the page through the dispatcher, clipped
 * to the document's custom limits if it has them, and puts graticule, scale bars and legend around
 * it. Removing a theme hands its block to the undo record, whereas the destructor frees everything
 * unrecorded. Serialize writes and reads the fields in one fixed order; of the worksheet it stores
 * the path and name, not the link.
 */
#include "Layer.h"
#include <afxwin.h>
#include "DisplayList.h"
#include "libs/dozizur2/GDC.h"
#include "libs/dozizur2/ImaPolygon.h"
#include "LayerList.h"
#include "LayerUndo.h"
#include "Legend.h"
#include "core/services/Memory.h"
#include "PlotDoc.h"
#include "PostDataBlock.h"
#include "Scalebar.h"
#include "ThemeTable.h"
#include "UNITS.h"
#include "UndoEntries.h"
#include "WorksheetLinks.h"
#include "archive.h"
#include "undo.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/error.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// VERSIONABLE_SCHEMA keeps MFC from rejecting objects stored under another schema number.
IMPLEMENT_SERIAL(PlotLayer, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

// Null until SetPropertiesSheetRunner is called; EditSelection then returns FALSE unless exactly
// one object is selected.
BOOL (*s_propertiesSheetRunner)(PlotLayer* layer);

// A copy of a movable global block, NULL for NULL.
HGLOBAL DuplicateGlobal(HGLOBAL source)
{
    if (!source)
        return NULL;
    // GlobalSize may report more than was once asked for; the whole block is copied.
    SIZE_T size = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        AfxThrowMemoryException();
    void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    if (from && to)
        memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}

// A layer outside any layer list has no document, hence the test.
void MarkModified(CPlotDoc* doc)
{
    if (doc)
        doc->SetModifiedFlag(TRUE);
}

void ReleaseWorksheet(QNWksDoc* sheet)
{
    // Gives back one link; without an installed release function nothing happens.
    if (sheet && GetWorksheetLinks().release)
        GetWorksheetLinks().release(sheet);
}

// An export context whose output skips the graticule and the legend.
BOOL SkipsMapElements(CGDC* dc)
{
    return dc->GetGDCType() == 5 && dc->GetOutputCaps(10014) != 0;
}

// What an undo record holds of a removed theme: the block pointer it owns.
void DeleteStoredThematicBlock(void* copy)
{
    // The record holds the bytes of the layer's slot, so copy points to a block pointer and not to
    // the block.
    delete *(ThematicBlock**)copy;
}

} // namespace

int RoundToInt(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The cast alone would cut off the
    // fraction.
    return (int)(value >= 0 ? value + 0.5 : value - 0.5);
}

void RemoveThematicMap(PlotLayer* layer)
{
    {
        // The layer is made the current one while the dispatcher releases its theme, and the
        // guard's scope ends right after. A layer without a list has no current slot to switch.
        std::unique_ptr<CCurrentLayerGuard> guard(layer->m_pLayerList ? new CCurrentLayerGuard(layer->m_pLayerList, layer)
                                                                       : NULL);
        layer->m_dispatcher.ReleaseThematicMap(layer->m_wMapType, layer, layer->m_pThematic);
    }
    ThematicBlock* block = layer->m_pThematic;
    if (!block)
        return;
    MarkModified(layer->GetDocument());
    // The record owns the block from here; undo puts it back into the layer.
    if (!UndoSaveCopy(&layer->m_pThematic, sizeof block, DeleteStoredThematicBlock))
        delete block;
    // Cleared in both cases: the block now belongs to the undo record or has been deleted.
    layer->m_pThematic = NULL;
}

void AttachThematicMap(PlotLayer* layer, ThematicBlock* block)
{
    // The slot must be empty, since overwriting it would lose the old block; RemoveThematicMap
    // empties it.
    if (layer->m_pThematic)
        THROW_ERROR(-1);
    // The record owns what the slot holds when undo takes it back.
    UndoSaveCopy(&layer->m_pThematic, sizeof block, DeleteStoredThematicBlock);
    layer->m_pThematic = block;
}

PlotLayer::PlotLayer()
    : m_pLayerList(NULL),
      m_wMapType(MAP_BASE),
      m_strName("Layer #1"),
      m_wFlags(LF_VISIBLE),
      m_pThematic(NULL),
      m_pPostData(NULL),
      m_pLegend(NULL),
      m_pWorksheet(NULL),
      m_nVariables(0),
      m_nPIDColumn(0),
      m_nLocationKeyColumn(0),
      m_nLocationXColumn(0),
      m_nLocationYColumn(0),
      m_pLocationWorksheet(NULL),
      m_pObjects(NULL),
      m_dUserLimitMin(0.0),
      m_dUserLimitMax(1.0e9),
      m_hValueTable(NULL)
{
    ResetBoundsRect(&m_rcBounds);
    memset(m_variableColumns, 0, sizeof m_variableColumns);
    m_dbHandles[0] = m_dbHandles[1] = 0;
    m_szDataPath[0] = '\0';
    m_szDataSource[0] = '\0';
    // The copy constructor and Serialize both rely on the list being there.
    CreateObjectList();
}

// The default constructor runs first, so the pointers start out null and the layer has its own
// list. Once it has finished, an exception further down runs the destructor, which frees what was
// copied so far.
PlotLayer::PlotLayer(const PlotLayer& source, LayerList* owner) : PlotLayer()
{
    m_pLayerList = owner;
    m_wMapType = source.m_wMapType;
    m_strName = source.m_strName;
    m_wFlags = source.m_wFlags;
    m_rcBounds = source.m_rcBounds;
    m_nVariables = source.m_nVariables;
    memcpy(m_variableColumns, source.m_variableColumns, sizeof m_variableColumns);
    m_nPIDColumn = source.m_nPIDColumn;
    m_nLocationKeyColumn = source.m_nLocationKeyColumn;
    m_nLocationXColumn = source.m_nLocationXColumn;
    m_nLocationYColumn = source.m_nLocationYColumn;
    memcpy(m_szDataPath, source.m_szDataPath, sizeof m_szDataPath);
    m_dUserLimitMin = source.m_dUserLimitMin;
    m_dUserLimitMax = source.m_dUserLimitMax;
    m_dispatcher.SetReady(source.m_dispatcher.IsReady());
    CPlotDoc* from = source.GetDocument();
    CPlotDoc* to = owner ? owner->GetDocument() : NULL;
    if (source.m_pThematic || source.m_pPostData) {
        // Copying a theme or posted data needs the documents on both sides; a layer with neither
        // can be copied without them.
        if (!from || !to)
            THROW_ERROR(-1);
        m_pThematic = CopyThematicBlock(source.m_pThematic, source.m_wMapType, from, to);
        m_pPostData = CopyPostDataBlock(source.m_pPostData, from, to);
    }
    // Each layer frees its own value table, so the block is duplicated and not shared.
    m_hValueTable = DuplicateGlobal(source.m_hValueTable);
    m_pObjects->CopyObjectsFrom(source.m_pObjects);
    // The worksheet is shared, not copied. The added link is the one that this layer's destructor
    // gives back.
    m_pWorksheet = source.m_pWorksheet;
    if (m_pWorksheet && GetWorksheetLinks().addLink)
        GetWorksheetLinks().addLink(m_pWorksheet);
}

void PlotLayer::CreateObjectList()
{
    m_pObjects = new DisplayList(DLO_LAYER, this);
}

PlotLayer::~PlotLayer()
{
    // Keeps this layer current while its parts are taken down; the guard restores the previous one
    // when the destructor's body ends.
    std::unique_ptr<CCurrentLayerGuard> guard(m_pLayerList ? new CCurrentLayerGuard(m_pLayerList, this) : NULL);
    // A layer destroyed leaves nothing for undo.
    delete m_pThematic;
    m_pThematic = NULL;
    // Only the links go: the legend and posted data leave with the layer, nothing is recorded.
    QNWksDoc* location = m_pLocationWorksheet;
    QNWksDoc* sheet = m_pWorksheet;
    // Both fields are cleared before the release, so code called from there no longer finds the
    // sheets in this layer.
    m_pLocationWorksheet = NULL;
    m_pWorksheet = NULL;
    ReleaseWorksheet(location);
    ReleaseWorksheet(sheet);
    if (m_hValueTable)
        GlobalFree(m_hValueTable);
    m_hValueTable = NULL;
    MemFree(m_pPostData);
    m_pPostData = NULL;
    delete m_pObjects;
    m_pObjects = NULL;
    // The legend is one of the list's objects, as Serialize shows, so the pointer is cleared and
    // not deleted separately.
    m_pLegend = NULL;
}

CPlotDoc* PlotLayer::GetDocument() const
{
    return m_pLayerList ? m_pLayerList->GetDocument() : NULL;
}

BOOL PlotLayer::IsNotFirstLayer() const
{
    // Also TRUE for a layer without a list and for an empty list.
    return !m_pLayerList || m_pLayerList->IsEmpty() || m_pLayerList->GetHead() != this;
}

PlotLayer* PlotLayer::GetNextLayer() const
{
    // Next means one step towards the head: in a list A, B, C the layer after C is B, and A has
    // none. A layer that can't be found in a list is an error.
    POSITION pos = m_pLayerList ? m_pLayerList->FindLayer(this) : NULL;
    if (!pos)
        THROW_ERROR(-1);
    m_pLayerList->GetPrev(pos);
    return pos ? m_pLayerList->GetLayerAt(pos) : NULL;
}

void PlotLayer::SetName(const CString& name)
{
    // The name is changed before the listeners are told; no undo is recorded here.
    m_strName = name;
    NotifyLayerRenamed(this);
}

void PlotLayer::SetVisible(BOOL visible)
{
    // The negations reduce both sides to 0 or 1, so any nonzero visible counts as TRUE. Without a
    // change there is neither an undo record nor a notification.
    if (!(m_wFlags & LF_VISIBLE) == !visible)
        return;
    UndoSaveLayerFlags(this);
    // The states are known to differ, so toggling gives the wanted one and leaves the other flags
    // alone.
    m_wFlags ^= LF_VISIBLE;
    NotifyLayerChanged(this);
}

void PlotLayer::ResetToBaseMap()
{
    // The theme has to go while m_wMapType still names its type, because the dispatcher releases
    // it by that type.
    RemoveThematicMap(this);
    DeleteLayerLegend(this);
    UndoSaveBytes(&m_wMapType, sizeof m_wMapType);
    m_wMapType = MAP_BASE;
    MemFree(m_pPostData);
    m_pPostData = NULL;
}

namespace {

// The given worksheet, or a new empty one, in the slot with a link of the layer's; the old one
// released (recorded).
QNWksDoc* ReplaceWorksheet(PlotLayer* layer, QNWksDoc** slot, BOOL show, BOOL primary, QNWksDoc* given = NULL)
{
    const WorksheetLinks& links = GetWorksheetLinks();
    if (QNWksDoc* old = *slot) {
        // A primary sheet that was on view is succeeded by one on view, whatever the caller asked
        // for.
        if (primary && links.isShown && links.isShown(old))
            show = TRUE;
        // Recorded while the slot still holds the old sheet.
        UndoSaveDataLink(layer, slot);
        *slot = NULL;
        ReleaseWorksheet(old);
        if (primary)
            MarkModified(layer->GetDocument());
    }
    // A given sheet comes first, then a new one. With neither, the slot stays empty and NULL is
    // returned.
    QNWksDoc* sheet = given ? given : links.create ? links.create() : NULL;
    if (!sheet)
        return NULL;
    *slot = sheet;
    // The counterpart of ReleaseWorksheet, which gives this link back later.
    if (links.addLink)
        links.addLink(sheet);
    if (show && links.show)
        links.show(sheet);
    return sheet;
}

void TellDataBar(PlotLayer* layer)
{
    const DocumentListener& events = GetDocumentEvents();
    // A layer without a document has nobody to tell.
    if (CPlotDoc* doc = layer->GetDocument())
        if (events.onDataLayerChanged)
            events.onDataLayerChanged(doc);
}

} // namespace

void PlotLayer::RecordWorksheetSource()
{
    const WorksheetLinks& links = GetWorksheetLinks();
    // The prompt comes before the path is read, so a path that the sheet gets while being saved is
    // the one recorded.
    if (links.saveModifiedPrompt) {
        CWnd* main = AfxGetApp() ? AfxGetMainWnd() : NULL;
        links.saveModifiedPrompt(m_pWorksheet, main ? main->m_hWnd : NULL, MB_YESNO);
    }
    // Without this function the path and source name recorded earlier remain.
    if (!links.getSheetPath)
        return;
    links.getSheetPath(m_pWorksheet, m_szDataPath, sizeof m_szDataPath);
    // Emptied first, so that no old name stays beside the new path when the sheet name can't be
    // asked for.
    m_szDataSource[0] = '\0';
    if (links.getSheetName)
        links.getSheetName(m_pWorksheet, m_szDataSource, sizeof m_szDataSource);
}

QNWksDoc* PlotLayer::CreatePrimaryWorksheet(BOOL show)
{
    QNWksDoc* sheet = ReplaceWorksheet(this, &m_pWorksheet, show, TRUE);
    // Only the primary worksheet is announced; the secondary methods tell nobody.
    TellDataBar(this);
    return sheet;
}

QNWksDoc* PlotLayer::CreateSecondaryWorksheet(BOOL show)
{
    return ReplaceWorksheet(this, &m_pLocationWorksheet, show, FALSE);
}

// With a null sheet a new empty one is created, as in CreatePrimaryWorksheet.
void PlotLayer::AdoptPrimaryWorksheet(QNWksDoc* sheet)
{
    ReplaceWorksheet(this, &m_pWorksheet, FALSE, TRUE, sheet);
    TellDataBar(this);
}

void PlotLayer::AdoptSecondaryWorksheet(QNWksDoc* sheet)
{
    ReplaceWorksheet(this, &m_pLocationWorksheet, FALSE, FALSE, sheet);
}

// Drops the location worksheet in any case, and the primary one with its theme unless it is to be
// kept.
BOOL PlotLayer::DetachWorksheets(BOOL keepPrimary)
{
    QNWksDoc* location = m_pLocationWorksheet;
    m_pLocationWorksheet = NULL;
    ReleaseWorksheet(location);
    if (!keepPrimary && m_pWorksheet) {
        // The theme goes first, while the worksheet behind it is still linked.
        ResetToBaseMap();
        QNWksDoc* sheet = m_pWorksheet;
        // The listener is told between clearing and releasing: it sees the layer without a
        // worksheet while the sheet still has this layer's link.
        m_pWorksheet = NULL;
        TellDataBar(this);
        ReleaseWorksheet(sheet);
        MarkModified(GetDocument());
    }
    return TRUE;
}

void PlotLayer::SetDataSource(QNWksDoc* worksheet, DWORD handle1, DWORD handle2, const char* sourceName,
                              const char* path, BOOL changed)
{
    // The previous link and source are recorded before anything below replaces them.
    if (changed)
        UndoSaveDataLink(this, &m_pWorksheet);
    QNWksDoc* previous = m_pWorksheet;
    // No link is added here, unlike in ReplaceWorksheet: the layer takes over the one that comes
    // with the worksheet.
    m_pWorksheet = worksheet;
    // Setting the same worksheet again must not give back the link that is still in use.
    if (previous && previous != worksheet)
        ReleaseWorksheet(previous);
    if (previous != worksheet)
        TellDataBar(this);
    // Without changed only the worksheet pointer is exchanged; the handles, source name and path
    // stay.
    if (!changed)
        return;
    m_dbHandles[0] = handle1;
    m_dbHandles[1] = handle2;
    // lstrcpynA shortens a long text to the buffer and terminates it; NULL is stored as an empty
    // text.
    lstrcpynA(m_szDataSource, sourceName ? sourceName : "", sizeof m_szDataSource);
    lstrcpynA(m_szDataPath, path ? path : "", sizeof m_szDataPath);
}

BOOL PlotLayer::ComputeExtent(BOOL visibleOnly, BOOL withLegends, BOOL withScaleBars, BOOL unused)
{
    // Reset first, so that a list without objects leaves empty bounds and not the previous ones.
    ResetBoundsRect(&m_rcBounds);
    RECT extent;
    BOOL ok = m_pObjects->GetExtent(&extent, FALSE, visibleOnly, withLegends, withScaleBars, unused);
    // An empty extent has its sides the wrong way round and must not be merged into the bounds.
    if (ok && extent.left <= extent.right && extent.top <= extent.bottom)
        IncludeRect(&m_rcBounds, &extent);
    return ok;
}

void PlotLayer::RecomputeExtent(BOOL bounds, BOOL measures, BOOL symbolExtent)
{
    ResetBoundsRect(&m_rcBounds);
    // The objects are recalculated first, because the extent is taken from their new rectangles.
    m_pObjects->RecalcAll(bounds, measures, symbolExtent);
    RECT extent;
    if (m_pObjects->GetExtent(&extent, FALSE, FALSE, TRUE, TRUE) && extent.left <= extent.right &&
        extent.top <= extent.bottom)
        IncludeRect(&m_rcBounds, &extent);
}

void PlotLayer::RecalcAnnotations(BOOL withUndo)
{
    for (POSITION pos = m_pObjects->GetHeadPosition(); pos;) {
        DisplayObject* object = m_pObjects->GetNextObject(pos);
        if (object->IsThematicTarget()) {
            // Done for all targets before the labels are re-anchored after the loop, so these
            // follow the renewed objects.
            object->Recalc(FALSE, TRUE, FALSE, FALSE, TRUE);
        } else if (withUndo && object->IsIDLabel()) {
            DL_Text* label = static_cast<DL_Text*>(object);
            // Rectangle, anchor and transform are saved here because ReanchorIDLabels changes
            // labels afterwards. Without undo the labels are not re-anchored at all.
            UndoSaveBytes(&label->m_rect, sizeof label->m_rect);
            UndoSaveBytes(&label->m_anchor, sizeof label->m_anchor);
            if (label->m_pTransform)
                UndoSaveBytes(label->m_pTransform, sizeof(tagGMAT2));
        }
    }
    if (withUndo)
        ReanchorIDLabels(m_pObjects);
}

BOOL PlotLayer::EditSelection()
{
    // No selection and a selection of several objects both go to the properties sheet.
    if (m_pObjects->GetSelectedCount() != 1)
        return s_propertiesSheetRunner ? s_propertiesSheetRunner(this) : FALSE;
    DisplayObject* object = m_pObjects->GetFirstSelected();
    CUndoScope scope(IDS_UNDO_EDIT_PROPERTIES);
    BOOL edited = object->Edit();
    // The step is committed only when Edit reports a change.
    scope.End(edited);
    return edited;
}

void SetPropertiesSheetRunner(BOOL (*runner)(PlotLayer* layer))
{
    s_propertiesSheetRunner = runner;
}

BOOL PlotLayer::CopySelectionTo(PlotLayer* target)
{
    DisplayList* to = target->GetObjectList();
    // Clones are appended, so whatever follows this position is a copy. NULL means that the target
    // was empty and all its objects are copies.
    POSITION lastBefore = to->GetTailPosition();
    // The copies made here leave the target again; its other objects stay.
    auto takeBack = [&]() {
        POSITION pos = lastBefore;
        // Moves on from the last old object to the first copy.
        if (pos)
            to->GetNextObject(pos);
        else
            pos = to->GetHeadPosition();
        // Collected before anything is deleted, since a deletion could take away the position the
        // walk stands on.
        std::vector<DisplayObject*> made;
        while (pos)
            made.push_back(to->GetNextObject(pos));
        // Deleting a copy takes its labels with it: each is looked for before it is deleted.
        for (DisplayObject* copy : made)
            if (POSITION at = to->Find(copy))
                DeleteObjectWithUndo(copy, at);
    };
    try {
        for (POSITION pos = m_pObjects->GetHeadPosition(); pos;) {
            DisplayObject* object = m_pObjects->GetNextObject(pos);
            // Legends stay behind even when selected.
            if (!object->IsSelected() || object->IsLegend())
                continue;
            DisplayObject** owner = object->IsIDLabel() ? GetLabelOwnerSlot(object) : NULL;
            // A label of a selected object comes with the copy of its owner.
            if (owner && *owner && (*owner)->IsSelected())
                continue;
            DisplayObject* copy = object->Clone(to);
            if (copy && copy->IsIDLabel()) {
                // Its owner stays behind: the copy is a plain text.
                if (DisplayObject** copyOwner = GetLabelOwnerSlot(copy))
                    *copyOwner = NULL;
                // Without an owner it can no longer be an ID label; it keeps its text and place as
                // an ordinary text.
                copy->m_type = DO_TEXT;
            }
        }
    } catch (CMemoryException* e) {
        // An MFC exception caught by pointer has to be deleted here. Lack of memory is reported to
        // the user, while other exceptions are passed on after the copies are gone.
        e->Delete();
        takeBack();
        return REPORT_ERROR(5001);
    } catch (...) {
        takeBack();
        throw;
    }
    return TRUE;
}

BOOL PlotLayer::DrawTheme(CGDC* dc, const RECT* clip, BOOL selectedOnly)
{
    // The theme's objects, charts and labels keep their pens, brushes and fonts from one to the
    // next: a theme draws thousands of them in a few styles.
    CGdcBatch batch(dc);
    if (!m_dispatcher.DrawThematicMap(m_wMapType, dc, this, clip, selectedOnly))
        return FALSE;
    // The posted data goes with the theme, within the same clip; not with the selection alone.
    const ThemeTable& themes = GetThemeTable();
    // Without an installed drawPostData the theme alone counts as success.
    return selectedOnly || !themes.drawPostData || themes.drawPostData(dc, this, clip, FALSE);
}

BOOL PlotLayer::DrawThemeWithinLimits(CGDC* dc, CPlotDoc* doc, BOOL selectedOnly)
{
    const tagGRECT& limits = doc->m_mapSettings.customLimits;
    // The limits are map coordinates, so two opposite corners are taken to the page.
    tagGPOINT corners[2] = {{limits.left, limits.top}, {limits.right, limits.bottom}};
    POINT p[2];
    MapToPagePoints(corners, p, 2);
    if (dc->GetAssociatedDC()) {
        // One device unit more on every side.
        dc->LogToDev(p, 2);
        // The corners may come in any order, so they are sorted before widening: device corners
        // (300, 50) and (100, 200) give 99, 49, 301, 201.
        RECT d = {std::min(p[0].x, p[1].x) - 1, std::min(p[0].y, p[1].y) - 1, std::max(p[0].x, p[1].x) + 1,
                  std::max(p[0].y, p[1].y) + 1};
        p[0] = {d.left, d.top};
        p[1] = {d.right, d.bottom};
        dc->DevToLog(p, 2);
    }
    // Sorted again, because the way back to logical units can turn an axis round.
    RECT r = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
              std::max(p[0].y, p[1].y)};
    CImaPolygon clipPolygon(r);
    CImaPolygon previous;
    dc->GetClipPolygon(previous);
    // A clip that is already set keeps its effect: the limits narrow it and don't replace it.
    if (previous.GetNumContours() > 0)
        clipPolygon.Intersection(previous);
    // Nothing of the map lies inside the clip; drawing nothing is a success.
    if (clipPolygon.GetNumContours() == 0)
        return TRUE;
    tagGRECT inside;
    // The theme is given its clip as a RECT, so another shape can't be passed on. The device
    // context is still unchanged here and needs no restoring.
    if (!clipPolygon.IsRectangle(&inside)) {
        REPORT_ERROR(5000);
        return FALSE;
    }
    dc->SetClipPolygon(clipPolygon);
    RECT area = {RoundToInt(std::min(inside.left, inside.right)), RoundToInt(std::min(inside.top, inside.bottom)),
                 RoundToInt(std::max(inside.left, inside.right)), RoundToInt(std::max(inside.top, inside.bottom))};
    BOOL ok;
    try {
        ok = DrawTheme(dc, &area, selectedOnly);
    } catch (...) {
        // The caller's clip comes back on an exception too; otherwise later drawing would stay cut
        // to the limits.
        dc->SetClipPolygon(previous);
        throw;
    }
    dc->SetClipPolygon(previous);
    return ok;
}

BOOL PlotLayer::Draw(CGDC* dc, const RECT* clip, BOOL selectedOnly)
{
    CPlotDoc* doc = GetDocument();
    const ThemeTable& themes = GetThemeTable();
    // Only the layer that the document names as its graticule layer draws it, and not when just
    // the selection is drawn.
    const BOOL graticule = !selectedOnly && doc && doc->m_layers.m_pGraticule == this && themes.drawGraticule &&
                           !SkipsMapElements(dc);
    if (graticule && (doc->m_mapSettings.graticule.flags & GRAT_BELOW_MAP) && !themes.drawGraticule(dc, clip, FALSE))
        return FALSE;
    // With custom limits the theme's clip comes from the limits and the context's clip polygon,
    // and the clip argument isn't used for it.
    if (doc && doc->HasCustomLimits()) {
        if (!DrawThemeWithinLimits(dc, doc, selectedOnly))
            return FALSE;
    } else if (!DrawTheme(dc, clip, selectedOnly)) {
        return FALSE;
    }
    if (graticule && (doc->m_mapSettings.graticule.flags & GRAT_ABOVE_MAP) && !themes.drawGraticule(dc, clip, FALSE))
        return FALSE;
    // The custom limits no longer apply here: scale bars and legend may stand outside the map.
    DrawLayerScaleBars(dc, this, clip, selectedOnly);
    DL_Legend* legend = (DL_Legend*)m_pLegend;
    // When only the selection is drawn, the legend has to be selected itself.
    if (legend && RectsOverlap(&legend->m_rect, clip) && !(selectedOnly && !legend->IsSelected()) &&
        !SkipsMapElements(dc) && !legend->IsHidden())
        if (!DisplayList::DrawObjects(dc, legend->GetContents(), clip, FALSE, FALSE))
            return FALSE;
    return TRUE;
}

void PlotLayer::Serialize(CArchive& ar)
{
    if (!m_pObjects)
        THROW_ERROR(-1);
    if (ar.IsStoring()) {
        // A theme without data to rebuild it from is not kept.
        if (!m_pWorksheet && m_dbHandles[0] == 0 && (m_wMapType != MAP_BASE || m_pThematic || m_pPostData))
            ResetToBaseMap();
        // The path and name are refreshed before they are written further down.
        if (m_pWorksheet)
            RecordWorksheetSource();
        // Reading below must follow this order exactly. The first value is read back but not used.
        ar << (DWORD)(m_pLayerList ? 1 : 0) << m_wMapType << m_strName << m_wFlags;
        ar << (LONG)m_rcBounds.left << (LONG)m_rcBounds.top << (LONG)m_rcBounds.right << (LONG)m_rcBounds.bottom;
        ar << m_dUserLimitMin << m_dUserLimitMax;
        SerializeThematicBlock(ar, m_pThematic, m_wMapType);
        SerializePostDataBlock(ar, m_pPostData);
        // The reader refuses a larger count, so such a file must not be written.
        if (m_nVariables > LAYER_MAX_VARIABLES)
            THROW_ERROR(-1);
        ar << m_nVariables;
        for (int i = 0; i < m_nVariables; ++i)
            ar << m_variableColumns[i];
        ar << m_nPIDColumn << m_nLocationKeyColumn << m_nLocationXColumn << m_nLocationYColumn;
        WriteArchiveString(ar, m_szDataPath);
        WriteArchiveString(ar, m_szDataSource);
        // Stale caches are stored as the reader leaves them, so that a file read and written
        // again keeps its bytes.
        m_pObjects->MarkStale(DLS_SELECTION_STALE | DLS_EXTENT_STALE);
        m_pObjects->Serialize(ar, FALSE);
        return;
    }
    // The header goes into locals first, so a bad map type is refused before the layer's fields
    // are touched.
    DWORD owner;
    WORD mapType, flags, variables;
    CString name;
    LONG l, t, r, b;
    ar >> owner >> mapType >> name >> flags >> l >> t >> r >> b;
    if (mapType != MAP_BASE && !IsThematicMapType(mapType))
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_wMapType = mapType;
    m_strName = name;
    m_wFlags = flags;
    m_rcBounds = {l, t, r, b};
    // Files before version 0x101 hold no user limits; the layer then gets 0 for both and not the
    // constructor's values.
    if (ArchiveFileVersion(ar) >= 0x101) {
        ar >> m_dUserLimitMin >> m_dUserLimitMax;
    } else {
        m_dUserLimitMin = 0.0;
        m_dUserLimitMax = 0.0;
    }
    delete m_pThematic;
    // Cleared before the read: if that throws, the destructor must not delete the old block a
    // second time. The posted data below are treated alike.
    m_pThematic = NULL;
    m_pThematic = SerializeThematicBlock(ar, NULL, m_wMapType);
    MemFree(m_pPostData);
    m_pPostData = NULL;
    m_pPostData = SerializePostDataBlock(ar, NULL);
    ar >> variables;
    // Checked before the loop, which would otherwise write past the end of m_variableColumns.
    if (variables > LAYER_MAX_VARIABLES)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_nVariables = variables;
    memset(m_variableColumns, 0, sizeof m_variableColumns);
    for (int i = 0; i < variables; ++i)
        ar >> m_variableColumns[i];
    ar >> m_nPIDColumn >> m_nLocationKeyColumn >> m_nLocationXColumn >> m_nLocationYColumn;
    ReadArchiveString(ar, m_szDataPath, sizeof m_szDataPath);
    ReadArchiveString(ar, m_szDataSource, sizeof m_szDataSource);
    // Cleared before the objects are read, since AdoptLegend may fill the slot during that read
    // and refuses an occupied one. It also needs the map type set above.
    m_pLegend = NULL;
    m_pObjects->SetOwner2(DLO_LAYER, this);
    m_pObjects->Serialize(ar, FALSE);
    // Without a shell that adopts it, a thematic layer takes the first legend of its list.
    if (!m_pLegend && m_wMapType != MAP_BASE)
        for (POSITION pos = m_pObjects->GetHeadPosition(); pos && !m_pLegend;) {
            DisplayObject* object = m_pObjects->GetNextObject(pos);
            if (object->IsLegend())
                m_pLegend = object;
        }
    // Links and handles belong to a session and aren't stored; the path and source name read above
    // remain to find the data again.
    m_pWorksheet = NULL;
    m_pLocationWorksheet = NULL;
    m_dbHandles[0] = m_dbHandles[1] = 0;
    if (m_hValueTable)
        GlobalFree(m_hValueTable);
    m_hValueTable = NULL;
}

// The previous layer is taken in the initializer, before the body replaces it. Nested guards on
// one list work because they unwind in reverse order.
CCurrentLayerGuard::CCurrentLayerGuard(LayerList* list, PlotLayer* layer) : m_pPrevious(list->m_pCurrent), m_pList(list)
{
    list->m_pCurrent = layer;
}

CCurrentLayerGuard::~CCurrentLayerGuard()
{
    // Runs on an exception as well, so the switch lasts no longer than the guard's scope.
    m_pList->m_pCurrent = m_pPrevious;
}
