// Device helpers of the drawing primitives: points to pixels, pens, brushes, world
// transforms. Internal to the library.
#pragma once
#include <windows.h>
#include <vector>
#include "GdcState.h"

namespace ima {

// Wider than any real line on a screen or page; the device strokes a wide pen in time that grows
// with its width, so a damaged width drawn whole would take seconds a line. Pens are held to it.
constexpr double kMostPenPixels = 8192;

// A Windows or enhanced metafile being recorded: a device without a surface.
bool IsRecording(HDC hdc);
// The device's surface in device pixels: a window's client area, a memory context's bitmap, a
// printer's page. False for a recording and when it cannot be read.
bool DeviceSurface(HDC hdc, RECT& surface);

// Whether a glyph or marker of this height in device pixels is drawn. The device rasterizes a
// glyph whole, in time that grows with its area, however little of it shows: past four times
// the longer side of the surface (a zoomed view, a tiled poster's sheet) too little shows for
// that time, and a damaged size would take seconds. Up to 1,024 pixels any device draws a glyph
// in a few milliseconds; a recording holds heights of 16 bits.
bool GlyphFitsDevice(const _GDC& g, double devicePixels);

// The rows the device points of a primitive span; known unless some point was out of range.
struct DeviceRows {
    bool known = false;
    LONG top = 0, bottom = 0;
};

// The points mapped through m and rounded to pixels, with the rows they span when asked for.
void ToDevice(const tagGMAT2& m, const tagGPOINT* points, size_t count, POINT* out, DeviceRows* rows = nullptr);
std::vector<POINT> ToDevice(const tagGMAT2& m, const tagGPOINT* points, size_t count);
// Into the context's own buffer, valid until the next call.
const POINT* ToDevice(_GDC& g, const tagGMAT2& m, const tagGPOINT* points, size_t count,
                      DeviceRows* rows = nullptr);

// The device's clip box, kept from one primitive of a batch to the next until the clip
// changes or the device is handed out; false when the device has none to give.
bool ClipBox(_GDC& g, RECT& box);

// Selects the context's pen and brush (or a null brush) and restores the device on exit.
// The context keeps its pen and brush for the next selection. Within a batch on a screen or
// memory device they stay selected instead, until the batch ends or the device is handed out.
class GdiSelection {
public:
    // m is the primitive's page-to-device matrix, FullMatrix(g).
    GdiSelection(_GDC& g, const tagGMAT2& m, bool fill);
    // A solid pen and brush of given colours, the pen one pixel wide.
    GdiSelection(_GDC& g, COLORREF pen, COLORREF brush);
    ~GdiSelection();
    GdiSelection(const GdiSelection&) = delete;
    GdiSelection& operator=(const GdiSelection&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_oldPen, m_oldBrush, m_pen, m_brush;
    bool m_owned;  // m_pen and m_brush are the selection's own, not the context's
    bool m_kept;   // left selected for the batch
    bool m_resetBkMode;
};

// Sets a world transform on the device for the lifetime of the scope; when not wanted, or
// without world transforms on the device (Windows metafiles), it does nothing and active()
// is false.
class WorldTransform {
public:
    WorldTransform(_GDC& g, const tagGMAT2& m, bool wanted = true);
    ~WorldTransform();
    bool active() const { return m_active; }

private:
    HDC m_hdc;
    bool m_active;
};

// Number of segments for a curve whose device perimeter is about the given length.
int CurveSegments(double devicePerimeter);

// Whether the pen selected by g has a pattern (a GDI dash style or dashes of its own).
bool Patterned(const _GDC& g);

// The device walks a patterned pen (a GDI dash style or dashes of its own) dash by dash, over
// the whole line whether it is seen or not. For the pen selected by g, the parts of the line
// within reach of the device's surface, each begun a whole number of pattern periods before it
// comes within reach, so that the pattern falls as over the whole line. False when the pen has
// no pattern or the whole line lies within reach: then it is drawn as it is.
bool CutPatternedLine(const _GDC& g, const POINT* points, size_t count, bool closed,
                      std::vector<std::vector<POINT>>& runs);

} // namespace ima
