// Images of CGDC: packed DIBs and metafiles stretched into page rectangles.
#include <cmath>
#include <vector>
#include "GDC.h"
#include "GdcDevice.h"
#include "MetafilePlay.h"

namespace {

// Start of the pixel rows of a packed DIB: after the header, the colour table and, for
// bit fields in a 40-byte header, the three masks.
const BYTE* DibBits(const BITMAPINFOHEADER* h)
{
    // A zero colour count at 8 bits or fewer means a full table: a 4-bit DIB gets 16 entries of 4
    // bytes, so with a 40-byte header its rows start at byte 104.
    DWORD colours = h->biClrUsed;
    if (colours == 0 && h->biBitCount <= 8)
        colours = 1u << h->biBitCount;
    const BYTE* p = reinterpret_cast<const BYTE*>(h) + h->biSize + colours * sizeof(RGBQUAD);
    // Headers longer than 40 bytes hold the masks as fields of their own, so biSize has already
    // counted them.
    if (h->biCompression == BI_BITFIELDS && h->biSize == sizeof(BITMAPINFOHEADER))
        p += 3 * sizeof(DWORD);
    return p;
}

// The size test turns away the older 12-byte core header, whose fields lie elsewhere. A negative
// height passes, since it marks a top-down DIB.
bool ValidDib(const BITMAPINFOHEADER* h)
{
    return h && h->biSize >= sizeof(BITMAPINFOHEADER) && h->biWidth > 0 && h->biHeight != 0 &&
           h->biPlanes == 1;
}

// The device rectangle of a page rectangle, left <= right and top <= bottom.
bool DeviceRect(const CGDC& gdc, const tagGRECT& page, RECT& out)
{
    tagGRECT d;
    if (!gdc.Eval(page, d))
        return false;
    // The edges are sorted after the mapping, which may mirror an axis, so the stretch gets no
    // negative extent and does not flip the image. Each edge is rounded by itself: 10.4 to 20.6
    // becomes 10 to 21, and images sharing a page edge share the pixel edge too.
    out.left = LONG(std::lround(std::min(d.left, d.right)));
    out.right = LONG(std::lround(std::max(d.left, d.right)));
    out.top = LONG(std::lround(std::min(d.top, d.bottom)));
    out.bottom = LONG(std::lround(std::max(d.top, d.bottom)));
    return true;
}

// srcOrg counts from the top left of the image whichever way the rows are stored, and a rop of 0
// means SRCCOPY. A stretch that copies no scan lines counts as a failure.
BOOL Stretch(HDC hdc, const RECT& dst, const BITMAPINFOHEADER* h, POINT srcOrg, SIZE srcSize, DWORD rop)
{
    // With 100 rows stored bottom-up, a part 30 rows high starting at row 10 gives 100 - (10 + 30)
    // = 60.
    const LONG height = LONG(std::abs(h->biHeight));
    // StretchDIBits counts source rows from the bottom of a bottom-up DIB.
    const LONG ySrc = h->biHeight > 0 ? height - (srcOrg.y + srcSize.cy) : srcOrg.y;
    // A colour table and pixel rows of implied sizes go with their sizes spelled out: Wine's
    // metafile record of StretchDIBits sizes its copy by biClrUsed and biSizeImage as they stand.
    std::vector<BYTE> header;
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(h);
    const bool implied = (h->biClrUsed == 0 && h->biBitCount <= 8) ||
                         (h->biSizeImage == 0 && (h->biCompression == BI_RGB || h->biCompression == BI_BITFIELDS));
    if (implied) {
        const BYTE* start = reinterpret_cast<const BYTE*>(h);
        // Copies the header, masks and colour table but no pixels; the rows still come from the
        // caller's DIB, which stays unchanged.
        header.assign(start, DibBits(h));
        BITMAPINFOHEADER* copy = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
        if (copy->biClrUsed == 0 && copy->biBitCount <= 8)
            copy->biClrUsed = 1u << copy->biBitCount;
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, hence 16 bytes. The
        // product is taken in 64 bits, and a size beyond 32 bits leaves biSizeImage at 0.
        const unsigned long long rows = ((unsigned long long)h->biWidth * h->biBitCount + 31) / 32 * 4 * height;
        if (copy->biSizeImage == 0 && rows <= 0xFFFFFFFFull)
            copy->biSizeImage = DWORD(rows);
        info = reinterpret_cast<const BITMAPINFO*>(header.data());
    }
    return StretchDIBits(hdc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, srcOrg.x, ySrc,
                         srcSize.cx, srcSize.cy, DibBits(h), info, DIB_RGB_COLORS, rop ? rop : SRCCOPY) > 0;
}

} // namespace

