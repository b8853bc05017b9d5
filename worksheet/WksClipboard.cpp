// Copy, Cut and Paste of cells through the hidden clipboard sheet and delayed rendering.
#include "WksClipboard.h"

#include "WksCellBlock.h"
#include "WksClear.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksFormatList.h"
#include "WksHelp.h"
#include "WksProgress.h"
#include "WksSheets.h"
#include "WksStartup.h"

#include <algorithm>
#include <cstring>

namespace {

// Copy fills a hidden sheet with the block and puts a token on the clipboard, plus a list of
// formats without data; the owner window writes a format's data when Windows asks for it. Plain
// paste reads the hidden sheet directly if the token names it, and otherwise loads a clipboard
// format into a temporary grid; from there both ways share the same cell copying. Cut is a copy
// followed by a clear. At shutdown the promised formats are rendered and the token is zeroed, so
// that what was copied no longer depends on the hidden sheet.
const char kOwnerClass[] = "ZVWKS_ClipboardOwner";

const WksFunctionTable* Engine() { return WksLibrary().engine; }

// The hidden sheet the current instance number belongs to, and that number.
HWND g_tokenSheet = NULL;
// Not reset at shutdown, so a later hidden sheet gets a new number; 0 means no sheet has been
// counted yet.
uint32_t g_sheetInstance = 0;
HWND g_owner = NULL;

// Counts up when the library's hidden sheet is no longer the one last seen. The first sheet gets 1
// and its replacement 2, so a token still carrying 1 stops matching.
uint32_t SheetInstance()
{
    if (g_tokenSheet != WksLibrary().hiddenSheet) {
        g_tokenSheet = WksLibrary().hiddenSheet;
        g_sheetInstance++;
    }
    return g_sheetInstance;
}

// Shows the wait cursor while it lives and puts the former one back on whichever return path
// leaves the scope.
class CWaitCursorScope {
public:
    CWaitCursorScope() : m_old(SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT))) {}
    ~CWaitCursorScope() { SetCursor(m_old); }

private:
    HCURSOR m_old;
};

