// The engine started once, and the helpers the tests share.
#include "EngineFixture.h"

#include <catch2/catch.hpp>

#include <cstdio>
#include <cstring>

// Starts the engine on the first call and returns the same table afterwards. REQUIRE needs a
// running test, so the first call must come from inside one; after a failed start the next call
// tries again.
const WksFunctionTable& Engine()
{
    static WksFunctionTable table;
    static bool started = false;
    if (!started) {
        WksEngineRecord record = {};
        record.version = WKS_ENGINE_VERSION;
        record.instance = GetModuleHandleA(NULL);
        record.title = "Test";
        started = wksInitialize(&record, &table) != 0;
        REQUIRE(started);
    }
    return table;
}

// Starts the engine before asking for a window of its grid class. A parent adds WS_CHILD, and
// without WS_VISIBLE in the style the window stays hidden.
TestSheet::TestSheet(DWORD style, HWND parent, int width, int height)
{
    Engine();
    hwnd = CreateWindowExA(0, WKS_GRID_CLASS, "", style | (parent ? WS_CHILD : 0), 0, 0, width, height, parent, NULL,
                           GetModuleHandleA(NULL), NULL);
    REQUIRE(hwnd != NULL);
}

// Windows destroys children along with their parent, so a sheet inside another window has to go
// out of scope first.
TestSheet::~TestSheet() { DestroyWindow(hwnd); }

void TestSheet::SetNumber(int row, int column, double value)
{
    REQUIRE(Engine().setContent(hwnd, row, column, &value, WKS_NUMBER));
}

void TestSheet::SetText(int row, int column, const char* text)
{
    REQUIRE(Engine().setContent(hwnd, row, column, text, WKS_TEXT));
}

std::string TestSheet::Cell(int row, int column) const
{
    int size = Engine().contentSize(hwnd, row, column);
    // The extra 16 bytes leave room for a double or a terminator whatever size is reported.
    std::vector<char> buffer(size + 16);
    int kind = Engine().cellContent(hwnd, row, column, buffer.data(), (int)buffer.size());
    if (kind == WKS_NUMBER) {
        double v;
        memcpy(&v, buffer.data(), sizeof v);
        char text[64];
        // Seventeen digits identify a double exactly, so 0.1 reads as "n:0.10000000000000001".
        snprintf(text, sizeof text, "n:%.17g", v);
        return text;
    }
    if (kind == WKS_TEXT)
        return std::string("t:") + buffer.data();
    return kind == WKS_EMPTY ? "" : "error";
}

std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    // The process id keeps test programs running side by side from sharing files.
    return std::string(folder) + "zvwks_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    REQUIRE(f != INVALID_HANDLE_VALUE);
    DWORD done = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &done, NULL);
    // Closed before the check, because a failing REQUIRE throws and would leave the file open.
    CloseHandle(f);
    REQUIRE(done == bytes.size());
}

std::string ReadBytes(const std::string& path)
{
    std::string out;
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    // A file that cannot be opened gives the same empty string as an empty file.
    if (f == INVALID_HANDLE_VALUE)
        return out;
    char buffer[4096];
    DWORD n;
    while (ReadFile(f, buffer, sizeof buffer, &n, NULL) && n > 0)
        out.append(buffer, n);
    CloseHandle(f);
    return out;
}

int ReadSheet(HWND sheet, const std::string& path, int format, const char* options)
{
    static WksReadRequest request;
    // The request is static, so it is cleared to keep an earlier call's values out. Its path
    // points into the caller's string and holds only for this call.
    memset(&request, 0, sizeof request);
    request.path = path.c_str();
    request.format = format;
    snprintf(request.options, sizeof request.options, "%s", options);
    return Engine().readFile(sheet, &request);
}

int WriteSheet(HWND sheet, const std::string& path, int format, const char* options)
{
    int r1, c1, r2, c2;
    static WksWriteRequest request;
    memset(&request, 0, sizeof request);
    // usedRange gives the last used row and column, the request wants one past them: a last row of
    // 4 becomes 5. If it returns 0, both ends stay 0.
    if (Engine().usedRange(sheet, &r1, &c1, &r2, &c2)) {
        request.endRow = r2 + 1;
        request.endColumn = c2 + 1;
    }
    request.path = path.c_str();
    request.format = format;
    snprintf(request.options, sizeof request.options, "%s", options);
    return Engine().writeFile(sheet, &request);
}
