// Union and intersection results checked against GEOS for validity and covered area.
#include <catch2/catch.hpp>
#include <geos_c.h>
#include <cmath>
#include <sstream>
#include <vector>
#include "libs/dozizur2/ImaPolygon.h"

namespace {

// Rings lie back to back in points, so a ring starts at the sum of the counts before it. The
// counts include the closing vertex: a box takes five points.
struct Rings {
    std::vector<tagGPOINT> points;
    std::vector<unsigned> counts;
};

// Asks for closed rings, which matches the size GetTotalVertexCount reports and the closed form
// that WKT polygons need.
Rings Read(const CImaPolygon& poly)
{
    Rings r;
    r.points.resize(poly.GetTotalVertexCount());
    r.counts.resize(poly.GetNumContours());
    poly.GetPolyPolygon(r.points.data(), r.counts.data(), true);
    return r;
}

// Leaves out the keyword, so that Ring can put POLYGON before it and the test can print the bare
// rings in its messages.
std::string RingWkt(const tagGPOINT* p, unsigned n)
{
    std::ostringstream s;
    // Seventeen significant digits bring a double back unchanged from text. The stream's default
    // of six would move a vertex such as 0.333333333333 and blur the comparison.
    s.precision(17);
    s << "((";
    for (unsigned i = 0; i < n; ++i)
        s << (i ? "," : "") << p[i].x << " " << p[i].y;
    s << "))";
    return s.str();
}

// The even-odd region of the rings: the symmetric difference of their polygons.
class Oracle {
public:
    Oracle() : m_ctx(GEOS_init_r()) {}
    ~Oracle() { GEOS_finish_r(m_ctx); }

    // The ring becomes a shell without holes, and the caller owns the result. The reader checks
    // that the ring is closed but not that it is simple, so a bow-tie gets through as an invalid
    // polygon.
    GEOSGeometry* Ring(const tagGPOINT* p, unsigned n)
    {
        const std::string wkt = "POLYGON" + RingWkt(p, n);
        GEOSWKTReader* reader = GEOSWKTReader_create_r(m_ctx);
        GEOSGeometry* g = GEOSWKTReader_read_r(m_ctx, reader, wkt.c_str());
        GEOSWKTReader_destroy_r(m_ctx, reader);
        return g;
    }

    // Starts from the empty region, which changes nothing in a symmetric difference, and toggles
    // one ring after another. A 30 by 30 box with a 10 by 10 lake gives 900 - 100 = 800; an island
    // inside the lake would be added again. The caller frees the region.
    GEOSGeometry* EvenOdd(const Rings& rings)
    {
        GEOSGeometry* region = GEOSGeom_createEmptyPolygon_r(m_ctx);
        size_t k = 0;
        for (unsigned n : rings.counts) {
            // Overlay operations need valid input, so a self-crossing ring is first split up: the
            // bow-tie becomes two triangles that meet at (5, 5).
            GEOSGeometry* ring = GEOSMakeValid_r(m_ctx, Ring(&rings.points[k], n));
            GEOSGeometry* next = GEOSSymDifference_r(m_ctx, region, ring);
            GEOSGeom_destroy_r(m_ctx, ring);
            GEOSGeom_destroy_r(m_ctx, region);
            region = next;
            k += n;
        }
        return region;
    }

    // Every result ring is simple, and of two rings either covers the other or their insides
    // are apart (they may touch).
    bool RingsSimpleAndApart(const Rings& rings)
    {
        std::vector<GEOSGeometry*> polygons;
        size_t k = 0;
        for (unsigned n : rings.counts) {
            // The rings go in as they are. Mending them here would hide the crossings this check
            // looks for.
            polygons.push_back(Ring(&rings.points[k], n));
            k += n;
        }
        bool ok = true;
        for (size_t i = 0; i < polygons.size(); ++i) {
            // The GEOS predicates return 2 on an exception, so comparing with 1 counts an error as
            // a failed check.
            ok = ok && GEOSisValid_r(m_ctx, polygons[i]) == 1;
            // The leading F of the pattern demands that the interiors share no point, while the
            // other places accept anything, so common corners and edges pass.
            for (size_t j = i + 1; j < polygons.size(); ++j)
                ok = ok && (GEOSCovers_r(m_ctx, polygons[i], polygons[j]) == 1 ||
                            GEOSCovers_r(m_ctx, polygons[j], polygons[i]) == 1 ||
                            GEOSRelatePattern_r(m_ctx, polygons[i], polygons[j], "F********") == 1);
        }
        for (GEOSGeometry* g : polygons)
            GEOSGeom_destroy_r(m_ctx, g);
        return ok;
    }

