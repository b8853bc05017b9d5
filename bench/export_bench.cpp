// Exports a layer of 10,000 areas of 100 vertices (imported from a shapefile) to a new shapefile
// the way the Export command does once the file is chosen, five times, and prints the median next
// to the median of shapelib writing the same files, in the same run.
// Measured: everything the user waits for: the layer's areas gathered in world coordinates with
// their PIDs and SIDs, the filter's .shp, .shx and .dbf (PID and SID fields) and .prj written
// beside the target and put in its place.
// Reference: shapelib's own write of the same .shp, .shx and .dbf (the bench checks the bytes):
// SHPCreate and DBFCreateEx through the library's default, buffered stdio file access, SHPCreateObject and SHPWriteObject
// for every ring and DBFWriteStringAttribute for its PID and SID, the plain use of the real
// library on the same bytes. (The reference once wrote the .shp and .shx alone, through the
// filter's unbuffered Win32 hooks, a WriteFile per write.) The .prj and the replacing of the
// target, a few small files, are the export's alone.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/export_bench.exe.so
#include "BenchImport.h"
#include "BenchStats.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "geo/ExportBoundaryFile.h"
#include "geo/ExportObjects.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportSystem.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/zvlibw/zvlibw.h"
#include "libs/zviload/ExportTable.h"
#include <afxwin.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kShapes = 10000;
const int kVertices = 100;
const int kRuns = 5;

using bench::StartImportSystem;
using bench::TempPath;
using bench::UTM_PRJ;
using bench::WriteText;

// A grid of clockwise rings, 100 across, with their PIDs and a UTM .prj.
std::string WriteSource()
{
    const std::string base = TempPath("export_bench_source");
    SHPHandle shp = SHPCreateLL((base + ".shp").c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    DBFAddField(dbf, "PID", FTString, 12, 0);
    std::vector<double> x(kVertices), y(kVertices);
    for (int i = 0; i < kShapes; ++i) {
        const double cx = 300000 + (i % 100) * 4000.0, cy = 4000000 + (i / 100) * 2000.0;
        bench::EllipseRing(cx, cy, 1500, 800, x, y);
        SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, kVertices, x.data(), y.data(), NULL);
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("A" + std::to_string(i)).c_str());
    }
    SHPClose(shp);
    DBFClose(dbf);
    WriteText(base + ".prj", UTM_PRJ);
    return base + ".shp";
}

// The export as the command runs it once the file is chosen.
double ExportOnce(CPlotDoc* doc, PlotLayer* layer, const std::string& path, size_t* objects)
{
    const ImportFilterEntry entry = {"Shapefile", "zvishp.dll", "shp", ""};
    return bench::Seconds([&] {
        CExportObjects gathered;
        *objects = gathered.Gather(doc, layer->GetObjectList(), FALSE);
        if (ExportObjectsToFile(layer, gathered, entry, path.c_str()) != EXPORT_DONE)
            *objects = 0;
    });
}

// The rings of the gathered areas as shapelib takes them, with their identifiers.
struct Rings {
    std::vector<std::vector<double>> x, y;
    std::vector<std::string> pid, sid;
    int pidWidth = 1, sidWidth = 1;
};

Rings RingsOf(CExportObjects& gathered)
{
    CExportTable none;
    none.Reset(gathered.GetSources().size());
    ExportRequest request = {};
    gathered.FillRequest(request, none);
    Rings rings;
    for (uint32_t i = 0; i < request.objectCount; ++i) {
        const ImportAreaRecord* area = (const ImportAreaRecord*)request.objects[i].record;
        std::vector<double> x, y;
        for (int32_t k = 0; k < area->partCounts[0]; ++k) {
            x.push_back(area->points[k].x);
            y.push_back(area->points[k].y);
        }
        rings.x.push_back(x);
        rings.y.push_back(y);
        rings.pid.emplace_back(area->pid, strnlen(area->pid, ZVI_ID_SIZE));
        rings.sid.emplace_back(area->sid, strnlen(area->sid, ZVI_ID_SIZE));
        rings.pidWidth = std::max(rings.pidWidth, (int)rings.pid.back().size());
        rings.sidWidth = std::max(rings.sidWidth, (int)rings.sid.back().size());
    }
    return rings;
}

