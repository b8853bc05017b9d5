#include "FontTable.h"
#include "TableArchive.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace zvc {

FONTITEM::FONTITEM()
{
    memset(this, 0, sizeof(*this));
}

BOOL FONTITEM::Set(const char* itemFace, WORD pitch, WORD itemStyle)
{
    size_t n = strlen(itemFace);
    if (n == 0 || n > (size_t)ZVC_MAX_FACE_NAME || strchr(itemFace, '"'))
        return FALSE;
    memset(this, 0, sizeof(*this));
    memcpy(face, itemFace, n);
    pitchAndFamily = pitch;
    style = itemStyle;
    return TRUE;
}

BOOL CFontTable::Get(int index, FONTITEM& item) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    item = m_items[index];
    return TRUE;
}

int CFontTable::Add(const FONTITEM& item, BOOL bAlways)
{
    if (item.face[0] == '\0')
        return -1;
    if (!bAlways) {
        int found = Find(item);
        if (found >= 0)
            return found;
    }
    if (GetCount() >= MaxCount)
        return -1;
    m_items.push_back(item);
    return GetCount() - 1;
}

int CFontTable::AddFace(const char* face)
{
    FONTITEM item;
    if (!item.Set(face, DEFAULT_PITCH | FF_DONTCARE, 0))
        return -1;
    return Add(item, FALSE);
}

BOOL CFontTable::Remove(int index)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_items.erase(m_items.begin() + index);
    return TRUE;
}

int CFontTable::Find(const FONTITEM& item) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (strcasecmp(m_items[i].face, item.face) == 0)
            return i;
    return -1;
}

BOOL CFontTable::GetName(int index, char* name, int size) const
{
    if (index < 0 || index >= GetCount() || size < 1)
        return FALSE;
    snprintf(name, size, "%s", m_items[index].face);
    return TRUE;
}

void CFontTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreTableTag(ar, ZVC_TABLE_BEGIN);
        ar << (WORD)GetCount();
        for (const FONTITEM& item : m_items) {
            StoreTableString(ar, item.face);
            ar << item.pitchAndFamily << item.style;
        }
        StoreTableTag(ar, ZVC_TABLE_END);
        return;
    }
    LoadTableTag(ar, ZVC_TABLE_BEGIN);
    int count = LoadTableCount(ar, MaxCount);
    std::vector<FONTITEM> items(count);
    for (FONTITEM& item : items) {
        LoadTableString(ar, item.face, ZVC_MAX_FACE_NAME);
        ar >> item.pitchAndFamily >> item.style;
    }
    LoadTableTag(ar, ZVC_TABLE_END);
    m_items.swap(items);
}

}  // namespace zvc
