// Archives over memory files for the tests: the bytes written, the bytes read back and the cause
// of a load that fails.
#pragma once
#include <afx.h>
#include <functional>
#include <vector>

typedef std::vector<BYTE> Bytes;

// The bytes of a file, through the program's own file class (a Windows path); empty when it
// cannot be opened.
inline Bytes ReadFileBytes(const char* path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return Bytes();
    Bytes bytes((size_t)file.GetLength());
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// The bytes that write() stores into an archive.
inline Bytes StoreBytes(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// Runs read() over an archive loading the bytes; returns the bytes the archive consumed.
inline UINT LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
    ar.Flush();
    return file.GetPosition();
}

// The cause of the CArchiveException read() raises on the bytes; -1 for none, -2 for another
// exception.
inline int ArchiveCause(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        LoadBytes(bytes, read);
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    } catch (CException* e) {
        e->Delete();
        return -2;
    }
    return -1;
}
