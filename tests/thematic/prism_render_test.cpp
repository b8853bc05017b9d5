// The prism map in 3-D: the view matrices against GL's own, the image layout and its limits, one
// rendered prism's colours and mask read back from the cached image, the masked and whole blits,
// the cache and the re-render flag, the labels moved onto the prism tops, the export context and
// a failed rendering.
#include <catch2/catch.hpp>
#include "ChartFixture.h"
#include "core/objects/solid.h"
#include "libs/dozizur2/GdcCreate.h"
#include "core/services/Memory.h"
#include "tests/support/Reports.h"
#include "thematic/PrismMap.h"
#include "thematic/PrismRender.h"
#include "view/AppPalette.h"
#include "view/DibSection.h"
#include "view/PackedDib.h"
#include <GL/gl.h>
#include <cmath>
#include <vector>

namespace {

// The two colours differ in every channel, and the orange has unequal red and blue, so a pixel
// read with its channels swapped gives (0, 40, 200) and fails the comparison instead of passing by
// chance.
const COLORREF kOrange = RGB(200, 40, 0), kWhite = RGB(255, 255, 255);

// A prism block over the extent, without GL state: the view math only.
PrismBlock ViewBlock(RECT extent, int zMax, int distance, BOOL perspective, int rotation = 0, int tilt = 90)
{
    // Zeroing first matters because callers rely on every field that is not set below being 0.
    PrismBlock b = {};
    b.rect[0] = extent.left, b.rect[1] = extent.top, b.rect[2] = extent.right, b.rect[3] = extent.bottom;
    b.zMin = 0;
    b.zMax = (int16_t)zMax;
    b.distance = (int16_t)distance;
    b.rotation = (int16_t)rotation;
    b.tilt = (int16_t)tilt;
    // The flags are replaced as a whole: a block made without perspective has no flag set at all,
    // which selects the orthographic branch.
    b.prismFlags = perspective ? PRISM_PERSPECTIVE : 0;
    return b;
}

// Areas of side 100 with PIDs P0.. linked to heights in column B; an orange solid-filled prism
// map drawn unlit, seen straight down (tilt 90, rotation 0, orthographic) unless changed.
struct RenderFixture : ChartFixture {
    // Call this before Prism(), which checks the layer's areas against the sheet. Each area gets
    // one row with the height 10, matching the dataMin and dataMax that Prism() sets, so all
    // prisms of a test are equally high. The pointers kept in areas follow the order of the
    // corners.
    void Areas(const std::vector<tagGPOINT>& corners, double side = 100)
    {
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < corners.size(); ++i)
            rows.push_back({"10"});
        Sheet({"PID", "Height"}, rows);
        for (size_t i = 0; i < corners.size(); ++i) {
            DL_Area* a = Area((int)i, corners[i].x, corners[i].y, side);
            a->m_fill.fgColor = kOrange;
            areas.push_back(a);
        }
    }
    // Builds the block by hand instead of through the property sheet, so a test depends on no
    // stored setting for the view. The fixture only keeps a pointer to the block and does not
    // delete it after Install.
    ThematicBlock* Prism()
    {
        block = new ThematicBlock(MAP_PRISM, sizeof(PrismBlock));
        PrismBlock* b = block->Prism();
        b->h.tag = PRISM_TAG;
        b->column = 1;
        // With both ends of the height range at 100 the data value has no influence on the height.
        b->zMin = b->zMax = 100;
        b->tilt = 90;
        b->distance = 25;
        b->colorMethod = PRISM_COLOR_AREA_FILL;
        b->dataMin = b->dataMax = 10;
        Install(block, MAP_PRISM);
        CheckPrismAreas(layer, block, TRUE);
        return block;
    }
    PrismBlock* B() const { return block->Prism(); }
    BITMAPINFOHEADER* Image() const { return PrismImage(block); }
    // A pixel of the cached 24-bit image, from its top-left corner.
    COLORREF Pixel(int x, int y) const
    {
        const BITMAPINFOHEADER* image = Image();
        // The tests compare 24-bit images only; the palette section gets an 8-bit image and so
        // looks at its header, not at its pixels through this method.
        return GetDib24Pixel(DibBits(image), image->biWidth, image->biHeight, x, y, FALSE);
    }
    // The mask bit of a pixel from the top-left corner.
    bool Covered(int x, int y) const
    {
        // There must be a mask: callers check PrismMask first, because with TransBlt 0 or after a
        // failed rendering it is NULL.
        const BITMAPINFOHEADER* mask = PrismMask(block);
        // The rows are stored bottom-up, so row y from the top is row biHeight - 1 - y in memory.
        // Within a row the leftmost pixel is the highest bit: x = 10 is byte 1, bit 0x80 >> 2 =
        // 0x20.
        const BYTE* row = DibBits(mask) + (size_t)(mask->biHeight - 1 - y) * DibRowSize(mask->biWidth, 1);
        return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
    }
    BOOL Draw(CGDC* gdc)
    {
        // The update rectangle lies far outside every coordinate used here, so no test depends on
        // clipping to the painted region.
        const RECT all = {-100000, -100000, 100000, 100000};
        return DrawPrismMap(gdc, layer, &all, FALSE);
    }

