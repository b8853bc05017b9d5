// One sheet's data shared by every grid window that shows it: cells, layout, undo history, file
// path and format. Editing operations check the limits and record their undo steps.
#pragma once

#include "WksCellStore.h"
#include "WksLayout.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WksSheetData;

// One undoable step: how to take it back and how to do it again.
struct WksChange {
    std::function<void(WksSheetData&)> undo;
    std::function<void(WksSheetData&)> redo;
};

struct WksCommand {
    std::string label;
    std::vector<WksChange> changes;
};

// Cells, own formats and row or column layout of a part of the sheet, kept for undo.
struct WksSnapshot {
    struct Cell { int row, column; WksValue value; };
    struct Format { int row, column; WksCellFormat format; };
    std::vector<Cell> cells;
    std::vector<Format> formats;
    std::map<int, WksCellFormat> rowFormats, columnFormats;
    std::map<int, int> rowHeights, columnWidths;
};

class WksSheetData {
public:
    WksCellStore cells;
    WksLayout layout;
    std::string path;
    std::string sheetName;
    int format = WKS_FORMAT_DELIMITED;
    bool modified = false;
    int lastError = WKSERR_NONE;
    std::vector<HWND> windows;   // grid windows showing this sheet, the first one owns notices

    // ---- Editing (recorded for undo); FALSE with lastError set on failure ----
    bool SetValue(int row, int column, const WksValue& value);
    bool SetCellFormat(int row, int column, const WksCellFormat* format);
    bool SetRowFormat(int row, const WksCellFormat* format);
    bool SetColumnFormat(int column, const WksCellFormat* format);
    bool SetSheetFormat(const WksCellFormat& format);
    bool SetColumnWidth(int column, int twips);   // below 0 removes
    bool SetRowHeight(int row, int twips);
    bool SetDefaultColumnWidth(int twips);
    bool SetDefaultRowHeight(int twips);
    // order[i]: the row that moves to r1 + i, a permutation of r1..r2.
    bool ReorderRows(int r1, int c1, int r2, int c2, const int32_t* order);
    bool InsertCells(int r1, int c1, int r2, int c2, int mode);
    bool RemoveCells(int r1, int c1, int r2, int c2, int mode);
    bool InsertRows(int first, int last);
    bool DeleteRows(int first, int last);
    bool InsertColumns(int first, int last);
    bool DeleteColumns(int first, int last);
    // Empties cells, layout and history (not recorded).
    void Empty();

    // ---- Reading ----
    // The effective format and the level it comes from.
    WksCellFormat EffectiveFormat(int row, int column, int* level = nullptr) const;
    std::string FormattedText(int row, int column) const;

    // ---- Undo ----
    void BeginCommand(const std::string& label);
    void EndCommand(bool result);
    // Ends the outermost command taking back what it changed: the cells, the modified flag and
    // what could be redone are as they were before it (as far as its steps were recorded).
    void TakeBackCommand();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    std::string UndoLabel() const { return m_undo.empty() ? std::string() : m_undo.back().label; }
    std::string RedoLabel() const { return m_redo.empty() ? std::string() : m_redo.back().label; }
    bool Undo();
    bool Redo();
    void ClearHistory();
    bool InCommand() const { return m_depth > 0; }

    // ---- Change signals ----
    void SetModified(bool flag);
    // Repaints every window that shows the sheet (unless its redraw is off).
    void Repaint() const;
    static bool ValidCell(int row, int column)
    {
        return row >= 0 && row <= WKS_LAST_ROW && column >= 0 && column <= WKS_LAST_COLUMN;
    }

private:
    bool Fail(int code) { lastError = code; return false; }
    void Record(WksChange change);
    void Changed();
    // Asks the host before a large undo record of so many entries; FALSE (error 8) cancels.
    bool UndoRoom(size_t entries);
    WksSnapshot TakeSnapshot(int r1, int c1, int r2, int c2, bool rowLayout, bool columnLayout) const;
    void RestoreSnapshot(const WksSnapshot& snapshot);

    // Raw moves without undo; checked by the callers.
    void RawInsertCells(int r1, int c1, int r2, int c2, int mode);
    void RawRemoveCells(int r1, int c1, int r2, int c2, int mode);
    void RawInsertRows(int first, int last);
    void RawDeleteRows(int first, int last);
    void RawInsertColumns(int first, int last);
    void RawDeleteColumns(int first, int last);

    std::deque<WksCommand> m_undo;   // the oldest goes first once there are too many
    std::vector<WksCommand> m_redo;
    WksCommand m_open;
    bool m_modifiedBeforeOpen = false;
    std::vector<WksCommand> m_redoBeforeOpen;   // what the open command's first change dropped
    int m_depth = 0;
    bool m_replaying = false;
    bool m_withoutUndo = false;   // the running operation keeps no undo record
};

// Grid windows repaint through this; set by the grid window module.
extern void (*g_wksRepaintWindow)(HWND window);
// Notices from a sheet go through this (the engine's notification callback); may be NULL.
extern int (*g_wksNotify)(HWND window, int code, void* data);
