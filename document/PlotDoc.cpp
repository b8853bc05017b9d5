/*
 * Runs the life of a map document: default settings, opening and saving, the tool stack, drawing,
 * measuring and unit conversion. Opening sorts a file into map archive, compound file or foreign
 * map, and the last is converted into empty layers. Much of the work reaches the document through
 * the current-document lookup, so methods pin this document before they call layers, objects or
 * the state stack. Measuring leaves its result in the map settings, where the page fit picks it
 * up, so the extent must be computed before fitting. Indices from another document's style tables
 * have to be remapped before use here.
 */
#include "PlotDoc.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ViewRequests.h"
#include "undo.h"
#include "core/services/AppSettings.h"
#include "AttribTables.h"
#include "BinaryReader.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "core/objects/TEXTOBJ.h"
#include "libs/dozizur2/GDC.h"
#include "libs/RuZodOdi3/RuZodOdi3.h"
#include "core/settings/defset.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "MapScale.h"
#include "UNITS.h"
#include "ThemeTable.h"
#include "document/legacy/OldMapImport.h"
#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_SERIAL(CPlotDoc, COleDocument, VERSIONABLE_SCHEMA | 1)

namespace {

// Stays NULL until a factory is set; the constructor then falls back to a plain tool with the
// select command.
CTool* (*s_selectToolFactory)();

// Without an application object there is no profile to read and the given default is used.
WORD ProfileWord(LPCSTR entry, WORD def)
{
    CWinApp* app = AfxGetApp();
    return app ? (WORD)app->GetProfileInt("4\\Settings", entry, def) : def;
}

// A context of its own attached for the duration of one open or save.
class OwnLoadContext
{
public:
    OwnLoadContext(CPlotDoc* doc, LPCSTR path) : m_tables(path), m_scope(doc, &m_tables) {}

private:
    // The order of the two members matters: the tables are built first and destroyed last, and the
    // scope's destructor still writes to them.
    CAttribTables m_tables;
    CLoadContextScope m_scope;
};

} // namespace

// The earlier contexts are remembered, so scopes can be nested: an inner open or save hands the
// outer context back when it ends.
CLoadContextScope::CLoadContextScope(CPlotDoc* doc, CAttribTables* context)
    : m_pDoc(doc), m_pPrevious(doc->m_pLoadContext), m_pPreviousBundleContext(GetBundleLoadContext())
{
    context->m_pDocument = doc;
    doc->m_pLoadContext = context;
    SetBundleLoadContext(context);
}

CLoadContextScope::~CLoadContextScope()
{
    // Reached through m_pLoadContext, so this must come before that pointer is replaced. A context
    // that outlives the scope then no longer refers to the document.
    m_pDoc->m_pLoadContext->m_pDocument = NULL;
    m_pDoc->m_pLoadContext = m_pPrevious;
    SetBundleLoadContext(m_pPreviousBundleContext);
}

void SetSelectToolFactory(CTool* (*factory)())
{
    s_selectToolFactory = factory;
}

CPlotDoc::CPlotDoc()
    : m_dwFileVersion(FILE_VERSION_CURRENT),
      m_wReserved(0),
      m_wPageUnits(ProfileWord("PageUnits", 1)),
      m_wCoordDisplayUnits(ProfileWord("CoordDisplayUnits", 3)),
      m_wDistUnits(ProfileWord("DistUnits", 1)),
      m_wAreaUnits(ProfileWord("AreaUnits", 1)),
      m_bLandscape(0),
      m_bAddRegions(0),
      m_pLoadContext(NULL),
      m_hCursor(NULL),
      m_pHandleSet(NULL),
      m_pUndoStack(NULL),
      m_pRedoStack(NULL),
      m_nUndoCount(0),
      m_nStateTop(0),
      m_toolStack(10),
      m_bPrintAbort(0),
      m_bExportAbort(0),
      m_bViewWordsRead(FALSE)
{
    memset(m_stateStack, 0, sizeof m_stateStack);
    static_cast<GMAT3&>(m_objectTransform).SetIdentity();
    SetDefaultPage();
    // The screen's face is put into the font table before the default font and symbol are read
    // against that table.
    AddScreenDefaultFace();
    ReadDefaultBundles();
    SetDefaultMapSettings();
    SetMeasuringProjection();
    m_ptPageOrigin = {0, 0};
    m_ptWorldOrigin = {0, 0};
    m_ptScale = {1.0, 1.0};
    m_ptPendingRescale = {1.0, 1.0};
    // Needs the page units, which the initializer list has already read from the profile.
    m_viewWords = DefaultMapViewWords(m_wPageUnits);
    m_layers.SetDocument(this);

    CPlotDocPin pin(this);
    // The stack must not stay empty, because the current tool is asked for its cursor. The
    // document is pinned meanwhile, since a tool may look for the current document.
    PushTool(s_selectToolFactory ? s_selectToolFactory() : new CTool(ID_TOOL_SELECT));
}

