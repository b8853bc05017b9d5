// The loader tests' fixture.
#include "LoaderFixture.h"

#include <cstdio>

// Starts the utility library on a scratch map.ini, opens a loader over it and undoes both at the
// end. The message and beep hooks are plain functions without a pointer to the fixture, so what
// they record lives in statics. The constructor resets these, which means that two fixtures alive
// at once would share and clear each other's records.
std::vector<RecordedMessage> LoaderFixture::messages;
int LoaderFixture::messageAnswer = 2;
int LoaderFixture::beeps = 0;

namespace {

int RecordMessage(ZVMESSAGE* m)
{
    // Null strings are stored as empty ones, because a std::string must not be built from a null
    // pointer.
    LoaderFixture::messages.push_back({ m->style, m->id, m->sourceFile ? m->sourceFile : "", m->sourceLine,
                                        m->text ? m->text : "", m->helpFile ? m->helpFile : "" });
    return LoaderFixture::messageAnswer;
}

void CountBeep(UINT)
{
    LoaderFixture::beeps++;
}

} // namespace

std::string ProgramFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string path = module;
    // Without a separator npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string WriteScratchFile(const std::string& name, const std::string& text)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + name;
    // CREATE_ALWAYS empties an existing file, so writing the same name again replaces its text.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
    return path;
}

LoaderFixture::LoaderFixture(const std::vector<std::string>& filters)
{
    messages.clear();
    messageAnswer = 2;
    beeps = 0;
    // This first write yields the path; WriteFilters then fills the same file before the library
    // starts.
    iniPath = WriteScratchFile("zviload_test.ini", "");
    WriteFilters(filters);
    _ZVCALLERINFO caller = { GetModuleHandleA(NULL), "Orrelin", iniPath.c_str(), RecordMessage, NULL };
    ZVLIBWTerminate();
    REQUIRE(ZVLIBWInitialize(&caller));
    SetImportLoaderBeep(CountBeep);
    const uint16_t version = ZVI_INTERFACE_VERSION;
    loader = OpenImportFilterSystem(GetModuleHandleA(NULL), &version);
    REQUIRE(loader != NULL);
}

LoaderFixture::~LoaderFixture()
{
    // The loader closes before the library it works on ends. The environment variables belong to
    // the whole process and would otherwise reach the next test.
    CloseImportFilterSystem(loader);
    SetImportLoaderBeep(NULL);
    ZVLIBWTerminate();
    SetEnvironmentVariableA("ZVITEST_MODE", NULL);
    SetEnvironmentVariableA("ZVITEST_INFO", NULL);
}

void LoaderFixture::WriteFilters(const std::vector<std::string>& filters)
{
    std::string text = "[ZV Import Filters]\r\n";
    for (const std::string& f : filters)
        text += f + "\r\n";
    WriteScratchFile("zviload_test.ini", text);
}
