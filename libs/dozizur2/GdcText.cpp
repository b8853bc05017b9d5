// Text output and measuring of CGDC. Multi-line texts hold braces and backslashes escaped by a
// backslash. Lines are laid out in the local text frame in page units; the device draws them
// through a world transform (or, on Windows metafiles, with the font turned by its
// escapement). Fonts are measured at their page height.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "GDC.h"
#include "GdcDevice.h"
#include "GdcFont.h"

namespace {

// Measure fills this and Draw places the lines from it; widths[i] belongs to lines[i]. Lengths are
// those of the font at its page height, before any transform.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<double> widths;
    double ascent = 0, descent = 0, lineHeight = 0, maxWidth = 0;
    _IMAMETRICS metrics = {};
};

// Texts of the map's text objects keep braces and backslashes escaped by a backslash; a
// backslash before anything else stands for itself.
std::string Unescape(const char* text, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Both characters of a pair are consumed at once, so an escaped backslash cannot escape
        // the brace after it. A lone backslash at the end is kept.
        if (text[i] == '\\' && i + 1 < n && (text[i + 1] == '\\' || text[i + 1] == '{' || text[i + 1] == '}'))
            ++i;
        out += text[i];
    }
    return out;
}

// A negative count reads up to the terminator. The result holds at least one line, even for empty
// text, and Bounds relies on that when it subtracts 1 from the unsigned line count.
std::vector<std::string> SplitLines(const char* text, int count, bool multiLine)
{
    const size_t n = count < 0 ? std::strlen(text) : size_t(count);
    std::vector<std::string> lines;
    if (!multiLine) {
        lines.emplace_back(text, n);
        return lines;
    }
    size_t start = 0;
    // Running on to i == n stores the last line, which has no newline after it. "a\r\nb\n"
    // therefore gives "a", "b" and an empty third line.
    for (size_t i = 0; i <= n; ++i) {
        if (i == n || text[i] == '\n') {
            size_t end = i;
            if (end > start && text[end - 1] == '\r')
                --end;
            lines.push_back(Unescape(text + start, end - start));
            start = i + 1;
        }
    }
    return lines;
}

// May leave out partly filled when it fails, so callers use the layout only after success.
bool Measure(const _GDC* g, const char* text, int count, bool multiLine, TextLayout& out)
{
    if (!g || !text)
        return false;
    if (!ima::MeasureDC(*g))
        return false;
    const GdcAttributes& a = g->cur;
    ima::MeasuringFont font(*g, a.face, a.textHeight, a.pitchAndFamily, a.textAttributes);
    TEXTMETRICA tm;
    if (!font.GetMetrics(&tm))
        return false;
    const HDC dc = font.dc();
    out.metrics = _IMAMETRICS{a.textHeight,       double(tm.tmHeight),        double(tm.tmAscent),
                              double(tm.tmDescent), double(tm.tmInternalLeading), double(tm.tmExternalLeading),
                              double(tm.tmAveCharWidth), double(tm.tmMaxCharWidth)};
    out.ascent = tm.tmAscent;
    out.descent = tm.tmDescent;
    out.lineHeight = tm.tmHeight + tm.tmExternalLeading;
    out.lines = SplitLines(text, count, multiLine);
    for (const std::string& line : out.lines) {
        SIZE size = {0, 0};
        // An empty line skips the device call and keeps width 0, yet still takes up its line
        // height.
        if (!line.empty() && !GetTextExtentPoint32A(dc, line.data(), int(line.size()), &size))
            return false;
        out.widths.push_back(size.cx);
        out.maxWidth = std::max(out.maxWidth, double(size.cx));
    }
    return true;
}

// Bounds relative to the first line's left baseline, y upwards.
tagGRECT Bounds(const TextLayout& t)
{
    // With ascent 10, descent 3 and line height 14, three lines reach from 10 down to -(3 + 28) =
    // -31.
    const double extra = (t.lines.size() - 1) * t.lineHeight;
    return tagGRECT{0, t.ascent, t.maxWidth, -(t.descent + extra)};
}

