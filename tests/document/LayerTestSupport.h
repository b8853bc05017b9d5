// Archives over memory that belong to a document, so that its file version rules apply.
#pragma once
#include "DocTestSupport.h"
#include "document/PlotDoc.h"
#include <cstring>

inline Bytes StoreForDoc(CPlotDoc* doc, const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = doc;
        write(ar);
        ar.Close();
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), (UINT)bytes.size());
    return bytes;
}

// The bytes the archive consumed.
inline UINT LoadForDoc(CPlotDoc* doc, const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file;
    if (!bytes.empty())
        file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = doc;
    read(ar);
    ar.Flush();
    return file.GetPosition();
}

// The cause of the archive exception, -1 for none, -2 for another exception.
inline int LoadCauseForDoc(CPlotDoc* doc, const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    try {
        LoadForDoc(doc, bytes, read);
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

template <class T>
T ReadAt(const Bytes& bytes, size_t offset)
{
    T value;
    memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

template <class T>
void WriteAt(Bytes& bytes, size_t offset, T value)
{
    memcpy(bytes.data() + offset, &value, sizeof value);
}

// The offset of a value's bytes in the stream, or npos.
template <class T>
size_t FindValue(const Bytes& bytes, T value)
{
    for (size_t i = 0; i + sizeof value <= bytes.size(); ++i)
        if (memcmp(bytes.data() + i, &value, sizeof value) == 0)
            return i;
    return std::string::npos;
}
