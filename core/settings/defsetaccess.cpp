// Typed getters and setters of the default-settings store.
#include "defset.h"
#include "AttribDocument.h"
#include "BundleText.h"
#include "SettingsTable.h"
#include "core/services/error.h"
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Every Set function in this file ends here: it turns its value into text, and this function
// decides whether the text is stored. An entry with no marker bit in its flags is left alone and
// TRUE is still returned, so TRUE does not prove that the text was stored.
BOOL SetSettingString(int index, const char* text)
{
    const SettingEntry& e = GetSettingEntry(index);
    WORD marker = e.flags & SETF_MARKER_MASK;
    if (marker == 0)
        return TRUE;
    // Compared before the store, while e.value still holds the old text. An entry without a value
    // counts as equal to a null or empty text, so clearing an entry that is already clear is no
    // change.
    bool same = e.value ? (text && strcmp(e.value, text) == 0) : (!text || !*text);
    SetSettingValue(index, text);
    // Only entries marked SETF_STAR record a change, and only when the text differs. The bit is
    // only ever added here, so setting the old text again does not take it back.
    if (marker == SETF_STAR && !same)
        g_settings[index].flags |= SETF_CHANGED;
    return TRUE;
}

BOOL SetIntSetting(int index, int value)
{
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return SetSettingString(index, text);
}

BOOL SetDoubleSetting(int index, double value)
{
    char text[40];
    // Keeps 14 significant digits, so 0.1 becomes "0.1" and 1e20 becomes "1E+20". A value that
    // needs more digits comes back from GetDoubleSetting slightly rounded.
    snprintf(text, sizeof(text), "%.14lG", value);
    return SetSettingString(index, text);
}

BOOL SetColorSetting(int index, COLORREF color)
{
    char name[zvc::ZVC_MAX_COLOR_NAME + 1];
    // The color is stored by its name in the global color table, the table in which
    // GetColorSetting looks the name up again.
    zvc::GetGlobalColorTable().LookupRGB(color, name, sizeof(name));
    return SetSettingString(index, name);
}

BOOL SetLineSetting(int index, const LINEBUNDLE* b)
{
    char text[zvc::ZVC_MAX_BUNDLE_TEXT + 1];
    // The text is made with the line style table of the current document, and GetLineSetting reads
    // it with the table of the document current at that time. The fill, font and symbol setters
    // depend on the current document in the same way.
    zvc::LineBundleToAscii(*b, GetCurrentAttribDocument().GetLineStyleTable(), text, sizeof(text));
    return SetSettingString(index, text);
}

BOOL SetFillSetting(int index, const FILLBUNDLE* b)
{
    char text[zvc::ZVC_MAX_BUNDLE_TEXT + 1];
    zvc::FillBundleToAscii(*b, GetCurrentAttribDocument().GetFillPatternTable(), text, sizeof(text));
    return SetSettingString(index, text);
}

BOOL SetFontSetting(int index, const FONTBUNDLE* b)
{
    char text[MAX_BUNDLE_TEXT + 1];
    FontBundleToString(GetCurrentAttribDocument().GetFontTable(), b, text, sizeof(text));
    return SetSettingString(index, text);
}

BOOL SetSymbolSetting(int index, const SymbolSpec* s)
{
    char text[MAX_BUNDLE_TEXT + 1];
    SymbolToString(GetCurrentAttribDocument().GetFontTable(), s, text, sizeof(text));
    return SetSettingString(index, text);
}

BOOL SetLabelFormatSetting(int index, const LabelFormat* f)
{
    char text[SETTING_VALUE_SIZE];
    LabelFormatToSettingText(f, text, sizeof(text));
    return SetSettingString(index, text);
}

BOOL SetLineEndStyleSetting(int index, const LineEndStyle* e)
{
    char text[64];
    // The size keeps six decimals, so 0.1234567 is stored as 0.123457. GetLineEndStyleSetting
    // expects the three items in this order.
    snprintf(text, sizeof(text), "%d %d %lf", e->start, e->end, e->size);
    return SetSettingString(index, text);
}

