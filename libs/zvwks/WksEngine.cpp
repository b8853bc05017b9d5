// The engine's start-up and its table of functions: each slot checks its sheet and arguments,
// then works on the grid window's sheet data.
#include "WksFiles.h"
#include "WksGrid.h"
#include "WksPrint.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool g_started;
// A copy of the host's record, taken by wksInitialize; Notify calls back through it.
WksEngineRecord g_record;

// Declares grid and data in the calling function and clears the sheet's last error, so it must
// come before any code that sets one. It returns 0 when the window has no grid. Functions that
// answer failure with -1, or must leave the last error alone, look up the grid themselves.
#define GRID_OR_FAIL(window)              \
    WksGrid* grid = WksGridOf(window);    \
    if (!grid)                            \
        return 0;                         \
    WksSheetData& data = *grid->data;     \
    data.lastError = WKSERR_NONE

// Runs an editing call; out of memory becomes engine error 2.
template <class F>
int Guard(WksSheetData& data, F f)
{
    try {
        // The bool of the editing call becomes the 1 or 0 that the table's callers expect.
        return f() ? 1 : 0;
    } catch (const std::bad_alloc&) {
        data.lastError = WKSERR_MEMORY;
        return 0;
    }
}

// Cuts the text to the buffer and always terminates it: "Sheet" into 4 bytes gives "She" and
// returns 3. The result counts the bytes copied without the NUL, and a null or zero-sized buffer
// is left alone.
int CopyText(const std::string& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    size_t n = std::min(text.size(), (size_t)size - 1);
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return (int)n;
}

void Terminate(int) { g_started = false; }

// The pointer identifies the sheet: windows attached to the same sheet return the same one. It
// conveys no ownership and does not keep the sheet alive.
void* StoreOfWindow(HWND window)
{
    WksGrid* g = WksGridOf(window);
    return g ? g->data.get() : nullptr;
}

// Must not use GRID_OR_FAIL, which would clear the very error being asked for. A window without a
// grid reports a bad argument, as there is no sheet to hold an error.
int LastError(HWND sheet)
{
    WksGrid* g = WksGridOf(sheet);
    return g ? g->data->lastError : WKSERR_ARGUMENT;
}

int SetModified(HWND sheet, BOOL modified)
{
    GRID_OR_FAIL(sheet);
    data.SetModified(modified != FALSE);
    return 1;
}

// Takes screen coordinates and returns 0 for a point outside the window. Inside the client area
// the grid's own hit test decides.
int HitTest(HWND window, int x, int y)
{
    WksGrid* g = WksGridOf(window);
    if (!g)
        return 0;
    POINT p = { x, y };
    RECT wr;
    GetWindowRect(window, &wr);
    if (!PtInRect(&wr, p))
        return 0;
    POINT client = p;
    ScreenToClient(window, &client);
    RECT cr;
    GetClientRect(window, &cr);
    // A point in the window but not in the client area can be on a scroll bar: right of the client
    // area is the vertical one, below it the horizontal one. The corner where both conditions meet
    // gives 0.
    if (!PtInRect(&cr, client)) {
        // Outside the client area: the scroll bars.
        if (client.x >= cr.right && client.y < cr.bottom)
            return WKS_HIT_VSCROLL;
        if (client.y >= cr.bottom && client.x < cr.right)
            return WKS_HIT_HSCROLL;
        return 0;
    }
    return WksHitTest(*g, client);
}

// Lists each sheet once, by the first of its windows, however many windows show it. Any grid
// window will do as the first argument; it only proves that the caller holds one.
int AllSheets(HWND window, HWND* array, int capacity)
{
    if (!WksGridOf(window))
        return 0;
    std::vector<WksSheetData*> seen;
    int n = 0;
    for (WksGrid* g : WksAllGrids()) {
        // Grids on the same sheet share one data object, so its address tells whether the sheet
        // was counted.
        if (std::find(seen.begin(), seen.end(), g->data.get()) != seen.end())
            continue;
        seen.push_back(g->data.get());
        // Counting goes on past the capacity, so that a null array gives the full number of
        // sheets.
        if (array && n < capacity)
            array[n] = g->data->windows.front();
        n++;
    }
    // With an array the result is the number of entries filled, without one the number needed.
    return array ? std::min(n, capacity) : n;
}