// Opened for one step, closed on leaving it.
class CClipboardScope {
public:
    // Opening fails while another window holds the clipboard, so callers test IsOpen before use;
    // the destructor then closes nothing.
    explicit CClipboardScope(HWND window) : m_open(OpenClipboard(window) != 0) {}
    ~CClipboardScope()
    {
        if (m_open)
            CloseClipboard();
    }
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

// Receives the requests for promised data, so it must live as long as formats without data are on
// the clipboard.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_RENDERFORMAT:
        // The program asking for the data already has the clipboard open, so it is neither opened
        // nor closed here.
        RenderSheetClipboardFormat((UINT)wParam);
        return 0;
    case WM_RENDERALLFORMATS:
        if (OpenClipboard(window)) {
            // Another program may have taken the clipboard before it was opened here; rendering
            // then would write into that program's contents.
            if (GetClipboardOwner() == window)
                RenderAllSheetClipboardFormats();
            CloseClipboard();
        }
        return 0;
    case WM_DESTROYCLIPBOARD:
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Makes the invisible owner window on first use and returns the same one afterwards. A handle that
// is no longer a window is replaced, and the class is registered just once because GetClassInfoA
// finds it the next time.
HWND OwnerWindow()
{
    if (g_owner && IsWindow(g_owner))
        return g_owner;
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA wc = {};
    if (!GetClassInfoA(instance, kOwnerClass, &wc)) {
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = instance;
        wc.lpszClassName = kOwnerClass;
        if (!RegisterClassA(&wc))
            return NULL;
    }
    g_owner = CreateWindowExA(0, kOwnerClass, NULL, WS_POPUP, 0, 0, 0, 0, NULL, NULL, instance, NULL);
    return g_owner;
}

// The caller must have the clipboard open. Once SetClipboardData succeeds the memory belongs to
// the system and must not be freed; on failure it is still ours and is released here.
BOOL PutToken(const WksClipboardToken& token)
{
    // SetClipboardData requires movable global memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof token);
    void* p = memory ? GlobalLock(memory) : NULL;
    if (!p) {
        if (memory)
            GlobalFree(memory);
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    memcpy(p, &token, sizeof token);
    GlobalUnlock(memory);
    if (!SetClipboardData(WksPrivateClipboardFormat(), memory)) {
        GlobalFree(memory);
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    return TRUE;
}

// TRUE when the open clipboard's token names this process's living hidden sheet.
bool HoldsOwnSheet()
{
    UINT format = WksPrivateClipboardFormat();
    if (!format || !WksLibrary().hiddenSheet || !IsClipboardFormatAvailable(format))
        return false;
    HGLOBAL data = GetClipboardData(format);
    // Data shorter than a token is refused, since the memcpy below would read past its end.
    if (!data || GlobalSize(data) < sizeof(WksClipboardToken))
        return false;
    WksClipboardToken token;
    const void* p = GlobalLock(data);
    if (!p)
        return false;
    memcpy(&token, p, sizeof token);
    GlobalUnlock(data);
    // The zero token that RenderAllSheetClipboardFormats leaves fails the process test, and the
    // last condition turns down instance number 0 in its own right.
    return token.processId == GetCurrentProcessId() && token.sheetInstance == SheetInstance() && token.sheetInstance;
}

// Text and Sylk are predefined formats with fixed numbers; registering those names would give
// different ones. For another name, registering returns the number shared by the programs that use
// the same name, or 0 on failure.
UINT ClipboardFormatOfName(const std::string& name)
{
    if (lstrcmpiA(name.c_str(), "Text") == 0)
        return CF_TEXT;
    if (lstrcmpiA(name.c_str(), "Sylk") == 0)
        return CF_SYLK;
    return RegisterClipboardFormatA(name.c_str());
}

// Splits at commas, trims outer blanks and drops empty names, while blanks inside a name stay:
// "Text, My Format,," gives "Text" and "My Format".
std::vector<std::string> SplitNames(const char* list)
{
    std::vector<std::string> names;
    std::string name;
    for (const char* p = list;; p++) {
        // The closing zero counts as a comma, so the last name is stored before the loop ends.
        if (*p == ',' || *p == 0) {
            size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
            if (a != std::string::npos)
                names.push_back(name.substr(a, b - a + 1));
            name.clear();
            if (!*p)
                break;
        } else {
            name += *p;
        }
    }
    return names;
}

// The block of the source to paste: its first selected block with open ends resolved to the
// used extent; FALSE when the sheet holds nothing or has no block.
BOOL GetSourceBlock(HWND source, int* r1, int* c1, int* r2, int* c2)
{
    const WksFunctionTable* e = Engine();
    int u1, v1, lastRow, lastColumn;
    if (!e->usedRange(source, &u1, &v1, &lastRow, &lastColumn) || e->selectedRanges(source) < 1)
        return FALSE;
    if (!e->range(source, 0, r1, c1, r2, c2))
        return ReportEngineError(source);
    // Kind 1 is open in both directions, 2 in its rows and 3 in its columns. With used rows 0 to
    // 9, a block of whole columns 2 to 4 becomes rows 0 to 9, columns 2 to 4; a closed block stays
    // as it is.
    switch (BlockKind(*r1, *c1)) {
    case 1:
        *r1 = u1, *c1 = v1, *r2 = lastRow, *c2 = lastColumn;
        break;
    case 2:
        *r1 = u1, *r2 = lastRow;
        break;
    case 3:
        *c1 = v1, *c2 = lastColumn;
        break;
    }
    return *r1 <= *r2 && *c1 <= *c2;
}

// Used when the target has no selected range: the source block keeps its own size and is laid down
// from the given cell, and afterwards the pasted cells are selected.
BOOL PasteAtCell(HWND sheet, int row, int column, HWND source, int r1, int c1, int r2, int c2, CWksProgress& progress)
{
    const WksFunctionTable* e = Engine();
    int rows = r2 - r1 + 1, columns = c2 - c1 + 1;
    // What would run past the sheet's edge is cut off with a warning, and the paste goes on. With
    // last row 99, five rows pasted at row 98 become min(5, 99 - 98 + 1) = 2.
    if (row + rows - 1 > WksLibrary().lastRow || column + columns - 1 > WksLibrary().lastColumn) {
        rows = std::min(rows, WksLibrary().lastRow - row + 1);
        columns = std::min(columns, WksLibrary().lastColumn - column + 1);
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_WARNING, 19037);
    }
    progress.SetDescription("Pasting Cell Data");
    if (!progress.Restart((long)rows * columns, 512))
        return FALSE;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            if (!CopyCellValue(sheet, row + r, column + c, source, r1 + r, c1 + c) ||
                !CopyCellFormat(sheet, row + r, column + c, source, r1 + r, c1 + c))
                return ReportEngineError(sheet);
            // A stop leaves the cells written so far in place; PasteAsCommand takes them back
            // through the stopped code of endCommand.
            if (!progress.Step())
                return FALSE;
        }
    e->clearSelection(sheet);
    e->addRange(sheet, row, column, row + rows - 1, column + columns - 1);
    SendChangedBlockNotice(sheet, row, column, row + rows - 1, column + columns - 1);
    return TRUE;
}

// The selected block bounds the paste. It is cleared first, then filled from its top left corner
// with as much of the source as fits; the source is never repeated to fill a larger block.
BOOL PasteIntoBlock(HWND sheet, int d1, int e1, int d2, int e2, HWND source, int s1, int t1, int s2, int t2,
                    CWksProgress& progress)
{
    const WksFunctionTable* e = Engine();
    // Taken from the source's own selection, because s1 to t2 arrive with their open ends already
    // resolved and no longer show whether whole rows or columns were copied.
    int sourceKind = 0;
    if (e->selectedRanges(source) > 0) {
        int a, b, c, d;
        e->range(source, 0, &a, &b, &c, &d);
        sourceKind = BlockKind(a, b);
    }
    // Must come before the starts are raised to 0 below; after that an open block could not be
    // told from one starting at row or column 0.
    int kind = BlockKind(d1, e1);
    if (!e->removeCells(sheet, d1, e1, d2, e2, WKS_REMOVE_CLEAR))
        return ReportEngineError(sheet);
    d1 = std::max(d1, 0);
    e1 = std::max(e1, 0);
    // The smaller size wins in each direction: 3 source rows into 5 selected rows write 3 and
    // leave 2 cleared, while 8 into 5 write the first 5.
    int rows = std::min(s2 - s1 + 1, d2 - d1 + 1), columns = std::min(t2 - t1 + 1, e2 - e1 + 1);
    if (rows <= 0 || columns <= 0)
        return TRUE;
    // Column layouts go along only when source and target both take in whole columns, which a
    // whole sheet does too; rows follow the same rule. Sheet defaults need a whole sheet on both
    // sides.
    bool columnsToo = (sourceKind == 1 || sourceKind == 2) && (kind == 1 || kind == 2);
    bool rowsToo = (sourceKind == 1 || sourceKind == 3) && (kind == 1 || kind == 3);
    if (sourceKind == 1 && kind == 1 && !CopySheetDefaults(sheet, source))
        return ReportEngineError(sheet);
    for (int c = 0; columnsToo && c < columns; c++)
        if (!CopyColumnLayout(sheet, e1 + c, source, t1 + c))
            return ReportEngineError(sheet);
    for (int r = 0; rowsToo && r < rows; r++)
        if (!CopyRowLayout(sheet, d1 + r, source, s1 + r))
            return ReportEngineError(sheet);
    progress.SetDescription("Pasting Cell Data");
    if (!progress.Restart((long)rows * columns, 512))
        return FALSE;
    // The level the layouts copied above already give, when both cells share it.
    int givenLevel = sourceKind == kind ? (kind == 1 ? WKS_LEVEL_SHEET : kind == 2 ? WKS_LEVEL_COLUMN
                                                                       : kind == 3 ? WKS_LEVEL_ROW : -1)
                                        : -1;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            int toRow = d1 + r, toColumn = e1 + c, row = s1 + r, column = t1 + c;
            if (!CopyCellValue(sheet, toRow, toColumn, source, row, column))
                return ReportEngineError(sheet);
            // The format copy is skipped only if the source cell and the target cell both take
            // their format from the level just copied. In a column to column paste, a source cell
            // with a format of its own reports another level, so its format is still copied.
            bool given = givenLevel >= 0 && e->formatLevel(source, row, column) == givenLevel &&
                         e->formatLevel(sheet, toRow, toColumn) == givenLevel;
            if (!given && !CopyCellFormat(sheet, toRow, toColumn, source, row, column))
                return ReportEngineError(sheet);
            if (!progress.Step())
                return FALSE;
        }
    SendChangedBlockNotice(sheet, d1, e1, d1 + rows - 1, e1 + columns - 1);
    return TRUE;
}

