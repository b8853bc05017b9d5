// The worksheet document and the services that open worksheet documents and route the
// sheet notifications.
#include "WksDoc.h"
#include "WksPrint.h"

#include "WksErrors.h"
#include "WksFileDialog.h"
#include "WksFormatList.h"
#include "WksOpen.h"
#include "WksSave.h"
#include "WksStartup.h"
#include "WksView.h"

#include <cstring>

// Lets a document template create the class at run time; GetSheetDocument also relies on its
// runtime class to recognise a document.
IMPLEMENT_DYNCREATE(CWksDoc, CDocument)

namespace {

const WksFunctionTable* Engine() { return WksLibrary().engine; }

// A window without parent, size or visible style: it holds a sheet's data and is not meant for
// display.
HWND CreateSheetWindow()
{
    return ::CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0, NULL,
                             NULL, WksLibrary().instance, NULL);
}

// Compares stores and not windows, because several sheet windows can be attached to one store. The
// first match in the template's order wins.
CWksDoc* FindDocumentBySheet(CDocTemplate* pTemplate, void* store)
{
    POSITION pos = pTemplate->GetFirstDocPosition();
    while (pos != NULL) {
        CWksDoc* doc = dynamic_cast<CWksDoc*>(pTemplate->GetNextDoc(pos));
        if (doc && SheetStoreOf(doc->GetSheet()) == store)
            return doc;
    }
    return NULL;
}

void UpdateFramesOf(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos != NULL) {
        CFrameWnd* frame = pDoc->GetNextView(pos)->GetParentFrame();
        if (frame)
            frame->OnUpdateFrameTitle(TRUE);
    }
}

// The 0 serves AfxSheetNotification as the answer to a notification that could not be routed.
int InternalError()
{
    WKS_HERE();
    ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    return 0;
}

} // namespace

// The store identifies the data behind a sheet window. Comparing it before and after an open shows
// whether the window was moved to other data. Without an engine or a window it is NULL.
void* SheetStoreOf(HWND window) { return Engine() && window ? Engine()->storeOfWindow(window) : NULL; }

CWksDoc::CWksDoc() : m_sheet(CreateSheetWindow()), m_saveFormat(WKS_NO_FORMAT), m_saveOptions(NULL), m_openFlags(3)
{
    // Throwing here skips the destructor, which is fine as long as nothing that needs freeing has
    // been acquired before this point.
    if (!m_sheet)
        AfxThrowResourceException();
    SetPageSetupValues(m_pageSetup);
    ::SetWindowLongPtrA(m_sheet, GWLP_USERDATA, (LONG_PTR)this);
}

CWksDoc::~CWksDoc()
{
    FreePageSetupHandles(m_pageSetup);
    if (m_sheet)
        ::DestroyWindow(m_sheet);
}

// Fetches the default printer handles on first use, when both are missing. Only these two are
// copied, so the other page settings stay, and the document owns the handles from then on.
WksPageSetup& CWksDoc::GetPageSetup()
{
    if (!m_pageSetup.devMode && !m_pageSetup.devNames) {
        WksPageSetup defaults;
        InitPageSetupDefaults(defaults);
        m_pageSetup.devMode = defaults.devMode;
        m_pageSetup.devNames = defaults.devNames;
    }
    return m_pageSetup;
}

// On TRUE the document takes over the handles in setup and frees them later, so the caller must
// not. On FALSE nothing has changed and they remain the caller's.
BOOL CWksDoc::SetPageSetup(const WksPageSetup& setup)
{
    if (!IsPageSetupValid(setup))
        return FALSE;
    // Passing back the handle the document already holds is allowed; freeing it here would leave
    // m_pageSetup with a dead one.
    if (m_pageSetup.devMode != setup.devMode && m_pageSetup.devMode)
        GlobalFree(m_pageSetup.devMode);
    if (m_pageSetup.devNames != setup.devNames && m_pageSetup.devNames)
        GlobalFree(m_pageSetup.devNames);
    m_pageSetup = setup;
    return TRUE;
}

BOOL CWksDoc::OpenFile(LPCSTR path, LPCSTR options, UINT flags)
{
    void* before = SheetStoreOf(m_sheet);
    if (!OpenWorksheetFile(m_sheet, path, options, flags))
        return FALSE;
    // The open can leave m_sheet on another store, while the views are still attached to the
    // former one and would go on showing it.
    if (SheetStoreOf(m_sheet) != before)
        ReattachViews();
    SetPathName(path, (flags & WKS_OPEN_RECENT) != 0);
    UpdateTitle();
    return TRUE;
}

