// The Import Boundary File command and the import of files into a layer.
#include "ImportBoundaryFile.h"
#include "ImportCallbacks.h"
#include "ImportExtents.h"
#include "ImportFit.h"
#include "ImportOptions.h"
#include "ImportProjection.h"
#include "ImportRecords.h"
#include "ImportSystem.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/ProgressReport.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "document/CurrentDoc.h"
#include "document/DocumentMerge.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerUndo.h"
#include "document/PlotDoc.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "libs/zvlibw/zvlibw.h"
#include <afxwin.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Imports files into a layer, from the file dialog down to the single file: a map file is merged
// as a document, other files go through an import filter. A filter usually reads its file twice,
// first to find the extents to which the map is fitted, then to deliver the records for import.
// When the first record already completes the extents, one run does both. The passes share one
// import context, whose state and record callback are switched between them, so imports must not
// overlap.
const char* const DIALOG_TITLE = "Import Boundary File";
const char* const EXTENTS_CAPTION = "Calculating image extents of %s...";
const char* const IMPORT_CAPTION = "Import %s...";
const char* const ONE_RUN_CAPTION = "Import image of %s...";
const UINT HELP_CONTEXT_IMPORT_FILES = 525;
// Taken from the context's path member; sizeof does not evaluate the null pointer. A path must be
// shorter than this to leave room for its NUL.
const size_t MAX_IMPORT_PATH = sizeof(((ImportContext*)0)->path);

// The result points into the path. "C:\maps.old\roads" gives NULL, because a separator follows the
// last dot, while "roads." gives an empty extension and not NULL.
const char* FileExtension(const char* path)
{
    const char* dot = strrchr(path, '.');
    if (!dot || strpbrk(dot, "\\/:"))
        return NULL;
    return dot + 1;
}

bool IsMapFile(const char* path)
{
    return HasFileExtension(path, ".zvm");
}

// Does nothing without a main window or when no handler is installed.
void EnablePropertyUpdates(BOOL enable)
{
    if (AfxGetMainWnd() && GetDocumentEvents().enablePropertyUpdates)
        GetDocumentEvents().enablePropertyUpdates(enable);
}

// Adapts OnFirstImportRecord to the untyped context pointer of the table's record callback.
int OnFirstImportRecordSlot(ImportRecord* record, void* context)
{
    return OnFirstImportRecord(record, (ImportContext*)context);
}

// A filter run's lifetime: the filter unloaded, the gauge closed and the property manager's
// updates switched on again however the run ends.
class FilterRunScope
{
public:
    explicit FilterRunScope(ImportProgressLink* link) : m_link(link), m_loaded(false) { EnablePropertyUpdates(FALSE); }
    ~FilterRunScope()
    {
        // Set only once the library has been loaded, so an early return after a failed choice or
        // load unloads nothing.
        if (m_loaded)
            UnloadImportFilter(GetImportLoader(), &GetImportContext().table);
        m_link->CloseGauge();
        EnablePropertyUpdates(TRUE);
    }
    void SetLoaded() { m_loaded = true; }

private:
    ImportProgressLink* m_link;
    bool m_loaded;
};

// Runs after LoadImportFilter, on the table it filled, and before the filter is first called. It
// also resets what the previous file left in the shared context, including the recorded extents,
// which ImportFileViaFilters later tests to see whether this file brought anything.
void PrepareContext(ImportContext& context, ImportProgressLink* link, PlotLayer* layer, const char* path)
{
    ImportFilterTable& table = context.table;
    context.state = IMPORT_RUNNING;
    table.record = OnFirstImportRecordSlot;
    InstallImportStyleCallbacks(&table);
    table.document = layer->GetDocument();
    context.target = layer->GetObjectList();
    InstallImportProgressProxy(&table, link);
    context.badRingWarningsOff = 0;
    context.abandoned = FALSE;
    context.pidSource[0] = '\0';
    lstrcpynA(context.path, path, sizeof context.path);
    ImportExtents& recorded = GetRecordedImportExtents();
    SetEmptyExtents(&recorded);
}

// The options flag can be set only on the first run, so a second run over the same file does not
// ask for them again.
int RunFilter(ImportContext& context, uint16_t info, bool firstRun)
{
    ImportRequest request = MakeImportFileRequest(&context.table, &context, context.path, info, firstRun,
                                                  firstRun && GetImportOptions().options != 0);
    return context.table.run(GetImportLoader()->filter, &request);
}

// The names of a double-NUL-ended list.
std::vector<std::string> SplitNames(const char* names)
{
    std::vector<std::string> out;
    // "C:\maps", "a.bna" and "b.bna", each ended by a NUL and the list by one more, give three
    // strings. NULL or an empty list gives none.
    for (const char* p = names; p && *p; p += strlen(p) + 1)
        out.push_back(p);
    return out;
}

