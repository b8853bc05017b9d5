// The map side's worksheet document: counted links, release, close and destruction rules, and
// the row and cell operations of the data linkage.
#include "QNWksDoc.h"
#include "ObjectDataBar.h"

#include "DataFileOpen.h"
#include "DatabaseTableServices.h"
#include "DataFileRead.h"
#include "DataFileTypes.h"
#include "LinkedRows.h"
#include "PidIndex.h"
#include "PidLinking.h"
#include "QNWksView.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include "document/LayerUndo.h"
#include "document/Legend.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "document/UndoEntries.h"
#include "document/undo.h"
#include "view/CurrentDocGuard.h"
#include "worksheet/WksDocTemplate.h"
#include "worksheet/WksFormatList.h"
#include "worksheet/WksLibraryState.h"
#include "worksheet/WksOpen.h"
#include "worksheet/WksSheets.h"
#include "worksheet/WksSort.h"
#include "worksheet/WksStartup.h"

#include "afxprompt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// Keeps a worksheet alive for as long as map layers take data from it. Layers hold counted links:
// AttachToLayer adds one, Release gives one back, and the last release deletes a sheet without
// views or destroys its frames so that the framework closes it. Layers kept in undo and redo
// records can hold links too, so closing and destruction first search the open maps and both of
// their record stacks. The row and cell operations work on the used range, whose first and last
// rows and columns both belong to it, and treat cell type 1 as a number.
IMPLEMENT_DYNCREATE(QNWksDoc, CWksDoc)

BEGIN_MESSAGE_MAP(QNWksDoc, CWksDoc)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
END_MESSAGE_MAP()

namespace {

// GetCell writes a number into the same buffer as the raw bytes of a double, so the size must suit
// both kinds of content.
const int CELL_TEXT_SIZE = 256;
const UINT IDS_UNDO_DATA_FILE = 7365;
const UINT IDS_WKS_DELETE = 19214;

const WksFunctionTable* Engine() { return WksLibrary().engine; }

// An undo record of our own when none is open; TRUE when one was begun.
BOOL BeginOwnUndo(UINT nameId)
{
    // An open record belongs to a caller, who also ends it; FALSE tells our caller to leave
    // EndUndo alone.
    if (!IsUndoRecordClosed())
        return FALSE;
    BeginUndo(nameId);
    // BeginUndo may leave no record open, so the state is read again; EndUndo is owed only after
    // TRUE.
    return !IsUndoRecordClosed();
}

BOOL LinksTo(PlotLayer* layer, QNWksDoc* doc)
{
    return (CWksDoc*)layer->m_pWorksheet == doc || (CWksDoc*)layer->m_pLocationWorksheet == doc;
}

// A NULL list counts as having no link, since an undo record need not carry deleted layers.
BOOL ListLinksTo(LayerList* list, QNWksDoc* doc)
{
    if (!list)
        return FALSE;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (LinksTo(list->GetNextLayer(pos), doc))
            return TRUE;
    return FALSE;
}

// The first list of the stack's records holding a layer that links the document.
LayerList* FindInRecords(CUndoRecord* record, QNWksDoc* doc)
{
    for (; record; record = record->next)
        if (ListLinksTo(record->deletedLayers, doc))
            return record->deletedLayers;
    return NULL;
}

// The first two members are the question, the last two the answer; owner is set together with
// found and means nothing while found is NULL.
struct LinkSearch {
    QNWksDoc* doc;
    BOOL undoOnly;
    LayerList* found;
    CPlotDoc* owner;
};

// ForEachMapDocument cannot be stopped, so once a list is found the remaining maps return at once.
// Within a map the live layers come first, then the undo stack, then the redo stack; undoOnly
// leaves the live layers out.
void SearchMapDocument(CPlotDoc* map, void* context)
{
    LinkSearch* search = (LinkSearch*)context;
    if (search->found)
        return;
    LayerList* list = NULL;
    if (!search->undoOnly && ListLinksTo(&map->m_layers, search->doc))
        list = &map->m_layers;
    if (!list)
        list = FindInRecords(map->m_pUndoStack, search->doc);
    if (!list)
        list = FindInRecords(map->m_pRedoStack, search->doc);
    if (list) {
        search->found = list;
        search->owner = map;
    }
}

// The result points into the owning map's layers or records, so it holds only until those change;
// DetachFromLayers searches anew after each list.
LinkSearch FindLinks(QNWksDoc* doc, BOOL undoOnly)
{
    LinkSearch search = { doc, undoOnly, NULL, NULL };
    ForEachMapDocument(SearchMapDocument, &search);
    return search;
}

// The map document current for the data linkage's work on it.
struct MapPin {
    // Members are built in the order of their declaration and destroyed in reverse, so the pin is
    // let go before the guard.
    explicit MapPin(CPlotDoc* map) : guard(map, NULL), pin(map) {}
    CCurrentDocGuard guard;
    CPlotDocPin pin;
};

// The layer's theme, legend and posted data go, recorded in the open record; a base map.
void MakeBaseMapWithUndo(PlotLayer* layer)
{
    CCurrentLayerGuard current(layer->GetLayerList(), layer);
    layer->GetObjectList()->DeselectAll(TRUE);
    if (GetThemeTable().removePinSymbols)
        GetThemeTable().removePinSymbols(layer);
    RemoveThematicMap(layer);
    // The undo record takes the block over, which is why the pointer is cleared and nothing is
    // freed here.
    UndoTakeHeapBlock((void**)&layer->m_pPostData);
    layer->m_pPostData = NULL;
    DeleteLayerLegend(layer);
    // The bytes must be saved before the assignment, or undo would give back MAP_BASE instead of
    // the former type.
    UndoSaveBytes(&layer->m_wMapType, sizeof layer->m_wMapType);
    layer->m_wMapType = MAP_BASE;
}

} // namespace

