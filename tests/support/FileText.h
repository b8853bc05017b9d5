// The whole text of a file, for the tests that check what was written.
#pragma once
#include <windows.h>
#include <string>

// Empty when the file cannot be opened.
inline std::string ReadText(const std::string& path)
{
    std::string text;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return text;
    char buf[4096];
    DWORD n;
    while (ReadFile(h, buf, sizeof buf, &n, NULL) && n > 0)
        text.append(buf, n);
    CloseHandle(h);
    return text;
}
