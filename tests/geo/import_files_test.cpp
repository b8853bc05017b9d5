// Real boundary files written here, imported through their filters as the command imports them:
// a UTM shapefile with its .prj appended to a longitude/latitude map, BNA, BLN and .zvb files.
#include "CommandFixture.h"
#include "ImportFixture.h"
#include "geo/ImportContext.h"
#include "geo/ProjectionForm.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/filters/zvb/ZvbFormat.h"
#include "document/ConvertProjection.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include <catch2/catch.hpp>
#include <proj.h>

namespace {

// Used in two ways: as a complete .prj for longitude/latitude files, and as the geographic part
// nested inside a PROJCS text.
const std::string WGS84_GEOGCS = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                                 "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

std::string Utm15Prj()
{
    // Zone 15 has its central meridian at 15 * 6 - 183 = -93. With the false easting, x = 500000
    // lies on that meridian.
    return "PROJCS[\"UTM\"," + WGS84_GEOGCS +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\","
           "0.0],PARAMETER[\"Central_Meridian\",-93],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_"
           "Origin\",0.0],UNIT[\"Meter\",1.0]]";
}

// NAME.shp with one square polygon per origin and a .dbf with its PID; a .prj when given.
std::string WriteSquares(CommandFixture& f, const std::string& name, const std::vector<tagGPOINT>& origins,
                         double size, const std::string& prj)
{
    const std::string path = f.folder + name + ".shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((f.folder + name + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "PID", FTString, 12, 0);
    for (size_t i = 0; i < origins.size(); ++i) {
        const double x0 = origins[i].x, y0 = origins[i].y;
        // Clockwise from the lower left corner, with the first point repeated to close the ring.
        // CheckSquaresInLonLat lists its expected corners in this same order, so the two must
        // change together.
        double x[5] = {x0, x0, x0 + size, x0 + size, x0}, y[5] = {y0, y0 + size, y0 + size, y0, y0};
        SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, x, y, NULL);
        // The returned shape number is also the .dbf row, which ties the PID to its square: P0 for
        // the first origin, P1 for the second.
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("P" + std::to_string(i)).c_str());
    }
    // Both files are completed by closing them, so this has to happen before the path is handed to
    // an import.
    SHPClose(shp);
    DBFClose(dbf);
    // With no projection given, a .prj left under the same name is deleted; otherwise the new
    // shapes would be read with the old file's projection.
    if (!prj.empty())
        f.Write(name + ".prj", prj);
    else
        DeleteFileA((f.folder + name + ".prj").c_str());
    return path;
}

// PROJ's own ESRI WKT of an EPSG coordinate system.
std::string EsriWkt(const char* crs)
{
    PJ_CONTEXT* c = proj_context_create();
    PJ* pj = proj_create(c, crs);
    REQUIRE(pj);
    const char* wkt = proj_as_wkt(c, pj, PJ_WKT1_ESRI, NULL);
    REQUIRE(wkt);
    // The text returned by proj_as_wkt belongs to the PJ object, so it is copied before that
    // object is destroyed.
    const std::string text = wkt;
    proj_destroy(pj);
    proj_context_destroy(c);
    return text;
}

// PROJ's own inverse of the projected points onto the text's own geographic system, longitude first.
std::vector<tagGPOINT> ProjInverse(const std::string& wkt, std::vector<tagGPOINT> points)
{
    PJ_CONTEXT* c = proj_context_create();
    // Keeps PROJ from fetching grids over the network, so the expected values depend only on the
    // local installation.
    proj_context_set_enable_network(c, 0);
    PJ* projected = proj_create(c, wkt.c_str());
    REQUIRE(projected);
    // The target is the geographic system inside the text itself, so the operation only undoes the
    // projection and brings in no change of datum.
    PJ* geographic = proj_crs_get_geodetic_crs(c, projected);
    REQUIRE(geographic);
    PJ* raw = proj_create_crs_to_crs_from_pj(c, projected, geographic, NULL, NULL);
    REQUIRE(raw);
    // Fixes the axis order to x, y on input and longitude, latitude on output, whatever order the
    // definitions declare. It returns a new object, so raw still has to be destroyed.
    PJ* op = proj_normalize_for_visualization(c, raw);
    REQUIRE(op);
    for (tagGPOINT& p : points) {
        // The points came in by value, so overwriting them leaves the caller's vector unchanged.
        PJ_COORD out = proj_trans(op, PJ_FWD, proj_coord(p.x, p.y, 0, 0));
        p = {out.xy.x, out.xy.y};
    }
    // All four objects were created in this context, so they go before it.
    for (PJ* pj : {op, raw, geographic, projected})
        proj_destroy(pj);
    proj_context_destroy(c);
    return points;
}

