// Helpers of the document tests: archives over memory and reports captured (tests/support/Reports.h).
#pragma once
#include <afx.h>
#include "core/services/error.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/Reports.h"
#include <functional>
#include <string>

// A 4 x 4 one-bit checker bitmap as a packed DIB in a movable block.
inline HGLOBAL CheckerDib()
{
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + 4 * 2 + 4 * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)GlobalLock(block);
    h->biSize = sizeof *h;
    h->biWidth = 4;
    h->biHeight = 4;
    h->biPlanes = 1;
    h->biBitCount = 1;
    RGBQUAD* colours = (RGBQUAD*)(h + 1);
    colours[1] = {255, 255, 255, 0};
    BYTE* rows = (BYTE*)(colours + 2);
    for (int y = 0; y < 4; ++y)
        rows[y * 4] = y % 2 ? 0xA0 : 0x50;
    GlobalUnlock(block);
    return block;
}
