// File formats: round trips of a table of cells per format, options of delimited text, the
// clipboard byte forms, and damaged files giving numbered errors with the rows read so far kept.
#include <catch2/catch.hpp>

#include "EngineFixture.h"
#include "libs/zvwks/WksFiles.h"

#include <shapefil.h>

#include <cfloat>
#include <cstring>

namespace {

// The kind decides which value counts: number is read for WKS_NUMBER and text for WKS_TEXT. The
// other one is a filler, 0 or nullptr, so code must look at kind before it touches text.
struct CellCase {
    int row, column;
    int kind;
    double number;
    const char* text;
};

// Empty cells between, extreme numbers, texts with delimiters, quotes, tabs and line breaks.
const CellCase kTable[] = {
    { 0, 0, WKS_TEXT, 0, "Name" },
    { 0, 1, WKS_TEXT, 0, "Value" },
    { 0, 3, WKS_TEXT, 0, "after a gap" },
    { 1, 0, WKS_TEXT, 0, "comma, semicolon; tab\tend" },
    { 1, 1, WKS_NUMBER, DBL_MAX, nullptr },
    { 2, 0, WKS_TEXT, 0, "say \"hi\" 'there'" },
    { 2, 1, WKS_NUMBER, -DBL_MIN, nullptr },
    { 3, 0, WKS_TEXT, 0, "two\r\nlines\nand\rthree" },
    { 3, 1, WKS_NUMBER, 0.1, nullptr },
    { 4, 0, WKS_TEXT, 0, "1234" },
    { 4, 1, WKS_NUMBER, -123456789012345.0, nullptr },
    { 5, 1, WKS_TEXT, 0, "0042" },
    { 6, 2, WKS_TEXT, 0, " padded " },
    { 6, 3, WKS_NUMBER, 5e-324, nullptr },
};

// Writes just the listed cells and leaves the gaps in the table untouched. CheckTable relies on
// this when it looks for empty cells at (0,2) and (5,0).
void Fill(TestSheet& s)
{
    for (const auto& c : kTable) {
        if (c.kind == WKS_NUMBER)
            s.SetNumber(c.row, c.column, c.number);
        else
            s.SetText(c.row, c.column, c.text);
    }
}

// Builds the string that the fixture's Cell returns for the same content: "t:" and the text, or
// "n:" and the number. Seventeen significant digits tell any two doubles apart, so comparing the
// strings compares the numbers exactly; 0.1 becomes "n:0.10000000000000001".
std::string Expected(const CellCase& c)
{
    if (c.kind == WKS_TEXT)
        return std::string("t:") + c.text;
    // The longest %.17g result has 24 characters (sign, digit, point, 16 digits, e-308), so with
    // "n:" and the ending zero it fits well inside 64.
    char text[64];
    snprintf(text, sizeof text, "n:%.17g", c.number);
    return text;
}

// Compares a sheet read back with kTable, then makes sure that nothing was added. The row and
// column bounds below are written out by hand and must follow any change to the table's extent.
void CheckTable(const TestSheet& s)
{
    for (const auto& c : kTable) {
        INFO("row " << c.row << " column " << c.column);
        CHECK(s.Cell(c.row, c.column) == Expected(c));
    }
    // These two gaps test different positions: (5,0) is empty at the start of a row, before
    // "0042", and (0,2) lies between two filled cells. A reader that swallowed an empty field
    // would shift the cells after it to the left.
    CHECK(s.Cell(5, 0) == "");
    CHECK(s.Cell(0, 2) == "");
    int r1, c1, r2, c2;
    // REQUIRE stops the test when there is no used range, so the four integers are not compared
    // while still unset.
    REQUIRE(Engine().usedRange(s, &r1, &c1, &r2, &c2));
    // Indexes count from 0, so 6 and 3 mean seven rows and four columns. An extra row made from
    // the last line break of a file would fail here if it held a cell.
    CHECK(r2 == 6);
    CHECK(c2 == 3);
}

// Joins records into one file image. Appending std::string objects keeps zero bytes inside the
// records, which joining by C strings would cut off.
std::string Lotus(std::initializer_list<std::string> records)
{
    std::string out;
    for (const auto& r : records)
        out += r;
    return out;
}

// Puts the four-byte record head before the body: type, then body length, both low byte first. A
// label body of 13 bytes with type 0x0F therefore starts 0F 00 0D 00.
std::string LotusRecord(uint16_t type, const std::string& body)
{
    std::string r;
    r += (char)(type & 0xFF);
    r += (char)(type >> 8);
    r += (char)(body.size() & 0xFF);
    // The length field has two bytes, so a body must stay below 65536 bytes for the head to
    // describe it.
    r += (char)(body.size() >> 8);
    return r + body;
}

// Builds the five bytes that start a cell body. Column comes before row, the reverse of the order
// used by Cell(row, column): CellHead(1, 2) gives FF 01 00 02 00 and means row 2, column 1.
std::string CellHead(uint16_t column, uint16_t row)
{
    std::string h(1, '\xFF');
    h += (char)(column & 0xFF);
    h += (char)(column >> 8);
    h += (char)(row & 0xFF);
    h += (char)(row >> 8);
    return h;
}

} // namespace