    std::vector<DL_Area*> areas;
    ThematicBlock* block = NULL;
};

int CountColour(const DibCanvas& canvas, COLORREF colour, RECT r)
{
    // Right and bottom are exclusive, as usual for a RECT: {0, 15, 20, 16} counts the single row
    // 15. Each match adds 1 through the bool result of the comparison.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += canvas.Pixel(x, y) == colour;
    return n;
}

// GL's projection x model-view applied to a point, as normalised device x and y.
tagGPOINT GLProject(const GLdouble* projection, const GLdouble* modelView, const tagGPOINT3& p)
{
    // GL returns its matrices column by column, so row r of column c is element 4 * c + r. The
    // point is extended by w = 1 to let column 3 add the translation.
    const double in[4] = {p.x, p.y, p.z, 1};
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = modelView[r] * in[0] + modelView[4 + r] * in[1] + modelView[8 + r] * in[2] + modelView[12 + r] * in[3];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    // Dividing by w is what makes distant points smaller in perspective; with an orthographic
    // projection w stays 1 and the division changes nothing.
    return tagGPOINT{clip[0] / clip[3], clip[1] / clip[3]};
}

} // namespace

TEST_CASE("The prism view: sphere radius, eye distance, frustum and the matrix GL is given", "[prism][view]")
{
    // glGetDoublev needs a current GL context, and this bitmap supplies it for the whole test, so
    // it has to outlive every section. Its 4 x 4 size is enough because only matrices are read.
    CGLDib dib;
    dib.Create(4, 4, 24, 0);
    // Extent 300 x 400 and no height: R = 250.
    const double R = 250;
    // The expected eye distance is given as a multiple of the sphere radius R, which is half the
    // diagonal of the box: sqrt(150 * 150 + 200 * 200) = 250.
    struct Case {
        int distance;
        BOOL perspective;
        double eyeOverR;
    };
    // The multiples follow 10 * (distance / 100) squared: 25 gives 10 * 0.0625 = 0.625, 5 gives
    // 0.025 and 100 gives 10. The last case repeats 25 without perspective, to show that the eye
    // distance still sets the clipping planes there.
    const Case cases[] = {{25, TRUE, 0.625}, {100, TRUE, 10}, {5, TRUE, 0.025}, {25, FALSE, 0.625}};
    for (const Case& c : cases) {
        CAPTURE(c.distance, c.perspective);
        PrismBlock b = ViewBlock({0, 0, 300, 400}, 0, c.distance, c.perspective);
        // The small constant keeps the near plane off zero. For distance 25, E = 156.25 + 0.0005 =
        // 156.2505.
        const double E = c.eyeOverR * R + 0.0005;
        const double halfSize = SetupPrismView(&b, NULL);
        GLdouble p[16];
        glGetDoublev(GL_PROJECTION_MATRIX, p);
        // Near and far planes touch the front and back of the sphere, so whatever lies in the box
        // survives clipping at any rotation. For distance 25 they are 156.2505 and 656.2505.
        const double n = E, f = 2 * R + E;
        if (c.perspective) {
            // h is half the height of the near plane when the view cone just touches the sphere:
            // the tangent of the half angle is R / sqrt(2RE + E * E), times E. For distance 25 the
            // tangent is about 0.781 and h about 122.
            const double h = R * E / std::sqrt(2 * R * E + E * E);
            CHECK(p[0] == Approx(E / h));
            CHECK(p[5] == Approx(E / h));
            CHECK(p[10] == Approx(-(f + n) / (f - n)));
            CHECK(p[14] == Approx(-2 * f * n / (f - n)));
            // The returned half size is measured in the plane through the sphere's centre, at R +
            // E from the eye, so it is larger than R: about 317 for distance 25.
            CHECK(halfSize == Approx((R + E) * h / E));
        } else {
            CHECK(p[0] == Approx(1 / R));
            CHECK(p[10] == Approx(-2 / (f - n)));
            CHECK(p[14] == Approx(-(f + n) / (f - n)));
            // Without perspective the view has the same width at every depth, so the half size is
            // R itself and the scale is 1 / 250.
            CHECK(halfSize == Approx(R));
        }
    }

    SECTION("an eye distance below 1 is stored as 1")
    {
        // SetupPrismView corrects the caller's block, not a copy of its own; with a distance of 0
        // the eye would sit almost on the sphere.
        PrismBlock b = ViewBlock({0, 0, 300, 400}, 0, 0, TRUE);
        SetupPrismView(&b, NULL);
        CHECK(b.distance == 1);
    }

    SECTION("the program's matrix equals GL's projection x model-view")
    {
        struct View {
            int rotation, tilt, distance;
            BOOL perspective;
        };
        // The views cover both projections, a tilt at either end of 0..90 and eye distances from
        // very near to the farthest.
        const View views[] = {{0, 90, 25, FALSE}, {45, 30, 25, TRUE}, {300, 0, 100, TRUE}, {120, 60, 5, TRUE},
                              {10, 45, 50, FALSE}};
        const tagGPOINT3 points[] = {{0, 0, 0}, {300, 400, 1500}, {150, 200, 750}, {-20, 390, 0}, {280, 10, 1500}};
        for (const View& v : views) {
            CAPTURE(v.rotation, v.tilt, v.distance, v.perspective);
            PrismBlock b = ViewBlock({0, 0, 300, 400}, 1500, v.distance, v.perspective, v.rotation, v.tilt);
            // With NULL the view is loaded into GL, and the matrices must be fetched before the
            // second call. That call passes a matrix and receives the combined transformation in
            // it instead.
            SetupPrismView(&b, NULL);
            GLdouble projection[16], modelView[16];
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
            GMAT3 m;
            m.SetIdentity();
            SetupPrismView(&b, &m);
            for (const tagGPOINT3& p : points) {
                tagGPOINT mine;
                m.TransformPoint3To2(&p, &mine, 1);
                const tagGPOINT gl = GLProject(projection, modelView, p);
                // Approx compares relative to the value, which is useless near zero, and the
                // centre of the box (150, 200, 750) projects to zero. The absolute margin covers
                // that point.
                CHECK(mine.x == Approx(gl.x).margin(1e-6));
                CHECK(mine.y == Approx(gl.y).margin(1e-6));
            }
        }
    }

    SECTION("an empty box is an internal error")
    {
        // The capture has to exist before the call so that the report is counted. The box has
        // neither extent nor height, so its sphere radius is 0 and no projection can be formed.
        ReportCapture log{MSG_LEVEL_ERROR};
        PrismBlock b = ViewBlock({10, 10, 10, 10}, 0, 25, TRUE);
        CHECK(ThrowsUserException([&] { SetupPrismView(&b, NULL); }));
        CHECK(log.Count("Internal Error") == 1);
    }
}

