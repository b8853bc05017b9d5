// The Shapefile filter, on shapefiles written here with shapelib.
#include "tests/filters/FilterHarness.h"

#include "libs/filters/shp/ShapeFiles.h"
#include "libs/filters/shp/ShapeOptions.h"
#include "libs/zvproj/PrjWkt.h"

#include <cmath>
#include <cstring>

#include <functional>

namespace {

// Writes NAME.shp/.shx/.dbf with the shapes and the fields NAME, CODE (text) and POP (integer).
struct ShapeSpec
{
    // One inner vector for each part. The rings of a polygon and the strokes of a line stay apart
    // here and are flattened only when written.
    std::vector<std::vector<tagGPOINT>> parts;
    const char* name;
    const char* code;
    int population;
};

// Returns the path of the .shp; shapelib writes the .shx beside it. A second call with the same
// name replaces the files, which lets tests damage a shapefile and then write it anew. The field
// order here fixes the field numbers the tests rely on: NAME is 0, CODE 1 and POP 2.
std::string WriteShapefile(const std::string& name, int type, const std::vector<ShapeSpec>& shapes)
{
    std::string path = ScratchPath(name + ".shp");
    SHPHandle shp = SHPCreateLL(path.c_str(), type, Win32ShapeHooks());
    // Shapelib keeps a code page given as LDID/n in a byte of the .dbf header, so no .cpg file is
    // added to the set.
    DBFHandle dbf = DBFCreateLL(ScratchPath(name + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp != NULL);
    REQUIRE(dbf != NULL);
    DBFAddField(dbf, "NAME", FTString, 20, 0);
    DBFAddField(dbf, "CODE", FTString, 10, 0);
    DBFAddField(dbf, "POP", FTInteger, 9, 0);
    for (const ShapeSpec& s : shapes) {
        std::vector<double> x, y;
        std::vector<int> starts;
        for (const auto& part : s.parts) {
            // The part starts at the number of vertices gathered so far, so it must be noted
            // before its own are added. Two rings of five vertices give starts 0 and 5 and ten
            // vertices in all.
            starts.push_back((int)x.size());
            for (const tagGPOINT& p : part)
                x.push_back(p.x), y.push_back(p.y);
        }
        // Without part types shapelib takes every part as a ring, and without Z and M it stores
        // zeros. It uses the part starts for arcs, polygons and multipatches; for a point or
        // multipoint the vertices count as one flat list.
        SHPObject* o = SHPCreateObject(type, -1, (int)starts.size(), starts.data(), NULL, (int)x.size(), x.data(),
                                       y.data(), NULL, NULL);
        // -1 appends the shape. The number that comes back is used as the .dbf row, since a shape
        // and its attributes belong together by position alone.
        int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, s.name);
        DBFWriteStringAttribute(dbf, row, 1, s.code);
        DBFWriteIntegerAttribute(dbf, row, 2, s.population);
    }
    // Closing writes the final headers and sizes, so both handles must be closed before a filter
    // opens the path.
    SHPClose(shp);
    DBFClose(dbf);
    return path;
}

// A closed ring of five vertices that starts and ends at the lower left corner. With y upwards,
// the list as first written runs clockwise, the direction shapefiles use for outer rings; holes
// run the other way.
std::vector<tagGPOINT> Square(double x0, double y0, double size, bool clockwise)
{
    std::vector<tagGPOINT> ring = { { x0, y0 }, { x0, y0 + size }, { x0 + size, y0 + size }, { x0 + size, y0 }, { x0, y0 } };
    // Swapping the second and fourth vertex turns the direction and keeps the start. Square(2, 2,
    // 3, false) gives 2,2 5,2 5,5 2,5 2,2.
    if (!clockwise)
        ring = { ring[0], ring[3], ring[2], ring[1], ring[4] };
    return ring;
}

// Two records, one for each meaning a second ring can have: Lakeside has a hole, Islands has two
// separate outer rings. The tests depend on these numbers: together the shapes span x 0 to 32 and
// y 0 to 10, and both NAME and CODE are unique, so NAME is the default PID.
std::string Polygons()
{
    return WriteShapefile("filters_polygons", SHPT_POLYGON,
                          { { { Square(0, 0, 10, true), Square(2, 2, 3, false) }, "Lakeside", "L01", 1200 },
                            { { Square(20, 0, 4, true), Square(30, 5, 2, true) }, "Islands", "I02", 80 } });
}

// The bytes are kept in a std::string, which holds zero bytes as well and lets the damage tests
// cut a file with substr.
std::string ReadAllBytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    std::string bytes(GetFileSize(file, NULL), 0);
    DWORD read = 0;
    ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, NULL);
    CloseHandle(file);
    return bytes;
}

