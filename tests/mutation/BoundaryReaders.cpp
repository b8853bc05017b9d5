// The boundary import filters through the loader, as Import Boundary File runs them: shapefiles,
// each of .shp, .shx, .dbf and .prj damaged beside sound companions of shapelib's. Each try
// imports into a new map, which is then saved, read again and drawn.
#include "BoundaryReaders.h"
#include "Seeds.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "framework/afxprompt.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportOptions.h"
#include "geo/ImportSystem.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/zvlibw/zvlibw.h"
#include <memory>

namespace {

bool PutFile(const std::string& path, const FileBytes& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
    return ok && put == bytes.size();
}

FileBytes GetFile(const std::string& path)
{
    FileBytes bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    unsigned char chunk[4096];
    DWORD got;
    while (ReadFile(h, chunk, sizeof chunk, &got, NULL) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(h);
    return bytes;
}

FileBytes Text(const std::string& text) { return FileBytes(text.begin(), text.end()); }

std::vector<size_t> Steps(size_t first, size_t step, size_t size)
{
    std::vector<size_t> at;
    for (size_t b = first; b < size; b += step)
        at.push_back(b);
    at.push_back(size);
    return at;
}

class SilentGauge : public ImportGauge
{
public:
    BOOL SetFraction(double) override { return TRUE; }
    void SetCaption(const char*) override {}
};

ImportGauge* OpenSilentGauge(const char*) { return new SilentGauge; }
int AnswerOk(ZVMESSAGE*) { return 2; }

// The utility library over a map.ini that lists the program's filters, the import system open.
void PrepareImport()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    static std::string ini = ScratchFolder() + "map.ini";
    PutFile(ini, ShippedFile("map.ini"));
    static _ZVCALLERINFO caller = {GetModuleHandleA(NULL), "Orrelin", ini.c_str(), AnswerOk, NULL};
    ZVLIBWTerminate();
    ZVLIBWInitialize(&caller);
    InitImportSystem();
    SetImportGaugeFactory(OpenSilentGauge);
    GetImportOptions() = ImportOptions{0, 0};
}

// The file imported into the current layer of a new map; an import that fails leaves a sound map.
TryOutcome ImportAndSave(const std::string& path)
{
    PrepareImport();
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    PlotLayer* layer = doc->m_layers.m_pCurrent ? doc->m_layers.m_pCurrent : doc->m_layers.GetLastLayer();
    if (!layer)
        return TRY_UNSOUND;
    // A question no script answers is ended at once.
    CPromptScript script;
    std::string names = path + '\0' + '\0';
    int result;
    {
        CUndoScope scope(IDS_UNDO_IMPORT);
        result = ImportFilesIntoLayer(layer, names.c_str());
        scope.End(result == 1);
    }
    if (result != 1)
        return DocumentIsSoundMap(doc.get()) ? TRY_CLEAN_ERROR : TRY_UNSOUND;
    return SaveReadAgainAndDraw(doc.get());
}

// ---- Shapefiles: shapelib's own writer ----

struct ShapeSet {
    FileBytes shp, shx, dbf, prj;
};

const char kWgs84[] = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Squares, every second one with a hole, each with its PID and a value.
ShapeSet WritePolygons(int count)
{
    const std::string base = ScratchFolder() + "seedshape";
    SHPHandle shp = SHPCreateLL((base + ".shp").c_str(), SHPT_POLYGON, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    ShapeSet set;
    if (!shp || !dbf)
        return set;
    DBFAddField(dbf, "PID", FTString, 12, 0);
    DBFAddField(dbf, "VALUE", FTDouble, 10, 2);
    for (int i = 0; i < count; ++i) {
        const double x0 = -100 + 2 * i, y0 = 40;
        double x[10] = {x0, x0, x0 + 1, x0 + 1, x0, x0 + 0.25, x0 + 0.75, x0 + 0.75, x0 + 0.25, x0 + 0.25};
        double y[10] = {y0, y0 + 1, y0 + 1, y0, y0, y0 + 0.25, y0 + 0.25, y0 + 0.75, y0 + 0.75, y0 + 0.25};
        int starts[2] = {0, 5};
        SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, i % 2 ? 2 : 1, starts, NULL, i % 2 ? 10 : 5, x, y, NULL, NULL);
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("P" + std::to_string(i)).c_str());
        DBFWriteDoubleAttribute(dbf, row, 1, 10.0 * i);
    }
    SHPClose(shp);
    DBFClose(dbf);
    set.shp = GetFile(base + ".shp");
    set.shx = GetFile(base + ".shx");
    set.dbf = GetFile(base + ".dbf");
    set.prj = Text(kWgs84);
    return set;
}

