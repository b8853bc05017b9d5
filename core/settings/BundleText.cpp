/*
 * Converts font bundles and symbols to and from one line of text. The writers turn table indices
 * and colours into names, and the readers scan the fields in the same order. A reader fills locals
 * first, then adds the face to the table and sets the record last through the Init functions, so
 * text that fails leaves the record as it was.
 */
#include "BundleText.h"
#include "libs/RuZodOdi3/zvcText.h"
#include <cstdio>
#include <strings.h>

using zvc::GetGlobalColorTable;

static const UINT IDS_DEFAULT_SYMBOLS = 7098;

void InitFontBundle(FONTBUNDLE* b, int face, int attributes, double height, COLORREF color, COLORREF background)
{
    b->attrib = (uint16_t)attributes;
    b->face = (uint16_t)face;
    b->height = height;
    b->color = color;
    b->reserved = 0;
    b->bgColor = background;
}

void InitSymbolSpec(SymbolSpec* s, int font, int number, double size, COLORREF fill, COLORREF line)
{
    s->font = (int16_t)font;
    s->number = (int16_t)number;
    s->size = size;
    s->fill = fill;
    s->reserved = 0;
    s->line = line;
}

static CString ColorName(COLORREF c)
{
    char name[zvc::ZVC_MAX_COLOR_NAME + 1];
    GetGlobalColorTable().LookupRGB(c, name, sizeof(name));
    return name;
}

static BOOL ScanColor(const char*& p, COLORREF* c)
{
    char name[zvc::ZVC_MAX_COLOR_NAME + 1];
    // p is the caller's own pointer, so successive calls read successive fields. An empty name is
    // refused before the table is asked.
    if (!zvc::ScanQuoted(p, name, sizeof(name)) || !name[0])
        return FALSE;
    *c = GetGlobalColorTable().LookupName(name);
    return *c != zvc::ZVC_NO_COLOR;
}

// SymbolToString writes this text and SymbolFromString compares with it, so changing the string
// makes symbols stored earlier read as an ordinary font face.
static CString DefaultSymbolsName()
{
    CString name;
    name.LoadString(IDS_DEFAULT_SYMBOLS);
    return name;
}

void FontBundleToString(const CFontTable& table, const FONTBUNDLE* b, char* out, int size)
{
    char face[zvc::ZVC_MAX_FACE_NAME + 1] = "";
    table.GetName(b->face, face, sizeof(face));
    char height[32];
    zvc::FormatDouble(b->height, height, sizeof(height));
    snprintf(out, size, "\"%s\" \"%s\" \"%s\" %u %s", face, (LPCSTR)ColorName(b->color),
             (LPCSTR)ColorName(b->bgColor), (unsigned)b->attrib, height);
}

BOOL FontBundleFromString(CFontTable& table, const char* text, FONTBUNDLE* b)
{
    const char* p = text;
    char face[zvc::ZVC_MAX_FACE_NAME + 1];
    COLORREF color, background;
    long attributes;
    double height;
    if (!zvc::ScanQuoted(p, face, sizeof(face)) || !face[0] || !ScanColor(p, &color) || !ScanColor(p, &background) ||
        !zvc::ScanInteger(p, 0, 0xFFFF, &attributes) || !zvc::ScanDouble(p, &height) || !zvc::AtEnd(p))
        return FALSE;
    // The face is added only after the whole text has been accepted, so bad text leaves no stray
    // entry in the table.
    int index = table.AddFace(face);
    if (index < 0)
        return FALSE;
    InitFontBundle(b, index, (int)attributes, height, color, background);
    return TRUE;
}

void SymbolToString(const CFontTable& table, const SymbolSpec* s, char* out, int size)
{
    CString face;
    // A negative font means the built-in set, which has no entry in the font table.
    if (s->font < 0) {
        face = DefaultSymbolsName();
    } else {
        char name[zvc::ZVC_MAX_FACE_NAME + 1] = "";
        table.GetName(s->font, name, sizeof(name));
        face = name;
    }
    char symbolSize[32];
    zvc::FormatDouble(s->size, symbolSize, sizeof(symbolSize));
    snprintf(out, size, "\"%s\" \"%s\" \"%s\" %d %s", (LPCSTR)face, (LPCSTR)ColorName(s->fill),
             (LPCSTR)ColorName(s->line), (int)s->number, symbolSize);
}

BOOL SymbolFromString(CFontTable& table, const char* text, SymbolSpec* s)
{
    const char* p = text;
    char face[zvc::ZVC_MAX_FACE_NAME + 1];
    COLORREF fill, line;
    long number;
    double size;
    // The range is that of int16_t, so the cast in InitSymbolSpec loses nothing.
    if (!zvc::ScanQuoted(p, face, sizeof(face)) || !face[0] || !ScanColor(p, &fill) || !ScanColor(p, &line) ||
        !zvc::ScanInteger(p, -0x8000, 0x7FFF, &number) || !zvc::ScanDouble(p, &size) || !zvc::AtEnd(p))
        return FALSE;
    int font = -1;
    // The built-in name, in upper or lower case, keeps font at -1 and adds nothing to the table.
    if (strcasecmp(face, DefaultSymbolsName()) != 0) {
        font = table.AddFace(face);
        if (font < 0)
            return FALSE;
    }
    InitSymbolSpec(s, font, (int)number, size, fill, line);
    return TRUE;
}
