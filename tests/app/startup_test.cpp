/*
 * The application's whole start-up and shut-down run inside the test process, against a private
 * folder of program files that a registry value points to. Each run goes from InitInstance through
 * the checks to ExitInstance and then to a helper that destroys the frame and resets what start-up
 * changed. The folder object must exist before InitInstance and outlive the run, as its destructor
 * removes the registry value.
 */
#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "libs/dozizur2/ImaFnTab.h"
#include "libs/RuZodOdi3/ColorTable.h"
#include "libs/RuZodOdi3/FillPatternTable.h"
#include "libs/RuZodOdi3/LineStyleTable.h"
#include "libs/RuZodOdi3/ZvComLib.h"
#include "resources/resource.h"
#include "view/handle.h"

#include <string>

namespace {

// A folder with copies of the shipped program files, named as the program's "LocalDir".
struct ProgramFiles {
    std::string folder;
    ProgramFiles()
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "orrelin_startup\\";
        CreateDirectoryA(folder.c_str(), NULL);
        const std::string source = std::string("Z:") + ORRELIN_FILES_DIR + "/";
        // FALSE lets the copy overwrite, so a file damaged by an earlier run is replaced.
        for (const char* name : { "map.ini", "map.set", "Attrib.ini", "zvcolor.pal", "zvpat.pal", "zvline.pal" })
            REQUIRE(CopyFileA((source + name).c_str(), (folder + name).c_str(), FALSE));
        HKEY key;
        REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Corvane Software\\Orrelin\\4", 0, NULL, 0,
                                KEY_ALL_ACCESS, NULL, &key, NULL) == ERROR_SUCCESS);
        // The length of a REG_SZ value includes the terminating zero, hence the + 1.
        RegSetValueExA(key, "LocalDir", 0, REG_SZ, (const BYTE*)folder.c_str(), (DWORD)folder.size() + 1);
        RegCloseKey(key);
    }
    ~ProgramFiles()
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Corvane Software\\Orrelin\\4", 0, KEY_ALL_ACCESS, &key) ==
            ERROR_SUCCESS) {
            RegDeleteValueA(key, "LocalDir");
            RegCloseKey(key);
        }
    }
};

// Call this after ExitInstance. The main window pointer is cleared before the frame is destroyed
// so that MFC posts no quit message, and any that is still waiting is removed. The registry key
// and current folder are process-wide, so they are put back for later tests.
void ShutDown(CMapApp& app, CMainFrame* frame, const char* cwd)
{
    app.m_pMainWnd = NULL;
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app.m_lpCmdLine = NULL;
    app.SetRegistryKey("OrrelinShellTests");
    SetCurrentDirectoryA(cwd);
}

} // namespace

TEST_CASE("An embedded start-up runs every step without a window or document and shuts down")
{
    CMapApp& app = TestApp();
    ProgramFiles files;
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    // MFC takes this switch as a launch by OLE, which should show no window.
    app.m_lpCmdLine = (LPSTR) "/Embedding";
    CPromptScript script;   // nothing may be shown
    // Deliberately different from the values expected after start-up (1 against 1000, level 0
    // against 2), so the checks fail if start-up doesn't set them.
    ImaSetLogPerInch(1);
    ImaSetCompatLevel(0);
    ImaSetSimulateHatch(TRUE);

    REQUIRE(app.InitInstance());
    // The imaging library was handed the logical units, the hatch option and the level 2.
    CHECK(ImaGetLogPerInch() == 1000);
    CHECK(ImaGetCompatLevel() == 2);
    CHECK(ImaGetSimulateHatch() == app.SimulateHatch.Get());
    CHECK(GetInnerHandleSize().cx > 0);
    CHECK(script.GetShown().empty());
    CHECK(script.GetErrors().empty());
    CHECK(CString(app.m_pszRegistryKey) == "Corvane Software");
    CHECK(app.GetMapIniPath().Find("orrelin_startup") >= 0);
    CHECK(ZVLIBWIsStarted());
    CHECK(CAppSettings::GetLogPerInch() == 1000);
    CMainFrame* frame = app.GetMainFrame();
    REQUIRE(frame != NULL);
    // The frame must exist even for an embedded start, but stay hidden.
    CHECK_FALSE(frame->IsWindowVisible());
    CHECK(CMapStatusBar::GetGlobal() == &frame->GetStatusBar());
    REQUIRE(app.GetMapTemplate() != NULL);
    CHECK(app.GetOpenDocumentCount() == 0);
    WNDCLASSA wc;
    CHECK(GetClassInfoA(app.m_hInstance, ZV_GAUGE_CLASS, &wc));

    // NULL deletes the entry. With a default of 0 in the later read, a 1 can only come from what
    // ExitInstance saved.
    app.WriteProfileString("4\\Settings", "Backup", NULL);
    CAppSettings::SetBackup(TRUE);
    app.ExitInstance();
    CHECK_FALSE(ZVLIBWIsStarted());
    // A finished start-up saves the shut-down values.
    CHECK(app.GetProfileInt("4\\Settings", "Backup", 0) == 1);
    CAppSettings::SetBackup(FALSE);

    ShutDown(app, frame, cwd);
}

TEST_CASE("A damaged palette file is named at start-up, which goes on with the built-in table")
{
    CMapApp& app = TestApp();
    ProgramFiles files;
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    struct Case {
        const char* file;
        std::string bytes;
        const char* fault;
    };
    // One file is damaged per case: cut off in its second line, holding zero bytes, or empty. The
    // length of 8 is given because a plain literal would end at its first zero byte, after two
    // characters.
    const Case cases[] = {{"zvcolor.pal", "0 0 0 Black\r\n255 25", "line 2 is not an entry"},
                          {"zvpat.pal", std::string("\xff\xd8\0\0JFIF", 8), "bytes that are not text"},
                          {"zvline.pal", "", "holds no entries"}};
    for (const Case& c : cases) {
        INFO(c.file);
        const std::string path = files.folder + c.file;
        const std::string shipped = std::string("Z:") + ORRELIN_FILES_DIR + "/" + c.file;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD put;
        WriteFile(h, c.bytes.data(), (DWORD)c.bytes.size(), &put, NULL);
        CloseHandle(h);
        app.m_lpCmdLine = (LPSTR) "/Embedding";
        CPromptScript script;
        char text[512] = "";
        // The text is copied while the box is open, since its control is gone once the box closes.
        script.AnswerDialog(IDD_ERRORBOX, [&](HWND box) { GetDlgItemTextA(box, IDC_ERRORBOX_TEXT, text, sizeof text); });
        REQUIRE(app.InitInstance());
        // Exactly one box: the two undamaged files must raise no complaint.
        CHECK(script.GetShown().size() == 1);
        const std::string shown = text;
        CHECK(shown.find(c.file) != std::string::npos);
        CHECK(shown.find(c.fault) != std::string::npos);
        // All three tables are checked in every case, so the damaged one must have fallen back
        // without disturbing the others.
        CHECK(zvc::GetGlobalColorTable().LookupName("Light Gray") == RGB(192, 192, 192));
        CHECK(zvc::GetFillPatternPalette().GetCount(0) == 8);
        CHECK(zvc::GetLineStylePalette().GetCount() == 4);
        CMainFrame* frame = app.GetMainFrame();
        REQUIRE(frame != NULL);
        app.ExitInstance();
        ShutDown(app, frame, cwd);
        // The shipped file is put back so that the next case again has a single damaged file.
        REQUIRE(CopyFileA(shipped.c_str(), path.c_str(), FALSE));
    }
}
