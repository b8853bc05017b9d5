// Column-major cell store with a string pool.
#include "WksCellStore.h"

#include <algorithm>

// Keeps cells and own formats in one pair of row-sorted vectors per column, with the texts in a
// pool addressed by index. Lookups and edits find their place by binary search, so an edit has to
// leave rows ascending and unique. A text entry owns its pool slot: code that discards entries
// gives the slots back first (Clear empties the whole pool instead), while code that moves entries
// carries the index along. Changes stamp columns from a shared clock, and ColumnVersion turns
// those stamps into a version a caller can compare.
uint32_t WksStringPool::Add(std::string text)
{
    if (!m_free.empty()) {
        uint32_t index = m_free.back();
        m_free.pop_back();
        m_texts[index] = std::move(text);
        return index;
    }
    m_texts.push_back(std::move(text));
    return (uint32_t)(m_texts.size() - 1);
}

// An index may be released only once per Add; a second release would list it twice in m_free, and
// two later texts would share one slot.
void WksStringPool::Release(uint32_t index)
{
    // Swapping with a temporary gives up the text's buffer as well, where clear() could keep its
    // capacity. The slot itself stays, so the other indices remain valid.
    std::string().swap(m_texts[index]);
    m_free.push_back(index);
}

namespace {

// First entry at or after row, or end(). With rows 2, 5, 9, asking for 5 gives the entry 5 and
// asking for 6 gives 9; callers therefore pass r2 + 1 to get the exclusive end of a block.
template <class V>
auto LowerRow(V& entries, int row)
{
    return std::lower_bound(entries.begin(), entries.end(), row,
                            [](const auto& e, int r) { return e.row < r; });
}

} // namespace

uint64_t WksCellStore::NextStamp()
{
    // One clock for every store, so that no two stores hand out the same version.
    static uint64_t clock = 0;
    // Counting starts at 1, so the stamp 0 of a column not yet changed is below every stamp handed
    // out.
    return ++clock;
}

void WksCellStore::Touch(int first, int last)
{
    // Columns past the stored ones have no stamp to move; they report m_allStamp.
    last = std::min(last, (int)m_columns.size() - 1);
    for (int c = std::max(first, 0); c <= last; c++)
        m_columns[c].stamp = NextStamp();
}

uint64_t WksCellStore::ColumnVersion(int column) const
{
    // A column not stored yet counts as 0 and so answers m_allStamp. When a resize later creates
    // it with stamp 0, its version stays the same until it is really changed.
    const uint64_t own = column >= 0 && column < (int)m_columns.size() ? m_columns[column].stamp : 0;
    return std::max(own, m_allStamp);
}

// Growing may reallocate m_columns, so references to columns taken before this call must not be
// used after it.
WksColumn& WksCellStore::ColumnAt(int column)
{
    if (column >= (int)m_columns.size())
        m_columns.resize(column + 1);
    return m_columns[column];
}

// The returned pointer points into the column's vector and lasts only until that column's cells
// change.
const WksCellEntry* WksCellStore::Find(int row, int column) const
{
    if (column < 0 || column >= (int)m_columns.size())
        return nullptr;
    const WksColumn& c = m_columns[column];
    const auto& cells = c.cells;
    // The hint may be out of date after an insert or erase. That does no harm, because the bound
    // and the row are both checked before it is used.
    size_t at = c.lastFound;
    if (at < cells.size() && cells[at].row == row)
        return &cells[at];
    // Reading downwards hits here: after row 4 was found, row 5 is the next entry if it is stored.
    if (at + 1 < cells.size() && cells[at + 1].row == row) {
        c.lastFound = at + 1;
        return &cells[at + 1];
    }
    auto it = LowerRow(cells, row);
    // A miss also leaves a useful hint. With rows 2 and 4 stored, looking for 3 stops at the entry
    // 4, so a following lookup of 4 is direct.
    c.lastFound = (size_t)(it - cells.begin());
    return it != cells.end() && it->row == row ? &*it : nullptr;
}

WksValue WksCellStore::Get(int row, int column) const
{
    const WksCellEntry* e = Find(row, column);
    if (!e)
        return WksValue();
    // The kind tells which union member is valid, so it has to be tested before number or text is
    // read.
    if (e->kind == WKS_NUMBER)
        return WksValue::Number(e->number);
    return WksValue::Text(m_pool.Get(e->text));
}

