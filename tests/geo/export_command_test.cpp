// The Export command: the current layer's boundaries (or its selection) written in world
// coordinates through the export filter of the chosen format and read back, the empty layer, a
// stopped export and a target that cannot be replaced.
#include "CommandFixture.h"
#include "ImportFixture.h"
#include "core/objects/area.h"
#include "document/ConvertProjection.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include "framework/afxres.h"
#include "geo/ExportBoundaryFile.h"
#include "geo/ExportObjects.h"
#include "libs/filters/common/FilterEntry.h"
#include "libs/filters/bln/BlnReader.h"
#include "libs/filters/bna/BnaReader.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "libs/filters/shp/ShapeReader.h"
#include "libs/filters/zvb/ZvbFormat.h"
#include "libs/zviload/ExportTable.h"
#include "document/WorksheetLinks.h"
#include <catch2/catch.hpp>
#include <dlgs.h>
#include <proj.h>

namespace {

BoundaryObject Object(int32_t type, const char* pid, const char* sid, std::vector<int32_t> parts,
                      std::vector<tagGPOINT> points)
{
    BoundaryObject o;
    o.type = type;
    // Both flags are set for every object, so each one carries a PID and a SID. The part counts
    // stay empty for curves and points.
    o.attributeFlags = ZVI_ATTR_PID | ZVI_ATTR_SID;
    o.pid = pid;
    o.sid = sid;
    o.partCounts = parts;
    o.points = points;
    return o;
}

// Longitudes and latitudes: an area with a lake, a curve and a point.
BoundaryFile SourceFile()
{
    BoundaryFile file;
    // With a projection in the file the import has no need to ask for one, and ImportSource queues
    // no answer for such a dialog.
    file.header.hasProjection = true;
    file.header.projection.type = 0;
    // The outer ring counter-clockwise and its lake clockwise: the reverse of a shapefile's winding.
    file.objects.push_back(Object(ZVI_REC_AREA, "A-1", "North", {5, 5},
                                  {{-90, 40}, {-85, 40}, {-85, 45}, {-90, 45}, {-90, 40},
                                   {-89, 41}, {-89, 44}, {-86, 44}, {-86, 41}, {-89, 41}}));
    file.objects.push_back(Object(ZVI_REC_CURVE, "C-2", "River", {}, {{-91, 39}, {-88.25, 42.5}, {-84, 46}}));
    file.objects.push_back(Object(ZVI_REC_POINT, "P-3", "Town", {}, {{-87.5, 42.75}}));
    // The header's extents must cover every object, so they grow object by object; here they end
    // at -91 to -84 and 39 to 46, both set by the curve.
    for (const BoundaryObject& o : file.objects)
        ExtendExtents(file.header, o.points);
    return file;
}

std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // CREATE_ALWAYS empties a file left from an earlier run, so no old tail remains behind the new
    // bytes.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    return path;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    REQUIRE(ReadWholeFile(path.c_str(), bytes) == ZVI_RESULT_OK);
    return bytes;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// No temporary file of an export is left in the folder.
int CountExportTemporaries(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "ZVX*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFile has already delivered the first match, so the loop counts before it asks for
    // the next one.
    int n = 0;
    do
        n++;
    while (FindNextFileA(h, &found));
    FindClose(h);
    return n;
}

// The files an export to the path may have written.
void DeleteExported(const std::string& path)
{
    // The stem ends at the last dot. A shapefile export may leave three sets of four files, so
    // twelve names are tried besides the path itself; names that do not exist are simply not
    // deleted.
    const std::string stem = path.substr(0, path.rfind('.'));
    DeleteFileA(path.c_str());
    for (const char* suffix : {"", "_curves", "_points"})
        for (const char* extension : {".shp", ".shx", ".dbf", ".prj"})
            DeleteFileA((stem + suffix + extension).c_str());
}

// The source imported into the fixture's layer.
void ImportSource(CommandFixture& f)
{
    const std::string path = WriteBytes(f.folder + "geo_export_source.zvb", WriteZvbFile(SourceFile()));
    CUndoScope scope(IDS_UNDO_IMPORT);
    // The objects go through the real import, so the layer holds them in page coordinates like any
    // imported map. The undo scope has to be open around the import and is ended only once it has
    // succeeded.
    REQUIRE(ImportFilesIntoLayer(f.layer, CommandFixture::OneName(path).c_str()) == 1);
    scope.End(TRUE);
}

// The save dialog answered with the path; its title and proposed name kept.
struct SaveAnswer {
    std::string title, proposed;
    // The handler keeps a pointer to this object and fills it when the dialog opens, so the object
    // must outlive the export. The path is captured by value.
    void Queue(CPromptScript& script, const std::string& path)
    {
        script.AnswerDialog(AFX_IDD_FILESAVE, [this, path](HWND d) {
            char text[MAX_PATH] = "";
            GetWindowTextA(d, text, sizeof text);
            title = text;
            // The file name box is edt1 in one style of the common dialog and the combo box cmb13
            // in the other, so whichever exists is used.
            HWND name = GetDlgItem(d, edt1) ? GetDlgItem(d, edt1) : GetDlgItem(d, cmb13);
            // The proposed name has to be read before the next lines overwrite it with the test's
            // path.
            GetWindowTextA(name, text, sizeof text);
            proposed = text;
            SetWindowTextA(name, path.c_str());
        });
    }
};

// The world coordinates of the layer's objects as the map holds them.
std::vector<tagGPOINT> WorldVertices(DisplayObject* object)
{
    tagGPOINT* page = NULL;
    // The vertices come in page coordinates. Converting them with the map's own function gives the
    // very doubles expected in the file, which is why the tests can compare them with ==.
    const int n = object->GetVertices(&page);
    std::vector<tagGPOINT> world(n);
    PageToMapGPoints(page, world.data(), n);
    return world;
}

// A shapefile set's objects, PID and SID from the first two fields.
void ReadShapeSet(const std::string& path, BoundaryFile& into)
{
    CShapeSource source;
    REQUIRE(source.Open(path.c_str()) == ZVI_RESULT_OK);
    ShapeIdFields ids;
    ids.pid = 0;
    ids.sid = 1;
    ShapeFile shapes;
    REQUIRE(source.ReadAll(ids, shapes) == ZVI_RESULT_OK);
    for (const ShapeObject& s : shapes.objects) {
        // The view only points into the shape file's storage, which ends with this function, so
        // ids, counts and points are copied out. The ids are taken by length and need no
        // terminator.
        const BoundaryObjectView v = shapes.View(s);
        BoundaryObject o;
        o.type = v.type;
        o.pid.assign(v.pid, v.pidLength);
        o.sid.assign(v.sid, v.sidLength);
        // Part counts are copied for areas alone, so that curves and points keep the empty list
        // they have in SourceFile.
        if (v.type == ZVI_REC_AREA)
            o.partCounts.assign(v.partCounts, v.partCounts + v.partCount);
        o.points.assign(v.points, v.points + v.pointCount);
        into.objects.push_back(o);
    }
}

BoundaryFile ReadBack(const std::string& path)
{
    // The last three characters choose the reader; whatever is not shp, zvb or bln is read as BNA.
    const std::string extension = path.substr(path.size() - 3);
    BoundaryFile file;
    if (extension == "shp") {
        const std::string stem = path.substr(0, path.size() - 4);
        // A shapefile holds one kind of shape, so the export is spread over three sets. Reading
        // them as areas, curves, points restores the order of SourceFile, on which the comparison
        // by index relies.
        ReadShapeSet(path, file);
        ReadShapeSet(stem + "_curves.shp", file);
        ReadShapeSet(stem + "_points.shp", file);
        return file;
    }
    const std::vector<uint8_t> bytes = ReadBytes(path);
    if (extension == "zvb") {
        REQUIRE(ReadZvbFile(bytes.data(), bytes.size(), file) == ZVI_RESULT_OK);
    } else if (extension == "bln") {
        REQUIRE(ReadBlnFile(bytes.data(), bytes.size(), file) == ZVI_RESULT_OK);
    } else {
        std::vector<BnaRecord> records;
        REQUIRE(ReadBnaRecords(bytes.data(), bytes.size(), records) == ZVI_RESULT_OK);
        file = ConvertBnaRecords(records);
    }
    return file;
}

// Twice the signed area of a ring: positive counter-clockwise.
double Winding(const tagGPOINT* p, size_t n)
{
    double sum = 0;
    // This is the shoelace sum. The ring repeats its first point at the end, so the last edge
    // needs no wrap-around term. The source's outer ring, 5 by 5, gives 50 and its lake, 3 by 3
    // and clockwise, gives -18.
    for (size_t i = 0; i + 1 < n; i++)
        sum += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
    return sum;
}

// The rings of the map's area and of the file's area hold the same vertices, in the same order
// or, where the format rewinds them, reversed.
void CheckRings(const std::vector<tagGPOINT>& map, const BoundaryObject& file, bool rewound)
{
    REQUIRE(file.points.size() == map.size());
    // Rings lie one after another in a single array, and the map's array has the same layout, so
    // one offset serves both sides.
    size_t at = 0;
    for (size_t part = 0; part < file.partCounts.size(); part++) {
        const size_t n = (size_t)file.partCounts[part];
        // Opposite signs give a negative product, which means the filter turned this ring round.
        // Without rewinding the order must match as it is, so a turned ring then fails the checks
        // below.
        const bool reversed = rewound && Winding(&file.points[at], n) * Winding(&map[at], n) < 0;
        for (size_t k = 0; k < n; k++) {
            // In a turned ring of five points, point 0 pairs with 4 and point 1 with 3. Both ends
            // still meet because the ring is closed.
            const tagGPOINT& m = map[at + (reversed ? n - 1 - k : k)];
            CHECK(file.points[at + k].x == m.x);
            CHECK(file.points[at + k].y == m.y);
        }
        // A shapefile's outer ring runs clockwise, its lake counter-clockwise.
        if (rewound)
            CHECK((Winding(&file.points[at], n) < 0) == (part == 0));
        at += n;
    }
}

} // namespace

