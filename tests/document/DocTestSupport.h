// Helpers of the document tests: archives over memory, and reports captured from the log.
#pragma once
#include <afx.h>
#include "core/services/error.h"
#include "tests/support/ArchiveBytes.h"
#include <functional>
#include <string>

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
