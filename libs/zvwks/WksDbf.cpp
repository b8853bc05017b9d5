// dBase tables (format 11) through shapelib's DBF functions: field names as row 0, N and F
// fields as numbers, C (and the other kinds) as text, NULL as empty. Files go through Win32
// file functions handed to shapelib as its I/O hooks.
#include "WksFiles.h"
#include "WksNumberText.h"

#include "libs/zvdbf/DbfTable.h"

#include <shapefil.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// Shapelib reports problems through its error hook; the current call notes them here.
bool g_dbfError;

SAFile HookOpen(const char* name, const char* access)
{
    bool write = strchr(access, 'w') != nullptr || strchr(access, '+') != nullptr;
    bool create = strchr(access, 'w') != nullptr;
    HANDLE h = CreateFileA(name, write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, write ? 0 : FILE_SHARE_READ,
                           NULL, create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    return h == INVALID_HANDLE_VALUE ? nullptr : (SAFile)h;
}

SAOffset HookRead(void* p, SAOffset size, SAOffset count, SAFile file)
{
    unsigned long long total = (unsigned long long)size * count;
    if (size == 0 || total > 0x7FFFFFFF)
        return 0;
    DWORD done = 0;
    if (!ReadFile((HANDLE)file, p, (DWORD)total, &done, NULL))
        return 0;
    return done / size;
}

SAOffset HookWrite(void* p, SAOffset size, SAOffset count, SAFile file)
{
    unsigned long long total = (unsigned long long)size * count;
    if (size == 0 || total > 0x7FFFFFFF)
        return 0;
    DWORD done = 0;
    if (!WriteFile((HANDLE)file, p, (DWORD)total, &done, NULL))
        return 0;
    return done / size;
}

SAOffset HookSeek(SAFile file, SAOffset offset, int whence)
{
    LARGE_INTEGER to;
    to.QuadPart = (LONGLONG)offset;
    DWORD method = whence == SEEK_CUR ? FILE_CURRENT : whence == SEEK_END ? FILE_END : FILE_BEGIN;
    return SetFilePointerEx((HANDLE)file, to, NULL, method) ? 0 : (SAOffset)-1;
}

SAOffset HookTell(SAFile file)
{
    LARGE_INTEGER zero = {}, at = {};
    SetFilePointerEx((HANDLE)file, zero, &at, FILE_CURRENT);
    return (SAOffset)at.QuadPart;
}

int HookFlush(SAFile file) { return FlushFileBuffers((HANDLE)file) ? 0 : -1; }
int HookClose(SAFile file) { return CloseHandle((HANDLE)file) ? 0 : -1; }
int HookRemove(const char* name) { return DeleteFileA(name) ? 0 : -1; }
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

namespace {

struct FieldPlan {
    std::string name;
    char type = 'C';
    int width = 1, decimals = 0;
};

// Digits after the point in the shortest text of a number; -1 when it needs an exponent.
int Decimals(double v, int& length)
{
    std::string t = WksNumberToText(v);
    length = (int)t.size();
    if (t.find_first_of("eE") != std::string::npos)
        return -1;
    size_t dot = t.find('.');
    return dot == std::string::npos ? 0 : (int)(t.size() - dot - 1);
}

} // namespace

bool WksWriteDbf(WksIoContext& io, const char* path, int r1, int c1, int r2, int c2)
{
    const WksCellStore& cells = io.data.cells;
    int count = c2 - c1 + 1;
    if (count <= 0 || r2 < r1)
        return io.Fail(WKSERR_ARGUMENT);
    if (count > 255)
        return io.Fail(WKSERR_TOO_LARGE);
    std::vector<FieldPlan> plan(count);
    std::set<std::string> used;
    for (int i = 0; i < count; i++) {
        FieldPlan& p = plan[i];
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
        p.name = name;
        bool numbers = true, any = false;
        int intDigits = 1, decimals = 0, textWidth = 1;
        for (int r = r1 + 1; r <= r2; r++) {
            const WksCellEntry* e = cells.Find(r, c1 + i);
            if (!e)
                continue;
            any = true;
            if (e->kind == WKS_TEXT) {
                numbers = false;
                textWidth = std::max(textWidth, (int)cells.TextOf(*e).size());
                continue;
            }
            int length, d = Decimals(e->number, length);
            textWidth = std::max(textWidth, length);
            if (d < 0) {
                numbers = false;
                continue;
            }
            decimals = std::max(decimals, d);
            intDigits = std::max(intDigits, length - (d ? d + 1 : 0));
        }
        if (numbers && any && intDigits + decimals + 1 <= 32) {
            p.type = 'N';
            p.decimals = std::min(decimals, 15);
            p.width = intDigits + (p.decimals ? p.decimals + 1 : 0);
        } else {
            if (textWidth > 254)
                return io.Fail(WKSERR_TOO_LARGE);
            p.type = 'C';
            p.width = textWidth;
        }
    }
    SAHooks hooks = Hooks();
    g_dbfError = false;
    DBFHandle dbf = DBFCreateLL(path, NULL, &hooks);
    if (!dbf)
        return io.Fail(WKSERR_OPEN);
    bool ok = true;
    for (const auto& p : plan)
        if (DBFAddField(dbf, p.name.c_str(), p.type == 'N' ? (p.decimals ? FTDouble : FTInteger) : FTString,
                        p.width, p.decimals) < 0)
            ok = false;
    for (int r = r1 + 1; r <= r2 && ok; r++) {
        int record = r - r1 - 1;
        for (int i = 0; i < count && ok; i++) {
            const WksCellEntry* e = cells.Find(r, c1 + i);
            int done;
            if (!e)
                done = DBFWriteNULLAttribute(dbf, record, i);
            else if (plan[i].type == 'N')
                done = DBFWriteDoubleAttribute(dbf, record, i, e->number);
            else
                done = DBFWriteStringAttribute(dbf, record, i,
                                               e->kind == WKS_TEXT ? cells.TextOf(*e).c_str()
                                                                   : WksNumberToText(e->number).c_str());
            if (!done || g_dbfError)
                ok = false;
        }
        if (((r - r1) & 0xFFF) == 0xFFF && !io.Progress((double)(r - r1) / (r2 - r1 + 1))) {
            DBFClose(dbf);
            return false;
        }
    }
    DBFClose(dbf);
    if (!ok || g_dbfError)
        return io.Fail(WKSERR_WRITE);
    return true;
}