int ImportOrMerge(ImportProgressLink* link, PlotLayer* layer, const std::string& path)
{
    if (IsMapFile(path.c_str()))
        return MergeMapFile(layer->GetDocument(), path.c_str(), (BYTE)GetImportOptions().append);
    return ImportFileViaFilters(link, layer, IDS_IMPORT_FILTER_SECTION, path.c_str());
}

// One file of the list: skipped (-1) without extension or when its path does not fit.
int ImportListedFile(ImportProgressLink* link, PlotLayer* layer, const std::string& path)
{
    if (!FileExtension(path.c_str()) || path.size() >= MAX_IMPORT_PATH)
        return -1;
    // Append is switched off while the document's limits are not valid. For a multiple choice,
    // ImportFileList puts the user's setting back later.
    if (!layer->GetDocument()->IsLimitsValid())
        GetImportOptions().append = 0;
    return ImportOrMerge(link, layer, path);
}

void OpenImportHelp(HWND owner)
{
    char path[MAX_PATH];
    if (LocateSharedFile("SUBSYS.HLP", path, sizeof path))
        WinHelpA(owner, path, HELP_CONTEXT, 14399);
}

void SetCheck(HWND hook, int id, int value)
{
    CheckDlgButton(hook, id, value ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

// The hook window is a child of the file dialog, which is why the dialog itself is reached through
// GetParent. A click changes the options in memory at once, but StoreImportOptions runs only when
// the choice is accepted, and LoadImportOptions runs again at each opening.
UINT_PTR CALLBACK ImportFilesDlgHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam)
{
    ImportOptions& options = GetImportOptions();
    switch (message) {
    case WM_INITDIALOG: {
        const OPENFILENAMEA* ofn = (const OPENFILENAMEA*)lParam;
        LoadImportOptions();
        // The dialog shows the initial name without its extension, which is the default one.
        const bool mapFile = ofn->lpstrDefExt && lstrcmpiA(ofn->lpstrDefExt, "zvm") == 0;
        // When the dialog opens on a map file, append starts switched off and its check box is
        // disabled.
        if (mapFile)
            options.append = 0;
        SetCheck(hook, IDC_IMPORT_APPEND, options.append);
        SetCheck(hook, IDC_IMPORT_OPTIONS, options.options);
        EnableWindow(GetDlgItem(hook, IDC_IMPORT_APPEND), !mapFile);
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_IMPORT_APPEND) {
            // The option is flipped first and the box is then set from it, so the two agree
            // however the button handles its own click.
            options.append = !options.append;
            SetCheck(hook, IDC_IMPORT_APPEND, options.append);
        } else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_IMPORT_OPTIONS) {
            options.options = !options.options;
            SetCheck(hook, IDC_IMPORT_OPTIONS, options.options);
        }
        return 0;
    case WM_NOTIFY: {
        const NMHDR* header = (const NMHDR*)lParam;
        if (header->code == CDN_INITDONE)
            AfxPresentFileDialog(GetParent(hook));
        else if (header->code == CDN_FILEOK)
            StoreImportOptions();
        else if (header->code == CDN_HELP)
            OpenImportHelp(GetParent(hook));
        // Returning zero for CDN_FILEOK lets the dialog accept the choice and close.
        return 0;
    }
    case WM_HELP:
        if (AfxGetApp())
            AfxGetApp()->WinHelp(HELP_CONTEXT_IMPORT_FILES);
        return TRUE;
    default:
        return 0;
    }
}

// Needs a current document with a current layer and checks neither; RunImportBoundaryFileCommand
// does so before calling.
int ImportBoundaryFile()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    char initial[256] = "";
    GetTextSetting(DS_fiFile, "", initial, sizeof initial);
    // The same buffer carries the last file's name into the dialog and the chosen names out of it.
    // The + 1 copies the ending NUL.
    std::vector<char> names(initial, initial + strlen(initial) + 1);
    const int chosen = ImportFilesOpenDialog(GetImportLoader(), IDS_IMPORT_FILTER_SECTION, DIALOG_TITLE,
                                             ImportFilesDlgHook, IDD_IMPORT_FILES, names);
    switch (chosen) {
    case ZVI_DLG_CHOSEN:
        return ImportFilesIntoLayer(layer, names.data());
    case ZVI_DLG_TOO_MANY:
        REPORT_ERROR(5096);
        return IMPORT_NOTHING;
    case ZVI_DLG_NO_MEMORY:
        REPORT_ERROR(5001);
        return IMPORT_NO_MEMORY;
    default:
        return IMPORT_NOTHING;
    }
}