// A UTM zone 18N text on the given datum node, in the dialect of census files.
std::string Utm18Prj(const std::string& datum)
{
    // Only the datum node varies between callers. The central meridian of zone 18 is 18 * 6 - 183
    // = -75, and the parameter names are in lower case, unlike those in Utm15Prj.
    return "PROJCS[\"UTM_Zone_18_Northern_Hemisphere\",GEOGCS[\"GCS_unknown\"," + datum +
           ",PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943295]],PROJECTION[\"Transverse_Mercator\"],"
           "PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",-75],PARAMETER[\"scale_factor\","
           "0.9996],PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"Meter\",1]]";
}

int Areas(CommandFixture& f)
{
    int n = 0;
    for (DisplayObject* o : f.Objects())
        n += o->GetTypeCode() == DO_AREA;
    return n;
}

int ImportOne(CommandFixture& f, const std::string& path)
{
    // The import runs inside one undo scope, which is told at the end whether exactly one file was
    // imported. Callers therefore compare the result with 1.
    CUndoScope scope(IDS_UNDO_IMPORT);
    const int result = ImportFilesIntoLayer(f.layer, CommandFixture::OneName(path).c_str());
    scope.End(result == 1);
    return result;
}

// The projection question answered with longitude/latitude.
void AnswerLatLon(CPromptScript& script)
{
    // The answer has to be queued before the import starts, because the question comes up while
    // the import call is running.
    script.AnswerDialog(IDD_MAP_PROJECTION, [](HWND dialog) { ChooseComboCode(dialog, IDC_PROJ_TYPE, 0); });
}

// The map of WriteSquares' squares converted to longitude/latitude: each vertex where PROJ takes
// it back through the .prj, within margin degrees.
void CheckSquaresInLonLat(CommandFixture& f, const std::string& prj, const std::vector<tagGPOINT>& origins,
                          double size, double margin)
{
    CProjection lonLat = f.doc->m_mapSettings.projection;
    // Only the parameters are replaced. The copy keeps the map's datum, so the comparison stays on
    // the datum of the file, as in ProjInverse.
    lonLat.m_params = PROJPARAMS();
    BYTE applyDatum = FALSE;
    // This converts the map of the fixture itself, so checks on the imported projection have to
    // come before this helper is called.
    REQUIRE(ConvertMapProjection(&lonLat, &applyDatum));
    std::vector<DisplayObject*> areas;
    for (DisplayObject* o : f.Objects())
        if (o->GetTypeCode() == DO_AREA)
            areas.push_back(o);
    // Areas are paired with origins by index, which relies on the objects standing in the order in
    // which the squares were written.
    REQUIRE(areas.size() == origins.size());
    for (size_t i = 0; i < areas.size(); ++i) {
        const double x0 = origins[i].x, y0 = origins[i].y;
        const std::vector<tagGPOINT> expected =
            ProjInverse(prj, {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}, {x0, y0}});
        tagGPOINT* v = NULL;
        const int n = areas[i]->GetVertices(&v);
        // Must hold before the loop below, which indexes the five expected corners by the same k.
        REQUIRE(n == 5);
        std::vector<tagGPOINT> got(n);
        // GetVertices delivers page coordinates; they are turned back into map coordinates, here
        // degrees, before they are compared.
        PageToMapGPoints(v, got.data(), n);
        for (int k = 0; k < n; ++k) {
            INFO("square " << i << " vertex " << k);
            // An epsilon of 0 switches off Approx's relative tolerance, leaving the margin in
            // degrees as the only allowance. Otherwise the tolerance would grow with the size of
            // the coordinate.
            CHECK(got[k].x == Approx(expected[k].x).margin(margin).epsilon(0));
            CHECK(got[k].y == Approx(expected[k].y).margin(margin).epsilon(0));
        }
    }
}

} // namespace

