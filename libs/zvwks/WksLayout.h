// A sheet's layout: the sheet default format, row and column formats, column widths and row
// heights in twips with their defaults.
#pragma once

#include "zvwks.h"

#include <map>

#define WKS_DEFAULT_COLUMN_TWIPS 1200
#define WKS_DEFAULT_ROW_TWIPS 300

WksCellFormat WksDefaultCellFormat();
bool WksSameFormat(const WksCellFormat& a, const WksCellFormat& b);

struct WksLayout {
    WksCellFormat sheetFormat = WksDefaultCellFormat();
    std::map<int, WksCellFormat> rowFormats;
    std::map<int, WksCellFormat> columnFormats;
    std::map<int, int> columnWidths;
    std::map<int, int> rowHeights;
    int defaultColumnWidth = WKS_DEFAULT_COLUMN_TWIPS;
    int defaultRowHeight = WKS_DEFAULT_ROW_TWIPS;

    int ColumnWidth(int column) const
    {
        auto it = columnWidths.find(column);
        return it != columnWidths.end() ? it->second : defaultColumnWidth;
    }
    int RowHeight(int row) const
    {
        auto it = rowHeights.find(row);
        return it != rowHeights.end() ? it->second : defaultRowHeight;
    }
};

// Keys >= from move by delta; with delta < 0 the keys from + delta .. from - 1 are dropped.
template <class T>
void WksShiftKeys(std::map<int, T>& map, int from, int delta)
{
    if (delta == 0)
        return;
    std::map<int, T> moved;
    for (auto it = map.begin(); it != map.end();) {
        if (it->first >= from) {
            moved.emplace(it->first + delta, it->second);
            it = map.erase(it);
        } else if (delta < 0 && it->first >= from + delta) {
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    map.insert(moved.begin(), moved.end());
}

// The entries with keys first..last.
template <class T>
std::map<int, T> WksKeysIn(const std::map<int, T>& map, int first, int last)
{
    return std::map<int, T>(map.lower_bound(first), map.upper_bound(last));
}
