/*
 * Hands out palettes through callbacks in a registered AppPaletteSource, kept by pointer and not
 * copied, so it must outlive its use; without a source or callback the palette getters return
 * null.
 */
#include "AppPalette.h"

namespace {
const AppPaletteSource* g_source = nullptr;
}

void SetAppPaletteSource(const AppPaletteSource* source)
{
    g_source = source;
}

HPALETTE GetCurrentAppPalette()
{
    return g_source && g_source->current ? g_source->current() : nullptr;
}

HPALETTE GetApplicationPalette()
{
    return g_source && g_source->application ? g_source->application() : nullptr;
}

void SelectAppPalette(HDC hdc)
{
    HPALETTE palette = GetCurrentAppPalette();
    if (!hdc || !palette)
        return;
    SelectPalette(hdc, palette, FALSE);
    // Realizing works on the palette selected just before, so the order matters.
    RealizePalette(hdc);
}

const AppPaletteSource& GetAppPaletteSource()
{
    static const AppPaletteSource none = {};
    return g_source ? *g_source : none;
}