BOOL CGDC::DrawDIB(const tagGRECT& rect, const IMADIB& dib)
{
    RECT dst;
    if (!m_hGDC || !m_hGDC->hdc || !ValidDib(dib.dib) || !DeviceRect(*this, rect, dst))
        return FALSE;
    const SIZE size = {dib.dib->biWidth, LONG(std::abs(dib.dib->biHeight))};
    SetStretchBltMode(m_hGDC->hdc, COLORONCOLOR);
    return Stretch(m_hGDC->hdc, dst, dib.dib, POINT{0, 0}, size, dib.rop);
}

BOOL CGDC::DrawZVBitmap(const tagGRECT& rect, const IMABITMAP& bmp)
{
    RECT dst;
    if (!m_hGDC || !m_hGDC->hdc || !ValidDib(bmp.image) || !DeviceRect(*this, rect, dst))
        return FALSE;
    const LONG width = bmp.image->biWidth, height = LONG(std::abs(bmp.image->biHeight));
    POINT org = bmp.srcOrg;
    SIZE size = bmp.srcSize;
    // Without a positive source size the whole image is drawn and srcOrg is ignored.
    if (size.cx <= 0 || size.cy <= 0) {
        org = POINT{0, 0};
        size = SIZE{width, height};
    }
    // A part reaching past the image is refused, not cropped: at width 64, an origin of 60 with a
    // size of 8 fails.
    if (org.x < 0 || org.y < 0 || org.x + size.cx > width || org.y + size.cy > height)
        return FALSE;
    SetStretchBltMode(m_hGDC->hdc, (bmp.flags & IMA_BMP_PALETTE) ? HALFTONE : COLORONCOLOR);
    return Stretch(m_hGDC->hdc, dst, bmp.image, org, size, bmp.rop);
}

BOOL CGDC::WinEnhMetafile(const tagGRECT& rect, HENHMETAFILE metafile)
{
    if (!m_hGDC || !m_hGDC->hdc || !metafile)
        return FALSE;
    _GDC& g = *m_hGDC;
    ima::WorldTransform world(g, ima::FullMatrix(g));
    RECT dst;
    // With an active world transform the device does the mapping, so the rectangle stays in page
    // units; mapping it here too would apply the matrix twice. The transform has to live until the
    // metafile has played.
    if (world.active()) {
        dst = RECT{LONG(std::lround(std::min(rect.left, rect.right))), LONG(std::lround(std::min(rect.top, rect.bottom))),
                   LONG(std::lround(std::max(rect.left, rect.right))), LONG(std::lround(std::max(rect.top, rect.bottom)))};
    } else if (!DeviceRect(*this, rect, dst)) {
        return FALSE;
    }
    return ima::PlayEnhancedMetafile(g.hdc, metafile, &dst);
}

BOOL CGDC::WinMetafile(const tagGRECT& rect, HMETAFILE metafile)
{
    if (!metafile)
        return FALSE;
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    if (size == 0)
        return FALSE;
    std::vector<BYTE> bits(size);
    GetMetaFileBitsEx(metafile, size, bits.data());
    // The records are converted so that both metafile kinds share one playing path. The converted
    // copy belongs to this method and is deleted after playing, while the caller keeps its own
    // handle.
    HENHMETAFILE emf = SetWinMetaFileBits(size, bits.data(), nullptr, nullptr);
    if (!emf)
        return FALSE;
    const BOOL ok = WinEnhMetafile(rect, emf);
    DeleteEnhMetaFile(emf);
    return ok;
}
