// The data-file dialog and its run.
#include "DataFileDialog.h"
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"

#include "core/services/error.h"
#include "core/services/utility.h"

#include <cstring>
#include <vector>

namespace {

// Runs the open dialog for data files and hands back the first file chosen with its format.
// RunDataFileDialog turns the caller's path into a starting file and folder, runs the dialog and
// copies the result out. BuildFilter and InitialFilterIndex depend on each other: the index counts
// entries in the order the filter lists them, so a change to one needs the same change in the
// other.
const int kPathSize = 256;

// The texts of a filter string ended by two terminators.
std::vector<std::string> SplitFilter(const std::string& filter)
{
    std::vector<std::string> texts;
    // Each step passes one text and its terminator; the empty text at the end stops the loop.
    for (const char* p = filter.c_str(); *p; p += strlen(p) + 1)
        texts.push_back(p);
    return texts;
}

} // namespace

CDataFileDialog::CDataFileDialog(HWND owner, size_t bufferSize) : CWksMultiOpenDialog(owner, bufferSize) {}

void CDataFileDialog::Prepare()
{
    CWksMultiOpenDialog::Prepare();
    char* name = m_fileName.data();
    // Only the last dot counts, so "a.b.dat" is shown as "a.b".
    char* dot = strrchr(name, '.');
    if (dot)
        memset(dot, 0, strlen(dot));
}

std::string CDataFileDialog::BuildFilter()
{
    std::vector<std::string> texts = SplitFilter(CWksMultiOpenDialog::BuildFilter());
    // All Recognized Types and its pattern lead, All Files and its pattern end the list.
    if (texts.size() < 4)
        return CWksMultiOpenDialog::BuildFilter();
    // Texts come in pairs of label and pattern. With three formats there are 10 texts, and the 6
    // in the middle are kept.
    std::vector<std::string> entries(texts.begin() + 2, texts.end() - 2);
    std::string all = texts[1];
    if (IsDataAccessLibraryLoaded()) {
        all += ";*.DBF;*.MDB;*.DB";
        for (int i = 0; i < DATABASE_TYPE_COUNT; i++) {
            const DatabaseType& type = GetDatabaseType(i);
            entries.push_back(std::string(type.name) + " (*" + type.extension + ")");
            entries.push_back(std::string("*") + type.extension);
        }
    }
    std::string out = texts[0];
    out += '\0';
    out += all;
    out += '\0';
    for (const std::string& text : entries) {
        out += text;
        out += '\0';
    }
    out += "All Files (*.*)";
    out += '\0';
    out += "*.*";
    out += '\0';
    out += '\0';
    return out;
}

int CDataFileDialog::InitialFilterIndex()
{
    int format = m_format != WKS_NO_FORMAT ? m_format : FormatFromExtension(m_initialPath.c_str());
    int position = format != WKS_NO_FORMAT ? m_formats.Find(format) : -1;
    // Find counts from 0 and filter entries from 1, with the combined entry first: position 0 is
    // entry 2.
    if (position >= 0)
        return position + 2;
    int database = IsDataAccessLibraryLoaded() ? GetDatabaseTypeIndex(m_initialPath.c_str()) : -1;
    // Database entries follow the formats: with 10 formats in entries 2 to 11, database type 0 is
    // entry 12.
    if (database >= 0)
        return m_formats.GetCount() + 2 + database;
    return 1;
}

int CDataFileDialog::Finish(BOOL ok)
{
    if (ok) {
        const char* begin = m_fileName.data();
        const char* end = begin + m_fileName.size();
        const char* p = begin;
        // Stops on the first of two adjacent terminators. Testing p + 1 keeps the read of p[1]
        // inside the buffer.
        while (p + 1 < end && (p[0] != 0 || p[1] != 0))
            p++;
        if (p + 1 >= end) {
            m_error = FNERR_BUFFERTOOSMALL;
            // The base class finishes as for a failed run, but its result is dropped so that the
            // caller gets WKS_DIALOG_FAILED.
            CWksMultiOpenDialog::Finish(FALSE);
            return WKS_DIALOG_FAILED;
        }
    }
    return CWksMultiOpenDialog::Finish(ok);
}

BOOL RunDataFileDialog(CDataFileDialog* dialog, LPSTR path, int* format)
{
    *format = WKS_NO_FORMAT;
    if (!*path) {
        char folder[MAX_PATH] = "";
        GetCurrentDirectoryA(sizeof folder, folder);
        dialog->SetInitialPath("");
        dialog->SetInitialFolder(folder);
    } else {
        std::string folder(path, GetFileNamePart(path) - path);
        dialog->SetInitialPath(path);
        dialog->SetInitialFolder(folder.c_str());
    }
    if (dialog->Run() != WKS_DIALOG_OK || dialog->GetFileCount() < 1) {
        if (dialog->GetLastDialogError() == FNERR_BUFFERTOOSMALL)
            REPORT_ERROR(5096);
        return FALSE;
    }
    std::string first = dialog->GetFilePath(1);
    // The terminator needs a place too, so 255 characters is the longest path accepted; a longer
    // one leaves path as it was.
    if (first.size() >= (size_t)kPathSize)
        return FALSE;
    strcpy(path, first.c_str());
    *format = dialog->GetFileFormat(1);
    return TRUE;
}
