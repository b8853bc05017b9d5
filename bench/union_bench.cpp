// Unites grids of adjacent areas (100 vertices each) through UnionAreas and prints the median
// next to one raw Clipper union of the same rings, with the spread of the runs, at three sizes,
// and how both grow with the count.
// Measured: the Union command's work on the layer: the areas' rings gathered, united, and the
// new area made from the result in place of the old ones, in one undo step.
// Reference: Clipper's own union of the same rings, scaled to integers as the command scales
// them, with the non-zero fill rule: the fastest plain use of the library for these rings, which
// turn one way and do not overlap, so that every fill rule unites them alike (the bench checks
// that the non-zero and even-odd results are the same rings). The reference once took the
// even-odd rule, which is half as fast on these rings.
// The shared sides bend: their inner vertices lie off the straight line between the corners, the
// same points on both neighbours, as on real maps. With straight sides the clipper reduced
// every group to four corners and the figure said nothing about real boundaries.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/union_bench.exe.so [side ...]
#include "BenchStats.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/AreaUnion.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include <polyclipping/clipper.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int kPerEdge = 25;      // vertices per side of a cell
const double kCell = 100.0;   // page units
const int kRuns = 5;

// The offset of inner vertex k of a shared side from the straight line, the same for both
// cells that share it: up to 1.5 units either way, in quarter units.
double Bend(int line, int along, int k, int vertical)
{
    unsigned h = (unsigned)(line * 73856093) ^ (unsigned)(along * 19349663) ^ (unsigned)(k * 83492791) ^
                 (unsigned)(vertical * 2654435761u);
    h ^= h >> 13;
    h *= 0x5bd1e995;
    h ^= h >> 15;
    return ((int)(h % 13) - 6) * 0.25;
}

// The closed ring of cell (i, j): its sides split at the same points as its neighbours'.
std::vector<tagGPOINT> CellRing(int i, int j)
{
    const double l = i * kCell, t = j * kCell, step = kCell / kPerEdge;
    std::vector<tagGPOINT> ring;
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + k * step, t + (k ? Bend(j, i, k, 0) : 0)});
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + kCell + (k ? Bend(i + 1, j, k, 1) : 0), t + k * step});
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + kCell - k * step, t + kCell + (k ? Bend(j + 1, i, kPerEdge - k, 0) : 0)});
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + (k ? Bend(i, j, kPerEdge - k, 1) : 0), t + kCell - k * step});
    ring.push_back(ring.front());
    return ring;
}

void FillGrid(DisplayList* list, int side)
{
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const std::vector<tagGPOINT> ring = CellRing(i, j);
            DL_Area* area = new DL_Area;
            area->m_nVertices = (UINT)ring.size();
            area->m_pVertices = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
            std::copy(ring.begin(), ring.end(), area->m_pVertices);
            area->m_nContours = 1;
            area->m_rect = {(LONG)std::floor(i * kCell - 2), (LONG)std::floor(j * kCell - 2),
                            (LONG)std::ceil((i + 1) * kCell + 2), (LONG)std::ceil((j + 1) * kCell + 2)};
            list->AddObject(area);
        }
}

// Each object leaves its list as it is deleted.
void ClearList(DisplayList* list)
{
    while (!list->IsEmpty())
        delete (DisplayObject*)list->GetHead();
}

ClipperLib::Paths GridPaths(int side)
{
    ClipperLib::Paths paths;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            ClipperLib::Path path;
            for (const tagGPOINT& p : CellRing(i, j))
                path.push_back(ClipperLib::IntPoint(std::llround(p.x * 1024), std::llround(p.y * 1024)));
            paths.push_back(std::move(path));
        }
    return paths;
}

ClipperLib::Paths RawUnion(const ClipperLib::Paths& paths, ClipperLib::PolyFillType fill)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths result;
    clipper.Execute(ClipperLib::ctUnion, result, fill, fill);
    return result;
}