// The position has already moved on when fn runs, so fn may close the document it is given, but
// not the one that follows. Without an application object fn is not called.
void ForEachMapDocument(void (*fn)(CPlotDoc* doc, void* context), void* context)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;) {
            CDocument* doc = tmpl->GetNextDoc(d);
            if (doc && doc->IsKindOf(RUNTIME_CLASS(CPlotDoc)))
                fn((CPlotDoc*)doc, context);
        }
    }
}

CWksDocTemplate* GetWorksheetTemplate()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return NULL;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(t);
        if (tmpl->IsKindOf(RUNTIME_CLASS(CWksDocTemplate)))
            return (CWksDocTemplate*)tmpl;
    }
    return NULL;
}

// Gives a document without a window and without a link; ShowWindow or AttachToLayer comes later.
// An MFC exception during creation ends in NULL, while a document of another class is closed and
// reported by a thrown error, so callers have to reckon with both.
QNWksDoc* CreateWorksheetDocument()
{
    CWksDocTemplate* tmpl = GetWorksheetTemplate();
    CDocument* created = NULL;
    try {
        created = tmpl ? tmpl->CreateNewDocument() : (CDocument*)RUNTIME_CLASS(QNWksDoc)->CreateObject();
    } catch (CException* e) {
        e->Delete();
        return NULL;
    }
    QNWksDoc* doc = dynamic_cast<QNWksDoc*>(created);
    if (!doc && created) {
        created->OnCloseDocument();
        THROW_ERROR(-1);
    }
    return doc;
}

QNWksDoc::QNWksDoc() : m_nLinks(0) {}

QNWksDoc::~QNWksDoc()
{
    PidIndex::Forget(this);
    TellObjectDataBarWorksheetChanged(this, TRUE);
    // Links are left here when the sheet is closed under its layers; their pointers must be
    // cleared before the memory goes. When Release deletes the document the count is already 0 and
    // this step is skipped.
    if (m_nLinks > 0)
        DetachFromLayers();
}

