// Every record kind imported into a new map and saved: the map file opens with the same objects
// and attributes. The file stays beside the test program for "./run" to show.
#include <catch2/catch.hpp>
#include "ImportFixture.h"
#include "document/PlotDoc.h"

namespace {

// The test filter's records of every kind, with attributes and identifiers.
const char* const EveryKind =
    "extents 0 100 100 0\n"
    "line 0 0 200 0 0.5\nfill 0 200 255 0 0 0 2 1\narea North N1 1 4 5 60 45 60 45 95 5 95\n"
    "line 200 0 0 0 0.3\nfill 255 200 0 0 0 0 1 4\narea South S1 2 4 4 5 5 45 5 45 40 5 40 15 15 35 15 35 30 15 30\n"
    "line 0 150 0 0 0.8 0.1 0.05\ncurve River R1 4 50 5 60 30 70 60 95 95\n"
    "line 0 0 0 0 0\nfill 0 0 255 0 0 0 2 1\npoint Town T1 75 20\n"
    "line 128 0 128 0 0.2\nfill 200 255 200 0 0 0 2 6\nellipse Lake L1 55 75 75 90 0\n"
    "fill 230 230 230 0 0 0 2 1\nrect Park P1 80 50 95 70 0\n"
    "fill 200 200 255 0 0 0 2 1\nroundrect Yard Y1 80 75 95 92 0 2\n"
    "fill 255 0 0 0 0 0 1 1\ntext 50 98 4 0 0x0201 0x17 Arial Map of {every} kind\n"
    "bitmap 60 35 68 45\n"
    "line 0 0 255 0 0.4\narc Bend A1 50 60 70 80 70 70 50 70\n"
    "line 0 0 0 0 0.2\nfill 0 255 255 0 0 0 2 1\npie Slice P2 70 5 90 25 90 15 80 25\n"
    "fill 255 0 255 0 0 0 2 1\nchord Cap C2 47 42 57 52 57 47 47 47\n"
    "layer Roads\nline 0 0 0 2 0.4\ncurve Main M1 2 0 50 100 50\n";

} // namespace

TEST_CASE("Every record kind imported into a new map saves and opens with its objects", "[geo][mapfile]")
{
    ImportFixture f;
    // In these records an area gives its part count, then the points of each part: South has two
    // rings of four, one inside the other.
    REQUIRE(f.Import(EveryKind) == ZVI_RESULT_OK);
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string path = module;
    // Everything up to and including the last slash is kept, so C:\t\tests.exe gives
    // C:\t\imported_records.zvm.
    path = path.substr(0, path.find_last_of("\\/") + 1) + "imported_records.zvm";
    REQUIRE(f.doc->OnSaveDocument(path.c_str()));

    // A second, separate document reads the file, so what is compared below comes from disk and
    // not from the imported map.
    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    CPlotDocPin pin(other.get());
    REQUIRE(other->OnOpenDocument(path.c_str()));
    REQUIRE(other->m_layers.GetCount() == f.doc->m_layers.GetCount());
    // Records before the "layer Roads" line went to the first layer, and those after it to the
    // last.
    PlotLayer* first = (PlotLayer*)other->m_layers.GetHead();
    const std::vector<int> types = Types(f.Objects(first->GetObjectList()));
    // Compared with the source map first and then with a fixed list, so a record lost already at
    // import is noticed too.
    CHECK(types == Types(f.Objects()));
    // North gives an area, a PID and an SID. Lake, Park and Yard give their shape and two plain
    // texts. The third text after the round rectangle is the text record itself. The arc arrives
    // as a curve, the pie and the chord as areas, with no identifier objects of their own.
    CHECK(types == std::vector<int>{DO_AREA, DO_PID, DO_SID, DO_AREA, DO_PID, DO_SID, DO_CURVE, DO_PID, DO_SID,
                                    DO_POINT, DO_PID, DO_SID, DO_ELLIPSE, DO_TEXT, DO_TEXT, DO_RECTANGLE, DO_TEXT,
                                    DO_TEXT, DO_ROUNDRECT, DO_TEXT, DO_TEXT, DO_TEXT, DO_BITMAP, DO_CURVE, DO_AREA,
                                    DO_AREA});
    PlotLayer* roads = (PlotLayer*)other->m_layers.GetTail();
    CHECK(std::string((LPCSTR)roads->GetName()) == "Roads");
    CHECK(Types(f.Objects(roads->GetObjectList())) == std::vector<int>{DO_CURVE, DO_PID, DO_SID});
    // Compares only the number of line styles, not their widths or colours.
    CHECK(other->GetLineStyleTable().GetCount() == f.doc->GetLineStyleTable().GetCount());
}
