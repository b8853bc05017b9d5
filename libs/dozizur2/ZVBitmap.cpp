// Packed-DIB images in global memory, with their header checks.
#include "ZVBitmap.h"
#include <cstring>

// Measures and owns packed images: a block from outside is accepted only if its header adds up to
// a size that fits both the block and the limits. ChangeFromDIB runs that check under a lock and
// then keeps the handle with the computed size. CreateDIB copies that many bytes, and
// ChangeFromZVBitmap feeds such a copy back through the same check. The held block is freed on
// replacement and destruction.
size_t CheckPackedDib(const BITMAPINFOHEADER* h, size_t available)
{
    if (!h || available < sizeof(BITMAPINFOHEADER) || h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > available)
        return 0;
    const LONG width = h->biWidth;
    // The lowest LONG has no positive counterpart, so it becomes 0 and is refused below.
    const LONG height = h->biHeight == LONG(0x80000000) ? 0 : (h->biHeight < 0 ? -h->biHeight : h->biHeight);
    if (width <= 0 || height <= 0 || width > ZVBITMAP_MAX_SIDE || height > ZVBITMAP_MAX_SIDE)
        return 0;
    const WORD bits = h->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    if (h->biPlanes != 1)
        return 0;
    size_t masks = 0;
    if (h->biCompression == BI_BITFIELDS) {
        if (bits != 16 && bits != 32)
            return 0;
        // Only the plain header is followed by three separate masks; a longer biSize already
        // covers them.
        if (h->biSize == sizeof(BITMAPINFOHEADER))
            masks = 3 * sizeof(DWORD);
    } else if (h->biCompression != BI_RGB) {
        return 0;
    }
    const size_t maxColours = bits <= 8 ? (size_t(1) << bits) : 256;
    size_t colours = h->biClrUsed;
    if (colours > maxColours)
        return 0;
    if (colours == 0 && bits <= 8)
        colours = size_t(1) << bits;
    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, rounded up to 96, so 12 bytes.
    const size_t row = ((size_t(width) * bits + 31) & ~size_t(31)) / 8;
    const size_t rows = row * size_t(height);
    size_t pixels = h->biSizeImage ? h->biSizeImage : rows;
    if (pixels < rows)
        return 0;
    const size_t total = h->biSize + masks + colours * sizeof(RGBQUAD) + pixels;
    if (total > ZVBITMAP_MAX_BYTES || total > available)
        return 0;
    return total;
}

ZVBitmap::ZVBitmap() : m_hDib(NULL), m_size(0) {}

ZVBitmap::~ZVBitmap()
{
    Release();
}

void ZVBitmap::Release()
{
    if (m_hDib)
        GlobalFree(m_hDib);
    m_hDib = NULL;
    m_size = 0;
}

int ZVBitmap::ChangeFromDIB(HGLOBAL dib)
{
    if (!dib)
        return 0;
    const size_t available = GlobalSize(dib);
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)GlobalLock(dib);
    const size_t size = CheckPackedDib(h, available);
    if (h)
        GlobalUnlock(dib);
    if (!size)
        return 0;
    // Handing back the block already held must not free it. A refused block returned earlier, so
    // the old image is still intact then.
    if (dib != m_hDib)
        Release();
    m_hDib = dib;
    m_size = size;
    return 1;
}

HGLOBAL ZVBitmap::CreateDIB() const
{
    if (!m_hDib)
        return NULL;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, m_size);
    if (!copy)
        return NULL;
    void* to = GlobalLock(copy);
    const void* from = GlobalLock(m_hDib);
    if (to && from)
        memcpy(to, from, m_size);
    if (from)
        GlobalUnlock(m_hDib);
    if (to)
        GlobalUnlock(copy);
    if (!to || !from) {
        GlobalFree(copy);
        return NULL;
    }
    return copy;
}

int ZVBitmap::ChangeFromZVBitmap(const ZVBitmap& source)
{
    if (&source == this)
        return 1;
    HGLOBAL copy = source.CreateDIB();
    if (!copy)
        return 0;
    // A refused copy still belongs to this method, so it is freed here.
    if (ChangeFromDIB(copy) != 1) {
        GlobalFree(copy);
        return 0;
    }
    return 1;
}

BITMAPINFOHEADER* ZVBitmap::LockImage()
{
    return m_hDib ? (BITMAPINFOHEADER*)GlobalLock(m_hDib) : NULL;
}

void ZVBitmap::UnlockImage()
{
    if (m_hDib)
        GlobalUnlock(m_hDib);
}

int ZVBitmap::GetBitmapInfo(_ZVBITMAPINFO* out) const
{
    if (!m_hDib)
        return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)GlobalLock(m_hDib);
    if (!h)
        return 0;
    out->width = h->biWidth;
    out->height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    out->bitCount = h->biBitCount;
    GlobalUnlock(m_hDib);
    return 1;
}