// May delete the document, so the caller must not touch it afterwards. The caller also has to
// clear or replace the layer's pointer first, as AttachToLayer does: closing the frames runs
// OnCloseDocument, which would still find the layer linking the sheet.
void QNWksDoc::Release()
{
    if (--m_nLinks > 0)
        return;
    // A release without a counted link goes through the same closing steps; the count is put back
    // to 0 so that a later AddLink starts right.
    if (m_nLinks < 0)
        m_nLinks = 0;
    if (IsModified()) {
        // A save that failed keeps the sheet and its changes, in a window, to be saved elsewhere.
        if (!SaveModifiedPrompt(NULL, MB_YESNO)) {
            ShowWindow();
            return;
        }
        SetModifiedFlag(FALSE);
    }
    POSITION pos = GetFirstViewPosition();
    if (pos == NULL) {
        delete this;
        return;
    }
    // The views are checked before the first frame is destroyed, so a foreign view raises the
    // error while the document is still whole.
    while (pos != NULL) {
        CView* view = GetNextView(pos);
        if (!view->IsKindOf(RUNTIME_CLASS(QNWksView)))
            THROW_ERROR(-1);
    }
    // The last frame going closes the document through the framework, which deletes it.
    std::vector<HWND> frames;
    // The handles are gathered first because destroying frames changes the view list and finally
    // deletes this document. The loop below therefore uses only the local vector. Two views in one
    // frame put the same handle in twice; IsWindow skips it the second time.
    for (pos = GetFirstViewPosition(); pos != NULL;) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (frame && frame->m_hWnd)
            frames.push_back(frame->m_hWnd);
    }
    for (HWND frame : frames)
        if (::IsWindow(frame))
            ::DestroyWindow(frame);
}

// TRUE means the caller may go on: nothing was modified, the save succeeded, or the user declined.
// FALSE means Cancel or a failed save. Declining clears the modified flag, so the question does
// not come up again for the same changes.
BOOL QNWksDoc::SaveModifiedPrompt(HWND owner, UINT buttons)
{
    if (!IsModified())
        return TRUE;
    char name[LAYER_PATH_SIZE] = "";
    GetSheetFileName(name, sizeof name);
    if (!name[0])
        lstrcpynA(name, GetTitle(), sizeof name);
    CString text;
    text.Format("Save changes to worksheet  %s ?", name);
    CWinApp* app = AfxGetApp();
    // Without an owner of the caller's the question stays in front of the main window.
    if (owner == NULL && app != NULL && app->m_pMainWnd != NULL)
        owner = app->m_pMainWnd->GetSafeHwnd();
    int answer = AfxPromptMessageBox(owner, text, app ? app->m_pszAppName : NULL, buttons | MB_ICONQUESTION, 0);
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDYES) {
        char path[MAX_PATH] = "";
        GetSheetFileName(path, sizeof path);
        // The sheet is saved under its own name only if it has one and its present format can be
        // written; otherwise DoSave gets NULL and has to obtain a name.
        BOOL inPlace = path[0] && IsWritableFormat(Engine()->getFormatId(GetSheet()));
        return DoSave(inPlace ? path : NULL);
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Activates the frame of the first view, or makes a frame for a document that has none, such as
// one from CreateWorksheetDocument or one whose windows were closed while layers kept it.
void QNWksDoc::ShowWindow()
{
    POSITION pos = GetFirstViewPosition();
    if (pos != NULL) {
        CFrameWnd* frame = GetNextView(pos)->GetParentFrame();
        if (!frame)
            return;
        if (frame->IsIconic())
            frame->ShowWindow(SW_RESTORE);
        frame->ActivateFrame();
        return;
    }
    CWksDocTemplate* tmpl = GetWorksheetTemplate();
    if (!tmpl)
        return;
    // A document made from its runtime class belongs to no template yet and must join one before
    // it gets a frame.
    if (GetDocTemplate() == NULL)
        tmpl->AddDocument(this);
    if (GetTitle().IsEmpty())
        SetTitleOrDefault("");
    // If creating the frame fails, its view is destroyed again, and with auto-delete on the loss
    // of the last view would delete this document in the middle of the call.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    CFrameWnd* frame = tmpl->CreateNewFrame(this, NULL);
    m_bAutoDelete = autoDelete;
    if (frame)
        tmpl->InitialUpdateFrame(frame, this, TRUE);
}

void QNWksDoc::SetTitleOrDefault(LPCSTR title)
{
    if (title && title[0]) {
        SetTitle(title);
        return;
    }
    CWksDocTemplate* tmpl = GetWorksheetTemplate();
    if (!tmpl)
        return;
    // The untitled count goes up only when a default title was really given; without a template
    // the title stays as it is.
    tmpl->SetDefaultTitle(this);
    tmpl->CountUntitledDocument();
}

// Data from an Access file gets the default title as its file name and counts as modified, so
// closing it can lead to a save question. Another source keeps its path as the file name and
// starts unmodified. The title is set first because the Access case reads it back.
void QNWksDoc::NameAfterDatabaseSource(LPCSTR path)
{
    SetTitleOrDefault("");
    if (IsAccessFile(path)) {
        SetSheetFileName(GetTitle());
        SetModifiedFlag(TRUE);
        return;
    }
    SetSheetFileName(path);
    const int format = WritableFormatFromExtension(path);
    if (IsWritableFormat(format))
        Engine()->setFormatId(GetSheet(), format);
    SetModifiedFlag(FALSE);
}

BOOL QNWksDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    // Only an open flagged as recent takes the path below; the others go to the base class.
    if (!(GetOpenFlags() & WKS_OPEN_RECENT))
        return CWksDoc::OnOpenDocument(lpszPathName);
    char path[LAYER_PATH_SIZE] = "";
    if (!lpszPathName || strlen(lpszPathName) >= sizeof path)
        return FALSE;
    strcpy(path, lpszPathName);
    int format = WKS_NO_FORMAT;
    // An unresolved format does not stop the load here: LoadDataFiles is then called with
    // WKS_NO_FORMAT. ReadFile, in contrast, gives up.
    if (!ResolveFileFormat(path, &format))
        format = WKS_NO_FORMAT;
    return LoadDataFiles(this, NULL, path, NULL, format, FALSE);
}

