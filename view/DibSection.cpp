// The DIB section with its memory DC, and the OpenGL rendering context on it.
#include "DibSection.h"
#include "core/services/error.h"
#include <GL/gl.h>
#include <cstring>

namespace {

const BYTE CHANNEL_1BIT[2] = {0, 255};
const BYTE CHANNEL_2BIT[4] = {0, 85, 170, 255};
const BYTE CHANNEL_3BIT[8] = {0, 36, 73, 109, 146, 182, 219, 255};

// Extracts one channel's bit field from a pixel index and widens it to 0..255. With the 3-3-2
// layout, index 197 (binary 11000101) gives red field 5, so 182, green field 0, so 0, and blue
// field 3, so 255. A channel of 0 bits, or of more than 3, comes out as 0.
BYTE ChannelValue(int index, int shift, int bits)
{
    int field = (index >> shift) & ((1 << bits) - 1);
    switch (bits) {
    case 1: return CHANNEL_1BIT[field];
    case 2: return CHANNEL_2BIT[field];
    case 3: return CHANNEL_3BIT[field];
    default: return 0;
    }
}

struct SystemColorEntry
{
    int index;
    BYTE r, g, b;
};

const SystemColorEntry SYSTEM_COLORS[12] = {
    {3, 128, 0, 0},      {24, 0, 128, 0},      {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},   {88, 0, 128, 128},    {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128}};

// The text takes the place where another throw here passes a printf-style format, so keep percent
// signs out of it.
[[noreturn]] void Fail(const char* text)
{
    THROW_ERROR(0, text);
}

}  // namespace

BOOL BuildGLPaletteEntries(const PIXELFORMATDESCRIPTOR& pfd, PALETTEENTRY* entries, int* count)
{
    if (pfd.cColorBits > 8)
        return FALSE;
    // At most 1 << 8 = 256 entries, which is why callers supply room for 256.
    int n = 1 << pfd.cColorBits;
    for (int i = 0; i < n; ++i) {
        entries[i].peRed = ChannelValue(i, pfd.cRedShift, pfd.cRedBits);
        entries[i].peGreen = ChannelValue(i, pfd.cGreenShift, pfd.cGreenBits);
        entries[i].peBlue = ChannelValue(i, pfd.cBlueShift, pfd.cBlueBits);
        entries[i].peFlags = 0;
    }
    // The indices in SYSTEM_COLORS fit only this exact layout. Entry 173, for example, computes to
    // 182, 182, 170 and is replaced by 192, 192, 192.
    if (pfd.cColorBits == 8 && pfd.cRedBits == 3 && pfd.cRedShift == 0 && pfd.cGreenBits == 3 &&
        pfd.cGreenShift == 3 && pfd.cBlueBits == 2 && pfd.cBlueShift == 6) {
        for (const SystemColorEntry& c : SYSTEM_COLORS)
            entries[c.index] = {c.r, c.g, c.b, 0};
    }
    *count = n;
    return TRUE;
}

CDibSection::~CDibSection()
{
    // GDI does not delete a bitmap that is still selected into a DC, so the original one goes back
    // first. The null tests let this run after a Create that threw half-way.
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    if (m_hDC)
        DeleteDC(m_hDC);
}

// Call it once per object, as the handles are overwritten without releasing earlier ones.
void CDibSection::Create(int width, int height, int bitsPerPixel)
{
    m_hDC = CreateCompatibleDC(NULL);
    if (!m_hDC)
        Fail("CreateCompatibleDC failed");
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height makes the rows bottom-up, the order GetDib24Pixel counts on.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    m_hBitmap = CreateDIBSection(m_hDC, &info, DIB_PAL_COLORS, &m_pBits, NULL, 0);
    if (!m_hBitmap)
        Fail("CreateDIBSection failed");
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
}

