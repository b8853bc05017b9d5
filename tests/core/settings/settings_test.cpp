/*
 * Checks the program-wide settings: coordinate limits and units taken from an ini file, options
 * and error flags from the registry, cached boolean preferences and saved window positions. Each
 * test builds a SettingsFixture, which supplies an application object with a scratch registry key
 * and a scratch ini path, then plants values and calls the loader under test. CAppSettings and
 * ErrorState hold their values for the whole process, so what a test changes has to be put back,
 * partly by the fixture and partly by the test.
 */
#include <catch2/catch.hpp>

#include <cmath>
#include <string>

#include "afx.h"
#include "core/services/AppSettings.h"
#include "core/settings/ProfileBool.h"
#include "core/settings/WindowPlacement.h"
#include "libs/RuZodOdi3/ZvComLib.h"
#include "core/services/error.h"

namespace {

const char kAppKey[] = "Software\\Orrelin Settings Test";

// An application object with its profile in a scratch registry key, and a scratch map.ini;
// the settings changed are put back afterwards.
struct SettingsFixture
{
    CWinApp app{ "Orrelin" };
    std::string ini;
    // These initializers run before the test body and so capture the settings as they were.
    // Backup, PartialSel, RulerOrgAtTopLeft and the error flags are not among them; a test that
    // changes those resets them itself.
    WORD platform = CAppSettings::GetPlatform();
    int logPerInch = CAppSettings::GetLogPerInch(), minCoord = CAppSettings::GetMinCoord(),
        maxCoord = CAppSettings::GetMaxCoord(), vertices = CAppSettings::GetMaxVertexCount();

    SettingsFixture()
    {
        // Leftovers of an interrupted run would otherwise be read as stored values.
        RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
        app.SetRegistryKey("Orrelin Settings Test");
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        // GetTempPath returns a path that ends in a backslash, so the name is appended directly.
        ini = std::string(dir) + "orrelin_settings_test.ini";
        DeleteFileA(ini.c_str());
    }
    ~SettingsFixture()
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, kAppKey);
        DeleteFileA(ini.c_str());
        CAppSettings::SetPlatform(platform);
        CAppSettings::SetLogPerInch(logPerInch);
        CAppSettings::SetMinCoord(minCoord);
        CAppSettings::SetMaxCoord(maxCoord);
        CAppSettings::SetMaxVertexCount(vertices);
    }
    // A NULL value removes the key from the ini file, which is how the tests produce a missing
    // setting.
    void WriteIni(const char* value)
    {
        WritePrivateProfileStringA("Orrelin", "LogPerInch", value, ini.c_str());
    }
};

} // namespace

TEST_CASE("Clamping to the coordinate limits", "[settings]")
{
    SettingsFixture f;
    f.WriteIni("1000");
    // 1000 units per inch on the NT platform gives limits of 120 x 1000 = 120000 either way, which
    // the cases below rely on.
    CAppSettings::LoadStartupValues(PLATFORM_NT, f.ini.c_str());
    // Fractions are dropped towards zero: -1234.9 gives -1234, where rounding down would give
    // -1235. NaN compares false with both limits and is expected to give the upper one. Converting
    // NaN, an infinity or an oversized double straight to int is undefined in C++, so the limits
    // have to be applied before the conversion.
    struct { double value; int expected; } cases[] = {
        { 130000.7, 120000 }, { -130000.0, -120000 }, { 1234.9, 1234 }, { -1234.9, -1234 },
        { 120000.9, 120000 }, { -120000.5, -120000 }, { NAN, 120000 }, { INFINITY, 120000 }, { -INFINITY, -120000 },
    };
    for (auto& c : cases) {
        INFO(c.value);
        CHECK(ClampToCoordLimits(c.value) == c.expected);
    }
}