int WindowsOfSheet(HWND sheet, HWND* array, int capacity)
{
    GRID_OR_FAIL(sheet);
    int n = (int)data.windows.size();
    // A null array asks for the count, so the caller can size its buffer for a second call.
    if (!array)
        return n;
    for (int i = 0; i < n && i < capacity; i++)
        array[i] = data.windows[i];
    return std::min(n, capacity);
}

// Makes the second window show the first one's sheet; afterwards both share the same data object,
// and an edit through either reaches it.
int Attach(HWND sheet, HWND window)
{
    GRID_OR_FAIL(sheet);
    WksGrid* target = WksGridOf(window);
    // The bad window has no sheet to record the error on, so it goes to the source sheet.
    if (!target) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    WksAttachGrid(*target, grid->data);
    return 1;
}

// Returns the kind of the cell, so failure has to be -1 and the macro's 0 will not do. The last
// error is set on failure but not cleared on success.
int CellContent(HWND sheet, int row, int column, void* buffer, int size)
{
    WksGrid* g = WksGridOf(sheet);
    if (!g)
        return -1;
    WksSheetData& data = *g->data;
    if (!WksSheetData::ValidCell(row, column)) {
        data.lastError = WKSERR_LIMITS;
        return -1;
    }
    const WksCellEntry* e = data.cells.Find(row, column);
    // An empty cell is not an error, and a buffer is optional for it. If there is one, it becomes
    // an empty string.
    if (!e) {
        if (buffer && size > 0)
            *(char*)buffer = 0;
        return WKS_EMPTY;
    }
    if (e->kind == WKS_NUMBER) {
        // A number must fit whole, while text further down is cut to the buffer.
        if (!buffer || size < (int)sizeof(double)) {
            data.lastError = WKSERR_ARGUMENT;
            return -1;
        }
        // Copied bytewise, so the caller's buffer need not be aligned for a double.
        memcpy(buffer, &e->number, sizeof(double));
        return WKS_NUMBER;
    }
    if (!buffer || size <= 0) {
        data.lastError = WKSERR_ARGUMENT;
        return -1;
    }
    CopyText(data.cells.TextOf(*e), (char*)buffer, size);
    return WKS_TEXT;
}

// The kind decides how value is read: as a pointer to a double or to a NUL-terminated string. For
// WKS_EMPTY value is ignored and the default WksValue is set.
int SetContent(HWND sheet, int row, int column, const void* value, int kind)
{
    GRID_OR_FAIL(sheet);
    WksValue v;
    // A null value with the number or text kind matches neither branch and ends up as a bad
    // argument.
    if (kind == WKS_NUMBER && value)
        v = WksValue::Number(*(const double*)value);
    else if (kind == WKS_TEXT && value)
        v = WksValue::Text((const char*)value);
    else if (kind != WKS_EMPTY) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    return Guard(data, [&] { return data.SetValue(row, column, v); });
}

// Gives -1 for a bad window or position and leaves the last error untouched.
int CellKind(HWND sheet, int row, int column)
{
    WksGrid* g = WksGridOf(sheet);
    if (!g || !WksSheetData::ValidCell(row, column))
        return -1;
    return g->data->cells.Kind(row, column);
}

// For text this is the length without the NUL, so a buffer for CellContent needs one byte more. A
// number always takes the size of a double, however it is displayed; an empty cell gives 0.
int ContentSize(HWND sheet, int row, int column)
{
    WksGrid* g = WksGridOf(sheet);
    if (!g || !WksSheetData::ValidCell(row, column))
        return -1;
    const WksCellEntry* e = g->data->cells.Find(row, column);
    if (!e)
        return 0;
    return e->kind == WKS_NUMBER ? (int)sizeof(double) : (int)g->data->cells.TextOf(*e).size();
}

// Returns the number of characters copied, which is less than the full text when the buffer is
// short, or -1 for a bad window or position.
int FormattedText(HWND sheet, int row, int column, char* buffer, int size)
{
    WksGrid* g = WksGridOf(sheet);
    if (!g || !WksSheetData::ValidCell(row, column))
        return -1;
    // A text cell's text as it is stored, without a copy between: linked objects look up their
    // PIDs this way, one after the other.
    const WksCellEntry* e = g->data->cells.Find(row, column);
    if (e && e->kind == WKS_TEXT)
        return CopyText(g->data->cells.TextOf(*e), buffer, size);
    // Numbers and empty cells take this path, where the sheet data builds the text.
    return CopyText(g->data->FormattedText(row, column), buffer, size);
}

