// The scale bar: the measurement through real projections, the cycle spacing, the texts, the
// defaults, the update from the map, the drawing (recorded and on the pixels of a memory DIB),
// the archive record and the insertion.
#include "ScaleBarFixture.h"
#include "document/ScaleBarMeasure.h"
#include "document/Scalebar.h"
#include "document/UNITS.h"
#include "framework/afxprompt.h"
#include "tests/document/DocTestSupport.h"
#include "tests/document/IdentityLoadContext.h"
#include "tests/document/LayerTestSupport.h"
#include "thematic/MapTypes.h"
#include <cmath>
#include <memory>

namespace {

// Checks the scale bar from its measurement up to its undo step. A map scale, in distance per page
// unit, is measured at a latitude picked by the projection; from it come the cycle spacing, the
// length of a cycle on the page and the description text. A recording context then takes the
// shapes and texts of a drawn bar as numbers, and a small bitmap takes them as pixels. Catch2 runs
// a test case again from its top for each section, so each section starts with its own fixture.
// The settings a test needs must be in place before the bar is made, because a new bar copies
// them.
const double kMilesPerKm = 0.621371192;

// A drawing context that records the bar's shapes and texts; every text measures as a box of
// 100 x 100 with its baseline 80 below its top.
class BarRecorder : public zvc::ZvcDC
{
public:
    // One recorded text. The turn is kept beside the anchor because a rotated label is placed by
    // its transform as well as by its point.
    struct Text {
        tagGPOINT anchor;
        std::string text;
        double turn;   // degrees of the transform at the text
    };
    std::vector<std::vector<tagGPOINT>> polylines, polygons;
    std::vector<Text> texts;
    std::vector<double> turns;
    int pushes = 0;
    // Set to TRUE, it makes PushCTM fail, so that a test can see what the bar still draws when the
    // context cannot save its transform.
    BOOL refusePush = FALSE;

    BOOL Polyline(const tagGPOINT* p, int n) override
    {
        polylines.emplace_back(p, p + n);
        return TRUE;
    }
    BOOL Polygon(const tagGPOINT* p, int n) override
    {
        polygons.emplace_back(p, p + n);
        return TRUE;
    }
    BOOL MTXGetTextBounds(const char*, tagGRECT& bounds, int* lines) const override
    {
        // The box reaches 80 above and 20 below the baseline. With fixed sizes the expected
        // anchors become plain sums: a text whose top is at y = 170 has its baseline at 250 and
        // its lower edge at 270.
        bounds = {0, 80, 100, -20};
        if (lines)
            *lines = 1;
        return TRUE;
    }
    BOOL MTXTextOut(const tagGPOINT& point, const char* text, const tagGRECT*) override
    {
        // The last transform on the stack holds for this text; with an empty stack the text is
        // upright and its turn is 0.
        texts.push_back({point, text, turns.empty() ? 0 : turns.back()});
        return TRUE;
    }
    BOOL PushCTM() override
    {
        if (refusePush)
            return FALSE;
        ++pushes;
        return TRUE;
    }
    BOOL SetCTM(const tagGMAT2& m, int) override
    {
        // The angle is read back from the first row of the matrix, which for a plain rotation
        // holds its cosine and sine. A label drawn at 90 degrees thus shows up as a turn of -90.
        turns.push_back(std::atan2(m.m12, m.m11) * 180 / 3.14159265358979323846);
        return TRUE;
    }
    BOOL PopCTM() override
    {
        // PushCTM adds nothing to turns, since an entry comes only from SetCTM. A push that is
        // popped without a transform in between would otherwise call pop_back on an empty vector,
        // which is undefined.
        if (!turns.empty())
            turns.pop_back();
        return TRUE;
    }
    std::vector<std::string> TextStrings() const
    {
        std::vector<std::string> out;
        for (const Text& t : texts)
            out.push_back(t.text);
        return out;
    }
};

// Requires the measurement to succeed, so that a failure ends the test here instead of going on to
// compare outputs that were never filled. The unit goes both ways: the caller asks for one and
// gets back the one really used.
void Measure(int* unit, double* latitude, double* scale, double* total)
{
    REQUIRE(ComputeScaleBarScale(unit, latitude, scale, total));
}

} // namespace

