/*
 * Checks the conversions between page coordinates, map coordinates, metres and display units, and
 * the texts and combo boxes that show them. The functions under test read the current document, so
 * a test first sets its rectangles, projection or unit codes and then converts. Many results
 * depend on whether the document has a projection: without one, coordinates are plain map units
 * and great-circle distances are refused. Unit codes have separate meanings for page lengths,
 * distances, areas and coordinates, so the same number can stand for different units in different
 * calls.
 */
#include "DocFixture.h"
#include "DocTestSupport.h"
#include "document/UNITS.h"
#include <catch2/catch.hpp>
#include <climits>
#include <cmath>
#include <string>

namespace {

// The page-reference and world rectangles of the conversion examples.
struct MappedDoc : DocFixture {
    MappedDoc()
    {
        // One map unit is 100 page units in both directions, but y is turned over: world y 100
        // lies at page y 0 and world y 0 at page y 10000. So (40, 50) maps to (4000, 5000).
        doc->m_mapSettings.pageRef.SetRect(0, 0, 8000, 10000);
        doc->m_mapSettings.world.SetRect(0, 100, 80, 0);
    }
    void SetProjection(int type) { doc->m_mapSettings.projection.m_params.type = type; }
};

// Wraps the getters that fill a CString, so that a name can be compared in one expression.
std::string Name(void (*get)(CString*, int), int unit)
{
    CString s;
    get(&s, unit);
    return (LPCSTR)s;
}

} // namespace

TEST_CASE("Map coordinates map onto the page rectangle corner to corner")
{
    MappedDoc f;
    struct Case {
        tagGPOINT map;
        LONG x, y;
        BOOL ok;
    };
    const Case cases[] = {
        {{40, 50}, 4000, 5000, TRUE},
        {{40, 100}, 4000, 0, TRUE},
        {{0.109, 100}, 10, 0, TRUE},      // 10.9 truncates
        {{-0.109, 100}, -10, 0, TRUE},
        {{1000000, 50}, 120000, 5000, FALSE},
    };
    // Fractions are cut towards zero, so -10.9 becomes -10 and not -11. The last case would give
    // 100000000; it is limited to 120000 and the call returns FALSE, though the point is still
    // filled in.
    for (const Case& c : cases) {
        CAPTURE(c.map.x, c.map.y);
        POINT p;
        CHECK(MapToPagePoints(&c.map, &p, 1) == c.ok);
        CHECK(p.x == c.x);
        CHECK(p.y == c.y);
    }
    tagGPOINT g;
    tagGPOINT distant = {1000000, 50};
    CHECK_FALSE(MapToPageGPoints(&distant, &g, 1));
    CHECK(g.x == 120000);
}

TEST_CASE("Page coordinates map back onto the world rectangle")
{
    MappedDoc f;
    POINT p = {4000, 5000};
    tagGPOINT m;
    CHECK(PageToMapPoints(&p, &m, 1));
    CHECK(m.x == 40);
    CHECK(m.y == 50);

    // A page rectangle without width can't be divided by. The call returns FALSE and gives 0 for
    // x, while y is still converted.
    f.doc->m_mapSettings.pageRef.right = 0;
    CHECK_FALSE(PageToMapPoints(&p, &m, 1));
    CHECK(m.x == 0);
    CHECK(m.y == 50);
    f.doc->m_mapSettings.world.right = 0;
    tagGPOINT q = {40, 50};
    CHECK_FALSE(MapToPageGPoints(&q, &m, 1));
    CHECK(m.x == 0);
}

TEST_CASE("Page units convert in thousandths of an inch")
{
    DocFixture f(600);
    CHECK(PageUnitsToLogical(1.5) == 1500);
    CHECK(LogicalToPageUnits(1000) == 1.0);
    // Results that don't fit an int stop at its limits instead of wrapping round.
    CHECK(PageUnitsToLogical(1e12) == INT_MAX);
    CHECK(PageUnitsToLogical(-1e12) == INT_MIN);
    // -0.0025 inches is -2.5 thousandths, and the half is rounded away from zero to -3.
    CHECK(PageUnitsToLogical(-0.0025) == -3);
    f.doc->SetPageUnits(2);
    CHECK(PageUnitsToLogical(2.54) == 1000);
    CHECK(LogicalToPageUnits(1000) == Approx(2.54));

    ReportCapture reports;
    // Code 3 is not a page unit, so both the conversion and the formatting throw.
    f.doc->SetPageUnits(3);
    CHECK(ThrowsUserException([] { PageUnitsToLogical(1); }));
    CHECK(ThrowsUserException([] { char out[UNIT_TEXT_SIZE]; FormatPageLength(out, 1000, 0); }));
}

