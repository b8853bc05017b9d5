/*
 * Implements a byte string that owns its heap buffer: copying duplicates the bytes, moving takes
 * the buffer over. A capacity of 0 means m_pchData is the shared s_empty, which must be neither
 * written nor freed, and many methods test for that. Assign and Append obtain room through Reserve
 * and finish with SetLength, which keeps the terminator in place. Insert, FormatV and the string
 * form of Replace build a separate result and move it in, so their arguments may point into the
 * old text.
 */
#include "afxstr.h"
#include "afxexcept.h"
#include "afxapp.h"
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Strings without a buffer all point here, so constructing or emptying one allocates nothing and
// m_pchData still ends in a terminator.
char CString::s_empty[1] = { 0 };

namespace {

// Gives 0 for NULL and throws for lengths that would leave no room in an int for the terminator.
int SafeLength(LPCSTR psz)
{
    if (psz == NULL)
        return 0;
    size_t n = strlen(psz);
    if (n > INT_MAX - 1)
        AfxThrowMemoryException();
    return (int)n;
}

bool IsSpace(char ch)
{
    // The cast matters for characters above 127: a negative char is not a valid argument for
    // isspace.
    return isspace((unsigned char)ch) != 0;
}

} // namespace

CString::CString() : m_pchData(s_empty), m_nLength(0), m_nCapacity(0) {}

// The default constructor runs first because Assign reads the current buffer and capacity.
CString::CString(const CString& other) : CString()
{
    Assign(other.m_pchData, other.m_nLength);
}

CString::CString(CString&& other) noexcept
    : m_pchData(other.m_pchData), m_nLength(other.m_nLength), m_nCapacity(other.m_nCapacity)
{
    // The source becomes a valid empty string, so its destructor does not free the buffer taken
    // here.
    other.m_pchData = s_empty;
    other.m_nLength = 0;
    other.m_nCapacity = 0;
}

CString::CString(LPCSTR psz) : CString()
{
    Assign(psz, SafeLength(psz));
}

// Takes exactly nLength bytes without looking for a terminator. NULL or a negative length gives an
// empty string.
CString::CString(LPCSTR pch, int nLength) : CString()
{
    if (pch == NULL || nLength < 0)
        nLength = 0;
    Assign(pch, nLength);
}

// A repeat count of zero or less gives an empty string.
CString::CString(char ch, int nRepeat) : CString()
{
    if (nRepeat > 0) {
        Reserve(nRepeat);
        memset(m_pchData, ch, nRepeat);
        SetLength(nRepeat);
    }
}

CString::~CString()
{
    if (m_nCapacity != 0)
        free(m_pchData);
}

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Assign(other.m_pchData, other.m_nLength);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    // Without this test a self-move would free the buffer and then keep pointing at it.
    if (this != &other) {
        if (m_nCapacity != 0)
            free(m_pchData);
        m_pchData = other.m_pchData;
        m_nLength = other.m_nLength;
        m_nCapacity = other.m_nCapacity;
        other.m_pchData = s_empty;
        other.m_nLength = 0;
        other.m_nCapacity = 0;
    }
    return *this;
}

