/*
 * Links the program's runtime classes into one list and searches it to find a class by name, as
 * Load does for a stored tag. Static AFX_CLASSINIT objects fill the list during start-up, so a
 * lookup made before that ends may miss classes. Type tests follow the base class pointers
 * instead.
 */
#include "afxobject.h"
#include "afxarchive.h"
#include "afxexcept.h"
#include <cstring>

namespace {
// Constant initialisation sets this before any AFX_CLASSINIT constructor runs, whatever the order
// of the object files.
CRuntimeClass* g_pFirstClass = NULL;
}

CRuntimeClass CObject::classCObject = { "CObject", (int)sizeof(CObject), 0xFFFF, NULL, NULL, NULL };
static AFX_CLASSINIT afxClassInit_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass)
{
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : NULL;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* p = this; p != NULL; p = p->m_pBaseClass)
        if (p == pBaseClass)
            return TRUE;
    return FALSE;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    size_t nLen = strlen(m_lpszClassName);
    if (nLen > 0xFFFF)
        AfxThrowArchiveException(CArchiveException::generic);
    // For example, schema 0x80000002 is stored as 2.
    ar << (WORD)(m_wSchema & ~VERSIONABLE_SCHEMA);
    ar << (WORD)nLen;
    ar.Write(m_lpszClassName, (UINT)nLen);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema, nLen;
    ar >> wSchema >> nLen;
    // Room for the longest name a WORD can state, 65535 bytes, and its terminator.
    char szName[0x10000 + 1];
    if (ar.Read(szName, nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    szName[nLen] = 0;
    if (pwSchemaNum != NULL)
        *pwSchemaNum = wSchema;
    // A name with an embedded zero is no registered name.
    if (strlen(szName) != nLen)
        return NULL;
    return FromName(szName);
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName)
{
    if (lpszClassName == NULL)
        return NULL;
    // New classes go in front, so of two with the same name the last registered is found.
    for (CRuntimeClass* p = g_pFirstClass; p != NULL; p = p->m_pNextClass)
        if (strcmp(p->m_lpszClassName, lpszClassName) == 0)
            return p;
    return NULL;
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}
