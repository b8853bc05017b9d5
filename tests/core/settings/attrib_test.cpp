/*
 * Checks the attribute bundles in their binary, blended, text and profile forms, along with the
 * start-up of the tables behind them. In the binary cases Stored turns a storing callback into
 * bytes, LoadFrom feeds such bytes to a loading archive, and a RecordingLoadContext alive during
 * the load supplies the file version and shifts the indices it is asked about. That context is a
 * global registration, so it must be constructed before the load and gone before a case that
 * expects none. The text and profile cases write a bundle through one table and read it through
 * another, which shows that names travel and indices do not.
 */
#include <catch2/catch.hpp>
#include <afx.h>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>
#include "core/services/AppSettings.h"
#include "core/settings/BundleText.h"
#include "attr_fixtures.h"

namespace {
// Records the remaps asked for and moves every index by a fixed step, as a document would that
// copied the stream's entries behind its own.
struct RecordingLoadContext : CBundleLoadContext {
    // High enough that a stored fill scale is kept; a case that wants the old behaviour lowers it
    // before loading.
    DWORD version = 0x106;
    std::vector<const char*> calls;
    // Construction registers the object and destruction sets the registration to NULL, not to an
    // earlier context, so the lifetimes of two of these must not overlap.
    RecordingLoadContext() { SetBundleLoadContext(this); }
    ~RecordingLoadContext() override { SetBundleLoadContext(NULL); }
    // The shift of 10 makes a remapped index easy to tell from a stored one: style 1000 comes back
    // as 1010.
    void RemapLineStyleIndex(LINEBUNDLE* b) override
    {
        calls.push_back("line");
        b->style += 10;
    }
    void RemapFillPatternIndex(FILLBUNDLE* b) override
    {
        calls.push_back("fill");
        b->pattern += 10;
    }
    void RemapFontIndex(FONTBUNDLE* b) override
    {
        calls.push_back("font");
        b->face += 10;
    }
    void RemapSymbolFontIndex(SymbolSpec* s) override
    {
        calls.push_back("symbol");
        s->font += 10;
    }
    DWORD GetFileVersion() const override { return version; }
};

// Takes a plain function pointer, so a lambda passed here cannot capture; data from the caller has
// to be built inside it or reached through a static.
std::vector<BYTE> Stored(void (*store)(CArchive&))
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        // Flushes the archive's buffer into the memory file. The length taken below counts only
        // bytes that have arrived there.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// Loads from bytes; document tells whether the archive belongs to a document.
template <class Load>
void LoadFrom(const std::vector<BYTE>& bytes, bool document, Load load)
{
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    // Writing leaves the position at the end; without going back the archive would find no bytes
    // to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    // Only its presence is consulted by the bundle readers.
    static int someDocument;
    // With NULL the reader does not treat the bytes as part of a map file, and the
    // version-dependent handling of the fill scale is skipped.
    ar.m_pDocument = document ? reinterpret_cast<CDocument*>(&someDocument) : NULL;
    load(ar);
}

// Returns true for a CUserException, which is how an internal error surfaces here. MFC throws it
// by pointer, so it is freed with Delete; other exceptions pass through and fail the test case.
bool ThrowsInternalError(void (*f)())
{
    try {
        f();
    } catch (CUserException* e) {
        e->Delete();
        return true;
    }
    return false;
}
}  // namespace