// The bounds serve the vertical alignment only; horizontal alignment uses the measured line
// widths.
BOOL Draw(_GDC& g, const tagGPOINT& anchor, const TextLayout& t, const tagGRECT& bounds)
{
    const GdcAttributes& a = g.cur;
    const WORD align = a.textAlign;
    // First baseline in the local frame (y down) from the vertical alignment.
    double baseline = 0;
    // The bounds count y upwards and the baseline downwards, so a bound used unchanged as the
    // baseline brings that edge onto the anchor. For bounds 10 to -31, top puts the first baseline
    // 10 below the anchor, bottom 31 above it and centre 10.5 above it.
    switch (align & 0xFF) {
    case IMA_ALIGN_TOP: baseline = bounds.top; break;
    case IMA_ALIGN_BOTTOM: baseline = bounds.bottom; break;
    case IMA_ALIGN_VCENTER: baseline = (bounds.top + bounds.bottom) / 2; break;
    default: break;
    }
    const tagGMAT2 frame = ima::TextFrame(g, anchor);
    // Text whose glyphs do not fit the device is skipped and reported as success.
    if (!ima::GlyphFitsDevice(g, a.textHeight * ima::LongestStretch(frame)))
        return TRUE;
    ::SetTextColor(g.hdc, a.textColor);
    SetTextAlign(g.hdc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    SetBkMode(g.hdc, TRANSPARENT);

    // Turns and uniform scales go into the font (escapement); others need the world transform.
    const bool similarity = frame.m11 == frame.m22 && frame.m12 == -frame.m21;
    // Set up before the font, because whether it is active decides the font's height and turn as
    // well as the coordinates of the lines.
    ima::WorldTransform world(g, frame, !similarity);
    const double scale = ima::LinearScale(frame);
    // Escapement is in tenths of a degree counterclockwise while device y runs down, hence the
    // minus sign: m11 = 0 and m12 = -1, text running up the page, give 900.
    const int escapement = world.active() ? 0 : int(std::lround(std::atan2(-frame.m12, frame.m11) * 1800 / M_PI));
    // Without a world transform the font carries the scale itself: height 12 under a scale of 2 is
    // selected as 24.
    ima::FontSelection font(g, a.face, world.active() ? a.textHeight : a.textHeight * scale,
                            a.pitchAndFamily, a.textAttributes, escapement, !world.active());
    if (!font.ok())
        return FALSE;
    BOOL ok = TRUE;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        const std::string& line = t.lines[i];
        double x = 0;
        // Each line is aligned by its own width: one 40 wide starts at -20 when centred and at -40
        // when right-aligned.
        switch (align & 0xFF00) {
        case IMA_ALIGN_CENTER: x = -t.widths[i] / 2; break;
        case IMA_ALIGN_RIGHT: x = -t.widths[i]; break;
        default: break;
        }
        const tagGPOINT local = {x, baseline + i * t.lineHeight};
        // The world transform would map the point itself; otherwise it is mapped here, so that
        // line offsets turn and scale with the frame.
        const tagGPOINT at = world.active() ? local : ima::Apply(frame, local);
        if (!line.empty())
            ok = ::TextOutA(g.hdc, int(std::lround(at.x)), int(std::lround(at.y)), line.data(), int(line.size())) && ok;
    }
    return ok;
}

} // namespace

// The text is drawn as one line, with newlines, braces and backslashes passed on as they stand.
BOOL CGDC::TextOutA(const tagGPOINT& point, const char* text, int count)
{
    TextLayout t;
    if (!m_hGDC || !m_hGDC->hdc || !Measure(m_hGDC, text, count, false, t))
        return FALSE;
    return Draw(*m_hGDC, point, t, Bounds(t));
}

// Bounds given by the caller replace the text's own in the vertical alignment; the lines are still
// measured here.
BOOL CGDC::MTXTextOut(const tagGPOINT& point, const char* text, const tagGRECT* bounds)
{
    TextLayout t;
    if (!m_hGDC || !m_hGDC->hdc || !Measure(m_hGDC, text, -1, true, t))
        return FALSE;
    return Draw(*m_hGDC, point, t, bounds ? *bounds : Bounds(t));
}

BOOL CGDC::MTXGetTextExtent(const char* text, tagGPOINT& size) const
{
    TextLayout t;
    if (!Measure(m_hGDC, text, -1, true, t))
        return FALSE;
    const tagGRECT b = Bounds(t);
    // The bounds have y upwards, so the height is top minus bottom: 10 to -31 gives 41.
    size = tagGPOINT{b.right - b.left, b.top - b.bottom};
    return TRUE;
}

BOOL CGDC::MTXGetTextBounds(const char* text, tagGRECT& bounds, int* lineCount) const
{
    TextLayout t;
    if (!Measure(m_hGDC, text, -1, true, t))
        return FALSE;
    bounds = Bounds(t);
    if (lineCount)
        *lineCount = int(t.lines.size());
    return TRUE;
}

// Measures once for both results, which therefore agree.
BOOL CGDC::MTXGetTextExtentAndBounds(const char* text, tagGPOINT& size, tagGRECT& bounds) const
{
    TextLayout t;
    if (!Measure(m_hGDC, text, -1, true, t))
        return FALSE;
    bounds = Bounds(t);
    size = tagGPOINT{bounds.right - bounds.left, bounds.top - bounds.bottom};
    return TRUE;
}

BOOL CGDC::GetTextExtent(const char* text, tagGPOINT& size) const
{
    TextLayout t;
    if (!Measure(m_hGDC, text, -1, false, t))
        return FALSE;
    // The height leaves out the external leading, which lineHeight includes.
    size = tagGPOINT{t.maxWidth, t.ascent + t.descent};
    return TRUE;
}

BOOL CGDC::GetTextMetricsA(_IMAMETRICS& metrics) const
{
    TextLayout t;
    // Empty text is enough, since the metrics are filled in before the lines are measured.
    if (!Measure(m_hGDC, "", 0, false, t))
        return FALSE;
    metrics = t.metrics;
    return TRUE;
}
