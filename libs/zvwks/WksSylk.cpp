// SYLK (format 2, also the CF_SYLK clipboard form): records "ID", "C" (cells), "F" (formats and
// column widths) and "E". Inside a text ";" is doubled; line breaks are written as ESC "n"
// (line feed) and ESC "r" (carriage return), ESC itself as two ESC.
#include "WksFiles.h"
#include "WksNumberText.h"

#include <cstring>

namespace {

// Converts between SYLK text and a sheet's cells, own formats and column widths. The reader cuts
// the bytes into records at line breaks, splits each into fields, collects the fields it knows and
// then applies them, shifting the file's 1-based positions by row0 and col0. It writes straight
// into the store and layout, so no undo step is recorded here and a failure leaves what was read
// so far. The writer walks the region column by column and numbers its positions from the region's
// corner, so a block can be read back at another place.
const char kEsc = 0x1B;
// Width characters of a SYLK column width in twips.
const int kTwipsPerChar = 120;

struct Field {
    char type;
    std::string value;
};

// Splits a record into its fields; ";;" stays one ";" inside a field.
std::vector<Field> SplitRecord(const char* p, const char* end, std::string& kind)
{
    std::vector<Field> fields;
    std::string cur;
    bool first = true;
    auto flush = [&]() {
        if (first)
            kind = cur;
        else if (!cur.empty())
            fields.push_back({ cur[0], cur.substr(1) });
        cur.clear();
        first = false;
    };
    for (; p < end; p++) {
        if (*p == ';') {
            if (p + 1 < end && p[1] == ';') {
                cur += ';';
                p++;
                continue;
            }
            flush();
        } else {
            cur += *p;
        }
    }
    flush();
    return fields;
}

bool ParseIndex(const std::string& v, int& index)
{
    // Nine digits at most give 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Zero passes here and is refused by the caller.
    if (v.empty() || v.size() > 9)
        return false;
    long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    index = (int)n;
    return true;
}

std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // The character after an ESC is taken as it is unless it is n or r, which also turns a
        // doubled ESC into one. A lone ESC at the very end is kept.
        if (s[i] == kEsc && i + 1 < s.size()) {
            char c = s[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A raw line break would end the record and a single semicolon the field, so neither may appear in
// the output. ESC is doubled so that an ESC followed by n in the text does not come back as a line
// feed. Quotes are left alone, as the reader looks for the last one.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case ';': out += ";;"; break;
        case '\n': out += kEsc; out += 'n'; break;
        case '\r': out += kEsc; out += 'r'; break;
        case kEsc: out += kEsc; out += kEsc; break;
        default: out += c;
        }
    }
}

// "F;F" spec: type letter, digits, alignment letter.
bool ParseFormatSpec(const std::string& v, WksCellFormat& f)
{
    if (v.size() < 2)
        return false;
    f = WksDefaultCellFormat();
    switch (v[0]) {
    case 'F': f.numberType = WKS_NUM_FIXED; break;
    case 'E': f.numberType = WKS_NUM_EXPONENTIAL; break;
    case '$': f.numberType = WKS_NUM_CURRENCY; break;
    case ',': f.numberType = WKS_NUM_FIXED; f.flags |= WKS_FMT_THOUSANDS; break;
    default: f.numberType = WKS_NUM_GENERAL;
    }
    size_t i = 1;
    int digits = 0;
    // Stopping once digits reaches 100 keeps a long run of digits from overflowing, and such a
    // value is refused just below.
    while (i < v.size() && v[i] >= '0' && v[i] <= '9' && digits < 100)
        digits = digits * 10 + (v[i++] - '0');
    if (digits > 18)
        return false;
    f.digits = (uint8_t)digits;
    char a = i < v.size() ? v[i] : 'G';
    f.align = a == 'L' ? WKS_ALIGN_LEFT : a == 'C' ? WKS_ALIGN_CENTER : a == 'R' ? WKS_ALIGN_RIGHT : WKS_ALIGN_GENERAL;
    return true;
}

void AppendFormatSpec(std::string& out, const WksCellFormat& f)
{
    char type = 'G';
    if (f.numberType == WKS_NUM_FIXED)
        type = (f.flags & WKS_FMT_THOUSANDS) ? ',' : 'F';
    else if (f.numberType == WKS_NUM_EXPONENTIAL)
        type = 'E';
    else if (f.numberType == WKS_NUM_CURRENCY)
        type = '$';
    const char aligns[] = "GLCR";
    char buffer[16];
    // Digits are held to the 18 that ParseFormatSpec accepts. The alignment value indexes the
    // letters, so this relies on the constants running general, left, center, right from 0.
    snprintf(buffer, sizeof buffer, "%c%d%c", type, f.digits > 18 ? 18 : f.digits, aligns[f.align & 3]);
    out += buffer;
}

} // namespace

