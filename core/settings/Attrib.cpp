/*
 * Moves line, fill, font and symbol bundles between memory and two stored forms: binary archive
 * fields and text in the user's settings. Loading from an archive passes table indices through the
 * current bundle load context, which has to be installed beforehand whenever an index needs
 * remapping. Default bundles are read through ReadDefaultBundle and fall back to the caller's
 * values; saving goes through WriteDefault to the same section. InitAttributes and FreeAttributes
 * bracket the use of the component library, and the blend functions mix colours channel by
 * channel.
 */
#include "Attrib.h"
#include "core/services/AppSettings.h"
#include "AttribDocument.h"
#include "BundleText.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <climits>

static const char kSettingsSection[] = "4\\Settings";
static const UINT IDS_PALETTE_DAMAGED = 5180;

// The reserved field takes part, and size is compared exactly, without a tolerance.
bool operator==(const SymbolSpec& a, const SymbolSpec& b)
{
    return a.font == b.font && a.number == b.number && a.size == b.size && a.fill == b.fill &&
           a.reserved == b.reserved && a.line == b.line;
}

BOOL InitAttributes(const tagIMAFNTAB* imaging, HPALETTE palette, const char* attribIniPath)
{
    char located[256];
    // A path from the caller is only checked for existence; without one the file is searched for.
    // The message names "Attrib.ini" in both cases.
    if (!attribIniPath) {
        if (!LocateProgramFile("Attrib.ini", located, sizeof(located)))
            return REPORT_ERROR(5015, "Attrib.ini");
        attribIniPath = located;
    } else if (GetFileAttributesA(attribIniPath) == INVALID_FILE_ATTRIBUTES) {
        return REPORT_ERROR(5015, "Attrib.ini");
    }
    if (!zvc::InitZvComLib(imaging, attribIniPath, NULL, NULL))
        return FALSE;
    // A damaged palette is reported but does not stop start-up, so the FALSE of REPORT_ERROR is
    // ignored here.
    for (const zvc::PaletteFault& damaged : zvc::GetPaletteFaults())
        REPORT_ERROR(IDS_PALETTE_DAMAGED, damaged.path.c_str(), damaged.fault.c_str());
    zvc::SetLogPerInch(CAppSettings::GetLogPerInch());
    zvc::SetPageUnits(1);
    zvc::SetPalette(palette);
    return TRUE;
}

void FreeAttributes()
{
    zvc::ExitZvComLib();
}

// The throw never returns, so the reference is valid for every caller, and a load without a
// context is abandoned by the exception.
static CBundleLoadContext& RequireLoadContext()
{
    CBundleLoadContext* context = GetBundleLoadContext();
    if (!context)
        THROW_ERROR(-1);
    return *context;
}

// The casts fix the width of each field in the archive. LoadLineBundle reads the same widths in
// the same order, so the two must change together.
CArchive& StoreLineBundle(CArchive& ar, const LINEBUNDLE& b)
{
    return ar << (DWORD)b.color << (WORD)b.style << (WORD)b.width << (DWORD)b.extra;
}

CArchive& LoadLineBundle(CArchive& ar, LINEBUNDLE& b)
{
    DWORD color, extra;
    WORD style, width;
    ar >> color >> style >> width >> extra;
    zvc::InitLineBundle(b, color, style, width);
    // InitLineBundle takes no extra value, so it is set afterwards.
    b.extra = extra;
    // Lower styles are not table indices; they are kept and load without a context.
    if (b.style >= zvc::ZVC_FIRST_TABLE_STYLE)
        RequireLoadContext().RemapLineStyleIndex(&b);
    return ar;
}

CArchive& StoreFillBundle(CArchive& ar, const FILLBUNDLE& b)
{
    return ar << (DWORD)b.fgColor << (DWORD)b.bgColor << (WORD)b.mode << (WORD)b.pattern << b.scale;
}

CArchive& LoadFillBundle(CArchive& ar, FILLBUNDLE& b)
{
    DWORD fg, bg;
    WORD mode, pattern;
    float scale;
    ar >> fg >> bg >> mode >> pattern >> scale;
    // The pattern is archived as an unsigned WORD, and the cast restores its sign: -1 is stored as
    // 0xFFFF, read as 65535 and becomes -1 again. The test below depends on it, since only
    // patterns from 0 up are remapped.
    zvc::InitFillBundle(b, fg, bg, mode, (int16_t)pattern, scale);
    if (b.pattern >= 0)
        RequireLoadContext().RemapFillPatternIndex(&b);
    // The scale has been read even for an old file, which keeps the archive position right; only
    // its value is replaced. An archive without a document keeps the scale it carries.
    if (ar.m_pDocument && RequireLoadContext().GetFileVersion() < FILE_VERSION_FILL_SCALE)
        b.scale = 1.0f;
    return ar;
}

CArchive& StoreFontBundle(CArchive& ar, const FONTBUNDLE& b)
{
    return ar << (WORD)b.attrib << (WORD)b.face << b.height << (DWORD)b.color << (DWORD)b.reserved
              << (DWORD)b.bgColor;
}

CArchive& LoadFontBundle(CArchive& ar, FONTBUNDLE& b)
{
    WORD attrib, face;
    double height;
    DWORD color, reserved, background;
    ar >> attrib >> face >> height >> color >> reserved >> background;
    InitFontBundle(&b, face, attrib, height, color, background);
    b.reserved = reserved;
    // No face is exempt from remapping, so loading a font bundle always needs a context, unlike
    // the other kinds.
    RequireLoadContext().RemapFontIndex(&b);
    return ar;
}

