// The cell comparison and the row comparator.
#include "WksRowComparator.h"
#include "WksErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// Orders sheet rows by up to three key columns without going back to the sheet for each
// comparison. LoadKeys reads every key cell once into a table indexed by row number, and RankTexts
// then replaces each text by its rank, so Compare works on numbers alone. Until LoadKeys has
// filled the table, Compare can order by row number only. Swap moves entries of the caller's array
// and leaves the table valid, because rows are looked up by number and not by position.
// CompareCellValues applies the same order of types and the same number tolerance directly to two
// cells.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Nonzero when the types alone decide: blanks last, numbers before texts.
int CompareTypes(int a, int b)
{
    // Zero means the types do not decide and the caller must go on to compare the values.
    if (a == b)
        return 0;
    if (a == WKS_EMPTY)
        return 1;
    if (b == WKS_EMPTY)
        return -1;
    return a == WKS_NUMBER ? -1 : 1;
}

int CompareNumbers(double x, double y)
{
    // The tolerance scales with x: for x = 3e15 it is about 3, so 3e15 + 1 counts as equal and
    // 3e15 + 10 does not. For x = 0 it is 0, and only zero is equal.
    if (std::fabs(x) * 1e-15 >= std::fabs(x - y))
        return 0;
    return x < y ? -1 : 1;
}

bool KnownType(int type) { return type == WKS_EMPTY || type == WKS_NUMBER || type == WKS_TEXT; }

// The null test comes before the text is read. A null or empty text takes the blank type and so
// sorts last, as LoadKeys also arranges for its keys.
int Normalized(const SortCell& c) { return c.type == WKS_TEXT && (!c.text || !*c.text) ? WKS_EMPTY : c.type; }

BOOL ReportInternal()
{
    WKS_HERE();
    return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
}

BOOL ReportMemory()
{
    WKS_HERE();
    return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
}

// The texts met, each kept once and numbered in the order first met; found again by hash.
class DistinctTexts
{
public:
    // The text's number; added tells whether it was new.
    uint32_t Find(const char* text, bool* added)
    {
        const size_t length = strlen(text);
        uint64_t hash = 14695981039346656037ull;
        // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
        for (size_t i = 0; i < length; i++)
            hash = (hash ^ (unsigned char)text[i]) * 1099511628211ull;
        // At most half of the slots are filled, so the probe below must reach an empty slot and
        // end. With 1024 slots the table grows once 512 texts are stored.
        if ((m_offsets.size() + 1) * 2 > m_slots.size())
            Grow();
        // The mask replaces a modulo because the slot count is a power of two: 1024, then doubled.
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint32_t slot = m_slots[at];
            if (slot == 0) {
                m_slots[at] = (uint32_t)m_offsets.size() + 1;
                m_hashes.push_back(hash);
                m_offsets.push_back(m_chars.size());
                // The terminating zero is copied too, since later lookups run strcmp on the stored
                // text.
                m_chars.insert(m_chars.end(), text, text + length + 1);
                *added = true;
                return (uint32_t)m_offsets.size() - 1;
            }
            // The stored hash rules out nearly all mismatches cheaply; strcmp then settles the
            // case of two texts with one hash.
            if (m_hashes[slot - 1] == hash && strcmp(m_chars.data() + m_offsets[slot - 1], text) == 0) {
                *added = false;
                return slot - 1;
            }
        }
    }

private:
    // Rebuilds the slots from the stored hashes without touching the texts. The stored texts are
    // all distinct, so each needs just the next empty slot and no comparison.
    void Grow()
    {
        m_slots.assign(std::max<size_t>(1024, m_slots.size() * 2), 0);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = 0; i < m_hashes.size(); i++) {
            size_t at = m_hashes[i] & mask;
            while (m_slots[at] != 0)
                at = (at + 1) & mask;
            m_slots[at] = (uint32_t)i + 1;
        }
    }

    // Texts lie end to end and are found by offset, because a pointer would dangle when the vector
    // reallocates.
    std::vector<char> m_chars;
    std::vector<size_t> m_offsets;
    std::vector<uint64_t> m_hashes;
    std::vector<uint32_t> m_slots;   // number + 1, 0 for an empty slot
};

} // namespace

int CompareCellValues(const SortCell& a, const SortCell& b, UINT flags, BOOL* bad)
{
    if (bad)
        *bad = FALSE;
    if (!KnownType(a.type) || !KnownType(b.type)) {
        ReportInternal();
        if (bad)
            *bad = TRUE;
        return 0;
    }
    int ta = Normalized(a), tb = Normalized(b);
    if (int byType = CompareTypes(ta, tb))
        return byType;
    if (ta == WKS_NUMBER)
        return CompareNumbers(a.number, b.number);
    // CompareStringA answers 1, 2 or 3 for less, equal and greater, so subtracting 2 gives -1, 0
    // or 1. Neither text is null here, as Normalized has turned those into blanks.
    if (ta == WKS_TEXT)
        return CompareStringA(LOCALE_USER_DEFAULT, (flags & WKS_SORT_IGNORE_CASE) ? NORM_IGNORECASE : 0, a.text, -1,
                              b.text, -1) - 2;
    return 0;
}