// The same rings, each maybe starting at another of its vertices, maybe in another order.
bool SameRings(const ClipperLib::Paths& a, ClipperLib::Paths b)
{
    if (a.size() != b.size())
        return false;
    for (const ClipperLib::Path& ring : a) {
        bool found = false;
        for (size_t k = 0; k < b.size() && !found; ++k) {
            const ClipperLib::Path& other = b[k];
            if (other.size() != ring.size())
                continue;
            const auto start = std::find(other.begin(), other.end(), ring.front());
            if (start == other.end())
                continue;
            ClipperLib::Path turned(start, other.end());
            turned.insert(turned.end(), other.begin(), start);
            if ((found = turned == ring))
                b.erase(b.begin() + k);
        }
        if (!found)
            return false;
    }
    return true;
}

struct SizeResult {
    int areas;
    double ours, raw;
};

// Runs both sides kRuns times on a grid of side x side areas; false when the union failed.
bool Measure(DisplayList* list, int side, std::vector<double>& ours, std::vector<double>& raw)
{
    for (int run = 0; run < kRuns; ++run) {
        FillGrid(list, side);
        ours.push_back(bench::Seconds([&] { UnionAreas(list, FALSE, TRUE, TRUE, FALSE, FALSE); }));
        if (list->GetCount() != 1) {
            printf("union left %d objects\n", (int)list->GetCount());
            return false;
        }
        ClearList(list);

        const ClipperLib::Paths paths = GridPaths(side);
        raw.push_back(bench::Seconds([&] { RawUnion(paths, ClipperLib::pftNonZero); }));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CWinApp app("OrrelinUnionBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    InstallDrawableHost();
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();

    std::vector<int> sides = {30, 60, 100};
    if (argc > 1) {
        sides.clear();
        for (int a = 1; a < argc; ++a)
            sides.push_back(atoi(argv[a]));
    }
    std::vector<SizeResult> sizes;
    printf("reference: Clipper's union with the non-zero fill rule; it was the even-odd rule\n");
    for (size_t s = 0; s < sides.size(); ++s) {
        const ClipperLib::Paths grid = GridPaths(sides[s]);
        if (!SameRings(RawUnion(grid, ClipperLib::pftNonZero), RawUnion(grid, ClipperLib::pftEvenOdd))) {
            printf("the non-zero and even-odd unions of %d areas differ\n", sides[s] * sides[s]);
            return 1;
        }
        std::vector<double> ours, raw;
        if (!Measure(list, sides[s], ours, raw))
            return 1;
        const int areas = sides[s] * sides[s];
        printf("%d areas of %d vertices, medians of %d runs\n", areas, 4 * kPerEdge, kRuns);
        char name[32];
        snprintf(name, sizeof name, s + 1 == sides.size() ? "union" : "union_%d", areas);
        bench::ReportRatio(name, "Clipper", ours, raw, 2.0);
        sizes.push_back({areas, bench::Median(ours), bench::Median(raw)});
    }
    // Growth as the exponent of the count between sizes: 1 is linear, n log n about 1.1 here.
    printf("growth   areas:");
    for (const SizeResult& r : sizes)
        printf(" %8d", r.areas);
    printf("\n         union:");
    for (const SizeResult& r : sizes)
        printf(" %7.3fs", r.ours);
    printf("\n       Clipper:");
    for (const SizeResult& r : sizes)
        printf(" %7.3fs", r.raw);
    printf("\n");
    for (size_t s = 1; s < sizes.size(); ++s) {
        const double n = std::log((double)sizes[s].areas / sizes[s - 1].areas);
        printf("growth %d -> %d areas: union n^%.2f, Clipper n^%.2f\n", sizes[s - 1].areas, sizes[s].areas,
               std::log(sizes[s].ours / sizes[s - 1].ours) / n, std::log(sizes[s].raw / sizes[s - 1].raw) / n);
    }
    return 0;
}