// Sends the same cells through a file in four formats. The texts "1234" and "0042" must come back
// as "t:" cells, so a format has to carry the difference between a text and a number that look
// alike.
TEST_CASE("Every writable format round-trips the table of cells")
{
    struct Format {
        int id;
        const char* name;
    } formats[] = {
        { WKS_FORMAT_DELIMITED, "table.csv" },
        { WKS_FORMAT_TEXT, "table.txt" },
        { WKS_FORMAT_SYLK, "table.slk" },
        { WKS_FORMAT_WORKBOOK, "table.xls" },
    };
    for (const auto& f : formats) {
        INFO(f.name);
        TestSheet source;
        Fill(source);
        std::string path = TempPath(f.name);
        REQUIRE(WriteSheet(source, path, f.id));
        // Reading into a second, empty sheet makes sure that what CheckTable sees came from the
        // file and not from the source.
        TestSheet copy;
        REQUIRE(ReadSheet(copy, path, f.id) == 1);
        CheckTable(copy);
        DeleteFileA(path.c_str());
    }
}

// Catch runs the whole case again for each SECTION, so the sections can share one path: each
// writes its own bytes first, and the delete at the end follows each run.
TEST_CASE("Delimited text options: delimiters, qualifiers, extra delimiters, whitespace, limits")
{
    std::string path = TempPath("options.txt");
    SECTION("semicolon and other delimiters, single quotes")
    {
        WriteBytes(path, "a;'b;c'|1.5\r\n'it''s';2\n");
        TestSheet s;
        // The semicolon delimiter is given as a word because the ';' character separates the
        // options in this string.
        REQUIRE(ReadSheet(s, path, WKS_FORMAT_DELIMITED, "Delimiter=semicolon,|;TextQualifier=singlequote"));
        CHECK(s.Cell(0, 0) == "t:a");
        // A delimiter between qualifiers belongs to the text, so 'b;c' stays one field and 1.5
        // lands in column 2 rather than 3.
        CHECK(s.Cell(0, 1) == "t:b;c");
        CHECK(s.Cell(0, 2) == "n:1.5");
        // A doubled qualifier inside a qualified field stands for one: 'it''s' reads as it's.
        CHECK(s.Cell(1, 0) == "t:it's");
        CHECK(s.Cell(1, 1) == "n:2");
    }
    SECTION("without a qualifier quotes are text; extra delimiters skipped; whitespace eaten")
    {
        // Comma and space are both delimiters here, so the six characters between "x" and 7 are
        // all delimiters. Skipping the extra ones leaves a single boundary, which puts 7 in column
        // 1.
        WriteBytes(path, "\"x\"  ,,  7\r\n");
        TestSheet s;
        REQUIRE(ReadSheet(s, path, WKS_FORMAT_DELIMITED,
                          "Delimiter=comma space;TextQualifier=none;SkipExtraDelimiters=1;EatWhitespace=1"));
        CHECK(s.Cell(0, 0) == "t:\"x\"");
        CHECK(s.Cell(0, 1) == "n:7");
    }
    SECTION("MaxRow and MaxCol bound what is read; numbers use the C locale")
    {
        WriteBytes(path, "1,2,3\n4,5,6\n7,8,9\n1.5e3,0,0\n");
        TestSheet s;
        // MaxRow and MaxCol are counts, not last indexes: with 2 and 2 the cell (1,1) is still
        // read, while row 2 and column 2 stay empty.
        REQUIRE(ReadSheet(s, path, WKS_FORMAT_DELIMITED, "MaxRow=2;MaxCol=2"));
        CHECK(s.Cell(1, 1) == "n:5");
        CHECK(s.Cell(2, 0) == "");
        CHECK(s.Cell(0, 2) == "");
        TestSheet t;
        // Empty options read the same file without the bounds, up to its fourth line, where 1.5e3
        // must become 1500 with a dot as the decimal point.
        REQUIRE(ReadSheet(t, path, WKS_FORMAT_DELIMITED, ""));
        CHECK(t.Cell(3, 0) == "n:1500");
    }
    SECTION("codes with leading zeros stay text and are written back as they were")
    {
        // The sample mixes codes with numbers that resemble them. 0001, 02134 and -007 have a zero
        // before another digit and stay text, while 0 and 0.5 are plain numbers.
        const char* bytes = "tract,zip,value\r\n0001,02134,1.50\r\n-007,0,0.5\r\n";
        WriteBytes(path, bytes);
        TestSheet s;
        REQUIRE(ReadSheet(s, path, WKS_FORMAT_DELIMITED, ""));
        // Expected cells of the two data lines. The heading line is row 0 of the sheet, hence row
        // + 1 in the loop.
        const char* cells[2][3] = { { "t:0001", "t:02134", "n:1.5" }, { "t:-007", "n:0", "n:0.5" } };
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                CHECK(s.Cell(row + 1, column) == cells[row][column]);
        std::string written = TempPath("written.csv");
        REQUIRE(WriteSheet(s, written, WKS_FORMAT_DELIMITED));
        // The codes return digit for digit and without quotes, which is enough because the reader
        // takes them as text anyway. 1.50 was stored as a number, so its last zero is gone and it
        // is written as 1.5.
        CHECK(ReadBytes(written) == "tract,zip,value\r\n0001,02134,1.5\r\n-007,0,0.5\r\n");
        DeleteFileA(written.c_str());
    }
    SECTION("an unknown delimiter word is refused")
    {
        WriteBytes(path, "1,2\n");
        TestSheet s;
        // An unknown word fails the whole read with WKSERR_OPTIONS; it is not replaced by a
        // default delimiter.
        CHECK(ReadSheet(s, path, WKS_FORMAT_DELIMITED, "Delimiter=pipes") == 0);
        CHECK(Engine().lastError(s) == WKSERR_OPTIONS);
    }
    DeleteFileA(path.c_str());
}

