// The boundary import filters through the loader, as Import Boundary File runs them: shapefiles,
// each of .shp, .shx, .dbf and .prj damaged beside sound companions of shapelib's, and BNA, .bln
// and .zvb files seeded by the export filters. Each try imports into a new map, which is then
// saved, read again and drawn.
#include "BoundaryReaders.h"
#include "Seeds.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "framework/afxprompt.h"
#include "geo/ExportBoundaryFile.h"
#include "geo/ExportObjects.h"
#include "geo/ImportBoundaryFile.h"
#include "geo/ImportOptions.h"
#include "geo/ImportSystem.h"
#include "geo/ProjectionForm.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/filters/zvb/ZvbFormat.h"
#include "libs/zvlibw/zvlibw.h"
#include <cstring>
#include <memory>

namespace {

// Gives back, for each boundary format, a function that makes sound seeds and one that tries a set
// of damaged bytes. A try writes its bytes to the scratch folder and passes the path to
// ImportAndSave, which imports through ImportIntoNewMap and judges the map left behind.
// PrepareImportSystem has to run before an import or export; ImportIntoNewMap and ExportedSeeds
// call it themselves, and later calls do nothing. The polygons of SoundShapes serve as shapefile
// seeds, as companions of a damaged part and as the source of the longitude and latitude seed.
FileBytes Text(const std::string& text) { return FileBytes(text.begin(), text.end()); }

class SilentGauge : public ImportGauge
{
public:
    BOOL SetFraction(double) override { return TRUE; }
    void SetCaption(const char*) override {}
};

ImportGauge* OpenSilentGauge(const char*) { return new SilentGauge; }
int AnswerOk(ZVMESSAGE*) { return 2; }

} // namespace

// The reference is to a static inside the function, so the readers set the count through it and a
// caller reads the same value later. It is 0 until a try is accepted.
size_t& LastTryObjectCount()
{
    static size_t count = 0;
    return count;
}

size_t CountObjects(CPlotDoc* doc)
{
    size_t n = 0;
    // GetNextLayer moves pos on as it returns a layer, and pos turns null after the last one. A
    // map without layers gives 0.
    for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
        n += doc->m_layers.GetNextLayer(pos)->GetObjectList()->GetCount();
    return n;
}

void PrepareImportSystem()
{
    static bool prepared = false;
    if (prepared)
        return;
    // Set before the work below, so the set-up is attempted once per process even if a step of it
    // fails.
    prepared = true;
    // Static because caller holds the pointer from ini.c_str(): both must outlive this call, and
    // ini must not change afterwards.
    static std::string ini = ScratchFolder() + "map.ini";
    WriteFileBytes(ini, ShippedFile("map.ini"));
    static _ZVCALLERINFO caller = {GetModuleHandleA(NULL), "Orrelin", ini.c_str(), AnswerOk, NULL};
    // The library is ended first so that it starts again with this caller and the scratch map.ini;
    // the import system is opened only after that.
    ZVLIBWTerminate();
    ZVLIBWInitialize(&caller);
    InitImportSystem();
    SetImportGaugeFactory(OpenSilentGauge);
    GetImportOptions() = ImportOptions{0, 0};
}

int ImportIntoNewMap(const std::string& path, std::unique_ptr<CPlotDoc>& doc)
{
    PrepareImportSystem();
    // The caller's old map is dropped here, before anything can fail, so after a failure doc holds
    // the new map and not the one passed in.
    doc.reset(new CPlotDoc);
    PlotLayer* layer = doc->m_layers.m_pCurrent ? doc->m_layers.m_pCurrent : doc->m_layers.GetLastLayer();
    if (!layer)
        return 0;
    // Any other question is ended at once.
    CPromptScript script;
    // The script is a local that lives until the function returns, so it is in place for the whole
    // import.
    script.AnswerDialog(IDD_MAP_PROJECTION, nullptr, IDOK);
    // The import takes a list of names, each ended by a null, with an empty name closing the list.
    // Both nulls are added to the string itself, since one alone would only end the path.
    std::string names = path + '\0' + '\0';
    CUndoScope scope(IDS_UNDO_IMPORT);
    const int result = ImportFilesIntoLayer(layer, names.c_str());
    // The undo step is told whether the import succeeded; only a result of 1 counts, so 0 and
    // other codes are all failures.
    scope.End(result == 1);
    return result;
}

TryOutcome ImportAndSave(const std::string& path)
{
    std::unique_ptr<CPlotDoc> doc;
    // A refused file is a good outcome only if the map it was refused into still holds together; a
    // missing or broken map makes the try unsound.
    if (ImportIntoNewMap(path, doc) != 1)
        return doc && DocumentIsSoundMap(doc.get()) ? TRY_CLEAN_ERROR : TRY_UNSOUND;
    // Counted before the save, and only for an accepted file, so a refused try leaves the count of
    // the last accepted one.
    LastTryObjectCount() = CountObjects(doc.get());
    return SaveReadAgainAndDraw(doc.get());
}

