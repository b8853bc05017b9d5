/*
 * Checks the colour, line style, fill pattern and font tables, and the line and fill bundles that
 * refer to them, through palette files, archive bytes and text. Library-wide tables are filled by
 * InitZvComLib and released by ExitZvComLib, so a case that needs them brackets its work with the
 * two calls, through LibraryFixture or directly; the others use tables of their own. The round
 * trips read into tables other than those they were written from, so an equal result cannot come
 * from data left behind.
 */
#include <catch2/catch.hpp>
#include <afx.h>
#include <cstring>
#include <string>
#include <vector>
#include "libs/RuZodOdi3/RuZodOdi3.h"

using namespace zvc;

namespace {
// The shipped attribute files, as a path the Win32 file functions understand.
std::string ShippedFile(const char* name)
{
    std::string dir = __FILE__;
    // Each step cuts one part off the path, first the file name and then two folders:
    // "/src/tests/RuZodOdi3/zvc_test.cpp" ends as "/src". This needs __FILE__ to be an absolute
    // path with forward slashes, as it is placed straight after the drive letter.
    dir = dir.substr(0, dir.rfind('/'));
    dir = dir.substr(0, dir.rfind('/'));
    dir = dir.substr(0, dir.rfind('/'));
    return "Z:" + dir + "/resources/files/" + name;
}

struct LibraryFixture {
    // A failed REQUIRE leaves the constructor by an exception, and then the destructor does not
    // run, so ExitZvComLib is paired only with a start that succeeded.
    LibraryFixture() { REQUIRE(InitZvComLib(nullptr, ShippedFile("Attrib.ini").c_str(), nullptr, nullptr)); }
    ~LibraryFixture() { ExitZvComLib(); }
};

// Stores with store(ar), then loads the bytes with load(ar); returns the bytes written.
template <class Store, class Load>
std::vector<BYTE> RoundTrip(Store store, Load load)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        // Close flushes the archive's buffer into the file; the length taken below would be short
        // without it.
        ar.Close();
    }
    std::vector<BYTE> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    // Reading the bytes moved the position to the end, so it is set back before loading.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    load(ar);
    return bytes;
}

// The default style is the one that palette and bundle texts write as 65535. An entry that Set
// refuses ends the calling case here.
LINEITEM MakeLineItem(const char* name, std::vector<WORD> dashes, WORD style = ZVC_CUSTOM_STYLE)
{
    LINEITEM item;
    REQUIRE(item.Set(name, style, (int)dashes.size(), dashes.data()));
    return item;
}
}  // namespace

TEST_CASE("Library start-up reads the shipped palettes and fails without Attrib.ini", "[zvc]")
{
    {
        LibraryFixture lib;
        CColorTable& colors = GetGlobalColorTable();
        CHECK(colors.LookupName("black") == RGB(0, 0, 0));
        CHECK(colors.LookupName("Light Gray") == RGB(192, 192, 192));
        CHECK(GetLineStylePalette().GetCount() > 0);
        CHECK(GetFillPatternPalette().GetCount(0) > 0);
    }
    // The fixture's block has ended, so the library is shut down at this point. The failed start
    // leaves the colour table empty and is not paired with ExitZvComLib.
    CHECK_FALSE(InitZvComLib(nullptr, ShippedFile("NoSuch.ini").c_str(), nullptr, nullptr));
    CHECK(GetGlobalColorTable().GetCount() == 0);
}

