/*
 * Checks how worksheet values are posted as labels on a map layer, from plain geometry up to
 * pixels and stored bytes. The placement table hands box sizes straight to PlacePostBox, while the
 * fixture tests use a small linked sheet with one area: Post installs a block of variables, then
 * the extent or the drawing is read back. A label at an object finds its row through the object's
 * PID; a label at data coordinates finds its point in the row itself. Page Y grows downwards,
 * whereas a label's Y offset grows upwards. The last test covers the archive format and damaged
 * records.
 */
#include <catch2/catch.hpp>
#include "WorksheetLayerFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/AppSettings.h"
#include "document/PostDataBlock.h"
#include "document/UNITS.h"
#include "thematic/PostData.h"
#include "tests/document/IdentityLoadContext.h"
#include <cstring>

namespace {

const COLORREF kRed = RGB(255, 0, 0);

// Builds a variable for one zero-based sheet column. A height of 0 gives the "unfonted" variable
// that the extent and drawing tests expect to be passed over.
PostVariable Variable(int column, WORD placement, double height = 12, COLORREF colour = kRed)
{
    PostVariable v;
    // Clears the whole record, padding included, because the round-trip test compares records with
    // memcmp. It also wipes the label format's own defaults, so the type is set again below.
    memset((void*)&v, 0, sizeof v);
    v.column = column;
    v.placement = placement;
    v.font = {0, 0, height, colour, 0, RGB(255, 255, 255)};
    v.labelFormat.type = LABEL_FIXED;
    return v;
}

// Replaces whatever the layer posts now. The layer holds the new block, so a test can call this
// repeatedly but must not keep a pointer to an earlier block.
void Post(PlotLayer* layer, const std::vector<PostVariable>& variables)
{
    PostDataBlock* block = NewPostDataBlock((UINT)variables.size());
    for (size_t i = 0; i < variables.size(); ++i)
        memcpy(&block->Variables()[i], &variables[i], sizeof(PostVariable));
    MemFree(layer->m_pPostData);
    layer->m_pPostData = block;
}

// Row 0 of the sheet holds the titles, so PID "a" is row 1 and "b" is row 2. Only "a" has an area,
// and "b" has a blank X, which serves as the case without a number.
struct PostFixture : WorksheetLayerFixture {
    PostFixture()
    {
        Rows({{"PID", "Count", "Name", "X", "Y"},
              {"a", "123", "Alpha", "1", "2"},
              {"b", "45", "Beta", "", "3"}});
        area = AddArea(100, 100, 100, "a");
    }
    // The rectangle of the cell placed about the point on the measuring context.
    RECT Place(int row, const PostVariable& variable, tagGPOINT at, BOOL stacked)
    {
        PostVariable v = variable;
        zvc::ZvcDC& dc = GetTextMeasuringContext();
        // The font goes into the measuring context before placing, since the size of the text box
        // follows from it.
        SelectPostFont(&dc, v.font, doc.get());
        RECT r = {};
        const POINT offset = {v.offsetX, v.offsetY};
        REQUIRE(PlacePostLabel(&dc, layer, &v.font, &v.labelFormat, &at, row, v.column, v.placement, offset,
                               stacked, &r, NULL, FALSE));
        return r;
    }
    DL_Area* area;
};

} // namespace