namespace {

// ---- Shapefiles: shapelib's own writer ----

struct ShapeSet {
    // Whole files held in memory, so that a try can swap one part and write all four out again.
    FileBytes shp, shx, dbf, prj;
};

// Used in two ways: alone as the sound .prj, and nested as the base system of the projected seed
// in ShapeSeeds.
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
        // The squares are one unit wide and start two units apart, so they do not touch: number 0
        // spans -100 to -99 and number 1 spans -98 to -97.
        const double x0 = -100 + 2 * i, y0 = 40;
        // Points 0 to 4 are the outer ring, clockwise, and points 5 to 9 the hole,
        // counterclockwise, as shapefiles tell the two apart. Each ring repeats its first point to
        // close.
        double x[10] = {x0, x0, x0 + 1, x0 + 1, x0, x0 + 0.25, x0 + 0.75, x0 + 0.75, x0 + 0.25, x0 + 0.25};
        double y[10] = {y0, y0 + 1, y0 + 1, y0, y0, y0 + 0.25, y0 + 0.25, y0 + 0.75, y0 + 0.75, y0 + 0.25};
        int starts[2] = {0, 5};
        // An even square passes one part and 5 points, so the hole's start and points are ignored;
        // an odd one passes two parts and all 10 points.
        SHPObject* o = SHPCreateObject(SHPT_POLYGON, -1, i % 2 ? 2 : 1, starts, NULL, i % 2 ? 10 : 5, x, y, NULL, NULL);
        // A shape number of -1 appends, and the number returned is used as the .dbf row, which
        // keeps shapes and attributes in step.
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, ("P" + std::to_string(i)).c_str());
        DBFWriteDoubleAttribute(dbf, row, 1, 10.0 * i);
    }
    // Both files are closed before they are read back, because shapelib brings their headers up to
    // date and writes the .shx on closing.
    SHPClose(shp);
    DBFClose(dbf);
    set.shp = ReadFileBytes(base + ".shp");
    set.shx = ReadFileBytes(base + ".shx");
    set.dbf = ReadFileBytes(base + ".dbf");
    set.prj = Text(kWgs84);
    return set;
}

const ShapeSet& SoundShapes()
{
    // Written once, on first use, and shared. Of the four squares, numbers 1 and 3 have holes.
    static const ShapeSet set = WritePolygons(4);
    return set;
}

enum ShapePart { PART_SHP, PART_SHX, PART_DBF, PART_PRJ };

FileBytes ShapePartOf(const ShapeSet& set, ShapePart part)
{
    // The last branch takes whatever is not one of the first three, so a new part needs its own
    // test here and in TryShapePart.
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
        // The .prj is plain text, cut every 16 characters from its start. The .dbf is cut from 32,
        // after its fixed header, and the .shp and .shx from 100, after theirs.
        s.boundaries = part == PART_PRJ ? StepBoundaries(0, 2 * step, s.bytes.size())
                       : part == PART_DBF ? StepBoundaries(32, step, s.bytes.size())
                                          : StepBoundaries(100, step, s.bytes.size());
        seeds.push_back(s);
        // One pass is enough for the .prj; its second seed is the projected system added below.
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
        utm.boundaries = StepBoundaries(0, 16, utm.bytes.size());
        seeds.push_back(utm);
    }
    return seeds;
}

TryOutcome TryShapePart(ShapePart part, const FileBytes& bytes)
{
    const std::string base = ScratchFolder() + "tryshape";
    const ShapeSet& sound = SoundShapes();
    // A copy, so the damaged part never reaches the shared sound set.
    ShapeSet set = sound;
    (part == PART_SHP ? set.shp : part == PART_SHX ? set.shx : part == PART_DBF ? set.dbf : set.prj) = bytes;
    // All four files are written anew on each try, so damage to another part in an earlier try
    // cannot linger.
    if (!WriteFileBytes(base + ".shp", set.shp) || !WriteFileBytes(base + ".shx", set.shx) || !WriteFileBytes(base + ".dbf", set.dbf) ||
        !WriteFileBytes(base + ".prj", set.prj))
        return TRY_UNSOUND;
    // The import is started from the .shp whichever part is damaged; the other three are found
    // beside it by name.
    return ImportAndSave(base + ".shp");
}

TryOutcome TryShp(const FileBytes& b) { return TryShapePart(PART_SHP, b); }
TryOutcome TryShx(const FileBytes& b) { return TryShapePart(PART_SHX, b); }
TryOutcome TryShapeDbf(const FileBytes& b) { return TryShapePart(PART_DBF, b); }
TryOutcome TryPrj(const FileBytes& b) { return TryShapePart(PART_PRJ, b); }

// ---- BNA, .bln and .zvb: the export filters' own writers ----

const ImportFilterEntry kBnaFilter = {"Atlas Boundary", "zvibna.dll", "bna", ""};
const ImportFilterEntry kBlnFilter = {"Boundary Files", "zvibln.dll", "bln", ""};
const ImportFilterEntry kZvbFilter = {"Orrelin Boundary", "zvizvb.dll", "zvb", ""};

