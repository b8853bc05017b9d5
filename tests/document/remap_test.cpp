/*
 * Checks how style, font and pattern indices read from a stream are translated into indices of the
 * document's own tables. The tests fill a CAttribTables as the stream side, pass bundles through
 * the document's Remap calls and compare the resulting index. The last test reaches the same
 * translation through loading: CLoadContextScope attaches the tables, and LoadLineBundle throws
 * without that context.
 */
#include "document/AttribTables.h"
#include "DocFixture.h"
#include "core/settings/BundleText.h"
#include "DocTestSupport.h"
#include <catch2/catch.hpp>

namespace {

zvc::LINEITEM DashItem(const char* name)
{
    zvc::LINEITEM item;
    WORD dashes[] = {100, 50};
    REQUIRE(item.Set(name, zvc::ZVC_LS_DASH, 2, dashes));
    return item;
}

} // namespace

TEST_CASE("Line styles of a stream are brought into the document's table")
{
    DocFixture f;
    CPlotDoc& doc = *f.doc;
    CAttribTables stream("map.zvm");
    stream.m_pLineStyles->Add(DashItem("first"), TRUE);
    stream.m_pLineStyles->Add(DashItem("second"), TRUE);
    doc.m_lineStyleTable.Add(DashItem("mine"), TRUE);

    struct Case {
        int stored, remapped;
    };
    // Custom styles are stored as 1000 plus the table index. The order of the cases matters: 1001
    // ("second") is added first and gets index 1 behind "mine", so 1000 ("first") gets index 2 and
    // becomes 1002. 1003 has no entry in the stream and falls back to 0.
    for (const Case& c : {Case{5, 5}, Case{1001, 1001}, Case{1000, 1002}, Case{1003, 0}}) {
        CAPTURE(c.stored);
        LINEBUNDLE b;
        zvc::InitLineBundle(b, 0, c.stored, 0);
        doc.RemapLineStyleIndex(stream.m_pLineStyles, &b);
        CHECK(b.style == c.remapped);
    }
    // Entries added once, with the custom style word.
    CHECK(doc.m_lineStyleTable.GetCount() == 3);
    zvc::LINEITEM added;
    REQUIRE(doc.m_lineStyleTable.Get(1, added));
    CHECK(added.style == zvc::ZVC_CUSTOM_STYLE);
}

TEST_CASE("Fonts and patterns of a stream are remapped, missing ones to the defaults")
{
    DocFixture f;
    CPlotDoc& doc = *f.doc;
    CAttribTables stream(NULL);
    stream.m_pFonts->AddFace("Courier New");
    stream.m_pFonts->AddFace("Arial");

    FONTBUNDLE font;
    InitFontBundle(&font, 0, 0, 10, 0, 0);
    doc.RemapFontIndex(stream.m_pFonts, &font);
    CHECK(font.face == 1);
    font.face = 7;
    doc.RemapFontIndex(stream.m_pFonts, &font);
    CHECK(font.face == doc.m_defFont.face);

    SymbolSpec symbol;
    InitSymbolSpec(&symbol, -1, 3, 100, 0, 0);
    doc.RemapSymbolFontIndex(stream.m_pFonts, &symbol);
    // A font of -1 refers to no table entry and has to pass through unchanged.
    CHECK(symbol.font == -1);
    symbol.font = 1;
    doc.RemapSymbolFontIndex(stream.m_pFonts, &symbol);
    zvc::FONTITEM item;
    REQUIRE(doc.m_fontTable.Get(symbol.font, item));
    CHECK(std::string(item.face) == "Arial");

    FILLBUNDLE fill;
    zvc::InitFillBundle(fill, 0, 0, 2, 4, 1.0f);
    doc.RemapFillPatternIndex(stream.m_pFillPatterns, &fill);
    CHECK(fill.pattern == -1);

    ReportCapture reports;
    CHECK(ThrowsUserException([&] { doc.RemapFontIndex(NULL, &font); }));
}

TEST_CASE("Bundles read while a context is attached are remapped through it")
{
    DocFixture f;
    CAttribTables stream("Clipboard");
    stream.m_pLineStyles->Add(DashItem("dashed"), TRUE);
    Bytes bytes = StoreBytes([](CArchive& ar) {
        LINEBUNDLE b;
        zvc::InitLineBundle(b, 0x00FF00, 1000, 20);
        StoreLineBundle(ar, b);
    });
    LINEBUNDLE read;
    {
        // The inner block ends the scope before the checks that both links are cleared again.
        CLoadContextScope scope(f.doc.get(), &stream);
        CHECK(f.doc->m_pLoadContext == &stream);
        LoadBytes(bytes, [&](CArchive& ar) { LoadLineBundle(ar, read); });
    }
    CHECK(f.doc->m_pLoadContext == NULL);
    CHECK(stream.m_pDocument == NULL);
    // "dashed" gets index 0 in the empty document table, so the number stays 1000; the entry count
    // below proves that it was brought over.
    CHECK(read.style == 1000);
    CHECK(read.width == 20);
    CHECK(f.doc->m_lineStyleTable.GetCount() == 1);

    // Without a context the bundle code refuses.
    ReportCapture reports;
    CHECK(ThrowsUserException([&] { LoadBytes(bytes, [&](CArchive& ar) { LoadLineBundle(ar, read); }); }));
}
