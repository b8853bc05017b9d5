// Attribute samples drawn into the owner-drawn cells of the property grids. A cell 3 pixels wide
// or less gets nothing.
#pragma once
#include <windows.h>
#include "core/settings/Attrib.h"

// Line widths and marker sizes resolve with the current map document's tables.
void DrawCellLineSample(HDC dc, const RECT* cell, const LINEBUNDLE* line, const LINEENDSTYLE* ends);
void DrawCellFillSample(HDC dc, const RECT* cell, const FILLBUNDLE* fill, const LINEBUNDLE* outline);
void DrawCellSymbolSample(HDC dc, const RECT* cell, const SymbolSpec* symbol);
void DrawCellTextSample(HDC dc, const RECT* cell, const FONTBUNDLE* font, const char* text);
