// A layer's data sources: choosing, opening and re-opening data and location files.
#include "LayerDataSource.h"
#include "DataFileDialog.h"
#include "DataFileOpen.h"
#include "DataFileRead.h"
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"
#include "PidLinking.h"
#include "QNWksDoc.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "worksheet/WksFileTypesDialog.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksOpen.h"
#include "worksheet/WksProgress.h"

#include <afxwin.h>

#include <cstring>
#include <string>

namespace {

// Opens, re-opens and links the data and location files of a layer, with dialogs for whatever the
// caller could not supply. A worksheet that is already open on the source is linked directly;
// otherwise the file is read into a separate worksheet, which a Take function hands to the layer
// after success. Database tables for the main data take another way, through the installed table
// services, which are given the layer itself. Main data and locations sit in different worksheet
// pointers of the layer, and the location flag selects between them. The functions without a layer
// parameter work on the current layer of the current document.
const int kPathSize = 256;
const int kSheetNameSize = 256;
const int kTableSize = DATABASE_TABLE_NAME_SIZE;
const UINT IDS_UNDO_DATA_FILE = 7365;

const DataColumnDialogs kNoDialogs = {};
// Points at the empty table until dialogs are registered, so it can be followed without a NULL
// test.
const DataColumnDialogs* g_dialogs = &kNoDialogs;

const WksFunctionTable* Engine() { return WksLibrary().engine; }

// NULL, an empty path and a folder all count as no file.
BOOL FileExists(LPCSTR path)
{
    DWORD attributes = path && *path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL SamePath(QNWksDoc* sheet, LPCSTR path)
{
    char own[kPathSize] = "";
    sheet->GetSheetFileName(own, sizeof own);
    return lstrcmpiA(own, path) == 0;
}

// The path's file name in the folder, when a file of that name is there. A name that climbs
// out of the folder and a result that does not fit are not looked for.
BOOL FindInFolder(LPCSTR path, LPCSTR folder, LPSTR found)
{
    if (!folder || !*folder)
        return FALSE;
    LPCSTR name = GetFileNamePart(path);
    if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return FALSE;
    std::string candidate = folder;
    // A separator is added only where the folder does not end in one: "C:\Data" and "a.dat" give
    // "C:\Data\a.dat", while "C:" gives "C:a.dat".
    char last = candidate.back();
    if (last != '\\' && last != '/' && last != ':')
        candidate += '\\';
    candidate += name;
    // The caller's buffer must hold kPathSize characters; with the terminator that leaves 255 for
    // the path, and a longer one is refused before the copy.
    if (candidate.size() >= (size_t)kPathSize || !FileExists(candidate.c_str()))
        return FALSE;
    strcpy(found, candidate.c_str());
    return TRUE;
}

HWND MapViewFrame()
{
    CView* view = GetCurrentPlotView(TRUE);
    CFrameWnd* frame = view ? view->GetParentFrame() : NULL;
    return frame ? frame->m_hWnd : NULL;
}

PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// Resumes undo in the destructor, so every return and every exception in the scope is covered.
struct UndoSuspension {
    UndoSuspension() { SuspendUndo(); }
    ~UndoSuspension() { ResumeUndo(); }
};

void ReplaceLocationWorksheet(PlotLayer* layer, QNWksDoc* sheet)
{
    // The old link has to go before the pointer is overwritten, or the layer could no longer reach
    // that sheet to give it up.
    layer->DetachWorksheets(TRUE);
    layer->m_pLocationWorksheet = sheet;
    sheet->AddLink();
}

void ResetLocationColumns(PlotLayer* layer)
{
    // A newly linked location sheet starts with the key in column 0, X in 1 and Y in 2, because
    // columns chosen for the previous sheet need not fit it.
    layer->m_nLocationKeyColumn = 0;
    layer->m_nLocationXColumn = 1;
    layer->m_nLocationYColumn = 2;
}

// A data file is read into a worksheet of its own, which the layer takes only once the read
// succeeded: a failed or stopped read leaves the layer's link, connection and theme as they were.
// The worksheet read by read; NULL, and the worksheet gone, when it fails.
template <class Read>
QNWksDoc* ReadApart(Read read)
{
    // The new sheet comes with a link that belongs to this function. On failure it is released
    // here; on success it passes to the caller, who must release it after handing the sheet to the
    // layer.
    QNWksDoc* sheet = NewLinkedWorksheet(FALSE);
    if (sheet && !read(sheet)) {
        sheet->Release();
        return NULL;
    }
    return sheet;
}

// Closes the layer's database connection, since its data now comes from a file. Release comes last
// and drops the link held since ReadApart, once the layer has taken the sheet.
void TakeReadWorksheet(PlotLayer* layer, QNWksDoc* sheet)
{
    CloseDatabaseConnection(layer->m_dbHandles);
    layer->AdoptPrimaryWorksheet(sheet);
    sheet->Release();
}

void TakeLocationWorksheet(PlotLayer* layer, QNWksDoc* sheet)
{
    // The database connection stays open here, because it belongs to the layer's main data.
    layer->AdoptSecondaryWorksheet(sheet);
    sheet->Release();
}

QNWksDoc* ReadFileApart(LPCSTR path, LPCSTR options, int format)
{
    return ReadApart([&](QNWksDoc* sheet) { return ReadFileIntoWorksheet(sheet, path, options, format); });
}

QNWksDoc* ReadFilesApart(CDataFileDialog* dialog, LPSTR path)
{
    return ReadApart([&](QNWksDoc* sheet) { return ReadFilesIntoWorksheet(sheet, dialog, path, 0, 0, TRUE); });
}

// A database table read as a location, its connection closed after the load.
QNWksDoc* ReadLocationTableApart(HWND owner, LPCSTR path, LPSTR table)
{
    // No layer is passed, so the table goes only into the separate sheet and the layer stays
    // untouched until the load has succeeded.
    QNWksDoc* sheet = ReadApart([&](QNWksDoc* read) {
        return GetDatabaseTableServices()->openTable(NULL, owner, path, table, read->GetSheet(), FALSE, 0);
    });
    if (sheet)
        sheet->NameAfterDatabaseSource(path);
    return sheet;
}

// Unknown format and workbook sheet asked; FALSE on Cancel.
BOOL AskFormatAndSheet(HWND owner, LPCSTR path, int* format, LPSTR sheetName)
{
    *sheetName = 0;
    if (*format == WKS_NO_FORMAT && !RunImportFileTypesDialog(owner, path, format))
        return FALSE;
    return PickWorkbookSheet(owner, path, *format, sheetName, kSheetNameSize);
}

BOOL ImportOptionsWithSheet(LPCSTR path, int format, LPCSTR sheetName, LPSTR options)
{
    // The options must be filled in before the sheet is appended to them. A file without a chosen
    // sheet keeps the plain options.
    if (!GetImportOptions(path, format, options, WKS_OPTIONS_SIZE))
        return FALSE;
    if (*sheetName)
        AppendSheetOption(sheetName, options, WKS_OPTIONS_SIZE);
    return TRUE;
}

BOOL RunColumnDialog(HWND owner, PlotLayer* layer, BOOL location)
{
    BOOL (*dialog)(HWND, PlotLayer*) = location ? g_dialogs->locationColumns : g_dialogs->idColumn;
    // With no dialog registered, the columns count as accepted and the opening goes on.
    return dialog ? dialog(owner, layer) : TRUE;
}

// The non-database file of a source read apart; its type is asked first. NULL on Cancel or failure.
QNWksDoc* ReadSourceFileApart(HWND owner, LPCSTR path, LPCSTR name)
{
    char options[WKS_OPTIONS_SIZE] = "";
    if (name && *name)
        AppendSheetOption(name, options, sizeof options);
    int format = WKS_NO_FORMAT;
    // The user is asked for the type only when it cannot be resolved from the file.
    if (!ResolveFileFormat(path, &format) && !RunImportFileTypesDialog(owner, path, &format))
        return NULL;
    return ReadFileApart(path, options, format);
}

// Steps 3 to 6 of opening a source that exists at the path.
BOOL OpenExistingSource(PlotLayer* layer, HWND owner, LPCSTR path, LPCSTR name, BOOL location)
{
    // Access files are not matched against open worksheets by path and name; they go on to the
    // table load below.
    if (!IsAccessFile(path)) {
        if (QNWksDoc* open = FindOpenWorksheet(path, name)) {
            // A sheet that is already the layer's own is not attached a second time, and the call
            // still succeeds.
            if (!location && open != layer->m_pWorksheet)
                open->AttachToLayer(layer, path);
            else if (location && open != layer->m_pLocationWorksheet)
                ReplaceLocationWorksheet(layer, open);
            if (location)
                ResetLocationColumns(layer);
            return TRUE;
        }
    }
    const BOOL database = IsDatabaseFile(path);
    // Returns straight from the services, which work on the layer themselves; the hand-over
    // further down is for sheets read apart.
    if (database && !location)
        return GetDatabaseTableServices()->openLayerTable(owner, layer, path, name ? name : "", 0);
    QNWksDoc* sheet;
    if (database) {
        char table[kTableSize] = "";
        // The table name is passed on as a writable buffer, so the caller's constant string is
        // copied, cut to the buffer's size if need be.
        lstrcpynA(table, name ? name : "", sizeof table);
        sheet = ReadLocationTableApart(owner, path, table);
    } else {
        sheet = ReadSourceFileApart(owner, path, name);
    }
    if (!sheet)
        return FALSE;
    if (location) {
        TakeLocationWorksheet(layer, sheet);
        ResetLocationColumns(layer);
    } else {
        TakeReadWorksheet(layer, sheet);
    }
    return TRUE;
}

} // namespace

void SetDataColumnDialogs(const DataColumnDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &kNoDialogs; }
const DataColumnDialogs& GetDataColumnDialogs() { return *g_dialogs; }

// Tries the given path, then the same file name in the folder, then asks the user. The path buffer
// must hold kPathSize characters, because a found or chosen path is written back into it.
BOOL OpenDataSource(PlotLayer* layer, HWND owner, LPSTR path, LPCSTR name, LPCSTR folder, BOOL location)
{
    if (location) {
        // A location file that is already linked needs no work. For main data, the user may first
        // save a changed sheet, and cancelling stops before anything is replaced.
        if (layer->m_pLocationWorksheet && SamePath(layer->m_pLocationWorksheet, path))
            return TRUE;
    } else if (layer->m_pWorksheet && !layer->m_pWorksheet->SaveModifiedPrompt(owner, MB_YESNOCANCEL)) {
        return FALSE;
    }
    if (FileExists(path))
        return OpenExistingSource(layer, owner, path, name, location);
    // The path takes the file found in the folder only once it opened.
    char found[kPathSize];
    if (FindInFolder(path, folder, found)) {
        if (!OpenExistingSource(layer, owner, found, name, location))
            return FALSE;
        strcpy(path, found);
        return TRUE;
    }
    // A result of 2 gives up with the path intact; any other clears it and goes on to the file
    // dialog.
    if (REPORT_WARNING(5139, path) == 2)
        return FALSE;
    path[0] = 0;
    // OpenLocationFile has two results for success, 1 and 2, so it is compared with 0 to get a
    // plain yes or no.
    BOOL opened = location ? OpenLocationFile(layer, owner, path) != 0 : OpenDataFileForLayer(layer, owner, path);
    return opened && RunColumnDialog(owner, layer, location);
}

BOOL EnsureLayerDataSource(LPCSTR folder)
{
    PlotLayer* layer = CurrentLayer();
    if (!layer)
        return FALSE;
    UndoSuspension suspended;
    HWND owner = MapViewFrame();
    char source[kPathSize] = "";
    // While a connection is open, it decides which file the layer's data comes from; the
    // worksheet's file name is asked only without one.
    if (IsDataAccessLibraryLoaded() && layer->m_dbHandles[0] != 0) {
        GetDatabaseTableServices()->sourceFileName(layer->m_dbHandles, layer->m_szDataSource, source, sizeof source);
    } else if (layer->m_pWorksheet) {
        layer->m_pWorksheet->GetSheetFileName(source, sizeof source);
    } else {
        return OpenDataSource(layer, owner, layer->m_szDataPath, layer->m_szDataSource, folder, FALSE);
    }
    // The data in use already comes from the stored path, ignoring case, so nothing is opened. An
    // empty or different name leads to a new opening.
    if (*source && lstrcmpiA(source, layer->m_szDataPath) == 0)
        return TRUE;
    return OpenDataSource(layer, owner, layer->m_szDataPath, layer->m_szDataSource, folder, FALSE);
}

BOOL ChooseAndOpenDataFile(HWND owner)
{
    PlotLayer* layer = CurrentLayer();
    if (!layer)
        return FALSE;
    if (layer->m_pWorksheet && !layer->m_pWorksheet->SaveModifiedPrompt(owner, MB_YESNOCANCEL))
        return FALSE;
    char path[kPathSize] = "";
    GetPathSetting(DS_datFile, "", ".DAT", path, sizeof path);
    if (!OpenDataFileForLayer(layer, owner, path))
        return FALSE;
    // The path reaches the layer and the settings only after the opening succeeded, so a cancelled
    // dialog changes neither.
    lstrcpynA(layer->m_szDataPath, path, sizeof layer->m_szDataPath);
    SetSettingString(DS_datFile, path);
    // The column can be matched only now, because the lookup reads the new worksheet through the
    // layer.
    int pid = 0;
    GetIntSetting(DS_datPID, 0, &pid, RANGE_GE, 0, 0);
    // The remembered PID column holds while the layer's PIDs are found in it.
    layer->m_nPIDColumn = MatchingPidColumn(layer->GetObjectList(), layer->m_pWorksheet, pid);
    // The Object Data Manager shows the selected object's row, found through that column.
    const DocumentListener& events = GetDocumentEvents();
    if (CPlotDoc* doc = layer->GetDocument())
        if (events.onDataLayerChanged)
            events.onDataLayerChanged(doc);
    return TRUE;
}

BOOL OpenDataFileForLayer(PlotLayer* layer, HWND owner, LPSTR path)
{
    CDataFileDialog dialog(owner);
    dialog.SetTitle("Open Data File");
    int format = WKS_NO_FORMAT;
    if (!RunDataFileDialog(&dialog, path, &format))
        return FALSE;
    // Several chosen files are read together into one worksheet, so the questions about format and
    // workbook sheet are skipped.
    if (dialog.GetFileCount() > 1) {
        QNWksDoc* sheet = ReadFilesApart(&dialog, path);
        if (!sheet)
            return FALSE;
        TakeReadWorksheet(layer, sheet);
        return TRUE;
    }
    // A database is divided into tables, which its services deal with, so neither a format nor a
    // workbook sheet is asked for.
    BOOL database = IsDatabaseFile(path);
    char sheetName[kSheetNameSize] = "";
    if (!database && !AskFormatAndSheet(owner, path, &format, sheetName))
        return FALSE;
    if (!IsAccessFile(path)) {
        if (QNWksDoc* open = FindOpenWorksheet(path, sheetName)) {
            if (open != layer->m_pWorksheet)
                open->AttachToLayer(layer, path);
            // The sheet name is stored with the layer because EnsureLayerDataSource passes it on
            // when it opens the source again.
            lstrcpynA(layer->m_szDataSource, sheetName, sizeof layer->m_szDataSource);
            return TRUE;
        }
    }
    if (database)
        return GetDatabaseTableServices()->openLayerTable(owner, layer, path, "", 0);
    char options[WKS_OPTIONS_SIZE] = "";
    if (!ImportOptionsWithSheet(path, format, sheetName, options))
        return FALSE;
    QNWksDoc* sheet = ReadFileApart(path, options, format);
    if (!sheet)
        return FALSE;
    TakeReadWorksheet(layer, sheet);
    lstrcpynA(layer->m_szDataSource, sheetName, sizeof layer->m_szDataSource);
    return TRUE;
}

BOOL ChooseLocationFile(HWND owner)
{
    PlotLayer* layer = CurrentLayer();
    if (!layer)
        return FALSE;
    char path[kPathSize] = "";
    GetPathSetting(DS_datZIPFile, "", ".DAT", path, sizeof path);
    int result = OpenLocationFile(layer, owner, path);
    // Only a newly linked source, result 1, is remembered and gets the column dialog. Result 2
    // means the chosen source was linked already, so its columns stay as they are.
    if (result == 1) {
        SetSettingString(DS_datZIPFile, path);
        if (!RunColumnDialog(owner, layer, TRUE))
            return FALSE;
    }
    return result != 0;
}

// Returns 0 on Cancel or failure, 1 when a new location sheet was linked, and 2 when the chosen
// source is the one the layer already uses.
int OpenLocationFile(PlotLayer* layer, HWND owner, LPSTR path)
{
    CDataFileDialog dialog(owner);
    dialog.SetTitle("Open Location File");
    int format = WKS_NO_FORMAT;
    if (!RunDataFileDialog(&dialog, path, &format))
        return 0;
    if (dialog.GetFileCount() > 1) {
        QNWksDoc* sheet = ReadFilesApart(&dialog, path);
        if (!sheet)
            return 0;
        TakeLocationWorksheet(layer, sheet);
        return 1;
    }
    BOOL database = IsDatabaseFile(path);
    char sheetName[kSheetNameSize] = "";
    if (!database && !AskFormatAndSheet(owner, path, &format, sheetName))
        return 0;
    if (!IsAccessFile(path)) {
        QNWksDoc* current = layer->m_pLocationWorksheet;
        if (current && SamePath(current, path)) {
            char own[kSheetNameSize] = "";
            Engine()->sheetName(current->GetSheet(), own, sizeof own);
            // The same file can still mean another sheet: with "Cities" linked, choosing "cities"
            // or no sheet returns 2, while choosing "Zips" goes on and opens that one.
            if (!*sheetName || lstrcmpiA(own, sheetName) == 0)
                return 2;
        }
        if (QNWksDoc* open = FindOpenWorksheet(path, sheetName)) {
            ReplaceLocationWorksheet(layer, open);
            return 1;
        }
    }
    QNWksDoc* sheet;
    if (database) {
        char table[kTableSize] = "";
        sheet = ReadLocationTableApart(owner, path, table);
    } else {
        char options[WKS_OPTIONS_SIZE] = "";
        if (!ImportOptionsWithSheet(path, format, sheetName, options))
            return 0;
        sheet = ReadFileApart(path, options, format);
    }
    if (!sheet)
        return 0;
    TakeLocationWorksheet(layer, sheet);
    return 1;
}

BOOL ShowLayerWorksheet(PlotLayer* layer)
{
    QNWksDoc* sheet = layer->m_pWorksheet;
    if (!sheet) {
        sheet = layer->CreatePrimaryWorksheet(TRUE);
        if (!sheet)
            return FALSE;
    } else {
        sheet->ShowWindow();
    }
    // Only an empty sheet is filled from the objects' labels; one with data is just shown.
    if (!sheet->IsEmpty())
        return TRUE;
    // The sheet is drawn once, when the cells are in.
    CSheetRedrawLock lock(sheet->GetSheet());
    // Row 0 stays free. The counter moves on only for an object that has a label, so there are no
    // gaps: if the second of three objects has none, the others take rows 1 and 2.
    int row = 1;
    DisplayList* objects = layer->GetObjectList();
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        DisplayObject* object = objects->GetNextObject(pos);
        // The cast gives NULL both for a missing label and for one that is not a text, so the two
        // cases are skipped alike.
        DL_Text* pid = dynamic_cast<DL_Text*>(object->GetPIDLabel());
        DL_Text* sid = dynamic_cast<DL_Text*>(object->GetSIDLabel());
        if (!pid && !sid)
            continue;
        if (pid)
            sheet->SetCell(row, 0, (LPCSTR)pid->m_text, 2);
        if (sid)
            sheet->SetCell(row, 1, (LPCSTR)sid->m_text, 2);
        row++;
    }
    return TRUE;
}

