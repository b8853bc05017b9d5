// A prism layer on a drawing context: the solids under the prisms, the cached prism image
// (rendered again when its pixel size, palette mode or re-render flag ask for it) placed whole or
// through its mask, and the texts and ID labels over it.
#include "PrismRender.h"
#include "PrismMap.h"
#include "ThemeDraw.h"

#include <GL/gl.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/objects/DisplayObject.h"
#include "core/services/HandleGuard.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "libs/dozizur2/GDC.h"
#include "view/AppPalette.h"
#include "view/DibSection.h"
#include "view/OrderedDither.h"
#include "view/PackedDib.h"
#include "view/PlotView.h"

namespace {

// For these context types DrawPrismMap skips rendering and places whatever image the block already
// holds.
BOOL IsRecordingContext(int type)
{
    return type == IMA_GDC_VECTOR || type == IMA_GDC_EXPORT || type == IMA_GDC_VECTOR2;
}

int ProfileInt(const char* value, int fallback)
{
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt(kPrismSettings, value, fallback) : fallback;
}

// The objects of the list that pass the test and meet the clip, drawn in list order; FALSE when
// the view asked the drawing to stop.
template <typename Test>
BOOL DrawObjectsWhere(CGDC* gdc, DisplayList* list, const RECT* clip, BOOL selectedOnly, Test test)
{
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (test(object) && (!clip || RectsOverlap(&object->m_rect, clip)) && (!selectedOnly || object->IsSelected())) {
            // An exception from one object is reported and the loop goes on, so the objects after
            // it are still drawn.
            try {
                object->Draw(gdc);
            } catch (CException* e) {
                ReportException(e, TRUE);
            }
        }
        if (ThemeDrawingStopped(gdc))
            return FALSE;
    }
    return TRUE;
}

// The rendered pixels as a packed DIB: 24 bits in blue, green, red order, or dithered to the
// application palette. GL renders into a 32-bit DIB section: through Wine and Mesa's off-screen
// path the 24-bit one gets its drawn primitives written as 32-bit pixels.
BITMAPINFOHEADER* TakeImage(const CGLDib& dib, int width, int height, BOOL redFirst, BOOL paletteMode)
{
    DIBSECTION section;
    // GetObject fills a whole DIBSECTION only for a DIB section bitmap. The section may be larger
    // than the image but not smaller, since the loops below read width by height pixels from it.
    if (GetObject(dib.GetBitmap(), sizeof section, &section) != sizeof section || !dib.GetBits() ||
        section.dsBmih.biBitCount != 32 || section.dsBmih.biWidth < width || std::abs(section.dsBmih.biHeight) < height)
        THROW_ERROR(5000);
    // DIB rows are padded to four bytes, so the two strides differ: a width of 5 takes 20 bytes in
    // and 16 out. The input stride uses the section's own width, which may exceed the image's.
    const DWORD from = DibRowSize(section.dsBmih.biWidth, 32), to = DibRowSize(width, 24);
    std::vector<BYTE> rows((size_t)to * height, 0);
    const BYTE* bits = (const BYTE*)dib.GetBits();
    const int red = redFirst ? 0 : 2, blue = redFirst ? 2 : 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* in = bits + (size_t)y * from;
        BYTE* out = &rows[(size_t)y * to];
        // Four bytes are read and three written per pixel; the fourth input byte is dropped.
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[blue];
            out[1] = in[1];
            out[2] = in[red];
        }
    }
    if (paletteMode) {
        BITMAPINFOHEADER* dithered = DitherRgbToPaletteDib(width, height, rows.data(), rows.size());
        if (!dithered)
            THROW_ERROR(5000);
        return dithered;
    }
    BITMAPINFOHEADER* image = CreatePackedDib(width, height, 24, 0);
    std::memcpy(DibBits(image), rows.data(), rows.size());
    return image;
}