CPlotDoc::~CPlotDoc()
{
    CPlotDocPin pin(this);
    // Done in the destructor body, while the layers and style tables still exist; the members are
    // destroyed after it.
    FreeUndoHistory(this);
    while (!m_toolStack.IsEmpty()) {
        CTool* tool = m_toolStack.RemoveHead();
        // The tool is asked so that it can finish what it is doing, but a refusal does not count
        // here and it is deleted anyway.
        tool->CanPop();
        delete tool;
    }
    // A destructor must not throw: the leftover handle set is reported only.
    if (m_pHandleSet)
        REPORT_ERROR(-1);
    SetModifiedFlag(FALSE);
}

void CPlotDoc::SetDefaultPage()
{
    int logPerInch = CAppSettings::GetLogPerInch();
    // The upper limit for a page side in thousandths of an inch. It starts at the lower limit of
    // 2000, so the range given to the settings cannot turn inside out.
    int maxSize = 2000;
    if (logPerInch > 0) {
        // The width of the coordinate range in thousandths of an inch: coordinates from -16000 to
        // 16000 at 1000 per inch give 32000. Computed as double and capped, since the product can
        // exceed an int.
        double range = ((double)CAppSettings::GetMaxCoord() - CAppSettings::GetMinCoord()) * 1000.0 / logPerInch;
        if (range > maxSize)
            maxSize = range < 2147483647.0 ? (int)range : 2147483647;
    }
    int xSize, ySize;
    BOOL landscape;
    GetIntSetting(DS_xPageSize, 8500, &xSize, RANGE_GE_LE, 2000, maxSize);
    GetIntSetting(DS_yPageSize, 11000, &ySize, RANGE_GE_LE, 2000, maxSize);
    GetChoiceSettingBool(DS_psLandscape, FALSE, &landscape, 0);
    // Thousandths of an inch become logical units, rounded to the nearest: 8500 at 100 units per
    // inch gives 850.
    int width = (int)((double)logPerInch * xSize / 1000.0 + 0.5);
    int height = (int)((double)logPerInch * ySize / 1000.0 + 0.5);
    // The page is centred on the origin. Right is derived from left plus the width and not from
    // another half, so an odd width survives: 851 runs from -425 to 426.
    m_rcPage.left = -(width / 2);
    m_rcPage.top = -(height / 2);
    m_rcPage.right = m_rcPage.left + width;
    m_rcPage.bottom = m_rcPage.top + height;
    m_bLandscape = landscape != 0;
}

// A new device context has the system's default font selected, so this finds the screen's own face
// without naming one. If the item cannot be set, the table stays as it was.
void CPlotDoc::AddScreenDefaultFace()
{
    CGDC screen;
    char face[LF_FACESIZE];
    screen.GetTextFaceA(face, sizeof face);
    zvc::FONTITEM item;
    if (item.Set(face, screen.GetTextPitchAndFamily(), (WORD)screen.GetTextAttributes()))
        m_fontTable.Add(item, TRUE);
}

void CPlotDoc::ReadDefaultBundles()
{
    GetDefaultLineBundle(&m_defLine, m_lineStyleTable, 0, 0, 0);
    GetDefaultFillBundle(&m_defFill, m_fillPatternTable, 0, 0xFFFFFF, 2, -1);
    GetDefaultFontBundle(&m_defFont, m_fontTable, 0, 0, 12.0, 0, 0xFFFFFF);
    GetDefaultSymbolBundle(&m_defSymbol, m_fontTable, -1, 0, 200.0, 0, 0);
    LoadDefaultNumericFormat(&m_defNumberFormat);
}

void CPlotDoc::SetDefaultMapSettings()
{
    double l = CAppSettings::GetLogPerInch();
    MapSettings& s = m_mapSettings;
    s.flags = 0;
    // Starts as empty bounds, so a map that has not been measured is recognised by left being
    // greater than right.
    ResetBoundsRect(&s.extent);
    // Page and world start as squares of equal size, one map unit to one logical unit. The world's
    // bottom is negative because map y grows upwards and page y downwards.
    s.pageRef.SetRect(0, 0, l, l);
    s.world.SetRect(0, 0, l, -l);
    s.customLimits = s.world;
    ResetProjectionParameters(&s.projection);
    InitGraticuleParams(&s.graticule);
}