bool WksReadSylk(WksIoContext& io, const char* bytes, size_t size, int row0, int col0)
{
    // Clipboard text ends with a NUL and its block may be larger, so reading stops at the first
    // one.
    if (const void* nul = memchr(bytes, 0, size))
        size = (const char*)nul - bytes;
    const char* p = bytes;
    const char* end = bytes + size;
    WksSheetData& d = io.data;
    int row = 1, column = 1;   // SYLK counts from 1; records inherit the last coordinates
    bool sawId = false, sawEnd = false;
    size_t count = 0;
    while (p < end && !sawEnd) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            lineEnd++;
        std::string kind;
        std::vector<Field> fields = SplitRecord(p, lineEnd, kind);
        p = lineEnd;
        // Skips the whole run of CR and LF, so every line-ending style and blank lines are handled
        // alike.
        while (p < end && (*p == '\r' || *p == '\n'))
            p++;
        if (kind.empty())
            continue;
        if (!sawId) {
            if (kind != "ID")
                return io.Fail(WKSERR_DAMAGED);
            sawId = true;
            continue;
        }
        if (kind == "E") {
            sawEnd = true;
            break;
        }
        if (kind != "C" && kind != "F")
            continue;
        const Field* value = nullptr;
        const Field* spec = nullptr;
        const Field* width = nullptr;
        // All fields are looked at before any is applied, because X and Y may follow the value
        // they belong to. A coordinate that is missing keeps its value from the previous record.
        for (const auto& f : fields) {
            if (f.type == 'X' || f.type == 'Y') {
                int index;
                if (!ParseIndex(f.value, index))
                    return io.Fail(WKSERR_DAMAGED);
                if (index < 1)
                    return io.Fail(WKSERR_DAMAGED);
                (f.type == 'X' ? column : row) = index;
            } else if (f.type == 'K' && kind == "C") {
                value = &f;
            } else if (f.type == 'F' && kind == "F") {
                spec = &f;
            } else if (f.type == 'W' && kind == "F") {
                width = &f;
            }
        }
        if (width) {
            int first, last, chars;
            if (sscanf(width->value.c_str(), "%d %d %d", &first, &last, &chars) != 3 || first < 1 || last < first ||
                chars < 0 || chars > 255)
                return io.Fail(WKSERR_DAMAGED);
            if (last - 1 + col0 > WKS_LAST_COLUMN)
                return io.Fail(WKSERR_LIMITS);
            // Widths name their own columns and leave the current position alone. With col0 = 4,
            // the field W2 3 10 sets the zero-based columns 5 and 6 to 1200 twips.
            for (int c = first; c <= last; c++)
                d.layout.columnWidths[c - 1 + col0] = chars * kTwipsPerChar;
        }
        long r = (long)row - 1 + row0, c = (long)column - 1 + col0;
        // Checked only when something is to be stored; a record that merely moves the position may
        // point outside the sheet.
        if ((value || spec) && (r > WKS_LAST_ROW || c > WKS_LAST_COLUMN))
            return io.Fail(WKSERR_LIMITS);
        if (spec) {
            WksCellFormat f;
            if (!ParseFormatSpec(spec->value, f))
                return io.Fail(WKSERR_DAMAGED);
            d.cells.SetOwnFormat((int)r, (int)c, &f);
        }
        if (value) {
            const std::string& v = value->value;
            if (!v.empty() && v[0] == '"') {
                // The last quote closes the text, so quotes inside it need no escape. If that is
                // the opening quote itself, the text was never closed.
                size_t close = v.rfind('"');
                if (close == 0)
                    return io.Fail(WKSERR_DAMAGED);
                d.cells.Set((int)r, (int)c, WksValue::Text(Unescape(v.substr(1, close - 1))));
            } else {
                double number;
                if (!WksParseNumber(v.data(), v.data() + v.size(), number))
                    return io.Fail(WKSERR_DAMAGED);
                d.cells.Set((int)r, (int)c, WksValue::Number(number));
            }
            io.Extend((int)r, (int)c);
        }
        // Progress is reported once per 65536 cell and format records; a false answer ends the
        // read, keeping what is already stored.
        if ((++count & 0xFFFF) == 0 && !io.Progress((double)(p - bytes) / (double)size))
            return false;
    }
    if (!sawId || !sawEnd)
        return io.Fail(WKSERR_DAMAGED);   // truncated: what was read stays
    return true;
}

bool WksWriteSylk(WksIoContext& io, std::string& out, int r1, int c1, int r2, int c2)
{
    const WksSheetData& d = io.data;
    out += "ID;PZVWKS\r\n";
    // An empty region still gives a complete file of just the ID and E records.
    if (r2 >= r1 && c2 >= c1) {
        char buffer[64];
        for (const auto& w : d.layout.columnWidths) {
            if (w.first < c1 || w.first > c2)
                continue;
            // Rounds to the nearest whole character: 1000 twips become (1000 + 60) / 120 = 8, and
            // 1030 become 9.
            snprintf(buffer, sizeof buffer, "F;W%d %d %d\r\n", w.first - c1 + 1, w.first - c1 + 1,
                     (w.second + kTwipsPerChar / 2) / kTwipsPerChar);
            out += buffer;
        }
        size_t count = 0;
        for (int c = c1; c <= c2; c++) {
            const WksColumn* col = d.cells.ColumnData(c);
            if (!col)
                continue;
            for (const auto& f : col->formats) {
                if (f.row < r1 || f.row > r2)
                    continue;
                out += "F;F";
                AppendFormatSpec(out, f.format);
                // Both coordinates are written in every record, counted from the region's corner,
                // so nothing depends on the inherited position.
                snprintf(buffer, sizeof buffer, ";Y%d;X%d\r\n", f.row - r1 + 1, c - c1 + 1);
                out += buffer;
            }
            for (const auto& e : col->cells) {
                if (e.row < r1 || e.row > r2)
                    continue;
                snprintf(buffer, sizeof buffer, "C;Y%d;X%d;K", e.row - r1 + 1, c - c1 + 1);
                out += buffer;
                if (e.kind == WKS_NUMBER) {
                    WksAppendNumber(out, e.number);
                } else {
                    out += '"';
                    AppendEscaped(out, d.cells.TextOf(e));
                    out += '"';
                }
                out += "\r\n";
                // Progress follows the columns done, not the cells. When it stops the write, out
                // is left holding an unfinished file without its E record.
                if ((++count & 0xFFFF) == 0 && !io.Progress((double)(c - c1) / (c2 - c1 + 1)))
                    return false;
            }
        }
    }
    out += "E\r\n";
    return true;
}
