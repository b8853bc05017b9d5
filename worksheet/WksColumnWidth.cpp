// The Column Width and Row Height commands and their dialog.
#include "WksColumnWidth.h"

#include "WksClock.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksProgress.h"
#include "WksSelectionRegion.h"
#include "WksSheets.h"
#include "WksUnits.h"
#include "libs/zvlibw/zvlibw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Columns or rows, with the engine's calls for that direction.
struct Axis {
    bool rows;
    // A size the engine does not write stays 0, and callers can't tell that from a real size of 0.
    int Size(HWND sheet, int index) const
    {
        int twips = 0;
        if (rows)
            Engine()->getRowHeight(sheet, index, &twips);
        else
            Engine()->getColumnWidth(sheet, index, &twips);
        return twips;
    }
    int Default(HWND sheet) const
    {
        int twips = 0;
        if (rows)
            Engine()->getDefaultRowHeight(sheet, &twips);
        else
            Engine()->getDefaultColumnWidth(sheet, &twips);
        return twips;
    }
    BOOL Set(HWND sheet, int index, int twips) const
    {
        return rows ? Engine()->setRowHeight(sheet, index, twips) : Engine()->setColumnWidth(sheet, index, twips);
    }
    BOOL SetDefault(HWND sheet, int twips) const
    {
        return rows ? Engine()->setDefaultRowHeight(sheet, twips) : Engine()->setDefaultColumnWidth(sheet, twips);
    }
    // A rectangle's first and end (exclusive) index in this direction.
    LONG First(const RECT& r) const { return rows ? r.top : r.left; }
    LONG End(const RECT& r) const { return rows ? r.bottom : r.right; }
};

// Takes the size at the region's first index as the reference and compares the used indexes with
// it; a single different one ends the search with -1. Indexes outside the used rectangle are not
// read but count as having the default size. A negative first index stands for the whole direction
// and makes the default itself the reference.
int CommonSize(HWND sheet, const RGNDATA* region, const Axis& axis)
{
    const RECT& bound = region->rdh.rcBound;
    int reference = axis.First(bound) < 0 ? axis.Default(sheet) : axis.Size(sheet, axis.First(bound));
    RECT used;
    GetUsedRect(sheet, &used);
    // On an empty sheet nothing is compared and the reference stands for the whole region.
    if (IsRectEmpty(&used))
        return reference;
    DWORD start = WksTickCount();
    LONG usedFirst = axis.First(used), usedEnd = axis.End(used);
    // With used columns 0 to 4 (usedEnd 5), a region of columns 3 to 9 and a reference of 1200
    // against a default of 960, columns 5 to 9 count as 960, so the answer is -1 before any loop.
    if ((axis.First(bound) < usedFirst || axis.End(bound) > usedEnd) && reference != axis.Default(sheet))
        return -1;
    const RECT* rects = (const RECT*)region->Buffer;
    long compared = 0;
    for (DWORD i = 0; i < region->rdh.nCount; i++) {
        // Clipped to the used indexes; a rectangle wholly outside them gives first >= end and the
        // inner loop does not run.
        LONG first = std::max(axis.First(rects[i]), usedFirst), end = std::min(axis.End(rects[i]), usedEnd);
        for (LONG index = first; index < end; index++) {
            if (axis.Size(sheet, index) != reference)
                return -1;
            // The clock is read at every 200th comparison only, to keep the loop cheap. Past 1000
            // ms the search gives up with the same -1 as for mixed sizes. The unsigned difference
            // stays right when the tick count wraps.
            if (++compared % 200 == 0 && WksTickCount() - start > 1000)
                return -1;
        }
    }
    return reference;
}

// Sets the size index by index. A failure or a cancelled progress returns in the middle with the
// earlier indexes already changed, so the caller has to pass the result on to endCommand, as
// SizeCommand does.
BOOL ApplySize(HWND sheet, const RGNDATA* region, int twips, const Axis& axis)
{
    if (!Engine() || !region)
        return FALSE;
    CSheetRedrawLock lock(sheet);
    // One call changes the sheet's default instead of a loop over the indexes, which could not
    // start at a negative one anyway.
    if (axis.First(region->rdh.rcBound) < 0 && region->rdh.nCount)
        return axis.SetDefault(sheet, twips) || ReportEngineError(sheet);
    const RECT* rects = (const RECT*)region->Buffer;
    // Must count exactly what the loop below steps through: rectangles of rows 2 to 4 and 8 to 9
    // give 3 + 2 = 5 calls of Step.
    long total = 0;
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        total += axis.End(rects[i]) - axis.First(rects[i]);
    CWksProgress progress(sheet, axis.rows ? 19236 : 19237);
    if (!progress.Start(total, 75))
        return FALSE;
    for (DWORD i = 0; i < region->rdh.nCount; i++)
        for (LONG index = axis.First(rects[i]); index < axis.End(rects[i]); index++) {
            if (!axis.Set(sheet, index, twips))
                return ReportEngineError(sheet);
            // Asked after Set, so the index at which the user cancels has its new size already.
            if (!progress.Step())
                return FALSE;
        }
    return TRUE;
}

