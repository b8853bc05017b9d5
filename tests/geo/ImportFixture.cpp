// The import test fixture.
#include "ImportFixture.h"
#include "core/services/AppSettings.h"
#include "document/WorldFit.h"
#include "geo/ImportExtents.h"
#include "geo/ImportRecords.h"
#include <catch2/catch.hpp>
#include <cstring>

// Runs a text script through the test filter the way an import runs a file. The constructor fills
// the shared import context's function table from the library and opens a filter instance. Run
// hands the filter a scratch file and one callback, and Import calls Run twice, first for the
// extents and then for the objects. The context outlives the fixture, so the destructor empties
// the table and the target again.
ImportFixture::ImportFixture()
    : context(GetImportContext()), library(LoadLibraryA("zvitest.dll")), filter(0),
      savedVertexLimit(CAppSettings::GetMaxVertexCount())
{
    CAppSettings::SetMaxVertexCount(0x4000);
    REQUIRE(library != NULL);
    ZVI_INFO_PROC info = (ZVI_INFO_PROC)GetProcAddress(library, ZVI_INFO_NAME);
    REQUIRE(info != NULL);
    memset(&context.table, 0, sizeof context.table);
    const uint16_t version[3] = {ZVI_INTERFACE_VERSION, 0, 0};
    REQUIRE(info(version, &context.table));
    const uint16_t v = ZVI_INTERFACE_VERSION;
    filter = context.table.open(&v);
    REQUIRE(filter != 0);
    context.table.document = doc.get();
    context.target = list;
    context.badRingWarningsOff = 0;
    context.layerSearch = NULL;
    context.abandoned = FALSE;
    context.state = IMPORT_RUNNING;
}

ImportFixture::~ImportFixture()
{
    CAppSettings::SetMaxVertexCount(savedVertexLimit);
    // The instance is closed while its library is still loaded. The table is wiped after the
    // unload, so no pointer into the library stays behind.
    context.table.close(filter);
    FreeLibrary(library);
    memset(&context.table, 0, sizeof context.table);
    context.target = NULL;
}

int ImportFixture::Run(const std::string& script, int (*callback)(ImportRecord*, void*))
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    std::string path = std::string(dir) + "geo_import_script.zts";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, script.data(), (DWORD)script.size(), &written, NULL);
    // The file was opened without sharing, so it must be closed before the filter can read it.
    CloseHandle(file);
    snprintf(context.path, sizeof context.path, "%s", path.c_str());
    context.table.record = callback;
    ImportRequest request = {};
    request.flags = 0x103;
    request.path = context.path;
    request.table = &context.table;
    request.context = &context;
    return context.table.run(filter, &request);
}

int ImportFixture::Import(const std::string& script)
{
    context.state = IMPORT_RUNNING;
    int result = Run(script, OnExtentsRecordSlot);
    if (context.state != IMPORT_EXTENTS_COMPLETE)
        return 0;
    // The second pass places objects through this fit, so the fit has to come between the two
    // runs.
    context.world = context.extents;
    const tagGRECT world = {context.extents.left, context.extents.top, context.extents.right, context.extents.bottom};
    if (!FitWorldRectToPage(&world, NULL, NULL, NULL, FALSE, TRUE))
        return 0;
    // The first pass left the state at IMPORT_EXTENTS_COMPLETE, so it is set back to running.
    context.state = IMPORT_RUNNING;
    result = Run(script, OnImportRecordSlot);
    return result;
}

std::vector<DisplayObject*> ImportFixture::Objects() const
{
    return Objects(list);
}

std::vector<DisplayObject*> ImportFixture::Objects(DisplayList* in) const
{
    std::vector<DisplayObject*> objects;
    // GetNext returns the current object and moves pos on, to NULL after the last one; an empty
    // list gives an empty vector.
    for (POSITION pos = in->GetHeadPosition(); pos;)
        objects.push_back((DisplayObject*)in->GetNext(pos));
    return objects;
}

std::vector<int> Types(const std::vector<DisplayObject*>& objects)
{
    std::vector<int> types;
    for (DisplayObject* o : objects)
        types.push_back(o->GetTypeCode());
    return types;
}
