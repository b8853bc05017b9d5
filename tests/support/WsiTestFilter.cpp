// A worksheet filter library for the tests. A file is of its format when its first line is
// "WSITEST"; each later line "sheet NAME" names a workbook sheet. The environment variable
// WSITEST_FAIL set to "info" or "start" makes that step fail.
#include "worksheet/WksImportProtocol.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// WSI_INFO hands the caller a block of three entry points, and Run then does the work. Run reads
// the file afresh for each request, and either answers whether the format matches or passes the
// sheet names one at a time to the caller's record procedure. Nothing is remembered between calls.
// Fails reads the environment at each call, so a test can switch a failing step on or off while
// the library stays loaded.
bool Fails(const char* step)
{
    char value[32] = "";
    GetEnvironmentVariableA("WSITEST_FAIL", value, sizeof value);
    return strcmp(value, step) == 0;
}

// The file's lines; FALSE when it cannot be read.
bool ReadLines(const char* path, std::vector<std::string>& lines)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    // A single read, so lines beyond the first 4096 bytes are not seen.
    BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, NULL);
    CloseHandle(file);
    if (!ok)
        return false;
    std::string line;
    for (DWORD i = 0; i < read; i++) {
        if (buffer[i] == '\r')
            continue;
        if (buffer[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += buffer[i];
        }
    }
    // A last line without a line break still counts: "WSITEST\r\nsheet A" gives two lines.
    if (!line.empty())
        lines.push_back(line);
    return true;
}

// Only its address matters, as the non-null instance Start returns.
int g_instance;

WSIINSTANCE WINAPI Start(const WsiStartRecord* caller)
{
    if (Fails("start") || !caller || caller->version != WSI_VERSION)
        return nullptr;
    return &g_instance;
}

void WINAPI Stop(WSIINSTANCE) {}

int WINAPI Run(WSIINSTANCE, const WsiRequest* request)
{
    std::vector<std::string> lines;
    if (!ReadLines(request->path, lines))
        return WSI_ANSWER_READ_ERROR;
    bool ours = !lines.empty() && lines[0] == "WSITEST";
    if (request->kind == WSI_REQUEST_TEST)
        return ours ? WSI_ANSWER_YES : WSI_ANSWER_NO;
    if (request->kind != WSI_REQUEST_READ || !ours)
        return 0;
    std::vector<std::string> sheets;
    // Starts at 1 to pass over the signature; "sheet Costs" yields "Costs", the text after the
    // six-character prefix.
    for (size_t i = 1; i < lines.size(); i++)
        if (lines[i].compare(0, 6, "sheet ") == 0)
            sheets.push_back(lines[i].substr(6));
    if (sheets.empty() || !request->block || !request->block->recordProc)
        return 1;
    const char* options = request->options ? request->options : "";
    bool stop = strstr(options, "PickSheetAndStop=1") || strstr(options, "CountSheetsAndStop=1");
    for (const std::string& name : sheets) {
        WsiSheetRecord record = {};
        record.type = WSI_RECORD_SHEET;
        record.flags = sheets.size() > 1 ? WSI_SHEET_SEVERAL : 0;
        snprintf(record.name, sizeof record.name, "%s", name.c_str());
        // The stop test comes after the call, so with either option the first sheet is still
        // delivered and the others are not.
        if (request->block->recordProc(&record, request->callerData) != 1 || stop)
            break;
    }
    return 1;
}

} // namespace

extern "C" int WINAPI WSI_INFO(const WsiInfo* info, WsiFunctionBlock* block)
{
    if (Fails("info") || !info || info->version != WSI_VERSION || !block)
        return 0;
    block->start = Start;
    block->stop = Stop;
    block->run = Run;
    return 1;
}
