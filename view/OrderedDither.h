// Ordered dither of 24-bit pixels onto the 6 x 6 x 6 colour cube of the application palette
// (entry i + 6j + 36k: blue level i, green j, red k; level n is intensity 51n).
#pragma once
#include <windows.h>
#include <cstddef>

// A new 8-bit packed DIB (256 table entries: the application palette, or the cube without
// one) of the 24-bit rows, which must fill rowsSize bytes at least. NULL for a bad size.
BITMAPINFOHEADER* DitherRgbToPaletteDib(int width, int height, const BYTE* rows, size_t rowsSize);
// The same for a 24-bit packed DIB of dibSize bytes; NULL when it is not 24 bits or is short.
BITMAPINFOHEADER* DitherPackedDib(const BITMAPINFOHEADER* dib, size_t dibSize);
// The palette index of one pixel at (x, y).
BYTE DitherPixel(BYTE blue, BYTE green, BYTE red, int x, int y);