TEST_CASE("The prism image layout: box corners, pixel size, viewport and the size limits", "[prism][view]")
{
    // Straight down, orthographic: the box (extent + 1 each side, scaled by 0.75) fills the image.
    PrismBlock b = ViewBlock({0, 0, 400, 200}, 100, 25, FALSE);
    tagGRECT ndc;
    // Normalised coordinates times the half size are page units, which makes the checks
    // independent of the sphere radius. The sides expected are 0.75 * 402 = 301.5 and 0.75 * 202 =
    // 151.5.
    const double halfSize = ComputePrismImageRect(&b, &ndc);
    CHECK((ndc.right - ndc.left) * halfSize == Approx(0.75 * 402));
    CHECK((ndc.top - ndc.bottom) * halfSize == Approx(0.75 * 202));
    // The page rectangle keeps the centre (200, 100) of the extent and runs from 49.25 to 350.75
    // across and 24.25 to 175.75 down. Here top is the smaller value, while in ndc top is the
    // larger one.
    CHECK(b.grect.left == Approx(200 - 0.75 * 201));
    CHECK(b.grect.right == Approx(200 + 0.75 * 201));
    CHECK(b.grect.top == Approx(100 - 0.75 * 101));
    CHECK(b.grect.bottom == Approx(100 + 0.75 * 101));

    PrismImageLayout layout;
    FitPrismViewport(ndc, 302, 152, 4096, 4096, &layout);
    CHECK(layout.width == 302);
    CHECK(layout.height == 152);
    const double hx = (ndc.right - ndc.left) / 2, hy = (ndc.top - ndc.bottom) / 2;
    // The viewport covers the whole view, the image only the box inside it. If the box took 0.66
    // of the view, 301 pixel steps would need a viewport of 301 / 0.66 = 456. One less than the
    // width is used because 302 pixels have 301 steps between the first and the last.
    CHECK(layout.w == (int)(301 / hx));
    CHECK(layout.h == (int)(151 / hy));
    // The projected box runs from pixel 0 to width - 1.
    CHECK(layout.x + (ndc.left + 1) / 2 * layout.w == Approx(0).margin(1));
    CHECK(layout.x + (ndc.right + 1) / 2 * layout.w == Approx(301).margin(1));
    CHECK(layout.y + (ndc.bottom + 1) / 2 * layout.h == Approx(0).margin(1));

    SECTION("a viewport above the limit shrinks the image, keeping its shape")
    {
        FitPrismViewport(ndc, 30200, 15200, 4096, 4096, &layout);
        CHECK(layout.w <= 4096);
        CHECK(layout.h <= 4096);
        CHECK(layout.width < 30200);
        CHECK((double)layout.width / layout.height == Approx(30200.0 / 15200).epsilon(0.02));
        // The view is square, so a viewport fitted only to the width limit would be about 1000
        // high. The height limit of 200 must decide the scale of both sides.
        FitPrismViewport(ndc, 30200, 15200, 1000, 200, &layout);
        CHECK(layout.w <= 1000);
        CHECK(layout.h <= 200);
    }
    SECTION("an extreme zoom-out gives one pixel with a 100 x 100 viewport")
    {
        // A width of 1 leaves 0 pixel steps and hence a viewport of 0, which could not be
        // rendered; the fixed 100 x 100 replaces it.
        FitPrismViewport(ndc, 1, 1, 4096, 4096, &layout);
        CHECK(layout.width == 1);
        CHECK(layout.height == 1);
        CHECK(layout.w == 100);
        CHECK(layout.h == 100);
        // Reaching the fallback through the limits instead of the size gives the same result: its
        // 100 then stands although the limit passed is 4.
        FitPrismViewport(ndc, 30200, 15200, 4, 4, &layout);
        CHECK(layout.width == 1);
        CHECK(layout.w == 100);
    }
    SECTION("the pixel size is the device span + 1.5 on the context")
    {
        DibCanvas canvas(10, 10);
        // GDI ignores window and viewport extents unless the mapping mode allows them, so the mode
        // comes first. One page unit is then 3 pixels wide and 2 high.
        canvas.gdc->SetMapMode(MM_ANISOTROPIC);
        const POINT origin = {0, 0}, window = {1, 1}, viewport = {3, 2};
        canvas.gdc->SetWindow(&origin, &window);
        canvas.gdc->SetViewport(&origin, &viewport);
        ComputePrismImageLayout(canvas.gdc, &b, &layout);
        // In numbers: 904.5 + 1.5 = 906 across and 603 - 300 + 1.5 = 304.5, cut to 304, down.
        CHECK(layout.width == (int)(3 * 0.75 * 402 + 1.5));
        CHECK(layout.height == (int)(2 * 0.75 * 202 + 1.5));
        // Only a range can be expected without a stored limit; the registry test at the end checks
        // the exact value for a stored 40.
        CHECK(PrismMaxViewportWidth(&b) >= 1);
        CHECK(PrismMaxViewportWidth(&b) <= PRISM_DEFAULT_MAX_MAP_SIZE);
    }
}

