// Imports a shapefile of 10,000 polygons of 100 vertices (1M vertices) with a .dbf of PIDs into
// an empty map through the import of the Import command (filter runs, records to areas with PID
// labels, one undo step), five times, and prints the median next to the median of shapelib's own
// loop over the same file: SHPReadObject for every shape and DBFReadStringAttribute for its PID.
// Once for a UTM file and once for a longitude/latitude one.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/import_bench.exe.so
#include "BenchStats.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportSystem.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/zvlibw/zvlibw.h"
#include <afxwin.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kShapes = 10000;
const int kVertices = 100;
const int kRuns = 5;

std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
}

const char* const UTM_PRJ =
    "PROJCS[\"UTM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-93],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
const char* const LONLAT_PRJ =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// A grid of rings, 100 across, with a .prj: centres from (x0, y0) by (dx, dy), radii rx and ry.
struct Grid {
    const char* name;
    const char* prj;
    double x0, y0, dx, dy, rx, ry;
};

std::string WriteShapefile(const Grid& grid)
{
    const std::string base = TempPath(grid.name);
    const std::string path = base + ".shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    DBFAddField(dbf, "PID", FTString, 12, 0);
    std::vector<double> x(kVertices), y(kVertices);
    for (int i = 0; i < kShapes; ++i) {
        const double cx = grid.x0 + (i % 100) * grid.dx, cy = grid.y0 + (i / 100) * grid.dy;
        for (int k = 0; k < kVertices; ++k) {
            const double a = -2 * M_PI * k / (kVertices - 1);
            x[k] = cx + grid.rx * std::cos(a);
            y[k] = cy + grid.ry * std::sin(a);
        }
        x[kVertices - 1] = x[0], y[kVertices - 1] = y[0];
        SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, kVertices, x.data(), y.data(), NULL);
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("A" + std::to_string(i)).c_str());
    }
    SHPClose(shp);
    DBFClose(dbf);
    WriteText(base + ".prj", grid.prj);
    return path;
}

double ImportOnce(const std::string& path, size_t* areas)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    const std::string names = path + std::string(2, '\0');
    const auto start = bench::Now();
    CUndoScope scope(IDS_UNDO_IMPORT);
    const int result = ImportFilesIntoLayer(layer, names.c_str());
    scope.End(result == 1);
    const double seconds = bench::SecondsSince(start);
    *areas = result == 1 ? (size_t)layer->GetObjectList()->GetCount() : 0;
    return seconds;
}

double ShapelibLoop(const std::string& path, size_t* vertices)
{
    const auto start = bench::Now();
    SHPHandle shp = SHPOpenLL(path.c_str(), "rb", Win32ShapeHooks());
    DBFHandle dbf = DBFOpenLL((path.substr(0, path.size() - 4) + ".dbf").c_str(), "rb", Win32ShapeHooks());
    int count = 0;
    SHPGetInfo(shp, &count, NULL, NULL, NULL);
    const int pid = DBFGetFieldIndex(dbf, "PID");
    size_t total = 0, text = 0;
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(shp, i);
        total += o->nVertices;
        SHPDestroyObject(o);
        text += strlen(DBFReadStringAttribute(dbf, i, pid));
    }
    SHPClose(shp);
    DBFClose(dbf);
    *vertices = total + (text > 0 ? 0 : 1);
    return bench::SecondsSince(start);
}

int ReportMessage(ZVMESSAGE* message)
{
    printf("filter message: %s\n", message->text ? message->text : "");
    return 2;
}

} // namespace

int main()
{
    CWinApp app("OrrelinImportBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CAppSettings::SetMaxVertexCount(0x40000);
    InstallDrawableHost();
    const std::string ini = TempPath("import_bench.ini");
    WriteText(ini, "[ZV Import Filters]\r\nShapefile=zvishp.dll;shp\r\n");
    _ZVCALLERINFO caller = {GetModuleHandleA(NULL), "Orrelin", ini.c_str(), ReportMessage, NULL};
    if (!ZVLIBWInitialize(&caller) || !InitImportSystem()) {
        printf("the import system did not start\n");
        return 1;
    }
    // The filter stays loaded across the runs, so that they time the import and not the loading.
    HMODULE filter = LoadLibraryA("zvishp.dll");
    // A projected map, and a longitude/latitude one whose areas also measure themselves through
    // the measuring projection.
    const Grid grids[] = {{"import_bench_utm", UTM_PRJ, 300000, 4000000, 4000, 2000, 1500, 800},
                          {"import_bench_lonlat", LONLAT_PRJ, -124, 26, 0.56, 0.22, 0.25, 0.1}};
    printf("%d polygons, %d vertices, PID labels\n", kShapes, kShapes * kVertices);
    for (const Grid& grid : grids) {
        const std::string path = WriteShapefile(grid);
        std::vector<double> imports, loops;
        for (int run = 0; run < kRuns; ++run) {
            size_t objects = 0, vertices = 0;
            imports.push_back(ImportOnce(path, &objects));
            loops.push_back(ShapelibLoop(path, &vertices));
            if (objects < (size_t)kShapes || vertices != (size_t)kShapes * kVertices) {
                printf("import failed: %zu objects, %zu vertices\n", objects, vertices);
                return 1;
            }
        }
        bench::ReportRatio(grid.prj == UTM_PRJ ? "import" : "import_lonlat", "shapelib", imports, loops, 1.5);
    }
    CloseImportSystem();
    ZVLIBWTerminate();
    FreeLibrary(filter);
    return 0;
}