// Feeds a fixed 80 by 20 box to the placement rule, so no font or text measurement can influence
// the expected corners.
TEST_CASE("The placement table puts the text box round the anchor", "[post][placement]")
{
    SetStartupSettings(1000);
    const tagGPOINT anchor = {1000, 2000};
    const double w = 80, h = 20;
    struct Case {
        WORD placement;
        POINT offset;
        BOOL stacked;
        double x, y;
    };
    // x and y are the box's top-left corner. Centred: 1000 - 80/2 = 960 and 2000 - 20/2 = 1990.
    // Above gives 2000 - 20 = 1980, and stacking moves it half a height further to 1970, leaving
    // room for a centred label. An offset of -100, 100 gives 1000 - 100 - 80 = 820 and 2000 - 100
    // - 20 = 1880. The unknown placement 7 and a zero user offset both fall back to the centre.
    const Case cases[] = {
        {POST_CENTER, {0, 0}, FALSE, 960, 1990},
        {POST_LEFT, {0, 0}, FALSE, 920, 1990},
        {POST_RIGHT, {0, 0}, FALSE, 1000, 1990},
        {POST_ABOVE, {0, 0}, FALSE, 960, 1980},
        {POST_ABOVE, {0, 0}, TRUE, 960, 1970},
        {POST_BELOW, {0, 0}, FALSE, 960, 2000},
        {POST_BELOW, {0, 0}, TRUE, 960, 2010},
        {POST_USER_OFFSET, {0, 0}, FALSE, 960, 1990},
        // 0.1 in right and 0.1 in down: the top-left corner there.
        {POST_USER_OFFSET, {100, -100}, FALSE, 1100, 2100},
        // Left and up: the box ends at the offset point.
        {POST_USER_OFFSET, {-100, 100}, FALSE, 820, 1880},
        {7, {0, 0}, FALSE, 960, 1990},
    };
    for (const Case& c : cases) {
        INFO("placement " << c.placement << " offset " << c.offset.x << "," << c.offset.y << " stacked " << c.stacked);
        const tagGPOINT p = PlacePostBox(anchor, w, h, c.placement, c.offset, c.stacked);
        CHECK(p.x == c.x);
        CHECK(p.y == c.y);
    }
}

// The same cell is posted three times, so the three boxes have equal heights. The edges must then
// meet to the unit, which also requires the rounding to integer rectangles to agree between
// placements.
TEST_CASE_METHOD(PostFixture, "Stacked labels clear a centred one exactly", "[post][placement]")
{
    const tagGPOINT anchor = {500, 500};
    const RECT centred = Place(1, Variable(1, POST_CENTER), anchor, TRUE);
    const RECT above = Place(1, Variable(1, POST_ABOVE), anchor, TRUE);
    const RECT below = Place(1, Variable(1, POST_BELOW), anchor, TRUE);
    CHECK(centred.bottom > centred.top);
    CHECK(above.bottom == centred.top);
    CHECK(below.top == centred.bottom);
    // Without a centred variable the boxes sit on the anchor itself.
    CHECK(Place(1, Variable(1, POST_ABOVE), anchor, FALSE).bottom == 500);
    CHECK(Place(1, Variable(1, POST_BELOW), anchor, FALSE).top == 500);
    // The offset of 100, -100 moves the top-left corner right and down from 500, 500 to 600, 600,
    // the same rule as in the table but with measured text.
    PostVariable offset = Variable(1, POST_USER_OFFSET);
    offset.offsetX = 100;
    offset.offsetY = -100;
    const RECT moved = Place(1, offset, anchor, FALSE);
    CHECK(moved.left == 600);
    CHECK(moved.top == 600);
}

// A numeric cell is posted only under a numeric format, a text cell under either kind, and a blank
// cell not at all. The return value tells the caller whether there is a label.
TEST_CASE_METHOD(PostFixture, "Cells post by their kind and the format", "[post][text]")
{
    char text[256];
    LabelFormat number;
    number.decimals = 1;
    strcpy(number.prefix, "n=");
    CHECK(FormatPostText(sheet, 1, 1, &number, text, sizeof text));
    CHECK(std::string(text) == "n=123.0");
    // Only the type differs from the format that has just worked, so the refusal comes from the
    // type and not from the prefix or decimals.
    LabelFormat asText = number;
    asText.type = LABEL_TEXT;
    CHECK_FALSE(FormatPostText(sheet, 1, 1, &asText, text, sizeof text));
    // A text keeps its prefix and suffix whatever the format's type; % signs are plain text.
    strcpy(number.suffix, " %s%n");
    CHECK(FormatPostText(sheet, 1, 2, &number, text, sizeof text));
    CHECK(std::string(text) == "n=Alpha %s%n");
    // Row 2 has a blank X. The prefix and suffix alone must not make a label.
    CHECK_FALSE(FormatPostText(sheet, 2, 3, &number, text, sizeof text));
}

