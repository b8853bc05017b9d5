// The graticule: nice increments, automatic ranges, the lines of both axes straight and through
// real projections with their breaks, labels, extents, and the record in the map file.
#include <catch2/catch.hpp>
#include "core/objects/ViewRequests.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/ThemeTable.h"
#include "document/UNITS.h"
#include "libs/dozizur2/ImaTypes.h"
#include "tests/view/MapViewFixture.h"
#include "thematic/Graticule.h"
#include "thematic/MapTypes.h"
#include "view/CurrentDocGuard.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every polyline and text, with the turn of the transform at a text.
class LineRecorder : public zvc::ZvcDC
{
public:
    // Holds one entry per polyline call, so a line that is broken into parts shows up as several
    // entries. The tests rely on this to count lines and to see where each part begins and ends.
    std::vector<std::vector<tagGPOINT>> lines;
    struct Text {
        std::string text;
        tagGPOINT at;
        double turn;
    };
    std::vector<Text> texts;
    double pixel = 1.0;   // page units of one device pixel

    int GetGDCType() const override { return IMA_GDC_MEMORY; }
    // Scales by pixel alone, without an offset, so a test can pretend the device is coarse or
    // fine. With pixel at 1.0e6 the device point (1, 0) becomes page (1000000, 0).
    BOOL DevToLog(const tagGPOINT& device, tagGPOINT& page) const override
    {
        page = {device.x * pixel, device.y * pixel};
        return TRUE;
    }
    BOOL Polyline(const tagGPOINT* points, int count) override
    {
        lines.emplace_back(points, points + count);
        return TRUE;
    }
    // Widens the integer points to doubles and adds them to the same list, so the checks hold
    // whichever of the two polyline calls the drawing uses.
    BOOL PolylineLog(const POINT* points, int count) override
    {
        std::vector<tagGPOINT> line;
        for (int i = 0; i < count; ++i)
            line.push_back({(double)points[i].x, (double)points[i].y});
        lines.push_back(line);
        return TRUE;
    }
    // Clears the turn, so a text drawn after a push without a SetCTM is recorded as unturned.
    // PopCTM restores nothing: the last turn stays until the next push or set.
    BOOL PushCTM() override
    {
        m_turn = 0;
        return TRUE;
    }
    // Takes the angle in degrees from the first row of the matrix: m11 = 0 with m12 = 1 gives 90.
    // The last argument plays no part in the recorded angle.
    BOOL SetCTM(const tagGMAT2& m, int) override
    {
        m_turn = std::atan2(m.m12, m.m11) * 180 / 3.14159265358979323846;
        return TRUE;
    }
    BOOL PopCTM() override { return TRUE; }
    // Ignores the length and copies up to the terminating zero, so the text passed in has to be
    // zero-terminated.
    BOOL TextOutA(const tagGPOINT& point, const char* text, int) override
    {
        texts.push_back({text, point, m_turn});
        return TRUE;
    }

private:
    double m_turn = 0;
};