TEST_CASE("Page lengths are shown with the default number format")
{
    DocFixture f;
    char out[UNIT_TEXT_SIZE];
    FormatPageLength(out, 1500, 1);
    CHECK(std::string(out) == "1.50 in");
    FormatPageLength(out, 1000, 2);
    CHECK(std::string(out) == "2.54 cm");
}

TEST_CASE("Positions are shown in the coordinate display unit")
{
    MappedDoc f;
    char out[64];
    // Page y grows downwards from the middle of the page. The point is 1500 from the left edge at
    // -4250 and 2000 above the bottom edge at 5500, thus 9000 below the top at -5500.
    tagGPOINT position = {-4250 + 1500, 5500 - 2000};
    f.doc->SetCoordDisplayUnits(1);
    FormatCoordinateText(out, sizeof out, 0, position, FALSE, NULL);
    CHECK(std::string(out) == "2.00");
    FormatCoordinateText(out, sizeof out, 0, position, TRUE, NULL);
    CHECK(std::string(out) == "1.50");
    CAppSettings::SetRulerOrgAtTopLeft(TRUE);
    FormatCoordinateText(out, sizeof out, 0, position, FALSE, NULL);
    CHECK(std::string(out) == "9.00");
    // The ruler setting belongs to the application and not to the fixture, so it is set back by
    // hand for the tests that follow.
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);

    f.doc->SetCoordDisplayUnits(3);
    // In this unit the passed value 12.5 is shown and the page position is ignored. The projection
    // brings the three decimals, and an explicit format replaces them.
    FormatCoordinateText(out, sizeof out, 12.5, position, TRUE, NULL);
    CHECK(std::string(out) == "12.5");
    f.SetProjection(0);
    FormatCoordinateText(out, sizeof out, 12.5, position, TRUE, NULL);
    CHECK(std::string(out) == "12.500");
    LabelFormat format;
    format.decimals = 1;
    strcpy(format.suffix, " deg");
    FormatCoordinateText(out, sizeof out, 12.5, position, TRUE, &format);
    CHECK(std::string(out) == "12.5 deg");

    ReportCapture reports;
    f.doc->SetCoordDisplayUnits(5);
    // The marker text shows that an unknown unit is reported and leaves the caller's buffer
    // untouched.
    strcpy(out, "kept");
    FormatCoordinateText(out, sizeof out, 1, position, TRUE, NULL);
    CHECK(std::string(out) == "kept");
    CHECK(reports.Contains("Internal Error"));
}

TEST_CASE("Typed positions become page points")
{
    DocFixture f;
    tagGPOINT out;
    CHECK(CoordinateToPagePoint(1.0, 2.0, &out, 1));
    // One inch from the left edge is -4250 + 1000, and two inches up from the bottom edge is 5500
    // - 2000.
    CHECK(out.x == -3250);
    CHECK(out.y == 3500);
    CHECK(CoordinateToPagePoint(2.54, 0, &out, 2));
    CHECK(out.x == Approx(-3250));
    // With this code the numbers are taken as page coordinates already: no scaling and no offset,
    // just the limit of 120000.
    CHECK(CoordinateToPagePoint(500000, -7, &out, 9));
    CHECK(out.x == 120000);
    CHECK(out.y == -7);
}

TEST_CASE("Distances and areas convert between units")
{
    DocFixture f;
    // The engine counts 0.00062136363636364 miles to the metre, so 1609.344 metres come out
    // slightly below one mile.
    CHECK(ConvertFromMetres(1, 1609.344) == Approx(0.99998784).epsilon(1e-9));
    // Code 14 is degrees at 69.172 miles each: 0.99998784 / 69.172 is about 0.0144565.
    CHECK(ConvertFromMetres(14, 1609.344) == Approx(0.0144565).epsilon(1e-5));
    CHECK(ConvertFromMetres(0, 5) == 5);
    CHECK(ConvertToMetres(2, 1.5) == Approx(1500));
    CHECK(ConvertToMetres(14, 1) == Approx(69.172 / 0.00062136363636364));
    // Codes that the conversion doesn't know return the value unchanged, as with 0 above and 17
    // for areas below.
    CHECK(ConvertToMetres(99, 7) == 7);
    CHECK(ConvertAreaFromSquareMetres(5, 10000) == Approx(1));
    CHECK(ConvertAreaFromSquareMetres(16, 1) == 8.069209689898e-11);
    CHECK(ConvertAreaFromSquareMetres(17, 3) == 3);
}