// Catch runs the body again from the top with a new fixture for every section, so each section
// starts from the two fonted variables posted last.
TEST_CASE_METHOD(PostFixture, "An object's posted extent unites its labels and leaves out unfonted ones", "[post][extent]")
{
    Post(layer, {Variable(1, POST_ABOVE)});
    RECT one;
    REQUIRE(GetPostDataExtent(layer, area, &one));
    const tagGPOINT* at = area->GetLabelPoint();
    // With no centred variable the label is not stacked, so its box ends exactly on the label
    // point.
    CHECK(one.bottom == (LONG)at->y);
    Post(layer, {Variable(1, POST_ABOVE), Variable(2, POST_BELOW, 0)});
    RECT both;
    REQUIRE(GetPostDataExtent(layer, area, &both));
    CHECK(memcmp(&one, &both, sizeof one) == 0);
    Post(layer, {Variable(1, POST_ABOVE), Variable(2, POST_BELOW)});
    REQUIRE(GetPostDataExtent(layer, area, &both));
    CHECK(both.top == one.top);
    CHECK(both.bottom > one.bottom);
    // Its data row is remembered.
    CHECK(area->GetDataRow() == 1);

    SECTION("an object whose PID is not in the sheet has none")
    {
        // The layer still has two fonted variables, so only the unmatched PID can explain the
        // missing extent.
        DL_Area* other = AddArea(300, 100, 50, "zz");
        CHECK_FALSE(GetPostDataExtent(layer, other, &both));
    }
    SECTION("only data coordinates: none at objects")
    {
        PostVariable v = Variable(1, POST_CENTER);
        v.position = POST_AT_COORDINATES;
        Post(layer, {v});
        CHECK_FALSE(GetPostDataExtent(layer, area, &both));
    }
}

// Counts pixels by colour instead of comparing images, because the exact glyph shapes depend on
// the system's fonts.
TEST_CASE_METHOD(PostFixture, "Posted texts are drawn at the objects and at data coordinates", "[post][draw]")
{
    TestDib dib;
    const RECT page = {0, 0, 400, 300};
    const tagGPOINT* at = area->GetLabelPoint();
    const RECT aboveBox = {0, 0, 400, (LONG)at->y};
    const RECT belowBox = {0, (LONG)at->y, 400, 300};

    SECTION("above and below the centroid, each in its colour")
    {
        // Each label has its own colour, and the page is split at the label point. A label on the
        // wrong side shows up as pixels where zero are expected.
        Post(layer, {Variable(1, POST_ABOVE, 12, kRed), Variable(2, POST_BELOW, 12, RGB(0, 0, 255))});
        CHECK(DrawPostData(&dib.gdc, layer, &page, FALSE));
        CHECK(dib.Count(kRed, aboveBox) > 20);
        CHECK(dib.Count(kRed, belowBox) == 0);
        CHECK(dib.Count(RGB(0, 0, 255), belowBox) > 20);
        CHECK(dib.Count(RGB(0, 0, 255), aboveBox) == 0);
    }
    SECTION("a boxed font paints its background")
    {
        PostVariable v = Variable(1, POST_CENTER, 12, RGB(0, 0, 0));
        v.font.attrib = POST_FONT_BOX;
        v.font.bgColor = RGB(0, 255, 0);
        Post(layer, {v});
        RECT r;
        REQUIRE(GetPostDataExtent(layer, area, &r));
        CHECK(DrawPostData(&dib.gdc, layer, &page, FALSE));
        // The glyphs cover part of the background, so a third of the box is enough to prove it was
        // filled.
        CHECK(dib.Count(RGB(0, 255, 0), r) > (r.right - r.left) * (r.bottom - r.top) / 3);
        CHECK(dib.Count(RGB(0, 0, 0), r) > 0);
    }
    SECTION("data coordinates in page inches, rows without numbers skipped")
    {
        doc->SetCoordDisplayUnits(COORD_UNITS_INCHES);
        doc->m_rcPage = RECT{0, 0, 400, 300};
        // Overwrites row 1 with coordinates in inches: 0.2 and 0.15 become 200 and 150 page units,
        // the middle of the 400 by 300 page.
        Rows({{"a", "123", "Alpha", "0.2", "0.15"}}, 1);
        // 3 points are 42 page units high.
        PostVariable v = Variable(2, POST_CENTER, 3);
        v.position = POST_AT_COORDINATES;
        v.xColumn = 3;
        v.yColumn = 4;
        Post(layer, {v});
        CHECK(DrawPostData(&dib.gdc, layer, &page, FALSE));
        const RECT around = {140, 120, 260, 180};
        CHECK(dib.Count(kRed, around) > 20);
        // All red pixels lie round that one point, so row 2 with its blank X has drawn nothing.
        CHECK(dib.Count(kRed) == dib.Count(kRed, around));
    }
    SECTION("nothing without a worksheet or with unfonted variables")
    {
        Post(layer, {Variable(1, POST_CENTER, 0)});
        // Having nothing to draw still counts as success; only the absence of pixels shows that
        // the variable was skipped.
        CHECK(DrawPostData(&dib.gdc, layer, &page, FALSE));
        CHECK(dib.Count(kRed) == 0);
    }
}

