// The metafile filter: enhanced metafiles drawn by GDI here, Windows metafiles converted first,
// with their pens, brushes, fonts, mapping modes and damaged records.
#include "tests/filters/FilterHarness.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace {

std::vector<uint8_t> Enhanced(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateEnhMetaFileA(NULL, NULL, NULL, NULL);
    REQUIRE(dc != NULL);
    draw(dc);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    REQUIRE(metafile != NULL);
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(metafile, 0, NULL));
    GetEnhMetaFileBits(metafile, (UINT)bytes.size(), bytes.data());
    DeleteEnhMetaFile(metafile);
    return bytes;
}

std::vector<uint8_t> Windows(const std::function<void(HDC)>& draw)
{
    HDC dc = CreateMetaFileA(NULL);
    REQUIRE(dc != NULL);
    draw(dc);
    HMETAFILE metafile = CloseMetaFile(dc);
    REQUIRE(metafile != NULL);
    std::vector<uint8_t> bytes(GetMetaFileBitsEx(metafile, 0, NULL));
    GetMetaFileBitsEx(metafile, (UINT)bytes.size(), bytes.data());
    DeleteMetaFile(metafile);
    return bytes;
}

std::vector<int> Types(const CollectedRun& run)
{
    std::vector<int> types;
    for (const BoundaryObject& o : run.objects)
        types.push_back(o.type);
    return types;
}

bool Same(const ImportColor& c, int blue, int green, int red)
{
    return c.blue == blue && c.green == green && c.red == red;
}

void DrawEveryKind(HDC dc)
{
    HPEN pen = CreatePen(PS_DASH, 3, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    const POINT triangle[3] = {{10, 10}, {50, 10}, {50, 40}};
    Polygon(dc, triangle, 3);
    const POINT line[3] = {{0, 0}, {20, 5}, {40, 0}};
    Polyline(dc, line, 3);
    SetBkMode(dc, TRANSPARENT);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 255, 0));
    SelectObject(dc, hatch);
    Rectangle(dc, 100, 100, 140, 120);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, 0, 100, 40, 130, 10, 8);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Ellipse(dc, 200, 200, 240, 220);
    Arc(dc, 0, 0, 40, 40, 40, 20, 20, 0);
    Pie(dc, 0, 0, 40, 40, 40, 20, 20, 0);
    SetArcDirection(dc, AD_CLOCKWISE);
    Chord(dc, 0, 0, 40, 40, 40, 20, 20, 0);
    HFONT font = CreateFontA(-20, 0, 900, 900, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 128, 0));
    SetBkColor(dc, RGB(1, 2, 3));
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    TextOutA(dc, 300, 50, "Hi{", 3);
    MoveToEx(dc, 5, 5, NULL);
    LineTo(dc, 15, 25);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(hatch);
    DeleteObject(brush);
    DeleteObject(pen);
}

} // namespace