// Runs fill on the options dialog once it is up.
std::function<void(HWND)> g_onDialog;

// Set with no window, the timer runs this when the thread dispatches messages, which a modal
// dialog's own loop does while RunFile is still waiting. Until the dialog exists the timer is left
// running and the search is repeated at the next tick.
void CALLBACK DriveOptions(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA("#32770", SHAPE_OPTIONS_CAPTION);
    if (dialog == NULL)
        return;
    // The timer is stopped before the dialog is touched, because g_onDialog sends messages and
    // closes the dialog, and a further tick must not run it a second time.
    KillTimer(NULL, timer);
    g_onDialog(dialog);
}

} // namespace

TEST_CASE("Shapefile polygons become areas whose rings are parts, PID from the first text field", "[filters][shp]")
{
    std::string path = Polygons();
    FilterHarness filter("zvishp.dll");
    CollectedRun run = filter.RunFile(path);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(run.ended);
    CHECK(run.header.headerFlags == ZVI_HDR_EXTENTS);
    // The extents are two corners, upper left and then lower right: smallest x with largest y,
    // then largest x with smallest y. Islands reaches x 30 + 2 = 32, and Lakeside gives the 10.
    CHECK(PointText({ { run.header.extents[0], run.header.extents[1] }, { run.header.extents[2], run.header.extents[3] } }) ==
          "0,10 32,0");
    REQUIRE(run.objects.size() == 2);
    const BoundaryObject& lakeside = run.objects[0];
    CHECK(lakeside.type == ZVI_REC_AREA);
    CHECK(lakeside.pid == "Lakeside");
    CHECK(lakeside.sid.empty());
    // No SID field is chosen by default, so the SID is empty and its flag is missing too.
    CHECK(lakeside.attributeFlags == ZVI_ATTR_PID);
    // Vertices per ring, the closing vertex included. The points of both rings follow one another
    // in one list, so the counts are what separates the hole from the outer ring.
    CHECK(lakeside.partCounts == std::vector<int32_t>{ 5, 5 });
    CHECK(PointText(lakeside.points) == "0,0 0,10 10,10 10,0 0,0 2,2 5,2 5,5 2,5 2,2");
    // A .shp header takes 100 bytes, and the first record starts right behind it.
    CHECK(lakeside.filePosition == 100);
    const BoundaryObject& islands = run.objects[1];
    CHECK(islands.pid == "Islands");
    CHECK(islands.partCounts == std::vector<int32_t>{ 5, 5 });
    CHECK(PointText(islands.points) == "20,0 20,4 24,4 24,0 20,0 30,5 30,7 32,7 32,5 30,5");
}

