/*
 * Keeps a list of named colours and translates between names and COLORREF values. One table is
 * shared by the whole program; it starts empty, so even "Black" is unknown until a palette is
 * loaded. Palette files and the built-in text take the same path, each line going through
 * AddPaletteEntry to Add. Searches run in list order, so the earliest entry wins.
 */
#include "ColorTable.h"
#include "PaletteFile.h"
#include "zvcText.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace zvc {

CColorTable& GetGlobalColorTable()
{
    static CColorTable table;
    return table;
}

BOOL CColorTable::Add(const char* name, COLORREF rgb)
{
    size_t n = strlen(name);
    // A quote would end the name early in the bundle texts, and a leading '#' is kept for
    // hexadecimal forms, so LookupName can tell the two apart by the first character.
    if (n == 0 || n > (size_t)ZVC_MAX_COLOR_NAME || strchr(name, '"') || name[0] == '#')
        return FALSE;
    // Case does not count: adding "red" after "Red" succeeds and changes nothing.
    if (LookupName(name) != ZVC_NO_COLOR)
        return TRUE;
    Entry e;
    memcpy(e.name, name, n + 1);
    e.rgb = rgb;
    m_entries.push_back(e);
    return TRUE;
}

BOOL CColorTable::LookupRGB(COLORREF rgb, char* name, int size) const
{
    if (size < 1)
        return FALSE;
    for (const Entry& e : m_entries) {
        if (e.rgb == rgb) {
            snprintf(name, size, "%s", e.name);
            return TRUE;
        }
    }
    // The text runs red, green, blue although COLORREF holds red in its lowest byte: 0x800000FF
    // gives "#80FF0000".
    if (rgb & 0xFF000000)
        snprintf(name, size, "#%02X%02X%02X%02X", (unsigned)(rgb >> 24), (unsigned)GetRValue(rgb),
                 (unsigned)GetGValue(rgb), (unsigned)GetBValue(rgb));
    else
        snprintf(name, size, "#%02X%02X%02X", (unsigned)GetRValue(rgb), (unsigned)GetGValue(rgb),
                 (unsigned)GetBValue(rgb));
    return FALSE;
}

COLORREF CColorTable::LookupName(const char* name) const
{
    if (name[0] == '#') {
        size_t n = strlen(name + 1);
        if (n != 6 && n != 8)
            return ZVC_NO_COLOR;
        // Checked before the conversion because strtoul would also take blanks, a sign or a "0x"
        // prefix.
        if (strspn(name + 1, "0123456789abcdefABCDEF") != n)
            return ZVC_NO_COLOR;
        unsigned long v = strtoul(name + 1, nullptr, 16);
        DWORD high = n == 8 ? (DWORD)(v >> 24) : 0;
        // "#FFFFFFFF" would be the no-colour value itself.
        if (high == 0xFF && (v & 0xFFFFFF) == 0xFFFFFF)
            return ZVC_NO_COLOR;
        // "#FF8000" gives v = 0xFF8000 and so RGB(255, 128, 0), which is 0x000080FF as a COLORREF.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) | (high << 24);
    }
    for (const Entry& e : m_entries)
        if (strcasecmp(e.name, name) == 0)
            return e.rgb;
    return ZVC_NO_COLOR;
}

static BOOL AddPaletteEntry(const char* text, void* table)
{
    const char* p = text;
    long r, g, b;
    if (!ScanInteger(p, 0, 255, &r) || !ScanInteger(p, 0, 255, &g) || !ScanInteger(p, 0, 255, &b))
        return FALSE;
    char name[ZVC_MAX_COLOR_NAME + 2];
    p = SkipBlanks(p);
    size_t n = strlen(p);
    // Blanks inside the name stay, as in "128 0 0 Dark Red"; those at the end of the line would
    // otherwise become part of it.
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t'))
        --n;
    if (n == 0 || n > (size_t)ZVC_MAX_COLOR_NAME)
        return FALSE;
    memcpy(name, p, n);
    name[n] = '\0';
    return ((CColorTable*)table)->Add(name, RGB(r, g, b));
}

// Adds to the entries already there, and a name already present keeps its old colour.
BOOL CColorTable::LoadPalette(const char* path, std::string* fault)
{
    return LoadPaletteFile(path, AddPaletteEntry, this, fault);
}

void CColorTable::LoadBuiltIn()
{
    static const char kBuiltIn[] =
    "0 0 0 Black\n"
    "255 255 255 White\n"
    "255 0 0 Red\n"
    "0 255 0 Green\n"
    "0 0 255 Blue\n"
    "255 255 0 Yellow\n"
    "0 255 255 Cyan\n"
    "255 0 255 Magenta\n"
    "128 0 0 Dark Red\n"
    "0 128 0 Dark Green\n"
    "0 0 128 Dark Blue\n"
    "128 128 0 Olive\n"
    "0 128 128 Teal\n"
    "128 0 128 Purple\n"
    "128 128 128 Gray\n"
    "192 192 192 Light Gray\n"
    "64 64 64 Dark Gray\n"
    "255 128 0 Orange\n"
    "255 192 203 Pink\n"
    "165 42 42 Brown\n"
    "245 222 179 Wheat\n"
    "173 216 230 Light Blue\n"
    "144 238 144 Light Green\n"
    "255 255 224 Light Yellow\n";
    // Cleared first, since Add would let the old colours win over the built-in ones of the same
    // name.
    RemoveAll();
    LoadPaletteText(kBuiltIn, AddPaletteEntry, this);
}

}  // namespace zvc