// An unlinked sheet closes at once and drops its changes. A sheet with a view that only live
// layers link closes if the warning is answered with 2. In the other cases, above all when an undo
// or redo record holds a link, just the windows go and the document stays for its layers.
void QNWksDoc::OnCloseDocument()
{
    if (!FindLinkingLayerList()) {
        SetModifiedFlag(FALSE);
        CWksDoc::OnCloseDocument();
        return;
    }
    if (GetFirstViewPosition() != NULL && !FindLinkingUndoLayerList()) {
        if (REPORT_WARNING(5132) == 2) {
            SetModifiedFlag(FALSE);
            // The source must be noted while the sheet still exists: the base call can delete the
            // document, whose destructor then clears the layers' pointers but leaves their path
            // and sheet name.
            RecordSourceInLayers();
            CWksDoc::OnCloseDocument();
            return;
        }
    }
    CloseFramesKeepingDocument();
}

void QNWksDoc::CloseFramesKeepingDocument()
{
    // With auto-delete on, the removal of the last view would close and delete the document that
    // the layers still use.
    BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    POSITION pos;
    // Destroying a frame can remove several views, so the loop takes the first view afresh each
    // time instead of keeping a position.
    while ((pos = GetFirstViewPosition()) != NULL) {
        CView* view = GetNextView(pos);
        CFrameWnd* frame = view->GetParentFrame();
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        else
            view->DestroyWindow();
        // A view still at the head of the list after its window went is taken off by hand;
        // otherwise the loop would meet it again without end.
        if (GetFirstViewPosition() != NULL && GetNextView(pos = GetFirstViewPosition()) == view)
            RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
}

// Layers held by undo and redo records count as well, so NULL means that no open map refers to the
// sheet.
LayerList* QNWksDoc::FindLinkingLayerList() { return FindLinks(this, FALSE).found; }

LayerList* QNWksDoc::FindLinkingUndoLayerList() { return FindLinks(this, TRUE).found; }

void QNWksDoc::DetachFromLayers()
{
    if (IsModified()) {
        SaveModifiedPrompt(NULL, MB_YESNO);
        SetModifiedFlag(FALSE);
    }
    // Each round clears the links of one list, which then no longer matches, so the search ends
    // when no list is left.
    for (LinkSearch search = FindLinks(this, FALSE); search.found; search = FindLinks(this, FALSE)) {
        LayerList* list = search.found;
        // A layer held by an undo or redo record only loses the link: a record of it could
        // outlive the record that holds the layer.
        if (list != &search.owner->m_layers) {
            for (POSITION pos = list->GetHeadPosition(); pos;) {
                PlotLayer* layer = list->GetNextLayer(pos);
                // The two pointers count as separate links: a layer that uses this sheet for both
                // data and locations lowers the count by 2.
                if ((CWksDoc*)layer->m_pLocationWorksheet == this) {
                    layer->m_pLocationWorksheet = NULL;
                    m_nLinks--;
                }
                if ((CWksDoc*)layer->m_pWorksheet == this) {
                    layer->m_pWorksheet = NULL;
                    m_nLinks--;
                }
            }
            continue;
        }
        MapPin pin(search.owner);
        BOOL begun = BeginOwnUndo(IDS_UNDO_DATA_FILE);
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            PlotLayer* layer = list->GetNextLayer(pos);
            // Losing the location sheet leaves the map type alone; losing the data sheet below
            // turns the layer into a base map. In both cases the link is saved before it is
            // cleared, so that undo has the old pointer.
            if ((CWksDoc*)layer->m_pLocationWorksheet == this) {
                UndoSaveDataLink(layer, &layer->m_pLocationWorksheet);
                layer->m_pLocationWorksheet = NULL;
                m_nLinks--;
            }
            if ((CWksDoc*)layer->m_pWorksheet == this) {
                // Undo tells the layer displays (the Layer Manager's icon) of the map type it
                // gives back, as after Base Map.
                UndoAddRefreshMarker();
                MakeBaseMapWithUndo(layer);
                UndoSaveDataLink(layer, &layer->m_pWorksheet);
                layer->m_pWorksheet = NULL;
                search.owner->SetModifiedFlag(TRUE);
                m_nLinks--;
            }
        }
        if (begun)
            EndUndo(TRUE);
    }
}