TEST_CASE_METHOD(RenderFixture, "One prism seen from above: its top colour on white, the mask and the labels",
                 "[prism][render]")
{
    Areas({{100, 100}});
    Prism();
    DibCanvas canvas(300, 300);
    REQUIRE(Draw(canvas.gdc));
    BITMAPINFOHEADER* image = Image();
    REQUIRE(image);
    CHECK(image->biBitCount == 24);
    CHECK(PrismPaletteFlag(B()) == 0);
    const int w = image->biWidth, h = image->biHeight;
    // The box is the 102-unit extent box scaled by 0.75: about 78 pixels.
    CHECK(w == (int)(0.75 * 102 + 1.5));
    CHECK(h == w);
    // A known pixel first: white corners, then the orange top (red 200, blue 0) at the centre.
    CHECK(Pixel(0, 0) == kWhite);
    CHECK(Pixel(w - 1, h - 1) == kWhite);
    CHECK(Pixel(w / 2, h / 2) == kOrange);
    // Four pixels from the edge is well inside the prism: the rim between the box and the area is
    // one page unit, scaled to 0.75 of a pixel.
    CHECK(Pixel(w / 2, 4) == kOrange);
    CHECK(Pixel(4, h / 2) == kOrange);

    REQUIRE(PrismMask(block));
    int mismatches = 0, covered = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask must agree with the picture pixel by pixel: a bit is set exactly where the
            // colour is not the white background. The count after the loop rules out an empty mask
            // on an empty image.
            covered += Covered(x, y);
            mismatches += Covered(x, y) != (Pixel(x, y) != kWhite);
        }
    CHECK(mismatches == 0);
    CHECK(covered > (w - 4) * (h - 4));
    CHECK_FALSE(Covered(0, 0));

    // The area's label point and rectangle moved to the prism top: the centre, 0.75 of the size.
    DL_Area* a = areas[0];
    CHECK(a->GetLabelPoint()->x == Approx(150).margin(2));
    CHECK(a->GetLabelPoint()->y == Approx(150).margin(2));
    CHECK(a->m_rect.right - a->m_rect.left == Approx(75).margin(3));
    // The left edge moves from 100 to 150 - 0.75 * 50 = 112.5.
    CHECK(a->m_rect.left == Approx(112).margin(3));
    DisplayObject* pid = *a->GetPIDLabelSlot();
    REQUIRE(pid);
    CHECK((pid->m_rect.left + pid->m_rect.right) / 2 == Approx(150).margin(3));
    CHECK((pid->m_rect.top + pid->m_rect.bottom) / 2 == Approx(150).margin(3));
    // This point is near the lower left corner of the prism, 112.5 to 187.5, and so clear of the
    // label in the middle. The next one lies inside the area as stored but outside the reduced
    // prism, so it must be blank.
    CHECK(canvas.Pixel(118, 182) == kOrange);
    CHECK(canvas.Pixel(105, 105) == kWhite);

    SECTION("one-pixel destinations end and draw their pixel")
    {
        DibCanvas narrow(20, 20);
        // Equal left and right still mean one column of pixels, because a naive width of right -
        // left would be 0 and draw nothing.
        const tagGRECT column = {5, 2, 5, 12};
        REQUIRE(BlitPrismImage(narrow.gdc, &column, Image(), PrismMask(block)));
        CHECK(CountColour(narrow, kOrange, RECT{0, 0, 20, 20}) >= 1);
        const tagGRECT dot = {8, 8, 8, 8};
        REQUIRE(BlitPrismImage(narrow.gdc, &dot, Image(), PrismMask(block)));
        CHECK(narrow.Pixel(8, 8) == kOrange);
        const tagGRECT row = {1, 15, 18, 15};
        REQUIRE(BlitPrismImage(narrow.gdc, &row, Image(), PrismMask(block)));
        // The row is counted alone, since the column and the dot drawn before end above it. Some
        // pixels may fall on the white rim, hence 10 of the 18.
        CHECK(CountColour(narrow, kOrange, RECT{0, 15, 20, 16}) >= 10);
    }
}