TEST_CASE("Bundle archive forms have their fixed byte layouts", "[attr]")
{
    // Numbers are stored low byte first, 4 + 2 + 2 + 4 = 12 bytes. Style 1002 is 0x03EA and so
    // becomes EA 03.
    std::vector<BYTE> line = Stored([](CArchive& ar) {
        LINEBUNDLE b = {0x00332211, 1002, 0x0140, 0xAABBCCDD};
        StoreLineBundle(ar, b);
    });
    CHECK(line == std::vector<BYTE>{0x11, 0x22, 0x33, 0x00, 0xEA, 0x03, 0x40, 0x01, 0xDD, 0xCC, 0xBB, 0xAA});

    // 4 + 4 + 2 + 2 + 4 = 16 bytes. The pattern is signed, -2 giving FE FF, and the scale is a
    // 4-byte float, 1.0f being 0x3F800000.
    std::vector<BYTE> fill = Stored([](CArchive& ar) {
        FILLBUNDLE b = {0x01020304, 0x00FFFFFF, 2, -2, 1.0f};
        StoreFillBundle(ar, b);
    });
    CHECK(fill == std::vector<BYTE>{4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0, 2, 0, 0xFE, 0xFF, 0, 0, 0x80, 0x3F});

    // 2 + 2 + 8 + 4 + 4 + 4 = 24 bytes. The height is a full double: 12.0 is 0x4028000000000000,
    // hence six zero bytes followed by 28 40.
    std::vector<BYTE> font = Stored([](CArchive& ar) {
        FONTBUNDLE b = {0x0015, 3, 12.0, 0x000000FF, 0, 0x00FFFFFF};
        StoreFontBundle(ar, b);
    });
    CHECK(font == std::vector<BYTE>{0x15, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0x28, 0x40, 0xFF, 0, 0, 0, 0, 0, 0, 0,
                                    0xFF, 0xFF, 0xFF, 0});

    // Same widths as the font record, but the leading index is signed: -1 is stored as FF FF. The
    // size 200.0 ends in 69 40.
    std::vector<BYTE> symbol = Stored([](CArchive& ar) {
        SymbolSpec s = {-1, 7, 200.0, 0x0000FF00, 0, 0x00000001};
        StoreSymbolBundle(ar, s);
    });
    CHECK(symbol == std::vector<BYTE>{0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0, 0x69, 0x40, 0, 0xFF, 0, 0, 0, 0, 0, 0,
                                      1, 0, 0, 0});
}

TEST_CASE("Loading remaps table indices and nothing else", "[attr]")
{
    // The first three members are the indices as stored; calls lists the remaps expected, in the
    // order in which the bundles are loaded.
    struct Case {
        int style;
        int pattern;
        int symbolFont;
        std::vector<const char*> calls;
    };
    std::vector<Case> cases = {
        {999, -1, -1, {"font"}},                             // built-ins stay, the face always moves
        {1000, 0, 0, {"line", "fill", "font", "symbol"}},    // first table entries move
        {5, -2, 3, {"font", "symbol"}},
    };
    for (const Case& c : cases) {
        INFO("style " << c.style << ", pattern " << c.pattern << ", symbol font " << c.symbolFont);
        // The storing lambda below cannot capture the loop variable, so the case is copied to a
        // static that it can reach.
        static Case current;
        current = c;
        std::vector<BYTE> bytes = Stored([](CArchive& ar) {
            StoreLineBundle(ar, LINEBUNDLE{1, (uint16_t)current.style, 2, 3});
            StoreFillBundle(ar, FILLBUNDLE{4, 5, 2, (int16_t)current.pattern, 0.5f});
            StoreFontBundle(ar, FONTBUNDLE{6, 1, 9.5, 7, 0, 8});
            StoreSymbolBundle(ar, SymbolSpec{(int16_t)current.symbolFont, 9, 100.0, 10, 0, 11});
        });
        // Made anew in each round, so calls starts empty and holds the remaps of this load alone.
        RecordingLoadContext context;
        LINEBUNDLE line;
        FILLBUNDLE fill;
        FONTBUNDLE font;
        SymbolSpec symbol;
        // The records carry no tags, so they have to be read in the order in which they were
        // stored.
        LoadFrom(bytes, true, [&](CArchive& ar) {
            LoadLineBundle(ar, line);
            LoadFillBundle(ar, fill);
            LoadFontBundle(ar, font);
            LoadSymbolBundle(ar, symbol);
        });
        CHECK(context.calls == c.calls);
        // The three kinds draw the line differently: a style is a table index from 1000 on, a
        // pattern or symbol font from 0 on. Style 999 therefore stays 999 while 1000 becomes 1010.
        bool lineMoved = c.style >= 1000, fillMoved = c.pattern >= 0, symbolMoved = c.symbolFont >= 0;
        CHECK(line == LINEBUNDLE{1, (uint16_t)(c.style + (lineMoved ? 10 : 0)), 2, 3});
        CHECK(fill == FILLBUNDLE{4, 5, 2, (int16_t)(c.pattern + (fillMoved ? 10 : 0)), 0.5f});
        // A face has no built-in range, so the stored 1 becomes 11 in all three cases.
        CHECK(font == FONTBUNDLE{6, 11, 9.5, 7, 0, 8});
        CHECK(symbol == SymbolSpec{(int16_t)(c.symbolFont + (symbolMoved ? 10 : 0)), 9, 100.0, 10, 0, 11});
    }
}

