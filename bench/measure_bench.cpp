// Imports shapefiles into an empty map through the import of the Import command and then reads
// every area's perimeter and area as the Object Data Manager's columns show them (GetPropertyText
// of the length and area columns, which computes the measures the import left pending): on a
// projected map great-circle perimeters and areas through the inverse projection, on a
// longitude/latitude map through the measuring projection. Prints the median time of the
// measures next to the median of the import of the same file in the same run, with the spread.
// Files: ../shared/data/public/boston_tracts (506 areas, longitude/latitude; found from the
// working folder or the repository named by ORRELIN_ROOT), the same tracts written in UTM zone
// 19, and written UTM grids of 100, 1,000 and 10,000 rings of 100 vertices, with a growth figure
// over the three grids. The sums of the measures are printed, to compare the
// results of two builds. Beside each projected file: PROJ alone on the same vertices (the map's
// inverse and the measuring projection's forward, one proj_trans_generic per area in radians), the
// least the measures can cost.
// The target is retired: PROJ's inverse alone costs 3 to 4 times the import per vertex, against
// the measures' once set at the import's time, so the ratio is shown and not judged. The program
// computes an area's measures only when a row of the Object Data Manager shows them (or the map is
// saved), not at the import.
// Measured: the measures of every area as the Object Data Manager's columns show them.
// Reference: the import of the same file in the same run (the ratio's old target was to measure
// no slower than importing).
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/measure_bench.exe.so
#include "BenchImport.h"
#include "BenchStats.h"
#include "app/QNSuperGridCtrl.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/Projection.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportSystem.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/zvlibw/zvlibw.h"
#include "libs/zvproj/ProjDefinition.h"
#include <afxwin.h>
#include <proj.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kVertices = 100;

using bench::PublicData;
using bench::StartImportSystem;
using bench::TempPath;
using bench::WriteText;

// UTM_PRJ moved to another zone.
std::string UtmPrj(int centralMeridian)
{
    std::string prj = bench::UTM_PRJ;
    const std::string from = "\"Central_Meridian\",-93]";
    prj.replace(prj.find(from), from.size(), "\"Central_Meridian\"," + std::to_string(centralMeridian) + "]");
    return prj;
}

struct Writer {
    SHPHandle shp;
    DBFHandle dbf;
    std::string base;

    explicit Writer(const std::string& name) : base(TempPath(name.c_str()))
    {
        shp = SHPCreateLL((base + ".shp").c_str(), SHPT_POLYGON, Win32ShapeHooks());
        dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
        DBFAddField(dbf, "PID", FTString, 12, 0);
    }
    void Add(int parts, const int* starts, int n, const double* x, const double* y)
    {
        SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, parts, starts, NULL, n, x, y, NULL, NULL);
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("A" + std::to_string(row)).c_str());
    }
    std::string Close(const std::string& prj)
    {
        SHPClose(shp);
        DBFClose(dbf);
        WriteText(base + ".prj", prj);
        return base + ".shp";
    }
};

// A grid of rings of 100 vertices in UTM zone 15, 100 across.
std::string WriteUtmGrid(const char* name, int shapes)
{
    Writer out(name);
    std::vector<double> x(kVertices), y(kVertices);
    const int start = 0;
    for (int i = 0; i < shapes; ++i) {
        const double cx = 300000 + (i % 100) * 4000, cy = 4000000 + (i / 100) * 2000;
        bench::EllipseRing(cx, cy, 1500, 800, x, y);
        out.Add(1, &start, kVertices, x.data(), y.data());
    }
    return out.Close(bench::UTM_PRJ);
}

// The longitude/latitude file's shapes projected by PROJ to UTM zone 19 on WGS 84.
std::string WriteInUtm19(const std::string& lonLatPath, const char* name)
{
    SHPHandle in = SHPOpenLL(lonLatPath.c_str(), "rb", Win32ShapeHooks());
    if (!in)
        return "";
    PJ_CONTEXT* context = proj_context_create();
    PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", "EPSG:32619", NULL);
    PJ* utm = raw ? proj_normalize_for_visualization(context, raw) : NULL;
    if (raw)
        proj_destroy(raw);
    if (!utm) {
        SHPClose(in);
        proj_context_destroy(context);
        return "";
    }
    Writer out(name);
    int count = 0;
    SHPGetInfo(in, &count, NULL, NULL, NULL);
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(in, i);
        std::vector<double> x(o->padfX, o->padfX + o->nVertices), y(o->padfY, o->padfY + o->nVertices);
        proj_trans_generic(utm, PJ_FWD, x.data(), sizeof(double), x.size(), y.data(), sizeof(double), y.size(),
                           NULL, 0, 0, NULL, 0, 0);
        out.Add(o->nParts, o->panPartStart, o->nVertices, x.data(), y.data());
        SHPDestroyObject(o);
    }
    SHPClose(in);
    proj_destroy(utm);
    proj_context_destroy(context);
    return out.Close(UtmPrj(-69));
}

std::unique_ptr<CPlotDoc> Import(const std::string& path, double* seconds)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    const std::string names = path + std::string(2, '\0');
    const auto start = bench::Now();
    CUndoScope scope(IDS_UNDO_IMPORT);
    const int result = ImportFilesIntoLayer(layer, names.c_str());
    scope.End(result == 1);
    *seconds = bench::SecondsSince(start);
    if (result != 1)
        doc.reset();
    return doc;
}

