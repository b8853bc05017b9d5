// Opening and merging data files into map-side worksheets.
#include "DataFileOpen.h"
#include "DataFileDialog.h"
#include "DataFileRead.h"
#include "DataFileTypes.h"
#include "DatabaseTableServices.h"
#include "LayerDataSource.h"
#include "LayerWorksheetLinks.h"
#include "QNWksDoc.h"
#include "QNWksView.h"

#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/PlotDoc.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "worksheet/WksCellBlock.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksErrors.h"
#include "worksheet/WksFileTypesDialog.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksOpen.h"
#include "worksheet/WksProgress.h"
#include "worksheet/WksStartup.h"

#include <afxwait.h>

#include <cstring>

namespace {

// Loads data files chosen by the user into worksheets and keeps the map layers that use those
// worksheets linked to the right one. A load first records the worksheet's layers in a
// LoadContext, then ReadFirst reads the data, Deliver or MergeRead puts them in place, and the
// naming and layer updates follow. That order matters, because the earlier steps can still fail
// without touching the layers. The pickers take a separate path that returns a worksheet holding
// one link for the caller.
const int kPathSize = 256;
const int kSheetNameSize = 256;
const int kTableSize = DATABASE_TABLE_NAME_SIZE;
const UINT IDS_UNDO_DATA_FILE = 7365;
const UINT IDS_LOADING_FILE = 19241;
const UINT IDS_MERGING_FILES = 19243;

const WksFunctionTable* Engine() { return WksLibrary().engine; }

// ---- Layer searches ----------------------------------------------------------------------

struct LayerSearch {
    QNWksDoc* worksheet;
    // TRUE matches a layer's location worksheet, FALSE its primary one; only the searches read it,
    // not the count.
    BOOL location;
    // Also the stop signal: once it is set, FindInMap does nothing for the remaining maps.
    PlotLayer* found;
    int count;
};

// Accepts a NULL layer, since a map's current layer may be none.
BOOL Uses(PlotLayer* layer, QNWksDoc* worksheet, BOOL location)
{
    return layer && (location ? layer->m_pLocationWorksheet : layer->m_pWorksheet) == worksheet;
}

void FindInMap(CPlotDoc* map, void* context)
{
    LayerSearch* s = (LayerSearch*)context;
    if (s->found)
        return;
    if (Uses(map->m_layers.m_pCurrent, s->worksheet, s->location)) {
        s->found = map->m_layers.m_pCurrent;
        return;
    }
    for (POSITION pos = map->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = map->m_layers.GetNextLayer(pos);
        if (Uses(layer, s->worksheet, s->location)) {
            s->found = layer;
            return;
        }
    }
}

// A layer that has the worksheet as both primary and location adds 2, so this counts links rather
// than layers.
void CountInMap(CPlotDoc* map, void* context)
{
    LayerSearch* s = (LayerSearch*)context;
    for (POSITION pos = map->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = map->m_layers.GetNextLayer(pos);
        s->count += (layer->m_pWorksheet == s->worksheet) + (layer->m_pLocationWorksheet == s->worksheet);
    }
}

void FirstMapCurrentLayer(CPlotDoc* map, void* context)
{
    PlotLayer** layer = (PlotLayer**)context;
    // Keeps the first layer found, so a map without a current layer passes the choice on to the
    // next map. The caller must start with NULL.
    if (!*layer)
        *layer = map->m_layers.m_pCurrent;
}

// The open worksheet replaces this one in every layer of the map.
struct Replacement {
    QNWksDoc* from;
    QNWksDoc* to;
    LPCSTR path;
};

void ReplaceLocation(PlotLayer* layer, QNWksDoc* to)
{
    // The old worksheets are detached before the new pointer is stored; the other way round, the
    // detach would meet the new worksheet. AddLink then records the layer's use of it.
    layer->DetachWorksheets(TRUE);
    layer->m_pLocationWorksheet = to;
    to->AddLink();
}

void ReplaceInMap(CPlotDoc* map, void* context)
{
    Replacement* r = (Replacement*)context;
    for (POSITION pos = map->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = map->m_layers.GetNextLayer(pos);
        if (layer->m_pWorksheet == r->from)
            r->to->AttachToLayer(layer, r->path);
        if (layer->m_pLocationWorksheet == r->from)
            ReplaceLocation(layer, r->to);
    }
}

// ---- Loading -----------------------------------------------------------------------------

// What a load works with: the worksheet's layers and where the data go.
struct LoadContext {
    QNWksDoc* worksheet;
    // The window that dialogs belong to and whose active cell a merge starts from.
    HWND owner;
    BOOL merge;
    PlotLayer* primary;
    PlotLayer* location;
    PlotLayer* current;
    // Target cell of a merge, set by PrepareMergeTarget; a plain open leaves both at 0 and does
    // not use them.
    int row = 0, column = 0;
};

LoadContext MakeLoadContext(QNWksDoc* worksheet, HWND owner, BOOL merge)
{
    LoadContext c = { worksheet, owner, merge, FindLayerByPrimary(worksheet), FindLayerByLocation(worksheet), NULL };
    // With a single link, the layer holding it counts as current whichever map it is in. With none
    // or several, the current layer of the first map that has one decides, and the worksheet's own
    // layers may then not be current at all.
    if (CountWorksheetLinks(worksheet) == 1)
        c.current = c.primary ? c.primary : c.location;
    else
        ForEachMapDocument(FirstMapCurrentLayer, &c.current);
    return c;
}

// The null test matters: for a worksheet without layers and no current layer in the maps, both
// pointers are NULL and would compare equal.
BOOL IsCurrentPrimary(const LoadContext& c) { return c.primary && c.primary == c.current; }
BOOL IsCurrentLocation(const LoadContext& c) { return c.location && c.location == c.current; }

// A merge's target with the old cells in it and the target cell set from the owner's active cell.
// A new layer worksheet takes the place of one that layers use; closeConnection closes the
// primary layer's data-access connection first.
QNWksDoc* PrepareMergeTarget(LoadContext& c, BOOL closeConnection)
{
    // Holds the old cells while the target is made, because the steps below may replace the
    // worksheet in its layer or empty it.
    CHiddenSheet saved;
    // Without an owner window or an active cell there is no place to merge to, so the merge ends
    // before anything has changed.
    if (!c.owner || !Engine()->getActiveCell(c.owner, &c.row, &c.column))
        return NULL;
    if (!saved.IsValid() || !CopyUsedBlock(saved.GetSheet(), 0, 0, c.worksheet->GetSheet(), NULL))
        return NULL;
    QNWksDoc* target;
    if (IsCurrentPrimary(c)) {
        if (closeConnection)
            CloseDatabaseConnection(c.primary->m_dbHandles);
        target = c.primary->CreatePrimaryWorksheet(TRUE);
    } else if (IsCurrentLocation(c)) {
        target = c.location->CreateSecondaryWorksheet(TRUE);
    } else if (CountWorksheetLinks(c.worksheet) == 0) {
        target = c.worksheet;
        // The worksheet is its own target here: emptied now and filled again from the saved copy
        // below.
        target->DeleteContents();
    } else {
        // A worksheet that layers other than the current one use keeps its data.
        target = CreateWorksheetDocument();
        if (target)
            target->ShowWindow();
    }
    if (!target)
        return NULL;
    CSheetRedrawLock lock(target->GetSheet());
    // Saved from and restored to the top left corner, so the old cells keep their addresses and
    // the active cell taken above still points to the same place.
    if (!CopyUsedBlock(target->GetSheet(), 0, 0, saved.GetSheet(), NULL))
        return NULL;
    return target;
}

BOOL IsReadIntoItself(const LoadContext& c)
{
    // A worksheet with cells is left out because a failed read ends in DeleteContents, which would
    // lose them. A merge is left out because it needs the old cells beside the new ones.
    return !c.merge && CountWorksheetLinks(c.worksheet) == 0 && c.worksheet->IsEmpty();
}

// A worksheet read apart that is not kept.
void Discard(QNWksDoc* read)
{
    // With the flag cleared, the worksheet is given up with no changes marked as unsaved.
    read->SetModifiedFlag(FALSE);
    read->Release();
}

// Every load reads before anything else changes, so a file that cannot be read, a Cancel or a
// stop leaves the worksheet, its layers, their links and connections as they were. An empty
// worksheet that no layer uses is read into directly; anything else into a worksheet of its own.
// The worksheet read; NULL when the read failed.
template <class Read>
QNWksDoc* ReadFirst(const LoadContext& c, Read read)
{
    // Settled before the read, since a read fills the sheet and the same test would then give
    // another answer.
    const BOOL itself = IsReadIntoItself(c);
    QNWksDoc* doc = itself ? c.worksheet : CreateWorksheetDocument();
    if (doc && !read(doc)) {
        // The sheet was empty before the read, so emptying it removes a half-read file and
        // restores the earlier state.
        if (itself)
            doc->DeleteContents();
        else
            Discard(doc);
        return NULL;
    }
    return doc;
}

// The whole of the worksheet read apart, layout too, replaces the worksheet's contents.
BOOL CopyWholeSheet(QNWksDoc* target, QNWksDoc* read)
{
    int r1, c1, r2, c2;
    if (!read->GetUsedRange(&r1, &c1, &r2, &c2))
        r2 = c2 = -1;
    // Indexes count from 0 and the block starts at the top left corner: a used range ending at row
    // 9, column 3 is copied as 10 rows and 4 columns.
    if (!CopyBlockIntoSheet(target->GetSheet(), 0, 0, read->GetSheet(), 0, 0, r2 + 1, c2 + 1, NULL))
        return FALSE;
    // The copied cells are what was just read, so they do not count as unsaved changes.
    target->SetModifiedFlag(FALSE);
    return TRUE;
}

// A merge: the read cells copied into the target at its active cell under a report of the title.
QNWksDoc* MergeRead(LoadContext& c, QNWksDoc* read, BOOL closeConnection, BOOL notify, UINT title)
{
    QNWksDoc* target = PrepareMergeTarget(c, closeConnection);
    // Stays FALSE when there is no target or the progress does not start, so both cases end in
    // NULL.
    BOOL copied = FALSE;
    if (target) {
        CWksProgress progress(target->GetSheet(), title);
        progress.SetDescription("Merging Data");
        if (progress.Start(1, 1)) {
            CSheetRedrawLock lock(target->GetSheet());
            copied = CopyUsedBlock(target->GetSheet(), c.row, c.column, read->GetSheet(), &progress);
            if (notify)
                SendSheetNotification(target->GetSheet(), WKSN_DATA_MERGED, NULL);
        }
    }
    // The cells read are no longer needed whatever the outcome, so the worksheet is given up on
    // both paths.
    Discard(read);
    return copied ? target : NULL;
}

// The worksheet read takes its place: the current layer's new primary or location worksheet,
// the worksheet itself when no layer uses it, or else a worksheet window of its own. The
// worksheet that holds the data now; NULL when they could not be put there.
QNWksDoc* Deliver(LoadContext& c, QNWksDoc* read, BOOL closeConnection, BOOL notify, UINT title)
{
    if (c.merge)
        return MergeRead(c, read, closeConnection, notify, title);
    QNWksDoc* target = read;
    if (IsCurrentPrimary(c)) {
        if (closeConnection)
            CloseDatabaseConnection(c.primary->m_dbHandles);
        // The layer takes over the worksheet itself, so no cells are copied and target stays equal
        // to read.
        c.primary->AdoptPrimaryWorksheet(read);
        read->ShowWindow();
    } else if (IsCurrentLocation(c)) {
        c.location->AdoptSecondaryWorksheet(read);
        read->ShowWindow();
    } else if (CountWorksheetLinks(c.worksheet) == 0) {
        target = c.worksheet;
        // When the file was read directly, both are the same document; copying and discarding
        // would then throw away the worksheet just loaded.
        if (read != target) {
            const BOOL copied = CopyWholeSheet(target, read);
            Discard(read);
            if (!copied)
                return NULL;
        }
    } else {
        read->ShowWindow();
    }
    // The data may now sit in another worksheet, so the owner becomes the window of its first
    // view. Without a view the owner stays as it was.
    POSITION pos = target->GetFirstViewPosition();
    if (pos)
        c.owner = target->GetNextView(pos)->m_hWnd;
    return target;
}

void UpdateLayersAfterLoad(QNWksDoc* target, const LoadContext& c, LPCSTR path)
{
    // These tests compare layers, not worksheets, so they still hold after Deliver has given the
    // layer a different worksheet.
    if (IsCurrentPrimary(c)) {
        // Case is ignored, so opening the same file again under different capitals does not mark
        // the map as changed.
        if (lstrcmpiA(path, c.primary->m_szDataPath) != 0) {
            if (CPlotDoc* map = c.primary->GetDocument())
                map->SetModifiedFlag(TRUE);
            // After a merge the worksheet holds more than this one file, so the layer keeps the
            // path it had.
            if (!c.merge)
                lstrcpynA(c.primary->m_szDataPath, path, sizeof c.primary->m_szDataPath);
        }
    } else if (IsCurrentLocation(c)) {
        // New rows arrive in file order, so the location worksheet is put back in the order of the
        // layer's key column after each load.
        target->SortByColumn((int)c.location->m_nLocationKeyColumn);
    }
}

void NameAfterFile(QNWksDoc* target, LPCSTR path, int format)
{
    // The second argument decides whether the file joins the recent file list.
    target->SetPathName(path, (target->GetOpenFlags() & WKS_OPEN_RECENT) != 0);
    target->SetSheetFileName(path);
    target->SetTitleOrDefault(GetFileNamePart(path));
    Engine()->setFormatId(target->GetSheet(), format);
    target->UpdateTitle();
}

BOOL LoadSeveralFiles(LoadContext& c, CDataFileDialog* dialog, LPSTR path)
{
    // Only a merge into a worksheet without layers keeps its name, because there the target is the
    // same worksheet. Worked out before Deliver, which can change the number of links.
    const BOOL name = !(c.merge && CountWorksheetLinks(c.worksheet) == 0);
    // Reads without naming, as the worksheet that ends up with the data is known only after
    // Deliver. The read also sets path to the last file, which the naming below uses.
    QNWksDoc* read = ReadFirst(c, [&](QNWksDoc* doc) { return ReadFilesIntoWorksheet(doc, dialog, path, 0, 0, FALSE); });
    QNWksDoc* target = read ? Deliver(c, read, TRUE, TRUE, IDS_MERGING_FILES) : NULL;
    if (!target)
        return FALSE;
    if (name)
        NameAfterFiles(target, path);
    UpdateLayersAfterLoad(target, c, path);
    return TRUE;
}

BOOL LoadWorksheetFile(LoadContext& c, LPCSTR path, int format, LPCSTR sheetName)
{
    char options[WKS_OPTIONS_SIZE] = "";
    // Comes before the read, so a refusal here ends the load with nothing changed.
    if (!GetImportOptions(path, format, options, sizeof options))
        return FALSE;
    if (*sheetName)
        AppendSheetOption(sheetName, options, sizeof options);
    QNWksDoc* read = ReadFirst(c, [&](QNWksDoc* doc) { return ReadFileIntoWorksheet(doc, path, options, format); });
    QNWksDoc* target = read ? Deliver(c, read, TRUE, TRUE, IDS_LOADING_FILE) : NULL;
    if (!target)
        return FALSE;
    // Reading has already named the worksheet it read into, but Deliver may have copied the cells
    // to another one and discarded that, so the target is named again.
    if (!c.merge)
        NameAfterFile(target, path, format);
    UpdateLayersAfterLoad(target, c, path);
    return TRUE;
}

BOOL LoadDatabaseFile(LoadContext& c, LPCSTR path)
{
    const DatabaseTableServices* db = GetDatabaseTableServices();
    // The current primary layer keeps the new connection, which replaces its old one only once
    // the table has loaded.
    PlotLayer* layer = IsCurrentPrimary(c) ? c.primary : NULL;
    char table[kTableSize] = "";
    QNWksDoc* read = ReadFirst(c, [&](QNWksDoc* doc) {
        // The layer goes along only when it is the current primary; otherwise NULL and a FALSE
        // flag are passed and the table is loaded for no layer.
        return db->openTable(layer, c.owner, path, table, doc->GetSheet(), layer != NULL, 0);
    });
    // closeConnection is FALSE because the layer may by now hold the connection just opened, and
    // Deliver would close that one.
    QNWksDoc* target = read ? Deliver(c, read, FALSE, FALSE, IDS_MERGING_FILES) : NULL;
    if (!target)
        return FALSE;
    if (!c.merge) {
        target->NameAfterDatabaseSource(path);
        target->SetPathName(path, (target->GetOpenFlags() & WKS_OPEN_RECENT) != 0);
    }
    UpdateLayersAfterLoad(target, c, path);
    return TRUE;
}

// The open worksheet takes the place of the worksheet for the layers that use it.
void TakeOverLayers(const LoadContext& c, QNWksDoc* open, LPCSTR path)
{
    // When the current layer uses the worksheet, only that layer moves to the open one; other
    // layers keep theirs. Otherwise the layers of every map that use it move.
    if (IsCurrentPrimary(c)) {
        open->AttachToLayer(c.primary, path);
    } else if (IsCurrentLocation(c)) {
        ReplaceLocation(c.location, open);
    } else {
        Replacement r = { c.worksheet, open, path };
        ForEachMapDocument(ReplaceInMap, &r);
    }
}

// Unknown formats and workbook sheets asked; FALSE on Cancel.
BOOL AskFormatAndSheet(HWND owner, LPCSTR path, int* format, LPSTR sheetName)
{
    *sheetName = 0;
    // A format already known from the dialog or the caller is not asked for again.
    if (*format == WKS_NO_FORMAT && !RunImportFileTypesDialog(owner, path, format))
        return FALSE;
    return PickWorkbookSheet(owner, path, *format, sheetName, kSheetNameSize);
}

void StartPathFromSetting(int index, LPSTR path)
{
    GetPathSetting(index, "", ".DAT", path, kPathSize);
}

BOOL OpenDataSourceForUndo(PlotLayer* layer, HWND owner, const char* path, const char* source, BOOL secondary)
{
    // The path arrives as const, so OpenDataSource gets a copy of its own. NULL becomes an empty
    // path, and one longer than 255 characters is cut.
    char buffer[kPathSize];
    lstrcpynA(buffer, path ? path : "", sizeof buffer);
    return OpenDataSource(layer, owner, buffer, source, NULL, secondary);
}

} // namespace

