// ZVBitmap: an image held as a packed DIB (header, colour table, rows) in a movable global
// block. Headers are checked before a block is taken: a damaged DIB is refused, never read past.
#pragma once
#include <windows.h>
#include <cstddef>

struct _ZVBITMAPINFO {
    LONG width;    // pixels
    LONG height;   // pixels, always positive
    WORD bitCount;
};

// Largest width or height, and largest packed DIB, that an image may have.
const LONG ZVBITMAP_MAX_SIDE = 32768;
const size_t ZVBITMAP_MAX_BYTES = 256u * 1024 * 1024;

// Bytes of a packed DIB as its header describes it (header, bit-field masks, colour table,
// pixel bytes: biSizeImage, or the padded rows of |biHeight|); 0 when the header is not
// acceptable or the DIB would not fit in `available` bytes.
size_t CheckPackedDib(const BITMAPINFOHEADER* header, size_t available);

class ZVBitmap
{
public:
    ZVBitmap();
    virtual ~ZVBitmap();

    // Takes over a movable global block holding a packed DIB: 1 on success; 0 (the block not
    // taken) when its header is not acceptable.
    int ChangeFromDIB(HGLOBAL dib);
    // A deep copy of another image: 1 on success.
    int ChangeFromZVBitmap(const ZVBitmap& source);
    // A new movable block with a copy of the DIB; NULL when empty or out of memory.
    HGLOBAL CreateDIB() const;
    // The DIB's header, locked until UnlockImage; NULL when empty.
    BITMAPINFOHEADER* LockImage();
    void UnlockImage();
    // 0 when empty.
    int GetBitmapInfo(_ZVBITMAPINFO* out) const;
    // The bytes of the packed DIB (CheckPackedDib of its header).
    size_t GetDibSize() const { return m_size; }
    BOOL IsEmpty() const { return m_hDib == NULL; }

private:
    void Release();

    HGLOBAL m_hDib;
    size_t m_size;

    ZVBitmap(const ZVBitmap&) = delete;
    ZVBitmap& operator=(const ZVBitmap&) = delete;
};
