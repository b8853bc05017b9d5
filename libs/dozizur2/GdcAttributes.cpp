// Attribute setters and getters of CGDC. Without a handle the setters do nothing and the
// getters answer the defaults.
#include <algorithm>
#include <cstring>
#include "GDC.h"
#include "GdcState.h"

namespace {

const GdcAttributes& Defaults()
{
    // Built on the first call and kept until the program ends, so Attr can return a reference to
    // it.
    static const GdcAttributes defaults;
    return defaults;
}

// Lets a getter read one field without testing the handle itself. With a handle, the reference
// points into its live attributes and must not outlive it.
const GdcAttributes& Attr(const _GDC* g)
{
    return g ? g->cur : Defaults();
}

// The size counts the terminating zero: a name of 10 characters into 5 bytes copies 4, adds the
// zero and returns 4. The result is the copied length, so a caller cannot tell a cut name from one
// that just fits. The name itself must not be null; only the output is checked.
int CopyName(const char* name, char* out, int size)
{
    if (!out || size <= 0)
        return 0;
    const int n = std::min<int>(int(std::strlen(name)), size - 1);
    std::memcpy(out, name, n);
    out[n] = 0;
    return n;
}

// A null name is stored as an empty one. LF_FACESIZE is 32, so at most 31 characters are kept.
void StoreName(char (&dst)[LF_FACESIZE], const char* name)
{
    CopyName(name ? name : "", dst, LF_FACESIZE);
}

} // namespace

// Expands to a bare if with an unfinished assignment: the user supplies the operator and the
// value, which is evaluated only when there is a handle. An else written after it would bind to
// this if.
#define GDC_SET(field) \
    if (m_hGDC)        \
        m_hGDC->cur.field

// The line setters change stored values only, not the device. At the next primitive CachedPen
// compares them with the key of the cached pen and makes a new one if they differ.
void CGDC::SetLineColor(COLORREF color) { GDC_SET(lineColor) = color; }
COLORREF CGDC::GetLineColor() const { return Attr(m_hGDC).lineColor; }
// A negative width, or one that is not a number, becomes 0, because std::max keeps its first
// argument unless the second is greater. Width 0 gives a one-pixel pen at any scale.
void CGDC::SetLineWidth(double width) { GDC_SET(lineWidth) = std::max(0.0, width); }
double CGDC::GetLineWidth() const { return Attr(m_hGDC).lineWidth; }
// PS_INSIDEFRAME (6) lies past PS_NULL (5), so it becomes PS_SOLID like any other value out of
// range.
void CGDC::SetLineStyle(int style) { GDC_SET(lineStyle) = (style >= PS_SOLID && style <= PS_NULL) ? style : PS_SOLID; }
int CGDC::GetLineStyle() const { return Attr(m_hGDC).lineStyle; }

void CGDC::SetLineDashes(const double* lengths, int count)
{
    if (!m_hGDC)
        return;
    std::vector<double>& dashes = m_hGDC->cur.lineDashes;
    // Clearing before the check makes a null array or a count of 0 remove the dashes. A length of
    // -3 is stored as 0, which PenKey later raises to one device pixel.
    dashes.clear();
    if (lengths && count > 0)
        for (int i = 0; i < count; ++i)
            dashes.push_back(std::max(0.0, lengths[i]));
}

// Returns the number stored even when fewer fit: with 6 lengths and size 4 it writes 4 and returns
// 6. A null array writes nothing, so a caller can ask for the count first.
int CGDC::GetLineDashes(double* lengths, int size) const
{
    const std::vector<double>& dashes = Attr(m_hGDC).lineDashes;
    const int n = int(dashes.size());
    for (int i = 0; lengths && i < std::min(n, size); ++i)
        lengths[i] = dashes[size_t(i)];
    return n;
}

void CGDC::SetLineEndStyle(int end, int style)
{
    // The end is an array index, so anything but 0 or 1 is ignored, while an unknown style is
    // stored as no end at all.
    if (m_hGDC && (end == 0 || end == 1))
        m_hGDC->cur.lineEnd[end] = (style >= IMA_END_NONE && style <= IMA_END_DOT) ? style : IMA_END_NONE;
}

int CGDC::GetLineEndStyle(int end) const
{
    return (end == 0 || end == 1) ? Attr(m_hGDC).lineEnd[end] : IMA_END_NONE;
}

// A scale of 0 or below, or not a number, falls back to 1.0 rather than to 0 as widths and heights
// do.
void CGDC::SetLineEndScale(double scale) { GDC_SET(lineEndScale) = scale > 0 ? scale : 1.0; }
double CGDC::GetLineEndScale() const { return Attr(m_hGDC).lineEndScale; }

