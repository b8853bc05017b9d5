// The files an export writes: each file set is written under a temporary name beside its target
// and put in place of the target only when the whole export succeeded, all sets and members
// together, through the map's own safe save (CSafeSave, "ZVX"); otherwise the temporary files go
// and the targets stay as they were.
#pragma once

#include <afxsafesave.h>

#include <string>
#include <vector>

#include "BoundaryObject.h"
#include "ExportReporter.h"

class CExportFiles
{
public:
    // Failures are noted in the request.
    explicit CExportFiles(ExportRequest* request);
    // Whatever was not committed is removed.
    ~CExportFiles();

    // A temporary stem in the folder of targetStem, for the files targetStem + each extension;
    // false when no file can be made there.
    bool AddSet(const std::string& targetStem, const std::vector<std::string>& extensions, std::string& temporaryStem);
    // One file: its temporary path.
    bool AddFile(const std::string& target, std::string& temporary);
    // Each written file replaces its target; a target whose file was not written (an old .prj
    // beside a new shapefile without projection) is removed. All or nothing: false when one could
    // not be put in place, the old files then as they were.
    bool Commit();
    // ZVI_RESULT_FAILED, the system's error code and the user's file it concerns noted in the
    // request (the request's own path when path is empty).
    int Failed(uint32_t systemError, const std::string& path = std::string());

private:
    ExportRequest* m_request;
    CSafeSave m_save;

    CExportFiles(const CExportFiles&) = delete;
    CExportFiles& operator=(const CExportFiles&) = delete;
};

// The path without its extension and the extension with its dot ("" when none).
std::string PathStem(const std::string& path);
std::string PathExtensionOf(const std::string& path);

// Writes the bytes in pieces, reporting the bytes written when there is a reporter; ZVI_RESULT_OK,
// ZVI_RESULT_FAILED (with the system's error code in *error) or ZVI_RESULT_STOPPED.
int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, CExportReporter* reporter,
                   uint32_t* error);

// A one-file format's export: the request's objects turned into the file's bytes by write, which
// are written beside the target and replace it.
int ExportWholeFile(ExportRequest* request, std::vector<uint8_t> (*write)(const BoundaryFile& file));

// The number's decimal text (std::to_string would give the library a symbol that keeps it loaded
// after FreeLibrary, which a second LoadLibrary then trips over).
std::string IntegerText(long long value);
// The shortest text that reads back as the same double (C locale), appended.
void AppendCoordinate(std::string& out, double value);
