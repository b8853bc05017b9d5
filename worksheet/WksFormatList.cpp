// Format lists, extensions, option sections, probing and the filter text.
#include "WksFormatList.h"
#include "WksErrors.h"
#include "WksImportLoader.h"
#include "WksOptions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Builds lists of format ids, decides which formats can be read or written, and works out a file's
// format. Describe fetches the engine's record for an id afresh at each use, and Listed turns its
// flags and names into membership of a list kind. ResolveFileFormat tries the given or the
// extension's format first and then hands over to DetectFileFormat; both score candidates with
// ProbeFileFormat. g_lastDetected carries the last detected format from one detection to the next,
// so that it is tried first.
int g_lastDetected = WKS_NO_FORMAT;

bool Describe(int id, WksFormatInfo& info)
{
    const WksLibraryState& s = WksLibrary();
    return s.engine && s.engine->formatInfo(id, &info);
}

bool Listed(int kind, const WksFormatInfo& info, int pass)
{
    // Bit 0 of the flags keeps a format out of the readable and writable lists; the clipboard
    // kinds ignore it and look only at the entry names.
    bool internal = (info.flags & 1) != 0;
    switch (kind) {
    case WKS_LIST_READABLE: return !internal && info.importLibrary[0];
    case WKS_LIST_WRITABLE: return !internal && info.exportLibrary[0];
    case WKS_LIST_EITHER: return pass == 0 ? Listed(WKS_LIST_READABLE, info, 0) : Listed(WKS_LIST_WRITABLE, info, 0);
    case WKS_LIST_CLIPBOARD_READABLE: return info.importEntry[0] != 0;
    case WKS_LIST_CLIPBOARD_NAMED: return info.exportEntry[0] != 0;
    default: return false;
    }
}

BOOL OptionsSection(int id, UINT prefixId, BOOL allowed, char* section, int size)
{
    WksFormatInfo info;
    if (!allowed || !Describe(id, info))
        return FALSE;
    char prefix[64];
    LoadLibraryString(prefixId, prefix, sizeof prefix);
    int n = snprintf(section, size, "%s%s", prefix, info.name);
    // snprintf returns the length the full text needs, so n >= size means the name was cut and
    // would address another section.
    return n > 0 && n < size;
}

// The group entry stands only for formats whose files its patterns match.
bool InLotusGroup(const char* extension)
{
    // These six must match the patterns in WKS_LOTUS_GROUP: an extension named only here would
    // lose its own filter entry without the group showing its files.
    for (const char* member : { "wk4", "wk3", "wk1", "wks", "wrk", "wr1" })
        if (lstrcmpiA(extension, member) == 0)
            return true;
    return false;
}

void Append(std::string& out, const std::string& part)
{
    out += part;
    out += '|';
}

} // namespace

CWksFormatList::CWksFormatList(int kind)
{
    const WksLibraryState& s = WksLibrary();
    if (!s.engine)
        return;
    int total = s.engine->formatIds(nullptr);
    if (total <= 0)
        return;
    std::vector<int> ids(total);
    total = s.engine->formatIds(ids.data());
    // WKS_LIST_EITHER may take an id twice, so 16 formats need 32 places and no longer fit the 30
    // inline ones.
    int capacity = kind == WKS_LIST_EITHER ? 2 * total : total;
    if (capacity > (int)(sizeof m_inline / sizeof m_inline[0])) {
        m_ids = (int*)WksAlloc(sizeof(int) * capacity);
        if (!m_ids) {
            // Back to the inline array, so the destructor does not free anything; m_count is still
            // 0.
            m_ids = m_inline;
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
            return;
        }
    }
    for (int i = 0; i < total; i++) {
        WksFormatInfo info;
        if (!Describe(ids[i], info))
            continue;
        for (int pass = 0; pass < (kind == WKS_LIST_EITHER ? 2 : 1); pass++)
            if (Listed(kind, info, pass) && m_count < capacity)
                m_ids[m_count++] = ids[i];
    }
}

CWksFormatList::~CWksFormatList()
{
    if (m_ids != m_inline)
        WksFree(m_ids);
}

int CWksFormatList::GetAt(int index) const { return index >= 0 && index < m_count ? m_ids[index] : -1; }

