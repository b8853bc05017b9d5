// The import style tables: colours, line styles and dashes, widths through the page scale, fill
// kinds and pattern bitmaps, font alignment and style bits, and the internal errors.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include <functional>
#include "document/PlotDoc.h"
#include "geo/ImportStyles.h"
#include "document/WorldFit.h"

namespace {

// Builds a zeroed record whose dashes grow in steps of length: with the default, 0.1, 0.2, 0.3 and
// so on. The loop stops at the array's end, but dashCount is stored exactly as given, so a test
// can hand over a count such as 11 or -1 without writing outside the array.
ImportLineAttr Line(int style, int dashes = 0, float length = 0.1f)
{
    ImportLineAttr line = {};
    line.style = style;
    line.dashCount = dashes;
    for (int i = 0; i < dashes && i < ZVI_MAX_DASHES; ++i)
        line.dashes[i] = length * (i + 1);
    return line;
}

// A bottom-up 1-bit DIB of 8 pixels wide, its rows (bottom first) and a black and white palette.
std::vector<BYTE> PatternDib(const std::vector<BYTE>& rows, LONG height, DWORD colours = 2)
{
    // DIB rows are padded to four bytes. Eight 1-bit pixels fill one byte, so each row takes one
    // data byte and three zero ones. The vector starts zeroed, which also leaves biCompression at
    // BI_RGB and biSizeImage at 0, a value allowed for uncompressed bitmaps.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + rows.size() * 4);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib.data();
    h->biSize = sizeof *h;
    h->biWidth = 8;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 1;
    h->biClrUsed = colours;
    RGBQUAD* palette = (RGBQUAD*)(h + 1);
    // RGBQUAD stores blue, green, red, reserved, so the 255 in third place is red.
    palette[0] = RGBQUAD{0, 0, 255, 0};    // red
    if (colours > 1)
        palette[1] = RGBQUAD{255, 0, 0, 0};   // blue
    // The pixels start right after the palette, so their offset moves with the number of colours.
    BYTE* p = (BYTE*)(palette + colours);
    for (size_t i = 0; i < rows.size(); ++i)
        p[i * 4] = rows[i];
    return dib;
}

} // namespace

TEST_CASE("Colour triples are blue, green, red", "[geo][styles]")
{
    // COLORREF is 0x00BBGGRR. Blue 0x11, green 0x22 and red 0x33 therefore read as 0x112233, in
    // the same order as the triple's members.
    CHECK(ImportColorToRef(ImportColor{0x11, 0x22, 0x33}) == 0x112233);
    CHECK(ImportColorToRef(ImportColorFromRef(RGB(1, 2, 3))) == RGB(1, 2, 3));
}

TEST_CASE("Standard styles pass, every dashed record adds an unnamed table entry", "[geo][styles]")
{
    ImportFixture f;
    zvc::CLineStyleTable& table = f.doc->GetLineStyleTable();
    // The expected indices are relative to this count, so the test does not depend on how many
    // entries a new document has.
    const int before = table.GetCount();
    for (int style = 0; style <= 5; ++style) {
        ImportLineAttr line = Line(style);
        // The standard styles come back as their own number. They add nothing to the table, or the
        // first dashed index below would not be 1000 + before.
        CHECK(ImportLineStyleIndex(f.doc.get(), &line) == style);
    }
    ImportLineAttr dashed = Line(-1, 3);
    dashed.dashes[2] = 40.0f;   // clamped to 32767
    // A dashed style is returned as 1000 plus its table index, which keeps it apart from the
    // standard numbers 0 to 5.
    CHECK(ImportLineStyleIndex(f.doc.get(), &dashed) == 1000 + before);
    // The same record again gets a second entry: equal dash patterns are not merged.
    CHECK(ImportLineStyleIndex(f.doc.get(), &dashed) == 1000 + before + 1);
    REQUIRE(table.GetCount() == before + 2);
    zvc::LINEITEM item;
    REQUIRE(table.Get(before, item));
    CHECK(std::string(item.name).empty());
    CHECK(item.style == 0xFFFF);
    CHECK(item.nDashes == 3);
    // Dash lengths are stored in thousandths: 0.1 becomes 100 and 0.2 becomes 200, while 40.0
    // would be 40000 and is cut to the largest signed 16-bit value.
    CHECK(item.dashes[0] == 100);
    CHECK(item.dashes[1] == 200);
    CHECK(item.dashes[2] == 32767);
    ImportLineAttr tiny = Line(-1, 1, 0.0f);
    ImportLineStyleIndex(f.doc.get(), &tiny);
    REQUIRE(table.Get(before + 2, item));
    // A dash of length 0 is raised to 1, the lower end of the clamp.
    CHECK(item.dashes[0] == 1);
}

