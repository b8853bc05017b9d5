// The installed font families, listed once at library start-up.
#pragma once
#include "ImaTypes.h"

// Lists the installed families (one record per face name); false when none is found.
bool ImaLoadFonts();
void ImaFreeFonts();
int ImaGetFontCount();
// FALSE for an index outside 0 .. count - 1.
BOOL ImaGetFontRecord(int index, IMAFONTREC* record);
