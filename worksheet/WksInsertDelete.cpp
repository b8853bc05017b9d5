// The Insert and Delete commands and their mode dialogs.
#include "WksInsertDelete.h"

#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksSheets.h"
#include "libs/zvlibw/zvlibw.h"

#include <algorithm>

namespace {

// Inserts or deletes cells, rows or columns at a block and tells the sheet's listeners what
// changed. InsertCells and DeleteCells share ShiftCommand, which sets the undo label, takes the
// mode from the selection or the dialog, calls ShiftBlock and ends the command. InsertBlock and
// DeleteBlock enter at ShiftBlock, so their caller looks after the undo command. Blocks arrive as
// rectangles with exclusive right and bottom edges, while the engine takes inclusive last rows and
// columns.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Lives on AskShiftMode's stack while the dialog runs. The mode carries the preset in and the
// choice out; the template id doubles as the help context.
struct ModeDialog {
    UINT templateId;
    int mode;
};

// The buttons are not in mode order: 101 stands for mode 2 and 102 for mode 1. kModes in ModeProc
// is the inverse, so the two must change together; an unknown mode checks 101.
int RadioOfMode(int mode) { return mode == 1 ? 102 : mode == 3 ? 103 : mode == 4 ? 104 : 101; }

INT_PTR CALLBACK ModeProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // Null for messages that arrive before WM_INITDIALOG has stored the pointer, hence the test in
    // the last line.
    ModeDialog* d = (ModeDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        d = (ModeDialog*)lp;
        PositionChildWindow(dialog, GetParent(dialog));
        CheckRadioButton(dialog, 101, 104, RadioOfMode(d->mode));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            static const int kModes[] = { 2, 1, 3, 4 };
            int checked = FirstCheckedButton(dialog, 101, 104);
            if (checked < 0) {
                WKS_HERE();
                ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
                d->mode = 2;
            } else {
                d->mode = kModes[checked - 101];
            }
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, d ? d->templateId : 0);
}

// The notice's block: the used extent limited to the changed rows or columns.
void SendShiftNotice(HWND sheet, const RECT& block, int mode, int u1, int v1, int u2, int v2, bool inserted)
{
    // Example: inserting with mode 1 at rows 2 to 4, columns 1 to 3, in a sheet used to row 9 and
    // column 5 reports rows 2 to 12, columns 1 to 3. A deletion keeps row 9 as the last, so the
    // rows emptied at the end are included.
    int r1 = block.top, c1 = block.left, r2 = block.bottom - 1, c2 = block.right - 1;
    int firstRow = u1, firstColumn = v1, lastRow = u2, lastColumn = v2;
    if (mode == WKS_SHIFT_VERTICAL) {
        firstColumn = std::max(c1, v1);
        lastColumn = std::min(c2, v2);
    } else if (mode == WKS_SHIFT_HORIZONTAL) {
        firstRow = std::max(r1, u1);
        lastRow = std::min(r2, u2);
    }
    if (mode == WKS_SHIFT_VERTICAL || mode == WKS_SHIFT_ROWS) {
        firstRow = r1;
        if (inserted)
            lastRow += r2 - r1 + 1;
    } else {
        firstColumn = c1;
        if (inserted)
            lastColumn += c2 - c1 + 1;
    }
    SendChangedBlockNotice(sheet, firstRow, firstColumn, lastRow, lastColumn);
}

BOOL ShiftBlock(HWND sheet, const RECT& block, int mode, bool insert)
{
    const WksFunctionTable* e = Engine();
    if (!e || mode < 1 || mode > 4)
        return FALSE;
    int u1, v1, u2, v2;
    // Measured before the engine shifts anything, because SendShiftNotice works from the old
    // extent.
    if (!e->usedRange(sheet, &u1, &v1, &u2, &v2))
        return TRUE;
    int r1 = block.top, c1 = block.left, r2 = block.bottom - 1, c2 = block.right - 1;
    int ok;
    switch (mode) {
    case WKS_SHIFT_VERTICAL:
        ok = insert ? e->insertCells(sheet, r1, c1, r2, c2, WKS_INSERT_SHIFT_DOWN)
                    : e->removeCells(sheet, r1, c1, r2, c2, WKS_REMOVE_SHIFT_UP);
        break;
    case WKS_SHIFT_HORIZONTAL:
        ok = insert ? e->insertCells(sheet, r1, c1, r2, c2, WKS_INSERT_SHIFT_RIGHT)
                    : e->removeCells(sheet, r1, c1, r2, c2, WKS_REMOVE_SHIFT_LEFT);
        break;
    case WKS_SHIFT_ROWS:
        ok = insert ? e->insertRows(sheet, r1, r2) : e->deleteRows(sheet, r1, r2);
        break;
    default:
        ok = insert ? e->insertColumns(sheet, c1, c2) : e->deleteColumns(sheet, c1, c2);
        break;
    }
    if (!ok)
        ReportEngineError(sheet);
    SendShiftNotice(sheet, block, mode, u1, v1, u2, v2, insert);
    return ok != 0;
}

BOOL ShiftCommand(HWND sheet, HWND owner, bool insert)
{
    const WksFunctionTable* e = Engine();
    // A refused label returns without endCommand; from here on each path reaches it.
    if (!e || !SetUndoLabel(sheet, insert ? 19215 : 19214))
        return FALSE;
    RECT block;
    BOOL ok = GetSelectionRect(sheet, &block);
    int mode = 0;
    if (ok) {
        // Kinds 1 to 3 settle the mode without a dialog, and the edges set to 0 make the block
        // begin at the first row or column. Kind 1 resets both and is handled as whole columns.
        switch (BlockKind(block.top, block.left)) {
        case 1:
            block.left = block.top = 0;
            mode = WKS_SHIFT_COLUMNS;
            break;
        case 2:
            block.top = 0;
            mode = WKS_SHIFT_COLUMNS;
            break;
        case 3:
            block.left = 0;
            mode = WKS_SHIFT_ROWS;
            break;
        default:
            mode = AskShiftMode(owner, insert ? WKS_INSERT_DIALOG : WKS_DELETE_DIALOG, WKS_SHIFT_HORIZONTAL);
            // A cancelled dialog gives mode 0, which skips the shift and ends the command with
            // FALSE.
            ok = mode != 0;
            break;
        }
    }
    if (ok)
        ok = ShiftBlock(sheet, block, mode, insert);
    e->endCommand(sheet, ok);
    return ok;
}

} // namespace

int AskShiftMode(HWND owner, UINT templateId, int mode)
{
    ModeDialog d = { templateId, mode };
    return LibraryDialogBox(owner, templateId, ModeProc, (LPARAM)&d) == IDOK ? d.mode : 0;
}

BOOL InsertBlock(HWND sheet, const RECT& block, int mode) { return ShiftBlock(sheet, block, mode, true); }

BOOL DeleteBlock(HWND sheet, const RECT& block, int mode) { return ShiftBlock(sheet, block, mode, false); }

BOOL InsertCells(HWND sheet, HWND owner) { return ShiftCommand(sheet, owner, true); }

BOOL DeleteCells(HWND sheet, HWND owner) { return ShiftCommand(sheet, owner, false); }
