// Temporary files beside the targets of an export, and their replacing the targets.
#include "ExportFiles.h"

#include <windows.h>

#include <algorithm>

#include "ExportedObjects.h"

#include <afxreplacedfile.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Puts an export's bytes on disk and leaves the target alone until everything is written.
// ExportWholeFile rebuilds the boundary objects from the request, has the format's writer turn
// them into bytes, gets a temporary file from CExportFiles, fills it through WriteFileBytes and
// commits last. A step that fails leaves its error code and path in the request, and on an early
// return the destructor of CExportFiles discards the temporary file. The path and number helpers
// stand apart from this flow.
const size_t kPiece = 1 << 20;

} // namespace

std::string PathStem(const std::string& path)
{
    // Separators are searched for along with the dot, so a dot in a folder name is not taken for
    // an extension: C:\maps.old\town stays whole, while town.tar.gz loses only .gz.
    const size_t dot = path.find_last_of(".\\/:");
    return dot != std::string::npos && path[dot] == '.' ? path.substr(0, dot) : path;
}

std::string PathExtensionOf(const std::string& path)
{
    return path.substr(PathStem(path).size());
}

CExportFiles::CExportFiles(ExportRequest* request) : m_request(request), m_save("ZVX")
{
}

CExportFiles::~CExportFiles()
{
    m_save.Discard();
    // The release of a replaced file runs this library's code, which goes when the export ends.
    CReplacedFile::WaitForRelease();
}

bool CExportFiles::AddSet(const std::string& targetStem, const std::vector<std::string>& extensions,
                          std::string& temporaryStem)
{
    if (m_save.AddSet(targetStem.c_str(), extensions, temporaryStem))
        return true;
    Failed(m_save.GetError(), m_save.GetErrorPath());
    return false;
}

bool CExportFiles::AddFile(const std::string& target, std::string& temporary)
{
    if (m_save.AddFile(target.c_str(), temporary))
        return true;
    Failed(m_save.GetError(), m_save.GetErrorPath());
    return false;
}

bool CExportFiles::Commit()
{
    if (m_save.Commit())
        return true;
    Failed(m_save.GetError(), m_save.GetErrorPath());
    return false;
}

int CExportFiles::Failed(uint32_t systemError, const std::string& path)
{
    m_request->systemError = systemError;
    const std::string& named = path.empty() ? std::string(m_request->path) : path;
    snprintf(m_request->errorPath, sizeof m_request->errorPath, "%s", named.c_str());
    return ZVI_RESULT_FAILED;
}

int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, CExportReporter* reporter,
                   uint32_t* error)
{
    *error = 0;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return ZVI_RESULT_FAILED;
    }
    int result = ZVI_RESULT_OK;
    // The user's stop is noticed between pieces: 2.5 MiB goes out as 1, 1 and 0.5 MiB with a
    // report after each. Empty input skips the loop and leaves an empty file with result OK.
    for (size_t at = 0; at < bytes.size() && result == ZVI_RESULT_OK; at += kPiece) {
        const DWORD n = (DWORD)std::min(kPiece, bytes.size() - at);
        DWORD written = 0;
        // A short write may come without an error code; it is then noted as a full disk, so that a
        // failure does not carry code 0.
        if (!WriteFile(file, bytes.data() + at, n, &written, NULL) || written != n) {
            *error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
            result = ZVI_RESULT_FAILED;
        } else if (reporter != NULL && !reporter->Progress((double)(at + n) / bytes.size(), (int32_t)std::min<size_t>(at + n, 0x7FFFFFFF))) {
            result = ZVI_RESULT_STOPPED;
        }
    }
    // Closing can fail too, but an earlier failure or stop keeps its own result and code.
    if (!CloseHandle(file) && result == ZVI_RESULT_OK) {
        *error = GetLastError();
        result = ZVI_RESULT_FAILED;
    }
    return result;
}

int ExportWholeFile(ExportRequest* request, std::vector<uint8_t> (*write)(const BoundaryFile& file))
{
    BoundaryFile file;
    BoundaryFileOfRequest(*request, file);
    CExportReporter reporter(request, "Writing objects");
    const std::vector<uint8_t> bytes = write(file);
    CExportFiles files(request);
    std::string temporary;
    if (!files.AddFile(request->path, temporary))
        return ZVI_RESULT_FAILED;
    uint32_t error;
    const int result = WriteFileBytes(temporary, bytes, &reporter, &error);
    if (result == ZVI_RESULT_FAILED)
        return files.Failed(error);
    if (result != ZVI_RESULT_OK)
        return result;
    return files.Commit() ? ZVI_RESULT_OK : ZVI_RESULT_FAILED;
}

std::string IntegerText(long long value)
{
    // The longest value, -9223372036854775808, takes 20 characters and the terminator.
    char text[24];
    snprintf(text, sizeof text, "%lld", value);
    return text;
}

void AppendCoordinate(std::string& out, double value)
{
    char text[40];
    // 17 significant digits bring back any finite double, fewer often do: 0.1 passes at 15, 1.0 /
    // 3 at 16, 0.1 + 0.2 needs all 17.
    for (int digits = 15; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtod(text, NULL) == value)
            break;
    }
    out += text;
}