int GetCellFormat(HWND sheet, int row, int column, WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    if (!format || !WksSheetData::ValidCell(row, column)) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    *format = data.EffectiveFormat(row, column);
    return 1;
}

// A null format is passed on to the sheet data, unlike in SetSheetFormat, which refuses it.
int SetCellFormat(HWND sheet, int row, int column, const WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetCellFormat(row, column, format); });
}

int FormatLevel(HWND sheet, int row, int column)
{
    WksGrid* g = WksGridOf(sheet);
    if (!g || !WksSheetData::ValidCell(row, column))
        return -1;
    int level;
    // Only the level that comes back through the last argument is wanted; the format itself is
    // dropped.
    g->data->EffectiveFormat(row, column, &level);
    return level;
}

// Shared by the row and column getters. Without an entry of its own the row or column reports the
// fallback, here the sheet's format, and the result is still 1. Whether there is an entry is told
// by HasRowFormat and HasColumnFormat.
template <class Map, class Key>
int GetFromMap(WksSheetData& data, const Map& map, Key key, const WksCellFormat& fallback, WksCellFormat* out)
{
    if (!out) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    auto it = map.find(key);
    *out = it != map.end() ? it->second : fallback;
    return 1;
}

int GetRowFormat(HWND sheet, int row, WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    return GetFromMap(data, data.layout.rowFormats, row, data.layout.sheetFormat, format);
}
int SetRowFormat(HWND sheet, int row, const WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetRowFormat(row, format); });
}
// Looks for an entry in the map rather than comparing formats, so a row whose own format equals
// the sheet's still counts.
int HasRowFormat(HWND sheet, int row)
{
    GRID_OR_FAIL(sheet);
    return data.layout.rowFormats.count(row) ? 1 : 0;
}
int GetColumnFormat(HWND sheet, int column, WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    return GetFromMap(data, data.layout.columnFormats, column, data.layout.sheetFormat, format);
}
int SetColumnFormat(HWND sheet, int column, const WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetColumnFormat(column, format); });
}
int HasColumnFormat(HWND sheet, int column)
{
    GRID_OR_FAIL(sheet);
    return data.layout.columnFormats.count(column) ? 1 : 0;
}
int GetSheetFormat(HWND sheet, WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    if (!format)
        return 0;
    *format = data.layout.sheetFormat;
    return 1;
}
int SetSheetFormat(HWND sheet, const WksCellFormat* format)
{
    GRID_OR_FAIL(sheet);
    if (!format)
        return 0;
    return Guard(data, [&] { return data.SetSheetFormat(*format); });
}
// Widths and heights are in twips, 1440 to the inch. The result does not show whether the column
// has a width of its own; HasColumnWidth does.
int GetColumnWidth(HWND sheet, int column, int* twips)
{
    GRID_OR_FAIL(sheet);
    if (!twips)
        return 0;
    *twips = data.layout.ColumnWidth(column);
    return 1;
}
int SetColumnWidth(HWND sheet, int column, int twips)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetColumnWidth(column, twips); });
}
int HasColumnWidth(HWND sheet, int column)
{
    GRID_OR_FAIL(sheet);
    return data.layout.columnWidths.count(column) ? 1 : 0;
}
int GetRowHeight(HWND sheet, int row, int* twips)
{
    GRID_OR_FAIL(sheet);
    if (!twips)
        return 0;
    *twips = data.layout.RowHeight(row);
    return 1;
}
// Like the other setters, this goes through Guard, so running out of memory becomes a last error
// instead of an exception leaving the engine.
int SetRowHeight(HWND sheet, int row, int twips)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetRowHeight(row, twips); });
}
int HasRowHeight(HWND sheet, int row)
{
    GRID_OR_FAIL(sheet);
    return data.layout.rowHeights.count(row) ? 1 : 0;
}
int GetDefaultColumnWidth(HWND sheet, int* twips)
{
    GRID_OR_FAIL(sheet);
    if (!twips)
        return 0;
    *twips = data.layout.defaultColumnWidth;
    return 1;
}
int SetDefaultColumnWidth(HWND sheet, int twips)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetDefaultColumnWidth(twips); });
}
int GetDefaultRowHeight(HWND sheet, int* twips)
{
    GRID_OR_FAIL(sheet);
    if (!twips)
        return 0;
    *twips = data.layout.defaultRowHeight;
    return 1;
}
int SetDefaultRowHeight(HWND sheet, int twips)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.SetDefaultRowHeight(twips); });
}