// The array is not copied: Swap changes the caller's rows, which must outlive the comparator. Keys
// 3, -1, 5 give a key count of 1, and column 5 is ignored.
CRowComparator::CRowComparator(HWND sheet, int32_t* rows, int count, int key1, int key2, int key3, UINT flags)
    : m_sheet(sheet), m_rows(rows), m_count(count), m_keys{ key1, key2, key3 }, m_flags(flags)
{
    // Keys stop at the first none.
    while (m_keyCount < 3 && m_keys[m_keyCount] >= 0)
        m_keyCount++;
}

CRowComparator::~CRowComparator() = default;

// Appends the text's collation key, a byte string that strcmp can order, to m_texts. The first
// call asks only for the size. The result is an offset because a later resize may move the buffer.
BOOL CRowComparator::AddText(const char* text, uint32_t* offset)
{
    DWORD mapFlags = LCMAP_SORTKEY | ((m_flags & WKS_SORT_IGNORE_CASE) ? NORM_IGNORECASE : 0);
    int size = LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, NULL, 0);
    if (size <= 0)
        return ReportInternal();
    size_t at = m_texts.size();
    m_texts.resize(at + size + 1);
    LCMapStringA(LOCALE_USER_DEFAULT, mapFlags, text, -1, m_texts.data() + at, size);
    m_texts[at + size] = 0;
    *offset = (uint32_t)at;
    return TRUE;
}

BOOL CRowComparator::LoadKeys()
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return ReportInternal();
    m_table.clear();
    m_texts.clear();
    // With no rows or no keys the table stays empty, and Compare falls back to the row number.
    if (m_count <= 0 || m_keyCount == 0)
        return TRUE;
    int32_t lowest = m_rows[0], highest = m_rows[0];
    for (int i = 1; i < m_count; i++) {
        lowest = m_rows[i] < lowest ? m_rows[i] : lowest;
        highest = m_rows[i] > highest ? m_rows[i] : highest;
    }
    m_firstRow = lowest;
    try {
        // The table covers every row from lowest to highest, listed or not, each key starting as
        // blank. Rows 10, 12 and 40 with two keys take 31 x 2 = 62 entries, and the second key of
        // row 12 is entry 2 x 2 + 1 = 5.
        m_table.assign((size_t)(highest - lowest + 1) * m_keyCount, Key{ WKS_EMPTY, 0, 0 });
        DistinctTexts seen;
        std::vector<uint32_t> offsets;   // of each distinct text's collation key
        std::vector<char> buffer(256);
        for (int i = 0; i < m_count; i++) {
            int32_t row = m_rows[i];
            for (int k = 0; k < m_keyCount; k++) {
                Key& key = m_table[(size_t)(row - lowest) * m_keyCount + k];
                // One read gives the kind and, but for long texts, the value.
                int kind = e->cellContent(m_sheet, row, m_keys[k], buffer.data(), (int)buffer.size());
                if (kind == WKS_NUMBER) {
                    memcpy(&key.number, buffer.data(), sizeof key.number);
                    key.type = WKS_NUMBER;
                } else if (kind == WKS_TEXT) {
                    // A text that fills the buffer may have been cut, so from 255 characters in
                    // the first 256 bytes it is read again at its full size.
                    if (strlen(buffer.data()) + 1 >= buffer.size()) {
                        int size = e->contentSize(m_sheet, row, m_keys[k]);
                        if (size < 0)
                            return ReportEngineError(m_sheet);
                        buffer.resize(size + 1);
                        if (e->cellContent(m_sheet, row, m_keys[k], buffer.data(), size + 1) != WKS_TEXT)
                            return ReportEngineError(m_sheet);
                    }
                    // The key keeps the blank type it was created with.
                    if (!buffer[0])
                        continue;
                    bool added;
                    // For now this is the text's number in order of first meeting; RankTexts turns
                    // it into the rank. A new text adds one offset, so offsets[n] belongs to text
                    // n.
                    key.text = seen.Find(buffer.data(), &added);
                    if (added) {
                        uint32_t offset;
                        if (!AddText(buffer.data(), &offset))
                            return FALSE;
                        offsets.push_back(offset);
                    }
                    key.type = WKS_TEXT;
                } else if (kind != WKS_EMPTY) {
                    if (kind < 0)
                        return ReportEngineError(m_sheet);
                    return ReportInternal();
                }
            }
        }
        RankTexts(offsets);
    } catch (const std::bad_alloc&) {
        // A half-filled table must not reach Compare, so both buffers are emptied before the
        // failure is reported.
        m_table.clear();
        m_texts.clear();
        return ReportMemory();
    }
    return TRUE;
}

