// Reading one or several data files into a worksheet.
#include "DataFileRead.h"
#include "DataFileDialog.h"
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"

#include "core/services/error.h"
#include "core/services/utility.h"
#include "worksheet/WksCellBlock.h"
#include "worksheet/WksDoc.h"
#include "worksheet/WksErrors.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksProgress.h"
#include "worksheet/WksStartup.h"

#include <afxmdi.h>
#include <afxwait.h>

#include <cstring>
#include <string>

namespace {

// Reads data files through the worksheet engine, one directly into a worksheet or several by way
// of a hidden sheet. For several, StackFile puts each file below the one before, passing the next
// free row along, and the finished stack is copied over as one block. The worksheet therefore gets
// no cells until all files have been read. Copying, error reports and progress texts are shared
// with the code that opens and merges files.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

const int kPathSize = 256;
const int kLoadingFile = 19241;
const int kMergingFiles = 19243;
const int IDS_UNABLE_TO_OPEN = 5012;   // "Unable to open %s"
const int IDS_UNABLE_TO_READ = 5013;   // "Unable to read %s"

BOOL ReadIntoSheet(HWND sheet, LPCSTR path, LPCSTR options, int format, CWksProgress& progress)
{
    WksReadRequest request = {};
    // The engine works on the record inside progress, so progress has to stay alive until the read
    // returns.
    request.progress = const_cast<ZVPROGRESS*>(&progress.GetRecord());
    request.path = path;
    request.format = format;
    CopyBounded(request.options, options ? options : "", sizeof request.options);
    CWaitCursor wait;
    if (!Engine()->readFile(sheet, &request))
        return ReportFileReadError(sheet, path);
    return TRUE;
}

void GiveDefaultTitle(CWksDoc* worksheet)
{
    CDocTemplate* pTemplate = worksheet->GetDocTemplate();
    // Without a template the worksheet keeps its present title.
    if (pTemplate)
        pTemplate->SetDefaultTitle(worksheet);
}

// One file read at the start row of the stack; next receives the row below it.
BOOL StackFile(HWND stack, LPCSTR path, int start, int* next, CWksProgress& progress)
{
    if (IsDatabaseFile(path)) {
        const DatabaseTableServices* db = GetDatabaseTableServices();
        char table[DATABASE_TABLE_NAME_SIZE] = "";
        // The table is loaded straight into the stack from the start row, with no layer to keep a
        // connection for.
        if (!db->openTable(NULL, GetActiveChildWindow(), path, table, stack, FALSE, start))
            return FALSE;
        *next = db->loadRowCounter() + 1;
        return TRUE;
    }
    SetReadingDescription(progress, path);
    if (!progress.Restart(1, 1))
        return FALSE;
    // The readers of some formats always start at A1: each file is read apart, then stacked.
    int format = FormatFromExtension(path);
    // The extension did not settle the format, so it is resolved for this file alone.
    if (format == WKS_NO_FORMAT)
        ResolveFileFormat(path, &format);
    CHiddenSheet file;
    if (!file.IsValid() || !ReadIntoSheet(file.GetSheet(), path, NULL, format, progress))
        return FALSE;
    int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
    *next = start;
    // A file without cells is no failure: next stays at start, and the following file takes the
    // same rows.
    if (!Engine()->usedRange(file.GetSheet(), &r1, &c1, &r2, &c2) || r2 < r1)
        return TRUE;
    if (!CopyUsedBlock(stack, start, 0, file.GetSheet(), NULL))
        return FALSE;
    *next = start + r2 + 1;
    return TRUE;
}

} // namespace

CHiddenSheet::CHiddenSheet()
    : m_sheet(::CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                NULL, NULL, WksLibrary().instance, NULL))
{
}

CHiddenSheet::~CHiddenSheet()
{
    if (m_sheet)
        ::DestroyWindow(m_sheet);
}

