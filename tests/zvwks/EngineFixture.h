// The engine started once for the test program, and hidden grid windows made and destroyed per test.
#pragma once

#include "libs/zvwks/zvwks.h"

#include <string>
#include <vector>

// The table of the started engine.
const WksFunctionTable& Engine();

// A hidden grid window; destroyed with the object.
struct TestSheet {
    HWND hwnd;
    explicit TestSheet(DWORD style = WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, HWND parent = NULL, int width = 600,
                       int height = 400);
    ~TestSheet();
    operator HWND() const { return hwnd; }

    void SetNumber(int row, int column, double value);
    void SetText(int row, int column, const char* text);
    // Kind and content: "" empty, "n:<value>" number, "t:<text>" text.
    std::string Cell(int row, int column) const;
};

// A file path in the test's temporary folder.
std::string TempPath(const char* name);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Reads or writes a file of the format through the engine's slots.
int ReadSheet(HWND sheet, const std::string& path, int format, const char* options = "");
int WriteSheet(HWND sheet, const std::string& path, int format, const char* options = "");
