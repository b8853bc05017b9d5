/*
 * Checks how a LabelFormat turns a value into text and how the format itself survives three kinds
 * of storage: a binary archive, a one-line text form and the registry. Formatting cases go through
 * one helper that also compares the returned length with the text written. The storage tests write
 * a format, read it into a second record and compare the fields, then feed in damaged input to pin
 * down whether the target record is kept or reset. The registry test works under its own key,
 * which it deletes before and after.
 */
#include "core/settings/labfmt.h"
#include "core/settings/LabelFormatText.h"
#include <catch2/catch.hpp>
#include <cstring>
#include <string>

namespace {

// Formats one number with a record whose prefix and suffix stay as the constructor left them, so
// the result is the bare number. The int arguments are narrowed to the record's BYTE and WORD
// fields, which lets the case tables use plain ints.
std::string Format(int type, int decimals, int flags, double value)
{
    LabelFormat f;
    f.type = (BYTE)type;
    f.decimals = (BYTE)decimals;
    f.flags = (WORD)flags;
    char out[256];
    // The return value must be the number of characters written, without the terminator.
    int n = FormatLabelValue(&f, &value, out, sizeof out);
    CHECK(n == (int)strlen(out));
    return out;
}

} // namespace

TEST_CASE("Numbers are formatted by the label format")
{
    struct Case {
        int type, decimals, flags;
        double value;
        const char* text;
    };
    // The general type ignores decimals: 1234567.891 keeps its three places although decimals is
    // 0. With -123.4 the sign must not count as a digit, or a comma would follow it. 12346 is
    // 1.2346E+04, which three decimals round to 1.235E+04, and the thousands flag changes nothing
    // there. 1e300 has 301 digits before the point, more than the helper's 256-byte buffer, and
    // the marker " *** " is expected instead of a cut number.
    const Case cases[] = {
        {LABEL_FIXED, 2, LABEL_THOUSANDS, 1234567.891, "1,234,567.89"},
        {LABEL_GENERAL, 0, LABEL_THOUSANDS, 1234567.891, "1,234,567.891"},
        {LABEL_FIXED, 1, LABEL_THOUSANDS, -123.4, "-123.4"},
        {LABEL_FIXED, 1, LABEL_THOUSANDS, -1234.5, "-1,234.5"},
        {LABEL_FIXED, 2, LABEL_ABSOLUTE, -2.5, "2.50"},
        {LABEL_GENERAL, 0, 0, 0, "0"},
        {LABEL_GENERAL, 0, 0, 100, "100"},
        {LABEL_GENERAL, 0, 0, 2.5e20, "2.5E+20"},
        {LABEL_EXPONENTIAL, 3, LABEL_THOUSANDS, 12346.0, "1.235E+04"},
        {LABEL_FIXED, 14, 0, 1e300, " *** "},
    };
    for (const Case& c : cases) {
        CAPTURE(c.value, c.type);
        CHECK(Format(c.type, c.decimals, c.flags, c.value) == c.text);
    }
}

TEST_CASE("Formatted labels are cut to the buffer")
{
    // Type and decimals are not set here: the expected "5.00" relies on the constructor giving a
    // fixed format with two decimals.
    LabelFormat f;
    strcpy(f.prefix, "$$$$");
    strcpy(f.suffix, " m");
    double v = 5;
    char out[4] = "xyz";
    // A size of 1 leaves room for the terminator alone, so the old 'x' must be overwritten with it
    // and the count is 0.
    CHECK(FormatLabelValue(&f, &v, out, 1) == 0);
    CHECK(out[0] == '\0');
    // The size includes the terminator: 4 bytes hold three of the four prefix characters. The
    // result is the 3 characters written, not the 10 that the full text needs.
    CHECK(FormatLabelValue(&f, &v, out, 4) == 3);
    CHECK(std::string(out) == "$$$");
    char full[32];
    FormatLabelValue(&f, &v, full, sizeof full);
    CHECK(std::string(full) == "$$$$5.00 m");
    // The type decides how the value pointer is read: a double before, a character string from
    // here on. The prefix and suffix still surround it.
    f.type = LABEL_TEXT;
    FormatLabelValue(&f, "abc", full, sizeof full);
    CHECK(std::string(full) == "$$$$abc m");
}