void CPlotDoc::SetMeasuringProjection()
{
    PROJPARAMS& p = m_measuringProjection.m_params;
    p.type = 2;
    p.originLat = 22.0;
    p.centralMeridian = -95.0;
    p.stdParallel1 = 29.5;
    p.stdParallel2 = 45.5;
}

BOOL CPlotDoc::OnNewDocument()
{
    return COleDocument::OnNewDocument();
}

// A file passed in is read through that same open; without one the base class opens the path. The
// compound setting holds for this read alone and is switched off on success and on an exception.
BOOL CPlotDoc::OpenArchive(LPCSTR lpszPathName, BOOL bCompound, std::unique_ptr<CFile> opened)
{
    EnableCompoundFile(bCompound);
    BOOL ok;
    {
        // Lives in a block of its own, so the load context is detached before the function
        // returns.
        OwnLoadContext context(this, lpszPathName);
        try {
            // release() gives up ownership of the file, so it is not closed a second time here.
            ok = opened ? ReadDocumentFile(opened.release(), lpszPathName) : COleDocument::OnOpenDocument(lpszPathName);
        } catch (...) {
            EnableCompoundFile(FALSE);
            throw;
        }
    }
    EnableCompoundFile(FALSE);
    return ok;
}

BOOL CPlotDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    CPlotDocPin pin(this);
    std::unique_ptr<CFile> file(new CFile);
    // Failure to open is not yet the end: a compound file is still tried through its storage, and
    // otherwise the error is reported with the path.
    if (!file->Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) {
        if (COleDocument::IsCompoundFile(lpszPathName))
            return OpenArchive(lpszPathName, TRUE);
        return REPORT_ERROR(5015, lpszPathName);
    }
    // A file starting with the map magic is no compound file: the archive reads it through this
    // open, and the compound-file check, which opens the file again, is left out.
    WORD magic = 0;
    // A file too short to hold the two bytes counts as not having the magic.
    if (file->Read(&magic, sizeof magic) == sizeof magic && magic == MAP_FILE_MAGIC) {
        // The archive has to see the file from its start, and the test has already read two bytes.
        file->SeekToBegin();
        return OpenArchive(lpszPathName, FALSE, std::move(file));
    }
    if (COleDocument::IsCompoundFile(lpszPathName)) {
        file.reset(); // the storage opens the file for itself alone
        return OpenArchive(lpszPathName, TRUE);
    }

    BOOL ok = TRUE;
    HCURSOR previous = ::SetCursor(LoadCursor(NULL, IDC_WAIT));
    try {
        // What is neither a map archive nor a compound file is tried as a foreign map. The old
        // contents go first, because the import insists on empty layers.
        file->SeekToBegin();
        DeleteContents();
        CBinaryReader reader(file.get(), 0, 0);
        reader.SetPath(lpszPathName);
        ImportForeignMapFile(reader);
    } catch (CException* e) {
        // The exception ends here and becomes a FALSE result, while the archive path lets its
        // exceptions travel on to the caller.
        ReportException(e, TRUE);
        ok = FALSE;
    }
    ::SetCursor(previous);
    // A converted file is not yet saved as a map file: it stays modified.
    if (!ok)
        SetModifiedFlag(FALSE);
    return ok;
}

