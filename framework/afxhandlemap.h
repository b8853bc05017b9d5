// Maps from Win32 handles to the framework objects wrapping them. Permanent objects are attached by
// their owners; FromHandle makes a temporary object for a handle without one, which lives until
// DeleteTemp (called when the thread is idle).
#pragma once
#include <unordered_map>

template <class OBJ, class HANDLE_TYPE>
class CHandleMap
{
public:
    // setHandle stores a handle in an object (NULL to release it before deletion).
    explicit CHandleMap(void (*setHandle)(OBJ*, HANDLE_TYPE)) : m_setHandle(setHandle) {}
    ~CHandleMap() { DeleteTemp(); }

    OBJ* LookupPermanent(HANDLE_TYPE h) const
    {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    OBJ* LookupTemporary(HANDLE_TYPE h) const
    {
        auto it = m_temporary.find(h);
        return it == m_temporary.end() ? nullptr : it->second;
    }
    OBJ* FromHandle(HANDLE_TYPE h)
    {
        if (h == nullptr)
            return nullptr;
        if (OBJ* p = LookupPermanent(h))
            return p;
        if (OBJ* p = LookupTemporary(h))
            return p;
        OBJ* p = new OBJ;
        m_setHandle(p, h);
        m_temporary[h] = p;
        return p;
    }
    void SetPermanent(HANDLE_TYPE h, OBJ* p)
    {
        m_permanent[h] = p;
        // A temporary object for the same handle gives way to the permanent one.
        auto it = m_temporary.find(h);
        if (it != m_temporary.end()) {
            OBJ* pTemp = it->second;
            m_temporary.erase(it);
            m_setHandle(pTemp, nullptr);
            delete pTemp;
        }
    }
    void RemoveHandle(HANDLE_TYPE h)
    {
        m_permanent.erase(h);
        m_temporary.erase(h);
    }
    void DeleteTemp()
    {
        std::unordered_map<HANDLE_TYPE, OBJ*> temps;
        temps.swap(m_temporary);
        for (auto& entry : temps) {
            m_setHandle(entry.second, nullptr);
            delete entry.second;
        }
    }

private:
    void (*m_setHandle)(OBJ*, HANDLE_TYPE);
    std::unordered_map<HANDLE_TYPE, OBJ*> m_permanent;
    std::unordered_map<HANDLE_TYPE, OBJ*> m_temporary;
};
