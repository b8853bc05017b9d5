// The application palette: a 6 x 6 x 6 colour cube and twenty greys, made only for a screen
// that is a palette device with room for them.
#pragma once

#include <windows.h>

const int APP_PALETTE_SIZE = 236;

// Entry 36r + 6g + b of the cube has r, g, b x 255 / 5; entry 216 + k is grey k x 255 / 19;
// every entry has PC_NOCOLLAPSE.
void FillAppPaletteEntries(PALETTEENTRY entries[APP_PALETTE_SIZE]);
// TRUE when the device uses a palette with at least APP_PALETTE_SIZE free entries.
BOOL HasRoomForAppPalette(HDC dc);
// A palette of the entries above; NULL when it cannot be made.
HPALETTE CreateAppPaletteObject();
