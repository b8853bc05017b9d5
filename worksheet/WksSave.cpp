// Writing a sheet to a file.
#include "WksSave.h"

#include "WksErrors.h"
#include "WksExportOptionsDialog.h"
#include "WksFileTypesDialog.h"
#include "WksFormatList.h"
#include "WksDialogs.h"
#include "WksOpen.h"
#include "WksProgress.h"
#include "WksSaveAsDialog.h"
#include "WksSheets.h"
#include "WksStartup.h"
#include "core/services/utility.h"

#include <afxexcept.h>
#include <afxsafesave.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Saves a sheet to a file, or a block of it to memory, through the engine's function table.
// SaveWorksheet reuses the sheet's own path and format and falls back to SaveWorksheetAs when they
// cannot serve. SaveWorksheetAs runs the choice of name, the overwrite question, the access test
// and the export options in turn, and a refusal at one step ends the save. Both finish in
// WriteWorksheetFile, which writes a temporary file, commits it and only then updates the sheet's
// path and format. Stored export options fill in wherever the caller gives none.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

std::string FolderOf(LPCSTR path)
{
    std::string folder(path, GetFileNamePart(path) - path);
    // A bare file name has no folder part, and an empty string would not name the current
    // directory.
    return folder.empty() ? std::string(".\\") : folder;
}

// A file that could not be written, in the words of the map's own save: the file and the cause.
BOOL ReportFileError(DWORD error, LPCSTR path)
{
    WKS_HERE();
    ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_SYSTEM, "%s", (LPCSTR)AfxFileErrorText((LONG)error, path));
    return FALSE;
}

// The engine's failed write of path: the system's cause when it gave one, else the engine's;
// silent when the user stopped it.
BOOL ReportWriteError(HWND sheet, LPCSTR path, DWORD systemError)
{
    // Cancellation is tested first, so a stop by the user stays silent even when a system error
    // code came along.
    if (Engine()->lastError(sheet) == WKSERR_CANCELLED)
        return FALSE;
    if (systemError != 0)
        return ReportFileError(systemError, path);
    WKS_HERE();
    return ReportEngineFileError(sheet, path, false);
}

// The path buffer must hold MAX_PATH bytes. FALSE means the sheet has no path yet; the format is
// filled in either way.
BOOL SheetPathAndFormat(HWND sheet, LPSTR path, int* format)
{
    *path = 0;
    Engine()->getPath(sheet, path, MAX_PATH);
    *format = Engine()->getFormatId(sheet);
    return *path != 0;
}

} // namespace

BOOL CheckWritable(HWND sheet, LPCSTR path)
{
    HWND open = FindOpenSheet(path, NULL);
    // Another window on the same store is accepted, since it shows the same data that is about to
    // be written.
    if (open && Engine()->storeOfWindow(open) != Engine()->storeOfWindow(sheet)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_WARNING, 19047);
        return FALSE;
    }
    // Keeps Windows from showing its own message box, for instance for a drive without a disk. The
    // old mode must be restored on the way out because it applies to the whole process.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD error = 0;
    // OPEN_EXISTING tests write access without creating or truncating the file, and the sharing
    // flags tolerate other programs that have it open.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    } else {
        error = GetLastError();
        // A new file: its folder must exist and be a folder.
        if (error == ERROR_FILE_NOT_FOUND) {
            DWORD attributes = GetFileAttributesA(FolderOf(path).c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES)
                error = GetLastError() == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : GetLastError();
            else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
                error = ERROR_PATH_NOT_FOUND;
            else
                error = 0;
        }
    }
    SetErrorMode(oldMode);
    if (error == 0 || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return TRUE;
    // Errors such as access denied on a read-only file end here.
    return ReportFileError(error, path);
}

BOOL WriteWorksheetFile(HWND sheet, LPCSTR path, int format, LPCSTR options, BOOL setPathAndFormat)
{
    if (!Engine() || !path || !*path)
        return FALSE;
    CWksProgress progress(sheet, 19242, TRUE);
    char description[300];
    snprintf(description, sizeof description, "Writing: %s", GetFileNamePart(path));
    progress.SetDescription(description);
    if (!progress.Start(1, 1))
        return FALSE;

    int r1, c1, rows, columns;
    GetSheetUsedRange(sheet, &r1, &c1, &rows, &columns);
    // The format is settled in three tries: the one asked for, the sheet's own, then the one the
    // path's extension suggests. Only when all three fail is an error reported.
    if (!IsWritableFormat(format))
        format = Engine()->getFormatId(sheet);
    if (!IsWritableFormat(format))
        format = WritableFormatFromExtension(path);
    if (!IsWritableFormat(format)) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, 19019);
    }

    WksWriteRequest request = {};
    // The end counts from the sheet's origin and not from the start of the used range: r1 = 2 with
    // 10 rows gives 12.
    request.endRow = (uint32_t)(r1 + rows);
    request.endColumn = (uint32_t)(c1 + columns);
    // The request points into the local progress object, which must therefore live until the
    // engine's write returns.
    request.progress = const_cast<ZVPROGRESS*>(&progress.GetRecord());
    request.format = format;
    // SaveWorksheet passes NULL, and GetExportOptions leaves an empty string for formats without a
    // dialog; both lead to the stored options.
    if (options && *options)
        CopyBounded(request.options, options, sizeof request.options);
    else
        ReadExportOptions(format, request.options, sizeof request.options);

    CSafeSave save("ZVW");
    std::string temporary;
    if (!save.AddFile(path, temporary))
        return ReportFileError(save.GetError(), save.GetErrorPath().c_str());
    // The request borrows the string's buffer, so temporary must stay unchanged until the write is
    // over.
    request.path = temporary.c_str();
    // The system error is fetched as an argument, before ReportWriteError calls the engine again
    // and could disturb it.
    if (!Engine()->writeFile(sheet, &request))
        return ReportWriteError(sheet, path, GetLastError());
    if (!save.Commit())
        return ReportFileError(save.GetError(), save.GetErrorPath().c_str());
    // The sheet takes the new path and the settled format only after the commit, so a failed save
    // leaves it with the old ones. FALSE from here means the file itself has been written.
    if (setPathAndFormat && !(Engine()->setPath(sheet, path) && Engine()->setFormatId(sheet, format)))
        return FALSE;
    return TRUE;
}