// Passes a block through global memory instead of a file: writeSelection fills out.memory, and the
// same handle then goes to paste. The test frees the handle itself after the paste.
TEST_CASE("Clipboard byte forms of SYLK and text round-trip a block")
{
    const auto& e = Engine();
    for (int format : { WKS_FORMAT_SYLK, WKS_FORMAT_TEXT }) {
        INFO("format " << format);
        TestSheet source;
        Fill(source);
        // The request starts zeroed, so the block begins at the first cell. The end values are one
        // past the last cell: 7 and 4 cover rows 0 to 6 and columns 0 to 3, the extent of kTable.
        WksWriteRequest out = {};
        out.endRow = 7;
        out.endColumn = 4;
        out.format = format;
        REQUIRE(e.writeSelection(source, &out));
        REQUIRE(out.memory != NULL);
        const char* bytes = (const char*)GlobalLock(out.memory);
        // Both forms are text ending in a zero byte, so strlen gives the length without that byte.
        // It must be taken before GlobalUnlock, after which the pointer may no longer be used.
        size_t size = strlen(bytes);
        if (format == WKS_FORMAT_SYLK)
            CHECK(std::string(bytes, 3) == "ID;");
        GlobalUnlock(out.memory);

        TestSheet target;
        WksPasteRequest in = {};
        in.data = out.memory;
        in.size = (uint32_t)size;
        in.format = format;
        in.options = "";
        REQUIRE(e.paste(target, &in));
        // The paste reports the size of the block in the request itself. Both fields were zero
        // before the call, so 7 and 4 can only come from the engine.
        CHECK(in.rows == 7);
        CHECK(in.columns == 4);
        CheckTable(target);
        GlobalFree(out.memory);
    }
}

