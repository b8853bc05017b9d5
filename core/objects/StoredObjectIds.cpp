/*
 * Keeps the numbering in force in one static pointer, so that StoreObjectRef can write a number
 * without being handed the numbering. Each constructor remembers the numbering before it and each
 * destructor puts that back, so nested numberings must be destroyed in reverse order.
 */
#include "StoredObjectIds.h"
#include <cstdint>

static CStoredObjectIds* s_pCurrentIds;

CStoredObjectIds::CStoredObjectIds() : m_nNext(1), m_bRepeats(FALSE), m_pPrevious(s_pCurrentIds)
{
    s_pCurrentIds = this;
}

CStoredObjectIds::~CStoredObjectIds()
{
    s_pCurrentIds = m_pPrevious;
}

DWORD CStoredObjectIds::Assign(const DisplayObject* object)
{
    DWORD id = m_nNext++;
    if (!m_ids.Set(object, id))
        m_bRepeats = TRUE;
    return id;
}

DWORD CStoredObjectIds::Lookup(const DisplayObject* object) const
{
    // Stays unset on a miss, so the lookup's result decides.
    DWORD id;
    return m_ids.Lookup(object, &id) ? id : 0;
}

DWORD CStoredObjectIds::Current(const DisplayObject* object)
{
    return s_pCurrentIds && object ? s_pCurrentIds->Lookup(object) : 0;
}

void StoreObjectRef(CArchive& ar, const DisplayObject* object)
{
    ar << CStoredObjectIds::Current(object);
}

void LoadObjectRef(CArchive& ar, DisplayObject** member)
{
    DWORD id;
    ar >> id;
    *member = (DisplayObject*)(uintptr_t)id;
}
