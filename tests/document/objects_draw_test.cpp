/*
 * Builds map objects in an ObjectFixture list and checks what drawing them produces. One test
 * saves and reloads a mixed list, paints it on a ZvcCanvas and compares the inked pixels with the
 * objects' rectangles. The others draw areas into a RecordingGDC, which poses as an export context
 * and turns the calls it overrides into short strings. Those strings are compared as one vector,
 * so order, count and text must match together.
 */
#include <catch2/catch.hpp>
#include "DocTestSupport.h"
#include "core/objects/IdLabel.h"
#include "ObjectFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "tests/support/ZvcCanvas.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/point.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "core/services/AppSettings.h"
#include <string>
#include <vector>

namespace {

const int kSize = 400;

// Inked pixels of a rectangle that holds its right and bottom edges, as object rectangles do.
int InkedWithin(const ZvcCanvas& canvas, const RECT& r)
{
    // Inked takes the usual RECT whose right and bottom lie outside, hence the + 1. A rectangle
    // with left equal to right and top equal to bottom still covers one pixel here, where a plain
    // RECT would cover none.
    return canvas.Inked(RECT{r.left, r.top, r.right + 1, r.bottom + 1});
}

} // namespace

TEST_CASE("A map of every drawable kind saves, loads and draws where its rectangles say", "[draw]")
{
    ObjectFixture f;
    const LINEBUNDLE line = {RGB(0, 0, 255), 0, 10, 0};
    const FILLBUNDLE fill = {RGB(0, 160, 0), RGB(255, 255, 255), 2, -2, 1.0f};
    CreateArea(&f.list, 0, ObjectFixture::Vertices({{20, 20}, {120, 20}, {120, 120}, {20, 120}, {20, 20}}), 5, NULL,
               1, &line, &fill, 3);
    const LINEENDSTYLE ends = {0, 0, 1.0};
    CreateCurve(&f.list, ObjectFixture::Vertices({{200, 40}, {360, 40}, {360, 100}}), 3, &line, &ends, 3);
    const SymbolSpec symbol = {-1, 0, 60.0, RGB(255, 0, 0), 0, RGB(0, 0, 0)};
    const tagGPOINT at = {80, 260};
    DL_Point* point = CreatePoint(&f.list, &at, &symbol, 0.0, 3, 0, DBL_MAX);
    FONTBUNDLE font = {};
    font.attrib = 0xD;
    font.height = 6;
    const tagGPOINT textAt = {280, 260};
    CreateText(&f.list, DO_TEXT, &textAt, 0.0, &font, "Map", 0, 1);
    f.doc->m_defFont = font;
    CString pid("P");
    SetIDLabelText(NULL, point, &pid, TRUE, FALSE);
    // Move the label clear of its point.
    DL_Text* label = static_cast<DL_Text*>(point->GetPIDLabel());
    // The anchor is written directly, so Recalc has to follow to bring the label in line with it.
    // At y = 340 the label sits 80 below its point at y = 260.
    label->m_anchor.y = 340;
    label->Recalc(FALSE, TRUE, FALSE, TRUE, TRUE);

    Bytes bytes = StoreBytes([&](CArchive& ar) { f.list.Serialize(ar, FALSE); });
    DisplayList loaded;
    LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar, FALSE); });
    // Four objects were created by hand; the fifth is the point's ID label, which is saved as an
    // object of its own.
    REQUIRE(loaded.GetCount() == 5);
    loaded.m_dwShowMask = 0xFFFF;

    ZvcCanvas canvas(kSize, kSize);
    const RECT everything = {0, 0, kSize, kSize};
    REQUIRE(DisplayList::DrawObjects(&canvas.gdc, &loaded, &everything, FALSE, FALSE));
    RECT all;
    // The union starts from a reset rectangle and grows by one object at a time, so it holds them
    // all only after the loop.
    ResetBoundsRect(&all);
    for (POSITION pos = loaded.GetHeadPosition(); pos;) {
        DisplayObject* object = loaded.GetNextObject(pos);
        CString name;
        object->GetTypeName(&name);
        INFO((LPCSTR)name);
        CHECK(InkedWithin(canvas, object->m_rect) > 0);
        IncludeRect(&all, &object->m_rect);
    }
    // Nothing outside the objects' rectangles: below and right of them all.
    CHECK(InkedWithin(canvas, RECT{0, all.bottom + 2, kSize - 1, kSize - 1}) == 0);
    CHECK(InkedWithin(canvas, RECT{all.right + 2, 0, kSize - 1, kSize - 1}) == 0);
    // The gap between the area and the curve stays white.
    CHECK(InkedWithin(canvas, RECT{130, 20, 190, 120}) == 0);
}