CString& CString::operator=(LPCSTR psz)
{
    Assign(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator=(char ch)
{
    Assign(&ch, 1);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    Append(other.m_pchData, other.m_nLength);
    return *this;
}

CString& CString::operator+=(LPCSTR psz)
{
    Append(psz, SafeLength(psz));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

// Makes room for nCapacity characters plus a terminator and keeps the text; it never shrinks the
// buffer.
void CString::Reserve(int nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return;
    if (nCapacity < 0 || nCapacity >= INT_MAX)
        AfxThrowMemoryException();
    int nNew = nCapacity;
    // Doubling keeps repeated appends cheap. From a capacity of 10, asking for 11 gives 20 and
    // asking for 25 gives 25. A first allocation is exact.
    if (m_nCapacity > 0 && m_nCapacity < INT_MAX / 2 && nNew < m_nCapacity * 2)
        nNew = m_nCapacity * 2;
    char* p;
    // s_empty did not come from malloc, so it cannot go to realloc; its terminator is copied into
    // the new block.
    if (m_nCapacity == 0) {
        p = (char*)malloc((size_t)nNew + 1);
        if (p != NULL)
            memcpy(p, m_pchData, (size_t)m_nLength + 1);
    } else {
        p = (char*)realloc(m_pchData, (size_t)nNew + 1);
    }
    // The members are still unchanged here and a failed realloc leaves the old block alive, so the
    // string keeps its text when this throws.
    if (p == NULL)
        AfxThrowMemoryException();
    m_pchData = p;
    m_nCapacity = nNew;
}

// The caller must have reserved nLength characters. The test keeps the terminator from being
// written into s_empty.
void CString::SetLength(int nLength)
{
    m_nLength = nLength;
    if (m_nCapacity != 0)
        m_pchData[nLength] = 0;
}

// A length of 0 goes to Empty, which also covers a NULL pointer and gives the buffer back.
void CString::Assign(LPCSTR pch, int nLength)
{
    if (nLength == 0) {
        Empty();
        return;
    }
    // pch may point into this string
    if (pch >= m_pchData && pch <= m_pchData + m_nLength) {
        // Text taken from this string already fits the buffer, but the ranges can overlap, hence
        // memmove.
        memmove(m_pchData, pch, nLength);
    } else {
        if (nLength > m_nCapacity) {
            // The old text is not needed, so it is freed rather than carried along by realloc. The
            // members are reset before Reserve, so that a throw there leaves a valid empty string.
            if (m_nCapacity != 0)
                free(m_pchData);
            m_pchData = s_empty;
            m_nLength = 0;
            m_nCapacity = 0;
            Reserve(nLength);
        }
        memcpy(m_pchData, pch, nLength);
    }
    SetLength(nLength);
}

void CString::Append(LPCSTR pch, int nLength)
{
    if (nLength <= 0)
        return;
    // Written as a subtraction so that the check itself cannot overflow.
    if (nLength > INT_MAX - 1 - m_nLength)
        AfxThrowMemoryException();
    // Reserve may move the buffer. The offset is taken beforehand so that a source inside this
    // string can be found again, as in s += s.
    ptrdiff_t nOffset = pch - m_pchData;
    bool bSelf = pch >= m_pchData && pch <= m_pchData + m_nLength;
    Reserve(m_nLength + nLength);
    if (bSelf)
        pch = m_pchData + nOffset;
    memmove(m_pchData + m_nLength, pch, nLength);
    SetLength(m_nLength + nLength);
}

// Frees the buffer rather than just setting the length to 0, so pointers obtained from GetBuffer
// are no longer valid.
void CString::Empty()
{
    if (m_nCapacity != 0)
        free(m_pchData);
    m_pchData = s_empty;
    m_nLength = 0;
    m_nCapacity = 0;
}

// Valid indexes run from 0 to length - 1; the terminator's position throws as well.
char CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nLength)
        AfxThrowNotSupportedException();
    return m_pchData[nIndex];
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex < 0 || nIndex >= m_nLength)
        AfxThrowNotSupportedException();
    m_pchData[nIndex] = ch;
}

// NULL compares as an empty string. The comparison ends at the first zero byte.
int CString::Compare(LPCSTR psz) const
{
    return strcmp(m_pchData, psz ? psz : "");
}

// Bytes are compared after tolower, as unsigned values, and the result is exactly -1, 0 or 1.
int CString::CompareNoCase(LPCSTR psz) const
{
    const unsigned char* a = (const unsigned char*)m_pchData;
    const unsigned char* b = (const unsigned char*)(psz ? psz : "");
    for (;; ++a, ++b) {
        int ca = tolower(*a), cb = tolower(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Mid(int nFirst) const
{
    // The whole length is more than can remain, and the other overload cuts it down.
    return Mid(nFirst, m_nLength);
}

// Out-of-range arguments are clamped instead of throwing. For "hello", Mid(3, 10) gives "lo" and
// Mid(9, 1) gives an empty string.
CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > m_nLength)
        nFirst = m_nLength;
    // nFirst is already within the length here, so the subtraction cannot go negative.
    if (nCount > m_nLength - nFirst)
        nCount = m_nLength - nFirst;
    return CString(m_pchData + nFirst, nCount);
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

// The count is clamped first, because the start pointer is computed from it.
CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount > m_nLength)
        nCount = m_nLength;
    return CString(m_pchData + m_nLength - nCount, nCount);
}

CString CString::SpanIncluding(LPCSTR pszCharSet) const
{
    return Left((int)strspn(m_pchData, pszCharSet ? pszCharSet : ""));
}

void CString::MakeUpper()
{
    // Works in place, byte by byte. An empty string skips the loop, so s_empty is not written.
    for (int i = 0; i < m_nLength; ++i)
        m_pchData[i] = (char)toupper((unsigned char)m_pchData[i]);
}

