// Measures of real areas after an import: the Boston census tracts as published (longitude/
// latitude) and written in UTM zone 19, read through the Object Data Manager's cells.
#include "CommandFixture.h"
#include "app/QNSuperGridCtrl.h"
#include "core/objects/AreaContours.h"
#include "core/objects/area.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "libs/filters/shp/ShapeFiles.h"
#include <catch2/catch.hpp>
#include <proj.h>
#include <cstdio>

namespace {

// Zone 19 is centred on longitude 19 * 6 - 183 = -69. This text has to describe the same system as
// the EPSG:32619 used for the conversion below, because the import has just the .prj to tell it
// how to read the coordinates.
const char* const UTM19_PRJ =
    "PROJCS[\"UTM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-69],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// The file's shapes projected by PROJ from longitude/latitude to UTM zone 19, with its .prj.
std::string WriteInUtm19(CommandFixture& f, const std::string& lonLatPath)
{
    SHPHandle in = SHPOpenLL(lonLatPath.c_str(), "rb", Win32ShapeHooks());
    REQUIRE(in);
    const std::string path = f.folder + "geo_boston_utm.shp";
    SHPHandle out = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((f.folder + "geo_boston_utm.dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(out);
    REQUIRE(dbf);
    // The attribute table needs a field before rows can be written; the one text field gets "T0",
    // "T1" and so on as PIDs.
    DBFAddField(dbf, "PID", FTString, 12, 0);
    PJ_CONTEXT* context = proj_context_create();
    PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:32619", NULL);
    REQUIRE(raw);
    // EPSG:4326 puts latitude first, while shapefiles store x (longitude) first. Normalizing gives
    // a transformation that takes longitude, latitude and returns easting, northing; without it
    // the two arrays would be read swapped. It is a new object, so the raw one is destroyed
    // separately.
    PJ* utm = proj_normalize_for_visualization(context, raw);
    proj_destroy(raw);
    REQUIRE(utm);
    int count = 0;
    SHPGetInfo(in, &count, NULL, NULL, NULL);
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(in, i);
        // PROJ overwrites the arrays it is given, so the coordinates are copied and the shape that
        // was read stays as it was.
        std::vector<double> x(o->padfX, o->padfX + o->nVertices), y(o->padfY, o->padfY + o->nVertices);
        // The strides are one double because x and y lie in separate arrays; height and time are
        // absent, hence NULL with a count of 0.
        proj_trans_generic(utm, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(), sizeof(double), y.size(),
                           NULL, 0, 0, NULL, 0, 0);
        // The part starts are taken over unchanged, so a tract with two contours keeps both;
        // projecting moves points but neither adds nor removes them.
        SHPObject* p = SHPCreateObject(SHPT_POLYGON, -1, o->nParts, o->panPartStart, NULL, o->nVertices, x.data(),
                                       y.data(), NULL, NULL);
        // Passing -1 appends the shape and returns its index. Using that index as the table row
        // keeps shape and PID together.
        const int row = SHPWriteObject(out, -1, p);
        SHPDestroyObject(p);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("T" + std::to_string(row)).c_str());
    }
    // The transformation belongs to the context, so it goes first.
    proj_destroy(utm);
    proj_context_destroy(context);
    // Closing completes the headers of the written files, so all three handles must be closed
    // before the path is handed to an import.
    SHPClose(in);
    SHPClose(out);
    DBFClose(dbf);
    f.Write("geo_boston_utm.prj", UTM19_PRJ);
    return path;
}

} // namespace