// Either completes the conversion or throws, with the layers discarded when the conversion itself
// fails. The caller needs no clean-up of half-converted layers.
void CPlotDoc::ImportForeignMapFile(CBinaryReader& reader)
{
    DiscardImportedLayers();
    if (!m_layers.IsEmpty())
        THROW_ERROR(-1);
    // The version word stands at byte 80. It is checked before conversion starts, so a file of
    // another kind is refused with its name in the message.
    reader.Seek(80, CFile::begin);
    WORD version;
    reader.ReadWord(version);
    if (!IsOldMapVersion(version))
        THROW_ERROR(5025, (LPCSTR)reader.GetPath(), AfxGetAppName());
    // The Object Property Manager follows no object while the file converts.
    const DocumentListener& events = GetDocumentEvents();
    auto propertyUpdates = [&events](BOOL on) {
        if (events.enablePropertyUpdates)
            events.enablePropertyUpdates(on);
    };
    propertyUpdates(FALSE);
    BOOL converted = FALSE;
    try {
        converted = ConvertOldMapFile(this, &reader);
    } catch (CException*) {
        // Updates are switched back on here because the exception leaves before the normal path
        // could do so; otherwise they would stay off after a failed import.
        propertyUpdates(TRUE);
        DiscardImportedLayers();
        throw;
    }
    if (!converted) {
        propertyUpdates(TRUE);
        DiscardImportedLayers();
        // A plain FALSE from the converter is turned into an exception as well, so the caller has
        // one way of failing to deal with. By MFC's convention a user exception means the user has
        // already been told.
        AfxThrowUserException();
    }
    // The conversion leaves a factor for text sizes. It is applied once the objects exist and then
    // set to 1, so a later ApplyPendingRescale does not use it again.
    ScaleTextObjects(m_ptPendingRescale.y);
    m_ptPendingRescale = {1.0, 1.0};
    propertyUpdates(TRUE);
    SetModifiedFlag(TRUE);
    m_dwFileVersion = FILE_VERSION_IMPORTED;
}

void CPlotDoc::DiscardImportedLayers()
{
    m_layers.DeleteAllLayers();
    // Both pointers could still name a layer that was just deleted.
    m_layers.m_pCurrent = NULL;
    m_layers.m_pGraticule = NULL;
}

BOOL CPlotDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    CPlotDocPin pin(this);
    // The context has to last through the base class's save, which writes the objects that look it
    // up.
    OwnLoadContext context(this, lpszPathName);
    return COleDocument::OnSaveDocument(lpszPathName);
}

// Without an exception the base class chooses the message from the default ID. With one, the
// message comes from the exception after the path has been filled in.
void CPlotDoc::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    if (e == NULL) {
        COleDocument::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
        return;
    }
    CFileException* fileError = dynamic_cast<CFileException*>(e);
    // A compound file whose storage or "Contents" stream cannot be read.
    if (!bSaving && IsCompoundFileEnabled() && fileError && fileError->m_cause == CFileException::invalidFile) {
        REPORT_ERROR(5025, lpszPathName, AfxGetAppName());
        return;
    }
    // Lower levels may throw without knowing the path; it is added when missing, and a name
    // already there is kept.
    if (fileError && fileError->m_strFileName.IsEmpty())
        fileError->m_strFileName = lpszPathName;
    CArchiveException* archiveError = dynamic_cast<CArchiveException*>(e);
    if (archiveError && archiveError->m_strFileName.IsEmpty())
        archiveError->m_strFileName = lpszPathName;
    ReportException(e, FALSE);
}

void CPlotDoc::SetPageUnits(WORD units)
{
    m_wPageUnits = units;
    // The setting is passed on to the library too, so its conversions use the same unit as the
    // document.
    zvc::SetPageUnits(units);
}

// Remembers the cursor and shows it at once. The previous one is returned so that a caller can put
// it back.
HCURSOR CPlotDoc::SetCursor(HCURSOR cursor)
{
    HCURSOR previous = m_hCursor;
    m_hCursor = cursor;
    ::SetCursor(cursor);
    return previous;
}

void CPlotDoc::TakeHeadCursor()
{
    SetCursor(GetCurrentTool()->GetCursor());
}

static void FocusCurrentView()
{
    const ViewRequests& requests = GetViewRequests();
    if (requests.focusCurrentView)
        requests.focusCurrentView();
}

// Takes ownership of the tool. A command ID occurs at most once on the stack: asking for a tool
// already there goes back down to it instead of stacking a second one.
BOOL CPlotDoc::PushTool(CTool* tool)
{
    // Read at the start, because the tool may be deleted before the ID is last needed.
    WORD id = tool->GetCommandId();
    BOOL stacked = FALSE;
    for (POSITION pos = m_toolStack.GetHeadPosition(); pos && !stacked;)
        stacked = m_toolStack.GetNext(pos)->GetCommandId() == id;
    if (!stacked) {
        m_toolStack.AddHead(tool);
        TakeHeadCursor();
        FocusCurrentView();
        return TRUE;
    }
    delete tool;
    // The ID is known to be on the stack, so the loop ends. With a zoom tool above the select
    // tool, pushing select deletes the new object, pops zoom and ends at the old select. If a tool
    // refuses, the result is FALSE and those popped before it stay gone.
    while (GetCurrentTool()->GetCommandId() != id) {
        CTool* head = GetCurrentTool();
        if (!head->CanPop())
            return FALSE;
        m_toolStack.RemoveHead();
        delete head;
    }
    TakeHeadCursor();
    FocusCurrentView();
    return TRUE;
}