int ColumnExtent(HWND sheet, int column, int* first, int* last)
{
    GRID_OR_FAIL(sheet);
    int f, l;
    // The results are copied out even when the column holds nothing, so the store has to set both
    // in that case too.
    bool any = data.cells.ColumnExtent(column, f, l);
    if (first)
        *first = f;
    if (last)
        *last = l;
    return any ? 1 : 0;
}

// Reads the store's counter without clearing the last error. A window without a grid gives 0.
uint64_t ColumnVersion(HWND sheet, int column)
{
    WksGrid* g = WksGridOf(sheet);
    return g ? g->data->cells.ColumnVersion(column) : 0;
}

// Corners come back in the order top, left, bottom, right, and any pointer may be null. The result
// tells whether the sheet has cells at all.
int UsedRange(HWND sheet, int* r1, int* c1, int* r2, int* c2)
{
    GRID_OR_FAIL(sheet);
    int a, b, c, d;
    bool any = data.cells.UsedRange(a, b, c, d);
    if (r1) *r1 = a;
    if (c1) *c1 = b;
    if (r2) *r2 = c;
    if (c2) *c2 = d;
    return any ? 1 : 0;
}

int ReorderRows(HWND sheet, int r1, int c1, int r2, int c2, const int32_t* order)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.ReorderRows(r1, c1, r2, c2, order); });
}

// Opens a command that EndCommand has to close. A null label becomes an empty one.
int BeginCommand(HWND sheet, const char* label)
{
    GRID_OR_FAIL(sheet);
    data.BeginCommand(label ? label : "");
    return 1;
}

int EndCommand(HWND sheet, int result)
{
    GRID_OR_FAIL(sheet);
    // Ending a command that was never begun is refused, so a stray call cannot close or take back
    // anything.
    if (!data.InCommand()) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    // A stopped command is taken back instead of ended. Any other result ends it, with zero passed
    // on as false.
    if (result == WKS_COMMAND_STOPPED)
        data.TakeBackCommand();
    else
        data.EndCommand(result != 0);
    return 1;
}

int UndoLabel(HWND sheet, char* buffer, int size)
{
    GRID_OR_FAIL(sheet);
    CopyText(data.UndoLabel(), buffer, size);
    // The result tells whether there is something to undo. An empty label does not, because a
    // command may be begun without one.
    return data.CanUndo() ? 1 : 0;
}

int RedoLabel(HWND sheet, char* buffer, int size)
{
    GRID_OR_FAIL(sheet);
    CopyText(data.RedoLabel(), buffer, size);
    return data.CanRedo() ? 1 : 0;
}

int Undo(HWND sheet)
{
    GRID_OR_FAIL(sheet);
    // Guarded like an edit, since putting cells back can need memory too.
    return Guard(data, [&] { return data.Undo(); });
}

int Redo(HWND sheet)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.Redo(); });
}

// Whole-column or whole-row starts (-1) cover the sheet.
void OpenStarts(int& r1, int& c1, int& r2, int& c2)
{
    // The end passed by the caller is overwritten: rows -1 to 0 with columns 2 to 4 become all
    // rows of columns 2 to 4. With both starts at -1 the block is the whole sheet.
    if (r1 < 0) {
        r1 = 0;
        r2 = WKS_LAST_ROW;
    }
    if (c1 < 0) {
        c1 = 0;
        c2 = WKS_LAST_COLUMN;
    }
}

int InsertCells(HWND sheet, int r1, int c1, int r2, int c2, int mode)
{
    GRID_OR_FAIL(sheet);
    // Has to come before the edit, which then gets starts of 0 or more.
    OpenStarts(r1, c1, r2, c2);
    return Guard(data, [&] { return data.InsertCells(r1, c1, r2, c2, mode); });
}

int RemoveCells(HWND sheet, int r1, int c1, int r2, int c2, int mode)
{
    GRID_OR_FAIL(sheet);
    // The same widening as for inserting, so a block given with -1 means the same cells in both
    // calls.
    OpenStarts(r1, c1, r2, c2);
    return Guard(data, [&] { return data.RemoveCells(r1, c1, r2, c2, mode); });
}