// Checks that layout travels along with values in SYLK. The format must return at cell level, not
// as a format of the column or the sheet, and the width must belong to column 0.
TEST_CASE("SYLK keeps own cell formats and column widths")
{
    const auto& e = Engine();
    TestSheet s;
    s.SetNumber(0, 0, 2.5);
    WksCellFormat f = {};
    f.numberType = WKS_NUM_FIXED;
    f.digits = 3;
    f.align = WKS_ALIGN_RIGHT;
    f.background = -1;
    REQUIRE(e.setCellFormat(s, 0, 0, &f));
    // A width of 2400 twips is twice the default of 1200, so a reader that dropped the width would
    // show at once.
    REQUIRE(e.setColumnWidth(s, 0, 2400));
    std::string path = TempPath("formats.slk");
    REQUIRE(WriteSheet(s, path, WKS_FORMAT_SYLK));
    TestSheet t;
    REQUIRE(ReadSheet(t, path, WKS_FORMAT_SYLK));
    CHECK(e.formatLevel(t, 0, 0) == WKS_LEVEL_CELL);
    char text[32];
    e.formattedText(t, 0, 0, text, sizeof text);
    // Fixed with three digits turns 2.5 into "2.500", which proves that both the number type and
    // the digit count came through.
    CHECK(std::string(text) == "2.500");
    int twips;
    REQUIRE(e.getColumnWidth(t, 0, &twips));
    CHECK(twips == 2400);
    DeleteFileA(path.c_str());
}

// Writes a sheet whose first row holds the field names and whose later rows become records. Nantes
// has no POP and Brest no AREA, which gives one empty number field in each of two columns.
TEST_CASE("dBase tables: names as row 0, N fields as numbers, C as text, NULL as empty")
{
    TestSheet s;
    s.SetText(0, 0, "NAME");
    s.SetText(0, 1, "POP");
    s.SetText(0, 2, "AREA");
    s.SetText(1, 0, "Lyon");
    s.SetNumber(1, 1, 513275);
    s.SetNumber(1, 2, 47.87);
    s.SetText(2, 0, "Nantes");
    s.SetNumber(2, 2, -65.19);
    s.SetText(3, 0, "Brest");
    s.SetNumber(3, 1, 139602);
    std::string path = TempPath("cities.dbf");
    REQUIRE(WriteSheet(s, path, WKS_FORMAT_DBASE));
    TestSheet t;
    REQUIRE(ReadSheet(t, path, WKS_FORMAT_DBASE));
    CHECK(t.Cell(0, 0) == "t:NAME");
    CHECK(t.Cell(0, 2) == "t:AREA");
    CHECK(t.Cell(1, 0) == "t:Lyon");
    CHECK(t.Cell(1, 1) == "n:513275");
    // These are the closest doubles to 47.87 and -65.19 printed with 17 digits, so the decimal
    // text in the table led back to the very same numbers.
    CHECK(t.Cell(1, 2) == "n:47.869999999999997");
    // A missing number must come back as an empty cell and not as 0, which would be a value.
    CHECK(t.Cell(2, 1) == "");
    CHECK(t.Cell(2, 2) == "n:-65.189999999999998");
    CHECK(t.Cell(3, 1) == "n:139602");
    int r1, c1, r2, c2;
    REQUIRE(Engine().usedRange(t, &r1, &c1, &r2, &c2));
    CHECK(r2 == 3);
    CHECK(c2 == 2);

    SECTION("a record count beyond the file keeps the whole records and reports damage")
    {
        std::string bytes = ReadBytes(path);
        // The bytes at 4 to 7 are overwritten next, so the size is checked before they are
        // indexed.
        REQUIRE(bytes.size() > 40);
        // Claim a million records in a file that holds three.
        bytes[4] = (char)0x40;
        // The record count takes bytes 4 to 7, low byte first: 40 42 0F 00 is 0x000F4240, or
        // 1,000,000.
        bytes[5] = (char)0x42;
        bytes[6] = (char)0x0F;
        bytes[7] = 0;
        WriteBytes(path, bytes);
        TestSheet d;
        CHECK(ReadSheet(d, path, WKS_FORMAT_DBASE) == 0);
        CHECK(Engine().lastError(d) == WKSERR_DAMAGED);
        // Brest is the last of the three records, so the whole file was read before the damage was
        // reported.
        CHECK(d.Cell(3, 0) == "t:Brest");
    }
    DeleteFileA(path.c_str());
}

