// Sheet lookups and cell ranges.
#include "WksSheets.h"
#include "WksErrors.h"
#include "WksStartup.h"
#include "WksUnits.h"

#include <cctype>
#include <cstring>
#include <vector>
#include <algorithm>

namespace {

const WksFunctionTable* Engine() { return WksLibrary().engine; }

bool SameText(const char* a, const char* b)
{
    // The loop stops at the shorter string's end, and the last comparison then tells equal from
    // prefix: "ab" against "abc" compares 0 with 'c' and fails. The casts matter because tolower
    // is undefined for negative char values.
    for (; *a && *b; a++, b++)
        if (tolower((unsigned char)*a) != tolower((unsigned char)*b))
            return false;
    return *a == *b;
}

} // namespace

int GetAllSheets(HWND** array)
{
    *array = NULL;
    // The output is cleared before the first return because FindOpenSheet passes its array to
    // FreeSheetArray even when this call failed.
    const WksFunctionTable* e = Engine();
    HWND hidden = WksLibrary().hiddenSheet;
    if (!e || !hidden)
        return -1;
    // The first call, without an array, only asks for the count; the second one at the end fills
    // the array and supplies the returned number.
    int count = e->allSheets(hidden, NULL, 0);
    if (count <= 0)
        return 0;
    HWND* sheets = (HWND*)WksAlloc(count * sizeof(HWND));
    if (!sheets) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return -1;
    }
    *array = sheets;
    return e->allSheets(hidden, sheets, count);
}

void FreeSheetArray(HWND* array) { WksFree(array); }

HWND FindOpenSheet(LPCSTR path, LPCSTR sheetName)
{
    HWND* sheets;
    int count = GetAllSheets(&sheets);
    HWND found = NULL;
    // A count of -1 skips the loop, so the unchecked Engine() calls inside run only after
    // GetAllSheets has found an engine. The first match ends the search.
    for (int i = 0; i < count && !found; i++) {
        // Both buffers start empty for each sheet, so no text is carried over from the one before.
        // A NULL path is compared as "", which matches a sheet whose path is empty.
        char sheetPath[MAX_PATH] = "", name[256] = "";
        Engine()->getPath(sheets[i], sheetPath, sizeof sheetPath);
        if (!SameText(sheetPath, path ? path : ""))
            continue;
        if (sheetName && *sheetName) {
            Engine()->sheetName(sheets[i], name, sizeof name);
            if (!SameText(name, sheetName))
                continue;
        }
        found = sheets[i];
    }
    FreeSheetArray(sheets);
    return found;
}

BOOL GetSheetUsedRange(HWND sheet, int* firstRow, int* firstColumn, int* rows, int* columns)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // The engine gives inclusive ends, so rows 3 to 7 yield a count of 5. An absent engine is
    // treated like an empty sheet, and the result is TRUE either way.
    bool any = Engine() && Engine()->usedRange(sheet, &r1, &c1, &r2, &c2);
    *firstRow = any ? r1 : 0;
    *firstColumn = any ? c1 : 0;
    *rows = any ? r2 - r1 + 1 : 0;
    *columns = any ? c2 - c1 + 1 : 0;
    return TRUE;
}

BOOL GetUsedRect(HWND sheet, RECT* rect)
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (Engine() && Engine()->usedRange(sheet, &r1, &c1, &r2, &c2))
        SetRect(rect, c1, r1, c2 + 1, r2 + 1);
    else
        SetRectEmpty(rect);
    return TRUE;
}

int BlockKind(int row, int column)
{
    // The test for both must come first, because a whole sheet would also satisfy each of the
    // single tests below.
    if (row == -1 && column == -1)
        return 1;
    if (row == -1)
        return 2;
    if (column == -1)
        return 3;
    return 0;
}

BOOL GetSingleSelectionBlock(HWND sheet, int* r1, int* c1, int* r2, int* c2)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return FALSE;
    int count = e->selectedRanges(sheet);
    // With nothing selected the active cell stands in as a block of one cell, so callers need no
    // case of their own for it.
    if (count == 0) {
        int row, column;
        if (!e->getActiveCell(sheet, &row, &column))
            return ReportEngineError(sheet);
        *r1 = *r2 = row;
        *c1 = *c2 = column;
        return TRUE;
    }
    if (count > 1) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_WARNING, WKSMSG_MULTIPLE);
        return FALSE;
    }
    if (!e->range(sheet, 0, r1, c1, r2, c2))
        return ReportEngineError(sheet);
    return TRUE;
}

BOOL GetSelectionRect(HWND sheet, RECT* rect)
{
    int r1, c1, r2, c2;
    if (!GetSingleSelectionBlock(sheet, &r1, &c1, &r2, &c2))
        return FALSE;
    SetRect(rect, c1, r1, c2 + 1, r2 + 1);
    return TRUE;
}

BOOL ClipBlockToUsedRange(HWND sheet, int* r1, int* c1, int* r2, int* c2)
{
    if (!GetSingleSelectionBlock(sheet, r1, c1, r2, c2))
        return FALSE;
    int u1 = 0, v1 = 0, lastRow = 0, lastColumn = 0;
    // The result is not checked: the zeros set above serve as the extent when there is no used
    // range. Starts are not cut, so rows 20 to 25 on a sheet used up to row 9 come back as 20 to
    // 9; callers must test for such a reversed block, as SortSelection does.
    Engine()->usedRange(sheet, &u1, &v1, &lastRow, &lastColumn);
    if (*r1 < 0)
        *r1 = 0;
    if (*c1 < 0)
        *c1 = 0;
    if (*r2 > lastRow)
        *r2 = lastRow;
    if (*c2 > lastColumn)
        *c2 = lastColumn;
    return TRUE;
}

