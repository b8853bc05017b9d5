// Reading a file into a sheet.
#include "WksOpen.h"

#include "WksDataImportDialog.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksFileTypesDialog.h"
#include "WksFormatList.h"
#include "WksOptions.h"
#include "WksProgress.h"
#include "WksSheetChoiceDialog.h"
#include "WksSheets.h"
#include "core/services/utility.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Read from the library state at the time of the call; it can be null, so PickWorkbookSheet,
// CountWorkbookSheets and OpenWorksheetFile test it before they use the table.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Another sheet than this one showing the file (and sheet), on another store.
HWND FindOtherStore(HWND sheet, LPCSTR path, LPCSTR sheetName)
{
    HWND found = FindOpenSheet(path, sheetName);
    // A window already on this sheet's own store counts as no match, so the caller goes on to read
    // the file again.
    if (!found || Engine()->storeOfWindow(found) == Engine()->storeOfWindow(sheet))
        return NULL;
    return found;
}

} // namespace

void AppendSheetOption(LPCSTR sheetName, LPSTR options, int size)
{
    if (size <= 0)
        return;
    // The scan stops at size - 1, so a buffer without a terminator is cut there. With "A=1" and
    // size 8 the result is "A=1;She".
    size_t used = strnlen(options, (size_t)size - 1);
    options[used] = 0;
    snprintf(options + used, (size_t)size - used, "%sSheet=%s", used ? ";" : "", sheetName ? sheetName : "");
}

BOOL GetImportOptions(LPCSTR path, int format, LPSTR options, int size)
{
    if (!options || size <= 0)
        return FALSE;
    *options = 0;
    if (format != WKS_FORMAT_DELIMITED || !path || FormatFromExtension(path) != WKS_NO_FORMAT)
        return TRUE;
    char stored[WKS_OPTIONS_SIZE] = "";
    ReadImportOptions(WKS_FORMAT_DELIMITED, stored, sizeof stored);
    if (!RunDataImportDialog(WksLibrary().owner, path, stored, sizeof stored))
        return FALSE;
    // Reached only when the dialog is accepted, so Cancel leaves the stored options unchanged.
    WriteImportOptions(WKS_FORMAT_DELIMITED, stored);
    CopyBounded(options, stored, size);
    return TRUE;
}

namespace {

// A workbook query on a grid of its own; FALSE (reported) when the engine cannot answer.
BOOL QueryWorkbook(LPCSTR path, const char* options, WksReadRequest& request, bool report)
{
    // The engine reads into a grid window; a separate one of zero size keeps the caller's sheet
    // out of the query.
    HWND scratch = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                   NULL, NULL, WksLibrary().instance, NULL);
    if (!scratch)
        return FALSE;
    // PickWorkbookSheet passes the same request again in a loop, so the previous answer is cleared
    // first.
    request = WksReadRequest();
    request.path = path;
    request.format = WKS_FORMAT_WORKBOOK;
    CopyBounded(request.options, options, sizeof request.options);
    BOOL ok = Engine()->readFile(scratch, &request) != 0;
    // The error is reported through the grid window, so this must come before DestroyWindow.
    if (!ok && report)
        ReportEngineError(scratch);
    DestroyWindow(scratch);
    return ok;
}

} // namespace

BOOL PickWorkbookSheet(HWND owner, LPCSTR path, int format, LPSTR sheetName, int size)
{
    if (!sheetName || size <= 0)
        return FALSE;
    *sheetName = 0;
    if (format != WKS_FORMAT_WORKBOOK)
        return TRUE;
    if (!Engine() || !path)
        return FALSE;
    WksReadRequest* request = new WksReadRequest();
    BOOL picked = QueryWorkbook(path, "PickSheetAndStop=1", *request, true);
    // A single sheet needs no choice, and its name comes from this first answer. With more, the
    // indexes from 0 up are queried in turn, "PickSheetAndStop=1;SheetIndex=2" for the third
    // sheet.
    if (picked && request->sheetCount <= 1) {
        CopyBounded(sheetName, request->sheetName, size);
    } else if (picked) {
        std::vector<std::string> names;
        for (int i = 0; i < request->sheetCount && picked; i++) {
            char options[64];
            snprintf(options, sizeof options, "PickSheetAndStop=1;SheetIndex=%d", i);
            // A failing query ends the loop through picked; the name pushed after it goes unused,
            // as the dialog is then skipped.
            picked = QueryWorkbook(path, options, *request, true);
            names.push_back(request->sheetName);
        }
        picked = picked && RunSheetChoiceDialog(owner ? owner : WksLibrary().owner, path, names, sheetName, size);
    }
    delete request;
    return picked;
}

