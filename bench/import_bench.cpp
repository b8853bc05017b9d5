// Imports shapefiles of areas into an empty map the way the Import command does and prints the
// median time next to the median of shapelib reading the same file, in the same run.
// Measured: everything the user waits for between choosing the file and seeing the map: the
// filter opens the files, reads every shape, finds the PID field and reads the identifiers, and
// each record becomes an area in page units with its bounds, its label point and its PID label
// (text measured, shown with a new layer's default show mask), all in one undo step.
// Reference: shapelib's own read of the same bytes, SHPOpen and DBFOpen through the library's
// default stdio file access, SHPReadObject for every shape and DBFReadStringAttribute for its
// first field: the plain, buffered use of the real library, what any program that reads these
// files pays before it does anything with them. (The reference once read through the import's
// unbuffered Win32 hooks, a ReadFile per read, and was 15 times slower.)
// Files: the five real files of areas in ../shared/data/public (columbus 49, eire 26, auckland
// 167, wheat 500 and boston_tracts 506, found from the working folder or the repository named by
// ORRELIN_ROOT) and written grids of polygons of 100 vertices: 1,000 and 10,000 UTM ones and
// 10,000 longitude/latitude ones; a growth figure over 506, 1,000 and 10,000 areas.
// Arguments, if any, pick the files whose result names hold one of them (e.g. "utm columbus").
// Only boston_tracts has a .prj, so the import of each other file asks the Map Projection
// question. A dialog's time is not the import's, so the question is answered once, untimed,
// through the prompt seam with the dialog's own choice; the timed runs give the import that
// answer in the file's header, which is the path of every file whose projection is known
// (ZVI_HDR_PROJECTION into the same decision), and the bench checks that both maps save to the
// same bytes.
// The import reads a .prj text through PROJ once per session (some 15 ms, kept for the next file
// of the same text); the first import of each file, which pays it, is printed beside the medians.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/import_bench.exe.so
#include "BenchImport.h"
#include "BenchStats.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportExtents.h"
#include "geo/ImportProjection.h"
#include "geo/ImportSystem.h"
#include "geo/ProjectionForm.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/zvlibw/zvlibw.h"
#include <afxprompt.h>
#include <afxwin.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kShapes = 10000;
const int kVertices = 100;
const int kRuns = 5;

using bench::PublicData;
using bench::StartImportSystem;
using bench::TempPath;
using bench::UTM_PRJ;
using bench::WriteText;
const char* const LONLAT_PRJ =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// A grid of rings, 100 across, with a .prj: centres from (x0, y0) by (dx, dy), radii rx and ry.
struct Grid {
    const char* name;
    const char* prj;
    double x0, y0, dx, dy, rx, ry;
    int shapes;
};

std::string WriteShapefile(const Grid& grid)
{
    const std::string base = TempPath(grid.name);
    const std::string path = base + ".shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    DBFAddField(dbf, "PID", FTString, 12, 0);
    std::vector<double> x(kVertices), y(kVertices);
    for (int i = 0; i < grid.shapes; ++i) {
        const double cx = grid.x0 + (i % 100) * grid.dx, cy = grid.y0 + (i / 100) * grid.dy;
        bench::EllipseRing(cx, cy, grid.rx, grid.ry, x, y);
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

// The answer to the projection question, given as a header's projection while set.
PROJDATA s_answer;
bool s_answerInHeader = false;

BOOL DecideWithAnswer(ImportContext* context, const ImportHeaderRecord* header)
{
    if (!s_answerInHeader || (header->headerFlags & ZVI_HDR_PROJECTION) == ZVI_HDR_PROJECTION)
        return DecideImportProjection(context, header);
    ImportHeaderRecord known = *header;
    known.headerFlags |= ZVI_HDR_PROJECTION;
    known.projection = s_answer;
    return DecideImportProjection(context, &known);
}

// The bytes of a saved map; empty when it could not be saved.
std::string SavedBytes(CPlotDoc* doc, const std::string& path)
{
    return doc->OnSaveDocument(path.c_str()) ? bench::ReadBytes(path) : std::string();
}

int lastResult;
// One import into a new map, its time; a question asked is answered by the dialog's own choice.
// The map's saved bytes when asked for.
double ImportOnce(const std::string& path, bool asksProjection, size_t* areas, std::string* saved = nullptr)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    const std::string names = path + std::string(2, '\0');
    const auto start = bench::Now();
    CUndoScope scope(IDS_UNDO_IMPORT);
    CPromptScript script;
    if (asksProjection)
        script.AnswerDialog(IDD_MAP_PROJECTION, nullptr, IDOK);
    const int result = ImportFilesIntoLayer(layer, names.c_str());
    lastResult = result;
    scope.End(result == 1);
    const double seconds = bench::SecondsSince(start);
    *areas = result == 1 && script.GetPendingCount() == 0 ? (size_t)layer->GetObjectList()->GetCount() : 0;
    if (saved)
        *saved = SavedBytes(doc.get(), TempPath("import_bench_saved.zvm"));
    return seconds;
}

double ShapelibLoop(const std::string& path, size_t* vertices)
{
    const std::string host = bench::HostPath(path);
    const auto start = bench::Now();
    SHPHandle shp = SHPOpen(host.c_str(), "rb");
    DBFHandle dbf = DBFOpen((host.substr(0, host.size() - 4) + ".dbf").c_str(), "rb");
    if (!shp || !dbf)
        return 0;
    int count = 0;
    SHPGetInfo(shp, &count, NULL, NULL, NULL);
    size_t total = 0, text = 0;
    for (int i = 0; i < count; ++i) {
        SHPObject* o = SHPReadObject(shp, i);
        total += o->nVertices;
        SHPDestroyObject(o);
        text += strlen(DBFReadStringAttribute(dbf, i, 0));
    }
    SHPClose(shp);
    DBFClose(dbf);
    *vertices = total + (text > 0 ? 0 : 1);
    return bench::SecondsSince(start);
}

} // namespace