int WksCellStore::Kind(int row, int column) const
{
    const WksCellEntry* e = Find(row, column);
    return e ? e->kind : WKS_EMPTY;
}

void WksCellStore::Set(int row, int column, const WksValue& value)
{
    // Clearing a cell in a column that isn't stored changes nothing, so no column is made and no
    // version moves.
    if (value.kind == WKS_EMPTY && column >= (int)m_columns.size())
        return;
    WksColumn& changed = ColumnAt(column);
    changed.stamp = NextStamp();
    auto& cells = changed.cells;
    auto it = LowerRow(cells, row);
    bool present = it != cells.end() && it->row == row;
    if (value.kind == WKS_EMPTY) {
        if (present) {
            // The slot is released while the entry still holds its index; after the erase the
            // index would be lost and the text would stay in the pool.
            ReleaseCells(it, it + 1);
            cells.erase(it);
        }
        return;
    }
    WksCellEntry entry;
    entry.row = row;
    entry.kind = (uint8_t)value.kind;
    if (value.kind == WKS_NUMBER)
        entry.number = value.number;
    else
        entry.text = m_pool.Add(value.text);
    // Only a replaced text has a slot to give back. Adding to the pool above does not touch the
    // cells, so the iterator is still valid here.
    if (present) {
        if (it->kind == WKS_TEXT)
            m_pool.Release(it->text);
        *it = entry;
    } else {
        cells.insert(it, entry);
    }
}

void WksCellStore::Append(int row, int column, double number)
{
    WksColumn& changed = ColumnAt(column);
    changed.stamp = NextStamp();
    auto& cells = changed.cells;
    // A row at or before the last one would break the order or duplicate a row, so Set finds the
    // right place. With 7 as the last row, 8 is pushed at the end while 7 or 3 goes through Set.
    if (!cells.empty() && cells.back().row >= row) {
        Set(row, column, WksValue::Number(number));
        return;
    }
    WksCellEntry entry;
    entry.row = row;
    entry.kind = WKS_NUMBER;
    entry.number = number;
    cells.push_back(entry);
}

void WksCellStore::Append(int row, int column, std::string text)
{
    // An empty text is an empty cell and takes no entry.
    if (text.empty())
        return;
    WksColumn& changed = ColumnAt(column);
    changed.stamp = NextStamp();
    auto& cells = changed.cells;
    if (!cells.empty() && cells.back().row >= row) {
        Set(row, column, WksValue::Text(std::move(text)));
        return;
    }
    WksCellEntry entry;
    entry.row = row;
    entry.kind = WKS_TEXT;
    entry.text = m_pool.Add(std::move(text));
    cells.push_back(entry);
}

const WksCellFormat* WksCellStore::OwnFormat(int row, int column) const
{
    if (column < 0 || column >= (int)m_columns.size())
        return nullptr;
    const auto& formats = m_columns[column].formats;
    auto it = LowerRow(formats, row);
    return it != formats.end() && it->row == row ? &it->format : nullptr;
}

void WksCellStore::SetOwnFormat(int row, int column, const WksCellFormat* format)
{
    if (!format && column >= (int)m_columns.size())
        return;
    WksColumn& changed = ColumnAt(column);
    changed.stamp = NextStamp();
    auto& formats = changed.formats;
    auto it = LowerRow(formats, row);
    bool present = it != formats.end() && it->row == row;
    // Without a format the entry is removed, so OwnFormat answers null for the cell again.
    if (!format) {
        if (present)
            formats.erase(it);
    } else if (present) {
        it->format = *format;
    } else {
        formats.insert(it, WksFormatEntry{ row, *format });
    }
}

bool WksCellStore::UsedRange(int& r1, int& c1, int& r2, int& c2) const
{
    bool any = false;
    for (int c = 0; c < (int)m_columns.size(); c++) {
        const auto& cells = m_columns[c].cells;
        if (cells.empty())
            continue;
        // The first column with cells fixes c1, and c2 follows each later one. Rows come from the
        // ends of the sorted vectors; columns holding only formats don't count.
        if (!any) {
            c1 = c;
            r1 = cells.front().row;
            r2 = cells.back().row;
            any = true;
        } else {
            r1 = std::min(r1, cells.front().row);
            r2 = std::max(r2, cells.back().row);
        }
        c2 = c;
    }
    if (!any)
        r1 = c1 = r2 = c2 = 0;
    return any;
}

