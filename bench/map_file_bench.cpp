// Saves and loads a map of 10,000 areas of 100 vertices each, nine times, and prints the median
// times next to those of writing and reading the same number of bytes with fwrite and fread, with
// the spread of the runs. Every timed save replaces the map file of the save before, as a user's
// save over an open map does, and every fwrite replaces the bytes of the one before: both give
// the replaced file's pages and blocks back to the file system, which is most of the spread of
// single runs on a busy disk. The save's rename leaves freeing the replaced file to a thread of
// low priority, after the timed save; the fwrite frees the bytes it truncates before it writes.
// The bench waits for that release before the timed load, since on one core the two would share
// the processor and the journal, and prints how long it waited.
// Measured: the Save and Open commands' work on the map file once it is named: every object
// written (or read and rebuilt), the file put in place of the old one. Reference: fwrite and
// fread of as many bytes through the host's C library, the least any program spends on a file of
// that size on this disk.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/map_file_bench.exe.so
#include "core/services/AppSettings.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "core/services/Memory.h"
#include "document/PlotDoc.h"
#include "afxreplacedfile.h"
#include "core/objects/area.h"
#include "BenchStats.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Each timed write starts with no file data waiting to be written out, so that it does not pay for
// the write-out of the runs before.
void SettleFiles()
{
    sync();
}

const int kAreas = 10000;
const int kVertices = 100;
const int kRuns = 9;

void FillMap(CPlotDoc* doc)
{
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();
    for (int i = 0; i < kAreas; ++i) {
        DL_Area* area = new DL_Area;
        area->m_nVertices = kVertices;
        area->m_pVertices = (tagGPOINT*)MemAlloc(kVertices * sizeof(tagGPOINT));
        area->m_nContours = 1;
        double cx = (i % 100) * 100.0, cy = (i / 100) * 100.0;
        for (int k = 0; k < kVertices; ++k) {
            double a = 2 * M_PI * k / (kVertices - 1);
            area->m_pVertices[k] = {cx + 40 * std::cos(a), cy + 40 * std::sin(a)};
        }
        area->m_rect = {(LONG)cx - 40, (LONG)cy - 40, (LONG)cx + 40, (LONG)cy + 40};
        list->AddObject(area);
    }
}

long long FileSize(const char* path)
{
    CFile file;
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone) ? (long long)file.GetLength() : -1;
}

} // namespace

int main()
{
    CWinApp app("OrrelinMapFileBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);

    // Both files in the same folder; fopen takes the host's path, the document the Windows one.
    const char* mapPath = "Z:\\tmp\\orrelin_bench.zvm";
    const char* rawPath = "/tmp/orrelin_bench.raw";

    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    FillMap(doc.get());

    // The files the first timed run replaces, and a load, so that the first timed load, like
    // each fread, fills memory the program has had before.
    if (!doc->OnSaveDocument(mapPath) || !std::unique_ptr<CPlotDoc>(new CPlotDoc)->OnOpenDocument(mapPath)) {
        printf("save or load failed\n");
        return 1;
    }
    long long bytes = FileSize(mapPath);
    if (FILE* f = fopen(rawPath, "wb")) {
        std::vector<char> buffer((size_t)bytes, 'x');
        fwrite(buffer.data(), 1, buffer.size(), f);
        fclose(f);
    }

    std::vector<double> save, release, load, write, read;
    for (int run = 0; run < kRuns; ++run) {
        SettleFiles();
        auto t = bench::Now();
        if (!doc->OnSaveDocument(mapPath)) {
            printf("save failed\n");
            return 1;
        }
        save.push_back(bench::SecondsSince(t));
        t = bench::Now();
        CReplacedFile::WaitForRelease();
        release.push_back(bench::SecondsSince(t));
        bytes = FileSize(mapPath);

        std::unique_ptr<CPlotDoc> loaded(new CPlotDoc);
        t = bench::Now();
        if (!loaded->OnOpenDocument(mapPath)) {
            printf("load failed\n");
            return 1;
        }
        load.push_back(bench::SecondsSince(t));
        if (loaded->m_layers.GetLastLayer()->GetObjectList()->GetCount() != kAreas) {
            printf("load lost objects\n");
            return 1;
        }

        std::vector<char> buffer((size_t)bytes, 'x');
        SettleFiles();
        t = bench::Now();
        FILE* f = fopen(rawPath, "wb");
        if (!f) {
            printf("raw write failed\n");
            return 1;
        }
        fwrite(buffer.data(), 1, buffer.size(), f);
        fclose(f);
        write.push_back(bench::SecondsSince(t));
        t = bench::Now();
        f = fopen(rawPath, "rb");
        size_t got = fread(buffer.data(), 1, buffer.size(), f);
        fclose(f);
        read.push_back(bench::SecondsSince(t));
        if ((long long)got != bytes) {
            printf("raw read short\n");
            return 1;
        }
    }
    printf("%d areas x %d vertices, %lld bytes, medians of %d runs\n", kAreas, kVertices, bytes, kRuns);
    bench::ReportRatio("map-save", "fwrite", save, write, 2.0);
    bench::ReportRatio("map-load", "fread", load, read, 3.0);
    printf("replaced file let go %.3f s after the save (median; at most %.3f s)\n", bench::Median(release),
           *std::max_element(release.begin(), release.end()));
    DeleteFileA(mapPath);
    remove(rawPath);
    return 0;
}