int InsertColumns(HWND sheet, int first, int last)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.InsertColumns(first, last); });
}
int DeleteColumns(HWND sheet, int first, int last)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.DeleteColumns(first, last); });
}
int InsertRows(HWND sheet, int first, int last)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.InsertRows(first, last); });
}
int DeleteRows(HWND sheet, int first, int last)
{
    GRID_OR_FAIL(sheet);
    return Guard(data, [&] { return data.DeleteRows(first, last); });
}

int EmptySheet(HWND sheet)
{
    GRID_OR_FAIL(sheet);
    data.Empty();
    // Selection, active cell and scroll position belong to each window, not to the sheet, so every
    // window showing it is sent back to the first cell.
    for (HWND w : data.windows)
        if (WksGrid* g = WksGridOf(w)) {
            g->ranges.clear();
            g->activeRow = g->activeColumn = g->topRow = g->leftColumn = 0;
        }
    return 1;
}

// The result tells whether the sheet has a path; the buffer may be null if only that is wanted.
int GetPath(HWND sheet, char* buffer, int size)
{
    GRID_OR_FAIL(sheet);
    CopyText(data.path, buffer, size);
    return data.path.empty() ? 0 : 1;
}

int SetPath(HWND sheet, const char* path)
{
    GRID_OR_FAIL(sheet);
    // Null clears the path, after which GetPath returns 0.
    data.path = path ? path : "";
    return 1;
}

int GetFormatId(HWND sheet)
{
    WksGrid* g = WksGridOf(sheet);
    return g ? g->data->format : -1;
}

int SetFormatId(HWND sheet, int format)
{
    GRID_OR_FAIL(sheet);
    WksFormatInfo info;
    // The description is fetched only to learn whether the format is known. An unknown one leaves
    // the sheet's format as it was.
    if (!WksFormatDescription(format, info)) {
        data.lastError = WKSERR_FORMAT;
        return 0;
    }
    data.format = format;
    return 1;
}

int FormatInfo(int format, WksFormatInfo* info)
{
    return info && WksFormatDescription(format, *info) ? 1 : 0;
}

int FormatIds(int* array) { return WksFormatIdList(array); }

// Reads the file into the sheet at the requested first cell. The request also carries the results
// back: extent, sheet count and sheet name are filled in whether or not the read succeeded.
int ReadSheetFile(HWND sheet, WksReadRequest* request)
{
    GRID_OR_FAIL(sheet);
    if (!request) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    // The options are a fixed array in the caller's structure; ending it here keeps string
    // functions inside it.
    request->options[sizeof request->options - 1] = 0;
    WksIoContext io(data, sheet, request->options, request->progress);
    bool ok;
    // Guard is not used because the error belongs in io and the code below must run after a
    // failure as well.
    try {
        ok = WksReadFile(io, request->path, request->format, request->firstRow, request->firstColumn);
    } catch (const std::bad_alloc&) {
        ok = io.Fail(WKSERR_MEMORY);
    }
    request->engine[0] = io.rows;
    request->engine[1] = io.columns;
    request->sheetCount = io.sheetCount;
    CopyText(io.sheetName, request->sheetName, sizeof request->sheetName);
    // A file read is not undoable; what was read stays, also after a failure.
    data.ClearHistory();
    // A file that brings no sheet name leaves the present one.
    if (!io.sheetName.empty())
        data.sheetName = io.sheetName;
    data.Repaint();
    // Set last, from the error io collected, replacing the cleared value from the start of the
    // call.
    data.lastError = ok ? WKSERR_NONE : io.error;
    return ok ? 1 : 0;
}

// Reads a global memory block into the sheet, starting at the first cell. The block stays the
// caller's: it is locked and unlocked here but not freed.
int Paste(HWND sheet, WksPasteRequest* request)
{
    GRID_OR_FAIL(sheet);
    if (!request || !request->data) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    SIZE_T have = GlobalSize(request->data);
    // GlobalSize can be larger than what was asked for when the block was allocated, so the
    // caller's size sets the end of the data; the smaller value also keeps the read inside the
    // block.
    size_t size = std::min<size_t>(have, request->size);
    const char* bytes = (const char*)GlobalLock(request->data);
    if (!bytes) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    WksIoContext io(data, sheet, request->options, request->progress);
    bool ok;
    try {
        ok = WksReadBytes(io, bytes, size, request->format, 0, 0);
    } catch (const std::bad_alloc&) {
        ok = io.Fail(WKSERR_MEMORY);
    }
    // Reached after a memory failure too, as that exception was caught above, so the lock is
    // released in both cases.
    GlobalUnlock(request->data);
    // The read starts at row 0 and column 0, and that is the position reported back.
    request->activeRow = request->activeColumn = 0;
    request->firstRow = request->firstColumn = 0;
    request->rows = io.rows;
    request->columns = io.columns;
    // As with a file, the undo history goes, even if only part of the data came in.
    data.ClearHistory();
    data.Repaint();
    data.lastError = ok ? WKSERR_NONE : io.error;
    return ok ? 1 : 0;
}