TEST_CASE_METHOD(RenderFixture, "Prism tops: a lake stays open, labels go to each prism's top", "[prism][render]")
{
    Areas({{0, 0}, {300, 0}});
    // The first area gets a square lake in its middle.
    DL_Area* a = areas[0];
    // The area's vertices are released with MemFree, so the replacement has to come from MemAlloc.
    tagGPOINT* v = (tagGPOINT*)MemAlloc(10 * sizeof(tagGPOINT));
    // Two closed contours of five points, each repeating its first point. The inner one runs the
    // other way round.
    const tagGPOINT pts[10] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0},
                               {30, 30}, {30, 70}, {70, 70}, {70, 30}, {30, 30}};
    memcpy(v, pts, sizeof pts);
    MemFree(a->m_pVertices);
    a->m_pVertices = v;
    a->m_nVertices = 10;
    a->m_nContours = 2;
    a->m_pContourSizes = (UINT*)MemAlloc(2 * sizeof(UINT));
    a->m_pContourSizes[0] = a->m_pContourSizes[1] = 5;
    // The vertices were replaced directly, so what the area derives from them is recalculated
    // before Prism() works with it.
    a->Recalc(FALSE, TRUE, TRUE, FALSE, FALSE);
    Prism();
    DibCanvas canvas(600, 300);
    REQUIRE(Draw(canvas.gdc));
    REQUIRE(Image());
    // Extent 0..400: image rectangle centred on 200 with 0.75 of the size.
    const double left = B()->grect.left;
    // Page units are pixels on this canvas, so only the image's left edge, 200 - 0.75 * 201 =
    // 49.25, has to be subtracted. The lake's centre at 50 moves to 87.5 and lands on pixel 38.
    auto toPixel = [&](double pageX) { return (int)((pageX - left) + 0.5); };
    const int mid = Image()->biHeight / 2;
    CHECK(Pixel(toPixel(200 + 0.75 * (50 - 200)), mid) == kWhite);       // the lake
    CHECK(Pixel(toPixel(200 + 0.75 * (15 - 200)), mid) == kOrange);      // the ring round it
    CHECK(Pixel(toPixel(200 + 0.75 * (350 - 200)), mid) == kOrange);     // the second prism
    CHECK(Pixel(toPixel(200), mid) == kWhite);                           // between them
    // Each label moved towards the centre by a quarter of its distance.
    CHECK(areas[1]->GetLabelPoint()->x == Approx(200 + 0.75 * 150).margin(2));
    CHECK(areas[1]->GetLabelPoint()->y == Approx(50).margin(2));
    DisplayObject* pid = *areas[1]->GetPIDLabelSlot();
    REQUIRE(pid);
    CHECK((pid->m_rect.left + pid->m_rect.right) / 2 == Approx(200 + 0.75 * 150).margin(3));
}

