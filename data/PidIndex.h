// The rows of a worksheet column by their PID key: the cell's text as shown, trimmed of blanks and
// tabs, compared without regard to case. Made on first use and made again once the column changed,
// so that finding the topmost row of a PID costs a search, not a walk down the sheet.
#pragma once

#include <afx.h>

#include <cstdint>
#include <vector>

class CWksDoc;

class PidIndex
{
public:
    // The index of the sheet's column as it stands now; NULL when it cannot be had (then the
    // caller walks the rows).
    static const PidIndex* Of(CWksDoc* sheet, int column);
    // Lets go of the sheet's indexes (its document goes).
    static void Forget(CWksDoc* sheet);

    // The topmost row from first to last whose cell equals the trimmed key; -1 when none.
    int TopmostRow(const char* key, int first, int last) const;

private:
    struct Entry {
        uint64_t hash;
        int32_t row;
        bool operator<(const Entry& o) const { return hash != o.hash ? hash < o.hash : row < o.row; }
    };
    PidIndex(CWksDoc* sheet, int column);

    CWksDoc* m_sheet;
    int m_column;
    std::vector<Entry> m_entries;   // by hash, then row
};