// One device row of the masked blit, gathered in a one-row DIB section and copied run by run.
class MaskedRowWriter
{
public:
    MaskedRowWriter(HDC hdc, int x0, int width, const BITMAPINFOHEADER* image) : m_hdc(hdc), m_x0(x0)
    {
        m_row.Create(width, 1, image->biBitCount);
        // 8-bit pixels are copied as palette indices, so the row needs the image's own colour
        // table, which starts right after the header; with another table the same indices would
        // show other colours.
        if (image->biBitCount == 8) {
            const RGBQUAD* table = (const RGBQUAD*)((const BYTE*)image + image->biSize);
            SetDIBColorTable(m_row.GetDC(), 0, DibColorCount(image), table);
        }
        m_bytes = image->biBitCount / 8;
    }
    void Put(int c, const BYTE* pixel) { std::memcpy((BYTE*)m_row.GetBits() + (size_t)c * m_bytes, pixel, m_bytes); }
    // Copies columns from up to but not including to: 3 and 7 give four pixels. Row buffer columns
    // count from the left edge of the destination, hence the same from as source offset.
    void Flush(int y, int from, int to)
    {
        if (to <= from)
            return;
        GdiFlush();
        BitBlt(m_hdc, m_x0 + from, y, to - from, 1, m_row.GetDC(), from, 0, SRCCOPY);
    }

private:
    HDC m_hdc;
    int m_x0;
    int m_bytes;
    CDibSection m_row;
};

// Nearest-neighbour steps from device to source indices with integer error terms. A 1-pixel
// destination takes the middle source pixel and no steps (the error step would be 0); the index
// never passes the last source pixel.
class NearestStep
{
public:
    // Expects a source of at least 1, which BlitMasked checks. Both ends map to each other: 3
    // source pixels on 5 device pixels start with error -2 and give 0, 0, 1, 1, 2, and 5 on 3 give
    // 0, 2, 4.
    NearestStep(long long source, long long device)
        : m_source(source), m_device(device), m_error((2 * source - 2) - device - 1), m_index(device <= 1 ? source / 2 : 0)
    {
    }
    int Index() const { return (int)std::min<long long>(m_index, m_source - 1); }
    void Next()
    {
        if (m_device <= 1)
            return;
        // A loop rather than a single test, because shrinking can pass several source pixels in
        // one device step.
        while (m_error >= 0 && m_index < m_source - 1) {
            ++m_index;
            m_error -= 2 * m_device - 2;
        }
        // Once the last source pixel is reached the error is no longer paid off, so it is reset
        // here to keep it from growing with each further step.
        if (m_error >= 0)
            m_error = -1;
        m_error += 2 * m_source - 2;
    }

private:
    long long m_source, m_device, m_error;
    long long m_index;
};