BOOL CopyColumn(QNWksDoc* source, QNWksDoc* target, int sourceColumn, int targetColumn)
{
    // The last row starts below the first, describing an empty range; a source column without rows
    // counts as copied.
    int first = 0, last = -1;
    if (!source->GetColumnRowRange(sourceColumn, &first, &last))
        return TRUE;
    for (int row = first; row <= last; row++) {
        char buffer[kPathSize];
        int type = source->GetCell(row, sourceColumn, buffer, sizeof buffer);
        // Empty cells are passed over, so whatever the target holds in those rows stays there.
        // Filled cells keep their row number and type.
        if (type <= 0)
            continue;
        // Stops at the first cell the target refuses; the rows copied before it remain.
        if (!target->SetCell(row, targetColumn, buffer, type))
            return FALSE;
    }
    return TRUE;
}

BOOL RunLoadDataCommand(CView* view)
{
    CPlotDoc* doc = dynamic_cast<CPlotDoc*>(view->GetDocument());
    CCurrentDocGuard guard(doc, view);
    // Each way out must end the undo entry begun here: with FALSE before an exception travels on,
    // otherwise with the result of the load.
    BeginUndo(IDS_UNDO_DATA_FILE);
    BOOL loaded = FALSE;
    try {
        loaded = ChooseAndOpenDataFile(view->m_hWnd);
    } catch (...) {
        EndUndo(FALSE);
        throw;
    }
    // The cast gives NULL for a view on another kind of document, so the pointer is tested as well
    // as the result.
    if (loaded && doc) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(NULL);
    }
    EndUndo(loaded);
    return loaded;
}