// The distinct texts ordered once by their collation keys; each text key then holds its rank,
// equal keys sharing one, so that comparing two texts compares two numbers.
void CRowComparator::RankTexts(const std::vector<uint32_t>& offsets)
{
    // The keys' first bytes as numbers, big end first, so that most comparisons need no look into
    // the keys themselves; equal heads that fill all their bytes compare the rest.
    const int kHeads = 3, kHeadBytes = 8 * kHeads;
    struct Entry {
        uint64_t head[kHeads];
        uint32_t text;
    };
    const char* keys = m_texts.data();
    std::vector<Entry> byKey(offsets.size());
    for (size_t i = 0; i < byKey.size(); i++) {
        Entry& e = byKey[i];
        e = Entry{};
        e.text = (uint32_t)i;
        const unsigned char* k = (const unsigned char*)keys + offsets[i];
        // Copying stops at the key's zero and leaves the remaining bytes 0, so a shorter key sorts
        // first. Bytes 0E 02 give the head 0x0E02000000000000, which compares as the bytes do.
        for (int b = 0; b < kHeadBytes && k[b]; b++)
            e.head[b / 8] |= (uint64_t)k[b] << (8 * (7 - b % 8));
    }
    auto order = [&](const Entry& a, const Entry& b) {
        for (int h = 0; h < kHeads; h++)
            if (a.head[h] != b.head[h])
                return a.head[h] < b.head[h] ? -1 : 1;
        // A zero last byte means the key ended within the 24 head bytes, so equal heads are equal
        // keys. Otherwise both keys have at least 24 bytes and strcmp may start behind them.
        if ((a.head[kHeads - 1] & 0xFF) == 0)
            return 0;
        return strcmp(keys + offsets[a.text] + kHeadBytes, keys + offsets[b.text] + kHeadBytes);
    };
    std::sort(byKey.begin(), byKey.end(), [&](const Entry& a, const Entry& b) { return order(a, b) < 0; });
    std::vector<uint32_t> rank(offsets.size());
    uint32_t next = 0;
    // The rank rises only where the key changes: sorted keys A, A, B get 0, 0, 1.
    for (size_t i = 0; i < byKey.size(); i++) {
        if (i > 0 && order(byKey[i - 1], byKey[i]) != 0)
            next++;
        rank[byKey[i].text] = next;
    }
    // This overwrites the text numbers in place, so it may run only once for each load.
    for (Key& key : m_table)
        if (key.type == WKS_TEXT)
            key.text = rank[key.text];
    m_texts.clear();
}

int CRowComparator::CompareKeys(const Key& a, const Key& b) const
{
    if (int byType = CompareTypes(a.type, b.type))
        return byType;
    if (a.type == WKS_NUMBER)
        return CompareNumbers(a.number, b.number);
    if (a.type == WKS_TEXT)
        return a.text < b.text ? -1 : a.text > b.text ? 1 : 0;
    return 0;
}

int CRowComparator::Compare(int32_t row1, int32_t row2)
{
    // The orderings also compare an element with itself, and the tie rule below would call that
    // greater.
    if (row1 == row2)
        return 0;
    int result = 0;
    bool descending = false;
    if (!m_table.empty()) {
        // Both rows must lie between the lowest and highest row seen by LoadKeys, as the index is
        // not checked.
        const Key* a = &m_table[(size_t)(row1 - m_firstRow) * m_keyCount];
        const Key* b = &m_table[(size_t)(row2 - m_firstRow) * m_keyCount];
        for (int k = 0; k < m_keyCount && result == 0; k++) {
            result = CompareKeys(a[k], b[k]);
            // The flags for the three keys are adjacent bits, so shifting the first by k = 2 gives
            // 0x04. The value left after the loop belongs to the last key compared.
            descending = (m_flags & (WKS_SORT_KEY1_DESCENDING << k)) != 0;
        }
    }
    // Different rows never compare equal, which makes the order unique. The reversal below covers
    // ties too: if rows 5 and 9 tie and the last key is descending, 9 comes before 5.
    if (result == 0)
        result = row1 < row2 ? -1 : 1;
    return descending ? -result : result;
}

BOOL CRowComparator::Swap(int position1, int position2)
{
    int32_t held = m_rows[position1];
    m_rows[position1] = m_rows[position2];
    m_rows[position2] = held;
    // The exchange is already done when a cancel arrives, so the array still holds every row once.
    // Once set, the cancelled state makes each later call return FALSE.
    if (m_progress && !m_progress->Step(m_work))
        m_cancelled = TRUE;
    return !m_cancelled;
}