// Turns the request's half-open range into inclusive corners: first row 0 and end row 10 become 0
// and 9. Equal first and end values give an end one below the start, which is an empty range and
// not an error here.
bool WriteRange(WksWriteRequest* r, int& r1, int& c1, int& r2, int& c2)
{
    // Compared as unsigned and before the casts, so a huge or negative value is refused instead of
    // turning into a negative index.
    if (r->firstRow > WKS_LAST_ROW + 1u || r->endRow > WKS_LAST_ROW + 1u || r->firstColumn > WKS_LAST_COLUMN + 1u ||
        r->endColumn > WKS_LAST_COLUMN + 1u)
        return false;
    r1 = (int)r->firstRow;
    c1 = (int)r->firstColumn;
    r2 = (int)r->endRow - 1;
    c2 = (int)r->endColumn - 1;
    return true;
}

int WriteSheetFile(HWND sheet, WksWriteRequest* request)
{
    GRID_OR_FAIL(sheet);
    int r1, c1, r2, c2;
    // The null test must stay first, since WriteRange reads the request at once.
    if (!request || !WriteRange(request, r1, c1, r2, c2)) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    request->options[sizeof request->options - 1] = 0;
    WksIoContext io(data, sheet, request->options, request->progress);
    bool ok;
    try {
        ok = WksWriteFile(io, request->path, request->format, r1, c1, r2, c2);
    } catch (const std::bad_alloc&) {
        ok = io.Fail(WKSERR_MEMORY);
    }
    data.lastError = ok ? WKSERR_NONE : io.error;
    // A failure the system gave leaves its code for GetLastError, 0 otherwise.
    if (!ok)
        SetLastError(io.systemError);
    return ok ? 1 : 0;
}

// Writes the range into a string first and allocates the global block only when its size is known.
// On success the block belongs to the caller through the request's memory field.
int WriteSelection(HWND sheet, WksWriteRequest* request)
{
    GRID_OR_FAIL(sheet);
    int r1, c1, r2, c2;
    if (!request || !WriteRange(request, r1, c1, r2, c2)) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    // Cleared before anything can fail in the writer, so a failed write leaves no old handle that
    // the caller might free or use.
    request->memory = NULL;
    request->options[sizeof request->options - 1] = 0;
    WksIoContext io(data, sheet, request->options, request->progress);
    std::string out;
    bool ok;
    try {
        ok = WksWriteBytes(io, out, request->format, r1, c1, r2, c2);
    } catch (const std::bad_alloc&) {
        ok = io.Fail(WKSERR_MEMORY);
    }
    if (ok) {
        // The clipboard takes only movable blocks. The extra byte is for the NUL that ends
        // CF_TEXT, which the string's size does not count.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, out.size() + 1);
        char* p = memory ? (char*)GlobalLock(memory) : nullptr;
        // Covers a failed allocation and a failed lock; in the second case the block exists and
        // has to be freed here.
        if (!p) {
            if (memory)
                GlobalFree(memory);
            ok = io.Fail(WKSERR_MEMORY);
        } else {
            memcpy(p, out.data(), out.size());
            p[out.size()] = 0;
            GlobalUnlock(memory);
            request->memory = memory;
        }
    }
    data.lastError = ok ? WKSERR_NONE : io.error;
    return ok ? 1 : 0;
}

int DrawPage(HWND sheet, WksPrintRegion* region)
{
    GRID_OR_FAIL(sheet);
    if (!region) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    // The comma expression records the error and still yields the 0 to return.
    return WksDrawPage(data, *region) ? 1 : (data.lastError = WKSERR_ARGUMENT, 0);
}

// The active cell belongs to the window, so two windows on one sheet can give different answers.
int GetActiveCell(HWND sheet, int* row, int* column)
{
    GRID_OR_FAIL(sheet);
    if (row)
        *row = grid->activeRow;
    if (column)
        *column = grid->activeColumn;
    return 1;
}

