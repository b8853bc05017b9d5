// The document records of earlier-version map files: page and units, map settings, graticule,
// default bundles, the world-to-page fit and the map views' words.
#include "OldMapImport.h"
#include "OldMapAttributes.h"
#include "OldMapProjection.h"
#include "core/services/AppSettings.h"
#include "core/settings/BundleText.h"
#include "document/PlotDoc.h"
#include "document/WorldFit.h"
#include <cmath>

namespace {

// Show flags as the map view numbers them.
enum { VIEW_RULERS = 0x01, VIEW_GRID = 0x02, VIEW_PAGE_OUTLINE = 0x10 };

// Both generations measure the page reference against the page less an inch of 1000 units.
const double OLD_PAGE_MARGIN = 1000.0;

// Maps a stored 0 to 1, 1 to 2 and everything else to 3, so an unknown or negative value ends as 3
// and does not stop the import.
WORD CoordDisplayUnits(int stored)
{
    return stored == 0 ? 1 : stored == 1 ? 2 : 3;
}

// Throws for an empty or inverted page and for one reaching beyond the coordinate range; edges
// exactly on the limits pass. Both converters call it before storing the page, so a rejected
// rectangle does not get into the document.
void CheckPage(const RECT& page)
{
    if (page.left >= page.right || page.top >= page.bottom || page.left < CAppSettings::GetMinCoord() ||
        page.top < CAppSettings::GetMinCoord() || page.right > CAppSettings::GetMaxCoord() ||
        page.bottom > CAppSettings::GetMaxCoord())
        ThrowOldFileCorrupt();
}

// Reads three consecutive floats at `values` and a line at `line`; the label settings, font and
// number format get fixed values because nothing is read for them. In the caller, 365 plus 12
// bytes of floats gives the line at 377, and its 14 bytes lead to the latitude axis at 391.
void Gen1Axis(const OldRecord& r, size_t values, size_t line, GraticuleAxis* axis)
{
    axis->labelFlags = 0;
    axis->start = r.Finite32(values);
    axis->end = r.Finite32(values + 4);
    axis->increment = r.Finite32(values + 8);
    axis->labelFrequency = 1;
    axis->labelOffset = 0;
    axis->line = ConvertGen1Line(r, line);
    InitFontBundle(&axis->font, 0, 0, 12.0, 0x000000, 0xFFFFFF);
    axis->format = LabelFormat();
}

// flags, start (3 floats), frequency and offset, line, font and format at their offsets.
void Gen2Axis(CPlotDoc* doc, const OldRecord& s, size_t flags, size_t values, size_t counts, size_t line,
              size_t font, size_t format, GraticuleAxis* axis)
{
    axis->labelFlags = s.U16(flags);
    axis->start = s.Finite32(values);
    axis->end = s.Finite32(values + 4);
    axis->increment = s.Finite32(values + 8);
    axis->labelFrequency = s.I32(counts);
    axis->labelOffset = s.I32(counts + 4);
    axis->line = ConvertGen2Line(s, line);
    axis->font = ConvertGen2Font(doc, s, font, TRUE);
    axis->format = CopyOldLabelFormat(s, format);
}

// The pending rescale factors and the fit of the world rectangle onto the page reference.
void FitOldDocument(CPlotDoc* doc)
{
    // Works on the page, flags, world rectangle, page reference and projection already in the
    // document, so both converters must fill those before calling.
    MapSettings& s = doc->m_mapSettings;
    double sx = 1.0, sy = 1.0;
    if (doc->IsLimitsValid()) {
        const RECT& page = doc->m_rcPage;
        // The larger ratio serves both directions. For a page of 8500 by 11000 and a reference of
        // 7500 by 5000, sx is 7500 / 7500 = 1 and sy is 5000 / 10000 = 0.5, so both become 1. A
        // positive reference width over a page exactly 1000 wide gives infinity, which the check
        // below rejects.
        sx = (s.pageRef.right - s.pageRef.left) / ((page.right - page.left) - OLD_PAGE_MARGIN);
        sy = (s.pageRef.bottom - s.pageRef.top) / ((page.bottom - page.top) - OLD_PAGE_MARGIN);
        if (sx < sy)
            sx = sy;
        else
            sy = sx;
        // A factor that is not a plain positive number would scale every text to nothing.
        if (!std::isfinite(sx) || !(sx > 0.0))
            ThrowOldFileCorrupt();
    }
    doc->m_ptPendingRescale = {sx, sy};
    doc->m_ptPageOrigin = {s.pageRef.left, s.pageRef.top};
    doc->m_ptWorldOrigin = {s.world.left, s.world.top};
    doc->m_ptScale = {1.0, 1.0};
    FitWorldRectToPage(&s.world, &s.pageRef, NULL, NULL, s.projection.m_params.IsLatLon(), TRUE);
    doc->m_ptScale.x *= 1.1;
}

void ApplyOldViewWords(CPlotDoc* doc, BOOL rulers, BOOL grid, BOOL outline, const WORD hRuler[3],
                       const WORD vRuler[3])
{
    MapViewWords words;
    words.showFlags = (WORD)((rulers ? VIEW_RULERS : 0) | (grid ? VIEW_GRID : 0) | (outline ? VIEW_PAGE_OUTLINE : 0));
    for (int i = 0; i < 3; ++i) {
        words.hRuler[i] = hRuler[i];
        words.vRuler[i] = vRuler[i];
    }
    // The first word of each ruler keeps its low two bits, so 7 becomes 3; the other two words
    // pass unchanged.
    words.hRuler[0] &= 3;
    words.vRuler[0] &= 3;
    doc->m_viewWords = words;
    doc->m_bViewWordsRead = TRUE;
    ApplyMapViewWords(doc, words);
}

} // namespace