// Needs Create first, because the colour table belongs to the DIB selected into the DC. RGBQUAD
// starts with blue, hence the swapped channels.
void CDibSection::SetPalette(HPALETTE palette)
{
    PALETTEENTRY entries[256];
    UINT count = GetPaletteEntries(palette, 0, 256, entries);
    RGBQUAD table[256];
    for (UINT i = 0; i < count; ++i)
        table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    SetDIBColorTable(m_hDC, 0, count, table);
}

CGLDib::~CGLDib()
{
    // The context must go while its DC still exists; the base destructor deletes the DC
    // afterwards. The palette was only copied into the colour table, never selected, so it can be
    // deleted directly.
    if (m_hRC) {
        wglMakeCurrent(NULL, NULL);
        wglDeleteContext(m_hRC);
    }
    if (m_hPalette)
        DeleteObject(m_hPalette);
}

void CGLDib::Create(int width, int height, int colorBits, int stencilBits)
{
    // The bitmap has to be in the DC before a pixel format is chosen, since the format applies to
    // that bitmap.
    CDibSection::Create(width, height, colorBits);
    PIXELFORMATDESCRIPTOR pfd;
    std::memset(&pfd, 0, sizeof pfd);
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = (BYTE)colorBits;
    pfd.cDepthBits = 16;
    pfd.cStencilBits = (BYTE)stencilBits;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(m_hDC, &pfd);
    if (!format)
        Fail("ChoosePixelFormat failed");
    if (!SetPixelFormat(m_hDC, format, &pfd))
        Fail("SetPixelFormat failed");

    // ChoosePixelFormat returns only the nearest match, so the format really set is read back to
    // learn whether it needs a palette.
    int current = GetPixelFormat(m_hDC);
    if (!current)
        THROW_ERROR(-1);
    PIXELFORMATDESCRIPTOR actual;
    DescribePixelFormat(m_hDC, current, sizeof actual, &actual);
    if (actual.dwFlags & PFD_NEED_PALETTE) {
        // LOGPALETTE already contains one entry; 255 more make the 256 an 8-bit format can fill.
        struct {
            LOGPALETTE header;
            PALETTEENTRY more[255];
        } palette;
        int count = 0;
        if (!BuildGLPaletteEntries(actual, palette.header.palPalEntry, &count))
            THROW_ERROR(-1);
        palette.header.palVersion = 0x300;
        palette.header.palNumEntries = (WORD)count;
        m_hPalette = CreatePalette(&palette.header);
        SetPalette(m_hPalette);
    }

    m_hRC = wglCreateContext(m_hDC);
    if (!m_hRC)
        Fail("wglCreateContext Failed");
    if (!wglMakeCurrent(m_hDC, m_hRC))
        THROW_ERROR(0, "Unable to make rendering context current.  Error code=%08x", (unsigned)GetLastError());
}

COLORREF GetDib24Pixel(const void* bits, int width, int height, int x, int y, BOOL redFirst)
{
    // Rows are padded to a multiple of 4 bytes: width 5 takes 15 bytes, stride 16. With height 4,
    // y = 0 is the top line and lies in stored row 3.
    int stride = (width * 3 + 3) & ~3;
    const BYTE* p = static_cast<const BYTE*>(bits) + (height - 1 - y) * stride + x * 3;
    return redFirst ? RGB(p[0], p[1], p[2]) : RGB(p[2], p[1], p[0]);
}

BOOL DetectGLRedFirst(int bitsPerPixel)
{
    static int known24 = -1, known32 = -1;
    int& known = bitsPerPixel == 32 ? known32 : known24;
    // A probe that throws leaves the value at -1, so the next call tries again. The probe's
    // destructor leaves the thread with no current rendering context, so a caller that had one
    // must make it current again.
    if (known < 0) {
        CGLDib probe;
        probe.Create(1, 1, bitsPerPixel == 32 ? 32 : 24, 0);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Both OpenGL and GDI must have finished before the bits are read directly.
        glFinish();
        GdiFlush();
        known = static_cast<const BYTE*>(probe.GetBits())[0] == 255 ? 1 : 0;
    }
    return known;
}
