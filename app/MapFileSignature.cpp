#include "MapFileSignature.h"

#include <afx.h>
#include "afxole.h"

namespace {

const WORD kOldVersions[] = { 0x0317, 0x0930, 0x1027, 0x2990, 0x2991, 0x4139 };

WORD LittleEndianWord(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}

} // namespace

BOOL IsMapFileContent(LPCSTR path)
{
    if (path == NULL || *path == 0)
        return FALSE;
    BYTE head[2 + OLD_MAP_VERSION_OFFSET];
    if (COleDocument::IsCompoundFile(path)) {
        CMemFile stream;
        CFileException error;
        if (!COleDocument::ReadContentsStream(path, stream, 2, &error))
            return FALSE;
        return stream.Read(head, 2) == 2 && LittleEndianWord(head) == MAP_SIGNATURE;
    }
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &error))
        return FALSE;
    try {
        if (file.Read(head, 2) != 2)
            return FALSE;
        if (LittleEndianWord(head) == MAP_SIGNATURE)
            return TRUE;
        // The 80 bytes after the first two end with the version word at offset 80.
        if (file.Read(head + 2, OLD_MAP_VERSION_OFFSET) != OLD_MAP_VERSION_OFFSET)
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    WORD version = LittleEndianWord(head + OLD_MAP_VERSION_OFFSET);
    for (WORD v : kOldVersions)
        if (v == version)
            return TRUE;
    return FALSE;
}