QNWksDoc* FindOpenWorksheet(LPCSTR path, LPCSTR sheetName)
{
    CWksDocTemplate* tmpl = GetWorksheetTemplate();
    if (!tmpl || !path || !*path)
        return NULL;
    for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
        // The cast gives NULL for a document of another class, which is passed over.
        QNWksDoc* doc = dynamic_cast<QNWksDoc*>(tmpl->GetNextDoc(pos));
        if (!doc)
            continue;
        char own[kPathSize] = "";
        doc->GetSheetFileName(own, sizeof own);
        if (lstrcmpiA(own, path) != 0)
            continue;
        // Two sheets of one workbook share a path, so the sheet name has to match too. Without a
        // name, the first worksheet with the path is taken.
        if (IsExcelFile(path) && sheetName && *sheetName) {
            char name[kSheetNameSize] = "";
            Engine()->sheetName(doc->GetSheet(), name, sizeof name);
            if (lstrcmpiA(name, sheetName) != 0)
                continue;
        }
        return doc;
    }
    return NULL;
}

QNWksDoc* NewLinkedWorksheet(BOOL show)
{
    QNWksDoc* doc = CreateWorksheetDocument();
    if (!doc)
        return NULL;
    // This link belongs to the caller, who gives it up with Release when the worksheet is not
    // kept.
    doc->AddLink();
    if (show)
        doc->ShowWindow();
    return doc;
}

