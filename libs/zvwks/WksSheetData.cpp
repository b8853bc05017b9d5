// A sheet's editing operations with their undo steps.
#include "WksSheetData.h"
#include "WksNumberText.h"

#include <algorithm>
#include <memory>

// Carries out one sheet's edits and keeps the steps that take them back. An editing operation
// checks its arguments, saves what undo needs, changes cells or layout directly, hands a pair of
// undo and redo functions to Record, then calls Changed to mark the sheet modified and repaint.
// Record files the pair in the command opened by BeginCommand, or as a command of its own when
// none is open. Undo and Redo move whole commands between two lists and run their functions
// against the store and layout. Large deletions first ask the host, whose answer reaches Record
// through m_withoutUndo.
void (*g_wksRepaintWindow)(HWND window);
int (*g_wksNotify)(HWND window, int code, void* data);

namespace {

const size_t kMaxCommands = 100;
const char kImplicitLabel[] = "Changes";

bool ValidRows(int first, int last) { return first >= 0 && first <= last && last <= WKS_LAST_ROW; }
bool ValidColumns(int first, int last) { return first >= 0 && first <= last && last <= WKS_LAST_COLUMN; }

// Builds a function that puts one layout entry into a given state: it writes the value, or erases
// the key when value is null. The value is copied here, so callers may pass the address of a map
// entry or parameter that is gone by the time the function runs. Called with the present entry it
// gives the undo, with the new one the redo.
template <class T>
std::function<void(WksSheetData&)> SetMapEntry(std::map<int, T> WksLayout::*member, int key, const T* value)
{
    bool has = value != nullptr;
    T copy = has ? *value : T();
    return [member, key, has, copy](WksSheetData& s) {
        if (has)
            (s.layout.*member)[key] = copy;
        else
            (s.layout.*member).erase(key);
    };
}

template <class T>
const T* FindEntry(const std::map<int, T>& map, int key)
{
    auto it = map.find(key);
    return it != map.end() ? &it->second : nullptr;
}

} // namespace

// ---- History ---------------------------------------------------------------------------

void WksSheetData::Record(WksChange change)
{
    if (m_replaying)
        return;
    // Only a command's first recorded change finds the redo list filled, so that list is set aside
    // once for TakeBackCommand and later changes do not overwrite it.
    if (m_depth > 0 && m_open.changes.empty() && !m_redo.empty())
        m_redoBeforeOpen = std::move(m_redo);
    m_redo.clear();
    if (m_withoutUndo) {
        // Earlier steps cannot be taken back across a change that kept no record.
        m_withoutUndo = false;
        // The older steps hold row and column positions from before the unrecorded change, so
        // replaying them now would hit the wrong cells.
        m_undo.clear();
        m_open.changes.clear();
        // Nor can a take-back of the open command make the sheet unmodified.
        m_redoBeforeOpen.clear();
        // TakeBackCommand sets the modified flag from this value, and the unrecorded change stays
        // in the sheet whatever is taken back.
        m_modifiedBeforeOpen = true;
        return;
    }
    if (m_depth > 0) {
        m_open.changes.push_back(std::move(change));
        return;
    }
    WksCommand command;
    command.label = kImplicitLabel;
    command.changes.push_back(std::move(change));
    m_undo.push_back(std::move(command));
    // Dropping the oldest command keeps the list at 100; the 101st command pushes out the first.
    if (m_undo.size() > kMaxCommands)
        m_undo.erase(m_undo.begin());
}

// Commands nest by counting. Only the outermost call starts a new m_open and remembers the
// modified flag; an inner call just raises m_depth, so its label is ignored and its changes join
// the outer command.
void WksSheetData::BeginCommand(const std::string& label)
{
    if (m_depth++ == 0) {
        m_open = WksCommand();
        m_open.label = label.empty() ? kImplicitLabel : label;
        m_modifiedBeforeOpen = modified;
        m_redoBeforeOpen.clear();
    }
}

