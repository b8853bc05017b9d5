/*
 * Makes the GDI fonts that text is drawn and measured with, and decides how long each one lives. A
 * request becomes a LOGFONTA whose bytes are also the key for finding the same font again. Within
 * a batch, drawing and measuring can share one set of kept fonts; otherwise drawing makes a font
 * per selection, and measuring holds on to its latest font where the measuring device allows it.
 * The release functions take fonts off the device before deleting them.
 */
#include "GdcFont.h"
#include <cmath>
#include <cstring>
#include <string>

namespace ima {

namespace {

LOGFONTA MakeLogFont(const char* face, double height, BYTE pitchAndFamily, DWORD attributes, int escapement)
{
    LOGFONTA lf;
    // The bytes after the face name's terminator must be zero too: KeptFontOf and MeasuringFont
    // compare the whole structure, and stray bytes would make equal fonts differ.
    std::memset(&lf, 0, sizeof lf);
    // Negative asks for character height rather than cell height. Zero would mean a default size,
    // so 0.3 becomes -1, while 12.4 becomes -12.
    lf.lfHeight = -LONG(std::max(1L, std::lround(height)));
    lf.lfEscapement = lf.lfOrientation = escapement;
    const DWORD weight = attributes & IMA_TEXT_WEIGHT_MASK;
    // The masked value counts hundreds: 7 gives 700, and 0 means unspecified, hence normal.
    lf.lfWeight = weight ? LONG(weight * 100) : FW_NORMAL;
    lf.lfItalic = (attributes & IMA_TEXT_ITALIC) ? 1 : 0;
    lf.lfUnderline = (attributes & IMA_TEXT_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (attributes & IMA_TEXT_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = (attributes & IMA_TEXT_SYMBOL) ? SYMBOL_CHARSET : DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = pitchAndFamily;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return lf;
}

// A batch keeps this many fonts at most; the rest are made for each text. Each holds three
// device objects of a process's few thousand.
constexpr size_t kMostKeptFonts = 400;

// The batch's font of lf, made and kept when new; null past the limit or when it cannot be made.
// Kept fonts stay where they are until the batch ends.
KeptFont* KeptFontOf(const _GDC& g, const LOGFONTA& lf)
{
    const std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
    const auto found = g.keptFonts.find(key);
    if (found != g.keptFonts.end())
        return &found->second;
    // Tested after the lookup, so a full set still serves the fonts it has.
    if (g.keptFonts.size() >= kMostKeptFonts)
        return nullptr;
    KeptFont k;
    // Each step needs the one before it, so a null font below covers failure of all three.
    k.holder = CreateCompatibleDC(g.hdc);
    k.bitmap = k.holder ? CreateCompatibleBitmap(g.hdc, 1, 1) : nullptr;
    k.font = k.bitmap ? CreateFontIndirectA(&lf) : nullptr;
    if (!k.font) {
        if (k.bitmap)
            DeleteObject(k.bitmap);
        if (k.holder)
            DeleteDC(k.holder);
        return nullptr;
    }
    SelectObject(k.holder, k.bitmap);
    SelectObject(k.holder, k.font);
    return &g.keptFonts.emplace(key, k).first->second;
}

// Whether a measuring font may stay selected on the measuring device between calls.
bool OwnsMeasureDC(const _GDC& g)
{
    return g.measureDC || g.release == GdcRelease::DeleteDC;
}

} // namespace

FontSelection::FontSelection(HDC hdc, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                             int escapement)
    : m_hdc(hdc), m_font(nullptr), m_old(nullptr), m_owned(true)
{
    const LOGFONTA lf = MakeLogFont(face, height, pitchAndFamily, attributes, escapement);
    m_font = CreateFontIndirectA(&lf);
    if (m_font)
        m_old = SelectObject(hdc, m_font);
}

FontSelection::FontSelection(_GDC& g, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                             int escapement, bool keepable)
    : m_hdc(g.hdc), m_font(nullptr), m_old(nullptr), m_owned(true)
{
    const LOGFONTA lf = MakeLogFont(face, height, pitchAndFamily, attributes, escapement);
    if (keepable && KeepsSelection(g)) {
        if (const KeptFont* kept = KeptFontOf(g, lf))
            m_font = kept->font;
    }
    // Also reached when the batch could not supply a font. The previous font put back later may
    // then be a kept one.
    if (!m_font) {
        m_font = CreateFontIndirectA(&lf);
        if (m_font)
            m_old = SelectObject(m_hdc, m_font);
        return;
    }
    // A kept font stays selected for the batch's next text; the device's own waits in keptOldFont.
    m_owned = false;
    const HGDIOBJ current = GetCurrentObject(m_hdc, OBJ_FONT);
    if (current == m_font)
        return;
    if (!g.keptOldFont) {
        // The measuring font may wait selected here too: the device's own font goes back at the end.
        ReleaseMeasureFont(g);
        // Read again, because current may be the measuring font just deleted.
        g.keptOldFont = GetCurrentObject(m_hdc, OBJ_FONT);
    }
    SelectObject(m_hdc, m_font);
}

FontSelection::~FontSelection()
{
    if (m_font && m_owned) {
        SelectObject(m_hdc, m_old);
        DeleteObject(m_font);
    }
}

void ReleaseKeptFonts(_GDC& g)
{
    if (g.keptOldFont) {
        SelectObject(g.hdc, g.keptOldFont);
        g.keptOldFont = nullptr;
    }
    // Pointers to kept fonts, such as a MeasuringFont's m_batch, dangle after this loop and the
    // clear.
    for (auto& entry : g.keptFonts) {
        // The context goes first, which lets go of its font and bitmap.
        const KeptFont& k = entry.second;
        DeleteDC(k.holder);
        DeleteObject(k.font);
        DeleteObject(k.bitmap);
    }
    g.keptFonts.clear();
}

// Measures with escapement 0 whatever the angle of drawing, so text drawn rotated in a batch takes
// two kept fonts.
MeasuringFont::MeasuringFont(const _GDC& g, const char* face, double height, BYTE pitchAndFamily, DWORD attributes)
    : m_dc(MeasureDC(g)), m_kept(nullptr), m_batch(nullptr)
{
    if (KeepsSelection(g) && (m_batch = KeptFontOf(g, MakeLogFont(face, height, pitchAndFamily, attributes, 0)))) {
        m_dc = m_batch->holder;
        return;
    }
    const HDC dc = m_dc;
    if (!OwnsMeasureDC(g)) {
        m_own.emplace(dc, face, height, pitchAndFamily, attributes);
        return;
    }
    const LOGFONTA lf = MakeLogFont(face, height, pitchAndFamily, attributes, 0);
    // The font must still be selected as well as equal, since something else may have been
    // selected on the device since.
    if (g.measureFont && GetCurrentObject(dc, OBJ_FONT) == g.measureFont &&
        std::memcmp(&lf, &g.measureLogFont, sizeof lf) == 0) {
        m_kept = &g;
        return;
    }
    ReleaseMeasureFont(g);
    HFONT font = CreateFontIndirectA(&lf);
    if (!font)
        return;
    g.measureOldFont = SelectObject(dc, font);
    g.measureFont = font;
    g.measureLogFont = lf;
    g.measureMetricsRead = false;
    m_kept = &g;
}

bool MeasuringFont::GetMetrics(TEXTMETRICA* out) const
{
    if (!ok())
        return false;
    // A font selected only for this object has no cache and is read each time. A failed read
    // leaves the flag unset, so the next call tries again.
    bool* read = m_batch ? &m_batch->metricsRead : m_kept ? &m_kept->measureMetricsRead : nullptr;
    TEXTMETRICA* metrics = m_batch ? &m_batch->metrics : m_kept ? &m_kept->measureMetrics : nullptr;
    if (!read)
        return ::GetTextMetricsA(m_dc, out) != FALSE;
    if (!*read) {
        if (!::GetTextMetricsA(m_dc, metrics))
            return false;
        *read = true;
    }
    *out = *metrics;
    return true;
}

void ReleaseMeasureFont(const _GDC& g)
{
    if (!g.measureFont)
        return;
    const HDC dc = MeasureDC(g);
    // A different font selected in the meantime is left in place.
    if (dc && GetCurrentObject(dc, OBJ_FONT) == g.measureFont)
        SelectObject(dc, g.measureOldFont);
    DeleteObject(g.measureFont);
    g.measureFont = g.measureOldFont = nullptr;
    g.measureMetricsRead = false;
}

tagGMAT2 TextFrame(const _GDC& g, const tagGPOINT& anchor)
{
    const tagGMAT2 device = DeviceMatrix(g);
    // Undoes an upward y axis of the device matrix, so the frame's y runs down the device. With fy
    // -1 and the anchor at (10, 20), frame point (3, 5) is page point (13, 15).
    const double fy = device.m22 < 0 ? -1 : 1;
    return Multiply(tagGMAT2{1, 0, 0, fy, anchor.x, anchor.y}, FullMatrix(g));
}

} // namespace ima
