#include "MapPalette.h"

#include <vector>

void FillAppPaletteEntries(PALETTEENTRY entries[APP_PALETTE_SIZE])
{
    int i = 0;
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++, i++)
                entries[i] = { (BYTE)(r * 255 / 5), (BYTE)(g * 255 / 5), (BYTE)(b * 255 / 5), PC_NOCOLLAPSE };
    for (int k = 0; k < 20; k++, i++) {
        BYTE v = (BYTE)(k * 255 / 19);
        entries[i] = { v, v, v, PC_NOCOLLAPSE };
    }
}

BOOL HasRoomForAppPalette(HDC dc)
{
    if (dc == NULL || !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE))
        return FALSE;
    return GetDeviceCaps(dc, SIZEPALETTE) - GetDeviceCaps(dc, NUMRESERVED) >= APP_PALETTE_SIZE;
}

HPALETTE CreateAppPaletteObject()
{
    std::vector<BYTE> block(sizeof(LOGPALETTE) + (APP_PALETTE_SIZE - 1) * sizeof(PALETTEENTRY));
    LOGPALETTE* palette = (LOGPALETTE*)block.data();
    palette->palVersion = 0x300;
    palette->palNumEntries = APP_PALETTE_SIZE;
    FillAppPaletteEntries(palette->palPalEntry);
    return CreatePalette(palette);
}