BOOL CPlotDoc::DrawLayers(CGDC* dc, const RECT* clip, BOOL selectedOnly)
{
    RECT area = *clip;
    const int type = dc->GetGDCType();
    // For these device types the given clip does not count: the area becomes the whole coordinate
    // range and the clip polygon is emptied, so the output is not cut to what a view shows.
    if (type == IMA_GDC_VECTOR || type == IMA_GDC_EXPORT || type == IMA_GDC_VECTOR2) {
        area = {CAppSettings::GetMinCoord(), CAppSettings::GetMinCoord(), CAppSettings::GetMaxCoord(),
                CAppSettings::GetMaxCoord()};
        dc->SetClipPolygon(CImaPolygon());
    }
    CPlotDocPin pin(this);
    // Layers are drawn from the head, so later ones cover earlier ones. A layer that returns FALSE
    // ends the drawing with the rest left out.
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = m_layers.GetNextLayer(pos);
        if (layer->IsHidden())
            continue;
        CCurrentLayerGuard current(&m_layers, layer);
        if (!layer->Draw(dc, &area, selectedOnly))
            return FALSE;
    }
    return TRUE;
}

BOOL CPlotDoc::AreAllLayersEmpty() const
{
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
        DisplayList* objects = m_layers.GetNextLayer(pos)->GetObjectList();
        // A layer without an object list counts as empty.
        if (objects && !objects->IsEmpty())
            return FALSE;
    }
    return TRUE;
}

// With visibleOnly set, objects on hidden layers do not count, so the result can be FALSE although
// AreAllLayersEmpty is FALSE as well.
BOOL CPlotDoc::HasObjects(BOOL visibleOnly) const
{
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = m_layers.GetNextLayer(pos);
        if (visibleOnly && layer->IsHidden())
            continue;
        DisplayList* objects = layer->GetObjectList();
        if (objects && !objects->IsEmpty())
            return TRUE;
    }
    return FALSE;
}

// The rectangle is stored in the map settings and not returned. FALSE means nothing could be
// measured, and the stored extent is then the empty bounds.
BOOL CPlotDoc::ComputeExtent(BOOL visibleLayers, BOOL visibleObjects, BOOL recompute, BOOL withLegends,
                             BOOL withScaleBars, BOOL withGraticule, BOOL unused)
{
    RECT extent;
    ResetBoundsRect(&extent);
    BOOL any = FALSE;
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = m_layers.GetNextLayer(pos);
        if (visibleLayers && layer->IsHidden())
            continue;
        // Marking the list stale makes the layer measure its objects again instead of using what
        // it already knows.
        if (recompute)
            layer->GetObjectList()->MarkStale(DLS_EXTENT_STALE);
        layer->ComputeExtent(visibleObjects, withLegends, withScaleBars, unused);
        const RECT& b = layer->m_rcBounds;
        // An empty layer has inverted bounds; including them would stretch the extent with
        // meaningless edges.
        if (b.left > b.right || b.top > b.bottom)
            continue;
        IncludeRect(&extent, &b);
        any = TRUE;
    }
    const ThemeTable& themes = GetThemeTable();
    if (withGraticule && IsGraticuleShown(this) && themes.measureGraticule) {
        themes.measureGraticule(this);
        const RECT& g = m_mapSettings.graticule.extent;
        // The graticule was measured just above, and it too can come out empty.
        if (g.left <= g.right && g.top <= g.bottom) {
            IncludeRect(&extent, &g);
            any = TRUE;
        }
    }
    m_mapSettings.extent = extent;
    return any;
}