// Sets up the document for graticule tests. All state lives in doc->m_mapSettings, and the helpers
// overwrite parts of it, so a test picks LatLon or Projected first, then sets flags and axes
// through G() and Axis, then calls Draw. The guard takes doc and view from the base class, which
// is constructed before it.
struct GraticuleFixture : MapViewFixture {
    GraticuleFixture() : MapViewFixture(500, 400), guard(new CCurrentDocGuard(doc, view))
    {
        InstallThematicMaps();
        doc->m_wCoordDisplayUnits = COORD_UNITS_MAP;
        LatLon();
    }
    ~GraticuleFixture()
    {
        // A test may have installed a ViewRequests that was a local of its body. That object is
        // gone by the time the fixture is destroyed, so the pointer has to be dropped before
        // anything else here runs.
        SetViewRequests(NULL);
        guard.reset();
    }
    // Map (x, y) onto page (10 x, 300 - 10 y): 0..30 fills a 300-unit square.
    void LatLon(int type = PROJ_TYPE_LATLON)
    {
        Projection(type);
        doc->m_mapSettings.pageRef.SetRect(0, 0, 300, 300);
        // The arguments are left, top, right, bottom: the top is 30 and the bottom 0, so y grows
        // upward on the map and downward on the page. Map (5, 25) lands on page (50, 50).
        doc->m_mapSettings.world.SetRect(0, 30, 30, 0);
    }
    // A real projection with the world +-span metres on a page of +-100000 units.
    void Projected(int type, double centralMeridian = 0, double stdParallel1 = 0, double span = 1.4e7)
    {
        Projection(type);
        PROJPARAMS& p = doc->m_mapSettings.projection.m_params;
        p.centralMeridian = centralMeridian;
        p.stdParallel1 = stdParallel1;
        // Type 5 gets a fixed set of parameters that replaces the central meridian and parallel
        // passed in, which is why the conic cases can pass zeros for them.
        if (type == 5) {
            p.originLat = 23;
            p.stdParallel1 = 29.5;
            p.stdParallel2 = 45.5;
            p.centralMeridian = -96;
        }
        // Projection released the handle before these parameters were changed, so it is released
        // once more now that they are final.
        doc->m_mapSettings.projection.ReleaseHandle();
        doc->m_mapSettings.pageRef.SetRect(-100000, -100000, 100000, 100000);
        // With the default span, 1.4e7 metres fall on 100000 page units, which makes 140 metres
        // per unit.
        doc->m_mapSettings.world.SetRect(-span, span, span, -span);
    }
    void Projection(int type)
    {
        // The reset has to come before the type is set, so that parameters from an earlier case do
        // not carry over into the next one.
        ResetProjectionParameters(&doc->m_mapSettings.projection);
        doc->m_mapSettings.projection.m_params.type = type;
        doc->m_mapSettings.projection.ReleaseHandle();
    }
    GraticuleParams& G() { return doc->m_mapSettings.graticule; }
    void Axis(GraticuleAxis& axis, double start, double end, double increment)
    {
        axis.start = start;
        axis.end = end;
        axis.increment = increment;
    }
    // The longitude (or latitude) of a recorded page point.
    tagGPOINT LonLat(tagGPOINT page)
    {
        // The point is a copy and is converted in place. Without a projection the map units
        // already are the longitude and latitude; with one, a point that has no inverse stops the
        // test.
        CPlotDocPin pin(doc);
        if (!IsProjectionTypeSet(&doc->m_mapSettings.projection.m_params)) {
            PageToMapGPoints(&page, &page, 1);
            return page;
        }
        REQUIRE(PageToLonLat(&doc->m_mapSettings.projection, &page));
        return page;
    }
    BOOL Draw(CGDC* dc, BOOL measure = FALSE)
    {
        CPlotDocPin pin(doc);
        // Wide enough for both setups: the 300-unit page of LatLon and the page of +-100000 units
        // of Projected, so clipping does not drop lines from the counts.
        const RECT all = {-120000, -120000, 120000, 120000};
        return DrawGraticule(dc, &all, measure);
    }
    std::unique_ptr<CCurrentDocGuard> guard;
};

// Reads the constant coordinate of each line from its first point only: x for longitude lines, y
// for latitude lines. The values keep the drawing order, and a line in several parts would give
// its value once per part.
std::vector<double> Values(GraticuleFixture& f, const LineRecorder& dc, BOOL lon)
{
    std::vector<double> values;
    for (const auto& line : dc.lines) {
        const tagGPOINT p = f.LonLat(line[0]);
        values.push_back(lon ? p.x : p.y);
    }
    return values;
}

// Compares count and order as well as the values. The tolerance of 1e-6 degrees absorbs the
// rounding of the trip to the page and back.
bool Near(const std::vector<double>& got, const std::vector<double>& want)
{
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - want[i]) > 1e-6)
            return false;
    return true;
}

} // namespace

