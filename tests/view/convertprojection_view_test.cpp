// A map shown in a view converted from longitude/latitude to UTM and back: the converted map is
// refitted onto the page, and undo brings back the first picture pixel for pixel.
#include <catch2/catch.hpp>
#include "MapViewFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/ConvertProjection.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/ThematicBlock.h"
#include "document/UNITS.h"
#include "view/CurrentDocGuard.h"
#include <vector>

namespace {

const LINEBUNDLE kNoLine = {RGB(0, 0, 0), 0, 0, 0};
// FillBox looks for this exact value, so nothing else in the view may be painted in it.
const COLORREF kFill = RGB(0, 128, 255);

// A filled longitude/latitude rectangle.
void AddLonLatBox(CPlotDoc* doc, double lon, double lat, double width, double height)
{
    CPlotDocPin pin(doc);
    InstallDrawableHost();
    const FILLBUNDLE fill = {kFill, RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};
    const tagGPOINT corners[5] = {
        {lon, lat}, {lon + width, lat}, {lon + width, lat + height}, {lon, lat + height}, {lon, lat}};
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    // The corners are turned into page coordinates once, at this point, so the projection and both
    // limit rectangles have to be set before a box is added.
    MapToPageGPoints(corners, v, 5);
    REQUIRE(CreateArea(doc->m_layers.m_pCurrent->GetObjectList(), 0, v, 5, NULL, 1, &kNoLine, &fill, 1) != NULL);
}

// The view's client area as painted now.
struct Picture {
    std::vector<COLORREF> pixels;
    int width = 0, height = 0;
    // The box of the pixels in the fill colour; empty when there are none.
    RECT FillBox() const
    {
        // The box starts inside out, so the first match sets all four sides. Without a match right
        // stays -1, which the right > left checks reject. The sides are inclusive: one matching
        // pixel gives left == right.
        RECT box = {width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (pixels[(size_t)y * width + x] == kFill) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x);
                    box.bottom = std::max<LONG>(box.bottom, y);
                }
        return box;
    }
};

Picture Paint(MapViewFixture& f)
{
    ::InvalidateRect(f.hwnd, NULL, TRUE);
    ::UpdateWindow(f.hwnd);
    DrainMessages();
    Picture p;
    const CPoint size = f.Client();
    p.width = size.x;
    p.height = size.y;
    HDC window = GetDC(f.hwnd);
    HDC memory = CreateCompatibleDC(window);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    // A negative height makes the rows run top down, so y * width + x is the pixel at (x, y).
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, so the loop below can read the bitmap as one array.
    info.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, p.width, p.height, window, 0, 0, SRCCOPY);
    // GDI may batch the copy, which has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const DWORD* row = (const DWORD*)bits;
    for (int i = 0; i < p.width * p.height; ++i) {
        const DWORD c = row[i];
        // The DIB holds 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so red and blue change places:
        // kFill is read as 0x000080FF and stored as 0x00FF8000.
        p.pixels.push_back(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(f.hwnd, window);
    return p;
}

// Where the page's centre is shown.
POINT PageCentre(MapViewFixture& f)
{
    const RECT& page = f.doc->m_rcPage;
    POINT c = {(page.left + page.right) / 2, (page.top + page.bottom) / 2};
    f.view->ClientLPtoDP(&c, 1);
    return c;
}

} // namespace

