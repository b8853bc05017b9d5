/*
 * Builds and measures packed bitmaps, and converts device-dependent bitmaps into them. The size
 * helpers work from the header fields alone, so the header must be filled in before the table or
 * rows are located or a block is sized. ReadBitmap does the conversion for both public forms: one
 * returns its heap block, the other copies it into global memory and frees it. In either case the
 * caller owns the result.
 */
#include "PackedDib.h"
#include <cstdlib>
#include <cstring>
#include "AppPalette.h"
#include "core/services/Memory.h"

DWORD DibRowSize(LONG width, WORD bitCount)
{
    // Five pixels of 24 bits are 120 bits; 120 + 31 = 151, cleared to 128, gives 16 bytes.
    return ((DWORD(width) * bitCount + 31) & ~31u) / 8;
}

DWORD DibColorCount(const BITMAPINFOHEADER* dib)
{
    if (dib->biClrUsed)
        return dib->biClrUsed;
    return dib->biBitCount <= 8 ? 1u << dib->biBitCount : 0;
}

DWORD DibHeaderSize(const BITMAPINFOHEADER* dib)
{
    DWORD size = dib->biSize + DibColorCount(dib) * sizeof(RGBQUAD);
    if (dib->biCompression == BI_BITFIELDS)
        size += 3 * sizeof(DWORD);
    return size;
}

size_t PackedDibSize(const BITMAPINFOHEADER* dib)
{
    // A negative height marks top-down rows, so its absolute value counts them.
    return DibHeaderSize(dib) + size_t(DibRowSize(dib->biWidth, dib->biBitCount)) * std::labs(dib->biHeight);
}

const BYTE* DibBits(const BITMAPINFOHEADER* dib)
{
    return reinterpret_cast<const BYTE*>(dib) + DibHeaderSize(dib);
}

BYTE* DibBits(BITMAPINFOHEADER* dib)
{
    return reinterpret_cast<BYTE*>(dib) + DibHeaderSize(dib);
}

namespace {

void FillHeader(BITMAPINFOHEADER* h, int width, int height, int bitCount, DWORD colorsUsed)
{
    std::memset(h, 0, sizeof *h);
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = WORD(bitCount);
    h->biCompression = BI_RGB;
    h->biClrUsed = colorsUsed;
}

// Rounds up to a depth that a packed DIB here can have: 2 or 3 bits become 4, 5 to 7 become 8, and
// 16 or 32 become 24.
WORD RoundedBitCount(int bits)
{
    if (bits < 2)
        return 1;
    if (bits <= 4)
        return 4;
    if (bits <= 8)
        return 8;
    return 24;
}

// The screen's device context with a palette selected and realised, for the scope.
class ScreenWithPalette {
public:
    explicit ScreenWithPalette(HPALETTE palette) : m_dc(GetDC(nullptr)), m_old(nullptr)
    {
        // With no palette given, the system's default one is selected, so the destructor always
        // has a palette selection to undo.
        if (!palette)
            palette = HPALETTE(GetStockObject(DEFAULT_PALETTE));
        if (m_dc) {
            m_old = SelectPalette(m_dc, palette, FALSE);
            RealizePalette(m_dc);
        }
    }
    ~ScreenWithPalette()
    {
        if (m_dc) {
            // The screen DC is shared, so the previous palette goes back in before the release. As
            // a destructor this also runs when ReadBitmap leaves by an exception.
            if (m_old)
                SelectPalette(m_dc, m_old, FALSE);
            ReleaseDC(nullptr, m_dc);
        }
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HPALETTE m_old;
};

// Asks GetDIBits twice: first without a pixel buffer to learn the image size, then, with the block
// enlarged, for the rows and colours.
BITMAPINFOHEADER* ReadBitmap(HBITMAP bitmap, HPALETTE palette)
{
    BITMAP bm;
    if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm))
        return nullptr;
    const WORD bitCount = RoundedBitCount(bm.bmPlanes * bm.bmBitsPixel);
    ScreenWithPalette screen(palette);
    if (!screen.dc())
        return nullptr;
    BITMAPINFOHEADER* dib = static_cast<BITMAPINFOHEADER*>(MemAlloc(sizeof(BITMAPINFOHEADER) +
                                                                     (bitCount <= 8 ? (1u << bitCount) : 0) * sizeof(RGBQUAD)));
    FillHeader(dib, bm.bmWidth, bm.bmHeight, bitCount, 0);
    const DWORD headerSize = DibHeaderSize(dib);
    try {
        GetDIBits(screen.dc(), bitmap, 0, UINT(bm.bmHeight), nullptr, reinterpret_cast<BITMAPINFO*>(dib),
                  DIB_RGB_COLORS);
        // The query may have changed these fields. Resetting them keeps DibHeaderSize equal to
        // headerSize, so that DibBits later finds the rows where they are stored.
        dib->biClrUsed = 0;
        dib->biCompression = BI_RGB;
        // A size left at zero is worked out from the padded row length.
        if (dib->biSizeImage == 0)
            dib->biSizeImage = DibRowSize(dib->biWidth, bitCount) * DWORD(bm.bmHeight);
        // If this throws, the assignment does not happen and dib still holds the earlier pointer,
        // which the handler frees.
        dib = static_cast<BITMAPINFOHEADER*>(MemRealloc(dib, headerSize + dib->biSizeImage));
    } catch (...) {
        MemFree(dib);
        throw;
    }
    if (!GetDIBits(screen.dc(), bitmap, 0, UINT(bm.bmHeight), reinterpret_cast<BYTE*>(dib) + headerSize,
                   reinterpret_cast<BITMAPINFO*>(dib), DIB_RGB_COLORS)) {
        MemFree(dib);
        return nullptr;
    }
    return dib;
}

}  // namespace

BITMAPINFOHEADER* CreatePackedDib(int width, int height, int bitCount, DWORD colorsUsed)
{
    // The header is made on the stack first, because PackedDibSize needs its fields before there
    // is a block.
    BITMAPINFOHEADER h;
    FillHeader(&h, width, height, bitCount, colorsUsed);
    BITMAPINFOHEADER* dib = static_cast<BITMAPINFOHEADER*>(MemAlloc(PackedDibSize(&h)));
    *dib = h;
    return dib;
}

void CopyPaletteToDib(BITMAPINFOHEADER* dib, HPALETTE palette)
{
    if (!dib || !palette)
        return;
    PALETTEENTRY entries[256];
    UINT n = GetPaletteEntries(palette, 0, 256, entries);
    // Limits the copy to the table. A 24-bit header with no colours used has no table, so nothing
    // is written over its rows.
    if (n > DibColorCount(dib))
        n = DibColorCount(dib);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + dib->biSize);
    for (UINT i = 0; i < n; ++i)
        table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

BITMAPINFOHEADER* DdbToPackedDib(HBITMAP bitmap)
{
    return ReadBitmap(bitmap, GetCurrentAppPalette());
}

HGLOBAL DdbToGlobalDib(HBITMAP bitmap)
{
    BITMAPINFOHEADER* dib = ReadBitmap(bitmap, GetApplicationPalette());
    if (!dib)
        return nullptr;
    const size_t size = MemSize(dib);
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, size);
    void* p = global ? GlobalLock(global) : nullptr;
    // Either the allocation or the lock may have failed; both blocks are released before the
    // exception leaves.
    if (!p) {
        if (global)
            GlobalFree(global);
        MemFree(dib);
        AfxThrowMemoryException();
    }
    std::memcpy(p, dib, size);
    GlobalUnlock(global);
    MemFree(dib);
    return global;
}