TEST_CASE_METHOD(RenderFixture, "The prism image on the page: TransBlt copies covered pixels only", "[prism][blit]")
{
    // Two prisms corner to corner: the image's top right quarter is not covered.
    Areas({{50, 50}, {150, 150}});
    Prism();
    // A solid under the prisms, drawn in the first pass.
    static const LINEBUNDLE line = {RGB(0, 0, 255), 0, 0, 0};
    static const FILLBUNDLE fill = {RGB(0, 0, 255), RGB(0, 0, 255), 2, -2, 1.0f};
    const tagGRECT box = {0, 0, 300, 300};
    // The rectangle reaches beyond the image on all sides, so blue in an uncovered place proves
    // that the copy left the pixel alone.
    REQUIRE(CreateSolid(layer->GetObjectList(), DO_RECTANGLE, 0, 0.0, &box, &line, &fill, 0.0, 0, 1));
    DibCanvas canvas(300, 300);
    REQUIRE(Draw(canvas.gdc));
    REQUIRE(PrismMask(block));
    CHECK(canvas.Pixel(110, 110) == kOrange);
    CHECK(canvas.Pixel(190, 190) == kOrange);
    // Inside the image rectangle but beside the prisms the solid below shows.
    CHECK(canvas.Pixel(190, 110) == RGB(0, 0, 255));

    SECTION("without a mask the whole rectangle covers what lies below")
    {
        // A separate canvas, filled directly, shows the effect of the blit alone, without the
        // map's drawing passes.
        DibCanvas blue(300, 300);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        RECT all = {0, 0, 300, 300};
        FillRect(blue.dc, &all, brush);
        DeleteObject(brush);
        REQUIRE(BlitPrismImage(blue.gdc, &B()->grect, Image(), NULL));
        CHECK(blue.Pixel(190, 110) == kWhite);
        CHECK(blue.Pixel(110, 110) == kOrange);
        CHECK(blue.Pixel(5, 5) == RGB(0, 0, 255));
    }
}

