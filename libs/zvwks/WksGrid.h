// The grid window "ZVWorksheet": one window's view of a sheet (selection, active cell,
// scroll position, redraw flag, in-place edit) over the sheet data it shares with other windows.
#pragma once

#include "WksSheetData.h"

#include <memory>
#include <vector>

struct WksBlock {
    int r1, c1, r2, c2;   // r1 -1: whole columns, c1 -1: whole rows
};

struct WksGrid {
    HWND window = NULL;
    std::shared_ptr<WksSheetData> data;
    int activeRow = 0, activeColumn = 0;
    std::vector<WksBlock> ranges;
    int topRow = 0, leftColumn = 0;
    bool redraw = true;
    HWND edit = NULL;           // the in-place "Edit" child while editing
    int editRow = 0, editColumn = 0;
    HFONT font = NULL;
    int anchorRow = 0, anchorColumn = 0;   // where a keyboard or mouse extension started
    int dragging = 0;           // 0 none, 1 cells, 2 column headings, 3 row headings, 4 width, 5 height
    int dragIndex = 0, dragStart = 0, dragOriginal = 0;
};

// The grid of a window; NULL for a window that is no live grid.
WksGrid* WksGridOf(HWND window);
BOOL WksRegisterGridClass(HINSTANCE instance);
void WksUnregisterGridClass();
// Every live grid window.
const std::vector<WksGrid*>& WksAllGrids();

// Shows another sheet's data in the window.
void WksAttachGrid(WksGrid& grid, std::shared_ptr<WksSheetData> data);

// Keyboard and selection services also used by the engine's table.
void WksSetActiveCell(WksGrid& grid, int row, int column);
void WksScrollToActive(WksGrid& grid);
void WksSetTopLeft(WksGrid& grid, int row, int column);
int WksHitTest(WksGrid& grid, POINT client);
void WksRepaintGrid(WksGrid& grid);

// Pixels of the grid's cells at the screen's resolution.
int WksColumnPixels(const WksGrid& grid, int column);
int WksRowPixels(const WksGrid& grid, int row);
int WksRowHeadingWidth(const WksGrid& grid);
int WksColumnHeadingHeight(const WksGrid& grid);

// Column letters "A" .. "XFD".
std::string WksColumnName(int column);