// Reads the clipboard format into a new hidden grid with the block read selected; NULL on failure.
HWND FetchClipboardSheet(UINT clipboardFormat, int format, CWksProgress& progress)
{
    // Never shown. On success the caller owns this window and must destroy it; on failure it is
    // destroyed here.
    HWND temporary = CreateWindowExA(0, WKS_GRID_CLASS, NULL, WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 0, 0,
                                     NULL, NULL, WksLibrary().instance, NULL);
    if (!temporary) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return NULL;
    }
    progress.SetDescription("Fetching Clipboard Data");
    progress.Restart(1, 256);
    BOOL ok = FALSE;
    {
        // The handle from GetClipboardData belongs to the clipboard and is good only while that is
        // open, so the engine reads it inside this scope.
        CClipboardScope clipboard(NULL);
        HGLOBAL data = clipboard.IsOpen() ? GetClipboardData(clipboardFormat) : NULL;
        if (!clipboard.IsOpen()) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, 19030);
        } else if (!data) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, 19031);
        } else {
            WksPasteRequest request = {};
            request.data = data;
            // The request holds a 32-bit size, so a larger block is capped rather than wrapped
            // round to a small number.
            request.size = (uint32_t)std::min<SIZE_T>(GlobalSize(data), UINT32_MAX);
            request.format = format;
            request.options = "";
            request.progress = const_cast<ZVPROGRESS*>(&progress.GetRecord());
            const WksFunctionTable* e = Engine();
            ok = e->paste(temporary, &request) != 0;
            if (!ok)
                ReportEngineError(temporary);
            else {
                e->setActiveCell(temporary, request.activeRow, request.activeColumn);
                // GetSourceBlock takes the first selected range as the block to paste. If nothing
                // was read, no range is added, and the paste then ends without copying a cell.
                e->clearSelection(temporary);
                if (request.rows > 0 && request.columns > 0)
                    e->addRange(temporary, request.firstRow, request.firstColumn,
                                request.firstRow + request.rows - 1, request.firstColumn + request.columns - 1);
            }
        }
    }
    if (!ok) {
        DestroyWindow(temporary);
        return NULL;
    }
    return temporary;
}

