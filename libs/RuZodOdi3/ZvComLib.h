// Start-up, shut-down and library-wide state of the component library.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct tagIMAFNTAB;

namespace zvc {

class CLineStyleTable;
class CFillPatternTable;

// Reads "Attrib.ini" (full path) and the palette files it names, relative to its folder:
//
//   [Palettes]
//   Colors=zvcolor.pal      the global colour table
//   Patterns=zvpat.pal      fill patterns offered for documents
//   Lines=zvline.pal        line styles offered for documents
//
// A missing key takes the file name shown. A palette file that cannot be read or is damaged
// (a line that is no entry, bytes that are not text, no entry at all) leaves its table at the
// built-in entries, the shipped files' own, and is listed by GetPaletteFaults. FALSE when
// "Attrib.ini" is missing; the library then holds no tables. The two reserved arguments must be
// NULL.
BOOL InitZvComLib(const tagIMAFNTAB* imaging, const char* attribIniPath, void* reserved1, void* reserved2);
void ExitZvComLib();

void SetLogPerInch(int logPerInch);
int GetLogPerInch();
void SetPageUnits(int units);
int GetPageUnits();
void SetPalette(HPALETTE palette);
HPALETTE GetPalette();
const tagIMAFNTAB* GetImagingFunctions();

// The palettes read by InitZvComLib.
const CLineStyleTable& GetLineStylePalette();
const CFillPatternTable& GetFillPatternPalette();

// A palette file the last InitZvComLib could not use, and why.
struct PaletteFault {
    std::string path;
    std::string fault;
};
const std::vector<PaletteFault>& GetPaletteFaults();

}  // namespace zvc
