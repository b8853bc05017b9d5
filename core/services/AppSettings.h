// The process-wide settings read on hot paths: platform, logical units, coordinate limits,
// screen resolution, selection preferences, capacity limit and paint state.
// All members are static and start zero; start-up fills them (LoadStartupValues).
#pragma once

#include <windows.h>

enum {
    PLATFORM_NT = 1,     // Windows NT family
    PLATFORM_WIN9X = 2   // Windows 95/98 family
};

// Paint-state bits.
enum {
    PAINT_DRAWING = 0x0001,         // a map drawing is in progress
    PAINT_DEFERRED_PENDING = 0x0002 // a deferred map-view paint is pending
};

class CAppSettings
{
public:
    static WORD GetPlatform() { return s_platform; }
    static void SetPlatform(WORD platform) { s_platform = platform; }
    static int GetLogPerInch() { return s_logPerInch; }
    // Also tells the component library the new value.
    static void SetLogPerInch(int logPerInch);
    static int GetMinCoord() { return s_minCoord; }
    static void SetMinCoord(int value) { s_minCoord = value; }
    static int GetMaxCoord() { return s_maxCoord; }
    static void SetMaxCoord(int value) { s_maxCoord = value; }
    // Logical pixels per inch of the screen, x and y.
    static const POINT* GetScreenResolution() { return &s_screenRes; }
    static void SetScreenResolution(int x, int y)
    {
        s_screenRes.x = x;
        s_screenRes.y = y;
    }
    static BOOL GetBackup() { return s_backup; }
    static void SetBackup(BOOL value) { s_backup = value ? 1 : 0; }
    static BOOL GetPartialSel() { return s_partialSel; }
    static void SetPartialSel(BOOL value) { s_partialSel = value ? 1 : 0; }
    static int GetAperture() { return s_aperture; }
    static void SetAperture(int value) { s_aperture = value; }
    static int GetHandleSize() { return s_handleSize; }
    static void SetHandleSize(int value) { s_handleSize = value; }
    static int GetMaxVertexCount() { return s_maxVertexCount; }
    static void SetMaxVertexCount(int value) { s_maxVertexCount = value; }
    static WORD GetStateFlags() { return s_stateFlags; }
    static void SetStateFlags(WORD flags) { s_stateFlags = flags; }
    static BOOL GetRulerOrgAtTopLeft() { return s_rulerOrgAtTopLeft; }
    static void SetRulerOrgAtTopLeft(BOOL value) { s_rulerOrgAtTopLeft = value ? 1 : 0; }

    // The family of the running system, from its version.
    static WORD DetectPlatform();
    // Platform first, then LogPerInch from section "Orrelin" of the INI file, the coordinate and
    // vertex limits that follow from both, the screen resolution and the "4\Settings" values.
    static void LoadStartupValues(WORD platform, LPCSTR iniPath);
    // Writes "Backup" and "PartialSel" back to "4\Settings".
    static void SaveShutdownValues();

private:
    inline static WORD s_platform;
    inline static int s_logPerInch;
    inline static int s_minCoord;
    inline static int s_maxCoord;
    inline static POINT s_screenRes;
    inline static BYTE s_backup;
    inline static BYTE s_partialSel;
    inline static int s_aperture;
    inline static int s_handleSize;
    inline static int s_maxVertexCount;
    inline static WORD s_stateFlags;
    inline static BYTE s_rulerOrgAtTopLeft;
};

// Truncates toward zero inside the logical coordinate limits; NaN gives the maximum.
inline int ClampToCoordLimits(double value)
{
    if (value < CAppSettings::GetMinCoord())
        return CAppSettings::GetMinCoord();
    if (!(value <= CAppSettings::GetMaxCoord()))
        return CAppSettings::GetMaxCoord();
    return (int)value;
}
