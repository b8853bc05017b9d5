// The import command's fixture.
#include "CommandFixture.h"
#include "geo/ImportContext.h"
#include "geo/ImportProjection.h"
#include "geo/ImportSystem.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "document/undo.h"
#include "libs/zvlibw/zvlibw.h"
#include <catch2/catch.hpp>

// Static because gauges are opened through a plain function pointer that carries no fixture; the
// constructor resets both members for each test.
std::vector<std::string> CommandFixture::captions;
bool CommandFixture::stop = false;

namespace {

// Stands in for a progress display: it records captions, and returning FALSE from SetFraction
// reports a cancel once stop is set.
class RecordingGauge : public ImportGauge
{
public:
    explicit RecordingGauge(const char* caption) { CommandFixture::captions.push_back(caption); }
    BOOL SetFraction(double) override { return !CommandFixture::stop; }
    void SetCaption(const char* caption) override { CommandFixture::captions.push_back(caption); }
};

ImportGauge* OpenRecordingGauge(const char* caption)
{
    return new RecordingGauge(caption);
}

int ShowThroughErrorBox(ZVMESSAGE*)
{
    return 2;
}

// GetTempPathA returns a path ending in a backslash, so callers append a file name directly.
std::string TempFolder()
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    return dir;
}

} // namespace

// Saves the vertex limit in the initializer list, before the body overwrites it, so that the
// destructor can restore it.
CommandFixture::CommandFixture() : folder(TempFolder()), savedVertexLimit(CAppSettings::GetMaxVertexCount())
{
    CAppSettings::SetMaxVertexCount(0x40000);
    captions.clear();
    stop = false;
    const std::string ini = Write("geo_import_map.ini", "[ZV Import Filters]\r\nTest Script=zvitest.dll;zts\r\n"
                                                        "Shapefile=zvishp.dll;shp\r\nAtlas Boundary=zvibna.dll;bna\r\n"
                                                        "Boundary Files=zvibln.dll;bln\r\n"
                                                        "Orrelin Boundary=zvizvb.dll;zvb\r\n"
                                                        "[ZV Export Filters]\r\nShapefile=zvishp.dll;shp\r\n"
                                                        "Atlas Boundary=zvibna.dll;bna\r\n"
                                                        "Boundary Files=zvibln.dll;bln\r\n"
                                                        "Orrelin Boundary=zvizvb.dll;zvb\r\n");
    // The caller structure holds a bare pointer to this text. Being static, the string outlives
    // the constructor, where a local one would leave the pointer dangling.
    static std::string iniPath;
    iniPath = ini;
    _ZVCALLERINFO caller = {GetModuleHandleA(NULL), "Orrelin", iniPath.c_str(), ShowThroughErrorBox, NULL};
    // Ends a library session left by an earlier test before a new one starts with this fixture's
    // filter list.
    ZVLIBWTerminate();
    REQUIRE(ZVLIBWInitialize(&caller));
    REQUIRE(InitImportSystem());
    SetImportGaugeFactory(OpenRecordingGauge);
    GetImportOptions() = ImportOptions{0, 0};
    ResetLastImportProjection();
}

// Puts back the global state that the constructor changed. The import system is closed before the
// library, the reverse of the order in which they were started.
CommandFixture::~CommandFixture()
{
    CAppSettings::SetMaxVertexCount(savedVertexLimit);
    SetImportGaugeFactory(NULL);
    CloseImportSystem();
    ZVLIBWTerminate();
    GetImportContext().target = NULL;
}

// Replaces an existing file of the same name and writes by length, so text with embedded zero
// bytes arrives whole.
std::string CommandFixture::Write(const std::string& name, const std::string& text)
{
    const std::string path = TempFolder() + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
    return path;
}

std::string CommandFixture::OneName(const std::string& path)
{
    // A name list ends with an empty name, so one path needs two zero characters: one ends the
    // path, the other the list.
    return path + std::string(2, '\0');
}

// Builds the folder, then each name, with a zero after each and one more at the end:
// folder\0a\0b\0\0 for the names a and b.
std::string CommandFixture::Names(const std::string& folder, const std::vector<std::string>& names)
{
    std::string list = folder + std::string(1, '\0');
    for (const std::string& n : names)
        list += n + std::string(1, '\0');
    return list + std::string(1, '\0');
}

std::vector<DisplayObject*> CommandFixture::Objects() const
{
    std::vector<DisplayObject*> out;
    // GetNextObject returns the current object and moves pos on; pos becomes zero after the last
    // one, which ends the loop. An empty list gives an empty vector.
    for (POSITION pos = list->GetHeadPosition(); pos;)
        out.push_back(list->GetNextObject(pos));
    return out;
}

// Collects the rectangles layer by layer, in list order within each layer.
std::vector<RECT> ObjectRects(CPlotDoc* doc)
{
    std::vector<RECT> rects;
    for (POSITION lp = doc->m_layers.GetHeadPosition(); lp;) {
        DisplayList* l = doc->m_layers.GetNextLayer(lp)->GetObjectList();
        for (POSITION pos = l->GetHeadPosition(); pos;)
            rects.push_back(l->GetNextObject(pos)->m_rect);
    }
    return rects;
}

int CountType(const std::vector<DisplayObject*>& objects, int type)
{
    int n = 0;
    for (DisplayObject* o : objects)
        n += o->GetTypeCode() == type;
    return n;
}

// Tries two folder depths above the source directory and returns the first path that exists, or an
// empty string, which callers have to check for.
std::string PublicFile(const char* name)
{
    for (const char* up : {"/../shared/data/public/", "/../../shared/data/public/"}) {
        const std::string path = std::string(ORRELIN_SOURCE_DIR) + up + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return path;
    }
    return "";
}

std::vector<DL_Area*> ImportAreas(CommandFixture& f, const std::string& path)
{
    CUndoScope scope(IDS_UNDO_IMPORT);
    const int result = ImportFilesIntoLayer(f.layer, CommandFixture::OneName(path).c_str());
    // Closes the undo step before REQUIRE, which throws on failure; the step is thus ended with
    // the real outcome in both cases.
    scope.End(result == 1);
    REQUIRE(result == 1);
    std::vector<DL_Area*> areas;
    // Walks the fixture's whole list, so areas that were there before the import are returned as
    // well. The type code is checked before the cast.
    for (DisplayObject* o : f.Objects())
        if (o->GetTypeCode() == DO_AREA)
            areas.push_back(static_cast<DL_Area*>(o));
    return areas;
}
