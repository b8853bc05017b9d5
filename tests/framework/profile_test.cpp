/*
 * Checks that integers, strings and binary blocks written through CWinApp come back unchanged,
 * from the registry and from an INI file. One shared routine does the round trip, and the two
 * storage tests differ in how they prepare the application first: SetRegistryKey for the registry,
 * a replaced profile name for the file. The application lives in an inner block, so the stored
 * data is deleted only after the object is gone.
 */
#include "afx.h"
#include <catch2/catch.hpp>

namespace {

// Writes and reads every kind of profile value through the application.
void RoundTripProfile(CWinApp& app)
{
    CHECK(app.WriteProfileInt("4\\Settings", "Backup", -7));
    CHECK((int)app.GetProfileInt("4\\Settings", "Backup", 3) == -7);
    CHECK(app.GetProfileInt("4\\Settings", "Missing", 3) == 3);

    CHECK(app.WriteProfileString("4\\Settings", "Name", "world map"));
    CHECK(app.GetProfileString("4\\Settings", "Name") == "world map");
    CHECK(app.GetProfileString("4\\Settings", "Missing", "dflt") == "dflt");
    // At 3000 characters the text shows up a reader that cuts values off at a small fixed buffer.
    CString longText('v', 3000);
    CHECK(app.WriteProfileString("4\\Bar Vars", "Long", longText));
    CHECK(app.GetProfileString("4\\Bar Vars", "Long") == longText);

    BYTE data[5] = { 0, 1, 0xAB, 0xFF, 7 };
    CHECK(app.WriteProfileBinary("4\\Toolbars\\1.0", "State", data, sizeof data));
    LPBYTE pBack = nullptr;
    UINT nBack = 0;
    REQUIRE(app.GetProfileBinary("4\\Toolbars\\1.0", "State", &pBack, &nBack));
    CHECK(nBack == 5);
    CHECK(memcmp(pBack, data, 5) == 0);
    // The caller owns the returned array and frees it with delete[]. The failing read below sets
    // the pointer to null, so it does not keep pointing at the freed block.
    delete[] pBack;
    CHECK_FALSE(app.GetProfileBinary("4\\Toolbars\\1.0", "Missing", &pBack, &nBack));
    CHECK(pBack == nullptr);

    CHECK(app.WriteProfileString("4\\Settings", "Name", NULL)); // removes the entry
    CHECK(app.GetProfileString("4\\Settings", "Name", "gone") == "gone");
    CHECK(app.WriteProfileString("4\\Bar Vars", NULL, NULL)); // removes the section
    CHECK(app.GetProfileString("4\\Bar Vars", "Long", "gone") == "gone");
}

} // namespace

TEST_CASE("the application object is registered while it exists")
{
    {
        CWinApp app("Orrelin Test");
        CHECK(AfxGetApp() == &app);
        CHECK(CString(AfxGetAppName()) == "Orrelin Test");
        CHECK(CString(app.m_pszExeName) == "framework_tests");
        CHECK(app.m_pszRegistryKey == nullptr);
        CHECK(CString(app.m_pszProfileName) == "framework_tests.INI");
        CHECK(AfxGetInstanceHandle() == GetModuleHandleA(NULL));
    }
    CHECK(AfxGetApp() == nullptr);
}

TEST_CASE("profile values round-trip through the registry")
{
    CString key;
    // The process id keeps test runs going on at the same time from sharing, and at the end
    // deleting, one another's key.
    key.Format("Orrelin Tests %u", (unsigned)GetCurrentProcessId());
    {
        CWinApp app("ProfileTest");
        app.SetRegistryKey(key);
        CHECK(CString(app.m_pszProfileName) == "ProfileTest");
        RoundTripProfile(app);

        HKEY hSection;
        // The backslash inside the section name makes nested keys: 4\Settings becomes Settings
        // under 4.
        CString path = "Software\\" + key + "\\ProfileTest\\4\\Settings";
        REQUIRE(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &hSection) == ERROR_SUCCESS);
        DWORD type = 0, value = 0, size = sizeof value;
        CHECK(RegQueryValueExA(hSection, "Backup", NULL, &type, (BYTE*)&value, &size) == ERROR_SUCCESS);
        CHECK(type == REG_DWORD);
        // -7 is stored as the DWORD 0xFFFFFFF9, and the cast brings the sign back.
        CHECK((int)value == -7);
        RegCloseKey(hSection);
    }
    CHECK(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\" + key) == ERROR_SUCCESS);
}

TEST_CASE("profile values round-trip through an INI file without a registry key")
{
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    GetTempFileNameA(dir, "ini", 0, path);
    {
        CWinApp app("IniTest");
        // The member must go on holding a malloc'ed string, so the old name is freed and the new
        // one made with strdup. The full path keeps the values in the temporary file deleted
        // below.
        free((void*)app.m_pszProfileName);
        app.m_pszProfileName = strdup(path);
        RoundTripProfile(app);
    }
    DeleteFileA(path);
}
