// The map file: header, attribute tables, defaults, page, units, map settings, the world-to-page
// fit, the view words, the layer list and the framework's tail; the rules for older versions.
#include "PlotDoc.h"
#include "core/services/AppSettings.h"
#include "AttribTables.h"
#include "CurrentDoc.h"
#include "DisplayList.h"
#include "Layer.h"
#include "Legend.h"
#include "Scalebar.h"
#include "WorldFit.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/services/error.h"
#include "core/objects/point.h"
#include <algorithm>

// Reading a map creates its objects by class name: naming the stored classes here links their
// registration into every program that holds map documents.
extern const CRuntimeClass* const g_storedMapClasses[];
// The separate extern declaration gives this const array external linkage; without it a const
// array at namespace scope would be local to this file, and with nothing here using it the
// compiler could drop it and its references to the classes.
const CRuntimeClass* const g_storedMapClasses[] = {
    RUNTIME_CLASS(LayerList), RUNTIME_CLASS(PlotLayer), RUNTIME_CLASS(DisplayList), RUNTIME_CLASS(DL_Area),
    RUNTIME_CLASS(DL_Curve),  RUNTIME_CLASS(DL_Point),  RUNTIME_CLASS(DL_Text),     RUNTIME_CLASS(DL_Legend),
    RUNTIME_CLASS(DL_Scale)};

namespace {

// Written right after the format version. Loading reads these four bytes back but compares them
// with nothing; the layout of a file is decided by the format version alone.
const BYTE kProgramVersion[4] = {4, 2, 0, 37};

// Storing needs the context as well as loading, since both take the path from it. Serialize calls
// this first, so a document without a context fails before a byte is read or written.
CAttribTables& RequireContext(CPlotDoc* doc)
{
    if (!doc->m_pLoadContext)
        THROW_ERROR(-1);
    return *doc->m_pLoadContext;
}

void StorePoint(CArchive& ar, const tagGPOINT& p)
{
    ar << p.x << p.y;
}

void LoadPoint(CArchive& ar, tagGPOINT& p)
{
    ar >> p.x >> p.y;
}

// Files before 0x104 carry no fitting pairs: they are derived from the map settings.
void ComputeFittingPairs(CPlotDoc* doc)
{
    const MapSettings& s = doc->m_mapSettings;
    double l = CAppSettings::GetLogPerInch();
    if (doc->IsLimitsValid()) {
        // The ratio of the fitted rectangle to the page less one GetLogPerInch length. With a
        // fitted width of 800, a page width of 1100 and l of 100, x is 800 / 1000 = 0.8.
        double x = (s.pageRef.right - s.pageRef.left) / (doc->m_rcPage.right - doc->m_rcPage.left - l);
        double y = (s.pageRef.bottom - s.pageRef.top) / (doc->m_rcPage.bottom - doc->m_rcPage.top - l);
        // One factor serves both axes, so the later rescale cannot distort: ratios of 0.8 and 0.6
        // give {0.8, 0.8}.
        double f = std::max(x, y);
        doc->m_ptPendingRescale = {f, f};
    } else {
        doc->m_ptPendingRescale = {1.0, 1.0};
    }
    doc->m_ptPageOrigin = {s.pageRef.left, s.pageRef.top};
    doc->m_ptWorldOrigin = {s.world.left, s.world.top};
    doc->m_ptScale = {1.0, 1.0};
    // The fit gets copies because it can change the rectangles in the map settings; ProjectMap
    // saves and restores them around the same call for that reason.
    const tagGRECT world = s.world, target = s.pageRef;
    CPlotDocPin pin(doc);
    FitWorldRectToPage(&world, &target, NULL, NULL, s.projection.m_params.type == 0, TRUE);
}

// The ruler words are written without a count, so the array sizes in MapViewWords are part of the
// file format. LoadViewWords reads the same fields in the same order.
void StoreViewWords(CArchive& ar, const MapViewWords& w)
{
    ar << w.showFlags;
    for (WORD word : w.hRuler)
        ar << word;
    for (WORD word : w.vRuler)
        ar << word;
}

void LoadViewWords(CArchive& ar, MapViewWords& w)
{
    ar >> w.showFlags;
    for (WORD& word : w.hRuler)
        ar >> word;
    for (WORD& word : w.vRuler)
        ar >> word;
}

// Replaces the document's table entries by those the file brings in as they are referenced.
template <class Table>
void EmptyTable(Table& table)
{
    table.RemoveAll();
}

} // namespace

