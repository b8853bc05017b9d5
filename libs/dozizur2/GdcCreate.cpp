/*
 * Wraps a device context in a new _GDC and later undoes exactly what was done to obtain it. The
 * creators check their arguments, get or borrow an HDC and pass through Finish, which sets the
 * drawing state the other code starts from. The release member records how the context was
 * obtained, and ImaDeleteGDC switches on it. ImaCloseMetafileGDC instead ends a recording, hands
 * the metafile to the caller and leaves the rest of the cleanup to ImaDeleteGDC.
 */
#include "GdcCreate.h"
#include "GdcState.h"

namespace {

const size_t kDefaultDepth = 32;

// Finishes a new handle on hdc: advanced graphics where the device takes it, the device's
// own mapping taken over, transparent text background.
_GDC* Finish(_GDC* g, int depth)
{
    g->depth = depth > 0 ? size_t(depth) : kDefaultDepth;
    // SetGraphicsMode returns 0 where the device refuses; WorldTransform then leaves the device
    // alone.
    g->worldTransform = SetGraphicsMode(g->hdc, GM_ADVANCED) != 0;
    ima::AdoptDeviceMapping(*g);
    // GdiSelection returns to this mode after a hatch fill has changed it.
    SetBkMode(g->hdc, TRANSPARENT);
    SetPolyFillMode(g->hdc, ALTERNATE);
    return g;
}

// Any technology other than a raster printer or plotter counts as a window, which also lets
// KeepsSelection hold pens and brushes during a batch.
int TypeOfDevice(HDC hdc)
{
    const int tech = GetDeviceCaps(hdc, TECHNOLOGY);
    return (tech == DT_RASPRINTER || tech == DT_PLOTTER) ? IMA_GDC_PRINTER : IMA_GDC_WINDOW;
}

// Accepts a null context, so callers can pass the result of a create call straight in. It does not
// set hwnd; callers using GdcRelease::ReleaseDC must do so.
_GDC* OwnedDC(HDC hdc, GdcRelease release, int type, int depth)
{
    if (!hdc)
        return nullptr;
    _GDC* g = new _GDC;
    g->hdc = hdc;
    g->release = release;
    g->type = type;
    return Finish(g, depth);
}

} // namespace

_GDC* ImaCreateWindowGDC(HWND hwnd, int depth, DWORD dcxFlags)
{
    if (!hwnd || depth < 0 || !IsWindow(hwnd))
        return nullptr;
    _GDC* g = OwnedDC(GetDCEx(hwnd, nullptr, dcxFlags), GdcRelease::ReleaseDC, IMA_GDC_WINDOW, depth);
    if (g)
        g->hwnd = hwnd;
    return g;
}

_GDC* ImaCreateScreenGDC(HWND hwnd, int depth, DWORD)
{
    if (depth < 0 || (hwnd && !IsWindow(hwnd)))
        return nullptr;
    if (!hwnd)  // measuring only: a memory context like the screen, so drawing shows nowhere
        return OwnedDC(CreateCompatibleDC(nullptr), GdcRelease::DeleteDC, IMA_GDC_WINDOW, depth);
    _GDC* g = OwnedDC(GetDC(hwnd), GdcRelease::ReleaseDC, IMA_GDC_WINDOW, depth);
    if (g)
        g->hwnd = hwnd;
    return g;
}

_GDC* ImaCreateDeviceGDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode,
                         int depth, DWORD)
{
    if (depth < 0)
        return nullptr;
    HDC hdc = CreateDCA(driver, device, output, mode);
    // The test comes first because TypeOfDevice queries the context before OwnedDC could reject a
    // null one.
    return hdc ? OwnedDC(hdc, GdcRelease::DeleteDC, TypeOfDevice(hdc), depth) : nullptr;
}

_GDC* ImaCreateWmfGDC(int depth, LPCSTR file)
{
    if (depth < 0)
        return nullptr;
    _GDC* g = OwnedDC(CreateMetaFileA(file), GdcRelease::CloseWmf, IMA_GDC_VECTOR, depth);
    // A Windows-metafile context only records and cannot answer text measuring calls, so a
    // screen-compatible one stands beside it.
    if (g)
        g->measureDC = CreateCompatibleDC(nullptr);
    return g;
}

