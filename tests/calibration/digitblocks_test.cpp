/*
 * Sends texts through WriteBlnBlocks into a temporary file and compares the bytes read back, so
 * count headers, line ends and left-out lines are all checked exactly. ParseCoordinateLine is then
 * called directly, both for its field count and for where it leaves the caller's pointer. The two
 * belong together: a line that scans as two fields counts towards a run, and a lower count ends
 * the run.
 */
#include <catch2/catch.hpp>
#include "calibration/DigitBlocks.h"

#include <windows.h>
#include <string>

namespace {

// What WriteBlnBlocks puts in a file for the text.
std::string Written(const std::string& text)
{
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // With 0 as its number GetTempFileNameA also creates the file, so the open below has to be one
    // that accepts and empties an existing file.
    GetTempFileNameA(dir, "bln", 0, path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    CHECK(WriteBlnBlocks(file, text.c_str()));
    CloseHandle(file);
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    // At the end of the file ReadFile still succeeds but gives n = 0, so both conditions are
    // needed to stop.
    while (ReadFile(file, buffer, sizeof buffer, &n, NULL) && n > 0)
        out.append(buffer, n);
    CloseHandle(file);
    DeleteFileA(path);
    return out;
}

} // namespace

TEST_CASE("Each run of coordinate lines is written under a count header, other lines are left out")
{
    // An old header such as "2 1" scans as one number because no comma follows the 2. It is
    // dropped like words, which is why a reopened file does not collect headers.
    struct Case {
        const char* what;
        const char* text;
        const char* file;
    } cases[] = {
        {"two runs split by words", "1, 2\r\n3, 4\r\nplain words\r\n5, 6\r\n", "2 1\r\n1, 2\r\n3, 4\r\n1 1\r\n5, 6\r\n"},
        {"a last line without its line end", "words\r\n7, 8", "1 1\r\n7, 8"},
        {"a reopened file gets fresh headers", "2 1\r\n1, 2\r\n3, 4\r\n1 1\r\n5, 6\r\n",
         "2 1\r\n1, 2\r\n3, 4\r\n1 1\r\n5, 6\r\n"},
        {"a blank before the comma", "1 ,2\r\n", ""},
        {"text after the second number", "-1.5,2e3 corner\r\n", "1 1\r\n-1.5,2e3 corner\r\n"},
        {"blank lines split runs", "1,1\r\n\r\n\r\n2,2\r\n3,3\r\n", "1 1\r\n1,1\r\n2 1\r\n2,2\r\n3,3\r\n"},
        {"bare line feeds", "1,1\n2,2\n", "2 1\r\n1,1\n2,2\n"},
        {"nothing", "", ""},
        {"no coordinates", "x\r\ny\r\n", ""},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        CHECK(Written(c.text) == c.file);
    }
}

TEST_CASE("A coordinate line scans two numbers with the comma right after the first")
{
    struct Case {
        std::string line;
        int fields;
    } cases[] = {
        {"1, 2\r\n", 2},
        {"  -3.25,4\r\n", 2},
        {"1 ,2\r\n", 1},
        {"2 1\r\n", 1},
        {"words\r\n", 0},
        {"\r\n", EOF},
        // Only the first 255 characters are scanned: the comma at 256 is not seen.
        {std::string(254, ' ') + "1,2\r\n", 1},
        {"1,2" + std::string(300, 'x') + "\r\n", 2},
    };
    for (const Case& c : cases) {
        INFO(c.line.substr(0, 40));
        // The second line shows that the pointer stops after exactly one line, even when the first
        // is longer than the scanned part.
        const std::string text = c.line + "9,9\r\n";
        const char* p = text.c_str();
        CHECK(ParseCoordinateLine(&p) == c.fields);
        // The whole line and its line feed are passed.
        CHECK(std::string(p) == "9,9\r\n");
    }
    const char* end = "";
    CHECK(ParseCoordinateLine(&end) == EOF);
    CHECK(*end == '\0');
}
