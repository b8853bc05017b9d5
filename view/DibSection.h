// Off-screen rendering: CDibSection holds a memory device context with a DIB section selected
// into it; CGLDib adds an OpenGL pixel format, a logical palette when the format needs one, and a
// rendering context made current on that device context.
#pragma once
#include <windows.h>

class CDibSection
{
public:
    CDibSection() = default;
    virtual ~CDibSection();

    // A memory DC compatible with the screen and a bottom-up DIB section selected into it.
    // Failures are reported and thrown (the framework's user exception).
    void Create(int width, int height, int bitsPerPixel);
    // The palette's entries become the DIB's colour table.
    void SetPalette(HPALETTE palette);

    HDC GetDC() const { return m_hDC; }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    void* GetBits() const { return m_pBits; }

protected:
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOldBitmap = NULL;
    void* m_pBits = NULL;
    HDC m_hDC = NULL;

private:
    CDibSection(const CDibSection&) = delete;
    CDibSection& operator=(const CDibSection&) = delete;
};

class CGLDib : public CDibSection
{
public:
    CGLDib() = default;
    ~CGLDib() override;

    // The DIB section, its pixel format and palette, and a rendering context left current.
    void Create(int width, int height, int colorBits, int stencilBits);

    HGLRC GetRC() const { return m_hRC; }
    HPALETTE GetPalette() const { return m_hPalette; }

protected:
    HGLRC m_hRC = NULL;
    HPALETTE m_hPalette = NULL;
};

// The entries of the palette an OpenGL pixel format asks for: 2^colorBits entries from the
// channels' bit fields; the 8-bit 3-3-2 layout gets the twelve system colours. FALSE (and nothing
// written) for more than 8 colour bits. entries holds 256.
BOOL BuildGLPaletteEntries(const PIXELFORMATDESCRIPTOR& pfd, PALETTEENTRY* entries, int* count);

// Reads a 24-bit DIB pixel as red, green, blue; the order of the bytes was found by rendering a
// known colour (see DetectGLRedFirst).
COLORREF GetDib24Pixel(const void* bits, int width, int height, int x, int y, BOOL redFirst);
// TRUE when OpenGL writes red in the first byte of a DIB pixel of that many bits (24 or 32) on
// this system; found once for each by rendering a known colour.
BOOL DetectGLRedFirst(int bitsPerPixel = 24);
