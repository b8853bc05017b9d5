// The in-process import library of the engine's formats.
#include "WksBuiltInFilters.h"
#include "WksLibraryModules.h"
#include "WksLibraryState.h"
#include "WksOptions.h"
#include "WksStartup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const DWORD kSampleSize = 4096;

// The first bytes of the file and its size; FALSE when it cannot be read.
BOOL ReadSample(const char* path, std::vector<unsigned char>& sample, DWORD& fileSize)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD high = 0;
    fileSize = GetFileSize(file, &high);
    // The low half alone would make a file of 4 GB plus 100 bytes look 100 bytes long and fail the
    // length test in IsDbase.
    if (high)
        fileSize = 0xFFFFFFFF;
    sample.resize(kSampleSize);
    DWORD read = 0;
    BOOL ok = ReadFile(file, sample.data(), kSampleSize, &read, NULL);
    CloseHandle(file);
    // Cut to the bytes really read, so the tests can rely on the size. An empty file still counts
    // as read and leaves an empty sample.
    sample.resize(read);
    return ok;
}

// Judges the sample only, not the rest of the file. Bytes from 128 up pass, so text in any
// single-byte code page is accepted, whereas UTF-16 text with Latin letters fails on its zero
// bytes.
bool IsText(const std::vector<unsigned char>& s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s)
        if (c == 0 || (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A))
            return false;
    return true;
}

bool IsSylk(const std::vector<unsigned char>& s) { return s.size() >= 3 && memcmp(s.data(), "ID;", 3) == 0; }

// Delimited text that is not SYLK, whose records are ";"-separated too.
bool HasDelimiter(const std::vector<unsigned char>& s)
{
    if (IsSylk(s))
        return false;
    for (unsigned char c : s)
        if (c == ',' || c == '\t' || c == ';')
            return true;
    return false;
}

// Low byte first, so 06 04 gives 0x0406. There is no bounds check; callers make sure that at + 1
// lies inside the sample.
unsigned U16(const std::vector<unsigned char>& s, size_t at) { return s[at] | (s[at + 1] << 8); }

bool IsLotus(const std::vector<unsigned char>& s)
{
    // The size test comes first because the words up to offset 5 are read after it. The bytes 00
    // 00 02 00 06 04 pass: type 0, length 2, version 0x0406.
    if (s.size() < 6 || U16(s, 0) != 0 || U16(s, 2) < 2)
        return false;
    unsigned version = U16(s, 4);
    return version == 0x0404 || version == 0x0405 || version == 0x0406;
}

bool IsDbase(const std::vector<unsigned char>& s, DWORD fileSize)
{
    if (s.size() < 32)
        return false;
    unsigned char v = s[0];
    if (v != 0x02 && v != 0x03 && v != 0x30 && v != 0x31 && v != 0x83 && v != 0x8B && v != 0xF5)
        return false;
    // The top byte is cast before the shift, since shifting it by 24 as an int could reach the
    // sign bit.
    uint32_t records = s[4] | (s[5] << 8) | (s[6] << 16) | ((uint32_t)s[7] << 24);
    unsigned header = U16(s, 8), length = U16(s, 10);
    if (header < 33 || length < 1 || s[2] < 1 || s[2] > 12 || s[3] < 1 || s[3] > 31)
        return false;
    // The records must fit in the file, with one byte of slack: a header of 97 and 10 records of
    // 50 need 597 bytes, so 596 is still enough. The 64-bit product keeps a large record count
    // from wrapping.
    return (uint64_t)header + (uint64_t)records * length <= (uint64_t)fileSize + 1;
}

// Takes the place of a missing record callback, so ReadWorkbookSheets can call one
// unconditionally.
int WINAPI NoRecords(const void*, void*) { return 1; }