bool WksCellStore::ColumnExtent(int column, int& first, int& last) const
{
    first = last = 0;
    if (column < 0 || column >= (int)m_columns.size() || m_columns[column].cells.empty())
        return false;
    first = m_columns[column].cells.front().row;
    last = m_columns[column].cells.back().row;
    return true;
}

bool WksCellStore::Empty() const
{
    for (const auto& col : m_columns)
        if (!col.cells.empty())
            return false;
    return true;
}

void WksCellStore::Clear()
{
    m_columns.clear();
    m_pool.Clear();
    // Without this the versions would fall back to the older m_allStamp once the column stamps are
    // gone.
    TouchAll();
}

void WksCellStore::ReleaseCells(std::vector<WksCellEntry>::iterator first, std::vector<WksCellEntry>::iterator last)
{
    for (auto it = first; it != last; ++it)
        if (it->kind == WKS_TEXT)
            m_pool.Release(it->text);
}

namespace {

// Rows >= row move by delta; with delta < 0 rows row + delta .. row - 1 are dropped first.
template <class V, class Drop>
void ShiftEntries(V& entries, int row, int delta, Drop drop)
{
    // For row 5 and delta -2, from is the first entry at row 3 or later and keep the first at 5 or
    // later: rows 3 and 4 go, and 5 becomes 3. The dropped gap is what keeps the order intact.
    auto from = LowerRow(entries, delta < 0 ? row + delta : row);
    auto keep = LowerRow(entries, row);
    if (delta < 0) {
        drop(from, keep);
        // Erasing invalidates keep, so the loop below starts from the iterator erase returns.
        keep = entries.erase(from, keep);
    }
    for (auto it = keep; it != entries.end(); ++it)
        it->row += delta;
}

} // namespace

namespace {

// Entries of rows r1..r2 renumbered and put back in row order through a slot per row.
template <class V>
void ReorderEntries(V& entries, int r1, int r2, const int32_t* newRow, V& slots, std::vector<uint8_t>& used)
{
    auto a = LowerRow(entries, r1), b = LowerRow(entries, r2 + 1);
    if (a == b)
        return;
    size_t n = (size_t)(r2 - r1 + 1);
    slots.resize(n);
    used.assign(n, 0);
    for (auto it = a; it != b; ++it) {
        // With r1 = 10 and newRow = {12, 10, 11}, the entry of row 10 goes to slot 2, that of 11
        // to slot 0 and that of 12 to slot 1.
        size_t at = (size_t)(newRow[it->row - r1] - r1);
        slots[at] = *it;
        slots[at].row = r1 + (int)at;
        used[at] = 1;
    }
    // A permutation gives each entry its own slot, so as many entries come back as were taken out
    // and the writing ends exactly at b. Slots left from an earlier column are skipped because
    // used was reset.
    auto out = a;
    for (size_t i = 0; i < n; i++)
        if (used[i])
            *out++ = slots[i];
}

} // namespace

void WksCellStore::ReorderRows(int r1, int c1, int r2, int c2, const int32_t* newRow)
{
    int last = std::min(c2, (int)m_columns.size() - 1);
    // These buffers are shared by all columns of the call, saving an allocation for each.
    std::vector<WksCellEntry> cellSlots;
    std::vector<WksFormatEntry> formatSlots;
    std::vector<uint8_t> used;
    Touch(c1, last);
    for (int c = c1; c <= last; c++) {
        ReorderEntries(m_columns[c].cells, r1, r2, newRow, cellSlots, used);
        ReorderEntries(m_columns[c].formats, r1, r2, newRow, formatSlots, used);
    }
}

void WksCellStore::ShiftRows(int row, int c1, int c2, int delta)
{
    int last = std::min(c2, (int)m_columns.size() - 1);
    Touch(c1, last);
    for (int c = c1; c <= last; c++) {
        auto& col = m_columns[c];
        // Cells hand their text slots back before they are dropped; formats own nothing in the
        // pool, so their drop does nothing.
        ShiftEntries(col.cells, row, delta, [this](auto a, auto b) { ReleaseCells(a, b); });
        ShiftEntries(col.formats, row, delta, [](auto, auto) {});
    }
}