// Pastes with the chosen format (0: the hidden sheet) into the selection or at the active cell;
// stopped tells whether the user stopped it.
BOOL PasteWithFormat(HWND sheet, UINT clipboardFormat, int format, BOOL* stopped)
{
    const WksFunctionTable* e = Engine();
    int r1, c1, r2, c2;
    // With no selected range the active cell is just a starting point and the source sets the
    // size; otherwise the selected block limits what is pasted.
    bool openEnd = e->selectedRanges(sheet) == 0;
    if (openEnd) {
        if (!e->getActiveCell(sheet, &r1, &c1))
            return ReportEngineError(sheet);
        r2 = r1, c2 = c1;
    } else if (!GetSingleSelectionBlock(sheet, &r1, &c1, &r2, &c2)) {
        return FALSE;
    }
    CWksProgress progress(sheet, 19247);
    CSheetRedrawLock lock(sheet);
    // The hidden sheet is only borrowed as the source and stays for the next paste; a temporary
    // grid lives until the cells have been copied.
    HWND source = WksLibrary().hiddenSheet, temporary = NULL;
    if (clipboardFormat) {
        temporary = FetchClipboardSheet(clipboardFormat, format, progress);
        if (!temporary) {
            *stopped = progress.IsCancelled();
            return FALSE;
        }
        source = temporary;
    }
    int s1, t1, s2, t2;
    BOOL ok = GetSourceBlock(source, &s1, &t1, &s2, &t2);
    if (ok)
        ok = openEnd ? PasteAtCell(sheet, r1, c1, source, s1, t1, s2, t2, progress)
                     : PasteIntoBlock(sheet, r1, c1, r2, c2, source, s1, t1, s2, t2, progress);
    *stopped = progress.IsCancelled();
    if (temporary)
        DestroyWindow(temporary);
    return ok;
}