TEST_CASE("A UTM shapefile with its .prj appended to a longitude/latitude map is reprojected into it",
          "[geo][import][files]")
{
    CommandFixture f;
    // The squares cover longitudes -97 to -96 and -90 to -89, leaving a gap of six degrees for the
    // UTM square.
    const std::string base = WriteSquares(f, "geo_lonlat", {{-97, 44}, {-90, 44}}, 1, WGS84_GEOGCS);
    REQUIRE(ImportOne(f, base) == 1);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
    REQUIRE(Areas(f) == 2);
    // A UTM square of 50 km at about 93 W, 45 N: between the two squares of the map.
    const std::string utm = WriteSquares(f, "geo_utm", {{475000, 4950000}}, 50000, Utm15Prj());
    // Set only now, so the first import sets up the map and its projection and the second one
    // joins it.
    GetImportOptions().append = 1;
    REQUIRE(ImportOne(f, utm) == 1);
    CHECK(GetImportContext().reproject == 1);
    CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
    REQUIRE(Areas(f) == 3);
    std::vector<DisplayObject*> areas;
    for (DisplayObject* o : f.Objects())
        if (o->GetTypeCode() == DO_AREA)
            areas.push_back(o);
    // Areas 0 and 1 are the squares of the first file and area 2 is the appended one, so this too
    // depends on import order.
    const RECT west = areas[0]->GetBounds(), east = areas[1]->GetBounds(), middle = areas[2]->GetBounds();
    CHECK(middle.left > west.right);
    CHECK(middle.right < east.left);
    // Together these two checks say that the vertical ranges overlap. A square left in metres or
    // fitted on its own would not be expected to land in this gap.
    CHECK(middle.top < west.bottom);
    CHECK(middle.bottom > west.top);
    // Without Append image the file is fitted alone, in its own coordinates.
    GetImportOptions().append = 0;
    REQUIRE(ImportOne(f, utm) == 1);
    CHECK(GetImportContext().reproject == 0);
}

TEST_CASE("BNA, BLN and .zvb files import through their filters", "[geo][import][files]")
{
    CommandFixture f;
    // Declared outside the sections, so the two checks at the end apply to each format.
    CPromptScript script;
    SECTION("BNA")
    {
        AnswerLatLon(script);
        // The number after the names is the count of points that follow: the closed ring of five
        // becomes an area, and the single pair becomes a point object.
        const std::string path = f.Write("geo_file.bna", "\"County\",\"C-9\",5\r\n0,0\r\n10,0\r\n10,10\r\n0,10\r\n0,0\r\n"
                                                         "\"Town\",\"T-1\",1\r\n5,5\r\n");
        CHECK(ImportOne(f, path) == 1);
        CHECK(Areas(f) == 1);
        CHECK(CountType(f.Objects(), DO_POINT) == 1);
    }
    SECTION("BLN")
    {
        AnswerLatLon(script);
        // The 5 announces five points, and the last repeats the first, so the outline is closed
        // and arrives as an area.
        const std::string path = f.Write("geo_file.bln", "5 1\r\n0, 0\r\n4, 0\r\n4, 3\r\n0, 3\r\n0, 0\r\n");
        CHECK(ImportOne(f, path) == 1);
        CHECK(Areas(f) == 1);
    }
    SECTION(".zvb with its projection in the header: no question")
    {
        BoundaryFile file;
        file.header.hasExtents = true;
        const double extents[4] = {0, 10, 10, 0};
        memcpy(file.header.extents, extents, sizeof extents);
        file.header.hasProjection = true;
        file.header.projection.type = 0;
        BoundaryObject area;
        area.type = ZVI_REC_AREA;
        area.attributeFlags = ZVI_ATTR_PID;
        area.pid = "Z1";
        // One part of five points; the counts have to add up to the number of entries in points.
        area.partCounts = {5};
        area.points = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
        file.objects.push_back(area);
        const std::vector<uint8_t> bytes = WriteZvbFile(file);
        // Built from a pair of iterators, so zero bytes in the binary data do not cut the string
        // short.
        const std::string path = f.Write("geo_file.zvb", std::string(bytes.begin(), bytes.end()));
        CHECK(ImportOne(f, path) == 1);
        CHECK(Areas(f) == 1);
        CHECK(f.doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_LATLON);
    }
    CHECK(script.GetErrors().empty());
    // Zero pending answers shows that BNA and BLN did ask for the projection. The .zvb section
    // queues no answer, so there the empty error list is what counts.
    CHECK(script.GetPendingCount() == 0);
}

