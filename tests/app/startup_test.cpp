#include <catch2/catch.hpp>

#include "AppTestSupport.h"
#include "app/MainFrm.h"
#include "libs/dozizur2/ImaFnTab.h"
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
        for (const char* name : { "map.ini", "map.set", "Attrib.ini", "zvcolor.pal", "zvpat.pal", "zvline.pal" })
            REQUIRE(CopyFileA((source + name).c_str(), (folder + name).c_str(), FALSE));
        HKEY key;
        REQUIRE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Corvane Software\\Orrelin\\4", 0, NULL, 0,
                                KEY_ALL_ACCESS, NULL, &key, NULL) == ERROR_SUCCESS);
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

} // namespace

TEST_CASE("An embedded start-up runs every step without a window or document and shuts down")
{
    CMapApp& app = TestApp();
    ProgramFiles files;
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    app.m_lpCmdLine = (LPSTR) "/Embedding";
    CPromptScript script;   // nothing may be shown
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
    CHECK_FALSE(frame->IsWindowVisible());
    CHECK(CMapStatusBar::GetGlobal() == &frame->GetStatusBar());
    REQUIRE(app.GetMapTemplate() != NULL);
    CHECK(app.GetOpenDocumentCount() == 0);
    WNDCLASSA wc;
    CHECK(GetClassInfoA(app.m_hInstance, ZV_GAUGE_CLASS, &wc));

    app.WriteProfileString("4\\Settings", "Backup", NULL);
    CAppSettings::SetBackup(TRUE);
    app.ExitInstance();
    CHECK_FALSE(ZVLIBWIsStarted());
    // A finished start-up saves the shut-down values.
    CHECK(app.GetProfileInt("4\\Settings", "Backup", 0) == 1);
    CAppSettings::SetBackup(FALSE);

    app.m_pMainWnd = NULL;
    frame->DestroyWindow();
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app.m_lpCmdLine = NULL;
    app.SetRegistryKey("OrrelinShellTests");
    SetCurrentDirectoryA(cwd);
}