// Common reader of the numeric getters. *out is written only on success, so each caller puts in
// its own default on failure. The limits that count depend on mode: RANGE_LE and RANGE_LT ignore
// min, RANGE_GE and RANGE_GT ignore max, and RANGE_ANY ignores both.
BOOL GetNumberSetting(int index, double* out, int mode, double min, double max)
{
    const SettingEntry& e = GetSettingEntry(index);
    if (!e.value)
        return FALSE;
    char c = e.value[0];
    // A value starting with this letter gives FALSE without an error, just like an entry that has
    // no value, so the caller's default applies.
    if (c == 'a' || c == 'A')
        return FALSE;
    double v;
    // The first character is tested because sscanf alone would skip leading blanks and accept
    // words such as "inf". Text after the number is ignored: "12 mm" reads as 12.
    if (!(isdigit((unsigned char)c) || c == '-' || c == '+' || c == '.') || sscanf(e.value, "%lf", &v) != 1)
        return REPORT_ERROR(5061, e.name);
    switch (mode) {
    case RANGE_ANY:
        break;
    case RANGE_GE:
        // The tests are written as negated conditions so that a NaN, for which every comparison is
        // false, is reported as out of range instead of passing.
        if (!(v >= min))
            return REPORT_ERROR(5079, e.name, min);
        break;
    case RANGE_GT:
        if (!(v > min))
            return REPORT_ERROR(5080, e.name, min);
        break;
    case RANGE_GE_LE:
        if (!(v >= min && v <= max))
            return REPORT_ERROR(5081, e.name, min, max);
        break;
    case RANGE_GE_LT:
        if (!(v >= min && v < max))
            return REPORT_ERROR(5082, e.name, min, max);
        break;
    case RANGE_GT_LE:
        if (!(v > min && v <= max))
            return REPORT_ERROR(5083, e.name, min, max);
        break;
    case RANGE_GT_LT:
        if (!(v > min && v < max))
            return REPORT_ERROR(5084, e.name, min, max);
        break;
    case RANGE_LE:
        if (!(v <= max))
            return REPORT_ERROR(5085, e.name, max);
        break;
    case RANGE_LT:
        if (!(v < max))
            return REPORT_ERROR(5086, e.name, max);
        break;
    default:
        THROW_ERROR(-1);
    }
    *out = v;
    return TRUE;
}

// Truncation toward zero, saturated to T (a number read with range mode "any" may lie outside it).
template <class T>
static T SaturateTo(double v)
{
    // Both limits are tested before the cast, since converting a double outside the range of T is
    // undefined. For WORD, 70000 gives 65535, -3.7 gives 0 and 12.9 gives 12.
    const double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    // Negated so that a NaN also ends here and gives the lowest value.
    if (!(v > lo))
        return std::numeric_limits<T>::lowest();
    if (v >= hi)
        return std::numeric_limits<T>::max();
    return (T)v;
}

// The range is checked on the number as read, before its fraction is dropped: with RANGE_GE_LE and
// a max of 10, the text "10.5" is refused although it would truncate to 10. The default is stored
// as given, without a range check.
template <class T>
static BOOL GetTypedSetting(int index, T def, T* out, int mode, T min, T max)
{
    double v;
    if (!GetNumberSetting(index, &v, mode, (double)min, (double)max)) {
        *out = def;
        return FALSE;
    }
    *out = SaturateTo<T>(v);
    return TRUE;
}

BOOL GetWordSetting(int index, WORD def, WORD* out, int mode, WORD min, WORD max)
{
    return GetTypedSetting(index, def, out, mode, min, max);
}

BOOL GetUIntSetting(int index, UINT def, UINT* out, int mode, UINT min, UINT max)
{
    return GetTypedSetting(index, def, out, mode, min, max);
}

BOOL GetShortSetting(int index, short def, short* out, int mode, short min, short max)
{
    return GetTypedSetting(index, def, out, mode, min, max);
}

BOOL GetIntSetting(int index, int def, int* out, int mode, int min, int max)
{
    return GetTypedSetting(index, def, out, mode, min, max);
}

BOOL GetLongSetting(int index, LONG def, LONG* out, int mode, LONG min, LONG max)
{
    return GetTypedSetting(index, def, out, mode, min, max);
}

BOOL GetDoubleSetting(int index, double def, double* out, int mode, double min, double max)
{
    // out can be passed straight through because GetNumberSetting leaves it untouched on failure.
    if (!GetNumberSetting(index, out, mode, min, max)) {
        *out = def;
        return FALSE;
    }
    return TRUE;
}