TEST_CASE_METHOD(RenderFixture, "The prism image cache: reuse, the re-render flag, another size, a palette device",
                 "[prism][cache]")
{
    Areas({{100, 100}});
    Prism();
    DibCanvas canvas(300, 300);
    REQUIRE(Draw(canvas.gdc));
    REQUIRE(Image());
    // A mark in the cached pixels shows whether the next paint rendered again.
    BYTE* mark = DibBits(Image());
    // Byte 0 is the blue of the bottom left pixel, which is white background and so holds 255
    // after any rendering; 7 can only be the mark.
    mark[0] = 7;
    REQUIRE(Draw(canvas.gdc));
    CHECK(DibBits(Image())[0] == 7);

    SECTION("the re-render flag renders again and clears")
    {
        B()->rerender = 1;
        REQUIRE(Draw(canvas.gdc));
        REQUIRE(Image());
        CHECK(DibBits(Image())[0] == 255);
        CHECK(B()->rerender == 0);
    }
    SECTION("a context of another resolution renders its own size; the first renders again after it")
    {
        // The block holds one image at a time, so the screen's width must be noted before the
        // printer replaces it. The printer's is (int)(229.5 + 1.5) = 231.
        const int screenWidth = Image()->biWidth;
        DibCanvas printer(900, 900);
        printer.gdc->SetMapMode(MM_ANISOTROPIC);
        const POINT origin = {0, 0}, window = {1, 1}, viewport = {3, 3};
        printer.gdc->SetWindow(&origin, &window);
        printer.gdc->SetViewport(&origin, &viewport);
        REQUIRE(Draw(printer.gdc));
        REQUIRE(Image());
        CHECK(Image()->biWidth == (int)(3 * 0.75 * 102 + 1.5));
        CHECK(printer.Pixel(450, 450) == kOrange);
        // The labels stay where the prisms stand on the page.
        CHECK(areas[0]->GetLabelPoint()->x == Approx(150).margin(2));
        REQUIRE(Draw(canvas.gdc));
        CHECK(Image()->biWidth == screenWidth);
        CHECK(areas[0]->GetLabelPoint()->x == Approx(150).margin(2));
    }
    SECTION("a palette display gets the image dithered to the application palette")
    {
        // Static, because the source takes plain functions: lambdas without captures can still
        // read it.
        static HPALETTE palette = NULL;
        // LOGPALETTE declares room for one entry; the 255 that follow make up the 256 announced in
        // the header.
        struct {
            LOGPALETTE header;
            PALETTEENTRY more[255];
        } entries = {};
        entries.header.palVersion = 0x300;
        entries.header.palNumEntries = 256;
        // A 6 x 6 x 6 colour cube in steps of 51: entry 100 is (102, 204, 204). The 40 entries
        // after it stay black.
        for (int i = 0; i < 216; ++i)
            entries.header.palPalEntry[i] = {(BYTE)(51 * (i / 36)), (BYTE)(51 * (i / 6 % 6)), (BYTE)(51 * (i % 6)), 0};
        palette = CreatePalette(&entries.header);
        static const AppPaletteSource source = {[] { return palette; }, [] { return palette; }};
        SetAppPaletteSource(&source);
        // The re-render flag is not set and the size is unchanged, so an 8-bit result shows that
        // the change of palette alone discards the cached 24-bit image.
        REQUIRE(Draw(canvas.gdc));
        // The source is withdrawn before the palette is deleted, so nobody can be handed a dead
        // handle.
        SetAppPaletteSource(NULL);
        DeleteObject(palette);
        REQUIRE(Image());
        CHECK(Image()->biBitCount == 8);
        CHECK(PrismPaletteFlag(B()) == 1);
    }
}