void WksSheetData::EndCommand(bool)
{
    // A failed command keeps what it changed, so it stays undoable as well.
    if (m_depth == 0 || --m_depth > 0)
        return;
    // A command that recorded nothing leaves no entry in the undo list, and as Record never ran
    // for it, the redo list is still intact too.
    if (!m_open.changes.empty()) {
        m_undo.push_back(std::move(m_open));
        if (m_undo.size() > kMaxCommands)
            m_undo.erase(m_undo.begin());
    }
    m_open = WksCommand();
    m_redoBeforeOpen.clear();
}

void WksSheetData::TakeBackCommand()
{
    if (m_depth == 0)
        return;
    // An inner take-back only lowers the depth: its changes stay in m_open, and the outermost
    // EndCommand or TakeBackCommand decides about them.
    if (--m_depth > 0)
        return;
    m_replaying = true;
    // Last change first, because each undo function expects the sheet as it was right after its
    // own change.
    for (auto it = m_open.changes.rbegin(); it != m_open.changes.rend(); ++it)
        it->undo(*this);
    m_replaying = false;
    cells.TouchAll();
    m_open = WksCommand();
    // An empty saved list means that no change displaced the redo list, so m_redo is left alone
    // instead of being overwritten with nothing.
    if (!m_redoBeforeOpen.empty())
        m_redo = std::move(m_redoBeforeOpen);
    m_redoBeforeOpen.clear();
    // The earlier flag is put back directly; Changed would mark the sheet modified.
    SetModified(m_modifiedBeforeOpen);
    Repaint();
}

bool WksSheetData::Undo()
{
    // Refused while a command is open, since its changes are already in the sheet but not yet in
    // m_undo, and undoing an older command beneath them would break the order.
    if (m_depth > 0 || m_undo.empty())
        return Fail(WKSERR_NOTHING);
    WksCommand command = std::move(m_undo.back());
    m_undo.pop_back();
    m_replaying = true;
    for (auto it = command.changes.rbegin(); it != command.changes.rend(); ++it)
        it->undo(*this);
    m_replaying = false;
    cells.TouchAll();
    m_redo.push_back(std::move(command));
    // Undo counts as a change as well: the sheet becomes modified even if it is back at the state
    // it had when the flag was last cleared.
    Changed();
    return true;
}

bool WksSheetData::Redo()
{
    if (m_depth > 0 || m_redo.empty())
        return Fail(WKSERR_NOTHING);
    WksCommand command = std::move(m_redo.back());
    m_redo.pop_back();
    m_replaying = true;
    for (auto& change : command.changes)
        change.redo(*this);
    m_replaying = false;
    cells.TouchAll();
    // No trimming is needed here: a redo entry came out of m_undo, and a new recorded change
    // empties m_redo, so both lists together stay within the limit.
    m_undo.push_back(std::move(command));
    Changed();
    return true;
}

void WksSheetData::ClearHistory()
{
    m_undo.clear();
    m_redo.clear();
    m_open.changes.clear();
}

// Notifies only when the flag really changes, so repeated edits of a modified sheet send one
// notice. It goes to the first window in the list, and value lives only for the duration of the
// call.
void WksSheetData::SetModified(bool flag)
{
    if (modified == flag)
        return;
    modified = flag;
    if (g_wksNotify && !windows.empty()) {
        BOOL value = flag;
        g_wksNotify(windows.front(), WKSN_MODIFIED, &value);
    }
}

void WksSheetData::Repaint() const
{
    if (!g_wksRepaintWindow)
        return;
    for (HWND w : windows)
        g_wksRepaintWindow(w);
}

void WksSheetData::Changed()
{
    SetModified(true);
    Repaint();
}

// ---- Cells and layout --------------------------------------------------------------------

bool WksSheetData::SetValue(int row, int column, const WksValue& value)
{
    if (!ValidCell(row, column))
        return Fail(WKSERR_LIMITS);
    WksValue before = cells.Get(row, column);
    // Writing the same value again succeeds without an undo step, a modified flag or a repaint,
    // and the redo list survives.
    if (before == value)
        return true;
    cells.Set(row, column, value);
    Record({ [row, column, before](WksSheetData& s) { s.cells.Set(row, column, before); },
             [row, column, value](WksSheetData& s) { s.cells.Set(row, column, value); } });
    Changed();
    return true;
}

