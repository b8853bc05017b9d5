#include "LineStyleTable.h"
#include "TableArchive.h"
#include "zvcText.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace zvc {

LINEITEM::LINEITEM()
{
    memset(this, 0, sizeof(*this));
}

BOOL LINEITEM::Set(const char* itemName, WORD itemStyle, int count, const WORD* lengths)
{
    size_t n = strlen(itemName);
    if (n == 0 || n > (size_t)ZVC_MAX_STYLE_NAME || strchr(itemName, '"') || count < 0 || count > ZVC_MAX_DASHES)
        return FALSE;
    memset(this, 0, sizeof(*this));
    memcpy(name, itemName, n);
    style = itemStyle;
    nDashes = (WORD)count;
    for (int i = 0; i < count; ++i)
        dashes[i] = lengths[i];
    return TRUE;
}

bool LINEITEM::operator==(const LINEITEM& o) const
{
    if (strcasecmp(name, o.name) != 0 || style != o.style || nDashes != o.nDashes)
        return false;
    for (int i = 0; i < nDashes; ++i)
        if (dashes[i] != o.dashes[i])
            return false;
    return true;
}

BOOL CLineStyleTable::Get(int index, LINEITEM& item) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    item = m_items[index];
    return TRUE;
}

int CLineStyleTable::Add(const LINEITEM& item, BOOL bAlways)
{
    if (!bAlways) {
        int found = Find(item, 0);
        if (found >= 0)
            return found;
    }
    if (GetCount() >= MaxCount)
        return -1;
    m_items.push_back(item);
    return GetCount() - 1;
}

BOOL CLineStyleTable::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    return TRUE;
}

int CLineStyleTable::Find(const LINEITEM& item, UINT flags) const
{
    for (int i = 0; i < GetCount(); ++i) {
        bool same = (flags & ZVC_FIND_BY_NAME) ? strcasecmp(m_items[i].name, item.name) == 0 : m_items[i] == item;
        if (same)
            return i;
    }
    return -1;
}

BOOL CLineStyleTable::GetName(int index, char* name, int size) const
{
    if (index < 0 || index >= GetCount() || size < 1)
        return FALSE;
    snprintf(name, size, "%s", m_items[index].name);
    return TRUE;
}

namespace {
struct PaletteLoad {
    CLineStyleTable* table;
    BOOL ok;
};
}

static BOOL AddPaletteLine(const char* line, void* context)
{
    PaletteLoad* load = (PaletteLoad*)context;
    const char* p = SkipBlanks(line);
    if (*p == '\0' || *p == ';')
        return TRUE;
    char name[ZVC_MAX_STYLE_NAME + 1];
    long style;
    WORD dashes[ZVC_MAX_DASHES];
    int n = 0;
    BOOL ok = ScanQuoted(p, name, sizeof(name)) && ScanInteger(p, 0, 0xFFFF, &style);
    while (ok && !AtEnd(p)) {
        long d;
        ok = n < ZVC_MAX_DASHES && ScanInteger(p, 1, 0xFFFF, &d);
        if (ok)
            dashes[n++] = (WORD)d;
    }
    LINEITEM item;
    if (!ok || !item.Set(name, (WORD)style, n, dashes) || load->table->Add(item, FALSE) < 0) {
        load->ok = FALSE;
        return FALSE;
    }
    return TRUE;
}

BOOL CLineStyleTable::LoadPalette(const char* path)
{
    PaletteLoad load = {this, TRUE};
    return ForEachFileLine(path, AddPaletteLine, &load) && load.ok;
}

void CLineStyleTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreTableTag(ar, ZVC_TABLE_BEGIN);
        ar << (WORD)GetCount();
        for (const LINEITEM& item : m_items) {
            StoreTableString(ar, item.name);
            ar << item.style << item.nDashes;
            for (int i = 0; i < item.nDashes; ++i)
                ar << item.dashes[i];
        }
        StoreTableTag(ar, ZVC_TABLE_END);
        return;
    }
    LoadTableTag(ar, ZVC_TABLE_BEGIN);
    int count = LoadTableCount(ar, MaxCount);
    std::vector<LINEITEM> items(count);
    for (LINEITEM& item : items) {
        LoadTableString(ar, item.name, ZVC_MAX_STYLE_NAME);
        ar >> item.style >> item.nDashes;
        if (item.nDashes > ZVC_MAX_DASHES)
            AfxThrowArchiveException(CArchiveException::badIndex);
        for (int i = 0; i < item.nDashes; ++i)
            ar >> item.dashes[i];
    }
    LoadTableTag(ar, ZVC_TABLE_END);
    m_items.swap(items);
}

}  // namespace zvc