BOOL CountWorkbookSheets(LPCSTR path, int format)
{
    if (format != WKS_FORMAT_WORKBOOK || !path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES || !Engine())
        return FALSE;
    WksReadRequest* request = new WksReadRequest();
    // A failing query is not reported and gives FALSE, the same answer as for a single sheet.
    BOOL several = QueryWorkbook(path, "CountSheetsAndStop=1", *request, false) && request->sheetCount > 1;
    delete request;
    return several;
}

BOOL OpenWorksheetFile(HWND sheet, LPCSTR path, LPCSTR options, UINT flags)
{
    if (!Engine() || !path || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    int format = WKS_NO_FORMAT;
    if (!ResolveFileFormat(path, &format)) {
        if (flags & WKS_OPEN_ASK) {
            if (!RunImportFileTypesDialog(WksLibrary().owner, path, &format))
                return FALSE;
        } else {
            WKS_HERE();
            return ReportLibraryError(WKS_REPORT_ERROR, 19018);
        }
    }
    char sheetName[256] = "";
    // When asking, the user's choice names the sheet; otherwise a Sheet key in the options does,
    // and without one the name stays empty.
    if (flags & WKS_OPEN_ASK) {
        if (!PickWorkbookSheet(WksLibrary().owner, path, format, sheetName, sizeof sheetName))
            return FALSE;
    } else if (options) {
        GetOptionValue(options, "Sheet", sheetName, sizeof sheetName);
    }

    // Comes before the import options are asked for, because attaching returns without the read
    // that would use them.
    if (flags & WKS_OPEN_REUSE) {
        HWND open = FindOtherStore(sheet, path, sheetName);
        if (open)
            return Engine()->attach(open, sheet) != 0;
    }

    char opts[WKS_OPTIONS_SIZE] = "";
    CopyBounded(opts, options ? options : "", sizeof opts);
    if (flags & WKS_OPEN_ASK) {
        char asked[WKS_OPTIONS_SIZE] = "";
        if (!GetImportOptions(path, format, asked, sizeof asked))
            return FALSE;
        if (*asked)
            CopyBounded(opts, asked, sizeof opts);
    }
    // Must come before the sheet name is appended: that makes opts non-empty, and the stored
    // options would then be passed over.
    if (format >= WKS_FORMAT_FIRST_FILTER && !*opts)
        ReadImportOptions(format, opts, sizeof opts);
    char given[256];
    // The value in given is not used; the call tests whether the options already have a Sheet key,
    // which is then kept.
    if (*sheetName && !GetOptionValue(opts, "Sheet", given, sizeof given))
        AppendSheetOption(sheetName, opts, sizeof opts);

    CWksProgress progress(sheet, 19241, !(flags & WKS_OPEN_NO_PROGRESS));
    char description[300];
    snprintf(description, sizeof description, "Reading: %s", GetFileNamePart(path));
    progress.SetDescription(description);
    if (!progress.Start(1, 1))
        return FALSE;

    // Refusals and cancelled dialogs above return before the sheet is emptied. A read that fails
    // from here on does not bring the old contents back.
    Engine()->emptySheet(sheet);
    WksReadRequest request = {};
    request.progress = (flags & WKS_OPEN_NO_PROGRESS) ? NULL : const_cast<ZVPROGRESS*>(&progress.GetRecord());
    request.path = path;
    request.format = format;
    CopyBounded(request.options, opts, sizeof request.options);
    if (!Engine()->readFile(sheet, &request)) {
        WKS_HERE();
        return ReportEngineFileError(sheet, path, true);
    }
    // Set after a successful read, so a failed one does not give the sheet this path and format.
    return Engine()->setPath(sheet, path) && Engine()->setFormatId(sheet, format);
}