bool WksSheetData::SetCellFormat(int row, int column, const WksCellFormat* format)
{
    if (!ValidCell(row, column))
        return Fail(WKSERR_LIMITS);
    const WksCellFormat* old = cells.OwnFormat(row, column);
    bool hadOld = old != nullptr, hasNew = format != nullptr;
    // Both formats are copied before the store is changed: old points into the store, and the
    // caller's format may be gone when the undo or redo runs.
    WksCellFormat before = hadOld ? *old : WksCellFormat(), after = hasNew ? *format : WksCellFormat();
    cells.SetOwnFormat(row, column, format);
    Record({ [=](WksSheetData& s) { s.cells.SetOwnFormat(row, column, hadOld ? &before : nullptr); },
             [=](WksSheetData& s) { s.cells.SetOwnFormat(row, column, hasNew ? &after : nullptr); } });
    Changed();
    return true;
}

bool WksSheetData::ReorderRows(int r1, int c1, int r2, int c2, const int32_t* order)
{
    if (!ValidRows(r1, r2) || !ValidColumns(c1, c2) || !order)
        return Fail(WKSERR_ARGUMENT);
    size_t n = (size_t)(r2 - r1 + 1);
    // Where each row goes, and back; anything but a permutation of the rows is refused.
    auto forward = std::make_shared<std::vector<int32_t>>(n, -1);
    // Both tables are shared pointers so that copies of the undo and redo functions share one
    // table instead of duplicating it.
    auto backward = std::make_shared<std::vector<int32_t>>(n);
    // order tells which row comes to each place, while the store is given where each row goes.
    // With r1 = 2 and order {4, 2, 3}, forward becomes {3, 4, 2}: row 2 goes to 3, row 3 to 4 and
    // row 4 to 2. backward is {4, 2, 3} and reverses that. A slot of forward that is no longer -1
    // means a row was named twice; since there are as many entries as rows, this check and the
    // range check together prove a permutation. Nothing has moved yet when either one fails.
    for (size_t i = 0; i < n; i++) {
        if (order[i] < r1 || order[i] > r2 || (*forward)[order[i] - r1] != -1)
            return Fail(WKSERR_ARGUMENT);
        (*forward)[order[i] - r1] = r1 + (int32_t)i;
        (*backward)[i] = order[i];
    }
    cells.ReorderRows(r1, c1, r2, c2, forward->data());
    Record({ [=](WksSheetData& s) { s.cells.ReorderRows(r1, c1, r2, c2, backward->data()); },
             [=](WksSheetData& s) { s.cells.ReorderRows(r1, c1, r2, c2, forward->data()); } });
    Changed();
    return true;
}

bool WksSheetData::SetRowFormat(int row, const WksCellFormat* format)
{
    if (!ValidRows(row, row))
        return Fail(WKSERR_LIMITS);
    // The undo must be built before redo runs, as it copies the entry that redo replaces. A null
    // format removes the row's entry, so its cells fall back to the column or sheet format.
    auto undo = SetMapEntry(&WksLayout::rowFormats, row, FindEntry(layout.rowFormats, row));
    auto redo = SetMapEntry(&WksLayout::rowFormats, row, format);
    redo(*this);
    // The layout was changed behind the store's back, so the store is told that cells may look
    // different now.
    cells.TouchAll();
    Record({ undo, redo });
    Changed();
    return true;
}

bool WksSheetData::SetColumnFormat(int column, const WksCellFormat* format)
{
    if (!ValidColumns(column, column))
        return Fail(WKSERR_LIMITS);
    auto undo = SetMapEntry(&WksLayout::columnFormats, column, FindEntry(layout.columnFormats, column));
    auto redo = SetMapEntry(&WksLayout::columnFormats, column, format);
    redo(*this);
    cells.TouchAll();
    Record({ undo, redo });
    Changed();
    return true;
}

bool WksSheetData::SetSheetFormat(const WksCellFormat& format)
{
    WksCellFormat before = layout.sheetFormat;
    layout.sheetFormat = format;
    cells.TouchAll();
    Record({ [before](WksSheetData& s) { s.layout.sheetFormat = before; },
             [format](WksSheetData& s) { s.layout.sheetFormat = format; } });
    Changed();
    return true;
}