namespace {
// Attrib.ini and three palettes in a folder of their own.
struct PaletteFolder {
    char path[MAX_PATH];
    PaletteFolder(const char* colors, const char* patterns, const char* lines)
    {
        char base[MAX_PATH];
        GetTempPathA(sizeof(base), base);
        GetTempFileNameA(base, "zvp", 0, path);
        // GetTempFileNameA reserves its unique name by creating an empty file, which has to go
        // before a folder can take the same name.
        DeleteFileA(path);
        CreateDirectoryA(path, NULL);
        // The path keeps a trailing backslash so that File can simply append a name.
        strcat(path, "\\");
        // The palettes are given by bare names and are looked for in the folder of Attrib.ini.
        Write("Attrib.ini", "[Palettes]\r\nColors=c.pal\r\nPatterns=p.pal\r\nLines=l.pal\r\n");
        Write("c.pal", colors);
        Write("p.pal", patterns);
        Write("l.pal", lines);
    }
    ~PaletteFolder()
    {
        // RemoveDirectoryA works only on an empty folder, so the files go first.
        for (const char* name : {"Attrib.ini", "c.pal", "p.pal", "l.pal"})
            DeleteFileA(File(name).c_str());
        RemoveDirectoryA(path);
    }
    std::string File(const char* name) const { return std::string(path) + name; }
    void Write(const char* name, const char* text) const { WriteBytes(name, text); }
    // Takes a std::string because the content may hold zero bytes, where a plain C string would
    // end. CREATE_ALWAYS replaces a file that the constructor has already written.
    void WriteBytes(const char* name, const std::string& bytes) const
    {
        HANDLE h = CreateFileA(File(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD put;
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
        CloseHandle(h);
    }
};
}  // namespace

TEST_CASE("Palette files named by Attrib.ini", "[zvc]")
{
    {
        // The colour palette has a comment, an empty line and blanks after the name, and the other
        // two end their lines with a bare line feed. All of it is accepted, and the blanks do not
        // become part of the name.
        PaletteFolder ok("; colours\r\n10 20 30 Slate Grey  \r\n\r\n", "\"Dots\" 8800220088002200\n",
                         "\"Long\" 65535 300 100\n");
        REQUIRE(InitZvComLib(nullptr, ok.File("Attrib.ini").c_str(), nullptr, nullptr));
        CHECK(GetGlobalColorTable().LookupName("slate grey") == RGB(10, 20, 30));
        // Exactly one: entries from a file replace the built-in ones and are not added to them.
        CHECK(GetFillPatternPalette().GetCount(0) == 1);
        LINEITEM item;
        REQUIRE(GetLineStylePalette().Get(0, item));
        CHECK(item == MakeLineItem("Long", {300, 100}));
        ExitZvComLib();
    }
    // A damaged palette is named with its fault; its table starts with the built-in entries, the
    // others with their files'.
    const char* good[] = {"9 9 9 Own\n", "\"Own\" 8800220088002200\n", "\"Own\" 65535 300 100\n"};
    struct Case {
        const char* what;
        int file;   // 0 colours, 1 patterns, 2 lines
        std::string text;
        const char* fault;
    };
    const Case cases[] = {{"colour out of range", 0, "256 0 0 Red\n", "line 1 is not an entry"},
                          {"colour without a name", 0, "; c\n1 2 3\n", "line 2 is not an entry"},
                          {"cut short", 0, "10 20 30 Slate\n40 5", "line 2 is not an entry"},
                          {"other bytes", 0, std::string("\x89PNG\0\0\x1a", 7), "not text"},
                          {"nothing but comments", 0, "; colours\n", "no entries"},
                          {"short pattern", 1, "\"P\" 88002200\n", "line 1 is not an entry"},
                          {"empty patterns", 1, "", "no entries"},
                          {"eleven dashes", 2, "\"L\" 65535 1 1 1 1 1 1 1 1 1 1 1\n", "line 1 is not an entry"},
                          {"dash of zero", 2, "\"L\" 65535 0\n", "line 1 is not an entry"}};
    for (const Case& c : cases) {
        INFO(c.what);
        std::string texts[3] = {good[0], good[1], good[2]};
        texts[c.file] = c.text;
        const char* names[] = {"c.pal", "p.pal", "l.pal"};
        PaletteFolder bad(texts[0].c_str(), texts[1].c_str(), texts[2].c_str());
        // The constructor took C strings, which cut the text with the zero bytes after "PNG"; this
        // writes all seven bytes.
        bad.WriteBytes(names[c.file], c.text);
        // A damaged palette does not make the start fail; it shows only in the list of faults.
        REQUIRE(InitZvComLib(nullptr, bad.File("Attrib.ini").c_str(), nullptr, nullptr));
        REQUIRE(GetPaletteFaults().size() == 1);
        CHECK(GetPaletteFaults()[0].path == bad.File(names[c.file]));
        CHECK(GetPaletteFaults()[0].fault.find(c.fault) != std::string::npos);
        // Both sides are truth values that have to agree. With the colour file damaged, "Own" must
        // be missing and the built-in "Light Gray" present; with another file damaged it is the
        // other way round.
        CHECK((GetGlobalColorTable().LookupName("Own") == RGB(9, 9, 9)) == (c.file != 0));
        CHECK((GetGlobalColorTable().LookupName("Light Gray") == RGB(192, 192, 192)) == (c.file == 0));
        char name[64] = "";
        // Entry 0 tells where a table came from: the built-in patterns start with "Dots", the
        // built-in lines with "Long Dash".
        REQUIRE(GetFillPatternPalette().GetName(0, name, sizeof name));
        CHECK(std::string(name) == (c.file == 1 ? "Dots" : "Own"));
        REQUIRE(GetLineStylePalette().GetName(0, name, sizeof name));
        CHECK(std::string(name) == (c.file == 2 ? "Long Dash" : "Own"));
        ExitZvComLib();
        // Shutting down clears the faults, so the next pass counts only its own.
        CHECK(GetPaletteFaults().empty());
    }
}

TEST_CASE("Colour names and their hexadecimal forms", "[zvc]")
{
    CColorTable t;
    REQUIRE(t.Add("Red", RGB(255, 0, 0)));
    CHECK_FALSE(t.Add("", 0));
    CHECK_FALSE(t.Add("Bad\"Name", 0));
    char name[ZVC_MAX_COLOR_NAME + 1];
    CHECK(t.LookupRGB(RGB(255, 0, 0), name, sizeof(name)));
    CHECK(std::string(name) == "Red");
    CHECK(t.LookupName("RED") == RGB(255, 0, 0));
    CHECK(t.LookupName("Blue") == ZVC_NO_COLOR);

    // Unnamed colours, high byte included, read back through their hexadecimal name.
    for (COLORREF c : {RGB(1, 2, 3), (COLORREF)0x01000005, (COLORREF)0xFE123456}) {
        // The lookup reports failure for an unnamed colour and still fills the buffer with its
        // hexadecimal form, which LookupName takes back.
        CHECK_FALSE(t.LookupRGB(c, name, sizeof(name)));
        CHECK(t.LookupName(name) == c);
    }
    // Five digits are too few, and G in the next text is no hexadecimal digit.
    CHECK(t.LookupName("#12345") == ZVC_NO_COLOR);
    CHECK(t.LookupName("#12345G") == ZVC_NO_COLOR);
}

TEST_CASE("Tables add, find and refuse entries", "[zvc]")
{
    CLineStyleTable lines;
    LINEITEM a = MakeLineItem("Long", {300, 100});
    CHECK(lines.Add(a, FALSE) == 0);
    CHECK(lines.Add(a, FALSE) == 0);   // equal entry reused
    CHECK(lines.Add(a, TRUE) == 1);    // always appended
    LINEITEM b = MakeLineItem("LONG", {300, 50});
    // A plain search compares the whole entry, and b differs in its second dash. By name, upper
    // and lower case count as the same, so "LONG" finds "Long" at 0.
    CHECK(lines.Find(b, 0) == -1);
    CHECK(lines.Find(b, ZVC_FIND_BY_NAME) == 0);
    CHECK(lines.Remove(1));
    // After the first removal one entry is left, so index 1 is past the end and is refused.
    CHECK_FALSE(lines.Remove(1));
    LINEITEM c;
    CHECK_FALSE(c.Set("", 0, 0, nullptr));
    WORD many[11] = {};
    CHECK_FALSE(c.Set("x", 0, 11, many));
    // The name has 29 characters; the limit is 24.
    CHECK_FALSE(c.Set("a name that is longer than 24", 0, 0, nullptr));

    CFillPatternTable fills;
    CHECK(fills.Add(PATITEM("Dots", "8800220088002200"), FALSE) == 0);
    // Fourteen digits, then sixteen with an X among them: both are refused with -1 and leave the
    // count at 1.
    CHECK(fills.Add(PATITEM("Bad", "88002200880022"), FALSE) == -1);
    CHECK(fills.Add(PATITEM("Bad", "880022008800220X"), FALSE) == -1);
    CHECK(fills.GetCount(0) == 1);
    CHECK(fills.GetCount(1) == 0);

    CFontTable fonts;
    CHECK(fonts.AddFace("Arial") == 0);
    CHECK(fonts.AddFace("arial") == 0);
    CHECK(fonts.AddFace("Times New Roman") == 1);
    CHECK(fonts.AddFace("") == -1);
    char name[40];
    // Room for six bytes gives five characters and the terminator. Cutting the name short still
    // counts as success; only a bad index fails.
    CHECK(fonts.GetName(1, name, 6));
    CHECK(std::string(name) == "Times");
    CHECK_FALSE(fonts.GetName(2, name, sizeof(name)));
}

TEST_CASE("Tables keep their entries through the archive form", "[zvc]")
{
    CLineStyleTable lines, lines2;
    lines.Add(MakeLineItem("Rail", {150, 50, 20, 50}, 3), TRUE);
    CFillPatternTable fills, fills2;
    fills.Add(PATITEM("Bricks", "FF808080FF080808"), TRUE);
    CFontTable fonts, fonts2;
    fonts.AddFace("Arial");
    lines2.Add(MakeLineItem("Old", {1}), TRUE);   // replaced by loading

    // The three tables share one archive and carry no directory, so they are loaded in the order
    // in which they were stored.
    std::vector<BYTE> bytes = RoundTrip(
        [&](CArchive& ar) {
            lines.Serialize(ar);
            fills.Serialize(ar);
            fonts.Serialize(ar);
        },
        [&](CArchive& ar) {
            lines2.Serialize(ar);
            fills2.Serialize(ar);
            fonts2.Serialize(ar);
        });

    // Line table: tag, count, "Rail", style 3, 4 dashes, end tag.
    const BYTE lineForm[] = {0xCD, 0xAB, 1, 0, 4, 0, 'R', 'a', 'i', 'l', 3, 0, 4, 0,
                             150, 0, 50, 0, 20, 0, 50, 0, 0xCE, 0xAB};
    // Words are stored low byte first, so the begin tag 0xABCD appears as CD AB and the end tag
    // 0xABCE as CE AB. Only the front of the stream is compared, because the other two tables
    // follow.
    REQUIRE(bytes.size() > sizeof(lineForm));
    CHECK(memcmp(bytes.data(), lineForm, sizeof(lineForm)) == 0);

    LINEITEM item;
    REQUIRE(lines2.GetCount() == 1);
    lines2.Get(0, item);
    CHECK(item == MakeLineItem("Rail", {150, 50, 20, 50}, 3));
    PATITEM pat;
    REQUIRE(fills2.Get(0, pat));
    CHECK(pat == PATITEM("Bricks", "FF808080FF080808"));
    CHECK(fonts2.GetCount() == 1);
}

TEST_CASE("Malformed table records raise archive exceptions", "[zvc]")
{
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int cause;
    };
    // The expected cause also shows when a count is checked. The record with name length 25 ends
    // right after the length, so badIndex and not endOfFile means that the length was refused
    // before any character was read. The same holds for the 11 dashes.
    std::vector<Case> cases = {
        {"wrong begin tag", {0xCE, 0xAB, 0, 0, 0xCE, 0xAB}, CArchiveException::badIndex},
        {"wrong end tag", {0xCD, 0xAB, 0, 0, 0xCD, 0xAB}, CArchiveException::badIndex},
        {"name too long", {0xCD, 0xAB, 1, 0, 25, 0}, CArchiveException::badIndex},
        {"too many dashes", {0xCD, 0xAB, 1, 0, 1, 0, 'x', 0, 0, 11, 0}, CArchiveException::badIndex},
        {"short stream", {0xCD, 0xAB, 1, 0, 4, 0, 'R'}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        CMemFile file;
        file.Write(c.bytes.data(), (UINT)c.bytes.size());
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CLineStyleTable table;
        table.Add(MakeLineItem("Kept", {5}), TRUE);
        // Stays -1 if nothing is thrown, which matches none of the expected causes.
        int cause = -1;
        try {
            table.Serialize(ar);
        } catch (CArchiveException* e) {
            // MFC throws a pointer to an object that the catcher has to free, so the cause is
            // copied out first.
            cause = e->m_cause;
            delete e;
        }
        CHECK(cause == c.cause);
        CHECK(table.GetCount() == 1);   // a failed load leaves the table as it was
    }
}

TEST_CASE("Line bundle text reads back into an equal bundle", "[zvc]")
{
    LibraryFixture lib;
    CLineStyleTable source, target;
    // Takes index 0 so that "Rail" gets index 1, which a bundle writes as style 1000 + 1 = 1001.
    source.Add(MakeLineItem("Other", {10}), TRUE);
    source.Add(MakeLineItem("Rail", {150, 50, 20, 50}), TRUE);

    LINEBUNDLE b;
    InitLineBundle(b, RGB(255, 0, 0), 1001, 25);
    // Set to something other than 0, so that a reader which dropped the field would be noticed.
    b.extra = 7;
    char text[ZVC_MAX_BUNDLE_TEXT + 1];
    LineBundleToAscii(b, source, text, sizeof(text));
    CHECK(std::string(text) == "\"Red\" {\"Rail\" 65535 150 50 20 50} 25 7");

    // Read into another table: the style is added there.
    LINEBUNDLE back = {};
    REQUIRE(AsciiToLineBundle(text, back, target));
    CHECK(target.GetCount() == 1);
    CHECK(back.style == 1000);
    // The text carries the whole entry and not its index, so in the empty target "Rail" became
    // entry 0 with style 1000. The style is put back here to let the other fields be compared in
    // one go.
    back.style = 1001;
    CHECK(back == b);

    // Built-in styles, by name or number, and unnamed colours.
    for (int style : {0, 4, 5, 17}) {
        InitLineBundle(b, RGB(1, 2, 3), style, 0);
        LineBundleToAscii(b, source, text, sizeof(text));
        // A built-in style does not depend on a table, so here the bundle compares equal without
        // adjusting its style.
        REQUIRE(AsciiToLineBundle(text, back, target));
        CHECK(back == b);
    }
}

TEST_CASE("Line and fill bundle readers refuse bad text and leave the bundle alone", "[zvc]")
{
    LibraryFixture lib;
    CLineStyleTable lines;
    CFillPatternTable fills;
    // The last text holds a complete entry followed by a bad width, so the reader has to get
    // through the whole line before it adds anything to the table.
    const char* badLines[] = {"",
                              "\"Red\" Solid 10",                 // a field missing
                              "\"Mauve\" Solid 10 0",             // unknown colour
                              "\"Red\" Wavy 10 0",                // unknown style
                              "\"Red\" 1000 10 0",                // table index as a number
                              "\"Red\" Solid 70000 0",            // width out of range
                              "\"Red\" Solid 10 0 extra",         // trailing text
                              "\"Red\" {\"Rail\" 65535 10 0",     // unclosed entry
                              "\"Red\" {\"Rail\" 65535 10} x 0"}; // bad width after an entry
    for (const char* t : badLines) {
        INFO(t);
        // Four different values, so that a reader which stores fields as it goes, for instance the
        // colour before a bad width, is caught.
        LINEBUNDLE b = {1, 2, 3, 4};
        CHECK_FALSE(AsciiToLineBundle(t, b, lines));
        CHECK(b == LINEBUNDLE{1, 2, 3, 4});
    }
    CHECK(lines.GetCount() == 0);   // nothing added by a refused text

    // In order: the last number is missing, it is a word, the pattern has 4 digits instead of 16,
    // a table index is given as a number, and the pattern ends in letters that are not
    // hexadecimal.
    const char* badFills[] = {"\"Red\" \"White\" 2 Solid", "\"Red\" \"White\" 2 Solid one",
                              "\"Red\" \"White\" 2 {\"P\" 1234} 1", "\"Red\" \"White\" 2 5 1",
                              "\"Red\" \"White\" 2 {\"P\" 88002200880022ZZ} 1"};
    for (const char* t : badFills) {
        INFO(t);
        FILLBUNDLE b = {1, 2, 3, 4, 5.0f};
        CHECK_FALSE(AsciiToFillBundle(t, b, fills));
        CHECK(b == FILLBUNDLE{1, 2, 3, 4, 5.0f});
    }
    CHECK(fills.GetCount(0) == 0);
}

TEST_CASE("Fill bundle text reads back into an equal bundle", "[zvc]")
{
    LibraryFixture lib;
    CFillPatternTable source, target;
    source.Add(PATITEM("Bricks", "FF808080FF080808"), TRUE);
    FILLBUNDLE b;
    char text[ZVC_MAX_BUNDLE_TEXT + 1];

    InitFillBundle(b, RGB(0, 0, 255), RGB(255, 255, 255), 2, 0, 1.25f);
    FillBundleToAscii(b, source, text, sizeof(text));
    CHECK(std::string(text) == "\"Blue\" \"White\" 2 {\"Bricks\" FF808080FF080808} 1.25");
    FILLBUNDLE back;
    REQUIRE(AsciiToFillBundle(text, back, target));
    // "Bricks" is entry 0 in both tables, so the pattern index needs no adjusting.
    CHECK(back == b);

    for (int pattern : {-1, -2, -8, -9}) {
        // Negative patterns are built in and need no table. The colour with a high byte goes
        // through its hexadecimal form, and 0.1f, which has no exact binary value, shows whether
        // enough digits are written to get the same float back.
        InitFillBundle(b, 0x01000002, RGB(10, 20, 30), 1, pattern, 0.1f);
        FillBundleToAscii(b, source, text, sizeof(text));
        INFO(text);
        REQUIRE(AsciiToFillBundle(text, back, target));
        CHECK(back == b);
    }
}

TEST_CASE("Modify copies the masked parts only", "[zvc]")
{
    LINEBUNDLE t, s;
    InitLineBundle(t, 1, 2, 3);
    InitLineBundle(s, 10, 20, 30);
    ModifyLineBundle(t, ZVC_LM_WIDTH, s);
    CHECK(t == LINEBUNDLE{1, 2, 30, 0});
    FILLBUNDLE f, g;
    InitFillBundle(f, 1, 2, 1, -1, 1.0f);
    InitFillBundle(g, 10, 20, 2, 5, 2.0f);
    // Masks combine: only the background (2 to 20) and the pattern (-1 to 5) are taken from g.
    ModifyFillBundle(f, ZVC_FM_BGCOLOR | ZVC_FM_PATTERN, g);
    CHECK(f == FILLBUNDLE{1, 20, 1, 5, 1.0f});
}
