// Pictures played through the bounded player: the pixels and the context's state of the
// system's players for sound pictures, and at once without the shapes of a damaged one.
#include <catch2/catch.hpp>
#include <chrono>
#include <cstring>
#include <functional>
#include "Canvas.h"
#include "libs/dozizur2/MetafilePlay.h"

namespace {

// Shapes of every kind the player looks at, with pens, brushes, text and a clip.
void DrawSample(HDC dc)
{
    HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 200));
    HBRUSH brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 150, 0));
    // The objects that were selected before are kept, because the pen and brush made here have to
    // be out of the context before they are deleted.
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Ellipse(dc, 5, 5, 60, 40);
    RoundRect(dc, 70, 5, 120, 45, 12, 12);
    Arc(dc, 5, 50, 55, 90, 5, 70, 55, 70);
    Pie(dc, 60, 50, 110, 95, 110, 70, 60, 70);
    Chord(dc, 5, 95, 60, 140, 5, 120, 60, 110);
    const POINT polygon[] = {{70, 100}, {120, 110}, {100, 140}, {75, 135}};
    Polygon(dc, polygon, 4);
    const POINT lines[] = {{125, 5}, {150, 30}, {130, 60}};
    Polyline(dc, lines, 3);
    const POINT rings[] = {{125, 70}, {155, 70}, {155, 100}, {125, 100}, {132, 77}, {148, 77}, {148, 93}};
    // The seven points form a square of four corners and a triangle of three inside it.
    const INT counts[] = {4, 3};
    PolyPolygon(dc, rings, counts, 2);
    MoveToEx(dc, 125, 110, NULL);
    LineTo(dc, 155, 140);
    // The clip comes after the shapes, since it would cut off those right of x = 100. The text
    // that follows is what shows whether a player applies it.
    IntersectClipRect(dc, 0, 0, 100, 150);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 40, 140, "Clip", 4);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

HENHMETAFILE RecordEnhanced(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    // The picture is complete only once its context is closed, and closing also ends the context.
    // The caller owns the returned handle and deletes it.
    draw(dc);
    return CloseEnhMetaFile(dc);
}

HMETAFILE RecordWindows(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateMetaFileA(NULL);
    draw(dc);
    return CloseMetaFile(dc);
}

// The picture played into a fresh canvas by play; its pixels.
std::vector<COLORREF> Played(const std::function<void(HDC)>& play)
{
    Canvas c(160, 150);
    play(c.dc);
    std::vector<COLORREF> pixels;
    // The pixels are stored row by row, so (x, y) is found at y * 160 + x. The tests below use
    // this to probe single points.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 160; ++x)
            pixels.push_back(c.Pixel(x, y));
    return pixels;
}

double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    // The work runs exactly once, so a caller can collect a result in it as well as measure it.
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST_CASE("a sound picture plays to the system players' pixels and state")
{
    const RECT target = {0, 0, 160, 150};
    HENHMETAFILE emf = RecordEnhanced(DrawSample);
    REQUIRE(emf);
    const std::vector<COLORREF> system = Played([&](HDC dc) { PlayEnhMetaFile(dc, emf, &target); });
    // More than a tenth of the 24,000 pixels must be inked. Otherwise two blank canvases would
    // pass the comparison below.
    CHECK(std::count(system.begin(), system.end(), RGB(255, 255, 255)) < (long)system.size() * 9 / 10);
    CHECK(Played([&](HDC dc) { CHECK(ima::PlayEnhancedMetafile(dc, emf, &target)); }) == system);
    DeleteEnhMetaFile(emf);

    HMETAFILE wmf = RecordWindows(DrawSample);
    REQUIRE(wmf);
    // What the context holds afterwards: its pen, brush and clip box.
    struct State {
        HGDIOBJ pen, brush;
        RECT clip;
        bool operator==(const State& o) const
        {
            // Pen and brush are compared as handles, so an equal-looking copy doesn't count as the
            // same object. The clip boxes are compared by their values.
            return pen == o.pen && brush == o.brush && EqualRect(&clip, &o.clip);
        }
    };
    const auto playWindows = [&](bool bounded, State& after) {
        return Played([&](HDC dc) {
            // The context gets a clip of its own before the play, and the picture narrows the clip
            // further while it runs. The clip box read afterwards shows what each player leaves to
            // its caller.
            IntersectClipRect(dc, 2, 2, 150, 148);
            if (bounded)
                CHECK(ima::PlayWindowsMetafile(dc, wmf));
            else
                PlayMetaFile(dc, wmf);
            // The state is read inside the callback, while the canvas and its device still exist.
            after = {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), {}};
            GetClipBox(dc, &after.clip);
        });
    };
    State systemState, boundedState;
    const std::vector<COLORREF> windows = playWindows(false, systemState);
    CHECK(std::count(windows.begin(), windows.end(), RGB(255, 255, 255)) < (long)windows.size() * 9 / 10);
    CHECK(playWindows(true, boundedState) == windows);
    CHECK(boundedState == systemState);
    DeleteMetaFile(wmf);
}