// One undoable command "Paste"; one the user stopped is taken back whole.
BOOL PasteAsCommand(HWND sheet, UINT clipboardFormat, int format)
{
    CWaitCursorScope wait;
    // Once this succeeds, the command has to be closed by endCommand however the paste turns out.
    if (!SetUndoLabel(sheet, 19217))
        return ReportEngineError(sheet);
    BOOL stopped = FALSE;
    BOOL ok = PasteWithFormat(sheet, clipboardFormat, format, &stopped);
    // A stop by the user and an error both come back as FALSE, so the separate flag decides which
    // code ends the command.
    Engine()->endCommand(sheet, ok ? 1 : stopped ? WKS_COMMAND_STOPPED : 0);
    return ok;
}

// Writes one format from the hidden sheet and hands it to the clipboard, which must already be
// open.
BOOL RenderEntry(const WksClipboardFormat& entry, CWksProgress& progress)
{
    HWND hidden = WksLibrary().hiddenSheet;
    WksFormatInfo info = {};
    Engine()->formatInfo(entry.format, &info);
    progress.SetDescription(info.name);
    int r1, c1, r2, c2;
    // With no usable block, cell (0, 0) alone is written, so the promised format still gets data.
    if (!GetSourceBlock(hidden, &r1, &c1, &r2, &c2))
        r1 = c1 = r2 = c2 = 0;
    WksWriteRequest request = {};
    request.firstRow = r1;
    request.firstColumn = c1;
    // The end positions lie one past the last cell: rows 0 to 4 give firstRow 0 and endRow 5.
    request.endRow = r2 + 1;
    request.endColumn = c2 + 1;
    request.progress = const_cast<ZVPROGRESS*>(&progress.GetRecord());
    request.format = entry.format;
    if (!Engine()->writeSelection(hidden, &request))
        return ReportEngineError(hidden);
    // On success the clipboard takes over the memory the engine allocated; only a refusal leaves
    // it to be freed here.
    if (!SetClipboardData(entry.clipboardFormat, request.memory)) {
        GlobalFree(request.memory);
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    return TRUE;
}

} // namespace

// Needs the engine table, the hidden sheet and the owner window. The hidden sheet is filled and
// its block selected before the token goes out, since a token tells a later paste that the sheet
// is ready to read.
BOOL CopyBlockToClipboard(HWND sheet, int r1, int c1, int r2, int c2)
{
    const WksFunctionTable* e = Engine();
    HWND hidden = WksLibrary().hiddenSheet;
    HWND owner = OwnerWindow();
    if (!e || !hidden || !owner)
        return FALSE;
    CClipboardScope clipboard(owner);
    if (!clipboard.IsOpen()) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, 19030);
    }
    // Also makes the owner window the clipboard's owner, without which requests for promised data
    // would not reach it. The former contents are gone from here on, even if the copy fails later.
    EmptyClipboard();
    CWksProgress progress(sheet, 19246);
    progress.SetDescription("Copying Cell Data");
    if (!ExpandBlockToUsedRange(sheet, &r1, &c1, &r2, &c2))
        return FALSE;
    int rows = r2 - r1 + 1, columns = c2 - c1 + 1;
    if (!CopyBlockIntoSheet(hidden, 0, 0, sheet, r1, c1, rows, columns, &progress))
        return FALSE;
    e->clearSelection(hidden);
    // This selection records the size of the copy; pasting and rendering both get their block from
    // it.
    e->addRange(hidden, 0, 0, rows - 1, columns - 1);
    if (!PutToken({ GetCurrentProcessId(), SheetInstance() }))
        return FALSE;
    // NULL promises the format without making it. Windows sends WM_RENDERFORMAT when a program
    // first asks for it, so formats nobody pastes cost nothing while the owner window lives.
    for (const WksClipboardFormat& entry : WksClipboardFormats())
        SetClipboardData(entry.clipboardFormat, NULL);
    return TRUE;
}