TEST_CASE("Real tracts keep the measures they had", "[geo][measures]")
{
    CommandFixture f;
    const std::string boston = PublicFile("boston_tracts.shp");
    if (boston.empty()) {
        WARN("the shared real files are not beside this checkout: boston_tracts not measured");
        return;
    }
    // The sums over the layer, in metres and square metres, and the two-contour tract 136 with its
    // cells in kilometres and square kilometres, as the measures were computed side by side.
    struct Case {
        const char* name;
        bool projected;
        double perimeters, areas, perimeter136, area136;
        // The texts work out at miles and square miles: 6691.03 m is about 4.1576 miles, and
        // 1437366.58 square metres about 0.555 square miles.
        const char *lengthCell, *areaCell;
    } cases[] = {
        {"longitude/latitude", false, 4561642.6899777008, 2699101785.3969512, 6691.0301910167072,
         1437366.5838690512, "4.157563", "0.554957"},
        {"UTM zone 19", true, 4563052.7970582359, 2699101785.3969183, 6692.5405544708519, 1437366.5838693478,
         "4.158501", "0.554957"},
    };
    // Catch2 runs the test case again from the top for each section, so the two forms of the layer
    // are imported into separate fixtures. The names must differ for the sections to be told
    // apart.
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            const std::vector<DL_Area*> areas = ImportAreas(f, c.projected ? WriteInUtm19(f, boston) : boston);
            REQUIRE(areas.size() == 506);
            double perimeters = 0, sum = 0;
            for (DL_Area* a : areas) {
                perimeters += a->GetLength();
                sum += a->GetArea();
            }
            // The tolerance is relative: 1e-12 of 4561642 m is under five micrometres. The two
            // forms therefore need their own perimeters, which differ by about 1410 m over the
            // layer.
            CHECK(perimeters == Approx(c.perimeters).epsilon(1e-12));
            CHECK(sum == Approx(c.areas).epsilon(1e-12));
            DL_Area* two = areas[136];
            // Tract 136 is picked for its two contours, so its measures also cover how contours
            // are combined.
            REQUIRE(two->m_nContours == 2);
            CHECK(two->GetLength() == Approx(c.perimeter136).epsilon(1e-12));
            CHECK(two->GetArea() == Approx(c.area136).epsilon(1e-12));
            CString cell;
            two->GetPropertyText(PROPCOL_LENGTH, cell, NULL, NULL, NULL, NULL);
            CHECK(std::string(cell) == c.lengthCell);
            two->GetPropertyText(PROPCOL_AREA, cell, NULL, NULL, NULL, NULL);
            CHECK(std::string(cell) == c.areaCell);
        }
    }
}

TEST_CASE("A projected tract's perimeter is the great-circle length of each contour's sides", "[geo][measures]")
{
    CommandFixture f;
    const std::string boston = PublicFile("boston_tracts.shp");
    if (boston.empty()) {
        WARN("the shared real files are not beside this checkout: boston_tracts not measured");
        return;
    }
    const std::vector<DL_Area*> areas = ImportAreas(f, WriteInUtm19(f, boston));
    REQUIRE(areas.size() == 506);
    int wrong = 0;
    for (DL_Area* a : areas) {
        std::vector<tagGPOINT> lonLat(a->m_nVertices);
        // The expected length is rebuilt from the page vertices, so it includes whatever rounding
        // the import and the page fit brought in, as GetLength does.
        REQUIRE(PageToLonLatChecked(a->m_pVertices, lonLat.data(), (int)lonLat.size()));
        double expected = 0, d = 0;
        UINT first = 0;
        for (UINT n : ContourCounts(a)) {
            // Starting at first + 1 leaves out the jump between contours. With counts 5 and 4, i
            // runs over 1 to 4 and then 6 to 8, so no side joins vertex 4 to vertex 5.
            for (UINT i = first + 1; i < first + n; ++i) {
                REQUIRE(GetGreatCircleDistance(lonLat[i - 1], lonLat[i], &d, DIST_METRES));
                expected += d;
            }
            first += n;
        }
        // The comparison adds 0 or 1, so a failure reports how many tracts are off instead of
        // stopping at the first.
        wrong += a->GetLength() != Approx(expected).epsilon(1e-12);
    }
    CHECK(wrong == 0);
}