int CountWorksheetLinks(QNWksDoc* worksheet)
{
    // NULL has to stop here, or each layer without a worksheet would count as a match.
    if (!worksheet)
        return 0;
    LayerSearch s = { worksheet, FALSE, NULL, 0 };
    ForEachMapDocument(CountInMap, &s);
    return s.count;
}

PlotLayer* FindLayerByPrimary(QNWksDoc* worksheet)
{
    LayerSearch s = { worksheet, FALSE, NULL, 0 };
    // Searching for NULL would find the first layer that has no primary worksheet, so the search
    // is skipped.
    if (worksheet)
        ForEachMapDocument(FindInMap, &s);
    return s.found;
}

PlotLayer* FindLayerByLocation(QNWksDoc* worksheet)
{
    LayerSearch s = { worksheet, TRUE, NULL, 0 };
    if (worksheet)
        ForEachMapDocument(FindInMap, &s);
    return s.found;
}

BOOL LoadDataFiles(QNWksDoc* worksheet, HWND owner, LPSTR path, CDataFileDialog* dialog, int format, BOOL merge)
{
    LoadContext c = MakeLoadContext(worksheet, owner, merge);
    // Several files are read by their own formats, so the format argument matters only for a
    // single file.
    if (dialog && dialog->GetFileCount() > 1)
        return LoadSeveralFiles(c, dialog, path);
    BOOL database = IsDatabaseFile(path);
    char sheetName[kSheetNameSize] = "";
    if (!database && !AskFormatAndSheet(owner, path, &format, sheetName))
        return FALSE;
    // A merge has to read the file even if it is open. An Access file can hold several tables, so
    // its path alone does not tell that the wanted one is already shown.
    if (!merge && !IsAccessFile(path)) {
        if (QNWksDoc* open = FindOpenWorksheet(path, sheetName)) {
            // If the file is already in this worksheet there are no layers to move, and its window
            // is just shown; the file is not read again.
            if (open != worksheet)
                TakeOverLayers(c, open, path);
            open->ShowWindow();
            return TRUE;
        }
    }
    return database ? LoadDatabaseFile(c, path) : LoadWorksheetFile(c, path, format, sheetName);
}