TEST_CASE("Styles above 5, dash counts above 10 and unknown alignments are internal errors", "[geo][styles]")
{
    ImportFixture f;
    // The capture has to exist before the calls that throw, since the message is looked up in it
    // afterwards.
    ReportCapture capture;
    // Each record lies just outside a limit: style 6 above 5, and dash counts 11 and -1 either
    // side of 0 to 10.
    ImportLineAttr high = Line(6), many = Line(-1, 11), negative = Line(-1, -1);
    CHECK(ThrowsUserException([&] { ImportLineStyleIndex(f.doc.get(), &high); }));
    CHECK(ThrowsUserException([&] { ImportLineStyleIndex(f.doc.get(), &many); }));
    CHECK(ThrowsUserException([&] { ImportLineStyleIndex(f.doc.get(), &negative); }));
    ImportTextRecord text = {};
    text.alignment = 0x0405;
    // A usable face name leaves the alignment as the only thing to refuse.
    snprintf(text.faceName, sizeof text.faceName, "Arial");
    FONTBUNDLE font;
    CHECK(ThrowsUserException([&] { ImportFontToBundle(f.doc.get(), &text, &font); }));
    CHECK(capture.Contains("Internal Error"));

    // In a run the record callback stops the filter and marks the import abandoned.
    CHECK(f.Import("extents 0 10 10 0\nline 0 0 0 9 0\ncurve C - 2 0 0 1 1\npoint P - 1 1\n") ==
          ZVI_RESULT_STOPPED);
    CHECK(f.context.abandoned);
    CHECK(f.Objects().empty());
}

TEST_CASE("Widths go through the page scale, truncated and clamped to half an inch", "[geo][styles]")
{
    ImportFixture f;
    const tagGRECT world = {0, 10, 10, 0};
    // The fit sets the document's scale, so it must come before m_ptScale is read below.
    REQUIRE(FitWorldRectToPage(&world, NULL, NULL, NULL, FALSE, TRUE));
    // Page units per world unit. The cases divide by it to state widths in page units: 1.9 /
    // perUnit scales back to 1.9 and is truncated to 1, while 1e9 stops at 500.
    const double perUnit = std::fabs(f.doc->m_ptScale.x);
    struct Case {
        double width;
        int expected;
    } cases[] = {
        {0, 0}, {-1, 0}, {0.5 / perUnit, 0}, {1.9 / perUnit, 1}, {250 / perUnit, 250}, {1e9, 500},
    };
    for (const Case& c : cases) {
        INFO(c.width);
        ImportCurveRecord record = {};
        record.type = ZVI_REC_CURVE;
        record.attributeFlags = ZVI_ATTR_LINE;
        record.line = Line(0);
        record.line.width = c.width;
        LINEBUNDLE bundle;
        CHECK(ImportLineToBundle(&record, &record.line, &bundle, f.doc.get()) == IMPORT_BUNDLE_FROM_RECORD);
        CHECK(bundle.width == c.expected);
    }
    // With no attribute flags set the record's own line is ignored and the bundle becomes the
    // document's default line.
    ImportCurveRecord plain = {};
    LINEBUNDLE bundle;
    CHECK(ImportLineToBundle(&plain, &plain.line, &bundle, f.doc.get()) == IMPORT_BUNDLE_DEFAULT);
    CHECK(bundle == f.doc->m_defLine);
}

