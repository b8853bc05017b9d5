/*
 * Builds one map document in memory with fixed content, saves it and compares the file byte for
 * byte with a stored reference map. The saved file is then opened in a second document and saved
 * again, which must give the same bytes. BuildEveryKindMap serves both this comparison and the
 * hidden case that writes the reference, so a change to the content, or to the order in which
 * objects are created, needs a new reference file. The metafiles are assembled by hand so that no
 * device property enters the result.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "DocFixture.h"
#include "core/objects/IdLabel.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/Legend.h"
#include "document/Scalebar.h"
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The map written by the program before its reading and writing were made faster.
std::string ReferenceMapPath()
{
    // The reference lies beside the source: tests/document/mapfile_bytes_test.cpp gives
    // tests/document/data/every_kind.zvm. The cut is at the last forward slash, so __FILE__ must
    // use those.
    std::string dir = __FILE__;
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/data/every_kind.zvm";
}

// A file that cannot be opened gives an empty result, not an error, so callers must check for
// that.
Bytes ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the points into a MemAlloc block, which is handed on to the create function; nothing here
// frees it.
tagGPOINT* Vertices(std::initializer_list<tagGPOINT> points)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
    std::copy(points.begin(), points.end(), v);
    return v;
}

// Appends the raw bytes of the value in machine order. Callers name T because it sets the width:
// Put<WORD> adds two bytes where a plain int literal would add four.
template <typename T> void Put(Bytes& out, T value)
{
    const BYTE* p = (const BYTE*)&value;
    out.insert(out.end(), p, p + sizeof value);
}

// An enhanced metafile of one ellipse, from fixed bytes: the screen leaves no trace in them.
HENHMETAFILE FixedEnhMetafile()
{
    Bytes b;
    Put<DWORD>(b, EMR_HEADER);
    Put<DWORD>(b, 88);
    for (LONG v : {0, 0, 50, 30, 0, 0, 1323, 794})
        Put<LONG>(b, v);
    Put<DWORD>(b, ENHMETA_SIGNATURE);
    Put<DWORD>(b, 0x10000);
    // Total size in bytes: header 88, ellipse record 24, end record 20, together 132. This and the
    // record count of 3 must match what is appended.
    Put<DWORD>(b, 88 + 24 + 20);
    Put<DWORD>(b, 3);
    Put<WORD>(b, 1);
    Put<WORD>(b, 0);
    // No description and no palette, then a fixed device size in pixels and millimetres instead of
    // the real screen's.
    for (DWORD v : {0u, 0u, 0u, 1024u, 768u, 270u, 203u})
        Put<DWORD>(b, v);
    Put<DWORD>(b, EMR_ELLIPSE);
    Put<DWORD>(b, 24);
    for (LONG v : {0, 0, 50, 30})
        Put<LONG>(b, v);
    Put<DWORD>(b, EMR_EOF);
    Put<DWORD>(b, 20);
    Put<DWORD>(b, 0);
    Put<DWORD>(b, 16);
    // The end record closes by repeating its own size.
    Put<DWORD>(b, 20);
    return SetEnhMetaFileBits((UINT)b.size(), b.data());
}

// A Windows metafile of one rectangle, from fixed bytes.
HMETAFILE FixedWindowsMetafile()
{
    Bytes b;
    Put<WORD>(b, 1);
    Put<WORD>(b, 9);
    Put<WORD>(b, 0x300);
    // Sizes here count 16-bit words: header 18 bytes, rectangle 14, end record 6, so 38 / 2 = 19.
    // The largest record, the rectangle, has 7 words.
    Put<DWORD>(b, (18 + 14 + 6) / 2);
    Put<WORD>(b, 0);
    Put<DWORD>(b, 7);
    Put<WORD>(b, 0);
    Put<DWORD>(b, 7);
    Put<WORD>(b, 0x041B);
    // Record parameters run backwards: bottom, right, top, left.
    for (WORD v : {30, 50, 0, 0})
        Put<WORD>(b, v);
    Put<DWORD>(b, 3);
    Put<WORD>(b, 0);
    return SetMetaFileBitsEx((UINT)b.size(), b.data());
}

// Two layers holding an object of every stored kind: an area of two contours with both ID
// labels, a curve, a point, a text, the five solids, a bitmap, both metafile kinds, a legend
// and a scale bar.
void BuildEveryKindMap(CPlotDoc* doc)
{
    InstallDrawableHost();
    zvc::LINEITEM dash;
    const WORD dashes[2] = {40, 20};
    REQUIRE(dash.Set("Dashed", zvc::ZVC_CUSTOM_STYLE, 2, dashes));
    const int style = doc->m_lineStyleTable.Add(dash, TRUE);
    const int pattern = doc->m_fillPatternTable.Add(zvc::PATITEM("Bricks", "FF808080FF080808"), TRUE);
    // A failed Add must stop here, because both indices are narrowed into 16-bit bundle fields
    // below.
    REQUIRE(style >= 0);
    REQUIRE(pattern >= 0);
    const LINEBUNDLE kLine = {RGB(0, 0, 160), (uint16_t)(zvc::ZVC_FIRST_TABLE_STYLE + style), 10, 0};
    const FILLBUNDLE kFill = {RGB(0, 200, 0), RGB(255, 255, 255), 1, (int16_t)pattern, 1.0f};
    PlotLayer* base = doc->m_layers.GetLastLayer();
    base->m_strName = "Shapes";
    DisplayList* list = base->GetObjectList();

    // Vertex counts per contour; 4 + 4 must equal the 8 vertices passed. Each contour ends on its
    // own first vertex.
    UINT* contours = (UINT*)MemAlloc(2 * sizeof(UINT));
    contours[0] = 4;
    contours[1] = 4;
    tagGPOINT* ring = Vertices({{1000, 1000}, {3000, 1000}, {3000, 3000}, {1000, 1000},
                                {1500, 1500}, {2500, 1500}, {2500, 2500}, {1500, 1500}});
    DL_Area* area = CreateArea(list, 0, ring, 8, contours, 2, &kLine, &kFill, 1);
    REQUIRE(area);
    FONTBUNDLE font = doc->m_defFont;
    CreateIDLabel(list, area, "A1", DO_PID, 0.0, LABEL_CENTER, NULL, &font);
    font = doc->m_defFont;
    CreateIDLabel(list, area, "North", DO_SID, 0.0, LABEL_CENTER, NULL, &font);
    REQUIRE(CreateCurve(list, Vertices({{1000, 6000}, {2000, 5200}, {3000, 6000}}), 3, &kLine, NULL, 3));
    const tagGPOINT at = {4000, 4000};
    REQUIRE(CreatePoint(list, &at, &doc->m_defSymbol, 0.5, 1, 0, 7.0));
    const tagGPOINT anchor = {5000, 4500};
    REQUIRE(CreateText(list, DO_TEXT, &anchor, 0.25, &doc->m_defFont, "Legend text", 0, 1));
    const tagGRECT r = {1000, 7000, 2000, 8000};
    // Relies on the solid type codes being consecutive. Each solid moves 1200 right, so the first
    // spans 1000 to 2000 and the second 2200 to 3200.
    for (BYTE t = DO_RECTANGLE; t <= DO_CIRCLE; ++t) {
        const tagGRECT solid = {r.left + 1200 * (t - DO_RECTANGLE), r.top, r.right + 1200 * (t - DO_RECTANGLE),
                                r.bottom};
        REQUIRE(CreateSolid(list, t, 0, 0.0, &solid, &kLine, &kFill, t == DO_ROUNDRECT ? 0.4 : 0.0, 0, 3));
    }

    PlotLayer* pictures = doc->m_layers.AddNewLayer(doc, "Pictures");
    DisplayList* second = pictures->GetObjectList();
    ZVBitmap image;
    REQUIRE(image.ChangeFromDIB(CheckerDib()) == 1);
    const tagGRECT b = {1000, 3000, 2000, 4000};
    REQUIRE(CreateBitmapObject(second, image, &b, 3));
    const tagGRECT m = {2500, 3000, 3500, 4000};
    REQUIRE(CreateEnhMetafileObject(second, FixedEnhMetafile(), &m, 3));
    REQUIRE(CreateMetafileObject(second, FixedWindowsMetafile(), &m, 3));
    DL_Legend* legend = new DL_Legend;
    legend->m_rect = {6000, 6000, 7000, 7000};
    second->AddObject(legend);
    pictures->m_pLegend = legend;
    DL_Scale* scale = new DL_Scale;
    scale->m_rect = {6000, 8000, 8000, 8400};
    second->AddObject(scale);
}

// A temporary file name of the Windows side, removed afterwards.
struct TempMap {
    char path[MAX_PATH];
    TempMap()
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        // With 0 as the number Windows picks an unused name and creates the file, so two TempMap
        // objects get different paths.
        GetTempFileNameA(dir, "zvm", 0, path);
    }
    ~TempMap() { DeleteFileA(path); }
};

} // namespace

TEST_CASE("A map of every object kind is written as before, and read and written again unchanged", "[mapfile]")
{
    DocFixture f;
    BuildEveryKindMap(f.doc.get());
    TempMap first, second;
    REQUIRE(f.doc->OnSaveDocument(first.path));
    const Bytes saved = ReadFileBytes(first.path);
    const Bytes reference = ReadHostFile(ReferenceMapPath());
    REQUIRE(!reference.empty());
    CHECK(saved.size() == reference.size());
    // Reports the first differing offset; when one file is a prefix of the other, that is the
    // shorter length.
    if (saved != reference) {
        size_t i = 0;
        while (i < saved.size() && i < reference.size() && saved[i] == reference[i])
            ++i;
        FAIL("the bytes differ from offset " << i);
    }

    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    {
        CPlotDocPin pin(other.get());
        REQUIRE(other->OnOpenDocument(first.path));
        REQUIRE(other->m_layers.GetCount() == 2);
        int objects = 0;
        for (POSITION pos = other->m_layers.GetHeadPosition(); pos;)
            objects += other->m_layers.GetNextLayer(pos)->GetObjectList()->GetCount();
        // Eleven in the first layer (area, two labels, curve, point, text, five solids) and five
        // in the second. ID labels count as list objects of their own.
        CHECK(objects == 16);
        REQUIRE(other->OnSaveDocument(second.path));
    }
    CHECK(ReadFileBytes(second.path) == saved);
}

// Writes the reference map: ORRELIN_REFERENCE_MAP names the file (a Windows path).
TEST_CASE("The every-kind reference map", "[.fixture]")
{
    const char* path = getenv("ORRELIN_REFERENCE_MAP");
    REQUIRE(path);
    DocFixture f;
    BuildEveryKindMap(f.doc.get());
    REQUIRE(f.doc->OnSaveDocument(path));
}