// Fills the rectangle for both public variants, and leaves the extent in the map settings alone.
// When nothing qualifies, the result is TRUE with empty bounds, so the caller has to test the
// rectangle.
BOOL CPlotDoc::CollectObjectsExtent(RECT* out, BOOL visibleLayers, BOOL skipHidden, BOOL clipped, BOOL withGraticule)
{
    CPlotDocPin pin(this);
    const GRECT& limits = m_mapSettings.customLimits;
    tagGPOINT corners[2] = {{limits.left, limits.top}, {limits.right, limits.bottom}};
    MapToPageGPoints(corners, corners, 2);
    // The axes may flip between map and page, so the edges are sorted here. One unit is added
    // outside the rounding: corners at x 10.4 and 99.2 give a box from 9 to 101, and an object on
    // the very edge is still counted.
    RECT box = {(LONG)std::floor(std::min(corners[0].x, corners[1].x)) - 1,
                (LONG)std::floor(std::min(corners[0].y, corners[1].y)) - 1,
                (LONG)std::ceil(std::max(corners[0].x, corners[1].x)) + 1,
                (LONG)std::ceil(std::max(corners[0].y, corners[1].y)) + 1};
    RECT objects;
    ResetBoundsRect(out);
    ResetBoundsRect(&objects);
    for (POSITION lpos = m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = m_layers.GetNextLayer(lpos);
        if (visibleLayers && layer->IsHidden())
            continue;
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (skipHidden && object->IsHidden())
                continue;
            const RECT& r = object->m_rect;
            if (r.left > r.right || r.top > r.bottom)
                continue;
            // Legends and scale bars lie on the page and not in the map, so they count in full
            // even outside the custom limits.
            if (object->IsLegend() || object->IsScaleBar()) {
                IncludeRect(out, &r);
                continue;
            }
            // An object wholly outside the limits is left out in both variants. The clipped flag
            // decides only what happens to those that reach across the edge.
            if (r.right < box.left || r.left > box.right || r.bottom < box.top || r.top > box.bottom)
                continue;
            IncludeRect(clipped ? &objects : out, &r);
        }
    }
    // The objects were gathered apart from the legends so that they alone are cut. Objects
    // reaching x 300 with a box ending at 201 contribute up to 201.
    if (clipped && objects.left <= objects.right && objects.top <= objects.bottom) {
        objects.left = std::max(objects.left, box.left);
        objects.top = std::max(objects.top, box.top);
        objects.right = std::min(objects.right, box.right);
        objects.bottom = std::min(objects.bottom, box.bottom);
        IncludeRect(out, &objects);
    }
    const ThemeTable& themes = GetThemeTable();
    if (withGraticule && IsGraticuleShown(this) && themes.measureGraticule) {
        themes.measureGraticule(this);
        const RECT& g = m_mapSettings.graticule.extent;
        if (g.left <= g.right && g.top <= g.bottom)
            IncludeRect(out, &g);
    }
    return TRUE;
}

// The two unnamed flags have no effect: legends and scale bars are counted whatever they say.
BOOL CPlotDoc::GetObjectsExtent(RECT* out, BOOL visibleLayers, BOOL skipHidden, BOOL, BOOL, BOOL withGraticule)
{
    return CollectObjectsExtent(out, visibleLayers, skipHidden, FALSE, withGraticule);
}

BOOL CPlotDoc::GetObjectsExtentClipped(RECT* out, BOOL visibleLayers, BOOL skipHidden, BOOL, BOOL,
                                       BOOL withGraticule)
{
    return CollectObjectsExtent(out, visibleLayers, skipHidden, TRUE, withGraticule);
}

void CPlotDoc::OnPageChanged(const RECT& reference)
{
    CPlotDocPin pin(this);
    // The map may lie within the old and new page taken together. Only one that reaches beyond
    // both is fitted again, so a map that was in place keeps its scale.
    RECT before = reference;
    IncludeRect(&before, &m_rcPage);
    // Measures visible layers and objects afresh, without legends, scale bars or graticule, and
    // leaves the result where FitMapToPage reads it.
    ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE);
    const RECT& extent = m_mapSettings.extent;
    if (extent.left <= extent.right && extent.top <= extent.bottom && !RectContainsRect(&before, &extent)) {
        FitMapToPage(this);
        // The fit changes the scale, and the scale bars have to follow it.
        if (GetThemeTable().updateScaleBars)
            GetThemeTable().updateScaleBars(this, NULL);
    }
    for (POSITION pos = m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = m_layers.GetNextLayer(pos);
        if (layer->m_wMapType == MAP_PRISM && layer->m_pThematic)
            layer->m_pThematic->Prism()->rerender = 1;
    }
    // Nothing that the redraw request sets off should become part of an undo record. The two calls
    // must stay paired.
    SuspendUndo();
    if (GetViewRequests().invalidateDocRect)
        GetViewRequests().invalidateDocRect(NULL);
    ResumeUndo();
}

