/*
 * Checks the helpers that size, build and fill packed DIBs, dither 24-bit rows to 8 bits and
 * convert device-dependent bitmaps. A packed DIB is one block of header, colour table and rows, so
 * the checks reach into it by offset: 40 bytes of header, then 4 for each table entry. Blocks
 * returned by the helpers are released with MemFree, the global-memory variant with GlobalFree.
 * The palette source is shared state, so the case that sets it also clears it.
 */
#include <catch2/catch.hpp>
#include "view/AppPalette.h"
#include "core/services/Memory.h"
#include "view/OrderedDither.h"
#include "view/PackedDib.h"

TEST_CASE("row sizes are padded to 32 bits")
{
    // Bits are rounded up to a multiple of 32: 33 pixels of 1 bit take 64 bits or 8 bytes, and 5
    // pixels of 24 bits take 120, rounded to 128 bits or 16 bytes.
    struct {
        LONG width;
        WORD bits;
        DWORD row;
    } cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {3, 4, 4}, {9, 4, 8}, {5, 8, 8}, {1, 24, 4}, {3, 24, 12},
                 {5, 24, 16}, {2, 32, 8}};
    for (const auto& k : cases) {
        CAPTURE(k.width, k.bits);
        CHECK(DibRowSize(k.width, k.bits) == k.row);
    }
}

TEST_CASE("packed DIB header and colour table")
{
    // With used at 0, the table has 2 to the power of bits entries up to 8 bits and none above; a
    // nonzero count is taken as it is.
    struct {
        int bits;
        DWORD used, colours;
    } cases[] = {{1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 20, 20}, {24, 0, 0}, {16, 0, 0}};
    for (const auto& k : cases) {
        CAPTURE(k.bits, k.used);
        BITMAPINFOHEADER* dib = CreatePackedDib(10, 3, k.bits, k.used);
        CHECK(dib->biSize == 40);
        CHECK(dib->biWidth == 10);
        CHECK(dib->biHeight == 3);
        CHECK(dib->biPlanes == 1);
        CHECK(dib->biBitCount == k.bits);
        CHECK(dib->biCompression == BI_RGB);
        CHECK(dib->biSizeImage == 0);
        CHECK(dib->biClrUsed == k.used);
        CHECK(dib->biClrImportant == 0);
        CHECK(DibColorCount(dib) == k.colours);
        // For 8 bits with 20 colours this is 40 + 80 + 3 * 12 = 156 bytes, as a row of 10 bytes is
        // padded to 12.
        CHECK(MemSize(dib) == 40 + 4 * k.colours + 3 * DibRowSize(10, WORD(k.bits)));
        CHECK(DibBits(dib) == reinterpret_cast<BYTE*>(dib) + 40 + 4 * k.colours);
        MemFree(dib);
    }
    // There is no table or pixel memory behind this header, so both sizes must come from its
    // fields alone. A row of four 16-bit pixels takes 8 bytes.
    BITMAPINFOHEADER fields = {40, 4, 4, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
    CHECK(DibHeaderSize(&fields) == 40 + 12);  // the three masks follow
    CHECK(PackedDibSize(&fields) == 52 + 4 * 8);
}

TEST_CASE("palette entries go into the colour table, no more than it holds")
{
    // LOGPALETTE ends in an array of one entry; the member after it supplies the other three of
    // the four announced.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[3];
    } lp = {{0x300, 4, {{10, 20, 30, 0}}}, {{40, 50, 60, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}}};
    HPALETTE pal = CreatePalette(&lp.head);
    BITMAPINFOHEADER* dib = CreatePackedDib(8, 1, 1, 0);
    // A 1-bit table holds two entries, 8 bytes, so a third palette entry would be written over
    // this byte.
    BYTE* after = reinterpret_cast<BYTE*>(dib) + 40 + 8;
    after[0] = 0xEE;  // first row byte must survive
    CopyPaletteToDib(dib, pal);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(dib + 1);
    // PALETTEENTRY starts with red and RGBQUAD with blue, so a plain memory copy would fail these
    // checks.
    CHECK(table[0].rgbRed == 10);
    CHECK(table[0].rgbGreen == 20);
    CHECK(table[0].rgbBlue == 30);
    CHECK(table[0].rgbReserved == 0);
    CHECK(table[1].rgbRed == 40);
    CHECK(after[0] == 0xEE);
    MemFree(dib);
    DeleteObject(pal);
}

