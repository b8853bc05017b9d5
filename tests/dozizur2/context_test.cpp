/*
 * Exercises the drawing contexts from creation to output: which type each creator yields, which
 * arguments it refuses, and what a recording holds once it is closed. The recording tests draw
 * through a CGDC, close its handle into a metafile, clear the handle in the wrapper, and then play
 * the metafile onto a Canvas or walk through its records. Results are judged by pixels or raw
 * bytes, so they depend on what was really drawn or stored and not only on return values.
 */
#include <catch2/catch.hpp>
#include <string>
#include <vector>
#include "Canvas.h"

namespace {

// The shapes stay within 100 by 50 pixels, and the ellipse covers (35, 25), the pixel that the
// playback comparison probes.
void DrawShapes(CGDC& g)
{
    g.SetFillColor(RGB(255, 0, 0));
    g.SetLineColor(RGB(0, 0, 255));
    g.Ellipse(tagGRECT{10, 10, 60, 40});
    const tagGPOINT tri[3] = {{70, 10}, {95, 45}, {70, 45}};
    g.SetFillColor(RGB(0, 128, 0));
    g.Polygon(tri, 3);
}

void DrawTexts(CGDC& g)
{
    g.SetTextHeight(30);
    g.SetTextColor(RGB(0, 0, 0));
    // A turn about (20, 45).
    const tagGMAT2 turn = {0.8, -0.6, 0.6, 0.8, 20 - 16 - 27, 45 + 12 - 36};
    g.PushCTM();
    g.SetCTM(turn, 1);
    g.TextOutA(tagGPOINT{20, 45}, "Ab");
    g.PopCTM();
}

int CALLBACK CollectComments(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM param)
{
    if (rec->iType == EMR_GDICOMMENT) {
        const EMRGDICOMMENT* c = reinterpret_cast<const EMRGDICOMMENT*>(rec);
        auto* out = reinterpret_cast<std::vector<std::string>*>(param);
        // Built with an explicit length because the data contains zero bytes, which would
        // otherwise end the string early.
        out->emplace_back(reinterpret_cast<const char*>(c->Data), c->cbData);
    }
    // A zero would stop the enumeration at this record.
    return 1;
}

} // namespace

TEST_CASE("creators refuse bad arguments")
{
    CHECK(ImaCreateWindowGDC(nullptr, 0, 0) == nullptr);
    CHECK(ImaCreateScreenGDC(nullptr, -1, 0) == nullptr);
    CHECK(ImaCreateWmfGDC(-1, nullptr) == nullptr);
    CHECK(ImaCreateEmfGDC(-1, nullptr, nullptr, nullptr, 0) == nullptr);
    CHECK(ImaCreateCompatibleGDC(nullptr, 0, 0) == nullptr);
    CHECK(ImaCreateNamedGDC(nullptr, nullptr, 0, 0) == nullptr);
    // Supplies a valid DC, so the type is the only bad argument; 0 and 7 lie just outside the
    // accepted 1 to 6.
    Canvas c(4, 4);
    CHECK(ImaCreateHdcGDC(c.dc, 0, 0, 0) == nullptr);
    CHECK(ImaCreateHdcGDC(c.dc, 7, 0, 0) == nullptr);
    CHECK(ImaCloseMetafileGDC(c.gdc.GetHGDC()) == nullptr);  // not a recording
}