TEST_CASE("Every drawing record becomes its record with the pen, brush and font it was drawn with", "[filters][mf]")
{
    FilterHarness filter("zvimf.dll");
    const std::vector<uint8_t> bytes = Enhanced(DrawEveryKind);
    CollectedRun run = filter.RunMemory(bytes);
    // The metafile stays beside the test program for "./run" to import.
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string beside = module;
    beside = beside.substr(0, beside.find_last_of("\\/") + 1) + "every_kind.emf";
    HANDLE file = CreateFileA(beside.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    CHECK(WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL));
    CloseHandle(file);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(run.hasHeader);
    CHECK((run.header.headerFlags & ZVI_HDR_EXTENTS) == 0);
    CHECK(run.ended);
    REQUIRE(Types(run) == std::vector<int>{ZVI_REC_AREA, ZVI_REC_CURVE, ZVI_REC_RECTANGLE, ZVI_REC_ROUNDRECT,
                                           ZVI_REC_ELLIPSE, ZVI_REC_ARC, ZVI_REC_PIE, ZVI_REC_CHORD, ZVI_REC_TEXT,
                                           ZVI_REC_CURVE});
    // Device units with y turned upwards.
    const BoundaryObject& area = run.objects[0];
    CHECK(PointText(area.points) == "10,-10 50,-10 50,-40");
    CHECK(area.partCounts == std::vector<int32_t>{3});
    CHECK(area.attributeFlags == (ZVI_ATTR_LINE | ZVI_ATTR_FILL));
    CHECK(Same(area.line.color, 0, 0, 255));
    CHECK(area.line.style == PS_DASH);
    CHECK(area.line.width == 3);
    CHECK(area.fill.kind == 1);
    CHECK(Same(area.fill.foreground, 255, 0, 0));
    CHECK(area.fill.mode == OPAQUE);

    const BoundaryObject& curve = run.objects[1];
    CHECK(PointText(curve.points) == "0,0 20,-5 40,0");
    CHECK(curve.attributeFlags == ZVI_ATTR_LINE);

    const BoundaryObject& rect = run.objects[2];
    CHECK(PointText(rect.points) == "100,-100 140,-120");
    CHECK(rect.fill.kind == 2 + HS_CROSS);
    CHECK(Same(rect.fill.foreground, 0, 255, 0));
    CHECK(rect.fill.mode == TRANSPARENT);

    const BoundaryObject& rounded = run.objects[3];
    CHECK(PointText(rounded.points) == "0,-100 40,-130");
    CHECK(run.radii[3] == 5);
    CHECK(rounded.fill.kind == 0);
    CHECK(rounded.line.style == PS_NULL);

    const BoundaryObject& ellipse = run.objects[4];
    CHECK(PointText(ellipse.points) == "200,-200 240,-220");
    CHECK(Same(ellipse.fill.foreground, 128, 128, 128));
    CHECK(Same(ellipse.line.color, 0, 0, 0));

    // Arcs keep their corners, start and end; a clockwise one has its ends swapped.
    CHECK(PointText(run.objects[5].points) == "0,0 40,-40 40,-20 20,0");
    CHECK(run.objects[5].attributeFlags == ZVI_ATTR_LINE);
    CHECK(PointText(run.objects[6].points) == "0,0 40,-40 40,-20 20,0");
    CHECK(run.objects[6].attributeFlags == (ZVI_ATTR_LINE | ZVI_ATTR_FILL));
    CHECK(PointText(run.objects[7].points) == "0,0 40,-40 20,0 40,-20");

    REQUIRE(run.texts.size() == 1);
    const CollectedText& text = run.texts[0];
    CHECK(text.text == "Hi{");
    CHECK(text.position.x == 300);
    CHECK(text.position.y == -50);
    CHECK(text.height == 20);
    CHECK(text.angle == Approx(M_PI / 2));
    CHECK(text.face == "Arial");
    CHECK(text.style == (7 | 0x10));
    CHECK(text.alignment == 0x0202);
    CHECK(text.attributeFlags == ZVI_ATTR_FILL);
    CHECK(Same(text.color, 0, 128, 0));
    CHECK(Same(text.background, 3, 2, 1));

    CHECK(PointText(run.objects[9].points) == "5,-5 15,-25");

    // Texts given as glyph indices have no characters to take.
    FilterHarness glyphs("zvimf.dll");
    CollectedRun indexed = glyphs.RunMemory(Enhanced([](HDC dc) {
        const WORD indices[2] = {36, 37};
        ExtTextOutW(dc, 10, 10, ETO_GLYPH_INDEX, NULL, (LPCWSTR)indices, 2, NULL);
        TextOutA(dc, 10, 30, "ok", 2);
    }));
    REQUIRE(indexed.texts.size() == 1);
    CHECK(indexed.texts[0].text == "ok");
}

TEST_CASE("Mapping modes, world transforms and saved states place the points on the device", "[filters][mf]")
{
    struct Case {
        const char* name;
        std::function<void(HDC)> setUp;
        const char* points;
    } cases[] = {
        {"anisotropic", [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 100, 100, NULL);
             SetViewportExtEx(dc, 200, -200, NULL);
             SetWindowOrgEx(dc, 10, 0, NULL);
             SetViewportOrgEx(dc, 0, 300, NULL);
         }, "0,-300 100,-200"},
        {"world transform", [](HDC dc) {
             SetGraphicsMode(dc, GM_ADVANCED);
             const XFORM x = {2, 0, 0, 1, 5, 7};
             SetWorldTransform(dc, &x);
         }, "25,-7 125,-57"},
        {"restored", [](HDC dc) {
             SaveDC(dc);
             SetViewportOrgEx(dc, 1000, 1000, NULL);
             RestoreDC(dc, -1);
         }, "10,0 60,-50"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        FilterHarness filter("zvimf.dll");
        CollectedRun run = filter.RunMemory(Enhanced([&](HDC dc) {
            c.setUp(dc);
            const POINT line[2] = {{10, 0}, {60, 50}};
            Polyline(dc, line, 2);
        }));
        REQUIRE(run.result == ZVI_RESULT_OK);
        REQUIRE(Types(run) == std::vector<int>{ZVI_REC_CURVE});
        CHECK(PointText(run.objects[0].points) == c.points);
    }
}