TEST_CASE("A .prj beside the shapefile puts its projection and datum into the header when asked",
          "[filters][shp][prj]")
{
    std::string path = Polygons();
    // The last four characters are the extension ".shp"; the .prj must share the rest of the path
    // to be found.
    std::string prj = path.substr(0, path.size() - 4) + ".prj";
    const char* wkt =
        "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
        "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
        "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
        "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
        "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
    // WriteScratch is given a bare file name, so the folder is cut off after the last backslash.
    WriteScratch(prj.substr(prj.find_last_of('\\') + 1), wkt);
    FilterHarness filter("zvishp.dll");
    // This request differs from the 0x007 further down in the bit 0x100 alone, and that bit is
    // what brings projection and datum into the header.
    CollectedRun run = filter.RunFile(path, 0x107);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(run.header.headerFlags == (ZVI_HDR_EXTENTS | ZVI_HDR_PROJECTION | ZVI_HDR_DATUM));
    CHECK(run.header.projection.type == 4);
    CHECK(run.header.projection.centralMeridian == 15.0);
    CHECK(run.header.datumType == 3);
    // The header carries the projection library's reading of the .prj unchanged.
    ZVProj::PrjProjection expected;
    REQUIRE(ZVProj::ParsePrjWkt(wkt, expected));
    CHECK(memcmp(&run.header.projection, &expected.projection, sizeof expected.projection) == 0);
    CHECK(memcmp(&run.header.datum, &expected.datum, sizeof expected.datum) == 0);
    // The .prj is still there, so the missing flags come from the request and not from a missing
    // file.
    run = filter.RunFile(path, 0x007);
    CHECK(run.header.headerFlags == ZVI_HDR_EXTENTS);
    // Other tests write a shapefile of the same name and expect what this .prj would change, so it
    // must not stay in the folder.
    DeleteFileA(prj.c_str());
}

TEST_CASE("A shapefile's files are found whatever the case of their names, as Win32 paths are found",
          "[filters][shp][prj]")
{
    Polygons();
    // The name as Polygons() writes it, kept so that the .dbf can be given it back at the end.
    const std::string dbf = ScratchPath("filters_polygons.dbf");
    const char* wkt = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    // One run after another in the same folder: what one run found is not taken for the next.
    const struct {
        const char* what;
        const char* dbfName;
        const char* prjName;   // none when empty
        const char* otherName; // a further file in the folder when set
        bool projection;
    } cases[] = {
        { "names in other cases", "filters_polygons.Dbf", "filters_polygons.PRJ", "", true },
        { "the .prj gone, the .dbf renamed", "FILTERS_POLYGONS.DBF", "", "", false },
        { "beside a name that is not ASCII", "filters_polygons.dbf", "Filters_Polygons.prj", "filters_caf\xE9.txt", true },
        { "the .prj named as given", "filters_polygons.dbf", "FILTERS_Polygons.prj", "", true },
    };
    FilterHarness filter("zvishp.dll");
    // Each case renames the .dbf from the name the case before left it with, so the current name
    // is carried along.
    std::string at = dbf;
    for (const auto& c : cases) {
        INFO(c.what);
        const std::string named = ScratchPath(c.dbfName);
        REQUIRE(MoveFileA(at.c_str(), named.c_str()));
        at = named;
        // An empty name in the table writes no file and leaves the path empty, which also tells
        // the clean-up below that there is nothing to delete.
        const std::string prj = *c.prjName ? WriteScratch(c.prjName, wkt) : std::string();
        const std::string other = *c.otherName ? WriteScratch(c.otherName, "x") : std::string();
        // The .shp is asked for in a mixed case that differs from its name on disk, so finding it,
        // the .shx and the .dbf all depends on ignoring case.
        CollectedRun run = filter.RunFile(ScratchPath("FILTERS_Polygons.SHP"), 0x107);
        CHECK(run.result == ZVI_RESULT_OK);
        CHECK(run.header.headerFlags ==
              (ZVI_HDR_EXTENTS | (c.projection ? ZVI_HDR_PROJECTION | ZVI_HDR_DATUM : 0)));
        REQUIRE(run.objects.size() == 2);
        CHECK(run.objects[0].pid == "Lakeside");
        CHECK(run.objects[1].pid == "Islands");
        CHECK(PointText(run.objects[1].points) == "20,0 20,4 24,4 24,0 20,0 30,5 30,7 32,7 32,5 30,5");
        // The second case expects no projection, so the .prj of the first must be gone before it
        // runs.
        if (!prj.empty())
            DeleteFileA(prj.c_str());
        if (!other.empty())
            DeleteFileA(other.c_str());
    }
    // Gives the .dbf its usual name again for the tests that follow.
    MoveFileA(at.c_str(), dbf.c_str());
}

