// Text forms of font bundles and symbols, used by the default settings and the registry:
//   font   "face" "colour" "background" attributes height
//   symbol "face" "fill" "line" number size
// Colours are names of the component library's colour table. The symbol face of the built-in set
// is the text of string 7098 ("Default Symbols").
#pragma once
#include "Attrib.h"

const int MAX_BUNDLE_TEXT = 199;

void InitFontBundle(FONTBUNDLE* b, int face, int attributes, double height, COLORREF color, COLORREF background);
void InitSymbolSpec(SymbolSpec* s, int font, int number, double size, COLORREF fill, COLORREF line);

void FontBundleToString(const CFontTable& table, const FONTBUNDLE* b, char* out, int size);
// FALSE, and the bundle unchanged, unless all five fields read, none of the texts is empty and
// both colours are known; the face is added to the table.
BOOL FontBundleFromString(CFontTable& table, const char* text, FONTBUNDLE* b);
void SymbolToString(const CFontTable& table, const SymbolSpec* s, char* out, int size);
BOOL SymbolFromString(CFontTable& table, const char* text, SymbolSpec* s);