TEST_CASE("A sheet written as dBase takes the field its values need, into the path it is given")
{
    // One entry per sheet column: its cells, texts before numbers, and the field the writer should
    // choose. The width fits the longest value: -22.25 has six characters, two of them decimals,
    // giving N 6,2. A column mixing "a" with 12 falls back to C, as wide as "12".
    struct Column {
        std::vector<const char*> texts;
        std::vector<double> numbers;
        char type;
        int width, decimals;
    } columns[] = {
        { {}, { 1, 250 }, 'N', 3, 0 },
        { {}, { 1.5, -22.25 }, 'N', 6, 2 },
        { {}, { 2e-05, 3 }, 'N', 7, 5 },           // "0.00002"
        { {}, { 1e-20, 5 }, 'F', 5, 0 },           // no N field holds 20 decimals
        { {}, { 1.25e+30, 7.5 }, 'F', 8, 2 },      // nor 31 digits
        { { "19990102", "20240229" }, {}, 'D', 8, 0 },
        { { "20230229", "x" }, {}, 'C', 8, 0 },    // no 29 February in 2023
        { { "a" }, { 12 }, 'C', 2, 0 },
    };
    TestSheet s;
    const int count = (int)(sizeof columns / sizeof columns[0]);
    for (int c = 0; c < count; c++) {
        s.SetText(0, c, ("F" + std::to_string(c)).c_str());
        // Row 0 holds the field name, so values start at row 1. The counter runs on from the texts
        // into the numbers, which puts "a" in row 1 and 12 in row 2 of the last column.
        int row = 1;
        for (const char* text : columns[c].texts)
            s.SetText(row++, c, text);
        for (double number : columns[c].numbers)
            s.SetNumber(row++, c, number);
    }
    // Shapelib would name the table by the path's stem with ".dbf".
    const std::string path = TempPath("fields.tmp");
    // A fields.dbf left from an earlier run would make the check after the write fail, so it is
    // removed first.
    DeleteFileA(TempPath("fields.dbf").c_str());
    REQUIRE(WriteSheet(s, path, WKS_FORMAT_DBASE));
    CHECK(GetFileAttributesA(TempPath("fields.dbf").c_str()) == INVALID_FILE_ATTRIBUTES);
    // Shapelib reads only a file named .dbf.
    const std::string readable = TempPath("fields_read.dbf");
    REQUIRE(CopyFileA(path.c_str(), readable.c_str(), FALSE));
    std::string unixPath;
    REQUIRE(WksUnixPath(readable.c_str(), unixPath));
    DBFHandle dbf = DBFOpen(unixPath.c_str(), "rb");
    REQUIRE(dbf);
    // The loop below asks for fields by index, so a wrong count ends the test here.
    REQUIRE(DBFGetFieldCount(dbf) == count);
    // Each entry of the table has exactly two values, hence two records. An entry with another
    // number of values would change this.
    CHECK(DBFGetRecordCount(dbf) == 2);
    for (int c = 0; c < count; c++) {
        CAPTURE(c);
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, c, NULL, &width, &decimals);
        // The native type is the letter stored in the file. It tells N from F and D from C, which
        // the field's width and decimals alone do not.
        CHECK(DBFGetNativeFieldType(dbf, c) == columns[c].type);
        CHECK(width == columns[c].width);
        CHECK(decimals == columns[c].decimals);
        int row = 0;
        // Records count from 0 here, one less than the sheet row. The returned string is copied
        // into a std::string at once, because Shapelib may reuse its buffer on the next read.
        for (const char* text : columns[c].texts)
            CHECK(std::string(DBFReadStringAttribute(dbf, row++, c)) == text);
        for (double number : columns[c].numbers) {
            // The number 12 sits in a text field, so it is read as a string. The other numbers are
            // compared with ==, so the digits written must be enough to give back the same double.
            if (columns[c].type == 'C')
                CHECK(std::string(DBFReadStringAttribute(dbf, row++, c)) == "12");
            else
                CHECK(DBFReadDoubleAttribute(dbf, row++, c) == number);
        }
    }
    DBFClose(dbf);
    TestSheet back;
    REQUIRE(ReadSheet(back, readable, WKS_FORMAT_DBASE));
    CHECK(back.Cell(1, 3) == "n:9.9999999999999995e-21"); // 1e-20, as the fixture prints it
    // A date field returns as text with its eight digits, the same form that was written.
    CHECK(back.Cell(1, 5) == "t:19990102");
    DeleteFileA(path.c_str());
    DeleteFileA(readable.c_str());
}

