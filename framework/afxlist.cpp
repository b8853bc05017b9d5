/*
 * Stores a CObList as a count and its objects; loading appends them, so elements already in the
 * list stay in front.
 */
#include "afxlist.h"
#include "afxarchive.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD)GetCount());
        for (POSITION pos = GetHeadPosition(); pos != NULL;)
            ar << GetNext(pos);
    } else {
        for (DWORD n = ar.ReadCount(); n > 0; --n)
            AddTail(ar.ReadObject(NULL));
    }
}
