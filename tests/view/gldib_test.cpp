// The off-screen DIB section and its OpenGL rendering context: palettes, a rendered scene read
// back from the bits, and the failure texts.
#include <catch2/catch.hpp>
#include "tests/support/Reports.h"
#include "view/DibSection.h"
#include <GL/gl.h>
#include <cstring>

TEST_CASE("the 3-3-2 palette has the channel ramps and the twelve system colours")
{
    PIXELFORMATDESCRIPTOR pfd = {};
    pfd.cColorBits = 8;
    pfd.cRedBits = 3, pfd.cRedShift = 0;
    pfd.cGreenBits = 3, pfd.cGreenShift = 3;
    pfd.cBlueBits = 2, pfd.cBlueShift = 6;
    PALETTEENTRY e[256];
    int count = 0;
    REQUIRE(BuildGLPaletteEntries(pfd, e, &count));
    REQUIRE(count == 256);
    auto rgb = [&](int i) { return RGB(e[i].peRed, e[i].peGreen, e[i].peBlue); };
    CHECK(rgb(0) == RGB(0, 0, 0));
    CHECK(rgb(255) == RGB(255, 255, 255));
    // Index 5: red 5 of 3 bits; index 0x68: green 5, blue 1.
    CHECK(rgb(5) == RGB(182, 0, 0));
    CHECK(rgb(0x68) == RGB(0, 182, 85));
    struct {
        int index;
        COLORREF color;
    } system[] = {{3, RGB(128, 0, 0)},       {24, RGB(0, 128, 0)},      {27, RGB(128, 128, 0)},
                  {64, RGB(0, 0, 128)},      {67, RGB(128, 0, 128)},    {88, RGB(0, 128, 128)},
                  {173, RGB(192, 192, 192)}, {181, RGB(192, 220, 192)}, {236, RGB(166, 202, 240)},
                  {247, RGB(255, 251, 240)}, {164, RGB(160, 160, 164)}, {91, RGB(128, 128, 128)}};
    for (const auto& s : system) {
        CAPTURE(s.index);
        CHECK(rgb(s.index) == s.color);
        CHECK(e[s.index].peFlags == 0);
    }

    SECTION("other layouts take no system colours; widths beyond 3 give 0")
    {
        pfd.cColorBits = 4;
        pfd.cRedBits = 1, pfd.cRedShift = 0;
        pfd.cGreenBits = 2, pfd.cGreenShift = 1;
        pfd.cBlueBits = 4, pfd.cBlueShift = 3;
        REQUIRE(BuildGLPaletteEntries(pfd, e, &count));
        CHECK(count == 16);
        CHECK(rgb(3) == RGB(255, 85, 0));
        CHECK(rgb(15) == RGB(255, 255, 0));
        pfd.cColorBits = 24;
        CHECK_FALSE(BuildGLPaletteEntries(pfd, e, &count));
    }
}

TEST_CASE("a 24-bit rendering context renders into the DIB section")
{
    const int w = 64, h = 48;
    CGLDib dib;
    dib.Create(w, h, 24, 0);
    CHECK(dib.GetPalette() == NULL);
    CHECK(dib.GetRC() != NULL);
    CHECK(wglGetCurrentContext() == dib.GetRC());
    RGBQUAD table[4];
    CHECK(GetDIBColorTable(dib.GetDC(), 0, 4, table) == 0);

    // Blue background; a red triangle over the lower left half (y grows upwards in GL).
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glShadeModel(GL_FLAT);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f((float)w, 0);
    glVertex2f(0, (float)h);
    glEnd();
    glFinish();
    GdiFlush();

    BOOL redFirst = DetectGLRedFirst();
    // DetectGLRedFirst made and dropped its own context: ours is made current again.
    REQUIRE(wglMakeCurrent(dib.GetDC(), dib.GetRC()));
    // Rows from the top of the picture: the top right is background, the bottom left triangle.
    CHECK(GetDib24Pixel(dib.GetBits(), w, h, w - 4, 4, redFirst) == RGB(0, 0, 255));
    CHECK(GetDib24Pixel(dib.GetBits(), w, h, 4, h - 4, redFirst) == RGB(255, 0, 0));
    CHECK(GetDib24Pixel(dib.GetBits(), w, h, w - 4, h - 2, redFirst) == RGB(255, 0, 0));
    CHECK(GetDib24Pixel(dib.GetBits(), w, h, w - 2, h / 2, redFirst) == RGB(0, 0, 255));
}

TEST_CASE("a DIB section that cannot be made reports the failure text and throws")
{
    ReportCapture log{MSG_LEVEL_ERROR};
    CGLDib dib;
    CHECK(ThrowsUserException([&] { dib.Create(200000, 200000, 24, 0); }));
    CHECK(log.Count("CreateDIBSection failed") == 1);
    CHECK(dib.GetRC() == NULL);
}