// Writes one sound workbook, then reads copies of it that differ in a single two-byte field. Both
// outcomes are accepted, a read or a refusal, but a refusal must carry an error code.
TEST_CASE("A workbook with any two-byte field changed reads or fails with a code, never crashing")
{
    TestSheet s;
    s.SetNumber(0, 0, 1);
    for (int r = 1; r < 60; r++)
        s.SetText(r, 0, ("north " + std::to_string(r)).c_str());
    std::string path = TempPath("book.xls");
    REQUIRE(WriteSheet(s, path, WKS_FORMAT_WORKBOOK));
    const std::string sound = ReadBytes(path);
    CAPTURE(sound.size());
    // Makes sure the file goes well past the 512-byte header, so the loop also changes fields in
    // the sectors behind it.
    REQUIRE(sound.size() >= 4096);
    int refused = 0;
    // Zero anywhere (the record type of the cell after a label once crashed FreeXL), and extremes
    // in the compound file's header.
    for (size_t at = 0; at + 2 <= sound.size(); at += 2) {
        for (uint16_t value : { 0x0000, 0x7FFF, 0xFFFF }) {
            // Zero is tried at each even offset of the file, while 0x7FFF and 0xFFFF are tried in
            // the first 512 bytes only. At offset 510 three values are tested, at 512 just one,
            // which limits the number of files written and read.
            if (value != 0 && at >= 512)
                continue;
            std::string bytes = sound;
            memcpy(&bytes[at], &value, 2);
            // The field may already hold this value. The file would then be the sound one and test
            // nothing.
            if (bytes == sound)
                continue;
            WriteBytes(path, bytes);
            INFO("offset " << at << " value " << value);
            TestSheet t;
            if (ReadSheet(t, path, WKS_FORMAT_WORKBOOK) == 0) {
                CHECK(Engine().lastError(t) != WKSERR_NONE);
                ++refused;
            }
        }
    }
    // Without at least one refusal the error-code check inside the loop would not have run at all.
    CHECK(refused > 0);
    DeleteFileA(path.c_str());
}