void ConvertGen1Document(OldMapImport& import, const OldRecord& r)
{
    r.Require(OLD_GEN1_DOCUMENT_FIELDS_END);
    CPlotDoc* doc = import.doc;
    doc->SetPageUnits(r.I16(18) == 1 ? 2 : 1);
    doc->m_bLandscape = (BYTE)((r.U16(4) >> 5) & 1);

    // The record holds just a width and a height, and the page is centred on the origin. Halving
    // truncates, so right and bottom are built from left and top to keep the full size: a width of
    // 8501 runs from -4250 to 4251. A zero or negative size then fails CheckPage.
    const int w = r.I16(62), h = r.I16(64);
    RECT page;
    page.left = -w / 2;
    page.top = -h / 2;
    page.right = page.left + w;
    page.bottom = page.top + h;
    CheckPage(page);
    doc->m_rcPage = page;

    MapSettings& s = doc->m_mapSettings;
    const WORD flags = r.U16(2);
    s.flags = (flags & 0x100) ? MAPSET_LIMITS_VALID : 0;
    // Extent and page reference are stored relative to the page's top-left corner, so the page
    // must be known first. With the left edge at -4250, a stored 1000 becomes -3250.
    s.extent = {page.left + r.I16(54), page.top + r.I16(56), page.left + r.I16(58), page.top + r.I16(60)};
    s.pageRef.SetRect(page.left + r.I16(66), page.top + r.I16(68), page.left + r.I16(70), page.top + r.I16(72));
    s.world.SetRect(r.Finite32(74), r.Finite32(78), r.Finite32(82), r.Finite32(86));
    ConvertOldProjection(r, 90, &s.projection);
    doc->SetCoordDisplayUnits(CoordDisplayUnits(r.U16(264)));

    s.graticule.flags = r.U16(363);
    Gen1Axis(r, 365, 377, &s.graticule.lon);
    Gen1Axis(r, 391, 403, &s.graticule.lat);

    FitOldDocument(doc);

    import.firstLink = r.U16(355);
    import.currentLink = r.U16(357);
    import.hasGraticuleLink = FALSE;

    const WORD hRuler[3] = {r.U16(14), r.U16(22), r.U16(24)};
    const WORD vRuler[3] = {r.U16(26), r.U16(34), r.U16(36)};
    ApplyOldViewWords(doc, (flags & 0x02) != 0, (flags & 0x08) != 0, TRUE, hRuler, vRuler);
}

