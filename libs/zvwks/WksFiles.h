// File formats of the engine: the format list, option strings, and the readers and writers of
// each format. Readers keep what they read before a failure and name it with an engine code.
#pragma once

#include "WksSheetData.h"

#include <string>
#include <vector>

// What a reader or writer works with.
struct WksIoContext {
    WksSheetData& data;
    HWND window;                 // notices go to it
    std::string options;
    ZVPROGRESS* progress;        // may be NULL
    int error = WKSERR_NONE;
    DWORD systemError = 0;       // the system's error code of a failed open, write or close
    int rows = 0, columns = 0;   // extent read
    int32_t sheetCount = 0;      // workbooks: sheets found
    std::string sheetName;       // workbooks: the sheet read

    WksIoContext(WksSheetData& d, HWND w, const char* opts, ZVPROGRESS* p)
        : data(d), window(w), options(opts ? opts : ""), progress(p) {}
    // FALSE (error 8) once the user cancelled.
    bool Progress(double fraction);
    bool Fail(int code) { if (error == WKSERR_NONE) error = code; return false; }
    // Fails with the error of the system call that just failed.
    bool FailSystem(int code, DWORD system = GetLastError())
    {
        if (systemError == 0)
            systemError = system;
        return Fail(code);
    }
    // Notes a cell read at (row, column) for the extent.
    void Extend(int row, int column)
    {
        if (row + 1 > rows) rows = row + 1;
        if (column + 1 > columns) columns = column + 1;
    }
};

// Texts equal without regard to ASCII case.
bool WksEqualNoCase(const char* a, const char* b);

// ---- Options ("key=value;key=value", keys without regard to case) ----
bool WksOption(const std::string& options, const char* key, std::string& value);
int WksOptionInt(const std::string& options, const char* key, int fallback);

// ---- Format list ----
bool WksFormatDescription(int id, WksFormatInfo& info);
int WksFormatIdList(int* array);
int WksRegisterFilterFormat(const WksFilterRecord& record);
void WksResetFilterFormats();

// ---- Whole files ----
bool WksReadFile(WksIoContext& io, const char* path, int format, uint32_t firstRow, uint32_t firstColumn);
bool WksWriteFile(WksIoContext& io, const char* path, int format, int r1, int c1, int r2, int c2);
// Clipboard byte forms of formats 1, 2 and 13.
bool WksReadBytes(WksIoContext& io, const char* bytes, size_t size, int format, int firstRow, int firstColumn);
bool WksWriteBytes(WksIoContext& io, std::string& out, int format, int r1, int c1, int r2, int c2);

// ---- Each format ----
bool WksReadDelimited(WksIoContext& io, const char* bytes, size_t size, bool plainText, int row0, int col0);
bool WksWriteDelimited(WksIoContext& io, std::string& out, bool plainText, int r1, int c1, int r2, int c2);
bool WksReadSylk(WksIoContext& io, const char* bytes, size_t size, int row0, int col0);
bool WksWriteSylk(WksIoContext& io, std::string& out, int r1, int c1, int r2, int c2);
bool WksReadDbf(WksIoContext& io, const char* path);
bool WksWriteDbf(WksIoContext& io, const char* path, int r1, int c1, int r2, int c2);
bool WksReadXls(WksIoContext& io, const char* path);
bool WksWriteBiff8(WksIoContext& io, const char* path, int r1, int c1, int r2, int c2);
bool WksReadLotus(WksIoContext& io, const char* bytes, size_t size);

// A whole file into memory; FALSE with the engine code in io.
bool WksLoadFileBytes(WksIoContext& io, const char* path, std::vector<char>& bytes);
bool WksSaveFileBytes(WksIoContext& io, const char* path, const std::string& bytes);
// The Unix path of a Win32 path, for libraries that open files themselves.
bool WksUnixPath(const char* path, std::string& unixPath);