    double Area(const GEOSGeometry* g)
    {
        double a = 0;
        GEOSArea_r(m_ctx, g, &a);
        return a;
    }

    GEOSGeometry* Combine(const GEOSGeometry* a, const GEOSGeometry* b, bool unite)
    {
        return unite ? GEOSUnion_r(m_ctx, a, b) : GEOSIntersection_r(m_ctx, a, b);
    }

    // Equal areas may still lie in different places. This measures what belongs to just one of the
    // two regions, so a shifted result shows up here.
    double SymDifferenceArea(const GEOSGeometry* a, const GEOSGeometry* b)
    {
        GEOSGeometry* d = GEOSSymDifference_r(m_ctx, a, b);
        const double area = Area(d);
        GEOSGeom_destroy_r(m_ctx, d);
        return area;
    }

    void Free(GEOSGeometry* g) { GEOSGeom_destroy_r(m_ctx, g); }

private:
    GEOSContextHandle_t m_ctx;
};

Rings Make(std::initializer_list<std::vector<tagGPOINT>> rings)
{
    Rings r;
    for (const auto& ring : rings) {
        r.points.insert(r.points.end(), ring.begin(), ring.end());
        r.counts.push_back((unsigned)ring.size());
    }
    return r;
}

std::vector<tagGPOINT> Box(double l, double t, double r, double b)
{
    return {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
}

} // namespace

TEST_CASE("union and intersection agree with an independent geometry library")
{
    struct Case {
        const char* name;
        Rings a, b;
    };
    const std::vector<tagGPOINT> bow = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}};
    // The pentagon in the middle is wound twice, so the even-odd rule leaves it out.
    const std::vector<tagGPOINT> star = {{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}, {5, 0}};
    const Case cases[] = {
        {"overlapping boxes", Make({Box(0, 0, 10, 10)}), Make({Box(5, 5, 15, 15)})},
        {"box with a lake and a box across it", Make({Box(0, 0, 30, 30), Box(10, 10, 20, 20)}),
         Make({Box(15, -5, 25, 35)})},
        {"bow-tie and a box", Make({bow}), Make({Box(2, 2, 8, 8)})},
        {"self-crossing star and its copy", Make({star}), Make({star})},
        {"island in a lake in a ring", Make({Box(0, 0, 40, 40), Box(10, 10, 30, 30), Box(15, 15, 25, 25)}),
         Make({Box(35, 35, 50, 50)})},
        {"fractional boxes", Make({Box(0.1, 0.2, 3.3, 4.4)}), Make({Box(1.05, 0.7, 5.55, 2.9)})},
    };
    Oracle geos;
    for (const Case& c : cases) {
        for (bool unite : {true, false}) {
            INFO(c.name << (unite ? " united" : " intersected"));
            // Union and Intersection write their result into the object itself, so both passes
            // need a new one built from the case.
            CImaPolygon mine(c.a.points.data(), c.a.counts.data(), (unsigned)c.a.counts.size());
            const CImaPolygon other(c.b.points.data(), c.b.counts.data(), (unsigned)c.b.counts.size());
            REQUIRE((unite ? mine.Union(other) : mine.Intersection(other)));
            const Rings result = Read(mine);
            std::string wkt;
            // The step adds the length of ring i to k before i moves on, which keeps k at the
            // start of the next ring.
            for (size_t i = 0, k = 0; i < result.counts.size(); k += result.counts[i++])
                wkt += RingWkt(&result.points[k], result.counts[i]);
            INFO(wkt);
            CHECK(geos.RingsSimpleAndApart(result));
            GEOSGeometry* ga = geos.EvenOdd(c.a);
            GEOSGeometry* gb = geos.EvenOdd(c.b);
            GEOSGeometry* expected = geos.Combine(ga, gb, unite);
            GEOSGeometry* got = geos.EvenOdd(result);
            CHECK(geos.Area(got) == Approx(geos.Area(expected)).margin(0.02));
            // Approx scales its tolerance with the expected value, so against 0 it would allow
            // nothing without the margin.
            CHECK(geos.SymDifferenceArea(got, expected) == Approx(0).margin(0.02));
            for (GEOSGeometry* g : {ga, gb, expected, got})
                geos.Free(g);
        }
    }
}