TEST_CASE("ordered dither onto the colour cube")
{
    const int w = 8, h = 8;
    std::vector<BYTE> rows(DibRowSize(w, 24) * h);
    auto fill = [&](BYTE b, BYTE g, BYTE r) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = &rows[y * DibRowSize(w, 24) + 3 * x];
                p[0] = b, p[1] = g, p[2] = r;
            }
    };
    auto count = [&](BITMAPINFOHEADER* dib, BYTE index) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += DibBits(dib)[y * DibRowSize(w, 8) + x] == index;
        return n;
    };
    SECTION("white is entry 215 and black entry 0 everywhere")
    {
        fill(255, 255, 255);
        BITMAPINFOHEADER* dib = DitherRgbToPaletteDib(w, h, rows.data(), rows.size());
        REQUIRE(dib);
        CHECK(dib->biBitCount == 8);
        CHECK(dib->biClrUsed == 0);
        // An entry's index is 36 * red + 6 * green + blue with levels 0 to 5, so white is 180 + 30
        // + 5 = 215.
        CHECK(count(dib, 215) == 64);
        MemFree(dib);
        fill(0, 0, 0);
        dib = DitherRgbToPaletteDib(w, h, rows.data(), rows.size());
        CHECK(count(dib, 0) == 64);
        MemFree(dib);
    }
    SECTION("grey 25 takes level 1 in exactly half the cells")
    {
        fill(25, 25, 25);
        BITMAPINFOHEADER* dib = DitherRgbToPaletteDib(w, h, rows.data(), rows.size());
        // Levels are 51 apart, so 25 is about half a step. The three channels step up in the same
        // cells: only entry 43, level 1 in each, and entry 0 occur, and 32 + 32 accounts for all
        // 64 cells.
        CHECK(count(dib, 1 + 6 + 36) == 32);
        CHECK(count(dib, 0) == 32);
        MemFree(dib);
    }
    SECTION("the byte order is blue, green, red")
    {
        fill(255, 0, 0);  // pure blue
        BITMAPINFOHEADER* dib = DitherRgbToPaletteDib(w, h, rows.data(), rows.size());
        CHECK(count(dib, 5) == 64);
        const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(dib + 1);
        CHECK(table[5].rgbBlue == 255);
        CHECK(table[5].rgbRed == 0);
        CHECK(table[215].rgbRed == 255);
        // Entry 94 has red level 2, green 3 and blue 4; green is 3 * 51 = 153.
        CHECK(table[36 * 2 + 6 * 3 + 4].rgbGreen == 153);
        MemFree(dib);
    }
    SECTION("short buffers and other bit counts are refused")
    {
        // The rows take 24 * 8 = 192 bytes without padding, and a single missing byte is enough
        // for a null result.
        CHECK(DitherRgbToPaletteDib(w, h, rows.data(), rows.size() - 1) == nullptr);
        CHECK(DitherRgbToPaletteDib(0, h, rows.data(), rows.size()) == nullptr);
        BITMAPINFOHEADER* eight = CreatePackedDib(w, h, 8, 0);
        CHECK(DitherPackedDib(eight, MemSize(eight)) == nullptr);
        MemFree(eight);
        BITMAPINFOHEADER* rgb = CreatePackedDib(w, h, 24, 0);
        memcpy(DibBits(rgb), rows.data(), rows.size());
        CHECK(DitherPackedDib(rgb, MemSize(rgb) - 1) == nullptr);
        BITMAPINFOHEADER* out = DitherPackedDib(rgb, MemSize(rgb));
        CHECK(out != nullptr);
        MemFree(out);
        MemFree(rgb);
    }
}