BOOL CWksDoc::OpenWithDialog(HWND owner, LPCSTR initialPath, UINT flags)
{
    CWksFileDialog dialog(TRUE, WKS_LIST_READABLE, "Open", owner ? owner : WksLibrary().owner, 19252, MAX_PATH);
    dialog.SetInitialPath(initialPath);
    if (dialog.Run() != WKS_DIALOG_OK)
        return FALSE;
    void* before = SheetStoreOf(m_sheet);
    if (!OpenWorksheetFile(m_sheet, dialog.GetPath(), NULL, flags | WKS_OPEN_ASK))
        return FALSE;
    if (SheetStoreOf(m_sheet) != before)
        ReattachViews();
    // Here the path comes from the engine, as it stands after the open, and not from the dialog.
    char path[MAX_PATH] = "";
    Engine()->getPath(m_sheet, path, sizeof path);
    SetPathName(path, (flags & WKS_OPEN_RECENT) != 0);
    UpdateTitle();
    return TRUE;
}

void CWksDoc::ReattachViews()
{
    POSITION pos = GetFirstViewPosition();
    while (pos != NULL) {
        CView* view = GetNextView(pos);
        // A view whose window is not a sheet has no store and is skipped. The redraw is immediate,
        // so the former data does not stay on the screen.
        if (view->m_hWnd && SheetStoreOf(view->m_hWnd) && Engine()->attach(m_sheet, view->m_hWnd))
            ::RedrawWindow(view->m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// Names the document "file!sheet" when the sheet has a name and a path and the file counts as a
// workbook; in any other case the title stays as it is.
void CWksDoc::UpdateTitle()
{
    char name[256] = "", path[MAX_PATH] = "";
    if (!Engine()->sheetName(m_sheet, name, sizeof name) || !*name || !Engine()->getPath(m_sheet, path, sizeof path) ||
        !*path || !CountWorkbookSheets(path, Engine()->getFormatId(m_sheet)))
        return;
    char title[MAX_PATH] = "";
    // Any result but 0 means that no title was delivered. The part behind the last separator is
    // used then: "C:\data\book.xls" with the sheet Q1 becomes "book.xls!Q1".
    if (::GetFileTitleA(path, title, sizeof title) != 0) {
        const char* part = path;
        for (const char* p = path; *p; p++)
            if (*p == '\\' || *p == '/' || *p == ':')
                part = p + 1;
        lstrcpynA(title, part, sizeof title);
    }
    SetTitle(CString(title) + "!" + name);
    UpdateFramesOf(this);
}

BOOL CWksDoc::IsEmpty()
{
    int r1, c1, r2, c2;
    return !GetUsedRange(&r1, &c1, &r2, &c2);
}

int CWksDoc::GetCell(int row, int column, void* buffer, int size) { return Engine()->cellContent(m_sheet, row, column, buffer, size); }

BOOL CWksDoc::GetUsedRange(int* firstRow, int* firstColumn, int* lastRow, int* lastColumn)
{
    return Engine()->usedRange(m_sheet, firstRow, firstColumn, lastRow, lastColumn) != 0;
}

int CWksDoc::GetColumnRowRange(int column, int* firstRow, int* lastRow)
{
    return Engine()->columnExtent(m_sheet, column, firstRow, lastRow);
}

// The buffer is emptied first and a negative length becomes 0, so a failed read looks like an
// empty cell.
int CWksDoc::GetFormattedText(int row, int column, char* buffer, int size)
{
    if (size > 0)
        buffer[0] = 0;
    int n = Engine()->formattedText(m_sheet, row, column, buffer, size);
    return n > 0 ? n : 0;
}

uint64_t CWksDoc::GetColumnVersion(int column)
{
    // An engine table may lack this entry. The version is then 0 for every column, and an equal
    // version proves nothing about unchanged data.
    return Engine()->columnVersion ? Engine()->columnVersion(m_sheet, column) : 0;
}

void CWksDoc::GetSheetFileName(char* buffer, int size)
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    Engine()->getPath(m_sheet, buffer, size);
    // Ends the string whatever the engine wrote, even if it filled the whole buffer.
    buffer[size - 1] = 0;
}

void CWksDoc::SetSheetFileName(LPCSTR path) { Engine()->setPath(m_sheet, path ? path : ""); }

// Applies the same conditions as UpdateTitle, so the name is empty for a sheet that does not come
// from a workbook.
void CWksDoc::GetWorkbookSheetName(char* buffer, int size)
{
    if (size <= 0)
        return;
    buffer[0] = 0;
    char name[256] = "", path[MAX_PATH] = "";
    if (!Engine()->sheetName(m_sheet, name, sizeof name) || !*name || !Engine()->getPath(m_sheet, path, sizeof path) ||
        !*path || !CountWorkbookSheets(path, Engine()->getFormatId(m_sheet)))
        return;
    lstrcpynA(buffer, name, size);
}

BOOL CWksDoc::IsModified() { return m_bModified; }

void CWksDoc::SetModifiedFlag(BOOL bModified)
{
    // Compared as truth values, since any nonzero BOOL means modified: 1 and 5 are no change.
    BOOL changed = !m_bModified != !bModified;
    // Stored before the engine is told: a WKSN_MODIFIED arriving during that call with the same
    // state finds no change and leaves the frames alone.
    m_bModified = bModified;
    Engine()->setModified(m_sheet, bModified);
    if (changed)
        UpdateFrameCounts();
}

CString CWksDoc::GetFrameTitle() { return IsModified() ? GetTitle() + " *" : GetTitle(); }

void CWksDoc::DeleteContents() { Engine()->emptySheet(m_sheet); }

BOOL CWksDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

// The sheet is emptied before the open, so a failed open leaves an empty document and not the
// former one.
BOOL CWksDoc::OnOpenDocument(LPCSTR lpszPathName)
{
    DeleteContents();
    if (!OpenFile(lpszPathName, m_openOptions, m_openFlags))
        return FALSE;
    // Comes after the load, so that changes made by loading don't count as the user's.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Takes the format and options from the members that DoSave has set; they are no arguments because
// the framework fixes the signature.
BOOL CWksDoc::OnSaveDocument(LPCSTR lpszPathName)
{
    return WriteWorksheetFile(m_sheet, lpszPathName, m_saveFormat, m_saveOptions, FALSE);
}

// Without a path it asks for file, overwriting and export options in turn, and the first refusal
// ends the save with nothing written. With a path only the overwrite question remains and the
// options stay empty.
BOOL CWksDoc::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CWnd* main = AfxGetApp() ? AfxGetMainWnd() : NULL;
    if (!AfxGetApp())
        return FALSE;
    HWND owner = main ? main->m_hWnd : NULL;
    int format = Engine()->getFormatId(m_sheet);
    char path[MAX_PATH] = "";
    char options[WKS_OPTIONS_SIZE] = "";
    if (lpszPathName == NULL || !*lpszPathName) {
        Engine()->getPath(m_sheet, path, sizeof path);
        if (!ChooseSaveFile(owner, path, &format) || !ConfirmWorkbookOverwrite(owner, path, &format) ||
            !CheckWritable(m_sheet, path) || !GetExportOptions(owner, format, options, sizeof options))
            return FALSE;
    } else {
        lstrcpynA(path, lpszPathName, sizeof path);
        if (!ConfirmWorkbookOverwrite(owner, path, &format))
            return FALSE;
    }
    m_saveFormat = format;
    // Points into the local buffer, so it has to be NULL again before this method returns, on
    // success and failure alike.
    m_saveOptions = *options ? options : NULL;
    BOOL saved = OnSaveDocument(path);
    m_saveOptions = NULL;
    if (!saved)
        return FALSE;
    // Without bReplace a copy is written: path, format and title stay those of the current file.
    if (bReplace) {
        Engine()->setPath(m_sheet, path);
        // A format that can't be written is not remembered for the sheet.
        if (IsWritableFormat(format))
            Engine()->setFormatId(m_sheet, format);
        SetPathName(path);
        UpdateTitle();
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Moves m_sheet to the empty store of a scratch window before the views and the document go, so
// the closing no longer touches the store it shared with others.
void CWksDoc::OnCloseDocument()
{
    HWND scratch = CreateSheetWindow();
    if (scratch)
        Engine()->attach(scratch, m_sheet);
    // May delete this document, as the framework does by default; after it only the local handle
    // is used, no member.
    CDocument::OnCloseDocument();
    if (scratch)
        ::DestroyWindow(scratch);
}

// The modified flag is updated first, then the default handling gets the same notification and
// supplies the result.
int CWksDoc::OnSheetNotify(int code, void* data)
{
    if (code == WKSN_MODIFIED && data)
        SetModifiedFlag(*(const BOOL*)data);
    return DefaultSheetNotification(m_sheet, code, data);
}

CWksDoc* GetSheetDocument(HWND window, BOOL ownOnly)
{
    if (!window || !::IsWindow(window))
        return NULL;
    CWksDoc* doc = (CWksDoc*)::GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!doc || ::IsBadWritePtr(doc, sizeof(CWksDoc)) || !doc->IsKindOf(RUNTIME_CLASS(CWksDoc)))
        return NULL;
    // View windows carry the pointer of their document too; ownOnly accepts nothing but the
    // document's own sheet window.
    if (ownOnly && doc->GetSheet() != window)
        return NULL;
    return doc;
}

CView* GetSheetView(HWND window, BOOL skipDocumentWindow)
{
    CWksDoc* doc = GetSheetDocument(window, FALSE);
    if (!doc)
        return NULL;
    POSITION pos = doc->GetFirstViewPosition();
    // The document's own sheet belongs to no view, so its first view stands in unless the caller
    // rules that out.
    if (window == doc->GetSheet())
        return skipDocumentWindow || pos == NULL ? NULL : doc->GetNextView(pos);
    while (pos != NULL) {
        CView* view = doc->GetNextView(pos);
        if (view->m_hWnd == window)
            return view;
    }
    return NULL;
}

// Routes by the window's user data: none means a sheet without a document, which gets the default
// handling; the document's own sheet goes to the document, any other to the view with that window.
// User data that leads to no document or view is an internal error.
int AfxSheetNotification(HWND window, int code, void* data)
{
    LONG_PTR user = window && ::IsWindow(window) ? ::GetWindowLongPtrA(window, GWLP_USERDATA) : 0;
    if (!user)
        return DefaultSheetNotification(window, code, data);
    CWksDoc* doc = GetSheetDocument(window, FALSE);
    if (!doc)
        return InternalError();
    if (window == doc->GetSheet())
        return doc->OnSheetNotify(code, data);
    CWksView* view = dynamic_cast<CWksView*>(GetSheetView(window, TRUE));
    if (!view)
        return InternalError();
    return view->OnSheetNotify(code, data);
}

// Needs the store as it was before the open. If it is unchanged, the document has data of its own
// and gets a frame. If not, the sheet is now attached to data that another document may hold: the
// new document is closed and the holder gets a further frame.
CDocument* FinishWorksheetOpen(CDocTemplate* pTemplate, CWksDoc* pDoc, void* identityBefore)
{
    if (SheetStoreOf(pDoc->GetSheet()) == identityBefore) {
        if (pDoc->GetDocTemplate() == NULL)
            pTemplate->AddDocument(pDoc);
        if (pDoc->GetTitle().IsEmpty())
            pTemplate->SetDefaultTitle(pDoc);
        CFrameWnd* frame = pTemplate->CreateNewFrame(pDoc, NULL);
        if (!frame) {
            // Without a frame no window could ever close the document, so it is closed here.
            pDoc->OnCloseDocument();
            return NULL;
        }
        pTemplate->InitialUpdateFrame(frame, pDoc, TRUE);
        pDoc->UpdateTitle();
        return pDoc;
    }
    // Read before the close, which moves the sheet to another store and may delete the document.
    void* store = SheetStoreOf(pDoc->GetSheet());
    // Must come before the search: pDoc has the same store and could be found as its own holder.
    pDoc->OnCloseDocument();
    CWksDoc* holder = FindDocumentBySheet(pTemplate, store);
    if (!holder)
        return NULL;
    CFrameWnd* frame = pTemplate->CreateNewFrame(holder, NULL);
    if (frame)
        pTemplate->InitialUpdateFrame(frame, holder, TRUE);
    // The holder has one more frame now, so the numbers in its frame titles need renewing.
    holder->UpdateFrameCounts();
    UpdateFramesOf(holder);
    return holder;
}

namespace {

// A template made for another document class yields an object that is of no use here; it is
// closed, not leaked, and NULL is returned.
CWksDoc* NewWorksheetDocument(CDocTemplate* pTemplate)
{
    CDocument* created = pTemplate->CreateNewDocument();
    CWksDoc* doc = dynamic_cast<CWksDoc*>(created);
    if (!doc) {
        if (created)
            created->OnCloseDocument();
        InternalError();
    }
    return doc;
}

} // namespace

CDocument* OpenWorksheetDocument(CDocTemplate* pTemplate, LPCSTR path, LPCSTR options, UINT flags)
{
    CWksDoc* doc = NewWorksheetDocument(pTemplate);
    if (!doc)
        return NULL;
    // Taken before OpenFile, since FinishWorksheetOpen judges by this value whether the open
    // changed the store.
    void* before = SheetStoreOf(doc->GetSheet());
    if (!doc->OpenFile(path, options, flags)) {
        doc->OnCloseDocument();
        return NULL;
    }
    // Has to precede FinishWorksheetOpen, which may close and delete the new document.
    doc->SetModifiedFlag(FALSE);
    return FinishWorksheetOpen(pTemplate, doc, before);
}

CDocument* OpenWorksheetDocumentWithDialog(CDocTemplate* pTemplate, HWND owner)
{
    CWksDoc* doc = NewWorksheetDocument(pTemplate);
    if (!doc)
        return NULL;
    void* before = SheetStoreOf(doc->GetSheet());
    // Cancelling the dialog takes the same way as a failed open: the document, which has no frame
    // yet, is closed and NULL returned.
    if (!doc->OpenWithDialog(owner, NULL, 3)) {
        doc->OnCloseDocument();
        return NULL;
    }
    doc->SetModifiedFlag(FALSE);
    return FinishWorksheetOpen(pTemplate, doc, before);
}