int CWksFormatList::Find(int id) const
{
    for (int i = 0; i < m_count; i++)
        if (m_ids[i] == id)
            return i;
    return -1;
}

int CWksFormatList::FindByExtension(const char* extension) const
{
    if (!extension || m_count == 0)
        return WKS_NO_FORMAT;
    for (int i = 0; i < m_count; i++) {
        WksFormatInfo info;
        if (!Describe(m_ids[i], info))
            return -1;
        if (lstrcmpiA(info.extension, extension) == 0)
            return m_ids[i];
    }
    return WKS_NO_FORMAT;
}

std::string PathExtension(const char* path)
{
    if (!path)
        return "";
    const char* name = path;
    for (const char* p = path; *p; p++)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    // Looking for the dot only in the file name keeps C:\data.v1\file from yielding v1\file. For
    // a.tar.gz the result is gz.
    const char* dot = strrchr(name, '.');
    return dot ? dot + 1 : "";
}

int FormatFromExtension(const char* path)
{
    std::string extension = PathExtension(path);
    return extension.empty() ? WKS_NO_FORMAT : CWksFormatList(WKS_LIST_READABLE).FindByExtension(extension.c_str());
}

int WritableFormatFromExtension(const char* path)
{
    std::string extension = PathExtension(path);
    return extension.empty() ? WKS_NO_FORMAT : CWksFormatList(WKS_LIST_WRITABLE).FindByExtension(extension.c_str());
}

BOOL IsReadableFormat(int id)
{
    WksFormatInfo info;
    if (id == WKS_NO_FORMAT || !Describe(id, info))
        return FALSE;
    // Internal formats are in no readable list, yet one with an import entry can still be read
    // when asked for by id.
    return Listed(WKS_LIST_READABLE, info, 0) || ((info.flags & 1) && info.importEntry[0]);
}

BOOL IsWritableFormat(int id)
{
    WksFormatInfo info;
    if (id == WKS_NO_FORMAT || !Describe(id, info))
        return FALSE;
    return Listed(WKS_LIST_WRITABLE, info, 0) || ((info.flags & 1) && info.exportEntry[0]);
}

BOOL SameImportLibrary(int a, int b)
{
    WksFormatInfo x, y;
    return Describe(a, x) && Describe(b, y) && x.importLibrary[0] && lstrcmpiA(x.importLibrary, y.importLibrary) == 0;
}

BOOL ImportOptionsSection(int id, char* section, int size)
{
    return OptionsSection(id, 19201, IsReadableFormat(id), section, size);
}

BOOL ExportOptionsSection(int id, char* section, int size)
{
    return OptionsSection(id, 19200, IsWritableFormat(id), section, size);
}

BOOL ReadImportOptions(int id, char* options, int size)
{
    char section[300];
    return ImportOptionsSection(id, section, sizeof section) && ReadIniSectionAsOptions(section, options, size);
}

BOOL WriteImportOptions(int id, const char* options)
{
    char section[300];
    return ImportOptionsSection(id, section, sizeof section) && WriteOptionsToIniSection(section, options);
}

BOOL ReadExportOptions(int id, char* options, int size)
{
    char section[300];
    return ExportOptionsSection(id, section, sizeof section) && ReadIniSectionAsOptions(section, options, size);
}

BOOL WriteExportOptions(int id, const char* options)
{
    char section[300];
    return ExportOptionsSection(id, section, sizeof section) && WriteOptionsToIniSection(section, options);
}

int ProbeFileFormat(const CWksImportSystem& system, int id, const char* path)
{
    if (!IsReadableFormat(id))
        return 0;
    CWksImportFilter filter(id, system);
    if (!filter.IsLoaded())
        return -1;
    switch (filter.Test(path)) {
    case WSI_ANSWER_YES:
        // A yes from a filter in the delimited format's library is weak, 50, when no readable
        // format has the path's extension, so that another format can still win with 100.
        return SameImportLibrary(id, WKS_FORMAT_DELIMITED) && FormatFromExtension(path) == WKS_NO_FORMAT ? 50 : 100;
    case WSI_ANSWER_NO:
        return 0;
    case WSI_ANSWER_READ_ERROR:
        return -2;
    default:
        return -1;
    }
}

