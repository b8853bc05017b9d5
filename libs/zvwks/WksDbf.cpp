// dBase tables (format 11) through shapelib's DBF functions: field names as row 0, N and F
// fields as numbers, C (and the other kinds) as text, NULL as empty; written with the field each
// column's values need (DbfFieldPlan). Files go through Win32 file functions handed to shapelib
// as its I/O hooks.
#include "WksFiles.h"
#include "WksNumberText.h"

#include "libs/zvdbf/DbfFieldPlan.h"
#include "libs/zvdbf/DbfTable.h"

#include <shapefil.h>

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Shapelib reports problems through its error hook; the current call notes them here, and the
// system's error code of the first failed file call.
bool g_dbfError;
DWORD g_dbfSystemError;
// While a table is written: the file shapelib's table goes to, whatever its extension.
const char* g_dbfWritePath;

void NoteSystemError()
{
    if (g_dbfSystemError == 0)
        g_dbfSystemError = GetLastError();
}

// A file behind the hooks. Writes gather in a buffer of the bytes from pendingAt on: shapelib
// seeks and writes each record (and the end mark after it) on its own, two system calls a record
// without it. The handle's own position is the file's only while nothing is pending.
struct HookFile
{
    HANDLE handle;
    std::vector<char> pending;
    LONGLONG pendingAt = 0;
    LONGLONG position = 0; // where shapelib reads or writes next
};

const size_t kPendingLimit = 1 << 20;

bool SetHandlePosition(HookFile& f, LONGLONG at)
{
    LARGE_INTEGER to;
    to.QuadPart = at;
    return SetFilePointerEx(f.handle, to, NULL, FILE_BEGIN) != 0;
}

// The pending bytes into the file, the handle left at the position; false (noted) on failure.
bool WritePending(HookFile& f)
{
    if (f.pending.empty())
        return true;
    DWORD done = 0;
    const bool ok = SetHandlePosition(f, f.pendingAt) &&
                    WriteFile(f.handle, f.pending.data(), (DWORD)f.pending.size(), &done, NULL) &&
                    done == f.pending.size();
    if (!ok) {
        NoteSystemError();
        if (g_dbfSystemError == 0)
            g_dbfSystemError = ERROR_DISK_FULL;
    }
    f.pending.clear();
    return SetHandlePosition(f, f.position) && ok;
}

SAFile HookOpen(const char* name, const char* access)
{
    bool write = strchr(access, 'w') != nullptr || strchr(access, '+') != nullptr;
    bool create = strchr(access, 'w') != nullptr;
    if (g_dbfWritePath)
        name = g_dbfWritePath; // made, then opened again to be written
    HANDLE h = CreateFileA(name, write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, write ? 0 : FILE_SHARE_READ,
                           NULL, create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        NoteSystemError();
        return nullptr;
    }
    return (SAFile) new HookFile{ h };
}

SAOffset HookRead(void* p, SAOffset size, SAOffset count, SAFile file)
{
    HookFile& f = *(HookFile*)file;
    unsigned long long total = (unsigned long long)size * count;
    if (size == 0 || total > 0x7FFFFFFF || !WritePending(f))
        return 0;
    DWORD done = 0;
    const BOOL read = ReadFile(f.handle, p, (DWORD)total, &done, NULL);
    f.position += done;
    return read ? done / size : 0;
}

SAOffset HookWrite(void* p, SAOffset size, SAOffset count, SAFile file)
{
    HookFile& f = *(HookFile*)file;
    unsigned long long total = (unsigned long long)size * count;
    if (size == 0 || total > 0x7FFFFFFF)
        return 0;
    // Within or just after the pending bytes: into them; elsewhere they go first.
    if (f.pending.empty() || f.position < f.pendingAt || f.position > f.pendingAt + (LONGLONG)f.pending.size()) {
        if (!WritePending(f))
            return 0;
        f.pendingAt = f.position;
    }
    const size_t at = (size_t)(f.position - f.pendingAt);
    if (f.pending.size() < at + total)
        f.pending.resize(at + total);
    memcpy(f.pending.data() + at, p, total);
    f.position += total;
    if (f.pending.size() >= kPendingLimit && !WritePending(f))
        return 0;
    return count;
}

