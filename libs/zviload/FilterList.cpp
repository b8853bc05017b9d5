// The installed filters: reading them from map.ini, the open dialog's file-type list and the
// look-up by extension.
#include "zviload.h"

#include "libs/zvlibw/zvlibw.h"

#include <cstring>
#include <new>

namespace {

const char kUnmatched[] = "???";

bool IsListed(const ImportFilterEntry& e)
{
    return strcmp(e.extension, kUnmatched) != 0;
}

// Copies at most size - 1 characters and terminates.
void CopyField(char* field, size_t size, const std::string& text)
{
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(field, text.data(), n);
    field[n] = 0;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

ImportFilterEntry ParseEntry(const char* key, const char* value)
{
    ImportFilterEntry entry = {};
    std::string fields[3];
    int field = 0;
    for (const char* p = value; *p; p++) {
        if (*p == ';' && field < 2)
            field++;
        else
            fields[field] += *p;
    }
    CopyField(entry.description, sizeof entry.description, key);
    CopyField(entry.library, sizeof entry.library, fields[0]);
    CopyField(entry.extension, sizeof entry.extension, LowerAscii(fields[1]));
    CopyField(entry.extra, sizeof entry.extra, fields[2]);
    return entry;
}

// All key names of the section, NUL-separated; false when memory runs out.
bool ReadSectionKeys(const char* section, const char* ini, std::vector<char>& keys)
{
    try {
        keys.assign(1000, 0);
        for (;;) {
            DWORD n = GetPrivateProfileStringA(section, NULL, "", keys.data(), (DWORD)keys.size(), ini);
            if (n < keys.size() - 2)
                return true;
            keys.assign(keys.size() + 1000, 0);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The entries last read from a section of an ini file named by its path, with the file's size and
// time of last writing then. Reading them asks the wine server to open the file once per key, on
// every import; a look at the file's attributes does not.
struct ReadTable
{
    std::string section, ini;
    WIN32_FILE_ATTRIBUTE_DATA file;
    std::vector<ImportFilterEntry> entries;
};

ReadTable g_lastTable;

bool SameFile(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           CompareFileTime(&a.ftLastWriteTime, &b.ftLastWriteTime) == 0;
}

// A name without a folder is one the profile functions look for in the Windows folder.
bool HasFolder(const char* path)
{
    return strpbrk(path, "\\/:") != NULL;
}

} // namespace

int ReadImportFilterTable(HZVILOAD loader, UINT sectionId, std::vector<ImportFilterEntry>& entries)
{
    entries.clear();
    char section[256];
    HINSTANCE instance = loader != NULL ? loader->instance : NULL;
    if (LoadStringA(instance, sectionId, section, sizeof section) <= 0) {
        ReportLoaderError(loader, IDS_ZVI_NO_STRING, __LINE__);
        return 0;
    }
    const _ZVCALLERINFO* caller = ZVLIBWGetCallerInfo();
    if (caller == NULL || caller->iniPath == NULL)
        return 0;
    WIN32_FILE_ATTRIBUTE_DATA file;
    const bool known = HasFolder(caller->iniPath) &&
                       GetFileAttributesExA(caller->iniPath, GetFileExInfoStandard, &file);
    if (known && g_lastTable.section == section && g_lastTable.ini == caller->iniPath &&
        SameFile(g_lastTable.file, file)) {
        entries = g_lastTable.entries;
        return (int)entries.size();
    }
    g_lastTable.ini.clear();
    std::vector<char> keys;
    if (!ReadSectionKeys(section, caller->iniPath, keys)) {
        ReportLoaderError(loader, IDS_ZVI_NO_GLOBAL_MEMORY, __LINE__);
        return 0;
    }
    for (const char* key = keys.data(); *key && entries.size() < ZVI_MAX_FILTERS; key += strlen(key) + 1) {
        char value[80];
        GetPrivateProfileStringA(section, key, "", value, sizeof value, caller->iniPath);
        entries.push_back(ParseEntry(key, value));
    }
    if (known) {
        g_lastTable.section = section;
        g_lastTable.ini = caller->iniPath;
        g_lastTable.file = file;
        g_lastTable.entries = entries;
    }
    return (int)entries.size();
}

std::string BuildImportFilterString(HZVILOAD, const std::vector<ImportFilterEntry>& entries)
{
    std::string recognized, types;
    for (const ImportFilterEntry& e : entries) {
        if (!IsListed(e))
            continue;
        std::string pattern = std::string("*.") + e.extension;
        recognized += pattern + ";";
        types += std::string(e.description) + " (" + pattern + ")|" + pattern + "|";
    }
    // Without a listed filter every file is a candidate.
    if (recognized.empty())
        recognized = "*.*;";
    recognized.back() = '|';
    std::string list = "All Recognized Types|" + recognized + types + "All Types (*.*)|*.*|";
    for (char& c : list)
        if (c == '|')
            c = 0;
    return list;
}

std::string BuildExportFilterString(const std::vector<ImportFilterEntry>& entries)
{
    std::string list;
    for (const ImportFilterEntry& e : entries)
        if (IsListed(e) && *e.extension) {
            const std::string pattern = std::string("*.") + e.extension;
            list += std::string(e.description) + " (" + pattern + ")" + '\0' + pattern + '\0';
        }
    return list;
}

int FindFilterByExtension(HZVILOAD, const std::vector<ImportFilterEntry>& entries, const char* extension)
{
    if (extension == NULL)
        return -1;
    for (size_t i = 0; i < entries.size(); i++)
        if (IsListed(entries[i]) && lstrcmpiA(entries[i].extension, extension) == 0)
            return (int)i;
    return -1;
}

int InitialImportFilterIndex(HZVILOAD, const std::vector<ImportFilterEntry>& entries, const char* name)
{
    const char* dot = name != NULL ? strrchr(name, '.') : NULL;
    if (dot == NULL || strpbrk(dot, "\\/:") != NULL)
        return 1;
    int listed = 0;
    for (const ImportFilterEntry& e : entries) {
        if (!IsListed(e))
            continue;
        if (lstrcmpiA(e.extension, dot + 1) == 0)
            return listed + 2;
        listed++;
    }
    return 1;
}