TEST_CASE("Great-circle distances need a projection")
{
    MappedDoc f;
    tagGPOINT a = {0, 0}, b = {1, 0};
    double d = -1;
    CHECK_FALSE(GetGreatCircleDistance(a, b, &d, 3));
    f.SetProjection(0);
    CHECK(GetGreatCircleDistance(a, b, &d, 3));
    CHECK(d == Approx(111322.8969).epsilon(1e-9));
    CHECK(GetGreatCircleDistance(a, b, &d, 1));
    CHECK(d == Approx(69.172).epsilon(1e-9));
    CHECK(GetGreatCircleDistance(a, b, &d, 14));
    CHECK(d == Approx(1.0));
    // An unknown unit must leave the output as it was, which the 5 makes visible.
    d = 5;
    CHECK_FALSE(GetGreatCircleDistance(a, b, &d, 15));
    CHECK(d == 5);

    // Points just over the tolerance apart: the cosine rounds to 1 or above, never NaN.
    tagGPOINT c = {10.0, 45.0}, e = {10.0 + 1.5e-6, 45.0};
    CHECK(GetGreatCircleDistance(c, e, &d, 3));
    CHECK_FALSE(std::isnan(d));
    // 1.5e-6 degrees at latitude 45 is roughly 0.12 metres.
    CHECK(d < 1);

    tagGPOINT line[] = {{0, 0}, {1, 0}, {1, 0}, {2, 0}};
    // The repeated point adds a side of length 0, which leaves two sides of one degree along the
    // equator.
    CHECK(GetPolylineGreatCircleLength(line, 4, 3) == Approx(2 * 111322.8969));
}

TEST_CASE("A polyline's great-circle length is the sum of its sides' distances")
{
    MappedDoc f;
    // Repeats, a side within the tolerance, a long side, antipodes, a pole and the date line.
    const tagGPOINT line[] = {{-71.1, 42.3}, {-71.1, 42.3},     {-71.0999995, 42.3000005}, {-70.2, 42.9},
                              {-70.2, 43.9}, {109.8, -43.9},   {10, 90},                  {179.9, 0},
                              {-179.9, 0.1}, {-179.9, 0.1}};
    const int n = (int)(sizeof line / sizeof line[0]);
    // Without a projection the length is 0 rather than an error.
    CHECK(GetPolylineGreatCircleLength(line, n, 3) == 0);
    f.SetProjection(0);
    for (int unit : {3, 1, 14}) {
        INFO("unit " << unit);
        double sum = 0, d = 0;
        for (int i = 1; i < n; ++i) {
            REQUIRE(GetGreatCircleDistance(line[i - 1], line[i], &d, unit));
            sum += d;
        }
        // Compared without a tolerance, so the polyline function has to add the same side lengths
        // in the same order as this loop.
        CHECK(GetPolylineGreatCircleLength(line, n, unit) == sum);
        CHECK(GetPolylineGreatCircleLength(line, 1, unit) == 0);
    }
    CHECK(GetPolylineGreatCircleLength(line, n, 15) == 0);
}

TEST_CASE("Distances along parallels and on the page")
{
    MappedDoc f;
    double lon = 0;
    CHECK(DistanceToDegrees(10, 1) == -1.0);
    CHECK_FALSE(GetLongitudeAtDistance(69.172, 10, 0, 0, &lon, 1));
    tagGPOINT origin = {0, 0};
    // Without a projection the distance is in map units: 8 times 100 page units.
    CHECK(DistanceToPageLength(&origin, 8) == 800);

    f.SetProjection(0);
    // 69.172 miles are one degree along the equator, so longitude 10 becomes 11.
    CHECK(GetLongitudeAtDistance(69.172, 10, 0, 0, &lon, 1));
    CHECK(lon == Approx(11.0));
    CHECK_FALSE(GetLongitudeAtDistance(10000, 10, 60, 60, &lon, 2));

    // 1 degree of latitude at the map's mid-height is 100 page units.
    f.doc->SetDistUnits(14);
    tagGPOINT position = {4000, 5000};
    CHECK(DistanceToPageLength(&position, 1.0) == Approx(100));
}