void QNWksDoc::AttachToLayer(PlotLayer* layer, LPCSTR path)
{
    // The layer's data comes from this sheet now, not from its database.
    CloseDatabaseConnection(layer->m_dbHandles);
    if (layer->m_pWorksheet)
        UndoSaveDataLink(layer, &layer->m_pWorksheet);
    QNWksDoc* previous = layer->m_pWorksheet;
    layer->m_pWorksheet = this;
    // The new link is counted before the old one is released. If the layer already used this
    // sheet, the count goes from 1 to 2 and back to 1; the other order would reach 0 and destroy
    // the sheet being attached.
    AddLink();
    if (previous)
        previous->Release();
    lstrcpynA(layer->m_szDataPath, path ? path : "", sizeof layer->m_szDataPath);
    // A layer that is not yet in a map document keeps the link but is not refreshed.
    if (CPlotDoc* map = layer->GetDocument()) {
        MapPin pin(map);
        RefreshLinkedLayer(layer);
    }
}

namespace {

// Writes the sheet's file name and workbook sheet name into the layers whose data link is this
// document. Layers with an open database handle are passed over, as are those that use the sheet
// for locations only.
void RecordSourceInMap(CPlotDoc* map, void* context)
{
    QNWksDoc* doc = (QNWksDoc*)context;
    for (POSITION pos = map->m_layers.GetHeadPosition(); pos;) {
        PlotLayer* layer = map->m_layers.GetNextLayer(pos);
        if (layer->m_dbHandles[0] != 0 || (CWksDoc*)layer->m_pWorksheet != doc)
            continue;
        doc->GetSheetFileName(layer->m_szDataPath, sizeof layer->m_szDataPath);
        layer->m_szDataSource[0] = 0;
        doc->GetWorkbookSheetName(layer->m_szDataSource, sizeof layer->m_szDataSource);
    }
}

} // namespace

void QNWksDoc::RecordSourceInLayers() { ForEachMapDocument(RecordSourceInMap, this); }

