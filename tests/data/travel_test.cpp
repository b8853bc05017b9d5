// Distance of Travel: the legs, running total and trip of the named locations, skipped names,
// decimals, appended coordinates and the traced curve.
#include <catch2/catch.hpp>

#include "DataFixture.h"

#include "data/TravelDistance.h"
#include "document/UNITS.h"

#include <cmath>
#include <string>

namespace {

// The base class is built first, then map and layer, so the constructor body can already use them.
// It leaves three areas A, B and C with their label points in map units.
struct TravelFixture : DataFixture {
    CPlotDoc* map = NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    tagGPOINT at[3];
    TravelFixture()
    {
        // The world is set before any label point is converted to map units. It is 200 wide and
        // 100 high, with top above bottom, so y grows upwards.
        GRECT& world = map->m_mapSettings.world;
        world.left = 0;
        world.top = 100;
        world.right = 200;
        world.bottom = 0;
        ResetProjectionParameters(&map->m_mapSettings.projection);
        const char* pids[] = { "A", "B", "C" };
        for (int i = 0; i < 3; i++) {
            DL_Area* area = AddArea(layer, pids[i], i * 3);
            PageToMapGPoints(area->GetLabelPoint(), &at[i], 1);
        }
    }
    // The straight-line distance in map units, which is what the report should give while the map
    // is not in longitude and latitude.
    double Leg(int i, int j) const { return hypot(at[j].x - at[i].x, at[j].y - at[i].y); }
};

// Formats the expected figures with printf rules, so that they round as the report's text does.
std::string Fixed(const char* format, double v)
{
    char text[64];
    snprintf(text, sizeof text, format, v);
    return text;
}

} // namespace

TEST_CASE("The trip report", "[travel]")
{
    TravelFixture f;
    TravelReport trip;
    const double ab = f.Leg(0, 1), ba = f.Leg(1, 0);

    SECTION("A, B, A gives two legs back to A; an unknown first name is skipped")
    {
        // The unknown name adds no leg, so the trip starts at A. The name b finds area B
        // regardless of case but is printed as it was typed.
        REQUIRE(ComputeTravelReport(f.map, { "nowhere", "A", "b", "A" }, 2, FALSE, &trip));
        std::string expected = "\tTrip Distance\tRunning Total\n\n"
                               "From A to b:\t" + Fixed("%.2f", ab) + "\t" + Fixed("%.2f", ab) + "\n" +
                               "From b to A:\t" + Fixed("%.2f", ba) + "\t" + Fixed("%.2f", ab + ba) + "\n" +
                               "\n\nEntire trip: \t" + Fixed("%.2f", ab + ba) + "\nDistance units: \tUnknown\n";
        CHECK(std::string(trip.text) == expected);
        REQUIRE(trip.widths.GetSize() == 2);
        // The widths are measured from the start of the line: 12 is the length of "From A to b:",
        // and the second adds 14 to give 26.
        CHECK(trip.widths[0] == 12);
        CHECK(trip.widths[1] == 12 + 14);
        CHECK(trip.journey.size() == 3);
    }
    SECTION("no decimals, coordinates appended without degree signs")
    {
        REQUIRE(ComputeTravelReport(f.map, { "A", "C" }, 0, TRUE, &trip));
        std::string a = "A (" + Fixed("%.0f", f.at[0].x) + ", " + Fixed("%.0f", f.at[0].y) + ")";
        std::string c = "C (" + Fixed("%.0f", f.at[2].x) + ", " + Fixed("%.0f", f.at[2].y) + ")";
        CHECK(std::string(trip.text).find("From " + a + " to " + c + ":\t" + Fixed("%.0f", f.Leg(0, 2)) + "\t") !=
              std::string::npos);
    }
    SECTION("a long name keeps no coordinates")
    {
        std::string longName(250, 'x');
        DataFixture::AddArea(f.layer, longName.c_str(), 20);
        REQUIRE(ComputeTravelReport(f.map, { "A", longName.c_str() }, 2, TRUE, &trip));
        // The colon directly after the name shows that no coordinates were put between them,
        // although they were asked for.
        CHECK(std::string(trip.text).find("to " + longName + ":\t") != std::string::npos);
    }
    SECTION("a traced trip is a curve of the found locations with one undo")
    {
        REQUIRE(ComputeTravelReport(f.map, { "A", "B", "C" }, 2, FALSE, &trip));
        // Both counts are taken after the report is made, so that the differences come from the
        // tracing alone.
        int before = CountUndo(f.map);
        int objects = (int)f.layer->GetObjectList()->GetCount();
        REQUIRE(TraceJourney(trip.journey));
        CHECK(CountUndo(f.map) == before + 1);
        CHECK((int)f.layer->GetObjectList()->GetCount() == objects + 1);
        CHECK(f.layer->GetObjectList()->GetTail() != NULL);
        // A single location makes no curve, so tracing it is refused.
        CHECK(!TraceJourney({ trip.journey[0] }));
    }
}

TEST_CASE("A trip on a longitude/latitude map is measured along great circles", "[travel]")
{
    TravelFixture f;
    // Default projection parameters make this a longitude/latitude map, undoing the reset done by
    // the fixture.
    f.map->m_mapSettings.projection.m_params = PROJPARAMS();
    f.map->SetDistUnits(DIST_KILOMETRES);
    TravelReport trip;
    REQUIRE(ComputeTravelReport(f.map, { "A", "B" }, 3, TRUE, &trip));
    double km = 0;
    REQUIRE(GetGreatCircleDistance(f.at[0], f.at[1], &km, DIST_KILOMETRES));
    CString unit;
    GetDistanceUnitName(&unit, DIST_KILOMETRES);
    std::string text = (const char*)trip.text;
    // With one leg the distance and the running total are the same, so the figure appears twice.
    CHECK(text.find(":\t" + Fixed("%.3f", km) + "\t" + Fixed("%.3f", km) + "\n") != std::string::npos);
    // The byte B0 is the degree sign in the Windows Western code page; here it follows the first
    // coordinate.
    CHECK(text.find("\xb0, ") != std::string::npos);
    CHECK(text.find("Distance units: \t" + std::string(unit) + "\n") != std::string::npos);
}