struct Measures {
    size_t areas = 0;
    double perimeters = 0, areaSum = 0;
};

// Every area's length and area cells, as the grid reads them; the sums in metres after the time.
double MeasureLayer(CPlotDoc* doc, Measures* out)
{
    CPlotDocPin pin(doc);
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    *out = Measures();
    CString length, area;
    const auto start = bench::Now();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        o->GetPropertyText(PROPCOL_LENGTH, length, NULL, NULL, NULL, NULL);
        o->GetPropertyText(PROPCOL_AREA, area, NULL, NULL, NULL, NULL);
    }
    const double seconds = bench::SecondsSince(start);
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* o = list->GetNextObject(pos);
        if (o->GetTypeCode() != DO_AREA)
            continue;
        ++out->areas;
        out->perimeters += o->GetLength();
        out->areaSum += o->GetArea();
    }
    return seconds;
}

PJ* Operation(PJ_CONTEXT* context, const CProjection& projection)
{
    PROJDATA data;
    ProjParamsToProjData(&projection.m_params, &data);
    return proj_create(context, ZVProj::ProjectionDefinition(data).c_str());
}

// PROJ's conversions of the layer's vertices to longitude/latitude and on to the measuring
// projection; 0 on a map without a projection.
double ProjAlone(CPlotDoc* doc)
{
    CPlotDocPin pin(doc);
    if (!IsProjectionTypeSet(&doc->m_mapSettings.projection.m_params))
        return 0;
    std::vector<std::vector<tagGPOINT>> rings;
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        tagGPOINT* v = NULL;
        const int n = list->GetNextObject(pos)->GetVertices(&v);
        rings.emplace_back(n);
        PageToMapGPoints(v, rings.back().data(), n);
    }
    PJ_CONTEXT* context = proj_context_create();
    PJ* inverse = Operation(context, doc->m_mapSettings.projection);
    PJ* forward = Operation(context, doc->m_measuringProjection);
    const size_t stride = sizeof(tagGPOINT);
    const auto start = bench::Now();
    for (std::vector<tagGPOINT>& r : rings) {
        const size_t n = r.size();
        proj_trans_generic(inverse, PJ_INV, &r[0].x, stride, n, &r[0].y, stride, n, NULL, 0, 0, NULL, 0, 0);
        std::vector<tagGPOINT> metres = r;
        proj_trans_generic(forward, PJ_FWD, &metres[0].x, stride, n, &metres[0].y, stride, n, NULL, 0, 0, NULL, 0, 0);
    }
    const double seconds = bench::SecondsSince(start);
    proj_destroy(inverse);
    proj_destroy(forward);
    proj_context_destroy(context);
    return seconds;
}

} // namespace

int main()
{
    CWinApp app("OrrelinMeasureBench");
    HMODULE filter = StartImportSystem("measure_bench.ini", "[ZV Import Filters]\r\nShapefile=zvishp.dll;shp\r\n");
    if (!filter)
        return 1;
    const std::string data = PublicData("boston_tracts.shp");
    if (data.empty())
        return 1;
    struct File {
        std::string path;
        const char* name;
        int runs;
        bool grid;
    };
    const File files[] = {
        {data + "boston_tracts.shp", "measure_lonlat", 21, false},
        {WriteInUtm19(data + "boston_tracts.shp", "measure_bench_boston_utm"), "measure_506", 21, false},
        {WriteUtmGrid("measure_bench_utm_100", 100), "measure_100", 21, true},
        {WriteUtmGrid("measure_bench_utm_1000", 1000), "measure_1000", 11, true},
        {WriteUtmGrid("measure_bench_utm", 10000), "measure", 5, true}};
    std::vector<bench::SizeMedians> sizes;
    for (const File& file : files) {
        std::vector<double> measures, imports, proj;
        Measures sums;
        for (int run = 0; run < file.runs; ++run) {
            double seconds = 0;
            std::unique_ptr<CPlotDoc> doc = file.path.empty() ? nullptr : Import(file.path, &seconds);
            if (!doc) {
                printf("import of %s failed\n", file.path.c_str());
                return 1;
            }
            imports.push_back(seconds);
            measures.push_back(MeasureLayer(doc.get(), &sums));
            proj.push_back(ProjAlone(doc.get()));
            if (!sums.areas) {
                printf("%s: no areas imported\n", file.path.c_str());
                return 1;
            }
        }
        printf("%s: %zu areas, medians of %d runs, perimeters %.17g, areas %.17g\n", file.path.c_str(), sums.areas,
               file.runs, sums.perimeters, sums.areaSum);
        bench::ReportRetired(file.name, "import", measures, imports);
        if (bench::Median(proj) > 0)
            printf("  PROJ alone on the same vertices %.3f s: %.2f x the import, the measures %.2f x it\n",
                   bench::Median(proj), bench::Median(proj) / bench::Median(imports),
                   bench::Median(measures) / bench::Median(proj));
        if (file.grid)
            sizes.push_back({sums.areas, bench::Median(measures), bench::Median(imports)});
    }
    bench::PrintGrowth(sizes, "areas", "measures", "import");
    bench::StopImportSystem(filter);
    return 0;
}
