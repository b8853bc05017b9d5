/*
 * Checks two things against the real system: whether a file's bytes mark it as a map, and how a
 * frame window's placement travels to and from the profile. The first case writes byte patterns to
 * temporary files, plain or compound, and compares the verdicts. The second writes profile
 * strings, applies them to a real window and measures it, then saves the window and reads the
 * strings back. Files and profile entries outlive the process, so both cases remove theirs at the
 * end.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainWindowState.h"
#include "app/MapFileSignature.h"
#include "core/settings/WindowPlacement.h"

#include <string>
#include <vector>

namespace {

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    // The returned directory ends with a backslash, so the name can be appended directly.
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + name;
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    // CREATE_ALWAYS empties an existing file, so a short pattern written over a longer one leaves
    // no old bytes behind.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // An empty vector still leaves a file of zero length, which is a case of its own.
    if (!bytes.empty())
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, NULL);
    CloseHandle(h);
}

// A compound file whose "Contents" stream holds the bytes.
void WriteCompound(const std::string& path, const std::vector<BYTE>& bytes)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    IStorage* storage = NULL;
    // Without STGM_TRANSACTED the storage is in direct mode, so no Commit is needed. STGM_CREATE
    // lets a second call replace the file at the same path.
    REQUIRE(SUCCEEDED(StgCreateDocfile(wide, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage)));
    WCHAR name[16];
    MultiByteToWideChar(CP_ACP, 0, "Contents", -1, name, 16);
    IStream* stream = NULL;
    REQUIRE(SUCCEEDED(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)));
    ULONG written;
    stream->Write(bytes.data(), (ULONG)bytes.size(), &written);
    // The exclusive open lasts until the last reference goes, so both releases must come before
    // the file is tested.
    stream->Release();
    storage->Release();
}

std::vector<BYTE> OldHeader(WORD version, size_t size = 92)
{
    std::vector<BYTE> bytes(size, 0x11);
    // The version word sits at offset 80, low byte first: 0x0317 is stored as 0x17, 0x03. The 0x11
    // filler keeps the first two bytes from looking like the signature.
    bytes[80] = (BYTE)version;
    bytes[81] = (BYTE)(version >> 8);
    return bytes;
}

} // namespace

TEST_CASE("Map files are recognised by content, not by extension")
{
    CoInitialize(NULL);
    const std::string path = TempPath("plan.dat");
    // The signature is 0x92, 0x29 at the very start. The same value as a version word, 0x2992 at
    // offset 80, does not count. With 82 bytes the version word is the last thing in the file.
    struct { const char* what; std::vector<BYTE> bytes; BOOL map; } plain[] = {
        { "a current map named .dat", { 0x92, 0x29, 0x06, 0x01, 0, 0 }, TRUE },
        { "just the signature", { 0x92, 0x29 }, TRUE },
        { "bytes in the other order", { 0x29, 0x92, 0, 0 }, FALSE },
        { "empty", {}, FALSE },
        { "one byte", { 0x92 }, FALSE },
        { "81 bytes without the signature", OldHeader(0x2991, 81), FALSE },
        { "an earlier version 0x0317", OldHeader(0x0317), TRUE },
        { "an earlier version 0x0930", OldHeader(0x0930), TRUE },
        { "an earlier version 0x1027", OldHeader(0x1027), TRUE },
        { "an earlier version 0x2990", OldHeader(0x2990), TRUE },
        { "an earlier version 0x2991", OldHeader(0x2991, 82), TRUE },
        { "an earlier version 0x4139", OldHeader(0x4139), TRUE },
        { "another version word", OldHeader(0x2992), FALSE },
    };
    for (const auto& c : plain) {
        INFO(c.what);
        WriteBytes(path, c.bytes);
        CHECK(IsMapFileContent(path.c_str()) == c.map);
    }
    DeleteFileA(path.c_str());
    // A file that does not exist gives FALSE, like one with other content.
    CHECK_FALSE(IsMapFileContent(path.c_str()));

    const std::string compound = TempPath("compound.zvm");
    WriteCompound(compound, { 0x92, 0x29, 0x06, 0x01 });
    CHECK(IsMapFileContent(compound.c_str()));
    // These bytes are 0x0317, accepted at offset 80 of a plain file but not at the start of the
    // stream.
    WriteCompound(compound, { 0x17, 0x03 });
    CHECK_FALSE(IsMapFileContent(compound.c_str()));
    DeleteFileA(compound.c_str());
    CoUninitialize();
}

TEST_CASE("The main window's stored placement")
{
    CWinApp& app = TestApp();
    // A NULL entry deletes the whole section. Catch runs the body again for each SECTION, so each
    // one starts with nothing stored and a new hidden window.
    app.WriteProfileString("4\\Settings", NULL, NULL);
    HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 10, 20, 500, 400, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
    REQUIRE(frame != NULL);

    SECTION("nothing stored: nothing applied, shown with the given command")
    {
        CHECK_FALSE(ApplyProvisionalPlacement(frame));
        ShowAtStoredPlacement(frame, SW_SHOWNORMAL);
        CHECK(IsWindowVisible(frame));
        CHECK_FALSE(IsZoomed(frame));
    }
    SECTION("a placement without the client rectangle is applied only at show time")
    {
        // The fields follow WINDOWPLACEMENT: flags, show command, minimized and maximized points,
        // normal rectangle. Here the command is 2, minimized, and the rectangle is 630 - 30 = 600
        // wide.
        app.WriteProfileString("4\\Settings", "MainWindowPos", "0,2,-1,-1,-1,-1,30,40,630,540");
        CHECK_FALSE(ApplyProvisionalPlacement(frame));
        // A rectangle that does not parse as four numbers counts as none.
        app.WriteProfileString("4\\Settings", "MainWindowRect", "0,0,x");
        CHECK_FALSE(ApplyProvisionalPlacement(frame));
        ShowAtStoredPlacement(frame, SW_SHOWDEFAULT);
        CHECK_FALSE(IsIconic(frame));   // stored minimized opens normal
        RECT r;
        GetWindowRect(frame, &r);
        CHECK(r.left == 30);
        CHECK(r.right - r.left == 600);
    }
    SECTION("the client rectangle replaces the normal rectangle at creation")
    {
        app.WriteProfileString("4\\Settings", "MainWindowPos", "0,1,-1,-1,-1,-1,30,40,630,540");
        app.WriteProfileString("4\\Settings", "MainWindowRect", "0,0,300,200");
        CHECK(ApplyProvisionalPlacement(frame));
        RECT r;
        GetWindowRect(frame, &r);
        CHECK(r.left == 0);
        CHECK(r.right == 300);
        CHECK(r.bottom == 200);
    }
    SECTION("a minimized start from a shortcut opens minimized; a maximized frame is saved so")
    {
        app.WriteProfileString("4\\Settings", "MainWindowPos", "0,1,-1,-1,-1,-1,30,40,630,540");
        // The stored command is 1, normal, so the minimized state comes from the command passed
        // in.
        ShowAtStoredPlacement(frame, SW_SHOWMINIMIZED);
        CHECK(IsIconic(frame));
        ShowWindow(frame, SW_SHOWMAXIMIZED);
        SaveMainWindowState(frame);
        CWindowPlacement saved;
        REQUIRE(saved.Load("MainWindowPos"));
        CHECK(saved.flags == WPF_RESTORETOMAXIMIZED);
        CHECK(saved.showCmd == SW_SHOWMAXIMIZED);
        RECT client;
        // A client rectangle starts at 0,0, so the saved text varies just in its last two numbers.
        GetClientRect(frame, &client);
        CString rect;
        rect.Format("0,0,%d,%d", (int)client.right, (int)client.bottom);
        CHECK(app.GetProfileString("4\\Settings", "MainWindowRect") == rect);
        ShowWindow(frame, SW_RESTORE);
        SaveMainWindowState(frame);
        REQUIRE(saved.Load("MainWindowPos"));
        CHECK(saved.flags == 0);
    }
    DestroyWindow(frame);
    app.WriteProfileString("4\\Settings", NULL, NULL);
}