TEST_CASE("Fill kinds map to patterns; kind 8 reads the pattern bitmap", "[geo][styles]")
{
    ImportFixture f;
    struct Case {
        int kind;
        int pattern;
    } cases[] = {{0, -1}, {1, -2}, {2, -8}, {3, -7}, {4, -6}, {5, -5}, {6, -4}, {7, -3}, {9, -2}, {-3, -2}};
    // Kinds 2 to 7 map to kind - 10, so 2 gives -8 and 7 gives -3. Kinds outside the known range,
    // here 9 and -3, get the same -2 as kind 1.
    for (const Case& c : cases) {
        INFO(c.kind);
        ImportAreaRecord record = {};
        record.attributeFlags = ZVI_ATTR_FILL;
        record.fill.kind = c.kind;
        record.fill.mode = 1;
        FILLBUNDLE fill;
        CHECK(ImportFillToBundle(&record, &record.fill, &fill, f.doc.get()) == IMPORT_BUNDLE_FROM_RECORD);
        CHECK(fill.pattern == c.pattern);
        CHECK(fill.mode == 1);
        CHECK(fill.scale == 1.0f);
    }

    zvc::CFillPatternTable& table = f.doc->GetFillPatternTable();
    const int before = table.GetCount(0);
    // Bottom-up rows 0x01..0x08: the first stored row is the pattern's last; index 0 is drawn in
    // the foreground, the first palette colour.
    std::vector<BYTE> dib = PatternDib({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 8);
    ImportAreaRecord record = {};
    record.attributeFlags = ZVI_ATTR_FILL;
    record.fill.kind = 8;
    // The record only points into dib, so the vector has to outlive the conversion.
    record.fill.pattern = (const BITMAPINFOHEADER*)dib.data();
    FILLBUNDLE fill;
    ImportFillToBundle(&record, &record.fill, &fill, f.doc.get());
    // A bitmap pattern is identified by its plain table index, without the 1000 that line styles
    // add.
    REQUIRE(fill.pattern == before);
    zvc::PATITEM item;
    REQUIRE(table.Get(before, item));
    CHECK(std::string(item.name).empty());
    // The rows are flipped and inverted: the last stored row, 0x08, comes first as 0xF7, and the
    // first, 0x01, comes last as 0xFE.
    const BYTE expected[8] = {0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE};
    CHECK(memcmp(item.rows, expected, 8) == 0);
    CHECK(fill.fgColor == RGB(255, 0, 0));
    CHECK(fill.bgColor == RGB(0, 0, 255));

    // A bitmap of 3 rows is repeated down the pattern.
    std::vector<BYTE> shorter = PatternDib({0x0F, 0xF0, 0xFF}, 3);
    record.fill.pattern = (const BITMAPINFOHEADER*)shorter.data();
    ImportFillToBundle(&record, &record.fill, &fill, f.doc.get());
    REQUIRE(table.Get(fill.pattern, item));
    // Top-down the three rows are FF, F0, 0F, inverted 00, 0F, F0. That sequence repeats until
    // eight rows are filled, ending partway through the third round.
    const BYTE tiled[8] = {0x00, 0x0F, 0xF0, 0x00, 0x0F, 0xF0, 0x00, 0x0F};
    CHECK(memcmp(item.rows, tiled, 8) == 0);
}

TEST_CASE("Damaged pattern bitmaps give the plain fill and add nothing", "[geo][styles]")
{
    ImportFixture f;
    // Each entry spoils one header field of an otherwise valid bitmap: a header size below
    // BITMAPINFOHEADER, more colours than a palette can hold, a depth DIBs do not have, empty
    // dimensions, a width that would overflow a row size computed in 32 bits, an image size below
    // the 32 bytes of eight rows, and a compressed format.
    std::vector<std::function<void(BITMAPINFOHEADER*)>> damage = {
        [](BITMAPINFOHEADER* h) { h->biSize = 12; },
        [](BITMAPINFOHEADER* h) { h->biClrUsed = 300; },
        [](BITMAPINFOHEADER* h) { h->biBitCount = 3; },
        [](BITMAPINFOHEADER* h) { h->biWidth = 0; },
        [](BITMAPINFOHEADER* h) { h->biHeight = 0; },
        [](BITMAPINFOHEADER* h) { h->biWidth = 0x7FFFFFFF; },
        [](BITMAPINFOHEADER* h) { h->biSizeImage = 4; },
        [](BITMAPINFOHEADER* h) { h->biCompression = BI_RLE8; },
    };
    const int before = f.doc->GetFillPatternTable().GetCount(0);
    for (size_t i = 0; i < damage.size(); ++i) {
        INFO(i);
        // The bitmap is rebuilt for every case so that the damages do not add up.
        std::vector<BYTE> dib = PatternDib({1, 2, 3, 4, 5, 6, 7, 8}, 8);
        damage[i]((BITMAPINFOHEADER*)dib.data());
        ImportAreaRecord record = {};
        record.attributeFlags = ZVI_ATTR_FILL;
        record.fill.kind = 8;
        record.fill.foreground = ImportColor{1, 2, 3};
        record.fill.pattern = (const BITMAPINFOHEADER*)dib.data();
        FILLBUNDLE fill;
        ImportFillToBundle(&record, &record.fill, &fill, f.doc.get());
        CHECK(fill.pattern == -2);
        // The fallback takes the record's own foreground, blue 1, green 2, red 3, and not the
        // palette's red.
        CHECK(fill.fgColor == RGB(3, 2, 1));
    }
    ImportAreaRecord none = {};
    none.attributeFlags = ZVI_ATTR_FILL;
    // Kind 8 with a null pattern pointer takes the same fallback.
    none.fill.kind = 8;
    FILLBUNDLE fill;
    ImportFillToBundle(&none, &none.fill, &fill, f.doc.get());
    CHECK(fill.pattern == -2);
    CHECK(f.doc->GetFillPatternTable().GetCount(0) == before);
}

TEST_CASE("Font alignment and style bits, and colours from the record or the default font", "[geo][styles]")
{
    ImportFixture f;
    // The low alignment byte less one goes to bits 2 and 3, the high byte less one to bits 0 and
    // 1: 0x0104 gives 3 << 2 = 0xC. In the style, a low digit from 5 to 9 sets 0x10, while 0x10,
    // 0x20 and 0x40 set 0x20, 0x80 and 0x40. So 0x77 gives 0xF0.
    struct Case {
        uint16_t alignment;
        int16_t style;
        uint16_t attrib;
    } cases[] = {
        {0x0101, 0, 0x0},       {0x0202, 0, 0x5},       {0x0303, 0, 0xA},    {0x0104, 0, 0xC},
        {0x0101, 4, 0x0},       {0x0101, 5, 0x10},      {0x0101, 9, 0x10},   {0x0101, 10, 0x0},
        {0x0101, 0x10, 0x20},   {0x0101, 0x20, 0x80},   {0x0101, 0x40, 0x40}, {0x0101, 0x77, 0xF0},
    };
    for (const Case& c : cases) {
        INFO(c.alignment << " " << c.style);
        ImportTextRecord text = {};
        text.alignment = c.alignment;
        text.style = c.style;
        text.height = 3;
        snprintf(text.faceName, sizeof text.faceName, "Times New Roman");
        FONTBUNDLE font;
        REQUIRE(ImportFontToBundle(f.doc.get(), &text, &font));
        CHECK(font.attrib == c.attrib);
        CHECK(font.height == 3);
        // Without ZVI_ATTR_FILL the record's colours are not used, even though they are zero and
        // would read as black.
        CHECK(font.color == f.doc->m_defFont.color);
        CHECK(font.bgColor == f.doc->m_defFont.bgColor);
    }
    ImportTextRecord coloured = {};
    coloured.attributeFlags = ZVI_ATTR_FILL;
    coloured.alignment = 0x0101;
    coloured.color = ImportColor{0, 0, 200};
    coloured.background = ImportColor{200, 0, 0};
    snprintf(coloured.faceName, sizeof coloured.faceName, "Arial");
    FONTBUNDLE font;
    REQUIRE(ImportFontToBundle(f.doc.get(), &coloured, &font));
    CHECK(font.color == RGB(200, 0, 0));
    CHECK(font.bgColor == RGB(0, 0, 200));
    // An empty face cannot be added: the text record stops the filter without state -3.
    CHECK(f.Import("extents 0 10 10 0\ntext 1 1 1 0 0x0101 0 - T\npoint P - 1 1\n") == ZVI_RESULT_STOPPED);
    // The run stops here too, but the state stays at running, unlike the internal error of a bad
    // line style, which marks the import abandoned.
    CHECK(f.context.state == IMPORT_RUNNING);
    CHECK(f.Objects().empty());
}

TEST_CASE("Golden style tables after an import", "[geo][styles]")
{
    ImportFixture f;
    // Both counts are taken before the import, so only what it adds is measured.
    const int lines = f.doc->GetLineStyleTable().GetCount();
    const int fonts = f.doc->GetFontTable().GetCount();
    REQUIRE(f.Import("extents 0 10 10 0\n"
                     "line 0 0 0 -1 0 0.05 0.025\ncurve A - 2 0 0 1 1\n"
                     "line 0 0 0 -1 0 0.05 0.025\ncurve B - 2 0 0 1 1\n"
                     "text 1 1 1 0 0x0101 0 Arial X\ntext 1 1 1 0 0x0101 0 arial Y\n"
                     "text 1 1 1 0 0x0101 0 Courier Z\n") == ZVI_RESULT_OK);
    zvc::CLineStyleTable& table = f.doc->GetLineStyleTable();
    // Two curves with the same dash lengths still give two entries, one per line record.
    REQUIRE(table.GetCount() == lines + 2);
    for (int i = lines; i < lines + 2; ++i) {
        zvc::LINEITEM item;
        REQUIRE(table.Get(i, item));
        CHECK(item.nDashes == 2);
        CHECK(item.dashes[0] == 50);
        CHECK(item.dashes[1] == 25);
    }
    std::vector<DisplayObject*> objects = f.Objects();
    // Curve A is object 0 and curve B object 2; the casts rely on that order. Each curve refers to
    // the entry made from its own line record.
    CHECK(((DL_Curve*)objects[0])->m_line.style == 1000 + lines);
    CHECK(((DL_Curve*)objects[2])->m_line.style == 1000 + lines + 1);
    // Faces already present (without regard to case) are not added again.
    const int added = f.doc->GetFontTable().GetCount() - fonts;
    // Three texts name two distinct faces, Arial in two spellings and Courier. Fewer than two are
    // added when the document already had one of them.
    CHECK(added <= 2);
    // The lookup needs a whole FONTITEM, built here in place. A result of 0 or more is an index,
    // whether the face was added or was there before.
    CHECK(f.doc->GetFontTable().Find([] {
        zvc::FONTITEM item;
        item.Set("Courier", 0, 0);
        return item;
    }()) >= 0);
}
