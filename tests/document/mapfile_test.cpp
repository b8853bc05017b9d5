/*
 * Saves whole documents to memory or disk, loads them into fresh ones and compares fields and
 * bytes. SaveDoc and LoadDoc wrap Serialize with the attribute tables and load context it runs
 * under, and FillDocument supplies values that differ from one another. Old or damaged files are
 * made by patching saved bytes: the magic is a WORD at offset 0 and the version a DWORD at offset
 * 2. Rejected files are recognised by the text that LoadError captures.
 */
#include <catch2/catch.hpp>
#include "core/services/AppSettings.h"
#include "document/AttribTables.h"
#include "DocFixture.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "LayerTestSupport.h"

namespace {

// The tables are declared before the scope that refers to them, so they outlive it, and both last
// through the whole Serialize call.
Bytes SaveDoc(CPlotDoc* doc)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    return StoreForDoc(doc, [&](CArchive& ar) { doc->Serialize(ar); });
}

// Works like SaveDoc but also pins the document while it loads. Exceptions pass through to the
// caller, which LoadError depends on.
void LoadDoc(CPlotDoc* doc, const Bytes& bytes)
{
    CAttribTables tables("memory.zvm");
    CLoadContextScope scope(doc, &tables);
    CPlotDocPin pin(doc);
    LoadForDoc(doc, bytes, [&](CArchive& ar) { doc->Serialize(ar); });
}

// A document with something in every part of the file.
void FillDocument(CPlotDoc* doc)
{
    LayerList& list = doc->m_layers;
    // At this point the last layer is the one a new document starts with; once the two below are
    // added, the last layer is Towns.
    list.GetLastLayer()->m_strName = "Coast";
    PlotLayer* roads = list.AddNewLayer(doc, "Roads");
    PlotLayer* towns = list.AddNewLayer(doc, "Towns");
    towns->SetVisible(FALSE);
    roads->m_nVariables = 2;
    roads->m_variableColumns[1] = 5;
    strcpy(roads->m_szDataPath, "roads.dat");
    // Both are pointers to layers, so a load has to find the matching layers of the new document.
    // The test checks them by name.
    list.m_pCurrent = roads;
    list.m_pGraticule = towns;
    doc->m_wReserved = 0x1234;
    doc->m_wDistUnits = 2;
    doc->m_bAddRegions = 1;
    doc->m_ptPageOrigin = {12.5, -3.25};
    doc->m_ptScale = {2.0, -2.0};
    doc->m_mapSettings.flags = MAPSET_LIMITS_VALID;
    doc->m_mapSettings.world.SetRect(-10, 50, 10, 30);
    zvc::LINEITEM dash;
    WORD dashes[2] = {40, 20};
    REQUIRE(dash.Set("Dashed", zvc::ZVC_CUSTOM_STYLE, 2, dashes));
    // The first entry of the line style table has index 0, so the stored style is
    // ZVC_FIRST_TABLE_STYLE itself, which the load test expects.
    doc->m_defLine.style = (uint16_t)(zvc::ZVC_FIRST_TABLE_STYLE + doc->m_lineStyleTable.Add(dash, TRUE));
}

struct MapFileFixture : DocFixture {
    // Loads the bytes into a throwaway document and returns the reported message, or a fixed
    // phrase when no user exception came. The capture must exist before the load so that it
    // receives the report.
    std::string LoadError(const Bytes& bytes)
    {
        ReportCapture capture;
        std::unique_ptr<CPlotDoc> other(new CPlotDoc);
        bool user = ThrowsUserException([&] { LoadDoc(other.get(), bytes); });
        return user ? capture.Text() : std::string("no user exception");
    }
};

} // namespace

