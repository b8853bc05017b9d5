// The Lotus family (format 9), read only: .wks and .wk1 worksheets (integer, number, label and
// formula results). Later versions (.wk3, .wk4) are answered "not readable".
#include "WksFiles.h"
#include "libs/bytes/ByteReader.h"

namespace {

// Loads a worksheet as a run of records, each a 16-bit type, a 16-bit length and that many bytes.
// The reader checks the opening record's version, then turns each integer, number, formula and
// label record into a value that PutCell range-checks and stores. Other record types are skipped.
// Reading succeeds only on reaching the end record; cells stored before a failure are not removed
// here.
enum {
    kBof = 0x0000,
    kEof = 0x0001,
    kInteger = 0x000D,
    kNumber = 0x000E,
    kLabel = 0x000F,
    kFormula = 0x0010
};

bool PutCell(WksIoContext& io, int row, int column, const WksValue& value)
{
    // Both indexes come from unsigned 16-bit fields, so only the upper bounds need a test.
    if (row > WKS_LAST_ROW || column > WKS_LAST_COLUMN)
        return io.Fail(WKSERR_LIMITS);
    io.data.cells.Set(row, column, value);
    if (value.kind != WKS_EMPTY)
        io.Extend(row, column);
    return true;
}

} // namespace

bool WksReadLotus(WksIoContext& io, const char* bytes, size_t size)
{
    CByteReader file(bytes, size);
    uint16_t type, length;
    if (!file.U16(type) || !file.U16(length) || type != kBof || length < 2)
        return io.Fail(WKSERR_DAMAGED);
    CByteReader bof = file.Sub(length);
    uint16_t version;
    if (!bof.U16(version))
        return io.Fail(WKSERR_DAMAGED);
    // Tested before the exact list below, so a later version is reported as an unsupported format
    // and not as damage.
    if (version >= 0x1000)
        return io.Fail(WKSERR_FORMAT);   // .wk3 and later
    if (version != 0x0404 && version != 0x0405 && version != 0x0406)
        return io.Fail(WKSERR_DAMAGED);
    size_t count = 0;
    while (!file.AtEnd()) {
        if (!file.U16(type) || !file.U16(length))
            return io.Fail(WKSERR_DAMAGED);
        if (length > file.Remaining())
            return io.Fail(WKSERR_DAMAGED);
        // The record gets its own reader, so unread bytes, such as those after a formula's result,
        // cannot shift the next record's start.
        CByteReader rec = file.Sub(length);
        if (type == kEof)
            return true;
        if (type != kInteger && type != kNumber && type != kLabel && type != kFormula)
            continue;
        uint8_t format;
        uint16_t column, row;
        // The format byte is read only to reach the column, which comes before the row.
        if (!rec.U8(format) || !rec.U16(column) || !rec.U16(row))
            return io.Fail(WKSERR_DAMAGED);
        WksValue value;
        if (type == kInteger) {
            int16_t v;
            if (!rec.I16(v))
                return io.Fail(WKSERR_DAMAGED);
            value = WksValue::Number(v);
        } else if (type == kNumber || type == kFormula) {
            double v;
            if (!rec.F64(v))
                return io.Fail(WKSERR_DAMAGED);
            value = WksValue::Number(v);
        } else {
            // A label: an alignment prefix, then the text up to its NUL or the record's end.
            std::string text = rec.Rest();
            size_t nul = text.find('\0');
            if (nul != std::string::npos)
                text.resize(nul);
            // Only one prefix character goes: 'Total becomes Total, and ''x keeps its second
            // quote.
            if (!text.empty() && (text[0] == '\'' || text[0] == '"' || text[0] == '^' || text[0] == '\\'))
                text.erase(0, 1);
            value = WksValue::Text(text);
        }
        if (!PutCell(io, row, column, value))
            return false;
        // Reports the fraction of bytes read once per 65536 stored cells; a false answer stops the
        // load.
        if ((++count & 0xFFFF) == 0 && !io.Progress((double)(size - file.Remaining()) / size))
            return false;
    }
    return io.Fail(WKSERR_DAMAGED);   // no end record: truncated
}
