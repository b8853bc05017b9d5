// PID keys of a worksheet column: hashes of the keys by row, sorted; a hash found is confirmed by
// comparing the cell itself, so two keys of one hash never mix.
#include "PidIndex.h"

#include "core/services/utility.h"
#include "worksheet/WksDoc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Finds the topmost row of a key in a worksheet column without reading each cell again. Of hands
// out an index from a short list kept with the last used in front, and builds it anew when the
// column's version has changed. The constructor hashes the trimmed cells and sorts them;
// TopmostRow searches the hashes and reads the live cell to confirm.
const int CELL_TEXT_SIZE = 256;
// Indexes kept at once: the columns of the sheets linked last.
const size_t kKept = 4;

// FNV-1a over the key folded as the comparison folds it.
uint64_t KeyHash(const char* begin, const char* end)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char* p = begin; p < end; ++p) {
        // Keys the comparison holds equal must hash alike, or the search misses them. The cast
        // keeps characters above 127 from reaching tolower as negative numbers.
        hash ^= (unsigned char)tolower((unsigned char)*p);
        hash *= 1099511628211ull;
    }
    return hash;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Kept {
    CWksDoc* sheet;
    int column;
    uint64_t version;
    std::unique_ptr<PidIndex> index;
};

std::vector<Kept>& KeptIndexes()
{
    static std::vector<Kept> kept;
    return kept;
}

} // namespace

PidIndex::PidIndex(CWksDoc* sheet, int column) : m_sheet(sheet), m_column(column)
{
    int first = 0, last = -1;
    if (!sheet->GetColumnRowRange(column, &first, &last))
        return;
    m_entries.reserve((size_t)(last - first + 1));
    char text[CELL_TEXT_SIZE];
    for (int row = first; row <= last; ++row) {
        // Empty cells get no entry, so no key can match them.
        if (!sheet->GetFormattedText(row, column, text, sizeof text) || !text[0])
            continue;
        const char* begin = text;
        const char* end = text + strlen(text);
        while (begin < end && IsBlank(*begin))
            ++begin;
        while (end > begin && IsBlank(end[-1]))
            --end;
        m_entries.push_back({ KeyHash(begin, end), row });
    }
    std::sort(m_entries.begin(), m_entries.end());
}

const PidIndex* PidIndex::Of(CWksDoc* sheet, int column)
{
    const uint64_t version = sheet->GetColumnVersion(column);
    // Version 0 means no index can be kept for the column.
    if (version == 0)
        return NULL;
    std::vector<Kept>& kept = KeptIndexes();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].sheet != sheet || kept[i].column != column)
            continue;
        if (kept[i].version == version) {
            // Moves the hit to the front and shifts those before it: A B C with i = 2 becomes C A
            // B. The index itself stays at its address.
            std::rotate(kept.begin(), kept.begin() + i, kept.begin() + i + 1);
            return kept.front().index.get();
        }
        kept.erase(kept.begin() + i);
        break;
    }
    std::unique_ptr<PidIndex> index;
    try {
        index.reset(new PidIndex(sheet, column));
    } catch (const std::bad_alloc&) {
        return NULL;
    }
    // The last one is the longest unused. Its index is deleted here, so a pointer got from Of is
    // good only until a later Of or Forget.
    if (kept.size() >= kKept)
        kept.pop_back();
    kept.insert(kept.begin(), Kept{ sheet, column, version, std::move(index) });
    return kept.front().index.get();
}

// Entries are matched by the sheet's address, so they must go before the sheet does: a new sheet
// at that address could be taken for the old one.
void PidIndex::Forget(CWksDoc* sheet)
{
    std::vector<Kept>& kept = KeptIndexes();
    kept.erase(std::remove_if(kept.begin(), kept.end(), [sheet](const Kept& k) { return k.sheet == sheet; }),
               kept.end());
}

int PidIndex::TopmostRow(const char* key, int first, int last) const
{
    const char* begin = key;
    const uint64_t hash = KeyHash(begin, begin + strlen(begin));
    char text[CELL_TEXT_SIZE];
    // Equal hashes lie in rising row order, so the first confirmed row is the topmost. With one
    // hash at rows 3, 7 and 12 and a range of 5 to 10, the search starts at 7 and stops before 12.
    // The key must come trimmed, since it is hashed as it stands.
    for (auto it = std::lower_bound(m_entries.begin(), m_entries.end(), Entry{ hash, first });
         it != m_entries.end() && it->hash == hash && it->row <= last; ++it)
        if (m_sheet->GetFormattedText(it->row, m_column, text, sizeof text) && CompareTrimmed(key, text) == 0)
            return it->row;
    return -1;
}