TEST_CASE("Shapefile lines become one curve per part, points and multipoints points", "[filters][shp]")
{
    // One shape of two parts, with two and three vertices, so that a curve taking vertices from
    // its neighbour would show.
    std::string lines = WriteShapefile("filters_lines", SHPT_ARC,
                                       { { { { { 0, 0 }, { 1, 1 } }, { { 5, 5 }, { 6, 5 }, { 7, 6 } } }, "Route 9", "R9", 0 } });
    std::string points = WriteShapefile("filters_points", SHPT_POINT, { { { { { 3, 4 } } }, "Mill", "M", 1 } });
    std::string multi = WriteShapefile("filters_multi", SHPT_MULTIPOINT,
                                       { { { { { 1, 2 }, { 3, 4 }, { 5, 6 } } }, "Wells", "W", 3 } });
    FilterHarness filter("zvishp.dll");
    CollectedRun run = filter.RunFile(lines);
    REQUIRE(run.result == ZVI_RESULT_OK);
    // One record in the file becomes two objects, because a curve carries a single line.
    REQUIRE(run.objects.size() == 2);
    CHECK(run.objects[0].type == ZVI_REC_CURVE);
    CHECK(PointText(run.objects[0].points) == "0,0 1,1");
    CHECK(PointText(run.objects[1].points) == "5,5 6,5 7,6");
    // The second curve takes its PID from the row of the shape it was split from, so both curves
    // share "Route 9".
    CHECK(run.objects[1].pid == "Route 9");

    run = filter.RunFile(points);
    REQUIRE(run.objects.size() == 1);
    CHECK(run.objects[0].type == ZVI_REC_POINT);
    CHECK(PointText(run.objects[0].points) == "3,4");

    run = filter.RunFile(multi);
    // The single multipoint shape is spread over three point objects, all with the PID of its one
    // row.
    REQUIRE(run.objects.size() == 3);
    for (const BoundaryObject& o : run.objects) {
        CHECK(o.type == ZVI_REC_POINT);
        CHECK(o.pid == "Wells");
    }
    CHECK(PointText(run.objects[2].points) == "5,6");
}