TEST_CASE("Windows metafiles, with or without the placeable header, are converted first", "[filters][mf]")
{
    std::vector<uint8_t> bytes = Windows([](HDC dc) {
        SetWindowExtEx(dc, 100, 100, NULL);
        const POINT square[4] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
        Polygon(dc, square, 4);
        TextOutA(dc, 10, 10, "W", 1);
    });
    // The placeable header: its key, then 18 bytes the filter does not read.
    std::vector<uint8_t> placeable(22 + bytes.size(), 0);
    const uint32_t key = 0x9AC6CDD7;
    memcpy(placeable.data(), &key, 4);
    memcpy(placeable.data() + 22, bytes.data(), bytes.size());
    for (const std::vector<uint8_t>* input : {&bytes, &placeable}) {
        FilterHarness filter("zvimf.dll");
        CollectedRun run = filter.RunMemory(*input);
        REQUIRE(run.result == ZVI_RESULT_OK);
        REQUIRE(Types(run) == std::vector<int>{ZVI_REC_AREA, ZVI_REC_TEXT});
        // Logical units of the Windows metafile, y upwards.
        CHECK(PointText(run.objects[0].points) == "0,0 50,0 50,-50 0,-50");
        CHECK(run.texts[0].position.x == 10);
        CHECK(run.texts[0].position.y == -10);
        CHECK(run.texts[0].text == "W");
    }
}