int SetActiveCell(HWND sheet, int row, int column)
{
    GRID_OR_FAIL(sheet);
    // Checked here so that a bad position leaves the window's active cell as it was.
    if (!WksSheetData::ValidCell(row, column)) {
        data.lastError = WKSERR_LIMITS;
        return 0;
    }
    WksSetActiveCell(*grid, row, column);
    return 1;
}

int ShowActiveCell(HWND sheet)
{
    GRID_OR_FAIL(sheet);
    WksScrollToActive(*grid);
    return 1;
}

// Like the active cell this is per window: it follows the scrolling of the one asked about.
int TopLeftCell(HWND sheet, int* row, int* column)
{
    GRID_OR_FAIL(sheet);
    if (row)
        *row = grid->topRow;
    if (column)
        *column = grid->leftColumn;
    return 1;
}

// An upper bound for the index of Range. No selection and no grid both give 0.
int SelectedRanges(HWND sheet)
{
    WksGrid* g = WksGridOf(sheet);
    return g ? (int)g->ranges.size() : 0;
}

int Range(HWND sheet, int index, int* r1, int* c1, int* r2, int* c2)
{
    GRID_OR_FAIL(sheet);
    if (index < 0 || index >= (int)grid->ranges.size()) {
        data.lastError = WKSERR_ARGUMENT;
        return 0;
    }
    // The range comes back as stored, so a start of -1 still marks whole columns or rows.
    const WksBlock& b = grid->ranges[index];
    if (r1) *r1 = b.r1;
    if (c1) *c1 = b.c1;
    if (r2) *r2 = b.r2;
    if (c2) *c2 = b.c2;
    return 1;
}

int ClearSelection(HWND sheet)
{
    GRID_OR_FAIL(sheet);
    // Only this window's ranges go; its active cell stays where it is.
    grid->ranges.clear();
    WksRepaintGrid(*grid);
    return 1;
}

int AddRange(HWND sheet, int r1, int c1, int r2, int c2)
{
    GRID_OR_FAIL(sheet);
    // -1 starts select whole columns or rows; their ends are the sheet's last row or column.
    if (r1 < 0)
        r2 = WKS_LAST_ROW;
    if (c1 < 0)
        c2 = WKS_LAST_COLUMN;
    // The limits are checked with real starts, while the stored range keeps the -1.
    int rs = r1 < 0 ? 0 : r1, cs = c1 < 0 ? 0 : c1;
    // Starts below -1 and reversed corners are refused, not corrected. AddRange(-1, 2, 0, 3)
    // passes, because its last row was already moved to the end of the sheet.
    if (r1 < -1 || c1 < -1 || rs > r2 || cs > c2 || r2 > WKS_LAST_ROW || c2 > WKS_LAST_COLUMN) {
        data.lastError = WKSERR_LIMITS;
        return 0;
    }
    grid->ranges.push_back({ r1 < 0 ? -1 : r1, c1 < 0 ? -1 : c1, r2, c2 });
    WksRepaintGrid(*grid);
    return 1;
}

int GetRedraw(HWND sheet)
{
    WksGrid* g = WksGridOf(sheet);
    return g && g->redraw ? 1 : 0;
}

int SetRedraw(HWND sheet, BOOL redraw)
{
    GRID_OR_FAIL(sheet);
    bool was = grid->redraw;
    grid->redraw = redraw != FALSE;
    // Only the change from off to on repaints, once for all that happened in between. Switching on
    // a window that is already on does nothing.
    if (grid->redraw && !was)
        WksRepaintGrid(*grid);
    return 1;
}

int SheetName(HWND sheet, char* buffer, int size)
{
    GRID_OR_FAIL(sheet);
    CopyText(data.sheetName, buffer, size);
    return data.sheetName.empty() ? 0 : 1;
}

