// Maps from strings or pointers to pointers. A POSITION names an entry and stays valid while
// other entries are added or removed.
#pragma once
#include "afxlist.h"
#include "afxstr.h"
#include <map>

template <class KEY, class ARG_KEY, class VALUE>
class CKeyedMap : public CObject
{
    typedef std::map<KEY, VALUE> Map;

public:
    int GetCount() const { return (int)m_map.size(); }
    BOOL IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        typename Map::const_iterator it = m_map.find(KEY(key));
        if (it == m_map.end())
            return FALSE;
        rValue = it->second;
        return TRUE;
    }
    // The value of key, added as a null value when missing.
    VALUE& operator[](ARG_KEY key) { return m_map[KEY(key)]; }
    void SetAt(ARG_KEY key, VALUE newValue) { m_map[KEY(key)] = newValue; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(KEY(key)) != 0; }
    void RemoveAll() { m_map.clear(); }

    // Entries come in key order; the entry just returned may be removed while iterating.
    POSITION GetStartPosition() const { return ToPosition(m_map.begin()); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (rNextPosition == NULL)
            AfxThrowNotSupportedException();
        const typename Map::value_type* pEntry = (const typename Map::value_type*)rNextPosition;
        rKey = pEntry->first;
        rValue = pEntry->second;
        rNextPosition = ToPosition(m_map.upper_bound(pEntry->first));
    }

private:
    POSITION ToPosition(typename Map::const_iterator it) const
    {
        return it == m_map.end() ? NULL : (POSITION)&*it;
    }

    Map m_map;
};

// Keys compare with case.
class CMapStringToPtr : public CKeyedMap<CString, LPCSTR, void*>
{
};

class CMapPtrToPtr : public CKeyedMap<void*, void*, void*>
{
};