TEST_CASE("Export writes the current layer in world coordinates and the file imports back", "[geo][export]")
{
    struct Format {
        const char* extension;
        bool ids;        // PID and SID kept
        bool rings;      // an area keeps its lake (else each ring is an area of its own)
        bool rewound;    // rings in the format's own winding
        bool projection; // the map's projection kept
    };
    // BLN keeps neither ids nor lakes, so the area comes back as two areas and the file holds four
    // objects instead of three.
    const std::vector<Format> formats = {{"zvb", true, true, false, true},
                                         {"bna", true, true, false, false},
                                         {"bln", false, false, false, false},
                                         {"shp", true, true, true, true}};
    for (const Format& format : formats) {
        DYNAMIC_SECTION(format.extension)
        {
            CommandFixture f;
            ImportSource(f);
            const std::string path = f.folder + "geo_export_out." + format.extension;
            // Old files go first, so what is read back can only come from this export.
            DeleteExported(path);
            CPromptScript script;
            SaveAnswer answer;
            // The answer has to be queued beforehand, because the dialog opens and closes inside
            // ExportBoundaryFile.
            answer.Queue(script, path);
            // The captions are a static list shared with the import just made; they are cleared so
            // that only the export's progress is compared.
            CommandFixture::captions.clear();
            CHECK(ExportBoundaryFile() == EXPORT_DONE);
            CHECK(script.GetErrors().empty());
            CHECK(answer.title == "Export Layer \"" + std::string(f.layer->GetName()) + "\"");
            CHECK(CountExportTemporaries(f.folder) == 0);
            // The filter's progress in the status-bar gauge.
            const std::string stage = std::string(format.extension) == "shp" ? "Writing shapes" : "Writing objects";
            // The whole list must match, so exactly one caption is expected, for zvb "Exporting
            // geo_export_out.zvb.  Writing objects".
            CHECK(CommandFixture::captions ==
                  std::vector<std::string>{"Exporting geo_export_out." + std::string(format.extension) + ".  " + stage});

            const BoundaryFile source = SourceFile();
            const BoundaryFile written = ReadBack(path);
            std::vector<DisplayObject*> mapObjects;
            // Type codes up to DO_POINT are taken as the boundaries. The size check after the loop
            // makes it valid to use one index for the source and the map.
            for (DisplayObject* o : f.Objects())
                if (o->GetTypeCode() <= DO_POINT)
                    mapObjects.push_back(o);
            REQUIRE(mapObjects.size() == source.objects.size());
            // Exactly the map's world coordinates, and those of the source to the import's precision.
            size_t w = 0;
            // The source index and w run apart when rings become objects: in BLN the area uses up
            // two written objects, so the curve at index 1 is compared with written object 2.
            for (size_t i = 0; i < source.objects.size(); i++) {
                const BoundaryObject& a = source.objects[i];
                const std::vector<tagGPOINT> world = WorldVertices(mapObjects[i]);
                REQUIRE(world.size() == a.points.size());
                for (size_t k = 0; k < world.size(); k++) {
                    CHECK(world[k].x == Approx(a.points[k].x).margin(1e-6));
                    CHECK(world[k].y == Approx(a.points[k].y).margin(1e-6));
                }
                if (a.type == ZVI_REC_AREA && !format.rings) {
                    // One closed block per ring.
                    size_t at = 0;
                    for (int32_t n : a.partCounts) {
                        // REQUIRE ends the test here, before the index could run past the written
                        // objects.
                        REQUIRE(w < written.objects.size());
                        const BoundaryObject& ring = written.objects[w++];
                        CHECK(ring.type == ZVI_REC_AREA);
                        // Only this ring's slice of the map's vertices is passed, since the
                        // written object starts its own count at zero.
                        CheckRings(std::vector<tagGPOINT>(world.begin() + at, world.begin() + at + n), ring, false);
                        at += (size_t)n;
                    }
                    continue;
                }
                REQUIRE(w < written.objects.size());
                const BoundaryObject& b = written.objects[w++];
                CHECK(b.type == a.type);
                if (format.ids) {
                    CHECK(b.pid == a.pid);
                    CHECK(b.sid == a.sid);
                }
                if (a.type == ZVI_REC_AREA) {
                    CHECK(b.partCounts == a.partCounts);
                    CheckRings(world, b, format.rewound);
                } else {
                    REQUIRE(b.points.size() == world.size());
                    for (size_t k = 0; k < world.size(); k++) {
                        CHECK(b.points[k].x == world[k].x);
                        CHECK(b.points[k].y == world[k].y);
                    }
                }
            }
            // Every written object has been matched, so the file holds nothing beyond the source's
            // objects.
            CHECK(w == written.objects.size());

            // Imported into another layer, the export gives the same objects again.
            PlotLayer* second = f.doc->m_layers.AddNewLayer(f.doc.get(), "Again");
            {
                // This import has its own script, separate from the one that answered the save
                // dialog, and it ends with the block.
                CPromptScript projection;
                // Without one the import asks for the file's projection.
                if (!format.projection)
                    projection.AnswerDialog(555, nullptr, IDOK);
                // A shapefile export is one file set per kind.
                const std::string names =
                    std::string(format.extension) == "shp"
                        ? CommandFixture::Names(f.folder, {"geo_export_out.shp", "geo_export_out_curves.shp",
                                                           "geo_export_out_points.shp"})
                        : CommandFixture::OneName(path);
                CUndoScope scope(IDS_UNDO_IMPORT);
                // The result is 1 for the three shapefile names as well, so it does not count the
                // files.
                REQUIRE(ImportFilesIntoLayer(second, names.c_str()) == 1);
                scope.End(TRUE);
            }
            CExportObjects again;
            // The count is compared with the file and not with the source: for BLN it is four, as
            // the lake has become an area of its own.
            CHECK(again.Gather(f.doc.get(), second->GetObjectList(), FALSE) == written.objects.size());
            DeleteExported(path);
        }
    }
}

