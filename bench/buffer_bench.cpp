// Buffers 10,000 selected areas of 100 vertices each through BuildBufferZones, five times, and
// prints the median time against Clipper's own offset of the same rings (round joins, the same
// distance) followed by one union of its output, in the same run, with the spread of the runs.
// The areas sit on a grid close enough that neighbouring bands overlap and unite.
// Measured: the Buffer command's work once its width is chosen: the selected areas' rings
// gathered, each offset, the bands united and the buffer zone made in the map, in one undo step.
// Reference: Clipper's own round offset of the same rings at the same distance and arc tolerance
// (ClipperOffset, the library's way to buffer) and one non-zero union of its output: the plain use
// of the library the command is built on, on the same integer coordinates.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/buffer_bench.exe.so
#include "BenchStats.h"
#include "boundary/BufferZoneDlg.h"
#include "boundary/BufferZones.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include <polyclipping/clipper.hpp>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int kSide = 100;                // areas per row and column (the first argument may change it)
const int kVertices = 100;      // per ring, the closing point included
const double kSpacing = 100.0;  // page units between centres
const double kRadius = 44.0;
const double kWidth = 8.0;      // bands of neighbours overlap: 44 + 8 > 50
const int kRuns = 5;
const double kScale = 1024.0;   // page units to Clipper integers
const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(40, 120, 200), RGB(255, 255, 255), 2, 1, 1.0f};

// A counter-clockwise circle-like ring around cell (i, j), slightly uneven so no two are equal.
std::vector<tagGPOINT> CellRing(int i, int j)
{
    const double cx = i * kSpacing, cy = j * kSpacing;
    std::vector<tagGPOINT> ring;
    for (int k = 0; k < kVertices - 1; ++k) {
        const double a = 2 * M_PI * k / (kVertices - 1);
        const double r = kRadius * (1 + 0.05 * std::sin(5 * a + i + j));
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    ring.push_back(ring.front());
    return ring;
}

void FillGrid(DisplayList* list)
{
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            const std::vector<tagGPOINT> ring = CellRing(i, j);
            tagGPOINT* v = (tagGPOINT*)MemAlloc(ring.size() * sizeof(tagGPOINT));
            std::copy(ring.begin(), ring.end(), v);
            DL_Area* area = CreateArea(list, 0, v, (UINT)ring.size(), NULL, 1, &kLine, &kFill, 1);
            area->Select(FALSE, FALSE, FALSE, FALSE);
        }
    list->RefreshSelectionStats();
}

void ClearList(DisplayList* list)
{
    while (!list->IsEmpty()) {
        DisplayObject* object = (DisplayObject*)list->RemoveHead();
        object->m_pOwner = NULL;
        delete object;
    }
}

// Clipper's round offset of every ring, then one union of the offset rings.
size_t RawOffsetAndUnion()
{
    ClipperLib::ClipperOffset offset;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            ClipperLib::Path path;
            for (const tagGPOINT& p : CellRing(i, j))
                path.push_back(ClipperLib::IntPoint(std::llround(p.x * kScale), std::llround(p.y * kScale)));
            path.pop_back();
            offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
        }
    offset.ArcTolerance = 0.25 * kScale;
    ClipperLib::Paths rings;
    offset.Execute(rings, kWidth * kScale);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(rings, ClipperLib::ptSubject, true);
    ClipperLib::Paths result;
    clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return result.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        kSide = atoi(argv[1]);
    CWinApp app("OrrelinBufferBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    InstallDrawableHost();
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();
    doc->m_layers.m_pCurrent = doc->m_layers.GetLastLayer();

    std::vector<double> ours, raw;
    for (int run = 0; run < kRuns; ++run) {
        FillGrid(list);
        auto t = bench::Now();
        if (!BuildBufferZones(BUFFER_AREAS, kWidth)) {
            printf("BuildBufferZones failed\n");
            return 1;
        }
        ours.push_back(bench::SecondsSince(t));
        int regions = 0;
        for (POSITION pos = list->GetHeadPosition(); pos;)
            regions += list->GetNextObject(pos)->IsRegionObject();
        if (regions != 1) {
            printf("buffering left %d regions, expected one\n", regions);
            return 1;
        }
        FreeUndoHistory(doc.get());
        ClearList(list);

        t = bench::Now();
        const size_t rings = RawOffsetAndUnion();
        raw.push_back(bench::SecondsSince(t));
        if (rings < 2) {
            printf("Clipper's union gave %d rings\n", (int)rings);
            return 1;
        }
    }
    bench::ReportRatio("buffer", "Clipper", ours, raw, 2.0);
    return 0;
}
