// The map an import makes, byte for byte: shapefiles of areas (with a hole and two parts),
// curves and points imported into a new map, saved, undone and redone. The expected digests
// were taken from the program as it stood before its import was made faster; a change meant to
// alter the map file changes them on purpose.
#include "CommandFixture.h"
#include "geo/ImportContext.h"
#include "geo/ProjectionForm.h"
#include "libs/filters/shp/ShapeFiles.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include <catch2/catch.hpp>
#include <cstdio>
#include <cmath>

namespace {

struct Shape {
    std::vector<int> parts;
    std::vector<double> x, y;
};

// NAME.shp of the type with a .dbf whose first field repeats (so the PID comes from the unique
// integer CODE) and a UTM .prj.
std::string WriteShapes(CommandFixture& f, const std::string& name, int type, const std::vector<Shape>& shapes)
{
    const std::string path = f.folder + name + ".shp";
    SHPHandle shp = SHPCreateLL(path.c_str(), type, Win32ShapeHooks());
    DBFHandle dbf = DBFCreateLL((f.folder + name + ".dbf").c_str(), "LDID/87", Win32ShapeHooks());
    REQUIRE(shp);
    REQUIRE(dbf);
    DBFAddField(dbf, "KIND", FTString, 8, 0);
    DBFAddField(dbf, "CODE", FTInteger, 9, 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        SHPObject* o = SHPCreateObject(type, -1, (int)s.parts.size(), s.parts.data(), NULL, (int)s.x.size(), s.x.data(),
                                       s.y.data(), NULL, NULL);
        const int row = SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, row, 0, i % 2 ? "odd" : "even");
        DBFWriteIntegerAttribute(dbf, row, 1, 4100 + (int)i * 7);
    }
    SHPClose(shp);
    DBFClose(dbf);
    f.Write(name + ".prj",
            "PROJCS[\"UTM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
            "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_"
            "Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_"
            "Meridian\",-93],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\","
            "1.0]]");
    return path;
}

// A ring of n points about (cx, cy), closed, clockwise when cw.
void AddRing(Shape& s, double cx, double cy, double r, int n, bool cw)
{
    s.parts.push_back((int)s.x.size());
    for (int k = 0; k <= n; ++k) {
        const double a = (cw ? -2 : 2) * 3.14159265358979 * (k % n) / n;
        s.x.push_back(cx + r * std::cos(a) + (k % 3) * 7.5);
        s.y.push_back(cy + r * std::sin(a) - (k % 2) * 3.25);
    }
}

std::vector<Shape> Areas()
{
    std::vector<Shape> shapes;
    for (int i = 0; i < 6; ++i) {
        Shape s;
        const double cx = 480000 + (i % 3) * 9000, cy = 4950000 + (i / 3) * 7000;
        AddRing(s, cx, cy, 3000 + i * 100, 17 + i, true);
        if (i == 1)
            AddRing(s, cx, cy, 900, 9, false);   // a lake
        if (i == 4)
            AddRing(s, cx + 3600, cy + 2500, 400, 6, true);   // an island
        shapes.push_back(s);
    }
    return shapes;
}

std::vector<Shape> Curves()
{
    std::vector<Shape> shapes;
    for (int i = 0; i < 3; ++i) {
        Shape s;
        s.parts.push_back(0);
        for (int k = 0; k < 8; ++k) {
            s.x.push_back(479000 + k * 2500.5 + i * 300);
            s.y.push_back(4948000 + i * 4000 + (k % 2) * 1200.25);
        }
        shapes.push_back(s);
    }
    return shapes;
}

std::vector<Shape> Points()
{
    std::vector<Shape> shapes;
    for (int i = 0; i < 4; ++i) {
        Shape s;
        s.x.push_back(481000 + i * 5100.5);
        s.y.push_back(4951000 + i * 1700.75);
        shapes.push_back(s);
    }
    return shapes;
}