TEST_CASE("the dither table is the application palette when there is one")
{
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } lp = {{0x300, 2, {{9, 8, 7, 0}}}, {{6, 5, 4, 0}}};
    // The palette callback is a lambda without captures, so it can reach this handle only because
    // the variable is static.
    static HPALETTE pal;
    pal = CreatePalette(&lp.head);
    const AppPaletteSource source = {nullptr, [] { return pal; }};
    SetAppPaletteSource(&source);
    std::vector<BYTE> rows(4, 0);
    BITMAPINFOHEADER* dib = DitherRgbToPaletteDib(1, 1, rows.data(), rows.size());
    // The source is a local object, so it is unset before it goes out of scope and before other
    // cases dither.
    SetAppPaletteSource(nullptr);
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(dib + 1);
    CHECK(table[0].rgbRed == 9);
    CHECK(table[1].rgbBlue == 4);
    // The palette fills entries 0 and 1 only. Entry 2 keeps its cube colour, blue level 2, which
    // is 2 * 51 = 102.
    CHECK(table[2].rgbBlue == 102);  // the rest of the cube
    MemFree(dib);
    DeleteObject(pal);
}

TEST_CASE("device-dependent bitmaps become packed DIBs of 1, 4, 8 or 24 bits")
{
    SECTION("a monochrome bitmap keeps 1 bit and a two-entry table")
    {
        // CreateBitmap takes rows padded to 16 bits, 2 bytes each here, while the DIB made from
        // them has rows of 4 bytes.
        const BYTE bits[4] = {0x80, 0, 0, 0};  // top-left pixel set, rows of 16 bits
        HBITMAP mono = CreateBitmap(2, 2, 1, 1, bits);
        BITMAPINFOHEADER* dib = DdbToPackedDib(mono);
        REQUIRE(dib);
        CHECK(dib->biBitCount == 1);
        CHECK(DibColorCount(dib) == 2);
        CHECK(MemSize(dib) >= 40 + 8 + 2 * 4u);
        // Bottom-up rows: the top row is the second one.
        CHECK((DibBits(dib)[4] & 0x80) != 0);
        CHECK((DibBits(dib)[0] & 0x80) == 0);
        MemFree(dib);
        DeleteObject(mono);
    }
    SECTION("a 16-bit bitmap becomes 24 bits without a table")
    {
        const WORD pixels[6] = {0x7C00, 0, 0, 0, 0, 0};  // 5-5-5: top-left pixel red
        HBITMAP b16 = CreateBitmap(3, 2, 1, 16, pixels);
        BITMAPINFOHEADER* dib = DdbToPackedDib(b16);
        REQUIRE(dib);
        CHECK(dib->biBitCount == 24);
        CHECK(DibColorCount(dib) == 0);
        const BYTE* top = DibBits(dib) + DibRowSize(3, 24);
        // Full red in five bits is 31, which becomes 248 or 255 depending on how the low bits are
        // filled.
        CHECK(top[2] >= 248);  // red, stored after blue and green
        CHECK(top[0] == 0);
        MemFree(dib);

        HGLOBAL global = DdbToGlobalDib(b16);
        REQUIRE(global);
        // GlobalAlloc may round a block up, so its size is only a lower bound check.
        CHECK(GlobalSize(global) >= 40 + 2 * DibRowSize(3, 24));
        const BITMAPINFOHEADER* g = static_cast<const BITMAPINFOHEADER*>(GlobalLock(global));
        CHECK(g->biBitCount == 24);
        GlobalUnlock(global);
        GlobalFree(global);
        DeleteObject(b16);
    }
    SECTION("no bitmap, no DIB")
    {
        CHECK(DdbToPackedDib(nullptr) == nullptr);
        CHECK(DdbToGlobalDib(nullptr) == nullptr);
    }
}
