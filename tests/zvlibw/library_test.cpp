/*
 * Exercises the library's start and stop, its progress reporter and its file lookup through their
 * public calls. The started state belongs to the library, not to a test, so the first case
 * terminates before it begins and again at its end. Progress is observed through a subclass that
 * records each report and can answer with a cancel. The lookup case creates real files and a
 * registry value, checks which folder wins, then removes them.
 */
#include <catch2/catch.hpp>

#include "libs/zvlibw/zvlibw.h"

#include <cstring>
#include <string>

namespace {

// Shared by the callback and the first test, which clears it before counting.
std::vector<std::string> g_messages;
// Copies the text into a string, so the entry stays valid whatever becomes of the message record
// afterwards.
int RecordMessage(ZVMESSAGE* m)
{
    g_messages.push_back(m->text);
    return 2;
}

// Stores kind and fraction of every report at the same index, so the two vectors can be read side
// by side.
struct RecordingReporter : ZVProgressReporter
{
    using ZVProgressReporter::ZVProgressReporter;
    std::vector<short> kinds;
    std::vector<double> fractions;
    BOOL cancelOnAdvance = FALSE;
    void Report(ZVPROGRESS& r) override
    {
        kinds.push_back(r.kind);
        fractions.push_back(r.fraction);
        // Only an advance is answered with a cancel, so begin and end reports pass even while the
        // switch is on. The record comes by reference, which is how the flag gets back to the
        // reporter.
        if (cancelOnAdvance && r.kind == ZVPROGRESS_ADVANCE)
            r.cancel = 1;
    }
};

// Keeps the trailing separator, so a file name can be appended directly. Without a separator
// find_last_of gives npos, npos + 1 wraps to 0 and the result is empty.
std::string ProgramFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string s = module;
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// CREATE_ALWAYS empties a file left by an earlier run instead of failing on it. The handle is
// opened without sharing, so it must be closed before anything else can open or delete the file.
void MakeFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

} // namespace

TEST_CASE("The library keeps its own copy of the caller record")
{
    ZVLIBWTerminate();
    g_messages.clear();
    char title[32] = "Orrelin";
    char ini[64] = "C:\\prog\\map.ini";
    _ZVCALLERINFO info = { GetModuleHandleA(NULL), title, ini, RecordMessage, NULL };

    // Shares the callback with the complete record, so the refusal can still be reported: one
    // message, and the library stays stopped.
    _ZVCALLERINFO incomplete = info;
    incomplete.iniPath = NULL;
    CHECK_FALSE(ZVLIBWInitialize(&incomplete));
    CHECK(g_messages.size() == 1);
    CHECK_FALSE(ZVLIBWIsStarted());
    CHECK_FALSE(ZVLIBWInitialize(NULL));

    REQUIRE(ZVLIBWInitialize(&info));
    // Overwriting the caller's buffers in place shows whether the library copied the characters or
    // only kept the pointers.
    strcpy(title, "changed");
    strcpy(ini, "changed");
    REQUIRE(ZVLIBWGetCallerInfo() != NULL);
    CHECK(std::string(ZVLIBWGetCallerInfo()->title) == "Orrelin");
    CHECK(std::string(ZVLIBWGetCallerInfo()->iniPath) == "C:\\prog\\map.ini");
    // Starting again while started succeeds, yet the single terminate below ends it, so starts are
    // not counted.
    CHECK(ZVLIBWInitialize(&info));
    ZVLIBWTerminate();
    CHECK(ZVLIBWGetCallerInfo() == NULL);
    // Terminating a stopped library must do no harm.
    ZVLIBWTerminate();
    CHECK_FALSE(ZVLIBWIsStarted());
}

