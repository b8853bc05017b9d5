// Delimited text (format 1) and plain tab-separated text (format 13, the CF_TEXT form): quoted
// fields with doubled quotes and line breaks, numbers in the C locale.
#include "WksFiles.h"
#include "WksNumberText.h"

#include <cctype>
#include <cstring>

namespace {

// Both directions run on one set of these, filled by ParseOptions before the first byte is read or
// written. What the option string leaves out keeps the default given here.
struct DelimitedOptions {
    // Indexed by byte value, so several delimiters can be active at once. Index it through
    // unsigned char: a plain char above 127 may be negative and would land before the array.
    bool delimiter[256] = {};
    char qualifier = '"';        // 0 none
    bool skipExtra = false;
    bool eatWhitespace = false;
    // Both limits are inclusive and relative to the file, not to the sheet cell where reading
    // starts.
    int maxRow = WKS_LAST_ROW;    // rows read from the file, counting from 0
    int maxColumn = WKS_LAST_COLUMN;
    // The writer puts out this one only; the reader accepts whatever is set in the array.
    char firstDelimiter = ',';
};

std::string Lower(std::string s)
{
    // The cast is needed because tolower is undefined for negative values other than EOF.
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// Digits after a leading zero, as in the codes "0012" or "02134": read as a number such a field
// would lose its zeros, and no longer match the same code elsewhere (a shapefile's key field).
bool IsZeroPaddedCode(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        begin++;
    if (begin < end && (*begin == '+' || *begin == '-'))
        begin++;
    // "0012" and "-012" are codes, while "0" is too short and "0.5" has no digit after its zero,
    // so both can still be numbers.
    return end - begin >= 2 && begin[0] == '0' && isdigit((unsigned char)begin[1]);
}

// A field that reads as a number.
bool IsNumberField(const char* begin, const char* end, double& number)
{
    // The code test comes first, so a padded field stays text whatever the number parser makes of
    // it.
    return !IsZeroPaddedCode(begin, end) && WksParseNumber(begin, end, number);
}

// Tokens of an option value separated by blanks, commas or tabs.
std::vector<std::string> Tokens(const std::string& value)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : value) {
        if (c == ' ' || c == ',' || c == '\t') {
            // Runs of separators give no empty tokens: "tab, space" yields two.
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Plain text keeps the tab and the double quote whatever the options say, but the skipping options
// and the row and column limits still apply to it. Returns false with the error recorded in io.
bool ParseOptions(WksIoContext& io, bool plainText, DelimitedOptions& o)
{
    std::string value;
    if (plainText || !WksOption(io.options, "Delimiter", value)) {
        o.delimiter[plainText ? '\t' : ','] = true;
        o.firstDelimiter = plainText ? '\t' : ',';
    } else {
        bool any = false;
        for (const auto& token : Tokens(value)) {
            std::string t = Lower(token);
            // Blank, comma and tab need names because Tokens splits on these characters and cannot
            // deliver them as tokens.
            char c = t == "tab" ? '\t' : t == "space" ? ' ' : t == "comma" ? ',' : t == "semicolon" ? ';' : 0;
            if (!c && token.size() == 1)
                c = token[0];
            if (!c)
                return io.Fail(WKSERR_OPTIONS);
            // Line breaks end a row, so they cannot separate fields as well.
            if (c == '\r' || c == '\n')
                return io.Fail(WKSERR_OPTIONS);
            if (!any)
                o.firstDelimiter = c;
            o.delimiter[(unsigned char)c] = true;
            any = true;
        }
        // A value made only of separators, such as a single comma, leaves no token and falls back
        // to the comma.
        if (!any) {
            o.delimiter[','] = true;
            o.firstDelimiter = ',';
        }
    }
    if (!plainText && WksOption(io.options, "TextQualifier", value)) {
        std::string t = Lower(value);
        // The names are searched for inside the value, so extra words around them do no harm. An
        // empty value means no qualifier.
        if (t.find("doublequote") != std::string::npos)
            o.qualifier = '"';
        else if (t.find("singlequote") != std::string::npos)
            o.qualifier = '\'';
        else if (t.find("none") != std::string::npos || t.empty())
            o.qualifier = 0;
        else
            return io.Fail(WKSERR_OPTIONS);
    }
    // With one character in both roles an opening quote could not be told from an empty field.
    if (o.qualifier && o.delimiter[(unsigned char)o.qualifier])
        return io.Fail(WKSERR_OPTIONS);
    o.skipExtra = WksOptionInt(io.options, "SkipExtraDelimiters", 0) != 0;
    o.eatWhitespace = WksOptionInt(io.options, "EatWhitespace", 0) != 0;
    int maxRow = WksOptionInt(io.options, "MaxRow", 0);
    int maxColumn = WksOptionInt(io.options, "MaxCol", 0);
    // The option is a count and the field a last index: 100 becomes 99. Zero or a negative value
    // keeps the sheet's limit.
    if (maxRow > 0)
        o.maxRow = maxRow - 1;
    if (maxColumn > 0)
        o.maxColumn = maxColumn - 1;
    return true;
}

} // namespace

// Reads in one pass and appends each cell as it is found, so rows ascend within a column. Cells
// appended before a failure are not taken back here.
bool WksReadDelimited(WksIoContext& io, const char* bytes, size_t size, bool plainText, int row0, int col0)
{
    DelimitedOptions o;
    if (!ParseOptions(io, plainText, o))
        return false;
    // CF_TEXT ends at its NUL.
    if (const void* nul = memchr(bytes, 0, size))
        size = (const char*)nul - bytes;
    WksCellStore& cells = io.data.cells;
    const char* p = bytes;
    const char* end = bytes + size;
    // A UTF-8 byte order mark is not part of the first field.
    if (size >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;
    int row = 0;
    std::string field;
    size_t nextReport = 1 << 20;
    // One turn reads one row. A line break at the very end starts no further row, but a blank line
    // in between counts as one.
    while (p < end) {
        int column = 0;
        bool lineEnd = false;
        while (!lineEnd) {
            // A tab that is a delimiter must stay, or the empty field before it would be lost.
            if (o.eatWhitespace)
                while (p < end && (*p == ' ' || (*p == '\t' && !o.delimiter['\t'])))
                    p++;
            bool quoted = false;
            const char* start = p;
            const char* stop = p;
            // The qualifier has meaning only as the first character of a field; further on in an
            // unquoted field it is ordinary text.
            if (o.qualifier && p < end && *p == o.qualifier) {
                quoted = true;
                field.clear();
                p++;
                bool closed = false;
                while (p < end) {
                    // Everything up to the next qualifier is copied as it stands, which is how
                    // delimiters and line breaks get into a quoted field.
                    const char* q = (const char*)memchr(p, o.qualifier, end - p);
                    if (!q) {
                        field.append(p, end);
                        p = end;
                        break;
                    }
                    field.append(p, q);
                    p = q + 1;
                    // A doubled qualifier stands for one: "a""b" is read as a"b, with the loop
                    // going on after the pair.
                    if (p < end && *p == o.qualifier) {
                        field += o.qualifier;
                        p++;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (!closed) {
                    // The file ends inside a quoted field: keep it and say the file is damaged.
                    io.Fail(WKSERR_DAMAGED);
                }
                // Characters after the closing quote up to the delimiter belong to the field.
                while (p < end && !o.delimiter[(unsigned char)*p] && *p != '\r' && *p != '\n')
                    field += *p++;
            } else {
                // An unquoted field is not copied, only marked by start and stop within the input.
                while (p < end && !o.delimiter[(unsigned char)*p] && *p != '\r' && *p != '\n')
                    p++;
                stop = p;
            }
            // What ends the field.
            if (p >= end) {
                lineEnd = true;
            } else if (*p == '\r' || *p == '\n') {
                // CR LF counts as one break; a lone CR or LF also ends the row.
                if (*p == '\r' && p + 1 < end && p[1] == '\n')
                    p++;
                p++;
                lineEnd = true;
            } else {
                p++;
                // With this option "a,,,b" gives two fields instead of four.
                if (o.skipExtra)
                    while (p < end && o.delimiter[(unsigned char)*p])
                        p++;
            }
            int r = row0 + row, c = col0 + column;
            // Fields beyond the option limits are dropped without an error, though they are still
            // parsed to find the next one.
            if (row <= o.maxRow && column <= o.maxColumn) {
                // Past the edge of the sheet only a field with content is an error, so surplus
                // trailing delimiters do no harm.
                if (r > WKS_LAST_ROW || c > WKS_LAST_COLUMN) {
                    bool hasData = quoted ? !field.empty() : stop > start;
                    if (hasData)
                        return io.Fail(WKSERR_LIMITS);
                } else if (quoted) {
                    // A quoted field is stored as text even if it looks like a number, which the
                    // writer relies on.
                    if (!field.empty()) {
                        cells.Append(r, c, field);
                        io.Extend(r, c);
                    }
                } else if (stop > start) {
                    double number;
                    if (IsNumberField(start, stop, number))
                        cells.Append(r, c, number);
                    else
                        cells.Append(r, c, std::string(start, stop));
                    io.Extend(r, c);
                }
            }
            column++;
        }
        row++;
        if ((size_t)(p - bytes) >= nextReport) {
            nextReport += 1 << 20;
            if (!io.Progress((double)(p - bytes) / (double)size))
                return false;
        }
        // The row was counted already: with a maxRow of 9, reading stops after ten rows.
        if (row > o.maxRow)
            break;
    }
    // An unclosed quote did not stop the loop, so its error is picked up here.
    return io.error == WKSERR_NONE;
}

namespace {

// The text must not be empty, as its first and last characters are read at once.
bool NeedsQuotes(const std::string& text, const DelimitedOptions& o)
{
    if (text.front() == ' ' || text.back() == ' ')
        return true;
    for (char c : text)
        if (o.delimiter[(unsigned char)c] || c == o.qualifier || c == '\r' || c == '\n')
            return true;
    double number;
    // Text such as "12" is quoted so that it comes back as text. "0012" needs no quotes, since the
    // reader keeps it as text anyway.
    return IsNumberField(text.data(), text.data() + text.size(), number);
}

} // namespace

// Appends the block to out, both ends included. An empty block succeeds and writes nothing.
bool WksWriteDelimited(WksIoContext& io, std::string& out, bool plainText, int r1, int c1, int r2, int c2)
{
    DelimitedOptions o;
    if (!ParseOptions(io, plainText, o))
        return false;
    const WksCellStore& cells = io.data.cells;
    int width = c2 - c1 + 1;
    if (width <= 0 || r2 < r1)
        return true;
    // One cursor per column: rows only grow.
    std::vector<size_t> cursor(width, 0);
    std::vector<const WksColumn*> columns(width);
    for (int i = 0; i < width; i++) {
        columns[i] = cells.ColumnData(c1 + i);
        if (columns[i]) {
            const auto& v = columns[i]->cells;
            // Finds the first entry at or below row r1, which needs the entries sorted by row. For
            // rows 2, 5, 9 and r1 = 4 the cursor becomes 1.
            size_t lo = 0, hi = v.size();
            while (lo < hi) {
                size_t mid = (lo + hi) / 2;
                if (v[mid].row < r1)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            cursor[i] = lo;
        }
    }
    const char* eol = "\r\n";
    for (int r = r1; r <= r2; r++) {
        int pending = 0;   // delimiters owed before the next non-empty field
        for (int i = 0; i < width; i++) {
            const WksCellEntry* e = nullptr;
            if (columns[i]) {
                const auto& v = columns[i]->cells;
                // The cursor moves only when its entry is in this row, so each column is walked
                // once over the whole export.
                if (cursor[i] < v.size() && v[cursor[i]].row == r)
                    e = &v[cursor[i]++];
            }
            if (i > 0)
                pending++;
            if (!e)
                continue;
            // Owed delimiters are written only when a value follows: values in the first and
            // fourth columns give "1,,,4", and empty cells at the end of a row leave nothing.
            out.append(pending, o.firstDelimiter);
            pending = 0;
            if (e->kind == WKS_NUMBER) {
                WksAppendNumber(out, e->number);
                continue;
            }
            const std::string& text = cells.TextOf(*e);
            if (!o.qualifier || !NeedsQuotes(text, o)) {
                out += text;
                continue;
            }
            out += o.qualifier;
            for (char c : text) {
                // Doubling the qualifier inside the text is what the reader undoes.
                if (c == o.qualifier)
                    out += c;
                out += c;
            }
            out += o.qualifier;
        }
        out += eol;
        // Reports after every 65536 rows. If the call is stopped here, out holds the rows written
        // so far.
        if (((r - r1) & 0xFFFF) == 0xFFFF && !io.Progress((double)(r - r1) / (r2 - r1 + 1)))
            return false;
    }
    return true;
}