// Filters belong to the engine and not to a sheet, so there is no last error to set and Guard
// cannot be used: a null record and lack of memory both give -1.
int RegisterFilter(const WksFilterRecord* record)
{
    if (!record)
        return -1;
    try {
        return WksRegisterFilterFormat(*record);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

// Installed as g_wksNotify, it passes the engine's notifications to the host. A host that gave no
// procedure gets none, and the answer is then 0.
int Notify(HWND window, int code, void* data)
{
    return g_record.notifyProc ? g_record.notifyProc(window, code, data) : 0;
}

} // namespace

// Lets a host ask, before initializing, whether its version is accepted: from 1 up to the engine's
// own, so older hosts pass and newer ones do not.
extern "C" int wksGetInfo(const WksInfo* info)
{
    return info && info->version >= 1 && info->version <= WKS_ENGINE_VERSION ? 1 : 0;
}

extern "C" int wksInitialize(const WksEngineRecord* record, WksFunctionTable* table)
{
    // These checks and the class registration come before anything is stored, so a refused call
    // leaves the table and the engine's record untouched.
    if (!record || !table || record->version < 1 || record->version > WKS_ENGINE_VERSION)
        return 0;
    // Without an instance the window class is registered for the program's executable module.
    HINSTANCE instance = record->instance ? record->instance : GetModuleHandleA(NULL);
    if (!WksRegisterGridClass(instance))
        return 0;
    // Copied by value, so the host's record need not outlive this call, but the procedure it
    // points to must remain callable.
    g_record = *record;
    g_wksNotify = Notify;
    // Slots that are not assigned below are null instead of random. A function added to the table
    // has to be assigned here as well.
    memset(table, 0, sizeof *table);
    table->terminate = Terminate;
    table->storeOfWindow = StoreOfWindow;
    table->lastError = LastError;
    table->setModified = SetModified;
    table->hitTest = HitTest;
    table->allSheets = AllSheets;
    table->windowsOfSheet = WindowsOfSheet;
    table->attach = Attach;
    table->cellContent = CellContent;
    table->setContent = SetContent;
    table->cellKind = CellKind;
    table->contentSize = ContentSize;
    table->formattedText = FormattedText;
    table->getCellFormat = GetCellFormat;
    table->setCellFormat = SetCellFormat;
    table->formatLevel = FormatLevel;
    table->getRowFormat = GetRowFormat;
    table->setRowFormat = SetRowFormat;
    table->hasRowFormat = HasRowFormat;
    table->getColumnFormat = GetColumnFormat;
    table->setColumnFormat = SetColumnFormat;
    table->hasColumnFormat = HasColumnFormat;
    table->getSheetFormat = GetSheetFormat;
    table->setSheetFormat = SetSheetFormat;
    table->getColumnWidth = GetColumnWidth;
    table->setColumnWidth = SetColumnWidth;
    table->hasColumnWidth = HasColumnWidth;
    table->getRowHeight = GetRowHeight;
    table->setRowHeight = SetRowHeight;
    table->hasRowHeight = HasRowHeight;
    table->getDefaultColumnWidth = GetDefaultColumnWidth;
    table->setDefaultColumnWidth = SetDefaultColumnWidth;
    table->getDefaultRowHeight = GetDefaultRowHeight;
    table->setDefaultRowHeight = SetDefaultRowHeight;
    table->columnExtent = ColumnExtent;
    table->reorderRows = ReorderRows;
    table->usedRange = UsedRange;
    table->beginCommand = BeginCommand;
    table->endCommand = EndCommand;
    table->undoLabel = UndoLabel;
    table->redoLabel = RedoLabel;
    table->undo = Undo;
    table->redo = Redo;
    table->insertCells = InsertCells;
    table->removeCells = RemoveCells;
    table->insertColumns = InsertColumns;
    table->deleteColumns = DeleteColumns;
    table->insertRows = InsertRows;
    table->deleteRows = DeleteRows;
    table->emptySheet = EmptySheet;
    table->getPath = GetPath;
    table->setPath = SetPath;
    table->getFormatId = GetFormatId;
    table->setFormatId = SetFormatId;
    table->formatInfo = FormatInfo;
    table->formatIds = FormatIds;
    table->readFile = ReadSheetFile;
    table->paste = Paste;
    table->writeFile = WriteSheetFile;
    table->writeSelection = WriteSelection;
    table->drawPage = DrawPage;
    table->getActiveCell = GetActiveCell;
    table->setActiveCell = SetActiveCell;
    table->showActiveCell = ShowActiveCell;
    table->topLeftCell = TopLeftCell;
    table->selectedRanges = SelectedRanges;
    table->range = Range;
    table->clearSelection = ClearSelection;
    table->addRange = AddRange;
    table->getRedraw = GetRedraw;
    table->setRedraw = SetRedraw;
    table->sheetName = SheetName;
    table->registerFilter = RegisterFilter;
    table->columnVersion = ColumnVersion;
    g_started = true;
    return 1;
}