TEST_CASE("Map coordinates turn into metres by the projection")
{
    DocFixture f;
    CProjection p;
    tagGPOINT pts[] = {{1, 0}, {2, 60}};
    MapToMetres(pts, 2, &p);
    // A projection object as constructed has no projection set, so the points pass through
    // unchanged and can be reused below.
    CHECK(pts[0].x == 1);
    p.m_params.type = 0;
    // Longitude/latitude go through the document's measuring projection (conic, metres).
    tagGPOINT expected[] = {{1, 0}, {2, 60}};
    REQUIRE(f.doc->m_measuringProjection.Forward(expected, 2) == 1);
    MapToMetres(pts, 2, &p);
    CHECK(pts[0].x == expected[0].x);
    CHECK(pts[1].y == expected[1].y);
    MetresToMap(pts, 2, &p);
    CHECK(pts[1].x == Approx(2).epsilon(1e-9));
    CHECK(pts[1].y == Approx(60).epsilon(1e-9));
    // Without a measuring projection, the flat approximation.
    f.doc->m_measuringProjection.m_params.type = PROJ_TYPE_NONE;
    tagGPOINT flat[] = {{1, 0}, {2, 60}};
    MapToMetres(flat, 2, &p);
    CHECK(flat[0].x == Approx(111322.8969));
    CHECK(flat[1].y == Approx(60 * 110567.0));
    // A degree of longitude shrinks with the cosine of the latitude, which is 0.5 at 60 degrees; a
    // degree of latitude counts 110567 metres throughout.
    CHECK(flat[1].x == Approx(2 * 0.5 * 111322.8969));
    MetresToMap(flat, 2, &p);
    CHECK(flat[1].x == Approx(2).epsilon(1e-3));
    CHECK(flat[1].y == Approx(60).epsilon(1e-9));

    p.m_params.type = 5;
    // With this ellipsoid the coordinates are in units of the sphere's radius, so they are
    // multiplied by 6370997 metres. With 47 below they are metres already and stay as they are.
    p.m_params.ellipsoid = 49;
    tagGPOINT unit = {2, 3};
    MapToMetres(&unit, 1, &p);
    CHECK(unit.x == 2 * 6370997.0);
    p.m_params.ellipsoid = 47;
    MapToMetres(&unit, 1, &p);
    CHECK(unit.x == 2 * 6370997.0);

    ReportCapture reports;
    tagGPOINT page = {0, 0}, out;
    // The document itself has no projection; p is a separate object. PageToMetres refuses that,
    // while PageToMapOrMetres falls back on map coordinates.
    CHECK(ThrowsUserException([&] { PageToMetres(&page, &out, 1); }));
    PageToMapOrMetres(&page, &out, 1);
    CHECK(out.x == 0);
}

TEST_CASE("Unit names follow the projection")
{
    MappedDoc f;
    CHECK(Name(GetDistanceUnitName, 14) == "Map Units");
    CHECK(Name(GetDistanceUnitName, 9) == "Nautical Miles");
    CHECK(Name(GetDistanceUnitName, 0).empty());
    CHECK(Name(GetAreaUnitName, 16) == "Square Map Units");
    CHECK(Name(GetCoordinateUnitName, 4) == "Map Units");
    CHECK(Name(GetCoordinateUnitName, 1) == "Inches (on Page)");
    CHECK(Name(GetCoordinateUnitName, 5).empty());
    char text[UNIT_TEXT_SIZE];
    FormatDistanceText(7, 12.5, text);
    // The unit's abbreviation is left out while the map has no projection and appears once one is
    // set.
    CHECK(std::string(text) == "12.50");

    f.SetProjection(9);
    CHECK(Name(GetDistanceUnitName, 14) == "Lat/Lon");
    CHECK(Name(GetAreaUnitName, 16) == "Lat/Lon");
    CHECK(Name(GetCoordinateUnitName, 4) == "US Feet");
    CHECK(Name(GetCoordinateUnitName, 3) == "Lat/lon");
    FormatDistanceText(7, 12.5, text);
    CHECK(std::string(text) == "12.50 usft");
    FormatDistanceText(15, 12.5, text);
    CHECK(text[0] == '\0');
    CString mapUnit;
    GetMapUnitName(&mapUnit, f.doc.get(), 4);
    CHECK(mapUnit == "US Feet");

    struct Case {
        int type, ellipsoid;
        const char* text;
    };
    // The first two cases show that the type decides before the ellipsoid: type 0 with ellipsoid
    // 49 is still lat/lon, while type 3 with the same ellipsoid is in units of 1.
    for (const Case& c : {Case{-1, 47, "map units"}, Case{0, 49, "lat/lon"}, Case{3, 49, "unit of 1"},
                          Case{9, 47, "US feet"}, Case{3, 47, "meters"}}) {
        PROJPARAMS p;
        p.type = c.type;
        p.ellipsoid = c.ellipsoid;
        CString s;
        GetProjectionUnitText(&s, &p);
        CHECK(s == c.text);
    }
}