BOOL BlitMasked(CGDC* gdc, const tagGRECT* imageRect, const BITMAPINFOHEADER* image, const BITMAPINFOHEADER* mask)
{
    HDC hdc = gdc->GetAssociatedDC();
    if (!hdc)
        return FALSE;
    if (image->biBitCount != 8 && image->biBitCount != 16 && image->biBitCount != 24)
        THROW_ERROR(5000);
    // Rounding outwards keeps the whole image rectangle covered: edges at 10.3 and 20.1 become 10
    // and 21.
    const tagGRECT page = {std::floor(imageRect->left), std::floor(imageRect->top), std::ceil(imageRect->right),
                           std::ceil(imageRect->bottom)};
    tagGRECT device;
    if (!gdc->Eval(page, device))
        return FALSE;
    // The mapping may flip an axis, so the device edges are sorted before use.
    const int x0 = (int)std::lround(std::min(device.left, device.right));
    const int x1 = (int)std::lround(std::max(device.left, device.right));
    const int y0 = (int)std::lround(std::min(device.top, device.bottom));
    const int y1 = (int)std::lround(std::max(device.top, device.bottom));
    // Both edge pixels belong to the destination: 10 to 19 is ten columns.
    const long long deviceWidth = (long long)x1 - x0 + 1, deviceHeight = (long long)y1 - y0 + 1;
    if (deviceWidth < 1 || deviceHeight < 1)
        return TRUE;
    const int sourceWidth = image->biWidth, sourceHeight = std::abs(image->biHeight);
    // One index serves image and mask alike, so the mask must be at least as large as the image.
    if (sourceWidth < 1 || sourceHeight < 1 || mask->biWidth < sourceWidth || std::abs(mask->biHeight) < sourceHeight)
        return FALSE;

    const int saved = SaveDC(hdc);
    // The rectangle is already in device units, so the context's mapping is switched off until
    // RestoreDC. The clip box is read after this to get it in the same units.
    SetUnitMapping(hdc);
    RECT clip;
    GetClipBox(hdc, &clip);
    // Only the columns inside the clip are gathered.
    const int first = (int)std::max<long long>(0, clip.left - x0);
    // An exclusive end, like clip.right: with x0 = 100, 200 columns and a clip from 120 to 150,
    // columns 20 to 49 are gathered.
    const int last = (int)std::min<long long>(deviceWidth, (long long)clip.right - x0);
    if (first < last) {
        MaskedRowWriter writer(hdc, x0, (int)deviceWidth, image);
        const BYTE* imageBits = DibBits(image);
        const BYTE* maskBits = DibBits(mask);
        const DWORD imageStride = DibRowSize(image->biWidth, image->biBitCount);
        const DWORD maskStride = DibRowSize(mask->biWidth, 1);
        const int bytes = image->biBitCount / 8;
        NearestStep row(sourceHeight, deviceHeight);
        // The step sits in the loop header so that rows skipped by the clip still advance the
        // source index; otherwise the visible part would shift.
        for (long long r = 0; r < deviceHeight; ++r, row.Next()) {
            // Source rows are taken in storage order and placed from the bottom edge upwards, as
            // in a bottom-up DIB.
            const int y = (int)(y1 - r);
            if (y < clip.top || y >= clip.bottom)
                continue;
            const BYTE* sourceRow = imageBits + (size_t)row.Index() * imageStride;
            const BYTE* maskRow = maskBits + (size_t)row.Index() * maskStride;
            NearestStep column(sourceWidth, deviceWidth);
            int runStart = -1;
            int c = 0;
            for (; c < last; ++c, column.Next()) {
                // Columns left of the clip are walked but not copied, again to keep the source
                // index in step.
                if (c < first)
                    continue;
                const int sc = column.Index();
                // The leftmost pixel is the highest bit of a mask byte: sc = 10 tests bit 0x20 of
                // byte 1. A set bit means the pixel is drawn.
                if (maskRow[sc >> 3] & (0x80 >> (sc & 7))) {
                    if (runStart < 0)
                        runStart = c;
                    writer.Put(c, sourceRow + (size_t)sc * bytes);
                } else if (runStart >= 0) {
                    // A gap in the mask ends the run: with bits 0, 1, 1, 0, 1 this copies columns
                    // 1 and 2, and the call after the loop copies column 4.
                    writer.Flush(y, runStart, c);
                    runStart = -1;
                }
            }
            if (runStart >= 0)
                writer.Flush(y, runStart, c);
        }
    }
    RestoreDC(hdc, saved);
    return TRUE;
}

} // namespace

// Pointers fetched from the cache earlier are invalid after this call. The entries are cleared so
// that a later draw doesn't take freed memory for an image.
void FreePrismImage(ThematicBlock* block)
{
    for (void*& cache : block->m_pCache) {
        MemFree(cache);
        cache = NULL;
    }
}

BOOL BlitPrismImage(CGDC* gdc, const tagGRECT* imageRect, const BITMAPINFOHEADER* image, const BITMAPINFOHEADER* mask)
{
    if (mask)
        return BlitMasked(gdc, imageRect, image, mask);
    const IMADIB dib = {sizeof(IMADIB), image, SRCCOPY};
    return gdc->DrawDIB(*imageRect, dib);
}

