/*
 * Holds the library-wide settings and palettes in one object that the getters and setters reach
 * through State(). InitZvComLib empties it, then loads the colour, fill and line tables from the
 * files the ini names, each table falling back to its built-in entries on its own. The palette
 * getters return references into that object, so the next InitZvComLib or ExitZvComLib changes
 * what a holder sees.
 */
#include "ZvComLib.h"
#include "ColorTable.h"
#include "FillPatternTable.h"
#include "LineStyleTable.h"
#include <cstring>
#include <string>
#include <vector>

namespace zvc {

namespace {
struct LibraryState {
    const tagIMAFNTAB* imaging = nullptr;
    int logPerInch = 1000;
    int pageUnits = 1;
    HPALETTE palette = nullptr;
    CLineStyleTable lineStyles;
    CFillPatternTable fillPatterns;
    std::vector<PaletteFault> faults;
};

LibraryState& State()
{
    // Built on the first call, so the state is ready even for a caller running during static
    // initialisation.
    static LibraryState state;
    return state;
}

std::string PaletteFile(const char* iniPath, const char* key, const char* defaultName)
{
    char name[MAX_PATH];
    GetPrivateProfileStringA("Palettes", key, defaultName, name, sizeof(name), iniPath);
    // A rooted name or one with a drive letter is used as it is; others go behind the ini's
    // folder: "D:\app\Attrib.ini" and "zvpat.pal" give "D:\app\zvpat.pal".
    if (name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':'))
        return name;
    const char* slash = iniPath;
    for (const char* p = iniPath; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            slash = p + 1;
    return std::string(iniPath, slash - iniPath) + name;
}

// A palette file that cannot be read or is damaged leaves its table at the built-in entries.
template <class Table>
void CheckedLoad(Table& table, const std::string& path)
{
    std::string fault;
    if (table.LoadPalette(path.c_str(), &fault))
        return;
    table.LoadBuiltIn();
    State().faults.push_back({path, fault});
}
}  // namespace

BOOL InitZvComLib(const tagIMAFNTAB* imaging, const char* attribIniPath, void*, void*)
{
    ExitZvComLib();
    // GetPrivateProfileStringA returns its defaults for a missing file without an error, so the
    // ini is checked here.
    DWORD attributes = GetFileAttributesA(attribIniPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    LibraryState& s = State();
    CheckedLoad(GetGlobalColorTable(), PaletteFile(attribIniPath, "Colors", "zvcolor.pal"));
    CheckedLoad(s.fillPatterns, PaletteFile(attribIniPath, "Patterns", "zvpat.pal"));
    CheckedLoad(s.lineStyles, PaletteFile(attribIniPath, "Lines", "zvline.pal"));
    s.imaging = imaging;
    return TRUE;
}

void ExitZvComLib()
{
    // The units per inch and page units keep their values; the palette handle is forgotten, not
    // deleted.
    LibraryState& s = State();
    GetGlobalColorTable().RemoveAll();
    s.lineStyles.RemoveAll();
    s.fillPatterns.RemoveAll();
    s.faults.clear();
    s.imaging = nullptr;
    s.palette = nullptr;
}

void SetLogPerInch(int logPerInch)
{
    State().logPerInch = logPerInch;
}

int GetLogPerInch()
{
    return State().logPerInch;
}

void SetPageUnits(int units)
{
    State().pageUnits = units;
}

int GetPageUnits()
{
    return State().pageUnits;
}

void SetPalette(HPALETTE palette)
{
    State().palette = palette;
}

HPALETTE GetPalette()
{
    return State().palette;
}

const tagIMAFNTAB* GetImagingFunctions()
{
    return State().imaging;
}

const CLineStyleTable& GetLineStylePalette()
{
    return State().lineStyles;
}

const CFillPatternTable& GetFillPatternPalette()
{
    return State().fillPatterns;
}

const std::vector<PaletteFault>& GetPaletteFaults()
{
    return State().faults;
}

}  // namespace zvc
