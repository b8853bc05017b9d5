// A worksheet library started through its start-up record over a scratch INI file, with the
// library's messages recorded; shut down and forgotten again at the end of the test.
#pragma once

#include "worksheet/WksErrors.h"
#include "worksheet/WksStartup.h"

#include "libs/zvwks/WksFiles.h"

#include <cstdio>
#include <string>
#include <vector>

struct RecordedMessage {
    WORD style, id;
    std::string text;
};

// Every message the library shows, and the queries before them.
struct MessageLog {
    // A single log shared by all tests, because Record is a static callback and gets no pointer to
    // an object.
    static MessageLog& Get()
    {
        static MessageLog log;
        return log;
    }
    std::vector<RecordedMessage> shown;
    std::vector<ZVMESSAGE> queries;
    // What Record returns to queries; a test sets it before the step that asks.
    int answer = 1;
    void Clear()
    {
        shown.clear();
        queries.clear();
        answer = 1;
    }
    std::vector<WORD> Ids() const
    {
        std::vector<WORD> ids;
        for (const auto& m : shown)
            ids.push_back(m.id);
        return ids;
    }
    // Style bit 0x4000 separates the two kinds: without it the record is kept as a query and
    // answered with the preset answer, with it the message counts as shown. The text of a shown
    // message is copied, a null one as "", while a stored query keeps just the pointers it came
    // with.
    static int Record(ZVMESSAGE* m)
    {
        MessageLog& log = Get();
        if (!(m->style & 0x4000)) {
            log.queries.push_back(*m);
            return log.answer;
        }
        log.shown.push_back({ m->style, m->id, m->text ? m->text : "" });
        return 1;
    }
};

inline std::string ScratchPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // GetTempPathA ends its result with a backslash, so the name can follow directly.
    return std::string(folder) + name;
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // Replaces an existing file; if it cannot be opened, nothing is written and the caller is not
    // told.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
}

inline std::string WriteScratch(const char* name, const std::string& bytes)
{
    std::string path = ScratchPath(name);
    WriteFileBytes(path, bytes);
    return path;
}

// The folder of the test program, with a trailing separator.
inline std::string ProgramFolder()
{
    char module[MAX_PATH];
    GetModuleFileNameA(NULL, module, sizeof module);
    std::string path = module;
    // Without a separator npos + 1 wraps to 0 and the result is "".
    return path.substr(0, path.find_last_of("\\/") + 1);
}

// One instance per test, declared before any sheet is created. The INI file has to be written
// before the library starts, as the start-up record carries its path.
struct StartedLibrary {
    std::string ini;
    WksInitInfo info;
    int result = 0;

    // filterLines: the "Worksheet Filters" section's lines.
    explicit StartedLibrary(const std::vector<std::string>& filterLines = {}, bool start = true)
    {
        WksResetFilterFormats();
        ini = ScratchPath("worksheet_startup_test.ini");
        DeleteFileA(ini.c_str());
        std::string text = "[Worksheet Filters]\r\n";
        for (const auto& line : filterLines)
            text += line + "\r\n";
        WriteScratch("worksheet_startup_test.ini", text);
        // Cleared before the start, so messages shown during start-up stay available to the test.
        MessageLog::Get().Clear();
        InitWksInitInfo(&info);
        info.instance = GetModuleHandleA(NULL);
        strcpy(info.title, "Orrelin");
        strcpy(info.iniFile, ini.c_str());
        info.messageProc = MessageLog::Record;
        // With start false the test can change info and start the library itself; result stays 0
        // until it is set.
        if (start)
            result = InitWorksheetLibrary(&info);
    }
    ~StartedLibrary()
    {
        // A test may have shut the library down already, or never started it.
        if (IsWorksheetLibraryStarted())
            ExitWorksheetLibrary(result);
        WksResetFilterFormats();
        DeleteFileA(ini.c_str());
        // Puts the global state back to its defaults, so nothing of it reaches the next test.
        WksLibrary() = WksLibraryState();
    }
};
