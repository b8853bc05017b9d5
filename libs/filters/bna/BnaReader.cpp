// Reading the records of a .bna file.
#include "BnaReader.h"

#include "libs/filters/common/TextScanner.h"

namespace {

// The shortest text of one coordinate pair ("0,0" and a line end).
const size_t kMinPairBytes = 4;

// Reads quoted names for as long as a quote comes next, then the count, which must end its line,
// then the pairs. On failure the record may be partly filled; the caller drops it.
bool ReadRecord(CTextScanner& text, BnaRecord& record)
{
    record.filePosition = (uint32_t)text.Position();
    std::string name;
    while (text.PeekQuote()) {
        if (!text.Quoted(name, ZVI_ID_SIZE - 1))
            return false;
        record.names.push_back(name);
        text.SkipSeparator();
    }
    if (record.names.empty() || !text.Integer(record.count) || !text.EndOfLine())
        return false;
    if (record.count == 0 || record.count == -1)
        return false;
    // Widened before the negation, because the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    uint64_t n = record.count < 0 ? -(int64_t)record.count : record.count;
    // Refuses a count the remaining text cannot hold before memory is reserved for it.
    if (n > text.Remaining() / kMinPairBytes + 1)
        return false;
    record.points.reserve((size_t)n);
    for (uint64_t i = 0; i < n; i++) {
        tagGPOINT p;
        if (!text.Number(p.x))
            return false;
        text.SkipSeparator();
        if (!text.Number(p.y))
            return false;
        text.SkipSeparator();
        // The result is ignored on purpose: a line may end here or go on with another pair.
        text.EndOfLine();
        record.points.push_back(p);
    }
    return true;
}

} // namespace

int ReadBnaRecords(const uint8_t* bytes, size_t size, std::vector<BnaRecord>& records)
{
    records.clear();
    CTextScanner text(bytes, size);
    while (!text.AtEnd()) {
        BnaRecord record;
        if (!ReadRecord(text, record))
            return ZVI_RESULT_BAD_FORMAT;
        records.push_back(std::move(record));
    }
    return records.empty() ? ZVI_RESULT_BAD_FORMAT : ZVI_RESULT_OK;
}
