// Temporary files beside the targets of an export, and their replacing the targets.
#include "ExportFiles.h"

#include <windows.h>

#include <algorithm>

#include "ExportedObjects.h"

#include <cstdio>
#include <cstdlib>

namespace {

const size_t kPiece = 1 << 20;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/:");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash + 1);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

std::string PathStem(const std::string& path)
{
    const size_t dot = path.find_last_of(".\\/:");
    return dot != std::string::npos && path[dot] == '.' ? path.substr(0, dot) : path;
}

std::string PathExtensionOf(const std::string& path)
{
    return path.substr(PathStem(path).size());
}

CExportFiles::~CExportFiles()
{
    Discard();
}

bool CExportFiles::AddSet(const std::string& targetStem, const std::vector<std::string>& extensions,
                          std::string& temporaryStem)
{
    char reserved[MAX_PATH];
    if (GetTempFileNameA(FolderOf(targetStem).c_str(), "zvx", 0, reserved) == 0)
        return false;
    FileSet set;
    set.targetStem = targetStem;
    set.reservation = reserved;
    set.temporaryStem = reserved;
    set.extensions = extensions;
    m_sets.push_back(set);
    temporaryStem = set.temporaryStem;
    return true;
}

bool CExportFiles::AddFile(const std::string& target, std::string& temporary)
{
    std::string stem;
    if (!AddSet(PathStem(target), { PathExtensionOf(target) }, stem))
        return false;
    temporary = stem + PathExtensionOf(target);
    return true;
}

bool CExportFiles::Commit()
{
    bool moved = true;
    for (FileSet& set : m_sets) {
        for (const std::string& extension : set.extensions) {
            const std::string from = set.temporaryStem + extension, to = set.targetStem + extension;
            if (Exists(from))
                moved = MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0 && moved;
            else if (Exists(to))
                moved = DeleteFileA(to.c_str()) != 0 && moved;
        }
    }
    Discard();
    return moved;
}

void CExportFiles::Discard()
{
    for (const FileSet& set : m_sets) {
        for (const std::string& extension : set.extensions)
            if (!extension.empty())
                DeleteFileA((set.temporaryStem + extension).c_str());
        DeleteFileA(set.reservation.c_str());
    }
    m_sets.clear();
}

int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, CExportReporter* reporter)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return ZVI_RESULT_FAILED;
    int result = ZVI_RESULT_OK;
    for (size_t at = 0; at < bytes.size() && result == ZVI_RESULT_OK; at += kPiece) {
        const DWORD n = (DWORD)std::min(kPiece, bytes.size() - at);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + at, n, &written, NULL) || written != n)
            result = ZVI_RESULT_FAILED;
        else if (reporter != NULL && !reporter->Progress((double)(at + n) / bytes.size(), (int32_t)std::min<size_t>(at + n, 0x7FFFFFFF)))
            result = ZVI_RESULT_STOPPED;
    }
    if (!CloseHandle(file) && result == ZVI_RESULT_OK)
        result = ZVI_RESULT_FAILED;
    return result;
}

int ExportWholeFile(ExportRequest* request, std::vector<uint8_t> (*write)(const BoundaryFile& file))
{
    BoundaryFile file;
    BoundaryFileOfRequest(*request, file);
    CExportReporter reporter(request, "Writing objects");
    const std::vector<uint8_t> bytes = write(file);
    CExportFiles files;
    std::string temporary;
    if (!files.AddFile(request->path, temporary))
        return ZVI_RESULT_FAILED;
    const int result = WriteFileBytes(temporary, bytes, &reporter);
    if (result != ZVI_RESULT_OK)
        return result;
    return files.Commit() ? ZVI_RESULT_OK : ZVI_RESULT_FAILED;
}

std::string IntegerText(long long value)
{
    char text[24];
    snprintf(text, sizeof text, "%lld", value);
    return text;
}

void AppendCoordinate(std::string& out, double value)
{
    char text[40];
    for (int digits = 15; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtod(text, NULL) == value)
            break;
    }
    out += text;
}
