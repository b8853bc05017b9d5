#include "GdcFont.h"
#include <cmath>
#include <cstring>

namespace ima {

namespace {

LOGFONTA MakeLogFont(const char* face, double height, BYTE pitchAndFamily, DWORD attributes, int escapement)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = -LONG(std::max(1L, std::lround(height)));
    lf.lfEscapement = lf.lfOrientation = escapement;
    const DWORD weight = attributes & IMA_TEXT_WEIGHT_MASK;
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

bool OwnsMeasureDC(const _GDC& g)
{
    return g.measureDC || g.release == GdcRelease::DeleteDC;
}

} // namespace

FontSelection::FontSelection(HDC hdc, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                             int escapement)
    : m_hdc(hdc), m_font(nullptr), m_old(nullptr)
{
    const LOGFONTA lf = MakeLogFont(face, height, pitchAndFamily, attributes, escapement);
    m_font = CreateFontIndirectA(&lf);
    if (m_font)
        m_old = SelectObject(hdc, m_font);
}

FontSelection::~FontSelection()
{
    if (m_font) {
        SelectObject(m_hdc, m_old);
        DeleteObject(m_font);
    }
}

MeasuringFont::MeasuringFont(const _GDC& g, const char* face, double height, BYTE pitchAndFamily, DWORD attributes)
    : m_dc(MeasureDC(g)), m_kept(nullptr)
{
    const HDC dc = m_dc;
    if (!OwnsMeasureDC(g)) {
        m_own.emplace(dc, face, height, pitchAndFamily, attributes);
        return;
    }
    const LOGFONTA lf = MakeLogFont(face, height, pitchAndFamily, attributes, 0);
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
    if (!m_kept)
        return ::GetTextMetricsA(m_dc, out) != FALSE;
    if (!m_kept->measureMetricsRead) {
        if (!::GetTextMetricsA(m_dc, &m_kept->measureMetrics))
            return false;
        m_kept->measureMetricsRead = true;
    }
    *out = m_kept->measureMetrics;
    return true;
}

void ReleaseMeasureFont(const _GDC& g)
{
    if (!g.measureFont)
        return;
    const HDC dc = MeasureDC(g);
    if (dc && GetCurrentObject(dc, OBJ_FONT) == g.measureFont)
        SelectObject(dc, g.measureOldFont);
    DeleteObject(g.measureFont);
    g.measureFont = g.measureOldFont = nullptr;
    g.measureMetricsRead = false;
}

tagGMAT2 TextFrame(const _GDC& g, const tagGPOINT& anchor)
{
    const tagGMAT2 device = DeviceMatrix(g);
    const double fy = device.m22 < 0 ? -1 : 1;
    return Multiply(tagGMAT2{1, 0, 0, fy, anchor.x, anchor.y}, FullMatrix(g));
}

} // namespace ima