// Catch runs the body anew for each section, so every section starts from a freshly filled
// document.
TEST_CASE_METHOD(MapFileFixture, "A saved document", "[mapfile]")
{
    FillDocument(doc.get());
    Bytes bytes = SaveDoc(doc.get());
    REQUIRE(bytes.size() > 10);
    // Little-endian: the magic 0x2992 is stored as 92 29, then the version 0x106 as 06 01 00 00.
    CHECK(Bytes(bytes.begin(), bytes.begin() + 10) == Bytes({0x92, 0x29, 0x06, 0x01, 0x00, 0x00, 4, 2, 0, 37}));
    // The framework's tail: no embedded items.
    CHECK(ReadAt<DWORD>(bytes, bytes.size() - 4) == 0);

    SECTION("loads back and saves the same bytes")
    {
        std::unique_ptr<CPlotDoc> other(new CPlotDoc);
        LoadDoc(other.get(), bytes);
        LayerList& list = other->m_layers;
        REQUIRE(list.GetCount() == 3);
        CHECK(list.m_pCurrent->GetName() == "Roads");
        CHECK(list.m_pGraticule->GetName() == "Towns");
        CHECK(list.GetLastLayer()->IsHidden());
        CHECK(list.m_pCurrent->m_variableColumns[1] == 5);
        CHECK(other->m_wReserved == 0x1234);
        CHECK(other->m_wDistUnits == 2);
        CHECK(other->m_ptPageOrigin.y == -3.25);
        CHECK(other->m_mapSettings.world.top == 50);
        CHECK(other->m_lineStyleTable.GetCount() == 1);
        CHECK(other->m_defLine.style == zvc::ZVC_FIRST_TABLE_STYLE);
        CHECK(other->m_dwFileVersion == 0x106);
        // Comparing the whole output also covers the fields that have no check of their own above.
        CHECK(SaveDoc(other.get()) == bytes);
    }
    SECTION("two saves of one document are the same")
    {
        // Fails if saving leaves something in the document that changes the next save.
        CHECK(SaveDoc(doc.get()) == bytes);
    }
}

TEST_CASE_METHOD(MapFileFixture, "Files that cannot be read", "[mapfile]")
{
    Bytes bytes = SaveDoc(doc.get());
    SECTION("a newer version")
    {
        // One above the current version 0x106, the nearest value that must be refused.
        WriteAt<DWORD>(bytes, 2, 0x107);
        CHECK(LoadError(bytes).find("Unable to read newer file format") != std::string::npos);
    }
    SECTION("another magic")
    {
        WriteAt<WORD>(bytes, 0, 0x2991);
        CHECK(LoadError(bytes).find("is not a valid") != std::string::npos);
    }
    SECTION("a short file")
    {
        // Running out of data raises an archive exception and not a user exception, so this
        // section asks for the cause instead of using LoadError.
        bytes.resize(bytes.size() / 2);
        std::unique_ptr<CPlotDoc> other(new CPlotDoc);
        CHECK(LoadCauseForDoc(other.get(), bytes, [&](CArchive& ar) {
                  CAttribTables tables("memory.zvm");
                  CLoadContextScope scope(other.get(), &tables);
                  other->Serialize(ar);
              }) == CArchiveException::endOfFile);
    }
}

TEST_CASE_METHOD(MapFileFixture, "The page must lie in the coordinate range", "[mapfile]")
{
    struct Case {
        int side;      // 0 left, 1 top, 2 right, 3 bottom
        int beyond;    // added to the limit
        bool fails;
    };
    // The limits themselves are allowed: right at the maximum loads, right at the maximum plus 1
    // fails.
    const Case cases[] = {{0, 0, false}, {0, -1, true}, {1, -1, true}, {2, 0, false}, {2, 1, true}, {3, 1, true}};
    for (const Case& c : cases) {
        INFO("side " << c.side << " beyond " << c.beyond);
        std::unique_ptr<CPlotDoc> d(new CPlotDoc);
        // Treats the four LONGs of the rectangle as an array in the order left, top, right,
        // bottom. Sides 0 and 1 are set from the minimum, 2 and 3 from the maximum.
        LONG* sides = &d->m_rcPage.left;
        sides[c.side] = (c.side < 2 ? CAppSettings::GetMinCoord() : CAppSettings::GetMaxCoord()) + c.beyond;
        // Saving accepts a page outside the range; the check under test comes when the file is
        // loaded.
        Bytes bytes = SaveDoc(d.get());
        std::string error = LoadError(bytes);
        if (c.fails) {
            CHECK(error.find("Page size exceeded coordinate space") != std::string::npos);
        } else {
            CHECK(error == "no user exception");
        }
    }
}