TEST_CASE("The map's scale is measured along the latitude where each projection is true to scale", "[scalebar]")
{
    struct Case {
        int type;
        const char* name;
        // Fills in the parameters of the projection. Each case has its own function because the
        // projections read different fields, a central meridian for some and standard parallels
        // for others.
        std::function<void(PROJPARAMS&)> params;
        double lon, lat;       // the page's middle
        double measured;       // the latitude of measurement
        // A value above 1 means that the parallel is drawn longer than it is, so a page unit
        // covers less ground. For the equirectangular case it is 1 / cos(38 degrees) = 1.26902,
        // and one page unit covers 1 / 1.26902 = 0.788 km.
        double parallelScale;  // the projection's scale along that parallel
    };
    // The inner lambda must capture cm by value: it is called long after central has returned,
    // when a reference to the parameter would dangle. The same holds for the copies taken in
    // conic.
    auto central = [](double cm) { return [cm](PROJPARAMS& p) { p.centralMeridian = cm; p.originLat = 0; }; };
    auto conic = [](double cm, double p1, double p2) {
        return [=](PROJPARAMS& p) {
            p.centralMeridian = cm;
            p.originLat = 23;
            p.stdParallel1 = p1;
            p.stdParallel2 = p2;
        };
    };
    // In several rows the page's middle differs from the measured latitude, which shows that the
    // projection decides and not the view: Miller is centred at 20 but measured at 0. Albers takes
    // its first parallel, unless that lies at the pole; with 90 and 45.5 it moves on to 45.5. The
    // sinusoidal case is the other way round and follows the middle of the map, 52.
    const Case cases[] = {
        {1, "Mercator", central(0), 0, 0, 0, 1},
        {2, "Albers", conic(-96, 29.5, 45.5), -96, 37, 29.5, 1},
        {2, "Albers with its first parallel at the pole", conic(-96, 90, 45.5), -96, 50, 45.5, 1},
        {3, "Miller", central(0), 0, 20, 0, 1},
        {5, "Lambert conformal conic", conic(-96, 33, 45), -96, 39, 33, 1},
        {8, "Mollweide", central(0), 0, 40, 44.73, 1.02432},
        {13, "equidistant conic", conic(0, 40, 40), 0, 40, 40, 1},
        {14, "Robinson", central(0), 0, 30, 38, 1.00223},
        {15, "Van der Grinten", central(0), 0, 10, 0, 1},
        {19, "sinusoidal, from the map", central(0), 0, 52, 52, 1},
        {20, "Lambert azimuthal", conic(10, 45, 0), 10, 45, 45, 1},
        {21, "Bonne", conic(0, 45, 0), 0, 45, 45, 1},
        {22, "equirectangular", central(0), 0, 30, 38, 1.26902},
        {23, "Eckert IV", central(0), 0, 30, 40.5, 1},
        {24, "Eckert VI", central(0), 0, 30, 49.266667, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        ScaleBarFixture f;
        f.Project(c.type, c.params, c.lon, c.lat);
        // Asking for map units on a projected map is the case that makes the function choose a
        // unit by itself. The variable is overwritten by the answer, so it is set again before the
        // second measurement.
        int unit = DIST_MAP_UNITS;
        double latitude = 0, scale = 0, total = 0;
        Measure(&unit, &latitude, &scale, &total);
        CHECK(unit == DIST_MILES);   // map units become miles on a projected map
        // The margin is needed for the rows that expect 0. Approx has a tolerance relative to the
        // expected value, which for 0 shrinks to nothing.
        CHECK(latitude == Approx(c.measured).margin(1e-6));
        // One page unit is a kilometre on the map, in miles at the parallel's scale.
        CHECK(scale == Approx(kMilesPerKm / c.parallelScale).epsilon(0.015));
        CHECK(total > 0);
        // The same map measured again in kilometres must give the same ground distance. For
        // Mollweide that is 1 / 1.02432 = 0.976 km a page unit, against 0.607 miles before.
        unit = DIST_KILOMETRES;
        Measure(&unit, &latitude, &scale, &total);
        CHECK(unit == DIST_KILOMETRES);
        CHECK(scale == Approx(1 / c.parallelScale).epsilon(0.015));
    }
}

TEST_CASE("Measurement without a projection, on longitude/latitude and at its limits", "[scalebar]")
{
    ScaleBarFixture f;
    int unit = DIST_KILOMETRES;
    double latitude = 0, scale = 0, total = 0;
    SECTION("no projection: map units, the map width over the page width")
    {
        // The caller asked for kilometres, but without a projection nothing ties map coordinates
        // to the ground, so the unit comes back as map units.
        Measure(&unit, &latitude, &scale, &total);
        CHECK(unit == DIST_MAP_UNITS);
        CHECK(scale == Approx(5));
        const RECT& e = f.doc->m_mapSettings.extent;
        // The total is the width of the extent times the scale: an extent 1000 page units wide at
        // 5 map units each gives 5000.
        CHECK(total == Approx(5.0 * (e.right - e.left)));
        // The map y of the middle of the extent.
        CHECK(latitude == Approx(-5.0 * (e.top + e.bottom) / 2));
    }
    SECTION("an empty map is measured over -1000..1000")
    {
        // Without objects there is no extent to measure, and a square from -1000 to 1000 stands in
        // for it. Its width of 2000 at 5 map units gives the total of 10000, and its middle gives
        // a latitude of 0.
        ClearList(f.layer->GetObjectList());
        Measure(&unit, &latitude, &scale, &total);
        CHECK(scale == Approx(5));
        CHECK(total == Approx(10000));
        CHECK(latitude == Approx(0));
    }
    SECTION("longitude/latitude: ten degrees along the latitude of the map")
    {
        f.LonLat(0, 40, 10, 30);   // the middle line at 35 degrees north
        unit = DIST_MAP_UNITS;
        Measure(&unit, &latitude, &scale, &total);
        CHECK(unit == DIST_MILES);
        const RECT& e = f.doc->m_mapSettings.extent;
        // The window spans ten degrees over 1000 page units, so a page unit is a hundredth of a
        // degree. A middle at y = 500 gives 40 - 5 = 35 degrees.
        CHECK(latitude == Approx(40 - 10.0 * (e.top + e.bottom) / 2 / 1000));
        // A degree of longitude shrinks with the cosine of the latitude. At 35 degrees, 691.72 *
        // 0.819 gives about 567 miles for ten degrees, or 0.567 miles a page unit.
        const double tenDegrees = 69.172 * 10 * std::cos(latitude * 3.14159265358979323846 / 180);
        CHECK(scale == Approx(tenDegrees / 1000).epsilon(0.002));
        // The first quotient is the miles in one degree and the second the degrees in the extent,
        // at 100 page units a degree.
        CHECK(total == Approx(tenDegrees / 10 * (e.right - e.left) / 100).epsilon(0.002));
    }
    SECTION("a single standard parallel at the pole cannot be measured")
    {
        for (int type : {13, 20, 21}) {
            CAPTURE(type);
            // The projection is set up with a usable parallel of 40 first, because the fixture has
            // to place its page with it. The pole is written into the parameters only afterwards.
            f.Project(type, [](PROJPARAMS& p) { p.centralMeridian = 0; p.stdParallel1 = 40; p.stdParallel2 = 40; },
                      0, 45);
            f.doc->m_mapSettings.projection.m_params.stdParallel1 = 90;
            // The handle belongs to the parameters it was made with, so it is released once they
            // have been changed by hand.
            f.doc->m_mapSettings.projection.ReleaseHandle();
            ReportCapture reports;
            // ComputeScaleBarScale reports the failure and throws, while MeasureScaleBarScale
            // answers FALSE for the same map. A caller that must go on without a measurement needs
            // the second.
            CHECK(ThrowsUserException([&] { ComputeScaleBarScale(&unit, &latitude, &scale, &total); }));
            CHECK(reports.Contains("Internal Error"));
            CHECK_FALSE(MeasureScaleBarScale(&unit, &latitude, &scale, &total));
            ReportCapture insertReports;
            // Making a new bar has to measure the map, so it fails as well and leaves no
            // half-filled bar behind for the test to free.
            CHECK(ThrowsUserException([&] { f.NewBar(); }));
        }
    }
}

TEST_CASE("The cycle spacing is the first of 1, 2, 5 times ten to a power long enough on the page",
          "[scalebar]")
{
    // The total divided by the parts gives the smallest spacing wanted, d, and spacing / scale is
    // its length on the page. For 1000, 8 and 0.1, d is 125, so 100 is too small and 200 is taken,
    // 2000 units long. For 10, 1 and 1, d is 10, but 10, 20, 50, 100 and 200 are all shorter than
    // 400 units, so the search runs on to 500. A d that is itself a step is accepted: 20 over 2
    // parts stays 10.
    const struct {
        double total;
        int parts;
        double scale, spacing;
    } cases[] = {
        {8, 8, 0.01, 5},       // 1 and 2 are 100 and 200 units long: too short
        {37, 8, 0.001, 5},     // d = 4.625
        {1000, 8, 0.1, 200},   // d = 125
        {0.3, 1, 1e-4, 0.5},
        {10, 1, 1, 500},       // past the decade until 400 units long
        {20, 2, 0.01, 10},
        {1e-6, 2, 1e-9, 5e-7},
    };
    for (const auto& c : cases) {
        CAPTURE(c.total, c.parts, c.scale);
        CHECK(ChooseCycleSpacing(c.total, c.parts, c.scale) == Approx(c.spacing));
    }
    ReportCapture reports;
    // A total of zero or below, no parts and a scale of zero are refused before any search, as
    // they would mean a logarithm of zero, a division by zero or a spacing without end.
    CHECK(ThrowsUserException([] { ChooseCycleSpacing(0, 8, 1); }));
    CHECK(ThrowsUserException([] { ChooseCycleSpacing(-3, 8, 1); }));
    CHECK(ThrowsUserException([] { ChooseCycleSpacing(8, 0, 1); }));
    CHECK(ThrowsUserException([] { ChooseCycleSpacing(8, 8, 0); }));
}

TEST_CASE("The description and the true-scale note", "[scalebar]")
{
    ScaleBarFixture f;
    // The whole form cuts the fraction off and does not round: 1234.567 becomes 1234, and 2.5
    // becomes 2. For centimetres the value for an inch is divided by 2.54 first, so 2.54 reads as
    // 1.00.
    const struct {
        int pageUnits;
        double perInch;
        const char *unit, *description, *whole;
    } descriptions[] = {
        {1, 1, "Miles", "1 inch on map = 1.00 miles", "1 inch on map = 1 miles"},
        {1, 2.5, "Miles", "1 inch on map = 2.50 miles", "1 inch on map = 2 miles"},
        {2, 2.54, "Kilometers", "1 centimeter on map = 1.00 kilometers", "1 centimeter on map = 1 kilometers"},
        {1, 1234.567, "Map Units", "1 inch on map = 1234.57 map units", "1 inch on map = 1234 map units"},
    };
    for (const auto& c : descriptions) {
        CAPTURE(c.description);
        // There are 1000 page units to the inch, so a distance per inch becomes one per page unit
        // by dividing by 1000.
        const double scale = c.perInch / 1000;
        CHECK(std::string(ScaleBarDescription(c.pageUnits, scale, c.unit)) == c.description);
        CHECK(std::string(ScaleBarWholeDescription(c.pageUnits, scale, c.unit)) == c.whole);
        CHECK(IsAutomaticScaleBarDescription(c.description));
    }
    // The comparison minds upper and lower case. A user's own text that merely resembles the
    // automatic one, here with a capital I, counts as typed.
    CHECK_FALSE(IsAutomaticScaleBarDescription("1 Inch on map = 3 miles"));
    CHECK_FALSE(IsAutomaticScaleBarDescription("Approximate scale"));

    // The type picks the wording. Types 2 and 5 name both of their standard parallels, and types
    // 8, 14, 22 and 24 name the latitude on both sides of the equator. Some types have a fixed
    // sentence that ignores the latitude, and others, such as 17, name the one latitude passed in.
    // Type -1 has no degree sign. The sign is written as a hex escape, which swallows any hex
    // digits that follow it, so the character after it must not be one.
    const struct {
        int type;
        double p1, p2, latitude;
        const char* note;
    } notes[] = {
        {-1, 0, 0, 12.5, "Parallel True to Scale: 12.50"},
        {0, 0, 0, 35, "Parallel True to Scale: 35.00\xB0"},
        {1, 0, 0, 0, "Parallel True to Scale: 0.00\xB0"},
        {2, 29.5, 45.5, 29.5, "Parallels True to Scale: 29.50\xB0 and 45.50\xB0"},
        {5, 33, 45, 33, "Parallels True to Scale: 33.00\xB0 and 45.00\xB0"},
        {8, 0, 0, 44.73, "Parallels True to Scale: -44.73\xB0 and 44.73\xB0"},
        {14, 0, 0, 38, "Parallels True to Scale: -38.00\xB0 and 38.00\xB0"},
        {22, 0, 0, 38, "Parallels True to Scale: -38.00\xB0 and 38.00\xB0"},
        {24, 0, 0, 49.266667, "Parallels True to Scale: -49.27\xB0 and 49.27\xB0"},
        {6, 0, 0, 50, "Scale increases away from the center of the projection"},
        {7, 0, 0, 50, "Scale is true on all circles centered at the pole of the projection"},
        {16, 0, 0, 50, "Scale true along central meridian, and along lines perpendicular to central meridian"},
        {19, 0, 0, 50, "Scale is true on all parallels"},
        {25, 0, 0, 50, "Scale true along chosen central line"},
        {17, 0, 0, 48.25, "Parallel True to Scale: 48.25\xB0"},
    };
    const LabelFormat format;
    for (const auto& c : notes) {
        CAPTURE(c.type);
        // The note function is given only a format and a latitude. The type and the parallels
        // reach it through the document's projection, so they are written there through a
        // reference and not into a copy.
        PROJPARAMS& p = f.doc->m_mapSettings.projection.m_params;
        p.type = c.type;
        p.stdParallel1 = c.p1;
        p.stdParallel2 = c.p2;
        CHECK(std::string(ScaleBarTrueScaleNote(format, c.latitude)) == c.note);
    }
}

TEST_CASE("A new bar takes its defaults from the settings and the map", "[scalebar]")
{
    ScaleBarFixture f;
    f.Project(1, [](PROJPARAMS& p) { p.centralMeridian = 0; p.originLat = 0; }, 0, 0);
    SECTION("without settings")
    {
        std::unique_ptr<DL_Scale> bar = f.NewBar();
        CHECK(bar->m_wScaleFlags == 0x31);
        CHECK(bar->m_nCycles == 4);
        CHECK(bar->m_nSubdivisions == 5);
        CHECK(bar->m_nUnit == DIST_MILES);
        CHECK(std::string(bar->m_strUnitName) == "Miles");
        CHECK(bar->m_dScale == Approx(kMilesPerKm).epsilon(0.01));
        // The extent is 1000 units of 0.62 miles: eight parts of 78 miles; 100 and 200 miles
        // would be shorter than 400 units on the page.
        CHECK(bar->m_dCycleSpacing == Approx(500));
        const RECT& e = f.doc->m_mapSettings.extent;
        // The left end starts at the middle of the map, not the bar's centre. Centring is left to
        // the insertion, which can do it once the number of cycles is final.
        CHECK(bar->m_position.x == MidpointInt(e.left, e.right));
        CHECK(bar->m_position.y == e.bottom + 500);
        const tagGRECT r = bar->GetBarRect();
        CHECK(r.bottom - r.top == 100);
        // Four cycles of 500 miles at 0.62 miles a page unit make a bar about 3219 units long.
        CHECK(r.right - r.left == Approx(4 * 500 / bar->m_dScale));
        CHECK(std::string(bar->m_strDescription) ==
              std::string(ScaleBarDescription(f.doc->GetPageUnits(), bar->m_dScale, "Miles")));
    }
    SECTION("a stored count of 0 cycles is taken as 4; the flags and spacing as stored")
    {
        // The settings object must live until the bar has been made. A label setting of 4 shows
        // that a nonzero value turns a flag on, and the missing ones keep their defaults.
        ScratchSettings settings("sbNCycle* = 0\r\nsbShowDescAbove* = 0\r\nsbShowLabelAbove* = 4\r\n"
                                 "sbCycleSp* = 25\r\nsbUnitType* = 2\r\n");
        std::unique_ptr<DL_Scale> bar = f.NewBar();
        CHECK(bar->m_nCycles == 4);
        CHECK(bar->m_wScaleFlags == (SBF_NOTE | SBF_LABELS_ABOVE | SBF_SUBDIVIDED));
        // A stored spacing is taken without the test for length: 25 km at about 1 km a page unit
        // gives cycles of only 25 units, which the automatic choice would pass over.
        CHECK(bar->m_dCycleSpacing == 25);
        CHECK(bar->m_nUnit == DIST_KILOMETRES);
        CHECK(bar->m_dScale == Approx(1).epsilon(0.01));
    }
    SECTION("seven cycles are kept; a map without projection is in map units whatever the setting")
    {
        ScratchSettings settings("sbNCycle* = 7\r\nsbUnitType* = 2\r\n");
        f.doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
        // The window still held projected coordinates, so it is replaced by a plain one that suits
        // a map without a projection.
        f.doc->m_mapSettings.world.SetRect(0, 0, 5000, -5000);
        std::unique_ptr<DL_Scale> bar = f.NewBar();
        CHECK(bar->m_nCycles == 7);
        CHECK(bar->m_nUnit == DIST_MAP_UNITS);
        CHECK(std::string(bar->m_strUnitName) == "Map Units");
    }
}

TEST_CASE("A bar follows the map: spacing kept unless the unit changes, typed descriptions kept", "[scalebar]")
{
    ScaleBarFixture f;
    f.Project(1, [](PROJPARAMS& p) { p.centralMeridian = 0; p.originLat = 0; }, 0, 0);
    std::unique_ptr<DL_Scale> made = f.NewBar();
    // release() hands the bar over to the layer's list, which deletes it with its other objects.
    // Keeping it in the unique_ptr as well would delete it twice.
    DL_Scale* bar = AddScaleBar(f.layer->GetObjectList(), made.release());
    const double spacing = bar->m_dCycleSpacing, scale = bar->m_dScale;
    const double length = bar->GetCycleLength();
    GRECT& world = f.doc->m_mapSettings.world;
    SECTION("a change of the map's scale keeps the labels and lengthens the cycles")
    {
        // The window keeps its middle and shrinks to 500000 map units across, half of what it was.
        // Each page unit then covers half the distance, and cycles of the same 500 miles grow from
        // about 805 to about 1609 page units.
        const double cx = (world.left + world.right) / 2, cy = (world.top + world.bottom) / 2;
        world.SetRect(cx - 2.5e5, cy + 2.5e5, cx + 2.5e5, cy - 2.5e5);
        RECT dirty;
        REQUIRE(UpdateScaleBars(f.doc, &dirty));
        CHECK(bar->m_dCycleSpacing == spacing);
        CHECK(bar->m_dScale == Approx(scale / 2).epsilon(0.01));
        CHECK(bar->GetCycleLength() == Approx(length * 2).epsilon(0.01));
        CHECK(IsAutomaticScaleBarDescription(bar->m_strDescription));
        // The dirty rectangle must reach at least as far as the longer bar, or part of it would
        // not be repainted.
        CHECK(dirty.left <= bar->m_rect.left);
        CHECK(dirty.right >= bar->m_rect.right);
    }
    SECTION("a typed description stays, an automatic one follows the page units")
    {
        bar->m_strDescription = "Approximate";
        UpdateScaleBars(f.doc, NULL);
        CHECK(std::string(bar->m_strDescription) == "Approximate");
        // Unlike the update from the map, this call replaces the typed text too. The page unit 2
        // gives the centimetre wording, and rfind with position 0 tests that the text starts with
        // it.
        UpdateScaleBarDescriptions(f.doc, 2);
        CHECK(std::string(bar->m_strDescription).rfind("1 centimeter on map = ", 0) == 0);
    }
    SECTION("losing the projection turns the bar into map units with a new spacing")
    {
        f.doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
        // Eight map units over 1000 page units give a scale of 0.008. The old spacing was in miles
        // and means nothing now, so a new one is chosen: 1 and 2 would be 125 and 250 units long,
        // and 5 is 625.
        world.SetRect(0, 0, 8, -8);
        UpdateScaleBars(f.doc, NULL);
        CHECK(bar->m_nUnit == DIST_MAP_UNITS);
        CHECK(std::string(bar->m_strUnitName) == "Map Units");
        CHECK(bar->m_dScale == Approx(0.008));
        // 8 map units over 8 parts: 1 and 2 are shorter than 400 units on the page.
        CHECK(bar->m_dCycleSpacing == Approx(5));
    }
    SECTION("a map that cannot be measured keeps the bar as it was")
    {
        // A longitude/latitude map whose middle line lies at the pole measures a distance of 0.
        const RECT& e = f.doc->m_mapSettings.extent;
        // The latitudes are worked out from the middle of the extent so that this middle falls on
        // 90 degrees exactly. With a middle at 500 the window runs from 95 down to 85.
        const double mid = (e.top + e.bottom) / 2.0;
        f.LonLat(0, 90 + mid / 100, 10, 90 - (1000 - mid) / 100);
        ReportCapture reports;
        // The update may meet such a map at any time, so it has to pass over the failure quietly:
        // no exception, no report, and the bar's old scale and spacing left alone.
        CHECK_FALSE(ThrowsUserException([&] { UpdateScaleBars(f.doc, NULL); }));
        CHECK(bar->m_dScale == scale);
        CHECK(bar->m_dCycleSpacing == spacing);
        CHECK_FALSE(reports.Contains("Internal Error"));
    }
}

TEST_CASE("The bar's outline, filled cycles and texts as drawn", "[scalebar]")
{
    ScaleBarFixture f;
    SECTION("four cycles without subdivision: cycles 0 and 2 filled, five labels below")
    {
        DL_Scale* bar = f.AddPlainBar(4, 0);
        BarRecorder dc;
        bar->DrawScaleBar(&dc);
        REQUIRE(dc.polylines.size() == 1);
        // The outline is one closed line, so its first corner comes again as the fifth point. Four
        // cycles of 60 units run from x = 20 to 260.
        const std::vector<tagGPOINT> outline = {{20, 120}, {20, 20}, {260, 20}, {260, 120}, {20, 120}};
        // The count is required before the loop, because indexing a shorter vector would be
        // undefined.
        REQUIRE(dc.polylines[0].size() == 5);
        for (int i = 0; i < 5; ++i) {
            CHECK(dc.polylines[0][i].x == Approx(outline[i].x));
            CHECK(dc.polylines[0][i].y == Approx(outline[i].y));
        }
        REQUIRE(dc.polygons.size() == 2);
        // Points 0 and 2 are opposite corners, so together they give the left and right ends of a
        // filled cycle.
        CHECK(dc.polygons[0][0].x == Approx(20));
        CHECK(dc.polygons[0][2].x == Approx(80));
        CHECK(dc.polygons[1][0].x == Approx(140));
        CHECK(dc.polygons[1][2].x == Approx(200));
        // Four cycles have five ends and so five labels, counted from zero in steps of the
        // spacing. The unit name follows as the last text.
        CHECK(dc.TextStrings() == std::vector<std::string>{"0.00", "60.00", "120.00", "180.00", "240.00", "Scale in Miles"});
        // Labels hang from the text gap below the bar, centred on the cycle ends; the unit name
        // stacks below them.
        for (int i = 0; i < 5; ++i) {
            CHECK(dc.texts[i].anchor.x == Approx(20 + 60 * i - 50));
            CHECK(dc.texts[i].anchor.y == Approx(120 + 50 + 80));
        }
        CHECK(dc.texts[5].anchor.x == Approx(140 - 50));
        // The labels' boxes end at 120 + 50 + 100 = 270. The next text starts another gap of 50
        // below that, with its baseline 80 further down, at 400.
        CHECK(dc.texts[5].anchor.y == Approx(270 + 50 + 80));
        CHECK(bar->m_layout.top == Approx(20));
        CHECK(bar->m_layout.bottom > 170);
    }
    SECTION("default flags: a subdivided first cycle, the note and unit below, the description above")
    {
        DL_Scale* bar = f.AddPlainBar(4, SBF_NOTE | SBF_DESCRIPTION_ABOVE | SBF_SUBDIVIDED);
        bar->m_strDescription = "1 inch on map = 60.00 miles";
        // The description was changed after the bar had been laid out, so the layout is worked out
        // again; otherwise its rectangle would not include the new text above the bar.
        bar->Layout();
        BarRecorder dc;
        bar->DrawScaleBar(&dc);
        REQUIRE(dc.polylines.size() == 2);   // the outline and the first cycle's divider
        CHECK(dc.polylines[1][0].x == Approx(80));
        // Parts 1, 3 and 5 of the first cycle, then cycle 2.
        REQUIRE(dc.polygons.size() == 4);
        // The first cycle of 60 is split into five parts of 12, which start at 20, 32, 44, 56 and
        // 68. The odd ones are filled, then cycle 1 stays empty and cycle 2 starts at 140.
        const double lefts[4] = {20, 44, 68, 140};
        for (int i = 0; i < 4; ++i)
            CHECK(dc.polygons[i][0].x == Approx(lefts[i]));
        CHECK(dc.polygons[0][2].x == Approx(32));
        REQUIRE(dc.texts.size() == 8);
        CHECK(dc.texts[6].text == "Parallel True to Scale: 0.00");
        CHECK(dc.texts[7].text == "1 inch on map = 60.00 miles");
        CHECK(dc.texts[5].anchor.y == Approx(270 + 50 + 80));
        // The unit name's box ends at 420, so the note's baseline is at 420 + 50 + 80 = 550.
        CHECK(dc.texts[6].anchor.y == Approx(420 + 50 + 80));
        // Above: its bottom the text gap above the bar.
        CHECK(dc.texts[7].anchor.y == Approx(20 - 50 - 20));
        CHECK(bar->m_layout.top < 20 - 50);
    }
    SECTION("labels above and rotated by the label angle, the unit name above them")
    {
        DL_Scale* bar = f.AddPlainBar(2, SBF_LABELS_ABOVE | SBF_UNIT_ABOVE);
        bar->m_nLabelAngle = 90;
        BarRecorder dc;
        bar->DrawScaleBar(&dc);
        REQUIRE(dc.texts.size() == 4);
        for (int i = 0; i < 3; ++i) {
            // The label angle of 90 arrives in the transform with its sign turned.
            CHECK(dc.texts[i].turn == Approx(-90));
            // Turned by -90 degrees the box stands on the anchor's bottom edge.
            CHECK(dc.texts[i].anchor.y <= 20 - 50 + 1e-9);
        }
        CHECK(dc.texts[3].turn == Approx(0));
        // The unit name must clear the whole height of the labels' boxes, 100 units, and is itself
        // not rotated.
        CHECK(dc.texts[3].anchor.y < dc.texts[0].anchor.y - 100);
    }
    SECTION("with 1 subdivision the whole first cycle is filled, with an even number its last part is empty")
    {
        DL_Scale* one = f.AddPlainBar(1, SBF_SUBDIVIDED, 1);
        BarRecorder dc;
        one->DrawScaleBar(&dc);
        REQUIRE(dc.polygons.size() == 1);
        CHECK(dc.polygons[0][2].x == Approx(80));
        DL_Scale* even = f.AddPlainBar(1, SBF_SUBDIVIDED, 4);
        BarRecorder dc4;
        even->DrawScaleBar(&dc4);
        REQUIRE(dc4.polygons.size() == 2);
        // Four parts of 15 run from 20 to 80, and the first and third are filled. The third ends
        // at 65, so the part up to 80 is empty, next to cycle 1 on its other side.
        CHECK(dc4.polygons[1][2].x == Approx(65));
    }
    SECTION("a context that refuses to push draws the bar and leaves rotated texts out")
    {
        DL_Scale* bar = f.AddPlainBar(2, 0);
        bar->m_nLabelAngle = 30;
        BarRecorder dc;
        dc.refusePush = TRUE;
        bar->DrawScaleBar(&dc);
        CHECK(dc.polylines.size() == 1);
        // Rotated labels need the transform, so they are dropped when it cannot be saved; drawing
        // them would leave the context turned for what follows. The unit name is upright and needs
        // no push.
        CHECK(dc.TextStrings() == std::vector<std::string>{"Scale in Miles"});
    }
    SECTION("an empty unit name adds no text; a hidden bar draws nothing")
    {
        DL_Scale* bar = f.AddPlainBar(2, 0);
        const double withUnit = bar->m_layout.bottom;
        bar->m_strUnitName.Empty();
        bar->Layout();
        BarRecorder dc;
        bar->DrawScaleBar(&dc);
        CHECK(dc.texts.size() == 3);
        // Leaving the unit name out must also give back its space, so the layout ends higher than
        // before.
        CHECK(bar->m_layout.bottom < withUnit);
        bar->Show(FALSE, FALSE);
        BarRecorder hidden;
        bar->DrawScaleBar(&hidden);
        CHECK(hidden.polylines.empty());
        CHECK(hidden.texts.empty());
    }
    SECTION("an unknown alignment is an internal error")
    {
        BarRecorder dc;
        tagGRECT out;
        ReportCapture reports;
        // The alignment 5 is refused even when the text is only measured, so a wrong value shows
        // up at layout and not first when drawing.
        CHECK(ThrowsUserException([&] { DrawScaleBarText(&dc, {0, 0}, 0, "x", FONTBUNDLE{}, 5, &out, SBT_MEASURE); }));
    }
}

TEST_CASE("The layer draws its scale bars in their own pass, with filled cycles on the pixels", "[scalebar]")
{
    ScaleBarFixture f;
    // The fixture's own objects go first, so that a coloured pixel can come only from the bar.
    ClearList(f.layer->GetObjectList());
    DL_Scale* bar = f.AddPlainBar(4, SBF_SUBDIVIDED);
    const RECT page = {0, 0, 300, 300};
    // Each call draws on a fresh canvas, so nothing from an earlier pass can be taken for the new
    // one. The canvas is returned because the pixels are read after the drawing.
    auto draw = [&](BOOL selectedOnly) {
        auto canvas = std::make_unique<DibCanvas>(300, 300);
        CHECK(f.layer->Draw(canvas->gdc, &page, selectedOnly));
        return canvas;
    };
    std::unique_ptr<DibCanvas> canvas = draw(FALSE);
    // Halfway between the bar's edges at 20 and 120, so the samples miss the outline and see the
    // filling alone.
    const int y = 70;
    // The first cycle's five parts of 12: the 1st, 3rd and 5th filled.
    CHECK(canvas->Pixel(26, y) == kBarColour);
    CHECK(canvas->Pixel(38, y) == RGB(255, 255, 255));
    CHECK(canvas->Pixel(50, y) == kBarColour);
    CHECK(canvas->Pixel(62, y) == RGB(255, 255, 255));
    CHECK(canvas->Pixel(74, y) == kBarColour);
    // Cycles 1 and 3 empty, 2 filled; nothing outside the bar.
    CHECK(canvas->Pixel(110, y) == RGB(255, 255, 255));
    CHECK(canvas->Pixel(170, y) == kBarColour);
    CHECK(canvas->Pixel(230, y) == RGB(255, 255, 255));
    CHECK(canvas->Pixel(280, y) == RGB(255, 255, 255));
    CHECK(canvas->Pixel(170, 10) == RGB(255, 255, 255));
    // The outline's top edge runs over the empty cycles.
    CHECK(canvas->Pixel(110, 20) == kBarColour);
    CHECK(canvas->Pixel(230, 120) == kBarColour);

    // Only selected bars when the selection is drawn; none when hidden.
    CHECK(draw(TRUE)->Pixel(170, y) == RGB(255, 255, 255));
    bar->Show(FALSE, FALSE);
    CHECK(draw(FALSE)->Pixel(170, y) == RGB(255, 255, 255));
}

TEST_CASE("A bar counts while it exists, made new or read, and the layer pass draws it", "[scalebar]")
{
    ScaleBarFixture f;
    ClearList(f.layer->GetObjectList());
    // Counts are compared with this starting value, since the counter is shared by all bars in the
    // process.
    const int before = DL_Scale::LiveCount();
    f.AddPlainBar(4, SBF_SUBDIVIDED);
    // CreateObject uses the default constructor, the way an archive makes an object while reading.
    // Both ways of making a bar have to count, or the total would go wrong when the bar is
    // deleted.
    CObject* read = RUNTIME_CLASS(DL_Scale)->CreateObject();
    CHECK(DL_Scale::LiveCount() == before + 2);
    delete read;
    ClearList(f.layer->GetObjectList());
    CHECK(DL_Scale::LiveCount() == before);

    // A bar made after the others went is still drawn by the layer.
    f.AddPlainBar(4, SBF_SUBDIVIDED);
    // The count has been back at its starting value, so this draws only if making a bar raises it
    // again.
    const RECT page = {0, 0, 300, 300};
    DibCanvas canvas(300, 300);
    CHECK(f.layer->Draw(canvas.gdc, &page, FALSE));
    CHECK(canvas.Pixel(170, 70) == kBarColour);
}

TEST_CASE("The scale-bar record round-trips byte for byte; a damaged string length fails cleanly", "[scalebar]")
{
    ScaleBarFixture f;
    IdentityLoadContext context;
    DL_Scale* bar = f.AddPlainBar(3, SBF_NOTE | SBF_NOTE_ABOVE | SBF_SUBDIVIDED, 4);
    bar->m_nLabelAngle = 270;
    bar->m_nUnit = DIST_KILOMETRES;
    bar->m_dTrueScaleLatitude = 38.5;
    strcpy(bar->m_labelFormat.suffix, " km");
    // A length from 255 upwards no longer fits the one-byte prefix of a CString in an archive.
    // With 300 characters the longer form is written, which the damaged records below rely on.
    bar->m_strDescription = CString('d', 300);   // a 16-bit length prefix
    bar->m_strUnitName = "Kilometers";
    const Bytes first = StoreForDoc(f.doc, [&](CArchive& ar) { bar->Serialize(ar); });
    // The description's prefix: 0xFF and the 16-bit length 300, then its characters.
    const size_t unitNameAt = first.size() - 1 - 10;
    // Confirms that the position really holds the length, before the bytes in front of it are
    // worked out from it and changed.
    REQUIRE(first[unitNameAt] == 10);
    // Back over the 300 characters and the three bytes of their prefix.
    const size_t descriptionAt = unitNameAt - 300 - 3;
    CHECK(first[descriptionAt] == 0xFF);
    CHECK(ReadAt<uint16_t>(first, descriptionAt + 1) == 300);

    DL_Scale read;
    LoadForDoc(f.doc, first, [&](CArchive& ar) { read.Serialize(ar); });
    CHECK(read.m_wScaleFlags == bar->m_wScaleFlags);
    CHECK(read.m_nCycles == 3);
    CHECK(read.m_nSubdivisions == 4);
    CHECK(read.m_nLabelAngle == 270);
    CHECK(read.m_dCycleSpacing == 60);
    CHECK(read.m_nUnit == DIST_KILOMETRES);
    CHECK(read.m_dTrueScaleLatitude == 38.5);
    CHECK(std::string(read.m_labelFormat.suffix) == " km");
    CHECK(read.m_strDescription == bar->m_strDescription);
    CHECK(std::string(read.m_strUnitName) == "Kilometers");
    CHECK(read.m_layout.right == bar->m_layout.right);
    // Storing the bar that was read must give the same bytes, which also covers fields that are
    // not compared one by one above.
    CHECK(StoreForDoc(f.doc, [&](CArchive& ar) { read.Serialize(ar); }) == first);

    SECTION("a 32-bit length past the end of the record")
    {
        Bytes damaged(first.begin(), first.begin() + descriptionAt);
        // The byte 0xFF followed by 0xFFFF announces a 32-bit length, here 0x7FFFFFF0 with its
        // lowest byte first. It stays positive as a signed number, so a test for negative lengths
        // alone would not stop it.
        const BYTE prefix[7] = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F};
        damaged.insert(damaged.end(), prefix, prefix + 7);
        // The copy goes on behind the old three-byte prefix, so the characters and the unit name
        // still follow and only the length is wrong.
        damaged.insert(damaged.end(), first.begin() + descriptionAt + 3, first.end());
        DL_Scale target;
        CHECK(LoadCauseForDoc(f.doc, damaged, [&](CArchive& ar) { target.Serialize(ar); }) ==
              CArchiveException::endOfFile);
    }
    SECTION("a 16-bit length past the end")
    {
        Bytes damaged = first;
        // 0xFFFD is 65533, the largest length the 16-bit form can hold; the two values above it
        // are markers in the archive's string format. The record has only a few hundred bytes
        // left, so reading must end with an end-of-file exception.
        WriteAt<uint16_t>(damaged, descriptionAt + 1, 0xFFFD);
        DL_Scale target;
        CHECK(LoadCauseForDoc(f.doc, damaged, [&](CArchive& ar) { target.Serialize(ar); }) ==
              CArchiveException::endOfFile);
    }
}

