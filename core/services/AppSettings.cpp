/*
 * Fills the static settings at start-up and writes two of them back at shutdown. LoadStartupValues
 * takes the platform from its caller, LogPerInch from an INI file and the preferences from the
 * application profile. The coordinate limits are derived from platform and LogPerInch, so those
 * two are settled first.
 */
#include "AppSettings.h"

#include "afxapp.h"

#include "libs/RuZodOdi3/ZvComLib.h"

namespace {

const char kSection[] = "4\\Settings";

// Larger values would overflow the NT coordinate range of 120 inches.
const int kMaxLogPerInch = 0x7FFFFFFF / 120;

// Without an application object there is no profile to read, and the default is returned.
int ProfileInt(LPCSTR key, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt(kSection, key, defaultValue) : defaultValue;
}

} // namespace

void CAppSettings::SetLogPerInch(int logPerInch)
{
    s_logPerInch = logPerInch;
    zvc::SetLogPerInch(logPerInch);
}

WORD CAppSettings::DetectPlatform()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    // A failed version query counts as the NT family.
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        return PLATFORM_WIN9X;
    return PLATFORM_NT;
}

void CAppSettings::LoadStartupValues(WORD platform, LPCSTR iniPath)
{
    SetPlatform(platform);
    int logPerInch = (int)GetPrivateProfileIntA("Orrelin", "LogPerInch", 1000, iniPath);
    if (logPerInch <= 0 || logPerInch > kMaxLogPerInch)
        logPerInch = 1000;
    SetLogPerInch(logPerInch);
    if (platform == PLATFORM_WIN9X) {
        // Any two coordinates in this range differ by at most 32767, which still fits a signed
        // 16-bit value.
        SetMinCoord(-16384);
        SetMaxCoord(16383);
        SetMaxVertexCount(0x4000);
    } else {
        // With LogPerInch 1000 the range is -120000 to 120000.
        SetMinCoord(-120 * logPerInch);
        SetMaxCoord(120 * logPerInch);
        SetMaxVertexCount(0x0FFFFFFF);
    }

    HDC screen = GetDC(NULL);
    SetScreenResolution(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(NULL, screen);

    SetBackup(ProfileInt("Backup", 0) != 0);
    SetPartialSel(ProfileInt("PartialSel", 0) != 0);
    int aperture = ProfileInt("Aperture", 50);
    // A stored 0 is replaced by the default, just like a missing value.
    SetAperture(aperture != 0 ? aperture : 50);
    int handleSize = ProfileInt("HandleSize", 63);
    SetHandleSize(handleSize != 0 ? handleSize : 63);
    SetRulerOrgAtTopLeft(ProfileInt("RulerOrgAtTopLeft", 0) != 0);
}

void CAppSettings::SaveShutdownValues()
{
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSection, "Backup", GetBackup() ? 1 : 0);
        app->WriteProfileInt(kSection, "PartialSel", GetPartialSel() ? 1 : 0);
    }
}