void CString::MakeLower()
{
    for (int i = 0; i < m_nLength; ++i)
        m_pchData[i] = (char)tolower((unsigned char)m_pchData[i]);
}

void CString::TrimLeft()
{
    int n = 0;
    while (n < m_nLength && IsSpace(m_pchData[n]))
        ++n;
    // With n = 0 Delete changes nothing.
    Delete(0, n);
}

void CString::TrimLeft(char chTarget)
{
    int n = 0;
    while (n < m_nLength && m_pchData[n] == chTarget)
        ++n;
    Delete(0, n);
}

void CString::TrimLeft(LPCSTR pszTargets)
{
    if (pszTargets == NULL)
        return;
    int n = 0;
    // strchr also finds the terminator of the set, so a zero byte in the text has to be ruled out
    // first.
    while (n < m_nLength && m_pchData[n] != 0 && strchr(pszTargets, m_pchData[n]) != NULL)
        ++n;
    Delete(0, n);
}

void CString::TrimRight()
{
    int n = m_nLength;
    while (n > 0 && IsSpace(m_pchData[n - 1]))
        --n;
    // Cutting the end needs only a new length; no bytes move and the capacity stays.
    if (n < m_nLength)
        SetLength(n);
}

void CString::TrimRight(char chTarget)
{
    int n = m_nLength;
    while (n > 0 && m_pchData[n - 1] == chTarget)
        --n;
    if (n < m_nLength)
        SetLength(n);
}

void CString::TrimRight(LPCSTR pszTargets)
{
    if (pszTargets == NULL)
        return;
    int n = m_nLength;
    while (n > 0 && m_pchData[n - 1] != 0 && strchr(pszTargets, m_pchData[n - 1]) != NULL)
        --n;
    if (n < m_nLength)
        SetLength(n);
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

// A negative start counts as 0. A start beyond the end skips the loop and gives -1.
int CString::Find(char ch, int nStart) const
{
    if (nStart < 0)
        nStart = 0;
    for (int i = nStart; i < m_nLength; ++i)
        if (m_pchData[i] == ch)
            return i;
    return -1;
}

int CString::Find(LPCSTR pszSub) const
{
    return Find(pszSub, 0);
}

int CString::Find(LPCSTR pszSub, int nStart) const
{
    if (pszSub == NULL)
        return -1;
    if (nStart < 0)
        nStart = 0;
    // A start equal to the length is allowed: an empty pszSub is then found at that position,
    // while other text gives -1.
    if (nStart > m_nLength)
        return -1;
    const char* p = strstr(m_pchData + nStart, pszSub);
    // The index counts from the start of the string, not from nStart.
    return p ? (int)(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const
{
    for (int i = m_nLength - 1; i >= 0; --i)
        if (m_pchData[i] == ch)
            return i;
    return -1;
}

int CString::FindOneOf(LPCSTR pszCharSet) const
{
    if (pszCharSet == NULL)
        return -1;
    size_t n = strcspn(m_pchData, pszCharSet);
    // strcspn returns the whole length when no character matches, which becomes -1.
    return n < (size_t)m_nLength ? (int)n : -1;
}

int CString::Replace(char chOld, char chNew)
{
    int nCount = 0;
    for (int i = 0; i < m_nLength; ++i)
        if (m_pchData[i] == chOld) {
            m_pchData[i] = chNew;
            ++nCount;
        }
    return nCount;
}

// Scans left to right without looking again at replaced text: in "aaa", replacing "aa" by "b"
// gives "ba" and returns 1. A NULL pszNew removes the matches.
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew)
{
    int nOld = SafeLength(pszOld);
    // Empty search text would match everywhere without moving i forward.
    if (nOld == 0)
        return 0;
    int nNew = SafeLength(pszNew);
    CString result;
    int nCount = 0, i = 0;
    while (i < m_nLength) {
        if (i <= m_nLength - nOld && memcmp(m_pchData + i, pszOld, nOld) == 0) {
            result.Append(pszNew, nNew);
            i += nOld;
            ++nCount;
        } else {
            result.Append(m_pchData + i, 1);
            ++i;
        }
    }
    // Without a match the string keeps its own buffer.
    if (nCount > 0)
        *this = std::move(result);
    return nCount;
}

// Kept characters slide down over removed ones in one pass. nOut never passes i, so nothing unread
// is overwritten: "a-b-c" without '-' becomes "abc" and 2 is returned.
int CString::Remove(char ch)
{
    int nOut = 0;
    for (int i = 0; i < m_nLength; ++i)
        if (m_pchData[i] != ch)
            m_pchData[nOut++] = m_pchData[i];
    int nRemoved = m_nLength - nOut;
    if (nRemoved > 0)
        SetLength(nOut);
    return nRemoved;
}

int CString::Insert(int nIndex, char ch)
{
    return Insert(nIndex, CString(ch, 1));
}

// The index is clamped to the text, so a large one appends. The new length is returned, also when
// nothing was inserted.
int CString::Insert(int nIndex, LPCSTR psz)
{
    int nInsert = SafeLength(psz);
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > m_nLength)
        nIndex = m_nLength;
    if (nInsert > 0) {
        CString result(m_pchData, nIndex);
        result.Append(psz, nInsert);
        result.Append(m_pchData + nIndex, m_nLength - nIndex);
        *this = std::move(result);
    }
    return m_nLength;
}

// Returns the length left. Delete(1, 2) on "abcdef" moves "def" down two places and gives "adef",
// length 4. SetLength then writes the terminator, which the move leaves out.
int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex < m_nLength && nCount > 0) {
        if (nCount > m_nLength - nIndex)
            nCount = m_nLength - nIndex;
        memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, m_nLength - nIndex - nCount);
        SetLength(m_nLength - nCount);
    }
    return m_nLength;
}

