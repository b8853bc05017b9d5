#include "core/settings/labfmt.h"
#include <catch2/catch.hpp>
#include <cstring>
#include <string>

namespace {

std::string Format(int type, int decimals, int flags, double value)
{
    LabelFormat f;
    f.type = (BYTE)type;
    f.decimals = (BYTE)decimals;
    f.flags = (WORD)flags;
    char out[256];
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
    LabelFormat f;
    strcpy(f.prefix, "$$$$");
    strcpy(f.suffix, " m");
    double v = 5;
    char out[4] = "xyz";
    CHECK(FormatLabelValue(&f, &v, out, 1) == 0);
    CHECK(out[0] == '\0');
    CHECK(FormatLabelValue(&f, &v, out, 4) == 3);
    CHECK(std::string(out) == "$$$");
    char full[32];
    FormatLabelValue(&f, &v, full, sizeof full);
    CHECK(std::string(full) == "$$$$5.00 m");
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
        ar.Close();
    }
    const BYTE expected[] = {2, 4, 1, 0, 1, 0, '$', 0, 0};
    REQUIRE(file.GetLength() == sizeof expected);
    BYTE stored[sizeof expected];
    file.SeekToBegin();
    file.Read(stored, sizeof stored);
    CHECK(memcmp(stored, expected, sizeof expected) == 0);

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

    // A stored prefix of 32 characters does not fit the 31 of the record.
    CMemFile longFile;
    BYTE head[] = {0, 2, 0, 0, 32, 0};
    longFile.Write(head, sizeof head);
    char text[32];
    memset(text, 'a', sizeof text);
    longFile.Write(text, sizeof text);
    longFile.Write("\0\0", 2);
    longFile.SeekToBegin();
    int cause = -1;
    try {
        CArchive ar(&longFile, CArchive::load);
        LoadLabelFormat(ar, read);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    CHECK(cause == CArchiveException::badIndex);
    CHECK(std::string(read.prefix) == "$");
}
