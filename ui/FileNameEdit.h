// CFileNameEdit: an edit for a path with a flat bar of one or two buttons ("File Info",
// "Open File") in its right end; a button tells the edit's dialog through WM_COMMAND.
#pragma once
#include <afxwin.h>

// Button flags.
enum {
    FNE_FILE_INFO = 0x0001,
    FNE_OPEN_FILE = 0x0002
};

// Button commands and the notification codes the dialog receives (high word of WM_COMMAND).
const UINT ID_FNE_FILE_INFO = 1153;
const UINT ID_FNE_OPEN_FILE = 1154;
const UINT FNE_NOTIFY_FILE_INFO = 0x42F6;
const UINT FNE_NOTIFY_OPEN_FILE = 0x42F7;
const UINT IDC_FNE_TOOLBAR = 1212;
// Bitmaps: File Info and Open File; Open File alone.
const UINT IDB_FNE_BOTH = 305;
const UINT IDB_FNE_OPEN = 308;
const int FNE_TEXT_LIMIT = 259;

class CFileNameEdit : public CEdit
{
public:
    // Shrinks the edit and puts the buttons beside it, in its parent; flags without a button
    // leave the edit as it is. Without a parent window an internal error is thrown.
    void AddButtons(UINT flags);
    void SetText(const char* text) { SetWindowText(text != NULL ? text : ""); }
    void EnableButton(UINT command, BOOL enable);
    CToolBarCtrl& GetToolBar() { return m_toolBar; }

    LRESULT OnEnable(WPARAM enable, LPARAM);
    void OnFileInfo();
    void OnOpenFile();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Notify(UINT code);

    CToolBarCtrl m_toolBar;
};

// On the first exchange only: subclasses the control, adds the buttons and sets the text.
void DDX_FileNameEdit(CDataExchange* pDX, int id, CFileNameEdit& edit, const char* text, UINT flags);
