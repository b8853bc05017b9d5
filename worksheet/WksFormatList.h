// The engine's file formats as the front end sees them: lists of one kind, lookup by
// extension, the per-format option sections, probing and detecting a file's format and the
// file-dialog filter text.
#pragma once

#include "WksLibraryState.h"

#include <string>

class CWksImportSystem;

enum {
    WKS_LIST_READABLE = 0,
    WKS_LIST_WRITABLE = 1,
    WKS_LIST_EITHER = 2,            // a format both readable and writable is listed twice
    WKS_LIST_CLIPBOARD_READABLE = 3,
    WKS_LIST_CLIPBOARD_NAMED = 4
};
enum { WKS_NO_FORMAT = -3 };

class CWksFormatList {
public:
    // Out of memory reports 19001 and leaves the list empty.
    explicit CWksFormatList(int kind);
    ~CWksFormatList();
    int GetCount() const { return m_count; }
    // The id, -1 outside the list.
    int GetAt(int index) const;
    int Find(int id) const;
    // Without regard to case; -3 when absent, -1 when the engine cannot describe a format.
    int FindByExtension(const char* extension) const;

private:
    int m_count = 0;
    int* m_ids = m_inline;
    int m_inline[30];
    CWksFormatList(const CWksFormatList&) = delete;
    CWksFormatList& operator=(const CWksFormatList&) = delete;
};

// The extension of the path's file name, "" when none.
std::string PathExtension(const char* path);
int FormatFromExtension(const char* path);
int WritableFormatFromExtension(const char* path);
BOOL IsReadableFormat(int id);
BOOL IsWritableFormat(int id);
// TRUE when both formats name the same import library.
BOOL SameImportLibrary(int a, int b);

// "WKS Import Options," or "WKS Export Options," and the format's name.
BOOL ImportOptionsSection(int id, char* section, int size);
BOOL ExportOptionsSection(int id, char* section, int size);
BOOL ReadImportOptions(int id, char* options, int size);
BOOL WriteImportOptions(int id, const char* options);
BOOL ReadExportOptions(int id, char* options, int size);
BOOL WriteExportOptions(int id, const char* options);

// 100 the format's own file, 50 a weak yes, 0 not readable or no, -2 read error, -1 failure.
int ProbeFileFormat(const CWksImportSystem& system, int id, const char* path);
BOOL DetectFileFormat(const CWksImportSystem& system, const char* path, int* id);
BOOL ResolveFileFormat(const char* path, int* id);
// Forgets the format detected last.
void ResetDetectedFormat();

#define WKS_LOTUS_GROUP "Lotus 1-2-3 and Symphony (*.w?" "?)|*.wk4;*.wk3;*.wk1;*.wks;*.wrk;*.wr1|"
// The dialog's filter text: pairs ended by NULs and a final NUL. With grouping, the formats of
// format 9's import library whose extension the group's patterns cover give way to the group.
std::string BuildFilterString(const CWksFormatList& list, const char* defaultExtension, BOOL grouping);