TEST_CASE("A map converted to Mollweide centred on 160E exports a .prj that PROJ reads as it and that imports "
          "back as Mollweide 160E", "[geo][export][projection]")
{
    // The path is kept outside the block because the first map is gone when its files are read.
    // The later import then starts from a fresh map that knows nothing of Mollweide.
    std::string path;
    {
        CommandFixture f;
        path = f.folder + "geo_export_mollweide.shp";
        DeleteExported(path);
        ImportSource(f);
        CProjection mollweide;
        mollweide.m_params.type = ZVProj::PROJTYPE_MOLLWEIDE;
        mollweide.m_params.centralMeridian = 160;
        BYTE applyDatum = FALSE;
        REQUIRE(ConvertMapProjection(&mollweide, &applyDatum));
        // The document itself must have changed projection before the export, otherwise the .prj
        // would describe the old one.
        REQUIRE(f.doc->m_mapSettings.projection.m_params.type == ZVProj::PROJTYPE_MOLLWEIDE);
        CPromptScript script;
        SaveAnswer answer;
        answer.Queue(script, path);
        REQUIRE(ExportBoundaryFile() == EXPORT_DONE);
    }
    BoundaryFile written;
    // Only the main set is read here, the one with the area; the curve and the point are in sets
    // of their own.
    ReadShapeSet(path, written);
    // PROJ's own reading of the text.
    const std::vector<uint8_t> prj = ReadBytes(path.substr(0, path.size() - 4) + ".prj");
    const std::string wkt(prj.begin(), prj.end());
    INFO(wkt);
    PJ_CONTEXT* c = proj_context_create();
    // The three NULLs leave out options, warnings and errors. Text that PROJ cannot read gives a
    // null object, which the next line stops on.
    PJ* crs = proj_create_from_wkt(c, wkt.c_str(), NULL, NULL, NULL);
    REQUIRE(crs);
    // PROJ owns the string it returns, so it is copied at once.
    const std::string definition = proj_as_proj_string(c, crs, PJ_PROJ_5, NULL);
    // The space after 160 closes the number, so that 160.5 or 1600 would not pass.
    CHECK(definition.find("+proj=moll +lon_0=160 ") != std::string::npos);
    CHECK(definition.find("+datum=WGS84") != std::string::npos);
    // Taken back by PROJ through the text, the area's vertices are the source's.
    PJ* geographic = proj_crs_get_geodetic_crs(c, crs);
    // The transformation runs from the map's projection to longitude and latitude, so the forward
    // direction used below is in fact the inverse projection.
    PJ* raw = proj_create_crs_to_crs_from_pj(c, crs, geographic, NULL, NULL);
    // Normalizing fixes the axis order to longitude first, which the comparison with x and y
    // needs. It returns a new object, so raw has to be destroyed separately.
    PJ* inverse = proj_normalize_for_visualization(c, raw);
    REQUIRE(inverse);
    REQUIRE(written.objects.size() == 1);
    const std::vector<tagGPOINT>& source = SourceFile().objects[0].points;
    for (const tagGPOINT& p : written.objects[0].points) {
        const PJ_COORD lonLat = proj_trans(inverse, PJ_FWD, proj_coord(p.x, p.y, 0, 0));
        double nearest = HUGE_VAL;
        for (const tagGPOINT& q : source)
            nearest = std::min(nearest, std::hypot(lonLat.lp.lam - q.x, lonLat.lp.phi - q.y));
        CHECK(nearest < 1e-6);
    }
    // All four objects were made in this context, so they are destroyed before it.
    for (PJ* pj : {inverse, raw, geographic, crs})
        proj_destroy(pj);
    proj_context_destroy(c);

    CommandFixture g;
    // No answer is queued: the .prj supplies the projection, so the import has nothing to ask.
    CPromptScript none;
    CUndoScope scope(IDS_UNDO_IMPORT);
    REQUIRE(ImportFilesIntoLayer(g.layer, CommandFixture::OneName(path).c_str()) == 1);
    scope.End(TRUE);
    CHECK(none.GetErrors().empty());
    // The fresh map takes its projection from the imported file, so this shows what the import
    // made of the .prj text.
    const CProjection& back = g.doc->m_mapSettings.projection;
    CHECK(back.m_params.type == ZVProj::PROJTYPE_MOLLWEIDE);
    CHECK(back.m_params.centralMeridian == 160);
    CHECK(back.m_params.ellipsoid == ZVProj::ELLIPSOID_WGS_84);
    CHECK(back.m_datumType == ZVProj::DATUM_WGS_84);
    std::vector<std::vector<tagGPOINT>> imported;
    for (DisplayObject* o : g.Objects())
        if (o->GetTypeCode() == DO_AREA)
            imported.push_back(WorldVertices(o));
    // The file's coordinates to the page's precision, rings in either winding.
    REQUIRE(imported.size() == written.objects.size());
    for (size_t i = 0; i < imported.size(); i++) {
        REQUIRE(imported[i].size() == written.objects[i].points.size());
        // Each vertex looks for its nearest partner instead of the one at its own index, because a
        // ring may come back in the other direction. The limit of 1.0 is in projected units, where
        // the check in degrees above used 1e-6.
        for (const tagGPOINT& p : imported[i]) {
            double nearest = HUGE_VAL;
            for (const tagGPOINT& q : written.objects[i].points)
                nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
            CHECK(nearest < 1.0);
        }
    }
    DeleteExported(path);
}