TEST_CASE("Label formats are archived with short strings and never overfill their texts")
{
    LabelFormat f;
    f.type = LABEL_GENERAL;
    f.decimals = 4;
    f.flags = LABEL_THOUSANDS;
    strcpy(f.prefix, "$");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        StoreLabelFormat(ar, f);
        // Close flushes the archive's buffer into the memory file; before that the length and
        // bytes checked below need not be there.
        ar.Close();
    }
    // The layout is one byte of type, one of decimals, then the flags as a low-byte-first word.
    // Each text follows as a word length and its characters without a terminator: 1, 0, '$' for
    // the prefix and 0, 0 for the empty suffix.
    const BYTE expected[] = {2, 4, 1, 0, 1, 0, '$', 0, 0};
    // The read and the comparison below take exactly this many bytes, so a different length ends
    // the test here.
    REQUIRE(file.GetLength() == sizeof expected);
    BYTE stored[sizeof expected];
    file.SeekToBegin();
    file.Read(stored, sizeof stored);
    CHECK(memcmp(stored, expected, sizeof expected) == 0);

    // Reading the bytes back moved the file position to the end, so it is rewound again for the
    // archive.
    file.SeekToBegin();
    LabelFormat read;
    {
        CArchive ar(&file, CArchive::load);
        LoadLabelFormat(ar, read);
    }
    CHECK(read.type == LABEL_GENERAL);
    CHECK(read.decimals == 4);
    CHECK(read.flags == LABEL_THOUSANDS);
    CHECK(std::string(read.prefix) == "$");
    CHECK(read.suffix[0] == '\0');

    // A stored prefix of 40 characters keeps its first 31; the suffix after it still reads.
    CMemFile longFile;
    BYTE head[] = {0, 2, 0, 0, 40, 0};
    longFile.Write(head, sizeof head);
    char text[40];
    memset(text, 'a', sizeof text);
    // Index 30 is the 31st character, the last one kept. The 'z' shows the exact place of the cut:
    // one character fewer would lose it, one more would add an 'a' after it.
    text[30] = 'z';
    longFile.Write(text, sizeof text);
    // The suffix is stored as length 2, low byte first, then " m". The count of 4 is passed
    // because the literal contains a zero byte. It reads correctly only if the nine dropped prefix
    // characters were also consumed.
    longFile.Write("\2\0 m", 4);
    longFile.SeekToBegin();
    {
        CArchive ar(&longFile, CArchive::load);
        LoadLabelFormat(ar, read);
    }
    CHECK(std::string(read.prefix) == std::string(30, 'a') + "z");
    CHECK(std::string(read.suffix) == " m");

    // A text running past the end of the archive is refused and leaves the record alone.
    CMemFile shortFile;
    // The prefix claims 200 characters but two follow.
    BYTE cut[] = {0, 2, 0, 0, 200, 0, 'x', 'y'};
    shortFile.Write(cut, sizeof cut);
    shortFile.SeekToBegin();
    // Stays -1 if nothing is thrown, a value that differs from the cause expected below.
    int cause = -1;
    try {
        CArchive ar(&shortFile, CArchive::load);
        LoadLabelFormat(ar, read);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        // MFC exceptions caught by pointer are released with Delete, not with the delete operator.
        e->Delete();
    }
    CHECK(cause == CArchiveException::endOfFile);
    // " m" is still the suffix from the load of the long record.
    CHECK(std::string(read.suffix) == " m");

    // A type no format has is refused as it is read, before anything draws with it.
    CMemFile unknownType;
    // The record also ends before the suffix length, so a loader that checked the type last would
    // report endOfFile. Expecting badIndex proves that the type is tested first.
    BYTE unknown[] = {4, 2, 0, 0, 0, 0};
    unknownType.Write(unknown, sizeof unknown);
    unknownType.SeekToBegin();
    // The earlier load left type 0, so another valid type is set to make an overwrite visible.
    read.type = LABEL_GENERAL;
    cause = -1;
    try {
        CArchive ar(&unknownType, CArchive::load);
        LoadLabelFormat(ar, read);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    CHECK(cause == CArchiveException::badIndex);
    CHECK(read.type == LABEL_GENERAL);
}