namespace {

// Records what reaches an export context, in order.
class RecordingGDC : public zvc::ZvcDC
{
public:
    // The base class gets a real screen context to work with, while GetGDCType reports an export
    // context so that drawing code takes its export path.
    RecordingGDC() : zvc::ZvcDC(ImaCreateScreenGDC(NULL, 0, 0)) {}
    int GetGDCType() const override { return IMA_GDC_EXPORT; }
    BOOL Metadata(int code, const void* record) override
    {
        // The record is taken to be an IMAMETAREC and its text is copied at once, so nothing
        // points into it after the call. Code 0 with value 0 and text P-1 becomes "meta 0 0 P-1".
        const IMAMETAREC* r = static_cast<const IMAMETAREC*>(record);
        calls.push_back("meta " + std::to_string(code) + " " + std::to_string(r->value) + " " + r->text);
        return TRUE;
    }
    BOOL Polygon(const tagGPOINT*, int count) override
    {
        // The line style is read at the moment of the call, which shows whether the outline was
        // left to separate Polyline calls.
        calls.push_back("polygon " + std::to_string(count) + (GetLineStyle() == zvc::ZVC_LS_NULL ? " unlined" : ""));
        return TRUE;
    }
    BOOL Polyline(const tagGPOINT* points, int count) override
    {
        // The first x identifies where a run starts; points[0] is read without a check, so count
        // must be at least 1.
        calls.push_back("polyline " + std::to_string(count) + " from " + std::to_string((int)points[0].x));
        return TRUE;
    }
    BOOL PolyPolygon(const tagGPOINT*, const UINT* counts, int contours) override
    {
        std::string text = "polypolygon";
        for (int i = 0; i < contours; ++i)
            text += " " + std::to_string(counts[i]);
        calls.push_back(text);
        return TRUE;
    }
    std::vector<std::string> calls;
};

// A closed outline whose x equals the point's index, so a recorded start x tells which vertex a
// run began with. The last point repeats the first, and n must be at least 1. The block comes from
// MemAlloc, and the test passes it to CreateArea without freeing it.
tagGPOINT* Zigzag(UINT n)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    for (UINT i = 0; i + 1 < n; ++i)
        v[i] = tagGPOINT{(double)i, (double)(i % 2) * 10};
    v[n - 1] = v[0];
    return v;
}

} // namespace

