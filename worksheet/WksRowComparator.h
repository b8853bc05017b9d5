// Ordering rows of a sheet by up to three key columns: the cell comparison and the row
// comparator that the row-index sort and selection drive.
#pragma once

#include "WksLibraryState.h"

#include <vector>

// Sort flags.
#define WKS_SORT_KEY1_DESCENDING 0x01
#define WKS_SORT_KEY2_DESCENDING 0x02
#define WKS_SORT_KEY3_DESCENDING 0x04
#define WKS_SORT_IGNORE_CASE 0x10

// A cell as the comparison sees it: type WKS_EMPTY, WKS_NUMBER or WKS_TEXT; text ends with 0.
struct SortCell {
    int type;
    double number;
    const char* text;
};

// -1, 0 or 1: numbers (equal within |a| x 1e-15) before texts (the user's locale collation,
// without case with WKS_SORT_IGNORE_CASE) before blanks; an empty text is blank. Any other type
// reports the internal error and gives 0 with *bad set.
int CompareCellValues(const SortCell& a, const SortCell& b, UINT flags, BOOL* bad = NULL);

// Told of every swap of an ordering; FALSE cancels it.
class CRowOrderProgress {
public:
    virtual ~CRowOrderProgress() = default;
    virtual BOOL Step(long work) = 0;
};

// Compares rows by their key cells and swaps positions of the array being ordered. The key
// cells are read once; texts are ranked once by their collation keys, so that one comparison
// compares two numbers. Ties go to the row number, and the last key compared being descending
// reverses the result.
class CRowComparator {
public:
    // keys: column indices, -1 for none; rows: the array being ordered, count entries.
    CRowComparator(HWND sheet, int32_t* rows, int count, int key1, int key2, int key3, UINT flags);
    virtual ~CRowComparator();

    // Reads the key cells of every row in the array; FALSE after a reported failure.
    BOOL LoadKeys();
    virtual int Compare(int32_t row1, int32_t row2);
    // Exchanges two positions of the array and counts one step; FALSE once cancelled.
    virtual BOOL Swap(int position1, int position2);

    void SetProgress(CRowOrderProgress* progress) { m_progress = progress; }
    int32_t* Rows() const { return m_rows; }
    int Count() const { return m_count; }
    // The ordering's work counter: 1 per partition and the length of every short run sorted.
    long& Work() { return m_work; }
    BOOL IsCancelled() const { return m_cancelled; }

private:
    struct Key {
        uint8_t type;
        double number;    // numbers
        uint32_t text;    // texts: rank among the texts by collation
    };
    BOOL AddText(const char* text, uint32_t* offset);
    void RankTexts(const std::vector<uint32_t>& offsets);
    int CompareKeys(const Key& a, const Key& b) const;

    HWND m_sheet;
    int32_t* m_rows;
    int m_count;
    int m_keys[3];
    int m_keyCount = 0;
    UINT m_flags;
    int32_t m_firstRow = 0;
    std::vector<Key> m_table;    // (row - first row) x key count
    std::vector<char> m_texts;   // collation keys while the keys are read
    CRowOrderProgress* m_progress = nullptr;
    long m_work = 0;
    BOOL m_cancelled = FALSE;

    CRowComparator(const CRowComparator&) = delete;
    CRowComparator& operator=(const CRowComparator&) = delete;
};
