// Traces a boundary across a grid of 1,000 adjacent square areas with the polyline input's
// tracing search (snap, adjacent objects, neighbour steps), 21 times, and prints the median
// next to a plain loop that visits the same areas' vertices once and copies the traced path.
// Timed for the trace: the tracer made on the layer, the first snap (the nearest vertex search
// and the index of the layer's vertices it builds) and every step with its adjacent objects;
// the first snap and the steps are also shown apart.
// Reference: a plain loop over the same vertices, the least any tracing can read; there is no
// library for the program's tracing to measure against.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/trace_bench.exe.so
#include "BenchStats.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "view/BoundaryTracer.h"
#include <memory>
#include <vector>

namespace {

const int kColumns = 40;
const int kRows = 25;        // 1,000 areas
const int kCell = 100;       // page units
const int kRuns = 21;

void FillGrid(DisplayList* list)
{
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            const double l = i * kCell, t = j * kCell, r = l + kCell, b = t + kCell;
            DL_Area* area = new DL_Area;
            area->m_nVertices = 5;
            area->m_pVertices = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
            const tagGPOINT ring[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
            std::copy(ring, ring + 5, area->m_pVertices);
            area->m_nContours = 1;
            area->m_rect = {(LONG)l, (LONG)t, (LONG)r, (LONG)b};
            list->AddObject(area);
        }
}

// A snake over the grid lines: right along a line, down one cell, left along the next.
std::vector<POINT> SnakePath()
{
    std::vector<POINT> path;
    for (int j = 0; j <= kRows; ++j) {
        for (int k = 0; k <= kColumns; ++k) {
            const int i = j % 2 == 0 ? k : kColumns - k;
            path.push_back({i * kCell, j * kCell});
        }
    }
    return path;
}

// The traced vertices; empty when the trace lost the path. The times of the first snap and of
// the steps after it are appended.
std::vector<POINT> Trace(DisplayList* list, const std::vector<POINT>& path, std::vector<double>* snapTimes,
                         std::vector<double>* stepTimes)
{
    auto t = bench::Now();
    CBoundaryTracer tracer(list);
    DisplayObject* object = NULL;
    int index = 0;
    POINT at;
    std::vector<POINT> traced;
    if (!tracer.FindNearestVertex(path[0], NULL, &object, &index, &at))
        return traced;
    tracer.Snap(object, index, at);
    snapTimes->push_back(bench::SecondsSince(t));
    t = bench::Now();
    traced.push_back(at);
    for (size_t k = 1; k < path.size(); ++k) {
        DisplayObject* before = tracer.GetSnappedObject();
        if (!tracer.FindTraceNeighbour(path[k]))
            return {};
        if (tracer.GetSnappedObject() != before)
            tracer.CollectAdjacentObjects();
        traced.push_back(tracer.GetSnappedPoint());
    }
    stepTimes->push_back(bench::SecondsSince(t));
    return traced;
}

// Every vertex of the layer's areas visited once, and the path copied from the grid.
std::vector<POINT> PlainVisit(DisplayList* list, const std::vector<POINT>& path, double* sum)
{
    std::vector<const tagGPOINT*> cells;
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DL_Area* area = static_cast<DL_Area*>(list->GetNextObject(pos));
        for (UINT i = 0; i < area->m_nVertices; ++i)
            *sum += area->m_pVertices[i].x + area->m_pVertices[i].y;
        cells.push_back(area->m_pVertices);
    }
    std::vector<POINT> traced;
    for (const POINT& p : path) {
        const int i = std::min(p.x / kCell, kColumns - 1), j = std::min(p.y / kCell, kRows - 1);
        const tagGPOINT* ring = cells[j * kColumns + i];
        const int corner = (p.x == (i + 1) * kCell ? 1 : 0) + (p.y == (j + 1) * kCell ? 2 : 0);
        static const int kCorner[4] = {0, 1, 3, 2};
        traced.push_back({(LONG)ring[kCorner[corner]].x, (LONG)ring[kCorner[corner]].y});
    }
    return traced;
}

bool SamePath(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return true;
}

} // namespace

int main()
{
    CWinApp app("OrrelinTraceBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    InstallDrawableHost();
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();
    FillGrid(list);
    const std::vector<POINT> path = SnakePath();

    std::vector<double> traceTimes, plainTimes, snapTimes, stepTimes;
    double sum = 0;
    for (int run = 0; run < kRuns; ++run) {
        auto t = bench::Now();
        const std::vector<POINT> traced = Trace(list, path, &snapTimes, &stepTimes);
        traceTimes.push_back(bench::SecondsSince(t));
        t = bench::Now();
        const std::vector<POINT> plain = PlainVisit(list, path, &sum);
        plainTimes.push_back(bench::SecondsSince(t));
        if (!SamePath(traced, path) || !SamePath(plain, path)) {
            printf("the trace left the path (%d of %d vertices)\n", (int)traced.size(), (int)path.size());
            return 1;
        }
    }
    printf("%d areas, %d traced vertices (checksum %.0f)\n", (int)list->GetCount(), (int)path.size(), sum);
    const auto us = [](const std::vector<double>& t, const char* name) {
        printf("%s median %.1f us (%.1f .. %.1f)\n", name, bench::Median(t) * 1e6,
               *std::min_element(t.begin(), t.end()) * 1e6, *std::max_element(t.begin(), t.end()) * 1e6);
    };
    us(traceTimes, "trace");
    us(snapTimes, "  first snap");
    us(stepTimes, "  steps");
    us(plainTimes, "plain");
    bench::ReportRatio("trace", "plain", traceTimes, plainTimes, 5.0);
    return 0;
}
