/*
 * Turns 24-bit rows into 8-bit palette indices by comparing the remainder of each channel with a
 * threshold that depends on the pixel's position. DitherPackedDib checks a header and passes its
 * rows on to DitherRgbToPaletteDib, which allocates the result, writes its colour table and then
 * runs DitherPixel over the pixels. The new block belongs to the caller.
 */
#include "OrderedDither.h"
#include <cstdlib>
#include "AppPalette.h"
#include "PackedDib.h"

namespace {

// Thresholds by [x mod 8][y mod 8].
const BYTE kThreshold[8][8] = {
    {0, 38, 9, 47, 2, 40, 11, 50},   {25, 12, 35, 22, 27, 15, 37, 24},
    {6, 44, 3, 41, 8, 47, 5, 43},    {31, 19, 28, 15, 34, 21, 31, 18},
    {1, 39, 11, 49, 0, 39, 10, 48},  {27, 14, 36, 23, 26, 13, 35, 23},
    {7, 46, 4, 43, 7, 45, 3, 42},    {33, 20, 30, 17, 32, 19, 29, 16},
};

// Splits v into steps of 51 and goes one step up when the remainder exceeds t. For v = 130 (2
// steps, remainder 28), t = 10 gives 3 and t = 40 gives 2. 255 has remainder 0 and stays at 5, so
// the cube index cannot pass 215.
int Level(BYTE v, int t)
{
    return v / 51 + (t < v % 51 ? 1 : 0);
}

void FillCubeTable(BITMAPINFOHEADER* dib)
{
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(dib) + dib->biSize);
    for (int n = 0; n < 256; ++n)
        table[n] = n < 216 ? RGBQUAD{BYTE(51 * (n % 6)), BYTE(51 * (n / 6 % 6)), BYTE(51 * (n / 36)), 0}
                           : RGBQUAD{0, 0, 0, 0};
}

}  // namespace

BYTE DitherPixel(BYTE blue, BYTE green, BYTE red, int x, int y)
{
    const int t = kThreshold[x & 7][y & 7];
    return BYTE(Level(blue, t) + 6 * Level(green, t) + 36 * Level(red, t));
}

BITMAPINFOHEADER* DitherRgbToPaletteDib(int width, int height, const BYTE* rows, size_t rowsSize)
{
    const LONG lines = std::labs(height);
    if (!rows || width <= 0 || lines == 0)
        return nullptr;
    const size_t srcRow = DibRowSize(width, 24);
    // Dividing counts the whole rows supplied without a product that could overflow. The last row
    // needs its padding too.
    if (rowsSize / srcRow < size_t(lines))
        return nullptr;
    // The sign of height is passed on, so rows keep their order. A colours-used field of 0 means
    // 256 entries at 8 bits, as many as FillCubeTable writes.
    BITMAPINFOHEADER* dib = CreatePackedDib(width, height, 8, 0);
    FillCubeTable(dib);
    CopyPaletteToDib(dib, GetApplicationPalette());  // without a palette the cube stays
    const size_t dstRow = DibRowSize(width, 8);
    BYTE* dst = DibBits(dib);
    for (LONG y = 0; y < lines; ++y) {
        const BYTE* s = rows + y * srcRow;
        BYTE* d = dst + y * dstRow;
        for (int x = 0; x < width; ++x, s += 3)
            d[x] = DitherPixel(s[0], s[1], s[2], x, int(y));
    }
    return dib;
}

BITMAPINFOHEADER* DitherPackedDib(const BITMAPINFOHEADER* dib, size_t dibSize)
{
    if (!dib || dibSize < sizeof(BITMAPINFOHEADER) || dib->biSize < sizeof(BITMAPINFOHEADER) ||
        dib->biBitCount != 24 || dibSize < DibHeaderSize(dib))
        return nullptr;
    return DitherRgbToPaletteDib(dib->biWidth, dib->biHeight, DibBits(dib), dibSize - DibHeaderSize(dib));
}
