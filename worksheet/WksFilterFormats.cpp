// Parsing and registering the worksheet filter formats of the INI file.
#include "WksFilterFormats.h"
#include "WksErrors.h"
#include "WksFormatList.h"
#include "WksImportLoader.h"
#include "WksOptions.h"
#include "WksLibraryModules.h"
#include "WksStartup.h"

#include <cstring>
#include <new>

namespace {

// At most size - 1 characters of text[0, n).
void CopyCut(char* field, size_t size, const char* text, size_t n)
{
    // The terminator takes one byte, so size must be at least 1; with 0, size - 1 would wrap to
    // the largest value and nothing would be cut.
    if (n > size - 1)
        n = size - 1;
    memcpy(field, text, n);
    field[n] = 0;
}

// "library:entry" into the two fields.
void SplitLibrary(const std::string& part, char* library, size_t librarySize, char* entry, size_t entrySize)
{
    size_t colon = part.find(':');
    // Without a colon, npos makes substr take the whole part and the entry field keeps what it
    // held, which is empty in a zeroed record.
    std::string lib = part.substr(0, colon);
    CopyCut(library, librarySize, lib.data(), lib.size());
    if (colon != std::string::npos)
        CopyCut(entry, entrySize, part.data() + colon + 1, part.size() - colon - 1);
}

// ".DLL" after a name whose last path element has no dot, within the field.
void AppendDllExtension(char* library, size_t size)
{
    if (!library[0])
        return;
    // Only the last path element counts: "v1.2\FILTER" becomes "v1.2\FILTER.DLL", while
    // "FILTER.FLT" stays as it is.
    const char* last = library;
    for (const char* p = library; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            last = p + 1;
    if (strchr(last, '.'))
        return;
    size_t n = strlen(library);
    CopyCut(library + n, size - n, ".DLL", 4);
}

// Why the front end cannot serve the library, 0 when it can.
UINT RefuseLibrary(const char* library)
{
    // An empty name means the entry lacks that direction, which is no reason to refuse it.
    if (!library[0] || FindInProcessLibrary(library))
        return 0;
    char path[MAX_PATH];
    if (!IsPlainLibraryName(library) || !LocateProgramLibrary(library, path, sizeof path))
        return WKS_LOADER_NOT_FOUND;
    return 0;
}

} // namespace

// Reads the value left to right and stops after three tokens; further text is ignored. A quote
// opens a quoted token only at the token's start, and one left open runs to the end of the value.
// For example, txt "a ""b"" c" gives the two tokens txt and a "b" c.
std::vector<std::string> SplitFilterTokens(const char* value)
{
    std::vector<std::string> tokens;
    const char* p = value ? value : "";
    while (tokens.size() < 3) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            break;
        std::string token;
        if (*p == '"') {
            p++;
            while (*p) {
                if (*p == '"') {
                    if (p[1] == '"') {
                        token += '"';
                        p += 2;
                        continue;
                    }
                    p++;
                    break;
                }
                token += *p++;
            }
        } else {
            while (*p && *p != ' ' && *p != '\t')
                token += *p++;
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Cuts the line at the first '=' into name and value. Text=txt;IMP:Read;EXP:Write "a b" gives the
// name Text, extension txt, libraries IMP.DLL and EXP.DLL with entries Read and Write, and import
// options a b; exportOptions stays null. A FALSE return leaves the list unchanged.
BOOL ParseFilterEntry(const char* line, WksFilterList& list)
{
    const char* eq = strchr(line, '=');
    if (!eq)
        return FALSE;
    size_t keyLength = eq - line;
    while (keyLength > 0 && (line[keyLength - 1] == ' ' || line[keyLength - 1] == '\t'))
        keyLength--;
    if (keyLength == 0)
        return FALSE;
    std::vector<std::string> tokens = SplitFilterTokens(eq + 1);
    if (tokens.empty())
        return FALSE;
    const std::string& spec = tokens[0];
    size_t semi1 = spec.find(';');
    std::string extension = spec.substr(0, semi1);
    if (extension.empty())
        return FALSE;
    std::string import, exportPart;
    if (semi1 != std::string::npos) {
        size_t semi2 = spec.find(';', semi1 + 1);
        import = spec.substr(semi1 + 1, semi2 == std::string::npos ? std::string::npos : semi2 - semi1 - 1);
        if (semi2 != std::string::npos)
            exportPart = spec.substr(semi2 + 1);
    }
    WksFilterRecord record = {};
    WksFormatInfo& info = record.info;
    CopyCut(info.name, sizeof info.name, line, keyLength);
    CopyCut(info.extension, 10, extension.data(), extension.size());
    SplitLibrary(import, info.importLibrary, sizeof info.importLibrary, info.importEntry, sizeof info.importEntry);
    SplitLibrary(exportPart, info.exportLibrary, sizeof info.exportLibrary, info.exportEntry, sizeof info.exportEntry);
    // The default pair steps in only when both names are empty; txt;;EXP leaves the import library
    // empty, so the format is write-only.
    if (!info.importLibrary[0] && !info.exportLibrary[0]) {
        strcpy(info.importLibrary, "WSIDAT32");
        strcpy(info.exportLibrary, "WSWDAT");
    }
    AppendDllExtension(info.importLibrary, sizeof info.importLibrary);
    AppendDllExtension(info.exportLibrary, sizeof info.exportLibrary);
    if (tokens.size() > 1) {
        // The record holds a bare pointer into texts. Appending to a deque leaves its existing
        // elements in place, whereas a vector could move the strings and leave earlier records
        // dangling.
        list.texts.push_back(tokens[1]);
        record.importOptions = list.texts.back().c_str();
    }
    if (tokens.size() > 2) {
        list.texts.push_back(tokens[2]);
        record.exportOptions = list.texts.back().c_str();
    }
    list.records.push_back(record);
    return TRUE;
}

BOOL ParseFilterFormats(const char* iniFile, const char* section, WksFilterList& list)
{
    list.records.clear();
    list.texts.clear();
    try {
        std::vector<char> buffer(500);
        for (;;) {
            DWORD n = GetPrivateProfileSectionA(section, buffer.data(), (DWORD)buffer.size(), iniFile);
            // A section too long for the buffer returns size - 2, so 498 with the first 500 bytes
            // means cut text: the buffer grows to 1500 and the section is read again from the
            // start.
            if (n + 2 < buffer.size())
                break;
            buffer.resize(buffer.size() + 1000);
        }
        for (const char* line = buffer.data(); *line; line += strlen(line) + 1)
            ParseFilterEntry(line, list);
    } catch (const std::bad_alloc&) {
        list.records.clear();
        list.texts.clear();
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return FALSE;
    }
    return TRUE;
}

int RegisterFilterFormats(const char* iniFile, const char* section)
{
    const WksLibraryState& s = WksLibrary();
    WksFilterList list;
    if (!s.engine || !ParseFilterFormats(iniFile, section, list))
        return 0;
    int registered = 0;
    for (const WksFilterRecord& record : list.records) {
        const char* libraries[] = { record.info.importLibrary, record.info.exportLibrary };
        // Once one library is refused the other is not looked up, so an entry gives at most one
        // report.
        UINT refused = 0;
        for (const char* library : libraries)
            if (!refused && (refused = RefuseLibrary(library)) != 0) {
                WKS_HERE();
                ReportLoaderError(nullptr, refused, library, WKS_LOADER_LOG_LEVEL);
            }
        if (refused)
            continue;
        int id = s.engine->registerFilter(&record);
        if (id == -1)
            continue;
        registered++;
        char name[300];
        // The section name is built from the engine's description of the id, so options can be
        // written only after registration. The test is for a null pointer: an empty quoted token
        // is still passed on.
        if (record.importOptions && ImportOptionsSection(id, name, sizeof name))
            WriteOptionsToIniSection(name, record.importOptions);
        if (record.exportOptions && ExportOptionsSection(id, name, sizeof name))
            WriteOptionsToIniSection(name, record.exportOptions);
    }
    return registered;
}