namespace {
// Widths and heights are kept between 0 and 22 inches.
const int kMaxTwips = 1440 * 22;
} // namespace

bool WksSheetData::SetColumnWidth(int column, int twips)
{
    if (!ValidColumns(column, column))
        return Fail(WKSERR_LIMITS);
    if (twips > kMaxTwips)
        return Fail(WKSERR_ARGUMENT);
    auto undo = SetMapEntry(&WksLayout::columnWidths, column, FindEntry(layout.columnWidths, column));
    // A negative width erases the entry, which returns the column to the default width; 0 is a
    // real width and is stored. The address of twips is used only during this call, because
    // SetMapEntry copies the value.
    auto redo = SetMapEntry(&WksLayout::columnWidths, column, twips >= 0 ? &twips : nullptr);
    redo(*this);
    Record({ undo, redo });
    Changed();
    return true;
}

bool WksSheetData::SetRowHeight(int row, int twips)
{
    if (!ValidRows(row, row))
        return Fail(WKSERR_LIMITS);
    if (twips > kMaxTwips)
        return Fail(WKSERR_ARGUMENT);
    auto undo = SetMapEntry(&WksLayout::rowHeights, row, FindEntry(layout.rowHeights, row));
    auto redo = SetMapEntry(&WksLayout::rowHeights, row, twips >= 0 ? &twips : nullptr);
    redo(*this);
    Record({ undo, redo });
    Changed();
    return true;
}

bool WksSheetData::SetDefaultColumnWidth(int twips)
{
    if (twips < 0 || twips > kMaxTwips)
        return Fail(WKSERR_ARGUMENT);
    int before = layout.defaultColumnWidth;
    layout.defaultColumnWidth = twips;
    Record({ [before](WksSheetData& s) { s.layout.defaultColumnWidth = before; },
             [twips](WksSheetData& s) { s.layout.defaultColumnWidth = twips; } });
    Changed();
    return true;
}

bool WksSheetData::SetDefaultRowHeight(int twips)
{
    if (twips < 0 || twips > kMaxTwips)
        return Fail(WKSERR_ARGUMENT);
    int before = layout.defaultRowHeight;
    layout.defaultRowHeight = twips;
    Record({ [before](WksSheetData& s) { s.layout.defaultRowHeight = before; },
             [twips](WksSheetData& s) { s.layout.defaultRowHeight = twips; } });
    Changed();
    return true;
}

// Resetting m_depth closes a command that is still open, so its later EndCommand or
// TakeBackCommand returns at once. The modified flag, path and windows are left as they are.
void WksSheetData::Empty()
{
    cells.Clear();
    layout = WksLayout();
    ClearHistory();
    m_depth = 0;
    Repaint();
}

// ---- Formats -----------------------------------------------------------------------------

WksCellFormat WksSheetData::EffectiveFormat(int row, int column, int* level) const
{
    if (const WksCellFormat* own = cells.OwnFormat(row, column)) {
        if (level)
            *level = WKS_LEVEL_CELL;
        return *own;
    }
    if (const WksCellFormat* f = FindEntry(layout.rowFormats, row)) {
        if (level)
            *level = WKS_LEVEL_ROW;
        return *f;
    }
    if (const WksCellFormat* f = FindEntry(layout.columnFormats, column)) {
        if (level)
            *level = WKS_LEVEL_COLUMN;
        return *f;
    }
    if (level)
        *level = WKS_LEVEL_SHEET;
    return layout.sheetFormat;
}

std::string WksSheetData::FormattedText(int row, int column) const
{
    const WksCellEntry* e = cells.Find(row, column);
    if (!e)
        return std::string();
    if (e->kind == WKS_TEXT)
        return cells.TextOf(*e);
    // Only numbers pass through the effective format; text is returned above as it is stored, and
    // a missing cell gives an empty string.
    return WksFormatNumber(e->number, EffectiveFormat(row, column));
}