// Changes the size of text and point symbols and leaves each at its anchor, so the map keeps its
// layout. Other objects are not touched.
void CPlotDoc::RescaleTextAndSymbols(double sx, double sy)
{
    if (sx == 1.0 && sy == 1.0)
        return;
    CPlotDocPin pin(this);
    const double factors[2] = {sx, sy};
    for (POSITION lpos = m_layers.GetHeadPosition(); lpos;) {
        PlotLayer* layer = m_layers.GetNextLayer(lpos);
        CCurrentLayerGuard current(&m_layers, layer);
        DisplayList* list = layer->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (!object->IsTextOrIDLabel() && object->m_type != DO_POINT)
                continue;
            tagGPOINT* vertices = NULL;
            if (object->GetVertices(&vertices) < 1 || !vertices)
                continue;
            // The first vertex is the fixed point. It is copied because scaling changes the object
            // that owns the vertices.
            tagGPOINT anchor = vertices[0];
            if (object->m_pTransform && !object->m_pTransform->IsIdentity()) {
                // The document's object transform is borrowed to carry the anchor to its place on
                // the page, then restored. Push and pop work on the current document's stack,
                // which is this one thanks to the pin.
                PushState(&m_objectTransform, sizeof m_objectTransform);
                GMAT3& transform = static_cast<GMAT3&>(m_objectTransform);
                transform.SetFromGMAT2(*object->m_pTransform);
                transform.Transform(&anchor, &anchor, 1);
                PopState(&m_objectTransform, sizeof m_objectTransform);
            }
            // The same point is given twice, as the centre and as its new place, so the object
            // grows or shrinks without moving.
            object->ScaleAbout(factors, &anchor, &anchor);
            if (object->IsTextOrIDLabel())
                ((DL_Text*)object)->ScaleFont(sy);
        }
    }
}

void CPlotDoc::ApplyPendingRescale()
{
    // The reciprocal takes the pending factor back out: a pending 2 scales text and symbols by
    // 0.5. Resetting it to 1 makes a second call do nothing.
    RescaleTextAndSymbols(1.0 / m_ptPendingRescale.x, 1.0 / m_ptPendingRescale.y);
    m_ptPendingRescale = {1.0, 1.0};
}

// The caller becomes the owner of the tool. When it was the last one the cursor stays unchanged,
// as there is no tool left to ask.
CTool* CPlotDoc::PopTool()
{
    if (m_toolStack.IsEmpty())
        THROW_ERROR(-1);
    CTool* tool = m_toolStack.RemoveHead();
    if (!m_toolStack.IsEmpty())
        TakeHeadCursor();
    return tool;
}

void CPlotDoc::RemapLineStyleIndex(const zvc::CLineStyleTable* source, LINEBUNDLE* bundle)
{
    if (!source)
        THROW_ERROR(-1);
    // Styles below the first table style do not refer to a table and mean the same in both
    // documents. The cast makes large unsigned values negative, so they are left alone as well.
    if ((int16_t)bundle->style < zvc::ZVC_FIRST_TABLE_STYLE)
        return;
    zvc::LINEITEM item;
    int index = -1;
    if (source->Get(bundle->style - zvc::ZVC_FIRST_TABLE_STYLE, item)) {
        // The item is added to this document's table and the bundle gets its index there. A style
        // at source index 3 that lands at index 7 becomes the first table style plus 7.
        item.style = zvc::ZVC_CUSTOM_STYLE;
        index = m_lineStyleTable.Add(item, FALSE);
    }
    // A style that cannot be found or added becomes 0, so the bundle does not keep an index into
    // the other document's table.
    bundle->style = (uint16_t)(index < 0 ? 0 : index + zvc::ZVC_FIRST_TABLE_STYLE);
}

void CPlotDoc::RemapFillPatternIndex(const zvc::CFillPatternTable* source, FILLBUNDLE* bundle)
{
    if (!source)
        THROW_ERROR(-1);
    // A negative pattern names no table entry and needs no remapping; a failed lookup ends as -1.
    if (bundle->pattern < 0)
        return;
    zvc::PATITEM item;
    int index = -1;
    if (source->Get(bundle->pattern, item))
        index = m_fillPatternTable.Add(item, FALSE);
    bundle->pattern = (int16_t)(index < 0 ? -1 : index);
}

void CPlotDoc::RemapFontIndex(const zvc::CFontTable* source, FONTBUNDLE* bundle)
{
    if (!source)
        THROW_ERROR(-1);
    zvc::FONTITEM item;
    int index = -1;
    if (source->Get(bundle->face, item))
        index = m_fontTable.Add(item, FALSE);
    // Text cannot do without a face, so the document's default font steps in when the lookup or
    // the addition fails.
    bundle->face = (uint16_t)(index < 0 ? m_defFont.face : index);
}