TEST_CASE("The Label Format text form reads back what it writes", "[labfmt][text]")
{
    LabelFormat f;
    f.type = LABEL_EXPONENTIAL;
    f.decimals = 3;
    f.flags = LABEL_THOUSANDS | LABEL_ABSOLUTE;
    strcpy(f.prefix, "$");
    char text[LABEL_FORMAT_TEXT_SIZE];
    LabelFormatToString(&f, text);
    // The order is type, decimals, flags as one decimal number (1 + 2 = 3), then both texts in
    // quotes, written even when empty.
    CHECK(std::string(text) == "1 3 3 \"$\" \"\"");
    LabelFormat back;
    // An empty quoted text must clear what the field held, not leave it.
    strcpy(back.suffix, "old");
    CHECK(LabelFormatFromString(text, &back));
    CHECK(back.type == f.type);
    CHECK(back.decimals == f.decimals);
    CHECK(back.flags == f.flags);
    CHECK(std::string(back.prefix) == "$");
    CHECK(std::string(back.suffix) == "");

    // Absent texts count as empty, so "0 2 0" is accepted and clears both. Flags keep their low 16
    // bits: 65537 is 65536 + 1 and gives 1. A 40-character prefix is cut to 31. Fewer than three
    // numbers, a non-number, or a type of 4 or -1 is refused, and those rows expect the preset
    // values back.
    struct Case {
        const char* text;
        BOOL ok;
        int type, decimals, flags;
        const char* prefix;
        const char* suffix;
    } cases[] = {
        {"0 2 0", TRUE, 0, 2, 0, "", ""},
        {"2 4 1 \"a\"", TRUE, 2, 4, 1, "", ""},
        {"3 0 0 \"\" \" km\"", TRUE, 3, 0, 0, "", " km"},
        {"0 2 65537 \"x\" \"y\"", TRUE, 0, 2, 1, "x", "y"},
        {"0 2 0 \"0123456789012345678901234567890123456789\" \"\"", TRUE, 0, 2, 0,
         "0123456789012345678901234567890", ""},
        {"0 2", FALSE, 9, 9, 9, "keep", "keep"},
        {"", FALSE, 9, 9, 9, "keep", "keep"},
        {"x 2 0", FALSE, 9, 9, 9, "keep", "keep"},
        {"4 2 0", FALSE, 9, 9, 9, "keep", "keep"},
        {"-1 2 0", FALSE, 9, 9, 9, "keep", "keep"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        LabelFormat r;
        // 9 and "keep" appear in no accepted row, so any field a refused text touched, or an
        // accepted one missed, shows up.
        r.type = r.decimals = 9;
        r.flags = 9;
        strcpy(r.prefix, "keep");
        strcpy(r.suffix, "keep");
        CHECK(LabelFormatFromString(c.text, &r) == c.ok);
        CHECK(r.type == c.type);
        CHECK(r.decimals == c.decimals);
        CHECK(r.flags == c.flags);
        CHECK(std::string(r.prefix) == c.prefix);
        CHECK(std::string(r.suffix) == c.suffix);
    }
}

TEST_CASE("FormatLabelString gives the formatted text or nothing")
{
    LabelFormat f;
    double v = 1.5;
    CString out = "old";
    FormatLabelString(&out, &f, &v);
    CHECK(out == "1.50");
    f.type = LABEL_TEXT;
    // With no prefix or suffix an empty value gives an empty string, which must replace the "1.50"
    // from before.
    FormatLabelString(&out, &f, "");
    CHECK(out.IsEmpty());
}

TEST_CASE("The registry default number format: stored, missing, or bad (5070)", "[labfmt][registry]")
{
    const char key[] = "Software\\Orrelin Labfmt Test";
    // Clears whatever an interrupted earlier run left behind.
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
    {
        CWinApp app{"Orrelin"};
        // MFC places the profile under Software, this key and then the application name, so
        // deleting the key above removes everything written here.
        app.SetRegistryKey("Orrelin Labfmt Test");
        LabelFormat f;
        f.type = LABEL_GENERAL;
        f.flags = LABEL_THOUSANDS;
        strcpy(f.suffix, " ha");
        StoreDefaultNumericFormat(&f);
        LabelFormat read;
        LoadDefaultNumericFormat(&read);
        CHECK(read.type == LABEL_GENERAL);
        CHECK(read.flags == LABEL_THOUSANDS);
        CHECK(std::string(read.suffix) == " ha");

        // The type parses but the decimals do not, so the whole text counts as bad.
        app.WriteProfileString("4\\Settings", "DefNumericFormat", "2 oops");
        CPromptScript script;
        std::string shown;
        // The handler runs while LoadDefaultNumericFormat below has its message box open and
        // copies the text of control 100, so the message can be checked after the call returns.
        script.AnswerDialog(517, [&](HWND dialog) {
            char text[256] = "";
            GetDlgItemTextA(dialog, 100, text, sizeof text);
            shown = text;
        });
        LoadDefaultNumericFormat(&read);
        CHECK(script.GetErrors().empty());
        CHECK(shown == "Bad format in default setting DefNumericFormat");
        // The record held the general format with " ha"; a bad setting must replace all of it with
        // the fixed two-decimal default, not keep the earlier values.
        CHECK(read.type == LABEL_FIXED);
        CHECK(read.decimals == 2);
        CHECK(read.suffix[0] == '\0');
        // The bad text is reported but left in the registry.
        CHECK(app.GetProfileString("4\\Settings", "DefNumericFormat") == "2 oops");
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, key);
}