TEST_CASE("Start-up values: platform, units per inch and limits", "[settings]")
{
    SettingsFixture f;
    SECTION("NT family: 120 inches either way")
    {
        f.WriteIni("2000");
        CAppSettings::LoadStartupValues(PLATFORM_NT, f.ini.c_str());
        CHECK(CAppSettings::GetPlatform() == PLATFORM_NT);
        CHECK(CAppSettings::GetLogPerInch() == 2000);
        // The zvc library has its own accessor for the units, and it must agree with CAppSettings
        // after loading.
        CHECK(zvc::GetLogPerInch() == 2000);
        CHECK(CAppSettings::GetMinCoord() == -240000);
        CHECK(CAppSettings::GetMaxCoord() == 240000);
        CHECK(CAppSettings::GetMaxVertexCount() == 0x0FFFFFFF);
    }
    SECTION("95/98 family: the 16-bit range whatever the units")
    {
        f.WriteIni("2000");
        // The same 2000 units would give 240000 on NT. Here the limits stay at -16384 and 16383,
        // and the vertex limit is 0x4000, or 16384.
        CAppSettings::LoadStartupValues(PLATFORM_WIN9X, f.ini.c_str());
        CHECK(CAppSettings::GetMinCoord() == -16384);
        CHECK(CAppSettings::GetMaxCoord() == 16383);
        CHECK(CAppSettings::GetMaxVertexCount() == 0x4000);
    }
    SECTION("a missing, zero or unusable value gives 1000")
    {
        // 120 times 99999999 is about 12 billion, beyond a 32-bit coordinate. The limits must
        // follow the replacement value 1000, not the text in the file.
        const char* values[] = { NULL, "0", "-5", "99999999" };
        for (const char* value : values) {
            INFO((value ? value : "missing"));
            f.WriteIni(value);
            CAppSettings::LoadStartupValues(PLATFORM_NT, f.ini.c_str());
            CHECK(CAppSettings::GetLogPerInch() == 1000);
            CHECK(zvc::GetLogPerInch() == 1000);
            CHECK(CAppSettings::GetMaxCoord() == 120000);
            CHECK(CAppSettings::GetMinCoord() == -120000);
        }
    }
    // Catch2 runs the test body again for each section, so these two checks follow every one of
    // them, with a new fixture each time.
    CHECK(CAppSettings::GetScreenResolution()->x == 96);
    CHECK(CAppSettings::GetScreenResolution()->y == 96);
}

TEST_CASE("Start-up values from the registry", "[settings]")
{
    SettingsFixture f;
    SECTION("defaults")
    {
        // Neither the ini file nor the registry holds anything yet, so every value checked here is
        // a built-in default.
        CAppSettings::LoadStartupValues(PLATFORM_NT, f.ini.c_str());
        CHECK(CAppSettings::GetAperture() == 50);
        CHECK(CAppSettings::GetHandleSize() == 63);
        CHECK_FALSE(CAppSettings::GetBackup());
        CHECK_FALSE(CAppSettings::GetPartialSel());
        CHECK_FALSE(CAppSettings::GetRulerOrgAtTopLeft());
    }
    SECTION("stored values; 0 handle size and aperture fall back")
    {
        // 5 must come back as exactly TRUE, so the loader reduces any non-zero number to 1.
        f.app.WriteProfileInt("4\\Settings", "Backup", 5);
        f.app.WriteProfileInt("4\\Settings", "PartialSel", 1);
        f.app.WriteProfileInt("4\\Settings", "RulerOrgAtTopLeft", 1);
        f.app.WriteProfileInt("4\\Settings", "Aperture", 0);
        f.app.WriteProfileInt("4\\Settings", "HandleSize", 0);
        CAppSettings::LoadStartupValues(PLATFORM_NT, f.ini.c_str());
        CHECK(CAppSettings::GetBackup() == TRUE);
        CHECK(CAppSettings::GetPartialSel() == TRUE);
        CHECK(CAppSettings::GetRulerOrgAtTopLeft() == TRUE);
        CHECK(CAppSettings::GetAperture() == 50);
        CHECK(CAppSettings::GetHandleSize() == 63);

        // Loading a second time reads the registry again, and non-zero sizes are taken as they
        // are.
        f.app.WriteProfileInt("4\\Settings", "Aperture", 20);
        f.app.WriteProfileInt("4\\Settings", "HandleSize", 80);
        CAppSettings::LoadStartupValues(PLATFORM_NT, f.ini.c_str());
        CHECK(CAppSettings::GetAperture() == 20);
        CHECK(CAppSettings::GetHandleSize() == 80);
    }
    SECTION("shut-down writes Backup and PartialSel")
    {
        CAppSettings::SetBackup(TRUE);
        CAppSettings::SetPartialSel(FALSE);
        CAppSettings::SaveShutdownValues();
        // The default of 7 is neither 0 nor 1, so it would reveal a value that was not written.
        CHECK(f.app.GetProfileInt("4\\Settings", "Backup", 7) == 1);
        CHECK(f.app.GetProfileInt("4\\Settings", "PartialSel", 7) == 0);
    }
    // The fixture does not save these three, so they are cleared here for the tests that follow.
    CAppSettings::SetBackup(FALSE);
    CAppSettings::SetPartialSel(FALSE);
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);
}

