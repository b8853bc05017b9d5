/*
 * Checks text objects: how they are measured, aligned, scaled, exported, edited and stored.
 * MakeText places a text at (100, 100) in the fixture's list, and the tests then read its width,
 * box and page rectangle. For exports, a recording context collects the strings that are drawn
 * while an installed host names the format.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "libs/dozizur2/GdcCreate.h"
#include "core/objects/IdLabel.h"
#include "ObjectFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/objects/point.h"
#include <string>
#include <vector>

namespace {

// The alignment is in the low four bits of attrib, as the box test shows: bits 0 and 1 are 0 for
// left, 1 for centred, 2 for right; bits 2 and 3 are 0 for top, 1 for the reference point, 2 for
// bottom, 3 for centred. The default 0xD is therefore centred both ways.
FONTBUNDLE Font(double height, UINT attrib = 0xD)
{
    FONTBUNDLE font = {};
    font.attrib = (uint16_t)attrib;
    font.height = height;
    return font;
}

DL_Text* MakeText(ObjectFixture& f, const char* text, double height = 12, BYTE type = DO_TEXT)
{
    const tagGPOINT anchor = {100, 100};
    FONTBUNDLE font = Font(height);
    return CreateText(&f.list, type, &anchor, 0.0, &font, text, 0, 1);
}

// An export context that records what reaches it.
class RecordingGDC : public zvc::ZvcDC
{
public:
    // The base is built on a screen context, while GetGDCType below reports an export one, so
    // drawing takes the export path without an export file.
    RecordingGDC() : zvc::ZvcDC(ImaCreateScreenGDC(NULL, 0, 0)) {}
    int GetGDCType() const override { return IMA_GDC_EXPORT; }
    // Doesn't call the base, so nothing is drawn; TRUE tells the caller that the output succeeded.
    BOOL MTXTextOut(const tagGPOINT&, const char* text, const tagGRECT*) override
    {
        texts.push_back(text);
        return TRUE;
    }
    std::vector<std::string> texts;
};

class ExportHost : public CDrawableDocHost
{
public:
    const char* GetExportFormat(CGDC*) override { return format; }
    const char* format = "";
};

} // namespace

TEST_CASE("Texts made from an empty string show one space", "[text]")
{
    ObjectFixture f;
    DL_Text* empty = MakeText(f, "");
    DL_Text* space = MakeText(f, " ");
    CHECK(empty->m_text == " ");
    CHECK(empty->m_width > 0);
    CHECK(empty->m_width == space->m_width);
    // 1000 logical units per inch divided by 72 points per inch, about 13.89.
    CHECK(empty->m_scale == Approx(1000 / 72.0));
    CHECK(empty->GetCapabilities() == 5);
}

TEST_CASE("The scale of a new text is logical units per point", "[text]")
{
    for (int logPerInch : {1000, 600}) {
        ObjectFixture f(logPerInch);
        CHECK(MakeText(f, "A")->m_scale == Approx(logPerInch / 72.0));
    }
}

TEST_CASE("A text of height 0 has no extent", "[text]")
{
    ObjectFixture f;
    DL_Text* t = MakeText(f, "Hidden", 0.0);
    CHECK(t->m_width == 0);
    CHECK(t->m_box.left == 0);
    CHECK(t->m_box.bottom == 0);
    // Without an extent the rectangle shrinks to the anchor point (100, 100).
    CHECK(t->m_rect.left == 100);
    CHECK(t->m_rect.right == 100);
    CHECK(t->m_rect.top == 100);
    CHECK(t->m_rect.bottom == 100);
}

TEST_CASE("Text boxes by alignment", "[text]")
{
    const tagGPOINT anchor = {100, 200};
    const tagGRECT box = {0, -8, 40, 2};   // ascent 8, descent 2
    struct Case {
        UINT attrib;
        BOOL mirrored;
        tagGRECT expected;
    } cases[] = {
        {0x0, FALSE, {100, 200, 140, 210}},   // left, top
        {0x4, FALSE, {100, 192, 140, 202}},   // left, reference point
        {0x9, FALSE, {80, 190, 120, 200}},    // centred, bottom
        {0xE, FALSE, {60, 195, 100, 205}},    // right, centred
        {0x0, TRUE, {100, 200, 140, 190}},    // mirrored: the box extends upwards
    };
    for (const Case& c : cases) {
        tagGRECT out;
        // Traced for 0x9: the width of 40 is split around x = 100, giving 80 to 120, and the
        // height of 10 ends at y = 200, giving 190 to 200. For 0x4 the box is simply added to the
        // anchor, 200 - 8 to 200 + 2.
        ComputeTextBox(&anchor, 40, &box, c.attrib, &out, c.mirrored);
        CHECK(out.left == c.expected.left);
        CHECK(out.top == c.expected.top);
        CHECK(out.right == c.expected.right);
        CHECK(out.bottom == c.expected.bottom);
    }
    ReportCapture capture;
    tagGRECT out;
    // A horizontal alignment of 3 has no meaning and is refused, as is the negative width on the
    // next line.
    CHECK(ThrowsUserException([&] { ComputeTextBox(&anchor, 40, &box, 0x3, &out, FALSE); }));
    CHECK(ThrowsUserException([&] { ComputeTextBox(&anchor, -1, &box, 0x0, &out, FALSE); }));
}

TEST_CASE("Scaling the font of a text keeps its drawn size", "[text]")
{
    ObjectFixture f;
    struct Case {
        double height;
        double factor;
        double expectedHeight;
        double scaleFactor;
    } cases[] = {{400, 2.0, 400, 1.0}, {12, 2.0, 24, 0.5}, {12, -0.5, 6, 2.0}, {12, 0.0, 12, 1.0}, {359, 2.0, 718, 0.5}};
    // Height times scale stays constant: 12 by 2 becomes 24 with half the scale. The sign of the
    // factor is ignored, a factor of 0 changes nothing, and the height of 400 is left alone where
    // 359 still doubles to 718.
    for (const Case& c : cases) {
        DL_Text* t = MakeText(f, "A", c.height);
        const double scale = t->m_scale;
        t->ScaleFont(c.factor);
        CHECK(t->m_font.height == c.expectedHeight);
        CHECK(t->m_scale == Approx(scale * c.scaleFactor));
    }
}

TEST_CASE("Exports to some formats leave the ID labels out", "[text]")
{
    ObjectFixture f;
    ExportHost host;
    InstallDrawableHost(&host);
    DL_Text* text = MakeText(f, "free");
    DL_Text* pid = MakeText(f, "label", 12, DO_PID);
    for (const char* format : {"mif", "zvi", "shp", "dxf", "MIF"}) {
        host.format = format;
        // A new context for each format, so its list of texts starts empty.
        RecordingGDC dc;
        text->Draw(&dc);
        pid->Draw(&dc);
        // The comparison of formats is case-sensitive: "MIF" in capitals keeps the labels, as
        // "dxf" does.
        const bool skipsLabels = std::string(format) == "mif" || std::string(format) == "zvi" ||
                                 std::string(format) == "shp";
        CHECK(dc.texts == (skipsLabels ? std::vector<std::string>{"free"} : std::vector<std::string>{"free", "label"}));
    }
    // Replaces the local host before it goes out of scope.
    InstallDrawableHost();
}

TEST_CASE("Setting the text of a text object", "[text]")
{
    ObjectFixture f;
    DL_Text* t = MakeText(f, "short");
    const double width = t->m_width;
    CHECK(t->SetPropertyText(2, "a much longer text"));
    CHECK(t->m_text == "a much longer text");
    CHECK(t->m_width > width);
    CString description;
    CHECK(*t->GetDescription(&description) == "Text (\"a much longer text\")");
    CHECK_FALSE(t->SetPropertyText(1, "x"));

    SECTION("an empty text deletes the object, and undo brings it back")
    {
        // Opened before the text is emptied, so that the deletion is recorded as an undoable step.
        REQUIRE(BeginUndo(7326));
        t->SetText(CString());
        EndUndo(TRUE);
        CHECK(f.Count() == 0);
        REQUIRE(Undo());
        CHECK(f.Count() == 1);
        // Reads through the old pointer: undo puts the same object back, with the text it had
        // before.
        CHECK(t->m_text == "a much longer text");
    }
}

TEST_CASE("Text records are measured again when read", "[text]")
{
    ObjectFixture f;
    DL_Text* t = MakeText(f, "Two\nlines", 20);
    t->m_labelFlags = TLF_MIRRORED;
    // The flag was set directly, so the bounds are computed again; otherwise they would still be
    // those of the unmirrored text and differ from the ones computed on reading.
    t->ComputeBounds();
    Bytes bytes = StoreBytes([&](CArchive& ar) { t->Serialize(ar); });
    DL_Text back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    CHECK(back.m_type == DO_TEXT);
    CHECK(back.m_text == "Two\nlines");
    CHECK(back.m_labelFlags == TLF_MIRRORED);
    CHECK(back.m_width == t->m_width);
    CHECK(back.m_box.bottom == t->m_box.bottom);
    CHECK(back.m_rect.top == t->m_rect.top);
    CHECK(back.m_font.height == 20);
}