TEST_CASE("The posted record round-trips and refuses damage", "[post][record]")
{
    SetStartupSettings(1000);
    EnsureTestApp();
    IdentityLoadContext context;
    PostDataBlock* block = NewPostDataBlock(2);
    PostVariable v = Variable(5, POST_USER_OFFSET);
    v.offsetX = -250;
    v.position = POST_AT_COORDINATES;
    v.xColumn = 7;
    strcpy(v.labelFormat.prefix, "pre");
    strcpy(v.labelFormat.suffix, "suf");
    // Fills the second variable rather than the first, so a wrong step from one record to the next
    // would be noticed.
    memcpy(&block->Variables()[1], &v, sizeof v);
    CMemFile file;
    {
        // The archive buffers its output. Leaving this scope closes it and flushes the bytes,
        // which must happen before the file length is read.
        CArchive ar(&file, CArchive::store);
        SerializePostDataBlock(ar, block);
        SerializePostDataBlock(ar, NULL);
    }
    const ULONGLONG length = file.GetLength();
    // Each record: 22 bytes of fields, the 24-byte font, the format's 8 bytes and its texts.
    CHECK(length == 4 + 4 + 2 * (22 + 24 + 8) + 6 + 4);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        PostDataBlock* read = SerializePostDataBlock(ar, NULL);
        REQUIRE(read);
        CHECK(read->count == 2);
        CHECK(memcmp(&read->Variables()[1], &v, sizeof v) == 0);
        CHECK(SerializePostDataBlock(ar, NULL) == NULL);
        MemFree(read);
    }
    MemFree(block);

    // Damaged records: a count the size does not hold, a prefix longer than its field, a format
    // of an unknown type.
    auto header = [](CArchive& ar, DWORD size, DWORD count) { ar << size << count; };
    // Writes one well-formed variable by hand: 22 bytes of fields, 24 of font, then type, decimals
    // and the two lengths with their texts. It must follow the field order of
    // SerializePostDataBlock.
    auto variable = [](CArchive& ar, BYTE type, WORD prefixLength) {
        ar << (WORD)0 << (LONG)1 << (WORD)0 << (WORD)0 << (WORD)0 << (WORD)0 << (LONG)0 << (LONG)0;
        ar << (WORD)0 << (WORD)0 << 12.0 << (DWORD)0 << (DWORD)0 << (DWORD)0;
        ar << type << (BYTE)2 << (WORD)0 << prefixLength;
        for (WORD i = 0; i < prefixLength; ++i)
            ar << (BYTE)'x';
        ar << (WORD)0;
    };
    struct Damage {
        const char* what;
        DWORD size, count;
        BYTE type;
        WORD prefix;
    };
    // The size has room for one variable, so counts of 3 and 0x7FFFFFFF must be refused. The 40
    // prefix bytes really are in the stream, so that record fails on its length and not on missing
    // data.
    const Damage cases[] = {{"count past the size", 4 + 114, 3, 0, 0},
                            {"huge count", 4 + 114, 0x7FFFFFFF, 0, 0},
                            {"prefix past its field", 4 + 114, 1, 0, 40},
                            {"unknown format type", 4 + 114, 1, 9, 0}};
    for (const Damage& d : cases) {
        INFO(d.what);
        CMemFile bad;
        {
            CArchive ar(&bad, CArchive::store);
            header(ar, d.size, d.count);
            variable(ar, d.type, d.prefix);
        }
        bad.SeekToBegin();
        CArchive ar(&bad, CArchive::load);
        bool refused = false;
        try {
            MemFree(SerializePostDataBlock(ar, NULL));
        } catch (CArchiveException* e) {
            refused = true;
            // MFC throws its exceptions by pointer, and the catcher has to delete them.
            e->Delete();
        }
        CHECK(refused);
    }
}