CArchive& StoreSymbolBundle(CArchive& ar, const SymbolSpec& s)
{
    return ar << (WORD)s.font << (WORD)s.number << s.size << (DWORD)s.fill << (DWORD)s.reserved << (DWORD)s.line;
}

CArchive& LoadSymbolBundle(CArchive& ar, SymbolSpec& s)
{
    WORD font, number;
    double size;
    DWORD fill, reserved, line;
    ar >> font >> number >> size >> fill >> reserved >> line;
    // The casts bring back negative numbers from the unsigned WORDs, so that font -1, the built-in
    // set, skips the remapping below.
    InitSymbolSpec(&s, (int16_t)font, (int16_t)number, size, fill, line);
    s.reserved = reserved;
    if (s.font >= 0)
        RequireLoadContext().RemapSymbolFontIndex(&s);
    return ar;
}

// The profile text of a default bundle; parse reads it. TRUE when it gave the bundle.
template <class Parse>
static BOOL ReadDefaultBundle(LPCSTR key, Parse parse)
{
    // A missing value and an empty one are treated alike: no message, just FALSE.
    CString text = AfxGetApp()->GetProfileString(kSettingsSection, key, "");
    if (text.IsEmpty())
        return FALSE;
    if (parse((LPCSTR)text))
        return TRUE;
    REPORT_ERROR(5070, key);
    return FALSE;
}

// The parser fills out directly; when ReadDefaultBundle returns FALSE, for no value or an
// unreadable one, the whole bundle is set from the arguments. The other three getters work the
// same way.
void GetDefaultLineBundle(LINEBUNDLE* out, CLineStyleTable& table, COLORREF color, int style, int width)
{
    if (!ReadDefaultBundle("DefLine", [&](LPCSTR t) { return zvc::AsciiToLineBundle(t, *out, table); }))
        zvc::InitLineBundle(*out, color, style, width);
}

void GetDefaultFillBundle(FILLBUNDLE* out, CFillPatternTable& table, COLORREF fg, COLORREF bg, int mode, int pattern)
{
    if (!ReadDefaultBundle("DefFill", [&](LPCSTR t) { return zvc::AsciiToFillBundle(t, *out, table); }))
        zvc::InitFillBundle(*out, fg, bg, mode, pattern, 1.0f);
}

void GetDefaultFontBundle(FONTBUNDLE* out, CFontTable& table, int face, int attributes, double height,
                          COLORREF color, COLORREF background)
{
    if (!ReadDefaultBundle("DefFont", [&](LPCSTR t) { return FontBundleFromString(table, t, out); }))
        InitFontBundle(out, face, attributes, height, color, background);
}

void GetDefaultSymbolBundle(SymbolSpec* out, CFontTable& table, int font, int number, double size, COLORREF fill,
                            COLORREF line)
{
    if (!ReadDefaultBundle("DefMarker", [&](LPCSTR t) { return SymbolFromString(table, t, out); }))
        InitSymbolSpec(out, font, number, size, fill, line);
}

// The section and the keys used by the callers must match those of the getters, or a saved default
// would not be found again.
static void WriteDefault(LPCSTR key, const char* text)
{
    AfxGetApp()->WriteProfileString(kSettingsSection, key, text);
}

void SaveDefaultLineBundle(const LINEBUNDLE& b, const CLineStyleTable& table)
{
    // One byte more than the longest bundle text, for the terminating NUL.
    char text[zvc::ZVC_MAX_BUNDLE_TEXT + 1];
    zvc::LineBundleToAscii(b, table, text, sizeof(text));
    WriteDefault("DefLine", text);
}

void SaveDefaultFillBundle(const FILLBUNDLE& b, const CFillPatternTable& table)
{
    char text[zvc::ZVC_MAX_BUNDLE_TEXT + 1];
    zvc::FillBundleToAscii(b, table, text, sizeof(text));
    WriteDefault("DefFill", text);
}

void SaveDefaultFontBundle(const FONTBUNDLE& b, const CFontTable& table)
{
    char text[MAX_BUNDLE_TEXT + 1];
    FontBundleToString(table, &b, text, sizeof(text));
    WriteDefault("DefFont", text);
}

void SaveDefaultSymbolBundle(const SymbolSpec& s, const CFontTable& table)
{
    char text[MAX_BUNDLE_TEXT + 1];
    SymbolToString(table, &s, text, sizeof(text));
    WriteDefault("DefMarker", text);
}

COLORREF BlendColor(COLORREF a, COLORREF b, double t)
{
    // Equal colours are returned whole, including the top byte, which the loop below leaves 0.
    if (a == b)
        return a;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        long long ac = (a >> shift) & 0xFF, bc = (b >> shift) & 0xFF;
        // The change is truncated toward zero: at t = 0.5, 0 to 255 gives 127 and 255 to 0 gives
        // 255 - 127 = 128. The 64-bit sum cannot overflow even when the change is saturated.
        long long c = bc == ac ? ac : ac + DoubleToIntSaturated((bc - ac) * t);
        // The mask keeps a channel from spilling into its neighbour when t lies outside 0 to 1.
        result |= (COLORREF)(c & 0xFF) << shift;
    }
    return result;
}

void BlendFillBundle(const FILLBUNDLE& a, const FILLBUNDLE& b, FILLBUNDLE* out, double t)
{
    // Mode and pattern have no values in between, so they switch over at the middle; t = 0.5
    // already takes those of b.
    const FILLBUNDLE& from = t < 0.5 ? a : b;
    zvc::InitFillBundle(*out, BlendColor(a.fgColor, b.fgColor, t), BlendColor(a.bgColor, b.bgColor, t), from.mode,
                        from.pattern, 1.0f);
}
