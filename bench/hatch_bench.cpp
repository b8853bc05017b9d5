// Makes a 5-class equal-interval hatch map of 10,000 square areas with PIDs linked to a
// 10,000-row worksheet (classing and counting included) and paints it once into an off-screen
// map view, five times, and prints the median time against that of painting the same areas as a
// base map in the same run, with the spread of the five runs.
// Measured: what the user waits for from choosing the map to seeing it: the classing (the linked
// values gathered and counted into the classes) and the paint of the areas in their classes'
// hatches. Reference: the same areas painted as a base map through the same device, the least
// the view can spend on them. Both paint with a new layer's default show mask, which hides the
// PID labels (the layer's mask is not touched): with all 10,000 PID labels shown, their text took
// about 98% of either paint and the ratio said nothing about the hatch.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/hatch_bench.exe.so
#include "BenchDigest.h"
#include "BenchStats.h"
#include "ThematicBench.h"
#include "thematic/HatchMap.h"
#include <cstdio>
#include <vector>

namespace {

const int kAreas = bench::kLinkedAreas;
const int kRuns = 5;

// PIDs in column 0, values 0 .. 9999 shuffled in column 1.
QNWksDoc* MakeSheet()
{
    return bench::MakeShuffledSheet(kAreas, 1, 0);
}

// A 5-range equal-interval hatch block for column 1, classed and counted.
ThematicBlock* MakeHatchMap(PlotLayer* layer)
{
    ThematicBlock header(MAP_HATCH, sizeof(HatchBlock));
    HatchBlock* h = header.Hatch();
    h->h.tag = 100;
    h->h.column = 1;
    h->rangeType = HATCH_EQUAL_INTERVALS;
    zvc::InitFillBundle(h->minFill, 0xFF0000, 0xFFFFFF, 2, -2, 1.0f);
    zvc::InitFillBundle(h->maxFill, 0x0000FF, 0xFFFFFF, 2, -2, 1.0f);
    ThematicBlock* block = ResizeHatchBlock(&header, 5, 0, 0);
    ApplyHatchSpectrum(block, 5);
    RecomputeHatchRanges(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, block, TRUE);
    return block;
}

} // namespace

int main()
{
    bench::ThematicBench setUp("OrrelinHatchBench", "hatch_bench.ini", MakeSheet);
    PlotLayer* layer = setUp.layer;

    std::vector<double> hatch, base;
    int classed = 0;
    for (int run = 0; run < kRuns; ++run) {
        setUp.Clear();
        layer->m_wMapType = MAP_BASE;
        auto t = bench::Now();
        setUp.Draw();
        base.push_back(bench::SecondsSince(t));

        setUp.Clear();
        delete layer->m_pThematic;
        layer->m_pThematic = NULL;
        t = bench::Now();
        layer->m_pThematic = MakeHatchMap(layer);
        layer->m_wMapType = MAP_HATCH;
        setUp.Draw();
        hatch.push_back(bench::SecondsSince(t));
        classed = layer->m_pThematic->Hatch()->Ranges()[4].count;
    }
    setUp.EndPainting();
    printf("%d areas linked to %d rows, medians of %d runs (last range: %d areas), pixels %016llx\n", kAreas, kAreas,
           kRuns, classed, (unsigned long long)setUp.PixelDigest());
    bench::ReportRatio("hatch-map", "base-map", hatch, base, 1.5);
    return 0;
}
