/*
 * Stores numbered values as text in the application's profile, under keys made of a prefix and a
 * number, and reads them back. Each writer formats its value and passes it to WriteIndexed; each
 * reader fetches the text through ReadIndexed and parses it. A text that does not parse gives the
 * caller's default without an error report, except for the min/max pair, which has no default and
 * returns FALSE. Fills and fonts are converted with the tables of the current document, so one
 * must be available, and the application object must exist for every call.
 */
#include "regsettings.h"
#include "AttribDocument.h"
#include "BundleText.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Prefix "Fill" and number 3 give "Fill3". Readers and writers both build their keys here, so they
// cannot drift apart.
static CString IndexedKey(LPCSTR prefix, int n)
{
    CString key;
    key.Format("%s%d", prefix, n);
    return key;
}

static BOOL WriteIndexed(LPCSTR section, LPCSTR prefix, int n, LPCSTR text)
{
    return AfxGetApp()->WriteProfileString(section, IndexedKey(prefix, n), text);
}

static CString ReadIndexed(LPCSTR section, LPCSTR prefix, int n)
{
    return AfxGetApp()->GetProfileString(section, IndexedKey(prefix, n), "");
}

BOOL WriteProfileIndexedWord(LPCSTR section, LPCSTR prefix, int n, WORD value)
{
    char text[8];
    snprintf(text, sizeof(text), "%hu", value);
    return WriteIndexed(section, prefix, n, text);
}

BOOL WriteProfileIndexedLong(LPCSTR section, LPCSTR prefix, int n, LONG value)
{
    char text[16];
    snprintf(text, sizeof(text), "%ld", (long)value);
    return WriteIndexed(section, prefix, n, text);
}

BOOL WriteProfileFill(LPCSTR section, int n, const FILLBUNDLE* fill)
{
    char text[zvc::ZVC_MAX_BUNDLE_TEXT + 1];
    zvc::FillBundleToAscii(*fill, GetCurrentAttribDocument().GetFillPatternTable(), text, sizeof(text));
    return WriteIndexed(section, "Fill", n, text);
}

BOOL WriteProfileMinMax(LPCSTR section, int n, double min, double max)
{
    char text[64];
    // Two numbers of at most 21 characters, a blank and the terminator fit easily. Digits past the
    // 14th are lost.
    snprintf(text, sizeof(text), "%.14lG %.14lG", min, max);
    return WriteIndexed(section, "MinMax", n, text);
}

BOOL WriteProfileFont(LPCSTR section, int n, const FONTBUNDLE* font)
{
    char text[MAX_BUNDLE_TEXT + 1];
    FontBundleToString(GetCurrentAttribDocument().GetFontTable(), font, text, sizeof(text));
    return WriteIndexed(section, "Font", n, text);
}

BOOL WriteProfileLabelFormat(LPCSTR section, int n, const LabelFormat* format)
{
    char text[128];
    // The same text form as SetLabelFormatSetting uses in the settings store.
    LabelFormatToSettingText(format, text, sizeof(text));
    return WriteIndexed(section, "LabFmt", n, text);
}

// A leading integer within [lo, hi] (the rest of the text is ignored, as "%ld" does).
static BOOL ReadInteger(const CString& text, long lo, long hi, long* value)
{
    const char* s = text;
    char* end;
    // strtol sets errno only on overflow and never clears it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    long v = strtol(s, &end, 10);
    // end == s means that no digits were found. A number outside the limits is refused, not
    // clamped: for a word, "70000" and "-1" both give the default, while "3.9" reads as 3.
    if (end == s || errno == ERANGE || v < lo || v > hi)
        return FALSE;
    *value = v;
    return TRUE;
}

void GetProfileIndexedLong(LPCSTR section, LPCSTR prefix, int n, LONG def, LONG* out)
{
    long v;
    *out = ReadInteger(ReadIndexed(section, prefix, n), INT32_MIN, INT32_MAX, &v) ? (LONG)v : def;
}

void GetProfileIndexedInt(LPCSTR section, LPCSTR prefix, int n, int def, int* out)
{
    long v;
    *out = ReadInteger(ReadIndexed(section, prefix, n), INT32_MIN, INT32_MAX, &v) ? (int)v : def;
}

void GetProfileIndexedWord(LPCSTR section, LPCSTR prefix, int n, WORD def, WORD* out)
{
    long v;
    *out = ReadInteger(ReadIndexed(section, prefix, n), 0, 0xFFFF, &v) ? (WORD)v : def;
}

BOOL GetProfileMinMax(LPCSTR section, int n, double* min, double* max)
{
    // Both numbers must be read before either output is written, so on FALSE the caller's min and
    // max keep their values.
    double a, b;
    if (sscanf(ReadIndexed(section, "MinMax", n), "%lf %lf", &a, &b) != 2)
        return FALSE;
    *min = a;
    *max = b;
    return TRUE;
}

void GetProfileFill(LPCSTR section, int n, const FILLBUNDLE* def, FILLBUNDLE* out)
{
    CString text = ReadIndexed(section, "Fill", n);
    // Parsed into a local, so a text that fails halfway leaves nothing of itself in out. def is
    // dereferenced on that path and must not be null.
    FILLBUNDLE read;
    if (!text.IsEmpty() && zvc::AsciiToFillBundle(text, read, GetCurrentAttribDocument().GetFillPatternTable()))
        *out = read;
    else
        *out = *def;
}

void GetProfileFont(LPCSTR section, int n, const FONTBUNDLE* def, FONTBUNDLE* out)
{
    CString text = ReadIndexed(section, "Font", n);
    FONTBUNDLE read;
    if (!text.IsEmpty() && FontBundleFromString(GetCurrentAttribDocument().GetFontTable(), text, &read))
        *out = read;
    else
        *out = *def;
}

void GetProfileLabelFormat(LPCSTR section, int n, const LabelFormat* def, LabelFormat* out)
{
    // Starts as the default format through its constructor, but on failure def is returned and not
    // this record.
    LabelFormat read;
    if (LabelFormatFromSettingText(ReadIndexed(section, "LabFmt", n), &read))
        *out = read;
    else
        *out = *def;
}