// The file carries no field tags, so both halves must name the same fields in the same order, and
// a new field needs a version test in the loading half. An exception while loading leaves the
// fields read so far in the document.
void CPlotDoc::Serialize(CArchive& ar)
{
    CAttribTables& context = RequireContext(this);
    CFile* file = ar.GetFile();
    if (file && file->GetFilePath().IsEmpty())
        file->SetFilePath(context.m_strPath);
    m_strFilePath = context.m_strPath;
    if (ar.IsStoring()) {
        ar << MAP_FILE_MAGIC << FILE_VERSION_CURRENT;
        ar.Write(kProgramVersion, sizeof kProgramVersion);
        m_fontTable.Serialize(ar);
        m_lineStyleTable.Serialize(ar);
        m_fillPatternTable.Serialize(ar);
        StoreLineBundle(ar, m_defLine);
        StoreFillBundle(ar, m_defFill);
        StoreFontBundle(ar, m_defFont);
        StoreSymbolBundle(ar, m_defSymbol);
        StoreLabelFormat(ar, m_defNumberFormat);
        ar << m_wReserved;
        ar << (LONG)m_rcPage.left << (LONG)m_rcPage.top << (LONG)m_rcPage.right << (LONG)m_rcPage.bottom;
        ar << m_wPageUnits << m_wCoordDisplayUnits << m_wDistUnits << m_wAreaUnits << m_bLandscape << m_bAddRegions;
        StoreMapSettings(ar, m_mapSettings);
        StorePoint(ar, m_ptPageOrigin);
        StorePoint(ar, m_ptWorldOrigin);
        StorePoint(ar, m_ptScale);
        StorePoint(ar, m_ptPendingRescale);
        MapViewWords words;
        // An open map view supplies the current words. Without one, the words read from the file
        // are written back unchanged, and a document that was not loaded gets the defaults for its
        // page units.
        if (!GetFirstMapViewWords(this, &words))
            words = m_bViewWordsRead ? m_viewWords : DefaultMapViewWords(m_wPageUnits);
        StoreViewWords(ar, words);
        m_layers.Serialize(ar);
        COleDocument::Serialize(ar);
        return;
    }

    WORD magic;
    ar >> magic;
    if (magic != MAP_FILE_MAGIC)
        THROW_ERROR(5025, (LPCSTR)(file ? file->GetFilePath() : context.m_strPath), AfxGetAppName());
    DWORD version;
    ar >> version;
    // Recorded before the test, so the document holds the file's version even when a newer file is
    // refused.
    m_dwFileVersion = version;
    if (version > FILE_VERSION_CURRENT)
        THROW_ERROR(5073);
    BYTE program[4];
    // Unlike the extraction operators, Read reports a short file only through its return value, so
    // the count has to be checked here.
    if (ar.Read(program, sizeof program) != sizeof program)
        AfxThrowArchiveException(CArchiveException::endOfFile);

    context.m_pFonts->Serialize(ar);
    context.m_pLineStyles->Serialize(ar);
    context.m_pFillPatterns->Serialize(ar);
    // A file without fonts leaves the document's own font table as it was; the line style and fill
    // tables are emptied in either case.
    if (context.m_pFonts->GetCount() > 0)
        EmptyTable(m_fontTable);
    EmptyTable(m_lineStyleTable);
    EmptyTable(m_fillPatternTable);

    LoadLineBundle(ar, m_defLine);
    LoadFillBundle(ar, m_defFill);
    LoadFontBundle(ar, m_defFont);
    LoadSymbolBundle(ar, m_defSymbol);
    LoadLabelFormat(ar, m_defNumberFormat);

    LONG l, t, r, b;
    ar >> m_wReserved >> l >> t >> r >> b;
    // Tested on the local values, so a refused rectangle does not reach m_rcPage.
    if (l < CAppSettings::GetMinCoord() || t < CAppSettings::GetMinCoord() || r > CAppSettings::GetMaxCoord() ||
        b > CAppSettings::GetMaxCoord())
        THROW_ERROR(5078);
    m_rcPage = {l, t, r, b};
    ar >> m_wPageUnits >> m_wCoordDisplayUnits >> m_wDistUnits >> m_wAreaUnits >> m_bLandscape >> m_bAddRegions;
    LoadMapSettings(ar, m_mapSettings);

    if (version >= 0x104) {
        LoadPoint(ar, m_ptPageOrigin);
        LoadPoint(ar, m_ptWorldOrigin);
        LoadPoint(ar, m_ptScale);
        LoadPoint(ar, m_ptPendingRescale);
    } else {
        CPlotDocPin pin(this);
        ComputeFittingPairs(this);
    }
    // Applies both to a scale just read and to one just derived: an x scale of 2.0 becomes 2.2,
    // while y stays as it is.
    if (version < 0x106)
        m_ptScale.x *= 1.1;

    LoadViewWords(ar, m_viewWords);
    m_bViewWordsRead = TRUE;
    ApplyMapViewWords(this, m_viewWords);

    m_layers.DeleteAllLayers();
    if (!m_layers.IsEmpty())
        THROW_ERROR(-1);
    // These pointers referred to layers that have just been deleted, so they are cleared before
    // the new list is read.
    m_layers.m_pCurrent = NULL;
    m_layers.m_pGraticule = NULL;
    m_layers.SetDocument(this);
    m_layers.Serialize(ar);

    // The text can be rescaled only once the layers holding it are loaded. The pair then goes back
    // to 1, so the same factor is not applied a second time.
    ScaleTextObjects(m_ptPendingRescale.y);
    m_ptPendingRescale = {1.0, 1.0};

    COleDocument::Serialize(ar);
}