BOOL CopySelectionToClipboard(HWND sheet)
{
    CWaitCursorScope wait;
    int r1, c1, r2, c2;
    return GetSingleSelectionBlock(sheet, &r1, &c1, &r2, &c2) && CopyBlockToClipboard(sheet, r1, c1, r2, c2);
}

BOOL CutSelectionToClipboard(HWND sheet)
{
    int r1, c1, r2, c2;
    if (!GetSingleSelectionBlock(sheet, &r1, &c1, &r2, &c2))
        return FALSE;
    CWaitCursorScope wait;
    if (!SetUndoLabel(sheet, 19214))
        return ReportEngineError(sheet);
    // Cells are cleared only after the copy succeeded, so a failed copy loses none. The block
    // passes by value: the copy's narrowing to the used extent does not reach ClearBlock, which
    // still gets the open ends.
    BOOL ok = CopyBlockToClipboard(sheet, r1, c1, r2, c2) && ClearBlock(sheet, r1, c1, r2, c2);
    Engine()->endCommand(sheet, ok);
    return ok;
}

// Matches the names in each readable format's importEntry against what the clipboard offers now.
// One format gives several choices if several of its names are present. The order of the readable
// list is kept, and plain paste takes the first choice. Callers check the engine table beforehand.
std::vector<WksPasteChoice> ListPasteChoices()
{
    std::vector<WksPasteChoice> choices;
    CWksFormatList readable(WKS_LIST_CLIPBOARD_READABLE);
    for (int i = 0; i < readable.GetCount(); i++) {
        WksFormatInfo info = {};
        if (!Engine()->formatInfo(readable.GetAt(i), &info))
            continue;
        // Both texts are used as C strings below, so an end is forced in case the name fills its
        // buffer.
        info.importEntry[sizeof info.importEntry - 1] = 0;
        info.name[sizeof info.name - 1] = 0;
        for (const std::string& name : SplitNames(info.importEntry)) {
            UINT format = ClipboardFormatOfName(name);
            if (format && IsClipboardFormatAvailable(format))
                choices.push_back({ name, format, readable.GetAt(i), info.name });
        }
    }
    return choices;
}

// Decides where the cells come from, then pastes. clipboardFormat stays 0 for the hidden sheet,
// which PasteWithFormat takes as its sign to skip the fetch.
BOOL PasteSheetFromClipboard(HWND sheet)
{
    if (!Engine())
        return FALSE;
    UINT clipboardFormat = 0;
    int format = 0;
    {
        // Closed again before the paste starts, because FetchClipboardSheet opens the clipboard
        // for itself.
        CClipboardScope clipboard(NULL);
        if (!clipboard.IsOpen()) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_ERROR, 19030);
            WKS_HERE();
            return ReportLibraryError(WKS_REPORT_ERROR, 19031);
        }
        if (!HoldsOwnSheet()) {
            std::vector<WksPasteChoice> choices = ListPasteChoices();
            if (choices.empty()) {
                WKS_HERE();
                return ReportLibraryError(WKS_REPORT_ERROR, 19031);
            }
            clipboardFormat = choices[0].clipboardFormat;
            format = choices[0].format;
        }
    }
    return PasteAsCommand(sheet, clipboardFormat, format);
}

BOOL IsPasteAvailable()
{
    if (!Engine())
        return FALSE;
    // Asked on every command update: the clipboard is not opened and no data is fetched.
    UINT own = WksPrivateClipboardFormat();
    // The presence of a token is enough here; whose it is gets checked only when pasting, as that
    // needs the clipboard open.
    return (own && IsClipboardFormatAvailable(own)) || !ListPasteChoices().empty();
}

// Answers a request for one promised format. The clipboard is already open on behalf of the asking
// program, and the data comes from the hidden sheet as it stands now.
BOOL RenderSheetClipboardFormat(UINT clipboardFormat)
{
    if (!Engine() || !WksLibrary().hiddenSheet)
        return FALSE;
    const auto& table = WksClipboardFormats();
    auto entry = std::find_if(table.begin(), table.end(),
                              [&](const WksClipboardFormat& f) { return f.clipboardFormat == clipboardFormat; });
    if (entry == table.end()) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    CWksProgress progress(WksLibrary().hiddenSheet, 19244);
    return RenderEntry(*entry, progress);
}