namespace {

// A combo box of its own, destroyed at the end.
struct Combo {
    HWND hwnd = CreateWindowA("COMBOBOX", "", CBS_DROPDOWNLIST | WS_POPUP, 0, 0, 100, 200, NULL, NULL, NULL, NULL);
    ~Combo() { DestroyWindow(hwnd); }
    int Count() const { return (int)SendMessageA(hwnd, CB_GETCOUNT, 0, 0); }
    int SelectedCode() const
    {
        LRESULT i = SendMessageA(hwnd, CB_GETCURSEL, 0, 0);
        // The unit code is kept as item data, so it is read from there and not from the position.
        // A negative index means that nothing is selected.
        return i < 0 ? -1 : (int)SendMessageA(hwnd, CB_GETITEMDATA, (WPARAM)i, 0);
    }
    std::string Text(int i) const
    {
        char text[64] = "";
        SendMessageA(hwnd, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
        return text;
    }
};

} // namespace

TEST_CASE("Unit combo boxes offer the units of the map")
{
    MappedDoc f;
    Combo combo;
    REQUIRE(combo.hwnd != NULL);

    FillDistanceUnitCombo(combo.hwnd, 3, FALSE, FALSE);
    CHECK(combo.Count() == 14);
    CHECK(combo.Text(0) == "Miles");
    CHECK(combo.Text(13) == "Map Units");
    CHECK(combo.SelectedCode() == 3);

    // The box is emptied before it is filled again. Code 3 is no longer offered, so the selection
    // falls on the single entry, map units.
    FillDistanceUnitCombo(combo.hwnd, 3, TRUE, FALSE);
    CHECK(combo.Count() == 1);
    CHECK(combo.Text(0) == "Map Units");
    CHECK(combo.SelectedCode() == 14);

    // With both flags set the map unit entry is missing, which leaves 13 of the 14.
    FillDistanceUnitCombo(combo.hwnd, 2, TRUE, TRUE);
    CHECK(combo.Count() == 13);
    CHECK(combo.SelectedCode() == 2);

    FillAreaUnitCombo(combo.hwnd, 99, FALSE, TRUE);
    CHECK(combo.Count() == 16);
    CHECK(combo.Text(15) == "Square Lat/Lon");
    // A code that isn't in the list selects nothing here.
    CHECK(combo.SelectedCode() == -1);

    FillCoordinateUnitCombo(combo.hwnd, 4);
    CHECK(combo.Count() == 3);
    CHECK(combo.Text(2) == "Map Units");
    // Code 4 is not offered without a projection, so the selection falls back to 3; with a
    // projection the fourth entry appears and is selected.
    CHECK(combo.SelectedCode() == 3);
    f.SetProjection(0);
    FillCoordinateUnitCombo(combo.hwnd, 4);
    CHECK(combo.Count() == 4);
    CHECK(combo.SelectedCode() == 4);

    FillPageLengthUnitCombo(combo.hwnd, 2);
    CHECK(combo.Text(1) == "Centimeters");
    CHECK(combo.SelectedCode() == 2);
    FillMapUnitCombo(f.doc.get(), combo.hwnd, 3);
    CHECK(combo.Text(0) == "Lat/Lon");
    CHECK(combo.Text(1) == "Meters");
}
