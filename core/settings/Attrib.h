// Drawing attribute bundles as the program uses them: archive forms with index remapping on load,
// per-user default bundles, start-up of the component library, colour and fill blending.
#pragma once
#include <afx.h>
#include <cstdint>
#include "libs/RuZodOdi3/RuZodOdi3.h"
#include "core/services/utility.h"

struct tagIMAFNTAB;

using zvc::CFillPatternTable;
using zvc::CFontTable;
using zvc::CLineStyleTable;
using zvc::FILLBUNDLE;
using zvc::FONTBUNDLE;
using zvc::LINEBUNDLE;
using zvc::LINEENDSTYLE;
typedef zvc::LINEENDSTYLE LineEndStyle;

// Font bundle attribute bits.
enum {
    FB_HALIGN_MASK = 0x0003,   // 0 left edge, 1 centred, 2 right edge
    FB_VALIGN_MASK = 0x000C,   // 0 top, 4 reference point, 8 bottom, 12 centred
    FB_BACKGROUND = 0xF000     // any bit: opaque box behind the text
};

#pragma pack(push, 4)
struct SymbolSpec {
    int16_t font;       // -1 the built-in symbol set, else a font table index
    int16_t number;
    double size;        // thousandths of an inch
    COLORREF fill;
    uint32_t reserved;  // 0
    COLORREF line;
};
#pragma pack(pop)
static_assert(sizeof(SymbolSpec) == 24, "SymbolSpec layout is fixed");

bool operator==(const SymbolSpec& a, const SymbolSpec& b);

// Below this file version fill bundles carry no valid scale.
const DWORD FILE_VERSION_FILL_SCALE = 0x101;

// Starts the component library with the imaging functions and "Attrib.ini" (found with the
// program's files when no path is given; 5015 when it is missing), then hands it the logical units
// per inch, page units 1 and the palette (NULL when none is used). FALSE stops start-up.
BOOL InitAttributes(const tagIMAFNTAB* imaging, HPALETTE palette, const char* attribIniPath = NULL);
// Shuts the component library down; the palette itself stays with the application.
void FreeAttributes();

// Archive forms, little-endian without padding:
//   line   u32 colour, u16 style, u16 width, u32 extra
//   fill   u32 foreground, u32 background, u16 mode, i16 pattern, f32 scale
//   font   u16 attributes, u16 face, f64 height, u32 colour, u32 reserved, u32 background
//   symbol i16 font, i16 number, f64 size, u32 fill, u32 reserved, u32 line
// Loading remaps table indices through the load context (GetBundleLoadContext).
CArchive& StoreLineBundle(CArchive& ar, const LINEBUNDLE& b);
CArchive& LoadLineBundle(CArchive& ar, LINEBUNDLE& b);
CArchive& StoreFillBundle(CArchive& ar, const FILLBUNDLE& b);
CArchive& LoadFillBundle(CArchive& ar, FILLBUNDLE& b);
CArchive& StoreFontBundle(CArchive& ar, const FONTBUNDLE& b);
CArchive& LoadFontBundle(CArchive& ar, FONTBUNDLE& b);
CArchive& StoreSymbolBundle(CArchive& ar, const SymbolSpec& s);
CArchive& LoadSymbolBundle(CArchive& ar, SymbolSpec& s);

// The per-user defaults, "4\Settings" "DefLine", "DefFill", "DefFont" and "DefMarker"; without a
// value the given defaults, with one that does not read 5070 and the given defaults.
void GetDefaultLineBundle(LINEBUNDLE* out, CLineStyleTable& table, COLORREF color, int style, int width);
void GetDefaultFillBundle(FILLBUNDLE* out, CFillPatternTable& table, COLORREF fg, COLORREF bg, int mode,
                          int pattern);
void GetDefaultFontBundle(FONTBUNDLE* out, CFontTable& table, int face, int attributes, double height,
                          COLORREF color, COLORREF background);
void GetDefaultSymbolBundle(SymbolSpec* out, CFontTable& table, int font, int number, double size,
                            COLORREF fill, COLORREF line);
void SaveDefaultLineBundle(const LINEBUNDLE& b, const CLineStyleTable& table);
void SaveDefaultFillBundle(const FILLBUNDLE& b, const CFillPatternTable& table);
void SaveDefaultFontBundle(const FONTBUNDLE& b, const CFontTable& table);
void SaveDefaultSymbolBundle(const SymbolSpec& s, const CFontTable& table);

// Interpolates red, green and blue from a (t = 0) to b (t = 1); t is not clamped.
COLORREF BlendColor(COLORREF a, COLORREF b, double t);
// Colours blended; mode and pattern from a below t = 0.5, else from b; scale 1.0.
void BlendFillBundle(const FILLBUNDLE& a, const FILLBUNDLE& b, FILLBUNDLE* out, double t);