// Turns the promises into real data before the owner goes away. The clipboard must be open and
// still owned by the owner window, which OwnerProc ensures.
BOOL RenderAllSheetClipboardFormats()
{
    if (!Engine() || !WksLibrary().hiddenSheet)
        return FALSE;
    // Replaces the token first: pastes from now on have to use the rendered formats, as the hidden
    // sheet may soon be gone.
    if (!PutToken({ 0, 0 }))
        return FALSE;
    CWksProgress progress(WksLibrary().hiddenSheet, 19245);
    for (const WksClipboardFormat& entry : WksClipboardFormats())
        if (!RenderEntry(entry, progress)) {
            // One failure drops the formats already rendered as well, so no promise is left that
            // cannot be kept.
            EmptyClipboard();
            return FALSE;
        }
    return TRUE;
}

// Call it while the engine table and the hidden sheet still exist, since rendering returns at once
// without them and the copied cells would be lost to other programs.
void ShutDownSheetClipboard()
{
    if (!g_owner)
        return;
    if (GetClipboardOwner() == g_owner)
        SendMessageA(g_owner, WM_RENDERALLFORMATS, 0, 0);
    DestroyWindow(g_owner);
    g_owner = NULL;
    // Forces a new instance number on the next copy, even if Windows gives a later hidden sheet
    // the same handle value.
    g_tokenSheet = NULL;
}

namespace {

// Passed to the dialog by address. The choices are only borrowed and must outlive the dialog;
// picked stays -1 until a row is accepted.
struct PasteSpecialDialog {
    const std::vector<WksPasteChoice>* choices;
    int picked;
};

INT_PTR CALLBACK PasteSpecialProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // Still NULL for messages that come before WM_INITDIALOG, which stores the pointer.
    PasteSpecialDialog* d = (PasteSpecialDialog*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        d = (PasteSpecialDialog*)lp;
        PositionChildWindow(dialog, GetParent(dialog));
        HWND list = GetDlgItem(dialog, IDC_PASTE_SPECIAL_LIST);
        // A row's number serves later as the index into choices, so the list box must keep the
        // order of adding and may not sort.
        for (const WksPasteChoice& c : *d->choices)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)(c.clipboardName + " [" + c.formatName + "]").c_str());
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        bool take = LOWORD(wp) == IDOK || (LOWORD(wp) == IDC_PASTE_SPECIAL_LIST && HIWORD(wp) == LBN_DBLCLK);
        if (take) {
            int index = (int)SendDlgItemMessageA(dialog, IDC_PASTE_SPECIAL_LIST, LB_GETCURSEL, 0, 0);
            // With no row selected LB_GETCURSEL gives -1; the dialog then beeps and stays open.
            if (index < 0 || index >= (int)d->choices->size()) {
                MessageBeep(MB_ICONEXCLAMATION);
                return TRUE;
            }
            d->picked = index;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        break;
    }
    }
    return HandleDialogCancelAndHelp(dialog, message, wp, lp, WKS_PASTE_SPECIAL_DIALOG);
}

} // namespace

// Does not look at the token: the user's choice is read from the clipboard even when the hidden
// sheet holds the same cells.
BOOL PasteSpecialFromClipboard(HWND sheet, HWND owner)
{
    if (!Engine())
        return FALSE;
    std::vector<WksPasteChoice> choices;
    {
        // Closed before the dialog opens, so other programs can use the clipboard while the user
        // decides. Its contents may change meanwhile; if the chosen format is gone,
        // FetchClipboardSheet reports it.
        CClipboardScope clipboard(NULL);
        if (!clipboard.IsOpen())
            return FALSE;
        choices = ListPasteChoices();
    }
    PasteSpecialDialog d = { &choices, -1 };
    if (LibraryDialogBox(owner, WKS_PASTE_SPECIAL_DIALOG, PasteSpecialProc, (LPARAM)&d) != IDOK || d.picked < 0)
        return FALSE;
    return PasteAsCommand(sheet, choices[d.picked].clipboardFormat, choices[d.picked].format);
}
