// Makes a prism map of 2,000 square areas with PIDs linked to a 2,000-row worksheet in an
// off-screen map view of 800 x 600 pixels, and times five times each: painting the areas as a base
// map, the first paint of the prism map (data pass, OpenGL rendering, read-back and mask) and a
// repaint from the cached image. Prints the cached repaint's median against the base map's, and
// the first rendering's for the trend.
// Measured: the repaint the user waits for once the map was drawn (the cached image put on the
// view with the layer's other drawing, a new layer's default show mask). Reference: the same
// areas painted as a base map through the same device.
// Run: WINEPREFIX=<build>/wineprefix DISPLAY=<display> wine64 <build>/bench/prism_bench.exe.so
#include "BenchStats.h"
#include "ThematicBench.h"
#include "thematic/PrismMap.h"
#include "thematic/PrismRender.h"
#include <cstdio>
#include <vector>

namespace {

const int kAreas = 2000;
const int kRuns = 5;

// PIDs in column 0, values 0 .. 1999 shuffled in column 1.
QNWksDoc* MakeSheet()
{
    return bench::MakeShuffledSheet(kAreas, 1, 0);
}

// Heights from column 1 with interpolated colours, lit, with edges, in perspective.
ThematicBlock* MakePrismMap(PlotLayer* layer)
{
    ThematicBlock* block = new ThematicBlock(MAP_PRISM, sizeof(PrismBlock));
    PrismBlock* b = block->Prism();
    b->h.tag = PRISM_TAG;
    b->column = 1;
    b->zMin = 100;
    b->zMax = 1000;
    b->rotation = 45;
    b->tilt = 30;
    b->distance = 25;
    b->prismFlags = PRISM_PERSPECTIVE;
    b->colorMethod = PRISM_COLOR_INTERPOLATED;
    b->materialFlags = PRISM_LIGHTING | PRISM_EDGES;
    b->lightH = -45;
    b->lightV = 65;
    PrismBottomColor(b) = RGB(0, 0, 255);
    PrismTopColor(b) = RGB(255, 0, 0);
    PrismEdgeColor(b) = 0;
    ComputePrismDataRange(layer, layer->m_pWorksheet, (int)layer->m_nPIDColumn, 1, 0, 0, 0, &b->dataMin,
                          &b->dataMax);
    CheckPrismAreas(layer, block, TRUE);
    return block;
}

} // namespace

int main()
{
    bench::ThematicBench setUp("OrrelinPrismBench", "prism_bench.ini", MakeSheet, kAreas, 800, 600);
    PlotLayer* layer = setUp.layer;

    std::vector<double> base, first, cached;
    int width = 0, height = 0;
    for (int run = 0; run < kRuns; ++run) {
        setUp.Clear();
        layer->m_wMapType = MAP_BASE;
        auto t = bench::Now();
        setUp.Draw();
        base.push_back(bench::SecondsSince(t));

        delete layer->m_pThematic;
        layer->m_pThematic = MakePrismMap(layer);
        layer->m_wMapType = MAP_PRISM;
        setUp.Clear();
        t = bench::Now();
        setUp.Draw();
        first.push_back(bench::SecondsSince(t));

        setUp.Clear();
        t = bench::Now();
        setUp.Draw();
        cached.push_back(bench::SecondsSince(t));
        if (const BITMAPINFOHEADER* image = PrismImage(layer->m_pThematic)) {
            width = image->biWidth;
            height = image->biHeight;
        }
        FreePrismImage(layer->m_pThematic);
    }
    setUp.EndPainting();
    printf("%d areas linked to %d rows at 800 x 600 pixels, medians of %d runs (image %d x %d)\n", kAreas, kAreas,
           kRuns, width, height);
    printf("first rendering %8.3f s, %5.2f x the base map (trend, no target)\n", bench::Median(first),
           bench::Median(first) / bench::Median(base));
    bench::ReportRatio("prism-cached", "base-map", cached, base, 1.5);
    return 0;
}