SAOffset HookSeek(SAFile file, SAOffset offset, int whence)
{
    HookFile& f = *(HookFile*)file;
    if (whence == SEEK_SET || whence == SEEK_CUR) {
        const LONGLONG to = (whence == SEEK_SET ? 0 : f.position) + (LONGLONG)offset;
        if (to < 0)
            return (SAOffset)-1;
        f.position = to;
        return f.pending.empty() && !SetHandlePosition(f, to) ? (SAOffset)-1 : 0;
    }
    LARGE_INTEGER by, at = {};
    by.QuadPart = (LONGLONG)offset;
    if (!WritePending(f) || !SetFilePointerEx(f.handle, by, &at, FILE_END))
        return (SAOffset)-1;
    f.position = at.QuadPart;
    return 0;
}

SAOffset HookTell(SAFile file) { return (SAOffset)((HookFile*)file)->position; }

int HookFlush(SAFile file)
{
    HookFile& f = *(HookFile*)file;
    return WritePending(f) && FlushFileBuffers(f.handle) ? 0 : (NoteSystemError(), -1);
}

int HookClose(SAFile file)
{
    HookFile* f = (HookFile*)file;
    const bool written = WritePending(*f);
    const bool closed = CloseHandle(f->handle) != 0;
    if (!closed)
        NoteSystemError();
    delete f;
    return written && closed ? 0 : -1;
}
// A table written takes no code page file beside it: nothing to remove.
int HookRemove(const char* name) { return g_dbfWritePath || DeleteFileA(name) ? 0 : -1; }
void HookError(const char*) { g_dbfError = true; }
double HookAtof(const char* text) { return atof(text); }

SAHooks Hooks()
{
    SAHooks h;
    h.FOpen = HookOpen;
    h.FRead = HookRead;
    h.FWrite = HookWrite;
    h.FSeek = HookSeek;
    h.FTell = HookTell;
    h.FFlush = HookFlush;
    h.FClose = HookClose;
    h.Remove = HookRemove;
    h.Error = HookError;
    h.Atof = HookAtof;
    return h;
}

std::string Trimmed(const char* text)
{
    std::string s = text ? text : "";
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

} // namespace

bool WksReadDbf(WksIoContext& io, const char* path)
{
    SAHooks hooks = Hooks();
    g_dbfError = false;
    DbfTable table;
    DbfTable::OpenResult opened = table.Open(path, &hooks);
    if (opened != DbfTable::DBF_OPENED)
        return io.Fail(opened == DbfTable::DBF_MISSING ? WKSERR_OPEN : WKSERR_DAMAGED);
    DBFHandle dbf = table.Handle();
    int fields = table.FieldCount();
    int records = table.RecordCount();
    WksCellStore& cells = io.data.cells;
    if (fields - 1 > WKS_LAST_COLUMN)
        return io.Fail(WKSERR_DAMAGED);
    int usable = records;
    // A header claiming more records than the file holds: those it holds, then the damage.
    int failure = table.Overstated() ? WKSERR_DAMAGED : WKSERR_NONE;
    if (usable > WKS_LAST_ROW) {
        usable = WKS_LAST_ROW;
        failure = WKSERR_LIMITS;
    }
    std::vector<char> types(fields);
    for (int f = 0; f < fields; f++) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width, decimals;
        DBFGetFieldInfo(dbf, f, name, &width, &decimals);
        types[f] = DBFGetNativeFieldType(dbf, f);
        cells.Append(0, f, std::string(name));
        io.Extend(0, f);
    }
    for (int r = 0; r < usable; r++) {
        if (!table.ReadRecord(r))
            return io.Fail(WKSERR_DAMAGED);
        if (DBFIsRecordDeleted(dbf, r))
            continue;
        for (int f = 0; f < fields; f++) {
            if (DBFIsAttributeNULL(dbf, r, f))
                continue;
            const char* raw = DBFReadStringAttribute(dbf, r, f);
            if (g_dbfError || !raw)
                return io.Fail(WKSERR_DAMAGED);
            std::string text = Trimmed(raw);
            if (text.empty())
                continue;
            double number;
            if ((types[f] == 'N' || types[f] == 'F') && WksParseNumber(text.data(), text.data() + text.size(), number))
                cells.Append(r + 1, f, number);
            else
                cells.Append(r + 1, f, text);
            io.Extend(r + 1, f);
        }
        if ((r & 0xFFF) == 0xFFF && !io.Progress((double)r / usable))
            return false;
    }
    if (failure != WKSERR_NONE)
        return io.Fail(failure);
    return true;
}