TEST_CASE("The progress reporter passes begin, advance and end and stops on cancel")
{
    SECTION("an interruptible report")
    {
        RecordingReporter r("Sorting Data");
        CHECK(std::string(r.GetRecord().title) == "Sorting Data");
        CHECK(r.Advance(0.25));   // begins first
        CHECK(r.Advance(1.5));    // clamped
        CHECK(r.Advance(-3));
        // Only the first call reports; the second finds nothing running, hence the single end
        // entry in the list below.
        r.End();
        r.End();
        CHECK(r.kinds == std::vector<short>{ ZVPROGRESS_BEGIN, ZVPROGRESS_ADVANCE, ZVPROGRESS_ADVANCE,
                                             ZVPROGRESS_ADVANCE, ZVPROGRESS_END });
        // Index 0 belongs to the begin report, so the three advances sit at 1 to 3: 0.25 is kept,
        // 1.5 becomes 1.0 and -3 becomes 0.0.
        CHECK(r.fractions[1] == 0.25);
        CHECK(r.fractions[2] == 1.0);
        CHECK(r.fractions[3] == 0.0);
        CHECK_FALSE(r.IsRunning());

        r.cancelOnAdvance = TRUE;
        CHECK(r.Begin());
        CHECK_FALSE(r.Advance(0.5));
        CHECK(r.IsCancelled());
        CHECK(r.Restart() == FALSE);  // cancelled stays cancelled
        CHECK(r.Begin());             // a new report starts clean
    }
    SECTION("a report that cannot be interrupted ignores the cancel flag")
    {
        // The FALSE is what sets ZVPF_NOINTERRUPT; Advance then returns true although the recorder
        // still raises the cancel flag.
        RecordingReporter r("Saving", NULL, FALSE);
        r.cancelOnAdvance = TRUE;
        CHECK(r.Advance(0.5));
        CHECK(r.GetRecord().flags & ZVPF_NOINTERRUPT);
        r.SetDescription("Reading: a.dat");
        CHECK(std::string(r.GetRecord().description) == "Reading: a.dat");
    }
}

TEST_CASE("Files are found beside the program, in the local folder or not at all")
{
    const std::string beside = ProgramFolder() + "zvlibw_beside.tmp";
    MakeFile(beside);
    char buffer[MAX_PATH];
    REQUIRE(LocateSharedFile("zvlibw_beside.tmp", buffer, sizeof buffer));
    CHECK(lstrcmpiA(buffer, beside.c_str()) == 0);
    // Five bytes cannot hold the full path, so the lookup fails rather than hand back a cut one.
    CHECK_FALSE(LocateSharedFile("zvlibw_beside.tmp", buffer, 5));
    CHECK_FALSE(LocateSharedFile("zvlibw_missing.tmp", buffer, sizeof buffer));
    CHECK_FALSE(LocateSharedFile("", buffer, sizeof buffer));

    // LocateAppFile: the "LocalDir" folder first, then the program's folder.
    char temp[MAX_PATH];
    // GetTempPathA ends the path with a backslash, so the file name can follow directly.
    GetTempPathA(sizeof temp, temp);
    const std::string local = std::string(temp) + "zvlibw_local.tmp";
    MakeFile(local);
    HKEY key;
    REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZvlibwTest\\4", 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                            NULL) == ERROR_SUCCESS);
    // The size of a REG_SZ value includes the terminating zero, hence the + 1.
    RegSetValueExA(key, "LocalDir", 0, REG_SZ, (const BYTE*)temp, (DWORD)strlen(temp) + 1);
    RegCloseKey(key);
    // The last component names the value, the part before it the key created above.
    const char* valuePath = "HKEY_CURRENT_USER\\Software\\ZvlibwTest\\4\\LocalDir";
    REQUIRE(LocateAppFile(NULL, valuePath, "zvlibw_local.tmp", buffer, sizeof buffer));
    CHECK(lstrcmpiA(buffer, local.c_str()) == 0);
    // This file is not in the LocalDir folder, so finding it proves the fallback to the program's
    // folder.
    REQUIRE(LocateAppFile(NULL, valuePath, "zvlibw_beside.tmp", buffer, sizeof buffer));
    CHECK(lstrcmpiA(buffer, beside.c_str()) == 0);
    // With no value path, or one naming a missing value, only the program's folder is left, and
    // the file is not there.
    CHECK_FALSE(LocateAppFile(NULL, NULL, "zvlibw_local.tmp", buffer, sizeof buffer));
    CHECK_FALSE(LocateAppFile(NULL, "HKEY_CURRENT_USER\\Software\\ZvlibwTest\\4\\Missing", "zvlibw_local.tmp",
                              buffer, sizeof buffer));

    // RegDeleteKeyA refuses a key that has subkeys, so the inner key goes first.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZvlibwTest\\4");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZvlibwTest");
    DeleteFileA(local.c_str());
    DeleteFileA(beside.c_str());
}
