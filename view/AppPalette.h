// The palettes that the application object hands out to the drawing code: the current one
// (the splash window's while it is shown, else the application's) and the application
// palette itself. Either may be NULL (true-colour displays).
#pragma once
#include <windows.h>

struct AppPaletteSource {
    HPALETTE (*current)();
    HPALETTE (*application)();
};

// The application object registers its palettes; NULL unregisters.
void SetAppPaletteSource(const AppPaletteSource* source);
// The registered calls (all NULL when none is).
const AppPaletteSource& GetAppPaletteSource();
HPALETTE GetCurrentAppPalette();
HPALETTE GetApplicationPalette();
// Selects the current palette into the device context (not forced to the background) and
// realises it; nothing without a palette.
void SelectAppPalette(HDC hdc);