void CPlotDoc::RemapSymbolFontIndex(const zvc::CFontTable* source, SymbolSpec* symbol)
{
    if (!source)
        THROW_ERROR(-1);
    // A symbol with a negative font uses no table entry and stays as it is. Otherwise the default
    // symbol's font is the fallback.
    if (symbol->font < 0)
        return;
    zvc::FONTITEM item;
    int index = -1;
    if (source->Get(symbol->font, item))
        index = m_fontTable.Add(item, FALSE);
    symbol->font = (int16_t)(index < 0 ? m_defSymbol.font : index);
}

// Changes the font sizes and not the positions, which the import has already set. Point symbols
// are not included, unlike in RescaleTextAndSymbols.
void CPlotDoc::ScaleTextObjects(double factor)
{
    if (factor == 1.0)
        return;
    for (POSITION lpos = m_layers.GetHeadPosition(); lpos;) {
        DisplayList* list = m_layers.GetNextLayer(lpos)->GetObjectList();
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* object = list->GetNextObject(pos);
            if (object->IsTextOrIDLabel())
                ((DL_Text*)object)->ScaleFont(factor);
        }
    }
}

double CPlotDoc::PageLengthToLogical(double length) const
{
    // Units of 2 are centimetres, brought to inches first: 5.08 becomes 2, which at 100 units per
    // inch is 200.
    if (m_wPageUnits == 2)
        length /= 2.54;
    return length * CAppSettings::GetLogPerInch();
}

double CPlotDoc::PageLengthFromLogical(double logical) const
{
    double inches = logical / CAppSettings::GetLogPerInch();
    return m_wPageUnits == 2 ? inches * 2.54 : inches;
}

void CPlotDoc::PageToLogicalPoints(const tagGPOINT* in, POINT* out, int count) const
{
    double l = CAppSettings::GetLogPerInch();
    double toInches = m_wPageUnits == 1 ? 1.0 : 1 / 2.54;
    for (int i = 0; i < count; i++) {
        // Page coordinates start at the bottom left corner with y upwards, logical y runs
        // downwards. At 100 units per inch with the page's left at -425 and bottom at 550, the
        // point (1, 2) in inches becomes (-325, 350).
        out[i].x = RoundToCoord(m_rcPage.left + l * (in[i].x * toInches));
        out[i].y = RoundToCoord(m_rcPage.bottom - l * (in[i].y * toInches));
    }
}

// The way back from PageToLogicalPoints, without rounding. Both coordinates are computed before
// either is stored, so in and out may be the same array.
void CPlotDoc::LogicalToPageGPoints(const tagGPOINT* in, tagGPOINT* out, int count) const
{
    double l = CAppSettings::GetLogPerInch();
    double fromInches = m_wPageUnits == 2 ? 2.54 : 1.0;
    for (int i = 0; i < count; i++) {
        double x = (in[i].x - m_rcPage.left) / l;
        double y = (m_rcPage.bottom - in[i].y) / l;
        out[i].x = x * fromInches;
        out[i].y = y * fromInches;
    }
}

void CPlotDoc::LogicalToPagePoints(const POINT* in, tagGPOINT* out, int count) const
{
    for (int i = 0; i < count; i++) {
        // Widened to double and converted one at a time, so the arithmetic is kept in one place.
        tagGPOINT p = {(double)in[i].x, (double)in[i].y};
        LogicalToPageGPoints(&p, &out[i], 1);
    }
}

// A stack of raw bytes in the current document. It records no sizes, so pushes and pops must match
// in size and in reverse order.
void PushState(const void* data, UINT size)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    // Compared with the room left, not by adding to the top, so a huge size cannot wrap around and
    // pass. A block that would fill the stack to its last byte is refused too.
    if (size >= STATE_STACK_SIZE - doc->m_nStateTop)
        THROW_ERROR(-1);
    memcpy(doc->m_stateStack + doc->m_nStateTop, data, size);
    doc->m_nStateTop += size;
}

void PopState(void* data, UINT size)
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    // Taking more than was pushed would run below the start of the stack, so it throws before
    // anything is copied.
    if (size > doc->m_nStateTop)
        THROW_ERROR(-1);
    doc->m_nStateTop -= size;
    memcpy(data, doc->m_stateStack + doc->m_nStateTop, size);
}
