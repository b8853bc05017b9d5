/*
 * Turns the pictures stored in old map files into current bitmap images and metafile objects.
 * Packed DIBs are checked and handed over as they are, while device-dependent bitmaps are first
 * redrawn by GDI as 24-bit DIBs; both end in the same hand-over to the image. Metafile bits become
 * a handle first, which is then given to a new display object. Data that fails a check is reported
 * as a corrupt file.
 */
#include "OldMapPictures.h"
#include "core/objects/bitmap.h"
#include "core/objects/metafile.h"
#include "core/services/error.h"
#include <cstring>
#include <vector>

namespace {

// A movable block with the bytes, handed to the image; its headers were checked by the caller.
void GiveDib(const BYTE* dib, size_t size, CDisplayBitmap* image)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = block ? GlobalLock(block) : NULL;
    if (!to) {
        if (block)
            GlobalFree(block);
        AfxThrowMemoryException();
    }
    memcpy(to, dib, size);
    GlobalUnlock(block);
    // Only a result of 1 passes the block to the image; otherwise it is still owned here and must
    // be freed.
    if (image->ChangeFromDIB(block) != 1) {
        GlobalFree(block);
        ThrowOldFileCorrupt();
    }
}

// Deletes the GDI bitmap on every way out, including the throws after its creation.
struct BitmapHandle {
    explicit BitmapHandle(HBITMAP h) : handle(h) {}
    ~BitmapHandle()
    {
        if (handle)
            DeleteObject(handle);
    }
    HBITMAP handle;
};

} // namespace

void TakePackedDib(const BYTE* dib, size_t size, CDisplayBitmap* image)
{
    if (size < sizeof(BITMAPINFOHEADER) || size > ZVBITMAP_MAX_BYTES)
        ThrowOldFileCorrupt();
    // The size test above makes this copy safe to read, and copying avoids relying on the
    // alignment of the file bytes.
    BITMAPINFOHEADER header;
    memcpy(&header, dib, sizeof header);
    if (!CheckPackedDib(&header, size))
        ThrowOldFileCorrupt();
    GiveDib(dib, size, image);
}

// The caller owns the returned handle.
HMETAFILE MetafileFromBits(const BYTE* bits, size_t size)
{
    if (!IsSoundWindowsMetafile(bits, size))
        ThrowOldFileCorrupt();
    HMETAFILE metafile = SetMetaFileBitsEx((UINT)size, bits);
    if (!metafile)
        ThrowOldFileCorrupt();
    return metafile;
}

// Takes over the metafile even on failure: it is deleted whether creation throws or returns NULL,
// so the caller must not delete it again.
DL_Metafile* CreateOldMetafileObject(DisplayList* list, HMETAFILE metafile, const tagGRECT* rect)
{
    DL_Metafile* object = NULL;
    try {
        object = CreateMetafileObject(list, metafile, rect, 0);
    } catch (...) {
        DeleteMetaFile(metafile);
        throw;
    }
    if (!object) {
        DeleteMetaFile(metafile);
        ThrowOldFileCorrupt();
    }
    return object;
}

// The block holds its dimensions in the first 14 bytes, then the pixel rows.
void ConvertOldBitmapBlock(const OldRecord& block, CDisplayBitmap* image)
{
    const int16_t width = block.I16(2), height = block.I16(4), rowBytes = block.I16(6);
    const BYTE planes = block.U8(8), bits = block.U8(9);
    const int depth = planes * bits;
    if (width <= 0 || height <= 0 || planes == 0 ||
        (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32))
        ThrowOldFileCorrupt();
    // Rows of a device-dependent bitmap are padded to 16 bits.
    const size_t minimumRow = (((size_t)width * depth + 15) / 16) * 2;
    // A 24-bit row of width 5 needs 120 bits, which rounds up to 16 bytes.
    if ((size_t)rowBytes < minimumRow || rowBytes % 2)
        ThrowOldFileCorrupt();
    const size_t pixels = (size_t)rowBytes * height;
    block.Check(14, pixels);

    BITMAP old = {};
    old.bmWidth = width;
    old.bmHeight = height;
    old.bmWidthBytes = rowBytes;
    old.bmPlanes = planes;
    old.bmBitsPixel = bits;
    old.bmBits = (void*)(block.Data() + 14);
    BitmapHandle bitmap(CreateBitmapIndirect(&old));
    if (!bitmap.handle)
        THROW_ERROR(5127);

    // Read back as 24 bits, bottom-up rows padded to 32 bits.
    const DWORD dibRow = (((DWORD)width * 24 + 31) / 32) * 4;
    // At 24 bits there is no colour table, so the pixels directly follow the header. Width 5 gives
    // rows of 16 bytes.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + (size_t)dibRow * height);
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)dib.data();
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    header->biSizeImage = dibRow * height;
    HDC screen = GetDC(NULL);
    const int rows = GetDIBits(screen, bitmap.handle, 0, (UINT)height, dib.data() + sizeof(BITMAPINFOHEADER),
                               (BITMAPINFO*)header, DIB_RGB_COLORS);
    // Released before the row count is tested, so a failed read does not keep the screen DC.
    ReleaseDC(NULL, screen);
    if (rows != height)
        THROW_ERROR(5127);
    header->biClrUsed = 0;
    GiveDib(dib.data(), dib.size(), image);
}
