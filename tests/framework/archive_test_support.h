// Helpers of the archive tests: archives over memory files and byte comparison.
#pragma once
#include "afx.h"
#include <functional>
#include <vector>

typedef std::vector<BYTE> Bytes;

// The bytes that write() stores into an archive.
inline Bytes StoreToBytes(const std::function<void(CArchive&)>& write)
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

// Runs read() over an archive loading the given bytes.
inline void LoadFromBytes(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The cause of the CArchiveException that read() raises on these bytes; -1 for none, -2 for
// another exception.
inline int ArchiveErrorOf(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        LoadFromBytes(bytes, read);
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

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

inline Bytes TextBytes(const char* text)
{
    return Bytes(text, text + strlen(text));
}