// Asks the engine for the workbook's sheets on a grid of its own and reports one sheet record.
int ReadWorkbookSheets(const WsiRequest* request, const std::string& options)
{
    const WksLibraryState& s = WksLibrary();
    if (!s.engine)
        return 0;
    HWND grid = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL, NULL, s.instance, NULL);
    if (!grid)
        return 0;
    WksReadRequest* read = new WksReadRequest();
    read->path = request->path;
    read->format = WKS_FORMAT_WORKBOOK;
    // The request was zeroed on creation and the copy stops one byte short, so the text stays
    // terminated even when cut.
    strncpy(read->options, options.c_str(), sizeof read->options - 1);
    int ok = s.engine->readFile(grid, read);
    // The grid is needed only for the read; the sheet name and count are kept in the request,
    // which is freed after the record has been reported.
    DestroyWindow(grid);
    int answer = 0;
    if (ok) {
        WsiSheetRecord record = {};
        record.type = WSI_RECORD_SHEET;
        record.flags = read->sheetCount > 1 ? WSI_SHEET_SEVERAL : 0;
        strncpy(record.name, read->sheetName, sizeof record.name - 1);
        WSIRECORDPROC proc = request->block && request->block->recordProc ? request->block->recordProc : NoRecords;
        proc(&record, request->callerData);
        answer = 1;
    }
    delete read;
    return answer;
}

int g_instance;

// The address serves only as a non-null token shared by all callers, which is why Stop has nothing
// to free.
WSIINSTANCE WINAPI Start(const WsiStartRecord* caller) { return caller ? &g_instance : nullptr; }
void WINAPI Stop(WSIINSTANCE) {}

int WINAPI Run(WSIINSTANCE, const WsiRequest* request)
{
    if (!request || !request->path)
        return 0;
    const char* options = request->options ? request->options : "";
    char value[16] = "";
    // A missing format option gives 0.
    int format = GetOptionValue(options, WSI_OPTION_FORMAT, value, sizeof value) ? atoi(value) : 0;
    if (request->kind == WSI_REQUEST_TEST)
        return TestBuiltInFormat(format, request->path);
    // Only a workbook is opened here, to report its sheets; a read request for another format
    // succeeds without touching the file.
    if (request->kind == WSI_REQUEST_READ)
        return format == WKS_FORMAT_WORKBOOK ? ReadWorkbookSheets(request, options) : 1;
    return 0;
}

int WINAPI ImportInfo(const WsiInfo* info, WsiFunctionBlock* block)
{
    // A refused version leaves the block untouched.
    if (!info || !block || info->version < 1 || info->version > WSI_VERSION)
        return 0;
    block->start = Start;
    block->stop = Stop;
    block->run = Run;
    return 1;
}

FARPROC ImportExport(const char* name) { return strcmp(name, "WSI_INFO") == 0 ? (FARPROC)ImportInfo : nullptr; }
// The engine writes its own formats; the export library has nothing to call.
FARPROC NoExport(const char*) { return nullptr; }

} // namespace

void RegisterEngineFilterLibraries()
{
    RegisterInProcessLibrary(WKS_ENGINE_IMPORT_LIBRARY, ImportExport);
    RegisterInProcessLibrary(WKS_ENGINE_EXPORT_LIBRARY, NoExport);
}

// The formats overlap, so a file can get a yes for more than one: "a;b" passes as delimited and as
// text, while a file starting with "ID;" can pass as text and as SYLK but never as delimited. An
// unknown format gets a no, but a file that cannot be read gets the read error whatever the
// format.
int TestBuiltInFormat(int format, const char* path)
{
    std::vector<unsigned char> s;
    DWORD size = 0;
    if (!ReadSample(path, s, size))
        return WSI_ANSWER_READ_ERROR;
    bool yes = false;
    switch (format) {
    case WKS_FORMAT_DELIMITED: yes = IsText(s) && HasDelimiter(s); break;
    case WKS_FORMAT_TEXT: yes = IsText(s); break;
    case WKS_FORMAT_SYLK: yes = IsSylk(s); break;
    case WKS_FORMAT_WORKBOOK: yes = s.size() >= 8 && memcmp(s.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0; break;
    case WKS_FORMAT_LOTUS: yes = IsLotus(s); break;
    case WKS_FORMAT_DBASE: yes = IsDbase(s, size); break;
    default: break;
    }
    return yes ? WSI_ANSWER_YES : WSI_ANSWER_NO;
}