BOOL OpenOrMergeDataFile(QNWksDoc* worksheet, HWND owner, BOOL merge)
{
    // Opening replaces the contents, so unsaved changes are asked about first. A merge carries the
    // old cells over and asks only when the worksheet has more than one link.
    if ((!merge || CountWorksheetLinks(worksheet) > 1) && !worksheet->SaveModifiedPrompt(owner, MB_YESNOCANCEL))
        return FALSE;
    CDataFileDialog dialog(owner);
    dialog.SetTitle(merge ? "Merge Data File" : "Open Data File");
    char path[kPathSize] = "";
    StartPathFromSetting(DS_datFile, path);
    int format = WKS_NO_FORMAT;
    if (!RunDataFileDialog(&dialog, path, &format))
        return FALSE;
    if (!LoadDataFiles(worksheet, owner, path, &dialog, format, merge))
        return FALSE;
    // Kept only after a successful load, so a Cancel does not change where the next dialog starts.
    // After several files, path holds the last of them.
    SetSettingString(DS_datFile, path);
    return TRUE;
}

BOOL OpenDataFileIntoWorksheet(QNWksDoc* worksheet, HWND owner)
{
    return OpenOrMergeDataFile(worksheet, owner, FALSE);
}

void MergeIntoWorksheetView(QNWksView* view)
{
    QNWksDoc* doc = dynamic_cast<QNWksDoc*>(view->GetDocument());
    if (!doc)
        THROW_ERROR(-1);
    // Without a layer list there is no map to record an undo step in, so the merge runs without
    // one.
    LayerList* list = doc->FindLinkingLayerList();
    if (!list) {
        OpenOrMergeDataFile(doc, view->m_hWnd, TRUE);
        return;
    }
    // Makes the layers' map the current document for the whole undo step, as the command comes
    // from a worksheet window.
    CCurrentDocGuard guard(list->GetDocument(), NULL);
    BeginUndo(IDS_UNDO_DATA_FILE);
    BOOL merged = FALSE;
    try {
        merged = OpenOrMergeDataFile(doc, view->m_hWnd, TRUE);
    } catch (...) {
        // The undo step has to be closed on this path too, or it would stay open after the
        // exception has left.
        EndUndo(FALSE);
        throw;
    }
    // A Cancel or a failed load passes FALSE, the same as an exception.
    EndUndo(merged);
}

