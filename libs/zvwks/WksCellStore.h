// Column-major cell store: numbers as doubles, texts in a string pool, own cell formats; empty
// cells take no room. Rows and columns count from 0.
#pragma once

#include "zvwks.h"

#include <string>
#include <vector>

// A cell's value taken out of the store (for undo and copying).
struct WksValue {
    int kind = WKS_EMPTY;
    double number = 0;
    std::string text;

    static WksValue Number(double v) { WksValue x; x.kind = WKS_NUMBER; x.number = v; return x; }
    static WksValue Text(std::string t)
    {
        WksValue x;
        x.kind = t.empty() ? WKS_EMPTY : WKS_TEXT;
        x.text = std::move(t);
        return x;
    }
    bool operator==(const WksValue& o) const
    {
        return kind == o.kind && (kind != WKS_NUMBER || number == o.number) && (kind != WKS_TEXT || text == o.text);
    }
};

// Texts held once each by index; freed slots are reused.
class WksStringPool {
public:
    uint32_t Add(std::string text);
    void Release(uint32_t index);
    const std::string& Get(uint32_t index) const { return m_texts[index]; }
    void Clear() { m_texts.clear(); m_free.clear(); }

private:
    std::vector<std::string> m_texts;
    std::vector<uint32_t> m_free;
};

struct WksCellEntry {
    int32_t row;
    uint8_t kind;       // WKS_NUMBER or WKS_TEXT
    union {
        double number;
        uint32_t text;  // index in the pool
    };
};

struct WksFormatEntry {
    int32_t row;
    WksCellFormat format;
};

// One column: its cells and own cell formats, each sorted by row.
struct WksColumn {
    std::vector<WksCellEntry> cells;
    std::vector<WksFormatEntry> formats;
    mutable size_t lastFound = 0;   // where the last lookup ended: reading down a column is direct
    uint64_t stamp = 0;             // the store's clock at the column's last change
    bool Empty() const { return cells.empty() && formats.empty(); }
};

class WksCellStore {
public:
    WksValue Get(int row, int column) const;
    int Kind(int row, int column) const;
    const WksCellEntry* Find(int row, int column) const;
    const std::string& TextOf(const WksCellEntry& entry) const { return m_pool.Get(entry.text); }
    void Set(int row, int column, const WksValue& value);
    // Fast path for readers filling rows in order: the cell must lie after every cell of its column.
    void Append(int row, int column, double number);
    void Append(int row, int column, std::string text);

    const WksCellFormat* OwnFormat(int row, int column) const;
    void SetOwnFormat(int row, int column, const WksCellFormat* format);   // NULL removes

    // FALSE when empty.
    bool UsedRange(int& r1, int& c1, int& r2, int& c2) const;
    bool ColumnExtent(int column, int& first, int& last) const;
    int ColumnCount() const { return (int)m_columns.size(); }
    const WksColumn* ColumnData(int column) const
    {
        return column >= 0 && column < (int)m_columns.size() ? &m_columns[column] : nullptr;
    }
    bool Empty() const;
    void Clear();

    // Changes whenever a cell or own format of the column may have changed, and whenever the
    // whole store did; never the same for two columns of different stores.
    uint64_t ColumnVersion(int column) const;
    // Every column's version moves on (formats the columns inherit, columns moved as a whole).
    void TouchAll() { m_allStamp = NextStamp(); }

    // Moves: cells of rows >= row in columns c1..c2 by delta rows (delta < 0 drops the rows
    // row + delta .. row - 1 first). The caller has checked nothing falls off the sheet.
    void ShiftRows(int row, int c1, int c2, int delta);
    // Cells and own formats of rows r1..r2 in columns c1..c2 to the rows given by newRow, indexed
    // by row - r1; newRow must be a permutation of r1..r2.
    void ReorderRows(int r1, int c1, int r2, int c2, const int32_t* newRow);
    // Cells of rows r1..r2 in columns >= column by delta columns (delta < 0 drops first).
    void ShiftColumns(int column, int r1, int r2, int delta);
    // Whole columns from column on by delta (delta < 0 drops column + delta .. column - 1).
    void ShiftWholeColumns(int column, int delta);
    // The largest row holding a cell or own format in columns c1..c2 at or after row; -1 none.
    int LastRowFrom(int row, int c1, int c2) const;
    // The largest column holding a cell or own format in rows r1..r2 at or after column; -1 none.
    int LastColumnFrom(int column, int r1, int r2) const;
    void ClearBlock(int r1, int c1, int r2, int c2);
    // Stored cells and own formats inside the block.
    size_t CountIn(int r1, int c1, int r2, int c2) const
    {
        size_t n = 0;
        ForEachIn(r1, c1, r2, c2, [&](int, int) { n++; }, [&](int, int, const WksCellFormat&) { n++; });
        return n;
    }
    // Calls cell (row, column) for every stored cell and format (row, column, format) for every
    // own format inside the block.
    template <class CellFn, class FormatFn>
    void ForEachIn(int r1, int c1, int r2, int c2, CellFn cell, FormatFn format) const
    {
        int last = c2 < (int)m_columns.size() - 1 ? c2 : (int)m_columns.size() - 1;
        for (int c = c1 < 0 ? 0 : c1; c <= last; c++) {
            for (const auto& e : m_columns[c].cells)
                if (e.row >= r1 && e.row <= r2)
                    cell(e.row, c);
            for (const auto& f : m_columns[c].formats)
                if (f.row >= r1 && f.row <= r2)
                    format(f.row, c, f.format);
        }
    }

private:
    static uint64_t NextStamp();
    void Touch(int first, int last);
    WksColumn& ColumnAt(int column);
    void ReleaseCells(std::vector<WksCellEntry>::iterator first, std::vector<WksCellEntry>::iterator last);

    std::vector<WksColumn> m_columns;
    WksStringPool m_pool;
    uint64_t m_allStamp = NextStamp();
};