TEST_CASE("Workbooks: sheet count, sheet names and the BIFF8 writer's refusals")
{
    TestSheet s;
    s.SetNumber(0, 0, 1);
    std::string path = TempPath("book.xls");
    REQUIRE(WriteSheet(s, path, WKS_FORMAT_WORKBOOK));
    WksReadRequest request = {};
    request.path = path.c_str();
    request.format = WKS_FORMAT_WORKBOOK;
    // This option answers the sheet count and name in the request and loads no cells, which is why
    // t is still empty afterwards.
    strcpy(request.options, "CountSheetsAndStop=1");
    TestSheet t;
    REQUIRE(Engine().readFile(t, &request));
    CHECK(request.sheetCount == 1);
    CHECK(std::string(request.sheetName) == "Sheet1");
    CHECK(t.Cell(0, 0) == "");
    CHECK(ReadSheet(t, path, WKS_FORMAT_WORKBOOK, "Sheet=Missing") == 0);
    CHECK(Engine().lastError(t) == WKSERR_NO_SHEET);
    // Sheet names match without regard to case: "sheet1" finds the sheet named Sheet1.
    REQUIRE(ReadSheet(t, path, WKS_FORMAT_WORKBOOK, "Sheet=sheet1"));
    CHECK(t.Cell(0, 0) == "n:1");
    CHECK(WriteSheet(s, path, WKS_FORMAT_WORKBOOK, "FileFormat=BIFF5") == 0);
    CHECK(Engine().lastError(s) == WKSERR_FORMAT);
    // Row index 70000 is valid in the engine's sheet but past the 65,536 rows of BIFF8, so the
    // writer must refuse the sheet rather than cut it.
    s.SetNumber(70000, 0, 1);
    CHECK(WriteSheet(s, path, WKS_FORMAT_WORKBOOK) == 0);
    CHECK(Engine().lastError(s) == WKSERR_TOO_LARGE);

    SECTION("a large sheet goes through the regular sectors and reads back")
    {
        // A compound file keeps streams below 4096 bytes in small sectors. Six thousand cells go
        // far beyond that, so this takes the other storage path than the one-cell workbook above.
        TestSheet big;
        for (int r = 0; r < 3000; r++) {
            big.SetNumber(r, 0, r * 0.5);
            big.SetText(r, 1, "row");
        }
        REQUIRE(WriteSheet(big, path, WKS_FORMAT_WORKBOOK));
        TestSheet back;
        REQUIRE(ReadSheet(back, path, WKS_FORMAT_WORKBOOK));
        CHECK(back.Cell(2999, 0) == "n:1499.5");
        CHECK(back.Cell(2999, 1) == "t:row");
    }
    DeleteFileA(path.c_str());
}

// Builds a worksheet byte by byte from records, reads it, and checks where each cell lands. The
// records are not in row order, so the reader must place cells by the position in their heads.
TEST_CASE("Lotus worksheets are read; later versions answer not readable")
{
    std::string path = TempPath("sheet.wk1");
    double pi = 3.25;
    std::string number = CellHead(1, 2) + std::string((const char*)&pi, 8);
    // The leading apostrophe is not part of the content: the cell reads as Region. The zero byte
    // ends the text.
    std::string label = CellHead(0, 0) + "'Region" + std::string(1, '\0');
    // The explicit length is needed because the bytes contain a zero; built from the literal
    // alone, the string would end before it.
    std::string integer = CellHead(2, 0) + std::string("\x07\x00", 2);
    // A formula record carries its last result as a double right after the cell head. The cell is
    // expected to hold that number, 3.25, and the three bytes behind it do not show in the sheet.
    std::string formula = CellHead(3, 3) + std::string((const char*)&pi, 8) + std::string("\x01\x00\x03", 3);
    std::string bof = LotusRecord(0, std::string("\x06\x04", 2));
    std::string eof = LotusRecord(1, "");
    WriteBytes(path, Lotus({ bof, LotusRecord(0x0F, label), LotusRecord(0x0E, number), LotusRecord(0x0D, integer),
                             LotusRecord(0x10, formula), eof }));
    TestSheet s;
    REQUIRE(ReadSheet(s, path, WKS_FORMAT_LOTUS));
    CHECK(s.Cell(0, 0) == "t:Region");
    CHECK(s.Cell(2, 1) == "n:3.25");
    CHECK(s.Cell(0, 2) == "n:7");
    CHECK(s.Cell(3, 3) == "n:3.25");

    // Other bytes in the opening record must give WKSERR_FORMAT, a version that is not readable,
    // and not the code for a damaged file.
    WriteBytes(path, Lotus({ LotusRecord(0, std::string("\x00\x10", 2)), eof }));
    TestSheet later;
    CHECK(ReadSheet(later, path, WKS_FORMAT_LOTUS) == 0);
    CHECK(Engine().lastError(later) == WKSERR_FORMAT);
    DeleteFileA(path.c_str());
}

