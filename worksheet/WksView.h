// The worksheet view: a visible grid window attached to its document's store; it turns the
// framework's edit commands into engine and edit-control calls.
#pragma once

#include <afxwin.h>
#include <afxctrlview.h>

class CWksDoc;

// Commands of the worksheet view that run library commands; a derived view may take Merge over.
enum {
    ID_WKS_MERGE_FILES = 19100,
    ID_WKS_INSERT = 19101,
    ID_WKS_DELETE = 19102,
    ID_WKS_CLEAR = 19103,
    ID_WKS_ROW_HEIGHT = 19104,
    ID_WKS_COLUMN_WIDTH = 19105,
    ID_WKS_CELL_FORMAT = 19107,
    ID_WKS_SORT = 19108,
    ID_WKS_STATISTICS = 19109,
    ID_WKS_TRANSFORM = 19110,
    ID_WKS_PAGE_SETUP = 19111
};

class CWksView : public CCtrlView
{
    DECLARE_DYNCREATE(CWksView)
public:
    CWksView();

    CWksDoc* GetWksDoc() const;
    virtual int OnSheetNotify(int code, void* data);
    // The help context of the area under the client point, 0 outside the known areas.
    UINT HelpContextAt(POINT client);

    int OnCreate(LPCREATESTRUCT lpcs);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditPasteSpecial();
    void OnRowHeight();
    void OnColumnWidth();
    void OnCellFormat();
    void OnMergeFiles();
    void OnInsert();
    void OnDelete();
    void OnClear();
    void OnSort();
    void OnStatistics();
    void OnTransform();
    void OnFilePrint();
    void OnPageSetup();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateEditCopyCut(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdateEditPasteSpecial(CCmdUI* pCmdUI);
    void OnUpdateSheetCommand(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()
};

// The focus window when it is an "Edit" control (the grid's in-place editor), else NULL.
HWND FocusedEditControl();
