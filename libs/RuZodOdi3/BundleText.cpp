// Text forms of line and fill bundles.
#include "Bundles.h"
#include "ColorTable.h"
#include "FillPatternTable.h"
#include "LineStyleTable.h"
#include "zvcText.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace zvc {

// The index is the style value itself, so the order must follow the ZVC_LS_ values. The reader
// tries "Dash" before "DashDot" and therefore depends on ScanKeyword matching whole words.
static const char* const kLineStyleNames[ZVC_LS_BUILTIN_COUNT] = {"Solid", "Dash", "Dot", "DashDot",
                                                                   "DashDotDot", "Null"};
// Indexed by -1 - pattern.
static const char* const kPatternNames[] = {"None",      "Solid",     "Horizontal", "Vertical",
                                            "FDiagonal", "BDiagonal", "Cross",      "DiagCross"};
// Eight names cover patterns -1 to -8, so the list must grow together with ZVC_FP_BUILTIN_LAST.
static const int kPatternNameCount = sizeof(kPatternNames) / sizeof(kPatternNames[0]);

// The result of LookupRGB is ignored because the buffer is filled either way: a colour without a
// name gives its hexadecimal form, so RGB(1, 2, 3) becomes "#010203" in quotes.
static std::string QuotedColor(COLORREF c)
{
    char name[ZVC_MAX_COLOR_NAME + 1];
    GetGlobalColorTable().LookupRGB(c, name, sizeof(name));
    return std::string("\"") + name + "\"";
}

// Reads the quoted form QuotedColor writes. On an unknown name *c is already overwritten with
// ZVC_NO_COLOR, so callers pass a local variable and not a field of the bundle.
static BOOL ScanColor(const char*& p, COLORREF* c)
{
    char name[ZVC_MAX_COLOR_NAME + 1];
    if (!ScanQuoted(p, name, sizeof(name)))
        return FALSE;
    *c = GetGlobalColorTable().LookupName(name);
    return *c != ZVC_NO_COLOR;
}

static void CopyOut(const std::string& s, char* out, int size)
{
    // A text longer than size - 1 characters is cut and still terminated; with a size of 0 or less
    // out is not touched.
    if (size > 0)
        snprintf(out, size, "%s", s.c_str());
}

// The fields stand in the order AsciiToLineBundle reads them. With Black in the colour table, a
// black solid line of width 10 gives "Black" in quotes, then Solid 10 0.
void LineBundleToAscii(const LINEBUNDLE& b, const CLineStyleTable& table, char* out, int size)
{
    std::string s = QuotedColor(b.color) + " ";
    LINEITEM item;
    char buf[32];
    if (b.style < ZVC_LS_BUILTIN_COUNT) {
        s += kLineStyleNames[b.style];
    } else if (b.style >= ZVC_FIRST_TABLE_STYLE && table.Get(b.style - ZVC_FIRST_TABLE_STYLE, item)) {
        // The entry is written out in full instead of its index, since the index means nothing in
        // a reader's own table.
        s += std::string("{\"") + item.name + "\"";
        snprintf(buf, sizeof(buf), " %u", item.style);
        s += buf;
        for (int i = 0; i < item.nDashes; ++i) {
            snprintf(buf, sizeof(buf), " %u", item.dashes[i]);
            s += buf;
        }
        s += "}";
    } else {
        // Reached for a number between the built-in and the table styles, and for a table style
        // whose entry Get does not find.
        snprintf(buf, sizeof(buf), "%u", b.style);
        s += buf;
    }
    snprintf(buf, sizeof(buf), " %u %u", b.width, (unsigned)b.extra);
    s += buf;
    CopyOut(s, out, size);
}

// {"name" style dash...}
static BOOL ScanLineItem(const char*& p, LINEITEM& item)
{
    // The scan runs on a copy of the position; p moves just when the whole item has been read.
    const char* s = SkipBlanks(p);
    if (*s != '{')
        return FALSE;
    ++s;
    char name[ZVC_MAX_STYLE_NAME + 1];
    long word;
    if (!ScanQuoted(s, name, sizeof(name)) || !ScanInteger(s, 0, 0xFFFF, &word))
        return FALSE;
    WORD dashes[ZVC_MAX_DASHES];
    int n = 0;
    for (;;) {
        s = SkipBlanks(s);
        if (*s == '}')
            break;
        long d;
        // The count is tested before the scan, so one dash too many fails the item instead of
        // writing past the array. A dash length of 0 is refused too.
        if (n == ZVC_MAX_DASHES || !ScanInteger(s, 1, 0xFFFF, &d))
            return FALSE;
        dashes[n++] = (WORD)d;
    }
    if (!item.Set(name, (WORD)word, n, dashes))
        return FALSE;
    // s stands on the closing brace, so the caller goes on one character after it.
    p = s + 1;
    return TRUE;
}

