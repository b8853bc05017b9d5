// Convert Projection of an imported world map between projections of the whole globe: the
// vertices on the seam stay on their own side, nothing is dropped, and no vertex is said to be
// removed when none was.
#include "CommandFixture.h"
#include "core/objects/area.h"
#include "core/objects/mapobj.h"
#include "document/ConvertProjection.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "tests/support/Reports.h"
#include <catch2/catch.hpp>
#include <algorithm>
#include <cmath>

namespace {

const char* const WGS84_PRJ = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                              "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

typedef std::vector<std::vector<tagGPOINT>> Parts;

// A longitude/latitude shapefile of one area per entry, each named in its .dbf.
std::string WriteWorld(CommandFixture& f, const std::vector<Parts>& areas)
{
    const std::string path = f.folder + "geo_world.shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((f.folder + "geo_world.dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "NAME", FTString, 40, 0);
    for (size_t i = 0; i < areas.size(); ++i) {
        std::vector<double> x, y;
        std::vector<int> starts;
        for (const auto& part : areas[i]) {
            starts.push_back((int)x.size());
            for (const tagGPOINT& p : part) {
                x.push_back(p.x);
                y.push_back(p.y);
            }
        }
        SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, (int)starts.size(), starts.data(), NULL, (int)x.size(),
                                       x.data(), y.data(), NULL, NULL);
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("Country of the far edge " + std::to_string(i)).c_str());
    }
    SHPClose(shp);
    DBFClose(dbf);
    f.Write("geo_world.prj", WGS84_PRJ);
    return path;
}

CProjection World(int type, double centralMeridian)
{
    CProjection p;
    p.m_params.type = type;
    p.m_params.centralMeridian = centralMeridian;
    return p;
}

// The area's vertices on the page, through its own transform, in map coordinates.
std::vector<tagGPOINT> MapVertices(DL_Area* a)
{
    std::vector<tagGPOINT> m(a->m_nVertices);
    MapPointsToPage(m.data(), a->m_pVertices, a->m_pTransform, a->m_nVertices);
    PageToMapGPoints(m.data(), m.data(), (int)m.size());
    return m;
}

} // namespace

TEST_CASE("A world map keeps its seam vertices on their own side through world projections", "[geo][projection][seam]")
{
    CommandFixture f;
    const std::vector<Parts> shapes = {
        {{{170, 50}, {180, 50}, {180, 60}, {180, 70}, {170, 70}, {170, 50}}},
        {{{-180, -10}, {-170, -10}, {-170, -40}, {-180, -40}, {-180, -25}, {-180, -10}}},
        // Both sides of the seam in one area of two parts.
        {{{175, 64}, {180, 64}, {180, 68}, {175, 68}, {175, 64}},
         {{-180, 64}, {-172, 64}, {-172, 67}, {-180, 67}, {-180, 64}}},
        // Both sides of 30W, the seam of a map centred on 150E.
        {{{-40, 10}, {-30, 10}, {-30, 20}, {-40, 20}, {-40, 10}}},
        {{{-30, 10}, {-20, 10}, {-20, 20}, {-30, 20}, {-30, 10}}},
    };
    REQUIRE(ImportFilesIntoLayer(f.layer, CommandFixture::OneName(WriteWorld(f, shapes)).c_str()) == 1);
    std::vector<DL_Area*> areas;
    int labels = 0;
    for (DisplayObject* o : f.Objects()) {
        if (o->GetTypeCode() == DO_AREA)
            areas.push_back(static_cast<DL_Area*>(o));
        labels += o->IsIDLabel();
    }
    REQUIRE(areas.size() == shapes.size());
    // The names are wider than the areas on the edge: their labels reach past it.
    REQUIRE(labels == (int)shapes.size());
    struct Step {
        const char* what;
        std::vector<CProjection> chain;
    } steps[] = {
        {"Greenwich", {World(ZVProj::PROJTYPE_ROBINSON, 0), World(ZVProj::PROJTYPE_MOLLWEIDE, 0),
                       World(ZVProj::PROJTYPE_ROBINSON, 0), World(ZVProj::PROJTYPE_LATLON, 0)}},
        {"150E", {World(ZVProj::PROJTYPE_ROBINSON, 150), World(ZVProj::PROJTYPE_MOLLWEIDE, 150),
                  World(ZVProj::PROJTYPE_LATLON, 0)}},
    };
    for (const Step& s : steps) {
        SECTION(s.what)
        {
            for (const CProjection& target : s.chain) {
                INFO("into type " << target.m_params.type << " at " << target.m_params.centralMeridian);
                ReportCapture reports;
                CProjection p = target;
                BYTE applyDatum = FALSE;
                REQUIRE(ConvertMapProjection(&p, &applyDatum));
                INFO(reports.Text());
                CHECK(reports.None());
                // Every vertex kept, and no ring drawn across the map from one edge to the other.
                const tagGRECT& world = f.doc->m_mapSettings.world;
                for (size_t i = 0; i < areas.size(); ++i) {
                    INFO("area " << i);
                    REQUIRE(f.list->Find(areas[i]) != NULL);
                    const std::vector<tagGPOINT> got = MapVertices(areas[i]);
                    size_t n = 0;
                    for (const auto& part : shapes[i]) {
                        REQUIRE(n + part.size() <= got.size());
                        double left = got[n].x, right = left;
                        for (size_t k = n; k < n + part.size(); ++k) {
                            left = std::min(left, got[k].x);
                            right = std::max(right, got[k].x);
                        }
                        CHECK(right - left < 0.25 * std::fabs(world.right - world.left));
                        n += part.size();
                    }
                    CHECK(got.size() == n);
                }
            }
            for (size_t i = 0; i < areas.size(); ++i) {
                const std::vector<tagGPOINT> got = MapVertices(areas[i]);
                size_t k = 0;
                for (const auto& part : shapes[i])
                    for (const tagGPOINT& p : part) {
                        INFO("area " << i << " vertex " << k);
                        CHECK(got[k].y == Approx(p.y).margin(0.05));
                        if (std::fabs(p.y) < 90)
                            CHECK(got[k].x == Approx(p.x).margin(0.05));
                        ++k;
                    }
            }
        }
    }
}
