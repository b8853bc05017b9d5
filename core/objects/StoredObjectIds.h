// The numbers that stand for objects in a stored object list: while a list is written each entry
// gets the next number from 1, and labelled objects and labels write each other's numbers in place
// of their pointers. Reading puts the number into the pointer member until the list relinks it.
#pragma once
#include <afx.h>
#include <afxptrindex.h>

class DisplayObject;

class CStoredObjectIds
{
public:
    // Becomes the numbering in force until it is destroyed.
    CStoredObjectIds();
    ~CStoredObjectIds();

    // Room for n objects.
    void Reserve(size_t n) { m_ids.Reserve(n); }
    DWORD Assign(const DisplayObject* object);
    // 0 for an object that is not written; an object assigned twice has its later number.
    DWORD Lookup(const DisplayObject* object) const;
    // TRUE when an object was assigned more than once: else the i-th assigned has number i + 1.
    BOOL HasRepeats() const { return m_bRepeats; }

    // The number of an object in the list being written, 0 when none is.
    static DWORD Current(const DisplayObject* object);

private:
    CPtrIndexMap m_ids;
    DWORD m_nNext;
    BOOL m_bRepeats;
    CStoredObjectIds* m_pPrevious;

    CStoredObjectIds(const CStoredObjectIds&) = delete;
    CStoredObjectIds& operator=(const CStoredObjectIds&) = delete;
};

// A pointer member between a labelled object and its label, as its stored number.
void StoreObjectRef(CArchive& ar, const DisplayObject* object);
void LoadObjectRef(CArchive& ar, DisplayObject** member);
