// The format list, option strings, file loading and the dispatch to each format.
#include "WksFiles.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Describes the file formats, reads key=value option strings, moves whole files between disk and
// memory, and routes each read or write to the code for its format. Built-in formats sit in a
// constant table. Filter formats are added at run time to a shared list, and their ids follow from
// their position in it. WksReadFile and WksWriteFile choose by format id: some formats go through
// a byte buffer, while dBase and workbook code gets the path itself. Failures are recorded in the
// WksIoContext, which keeps the first error code, and come back as false.
struct BuiltInFormat {
    int id;
    const char* name;
    const char* extension;
    bool readable, writable;
    // These two end up in importEntry and exportEntry of the description; an empty string leaves
    // the entry blank.
    const char* clipboardIn;
    const char* clipboardOut;
};

// The engine's own formats name the library names a filter entry without libraries gets, so
// the front end serves them in the program without loading a file.
const char kEngineImportLibrary[] = "WSIDAT32.DLL";
const char kEngineExportLibrary[] = "WSWDAT.DLL";

// The order here is the order WksFormatIdList reports, ahead of the registered filters.
const BuiltInFormat kFormats[] = {
    { WKS_FORMAT_DELIMITED, "Delimited Text", "csv", true, true, "", "" },
    { WKS_FORMAT_SYLK, "SYLK", "slk", true, true, "Sylk", "Sylk" },
    { WKS_FORMAT_WORKBOOK, "Excel Workbook", "xls", true, true, "", "" },
    { WKS_FORMAT_LOTUS, "Lotus 1-2-3", "wk1", true, false, "", "" },
    { WKS_FORMAT_DBASE, "dBase", "dbf", true, true, "", "" },
    { WKS_FORMAT_TEXT, "Text", "txt", true, true, "Text", "Text" },
};

// A format registered at run time. The options are copied into strings, so the record's pointers
// need not outlive the registering call.
struct FilterFormat {
    int id;
    WksFormatInfo info;
    std::string importOptions, exportOptions;
};
// Grows only at the end until WksResetFilterFormats empties it, which keeps the ids handed out
// distinct.
std::vector<FilterFormat> g_filters;

const BuiltInFormat* BuiltIn(int id)
{
    for (const auto& f : kFormats)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Cuts the text to size - 1 characters and always terminates it; a null text gives an empty field.
// The size must be at least 1.
void CopyField(char* field, size_t size, const char* text)
{
    strncpy(field, text ? text : "", size - 1);
    field[size - 1] = 0;
}

// The first text is given by length and needs no terminator, so WksOption can compare a key in the
// middle of its option string.
bool EqualNoCase(const char* a, size_t n, const char* b)
{
    if (strlen(b) != n)
        return false;
    // The casts matter: tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i]))
            return false;
    return true;
}

} // namespace

bool WksEqualNoCase(const char* a, const char* b) { return EqualNoCase(a, strlen(a), b); }

// Returns true to go on, also when there is nobody to report to. A cancel is recorded through
// Fail, so the reader or writer only has to return false.
bool WksIoContext::Progress(double fraction)
{
    if (!progress || !g_wksNotify)
        return true;
    progress->kind = ZVPROGRESS_ADVANCE;
    progress->fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    // The receiver can cancel in two ways: by returning 1 or by setting the cancel flag in the
    // structure.
    if (g_wksNotify(window, WKSN_PROGRESS, progress) == 1 || progress->cancel)
        return Fail(WKSERR_CANCELLED);
    return true;
}

// ---- Options -----------------------------------------------------------------------------

bool WksOption(const std::string& options, const char* key, std::string& value)
{
    size_t pos = 0, n = options.size();
    // Walks the segments between semicolons. With "skip; Sep =,;x=1" and key "sep", the first
    // segment has no "=" and is passed over, the second has its key trimmed to "Sep" and gives
    // ",". The first match wins, and blanks in the value are kept. Without a match the value is
    // left untouched.
    while (pos <= n) {
        size_t end = options.find(';', pos);
        if (end == std::string::npos)
            end = n;
        size_t eq = options.find('=', pos);
        // An "=" beyond the segment's end belongs to a later option.
        if (eq != std::string::npos && eq < end) {
            size_t k = pos;
            while (k < eq && options[k] == ' ')
                k++;
            size_t ke = eq;
            while (ke > k && options[ke - 1] == ' ')
                ke--;
            if (EqualNoCase(options.data() + k, ke - k, key)) {
                value = options.substr(eq + 1, end - eq - 1);
                return true;
            }
        }
        pos = end + 1;
    }
    return false;
}

// Reads the leading decimal number, so "12abc" gives 12. A missing key or a value without digits
// gives the fallback.
int WksOptionInt(const std::string& options, const char* key, int fallback)
{
    std::string v;
    if (!WksOption(options, key, v))
        return fallback;
    char* end;
    long n = strtol(v.c_str(), &end, 10);
    if (end == v.c_str() || n < INT_MIN || n > INT_MAX)
        return fallback;
    return (int)n;
}

