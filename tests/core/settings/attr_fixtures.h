// Fixtures of the attribute and settings tests: the shipped program files, a registry key of the
// tests' own, reports captured in a log, and a map document's attribute tables.
#pragma once
#include <afx.h>
#include <string>
#include "core/settings/Attrib.h"
#include "core/settings/AttribDocument.h"
#include "core/services/error.h"
#include "tests/support/Reports.h"

// A file of resources/files as a path the Win32 file functions understand.
inline std::string ShippedFile(const char* name)
{
    std::string dir = __FILE__;
    for (int up = 0; up < 4; ++up)
        dir = dir.substr(0, dir.rfind('/'));
    return "Z:" + dir + "/resources/files/" + name;
}

// A new empty folder under the temporary folder, removed with its files afterwards.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        char base[MAX_PATH], name[MAX_PATH];
        GetTempPathA(sizeof(base), base);
        GetTempFileNameA(base, "zvt", 0, name);
        DeleteFileA(name);
        CreateDirectoryA(name, NULL);
        path = std::string(name) + "\\";
    }
    ~TempFolder()
    {
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((path + "*").c_str(), &found);
        if (h != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA((path + found.cFileName).c_str());
            while (FindNextFileA(h, &found));
            FindClose(h);
        }
        RemoveDirectoryA(path.c_str());
    }
    std::string File(const char* name) const { return path + name; }
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0,
                           NULL);
    if (h == INVALID_HANDLE_VALUE)
        return text;
    char chunk[4096];
    DWORD got;
    while (ReadFile(h, chunk, sizeof(chunk), &got, NULL) && got > 0)
        text.append(chunk, got);
    CloseHandle(h);
    return text;
}

inline void WriteWholeFile(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put;
    WriteFile(h, text.data(), (DWORD)text.size(), &put, NULL);
    CloseHandle(h);
}

// The application with a registry key of the tests, deleted afterwards.
struct TestApp {
    CWinApp app;
    TestApp() : app("AttribTests")
    {
        app.SetRegistryKey("OrrelinTests");
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrrelinTests");
    }
    ~TestApp() { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrrelinTests"); }
};

// The component library started with the shipped files.
struct ShippedAttributes {
    ShippedAttributes() { InitAttributes(NULL, NULL, ShippedFile("Attrib.ini").c_str()); }
    ~ShippedAttributes() { FreeAttributes(); }
};

// A map document's tables, current while the fixture lives.
struct TestDocument : CAttribDocument {
    CLineStyleTable lines;
    CFillPatternTable fills;
    CFontTable fonts;
    static TestDocument*& Current()
    {
        static TestDocument* current;
        return current;
    }
    TestDocument()
    {
        Current() = this;
        SetAttribDocumentProvider([]() -> CAttribDocument* { return Current(); });
    }
    ~TestDocument() override
    {
        Current() = NULL;
        SetAttribDocumentProvider(NULL);
    }
    CLineStyleTable& GetLineStyleTable() override { return lines; }
    CFillPatternTable& GetFillPatternTable() override { return fills; }
    CFontTable& GetFontTable() override { return fonts; }
    WORD GetPageUnits() const override { return pageUnits; }
    WORD pageUnits = 1;
};
