// The error reporter's reports as the tests see them: logged to a file of their own
// (ReportCapture), shown as message dialogs a script answers (ShownReports), or switched off
// (SilentReports).
#pragma once
#include <afx.h>
#include "core/services/error.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include <string>
#include <vector>

// While it lives, reports of the level and above go to a log file of its own instead of the
// dialog.
class ReportCapture
{
public:
    explicit ReportCapture(WORD level = MSG_LEVEL_DIAGNOSTIC)
    {
        char dir[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        GetTempFileNameA(dir, "msg", 0, m_path);
        m_savedFlags = ErrorState::GetFlags();
        ErrorState::SetFlags(ERRF_LOG | level);
        SetMessageLogPath(m_path);
    }
    ~ReportCapture()
    {
        ErrorState::SetFlags(m_savedFlags);
        SetMessageLogPath(NULL);
        DeleteFileA(m_path);
    }
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    // Everything reported so far (empty when nothing was: the log is made with the first report).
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
    bool Contains(const std::string& what) const { return Text().find(what) != std::string::npos; }
    bool None() const { return Text().empty(); }
    int Count(const std::string& what) const
    {
        const std::string text = Text();
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

private:
    char m_path[MAX_PATH];
    WORD m_savedFlags;
};

// Reports shown as message dialogs, each answered by a script.
struct ShownReports {
    ShownReports() : saved(ErrorState::GetFlags()) { ErrorState::SetFlags(ERRF_DEFAULT); }
    ~ShownReports() { ErrorState::SetFlags(saved); }
    // The next message dialog records its text and is closed with command.
    void Answer(int command)
    {
        script.AnswerDialog(
            IDD_ERRORBOX,
            [this](HWND dlg) {
                char text[1024];
                GetDlgItemTextA(dlg, IDC_ERRORBOX_TEXT, text, sizeof text);
                texts.push_back(text);
            },
            command);
    }
    WORD saved;
    CPromptScript script;
    std::vector<std::string> texts;
};

// No report at all while it lives.
struct SilentReports {
    SilentReports() { ErrorState::Disable(); }
    ~SilentReports() { ErrorState::Enable(); }
};

// Runs f and tells whether it threw the framework's user exception (which it deletes): the
// throw after a report.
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
