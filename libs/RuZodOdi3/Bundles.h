// The attribute bundles: small value records that describe how lines, fills and texts look.
// Indices in them refer to the tables of the document that owns the bundle.
#pragma once
#include <windows.h>
#include <cstdint>

namespace zvc {

class CLineStyleTable;
class CFillPatternTable;

// Built-in line styles (below ZVC_FIRST_TABLE_STYLE).
enum {
    ZVC_LS_SOLID = 0,
    ZVC_LS_DASH = 1,
    ZVC_LS_DOT = 2,
    ZVC_LS_DASHDOT = 3,
    ZVC_LS_DASHDOTDOT = 4,
    ZVC_LS_NULL = 5,   // no line
    ZVC_LS_BUILTIN_COUNT = 6
};

// Built-in fill patterns (negative).
enum {
    ZVC_FP_NONE = -1,   // no fill
    ZVC_FP_SOLID = -2,  // plain fill in the foreground colour
    ZVC_FP_HORIZONTAL = -3,
    ZVC_FP_VERTICAL = -4,
    ZVC_FP_FDIAGONAL = -5,
    ZVC_FP_BDIAGONAL = -6,
    ZVC_FP_CROSS = -7,
    ZVC_FP_DIAGCROSS = -8,
    ZVC_FP_BUILTIN_LAST = -8
};

// Background modes of a fill bundle: as the GDI's TRANSPARENT (1) and OPAQUE (2).
enum { ZVC_BK_TRANSPARENT = 1, ZVC_BK_OPAQUE = 2 };

#pragma pack(push, 4)
struct LINEBUNDLE {
    COLORREF color;
    uint16_t style;   // built-in style, or ZVC_FIRST_TABLE_STYLE + line-style table index
    uint16_t width;   // thousandths of an inch
    uint32_t extra;   // reserved, 0
};

struct FILLBUNDLE {
    COLORREF fgColor;
    COLORREF bgColor;
    uint16_t mode;     // background mode
    int16_t pattern;   // built-in pattern (negative) or fill-pattern table index
    float scale;       // pattern scale
};

struct FONTBUNDLE {
    uint16_t attrib;   // alignment, background and style bits
    uint16_t face;     // font table index
    double height;     // points
    COLORREF color;
    uint32_t reserved; // 0
    COLORREF bgColor;
};
#pragma pack(pop)

struct LINEENDSTYLE {
    uint8_t start;   // arrow style at the first vertex, 0 none
    uint8_t end;     // arrow style at the last vertex, 0 none
    double size;
};

static_assert(sizeof(LINEBUNDLE) == 12 && sizeof(FILLBUNDLE) == 16 && sizeof(FONTBUNDLE) == 24,
              "bundle layouts are fixed");

// Masks of ModifyLineBundle, ModifyFillBundle and the attribute dialogs.
enum {
    ZVC_LM_COLOR = 0x01,
    ZVC_LM_STYLE = 0x02,
    ZVC_LM_WIDTH = 0x10,
    ZVC_LM_LINEENDS = 0x20
};
enum {
    ZVC_FM_FGCOLOR = 0x01,
    ZVC_FM_BGCOLOR = 0x02,
    ZVC_FM_MODE = 0x04,
    ZVC_FM_PATTERN = 0x08,
    ZVC_FM_SCALE = 0x10
};

void InitLineBundle(LINEBUNDLE& b, COLORREF color, int style, int width);
void InitFillBundle(FILLBUNDLE& b, COLORREF fgColor, COLORREF bgColor, int mode, int pattern, float scale);
void ModifyLineBundle(LINEBUNDLE& target, UINT mask, const LINEBUNDLE& source);
void ModifyFillBundle(FILLBUNDLE& target, UINT mask, const FILLBUNDLE& source);

bool operator==(const LINEBUNDLE& a, const LINEBUNDLE& b);
bool operator==(const FILLBUNDLE& a, const FILLBUNDLE& b);
bool operator==(const FONTBUNDLE& a, const FONTBUNDLE& b);

// Text forms (at most ZVC_MAX_BUNDLE_TEXT characters):
//   line: "colour" style width extra
//   fill: "foreground" "background" mode pattern scale
// Colours are names of the global colour table (or its "#RRGGBB" forms). A built-in style or
// pattern is written by its name (Solid, Dash, ..., None, Solid, Horizontal, ...) or its number;
// a table entry as {"name" style-word dash...} or {"name" definition}, so that a reader with
// another table adds the entry to it. The readers return FALSE and leave the bundle alone when
// any field is missing or wrong.
const int ZVC_MAX_BUNDLE_TEXT = 199;
void LineBundleToAscii(const LINEBUNDLE& b, const CLineStyleTable& table, char* out, int size);
BOOL AsciiToLineBundle(const char* text, LINEBUNDLE& b, CLineStyleTable& table);
void FillBundleToAscii(const FILLBUNDLE& b, const CFillPatternTable& table, char* out, int size);
BOOL AsciiToFillBundle(const char* text, FILLBUNDLE& b, CFillPatternTable& table);

}  // namespace zvc