// Rebuilds the layer's thematic map from its sheet with error reporting off. Reporting is switched
// on again only if it was on before, and both the normal and the throwing path do so. Nothing
// happens without a data sheet or while undo is suspended.
void RefreshLinkedLayer(PlotLayer* layer)
{
    if (!layer->m_pWorksheet || IsUndoSuspended())
        return;
    BOOL enabled = ErrorState::IsEnabled();
    ErrorState::Disable();
    BOOL begun = FALSE;
    BOOL changed = FALSE;
    try {
        begun = BeginOwnUndo(IDS_UNDO_MAP);
        changed = layer->m_dispatcher.RefreshThematicMap(layer->m_wMapType, layer, layer->m_pThematic, TRUE);
        if (changed)
            if (CPlotDoc* map = layer->GetDocument())
                map->UpdateAllViews(NULL);
    } catch (...) {
        // A record begun here must not stay open when the error passes on, or later changes would
        // land in it.
        if (begun)
            EndUndo(FALSE);
        if (enabled)
            ErrorState::Enable();
        throw;
    }
    if (begun)
        EndUndo(changed);
    if (enabled)
        ErrorState::Enable();
}

// A row is a header when it holds no number: "Name, Area" is one, "Ohio, 12.5" is not. An empty
// row passes as a header too, and one numeric heading such as 1990 makes the row data.
BOOL QNWksDoc::IsHeaderRow(int row, int firstColumn, int lastColumn)
{
    for (int column = firstColumn; column <= lastColumn; column++)
        if (GetCellType(row, column) == 1)
            return FALSE;
    return TRUE;
}

BOOL QNWksDoc::DeleteUnlinkedRows()
{
    CWaitCursor wait;
    int r1 = 0, c1, r2 = -1, c2;
    if (!GetUsedRange(&r1, &c1, &r2, &c2) || r2 < r1)
        return FALSE;
    HWND sheet = GetSheet();
    SetUndoLabel(sheet, IDS_WKS_DELETE);
    const int first = IsHeaderRow(r1, c1, c2) ? r1 + 1 : r1;
    // The linked rows in their order, then the others, which go: one move of the rows and one
    // delete, whatever the number of rows.
    const LinkedRows linked(this);
    // With data rows 1 to 5 of which 2 and 4 are linked, the order becomes 2, 4, 1, 3, 5 and kept
    // is 2; after the move rows 3 to 5 are deleted. Linked rows keep their sequence and the header
    // row is not touched.
    std::vector<int32_t> order, unlinked;
    for (int row = first; row <= r2; row++)
        (linked.IsLinked(row) ? order : unlinked).push_back(row);
    const int kept = (int)order.size();
    BOOL ok = TRUE;
    if (!unlinked.empty()) {
        order.insert(order.end(), unlinked.begin(), unlinked.end());
        // The delete runs only after a successful move; on the old order it would remove linked
        // rows.
        ok = Engine()->reorderRows(sheet, first, c1, r2, c2, order.data()) &&
             Engine()->deleteRows(sheet, first + kept, r2);
        if (!ok)
            REPORT_ERROR(5095);
        SendSheetNotification(sheet, WKSN_CELLS_CHANGED, NULL);
    }
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* view = GetNextView(pos);
        if (view->m_hWnd)
            view->Invalidate();
    }
    // Closes the command on success and on failure alike, also when no row had to go; the early
    // return above comes before the undo label is set.
    Engine()->endCommand(sheet, ok);
    return ok;
}