// The header's fields and each record's size, type and names.
std::vector<size_t> ZvbBoundaries(const FileBytes& bytes)
{
    std::vector<size_t> at = {4, 6, 8, 12, 16, 20, 52};
    for (size_t record = ZVB_HEADER_SIZE; record + 4 <= bytes.size();) {
        // The size is little-endian. The top byte is cast first, since a value of 128 or more
        // shifted by 24 would not fit a signed int.
        const uint32_t size =
            bytes[record] | bytes[record + 1] << 8 | bytes[record + 2] << 16 | (uint32_t)bytes[record + 3] << 24;
        for (size_t field : {0, 4, 6, 8})
            at.push_back(record + field);
        // A size of 0 would keep the walk on the same record forever. Otherwise the size counts
        // from the record's own start: a record at 100 with size 40 is followed by one at 140.
        if (size == 0)
            break;
        record += size;
    }
    at.push_back(bytes.size());
    return at;
}

// The layer's objects through the export filter, as File > Export writes them.
bool ExportLayer(PlotLayer* layer, const ImportFilterEntry& filter, SeedFile& seed)
{
    CPlotDocPin pin(layer->GetDocument());
    CExportObjects objects;
    // A layer with nothing to export gives no seed.
    if (objects.Gather(layer->GetDocument(), layer->GetObjectList(), FALSE) == 0)
        return false;
    const std::string path = ScratchFolder() + "seed." + filter.extension;
    if (ExportObjectsToFile(layer, objects, filter, path.c_str()) != EXPORT_DONE)
        return false;
    seed.bytes = ReadFileBytes(path);
    seed.boundaries = strcmp(filter.extension, "zvb") == 0 ? ZvbBoundaries(seed.bytes) : LineBoundaries(seed.bytes);
    return !seed.bytes.empty();
}

// The layers of the seed map (no projection): areas with lakes and islands, curves and points
// with their names; and the shapefile's polygons imported, in longitude and latitude.
std::vector<SeedFile> ExportedSeeds(const ImportFilterEntry& filter)
{
    // The export below needs the library and its filters before any import has had a chance to set
    // them up.
    PrepareImportSystem();
    std::vector<SeedFile> seeds;
    VisitLayersSeedMap([&](CPlotDoc* doc) {
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;) {
            PlotLayer* layer = doc->m_layers.GetNextLayer(pos);
            SeedFile seed;
            seed.name = (LPCSTR)layer->m_strName;
            if (ExportLayer(layer, filter, seed))
                seeds.push_back(seed);
        }
    });
    const std::string base = ScratchFolder() + "seedlonlat";
    const ShapeSet& shapes = SoundShapes();
    std::unique_ptr<CPlotDoc> doc;
    SeedFile seed;
    seed.name = "polygons in longitude and latitude";
    // The order matters: the files must exist before the import, and doc is only used once the
    // import has returned 1. If any step fails, this seed is left out.
    if (WriteFileBytes(base + ".shp", shapes.shp) && WriteFileBytes(base + ".shx", shapes.shx) && WriteFileBytes(base + ".dbf", shapes.dbf) &&
        WriteFileBytes(base + ".prj", shapes.prj) && ImportIntoNewMap(base + ".shp", doc) == 1 &&
        ExportLayer(doc->m_layers.m_pCurrent, filter, seed))
        seeds.push_back(seed);
    return seeds;
}

TryOutcome TryBoundaryFile(const ImportFilterEntry& filter, const FileBytes& bytes)
{
    // The extension comes from the filter entry, since the path is all that ImportAndSave is
    // given.
    const std::string path = ScratchFolder() + "try." + filter.extension;
    return WriteFileBytes(path, bytes) ? ImportAndSave(path) : TRY_UNSOUND;
}

TryOutcome TryBna(const FileBytes& b) { return TryBoundaryFile(kBnaFilter, b); }
TryOutcome TryBln(const FileBytes& b) { return TryBoundaryFile(kBlnFilter, b); }
TryOutcome TryZvb(const FileBytes& b) { return TryBoundaryFile(kZvbFilter, b); }

} // namespace

std::vector<MutationReader> BoundaryFileReaders()
{
    // The seed functions are wrapped in lambdas, so building this table writes no files and
    // imports nothing.
    return {
        {"Shapefile .shp", [] { return ShapeSeeds(PART_SHP); }, TryShp},
        {"Shapefile .shx", [] { return ShapeSeeds(PART_SHX); }, TryShx},
        {"Shapefile .dbf", [] { return ShapeSeeds(PART_DBF); }, TryShapeDbf},
        {"Shapefile .prj", [] { return ShapeSeeds(PART_PRJ); }, TryPrj},
        // Each file without projection asks for one: the suite runs fewer of these.
        {"BNA", [] { return ExportedSeeds(kBnaFilter); }, TryBna, 250},
        {".bln", [] { return ExportedSeeds(kBlnFilter); }, TryBln, 250},
        {".zvb", [] { return ExportedSeeds(kZvbFilter); }, TryZvb, 500},
    };
}
