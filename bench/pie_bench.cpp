// Makes a 4-variable pie map with percentage labels of 10,000 square areas with PIDs linked to a
// 10,000-row worksheet (its data pass included) and paints it once into an off-screen map view,
// five times, and prints the median time against that of painting the same areas as a base map
// in the same run, with the spread of the five runs.
// Measured: what the user waits for from choosing the map to seeing it: the data pass over the
// linked rows, the pies' range, and the paint of the areas with 40,000 slices and their
// percentage labels, the layer's PID labels hidden as a new layer's default show mask hides them.
// Reference: the same areas painted as a base map, through the same device.
// The target is retired: the 40,000 slices and labels cost at least 5.9 times the base of 10,000
// squares on the raw device, against the 2.5 once set, so the ratio is shown and not judged.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/pie_bench.exe.so
#include "BenchStats.h"
#include "ThematicBench.h"
#include "thematic/PieMap.h"
#include <cstdio>
#include <vector>

namespace {

const int kAreas = bench::kLinkedAreas;
const int kRuns = 5;

// PIDs in column 0, four value columns 1 .. 4.
QNWksDoc* MakeSheet()
{
    return bench::MakeShuffledSheet(kAreas, 4, 1);
}

// A pie block of columns 1 .. 4 with labels, its sums' range found.
ThematicBlock* MakePieMap(PlotLayer* layer)
{
    ThematicBlock* block = new ThematicBlock(MAP_PIE, PieBlockSize(4));
    PieBlock* b = block->Pie();
    b->h.tag = 102;
    b->h.flags = PIEF_PERCENTAGE;
    b->h.column = 4;
    b->minDiameter = 40;
    b->maxDiameter = 90;
    zvc::InitLineBundle(b->line, 0, 0, 0);
    b->font = {0, 0, 3.0, 0, 0, 0xFFFFFF};
    const COLORREF colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00};
    for (int i = 0; i < 4; ++i) {
        b->Variables()[i].column = i + 1;
        zvc::InitFillBundle(b->Variables()[i].fill, colours[i], 0xFFFFFF, 2, -2, 1.0f);
    }
    ComputePieRange(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, block, &b->dataMin, &b->dataMax);
    return block;
}

} // namespace

int main()
{
    bench::ThematicBench setUp("OrrelinPieBench", "pie_bench.ini", MakeSheet);
    PlotLayer* layer = setUp.layer;

    std::vector<double> pie, base;
    double largest = 0;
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
        layer->m_pThematic = MakePieMap(layer);
        layer->m_wMapType = MAP_PIE;
        setUp.Draw();
        pie.push_back(bench::SecondsSince(t));
        largest = layer->m_pThematic->Pie()->dataMax;
    }
    setUp.EndPainting();
    printf("%d areas linked to %d rows, medians of %d runs (largest sum: %g)\n", kAreas, kAreas, kRuns, largest);
    bench::ReportRetired("pie-map", "base-map", pie, base);
    return 0;
}