int main(int argc, char** argv)
{
    CWinApp app("OrrelinImportBench");
    HMODULE filter = StartImportSystem("import_bench.ini", "[ZV Import Filters]\r\nShapefile=zvishp.dll;shp\r\n");
    if (!filter)
        return 1;
    // A projected map, and a longitude/latitude one whose areas also measure themselves through
    // the measuring projection.
    const Grid grids[] = {{"import_bench_utm_1000", UTM_PRJ, 300000, 4000000, 4000, 2000, 1500, 800, 1000},
                          {"import_bench_utm", UTM_PRJ, 300000, 4000000, 4000, 2000, 1500, 800, kShapes},
                          {"import_bench_lonlat", LONLAT_PRJ, -124, 26, 0.56, 0.22, 0.25, 0.1, kShapes}};
    struct File {
        std::string path;
        const char* name;
        int runs;
        double target;
        bool asksProjection;
        const Grid* grid; // written before its runs when set
    };
    std::vector<File> files;
    const std::string data = PublicData("columbus.shp");
    if (data.empty())
        return 1;
    files.push_back({data + "columbus.shp", "import-columbus-49", 21, 3.0, true, nullptr});
    files.push_back({data + "eire.shp", "import-eire-26", 21, 3.0, true, nullptr});
    files.push_back({data + "auckland.shp", "import-auckland-167", 21, 3.0, true, nullptr});
    files.push_back({data + "wheat.shp", "import-wheat-500", 21, 3.0, true, nullptr});
    files.push_back({data + "boston_tracts.shp", "import-boston-506", 21, 3.0, false, nullptr});
    files.push_back({"", "import-utm-1000", 11, 3.0, false, &grids[0]});
    files.push_back({"", "import-utm-10000", kRuns, 1.5, false, &grids[1]});
    files.push_back({"", "import-lonlat-10000", kRuns, 1.5, false, &grids[2]});
    std::vector<File> picked;
    for (File& file : files) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted |= strstr(file.name, argv[i]) != nullptr;
        if (!wanted)
            continue;
        if (file.grid)
            file.path = WriteShapefile(*file.grid);
        picked.push_back(file);
    }
    std::vector<bench::SizeMedians> sizes;
    SetImportProjectionDecider(DecideWithAnswer);
    for (const File& file : picked) {
        std::vector<double> imports, loops;
        size_t objects = 0, vertices = 0;
        if (file.asksProjection) {
            std::string asked, given;
            const double first = ImportOnce(file.path, true, &objects, &asked);
            ProjParamsToProjData(&GetImportContext().projection.m_params, &s_answer);
            s_answerInHeader = true;
            ImportOnce(file.path, false, &objects, &given);
            if (!objects || asked.empty() || asked != given) {
                printf("the answer given in the header of %s does not make the map the dialog's answer makes\n",
                       file.path.c_str());
                return 1;
            }
            printf("%s: its projection question answered once by the dialog (%.4f s), then given in the header\n",
                   file.path.c_str(), first);
        }
        for (int run = 0; run < file.runs; ++run) {
            imports.push_back(ImportOnce(file.path, false, &objects));
            loops.push_back(ShapelibLoop(file.path, &vertices));
            if (!objects || !vertices || !loops.back()) {
                printf("import of %s failed: %zu objects, %zu vertices (result %d)\n", file.path.c_str(), objects, vertices, lastResult);
                return 1;
            }
        }
        printf("%s: %zu objects, %zu vertices, PID labels, medians of %d runs, the first import %.4f s\n",
               file.path.c_str(), objects, vertices, file.runs, imports[0]);
        bench::ReportRatio(file.name, "shapelib", imports, loops, file.target);
        s_answerInHeader = false;
        if (!file.asksProjection && sizes.size() < 3)
            sizes.push_back({objects, bench::Median(imports), bench::Median(loops)});
    }
    bench::PrintGrowth(sizes, "objects", "import", "shapelib");
    bench::StopImportSystem(filter);
    return 0;
}