// Page units to thousandths of an inch and back, as the document's page lengths convert.
template <class T>
static BOOL GetPageLengthTyped(int index, T def, T* out, int mode, double min, double max)
{
    // Page units 2 are centimeters, with 1 / 0.00254 = 393.7 thousandths of an inch in each; any
    // other unit is handled as inches.
    const BOOL inches = GetCurrentAttribDocument().GetPageUnits() != 2;
    const double perUnit = inches ? 1000.0 : 1 / 0.00254;
    double v;
    // min and max are in page units, while def and the result are in thousandths of an inch. def
    // is therefore divided first, so that one multiplication below serves both cases: a def of 500
    // in inches becomes 0.5 and then 500 again.
    BOOL ok = GetDoubleSetting(index, def / perUnit, &v, mode, min, max);
    // The product is rounded half away from zero, because a product just under a whole number
    // would lose one by truncation: 2.54 cm must give 1000, not 999. A result too large for T is
    // saturated, so 40 inches read into a short give 32767.
    v *= perUnit;
    *out = SaturateTo<T>(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
    return ok;
}

BOOL GetPageLengthSetting(int index, short def, short* out, int mode, double min, double max)
{
    return GetPageLengthTyped(index, def, out, mode, min, max);
}

BOOL GetPageLengthSettingInt(int index, int def, int* out, int mode, double min, double max)
{
    return GetPageLengthTyped(index, def, out, mode, min, max);
}

// The result tells whether the entry has a value, not whether the text fitted: a longer text is
// cut to size - 1 characters. With a size of zero or less the buffer is not touched. def may be
// null.
BOOL GetTextSetting(int index, const char* def, char* buffer, int size)
{
    const SettingEntry& e = GetSettingEntry(index);
    const char* text = e.value ? e.value : (def ? def : "");
    // Copied through "%s" so that a percent sign in the text is not taken as a format.
    if (size > 0)
        snprintf(buffer, size, "%s", text);
    return e.value != NULL;
}

BOOL GetCStringSetting(int index, const char* def, CString* out)
{
    const SettingEntry& e = GetSettingEntry(index);
    *out = e.value ? e.value : (def ? def : "");
    return e.value != NULL;
}

// ext is added to a non-empty name without an extension.
static void AddMissingExtension(CString& path, const char* ext)
{
    if (!ext || path.IsEmpty())
        return;
    // A dot counts as the start of an extension only after the last separator. In
    // "C:\maps.v2\plot" the dot is at 7 and the last separator at 10, so ext is added; "plot.txt"
    // stays as it is. With neither dot nor separator both are -1 and ext is added too. ext must
    // bring its own dot.
    int dot = path.ReverseFind('.'), sep = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            sep = i;
    if (dot <= sep)
        path += ext;
}

BOOL GetPathCStringSetting(int index, const char* def, const char* ext, CString* out)
{
    // The extension is completed on whichever text was chosen, so a default name gets it as well.
    BOOL found = GetCStringSetting(index, def, out);
    AddMissingExtension(*out, ext);
    return found;
}

BOOL GetPathSetting(int index, const char* def, const char* ext, char* buffer, int size)
{
    // Built in a CString first, so the extension is added to the full path before the text is cut
    // to the buffer.
    CString path;
    BOOL found = GetPathCStringSetting(index, def, ext, &path);
    if (size > 0)
        snprintf(buffer, size, "%s", (LPCSTR)path);
    return found;
}

BOOL GetColorSetting(int index, const char* defName, COLORREF* out)
{
    const SettingEntry& e = GetSettingEntry(index);
    const zvc::CColorTable& colors = zvc::GetGlobalColorTable();
    // A stored name that the color table does not know is handled like a missing value, without an
    // error report.
    if (e.value) {
        COLORREF c = colors.LookupName(e.value);
        if (c != zvc::ZVC_NO_COLOR) {
            *out = c;
            return TRUE;
        }
    }
    // Black is the last resort, when defName is null or unknown as well. FALSE then means only
    // that the color did not come from the entry.
    COLORREF c = defName ? colors.LookupName(defName) : zvc::ZVC_NO_COLOR;
    *out = c != zvc::ZVC_NO_COLOR ? c : RGB(0, 0, 0);
    return FALSE;
}

// A structured value: parse reads the text; without a value or when it does not read the
// default is used, and a text that does not read is reported.
template <class T, class Parse>
static BOOL GetStructuredSetting(int index, const T* def, T* out, Parse parse)
{
    const SettingEntry& e = GetSettingEntry(index);
    if (e.value) {
        // The parser works on a copy of the default, so a failed parse cannot leave half-read data
        // in out, and fields it does not set keep their default. def must not be null.
        T read = *def;
        if (parse(e.value, &read)) {
            *out = read;
            return TRUE;
        }
        // The result of the report is not used; control goes on to the default below.
        REPORT_ERROR(5061, e.name);
    }
    *out = *def;
    return FALSE;
}

BOOL GetLineSetting(int index, const LINEBUNDLE* def, LINEBUNDLE* out)
{
    // The lambda fits the table lookup to the two-argument form GetStructuredSetting calls, and
    // asks for the current document only when there is a text to parse.
    return GetStructuredSetting(index, def, out, [](const char* t, LINEBUNDLE* b) {
        return zvc::AsciiToLineBundle(t, *b, GetCurrentAttribDocument().GetLineStyleTable());
    });
}

BOOL GetFillSetting(int index, const FILLBUNDLE* def, FILLBUNDLE* out)
{
    return GetStructuredSetting(index, def, out, [](const char* t, FILLBUNDLE* b) {
        return zvc::AsciiToFillBundle(t, *b, GetCurrentAttribDocument().GetFillPatternTable());
    });
}

BOOL GetFontSetting(int index, const FONTBUNDLE* def, FONTBUNDLE* out)
{
    return GetStructuredSetting(index, def, out, [](const char* t, FONTBUNDLE* b) {
        return FontBundleFromString(GetCurrentAttribDocument().GetFontTable(), t, b);
    });
}

BOOL GetSymbolSetting(int index, const SymbolSpec* def, SymbolSpec* out)
{
    return GetStructuredSetting(index, def, out, [](const char* t, SymbolSpec* s) {
        return SymbolFromString(GetCurrentAttribDocument().GetFontTable(), t, s);
    });
}

BOOL GetLabelFormatSetting(int index, const LabelFormat* def, LabelFormat* out)
{
    return GetStructuredSetting(index, def, out, LabelFormatFromSettingText);
}

BOOL GetLineEndStyleSetting(int index, const LineEndStyle* def, LineEndStyle* out)
{
    return GetStructuredSetting(index, def, out, [](const char* t, LineEndStyle* e) {
        int start, end;
        double size;
        // All three items must be read before the record is touched.
        if (sscanf(t, "%d %d %lf", &start, &end, &size) != 3)
            return FALSE;
        e->start = (uint8_t)start;
        e->end = (uint8_t)end;
        e->size = size;
        return TRUE;
    });
}

// choices holds one letter per choice, and the result is base plus the position of the letter.
// With choices "abc" and base 1, both "B" and "1" give 2. Only the first character of a word
// counts. def is a finished result, to which base is not added.
BOOL GetChoiceSetting(int index, int def, int* out, int base)
{
    const SettingEntry& e = GetSettingEntry(index);
    // An entry read through this function must have a choice list; a missing one is raised as an
    // error instead of falling back to def.
    if (!e.choices)
        THROW_ERROR(-1);
    if (!e.value) {
        *out = def;
        return FALSE;
    }
    int count = (int)strlen(e.choices);
    // The stored letter is lowered, so the letters in choices match only when they are lower case.
    char c = (char)tolower((unsigned char)e.value[0]);
    int p = -1;
    if (isdigit((unsigned char)c)) {
        long n = strtol(e.value, NULL, 10);
        // The number is a position counted from zero: with three choices "2" is the last one
        // accepted. A number too big for a long comes back as LONG_MAX and fails here too.
        if (n < count)
            p = (int)n;
    } else {
        // The test of c keeps an empty value out, because strchr would find the terminator of
        // choices and give a position past the last letter.
        const char* at = c ? strchr(e.choices, c) : NULL;
        if (at)
            p = (int)(at - e.choices);
    }
    if (p < 0) {
        *out = def;
        return REPORT_ERROR(5061, e.name);
    }
    *out = base + p;
    return TRUE;
}

BOOL GetChoiceSettingWord(int index, WORD def, WORD* out, int base)
{
    int v;
    BOOL found = GetChoiceSetting(index, def, &v, base);
    *out = (WORD)v;
    return found;
}

BOOL GetChoiceSettingBool(int index, BOOL def, BOOL* out, int base)
{
    int v;
    // With base 0 the first choice means FALSE and the others TRUE. The default is returned as it
    // was passed.
    BOOL found = GetChoiceSetting(index, def, &v, base);
    *out = found ? v != 0 : def;
    return found;
}