BOOL CopyUsedBlock(HWND destination, int row, int column, HWND source, CWksProgress* progress)
{
    int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
    // Nothing to copy counts as success.
    if (!Engine()->usedRange(source, &r1, &c1, &r2, &c2) || r2 < r1 || c2 < c1)
        return TRUE;
    // The block starts at the first cell, not at the used range, so leading blanks keep their
    // place: a range from row 2, column 1 to row 5, column 3 is copied as 6 rows and 4 columns.
    return CopyCellBlock(destination, row, column, source, 0, 0, r2 + 1, c2 + 1, progress);
}

BOOL ReportFileReadError(HWND sheet, LPCSTR path)
{
    const int code = Engine() ? Engine()->lastError(sheet) : WKSERR_INTERNAL;
    // The user stopped the read, so no message is shown.
    if (code == WKSERR_CANCELLED)
        return FALSE;
    return REPORT_ERROR(code == WKSERR_OPEN ? IDS_UNABLE_TO_OPEN : IDS_UNABLE_TO_READ, path ? path : "");
}

void SetReadingDescription(CWksProgress& progress, LPCSTR path)
{
    std::string description = std::string("Reading: ") + GetFileNamePart(path);
    progress.SetDescription(description.c_str());
}

HWND GetActiveChildWindow()
{
    // Gives NULL when there is no application object, the main window is no MDI frame or no child
    // is active.
    CMDIFrameWnd* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetApp() ? AfxGetMainWnd() : NULL);
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : NULL;
    return child ? child->m_hWnd : NULL;
}

BOOL ReadFileIntoWorksheet(CWksDoc* worksheet, LPCSTR path, LPCSTR options, int format)
{
    if (!worksheet || !path || !Engine())
        return FALSE;
    HWND sheet = worksheet->GetSheet();
    CWksProgress progress(sheet, kLoadingFile);
    SetReadingDescription(progress, path);
    if (!progress.Start(1, 1))
        return FALSE;
    if (!ReadIntoSheet(sheet, path, options, format, progress))
        return FALSE;
    // Named only after a successful read, so a failed one leaves the file name and title alone.
    worksheet->SetSheetFileName(path);
    worksheet->SetTitle(GetFileNamePart(path));
    Engine()->setFormatId(sheet, format);
    worksheet->UpdateTitle();
    return TRUE;
}

BOOL ReadFilesIntoWorksheet(CWksDoc* worksheet, CDataFileDialog* dialog, LPSTR path, int row, int column, BOOL name)
{
    if (!worksheet || !dialog || !Engine())
        return FALSE;
    CHiddenSheet stack;
    if (!stack.IsValid())
        return FALSE;
    // The path buffer takes any of the files whole.
    for (int n = 1; n <= dialog->GetFileCount(); n++)
        if (dialog->GetFilePath(n).size() >= (size_t)kPathSize)
            return FALSE;
    HWND sheet = worksheet->GetSheet();
    CWaitCursor wait;
    CSheetRedrawLock lock(sheet);
    CWksProgress progress(sheet, kMergingFiles);
    if (!progress.Start(1, 1))
        return FALSE;
    int start = 0;
    std::string last;
    for (int n = 1; n <= dialog->GetFileCount(); n++) {
        last = dialog->GetFilePath(n);
        // start goes in by value as this file's first row and comes back as the row for the next
        // one.
        if (!StackFile(stack.GetSheet(), last.c_str(), start, &start, progress))
            return FALSE;
    }
    // Fits because the lengths were checked before the first read; path must hold 256 characters.
    strcpy(path, last.c_str());
    progress.SetDescription("Merging Data");
    BOOL copied = CopyUsedBlock(sheet, row, column, stack.GetSheet(), &progress);
    SendSheetNotification(sheet, WKSN_DATA_MERGED, NULL);
    // A worksheet filled from several files carries the name of the last one.
    if (copied && name)
        NameAfterFiles(worksheet, last.c_str());
    return copied;
}

void NameAfterFiles(CWksDoc* worksheet, LPCSTR path)
{
    // The title is the template's default rather than a file name, as the contents come from more
    // than one file.
    GiveDefaultTitle(worksheet);
    worksheet->SetSheetFileName(path);
}
