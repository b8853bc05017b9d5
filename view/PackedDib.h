// Packed device-independent bitmaps: a 40-byte BITMAPINFOHEADER, its colour table and the
// rows, bottom-up, each padded to 32 bits, in one heap block (MemAlloc / MemFree).
#pragma once
#include <windows.h>
#include <cstddef>

// Bytes per row: ((width x bit count + 31) with the low 5 bits cleared) / 8.
DWORD DibRowSize(LONG width, WORD bitCount);
// The colours-used field, else 2 to the bit count for 8 bits or fewer, else none.
DWORD DibColorCount(const BITMAPINFOHEADER* dib);
// Bytes before the rows: header, colour table and, for bit fields, the three masks.
DWORD DibHeaderSize(const BITMAPINFOHEADER* dib);
// Header, table, masks and rows.
size_t PackedDibSize(const BITMAPINFOHEADER* dib);
const BYTE* DibBits(const BITMAPINFOHEADER* dib);
BYTE* DibBits(BITMAPINFOHEADER* dib);

// A new block with the header filled in; table and rows are not cleared. Raises the
// framework's memory exception when memory is exhausted.
BITMAPINFOHEADER* CreatePackedDib(int width, int height, int bitCount, DWORD colorsUsed);
// Copies the palette's entries into the colour table, as many as both hold (at most 256).
void CopyPaletteToDib(BITMAPINFOHEADER* dib, HPALETTE palette);
// The bitmap as a packed DIB of 1, 4, 8 or 24 bits, with the colours of the application's
// current palette; NULL when its pixels cannot be read.
BITMAPINFOHEADER* DdbToPackedDib(HBITMAP bitmap);
// The same in a movable global block (the clipboard form), with the application palette.
HGLOBAL DdbToGlobalDib(HBITMAP bitmap);