_GDC* ImaCreateEmfGDC(int depth, HDC reference, const RECT* frame, LPCSTR file, DWORD flags)
{
    if (depth < 0)
        return nullptr;
    const bool exportMeta = (flags & IMA_EMF_EXPORT) != 0;
    _GDC* g = OwnedDC(CreateEnhMetaFileA(reference, file, frame, nullptr), GdcRelease::CloseEmf,
                      exportMeta ? IMA_GDC_EXPORT : IMA_GDC_VECTOR2, depth);
    if (g) {
        g->exportMeta = exportMeta;
        // Without IMA_EMF_EXPORT the objects-only flag has no effect here.
        g->objectsOnly = exportMeta && (flags & IMA_EMF_OBJECTS_ONLY);
    }
    return g;
}

_GDC* ImaCreateCompatibleGDC(const _GDC* source, int depth, DWORD)
{
    if (!source || depth < 0)
        return nullptr;
    return OwnedDC(CreateCompatibleDC(source->hdc), GdcRelease::DeleteDC, IMA_GDC_MEMORY, depth);
}

_GDC* ImaCreateNamedGDC(const DEVMODEA* mode, LPCSTR name, int depth, DWORD)
{
    if (!name || depth < 0)
        return nullptr;
    HDC hdc = CreateDCA(nullptr, name, nullptr, mode);
    return hdc ? OwnedDC(hdc, GdcRelease::DeleteDC, TypeOfDevice(hdc), depth) : nullptr;
}

_GDC* ImaCreateHdcGDC(HDC hdc, int deviceType, int depth, DWORD flags)
{
    if (!hdc || deviceType < 1 || deviceType > 6 || depth < 0)
        return nullptr;
    // The state is saved before Finish changes modes, so that ImaDeleteGDC can give the caller's
    // context back as it was.
    const int saved = SaveDC(hdc);
    if (!saved)
        return nullptr;
    _GDC* g = new _GDC;
    g->hdc = hdc;
    g->type = deviceType;
    g->savedState = saved;
    g->exportMeta = deviceType == IMA_GDC_EXPORT && (flags & IMA_EMF_EXPORT);
    g->objectsOnly = deviceType == IMA_GDC_EXPORT && (flags & IMA_EMF_OBJECTS_ONLY);
    if (GetObjectType(hdc) == OBJ_METADC)
        g->measureDC = CreateCompatibleDC(nullptr);
    return Finish(g, depth);
}

// For a handle that is not a recording it returns null and frees nothing, so the caller still has
// to delete it. For a recording the handle is gone afterwards even if closing failed, and the
// caller owns the returned metafile.
HANDLE ImaCloseMetafileGDC(_GDC* g)
{
    if (!g)
        return nullptr;
    HANDLE result = nullptr;
    if (g->release == GdcRelease::CloseWmf)
        result = CloseMetaFile(g->hdc);
    else if (g->release == GdcRelease::CloseEmf)
        result = CloseEnhMetaFile(g->hdc);
    else
        return nullptr;
    g->release = GdcRelease::None;
    // Closing has already ended the device context; the null makes ImaDeleteGDC skip it and free
    // only the remaining objects.
    g->hdc = nullptr;
    ImaDeleteGDC(g);
    return result;
}

void ImaDeleteGDC(_GDC* g)
{
    if (!g)
        return;
    ima::ReleaseMeasureFont(*g);
    if (g->hdc) {
        // Needs the live context, and must precede the deletes below, since GDI does not delete a
        // pen or brush that is still selected.
        ima::ReleaseKeptSelection(*g);
        // Done before RestoreDC, which brings back the caller's own clip region. A window with a
        // private context would otherwise keep the clip after ReleaseDC.
        SelectClipRgn(g->hdc, nullptr);
        switch (g->release) {
        case GdcRelease::None:
            if (g->savedState)
                RestoreDC(g->hdc, g->savedState);
            break;
        case GdcRelease::ReleaseDC:
            ReleaseDC(g->hwnd, g->hdc);
            break;
        case GdcRelease::DeleteDC:
            DeleteDC(g->hdc);
            break;
        case GdcRelease::CloseWmf:
            // Closing yields a metafile handle that nobody receives, so it is deleted at once; a
            // recording made to disk leaves its file there.
            DeleteMetaFile(CloseMetaFile(g->hdc));
            break;
        case GdcRelease::CloseEmf:
            DeleteEnhMetaFile(CloseEnhMetaFile(g->hdc));
            break;
        }
    }
    if (g->measureDC)
        DeleteDC(g->measureDC);
    // May be null even after drawing, as MakePen makes nothing for PS_NULL.
    if (g->pen)
        DeleteObject(g->pen);
    if (g->brush)
        DeleteObject(g->brush);
    delete g;
}