BOOL QNWksDoc::SortByColumn(int key)
{
    int r1 = 0, c1, r2 = -1, c2;
    if (!GetUsedRange(&r1, &c1, &r2, &c2) || r2 < r1)
        return TRUE;
    int first = IsHeaderRow(r1, c1, c2) ? r1 + 1 : r1;
    // A sheet with nothing but a header row has no block to sort.
    if (first <= r2) {
        CWaitCursor wait;
        SortSheetBlock(GetSheet(), first, c1, r2, c2, key, -1, -1, 0);
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL QNWksDoc::SetCell(int row, int column, const void* value, int type)
{
    return Engine()->setContent(GetSheet(), row, column, value, type) != 0;
}

int QNWksDoc::GetCellType(int row, int column) { return Engine()->cellKind(GetSheet(), row, column); }

// Only mode 2 is carried out; another mode returns FALSE and leaves the cells alone.
BOOL QNWksDoc::ClearBlock(int firstRow, int firstColumn, int lastRow, int lastColumn, int mode)
{
    BOOL ok = TRUE;
    if (mode != 2)
        return FALSE;
    for (int row = firstRow; row <= lastRow; row++)
        for (int column = firstColumn; column <= lastColumn; column++)
            if (GetCellType(row, column) > 0)
                ok = SetCell(row, column, NULL, 0) && ok;
    return ok;
}

// For type 1 GetCell fills the buffer with a double. For other content the result is FALSE and out
// keeps its old value.
BOOL QNWksDoc::GetNumber(int row, int column, double* out)
{
    double value;
    if (GetCell(row, column, &value, sizeof value) != 1)
        return FALSE;
    *out = value;
    return TRUE;
}

// The right and bottom edges are inclusive, unlike those of a usual RECT: rows 0 to 9 and columns
// 0 to 2 give bottom 9 and right 2, which is 10 rows by 3 columns. On FALSE out is left unset.
BOOL QNWksDoc::GetUsedBlock(RECT* out)
{
    int r1 = 0, c1 = 0, r2 = -1, c2 = -1;
    if (!GetUsedRange(&r1, &c1, &r2, &c2) || r2 < r1)
        return FALSE;
    out->left = c1;
    out->top = r1;
    out->right = c2;
    out->bottom = r2;
    return TRUE;
}

// Prefers the active view if it shows this document, else takes the first view; NULL when the
// sheet has no window.
CView* QNWksDoc::GetActiveView()
{
    CWnd* main = AfxGetApp() ? AfxGetMainWnd() : NULL;
    CFrameWnd* frame = main ? dynamic_cast<CFrameWnd*>(main) : NULL;
    if (frame) {
        CFrameWnd* active = frame->GetActiveFrame();
        CView* view = active ? active->GetActiveView() : NULL;
        if (view && view->GetDocument() == this)
            return view;
    }
    POSITION pos = GetFirstViewPosition();
    return pos ? GetNextView(pos) : NULL;
}

BOOL QNWksDoc::ReadFile(LPCSTR path)
{
    char resolved[LAYER_PATH_SIZE] = "";
    if (!path || strlen(path) >= sizeof resolved)
        return FALSE;
    strcpy(resolved, path);
    int format = WKS_NO_FORMAT;
    if (!ResolveFileFormat(resolved, &format))
        return FALSE;
    return ReadFileIntoWorksheet(this, resolved, NULL, format);
}

void QNWksDoc::SetWorkbookTitle(LPCSTR path, LPCSTR sheetName)
{
    char title[MAX_PATH] = "";
    // A nonzero result means GetFileTitle gave no title, so the path itself is used. For sales.xls
    // and Sheet1 the title reads "sales.xls!Sheet1", or "sales!Sheet1" where the shell hides
    // extensions.
    if (::GetFileTitleA(path, title, sizeof title) != 0)
        lstrcpynA(title, path, sizeof title);
    SetTitle(CString(title) + "!" + (sheetName ? sheetName : ""));
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL)
        if (CFrameWnd* frame = GetNextView(pos)->GetParentFrame())
            frame->OnUpdateFrameTitle(TRUE);
}

// Without a number in the column the result is 0 and the limits stay at DBL_MAX and -DBL_MAX,
// minimum above maximum, so callers must check the count before using them.
int QNWksDoc::CountColumnNumbers(int column, double* minimum, double* maximum)
{
    *minimum = DBL_MAX;
    *maximum = -DBL_MAX;
    int first, last;
    if (!GetColumnRowRange(column, &first, &last))
        return 0;
    int count = 0;
    for (int row = first; row <= last; row++) {
        double value;
        if (!GetNumber(row, column, &value))
            continue;
        count++;
        if (value < *minimum)
            *minimum = value;
        if (value > *maximum)
            *maximum = value;
    }
    return count;
}

// One pass gathers the sum and the sum of squares; the variance is the mean square less the
// squared mean, divided by the count and not by count - 1. For 2, 4 and 6 the sums are 12 and 56,
// the mean 4, the variance 56/3 - 16 = 2.67 and the deviation 1.63. Rounding can push the variance
// of nearly equal values just below 0; the deviation is then 0.
int QNWksDoc::ColumnStatistics(int column, double* minimum, double* maximum, double* mean, double* variance,
                               double* deviation)
{
    *minimum = DBL_MAX;
    *maximum = -DBL_MAX;
    *mean = *variance = *deviation = 0;
    int first, last;
    if (!GetColumnRowRange(column, &first, &last))
        return 0;
    int count = 0;
    double sum = 0, squares = 0;
    for (int row = first; row <= last; row++) {
        double value;
        if (!GetNumber(row, column, &value))
            continue;
        count++;
        sum += value;
        squares += value * value;
        if (value < *minimum)
            *minimum = value;
        if (value > *maximum)
            *maximum = value;
    }
    // With a single number the sum is that number and so the mean; variance and deviation stay 0.
    if (count < 2) {
        *mean = sum;
        return count;
    }
    *mean = sum / count;
    *variance = squares / count - *mean * *mean;
    *deviation = *variance > 0 ? sqrt(*variance) : 0;
    return count;
}

BOOL QNWksDoc::ColumnHasNumber(int column)
{
    double minimum, maximum;
    return CountColumnNumbers(column, &minimum, &maximum) > 0;
}

int QNWksDoc::CountNumericTriples(int column1, int column2, int column3)
{
    int f1, l1, f2, l2, f3, l3;
    if (!GetColumnRowRange(column1, &f1, &l1) || !GetColumnRowRange(column2, &f2, &l2) ||
        !GetColumnRowRange(column3, &f3, &l3))
        return 0;
    // Only rows within all three column ranges can count: ranges 1 to 10, 3 to 12 and 2 to 8 leave
    // rows 3 to 8. Ranges without a common row give first above last and a count of 0.
    int first = std::max(f1, std::max(f2, f3)), last = std::min(l1, std::min(l2, l3));
    int count = 0;
    for (int row = first; row <= last; row++)
        if (GetCellType(row, column1) == 1 && GetCellType(row, column2) == 1 && GetCellType(row, column3) == 1)
            count++;
    return count;
}

// Builds a new sheet from the rows linked to the current layer's selected objects, in the order of
// the objects. NULL comes back when there is no data sheet, no selection or no used cell. The new
// document has no layer link; its window keeps it.
QNWksDoc* CopySelectedRowsToNewWorksheet()
{
    CPlotDoc* map = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = map ? map->m_layers.m_pCurrent : NULL;
    QNWksDoc* source = layer ? layer->m_pWorksheet : NULL;
    if (!source)
        return NULL;
    DisplayList* objects = layer->GetObjectList();
    BOOL anySelected = FALSE;
    for (POSITION pos = objects->GetHeadPosition(); pos && !anySelected;)
        anySelected = objects->GetNextObject(pos)->IsSelected();
    int r1 = 0, c1, r2 = -1, c2;
    if (!anySelected || !source->GetUsedRange(&r1, &c1, &r2, &c2) || r2 < r1)
        return NULL;
    QNWksDoc* target = CreateWorksheetDocument();
    if (!target)
        return NULL;
    int write = 0;
    // Rows are packed from 0 upward while columns keep their numbers, so a source starting at
    // column 2 leaves columns 0 and 1 empty. Cells that are neither type 1 nor 2 are left out, but
    // the row still takes its place.
    auto copyRow = [&](int row) {
        for (int column = c1; column <= c2; column++) {
            char value[CELL_TEXT_SIZE];
            int type = source->GetCell(row, column, value, sizeof value);
            if (type == 1 || type == 2)
                target->SetCell(write, column, value, type);
        }
        write++;
    };
    if (source->IsHeaderRow(r1, c1, c2))
        copyRow(r1);
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        DisplayObject* object = objects->GetNextObject(pos);
        if (!object->IsSelected() || !object->GetPIDLabel())
            continue;
        // An object whose PID matches no row gives -1 and adds nothing; two selected objects with
        // the same PID copy their row twice.
        int row = FindRowOfObject(object, source, (int)layer->m_nPIDColumn, r1, r2);
        if (row != -1)
            copyRow(row);
    }
    target->ShowWindow();
    return target;
}