QNWksDoc* OpenDataFileAsWorksheet(HWND owner, LPSTR path, DWORD* connection, LPSTR table)
{
    CDataFileDialog dialog(owner);
    dialog.SetTitle("Open Data File");
    int format = WKS_NO_FORMAT;
    if (!RunDataFileDialog(&dialog, path, &format))
        return NULL;
    if (dialog.GetFileCount() > 1) {
        // Several files have no single database source, so the connection passed in is closed and
        // the worksheet is returned without one.
        CloseDatabaseConnection(connection);
        QNWksDoc* sheet = NewLinkedWorksheet(FALSE);
        if (!sheet)
            return NULL;
        if (!ReadFilesIntoWorksheet(sheet, &dialog, path, 0, 0, TRUE)) {
            // Gives up the one link that NewLinkedWorksheet added.
            sheet->Release();
            return NULL;
        }
        return sheet;
    }
    BOOL database = IsDatabaseFile(path);
    char sheetName[kSheetNameSize] = "";
    if (!database && !AskFormatAndSheet(owner, path, &format, sheetName))
        return NULL;
    if (!IsAccessFile(path)) {
        if (QNWksDoc* open = FindOpenWorksheet(path, sheetName)) {
            // The caller gets a link of its own, as with a new worksheet, and can release either
            // in the same way.
            open->AddLink();
            return open;
        }
    }
    if (database)
        return GetDatabaseTableServices()->openTableAsWorksheet(owner, connection, path, table, 0);
    char options[WKS_OPTIONS_SIZE] = "";
    if (!GetImportOptions(path, format, options, sizeof options))
        return NULL;
    if (*sheetName)
        AppendSheetOption(sheetName, options, sizeof options);
    // Closed only after format, sheet and options are settled, so a Cancel in any of those leaves
    // the connection open.
    CloseDatabaseConnection(connection);
    QNWksDoc* sheet = NewLinkedWorksheet(FALSE);
    if (!sheet)
        return NULL;
    if (!ReadFileIntoWorksheet(sheet, path, options, format)) {
        sheet->Release();
        return NULL;
    }
    return sheet;
}