TEST_CASE("Export contexts receive the ID texts before the object", "[draw]")
{
    ObjectFixture f;
    const LINEBUNDLE line = {0, 0, 10, 0};
    const FILLBUNDLE fill = {0, 0, 2, -2, 1.0f};
    DL_Area* area = CreateArea(&f.list, 0, ObjectFixture::Vertices({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 4, NULL, 1,
                               &line, &fill, 3);
    CString pid("P-1"), sid("S-1");
    // The first flag picks the label: TRUE sets the PID, FALSE the SID. They come out as metadata
    // codes 0 and 1, both before the polygon.
    SetIDLabelText(NULL, area, &pid, TRUE, FALSE);
    SetIDLabelText(NULL, area, &sid, FALSE, FALSE);
    RecordingGDC dc;
    area->Draw(&dc);
    CHECK(dc.calls == std::vector<std::string>{"meta 0 0 P-1", "meta 1 0 S-1", "polygon 4"});
}

TEST_CASE("Long outlines on the Windows 9x family are drawn in runs", "[draw]")
{
    ObjectFixture f;
    // The platform is a setting shared beyond this test, so it is kept here and put back at the
    // end. The checks in between are CHECK, which carries on after a failure, so a failed
    // comparison does not skip the restoring call.
    const WORD platform = CAppSettings::GetPlatform();
    const LINEBUNDLE line = {0, 0, 10, 0};
    const FILLBUNDLE fill = {0, 0, 2, -2, 1.0f};
    DL_Area* area = CreateArea(&f.list, 0, Zigzag(1261), 1261, NULL, 1, &line, &fill, 3);
    // Here 2 selects the 9x drawing and 1 the NT drawing, the reverse of the VER_PLATFORM
    // constants of Windows.
    CAppSettings::SetPlatform(2);
    RecordingGDC dc9x;
    area->Draw(&dc9x);
    // The fill goes out whole and without a line, then the outline follows in runs of up to 1260
    // points. The second run starts again at vertex 1259, the last of the first run, so the line
    // has no gap; it holds only vertices 1259 and 1260.
    CHECK(dc9x.calls == std::vector<std::string>{"polygon 1261 unlined", "polyline 1260 from 0", "polyline 2 from 1259"});
    CAppSettings::SetPlatform(1);
    RecordingGDC dcNT;
    area->Draw(&dcNT);
    CHECK(dcNT.calls == std::vector<std::string>{"polygon 1261"});
    CAppSettings::SetPlatform(platform);
}

TEST_CASE("Areas of many contours draw as one polygon with islands and lakes", "[draw]")
{
    ObjectFixture f;
    const LINEBUNDLE line = {0, 0, 0, 0};
    const FILLBUNDLE fill = {0, 0, 2, -2, 1.0f};
    for (UINT contours : {25u, 26u}) {
        const UINT n = contours * 4;
        tagGPOINT* v = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
        UINT* sizes = (UINT*)MemAlloc(contours * sizeof(UINT));
        std::string expected = "polypolygon";
        for (UINT c = 0; c < contours; ++c) {
            // Contours are 10 wide and start 20 apart, so neighbours never touch: contour 0 spans
            // 0 to 10, contour 1 spans 20 to 30.
            const double x = c * 20.0;
            v[c * 4] = {x, 0};
            v[c * 4 + 1] = {x + 10, 0};
            v[c * 4 + 2] = {x + 10, 10};
            v[c * 4 + 3] = {x, 0};
            sizes[c] = 4;
            expected += " 4";
        }
        // With more than one contour the sizes array is needed; the single-contour areas above
        // pass NULL for it.
        DL_Area* area = CreateArea(&f.list, 0, v, n, sizes, (WORD)contours, &line, &fill, 3);
        RecordingGDC dc;
        area->Draw(&dc);
        CHECK(dc.calls == std::vector<std::string>{expected});
    }
}

TEST_CASE("Export metadata names the layer of the object", "[draw]")
{
    ObjectFixture f;
    // The drawing code asks the shell for layer names, so the fixture's hook has to be set before
    // an area is drawn.
    f.shell.getLayerName = [](PlotLayer* layer) -> const char* { return layer->GetName(); };
    LayerList layers;
    // A new list already holds one layer. Adding the second at the tail makes the head the bottom
    // layer and the tail the top one.
    REQUIRE(layers.GetCount() == 1);
    PlotLayer* top = new PlotLayer;
    top->SetName("Top");
    top->SetLayerList(&layers);
    layers.AddTail(top);
    PlotLayer* bottom = (PlotLayer*)layers.GetHead();
    const LINEBUNDLE line = {0, 0, 10, 0};
    const FILLBUNDLE fill = {0, 0, 2, -2, 1.0f};
    for (PlotLayer* layer : {bottom, top}) {
        // The area goes into the layer's own object list, which is what ties it to that layer's
        // name.
        DL_Area* area = CreateArea(layer->GetObjectList(), 0,
                                   ObjectFixture::Vertices({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 4, NULL, 1, &line,
                                   &fill, 3);
        RecordingGDC dc;
        area->Draw(&dc);
        const std::string name = (LPCSTR)layer->GetName();
        // Exported layer numbers count from the tail of the list: the top layer is 0 and the head,
        // with two layers, is 1.
        const std::string index = layer == top ? "0" : "1";
        CHECK(dc.calls == std::vector<std::string>{"meta 8 " + index + " " + name, "meta 2 0 " + name, "polygon 4"});
    }
}