// Handed to SizeProc by address. The field shown carries the starting value in and, after OK, the
// accepted value out: characters for columns, points for rows.
struct SizeDialog {
    double shown;   // -1 when the selection has no common size
    UINT flags;     // 1 row height
};

INT_PTR CALLBACK SizeProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // NULL until WM_INITDIALOG has stored the pointer, hence the test in the next line for
    // messages that come earlier.
    SizeDialog* d = (SizeDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
    UINT help = d && (d->flags & 1) ? WKS_ROW_HEIGHT_HELP : WKS_SIZE_DIALOG;
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        d = (SizeDialog*)lp;
        PositionChildWindow(dialog, GetParent(dialog));
        if (d->flags & 1) {
            SetWindowTextA(dialog, "Row Height");
            SetDlgItemTextA(dialog, IDC_SIZE_LABEL, "&Row Height");
        }
        // Stays empty for a selection of mixed sizes, so the user has to type a value before OK is
        // accepted.
        char text[40] = "";
        if (d->shown >= 0)
            snprintf(text, sizeof text, "%.2f", d->shown);
        SetDlgItemTextA(dialog, IDC_SIZE_VALUE, text);
        HWND edit = GetDlgItem(dialog, IDC_SIZE_VALUE);
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        // FALSE because the focus was set here; TRUE would let the dialog manager move it to its
        // own choice.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            double value;
            // Both ends are allowed: 0 and 256 pass, 256.5 is reported on the field and the dialog
            // stays open with shown unchanged.
            if (ValidateDlgItemDouble(dialog, IDC_SIZE_VALUE, &value, 3, 0, 256)) {
                d->shown = value;
                EndDialog(dialog, IDOK);
            }
            return TRUE;
        }
        break;
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, help);
}

// Once SetUndoLabel has succeeded there is a single way out, through endCommand, so a cancelled
// dialog or a failed region also closes the command, with ok false.
BOOL SizeCommand(HWND sheet, HWND owner, bool rows)
{
    const WksFunctionTable* e = Engine();
    if (!e || !SetUndoLabel(sheet, rows ? 19211 : 19210))
        return FALSE;
    CSelectionRegion region(sheet, WKS_REGION_ACTIVE_CELL | (rows ? WKS_REGION_ROWS : WKS_REGION_COLUMNS));
    BOOL ok = region.GetData() != NULL;
    if (ok) {
        int twips = rows ? AskRowHeight(sheet, owner, region.GetData()) : AskColumnWidth(sheet, owner, region.GetData());
        // Cancel is -1, while 0 is a size the dialog accepts, so the test is >= 0.
        ok = twips >= 0 && (rows ? ApplyRowHeight(sheet, region.GetData(), twips)
                                 : ApplyColumnWidth(sheet, region.GetData(), twips));
    }
    e->endCommand(sheet, ok);
    return ok;
}

} // namespace

int CommonColumnWidth(HWND sheet, const RGNDATA* region) { return CommonSize(sheet, region, Axis{ false }); }

int CommonRowHeight(HWND sheet, const RGNDATA* region) { return CommonSize(sheet, region, Axis{ true }); }

int AskColumnWidth(HWND sheet, HWND owner, const RGNDATA* region)
{
    int common = CommonColumnWidth(sheet, region);
    SizeDialog d = { common >= 0 ? TwipsToCharacters(common) : -1.0, 0 };
    if (LibraryDialogBox(owner, WKS_SIZE_DIALOG, SizeProc, (LPARAM)&d) != IDOK)
        return -1;
    return CharactersToTwips(d.shown);
}

// A twip is a twentieth of a point: 300 twips are shown as 15.00 and come back as floor(300.5) =
// 300. A typed 12.76 gives 255.2 and is stored as 255 twips.
int AskRowHeight(HWND sheet, HWND owner, const RGNDATA* region)
{
    int common = CommonRowHeight(sheet, region);
    SizeDialog d = { common >= 0 ? common * 0.05 : -1.0, 1 };
    if (LibraryDialogBox(owner, WKS_SIZE_DIALOG, SizeProc, (LPARAM)&d) != IDOK)
        return -1;
    return (int)std::floor(d.shown * 20 + 0.5);
}

BOOL ApplyColumnWidth(HWND sheet, const RGNDATA* region, int twips) { return ApplySize(sheet, region, twips, Axis{ false }); }

BOOL ApplyRowHeight(HWND sheet, const RGNDATA* region, int twips) { return ApplySize(sheet, region, twips, Axis{ true }); }

BOOL SetColumnWidth(HWND sheet, HWND owner) { return SizeCommand(sheet, owner, false); }

BOOL SetRowHeight(HWND sheet, HWND owner) { return SizeCommand(sheet, owner, true); }
