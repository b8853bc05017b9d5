#include "FillPatternTable.h"
#include "LineStyleTable.h"
#include "TableArchive.h"
#include "zvcText.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace zvc {

PATITEM::PATITEM()
{
    memset(this, 0, sizeof(*this));
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

PATITEM::PATITEM(const char* itemName, const char* definition) : PATITEM()
{
    size_t n = strlen(itemName);
    if (n == 0 || n > (size_t)ZVC_MAX_PATTERN_NAME || strchr(itemName, '"') || strlen(definition) != 16)
        return;
    for (int i = 0; i < 8; ++i) {
        int hi = HexDigit(definition[2 * i]), lo = HexDigit(definition[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return;
        rows[i] = (BYTE)(hi * 16 + lo);
    }
    memcpy(name, itemName, n + 1);
}

void PATITEM::GetDefinition(char* out) const
{
    for (int i = 0; i < 8; ++i)
        sprintf(out + 2 * i, "%02X", rows[i]);
}

bool PATITEM::operator==(const PATITEM& o) const
{
    return strcasecmp(name, o.name) == 0 && memcmp(rows, o.rows, sizeof(rows)) == 0;
}

int CFillPatternTable::GetCount(int nFrom) const
{
    int n = (int)m_items.size();
    if (nFrom < 0)
        nFrom = 0;
    return nFrom < n ? n - nFrom : 0;
}

BOOL CFillPatternTable::Get(int index, PATITEM& item) const
{
    if (index < 0 || index >= (int)m_items.size())
        return FALSE;
    item = m_items[index];
    return TRUE;
}

int CFillPatternTable::Add(const PATITEM& item, BOOL bAlways)
{
    if (!item.IsValid())
        return -1;
    if (!bAlways) {
        int found = Find(item, 0);
        if (found >= 0)
            return found;
    }
    if ((int)m_items.size() >= MaxCount)
        return -1;
    m_items.push_back(item);
    return (int)m_items.size() - 1;
}

BOOL CFillPatternTable::Remove(int index)
{
    if (index < 0 || index >= (int)m_items.size())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    return TRUE;
}

int CFillPatternTable::Find(const PATITEM& item, UINT flags) const
{
    for (int i = 0; i < (int)m_items.size(); ++i) {
        bool same = (flags & ZVC_FIND_BY_NAME) ? strcasecmp(m_items[i].name, item.name) == 0 : m_items[i] == item;
        if (same)
            return i;
    }
    return -1;
}

BOOL CFillPatternTable::GetName(int index, char* name, int size) const
{
    if (index < 0 || index >= (int)m_items.size() || size < 1)
        return FALSE;
    snprintf(name, size, "%s", m_items[index].name);
    return TRUE;
}

namespace {
struct PaletteLoad {
    CFillPatternTable* table;
    BOOL ok;
};
}

static BOOL AddPaletteLine(const char* line, void* context)
{
    PaletteLoad* load = (PaletteLoad*)context;
    const char* p = SkipBlanks(line);
    if (*p == '\0' || *p == ';')
        return TRUE;
    char name[ZVC_MAX_PATTERN_NAME + 1];
    char definition[17];
    BOOL ok = ScanQuoted(p, name, sizeof(name));
    if (ok) {
        p = SkipBlanks(p);
        size_t n = strcspn(p, " \t");
        ok = n == 16 && AtEnd(p + n);
        if (ok) {
            memcpy(definition, p, 16);
            definition[16] = '\0';
        }
    }
    if (!ok || load->table->Add(PATITEM(name, definition), FALSE) < 0) {
        load->ok = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CFillPatternTable::LoadPalette(const char* path)
{
    PaletteLoad load = {this, TRUE};
    return ForEachFileLine(path, AddPaletteLine, &load) && load.ok;
}

void CFillPatternTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreTableTag(ar, ZVC_TABLE_BEGIN);
        ar << (WORD)m_items.size();
        for (const PATITEM& item : m_items) {
            StoreTableString(ar, item.name);
            ar.Write(item.rows, sizeof(item.rows));
        }
        StoreTableTag(ar, ZVC_TABLE_END);
        return;
    }
    LoadTableTag(ar, ZVC_TABLE_BEGIN);
    int count = LoadTableCount(ar, MaxCount);
    std::vector<PATITEM> items(count);
    for (PATITEM& item : items) {
        LoadTableString(ar, item.name, ZVC_MAX_PATTERN_NAME);
        if (ar.Read(item.rows, sizeof(item.rows)) != sizeof(item.rows))
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    LoadTableTag(ar, ZVC_TABLE_END);
    m_items.swap(items);
}

}  // namespace zvc