// Works on the caller's request in place: the settled format and the options filled in remain
// there afterwards.
BOOL WriteSelection(HWND sheet, WksWriteRequest* request)
{
    if (!Engine() || !request)
        return FALSE;
    if (!IsWritableFormat(request->format))
        request->format = Engine()->getFormatId(sheet);
    if (!IsWritableFormat(request->format)) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, 19019);
    }
    // Forces an end on the caller's options, so that reading them as a string stays inside the
    // array.
    request->options[sizeof request->options - 1] = 0;
    if (!*request->options)
        ReadExportOptions(request->format, request->options, sizeof request->options);
    if (!Engine()->writeSelection(sheet, request))
        return ReportEngineError(sheet);
    return TRUE;
}

// The path serves as the dialog's starting name and receives the chosen one. If the dialog yields
// no format, a second dialog asks for it and the format's extension is appended.
BOOL ChooseSaveFile(HWND owner, LPSTR path, int* format)
{
    CWksSaveAsDialog dialog(owner, path, *format);
    if (dialog.Run() != WKS_DIALOG_OK)
        return FALSE;
    CopyBounded(path, dialog.GetPath(), MAX_PATH);
    *format = dialog.GetFormat();
    if (*format != WKS_NO_FORMAT)
        return TRUE;
    if (!RunExportFileTypesDialog(owner, path, format))
        return FALSE;
    WksFormatInfo info;
    if (!Engine()->formatInfo(*format, &info))
        return FALSE;
    size_t length = strlen(path);
    // A trailing dot is reused: with the extension csv, both "report" and "report." become
    // "report.csv".
    std::string extended = std::string(path) + (length && path[length - 1] == '.' ? "" : ".") + info.extension;
    // The terminating zero needs a place too, so at most MAX_PATH - 1 characters fit.
    if (extended.size() >= MAX_PATH)
        return FALSE;
    strcpy(path, extended.c_str());
    // The Save As dialog returned the name without this extension, so an existing file under the
    // longer name has to be asked about here.
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        std::string question = std::string(path) + " already exits.\r\n" + "Do you want to replace it?";
        if (LibraryMessageBox(owner, question.c_str(), NULL, MB_YESNO | MB_ICONEXCLAMATION, 0) != IDYES)
            return FALSE;
    }
    return TRUE;
}

BOOL ConfirmWorkbookOverwrite(HWND owner, LPSTR path, int* format)
{
    // A newly chosen file goes through the same test, hence the loop. When questions are not
    // allowed, the overwrite goes ahead unasked.
    while (CountWorkbookSheets(path, WKS_FORMAT_WORKBOOK) && MayAskQuestions()) {
        char text[700];
        snprintf(text, sizeof text,
                 "Saving this worksheet will destroy all but one of the sheets\r\nin the existing '%s' file.\r\n\r\n"
                 "  To overwrite the file, click OK\r\n  To choose a different file name, click Cancel",
                 *GetFileNamePart(path) ? GetFileNamePart(path) : path);
        if (LibraryMessageBox(owner, text, NULL, MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 19266) == IDOK)
            return TRUE;
        // Cancel in the question leads to another choice of file; only cancelling that choice
        // gives up the save.
        if (!ChooseSaveFile(owner, path, format))
            return FALSE;
    }
    return TRUE;
}

BOOL GetExportOptions(HWND owner, int format, LPSTR options, int size)
{
    *options = 0;
    if (format != WKS_FORMAT_DELIMITED && format != WKS_FORMAT_WORKBOOK)
        return TRUE;
    ReadExportOptions(format, options, size);
    if (!RunExportOptionsDialog(owner, format, options, size))
        return FALSE;
    // Options are stored only after OK, so a cancelled dialog leaves the earlier ones in place.
    WriteExportOptions(format, options);
    return TRUE;
}

BOOL SaveWorksheet(HWND sheet, HWND owner)
{
    char path[MAX_PATH];
    int format;
    if (!SheetPathAndFormat(sheet, path, &format) || !IsWritableFormat(format))
        return SaveWorksheetAs(sheet, owner);
    // The overwrite question may replace path and format with a new choice, and the write then
    // uses those.
    return ConfirmWorkbookOverwrite(owner, path, &format) && WriteWorksheetFile(sheet, path, format, NULL, TRUE);
}

BOOL SaveWorksheetAs(HWND sheet, HWND owner)
{
    char path[MAX_PATH];
    int format;
    // The result is not needed: a sheet without a path opens the dialog with an empty name.
    SheetPathAndFormat(sheet, path, &format);
    char options[WKS_OPTIONS_SIZE];
    // The order matters: access is tested before the user is asked for options, and the options
    // buffer is filled before the write reads it.
    return ChooseSaveFile(owner, path, &format) && ConfirmWorkbookOverwrite(owner, path, &format) &&
           CheckWritable(sheet, path) && GetExportOptions(owner, format, options, sizeof options) &&
           WriteWorksheetFile(sheet, path, format, options, TRUE);
}
