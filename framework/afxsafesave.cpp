/*
 * Writes new files beside their targets and swaps them in by renaming. AddFile and AddSet pick a
 * free temporary name and list a member for each file; the caller then writes and closes the
 * temporaries and calls Commit. A successful Commit empties the list, so the Discard in the
 * destructor finds nothing to remove. After a failure the members stay listed, and Discard deletes
 * their temporaries. Failures pass through Fail, which keeps the code and path for the caller.
 */
#include "afxsafesave.h"
#include "afxreplacedfile.h"

#include <cctype>
#include <cstdio>

namespace {

// True for folders too. The file is not opened, so one locked by another program still counts.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Where the name starts: after the last separator or drive colon.
size_t NameStart(const std::string& path)
{
    // "C:\maps\a.shp" gives 8 and "C:a.shp" gives 2; a bare name gives 0.
    const size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string ExtensionOf(const std::string& path)
{
    // A dot before the name belongs to a folder: "maps.old\roads" has no extension.
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= NameStart(path) ? path.substr(dot) : std::string();
}

// The folder and the kind's prefix with the key of the target's name: what every temporary
// name of that target starts with.
std::string NameStem(const std::string& prefix, const std::string& target)
{
    const size_t start = NameStart(target);
    uint32_t key = 2166136261u; // FNV-1a over the name without regard to case
    // The key depends on the name alone, so a later save of the same target finds the same stem.
    // The cast matters: toupper is undefined for negative char values.
    for (size_t i = start; i < target.size(); i++)
        key = (key ^ (uint8_t)toupper((unsigned char)target[i])) * 16777619u;
    char text[16];
    snprintf(text, sizeof text, "%08X-", (unsigned)key);
    return target.substr(0, start) + prefix + text;
}

void RemoveLeftovers(const std::string& stem)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((stem + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // The search returns bare names, so the folder has to be put back in front.
    const std::string folder = stem.substr(0, NameStart(stem));
    do
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + found.cFileName).c_str()); // one still open elsewhere stays
    while (FindNextFileA(find, &found));
    FindClose(find);
}

// A file moved or replaced: refused because another program holds it open, or for its own sake.
DWORD ReplaceError(const std::string& target, DWORD dwError)
{
    // Just these two codes leave the cause open; others already say what went wrong.
    if (dwError != ERROR_ACCESS_DENIED && dwError != ERROR_SHARING_VIOLATION)
        return dwError;
    // Asks for the right a rename needs while sharing everything, so a sharing violation here
    // means that another open handle refuses it. Backup semantics let a folder be opened as well.
    HANDLE probe = CreateFileA(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return dwError;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : dwError;
}

} // namespace

CSafeSave::CSafeSave(LPCSTR lpszPrefix) : m_prefix(lpszPrefix), m_dwError(0)
{
}

CSafeSave::~CSafeSave()
{
    Discard();
}

BOOL CSafeSave::Fail(DWORD dwError, const std::string& path)
{
    // A zero code is replaced so that a failure cannot look like success. The FALSE result lets
    // callers return Fail(...) directly.
    m_dwError = dwError ? dwError : ERROR_GEN_FAILURE;
    m_errorPath = path;
    return FALSE;
}

BOOL CSafeSave::AddFile(LPCSTR lpszTarget, std::string& temporary)
{
    const std::string target = lpszTarget;
    const std::string extension = ExtensionOf(target);
    std::string stem;
    // A single file is a set of one: "roads.shp" is split into "roads" and ".shp", and the
    // extension is put back on the temporary stem.
    if (!AddSet(target.substr(0, target.size() - extension.size()).c_str(), { extension }, stem))
        return FALSE;
    temporary = stem + extension;
    return TRUE;
}

BOOL CSafeSave::AddSet(LPCSTR lpszTargetStem, const std::vector<std::string>& extensions, std::string& temporaryStem)
{
    const std::string targetStem = lpszTargetStem;
    // The first extension is used below without a further check.
    if (extensions.empty())
        return Fail(ERROR_INVALID_PARAMETER, targetStem);
    // A rename would replace a read-only file; a folder is no file to write.
    for (const std::string& extension : extensions) {
        const DWORD attributes = GetFileAttributesA((targetStem + extension).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            return Fail(ERROR_ACCESS_DENIED, targetStem + extension);
    }
    // One file includes its extension in the key, so saves of roads.dbf and roads.txt do not
    // remove each other's temporaries. A set is keyed by its common stem.
    const std::string names = NameStem(m_prefix, targetStem + (extensions.size() == 1 ? extensions[0] : ""));
    RemoveLeftovers(names);
    const std::string first = targetStem + extensions[0];
    for (unsigned n = 0; n <= 0xFFFF; n++) {
        char number[8];
        snprintf(number, sizeof number, "%04X", n);
        const std::string stem = names + number;
        bool taken = false;
        // The ".old" names must be free too, because Commit moves the old files there without
        // overwriting.
        for (const std::string& extension : extensions)
            taken = taken || Exists(stem + extension) || Exists(stem + extension + ".old");
        if (taken)
            continue;
        // CREATE_NEW claims the name in one step. If another program took it since the test above,
        // the next number is tried.
        HANDLE file = CreateFileA((stem + extensions[0]).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD dwError = GetLastError();
            if (dwError == ERROR_FILE_EXISTS || dwError == ERROR_ALREADY_EXISTS)
                continue;
            return Fail(dwError, first);
        }
        CloseHandle(file);
        // Members are listed even for extensions the caller may never write; Commit sorts them out
        // by what exists.
        for (const std::string& extension : extensions)
            m_members.push_back({ targetStem + extension, stem + extension, std::string() });
        temporaryStem = stem;
        return TRUE;
    }
    return Fail(ERROR_FILE_EXISTS, first);
}

BOOL CSafeSave::CommitOne(const Member& member)
{
    // Must come before the rename, while the path still leads to the old file. If the rename
    // fails, the destructor lets go of it.
    CReplacedFile oldFile(member.target.c_str());
    if (!MoveFileExA(member.temporary.c_str(), member.target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(ReplaceError(member.target, GetLastError()), member.target);
    oldFile.ReleaseLater();
    return TRUE;
}

BOOL CSafeSave::Commit()
{
    if (m_members.size() == 1) {
        if (!CommitOne(m_members[0]))
            return FALSE;
        m_members.clear();
        return TRUE;
    }
    // The old files aside.
    BOOL ok = TRUE;
    // Old files go aside even when no new one was written for them, which is how a stale member of
    // a set disappears.
    for (Member& m : m_members) {
        if (!Exists(m.target))
            continue;
        const std::string aside = m.temporary + ".old";
        if (!MoveFileExA(m.target.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
            ok = Fail(ReplaceError(m.target, GetLastError()), m.target);
            break;
        }
        // Recorded after the move succeeded, so the way back touches just the files that really
        // moved.
        m.aside = aside;
    }
    // The new ones in their places.
    std::vector<Member*> placed;
    for (size_t i = 0; ok && i < m_members.size(); i++) {
        Member& m = m_members[i];
        if (!Exists(m.temporary))
            continue;
        if (!MoveFileExA(m.temporary.c_str(), m.target.c_str(), MOVEFILE_WRITE_THROUGH))
            ok = Fail(ReplaceError(m.target, GetLastError()), m.target);
        else
            placed.push_back(&m);
    }
    if (!ok) {
        // New files leave first, because these moves do not overwrite and the old files need their
        // names back. If .dbf fails after .shp and .shx were placed, those two return to their
        // temporaries, then the old files return.
        for (Member* m : placed)
            MoveFileExA(m->target.c_str(), m->temporary.c_str(), 0);
        for (Member& m : m_members)
            if (!m.aside.empty() && MoveFileExA(m.aside.c_str(), m.target.c_str(), 0))
                m.aside.clear();
        return FALSE;
    }
    // The old files are deleted last, once no step can fail any more.
    for (const Member& m : m_members)
        if (!m.aside.empty())
            DeleteFileA(m.aside.c_str());
    m_members.clear();
    return TRUE;
}

void CSafeSave::Discard()
{
    for (const Member& m : m_members)
        DeleteFileA(m.temporary.c_str());
    m_members.clear();
}