TEST_CASE("Export of the selected objects says so and writes only them", "[geo][export]")
{
    CommandFixture f;
    ImportSource(f);
    for (DisplayObject* o : f.Objects())
        if (o->GetTypeCode() == DO_POINT)
            o->Select(FALSE, TRUE, FALSE, FALSE);
    // The point was selected on the object itself, so the list's own totals are brought into line
    // before the export.
    f.list->RefreshSelectionStats();
    const std::string path = f.folder + "geo_export_selected.zvb";
    DeleteFileA(path.c_str());
    CPromptScript script;
    SaveAnswer answer;
    answer.Queue(script, path);
    CHECK(ExportBoundaryFile() == EXPORT_DONE);
    // The title counts the selection and uses the singular for one object.
    CHECK(answer.title == "Export 1 Selected Object of \"" + std::string(f.layer->GetName()) + "\"");
    const BoundaryFile written = ReadBack(path);
    REQUIRE(written.objects.size() == 1);
    CHECK(written.objects[0].pid == "P-3");
    DeleteFileA(path.c_str());
}

TEST_CASE("Export of a layer without boundaries says so and writes nothing", "[geo][export]")
{
    CommandFixture f;
    // Only the report is answered and no file name is queued: an empty layer is expected to end
    // the export before the save dialog.
    ShownReports reports;
    reports.Answer(IDOK);
    CHECK(ExportBoundaryFile() == EXPORT_NOTHING);
    CHECK(reports.script.GetErrors().empty());
    REQUIRE(reports.texts.size() == 1);
    CHECK(reports.texts[0] == "Nothing to export");
    CHECK(CountExportTemporaries(f.folder) == 0);
}