// The same rings and identifiers through shapelib alone, to the host's files of stem: .shp,
// .shx and .dbf.
double ShapelibLoop(const Rings& rings, const std::string& stem, bool* written)
{
    return bench::Seconds([&] {
        SHPHandle shp = SHPCreate((stem + ".shp").c_str(), SHPT_POLYGON);
        DBFHandle dbf = DBFCreateEx((stem + ".dbf").c_str(), NULL);
        *written = shp && dbf && DBFAddField(dbf, "PID", FTString, rings.pidWidth, 0) == 0 &&
                   DBFAddField(dbf, "SID", FTString, rings.sidWidth, 0) == 1;
        const int start = 0;
        for (size_t i = 0; i < rings.x.size() && *written; ++i) {
            SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, 1, &start, NULL, (int)rings.x[i].size(),
                                           rings.x[i].data(), rings.y[i].data(), NULL, NULL);
            const int row = SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
            *written = row >= 0 && DBFWriteStringAttribute(dbf, row, 0, rings.pid[i].c_str()) &&
                       DBFWriteStringAttribute(dbf, row, 1, rings.sid[i].c_str());
        }
        if (shp)
            SHPClose(shp);
        if (dbf)
            DBFClose(dbf);
    });
}

} // namespace

int main()
{
    CWinApp app("OrrelinExportBench");
    HMODULE filter = StartImportSystem("export_bench.ini",
                                       "[ZV Import Filters]\r\nShapefile=zvishp.dll;shp\r\n[ZV Export Filters]\r\nShapefile=zvishp.dll;shp\r\n");
    if (!filter)
        return 1;
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    const std::string source = WriteSource();
    {
        const std::string names = source + std::string(2, '\0');
        CUndoScope scope(IDS_UNDO_IMPORT);
        if (ImportFilesIntoLayer(layer, names.c_str()) != 1) {
            printf("the import failed\n");
            return 1;
        }
        scope.End(TRUE);
    }
    CExportObjects gathered;
    if (gathered.Gather(doc.get(), layer->GetObjectList(), FALSE) != (size_t)kShapes) {
        printf("the layer does not hold %d areas\n", kShapes);
        return 1;
    }
    const Rings rings = RingsOf(gathered);
    printf("%d areas, %d vertices, PID and SID\n", kShapes, kShapes * kVertices);
    const std::string ours = TempPath("export_bench_out.shp");
    const std::string theirs = bench::HostPath(TempPath("export_bench_shapelib.shp"));
    const std::string theirStem = theirs.substr(0, theirs.size() - 4);
    printf("reference: shapelib's buffered stdio write of the same .shp, .shx and .dbf (PID and SID); "
           "it was the .shp and .shx alone through unbuffered Win32 hooks\n");
    std::vector<double> exports, loops;
    for (int run = 0; run < kRuns; ++run) {
        size_t objects = 0;
        bool written = false;
        exports.push_back(ExportOnce(doc.get(), layer, ours, &objects));
        loops.push_back(ShapelibLoop(rings, theirStem, &written));
        if (objects != (size_t)kShapes || !written) {
            printf("export failed\n");
            return 1;
        }
    }
    const std::string ourStem = ours.substr(0, ours.size() - 4);
    const std::string theirWin32 = TempPath("export_bench_shapelib");
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
        const std::string mine = bench::ReadBytes(ourStem + extension);
        if (mine.empty() || mine != bench::ReadBytes(theirWin32 + extension)) {
            printf("the export's %s and shapelib's differ\n", extension);
            return 1;
        }
    }
    printf("the export's .shp, .shx and .dbf are shapelib's bytes\n");
    bench::ReportRatio("export", "shapelib", exports, loops, 1.5);
    doc.reset();
    bench::StopImportSystem(filter);
    return 0;
}