// Brings the block's cached image up to date without placing it; DrawPrismMap does that
// afterwards. TRUE also covers the cases where nothing had to be rendered, FALSE means that
// RenderPrisms did not finish.
BOOL RenderPrismMap(CGDC* gdc, PlotLayer* layer, const RECT*, ThematicBlock* block, BOOL selectedOnly)
{
    HDC hdc = gdc->GetAssociatedDC();
    if (!hdc)
        THROW_ERROR(5000);
    PrismBlock* b = GetPrismRecord(block);
    if (!b)
        THROW_ERROR(5000);
    // Dithering is wanted only on a raster display while an application palette exists. The flag
    // is kept with the image, so a change of mode makes the cached pixels unusable.
    const BYTE paletteMode = GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASDISPLAY && GetApplicationPalette() != NULL;
    // An empty or inverted extent leaves nothing to render; the cache is left untouched.
    if (b->rect[1] >= b->rect[3])
        return TRUE;
    PrismImageLayout layout;
    ComputePrismImageLayout(gdc, b, &layout);
    const BITMAPINFOHEADER* cached = PrismImage(block);
    if (!b->rerender && cached && cached->biWidth == layout.width && std::abs(cached->biHeight) == layout.height &&
        PrismPaletteFlag(b) == paletteMode)
        return TRUE;
    // Must be noted before the cache is freed, because the next test depends on whether an image
    // existed.
    const BOOL hadImage = cached != NULL;
    FreePrismImage(block);
    // A first rendering without the re-render flag skips the area check. After the check the
    // layout is computed anew, so that the image size follows the block as the check left it.
    if (b->rerender || hadImage) {
        CheckPrismAreas(layer, block, FALSE);
        ComputePrismImageLayout(gdc, b, &layout);
    }
    // The byte order is found with a context of its own, before ours is made current.
    const BOOL redFirst = DetectGLRedFirst(32);
    CGLDib dib;
    dib.Create(layout.width, layout.height, 32, 0);
    SetupPrismView(b, NULL);
    glViewport(layout.x, layout.y, layout.w, layout.h);
    SetupPrismLighting(b);
    CSelectionHandlesGuard handles(TRUE);
    // The old image is already gone at this point and the re-render flag is still set if it was,
    // so an interrupted rendering starts over on the next draw.
    if (!RenderPrisms(gdc, layer, block, selectedOnly))
        return FALSE;
    layer->GetObjectList()->m_dwState |= DLS_SELECTION_STALE | DLS_EXTENT_STALE;
    // Pending GDI work must be finished before the section's bits are read directly.
    GdiFlush();
    BITMAPINFOHEADER* image = TakeImage(dib, layout.width, layout.height, redFirst, paletteMode);
    // The block owns the image from here on, so if building the mask throws, the handler in
    // DrawPrismMap can still free it.
    PrismImage(block) = image;
    PrismPaletteFlag(b) = paletteMode;
    // A setting of 0 leaves the mask out, and BlitPrismImage then places the image as a full
    // rectangle.
    if (ProfileInt(kTransBltValue, 1))
        PrismMask(block) = BuildPrismMask(layout.width, layout.height);
    if (b->rerender) {
        // Cleared before the invalidation, since the redraw it asks for would otherwise render and
        // invalidate again.
        b->rerender = 0;
        const RECT r = {RoundToCoord(b->grect.left), RoundToCoord(b->grect.top), RoundToCoord(b->grect.right),
                        RoundToCoord(b->grect.bottom)};
        InvalidateDocRect(NULL, &r);
    }
    return TRUE;
}

// The order of the three passes gives the stacking: solids, then the prism image, then texts and
// ID labels on top.
BOOL DrawPrismMap(CGDC* gdc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    DisplayList* list = layer->GetObjectList();
    ThematicBlock* block = layer->m_pThematic;
    PrismBlock* b = GetPrismRecord(block);
    if (!b) {
        const RECT everything = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        // Without a prism record the layer is drawn as an ordinary object list, with the full
        // integer range standing in for an absent clip.
        return DisplayList::DrawObjects(gdc, list, clip ? clip : &everything, selectedOnly, FALSE);
    }
    HDC hdc = gdc->GetAssociatedDC();
    if (!hdc)
        return FALSE;
    DrawObjectsWhere(gdc, list, clip, selectedOnly, [](DisplayObject* o) { return o->IsSolid(); });
    if (ThemeSymbolsLeftOut(gdc))
        return TRUE;
    if (!IsRecordingContext(gdc->GetGDCType())) {
        try {
            RenderPrismMap(gdc, layer, clip, block, selectedOnly);
        } catch (CException* e) {
            // The layer goes on without its image until a rendering succeeds.
            ReportException(e, TRUE);
            // The failure may come after the image was stored, so the cache is emptied and the
            // test below skips the blit.
            FreePrismImage(block);
        }
    }
    if (PrismImage(block)) {
        // This mode drops surplus lines when shrinking instead of combining their pixels, which
        // would upset dithered colours.
        SetStretchBltMode(hdc, COLORONCOLOR);
        BlitPrismImage(gdc, &b->grect, PrismImage(block), PrismMask(block));
    }
    DrawObjectsWhere(gdc, list, clip, selectedOnly, [](DisplayObject* o) { return o->IsTextOrIDLabel(); });
    return TRUE;
}