// ---- Snapshots for structural undo ---------------------------------------------------------

namespace {
// Bytes of undo kept per cell or format taken out, and the record size from which the host is asked.
const uint64_t kBytesPerEntry = 64;
const uint64_t kAskFromBytes = 1 << 20;
} // namespace

// Called before a deletion touches anything, so that a refusal leaves the sheet unchanged. At 64
// bytes an entry the host is asked from 16384 entries on (16384 * 64 = 1048576); below that, or
// with nobody to ask, undo is kept.
bool WksSheetData::UndoRoom(size_t entries)
{
    m_withoutUndo = false;
    uint64_t estimate = (uint64_t)entries * kBytesPerEntry;
    if (m_replaying || estimate < kAskFromBytes || !g_wksNotify || windows.empty())
        return true;
    WksUndoSizeRecord record = {};
    record.estimate = estimate;
    g_wksNotify(windows.front(), WKSN_UNDO_SIZE, &record);
    // Answer 3 cancels the operation and 2 runs it without an undo record. Any other value keeps
    // undo, including the 0 left by a host that does not answer.
    if (record.answer == 3)
        return Fail(WKSERR_CANCELLED);
    m_withoutUndo = record.answer == 2;
    return true;
}

// Collects values and own formats of the block separately. Row or column layout is included only
// on request, when whole rows or columns are taken out; removing a block of cells leaves the
// layout in place.
WksSnapshot WksSheetData::TakeSnapshot(int r1, int c1, int r2, int c2, bool rowLayout, bool columnLayout) const
{
    WksSnapshot s;
    cells.ForEachIn(r1, c1, r2, c2,
                    [&](int r, int c) { s.cells.push_back({ r, c, cells.Get(r, c) }); },
                    [&](int r, int c, const WksCellFormat& f) { s.formats.push_back({ r, c, f }); });
    if (rowLayout) {
        s.rowFormats = WksKeysIn(layout.rowFormats, r1, r2);
        s.rowHeights = WksKeysIn(layout.rowHeights, r1, r2);
    }
    if (columnLayout) {
        s.columnFormats = WksKeysIn(layout.columnFormats, c1, c2);
        s.columnWidths = WksKeysIn(layout.columnWidths, c1, c2);
    }
    return s;
}

// Only writes what was saved and clears nothing, so the block must already be empty and the cells
// around it back at their old positions.
void WksSheetData::RestoreSnapshot(const WksSnapshot& s)
{
    for (const auto& cell : s.cells)
        cells.Set(cell.row, cell.column, cell.value);
    for (const auto& f : s.formats)
        cells.SetOwnFormat(f.row, f.column, &f.format);
    for (const auto& e : s.rowFormats)
        layout.rowFormats[e.first] = e.second;
    for (const auto& e : s.rowHeights)
        layout.rowHeights[e.first] = e.second;
    for (const auto& e : s.columnFormats)
        layout.columnFormats[e.first] = e.second;
    for (const auto& e : s.columnWidths)
        layout.columnWidths[e.first] = e.second;
    cells.TouchAll();
}

// ---- Structural operations -----------------------------------------------------------------

void WksSheetData::RawInsertCells(int r1, int c1, int r2, int c2, int mode)
{
    if (mode == WKS_INSERT_SHIFT_DOWN)
        cells.ShiftRows(r1, c1, c2, r2 - r1 + 1);
    else
        cells.ShiftColumns(c1, r1, r2, c2 - c1 + 1);
}

void WksSheetData::RawRemoveCells(int r1, int c1, int r2, int c2, int mode)
{
    if (mode == WKS_REMOVE_CLEAR)
        cells.ClearBlock(r1, c1, r2, c2);
    else if (mode == WKS_REMOVE_SHIFT_UP)
        cells.ShiftRows(r2 + 1, c1, c2, -(r2 - r1 + 1));
    else
        cells.ShiftColumns(c2 + 1, r1, r2, -(c2 - c1 + 1));
}