int RunImportBoundaryFileCommand()
{
    CPlotDoc* doc = GetCurrentPlotDoc(FALSE);
    if (!doc || !doc->m_layers.m_pCurrent || !GetImportLoader())
        return IMPORT_FAILED;
    CPlotDocPin pin(doc);
    CUndoScope scope(IDS_UNDO_IMPORT);
    // The extent and the layer's bounds are saved before the import, while they still hold the
    // values an undo must bring back.
    UndoSaveBytes(&doc->m_mapSettings.extent, sizeof doc->m_mapSettings.extent);
    UndoSaveBytes(&doc->m_layers.m_pCurrent->m_rcBounds, sizeof(RECT));
    const int result = ImportBoundaryFile();
    scope.End(result == IMPORT_DONE);
    if (result == IMPORT_DONE)
        doc->SetModifiedFlag(TRUE);
    return result;
}

// Surrounds the import of the whole list with the steps needed once per command: saving map
// settings and projection for undo, clearing the selection, and refreshing the displays
// afterwards.
int ImportFilesIntoLayer(PlotLayer* layer, const char* names)
{
    CPlotDoc* doc = layer->GetDocument();
    CPlotDocPin pin(doc);
    ImportProgressLink link;
    UndoSaveMapSettings(doc);
    UndoSaveProjection(&doc->m_mapSettings.projection);
    ImportContext& context = GetImportContext();
    context.layerSearch = NULL;
    int result;
    {
        // The block ends the guard's life before the selection text is updated below.
        CSelectionHandlesGuard handles(TRUE);
        layer->GetObjectList()->DeselectAll(TRUE);
        // Copied by value, since the import may change the document's extent and OnPageChanged is
        // to receive the old one.
        const RECT extent = doc->m_mapSettings.extent;
        result = ImportFileList(&link, layer, names);
        doc->OnPageChanged(extent);
    }
    if (GetProgressReport().updateSelectionText)
        GetProgressReport().updateSelectionText();
    if (result == 1 && context.pidSource[0] && GetProgressReport().setStatusText)
        GetProgressReport().setStatusText(0, CString("PIDs from field \"") + context.pidSource + "\"");
    context.layerSearch = NULL;
    // The context outlives this import, so it must not keep a pointer to the layer's list.
    context.target = NULL;
    if (AfxGetMainWnd() && GetDocumentEvents().refreshPropertyBar)
        GetDocumentEvents().refreshPropertyBar(doc);
    if (result == 1)
        UndoAddFreezeMarker();
    return result;
}

// A single file with an extension has to give exactly 1. In a multiple choice, a result of 0 ends
// the import at once, while a skipped file (-1) is passed over and the next one is tried.
int ImportFileList(ImportProgressLink* link, PlotLayer* layer, const char* names)
{
    CPlotDoc* doc = layer->GetDocument();
    LayerList& layers = doc->m_layers;
    const std::vector<std::string> list = SplitNames(names);
    UndoSaveBytes(&layers.m_pCurrent, sizeof layers.m_pCurrent);
    UndoSaveBytes(&layers.m_pGraticule, sizeof layers.m_pGraticule);
    PlotLayer* current = layers.m_pCurrent;
    const int layerCount = layers.CountLayers();
    ImportOptions& options = GetImportOptions();

    if (list.size() == 1) {
        if (FileExtension(list[0].c_str())) {
            SetSettingString(DS_fiFile, list[0].c_str());
            if (ImportListedFile(link, layer, list[0]) != 1)
                return 0;
        }
    } else if (list.size() > 1) {
        // In a multiple choice the first name is the folder: "C:\maps" and "a.bna" give
        // "C:\maps\a.bna". A root such as "C:\" already ends with a separator and gets no second
        // one.
        std::string folder = list[0];
        if (folder.empty() || (folder.back() != '\\' && folder.back() != '/'))
            folder += '\\';
        // ImportListedFile may switch append off. The user's setting returns only after a file
        // that gave 1, so it stays off past skipped files.
        const int userAppend = options.append;
        std::string last;
        for (size_t i = 1; i < list.size(); ++i) {
            last = folder + list[i];
            const int result = ImportListedFile(link, layer, last);
            if (result == 0)
                return 0;
            if (result == 1)
                options.append = userAppend;
        }
        // Reached only when no file failed; the last name is stored even if that file was skipped.
        SetSettingString(DS_fiFile, last.c_str());
    }

    if (layers.CountLayers() != layerCount) {
        // The former layer is put back first so that the value saved for undo is that layer and
        // not one set during the import. Only then does the last layer become the current one.
        layers.m_pCurrent = current;
        UndoAddRefreshMarker();
        UndoSaveValue((void**)&layers.m_pCurrent);
        layers.m_pCurrent = layers.GetLastLayer();
        if (GetDocumentEvents().onLayerDisplaysChanged)
            GetDocumentEvents().onLayerDisplaysChanged(doc);
    }
    UndoAddFreezeMarker();
    return 1;
}

