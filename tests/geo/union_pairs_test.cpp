// Union of Areas over real neighbours: every pair of imported areas that share a piece of border
// becomes one area with the contours GEOS finds in the union of the same rings.
#include "CommandFixture.h"
#include "core/geom/GeomPolygon.h"
#include "core/objects/area.h"
#include "document/AreaUnion.h"
#include "geo/ProjectionForm.h"
#include "document/undo.h"
#include <catch2/catch.hpp>
#include <geos_c.h>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<UINT> Counts(const DL_Area* a)
{
    if (a->m_nContours > 1 && a->m_pContourSizes)
        return std::vector<UINT>(a->m_pContourSizes, a->m_pContourSizes + a->m_nContours);
    return {a->m_nVertices};
}

// The pairs of areas that have an edge in common, vertex for vertex, with whether one of the
// edges is the first of its ring.
std::map<std::pair<size_t, size_t>, bool> AdjacentPairs(const std::vector<DL_Area*>& areas)
{
    typedef std::pair<double, double> Key;
    std::map<std::pair<Key, Key>, std::vector<std::pair<size_t, bool>>> edges;
    for (size_t i = 0; i < areas.size(); ++i) {
        const tagGPOINT* p = areas[i]->m_pVertices;
        for (UINT count : Counts(areas[i])) {
            for (UINT k = 1; k < count; ++k) {
                Key a{p[k - 1].x, p[k - 1].y}, b{p[k].x, p[k].y};
                if (b < a)
                    std::swap(a, b);
                edges[{a, b}].push_back({i, k == 1});
            }
            p += count;
        }
    }
    std::map<std::pair<size_t, size_t>, bool> pairs;
    for (const auto& e : edges)
        for (size_t x = 0; x < e.second.size(); ++x)
            for (size_t y = x + 1; y < e.second.size(); ++y) {
                const auto& a = e.second[x];
                const auto& b = e.second[y];
                if (a.first == b.first)
                    continue;
                bool& first = pairs[{std::min(a.first, b.first), std::max(a.first, b.first)}];
                first = first || a.second || b.second;
            }
    return pairs;
}

// The area the contours cover, lakes oriented against their outlines.
double EvenOddArea(const DL_Area* a)
{
    double sum = 0;
    const tagGPOINT* p = a->m_pVertices;
    for (UINT count : Counts(a)) {
        sum += GetPolygonSignedArea(p, (int)count);
        p += count;
    }
    return std::fabs(sum);
}

// GEOS's union of the rings of areas, each area read even-odd.
class GeosUnion {
public:
    GeosUnion() : m_ctx(GEOS_init_r()), m_reader(GEOSWKTReader_create_r(m_ctx)) {}
    ~GeosUnion()
    {
        GEOSWKTReader_destroy_r(m_ctx, m_reader);
        GEOS_finish_r(m_ctx);
    }
    // The area and the number of rings (shells and holes) of the union.
    void Measure(const std::vector<const DL_Area*>& areas, double* area, int* rings)
    {
        std::vector<GEOSGeometry*> regions;
        for (const DL_Area* a : areas)
            regions.push_back(Region(a));
        GEOSGeometry* all =
            GEOSGeom_createCollection_r(m_ctx, GEOS_GEOMETRYCOLLECTION, regions.data(), (unsigned)regions.size());
        GEOSGeometry* united = GEOSUnaryUnion_r(m_ctx, all);
        GEOSArea_r(m_ctx, united, area);
        *rings = 0;
        for (int i = 0; i < GEOSGetNumGeometries_r(m_ctx, united); ++i)
            *rings += 1 + GEOSGetNumInteriorRings_r(m_ctx, GEOSGetGeometryN_r(m_ctx, united, i));
        GEOSGeom_destroy_r(m_ctx, united);
        GEOSGeom_destroy_r(m_ctx, all);
    }

private:
    GEOSGeometry* Region(const DL_Area* a)
    {
        GEOSGeometry* region = GEOSGeom_createEmptyPolygon_r(m_ctx);
        const tagGPOINT* p = a->m_pVertices;
        for (UINT count : Counts(a)) {
            std::ostringstream wkt;
            wkt.precision(17);
            wkt << "POLYGON((";
            for (UINT k = 0; k < count; ++k)
                wkt << (k ? "," : "") << p[k].x << " " << p[k].y;
            wkt << "))";
            p += count;
            GEOSGeometry* ring = GEOSWKTReader_read_r(m_ctx, m_reader, wkt.str().c_str());
            GEOSGeometry* next = GEOSSymDifference_r(m_ctx, region, ring);
            GEOSGeom_destroy_r(m_ctx, ring);
            GEOSGeom_destroy_r(m_ctx, region);
            region = next;
        }
        return region;
    }

    GEOSContextHandle_t m_ctx;
    GEOSWKTReader* m_reader;
};

} // namespace

TEST_CASE("Union of Areas unites every pair of real neighbours as GEOS does, no shared border left inside",
          "[geo][union][files]")
{
    for (const char* name : {"boston_tracts.shp", "columbus.shp"}) {
        SECTION(name)
        {
            const std::string path = PublicFile(name);
            if (path.empty()) {
                WARN("the shared real files are not beside this checkout: " << name << " not united");
                continue;
            }
            CommandFixture f;
            // A file without .prj is taken as it stands.
            CPromptScript script;
            if (GetFileAttributesA((path.substr(0, path.size() - 4) + ".prj").c_str()) == INVALID_FILE_ATTRIBUTES)
                script.AnswerDialog(IDD_MAP_PROJECTION,
                                    [](HWND dialog) { ChooseComboCode(dialog, IDC_PROJ_TYPE, -1); });
            const std::vector<DL_Area*> areas = ImportAreas(f, path);
            const std::map<std::pair<size_t, size_t>, bool> pairs = AdjacentPairs(areas);
            GeosUnion geos;
            int firstEdges = 0;
            for (const auto& pair : pairs) {
                firstEdges += pair.second;
                DL_Area* a = areas[pair.first.first];
                DL_Area* b = areas[pair.first.second];
                INFO(name << ": areas " << pair.first.first << " and " << pair.first.second
                          << (pair.second ? ", sharing a first edge" : ""));
                a->Select(FALSE, FALSE, FALSE, FALSE);
                b->Select(FALSE, FALSE, FALSE, FALSE);
                // Sources and lakes kept, as the options of Union of Areas allow.
                REQUIRE(UnionAreas(f.list, TRUE, FALSE, FALSE, TRUE, FALSE));
                DL_Area* made = dynamic_cast<DL_Area*>(f.list->GetTail());
                REQUIRE(made);
                REQUIRE(made != a);
                REQUIRE(made != b);
                double area = 0;
                int rings = 0;
                geos.Measure({a, b}, &area, &rings);
                CHECK(made->m_nContours == rings);
                CHECK(EvenOddArea(made) == Approx(area).epsilon(1e-9));
                made->Deselect(FALSE, FALSE, FALSE);
                CRect dirty;
                made->Delete(&dirty, f.list->Find(made));
            }
            // The borders that start a ring are among them.
            CHECK(firstEdges > 0);
        }
    }
}
