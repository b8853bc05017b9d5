// Growable arrays: CArray and the named arrays built on it. Indices outside the array raise
// CNotSupportedException.
#pragma once
#include "afxobject.h"
#include "afxexcept.h"
#include "afxstr.h"
#include <vector>

// Keeps its elements in a std::vector, so references and pointers obtained from ElementAt,
// operator[] or GetData become invalid when the array grows or shrinks. Sizes and indices are int
// to callers.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() = default;

    int GetSize() const { return (int)m_data.size(); }
    int GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }
    // New elements are value-initialised (zero for plain types). nGrowBy is accepted for compatibility.
    void SetSize(int nNewSize, int nGrowBy = -1)
    {
        (void)nGrowBy;
        // A negative size would turn into a huge one in the cast to size_t.
        if (nNewSize < 0)
            AfxThrowNotSupportedException();
        m_data.resize((size_t)nNewSize);
    }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }

    TYPE GetAt(int nIndex) const { return m_data[Check(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_data[Check(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_data[Check(nIndex)]; }
    const TYPE& operator[](int nIndex) const { return m_data[Check(nIndex)]; }
    TYPE& operator[](int nIndex) { return m_data[Check(nIndex)]; }
    // NULL for an empty array.
    const TYPE* GetData() const { return m_data.empty() ? NULL : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? NULL : m_data.data(); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowNotSupportedException();
        TYPE copy(newElement); // newElement may refer into the array
        // Setting index 5 in an array of 3 makes its size 6, with elements 3 and 4
        // value-initialised.
        if (nIndex >= GetSize())
            m_data.resize((size_t)nIndex + 1);
        m_data[nIndex] = copy;
    }
    int Add(ARG_TYPE newElement)
    {
        // Builds the element from the argument type first, for instance a CString from an LPCSTR,
        // and returns its index below.
        m_data.push_back(TYPE(newElement));
        return GetSize() - 1;
    }
    int Append(const CArray& src)
    {
        int nOld = GetSize();
        // The source is copied first because src may be this array, and a vector must not insert a
        // range of its own elements.
        std::vector<TYPE> copy(src.m_data);
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return nOld;
    }
    void Copy(const CArray& src)
    {
        if (this != &src)
            m_data = src.m_data;
    }
    // Inserting at or beyond the end grows the array first.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowNotSupportedException();
        TYPE copy(newElement);
        // For size 3, inserting 2 copies at index 5 first extends the array to 5, and the
        // insertion then makes it 7.
        if (nIndex > GetSize())
            m_data.resize((size_t)nIndex);
        m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
    }
    void RemoveAt(int nIndex, int nCount = 1)
    {
        // The sum is formed in long long, since 1 + 2147483647 would overflow an int and slip past
        // the test. Removing 0 elements at the very end is allowed.
        if (nIndex < 0 || nCount < 0 || nIndex + (long long)nCount > GetSize())
            AfxThrowNotSupportedException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    size_t Check(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowNotSupportedException();
        return (size_t)nIndex;
    }

    std::vector<TYPE> m_data;
};

class CStringArray : public CArray<CString, LPCSTR>
{
};

class CDWordArray : public CArray<DWORD, DWORD>
{
};

class CPtrArray : public CArray<void*, void*>
{
};

// Holds bare pointers: removing elements or destroying the array does not delete the objects.
class CObArray : public CArray<CObject*, CObject*>
{
};