TEST_CASE_METHOD(MapFileFixture, "A version 0x103 file computes its fitting pairs", "[mapfile]")
{
    // An unusual value, so that searching the bytes for it finds where the pairs begin.
    const double marker = 98765.4321;
    doc->m_ptPageOrigin = {marker, marker};
    Bytes bytes = SaveDoc(doc.get());
    size_t pairs = FindValue(bytes, marker);
    REQUIRE(pairs != std::string::npos);
    // Cuts out 64 bytes, which is eight doubles or four x/y pairs, beginning with the page origin.
    // The version is then lowered so that the reader does not expect them.
    bytes.erase(bytes.begin() + pairs, bytes.begin() + pairs + 64);
    WriteAt<DWORD>(bytes, 2, 0x103);

    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    LoadDoc(other.get(), bytes);
    CHECK(other->m_dwFileVersion == 0x103);
    CHECK(other->m_ptPendingRescale.x == 1.0);
    CHECK(other->m_ptPendingRescale.y == 1.0);
    // World (0, 0, 1000, -1000) onto the page reference (0, 0, 1000, 1000), aspect kept.
    CHECK(other->m_ptScale.x == Approx(1.1));
    CHECK(other->m_ptScale.y == Approx(-1.0));
    CHECK(other->m_ptPageOrigin.x == 0.0);
    CHECK(other->m_ptWorldOrigin.y == 0.0);

    SECTION("from 0x104 on the pairs are read, below 0x106 x is scaled by 1.1")
    {
        // The document still holds the marker as its page origin, so finding it again shows that
        // the pairs were read and not computed. Its x scale of 1.0 becomes 1.1 while y stays 1.0.
        Bytes v105 = SaveDoc(doc.get());
        WriteAt<DWORD>(v105, 2, 0x105);
        std::unique_ptr<CPlotDoc> third(new CPlotDoc);
        LoadDoc(third.get(), v105);
        CHECK(third->m_ptPageOrigin.x == marker);
        CHECK(third->m_ptScale.x == Approx(1.1));
        CHECK(third->m_ptScale.y == 1.0);
    }
}

TEST_CASE_METHOD(MapFileFixture, "Attribute tables of the file replace the document's", "[mapfile]")
{
    FillDocument(doc.get());
    // Leaves the file without fonts. An empty font table must not replace the target's fonts,
    // whereas line styles and fill patterns are replaced even if that empties the table.
    doc->m_fontTable.RemoveAll();
    Bytes bytes = SaveDoc(doc.get());

    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    zvc::FONTITEM face;
    REQUIRE(other->m_fontTable.Get(0, face));
    int fonts = other->m_fontTable.GetCount();
    zvc::LINEITEM own;
    WORD dashes[1] = {10};
    REQUIRE(own.Set("Own", zvc::ZVC_CUSTOM_STYLE, 1, dashes));
    other->m_lineStyleTable.Add(own, TRUE);
    zvc::PATITEM pattern("Checks", "AA55AA55AA55AA55");
    other->m_fillPatternTable.Add(pattern, TRUE);

    LoadDoc(other.get(), bytes);
    CHECK(other->m_fontTable.GetCount() == fonts);
    zvc::FONTITEM kept;
    REQUIRE(other->m_fontTable.Get(0, kept));
    CHECK(std::string(kept.face) == face.face);
    REQUIRE(other->m_lineStyleTable.GetCount() == 1);
    zvc::LINEITEM line;
    REQUIRE(other->m_lineStyleTable.Get(0, line));
    CHECK(std::string(line.name) == "Dashed");
    CHECK(other->m_fillPatternTable.GetCount(0) == 0);
}

TEST_CASE_METHOD(MapFileFixture, "Saving to a file", "[mapfile]")
{
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    GetTempFileNameA(dir, "zvm", 0, path);
    FillDocument(doc.get());
    REQUIRE(doc->OnSaveDocument(path));
    Bytes saved = ReadFileBytes(path);
    // The file on disk holds just what Serialize writes to memory, with nothing added around it.
    CHECK(saved == SaveDoc(doc.get()));

    SECTION("opens")
    {
        std::unique_ptr<CPlotDoc> other(new CPlotDoc);
        REQUIRE(other->OnOpenDocument(path));
        CHECK(other->m_layers.GetCount() == 3);
        CHECK(other->m_strFilePath == path);
    }
    SECTION("a failed save leaves the file as it was")
    {
        // A variable count that the save refuses, so it fails after the good file is already in
        // place.
        doc->m_layers.GetLastLayer()->m_nVariables = 11;
        ReportCapture capture;
        CHECK_FALSE(doc->OnSaveDocument(path));
        CHECK(ReadFileBytes(path) == saved);
    }
    DeleteFileA(path);
}