const ShapeSet& SoundShapes()
{
    static const ShapeSet set = WritePolygons(4);
    return set;
}

enum ShapePart { PART_SHP, PART_SHX, PART_DBF, PART_PRJ };

FileBytes ShapePartOf(const ShapeSet& set, ShapePart part)
{
    return part == PART_SHP ? set.shp : part == PART_SHX ? set.shx : part == PART_DBF ? set.dbf : set.prj;
}

// Seeds of one part: the sound set's, and for the .prj also a projected one.
std::vector<SeedFile> ShapeSeeds(ShapePart part)
{
    std::vector<SeedFile> seeds;
    // The companions are the polygons': the part's own seeds are cut at its fields and records.
    for (size_t step : {8, 28}) {
        SeedFile s;
        s.name = "polygons by " + std::to_string(step);
        s.bytes = ShapePartOf(SoundShapes(), part);
        s.boundaries = part == PART_PRJ ? Steps(0, 2 * step, s.bytes.size())
                       : part == PART_DBF ? Steps(32, step, s.bytes.size())
                                          : Steps(100, step, s.bytes.size());
        seeds.push_back(s);
        if (part == PART_PRJ)
            break;
    }
    if (part == PART_PRJ) {
        SeedFile utm;
        utm.name = "utm";
        utm.bytes = Text(std::string("PROJCS[\"UTM\",") + kWgs84 +
                         ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-93],"
                         "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]");
        utm.boundaries = Steps(0, 16, utm.bytes.size());
        seeds.push_back(utm);
    }
    return seeds;
}

TryOutcome TryShapePart(ShapePart part, const FileBytes& bytes)
{
    const std::string base = ScratchFolder() + "tryshape";
    const ShapeSet& sound = SoundShapes();
    ShapeSet set = sound;
    (part == PART_SHP ? set.shp : part == PART_SHX ? set.shx : part == PART_DBF ? set.dbf : set.prj) = bytes;
    if (!PutFile(base + ".shp", set.shp) || !PutFile(base + ".shx", set.shx) || !PutFile(base + ".dbf", set.dbf) ||
        !PutFile(base + ".prj", set.prj))
        return TRY_UNSOUND;
    return ImportAndSave(base + ".shp");
}

TryOutcome TryShp(const FileBytes& b) { return TryShapePart(PART_SHP, b); }
TryOutcome TryShx(const FileBytes& b) { return TryShapePart(PART_SHX, b); }
TryOutcome TryShapeDbf(const FileBytes& b) { return TryShapePart(PART_DBF, b); }
TryOutcome TryPrj(const FileBytes& b) { return TryShapePart(PART_PRJ, b); }

} // namespace

std::vector<MutationReader> BoundaryFileReaders()
{
    return {
        {"Shapefile .shp", [] { return ShapeSeeds(PART_SHP); }, TryShp},
        {"Shapefile .shx", [] { return ShapeSeeds(PART_SHX); }, TryShx},
        {"Shapefile .dbf", [] { return ShapeSeeds(PART_DBF); }, TryShapeDbf},
        {"Shapefile .prj", [] { return ShapeSeeds(PART_PRJ); }, TryPrj},
    };
}