TEST_CASE("a damaged picture's far shapes are left out at once, its other shapes drawn")
{
    // This black square is recorded after the damaged shape. Finding it in the result proves that
    // the player went on to the following records and didn't stop at the bad one.
    const auto square = [](HDC dc) {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 10, 10, 30, 30);
    };
    struct Case {
        const char* name;
        std::function<void(HDC)> shape;
    } cases[] = {
        {"an ellipse", [](HDC dc) { Ellipse(dc, -1000000000, -1000000000, 1000000000, 1000000000); }},
        {"a rounded rectangle", [](HDC dc) { RoundRect(dc, -5, -900000000, 50, 900000000, 40, 40); }},
        {"a pie", [](HDC dc) { Pie(dc, -900000000, -5, 900000000, 60, 0, 0, 10, 0); }},
        {"a polygon", [](HDC dc) {
             const POINT p[] = {{0, -900000000}, {40, 900000000}, {80, 0}};
             Polygon(dc, p, 3);
         }},
        {"a wide dashed line", [](HDC dc) {
             LOGBRUSH lb = {BS_SOLID, RGB(0, 0, 255), 0};
             HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 3, &lb, 0, NULL);
             HGDIOBJ old = SelectObject(dc, pen);
             MoveToEx(dc, -900000000, 50, NULL);
             LineTo(dc, 900000000, 60);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
    };
    // A frame of the target's size, so the picture plays one unit to a pixel and the far shapes
    // stay far.
    HDC screen = GetDC(NULL);
    // The frame is given in hundredths of a millimetre. On a screen 1920 pixels and 480 mm wide,
    // 160 pixels are 160 * 480 * 100 / 1920 = 4000, or 40 mm. Multiplying before dividing keeps
    // the fraction from being lost.
    const RECT frame = {0, 0, 160 * GetDeviceCaps(screen, HORZSIZE) * 100 / GetDeviceCaps(screen, HORZRES),
                        150 * GetDeviceCaps(screen, VERTSIZE) * 100 / GetDeviceCaps(screen, VERTRES)};
    ReleaseDC(NULL, screen);
    const RECT target = {0, 0, 160, 150};
    for (const Case& c : cases) {
        INFO(c.name);
        HDC dc = CreateEnhMetaFileA(NULL, NULL, &frame, NULL);
        c.shape(dc);
        square(dc);
        HENHMETAFILE emf = CloseEnhMetaFile(dc);
        REQUIRE(emf);
        std::vector<COLORREF> pixels;
        CHECK(Seconds([&] { pixels = Played([&](HDC dc) { ima::PlayEnhancedMetafile(dc, emf, &target); }); }) < 0.5);
        DeleteEnhMetaFile(emf);
        // The point (20, 20) is the middle of the square, which spans 10 to 30 in both directions.
        CHECK(pixels[20 * 160 + 20] == RGB(0, 0, 0));
    }

    // A Windows metafile's ellipse scaled far by the context's mapping.
    HMETAFILE wmf = RecordWindows([](HDC dc) {
        // Coordinates in a Windows metafile's records have 16 bits, so the ellipse can't be far
        // off by its numbers alone. With 20 pixels to a unit, 30,000 becomes 600,000 pixels.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1, 1, NULL);
        Ellipse(dc, -30000, -30000, 30000, 30000);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, 1, 1);
    });
    REQUIRE(wmf);
    std::vector<COLORREF> scaled;
    CHECK(Seconds([&] {
              scaled = Played([&](HDC dc) {
                  // The mode has to be set before the extent, which GDI would otherwise ignore,
                  // and both before the play, since the picture itself sets just the window
                  // extent.
                  SetMapMode(dc, MM_ANISOTROPIC);
                  SetViewportExtEx(dc, 20, 20, NULL);
                  ima::PlayWindowsMetafile(dc, wmf);
              });
          }) < 0.5);
    DeleteMetaFile(wmf);
    // The unit square stands 20 pixels wide at the origin.
    CHECK(scaled[5 * 160 + 5] == RGB(0, 0, 0));
}

TEST_CASE("a picture's record whose size does not fit it ends the play")
{
    HMETAFILE wmf = RecordWindows([](HDC dc) {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 0, 0, 40, 40);
        Rectangle(dc, 50, 50, 90, 90);
    });
    REQUIRE(wmf);
    std::vector<BYTE> bits(GetMetaFileBitsEx(wmf, 0, NULL));
    GetMetaFileBitsEx(wmf, (UINT)bits.size(), bits.data());
    DeleteMetaFile(wmf);
    // The records: header (18 bytes), then the brush selection and the two rectangles; the
    // second rectangle's size is made 0.
    size_t at = 18, second = 0;
    // The walk starts behind the header and moves on by each record's own size, which counts
    // 16-bit words and is doubled to get bytes.
    for (int record = 0; at + 6 <= bits.size(); ++record) {
        DWORD words;
        memcpy(&words, &bits[at], 4);
        WORD function;
        memcpy(&function, &bits[at + 4], 2);
        // The counter goes up for rectangle records alone, because the second condition isn't
        // evaluated for others. The walk stops at the second rectangle, with its position still in
        // at.
        if (function == META_RECTANGLE && ++second == 2) {
            // With a size of 0 there is no way to the next record. A player that trusted it would
            // read the same record again and again.
            memset(&bits[at], 0, 4);
            break;
        }
        at += 2 * words;
    }
    REQUIRE(second == 2);
    HMETAFILE damaged = SetMetaFileBitsEx((UINT)bits.size(), bits.data());
    REQUIRE(damaged);
    std::vector<COLORREF> pixels;
    // The play still reports success, though it ended early. The time limit catches a player that
    // doesn't get past the damaged record.
    CHECK(Seconds([&] { pixels = Played([&](HDC dc) { CHECK(ima::PlayWindowsMetafile(dc, damaged)); }); }) < 0.5);
    DeleteMetaFile(damaged);
    CHECK(pixels[20 * 160 + 20] == RGB(0, 0, 0));
    // The damaged record is itself left out: (70, 70) is in the middle of the second rectangle and
    // must stay white, while the first one was drawn before the play ended.
    CHECK(pixels[70 * 160 + 70] == RGB(255, 255, 255));
}