TEST_CASE("context types of the creators")
{
    CGDC screen(ImaCreateScreenGDC(nullptr, 0, 0));
    CHECK(screen.GetGDCType() == IMA_GDC_WINDOW);
    CHECK(screen.GetOutputCaps(LOGPIXELSX) == 96);
    CGDC compat(ImaCreateCompatibleGDC(screen.GetHGDC(), 0, 0));
    CHECK(compat.GetGDCType() == IMA_GDC_MEMORY);
    CGDC named(ImaCreateNamedGDC(nullptr, "DISPLAY", 0, 0));
    CHECK(named.GetGDCType() == IMA_GDC_WINDOW);
    CGDC wmf(ImaCreateWmfGDC(0, nullptr));
    CHECK(wmf.GetGDCType() == IMA_GDC_VECTOR);
    CGDC emf(ImaCreateEmfGDC(0, nullptr, nullptr, nullptr, 0));
    CHECK(emf.GetGDCType() == IMA_GDC_VECTOR2);
    // The export flag changes the context type, while the objects-only flag shows up as a
    // capability.
    CGDC exportEmf(ImaCreateEmfGDC(0, nullptr, nullptr, nullptr, IMA_EMF_EXPORT | IMA_EMF_OBJECTS_ONLY));
    CHECK(exportEmf.GetGDCType() == IMA_GDC_EXPORT);
    CHECK(exportEmf.GetOutputCaps(IMA_CAPS_OBJECTS_ONLY) == 1);
    CHECK(emf.GetOutputCaps(IMA_CAPS_OBJECTS_ONLY) == 0);
    for (int type = 1; type <= 6; ++type) {
        Canvas c(4, 4, type);
        CHECK(c.gdc.GetGDCType() == type);
    }
}

TEST_CASE("the screen context for no window measures text and shows nothing")
{
    CGDC screen(ImaCreateScreenGDC(nullptr, 0, 0));
    // Drawing goes to a memory DC, so the rectangle succeeds without touching the display.
    CHECK(GetObjectType(screen.GetAssociatedDC()) == OBJ_MEMDC);
    CHECK(screen.Rectangle(tagGRECT{0, 0, 50, 50}));
    screen.SetTextHeight(20);
    tagGPOINT size;
    REQUIRE(screen.GetTextExtent("Hello", size));
    CHECK(size.x > 20);
    CHECK(size.y >= 20);
}

// Differing pixels between drawing directly and playing back a recording of the drawing.
static int PlaybackDifference(void (*draw)(CGDC&))
{
    Canvas direct(100, 50);
    draw(direct.gdc);

    // The picture frame is the canvas, in 0.01 mm of the reference device.
    HDC ref = GetDC(nullptr);
    // HORZSIZE is in millimetres, so times 100 it is the device width in 0.01 mm. On a device 500
    // mm and 2000 pixels wide, 100 pixels become 100 * 50000 / 2000 = 2500, or 25 mm.
    const RECT frame = {0, 0, MulDiv(100, GetDeviceCaps(ref, HORZSIZE) * 100, GetDeviceCaps(ref, HORZRES)),
                        MulDiv(50, GetDeviceCaps(ref, VERTSIZE) * 100, GetDeviceCaps(ref, VERTRES))};
    CGDC rec(ImaCreateEmfGDC(0, ref, &frame, nullptr, 0));
    REQUIRE(rec.GetHGDC());
    draw(rec);
    // Closing ends the recording and uses up the handle, so the wrapper must let go of it. The
    // reference DC is released only after that.
    HENHMETAFILE emf = HENHMETAFILE(ImaCloseMetafileGDC(rec.GetHGDC()));
    rec.SetHGDC(nullptr);
    ReleaseDC(nullptr, ref);
    REQUIRE(emf);

    Canvas played(100, 50);
    REQUIRE(played.gdc.WinEnhMetafile(tagGRECT{0, 0, 100, 50}, emf));
    DeleteEnhMetaFile(emf);
    // Two blank canvases would also agree in every pixel, so this makes sure something was drawn.
    CHECK(played.Pixel(35, 25) != RGB(255, 255, 255));
    int differ = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            differ += direct.Pixel(x, y) != played.Pixel(x, y);
    return differ;
}

TEST_CASE("a recorded enhanced metafile plays back to the same pixels")
{
    CHECK(PlaybackDifference(DrawShapes) == 0);
    // Turned glyphs may differ in a few smoothed edge pixels.
    CHECK(PlaybackDifference([](CGDC& g) { DrawShapes(g); DrawTexts(g); }) <= 8);
}