// All fields are read into locals first and b is written at the very end, which leaves it alone on
// every failure.
BOOL AsciiToLineBundle(const char* text, LINEBUNDLE& b, CLineStyleTable& table)
{
    const char* p = text;
    COLORREF color;
    if (!ScanColor(p, &color))
        return FALSE;
    long style = -1;
    // style stays -1 until a name matches, and the loop condition then stops at that first match.
    for (int i = 0; i < ZVC_LS_BUILTIN_COUNT && style < 0; ++i)
        if (ScanKeyword(p, kLineStyleNames[i]))
            style = i;
    LINEITEM item;
    bool tableStyle = false;
    if (style < 0) {
        if (*SkipBlanks(p) == '{') {
            if (!ScanLineItem(p, item))
                return FALSE;
            tableStyle = true;
        } else if (!ScanInteger(p, 0, ZVC_FIRST_TABLE_STYLE - 1, &style)) {
            // Plain numbers end below ZVC_FIRST_TABLE_STYLE: a table index from the writer could
            // point to a different entry here.
            return FALSE;
        }
    }
    long width, extra;
    if (!ScanInteger(p, 0, 0xFFFF, &width) || !ScanInteger(p, 0, 0xFFFFFFFFL, &extra) || !AtEnd(p))
        return FALSE;
    // The table grows only for a text that reads as a whole.
    if (tableStyle) {
        int index = table.Add(item, FALSE);
        if (index < 0)
            return FALSE;
        // Index 2 becomes ZVC_FIRST_TABLE_STYLE + 2, the offset LineBundleToAscii takes off again.
        style = ZVC_FIRST_TABLE_STYLE + index;
    }
    InitLineBundle(b, color, (int)style, (int)width);
    // Must follow InitLineBundle, which sets extra to 0.
    b.extra = (uint32_t)extra;
    return TRUE;
}

void FillBundleToAscii(const FILLBUNDLE& b, const CFillPatternTable& table, char* out, int size)
{
    std::string s = QuotedColor(b.fgColor) + " " + QuotedColor(b.bgColor);
    char buf[48];
    snprintf(buf, sizeof(buf), " %u ", b.mode);
    s += buf;
    PATITEM item;
    // Pattern -3 gives index 2, "Horizontal"; -9 gives 8, which is past the list and falls through
    // to the number.
    if (b.pattern < 0 && -1 - b.pattern < kPatternNameCount) {
        s += kPatternNames[-1 - b.pattern];
    } else if (b.pattern >= 0 && table.Get(b.pattern, item)) {
        // Sixteen hexadecimal digits and the terminator.
        char definition[17];
        item.GetDefinition(definition);
        s += std::string("{\"") + item.name + "\" " + definition + "}";
    } else {
        snprintf(buf, sizeof(buf), "%d", b.pattern);
        s += buf;
    }
    FormatDouble(b.scale, buf, sizeof(buf));
    s += std::string(" ") + buf;
    CopyOut(s, out, size);
}

BOOL AsciiToFillBundle(const char* text, FILLBUNDLE& b, CFillPatternTable& table)
{
    const char* p = text;
    COLORREF fg, bg;
    long mode;
    if (!ScanColor(p, &fg) || !ScanColor(p, &bg) || !ScanInteger(p, 0, 0xFFFF, &mode))
        return FALSE;
    // The loop below turns index i back into -1 - i, so "Solid" at index 1 gives -2.
    long pattern = 0;
    bool named = false;
    for (int i = 0; i < kPatternNameCount && !named; ++i)
        if (ScanKeyword(p, kPatternNames[i])) {
            pattern = -1 - i;
            named = true;
        }
    // Stays default-built unless a braced entry is read. The later IsValid test uses this to tell
    // whether there is something to add to the table.
    PATITEM item;
    if (!named) {
        const char* s = SkipBlanks(p);
        if (*s == '{') {
            ++s;
            char name[ZVC_MAX_PATTERN_NAME + 1];
            if (!ScanQuoted(s, name, sizeof(name)))
                return FALSE;
            s = SkipBlanks(s);
            const char* close = strchr(s, '}');
            // The definition must be exactly 16 characters with the brace right behind it; a blank
            // between them makes the text fail.
            if (!close || close - s != 16)
                return FALSE;
            // Copied out because the PATITEM constructor measures a terminated string, while here
            // the brace and the scale follow.
            std::string definition(s, 16);
            item = PATITEM(name, definition.c_str());
            if (!item.IsValid())
                return FALSE;
            p = close + 1;
        } else if (!ScanInteger(p, -0x8000, -1, &pattern)) {
            // A number must be negative; a table entry has to come with its definition, not with
            // the writer's index.
            return FALSE;
        }
    }
    double scale;
    if (!ScanDouble(p, &scale) || !AtEnd(p))
        return FALSE;
    // Added after the scale and the end of the text have been checked, so a bad text leaves no
    // stray entry in the table.
    if (item.IsValid()) {
        int index = table.Add(item, FALSE);
        if (index < 0)
            return FALSE;
        pattern = index;
    }
    InitFillBundle(b, fg, bg, (int)mode, (int)pattern, (float)scale);
    return TRUE;
}

}  // namespace zvc
