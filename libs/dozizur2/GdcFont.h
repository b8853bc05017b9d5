// Fonts of the text and marker primitives. Internal to the library.
#pragma once
#include <windows.h>
#include "GdcState.h"

namespace ima {

// A font of the face and em height (logical units) selected into a device context for the
// lifetime of the object.
class FontSelection {
public:
    FontSelection(HDC hdc, const char* face, double height, BYTE pitchAndFamily, DWORD attributes,
                  int escapement = 0);
    ~FontSelection();
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;
    bool ok() const { return m_font != nullptr; }

private:
    HDC m_hdc;
    HFONT m_font;
    HGDIOBJ m_old;
};

// Local text frame at an anchor: x along the text, y downwards on the page (upwards on
// mappings that turn y upside down).
tagGMAT2 TextFrame(const _GDC& g, const tagGPOINT& anchor);

} // namespace ima