bool WksWriteDbf(WksIoContext& io, const char* path, int r1, int c1, int r2, int c2)
{
    const WksCellStore& cells = io.data.cells;
    int count = c2 - c1 + 1;
    if (count <= 0 || r2 < r1)
        return io.Fail(WKSERR_ARGUMENT);
    if (count > 255)
        return io.Fail(WKSERR_TOO_LARGE);
    std::vector<std::string> names(count);
    std::vector<DbfField> fields(count);
    std::set<std::string> used;
    for (int i = 0; i < count; i++) {
        WksValue head = cells.Get(r1, c1 + i);
        std::string name = head.kind == WKS_TEXT ? head.text : "FIELD" + std::to_string(i + 1);
        for (char& ch : name)
            if (!isalnum((unsigned char)ch))
                ch = '_';
        name = name.substr(0, XBASE_FLDNAME_LEN_WRITE);
        // Names stay unique within their ten characters.
        for (int n = 1; used.count(name); n++) {
            std::string suffix = std::to_string(n);
            name = name.substr(0, XBASE_FLDNAME_LEN_WRITE - suffix.size()) + suffix;
        }
        used.insert(name);
        names[i] = name;
        CDbfFieldPlanner planner;
        for (int r = r1 + 1; r <= r2; r++) {
            const WksCellEntry* e = cells.Find(r, c1 + i);
            if (!e)
                continue;
            if (e->kind == WKS_TEXT)
                planner.AddText(cells.TextOf(*e));
            else
                planner.AddNumber(e->number);
        }
        fields[i] = planner.Field();
        if (fields[i].width > 254)
            return io.Fail(WKSERR_TOO_LARGE);
    }
    SAHooks hooks = Hooks();
    g_dbfError = false;
    g_dbfSystemError = 0;
    // Shapelib names the table from the path's stem; the hooks write the path itself.
    g_dbfWritePath = path;
    DBFHandle dbf = DBFCreateLL(path, NULL, &hooks);
    if (!dbf) {
        g_dbfWritePath = nullptr;
        return io.FailSystem(WKSERR_OPEN, g_dbfSystemError);
    }
    bool ok = true;
    for (int i = 0; i < count && ok; i++)
        ok = AddDbfField(dbf, names[i].c_str(), fields[i]) >= 0;
    for (int r = r1 + 1; r <= r2 && ok; r++) {
        int record = r - r1 - 1;
        for (int i = 0; i < count && ok; i++) {
            const WksCellEntry* e = cells.Find(r, c1 + i);
            if (!e)
                ok = DBFWriteNULLAttribute(dbf, record, i) != 0;
            else if (e->kind == WKS_NUMBER && (fields[i].type == 'N' || fields[i].type == 'F'))
                ok = WriteDbfNumber(dbf, record, i, fields[i], e->number);
            else
                ok = WriteDbfText(dbf, record, i, fields[i],
                                  e->kind == WKS_TEXT ? cells.TextOf(*e) : WksNumberToText(e->number));
            ok = ok && !g_dbfError && g_dbfSystemError == 0;
        }
        if (((r - r1) & 0xFFF) == 0xFFF && !io.Progress((double)(r - r1) / (r2 - r1 + 1))) {
            DBFClose(dbf);
            g_dbfWritePath = nullptr;
            return false;
        }
    }
    DBFClose(dbf);
    g_dbfWritePath = nullptr;
    // A write that failed while shapelib wrote out its buffers at the close shows only here.
    if (g_dbfSystemError != 0)
        return io.FailSystem(WKSERR_WRITE, g_dbfSystemError);
    if (!ok || g_dbfError)
        return io.Fail(WKSERR_WRITE);
    return true;
}