TEST_CASE_METHOD(RenderFixture, "An export context takes only the solids; a failed rendering leaves no image",
                 "[prism][render]")
{
    Areas({{100, 100}});
    Prism();
    static const LINEBUNDLE line = {RGB(0, 0, 255), 0, 0, 0};
    static const FILLBUNDLE fill = {RGB(0, 0, 255), RGB(0, 0, 255), 2, -2, 1.0f};
    // Far from the prism, whose image starts near 112, so solid and image cannot hide one another.
    const tagGRECT box = {0, 0, 40, 40};
    REQUIRE(CreateSolid(layer->GetObjectList(), DO_RECTANGLE, 0, 0.0, &box, &line, &fill, 0.0, 0, 1));
    DibCanvas canvas(300, 300);
    SECTION("export with capability 10014: the solids only, nothing rendered")
    {
        RecordingDC exportDC;
        exportDC.type = IMA_GDC_EXPORT;
        exportDC.caps = 1;
        exportDC.SetHGDC(ImaCreateHdcGDC(canvas.dc, IMA_GDC_EXPORT, 0, 0));
        CHECK(Draw(&exportDC));
        CHECK(Image() == NULL);
        CHECK(exportDC.Of("rect").size() == 1);
        CHECK(exportDC.Of("text").empty());
    }
    SECTION("a rendering that fails: internal error, no image, the solids still drawn")
    {
        // A good image is cached first: the failure must then remove it, not merely fail to create
        // one.
        REQUIRE(Draw(canvas.gdc));
        REQUIRE(Image());
        // A context that cannot map the image rectangle.
        struct NoMappingDC : zvc::ZvcDC {
            // Failing the mapping stops the rendering before any size is known, while ordinary
            // drawing still works on the second canvas.
            BOOL Eval(const tagGRECT&, tagGRECT&) const override { return FALSE; }
        } broken;
        DibCanvas second(300, 300);
        broken.SetHGDC(ImaCreateHdcGDC(second.dc, IMA_GDC_MEMORY, 0, 0));
        ReportCapture log{MSG_LEVEL_ERROR};
        // The result is still TRUE: a failed image is reported but does not abort the painting of
        // the rest of the layer.
        CHECK(Draw(&broken));
        CHECK(log.Count("Internal Error") == 1);
        CHECK(Image() == NULL);
        CHECK(PrismMask(block) == NULL);
        CHECK(second.Pixel(20, 20) == RGB(0, 0, 255));
        CHECK(CountColour(second, kOrange, RECT{0, 0, 300, 300}) == 0);
        // The next successful rendering brings the image back.
        REQUIRE(Draw(canvas.gdc));
        CHECK(Image() != NULL);
    }
}

TEST_CASE_METHOD(RenderFixture, "The registry values: TransBlt 0 builds no mask, MaxPrismMapSize caps the viewport",
                 "[prism][settings]")
{
    Areas({{100, 100}});
    Prism();
    CWinApp* app = AfxGetApp();
    REQUIRE(app);
    // The destructor runs even when a REQUIRE leaves the test early. It writes the defaults, not
    // the values found before, so later tests start from 1 and the default size.
    struct Restore {
        CWinApp* app;
        ~Restore()
        {
            app->WriteProfileInt(kPrismSettings, kTransBltValue, 1);
            app->WriteProfileInt(kPrismSettings, kMaxPrismMapValue, PRISM_DEFAULT_MAX_MAP_SIZE);
        }
    } restore{app};
    DibCanvas canvas(300, 300);
    SECTION("TransBlt 0: no mask, the whole image rectangle is copied")
    {
        // Stored before the first Draw, while no image is cached, so this rendering is sure to see
        // the value.
        app->WriteProfileInt(kPrismSettings, kTransBltValue, 0);
        REQUIRE(Draw(canvas.gdc));
        REQUIRE(Image());
        CHECK(PrismMask(block) == NULL);
        CHECK(canvas.Pixel(118, 182) == kOrange);
    }
    SECTION("MaxPrismMapSize 40: the viewport and so the image shrink")
    {
        app->WriteProfileInt(kPrismSettings, kMaxPrismMapValue, 40);
        REQUIRE(Draw(canvas.gdc));
        CHECK(PrismMaxViewportWidth(B()) == 40);
        CHECK(PrismMaxViewportHeight(B()) == 40);
        REQUIRE(Image());
        // The limit is for the viewport; the image holds only the part of it that the box fills
        // and so stays below 40.
        CHECK(Image()->biWidth < 40);
        // Stretched over the same page rectangle.
        CHECK(canvas.Pixel(118, 182) == kOrange);
    }
}
