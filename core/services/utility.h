// Shared helpers: rounding to page coordinates, angles, numbers, strings, parsing, files,
// registry preferences, input emulation and the shell links of the Help menu.
#pragma once

#include <windows.h>

#include "AppSettings.h"

class CString;

// Rounds half away from zero, then clamps to the logical coordinate limits.
inline int RoundToCoord(double v)
{
    return ClampToCoordLimits(v >= 0 ? v + 0.5 : v - 0.5);
}

inline double DegreesToRadians(double degrees)
{
    return degrees * 3.141592653589793 / 180;
}

// Input emulation in interactive loops: the space bar is the left button, the arrow keys move
// the cursor with a step growing by one pixel per repeat.
void KeyboardMouseHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a mouse message at the cursor: client coordinates over the client area, otherwise the
// non-client twin with the hit-test code and screen coordinates.
void PostMouseMessage(HWND window, UINT message);

// Numbers.
// Truncation toward zero, saturated to the int range; NaN gives INT_MIN.
int DoubleToIntSaturated(double x);
int MidpointInt(int a, int b);
inline double Midpoint(double a, double b) { return (a + b) / 2; }
// The next value above x with the given number of significant digits: 1234 -> 1300 (2 digits).
double NextNiceValue(double x, int digits);
double RoundHalfAway(double x);
double RoundToSignificant(double x, int digits);
double FloorToSignificant(double x, int digits);
int RoundToMultipleInt(int value, int step);
double RoundToMultiple(double x, double step);
// The smallest multiple of step not below x; a step of 0 is an internal error (x returned).
double CeilToMultiple(double x, double step);
// The largest multiple of step not above x; a step of 0 is an internal error (x returned).
double FloorToMultiple(double x, double step);

// Drawing.
// Dotted inverting outline of the rectangle; drawing it twice removes it.
void DrawXorPolyline(HDC dc, const RECT* rect);
void SetUnitMapping(HDC dc);
void GrowRectByOnePixel(HDC dc, RECT* rect);
void ShrinkRectByOnePixel(HDC dc, RECT* rect);

// Strings.
// The string table's Win32 formats on this platform: "%ld" and its kin take a 32-bit value
// and the far prefix of "%Fs" is dropped. Copies format into out (size bytes).
void AdaptWin32Format(LPCSTR format, char* out, size_t size);
// Loads the string (up to 256 characters) and formats it into destination (size bytes);
// the length, 0 when the string does not exist.
int FormatStringId(char* destination, int size, UINT id, ...);
// The string in a static buffer of 200 characters, empty when missing; the next call reuses it.
LPCSTR LoadStringStatic(UINT id);
// Copies at most size - 1 characters and always terminates; size 0 copies nothing.
void StrCopyBounded(char* destination, LPCSTR source, size_t size);
void TrimString(CString& text);
// Trims b in place (leading blanks and tabs, then trailing ones except its first character)
// and compares a with it without case.
int CompareTrimmed(LPCSTR a, char* b);
CString EscapeRtfText(LPCSTR text);
// The text followed by two NUL characters.
void MakeDoubleNullString(LPCSTR text, CString& out);
// Commas outside double quotes become blanks. The length, or the terminating NUL.
int BlankUnquotedCommas(CString& text);
char* BlankUnquotedCommas(char* text);
// Trailing spaces go; leading blanks and tabs are moved out. The new end when the text was
// moved, else the text itself.
char* TrimBlanks(char* text);
// Replaces %0..%9 by arguments[0..9] into out (outSize bytes); the terminating NUL of out.
char* SubstituteArguments(LPCSTR pattern, const char* const arguments[10], char* out, size_t outSize);

// Parsing.
BOOL IsNumericText(LPCSTR text);
// One blank- or comma-separated token, or a double-quoted one with "" for a quote. At most
// size - 1 characters are stored; white space and one comma after it are skipped.
BOOL ParseStringToken(LPCSTR text, char* buffer, size_t size, LPCSTR* next);
// One decimal number token; FALSE when there is none or it runs to 99 characters or more.
BOOL ParseNumberToken(LPCSTR text, double* out, LPCSTR* next);

// Files.
LPCSTR GetFileNamePart(LPCSTR path);
LPSTR GetFileNamePart(LPSTR path);
// The last "." of the file-name part, or NULL.
LPCSTR GetExtensionPart(LPCSTR path);
// Whether the file's extension is the given one (with its dot), or one of the patterns of a list
// such as "*.dat;*.csv"; file names on this system ignore case, and so do these.
BOOL HasFileExtension(LPCSTR path, LPCSTR extension);
BOOL HasFileExtensionIn(LPCSTR path, LPCSTR patterns);
// Appends the extension (with its dot) when there is none; with replace, substitutes it.
// ChangeExtension keeps the path within size bytes and returns FALSE when it would not fit.
BOOL ChangeExtension(char* path, size_t size, LPCSTR extension, BOOL replace);
void ForceExtension(CString& path, LPCSTR extension, BOOL replace);
BOOL LocateProgramFile(LPCSTR name, char* buffer, int size);
BOOL LocateProgramFileStr(LPCSTR name, CString& path);
// Moves an existing file to its ".bak" name; TRUE also when there is no file.
BOOL MakeBackupFile(LPCSTR path);
BOOL WriteExact(HANDLE file, const void* data, DWORD count);
BOOL ReadExact(HANDLE file, void* buffer, DWORD count);
BOOL LoadTextFileIntoWindow(HWND window, LPCSTR path);
BOOL SaveWindowTextToFile(HWND window, LPCSTR path);
HGLOBAL DuplicateGlobalMemory(HGLOBAL memory);
// Asks before an existing file is replaced; FALSE for Cancel.
BOOL ConfirmReplaceFile(LPCSTR path);
BOOL CanWriteFile(LPCSTR path);
BOOL IsSamePath(LPCSTR a, LPCSTR b);
// Removes the current directory from the front of the path; FALSE when it is not there.
BOOL MakeRelativeToCurrentDir(char* path);

// Registry: "HKEY_LOCAL_MACHINE\..." or "HKEY_CURRENT_USER\..." up to the value name; the
// length of the string read, 0 on failure.
int ReadRegistryPathValue(LPCSTR fullPath, char* buffer, int size);

// Menus.
int FindMenuItemByText(HMENU menu, LPCSTR text);

// Sound: count default beeps at the interval, replacing a running series.
void BeepRepeatedly(UINT interval, int count);

// Help menu links.
// Opens an "http://", "https://" or "mailto:" address, or an existing document of a known type;
// -1 for anything else.
INT_PTR OpenUrlOrFile(HWND owner, LPCSTR target);
INT_PTR OpenMailLink(LPCSTR target);
CString BuildSupportMailText();