// Row formats and heights are keyed by row number, so they must shift by the same amount as the
// cells or they would end up on other rows.
void WksSheetData::RawInsertRows(int first, int last)
{
    int n = last - first + 1;
    cells.ShiftRows(first, 0, WKS_LAST_COLUMN, n);
    WksShiftKeys(layout.rowFormats, first, n);
    WksShiftKeys(layout.rowHeights, first, n);
}

void WksSheetData::RawDeleteRows(int first, int last)
{
    int n = last - first + 1;
    cells.ShiftRows(last + 1, 0, WKS_LAST_COLUMN, -n);
    WksShiftKeys(layout.rowFormats, last + 1, -n);
    WksShiftKeys(layout.rowHeights, last + 1, -n);
}

void WksSheetData::RawInsertColumns(int first, int last)
{
    int n = last - first + 1;
    cells.ShiftWholeColumns(first, n);
    WksShiftKeys(layout.columnFormats, first, n);
    WksShiftKeys(layout.columnWidths, first, n);
}

void WksSheetData::RawDeleteColumns(int first, int last)
{
    int n = last - first + 1;
    cells.ShiftWholeColumns(last + 1, -n);
    WksShiftKeys(layout.columnFormats, last + 1, -n);
    WksShiftKeys(layout.columnWidths, last + 1, -n);
}

bool WksSheetData::InsertCells(int r1, int c1, int r2, int c2, int mode)
{
    if (!ValidRows(r1, r2) || !ValidColumns(c1, c2))
        return Fail(WKSERR_LIMITS);
    if (mode == WKS_INSERT_SHIFT_DOWN) {
        // Refuses the insert if the last used row in these columns would leave the sheet. With 3
        // rows inserted, a cell in row WKS_LAST_ROW - 3 still fits, while one in the next row does
        // not.
        if (cells.LastRowFrom(r1, c1, c2) > WKS_LAST_ROW - (r2 - r1 + 1))
            return Fail(WKSERR_PUSHED_OFF);
    } else if (mode == WKS_INSERT_SHIFT_RIGHT) {
        if (cells.LastColumnFrom(c1, r1, r2) > WKS_LAST_COLUMN - (c2 - c1 + 1))
            return Fail(WKSERR_PUSHED_OFF);
    } else {
        return Fail(WKSERR_ARGUMENT);
    }
    RawInsertCells(r1, c1, r2, c2, mode);
    // The reverse removal needs no snapshot: later changes are undone first, so the inserted block
    // is empty again when this runs.
    int undoMode = mode == WKS_INSERT_SHIFT_DOWN ? WKS_REMOVE_SHIFT_UP : WKS_REMOVE_SHIFT_LEFT;
    Record({ [=](WksSheetData& s) { s.RawRemoveCells(r1, c1, r2, c2, undoMode); },
             [=](WksSheetData& s) { s.RawInsertCells(r1, c1, r2, c2, mode); } });
    Changed();
    return true;
}

bool WksSheetData::RemoveCells(int r1, int c1, int r2, int c2, int mode)
{
    if (!ValidRows(r1, r2) || !ValidColumns(c1, c2))
        return Fail(WKSERR_LIMITS);
    if (mode != WKS_REMOVE_CLEAR && mode != WKS_REMOVE_SHIFT_LEFT && mode != WKS_REMOVE_SHIFT_UP)
        return Fail(WKSERR_ARGUMENT);
    if (!UndoRoom(cells.CountIn(r1, c1, r2, c2)))
        return false;
    // Must be taken before the cells are removed. If the host chose no undo it stays empty, as
    // Record throws the step away anyway.
    auto snapshot = std::make_shared<WksSnapshot>(m_withoutUndo ? WksSnapshot()
                                                                : TakeSnapshot(r1, c1, r2, c2, false, false));
    RawRemoveCells(r1, c1, r2, c2, mode);
    Record({ [=](WksSheetData& s) {
                 // Room is made first and the snapshot written afterwards; in the other order the
                 // shift would move the restored cells. WKS_REMOVE_CLEAR moved nothing, so
                 // restoring is enough.
                 if (mode == WKS_REMOVE_SHIFT_UP)
                     s.RawInsertCells(r1, c1, r2, c2, WKS_INSERT_SHIFT_DOWN);
                 else if (mode == WKS_REMOVE_SHIFT_LEFT)
                     s.RawInsertCells(r1, c1, r2, c2, WKS_INSERT_SHIFT_RIGHT);
                 s.RestoreSnapshot(*snapshot);
             },
             [=](WksSheetData& s) { s.RawRemoveCells(r1, c1, r2, c2, mode); } });
    Changed();
    return true;
}