// Gives 1 for an imported file, 0 for a failure and -1 when the projection step was cancelled. The
// scope object cleans up on each of the returns that follow it.
int ImportFileViaFilters(ImportProgressLink* link, PlotLayer* layer, UINT sectionId, const char* path)
{
    HZVILOAD loader = GetImportLoader();
    if (!loader)
        return 0;
    FilterRunScope scope(link);
    ImportContext& context = GetImportContext();
    char library[256];
    if (ChooseImportFilter(loader, sectionId, path, library) != 1)
        return 0;
    // The table belongs to the shared context and may still hold the callbacks of the previous
    // file.
    memset(&context.table, 0, sizeof context.table);
    if (!LoadImportFilter(loader, library, &context.table))
        return 0;
    scope.SetLoaded();
    PrepareContext(context, link, layer, path);
    const uint16_t info = QueryImportFilterInfo(&context.table);

    link->SetGauge(OpenImportGauge(ImportGaugeCaption(EXTENTS_CAPTION, path)));
    // The records of this run go first to OnFirstImportRecord. If it finds the extents complete at
    // once, it sets the state back to IMPORT_RUNNING, and the second run below is skipped.
    int result = RunFilter(context, info, true);
    if (context.state == IMPORT_PROJECTION_CANCELLED)
        return -1;
    // A state that is still complete after the run means that the file has only been measured. The
    // map is fitted now, before the same file is read again for the import itself.
    if (context.state == IMPORT_EXTENTS_COMPLETE) {
        if (!FitImportedExtents(&context))
            return 0;
        context.state = IMPORT_RUNNING;
        context.table.record = OnImportRecordSlot;
        link->SetCaption(ImportGaugeCaption(IMPORT_CAPTION, path));
        result = RunFilter(context, info, false);
    }
    link->CloseGauge();
    if (result == ZVI_RESULT_BAD_FORMAT)
        REPORT_ERROR(5101, path);
    // A run that ended well still counts as failed when the import was abandoned or the recorded
    // extents stayed empty.
    if (result == ZVI_RESULT_OK && !context.abandoned && !AreImportExtentsEmpty(GetRecordedImportExtents()))
        return 1;
    return 0;
}

// Decides after the first record whether one run is enough. With incomplete extents the next
// records go to OnExtentsRecordSlot; with complete ones the map is fitted at once and the rest of
// this run goes to OnImportRecordSlot.
int OnFirstImportRecord(ImportRecord* record, ImportContext* context)
{
    if (!OnExtentsRecord(record, context))
        return 0;
    if (context->state != IMPORT_EXTENTS_COMPLETE) {
        context->table.record = OnExtentsRecordSlot;
        return 1;
    }
    // Without this reset ImportFileViaFilters would see complete extents after the run and read
    // the file a second time.
    context->state = IMPORT_RUNNING;
    if (!FitImportedExtents(context))
        return 0;
    if (ImportProgressLink* link = (ImportProgressLink*)context->table.userValue)
        link->SetCaption(ImportGaugeCaption(ONE_RUN_CAPTION, context->path));
    context->table.record = OnImportRecordSlot;
    return 1;
}

// Opens the map file as a temporary document, merges it into the target and deletes it; a file
// that cannot be opened gives -1. Undo is suspended while the temporary document is loaded and
// deleted, to keep those steps out of the target's undo records, but is active during the merge.
int MergeMapFile(CPlotDoc* doc, const char* path, BYTE append)
{
    CPlotDoc* source = new CPlotDoc;
    BOOL opened = FALSE;
    SuspendUndo();
    try {
        opened = source->OnOpenDocument(path);
    } catch (CException* e) {
        // MFC exceptions caught by pointer must be released with Delete. opened stays FALSE, so
        // the failure takes the same way as a refused file.
        e->Delete();
    }
    ResumeUndo();
    if (!opened) {
        delete source;
        return -1;
    }
    int result = 0;
    EnablePropertyUpdates(FALSE);
    try {
        CPlotDocPin pin(doc);
        SavePasteUndoState(doc);
        result = MergeMapDocument(doc, source, append);
    } catch (...) {
        // Repeats the cleanup of the normal way out, which a throw would skip, and then passes the
        // exception on.
        EnablePropertyUpdates(TRUE);
        SuspendUndo();
        delete source;
        ResumeUndo();
        throw;
    }
    EnablePropertyUpdates(TRUE);
    SuspendUndo();
    delete source;
    ResumeUndo();
    return result;
}