TEST_CASE("A stopped or failed export leaves the old file as it was and says why", "[geo][export]")
{
    CommandFixture f;
    ImportSource(f);
    const std::string path = f.folder + "geo_export_kept.zvb";
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // The entry is written out by hand and the export called directly, so no save dialog takes
    // part and a path that such a dialog might refuse can be tried.
    ImportFilterEntry zvb = {"Orrelin Boundary", "zvizvb.dll", "zvb", ""};
    CExportObjects objects;
    // Catch2 runs the test body anew for each section, so every one starts with a fresh map,
    // import and set of objects, and the checks at the end follow each of them.
    REQUIRE(objects.Gather(f.doc.get(), f.list, FALSE) == 3);

    SECTION("the user stops it")
    {
        WriteBytes(path, old);
        // The stop is a static flag of the fixture, raised before the export starts so that it is
        // met while the file is being written.
        CommandFixture::stop = true;
        ShownReports reports;
        reports.Answer(IDOK);
        CHECK(ExportObjectsToFile(f.layer, objects, zvb, path.c_str()) == EXPORT_FAILED);
        REQUIRE(reports.texts.size() == 1);
        CHECK(reports.texts[0] == "Export stopped.  " + path + " was not written");
        CHECK(ReadBytes(path) == old);
        // The document's abort flag has to be down again once the export has returned.
        CHECK(f.doc->m_bExportAbort == 0);
    }
    SECTION("the old file is held open by another program")
    {
        WriteBytes(path, old);
        // Share mode 0 refuses every other open of the file while this handle lives, including
        // those for deleting or replacing it, so the new file cannot take its place.
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        REQUIRE(held != INVALID_HANDLE_VALUE);
        ShownReports reports;
        reports.Answer(IDOK);
        CHECK(ExportObjectsToFile(f.layer, objects, zvb, path.c_str()) == EXPORT_FAILED);
        REQUIRE(reports.texts.size() == 1);
        CHECK(reports.texts[0] == "Unable to export to " + path + ".  " + path + " is in use by another program.");
        // The handle must go first, because it would keep ReadBytes out as well.
        CloseHandle(held);
        CHECK(ReadBytes(path) == old);
    }
    SECTION("its folder does not exist")
    {
        const std::string missing = f.folder + "geo_no_such_folder\\out.zvb";
        ShownReports reports;
        reports.Answer(IDOK);
        CHECK(ExportObjectsToFile(f.layer, objects, zvb, missing.c_str()) == EXPORT_FAILED);
        REQUIRE(reports.texts.size() == 1);
        CHECK(reports.texts[0] == "Unable to export to " + missing + ".  The path of " + missing + " is not valid.");
        CHECK_FALSE(Exists(missing));
    }
    // This holds for each section, whether the export was stopped, could not replace the old file
    // or never found its folder.
    CHECK(CountExportTemporaries(f.folder) == 0);
    DeleteFileA(path.c_str());
}

