/*
 * Builds a map in one document, saves it, opens the file in a second document, saves that one and
 * compares the two files byte for byte. The map holds two curves, the shape types from rectangle
 * to circle with a label each, a bitmap and two metafiles. The hidden test case at the end writes
 * a map of just the two curves to a path taken from the environment.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "DocFixture.h"
#include "core/objects/IdLabel.h"
#include "core/objects/bitmap.h"
#include "core/objects/curve.h"
#include "core/objects/metafile.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include <cstdlib>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 160), 0, 10, 0};
// A built-in pattern: the document has no pattern table entries for an index to name.
const FILLBUNDLE kFill = {RGB(0, 200, 0), RGB(255, 255, 255), 1, -1, 1.0f};

DL_Curve* AddCurve(DisplayList* list, std::initializer_list<tagGPOINT> points)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(points.size() * sizeof(tagGPOINT));
    std::copy(points.begin(), points.end(), v);
    return CreateCurve(list, v, (UINT)points.size(), &kLine, NULL, 3);
}

// Two curves whose near ends meet, left of the page's middle.
void AddFixtureCurves(DisplayList* list)
{
    AddCurve(list, {{1000, 6000}, {2000, 5200}, {3000, 6000}});
    AddCurve(list, {{5000, 6000}, {4000, 6800}, {3050, 6000}});
}

} // namespace

TEST_CASE("A map of shapes, curves, a bitmap and metafiles goes through save, open and save unchanged", "[mapfile]")
{
    DocFixture f;
    InstallDrawableHost();
    DisplayList* list = f.doc->m_layers.GetLastLayer()->GetObjectList();
    AddFixtureCurves(list);
    const tagGRECT r = {1000, 1000, 2000, 2000};
    for (BYTE t = DO_RECTANGLE; t <= DO_CIRCLE; ++t) {
        // The shapes are 1000 wide and stand 1200 apart, which leaves a gap of 200: the first
        // spans 1000 to 2000, the second 2200 to 3200.
        const tagGRECT at = {r.left + 1200 * (t - DO_RECTANGLE), r.top, r.right + 1200 * (t - DO_RECTANGLE), r.bottom};
        DL_Solid* s = CreateSolid(list, t, 0, 0.0, &at, &kLine, &kFill, t == DO_ELLIPSE ? 0.4 : 0.0, 0, 3);
        FONTBUNDLE font = f.doc->m_defFont;
        CreateIDLabel(list, s, "S", DO_PID, 0.0, LABEL_CENTER, NULL, &font);
    }
    ZVBitmap image;
    REQUIRE(image.ChangeFromDIB(CheckerDib()) == 1);
    const tagGRECT b = {1000, 3000, 2000, 4000};
    REQUIRE(CreateBitmapObject(list, image, &b, 3));
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    Ellipse(dc, 0, 0, 50, 30);
    const tagGRECT m = {2500, 3000, 3500, 4000};
    CreateEnhMetafileObject(list, CloseEnhMetaFile(dc), &m, 3);
    dc = CreateMetaFileA(NULL);
    Rectangle(dc, 0, 0, 50, 30);
    CreateMetafileObject(list, CloseMetaFile(dc), &m, 3);

    char dir[MAX_PATH], first[MAX_PATH], second[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // With a 0 as its third argument the call creates the file, so the next call can't return the
    // same name.
    GetTempFileNameA(dir, "zvm", 0, first);
    GetTempFileNameA(dir, "zvm", 0, second);
    REQUIRE(f.doc->OnSaveDocument(first));
    {
        std::unique_ptr<CPlotDoc> other(new CPlotDoc);
        // Declared after the document it pins, so it is destroyed first.
        CPlotDocPin pin(other.get());
        REQUIRE(other->OnOpenDocument(first));
        DisplayList* read = other->m_layers.GetLastLayer()->GetObjectList();
        CHECK(read->GetCount() == list->GetCount());
        REQUIRE(other->OnSaveDocument(second));
    }
    const Bytes saved = ReadFileBytes(first);
    // Two empty files would compare equal, so emptiness is ruled out before the comparison.
    CHECK(!saved.empty());
    CHECK(ReadFileBytes(second) == saved);
    DeleteFileA(first);
    DeleteFileA(second);
}

// Writes the map of two curves that the end-to-end check opens: ORRELIN_FIXTURE_MAP names the file.
TEST_CASE("The two-curve fixture map", "[.fixture]")
{
    const char* path = getenv("ORRELIN_FIXTURE_MAP");
    REQUIRE(path);
    DocFixture f;
    InstallDrawableHost();
    AddFixtureCurves(f.doc->m_layers.GetLastLayer()->GetObjectList());
    REQUIRE(f.doc->OnSaveDocument(path));
}