// ---- Format list ---------------------------------------------------------------------------

bool WksFormatDescription(int id, WksFormatInfo& info)
{
    // Cleared first, so an unknown id returns false with an empty description, and a format that
    // cannot be read or written keeps that library field empty.
    memset(&info, 0, sizeof info);
    if (const BuiltInFormat* f = BuiltIn(id)) {
        CopyField(info.name, sizeof info.name, f->name);
        CopyField(info.extension, sizeof info.extension, f->extension);
        if (f->readable)
            CopyField(info.importLibrary, sizeof info.importLibrary, kEngineImportLibrary);
        if (f->writable)
            CopyField(info.exportLibrary, sizeof info.exportLibrary, kEngineExportLibrary);
        CopyField(info.importEntry, sizeof info.importEntry, f->clipboardIn);
        CopyField(info.exportEntry, sizeof info.exportEntry, f->clipboardOut);
        return true;
    }
    for (const auto& f : g_filters)
        if (f.id == id) {
            info = f.info;
            return true;
        }
    return false;
}

// A null array only counts, so a caller can ask for the size first and pass an array of that many
// ints next.
int WksFormatIdList(int* array)
{
    int n = 0;
    for (const auto& f : kFormats) {
        if (array)
            array[n] = f.id;
        n++;
    }
    for (const auto& f : g_filters) {
        if (array)
            array[n] = f.id;
        n++;
    }
    return n;
}

// Returns the format's id, or -1 when the name is empty or has no terminator within its field. The
// other text fields are cut to fit instead of being refused.
int WksRegisterFilterFormat(const WksFilterRecord& record)
{
    if (record.info.name[0] == 0 || memchr(record.info.name, 0, sizeof record.info.name) == nullptr)
        return -1;
    WksFormatInfo info = record.info;
    // Every text field ends inside its room.
    info.name[sizeof info.name - 1] = 0;
    info.extension[sizeof info.extension - 1] = 0;
    info.importLibrary[sizeof info.importLibrary - 1] = 0;
    info.importEntry[sizeof info.importEntry - 1] = 0;
    info.exportLibrary[sizeof info.exportLibrary - 1] = 0;
    info.exportEntry[sizeof info.exportEntry - 1] = 0;
    // A name already registered, compared without regard to case, keeps its id and takes the new
    // details, so ids held by callers stay valid.
    for (auto& f : g_filters)
        if (WksEqualNoCase(f.info.name, info.name)) {
            f.info = info;
            f.importOptions = record.importOptions ? record.importOptions : "";
            f.exportOptions = record.exportOptions ? record.exportOptions : "";
            return f.id;
        }
    FilterFormat f;
    // The id is the first filter id plus the position: the third filter registered gets
    // WKS_FORMAT_FIRST_FILTER + 2.
    f.id = WKS_FORMAT_FIRST_FILTER + (int)g_filters.size();
    f.info = info;
    f.importOptions = record.importOptions ? record.importOptions : "";
    f.exportOptions = record.exportOptions ? record.exportOptions : "";
    g_filters.push_back(f);
    return f.id;
}

// Numbering starts over afterwards, so ids from before the reset must not be used again.
void WksResetFilterFormats() { g_filters.clear(); }

// ---- Files ---------------------------------------------------------------------------------

namespace {
const DWORD kMaxFileBytes = 0x40000000;   // 1 GiB
}

bool WksLoadFileBytes(WksIoContext& io, const char* path, std::vector<char>& bytes)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return io.Fail(WKSERR_OPEN);
    DWORD high = 0, size = GetFileSize(file, &high);
    // INVALID_FILE_SIZE can also be the low half of a real size; only the last error tells the two
    // apart.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        CloseHandle(file);
        return io.Fail(WKSERR_READ);
    }
    // A nonzero high half means 4 GiB or more. A file of exactly kMaxFileBytes still passes.
    if (high != 0 || size > kMaxFileBytes) {
        CloseHandle(file);
        return io.Fail(WKSERR_TOO_LARGE);
    }
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        CloseHandle(file);
        return io.Fail(WKSERR_MEMORY);
    }
    DWORD done = 0;
    // An empty file skips the read and succeeds with an empty buffer.
    BOOL ok = size == 0 || ReadFile(file, bytes.data(), size, &done, NULL);
    CloseHandle(file);
    // Fewer bytes than the measured size count as a failed read.
    if (!ok || done != size)
        return io.Fail(WKSERR_READ);
    return true;
}