TEST_CASE("The options dialog chooses the PID and SID fields, kept for the file's second run", "[filters][shp]")
{
    std::string path = Polygons();
    FilterHarness filter("zvishp.dll");
    std::vector<std::string> rows;
    // Runs inside the RunFile call below, while the dialog is open, so it can fill the local rows
    // by reference.
    g_onDialog = [&](HWND dialog) {
        HWND pid = GetDlgItem(dialog, IDC_SHAPE_PID_FIELD);
        for (int i = 0; i < (int)SendMessageA(pid, CB_GETCOUNT, 0, 0); i++) {
            char text[64] = "";
            SendMessageA(pid, CB_GETLBTEXT, i, (LPARAM)text);
            rows.push_back(text);
        }
        // Row 0 is "(none)", so row 1 is field 0: the dialog opens with the default PID field NAME
        // already selected.
        CHECK(SendMessageA(pid, CB_GETCURSEL, 0, 0) == 1);
        // Row 2 is CODE for the PID, and row 1 below is NAME for the SID. CB_SETCURSEL sends the
        // dialog no selection change notice, so these choices count only if they are read when OK
        // arrives.
        SendMessageA(pid, CB_SETCURSEL, 2, 0);
        SendDlgItemMessageA(dialog, IDC_SHAPE_SID_FIELD, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    // Set before the run, since RunFile does not come back until the dialog has been closed.
    SetTimer(NULL, 0, 50, DriveOptions);
    CollectedRun run = filter.RunFile(path, 0x143);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(rows == std::vector<std::string>{ "(none)", "NAME", "CODE", "POP" });
    REQUIRE(run.objects.size() == 2);
    CHECK(run.objects[0].pid == "L01");
    CHECK(run.objects[0].sid == "Lakeside");
    CHECK(run.objects[0].attributeFlags == (ZVI_ATTR_PID | ZVI_ATTR_SID));
    CHECK(std::string(run.header.pidSource) == "CODE");

    // The same filter and path, but a request without the bits 0x41 and with no timer set. CODE
    // and NAME must therefore come from the choice made in the first run; the defaults would give
    // the PID "Islands" and no SID.
    run = filter.RunFile(path, 0x102);
    REQUIRE(run.objects.size() == 2);
    CHECK(run.objects[1].pid == "I02");
    CHECK(run.objects[1].sid == "Islands");
}

TEST_CASE("Cancelling the Shapefile options stops the run", "[filters][shp]")
{
    std::string path = Polygons();
    FilterHarness filter("zvishp.dll");
    // Cancels as soon as the dialog is found. The run then has to report that it was stopped,
    // without having delivered any object.
    g_onDialog = [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };
    SetTimer(NULL, 0, 50, DriveOptions);
    CollectedRun run = filter.RunFile(path, 0x143);
    CHECK(run.result == ZVI_RESULT_STOPPED);
    CHECK(run.objects.empty());
}

TEST_CASE("The Shapefile options model maps rows to fields", "[filters][shp]")
{
    ShapeIdFields initial;
    // Fields count from 0 and -1 means none, while rows have "(none)" ahead of them, so a row is
    // its field plus one: field 1, "B", is row 2.
    initial.pid = 1;
    CShapeIdChoice choice({ "A", "B" }, initial);
    CHECK(choice.GetRows() == std::vector<std::string>{ "(none)", "A", "B" });
    CHECK(CShapeIdChoice::RowOfField(choice.GetFields().pid) == 2);
    // Two fields give rows 0 to 2, so row 3 is refused.
    CHECK_FALSE(choice.Choose(3, 0));
    // Row 0 turns into field -1 for the PID, and row 1 into field 0 for the SID.
    CHECK(choice.Choose(0, 1));
    CHECK(choice.GetFields().pid == -1);
    CHECK(choice.GetFields().sid == 0);
}

TEST_CASE("Truncated or damaged shapefiles give result 5; a missing one 3", "[filters][shp]")
{
    std::string path = Polygons();
    const std::string base = path.substr(0, path.size() - 4);
    // Sound copies of the three files, from which each case takes two whole and one damaged.
    const std::string shp = ReadAllBytes(base + ".shp"), shx = ReadAllBytes(base + ".shx"),
                      dbf = ReadAllBytes(base + ".dbf");
    // A .dbf of numbers only, where no field is taken for the PIDs.
    DBFHandle numbers = DBFCreateLL(ScratchPath("filters_numbers.dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(numbers != NULL);
    DBFAddField(numbers, "AREA", FTDouble, 12, 3);
    // Two rows, to match the two shapes of the .shp this .dbf is paired with.
    for (int row = 0; row < 2; row++)
        DBFWriteDoubleAttribute(numbers, row, 0, 1.5 * row);
    DBFClose(numbers);
    const std::string numeric = ReadAllBytes(ScratchPath("filters_numbers.dbf"));
    // The cuts are placed by the layout of the files. The first record's content starts at 100 + 8
    // = 108, so 140 falls inside it. Dropping the last 8 bytes of the .shp takes the y of the last
    // vertex. A .dbf row is 1 + 20 + 10 + 9 = 40 bytes, so 40 bytes less leave fewer than two
    // whole rows. The row of numbers has 1 + 12 = 13 bytes, so a cut of 5 ends inside it.
    struct Case { const char* what; std::string shp, shx, dbf; } cases[] = {
        { "shp cut in its header", shp.substr(0, 50), shx, dbf },
        { "shp of its header only", shp.substr(0, 100), shx, dbf },
        { "shp cut in the first shape", shp.substr(0, 140), shx, dbf },
        { "shp cut in the last shape", shp.substr(0, shp.size() - 8), shx, dbf },
        { "shx cut in its header", shp, shx.substr(0, 60), dbf },
        { "dbf cut in its header", shp, shx, dbf.substr(0, 20) },
        { "dbf with fewer rows", shp, shx, dbf.substr(0, dbf.size() - 40) },
        { "dbf of numbers cut in its last row", shp, shx, numeric.substr(0, numeric.size() - 5) },
        { "shp of another kind", std::string(shp.size(), 'x'), shx, dbf },
    };
    FilterHarness filter("zvishp.dll");
    for (const Case& c : cases) {
        INFO(c.what);
        // All three files are written anew for each case, so no damage is carried over from the
        // one before.
        WriteScratch("filters_damaged.shp", c.shp);
        WriteScratch("filters_damaged.shx", c.shx);
        WriteScratch("filters_damaged.dbf", c.dbf);
        CollectedRun run = filter.RunFile(ScratchPath("filters_damaged.shp"));
        CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
        CHECK(run.objects.empty());
    }
    // The last case left a .shp full of "x". Writing the sound one back below leaves the deleted
    // .shx as the one thing wrong.
    DeleteFileA(ScratchPath("filters_damaged.shx").c_str());
    WriteScratch("filters_damaged.shp", shp);
    CHECK(filter.RunFile(ScratchPath("filters_damaged.shp")).result == ZVI_RESULT_BAD_FORMAT);
    CHECK(filter.RunFile(ScratchPath("filters_nowhere.shp")).result == ZVI_RESULT_FAILED);
}

TEST_CASE("A vertex that is not a finite number makes a shapefile of any kind damaged, result 5", "[filters][shp]")
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    // The bad value at an even and at an odd place, in x and in y, in a first and a later part.
    const struct {
        const char* what;
        int type;
        size_t part, vertex;
        bool inY;
        double value;
    } cases[] = {
        { "polygon, x NaN at the first vertex", SHPT_POLYGON, 0, 0, false, nan },
        { "polygon, y infinite at an odd vertex", SHPT_POLYGON, 0, 3, true, inf },
        { "polygon, x minus infinity at the last vertex of the hole", SHPT_POLYGON, 1, 4, false, -inf },
        { "polyline, y NaN in its second part", SHPT_ARC, 1, 2, true, nan },
        { "multipoint, x infinite", SHPT_MULTIPOINT, 0, 1, false, inf },
        { "point, y NaN", SHPT_POINT, 0, 0, true, nan },
        { "multipatch, x NaN", SHPT_MULTIPATCH, 0, 2, false, nan },
    };
    FilterHarness filter("zvishp.dll");
    for (const auto& c : cases) {
        INFO(c.what);
        // All kinds but the point share these two rings; a multipoint simply takes their ten
        // vertices as points. A point shape has exactly one vertex, hence the replacement below.
        std::vector<std::vector<tagGPOINT>> parts = { Square(0, 0, 10, true), Square(2, 2, 3, false) };
        if (c.type == SHPT_POINT)
            parts = { { { 4, 4 } } };
        // The first shape is sound and only the second is spoilt, so the empty object list
        // expected below means that nothing is delivered before the whole file has been checked.
        std::vector<ShapeSpec> shapes = { { parts, "Good", "G", 1 }, { parts, "Bad", "B", 2 } };
        // Refers into shapes[1], so it may be used only until the parts are put back below.
        tagGPOINT& bad = shapes[1].parts[c.part][c.vertex];
        (c.inY ? bad.y : bad.x) = c.value;
        const std::string path = WriteShapefile("filters_nonfinite", c.type, shapes);
        CollectedRun run = filter.RunFile(path);
        CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
        CHECK(run.objects.empty());
        // The counter-check: the same shapefile with the sound vertices is accepted, so the
        // refusal above was due to the one changed value.
        shapes[1].parts = parts;
        CHECK(filter.RunFile(WriteShapefile("filters_nonfinite", c.type, shapes)).result == ZVI_RESULT_OK);
    }
}

TEST_CASE("Shapefiles opened to read give every read and seek the file's own bytes, across the read window",
          "[filters][shp]")
{
    // i * 7 alone would repeat every 256 bytes, and data taken 256 bytes off would look right. The
    // i / 251 term adds 1 or 2 over that distance, so such a shift shows.
    std::string bytes(300000, 0);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (char)(i * 7 + i / 251);
    const std::string path = WriteScratch("filters_window.bin", bytes);
    SAHooks* hooks = ShapeReadHooks();
    // The read hooks refuse a mode that also allows writing, even for a file that exists.
    CHECK(hooks->FOpen(path.c_str(), "rb+") == NULL);
    CHECK(hooks->FOpen(ScratchPath("filters_nowhere.bin").c_str(), "rb") == NULL);
    SAFile file = hooks->FOpen(path.c_str(), "rb");
    REQUIRE(file != NULL);
    // offset < 0: no seek before the read.
    struct Step { long long offset; int whence; size_t size, count, items; long long at; } steps[] = {
        { 0, SEEK_SET, 1, 100, 100, 0 },              // within the first window
        { -1, SEEK_SET, 4, 10, 10, 100 },             // on from where the last read ended
        { 131000, SEEK_SET, 1, 200, 200, 131000 },    // across the window's end
        { 50, SEEK_SET, 8, 3, 3, 50 },                // back before the window
        { 1000, SEEK_SET, 1, 200000, 200000, 1000 },  // longer than a window: read at once
        { -30, SEEK_END, 8, 5, 3, 299970 },           // short at the end: whole items only
        { 10, SEEK_END, 1, 10, 0, 300010 },           // past the end
        { 5, SEEK_SET, 0, 10, 0, 5 },                 // items of no size
    };
    // The steps run on one open file and in this order, since the second has no seek and goes on
    // from the position the first one left.
    for (const Step& s : steps) {
        INFO("read of " << s.count << " items of " << s.size << " at " << s.at);
        // A negative offset means "no seek" only together with SEEK_SET; -30 from SEEK_END is a
        // real seek, to 299970.
        if (s.offset >= 0 || s.whence != SEEK_SET)
            REQUIRE(hooks->FSeek(file, (SAOffset)s.offset, s.whence) == 0);
        std::string got(s.size * s.count, 0);
        // The count is of whole items, as with fread. At 299970 there are 30 bytes left, which is
        // 3 items of 8; the remaining 6 bytes are not counted.
        CHECK(hooks->FRead(&got[0], s.size, s.count, file) == s.items);
        const size_t delivered = s.items * s.size;
        // substr throws if it starts behind the end, so the position 300010 is held to the size,
        // where the expected text is empty.
        CHECK(got.substr(0, delivered) == bytes.substr((size_t)std::min<long long>(s.at, bytes.size()), delivered));
    }
    // A seek to before the start must fail. The two seeks after it then show that SEEK_CUR adds to
    // the position: 42 + 8 = 50.
    CHECK(hooks->FSeek(file, -1, SEEK_SET) != 0);
    REQUIRE(hooks->FSeek(file, 42, SEEK_SET) == 0);
    REQUIRE(hooks->FSeek(file, 8, SEEK_CUR) == 0);
    CHECK(hooks->FTell(file) == 50);
    CHECK(hooks->FWrite(&bytes[0], 1, 10, file) == 0);
    CHECK(hooks->FClose(file) == 0);
}

TEST_CASE("A shapefile larger than the read window is read whole, and cut in its last shape gives result 5",
          "[filters][shp]")
{
    std::vector<ShapeSpec> shapes;
    // Each record takes 8 + 128 = 136 bytes, so 3000 of them and the header make 408100 bytes.
    // Position and size vary with i, so a shape read from the wrong place would not match.
    for (int i = 0; i < 3000; i++)
        shapes.push_back({ { Square(i * 20.0, (i % 7) * 3.0, 10 + i % 5, true) }, "N", "C", i });
    const std::string path = WriteShapefile("filters_large", SHPT_POLYGON, shapes);
    FilterHarness filter("zvishp.dll");
    CollectedRun run = filter.RunFile(path);
    CHECK(run.result == ZVI_RESULT_OK);
    REQUIRE(run.objects.size() == shapes.size());
    const std::vector<tagGPOINT>& last = run.objects.back().points;
    REQUIRE(last.size() == 5);
    for (size_t i = 0; i < last.size(); i++) {
        // Compared exactly: the coordinates are stored as doubles, and nothing on the way may
        // round them.
        CHECK(last[i].x == shapes.back().parts[0][i].x);
        CHECK(last[i].y == shapes.back().parts[0][i].y);
    }
    // NAME and CODE repeat, so the unique POP gives the PIDs.
    CHECK(run.objects.back().pid == "2999");
    // The squares stand 20 apart and are at most 14 wide, so the last one reaches furthest: 59980
    // + 10 + 4 = 59994.
    CHECK(run.header.extents[2] == 2999 * 20.0 + 10 + 2999 % 5);
    const std::string shp = ReadAllBytes(path);
    // Only the .shp is cut, by half a vertex. The 2999 shapes before the cut are whole, and still
    // none of them may be delivered.
    WriteScratch("filters_large.shp", shp.substr(0, shp.size() - 8));
    run = filter.RunFile(path);
    CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
    CHECK(run.objects.empty());
}

TEST_CASE("The default PID field is the first text or integer field unique over the file, else the first text field",
          "[filters][shp]")
{
    struct Field {
        const char* name;
        DBFFieldType type;
        // One text for each of the three rows, for integer fields too; an empty text stands for a
        // null value.
        std::vector<const char*> values;
    };
    const struct {
        const char* what;
        std::vector<Field> fields;
        const char* pidField;
    } layouts[] = {
        { "unique text first",
          { { "NAME", FTString, { "Ames", "Boone", "Clay" } }, { "ID", FTInteger, { "1", "2", "3" } } }, "NAME" },
        { "repeating text before a unique integer",
          { { "REGION", FTString, { "North", "North", "South" } }, { "ID", FTInteger, { "7", "8", "9" } } }, "ID" },
        { "an empty value or a value repeating in another case is not unique",
          { { "A", FTString, { "x", "", "y" } }, { "B", FTString, { "Ames", "AMES", "Clay" } },
            { "C", FTString, { "1", "2", "3" } } }, "C" },
        { "no unique field: the first text field",
          { { "POP", FTInteger, { "5", "5", "6" } }, { "REGION", FTString, { "North", "North", "South" } },
            { "KIND", FTString, { "a", "b", "b" } } }, "REGION" },
    };
    for (const auto& layout : layouts) {
        INFO(layout.what);
        const std::string path = ScratchPath("filters_pid.shp");
        SHPHandle shp = SHPCreateLL(path.c_str(), SHPT_POINT, Win32ShapeHooks());
        DBFHandle dbf = DBFCreateLL(ScratchPath("filters_pid.dbf").c_str(), "LDID/87", Win32ShapeHooks());
        REQUIRE(shp != NULL);
        REQUIRE(dbf != NULL);
        for (const Field& field : layout.fields)
            DBFAddField(dbf, field.name, field.type, 10, 0);
        for (int row = 0; row < 3; row++) {
            double x = row, y = row;
            SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, NULL);
            SHPWriteObject(shp, -1, o);
            SHPDestroyObject(o);
            for (size_t f = 0; f < layout.fields.size(); f++) {
                const char* value = layout.fields[f].values[row];
                // Must be tested before the type, because atoi would turn an empty text into 0, a
                // value like any other.
                if (*value == 0)
                    DBFWriteNULLAttribute(dbf, row, (int)f);
                else if (layout.fields[f].type == FTInteger)
                    DBFWriteIntegerAttribute(dbf, row, (int)f, atoi(value));
                else
                    DBFWriteStringAttribute(dbf, row, (int)f, value);
            }
        }
        SHPClose(shp);
        DBFClose(dbf);
        // Opened directly, without the filter DLL, because the field chosen by default can be
        // asked for only here.
        CShapeSource source;
        REQUIRE(source.Open(path.c_str()) == ZVI_RESULT_OK);
        const ShapeIdFields ids = source.DefaultIdFields();
        // Guards the index below, as -1 would mean that no field was chosen.
        REQUIRE(ids.pid >= 0);
        CHECK(source.GetFieldNames()[ids.pid] == layout.pidField);
        CHECK(ids.sid == -1);
    }
}
