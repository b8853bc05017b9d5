/*
 * Checks the helpers that keep numbers, ranges, fills, fonts and label formats as text in the
 * application's profile, under a value name made of a base name and an index. Each kind is
 * written, in most cases compared with its exact text, and read back. Missing or malformed texts
 * are then planted directly through the application object, to show that the reader hands back the
 * caller's default or, for a range, reports failure.
 */
#include <catch2/catch.hpp>
#include <afx.h>
#include <climits>
#include <cstring>
#include "attr_fixtures.h"
#include "core/settings/regsettings.h"

static const char kSection[] = "4\\Hatch Ranges";

TEST_CASE("Indexed numbers in the profile", "[regsettings]")
{
    TestApp app;
    CHECK(WriteProfileIndexedWord(kSection, "Width", 3, 250));
    // The index is appended to the name, so index 3 of "Width" is the value "Width3", and the
    // number is stored as decimal text.
    CHECK(app.app.GetProfileString(kSection, "Width3") == CString("250"));
    WORD w = 0;
    GetProfileIndexedWord(kSection, "Width", 3, 7, &w);
    CHECK(w == 250);

    // -70000 does not fit in 16 bits, so it shows that the long and int readers keep the full
    // width.
    CHECK(WriteProfileIndexedLong(kSection, "Offset", 0, -70000));
    LONG l = 0;
    GetProfileIndexedLong(kSection, "Offset", 0, 5, &l);
    CHECK(l == -70000);
    int i = 0;
    GetProfileIndexedInt(kSection, "Offset", 0, 5, &i);
    CHECK(i == -70000);

    // Missing keys and texts that are not numbers (or do not fit) give the default.
    struct Case {
        const char* text;
        WORD word;
        LONG number;
    };
    // The defaults are 7 for the word and 5 for the long. "70000" and "-1" lie outside 0 to 65535,
    // so the word falls back while the long reads them. "12abc" gives its leading 12, and
    // 99999999999 is too large even for the long.
    Case cases[] = {{NULL, 7, 5}, {"", 7, 5}, {"abc", 7, 5}, {"70000", 7, 70000}, {"-1", 7, -1},
                    {"12abc", 12, 12}, {"99999999999", 7, 5}};
    for (const Case& c : cases) {
        INFO((c.text ? c.text : "missing"));
        // A NULL text deletes the value, which makes the first row the missing-key case.
        app.app.WriteProfileString(kSection, "Test1", c.text);
        GetProfileIndexedWord(kSection, "Test", 1, 7, &w);
        CHECK(w == c.word);
        GetProfileIndexedLong(kSection, "Test", 1, 5, &l);
        CHECK(l == c.number);
    }
}

TEST_CASE("Min and max pairs", "[regsettings]")
{
    TestApp app;
    CHECK(WriteProfileMinMax(kSection, 0, 0.1, 1e9));
    // Both numbers share one value, separated by a space. 1e9 is written out in full, while 1e14
    // below takes the exponent form.
    CHECK(app.app.GetProfileString(kSection, "MinMax0") == CString("0.1 1000000000"));
    double lo = 0, hi = 0;
    CHECK(GetProfileMinMax(kSection, 0, &lo, &hi));
    // The comparison is exact on purpose: the text must bring back the same double.
    CHECK(lo == 0.1);
    CHECK(hi == 1e9);
    WriteProfileMinMax(kSection, 1, -2.5, 1e14);
    CHECK(app.app.GetProfileString(kSection, "MinMax1") == CString("-2.5 1E+14"));

    app.app.WriteProfileString(kSection, "MinMax2", "3.5");
    // One number is not a pair. The 9s show that a failed read leaves both outputs alone, even
    // though the first number was readable.
    lo = hi = 9;
    CHECK_FALSE(GetProfileMinMax(kSection, 2, &lo, &hi));
    CHECK((lo == 9 && hi == 9));
    CHECK_FALSE(GetProfileMinMax(kSection, 3, &lo, &hi));
}

TEST_CASE("Fills, fonts and label formats in the profile", "[regsettings]")
{
    TestApp app;
    ShippedAttributes attributes;
    TestDocument doc;
    ReportCapture reports{MSG_LEVEL_ERROR};
    doc.fills.Add(zvc::PATITEM("Bricks", "FF808080FF080808"), TRUE);
    doc.fonts.AddFace("Arial");

    // noFill differs from fill in every field but the last, so the checks can tell a stored fill
    // from the default.
    FILLBUNDLE fill = {RGB(255, 0, 0), RGB(255, 255, 255), 2, 0, 1.0f}, fillBack, noFill = {1, 2, 3, -1, 1.0f};
    CHECK(WriteProfileFill(kSection, 4, &fill));
    GetProfileFill(kSection, 4, &noFill, &fillBack);
    CHECK(fillBack == fill);
    // Nothing was written at index 5.
    GetProfileFill(kSection, 5, &noFill, &fillBack);
    CHECK(fillBack == noFill);

    FONTBUNDLE font = {0x0010, 0, 9.0, RGB(0, 0, 255), 0, RGB(255, 255, 255)}, fontBack, noFont = {};
    CHECK(WriteProfileFont(kSection, 1, &font));
    // Face and colours are stored by name, followed by 0x0010 as decimal 16 and the size 9.
    CHECK(app.app.GetProfileString(kSection, "Font1") == CString("\"Arial\" \"Blue\" \"White\" 16 9"));
    GetProfileFont(kSection, 1, &noFont, &fontBack);
    CHECK(fontBack == font);
    // The size is missing, so the whole default comes back and the readable part is dropped.
    app.app.WriteProfileString(kSection, "Font2", "\"Arial\" \"Blue\" \"White\" 16");
    GetProfileFont(kSection, 2, &noFont, &fontBack);
    CHECK(fontBack == noFont);

    LabelFormat format, back, def;
    format.type = 2;
    // Decimals stay at the constructor's value, which is the second 2 in the text below.
    format.flags = 1;
    strcpy(format.suffix, " km");
    CHECK(WriteProfileLabelFormat(kSection, 0, &format));
    CHECK(app.app.GetProfileString(kSection, "LabFmt0") == CString("2 2 1 \"\" \" km\""));
    GetProfileLabelFormat(kSection, 0, &def, &back);
    CHECK(std::string(back.suffix) == " km");
    CHECK((back.type == 2 && back.decimals == 2 && back.flags == 1 && back.prefix[0] == '\0'));

    // 5 occurs in none of the stored texts, so it identifies the default. This reader wants both
    // quoted texts: "0 2 0" falls back here, although LabelFormatFromString accepts it.
    def.decimals = 5;
    for (const char* bad : {"0 2 0", "0 2", "x", "1 2 3 \"only one\""}) {
        INFO(bad);
        app.app.WriteProfileString(kSection, "LabFmt1", bad);
        GetProfileLabelFormat(kSection, 1, &def, &back);
        CHECK(back.decimals == 5);
    }
    // Long texts are cut to the field.
    app.app.WriteProfileString(kSection, "LabFmt1", ("0 1 0 \"" + std::string(50, 'p') + "\" \"s\"").c_str());
    GetProfileLabelFormat(kSection, 1, &def, &back);
    CHECK(std::string(back.prefix) == std::string(31, 'p'));
    CHECK(std::string(back.suffix) == "s");
    // Falling back to a default must not raise an error report.
    CHECK(reports.None());
}