TEST_CASE("ErrFlags at start-up", "[settings]")
{
    SettingsFixture f;
    ErrorState::LoadFlags(FALSE);
    // Nothing is stored yet, so this is the default for FALSE.
    CHECK(ErrorState::GetFlags() == 0x92);
    f.app.WriteProfileInt("4\\Settings", "ErrFlags", 0x31);
    ErrorState::LoadFlags(FALSE);
    CHECK(ErrorState::GetFlags() == 0x31);
    // With TRUE the result is 0x14F even though 0x31 is still stored.
    ErrorState::LoadFlags(TRUE);
    CHECK(ErrorState::GetFlags() == 0x14F);
    // The flags outlive the fixture, so they are reset by hand.
    ErrorState::SetFlags(ERRF_DEFAULT);
}

TEST_CASE("Boolean preferences are read once and written on change", "[settings]")
{
    SettingsFixture f;
    // A stored 2 must read as TRUE, that is 1.
    f.app.WriteProfileInt("4\\Settings", "ShowRulers", 2);
    CProfileBool pref("ShowRulers", FALSE);
    CHECK(pref.Get() == TRUE);
    // Cached: a later registry change is not seen.
    f.app.WriteProfileInt("4\\Settings", "ShowRulers", 0);
    CHECK(pref.Get() == TRUE);
    // Equal to the cached value: nothing written.
    pref.Set(TRUE);
    // The registry still holds the 0 planted behind the object's back; a write would have made it
    // 1.
    CHECK(f.app.GetProfileInt("4\\Settings", "ShowRulers", 9) == 0);
    pref.Set(FALSE);
    CHECK(f.app.GetProfileInt("4\\Settings", "ShowRulers", 9) == 0);
    // This writes 1 only because the call before it moved the cached value to FALSE. Had the cache
    // stayed TRUE, this would count as no change and the registry would keep 0.
    pref.Set(TRUE);
    CHECK(f.app.GetProfileInt("4\\Settings", "ShowRulers", 9) == 1);

    CProfileBool missing("NoSuchKey", TRUE);
    CHECK(missing.Get() == TRUE);
}

TEST_CASE("Window placements in the registry", "[settings]")
{
    SettingsFixture f;
    CWindowPlacement placement;
    CHECK_FALSE(placement.Load("MainWindow"));
    // Nine numbers, one short, so the text is refused.
    f.app.WriteProfileString("4\\Settings", "MainWindow", "2,3,-1,-1,-8,-8,10,20,600");
    CHECK_FALSE(placement.Load("MainWindow"));
    // The ten numbers are flags, show command, minimized x and y, maximized x and y, then left,
    // top, right and bottom of the normal rectangle.
    f.app.WriteProfileString("4\\Settings", "MainWindow", "2,3,-1,-1,-8,-8,10,20,600,400");
    REQUIRE(placement.Load("MainWindow"));
    CHECK(placement.flags == 2);
    CHECK(placement.showCmd == 3);
    CHECK(placement.ptMaxPosition.x == -8);
    CHECK(placement.rcNormalPosition.left == 10);
    CHECK(placement.rcNormalPosition.bottom == 400);

    // The predefined "Static" class needs no registration. Position 30,40 and size 200 by 100 make
    // the normal rectangle 30,40,230,140 that is looked for below. Window placements use workspace
    // coordinates, which match these screen coordinates as long as no taskbar sits at the left or
    // top edge.
    HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 30, 40, 200, 100, NULL, NULL, NULL, NULL);
    REQUIRE(window);
    CWindowPlacement saved;
    saved.Save("Other", window);
    CString text = f.app.GetProfileString("4\\Settings", "Other");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // flags are 0.
    CHECK(std::string(text).rfind("0,", 0) == 0);
    CHECK(std::string(text).find(",30,40,230,140") != std::string::npos);

    // Show command 1 is the normal state, so the window takes the normal rectangle 50,60,150,160,
    // which GetWindowRect then reports.
    f.app.WriteProfileString("4\\Settings", "Other", "0,1,-1,-1,-1,-1,50,60,150,160");
    CWindowPlacement restored;
    CHECK(restored.Restore("Other", window));
    RECT r;
    GetWindowRect(window, &r);
    CHECK(r.left == 50);
    CHECK(r.top == 60);
    CHECK(r.right == 150);
    DestroyWindow(window);
}
