// Unites a grid of 10,000 adjacent areas (100 vertices each, shared edges exactly equal) through
// UnionAreas, five times, and prints the median next to one raw Clipper union of the same rings,
// with the spread of the five runs.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/union_bench.exe.so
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
#include <memory>
#include <vector>

namespace {

const int kSide = 100;        // areas per row and column
const int kPerEdge = 25;      // vertices per side of a cell
const double kCell = 100.0;   // page units
const int kRuns = 5;

// The closed ring of cell (i, j): its sides split at the same points as its neighbours'.
std::vector<tagGPOINT> CellRing(int i, int j)
{
    const double l = i * kCell, t = j * kCell, step = kCell / kPerEdge;
    std::vector<tagGPOINT> ring;
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + k * step, t});
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + kCell, t + k * step});
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l + kCell - k * step, t + kCell});
    for (int k = 0; k < kPerEdge; ++k)
        ring.push_back({l, t + kCell - k * step});
    ring.push_back(ring.front());
    return ring;
}

void FillGrid(DisplayList* list)
{
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const std::vector<tagGPOINT> ring = CellRing(i, j);
            DL_Area* area = new DL_Area;
            area->m_nVertices = (UINT)ring.size();
            area->m_pVertices = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
            std::copy(ring.begin(), ring.end(), area->m_pVertices);
            area->m_nContours = 1;
            area->m_rect = {(LONG)(i * kCell), (LONG)(j * kCell), (LONG)((i + 1) * kCell), (LONG)((j + 1) * kCell)};
            list->AddObject(area);
        }
}

// Each object leaves its list as it is deleted.
void ClearList(DisplayList* list)
{
    while (!list->IsEmpty())
        delete (DisplayObject*)list->GetHead();
}

} // namespace

int main()
{
    CWinApp app("OrrelinUnionBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    InstallDrawableHost();
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();

    std::vector<double> ours, raw;
    for (int run = 0; run < kRuns; ++run) {
        FillGrid(list);
        auto t = bench::Now();
        UnionAreas(list, FALSE, TRUE, TRUE, FALSE, FALSE);
        ours.push_back(bench::SecondsSince(t));
        if (list->GetCount() != 1) {
            printf("union left %d objects\n", (int)list->GetCount());
            return 1;
        }
        ClearList(list);

        ClipperLib::Paths paths;
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                ClipperLib::Path path;
                for (const tagGPOINT& p : CellRing(i, j))
                    path.push_back(ClipperLib::IntPoint(std::llround(p.x * 1024), std::llround(p.y * 1024)));
                paths.push_back(std::move(path));
            }
        t = bench::Now();
        ClipperLib::Clipper clipper;
        clipper.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths result;
        clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        raw.push_back(bench::SecondsSince(t));
    }
    printf("%d areas of %d vertices, medians of %d runs\n", kSide * kSide, 4 * kPerEdge, kRuns);
    bench::ReportRatio("union", "Clipper", ours, raw, 1.5);
    return 0;
}
