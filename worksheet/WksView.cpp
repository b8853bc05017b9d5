// The worksheet view.
#include "WksView.h"

#include "WksCellFormat.h"
#include "WksClear.h"
#include "WksClipboard.h"
#include "WksColumnWidth.h"
#include "WksDoc.h"
#include "WksInsertDelete.h"
#include "WksMerge.h"
#include "WksPageSetupDialog.h"
#include "WksPrint.h"
#include "WksSort.h"
#include "WksStartup.h"
#include "WksStatistics.h"
#include "WksTransform.h"

#include <cstring>

// Routes menu commands, their enabled states and help hit tests for a grid window that shows its
// document's sheet. Creation ties the window to the sheet, and only then can the commands work on
// it. Undo, copy, cut and paste first look for a focused edit control and act on its text; without
// one they go to the engine or the clipboard functions. The other sheet commands hand the window
// to their library function and are disabled while an edit control has the focus.
IMPLEMENT_DYNCREATE(CWksView, CCtrlView)

BEGIN_MESSAGE_MAP(CWksView, CCtrlView)
    ON_WM_CREATE()
    ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopyCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCopyCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_COMMAND(ID_EDIT_PASTE_SPECIAL, OnEditPasteSpecial)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_SPECIAL, OnUpdateEditPasteSpecial)
    ON_COMMAND(ID_WKS_ROW_HEIGHT, OnRowHeight)
    ON_UPDATE_COMMAND_UI(ID_WKS_ROW_HEIGHT, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_COLUMN_WIDTH, OnColumnWidth)
    ON_UPDATE_COMMAND_UI(ID_WKS_COLUMN_WIDTH, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_CELL_FORMAT, OnCellFormat)
    ON_UPDATE_COMMAND_UI(ID_WKS_CELL_FORMAT, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_MERGE_FILES, OnMergeFiles)
    ON_UPDATE_COMMAND_UI(ID_WKS_MERGE_FILES, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_INSERT, OnInsert)
    ON_UPDATE_COMMAND_UI(ID_WKS_INSERT, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_DELETE, OnDelete)
    ON_UPDATE_COMMAND_UI(ID_WKS_DELETE, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_CLEAR, OnClear)
    ON_UPDATE_COMMAND_UI(ID_WKS_CLEAR, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_SORT, OnSort)
    ON_UPDATE_COMMAND_UI(ID_WKS_SORT, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_STATISTICS, OnStatistics)
    ON_UPDATE_COMMAND_UI(ID_WKS_STATISTICS, OnUpdateSheetCommand)
    ON_COMMAND(ID_WKS_TRANSFORM, OnTransform)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_WKS_PAGE_SETUP, OnPageSetup)
    ON_UPDATE_COMMAND_UI(ID_WKS_PAGE_SETUP, OnUpdateSheetCommand)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateSheetCommand)
    ON_UPDATE_COMMAND_UI(ID_WKS_TRANSFORM, OnUpdateSheetCommand)
END_MESSAGE_MAP()

namespace {

// Read anew on each call, since the pointer may be null; the command states below test it for that
// reason.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : NULL;
}

// Help contexts of the hit-test areas 9 to 17.
const UINT kAreaHelp[] = { 19270, 19271, 19272, 19273, 19274, 19275, 19276, 19278, 19277 };

} // namespace

HWND FocusedEditControl()
{
    HWND focus = ::GetFocus();
    char name[16] = "";
    // The whole class name must match, ignoring case, so a rich edit control does not count. A
    // name cut to 15 characters by the buffer still cannot equal "Edit".
    if (focus && ::GetClassNameA(focus, name, sizeof name) && lstrcmpiA(name, "Edit") == 0)
        return focus;
    return NULL;
}

CWksView::CWksView() : CCtrlView(WKS_GRID_CLASS, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS) {}

// Gives null both before a document is attached and when the document is of another class, so
// callers test the result.
CWksDoc* CWksView::GetWksDoc() const { return dynamic_cast<CWksDoc*>(m_pDocument); }