// Runs each damaged file through the same steps: the read must fail, the code must match, and a
// number read before the damage must still be in the sheet.
TEST_CASE("Damaged files give numbered errors and keep what was read")
{
    struct Damage {
        const char* what;
        int format;
        std::string bytes;
        // A value of 0 stands for any code above WKSERR_XLS_BASE, used for the workbook cases
        // whose exact number is not fixed here.
        int error;
        int keptRow;   // a cell in column 0 read before the damage, -1 none
    };
    double one = 1;
    std::string lotusBof = LotusRecord(0, std::string("\x06\x04", 2));
    // A sound cell holding 1 at row 0, column 0. It comes before the damage in the Lotus cases, so
    // they all expect row 0 to be kept.
    std::string lotusCell = LotusRecord(0x0E, CellHead(0, 0) + std::string((const char*)&one, 8));
    // SYLK counts from 1, so Y2 is row 1 here. In the Lotus record running past the end, the head
    // claims five bytes; substr leaves two of them and the string after it adds two more, so four
    // follow where five are announced.
    Damage cases[] = {
        { "SYLK without its end record", WKS_FORMAT_SYLK, "ID;P\r\nC;Y1;X1;K5\r\nC;Y2;X1;K6\r\n", WKSERR_DAMAGED, 1 },
        { "SYLK row beyond the sheet", WKS_FORMAT_SYLK, "ID;P\r\nC;Y1;X1;K5\r\nC;Y99999999;X1;K6\r\nE\r\n",
          WKSERR_LIMITS, 0 },
        { "SYLK column beyond the sheet", WKS_FORMAT_SYLK, "ID;P\r\nC;Y1;X1;K5\r\nC;Y2;X20000;K6\r\nE\r\n",
          WKSERR_LIMITS, 0 },
        { "SYLK value that is no number", WKS_FORMAT_SYLK, "ID;P\r\nC;Y1;X1;K5\r\nC;Y2;X1;Kfive\r\nE\r\n",
          WKSERR_DAMAGED, 0 },
        { "SYLK without its header", WKS_FORMAT_SYLK, "C;Y1;X1;K5\r\nE\r\n", WKSERR_DAMAGED, -1 },
        { "delimited text ending inside quotes", WKS_FORMAT_DELIMITED, "1\n\"open,2\n", WKSERR_DAMAGED, 0 },
        { "Lotus record running past the end", WKS_FORMAT_LOTUS,
          lotusBof + lotusCell + LotusRecord(0x0E, CellHead(0, 1)).substr(0, 6) + std::string("\x40\x00", 2),
          WKSERR_DAMAGED, 0 },
        { "Lotus without its end record", WKS_FORMAT_LOTUS, lotusBof + lotusCell, WKSERR_DAMAGED, 0 },
        { "Lotus cell record too short", WKS_FORMAT_LOTUS, lotusBof + lotusCell + LotusRecord(0x0E, "\x01\x02"),
          WKSERR_DAMAGED, 0 },
        { "workbook that is no compound file", WKS_FORMAT_WORKBOOK, std::string(600, 'x'), 0, -1 },
        { "workbook cut short", WKS_FORMAT_WORKBOOK, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), 0, -1 },
        { "dBase header only", WKS_FORMAT_DBASE, std::string("\x03\x01\x01\x01", 4), WKSERR_DAMAGED, -1 },
    };
    std::string path = TempPath("damaged.bin");
    for (const auto& d : cases) {
        INFO(d.what);
        WriteBytes(path, d.bytes);
        TestSheet s;
        CHECK(ReadSheet(s, path, d.format) == 0);
        int error = Engine().lastError(s);
        if (d.error)
            CHECK(error == d.error);
        else
            CHECK(error > WKSERR_XLS_BASE);
        // The prefix alone is compared: some number must be there, whatever its value.
        if (d.keptRow >= 0)
            CHECK(s.Cell(d.keptRow, 0).substr(0, 2) == "n:");
    }
    TestSheet s;
    // A file that cannot be opened gives the same WKSERR_OPEN for text and workbook formats,
    // although damaged workbooks have codes of their own.
    CHECK(ReadSheet(s, TempPath("missing.csv"), WKS_FORMAT_DELIMITED) == 0);
    CHECK(Engine().lastError(s) == WKSERR_OPEN);
    CHECK(ReadSheet(s, TempPath("missing.xls"), WKS_FORMAT_WORKBOOK) == 0);
    CHECK(Engine().lastError(s) == WKSERR_OPEN);
    DeleteFileA(path.c_str());
}