BOOL OpenDataFileForPicker(HWND owner, LPSTR path, QNWksDoc** worksheet, DWORD keep, DWORD* connection, LPSTR table)
{
    StartPathFromSetting(DS_datFile, path);
    // The new source is collected in local variables, so the caller's connection and table stay
    // valid until the file has opened.
    DWORD fresh[2] = { 0, 0 };
    char freshTable[kTableSize] = "";
    QNWksDoc* sheet = OpenDataFileAsWorksheet(owner, path, fresh, freshTable);
    if (!sheet)
        return FALSE;
    SetSettingString(DS_datFile, path);
    // The old worksheet is released only after the new one has its link. If both are the same open
    // worksheet, its links go from 1 to 2 and back to 1, never to 0.
    if (*worksheet)
        (*worksheet)->Release();
    *worksheet = sheet;
    // The first handle tells whether a connection is open. One equal to keep is still used
    // elsewhere by the caller, so it is replaced here without being closed.
    if (connection[0] != 0 && connection[0] != keep)
        CloseDatabaseConnection(connection);
    connection[0] = fresh[0];
    connection[1] = fresh[1];
    // The caller's table buffer has to hold kTableSize characters.
    lstrcpynA(table, freshTable, kTableSize);
    return TRUE;
}

void InstallDataFileCommands()
{
    SetWorksheetMergeCommand(MergeIntoWorksheetView);
    SetLayerDataSourceOpener(OpenDataSourceForUndo);
}