TEST_CASE("Insert Scale Bar: the dialog, the placement and one undo step", "[scalebar]")
{
    ScaleBarFixture f;
    f.Project(1, [](PROJPARAMS& p) { p.centralMeridian = 0; p.originLat = 0; }, 0, 0);
    DisplayList* list = f.layer->GetObjectList();
    const int before = list->GetCount();
    SECTION("cancelled in the dialog: nothing added")
    {
        ScaleBarFixture::s_dialogAnswer = FALSE;
        CUndoScope scope(IDS_UNDO_CREATE_SCALE_BAR);
        // End receives the result of the command. A cancelled dialog gives FALSE, and then no undo
        // step may remain.
        scope.End(InsertScaleBar());
        CHECK(ScaleBarFixture::s_dialogs == 1);
        CHECK(list->GetCount() == before);
        CHECK(f.UndoSteps().empty());
    }
    SECTION("a cancelled placement keeps the default position, centred under the map")
    {
        ScaleBarFixture::s_dialogEdit = [](ScaleBarSettings* s) { s->cycles = 2; };
        // The key is posted before the command starts because the placement waits for messages
        // inside InsertScaleBar. Posted input lies in the queue until that loop takes it.
        PostMessageA(f.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        {
            // The scope is closed before the checks, since the undo step is complete only after it
            // has ended.
            CUndoScope scope(IDS_UNDO_CREATE_SCALE_BAR);
            scope.End(InsertScaleBar());
        }
        // Escape ends only the placement. The dialog was accepted, so the bar is still added,
        // where it first stood.
        REQUIRE(list->GetCount() == before + 1);
        DL_Scale* bar = static_cast<DL_Scale*>(list->GetLastObject());
        REQUIRE(bar->IsScaleBar());
        CHECK(bar->m_nCycles == 2);
        const RECT& e = f.doc->m_mapSettings.extent;
        // The left end has moved left by half the length. With two cycles that is one cycle
        // length, so the bar's centre and not its start lies under the middle of the map.
        CHECK(bar->m_position.x + bar->m_nCycles * bar->GetCycleLength() / 2 == Approx(MidpointInt(e.left, e.right)));
        CHECK(bar->m_position.y == e.bottom + 500);
        // No transform from the dragging may stay on the bar once the placement is over.
        CHECK(bar->m_pTransform == NULL);
        CHECK(f.UndoSteps() == std::vector<DWORD>{IDS_UNDO_CREATE_SCALE_BAR});
        CHECK(f.doc->IsModified());
        REQUIRE(Undo());
        CHECK(list->GetCount() == before);
    }
}