TEST_CASE("Fill scale is 1.0 in map files before version 0x101", "[attr]")
{
    // The bytes hold the scale 2.5 in all cases; what differs is how the reader takes them.
    std::vector<BYTE> bytes = Stored([](CArchive& ar) { StoreFillBundle(ar, FILLBUNDLE{0, 0, 2, -1, 2.5f}); });
    struct Case {
        DWORD version;
        bool document;
        float scale;
    };
    // 0x100 and 0x101 lie on either side of the change. In the third case the version is old too,
    // but without a document it has no effect and the stored 2.5 is kept.
    for (Case c : {Case{0x100, true, 1.0f}, Case{0x101, true, 2.5f}, Case{0x100, false, 2.5f}}) {
        INFO("version " << c.version << (c.document ? " in a document" : " without a document"));
        RecordingLoadContext context;
        context.version = c.version;
        FILLBUNDLE fill;
        LoadFrom(bytes, c.document, [&](CArchive& ar) { LoadFillBundle(ar, fill); });
        CHECK(fill.scale == c.scale);
    }
}

TEST_CASE("Table indices read without a load context are an internal error", "[attr]")
{
    ReportCapture reports{MSG_LEVEL_ERROR};
    // Style 1000 is the lowest table index and has to be remapped. No context is registered in
    // this test case, so the load must stop instead of keeping an index that belongs to another
    // table.
    CHECK(ThrowsInternalError([] {
        std::vector<BYTE> bytes = Stored([](CArchive& ar) { StoreLineBundle(ar, LINEBUNDLE{0, 1000, 0, 0}); });
        LINEBUNDLE line;
        LoadFrom(bytes, false, [&](CArchive& ar) { LoadLineBundle(ar, line); });
    }));
    CHECK(reports.Contains("Internal Error"));
    // A built-in style needs no context.
    CHECK_FALSE(ThrowsInternalError([] {
        std::vector<BYTE> bytes = Stored([](CArchive& ar) { StoreLineBundle(ar, LINEBUNDLE{0, 999, 0, 0}); });
        LINEBUNDLE line;
        LoadFrom(bytes, false, [&](CArchive& ar) { LoadLineBundle(ar, line); });
    }));
}

TEST_CASE("A short archive raises the archive's exception", "[attr]")
{
    std::vector<BYTE> bytes = Stored([](CArchive& ar) { StoreFontBundle(ar, FONTBUNDLE{}); });
    // Takes one byte from the 24 of a font record, so the last field cannot be read completely.
    bytes.pop_back();
    RecordingLoadContext context;
    FONTBUNDLE font;
    bool thrown = false;
    try {
        LoadFrom(bytes, false, [&](CArchive& ar) { LoadFontBundle(ar, font); });
    } catch (CArchiveException* e) {
        // The cause has to be read before Delete frees the exception object.
        thrown = e->m_cause == CArchiveException::endOfFile;
        e->Delete();
    }
    CHECK(thrown);
    // The face lies in bytes 2 and 3, well before the missing one. The empty list shows that no
    // remap is asked for until the record has been read as a whole.
    CHECK(context.calls.empty());
}

TEST_CASE("Colour blending", "[attr]")
{
    // Each channel is a + trunc((b - a) * t), cut to 8 bits. For a = 0x10, b = 0x20 and t = -2
    // this gives 16 - 32 = -16, whose low byte is 0xF0.
    struct Case {
        COLORREF a, b;
        double t;
        COLORREF expected;
    };
    Case cases[] = {
        {0x00000000, 0x00FFFFFF, 0.5, 0x007F7F7F},   // 0 + trunc(127.5) per channel
        {0x01234567, 0x01234567, 0.5, 0x01234567},   // equal colours: the first, high byte kept
        {0x01000000, 0x00FFFFFF, 1.0, 0x00FFFFFF},   // t = 1 gives b without its high byte
        {0x00FF0000, 0x00000000, 0.5, 0x00800000},   // 255 + trunc(-127.5) = 128
        {0x00000010, 0x00000020, 2.0, 0x00000030},   // t is not clamped
        {0x00000010, 0x00000020, -2.0, 0x000000F0},  // each channel is cut to 8 bits
    };
    for (const Case& c : cases) {
        INFO(std::hex << c.a << " " << c.b << " " << c.t);
        CHECK(BlendColor(c.a, c.b, c.t) == c.expected);
    }
}