bool WksSaveFileBytes(WksIoContext& io, const char* path, const std::string& bytes)
{
    // CREATE_ALWAYS empties an existing file at once, and a share mode of 0 keeps others from
    // opening it during the write.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return io.FailSystem(WKSERR_OPEN);
    DWORD done = 0, failure = 0;
    // The error is taken before CloseHandle can change it. A short write that left no error code
    // is reported as a full disk.
    if (!bytes.empty() && (!WriteFile(file, bytes.data(), (DWORD)bytes.size(), &done, NULL) || done != bytes.size()))
        failure = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
    // Closing can fail too, but an earlier write error takes precedence.
    if (!CloseHandle(file) && failure == 0)
        failure = GetLastError();
    if (failure != 0)
        return io.FailSystem(WKSERR_WRITE, failure);
    return true;
}

extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

bool WksUnixPath(const char* path, std::string& unixPath)
{
    WCHAR wide[MAX_PATH];
    // The length -1 converts the terminator as well; a path that does not fit in MAX_PATH
    // characters makes the call return 0.
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH))
        return false;
    char* name = wine_get_unix_file_name(wide);
    if (!name)
        return false;
    unixPath = name;
    // Wine allocates the name on the process heap, so it is copied and then released there.
    HeapFree(GetProcessHeap(), 0, name);
    return true;
}

// Handles only the formats that can be read from plain bytes; any other id fails with
// WKSERR_FORMAT, Lotus included, which WksReadFile serves itself.
bool WksReadBytes(WksIoContext& io, const char* bytes, size_t size, int format, int row0, int col0)
{
    switch (format) {
    case WKS_FORMAT_DELIMITED:
        return WksReadDelimited(io, bytes, size, false, row0, col0);
    case WKS_FORMAT_TEXT:
        return WksReadDelimited(io, bytes, size, true, row0, col0);
    case WKS_FORMAT_SYLK:
        return WksReadSylk(io, bytes, size, row0, col0);
    default:
        return io.Fail(WKSERR_FORMAT);
    }
}

bool WksWriteBytes(WksIoContext& io, std::string& out, int format, int r1, int c1, int r2, int c2)
{
    switch (format) {
    case WKS_FORMAT_DELIMITED:
        return WksWriteDelimited(io, out, false, r1, c1, r2, c2);
    case WKS_FORMAT_TEXT:
        return WksWriteDelimited(io, out, true, r1, c1, r2, c2);
    case WKS_FORMAT_SYLK:
        return WksWriteSylk(io, out, r1, c1, r2, c2);
    default:
        return io.Fail(WKSERR_FORMAT);
    }
}

bool WksReadFile(WksIoContext& io, const char* path, int format, uint32_t firstRow, uint32_t firstColumn)
{
    // Checked while still unsigned, so the casts to int below cannot produce a negative position.
    if (!path || firstRow > WKS_LAST_ROW || firstColumn > WKS_LAST_COLUMN)
        return io.Fail(WKSERR_ARGUMENT);
    switch (format) {
    case WKS_FORMAT_DBASE:
        // The dBase, workbook and Lotus readers are not given the start position; it applies to
        // the delimited, text and SYLK formats.
        return WksReadDbf(io, path);
    case WKS_FORMAT_WORKBOOK:
        return WksReadXls(io, path);
    case WKS_FORMAT_DELIMITED:
    case WKS_FORMAT_TEXT:
    case WKS_FORMAT_SYLK:
    case WKS_FORMAT_LOTUS: {
        std::vector<char> bytes;
        if (!WksLoadFileBytes(io, path, bytes))
            return false;
        if (format == WKS_FORMAT_LOTUS)
            return WksReadLotus(io, bytes.data(), bytes.size());
        return WksReadBytes(io, bytes.data(), bytes.size(), format, (int)firstRow, (int)firstColumn);
    }
    default:
        return io.Fail(WKSERR_FORMAT);
    }
}

// Builds the text formats fully in memory before the file is opened, so a failure while formatting
// leaves an existing file as it was. Lotus has no writer and falls to the format error, as do
// registered filters.
bool WksWriteFile(WksIoContext& io, const char* path, int format, int r1, int c1, int r2, int c2)
{
    if (!path)
        return io.Fail(WKSERR_ARGUMENT);
    switch (format) {
    case WKS_FORMAT_DBASE:
        return WksWriteDbf(io, path, r1, c1, r2, c2);
    case WKS_FORMAT_WORKBOOK:
        return WksWriteBiff8(io, path, r1, c1, r2, c2);
    case WKS_FORMAT_DELIMITED:
    case WKS_FORMAT_TEXT:
    case WKS_FORMAT_SYLK: {
        std::string out;
        try {
            if (!WksWriteBytes(io, out, format, r1, c1, r2, c2))
                return false;
        } catch (const std::bad_alloc&) {
            return io.Fail(WKSERR_MEMORY);
        }
        return WksSaveFileBytes(io, path, out);
    }
    default:
        return io.Fail(WKSERR_FORMAT);
    }
}