void ConvertGen2Document(OldMapImport& import, const OldRecord& r, OldRecord& s)
{
    r.Require(OLD_GEN2_DOCUMENT_FIELDS_END);
    s.Require(OLD_GEN2_SETTINGS_SIZE);
    CPlotDoc* doc = import.doc;
    doc->SetPageUnits(r.I16(58) == 1 ? 2 : 1);
    doc->m_bLandscape = (BYTE)((r.U16(16) >> 5) & 1);
    // This generation stores the four page edges themselves, so neither they nor the extent below
    // need shifting.
    const RECT page = {r.I32(92), r.I32(96), r.I32(100), r.I32(104)};
    CheckPage(page);
    doc->m_rcPage = page;
    doc->SetCoordDisplayUnits(CoordDisplayUnits(r.I16(196)));

    MapSettings& m = doc->m_mapSettings;
    doc->m_bAddRegions = s.U8(419) != 0;
    const BYTE dist = s.U8(418);
    // Stored 1 and 2 are kept and every other byte becomes unit 14.
    doc->SetDistUnits(dist == 1 ? 1 : dist == 2 ? 2 : 14);
    m.flags = (s.U16(0) & 1) ? MAPSET_LIMITS_VALID : 0;
    m.extent = {s.I32(2), s.I32(6), s.I32(10), s.I32(14)};
    // One version stores the page reference as 32-bit integers where the others have floats. Going
    // through float gives it the precision of the others: 16777217 becomes 16777216.
    double ref[4];
    for (int i = 0; i < 4; ++i)
        ref[i] = import.version == OLD_MAP_4139 ? (double)(float)s.I32(18 + 4 * i) : s.Finite32(18 + 4 * i);
    m.pageRef.SetRect(ref[0], ref[1], ref[2], ref[3]);
    m.world.SetRect(s.Finite32(34), s.Finite32(38), s.Finite32(42), s.Finite32(46));
    ConvertOldProjection(s, 50, &m.projection);
    m.graticule.flags = s.U16(164);
    m.graticule.extent = {s.I32(166), s.I32(170), s.I32(174), s.I32(178)};

    doc->m_defLine = ConvertGen2Line(r, 964);
    doc->m_defFill = ConvertGen2Fill(r, 976);
    // The default font keeps its stored height, while the axis fonts below are adjusted to the
    // measured font.
    doc->m_defFont = ConvertGen2Font(doc, r, 992, FALSE);
    doc->m_defSymbol = ConvertGen2Symbol(r, 1008);

    // The two axis blocks have the same layout 118 bytes apart, so each latitude offset is the
    // longitude one plus 118, as in 232 and 350 for the format.
    Gen2Axis(doc, s, 182, 184, 196, 204, 216, 232, &m.graticule.lon);
    Gen2Axis(doc, s, 300, 302, 314, 322, 334, 350, &m.graticule.lat);

    FitOldDocument(doc);

    import.firstLink = r.U32(4);
    import.currentLink = r.U32(8);
    import.graticuleLink = r.U32(1296);
    import.hasGraticuleLink = TRUE;

    const WORD show = r.U16(14);
    const WORD hRuler[3] = {r.U16(34), r.U16(36), r.U16(38)};
    const WORD vRuler[3] = {r.U16(48), r.U16(50), r.U16(52)};
    ApplyOldViewWords(doc, (show & 0x02) != 0, (show & 0x08) != 0, (show & 0x10) != 0, hRuler, vRuler);
}