BOOL DetectFileFormat(const CWksImportSystem& system, const char* path, int* id)
{
    int last = g_lastDetected;
    int score = ProbeFileFormat(system, last, path);
    if (score == 100) {
        *id = last;
        return TRUE;
    }
    // Negative means that the filter or the file failed, so the search ends instead of trying the
    // others. *id is written only on TRUE.
    if (score < 0)
        return FALSE;
    CWksFormatList readable(WKS_LIST_READABLE);
    int weak = WKS_NO_FORMAT;
    for (int i = 0; i < readable.GetCount(); i++) {
        int candidate = readable.GetAt(i);
        if (candidate == last)
            continue;
        score = ProbeFileFormat(system, candidate, path);
        if (score == 100) {
            g_lastDetected = *id = candidate;
            return TRUE;
        }
        if (score < 0)
            return FALSE;
        // The first weak yes is held back while the scan goes on, since a later 100 beats it.
        if (score == 50 && weak == WKS_NO_FORMAT)
            weak = candidate;
    }
    if (weak == WKS_NO_FORMAT)
        return FALSE;
    // Several formats can share the delimited library; whichever answered, the delimited format
    // itself is reported.
    if (SameImportLibrary(weak, WKS_FORMAT_DELIMITED))
        weak = WKS_FORMAT_DELIMITED;
    g_lastDetected = *id = weak;
    return TRUE;
}

// *id goes in as the caller's guess and comes out as the answer. An unreadable guess is replaced
// by the extension's format, so *id may have changed even when the result is FALSE.
BOOL ResolveFileFormat(const char* path, int* id)
{
    CWksImportSystem system;
    if (!system.IsOpen())
        return FALSE;
    if (!IsReadableFormat(*id))
        *id = FormatFromExtension(path);
    // With WKS_NO_FORMAT this scores 0 without loading a filter, and like a 50 it leads on to
    // detection.
    int score = ProbeFileFormat(system, *id, path);
    if (score == 100)
        return TRUE;
    if (score < 0)
        return FALSE;
    return DetectFileFormat(system, path, id);
}

void ResetDetectedFormat() { g_lastDetected = WKS_NO_FORMAT; }

std::string BuildFilterString(const CWksFormatList& list, const char* defaultExtension, BOOL grouping)
{
    std::vector<int> ids;
    // A list of kind WKS_LIST_EITHER can hold an id twice; each is offered once.
    for (int i = 0; i < list.GetCount(); i++)
        if (std::find(ids.begin(), ids.end(), list.GetAt(i)) == ids.end())
            ids.push_back(list.GetAt(i));
    std::vector<WksFormatInfo> infos;
    for (int id : ids) {
        WksFormatInfo info;
        if (Describe(id, info))
            infos.push_back(info);
    }
    std::vector<std::string> patterns;
    for (const auto& info : infos) {
        std::string pattern = std::string("*.") + info.extension;
        // The default extension's pattern goes to the front: with csv as default, txt and csv give
        // *.csv;*.txt.
        bool first = defaultExtension && *defaultExtension && lstrcmpiA(info.extension, defaultExtension) == 0;
        if (first)
            patterns.insert(patterns.begin(), pattern);
        else
            patterns.push_back(pattern);
    }
    std::string all;
    for (const auto& p : patterns)
        all += (all.empty() ? "" : ";") + p;
    std::string out;
    Append(out, "All Recognized Types");
    Append(out, all);
    WksFormatInfo lotus;
    bool group = grouping && Describe(WKS_FORMAT_LOTUS, lotus) && lotus.importLibrary[0];
    bool groupPlaced = false;
    for (const auto& info : infos) {
        if (group && lstrcmpiA(info.importLibrary, lotus.importLibrary) == 0 && InLotusGroup(info.extension)) {
            // The group takes the place of its first member; later members are dropped.
            if (!groupPlaced)
                out += WKS_LOTUS_GROUP;
            groupPlaced = true;
            continue;
        }
        Append(out, std::string(info.name) + " (*." + info.extension + ")");
        Append(out, std::string("*.") + info.extension);
    }
    Append(out, "All Files (*.*)");
    Append(out, "*.*");
    // '|' stands for NUL until now because appending WKS_LOTUS_GROUP as a C string would stop at
    // its first NUL. The finished text has NULs inside, so copying it through c_str() would keep
    // only the first label.
    for (char& c : out)
        if (c == '|')
            c = 0;
    out += '\0';
    return out;
}