BOOL ExpandBlockToUsedRange(HWND sheet, int* r1, int* c1, int* r2, int* c2)
{
    // Unlike the clipping above, a block with ordinary starts returns unchanged even when it
    // reaches past the used range. The engine is not checked here, so it must be loaded before the
    // call.
    if (*r1 >= 0 && *c1 >= 0)
        return TRUE;
    int u1 = 0, v1 = 0, lastRow = 0, lastColumn = 0;
    if (!Engine()->usedRange(sheet, &u1, &v1, &lastRow, &lastColumn)) {
        int row, column;
        if (!Engine()->getActiveCell(sheet, &row, &column))
            return ReportEngineError(sheet);
        *r1 = *r2 = row;
        *c1 = *c2 = column;
        return TRUE;
    }
    // Rows and columns are tested separately: whole columns get only their rows filled in, while a
    // whole sheet gets both.
    if (*r1 < 0) {
        *r1 = 0;
        *r2 = lastRow;
    }
    if (*c1 < 0) {
        *c1 = 0;
        *c2 = lastColumn;
    }
    return TRUE;
}

BOOL IsTextRange(HWND sheet, int row, int c1, int c2)
{
    for (int c = c1; c <= c2; c++)
        if (Engine()->cellKind(sheet, row, c) != WKS_TEXT)
            return FALSE;
    return TRUE;
}

LPSTR GetCellText(HWND sheet, int row, int column, LPSTR* buffer, int* size, int* kind)
{
    const WksFunctionTable* e = Engine();
    *kind = e->cellKind(sheet, row, column);
    if (*kind < 0) {
        ReportEngineError(sheet);
        return NULL;
    }
    // Text needs one byte more than its length for the terminator, and other kinds get a fixed
    // 512. A size of -1 from the engine makes need 0, which the next test catches.
    int need = *kind == WKS_TEXT ? e->contentSize(sheet, row, column) + 1 : 512;
    if (need <= 0) {
        ReportEngineError(sheet);
        return NULL;
    }
    if (!*buffer || *size < need) {
        // The buffer and its size carry over between calls, so reading many cells reallocates only
        // for a longer text. The caller's pointer changes only on success and stays the caller's
        // to free. The returned text is this same buffer, so the next call overwrites it.
        LPSTR grown = (LPSTR)WksRealloc(*buffer, need);
        if (!grown) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
            return NULL;
        }
        *buffer = grown;
        *size = need;
    }
    if (*kind == WKS_TEXT) {
        if (e->cellContent(sheet, row, column, *buffer, *size) < 0) {
            ReportEngineError(sheet);
            return NULL;
        }
    } else if (e->formattedText(sheet, row, column, *buffer, *size) < 0) {
        ReportEngineError(sheet);
        return NULL;
    }
    return *buffer;
}

int SendChangedBlockNotice(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // The inclusive ends become exclusive ones. The rectangle is a local, so a receiver must not
    // keep the pointer after the call.
    RECT block = { firstColumn, firstRow, lastColumn + 1, lastRow + 1 };
    return SendSheetNotification(sheet, WKSN_CELLS_CHANGED, &block);
}

BOOL SetUndoLabel(HWND sheet, UINT stringId)
{
    char label[64];
    if (!LoadLibraryString(stringId, label, sizeof label))
        strcpy(label, "Changes");
    // A command begun here has to be closed with the engine's endCommand, as both sort functions
    // do.
    return Engine()->beginCommand(sheet, label);
}

BOOL ScrollCellToTopLeft(HWND sheet, int row, int column)
{
    const WksFunctionTable* e = Engine();
    int top, left;
    if (!e->topLeftCell(sheet, &top, &left))
        return ReportEngineError(sheet);
    // Lines up or left first when the cell lies above or left of the view; then down and right.
    for (int guard = 0; guard < 2 * (WKS_LAST_ROW + 1); guard++) {
        // SB_LINEUP is 0 and SB_LINEDOWN is 1, which leaves -1 free to mean that the row is
        // already in place.
        int code = top > row ? SB_LINEUP : top < row ? SB_LINEDOWN : -1;
        if (code < 0)
            break;
        SendMessageA(sheet, WM_VSCROLL, code, 0);
        int before = top;
        e->topLeftCell(sheet, &top, &left);
        // A top row that did not move means the view can scroll no further, so the loop gives up
        // at once instead of running to its guard.
        if (top == before)
            return FALSE;
    }
    for (int guard = 0; guard < 2 * (WKS_LAST_COLUMN + 1); guard++) {
        int code = left > column ? SB_LINEUP : left < column ? SB_LINEDOWN : -1;
        if (code < 0)
            break;
        SendMessageA(sheet, WM_HSCROLL, code, 0);
        int before = left;
        e->topLeftCell(sheet, &top, &left);
        if (left == before)
            return FALSE;
    }
    // Both are compared again because the column loop refreshes top as well, and because either
    // loop may have ended on its guard.
    return top == row && left == column;
}

std::string ColumnLabel(HWND sheet, int labelRow, int column, int limit)
{
    const WksFunctionTable* e = Engine();
    if (labelRow >= 0) {
        // A limit of 64 gives 65 bytes, with room for the terminator. Without a limit the buffer
        // is never below 512, since a formatted number can be longer than its content and
        // contentSize may report a failure as a negative value.
        int size = limit > 0 ? limit + 1 : std::max(e->contentSize(sheet, labelRow, column) + 1, 512);
        std::vector<char> text(size, 0);
        if (e->formattedText(sheet, labelRow, column, text.data(), size) > 0 && text[0])
            return text.data();
    }
    char letters[8];
    ColumnToLetters(column, letters);
    return std::string("Column ") + letters;
}