TEST_CASE("A map in a view converted to UTM and back is refitted, and undo restores the first picture")
{
    MapViewFixture f(400, 300);
    CCurrentDocGuard guard(f.doc, f.view);
    CPlotDoc& doc = *f.doc;
    MapSettings& s = doc.m_mapSettings;
    s.projection.m_params.type = ZVProj::PROJTYPE_LATLON;
    // The limits cover a strip west of the boxes, so that the first picture is off centre.
    s.world.SetRect(-130, 50, -114, 38);
    // World and page have the same 4:3 shape: 8000 / 16 and 6000 / 12 both give 500 page units per
    // degree.
    s.pageRef.SetRect(-4000, -3000, 4000, 3000);
    doc.SetLimitsValid();
    AddLonLatBox(&doc, -121, 44, 2, 2);
    // Together the boxes span -121 to -117, with their middle at -119, three degrees east of the
    // middle of the limits at -122.
    AddLonLatBox(&doc, -118, 41, 1, 3);
    f.view->SendMessage(WM_COMMAND, ID_ZOOM_TO_PAGE);
    const Picture first = Paint(f);
    const RECT before = first.FillBox();
    REQUIRE(before.right > before.left);

    CProjection utm;
    utm.m_params.type = ZVProj::PROJTYPE_UTM;
    // The central meridian of zone 10 is -123, so the boxes lie two to six degrees east of it and
    // their outlines change shape in UTM.
    utm.SetUTMZone(10);
    BYTE applyDatum = FALSE;
    REQUIRE(ConvertMapProjection(&utm, &applyDatum));
    const Picture converted = Paint(f);
    const RECT after = converted.FillBox();
    REQUIRE(after.right > after.left);
    CHECK(converted.pixels != first.pixels);
    // Refitted: the converted objects fill the page about its centre.
    const POINT centre = PageCentre(f);
    // Two pixels of slack cover the rounding of both integer midpoints and of the painted edges.
    CHECK(std::abs((after.left + after.right) / 2 - centre.x) <= 2);
    CHECK(std::abs((after.top + after.bottom) / 2 - centre.y) <= 2);
    CHECK((after.right - after.left) > (before.right - before.left));

    CProjection lonLat;
    lonLat.m_params.type = ZVProj::PROJTYPE_LATLON;
    REQUIRE(ConvertMapProjection(&lonLat, &applyDatum));
    const Picture back = Paint(f);
    const RECT backBox = back.FillBox();
    CHECK(std::abs((backBox.left + backBox.right) / 2 - centre.x) <= 2);

    // One undo for each conversion, the later one first. Only after both must the pixels be
    // identical; the picture converted back is merely checked for its horizontal centre.
    REQUIRE(Undo());
    REQUIRE(Undo());
    CHECK(Paint(f).pixels == first.pixels);
}

namespace {

struct EnableProbe : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    // Neither TRUE nor FALSE, so both comparisons fail if no handler calls Enable.
    BOOL enabled = -1;
};

BOOL ChooseUtm10(CProjection* projection, BYTE* applyDatum)
{
    projection->m_params.type = ZVProj::PROJTYPE_UTM;
    projection->SetUTMZone(10);
    *applyDatum = FALSE;
    return TRUE;
}

} // namespace

TEST_CASE("Convert Projection is enabled for a map with a projection outside prism layers, and runs the form")
{
    MapViewFixture f(400, 300);
    CCurrentDocGuard guard(f.doc, f.view);
    CPlotDoc& doc = *f.doc;
    // Sends the update request straight to the view and returns what its handler passed to Enable.
    // A new probe for each call keeps an earlier answer from being taken for the present one.
    auto enabled = [&] {
        EnableProbe probe;
        probe.m_nID = 1098;
        f.view->OnCmdMsg(1098, CN_UPDATE_COMMAND_UI, &probe, NULL);
        return probe.enabled;
    };
    doc.m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
    CHECK(enabled() == FALSE);
    doc.m_mapSettings.projection.m_params.type = ZVProj::PROJTYPE_LATLON;
    CHECK(enabled() == TRUE);
    doc.m_layers.m_pCurrent->m_wMapType = MAP_PRISM;
    CHECK(enabled() == FALSE);
    doc.m_layers.m_pCurrent->m_wMapType = MAP_BASE;

    doc.m_mapSettings.world.SetRect(-130, 50, -114, 38);
    doc.m_mapSettings.pageRef.SetRect(-4000, -3000, 4000, 3000);
    doc.SetLimitsValid();
    AddLonLatBox(&doc, -121, 44, 2, 2);
    SetMapProjectionForm(ChooseUtm10);
    // SendMessage returns only after the command has run, so the form can be taken out again on
    // the next line.
    f.view->SendMessage(WM_COMMAND, 1098);
    SetMapProjectionForm(NULL);
    CHECK(doc.m_mapSettings.projection.m_params.type == ZVProj::PROJTYPE_UTM);
    REQUIRE(Undo());
    CHECK(doc.m_mapSettings.projection.m_params.type == ZVProj::PROJTYPE_LATLON);
}
