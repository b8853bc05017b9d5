// The kept copy of the last Copy (an enhanced metafile of the copied area and its page
// rectangle) and the enhanced metafile, picture and bitmap rendered from it on request.
#include "Clipboard.h"
#include "ClipboardParts.h"
#include "GdcVariants.h"
#include "PackedDib.h"
#include "core/services/AppSettings.h"
#include "libs/dozizur2/MetafilePlay.h"
#include "core/services/error.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include <algorithm>
#include <cmath>

namespace {

// Both fields belong together: the rectangle has a meaning while the metafile is not NULL. The
// metafile is owned here and released by FreeClipboardMetafile.
struct KeptCopy
{
    HENHMETAFILE metafile = NULL;
    RECT rect = {};
} g_kept;

// The largest side a rendered bitmap may have; larger copies are scaled down in proportion.
const double kMaxBitmapSide = 16384.0;

// The page extent of what is copied: the current layer's selection, or every layer.
BOOL CopiedRect(CPlotDoc* doc, BOOL selectionOnly, RECT* out)
{
    if (selectionOnly) {
        PlotLayer* layer = doc->m_layers.m_pCurrent;
        DisplayList* list = layer ? layer->GetObjectList() : NULL;
        return list && list->GetSelectedCount() > 0 && list->GetExtent(out, TRUE, FALSE, TRUE, TRUE);
    }
    BOOL any = FALSE;
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = (PlotLayer*)doc->m_layers.GetNext(pos);
        RECT r;
        // Hidden layers and layers without an extent add nothing; if no layer is left, the result
        // is FALSE and out is not set.
        if (layer->IsHidden() || !layer->GetObjectList()->GetExtent(&r, FALSE, TRUE, TRUE, TRUE))
            continue;
        // The first rectangle is copied, because out holds no value yet that could be united with
        // it.
        if (!any)
            *out = r;
        else
            UnionRect(out, out, &r);
        any = TRUE;
    }
    return any;
}

} // namespace

int HimetricToLogical(double himetric)
{
    // An inch is 2540 hundredths of a millimetre, so 5080 at 1000 units per inch gives 2000.
    return (int)std::lround(himetric * CAppSettings::GetLogPerInch() / 2540.0);
}

BOOL RecordClipboardCopy(HWND view, BOOL selectionOnly)
{
    // The old copy goes first, so a Copy that fails leaves nothing kept instead of an outdated
    // picture.
    FreeClipboardMetafile();
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    RECT r;
    if (!doc || !CopiedRect(doc, selectionOnly, &r))
        return FALSE;
    // A single vertical line has no width; one unit keeps the window extent and the frame from
    // being zero.
    if (r.right <= r.left)
        r.right = r.left + 1;
    if (r.bottom <= r.top)
        r.bottom = r.top + 1;
    const double perInch = CAppSettings::GetLogPerInch();
    const double w = (double)r.right - r.left, h = (double)r.bottom - r.top;
    HDC reference = GetDC(view);
    // The inverse of HimetricToLogical: 2000 units at 1000 per inch give a frame 5080 wide.
    const RECT frame = {0, 0, (LONG)std::lround(w * 2540.0 / perInch), (LONG)std::lround(h * 2540.0 / perInch)};
    // Device pixels of the reference per hundredth of a millimetre.
    const double px = GetDeviceCaps(reference, HORZRES) / (GetDeviceCaps(reference, HORZSIZE) * 100.0);
    const double py = GetDeviceCaps(reference, VERTRES) / (GetDeviceCaps(reference, VERTSIZE) * 100.0);
    HENHMETAFILE metafile = NULL;
    {
        // The inner block ends the context before the reference it was created from is released.
        CEmfGDC gdc(0, reference, &frame, NULL, 0);
        if (gdc.GetHGDC()) {
            const POINT windowOrigin = {r.left, r.top}, windowExtent = {r.right - r.left, r.bottom - r.top};
            const POINT viewOrigin = {0, 0};
            // The viewport is the frame in reference pixels. A screen 1920 pixels and 480 mm wide
            // has 0.04 pixels per hundredth of a millimetre, so a frame of 5080 gives 203.
            const POINT viewExtent = {std::max<LONG>(1, (LONG)std::lround(frame.right * px)),
                                      std::max<LONG>(1, (LONG)std::lround(frame.bottom * py))};
            // The mode comes before the extents, because GDI ignores window and viewport extents
            // in its fixed mapping modes.
            gdc.SetMapMode(MM_ANISOTROPIC);
            gdc.SetWindow(&windowOrigin, &windowExtent);
            gdc.SetViewport(&viewOrigin, &viewExtent);
            const tagGRECT box = {(double)r.left, (double)r.top, (double)r.right, (double)r.bottom};
            gdc.SetClipRect(&box);
            CPlotDocPin pin(doc);
            // The current layer cannot be NULL here, since CopiedRect would have returned FALSE
            // without one.
            if (selectionOnly)
                doc->m_layers.m_pCurrent->Draw(&gdc, &r, TRUE);
            else
                doc->DrawLayers(&gdc, &r, FALSE);
            // Takes the finished metafile out before the context is destroyed, so it outlives the
            // block.
            metafile = gdc.Detach();
        }
    }
    ReleaseDC(view, reference);
    if (!metafile)
        return REPORT_ERROR(5028), FALSE;
    g_kept.metafile = metafile;
    g_kept.rect = r;
    return TRUE;
}