int CWksView::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base class attaches the document from the creation context, so this has to run before
    // GetWksDoc can return one.
    if (CCtrlView::OnCreate(lpcs) == -1)
        return -1;
    CWksDoc* doc = GetWksDoc();
    // The tests run left to right: the engine is called only once it is known to exist, and attach
    // only for a sheet that has a store. Returning -1 makes the window creation fail.
    if (!doc || !Engine() || !Engine()->storeOfWindow(doc->GetSheet()) || !Engine()->attach(doc->GetSheet(), m_hWnd))
        return -1;
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, (LONG_PTR)doc);
    return 0;
}

int CWksView::OnSheetNotify(int code, void* data)
{
    // The flag is copied from the notification, so a FALSE clears the document's modified state as
    // well. The notification still goes on to the default handling.
    if (code == WKSN_MODIFIED && data && GetWksDoc())
        GetWksDoc()->SetModifiedFlag(*(const BOOL*)data);
    return DefaultSheetNotification(m_hWnd, code, data);
}

UINT CWksView::HelpContextAt(POINT client)
{
    ::ClientToScreen(m_hWnd, &client);
    int area = Engine() ? Engine()->hitTest(m_hWnd, client.x, client.y) : 0;
    // The range test guards the table index: area 9 reads entry 0, 19270, and area 17 reads entry
    // 8, 19277. The last two entries are not in numeric order, so the table cannot be replaced by
    // adding an offset.
    return area >= WKS_HIT_CELLS && area <= WKS_HIT_HSCROLL ? kAreaHelp[area - WKS_HIT_CELLS] : 0;
}

LRESULT CWksView::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The casts to short keep the sign of the coordinates: a low word of 0xFFF6 is -10, not 65526.
    POINT p = { (short)LOWORD(lParam), (short)HIWORD(lParam) };
    return HelpContextAt(p);
}

void CWksView::OnEditUndo()
{
    // While a cell is being edited, undo takes back typing in the editor and leaves the sheet's
    // undo history alone. The beep tells the user that the engine had nothing it could undo.
    if (HWND edit = FocusedEditControl())
        ::SendMessageA(edit, EM_UNDO, 0, 0);
    else if (GetWksDoc() && !Engine()->undo(GetWksDoc()->GetSheet()))
        ::MessageBeep(MB_ICONEXCLAMATION);
}

void CWksView::OnEditRedo()
{
    // There is no edit control branch, as a plain edit control has no redo message;
    // OnUpdateEditRedo disables the command while one has the focus.
    if (GetWksDoc() && !Engine()->redo(GetWksDoc()->GetSheet()))
        ::MessageBeep(MB_ICONEXCLAMATION);
}

void CWksView::OnEditCopy()
{
    if (HWND edit = FocusedEditControl())
        ::SendMessageA(edit, WM_COPY, 0, 0);
    else if (Engine())
        CopySelectionToClipboard(m_hWnd);
}

void CWksView::OnEditCut()
{
    if (HWND edit = FocusedEditControl())
        ::SendMessageA(edit, WM_CUT, 0, 0);
    else if (Engine())
        CutSelectionToClipboard(m_hWnd);
}

void CWksView::OnEditPaste()
{
    if (HWND edit = FocusedEditControl())
        ::SendMessageA(edit, WM_PASTE, 0, 0);
    else if (Engine())
        PasteSheetFromClipboard(m_hWnd);
}

void CWksView::OnEditPasteSpecial() { PasteSpecialFromClipboard(m_hWnd, MainWindow()); }

void CWksView::OnRowHeight() { SetRowHeight(m_hWnd, MainWindow()); }

void CWksView::OnColumnWidth() { SetColumnWidth(m_hWnd, MainWindow()); }

void CWksView::OnCellFormat() { FormatCells(m_hWnd, MainWindow()); }