namespace {

// Linked data for A-1 and P-3; the curve C-2 has no row.
void FakeRows(PlotLayer*, DisplayObject* const* objects, size_t count, CExportTable* table)
{
    // The table gets one row per object in the order of the array, so i is both the object's index
    // and its row number.
    table->Reset(count);
    // The numbers are decimals and then a width that fits the longest value: 5 for Alpha, 4 for
    // 1200 and for 3.25.
    table->AddColumn("Name of place", 'C', 0, 5);
    table->AddColumn("POP", 'N', 0, 4);
    table->AddColumn("Rate", 'N', 2, 4);
    for (size_t i = 0; i < count; i++) {
        const CString pid = ((DL_Text*)objects[i]->GetPIDLabel())->m_text;
        if (pid == "A-1") {
            // An object that is never given a row has null in all three linked fields of the .dbf,
            // as C-2 shows.
            table->GiveRow(i);
            table->SetText(i, 0, "Alpha");
            table->SetNumber(i, 1, 1200);
            table->SetNumber(i, 2, 3.25);
        } else if (pid == "P-3") {
            // P-3 has a row but no POP, so that one field must be null while its neighbours are
            // filled.
            table->GiveRow(i);
            table->SetText(i, 0, "Pine");
            table->SetNumber(i, 2, 0.5);
        }
    }
}

// This is Wine's own addition to kernel32, declared here by hand. It turns a DOS path into the
// Unix path that the command line tools need.
extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

std::string UnixPath(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    // The name comes from the process heap and belongs to the caller, so it is copied before it is
    // freed. A null result becomes an empty string.
    char* name = wine_get_unix_file_name(wide);
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[1024];
        size_t n;
        // Output is added by the number of bytes read, so a short last block is kept whole. The
        // pipe carries standard output only, which is why the callers add 2>&1.
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

struct DbfField {
    std::string name;
    char type;
    int width, decimals;
};

std::vector<DbfField> Fields(DBFHandle dbf)
{
    std::vector<DbfField> fields;
    for (int i = 0; i < DBFGetFieldCount(dbf); i++) {
        // The buffer has one character more than the longest name shapelib returns, for the
        // terminator.
        char name[XBASE_FLDNAME_LEN_READ + 1] = "";
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        fields.push_back({name, DBFGetNativeFieldType(dbf, i), width, decimals});
    }
    return fields;
}

} // namespace

TEST_CASE("A shapefile's .dbf holds PID, SID and each object's linked row; shapelib's own tools read the files",
          "[geo][export][shp]")
{
    CommandFixture f;
    ImportSource(f);
    // The links are set by address, so they are static and stay valid beyond this test's stack.
    // They start as a copy of the present ones, and only exportRows is replaced.
    static WorksheetLinks links;
    links = GetWorksheetLinks();
    links.exportRows = FakeRows;
    SetWorksheetLinks(&links);
    const std::string path = f.folder + "geo_export_linked.shp";
    DeleteExported(path);
    ImportFilterEntry shp = {"Shapefile", "zvishp.dll", "shp", ""};
    CExportObjects objects;
    REQUIRE(objects.Gather(f.doc.get(), f.list, FALSE) == 3);
    CHECK(ExportObjectsToFile(f.layer, objects, shp, path.c_str()) == EXPORT_DONE);
    // The replacement is taken out as soon as the files are written, so that FakeRows does not
    // serve later exports.
    SetWorksheetLinks(NULL);

    const std::string stem = f.folder + "geo_export_linked";
    struct Expected {
        std::string file, pid, sid, name;
        bool hasRow;
        double pop, rate;
        bool hasPop;
    };
    // The three sets cover the three cases: a full row, no row, and a row with one empty cell.
    // Each set holds one object and therefore one record.
    const std::vector<Expected> sets = {{stem + ".dbf", "A-1", "North", "Alpha", true, 1200, 3.25, true},
                                        {stem + "_curves.dbf", "C-2", "River", "", false, 0, 0, false},
                                        {stem + "_points.dbf", "P-3", "Town", "Pine", true, 0, 0.5, false}};
    for (const Expected& e : sets) {
        DBFHandle dbf = DBFOpenLL(e.file.c_str(), "rb", ShapeReadHooks());
        REQUIRE(dbf != NULL);
        const std::vector<DbfField> fields = Fields(dbf);
        // PID and SID come first, followed by the three linked columns.
        REQUIRE(fields.size() == 5);
        CHECK(fields[0].name == "PID");
        CHECK(fields[1].name == "SID");
        // A .dbf field name has at most 10 characters and no spaces here, so "Name of place"
        // becomes "Name_of_place" and is cut to "Name_of_pl".
        CHECK(fields[2].name == "Name_of_pl");
        CHECK(fields[2].type == 'C');
        CHECK(fields[3].name == "POP");
        CHECK(fields[3].type == 'N');
        CHECK(fields[3].decimals == 0);
        CHECK(fields[4].type == 'N');
        CHECK(fields[4].decimals == 2);
        REQUIRE(DBFGetRecordCount(dbf) == 1);
        // Shapelib returns a buffer that its next read reuses, so the text is copied into a string
        // at once.
        CHECK(std::string(DBFReadStringAttribute(dbf, 0, 0)) == e.pid);
        CHECK(std::string(DBFReadStringAttribute(dbf, 0, 1)) == e.sid);
        // Null tells a missing row from an empty text or a zero. Comparing with 0 first turns
        // shapelib's integer into a bool, so that both sides can be compared.
        CHECK((DBFIsAttributeNULL(dbf, 0, 2) != 0) == !e.hasRow);
        if (e.hasRow)
            CHECK(std::string(DBFReadStringAttribute(dbf, 0, 2)) == e.name);
        CHECK((DBFIsAttributeNULL(dbf, 0, 3) != 0) == !e.hasPop);
        if (e.hasPop)
            CHECK(DBFReadDoubleAttribute(dbf, 0, 3) == 1200);
        // Rate is set in both rows that exist, so it is null only where the row is missing.
        CHECK((DBFIsAttributeNULL(dbf, 0, 4) != 0) == !e.hasRow);
        if (e.hasRow)
            CHECK(DBFReadDoubleAttribute(dbf, 0, 4) == e.rate);
        DBFClose(dbf);
    }

    // The quotes keep a path with spaces as one argument for the shell.
    const std::string shapes = Run("shpdump '" + UnixPath(stem + ".shp") + "' 2>&1");
    CHECK(shapes.find("Shapefile Type: Polygon   # of Shapes: 1") != std::string::npos);
    // The outer ring and the lake have five points each, stored as two parts of one polygon.
    CHECK(shapes.find("nVertices=10, nParts=2") != std::string::npos);
    CHECK(Run("shpdump '" + UnixPath(stem + "_points.shp") + "' 2>&1").find("Shapefile Type: Point") !=
          std::string::npos);
    // A second reader confirms the table: the id, the linked text and the number with its two
    // decimals must all appear in its listing.
    const std::string table = Run("dbfdump '" + UnixPath(stem + ".dbf") + "' 2>&1");
    CHECK(table.find("A-1") != std::string::npos);
    CHECK(table.find("Alpha") != std::string::npos);
    CHECK(table.find("3.25") != std::string::npos);
    DeleteExported(path);
}