TEST_CASE("Nice increments round a range outward", "[graticule]")
{
    struct Case {
        double min, max, start, end, increment;
    };
    // The start goes down to a multiple of the increment and the end goes up: -124.7 .. -66.9 with
    // step 4 becomes -128 .. -64. A maximum already on a multiple moves one whole step further, so
    // 0 .. 100 ends at 105. A range without width keeps its ends and gets increment 1; 3 + 1e-16
    // rounds to 3 in a double, so it belongs there too.
    const Case cases[] = {
        {12.3, 47.9, 12, 48, 2},     {-124.7, -66.9, -128, -64, 4}, {24.5, 49.4, 24, 50, 2},
        {0, 100, 0, 105, 5},         {-180, 180, -180, 200, 20},    {-90, 90, -90, 100, 10},
        {7.5, 7.5, 7.5, 7.5, 1.0},   {3, 3 + 1e-16, 3, 3 + 1e-16, 1.0},
    };
    for (const Case& c : cases) {
        double start, end, increment;
        NiceIncrement(c.min, c.max, &start, &end, &increment);
        INFO(c.min << " .. " << c.max);
        CHECK(start == Approx(c.start));
        CHECK(end == Approx(c.end));
        CHECK(increment == Approx(c.increment));
    }
}

TEST_CASE("Boundary points walk once around the rectangle", "[graticule]")
{
    const tagGRECT r = {0, 0, 8, 4};
    tagGPOINT p[16];
    GetRectBoundaryPoints(&r, p);
    // Each side is cut into four, so the steps are 8 / 4 = 2 across and 4 / 4 = 1 down. The
    // corners sit at indexes 0, 4, 8 and 12, and the starting corner is not repeated at the end.
    const tagGPOINT want[16] = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {8, 1}, {8, 2}, {8, 3},
                                {8, 4}, {6, 4}, {4, 4}, {2, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
    for (int i = 0; i < 16; ++i) {
        CHECK(p[i].x == want[i].x);
        CHECK(p[i].y == want[i].y);
    }
}

TEST_CASE_METHOD(GraticuleFixture, "Automatic ranges", "[graticule]")
{
    CPlotDocPin pin(doc);
    SECTION("a projected map with nothing invertible falls back to the world")
    {
        Projected(7, 0, 0, 1.0e9);   // orthographic: the page lies far outside the globe
        ComputeAutoGraticule(&G());
        CHECK(G().lon.start == -180);
        CHECK(G().lon.end == 200);
        CHECK(G().lon.increment == 20);
        CHECK(G().lat.start == -90);
        // The fallback latitude stops at the pole, although NiceIncrement would take -90 .. 90 on
        // to 100. The longitude above does keep its extra step to 200.
        CHECK(G().lat.end == 90);
        CHECK(G().lat.increment == 10);
    }
    SECTION("without a projection an empty map takes the page corners in map units")
    {
        // The page corners map to 0 .. 30 on both axes. With step 2 the maximum 30 is already a
        // multiple, so the end moves one step on to 32.
        doc->m_rcPage = {0, 0, 300, 300};
        doc->m_mapSettings.extent = {0, 0, 0, 0};
        ComputeAutoGraticule(&G());
        CHECK(G().lon.start == 0);
        CHECK(G().lon.end == 32);
        CHECK(G().lon.increment == 2);
        CHECK(G().lat.start == 0);
        CHECK(G().lat.end == 32);
    }
    SECTION("only the ranges change")
    {
        G().flags = GRAT_LON_LINES | GRAT_AUTO_RANGE;
        // A frequency of 4 and a partial set of flags make it visible if the automatic range were
        // to reset the whole record instead of start, end and increment.
        G().lon.labelFrequency = 4;
        ComputeAutoGraticule(&G());
        CHECK(G().flags == (GRAT_LON_LINES | GRAT_AUTO_RANGE));
        CHECK(G().lon.labelFrequency == 4);
    }
}

TEST_CASE_METHOD(GraticuleFixture, "Latitude clamps by projection type", "[graticule]")
{
    struct Case {
        int type;
        double low, high;
    };
    // Types 1 and 6 stop just short of the poles, type 5 has limits that differ north and south,
    // and type 2 keeps the full -90 .. 90.
    const Case cases[] = {{1, -89.9999, 89.9999}, {6, -89.9999, 89.9999}, {5, -85, 89}, {2, -90, 90}};
    CPlotDocPin pin(doc);
    for (const Case& c : cases) {
        Projection(c.type);
        // Works on a copy, so the clamped latitudes of one case do not reach the next.
        GraticuleParams p = G();
        Axis(p.lat, -90, 90, 10);
        ClampGraticuleLatitudes(&p);
        INFO("type " << c.type);
        CHECK(p.lat.start == c.low);
        CHECK(p.lat.end == c.high);
    }
}

TEST_CASE_METHOD(GraticuleFixture, "Lines of both axes, straight and projected, with their breaks", "[graticule]")
{
    struct Case {
        const char* name;
        int type;             // 0 straight, else a projection
        double centralMeridian, stdParallel1;
        BOOL lon;             // longitude lines, else latitude lines
        double start, end, increment;
        double otherStart, otherEnd;
        // Compared only when breakAt is NAN; the cases with a break check the ends of the parts
        // instead.
        std::vector<double> lines;
        double breakAt;       // NAN: unbroken
        double pixel;         // the view probe's page units per pixel
    };
    const double none = NAN;
    // Both ends get a line even when the end is off the step: 0 .. 10 by 3 gives 0, 3, 6, 9 and
    // then 10, and start = end gives a single line. The azimuthal case is centred on latitude 40
    // and breaks at -40. The van der Grinten cases break 180 degrees from the central meridian:
    // -100 + 180 = 80 and 120 - 180 = -60.
    const Case cases[] = {
        {"straight meridians 0..10 by 3", 0, 0, 0, TRUE, 0, 10, 3, 0, 20, {0, 3, 6, 9, 10}, none, 1},
        {"straight parallels 0..10 by 3", 0, 0, 0, FALSE, 0, 10, 3, 0, 20, {0, 3, 6, 9, 10}, none, 1},
        {"straight start = end", 0, 0, 0, TRUE, 5, 5, 3, 0, 20, {5}, none, 1},
        {"conic meridians 0..10 by 3", 5, 0, 0, TRUE, -100, -90, 3, 30, 50, {-100, -97, -94, -91, -90}, none, 1},
        {"conic parallels 0..10 by 3", 5, 0, 0, FALSE, 30, 40, 3, -110, -80, {30, 33, 36, 39, 40}, none, 1},
        {"conic start = end", 5, 0, 0, TRUE, -95, -95, 3, 30, 50, {-95}, none, 1},
        {"azimuthal meridian breaks at the antipodal parallel", 20, -100, 40, TRUE, -100, -90, 10, -90, 90, {-100},
         -40, 1.0e6},
        {"van der Grinten parallel breaks at 80", 15, -100, 0, FALSE, 20, 20, 10, -180, 180, {20}, 80, 1},
        {"van der Grinten parallel breaks at -60", 15, 120, 0, FALSE, 20, 20, 10, -180, 180, {20}, -60, 1},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        if (c.type)
            Projected(c.type, c.centralMeridian, c.stdParallel1);
        else
            LatLon();
        G().flags = (WORD)(GRAT_BELOW_MAP | (c.lon ? GRAT_LON_LINES : GRAT_LAT_LINES));
        Axis(c.lon ? G().lon : G().lat, c.start, c.end, c.increment);
        // The other axis draws no lines of its own here, but its range decides how far each line
        // runs, so it has to reach across the break.
        Axis(c.lon ? G().lat : G().lon, c.otherStart, c.otherEnd, 5);
        LineRecorder dc;
        dc.pixel = c.pixel;
        REQUIRE(Draw(&dc));
        if (std::isnan(c.breakAt)) {
            CHECK(Near(Values(*this, dc, c.lon), c.lines));
            if (c.type) {
                // 50..300 sample intervals over the other axis.
                for (const auto& line : dc.lines) {
                    CHECK(line.size() >= 51);
                    CHECK(line.size() <= 304);
                }
            }
            continue;
        }
        REQUIRE(dc.lines.size() >= 2);
        // The first part ends just before the break, the second starts just after it.
        const double fixed = c.start;
        for (int part : {0, 1}) {
            // For the break at 80 the first part has to end at 79.9999 and the second has to start
            // at 80.0001, so no segment joins the two sides.
            const double v = c.breakAt + (part ? 0.0001 : -0.0001);
            tagGPOINT want;
            {
                CPlotDocPin pin(doc);
                REQUIRE(ProjectToPage(&doc->m_mapSettings.projection, c.lon ? tagGPOINT{fixed, v} : tagGPOINT{v, fixed},
                                      &want));
            }
            const tagGPOINT got = part ? dc.lines[1].front() : dc.lines[0].back();
            CHECK(got.x == Approx(want.x));
            CHECK(got.y == Approx(want.y));
        }
        if (c.type == 20) {
            // Latitude may advance by at most 2 degrees per point, even with a pixel of 1.0e6 page
            // units. The previous value carries over from the first part to the second, where the
            // gap is only 0.0002 degrees.
            double previous = LonLat(dc.lines[0].front()).y;
            for (int part : {0, 1})
                for (const tagGPOINT& page : dc.lines[part]) {
                    const double lat = LonLat(page).y;
                    CHECK(lat - previous <= 2.0 + 1e-6);
                    previous = lat;
                }
        }
    }
}

TEST_CASE_METHOD(GraticuleFixture, "Drawing, measuring and interrupting keep the extent right", "[graticule]")
{
    G().flags = GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_ABOVE_MAP;
    // Three lines per axis, at 5, 15 and 25, which are page positions 50, 150 and 250.
    Axis(G().lon, 5, 25, 10);
    Axis(G().lat, 5, 25, 10);
    SECTION("nothing shown: TRUE at once, the extent untouched")
    {
        G().flags = GRAT_ABOVE_MAP;
        // A recognisable extent, so the check can tell an untouched one from one that was cleared
        // or rebuilt.
        G().extent = {1, 2, 3, 4};
        LineRecorder dc;
        CHECK(Draw(&dc));
        CHECK(dc.lines.empty());
        CHECK(G().extent.right == 3);
    }
    SECTION("measuring draws nothing and rebuilds the extent, leaving the range alone")
    {
        // With the automatic range switched on, a normal recomputation could move the start; the
        // check for 5 shows that measuring does not do it.
        G().flags |= GRAT_AUTO_RANGE;
        LineRecorder dc;
        CHECK(Draw(&dc, TRUE));
        CHECK(dc.lines.empty());
        CHECK(G().lon.start == 5);
        CHECK(G().extent.left == 50);
        CHECK(G().extent.right == 250);
        CHECK(G().extent.top == 50);
        CHECK(G().extent.bottom == 250);
    }
    SECTION("a paint stopped by input leaves the extent as it was")
    {
        G().extent = {1, 2, 3, 4};
        ViewRequests requests = {};
        // Asks to stop at the first opportunity. Since three lines are still recorded, the
        // question takes effect only after the longitude lines are complete.
        requests.shouldAbortDrawing = [](CGDC*) -> BOOL { return TRUE; };
        SetViewRequests(&requests);
        LineRecorder dc;
        CHECK_FALSE(Draw(&dc));
        CHECK(dc.lines.size() == 3);   // the longitude lines; the latitude lines not started
        CHECK(G().extent.left == 1);
        CHECK(G().extent.bottom == 4);
    }
    SECTION("the lines on the pixels of a memory bitmap")
    {
        zvc::InitLineBundle(G().lon.line, RGB(255, 0, 0), 0, 0);
        zvc::InitLineBundle(G().lat.line, RGB(0, 0, 255), 0, 0);
        DibCanvas canvas(300, 300);
        REQUIRE(Draw(canvas.gdc));
        // Row 100 is latitude 20, between the parallels at rows 50 and 150, so only a meridian can
        // colour these pixels. Column 100 does the same for the parallels.
        for (int x : {50, 150, 250})
            CHECK(canvas.Pixel(x, 100) == RGB(255, 0, 0));
        for (int y : {50, 150, 250})
            CHECK(canvas.Pixel(100, y) == RGB(0, 0, 255));
        CHECK(canvas.Pixel(100, 100) == RGB(255, 255, 255));
        // Column 20 is longitude 2, left of the first meridian at 5.
        CHECK(canvas.Pixel(20, 100) == RGB(255, 255, 255));
    }
}

TEST_CASE_METHOD(GraticuleFixture, "Labels", "[graticule]")
{
    SECTION("frequency 3 over seven lines labels lines 0, 3 and 6; frequency 0 counts as 1")
    {
        G().flags = GRAT_LON_LINES | GRAT_ABOVE_MAP;
        Axis(G().lon, 0, 30, 5);
        Axis(G().lat, 0, 30, 5);
        // One bit gives one label per labelled line; 0x03 in the sections below gives a label at
        // both ends.
        G().lon.labelFlags = 0x01;
        G().lon.labelFrequency = 3;
        LineRecorder dc;
        REQUIRE(Draw(&dc));
        REQUIRE(dc.lines.size() == 7);
        REQUIRE(dc.texts.size() == 3);
        CHECK(dc.texts[0].text == "0.00");
        // Lines are counted from 0, so index 3 is 0 + 3 * 5 = 15 and index 6 is 30.
        CHECK(dc.texts[1].text == "15.00");
        CHECK(dc.texts[2].text == "30.00");
        G().lon.labelFrequency = 0;
        LineRecorder all;
        REQUIRE(Draw(&all));
        CHECK(all.texts.size() == 7);
    }
    SECTION("a projected meridian's label reads its longitude in map units and turns with the line")
    {
        Projected(5);
        G().flags = GRAT_LON_LINES | GRAT_ABOVE_MAP;
        Axis(G().lon, -120, -120, 10);
        Axis(G().lat, 30, 50, 5);
        G().lon.labelFlags = 0x03;
        LineRecorder dc;
        REQUIRE(Draw(&dc));
        REQUIRE(dc.texts.size() == 2);
        CHECK(dc.texts[0].text == "-120.00");
        CHECK(dc.texts[1].text == "-120.00");
        // The end label runs along the line's last segment.
        const auto& line = dc.lines[0];
        const tagGPOINT a = line[line.size() - 2], b = line.back();
        CHECK(dc.texts[1].turn == Approx(std::atan2(b.y - a.y, b.x - a.x) * 180 / 3.14159265358979323846).margin(1e-6));
        // Beyond the end, in the line's direction, at the offset.
        const double offset = CAppSettings::GetLogPerInch() * 50 / 1000.0;
        CHECK(std::hypot(dc.texts[1].at.x - b.x, dc.texts[1].at.y - b.y) == Approx(offset));
    }
    SECTION("a start label ends on the line's first point, an end label begins on its last")
    {
        G().flags = GRAT_LAT_LINES | GRAT_ABOVE_MAP;
        Axis(G().lon, 10, 20, 10);
        Axis(G().lat, 15, 15, 10);
        G().lat.labelFlags = 0x03;
        // Without an offset the labels touch the ends of the line, which lets the pixel windows
        // below start right at 100 and 200.
        G().lat.labelOffset = 0;
        G().lat.font.height = 0.9;
        DibCanvas canvas(300, 300);
        REQUIRE(Draw(canvas.gdc));
        // The line runs from (100, 150) to (200, 150); text sits centred on it.
        auto ink = [&](int x0, int x1) {
            // Counts the pixels that are not white in columns x0 to x1 - 1 and rows 142 to 158.
            // Row 150 is left out because the line itself would count as ink there.
            int n = 0;
            for (int x = x0; x < x1; ++x)
                for (int y = 142; y < 159; ++y)
                    if (y != 150 && canvas.Pixel(x, y) != RGB(255, 255, 255))
                        ++n;
            return n;
        };
        // Ink is expected just outside each end and none between them, which shows that the start
        // label runs up to 100 and the end label away from 200. The outer windows show that both
        // labels stay short.
        CHECK(ink(80, 100) > 0);
        CHECK(ink(101, 199) == 0);
        CHECK(ink(201, 220) > 0);
        CHECK(ink(0, 40) == 0);
        CHECK(ink(260, 300) == 0);
    }
}

TEST_CASE_METHOD(GraticuleFixture, "The graticule layer draws the graticule under or over its map", "[graticule]")
{
    PlotLayer* layer = doc->m_layers.GetLastLayer();
    G().flags = GRAT_LON_LINES | GRAT_ABOVE_MAP;
    Axis(G().lon, 5, 25, 10);
    Axis(G().lat, 5, 25, 10);
    const RECT all = {-120000, -120000, 120000, 120000};
    CPlotDocPin pin(doc);
    LineRecorder dc;
    // One recorder serves all three draws, so the two that must add nothing come first and the
    // final count of 3 belongs to the last draw alone.
    doc->m_layers.m_pGraticule = NULL;
    REQUIRE(layer->Draw(&dc, &all, FALSE));
    CHECK(dc.lines.empty());
    doc->m_layers.m_pGraticule = layer;
    REQUIRE(layer->Draw(&dc, &all, TRUE));   // drawing the selection only
    CHECK(dc.lines.empty());
    REQUIRE(layer->Draw(&dc, &all, FALSE));
    CHECK(dc.lines.size() == 3);
    SECTION("its extent joins the map extent when asked for")
    {
        doc->ComputeExtent(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE);
        // These are the outer meridians 5 and 25 at 10 page units per degree.
        CHECK(doc->m_mapSettings.extent.left == 50);
        CHECK(doc->m_mapSettings.extent.right == 250);
    }
}

TEST_CASE_METHOD(GraticuleFixture, "The record survives save and load byte for byte", "[graticule]")
{
    G().flags = GRAT_LON_LINES | GRAT_LAT_LINES | GRAT_BELOW_MAP | GRAT_AUTO_RANGE;
    // The two axes get different values, including a fraction and negative numbers, so swapped
    // axes or a lost sign would show.
    Axis(G().lon, -128.5, -64, 4);
    Axis(G().lat, 24, 50, 2);
    G().lon.labelFlags = 3;
    G().lat.labelFrequency = 7;
    G().lat.labelOffset = -120;
    G().extent = {-5, -6, 7, 8};
    G().lon.format.decimals = 4;
    strcpy(G().lon.format.suffix, " E");
    doc->m_layers.m_pGraticule = doc->m_layers.GetLastLayer();
    char dir[MAX_PATH], first[MAX_PATH], second[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // With 0 as the number, Windows picks an unused name and creates the file, so the two calls
    // give different paths and both files have to be deleted at the end.
    GetTempFileNameA(dir, "grt", 0, first);
    GetTempFileNameA(dir, "grt", 0, second);
    REQUIRE(doc->OnSaveDocument(first));
    std::unique_ptr<CPlotDoc> other(new CPlotDoc);
    REQUIRE(other->OnOpenDocument(first));
    const GraticuleParams& g = other->m_mapSettings.graticule;
    CHECK(g.flags == G().flags);
    CHECK(g.lon.start == -128.5);
    CHECK(g.lat.labelOffset == -120);
    CHECK(std::string(g.lon.format.suffix) == " E");
    // The loaded document has to point to its own last layer, not to the layer of the document
    // that was saved.
    CHECK(other->m_layers.m_pGraticule == other->m_layers.GetLastLayer());
    // Saving the loaded copy and comparing whole files also covers the fields that are not checked
    // one by one above.
    REQUIRE(other->OnSaveDocument(second));
    auto bytes = [](const char* path) {
        // The file closes when the lambda returns, so both files can be deleted afterwards.
        CFile file(path, CFile::modeRead);
        std::string s((size_t)file.GetLength(), '\0');
        file.Read(&s[0], (UINT)s.size());
        return s;
    };
    CHECK(bytes(first) == bytes(second));
    DeleteFileA(first);
    DeleteFileA(second);
}
