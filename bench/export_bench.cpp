// Exports a layer of 10,000 areas of 100 vertices (imported from a shapefile) to a new shapefile
// through the Export command's export (gathering the layer in world coordinates, the filter's
// .shp, .shx and .dbf with PID and SID, written beside the target and put in its place), five
// times, and prints the median next to the median of shapelib's own SHPCreateObject and
// SHPWriteObject loop writing the same rings.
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
#include <cmath>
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

// The rings of the gathered areas as shapelib takes them.
struct Rings {
    std::vector<std::vector<double>> x, y;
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
    }
    return rings;
}

// The same rings through shapelib alone.
double ShapelibLoop(const Rings& rings, const std::string& path)
{
    return bench::Seconds([&] {
        SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
        const int start = 0;
        for (size_t i = 0; i < rings.x.size(); ++i) {
            SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, 1, &start, NULL, (int)rings.x[i].size(),
                                           rings.x[i].data(), rings.y[i].data(), NULL, NULL);
            SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
        }
        SHPClose(shp);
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
    const std::string ours = TempPath("export_bench_out.shp"), theirs = TempPath("export_bench_shapelib.shp");
    std::vector<double> exports, loops;
    for (int run = 0; run < kRuns; ++run) {
        size_t objects = 0;
        exports.push_back(ExportOnce(doc.get(), layer, ours, &objects));
        loops.push_back(ShapelibLoop(rings, theirs));
        if (objects != (size_t)kShapes) {
            printf("export failed\n");
            return 1;
        }
    }
    bench::ReportRatio("export", "shapelib", exports, loops, 1.5);
    doc.reset();
    bench::StopImportSystem(filter);
    return 0;
}
