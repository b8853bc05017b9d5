// Helpers of the document tests: archives over memory, and reports captured from the log.
#pragma once
#include <afx.h>
#include "error.h"
#include <functional>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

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

// Runs read() over the bytes; returns the bytes the archive consumed.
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

// The cause of the CArchiveException read() raises; -1 for none, -2 for another exception.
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

// While it lives, reports go to a log file of their own instead of the dialog.
class ReportCapture
{
public:
    ReportCapture()
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "msg", 0, m_path);
        m_savedFlags = ErrorState::GetFlags();
        ErrorState::SetFlags(ERRF_LOG | MSG_LEVEL_DIAGNOSTIC);
        SetMessageLogPath(m_path);
    }
    ~ReportCapture()
    {
        ErrorState::SetFlags(m_savedFlags);
        SetMessageLogPath(NULL);
        DeleteFileA(m_path);
    }
    // Everything reported so far (empty when nothing was).
    std::string Text() const
    {
        std::string text;
        HANDLE file = CreateFileA(m_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return text;
        char buffer[4096];
        DWORD n;
        while (ReadFile(file, buffer, sizeof buffer, &n, NULL) && n > 0)
            text.append(buffer, n);
        CloseHandle(file);
        return text;
    }
    bool Contains(const char* what) const { return Text().find(what) != std::string::npos; }

private:
    char m_path[MAX_PATH];
    WORD m_savedFlags;
};

// Runs f and tells whether it threw the framework's user exception.
inline bool ThrowsUserException(const std::function<void()>& f)
{
    try {
        f();
    } catch (CUserException* e) {
        e->Delete();
        return true;
    }
    return false;
}
