// The entries of a named attribute table: index checks, appending up to the table's capacity,
// lookup by name (without case) and the archive framing of TableArchive.h. Name is the item's
// character array member, its last byte kept for the terminator.
#pragma once
#include "TableArchive.h"
#include <afx.h>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace zvc {

// Find flags.
const UINT ZVC_FIND_BY_NAME = 0x1;   // compare names only (without case)

template <class Item, auto Name>
class NamedItems
{
public:
    int GetCount() const { return (int)m_items.size(); }
    BOOL IsIndex(int index) const { return index >= 0 && index < GetCount(); }

    BOOL Get(int index, Item& item) const
    {
        if (!IsIndex(index))
            return FALSE;
        item = m_items[index];
        return TRUE;
    }

    // The new entry's index; -1 when maxCount entries are present.
    int Append(const Item& item, int maxCount)
    {
        if (GetCount() >= maxCount)
            return -1;
        m_items.push_back(item);
        return GetCount() - 1;
    }

    BOOL Remove(int index)
    {
        if (!IsIndex(index))
            return FALSE;
        m_items.erase(m_items.begin() + index);
        return TRUE;
    }

    void RemoveAll() { m_items.clear(); }

    int FindName(const char* name) const
    {
        for (int i = 0; i < GetCount(); ++i)
            if (strcasecmp(m_items[i].*Name, name) == 0)
                return i;
        return -1;
    }

    // With ZVC_FIND_BY_NAME as FindName, else the first equal item.
    int Find(const Item& item, UINT flags) const
    {
        if (flags & ZVC_FIND_BY_NAME)
            return FindName(item.*Name);
        for (int i = 0; i < GetCount(); ++i)
            if (m_items[i] == item)
                return i;
        return -1;
    }

    BOOL GetName(int index, char* name, int size) const
    {
        if (!IsIndex(index) || size < 1)
            return FALSE;
        snprintf(name, size, "%s", m_items[index].*Name);
        return TRUE;
    }

    // storeFields(ar, item) writes what follows an entry's name.
    template <class StoreFields>
    void Store(CArchive& ar, StoreFields storeFields) const
    {
        StoreTableTag(ar, ZVC_TABLE_BEGIN);
        ar << (WORD)GetCount();
        for (const Item& item : m_items) {
            StoreTableString(ar, item.*Name);
            storeFields(ar, item);
        }
        StoreTableTag(ar, ZVC_TABLE_END);
    }

    // Replaces the entries once the whole table is read; loadFields(ar, item) reads what
    // follows an entry's name.
    template <class LoadFields>
    void Load(CArchive& ar, int maxCount, LoadFields loadFields)
    {
        LoadTableTag(ar, ZVC_TABLE_BEGIN);
        int count = LoadTableCount(ar, maxCount);
        std::vector<Item> items(count);
        for (Item& item : items) {
            LoadTableString(ar, item.*Name, (int)sizeof(item.*Name) - 1);
            loadFields(ar, item);
        }
        LoadTableTag(ar, ZVC_TABLE_END);
        m_items.swap(items);
    }

private:
    std::vector<Item> m_items;
};

}  // namespace zvc