void CString::Format(LPCSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCSTR pszFormat, va_list args)
{
    if (pszFormat == NULL) {
        Empty();
        return;
    }
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. Each vsnprintf call uses up its va_list, so both passes work
    // on a copy.
    int n = vsnprintf(NULL, 0, pszFormat, copy);
    va_end(copy);
    // A formatting error and empty output both leave the string empty.
    if (n <= 0) {
        Empty();
        return;
    }
    // The text is written to a separate buffer, so an argument may be this string's own text.
    CString result;
    result.Reserve(n);
    va_copy(copy, args);
    vsnprintf(result.m_pchData, (size_t)n + 1, pszFormat, copy);
    va_end(copy);
    result.SetLength(n);
    *this = std::move(result);
}

// Starts with 256 bytes and doubles up to 65536, at which size the text is accepted even if it may
// be cut. A missing or empty resource empties the string and returns FALSE.
BOOL CString::LoadString(UINT nID)
{
    std::vector<char> buffer(256);
    for (;;) {
        int n = ::LoadStringA(AfxGetResourceHandle(), nID, buffer.data(), (int)buffer.size());
        if (n <= 0) {
            Empty();
            return FALSE;
        }
        // A full buffer may mean a cut string: try a larger one.
        if (n < (int)buffer.size() - 1 || buffer.size() >= 65536) {
            Assign(buffer.data(), n);
            return TRUE;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Returns a writable buffer with room for at least the current text. After writing, call
// ReleaseBuffer so that the length matches the contents again.
LPSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < m_nLength)
        nMinBufLength = m_nLength;
    // Asking for at least 1 forces a real allocation, so the caller is not handed s_empty.
    if (nMinBufLength == 0)
        nMinBufLength = 1; // callers may write the terminator
    Reserve(nMinBufLength);
    return m_pchData;
}

// The length is set at once, so characters beyond the old text are undefined until the caller
// fills them.
LPSTR CString::GetBufferSetLength(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = 0;
    GetBuffer(nNewLength);
    SetLength(nNewLength);
    return m_pchData;
}

// A negative length, or one beyond the capacity, means the length is found by searching for the
// terminator. That search stops at the capacity, so it stays inside the buffer.
void CString::ReleaseBuffer(int nNewLength)
{
    if (m_nCapacity == 0)
        return;
    if (nNewLength < 0 || nNewLength > m_nCapacity) {
        int n = 0;
        while (n < m_nCapacity && m_pchData[n] != 0)
            ++n;
        nNewLength = n;
    }
    SetLength(nNewLength);
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char ch)
{
    CString r(a);
    r += ch;
    return r;
}

CString operator+(char ch, const CString& a)
{
    CString r(ch, 1);
    r += a;
    return r;
}

bool operator==(const CString& a, const CString& b)
{
    // Comparing lengths first settles most unequal pairs without reading the text.
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// The operands are swapped for Compare, so the sign of the test is reversed.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