TEST_CASE("Fill blending takes mode and pattern from b from t = 0.5 on", "[attr]")
{
    // The scales 3.0 and 2.0 differ from each other and from 1.0, so the checks show that the
    // blended scale comes from neither side but is set to 1.0.
    FILLBUNDLE a = {0x00000000, 0x00FFFFFF, 1, -3, 3.0f}, b = {0x00FFFFFF, 0x00FFFFFF, 2, 4, 2.0f}, out;
    BlendFillBundle(a, b, &out, 0.49);
    CHECK(out == FILLBUNDLE{0x007C7C7C, 0x00FFFFFF, 1, -3, 1.0f});   // trunc(255 * 0.49) = 124
    // Exactly 0.5 already counts as b's half: mode 2 and pattern 4 are taken over, while the first
    // colour is still mixed, trunc(127.5) = 127 = 0x7F.
    BlendFillBundle(a, b, &out, 0.5);
    CHECK(out == FILLBUNDLE{0x007F7F7F, 0x00FFFFFF, 2, 4, 1.0f});
}

TEST_CASE("DoubleToIntSaturated truncates toward zero and saturates", "[attr]")
{
    struct Case {
        double x;
        int expected;
    };
    // Converting a double outside the range of int is undefined in C++, so the bounds must be
    // tested before the cast. NaN compares false with any bound and needs a result of its own,
    // INT_MIN.
    Case cases[] = {{2147483647.0, INT_MAX}, {3e9, INT_MAX},  {2147483647.9, INT_MAX}, {-3e9, INT_MIN},
                    {-2147483648.0, INT_MIN}, {-2.7, -2},     {2.7, 2},                {NAN, INT_MIN}};
    for (const Case& c : cases) {
        INFO(c.x);
        CHECK(DoubleToIntSaturated(c.x) == c.expected);
    }
}

