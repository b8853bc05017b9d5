// The worksheet document: a hidden grid window whose cell store is the document's data; every
// view is a grid window attached to the same store.
#pragma once

#include <afxwin.h>

#include "WksLibraryState.h"
#include "WksPrintLayout.h"

class CWksDoc : public CDocument
{
    DECLARE_DYNCREATE(CWksDoc)
public:
    // Creates the sheet window; without one throws the resource exception.
    CWksDoc();
    ~CWksDoc() override;

    void SetOpenOptions(LPCSTR options) { m_openOptions = options ? options : ""; }
    UINT& GetOpenFlags() { return m_openFlags; }
    void SetOpenFlags(UINT flags) { m_openFlags = flags; }

    BOOL OpenFile(LPCSTR path, LPCSTR options, UINT flags);
    BOOL OpenWithDialog(HWND owner, LPCSTR initialPath, UINT flags);
    // Attaches every view showing a store to the document's store.
    void ReattachViews();
    // "file!sheet" for a workbook of several sheets; otherwise the title stays.
    void UpdateTitle();

    HWND GetSheet() const { return m_sheet; }
    BOOL IsEmpty();
    int GetCell(int row, int column, void* buffer, int size);
    BOOL GetUsedRange(int* firstRow, int* firstColumn, int* lastRow, int* lastColumn);
    int GetColumnRowRange(int column, int* firstRow, int* lastRow);
    // The cell's text as the grid shows it; non-zero when the cell has content.
    int GetFormattedText(int row, int column, char* buffer, int size);
    // Moves on whenever the column's cells or the formats they show in may have changed; 0 when
    // the engine does not tell.
    uint64_t GetColumnVersion(int column);
    // The sheet's file path as the engine keeps it.
    void GetSheetFileName(char* buffer, int size);
    void SetSheetFileName(LPCSTR path);
    // The sheet's name in its workbook, "" for a file of one sheet.
    void GetWorkbookSheetName(char* buffer, int size);

    BOOL IsModified() override;
    // The frames follow a change of the flag.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    // The title with " *" while the sheet is modified.
    CString GetFrameTitle() override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;

    virtual int OnSheetNotify(int code, void* data);

    // The document's page setup; the printer handles are the default printer's once printing
    // or page setup first needs them.
    WksPageSetup& GetPageSetup();
    // Takes the record (and its handles) when it is valid; the old handles are freed.
    BOOL SetPageSetup(const WksPageSetup& setup);

private:
    HWND m_sheet;
    int m_saveFormat;
    LPCSTR m_saveOptions;
    CString m_openOptions;
    UINT m_openFlags;
    WksPageSetup m_pageSetup;
};

// The store identity of a window (engine slot 1).
void* SheetStoreOf(HWND window);

CDocument* OpenWorksheetDocument(CDocTemplate* pTemplate, LPCSTR path, LPCSTR options, UINT flags);
CDocument* OpenWorksheetDocumentWithDialog(CDocTemplate* pTemplate, HWND owner);
CDocument* FinishWorksheetOpen(CDocTemplate* pTemplate, CWksDoc* pDoc, void* identityBefore);
// The document the window's user data names; with ownOnly only for the document's sheet window.
CWksDoc* GetSheetDocument(HWND window, BOOL ownOnly);
// The view of the window; for the document's own window its first view unless skipped.
CView* GetSheetView(HWND window, BOOL skipDocumentWindow);
// The engine's and the library's notifications routed to the document or view of the window.
int AfxSheetNotification(HWND window, int code, void* data);
