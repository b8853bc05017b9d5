#include "GdcFont.h"
#include <cmath>
#include <cstring>

namespace ima {

FontSelection::FontSelection(HDC hdc, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                             int escapement)
    : m_hdc(hdc), m_font(nullptr), m_old(nullptr)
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

tagGMAT2 TextFrame(const _GDC& g, const tagGPOINT& anchor)
{
    const tagGMAT2 device = DeviceMatrix(g);
    const double fy = device.m22 < 0 ? -1 : 1;
    return Multiply(tagGMAT2{1, 0, 0, fy, anchor.x, anchor.y}, FullMatrix(g));
}

} // namespace ima
