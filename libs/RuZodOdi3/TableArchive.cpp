/*
 * Writes and reads the tags, counts and length-prefixed strings that frame a stored table. The
 * load functions throw on a value that does not fit, so NamedItems::Load leaves before its swap
 * and keeps the old entries.
 */
#include "TableArchive.h"
#include <cstring>

namespace zvc {

void StoreTableTag(CArchive& ar, WORD tag)
{
    ar << tag;
}

void LoadTableTag(CArchive& ar, WORD tag)
{
    WORD w;
    ar >> w;
    if (w != tag)
        AfxThrowArchiveException(CArchiveException::badIndex);
}

int LoadTableCount(CArchive& ar, int maxCount)
{
    WORD n;
    ar >> n;
    if (n > maxCount)
        AfxThrowArchiveException(CArchiveException::badIndex);
    return n;
}

void StoreTableString(CArchive& ar, const char* text)
{
    WORD n = (WORD)strlen(text);
    ar << n;
    ar.Write(text, n);
}

void LoadTableString(CArchive& ar, char* text, int maxLength)
{
    WORD n;
    ar >> n;
    // Checked before any character reaches text, which leaves room for the terminator.
    if (n > maxLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (ar.Read(text, n) != n)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    text[n] = '\0';
}

}  // namespace zvc