TEST_CASE("A UTM shapefile keeps the ellipsoid its .prj gives and converts to longitude/latitude as PROJ does",
          "[geo][import][files][projection]")
{
    struct Case {
        const char* what;
        std::string prj;
        double majorAxis, flattening;
        // True where the .prj names a known datum, so that the ellipsoid and datum codes can be
        // checked too. The other cases are checked by their axes alone.
        bool namesDatum;
    } cases[] = {
        {"WGS 84 by its datum", EsriWkt("EPSG:32618"), 6378137, 1 / 298.257223563, true},
        {"an unnamed datum on a named spheroid", Utm18Prj("DATUM[\"D_unknown\",SPHEROID[\"WGS84\",6378137,298.257223563]]"),
         6378137, 1 / 298.257223563, false},
        {"an unnamed datum on an unnamed spheroid known by its axes",
         Utm18Prj("DATUM[\"D_unknown\",SPHEROID[\"Unknown\",6378388,297]]"), 6378388, 1 / 297.0, false},
        {"an unnamed datum on axes of no catalogued ellipsoid",
         Utm18Prj("DATUM[\"D_unknown\",SPHEROID[\"Unknown\",6378000,299]]"), 6378000, 1 / 299.0, false},
    };
    for (const Case& c : cases) {
        // Catch2 enters one section per run of the test, so each case imports into a map of its
        // own. The names must differ for the sections to be told apart.
        SECTION(c.what)
        {
            CommandFixture f;
            // With the central meridian at x = 500000, the squares start 60 km west, 60 km east
            // and 200 km west of it, so errors on either side would show.
            const std::vector<tagGPOINT> origins = {{440000, 4420000}, {560000, 4520000}, {300000, 4300000}};
            const std::string path = WriteSquares(f, "geo_utm18", origins, 20000, c.prj);
            REQUIRE(ImportOne(f, path) == 1);
            const CProjection& mine = f.doc->m_mapSettings.projection;
            CHECK(mine.m_params.type == 4);
            CHECK(mine.m_params.centralMeridian == Approx(-75));
            CHECK(mine.m_params.majorAxis == Approx(c.majorAxis).epsilon(1e-12));
            // The tolerance is tight enough to tell WGS 84 from GRS 80: both have the major axis
            // 6378137, and their inverse flattenings, 298.257223563 and 298.257222101, differ by
            // about 5 parts in 10^9.
            CHECK(mine.m_params.flattening == Approx(c.flattening).epsilon(1e-9));
            if (c.namesDatum) {
                CHECK(mine.m_params.ellipsoid == ZVProj::ELLIPSOID_WGS_84);
                CHECK(mine.m_datumType == ZVProj::DATUM_WGS_84);
            }
            // A margin of 1e-7 degrees is about one centimetre on the ground.
            CheckSquaresInLonLat(f, c.prj, origins, 20000, 1e-7);
        }
    }
}

TEST_CASE("World and polar maps import in the projection their .prj gives and convert to longitude/latitude as "
          "PROJ does", "[geo][import][files][projection]")
{
    // Builds a .prj on WGS 84 whose only parameters are zero offsets and the central meridian. The
    // meridian is passed as text and goes into the WKT unchanged.
    auto centred = [](const char* name, const char* projection, const char* meridian) {
        return "PROJCS[\"" + std::string(name) + "\"," + WGS84_GEOGCS + ",PROJECTION[\"" + projection +
               "\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\","
               + meridian + "],UNIT[\"Meter\",1.0]]";
    };
    // Lower left corners in metres, chosen on both sides of the central meridian and of the
    // equator.
    const std::vector<tagGPOINT> world = {{-9000000, 2000000}, {1000000, -4000000}, {12000000, 5000000}};
    struct Case {
        const char* what;
        std::string prj;
        int type;
        double meridian;
        std::vector<tagGPOINT> origins;
    } cases[] = {
        {"World_Robinson", centred("World_Robinson", "Robinson", "0.0"), ZVProj::PROJTYPE_ROBINSON, 0, world},
        {"Mollweide centred on 160E", centred("Mollweide_160", "Mollweide", "160.0"), ZVProj::PROJTYPE_MOLLWEIDE, 160,
         world},
        {"World_Miller_Cylindrical", centred("World_Miller_Cylindrical", "Miller_Cylindrical", "0.0"),
         ZVProj::PROJTYPE_MILLER, 0, world},
        {"the NSIDC's polar stereographic north", EsriWkt("EPSG:3413"), ZVProj::PROJTYPE_STEREOGRAPHIC, -45,
         {{-2000000, -1500000}, {500000, 1000000}, {1500000, -2500000}}},
    };
    for (const Case& c : cases) {
        SECTION(c.what)
        {
            CommandFixture f;
            const double size = 400000;
            const std::string path = WriteSquares(f, "geo_world_prj", c.origins, size, c.prj);
            // Given no answers at all, so the checks after the import show that no dialog was
            // needed.
            CPromptScript none;
            REQUIRE(ImportOne(f, path) == 1);
            // No question about the file's projection.
            CHECK(none.GetErrors().empty());
            CHECK(none.GetPendingCount() == 0);
            const CProjection& mine = f.doc->m_mapSettings.projection;
            CHECK(mine.m_params.type == c.type);
            // The margin is needed for the maps centred on 0, where a purely relative tolerance
            // would allow no difference.
            CHECK(mine.m_params.centralMeridian == Approx(c.meridian).margin(1e-9));
            CHECK(mine.m_datumType == ZVProj::DATUM_WGS_84);
            // A margin of 1e-5 degrees is about one metre, a hundred times wider than in the UTM
            // test.
            CheckSquaresInLonLat(f, c.prj, c.origins, size, 1e-5);
        }
    }
}