TEST_CASE("Start-up of the attribute machinery", "[attr]")
{
    ReportCapture reports{MSG_LEVEL_ERROR};
    // Set before the start-up; the check further down expects InitAttributes to have taken 1000 as
    // the logical units per inch.
    CAppSettings::SetLogPerInch(1000);
    TempFolder empty;
    // The folder holds no Attrib.ini, so the start-up must fail with a report, and a later call
    // must still be able to succeed.
    CHECK_FALSE(InitAttributes(NULL, NULL, empty.File("Attrib.ini").c_str()));
    CHECK(reports.Contains("Unable to find Attrib.ini"));

    // A stock object belongs to the system and is not deleted here.
    HPALETTE palette = (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    REQUIRE(InitAttributes(NULL, palette, ShippedFile("Attrib.ini").c_str()));
    CHECK(zvc::GetPalette() == palette);
    CHECK(zvc::GetLogPerInch() == 1000);
    CHECK(zvc::GetPageUnits() == 1);
    CHECK(zvc::GetGlobalColorTable().LookupName("White") == 0x00FFFFFF);
    FreeAttributes();
    CHECK(zvc::GetPalette() == NULL);
    // The single report is that of the first, failed call; the successful start-up added none.
    CHECK(reports.Count("Unable to find") == 1);
}

TEST_CASE("Font and symbol text forms", "[attr]")
{
    // The colour names in the texts below are looked up in the attribute tables, so these must be
    // loaded for the whole test case.
    ShippedAttributes attributes;
    CFontTable fonts;
    REQUIRE(fonts.AddFace("Arial") == 0);
    char text[MAX_BUNDLE_TEXT + 1];

    FONTBUNDLE font;
    InitFontBundle(&font, 0, 0x0015, 12.0, RGB(0, 0, 0), RGB(255, 255, 255));
    FontBundleToString(fonts, &font, text, sizeof(text));
    // Face, the two colours, attributes and height, in that order. The attributes are written in
    // decimal: 0x0015 gives 21.
    CHECK(std::string(text) == "\"Arial\" \"Black\" \"White\" 21 12");

    // Read into another table, with unnamed colours and a height %G alone would round.
    InitFontBundle(&font, 0, 0xF00A, 10.123456789, RGB(1, 2, 3), 0x02000000);
    // With six significant digits the height would come back as 10.1235 and the comparison with
    // the original would fail.
    FontBundleToString(fonts, &font, text, sizeof(text));
    CFontTable other;
    // Takes index 0, so that Arial must be added as 1. Had the index travelled instead of the
    // name, back.face would be 0.
    other.AddFace("Courier New");
    FONTBUNDLE back;
    REQUIRE(FontBundleFromString(other, text, &back));
    CHECK(back.face == 1);
    // The index differs by design; setting it to the original's lets the comparison cover the
    // remaining fields.
    back.face = 0;
    CHECK(back == font);

    SymbolSpec symbol;
    InitSymbolSpec(&symbol, -1, 12, 200.0, RGB(255, 0, 0), RGB(0, 0, 0));
    SymbolToString(fonts, &symbol, text, sizeof(text));
    CHECK(std::string(text) == "\"Default Symbols\" \"Red\" \"Black\" 12 200");
    SymbolSpec symbolBack;
    // Leading blanks and lower case are accepted. The special name must lead back to font -1 and
    // not add a face to the table.
    REQUIRE(SymbolFromString(other, "  \"default symbols\" \"Red\" \"Black\" 12 200", &symbolBack));
    CHECK(symbolBack == symbol);
    InitSymbolSpec(&symbol, 0, 3, 150.5, RGB(0, 0, 255), RGB(0, 255, 0));
    SymbolToString(fonts, &symbol, text, sizeof(text));
    REQUIRE(SymbolFromString(other, text, &symbolBack));
    CHECK(symbolBack.font == 1);   // Arial, added by the font above
    symbolBack.font = 0;
    CHECK(symbolBack == symbol);
}

TEST_CASE("Font and symbol readers refuse incomplete texts and leave the record alone", "[attr]")
{
    ShippedAttributes attributes;
    CFontTable fonts;
    const char* badFonts[] = {
        "\"Arial\" \"Black\" \"White\" 21",         // four of five fields
        "\"Arial\" \"Black\" \"Mauve\" 21 12",      // unknown colour
        "\"\" \"Black\" \"White\" 21 12",           // empty face
        "\"Arial\" \"Black\" \"White\" 70000 12",   // attributes beyond 16 bits
        "\"Arial\" \"Black\" \"White\" 21 12 x",    // trailing text
        "\"Arial\" \"Black\" \"White 21 12",         // unclosed quote
    };
    for (const char* t : badFonts) {
        INFO(t);
        // Non-zero values in most fields make a partial write by the refusing reader visible.
        FONTBUNDLE font = {1, 2, 3.0, 4, 0, 5};
        CHECK_FALSE(FontBundleFromString(fonts, t, &font));
        CHECK(font == FONTBUNDLE{1, 2, 3.0, 4, 0, 5});
    }
    // In order: a missing size, an empty colour name and a number too large. A symbol refuses
    // 40000, although the font text above carried 0xF00A, 61450, in the same place.
    const char* badSymbols[] = {"\"Arial\" \"Black\" \"White\" 3", "\"Arial\" \"Black\" \"\" 3 100",
                                "\"Arial\" \"Black\" \"White\" 40000 100"};
    for (const char* t : badSymbols) {
        INFO(t);
        SymbolSpec symbol = {1, 2, 3.0, 4, 0, 5};
        CHECK_FALSE(SymbolFromString(fonts, t, &symbol));
        CHECK(symbol == SymbolSpec{1, 2, 3.0, 4, 0, 5});
    }
    // Most of the bad texts begin with a valid face. The empty table shows that a face is added
    // only once the whole text has been accepted.
    CHECK(fonts.GetCount() == 0);
}

TEST_CASE("Default bundles come from the profile", "[attr]")
{
    TestApp app;
    ShippedAttributes attributes;
    ReportCapture reports{MSG_LEVEL_ERROR};
    // Catch runs the test case from the top for each section, so all three start with empty
    // tables.
    CLineStyleTable lines;
    CFillPatternTable fills;
    CFontTable fonts;

    SECTION("without values the caller's defaults, silently")
    {
        LINEBUNDLE line;
        GetDefaultLineBundle(&line, lines, 0, 0, 0);
        CHECK(line == LINEBUNDLE{0, 0, 0, 0});
        FILLBUNDLE fill;
        GetDefaultFillBundle(&fill, fills, 0, 0xFFFFFF, 2, -1);
        // The caller passes no scale for a fill; the default record gets 1.0.
        CHECK(fill == FILLBUNDLE{0, 0xFFFFFF, 2, -1, 1.0f});
        FONTBUNDLE font;
        GetDefaultFontBundle(&font, fonts, 0, 0, 12.0, 0, 0xFFFFFF);
        CHECK(font == FONTBUNDLE{0, 0, 12.0, 0, 0, 0xFFFFFF});
        SymbolSpec symbol;
        GetDefaultSymbolBundle(&symbol, fonts, -1, 0, 200.0, 0, 0);
        CHECK(symbol == SymbolSpec{-1, 0, 200.0, 0, 0, 0});
        CHECK(reports.None());
    }
    SECTION("saved bundles read back, adding their entries to the tables")
    {
        // Saving goes through this table and reading through the empty one above, so the style
        // Mine has to travel by its definition.
        CLineStyleTable docLines;
        WORD dashes[] = {100, 50};
        zvc::LINEITEM item;
        item.Set("Mine", zvc::ZVC_CUSTOM_STYLE, 2, dashes);
        docLines.Add(item, TRUE);
        LINEBUNDLE line = {RGB(255, 0, 0), 1000, 30, 0};
        SaveDefaultLineBundle(line, docLines);
        FONTBUNDLE font = {0x0012, 0, 14.5, RGB(0, 0, 255), 0, RGB(255, 255, 0)};
        CFontTable docFonts;
        docFonts.AddFace("Times New Roman");
        SaveDefaultFontBundle(font, docFonts);
        SymbolSpec symbol = {0, 4, 120.0, RGB(0, 255, 0), 0, RGB(0, 0, 0)};
        // Shares its face with the font saved before. Read back, both must yield index 0, which
        // requires the second read to find the entry and not add another.
        SaveDefaultSymbolBundle(symbol, docFonts);
        FILLBUNDLE fill = {RGB(1, 2, 3), RGB(255, 255, 255), 1, -5, 1.0f};
        SaveDefaultFillBundle(fill, fills);

        LINEBUNDLE lineBack;
        // The defaults passed to these getters differ from the saved bundles, so a silent fallback
        // would not pass the comparison.
        GetDefaultLineBundle(&lineBack, lines, 0, 0, 0);
        CHECK(lineBack == line);
        // The first entry added to an empty table has index 1000, which is why lineBack can equal
        // line.
        CHECK(lines.GetCount() == 1);
        FILLBUNDLE fillBack;
        GetDefaultFillBundle(&fillBack, fills, 0, 0, 2, -1);
        CHECK(fillBack == fill);
        FONTBUNDLE fontBack;
        GetDefaultFontBundle(&fontBack, fonts, 3, 0, 12.0, 0, 0);
        CHECK(fontBack == font);
        SymbolSpec symbolBack;
        GetDefaultSymbolBundle(&symbolBack, fonts, -1, 0, 200.0, 0, 0);
        CHECK(symbolBack == symbol);
        CHECK(reports.None());
    }
    SECTION("a value that does not read reports 5070 and gives the caller's defaults")
    {
        // Four of the five fields; the height is missing.
        app.app.WriteProfileString("4\\Settings", "DefFont", "\"Arial\" \"Black\" \"White\" 21");
        FONTBUNDLE font;
        GetDefaultFontBundle(&font, fonts, 0, 0, 12.0, 0, 0xFFFFFF);
        CHECK(font == FONTBUNDLE{0, 0, 12.0, 0, 0, 0xFFFFFF});
        CHECK(reports.Contains("Bad format in default setting DefFont"));
        // The getter leaves the unreadable text in the profile as it found it.
        CHECK(app.app.GetProfileString("4\\Settings", "DefFont") == CString("\"Arial\" \"Black\" \"White\" 21"));
        CHECK(fonts.GetCount() == 0);
    }
}