TEST_CASE("Damaged metafiles are refused or their damaged records skipped, never read past", "[filters][mf]")
{
    FilterHarness filter("zvimf.dll");
    std::vector<uint8_t> good = Enhanced([](HDC dc) {
        const POINT line[2] = {{1, 1}, {2, 2}};
        Polyline(dc, line, 2);
        Rectangle(dc, 0, 0, 5, 5);
    });
    std::vector<uint8_t> half(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (uint8_t)(i * 37 + 11);
    for (const std::vector<uint8_t>* bad : {&half, &noise}) {
        CollectedRun run = filter.RunMemory(*bad);
        CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
        CHECK(run.objects.empty());
    }
    CHECK(filter.RunMemory(std::vector<uint8_t>()).result == ZVI_RESULT_BAD_FORMAT);

    // A polyline claiming more points than its record holds is skipped; the rest is read.
    std::vector<uint8_t> claim = good;
    bool found = false;
    for (size_t at = 0; at + 8 <= claim.size();) {
        uint32_t type, size;
        memcpy(&type, &claim[at], 4);
        memcpy(&size, &claim[at + 4], 4);
        if (type == EMR_POLYLINE16 || type == EMR_POLYLINE) {
            const uint32_t many = 100000;
            memcpy(&claim[at + 24], &many, 4);
            found = true;
        }
        if (size < 8)
            break;
        at += size;
    }
    REQUIRE(found);
    CollectedRun run = filter.RunMemory(claim);
    CHECK(run.result == ZVI_RESULT_OK);
    CHECK(Types(run) == std::vector<int>{ZVI_REC_RECTANGLE});
}

TEST_CASE("The record callback and the user's abort stop the run; files are read too", "[filters][mf]")
{
    std::vector<uint8_t> bytes = Enhanced([](HDC dc) {
        for (int i = 0; i < 200; ++i)
            Rectangle(dc, i, i, i + 5, i + 5);
    });
    {
        FilterHarness filter("zvimf.dll");
        filter.stopAt = 3;
        CollectedRun run = filter.RunMemory(bytes);
        CHECK(run.result == ZVI_RESULT_STOPPED);
        CHECK(run.objects.size() == 1);
    }
    {
        FilterHarness filter("zvimf.dll");
        filter.abortAt = 2;
        CollectedRun run = filter.RunMemory(bytes);
        CHECK(run.result == ZVI_RESULT_STOPPED);
        CHECK(filter.fractions.size() == 2);
        CHECK(run.objects.size() < 200);
        CHECK_FALSE(run.ended);
    }
    FilterHarness filter("zvimf.dll");
    CollectedRun run = filter.RunFile(WriteScratch("filters_test.emf", std::string(bytes.begin(), bytes.end())));
    CHECK(run.result == ZVI_RESULT_OK);
    CHECK(run.objects.size() == 200);
    CHECK(run.ended);
    CHECK(filter.fractions.back() == 1.0);
}

TEST_CASE("Bezier curves are flattened and paths give areas when filled, curves when stroked", "[filters][mf]")
{
    FilterHarness filter("zvimf.dll");
    CollectedRun run = filter.RunMemory(Enhanced([](HDC dc) {
        const POINT bezier[4] = {{0, 0}, {10, 30}, {30, 30}, {40, 0}};
        PolyBezier(dc, bezier, 4);
        // A filled path of two figures: a square and a triangle.
        BeginPath(dc);
        MoveToEx(dc, 100, 100, NULL);
        LineTo(dc, 140, 100);
        LineTo(dc, 140, 140);
        LineTo(dc, 100, 140);
        CloseFigure(dc);
        const POINT triangle[3] = {{200, 100}, {240, 100}, {220, 130}};
        Polygon(dc, triangle, 3);
        Rectangle(dc, 0, 0, 5, 5);   // part of the path, not drawn by itself
        EndPath(dc);
        FillPath(dc);
        // A stroked path: one open figure with a Bezier piece.
        BeginPath(dc);
        MoveToEx(dc, 0, 200, NULL);
        LineTo(dc, 50, 200);
        const POINT to[3] = {{60, 210}, {70, 220}, {80, 200}};
        PolyBezierTo(dc, to, 3);
        EndPath(dc);
        StrokePath(dc);
        // An aborted path draws nothing.
        BeginPath(dc);
        MoveToEx(dc, 0, 0, NULL);
        LineTo(dc, 9, 9);
        AbortPath(dc);
    }));
    REQUIRE(run.result == ZVI_RESULT_OK);
    REQUIRE(Types(run) == std::vector<int>{ZVI_REC_CURVE, ZVI_REC_AREA, ZVI_REC_CURVE});

    const std::vector<tagGPOINT>& bezier = run.objects[0].points;
    REQUIRE(bezier.size() == 17);
    CHECK(bezier.front().x == 0);
    CHECK(bezier.back().x == 40);
    CHECK(bezier.back().y == 0);
    CHECK(bezier[8].x == Approx(20));
    CHECK(bezier[8].y == Approx(-22.5));

    const BoundaryObject& area = run.objects[1];
    CHECK(area.partCounts == std::vector<int32_t>{4, 3});
    CHECK(PointText(std::vector<tagGPOINT>(area.points.begin(), area.points.begin() + 4)) ==
          "100,-100 140,-100 140,-140 100,-140");
    CHECK(area.line.style == PS_NULL);   // FillPath draws no outline

    const std::vector<tagGPOINT>& stroked = run.objects[2].points;
    REQUIRE(stroked.size() == 2 + 16);
    CHECK(stroked[1].x == 50);
    CHECK(stroked.back().x == Approx(80));
    CHECK(stroked.back().y == Approx(-200));
}

TEST_CASE("Metafiles with any byte changed are read or refused without harm", "[filters][mf]")
{
    const std::vector<uint8_t> enhanced = Enhanced(DrawEveryKind);
    const std::vector<uint8_t> windows = Windows(DrawEveryKind);
    FilterHarness filter("zvimf.dll");
    int read = 0, refused = 0;
    for (const std::vector<uint8_t>* seed : {&enhanced, &windows}) {
        for (size_t at = 0; at < seed->size(); ++at) {
            for (uint8_t value : {(uint8_t)0x00, (uint8_t)0xFF, (uint8_t)((*seed)[at] ^ 0x40)}) {
                std::vector<uint8_t> bytes = *seed;
                bytes[at] = value;
                const int result = filter.RunMemory(bytes).result;
                INFO("byte " << at << " = " << (int)value);
                CHECK((result == ZVI_RESULT_OK || result == ZVI_RESULT_BAD_FORMAT));
                (result == ZVI_RESULT_OK ? read : refused)++;
            }
        }
    }
    CHECK(read > 0);
    CHECK(refused > 0);
}