// As the Import Boundary File command imports: the map's extent and the layer's bounds saved first.
int Import(CommandFixture& f, const std::string& path, int append)
{
    GetImportOptions().append = append;
    CUndoScope scope(IDS_UNDO_IMPORT);
    UndoSaveBytes(&f.doc->m_mapSettings.extent, sizeof f.doc->m_mapSettings.extent);
    UndoSaveBytes(&f.layer->m_rcBounds, sizeof(RECT));
    const int result = ImportFilesIntoLayer(f.layer, CommandFixture::OneName(path).c_str());
    scope.End(result == 1);
    return result;
}

std::string SavedBytes(CommandFixture& f, const std::string& name)
{
    const std::string path = f.folder + name;
    REQUIRE(f.doc->OnSaveDocument(path.c_str()));
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    std::string bytes(GetFileSize(file, NULL), '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, NULL);
    CloseHandle(file);
    REQUIRE(ok);
    REQUIRE(read == bytes.size());
    REQUIRE(!bytes.empty());
    return bytes;
}

// FNV-1a of the bytes, with their count.
std::string Digest(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    char text[40];
    snprintf(text, sizeof text, "%zu:%016llx", bytes.size(), (unsigned long long)h);
    return text;
}

} // namespace

TEST_CASE("Shapefiles import into the same map bytes, and undo and redo give the same bytes back",
          "[geo][import][bytes]")
{
    CommandFixture f;
    const std::string empty = SavedBytes(f, "bytes_empty.zvm");
    REQUIRE(Import(f, WriteShapes(f, "bytes_areas", SHPT_POLYGON, Areas()), 0) == 1);
    const std::string areas = SavedBytes(f, "bytes_areas.zvm");
    REQUIRE(Import(f, WriteShapes(f, "bytes_curves", SHPT_ARC, Curves()), 1) == 1);
    REQUIRE(Import(f, WriteShapes(f, "bytes_points", SHPT_POINT, Points()), 1) == 1);
    const std::string all = SavedBytes(f, "bytes_all.zvm");
    CHECK(Digest(areas) == "4932:ffcdadcc672c3f5d");
    CHECK(Digest(all) == "7067:10fd5a72c3be7669");

    REQUIRE(Undo());
    REQUIRE(Undo());
    CHECK(SavedBytes(f, "bytes_undone.zvm") == areas);
    REQUIRE(Undo());
    CHECK(SavedBytes(f, "bytes_undone.zvm") == empty);
    REQUIRE(Redo());
    REQUIRE(Redo());
    REQUIRE(Redo());
    CHECK(SavedBytes(f, "bytes_redone.zvm") == all);
}

TEST_CASE("Real boundary files import into the same map bytes", "[geo][import][bytes]")
{
    // The files are copied to the scratch folder, so that the map's bytes do not depend on where
    // the checkout lies. Those without a .prj ask the projection question, answered as the
    // dialog stands.
    struct Case {
        const char* name;
        bool asks;
        const char* digest;
    } cases[] = {
        {"columbus", true, "33564:52697467f72701eb"},
        {"eire", true, "20696:1b0b827876aef4ca"},
        {"auckland", true, "90295:442549247bcf88de"},
        {"wheat", true, "179302:31375482de7ccb51"},
        {"boston_tracts", false, "269572:b75f92c81d85b374"},
    };
    for (const Case& c : cases) {
        SECTION(c.name)
        {
            if (PublicFile((std::string(c.name) + ".shp").c_str()).empty()) {
                WARN("the shared real files are not beside this checkout: " << c.name << " not imported");
                return;
            }
            CommandFixture f;
            for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
                const std::string source = PublicFile((c.name + std::string(extension)).c_str());
                if (!source.empty())
                    REQUIRE(CopyFileA(source.c_str(), (f.folder + c.name + extension).c_str(), FALSE));
            }
            CPromptScript script;
            if (c.asks)
                script.AnswerDialog(IDD_MAP_PROJECTION, nullptr, IDOK);
            REQUIRE(Import(f, f.folder + c.name + ".shp", 0) == 1);
            CHECK(script.GetPendingCount() == 0);
            CHECK(Digest(SavedBytes(f, std::string("bytes_") + c.name + ".zvm")) == c.digest);
        }
    }
}