void CGDC::SetFillColor(COLORREF color) { GDC_SET(fillColor) = color; }
COLORREF CGDC::GetFillColor() const { return Attr(m_hGDC).fillColor; }
void CGDC::SetFillBackColor(COLORREF color) { GDC_SET(fillBackColor) = color; }
COLORREF CGDC::GetFillBackColor() const { return Attr(m_hGDC).fillBackColor; }
void CGDC::SetFillBkMode(int mode) { GDC_SET(fillBkMode) = mode == TRANSPARENT ? TRANSPARENT : OPAQUE; }
int CGDC::GetFillBkMode() const { return Attr(m_hGDC).fillBkMode; }

// IMA_FILL_HOLLOW is kept as a valid style: MakeBrush returns null for it and GdiSelection then
// selects the stock null brush.
void CGDC::SetFillStyle(int style)
{
    GDC_SET(fillStyle) = (style >= IMA_FILL_HOLLOW && style <= IMA_FILL_PATTERN) ? style : IMA_FILL_SOLID;
}

int CGDC::GetFillStyle() const { return Attr(m_hGDC).fillStyle; }
void CGDC::SetFillHatch(int hatch) { GDC_SET(fillHatch) = (hatch >= HS_HORIZONTAL && hatch <= HS_DIAGCROSS) ? hatch : HS_HORIZONTAL; }
int CGDC::GetFillHatch() const { return Attr(m_hGDC).fillHatch; }

// Reads exactly 8 bytes, one per pattern row; null keeps the previous pattern. The bits show only
// while the fill style is IMA_FILL_PATTERN, which this call does not set.
void CGDC::SetFillPattern(const BYTE bits[8])
{
    if (m_hGDC && bits)
        std::memcpy(m_hGDC->cur.fillBits, bits, 8);
}

void CGDC::SetFillPatternOrg(const tagGPOINT& origin) { GDC_SET(fillOrg) = origin; }
void CGDC::GetFillPatternOrg(tagGPOINT& origin) const { origin = Attr(m_hGDC).fillOrg; }

void CGDC::SetTextFace(const char* face)
{
    if (m_hGDC)
        StoreName(m_hGDC->cur.face, face);
}

int CGDC::GetTextFaceA(char* face, int size) const { return CopyName(Attr(m_hGDC).face, face, size); }
void CGDC::SetTextHeight(double height) { GDC_SET(textHeight) = std::max(0.0, height); }
double CGDC::GetTextHeight() const { return Attr(m_hGDC).textHeight; }
void CGDC::SetTextPitchAndFamily(BYTE pitchAndFamily) { GDC_SET(pitchAndFamily) = pitchAndFamily; }
BYTE CGDC::GetTextPitchAndFamily() const { return Attr(m_hGDC).pitchAndFamily; }
void CGDC::SetTextAttributes(DWORD attributes) { GDC_SET(textAttributes) = attributes; }
DWORD CGDC::GetTextAttributes() const { return Attr(m_hGDC).textAttributes; }
void CGDC::SetTextColor(COLORREF color) { GDC_SET(textColor) = color; }
COLORREF CGDC::GetTextColor() const { return Attr(m_hGDC).textColor; }
void CGDC::SetTextAlignment(WORD alignment) { GDC_SET(textAlign) = alignment; }
WORD CGDC::GetTextAlignment() const { return Attr(m_hGDC).textAlign; }

void CGDC::SetMarkerFace(const char* face)
{
    if (m_hGDC)
        StoreName(m_hGDC->cur.markerFace, face);
}

int CGDC::GetMarkerFace(char* face, int size) const { return CopyName(Attr(m_hGDC).markerFace, face, size); }
void CGDC::SetMarkerCode(UINT code) { GDC_SET(markerCode) = code; }
UINT CGDC::GetMarkerCode() const { return Attr(m_hGDC).markerCode; }
void CGDC::SetMarkerSize(double size) { GDC_SET(markerSize) = std::max(0.0, size); }
double CGDC::GetMarkerSize() const { return Attr(m_hGDC).markerSize; }
void CGDC::SetMarkerColor(COLORREF color) { GDC_SET(markerColor) = color; }
COLORREF CGDC::GetMarkerColor() const { return Attr(m_hGDC).markerColor; }
void CGDC::SetMarkerLineColor(COLORREF color) { GDC_SET(markerLineColor) = color; }
COLORREF CGDC::GetMarkerLineColor() const { return Attr(m_hGDC).markerLineColor; }

#undef GDC_SET
