// Fonts of the text and marker primitives. Internal to the library.
#pragma once
#include <windows.h>
#include <optional>
#include "GdcState.h"

namespace ima {

// A font of the face and em height (logical units) selected into a device context for the
// lifetime of the object.
class FontSelection {
public:
    FontSelection(HDC hdc, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                  int escapement = 0);
    // On the context's device. A keepable font (one the device does not turn by a world
    // transform) is kept for the later texts of a batch that keeps its selection, and stays
    // selected until another is: the device makes each new font, each new size or turn, in
    // more time than a text takes to draw.
    FontSelection(_GDC& g, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                  int escapement, bool keepable);
    ~FontSelection();
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;
    bool ok() const { return m_font != nullptr; }

private:
    HDC m_hdc;
    HFONT m_font;
    HGDIOBJ m_old;
    bool m_owned;
};

// Frees the fonts a batch kept.
void ReleaseKeptFonts(_GDC& g);

// The font that measures texts on the context's measuring device context. A context the object
// created keeps it selected from one measure to the next while it stays the same, for selecting
// a font costs more than measuring with it; on others it is selected for the object's lifetime.
// Within a batch that keeps its selection, texts are measured on the kept font's own context,
// which leaves the device's selection to the texts drawn.
class MeasuringFont {
public:
    MeasuringFont(const _GDC& g, const char* face, double height, BYTE pitchAndFamily, DWORD attributes);
    bool ok() const { return m_own ? m_own->ok() : (m_kept != nullptr || m_batch != nullptr); }
    // The device context the font measures on.
    HDC dc() const { return m_dc; }
    // The font's metrics on the measuring context.
    bool GetMetrics(TEXTMETRICA* out) const;

private:
    std::optional<FontSelection> m_own;
    HDC m_dc;
    const _GDC* m_kept;
    KeptFont* m_batch;
};

// Local text frame at an anchor: x along the text, y downwards on the page (upwards on
// mappings that turn y upside down).
tagGMAT2 TextFrame(const _GDC& g, const tagGPOINT& anchor);

} // namespace ima
