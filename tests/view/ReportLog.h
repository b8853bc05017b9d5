// Sends the error reporter's output to a log file only (no dialog) for the lifetime of the
// object and reads it back.
#pragma once
#include <windows.h>
#include <string>
#include "core/services/error.h"

class ReportLog {
public:
    ReportLog() : m_flags(ErrorState::GetFlags())
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        m_path = std::string(dir) + "view_tests.msg";
        DeleteFileA(m_path.c_str());
        SetMessageLogPath(m_path.c_str());
        ErrorState::SetFlags(ERRF_LOG | MSG_LEVEL_ERROR);
    }
    ~ReportLog() { ErrorState::SetFlags(m_flags); }
    std::string Text() const
    {
        std::string text;
        HANDLE f = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return text;
        char buf[4096];
        DWORD n;
        while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n)
            text.append(buf, n);
        CloseHandle(f);
        return text;
    }
    int Count(const std::string& what) const
    {
        const std::string text = Text();
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

private:
    WORD m_flags;
    std::string m_path;
};

// Runs f and tells whether it threw the framework's user exception (which it deletes).
template <class F>
bool ThrowsUserException(F f)
{
    try {
        f();
    } catch (CUserException* e) {
        e->Delete();
        return true;
    }
    return false;
}