TEST_CASE("export contexts record metadata as comments; others accept and ignore it")
{
    CGDC exp(ImaCreateEmfGDC(0, nullptr, nullptr, nullptr, IMA_EMF_EXPORT));
    const IMAMETAREC pid = {0, "PID-17"};
    const IMAMETAREC layer = {3, "Counties"};
    REQUIRE(exp.Metadata(IMA_META_PID, &pid));
    REQUIRE(exp.Metadata(IMA_META_LAYER, &layer));
    BYTE projection[IMA_PROJDATA_SIZE] = {7};
    REQUIRE(exp.Metadata(IMA_META_PROJECTION, projection));
    IMADATUMREC datum = {-2, {9}};
    REQUIRE(exp.Metadata(IMA_META_DATUM, &datum));
    CHECK_FALSE(exp.Metadata(4, &pid));
    CHECK_FALSE(exp.Metadata(IMA_META_PID, nullptr));
    exp.Rectangle(tagGRECT{0, 0, 10, 10});
    HENHMETAFILE emf = HENHMETAFILE(ImaCloseMetafileGDC(exp.GetHGDC()));
    exp.SetHGDC(nullptr);
    REQUIRE(emf);
    std::vector<std::string> comments;
    EnumEnhMetaFile(nullptr, emf, CollectComments, &comments, nullptr);
    DeleteEnhMetaFile(emf);
    // Only the four accepted calls left a comment, in the order they were made; the unknown kind
    // and the null record added nothing.
    REQUIRE(comments.size() == 4);
    CHECK(comments[2].size() == 8 + IMA_PROJDATA_SIZE);
    CHECK(comments[2][8] == 7);
    CHECK(comments[3].size() == 8 + 4 + IMA_DATUM_SIZE);
    CHECK(comments[3].substr(8, 5) == std::string("\xFE\xFF\xFF\xFF\x09", 5));
    // Each comment starts with four letters and a 32-bit number that depends on the kind, 0 here
    // and 8 for the layer. The record's own integer follows, lowest byte first, then the text with
    // its closing zero: 4 + 4 + 4 + 6 bytes and one more.
    CHECK(comments[0] == std::string("ORMD\0\0\0\0\0\0\0\0PID-17", 18) + '\0');
    CHECK(comments[1].substr(0, 8) == std::string("ORMD\x08\0\0\0", 8));
    CHECK(comments[1].substr(8, 4) == std::string("\x03\0\0\0", 4));
    CHECK(comments[1].substr(12) == std::string("Counties") + '\0');

    Canvas c(4, 4);
    CHECK(c.gdc.Metadata(IMA_META_PID, &pid));
}

TEST_CASE("a Windows metafile recording closes to a playable metafile")
{
    CGDC wmf(ImaCreateWmfGDC(0, nullptr));
    wmf.SetFillColor(RGB(255, 0, 0));
    // Without an outline the rectangle leaves only its red fill.
    wmf.SetLineStyle(PS_NULL);
    REQUIRE(wmf.Rectangle(tagGRECT{0, 0, 100, 100}));
    wmf.SetTextHeight(10);
    CHECK(wmf.TextOutA(tagGPOINT{5, 50}, "W"));
    HMETAFILE mf = HMETAFILE(ImaCloseMetafileGDC(wmf.GetHGDC()));
    wmf.SetHGDC(nullptr);
    REQUIRE(mf);
    Canvas c(40, 40);
    REQUIRE(c.gdc.WinMetafile(tagGRECT{0, 0, 40, 40}, mf));
    DeleteMetaFile(mf);
    // The 100-unit square shrinks to 40 pixels, which puts the text's start near (2, 20). This
    // pixel lies well above it and must show plain fill.
    CHECK(c.Pixel(20, 5) == RGB(255, 0, 0));
}