bool WksSheetData::InsertRows(int first, int last)
{
    if (!ValidRows(first, last))
        return Fail(WKSERR_LIMITS);
    int n = last - first + 1;
    // The last row with a format or height counts like a used cell, since it would be pushed off
    // too. Entries above first do not shift, but cannot cause a false refusal: they lie at most at
    // first - 1, which never exceeds WKS_LAST_ROW - n once the range is valid.
    int lastLayout = std::max(layout.rowFormats.empty() ? -1 : layout.rowFormats.rbegin()->first,
                              layout.rowHeights.empty() ? -1 : layout.rowHeights.rbegin()->first);
    if (std::max(cells.LastRowFrom(first, 0, WKS_LAST_COLUMN), lastLayout) > WKS_LAST_ROW - n)
        return Fail(WKSERR_PUSHED_OFF);
    RawInsertRows(first, last);
    Record({ [=](WksSheetData& s) { s.RawDeleteRows(first, last); },
             [=](WksSheetData& s) { s.RawInsertRows(first, last); } });
    Changed();
    return true;
}

bool WksSheetData::DeleteRows(int first, int last)
{
    if (!ValidRows(first, last))
        return Fail(WKSERR_LIMITS);
    if (!UndoRoom(cells.CountIn(first, 0, last, WKS_LAST_COLUMN)))
        return false;
    // Includes row formats and heights, which go with the rows; column layout is not affected.
    auto snapshot = std::make_shared<WksSnapshot>(
        m_withoutUndo ? WksSnapshot() : TakeSnapshot(first, 0, last, WKS_LAST_COLUMN, true, false));
    RawDeleteRows(first, last);
    Record({ [=](WksSheetData& s) {
                 s.RawInsertRows(first, last);
                 s.RestoreSnapshot(*snapshot);
             },
             [=](WksSheetData& s) { s.RawDeleteRows(first, last); } });
    Changed();
    return true;
}

bool WksSheetData::InsertColumns(int first, int last)
{
    if (!ValidColumns(first, last))
        return Fail(WKSERR_LIMITS);
    int n = last - first + 1;
    // As for rows, column formats and widths count as used columns, so an insert cannot push them
    // off the sheet.
    int lastLayout = std::max(layout.columnFormats.empty() ? -1 : layout.columnFormats.rbegin()->first,
                              layout.columnWidths.empty() ? -1 : layout.columnWidths.rbegin()->first);
    if (std::max(cells.LastColumnFrom(first, 0, WKS_LAST_ROW), lastLayout) > WKS_LAST_COLUMN - n)
        return Fail(WKSERR_PUSHED_OFF);
    RawInsertColumns(first, last);
    Record({ [=](WksSheetData& s) { s.RawDeleteColumns(first, last); },
             [=](WksSheetData& s) { s.RawInsertColumns(first, last); } });
    Changed();
    return true;
}

bool WksSheetData::DeleteColumns(int first, int last)
{
    if (!ValidColumns(first, last))
        return Fail(WKSERR_LIMITS);
    if (!UndoRoom(cells.CountIn(0, first, WKS_LAST_ROW, last)))
        return false;
    auto snapshot = std::make_shared<WksSnapshot>(
        m_withoutUndo ? WksSnapshot() : TakeSnapshot(0, first, WKS_LAST_ROW, last, false, true));
    RawDeleteColumns(first, last);
    // The columns are opened up again before the snapshot is restored, because its positions are
    // those from before the deletion.
    Record({ [=](WksSheetData& s) {
                 s.RawInsertColumns(first, last);
                 s.RestoreSnapshot(*snapshot);
             },
             [=](WksSheetData& s) { s.RawDeleteColumns(first, last); } });
    Changed();
    return true;
}