BOOL GetClipboardCopyRect(RECT* out)
{
    if (!g_kept.metafile)
        return FALSE;
    *out = g_kept.rect;
    return TRUE;
}

HENHMETAFILE GetClipboardMetafile()
{
    // The handle remains owned here and becomes invalid with the next RecordClipboardCopy or
    // FreeClipboardMetafile.
    return g_kept.metafile;
}

BOOL HasClipboardMetafile()
{
    return g_kept.metafile != NULL;
}

void FreeClipboardMetafile()
{
    if (g_kept.metafile)
        DeleteEnhMetaFile(g_kept.metafile);
    // Clearing the handle prevents a second delete on the next call and makes HasClipboardMetafile
    // FALSE.
    g_kept = KeptCopy();
}

void FreeMetafilePictBlock(HANDLE block)
{
    // GlobalFree releases just the structure, so the metafile it refers to has to be deleted
    // first.
    if (METAFILEPICT* picture = (METAFILEPICT*)GlobalLock(block)) {
        if (picture->hMF)
            DeleteMetaFile(picture->hMF);
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

HANDLE RenderEnhMetafile(HWND)
{
    // The clipboard takes ownership of what it is given, so it gets a copy and the kept metafile
    // remains usable.
    return g_kept.metafile ? CopyEnhMetaFileA(g_kept.metafile, NULL) : NULL;
}

HANDLE RenderMetafilePict(HWND window)
{
    if (!g_kept.metafile)
        return NULL;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    if (!block)
        return REPORT_ERROR(5001), (HANDLE)NULL;
    ENHMETAHEADER header;
    if (!GetEnhMetaFileHeader(g_kept.metafile, sizeof header, &header)) {
        GlobalFree(block);
        return NULL;
    }
    double w = (double)header.rclFrame.right - header.rclFrame.left;
    double h = (double)header.rclFrame.bottom - header.rclFrame.top;
    const double maximum = CAppSettings::GetPlatform() == PLATFORM_WIN9X ? 65535.0 : 2147483647.0;
    // An oversized picture is reported but still rendered, with its larger side at the limit and
    // the other in proportion: 131070 by 1000 under a limit of 65535 becomes 65535 by 500.
    if (w > maximum || h > maximum) {
        REPORT_ERROR(5066);
        if (w >= h) {
            h = h * maximum / w;
            w = maximum;
        } else {
            w = w * maximum / h;
            h = maximum;
        }
    }
    HDC dc = GetDC(window);
    HMETAFILE windows = NULL;
    // The first call, without a buffer, returns the size needed; the second must deliver exactly
    // that many bytes or no metafile is made.
    const UINT size = GetWinMetaFileBits(g_kept.metafile, 0, NULL, MM_ANISOTROPIC, dc);
    if (size) {
        std::vector<BYTE> bits(size);
        if (GetWinMetaFileBits(g_kept.metafile, size, bits.data(), MM_ANISOTROPIC, dc) == size)
            windows = SetMetaFileBitsEx(size, bits.data());
    }
    ReleaseDC(window, dc);
    METAFILEPICT* picture = windows ? (METAFILEPICT*)GlobalLock(block) : NULL;
    // Covers both a failed conversion and a failed lock, so the metafile is deleted only if it
    // exists.
    if (!picture) {
        if (windows)
            DeleteMetaFile(windows);
        GlobalFree(block);
        return NULL;
    }
    picture->mm = MM_ANISOTROPIC;
    // Positive extents in hundredths of a millimetre, which GetMetafilePictSize reads back as a
    // real size.
    picture->xExt = (LONG)std::lround(w);
    picture->yExt = (LONG)std::lround(h);
    picture->hMF = windows;
    GlobalUnlock(block);
    return block;
}

HANDLE RenderDib(HWND window)
{
    if (!g_kept.metafile)
        return NULL;
    const POINT* screen = CAppSettings::GetScreenResolution();
    const double perInch = CAppSettings::GetLogPerInch();
    double w = std::fabs((double)g_kept.rect.right - g_kept.rect.left) * screen->x / perInch;
    double h = std::fabs((double)g_kept.rect.bottom - g_kept.rect.top) * screen->y / perInch;
    // A copy larger than the cap is drawn smaller rather than asking for gigabytes.
    const double scale = std::min(1.0, kMaxBitmapSide / std::max(w, h));
    // A copy of 32768 by 8192 pixels has a scale of 0.5 and becomes 16384 by 4096. The minimum of
    // 1 keeps a very thin copy from rounding to a zero side.
    const int width = std::max(1, (int)std::lround(w * scale));
    const int height = std::max(1, (int)std::lround(h * scale));
    HDC dc = GetDC(window);
    // Made from the window's context, because a new memory context holds a monochrome bitmap and
    // would give a monochrome result.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HDC memory = bitmap ? CreateCompatibleDC(dc) : NULL;
    ReleaseDC(window, dc);
    if (!memory) {
        if (bitmap)
            DeleteObject(bitmap);
        return REPORT_ERROR(5029), (HANDLE)NULL;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all = {0, 0, width, height};
    // A new bitmap has undefined content, and the metafile need not paint all of it.
    FillRect(memory, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    const RECT target = {0, 0, width - 1, height - 1};
    ima::PlayEnhancedMetafile(memory, g_kept.metafile, &target);
    // The bitmap must be out of the context before it is converted and deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    HGLOBAL dib = DdbToGlobalDib(bitmap);
    DeleteObject(bitmap);
    return dib;
}