void CWksView::OnMergeFiles() { MergeFiles(m_hWnd, MainWindow()); }

void CWksView::OnInsert() { InsertCells(m_hWnd, MainWindow()); }

void CWksView::OnDelete() { DeleteCells(m_hWnd, MainWindow()); }

void CWksView::OnClear() { ClearSelection(m_hWnd); }

void CWksView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    if (HWND edit = FocusedEditControl()) {
        // The text is set here too, because the menu item may still carry the label of the last
        // sheet operation.
        pCmdUI->SetText("&Undo ");
        pCmdUI->Enable(::SendMessageA(edit, EM_CANUNDO, 0, 0) != 0);
        return;
    }
    // Starts empty, so without a document the item reads just "&Undo " and is disabled.
    char label[40] = "";
    BOOL can = GetWksDoc() && Engine()->undoLabel(GetWksDoc()->GetSheet(), label, sizeof label);
    pCmdUI->SetText((CString("&Undo ") + label));
    pCmdUI->Enable(can);
}

void CWksView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    if (FocusedEditControl()) {
        pCmdUI->SetText("&Redo ");
        pCmdUI->Enable(FALSE);
        return;
    }
    char label[40] = "";
    BOOL can = GetWksDoc() && Engine()->redoLabel(GetWksDoc()->GetSheet(), label, sizeof label);
    pCmdUI->SetText((CString("&Redo ") + label));
    pCmdUI->Enable(can);
}

// The cell editor's selection when it has the focus, else the grid's cells.
void CWksView::OnUpdateEditCopyCut(CCmdUI* pCmdUI)
{
    DWORD start = 0, end = 0;
    HWND edit = FocusedEditControl();
    if (!edit) {
        pCmdUI->Enable(Engine() != nullptr);
        return;
    }
    ::SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    // Equal ends mean a bare caret with nothing to copy: 3 and 3 disables the command, 3 and 7
    // enables it.
    pCmdUI->Enable(start != end);
}

void CWksView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    HWND edit = FocusedEditControl();
    if (!edit) {
        pCmdUI->Enable(IsPasteAvailable());
        return;
    }
    // An edit control takes only text, so the test is narrower than the grid's, and a read-only
    // one refuses pasting even when text is there.
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT) && !(::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY));
}

// Paste special works on the grid alone, so a focused editor disables it whatever the clipboard
// holds.
void CWksView::OnUpdateEditPasteSpecial(CCmdUI* pCmdUI) { pCmdUI->Enable(!FocusedEditControl() && IsPasteAvailable()); }

void CWksView::OnSort() { SortSelection(m_hWnd, MainWindow()); }

void CWksView::OnStatistics() { ComputeStatistics(m_hWnd, MainWindow()); }

void CWksView::OnTransform() { TransformCommand(m_hWnd); }

void CWksView::OnFilePrint()
{
    CWksDoc* doc = GetWksDoc();
    if (doc && Engine())
        PrintWorksheet(m_hWnd, AfxGetMainWnd()->GetSafeHwnd(), &doc->GetPageSetup());
}

void CWksView::OnPageSetup()
{
    CWksDoc* doc = GetWksDoc();
    if (!doc || !Engine())
        return;
    // The dialog works on a copy, so cancelling leaves the document's page setup as it was.
    WksPageSetup edited;
    if (!CopyPageSetup(edited, doc->GetPageSetup()))
        return;
    // SetPageSetup is reached only after the dialog is accepted. If either step fails, the copy's
    // handles are released here; after success they must not be, as the setup has been handed to
    // the document.
    if (!RunWorksheetPageSetup(AfxGetMainWnd()->GetSafeHwnd(), &edited) || !doc->SetPageSetup(edited))
        FreePageSetupHandles(edited);
}

// Keeps commands such as delete or sort from changing cells while the user is still typing in one.
void CWksView::OnUpdateSheetCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(Engine() != nullptr && !FocusedEditControl()); }