void WksCellStore::ShiftColumns(int column, int r1, int r2, int delta)
{
    int count = (int)m_columns.size();
    if (delta == 0 || column >= count)
        return;
    TouchAll();
    if (delta < 0)
        ClearBlock(r1, column + delta, r2, column - 1);
    else
        ColumnAt(count - 1 + delta);
    // Moves rows r1..r2 of one column. The entries keep their pool indices, so the source is
    // erased without releasing them; only cells overwritten in the destination are released.
    auto moveOne = [this, r1, r2](int from, int to) {
        WksColumn& src = m_columns[from];
        WksColumn& dst = m_columns[to];
        auto a = LowerRow(src.cells, r1), b = LowerRow(src.cells, r2 + 1);
        std::vector<WksCellEntry> moving(a, b);
        src.cells.erase(a, b);
        auto d = LowerRow(dst.cells, r1), e = LowerRow(dst.cells, r2 + 1);
        ReleaseCells(d, e);
        d = dst.cells.erase(d, e);
        dst.cells.insert(d, moving.begin(), moving.end());
        auto fa = LowerRow(src.formats, r1), fb = LowerRow(src.formats, r2 + 1);
        std::vector<WksFormatEntry> movingFormats(fa, fb);
        src.formats.erase(fa, fb);
        auto fd = LowerRow(dst.formats, r1), fe = LowerRow(dst.formats, r2 + 1);
        fd = dst.formats.erase(fd, fe);
        dst.formats.insert(fd, movingFormats.begin(), movingFormats.end());
    };
    // The order keeps a column from being overwritten before it has moved. With 4 columns, column
    // 2 and delta 1, 3 goes to 4 and then 2 to 3; moves to the left run the other way.
    if (delta > 0) {
        for (int c = count - 1; c >= column; c--)
            moveOne(c, c + delta);
    } else {
        for (int c = column; c < count; c++)
            moveOne(c, c + delta);
    }
}

void WksCellStore::ShiftWholeColumns(int column, int delta)
{
    // Moved columns bring their old stamps to new positions, so only a newer m_allStamp makes each
    // position's version change.
    TouchAll();
    int count = (int)m_columns.size();
    if (delta > 0 && column < count) {
        m_columns.insert(m_columns.begin() + column, delta, WksColumn());
    } else if (delta < 0) {
        // The stop is cut to the stored columns: with 5 stored, column 7 and delta -3, only column
        // 4 is dropped.
        int first = column + delta, stop = std::min(column, count);
        for (int c = first; c < stop; c++)
            ReleaseCells(m_columns[c].cells.begin(), m_columns[c].cells.end());
        if (first < stop)
            m_columns.erase(m_columns.begin() + first, m_columns.begin() + stop);
    }
}

int WksCellStore::LastRowFrom(int row, int c1, int c2) const
{
    int result = -1;
    int last = std::min(c2, (int)m_columns.size() - 1);
    for (int c = std::max(c1, 0); c <= last; c++) {
        const auto& col = m_columns[c];
        // The last entry has the column's largest row, so it alone decides.
        if (!col.cells.empty() && col.cells.back().row >= row)
            result = std::max(result, col.cells.back().row);
        if (!col.formats.empty() && col.formats.back().row >= row)
            result = std::max(result, col.formats.back().row);
    }
    return result;
}

int WksCellStore::LastColumnFrom(int column, int r1, int r2) const
{
    for (int c = (int)m_columns.size() - 1; c >= column; c--) {
        const auto& col = m_columns[c];
        // The first entry at or after r1 is enough: if it lies beyond r2, the column has nothing
        // in the range.
        auto a = LowerRow(col.cells, r1);
        if (a != col.cells.end() && a->row <= r2)
            return c;
        auto f = LowerRow(col.formats, r1);
        if (f != col.formats.end() && f->row <= r2)
            return c;
    }
    return -1;
}

void WksCellStore::ClearBlock(int r1, int c1, int r2, int c2)
{
    int last = std::min(c2, (int)m_columns.size() - 1);
    Touch(c1, last);
    for (int c = std::max(c1, 0); c <= last; c++) {
        auto& col = m_columns[c];
        auto a = LowerRow(col.cells, r1), b = LowerRow(col.cells, r2 + 1);
        ReleaseCells(a, b);
        col.cells.erase(a, b);
        auto fa = LowerRow(col.formats, r1), fb = LowerRow(col.formats, r2 + 1);
        col.formats.erase(fa, fb);
    }
}
