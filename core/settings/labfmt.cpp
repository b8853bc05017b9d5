// The number format: defaults, the registry default, the archive form and the formatter.
#include "labfmt.h"
#include "LabelFormatText.h"
#include "core/services/error.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Size of the buffer for the number alone, without prefix and suffix. A number whose text does not
// fit is shown as " *** ".
const int kWorkSize = 200;

void StoreText(CArchive& ar, const char* text)
{
    // No terminator is written; LoadText adds it from the length.
    WORD length = (WORD)strlen(text);
    ar << length;
    if (length)
        ar.Write(text, length);
}

// The whole stored text is read; the record keeps its first 31 characters.
void LoadText(CArchive& ar, char* text)
{
    WORD length;
    ar >> length;
    char chunk[256];
    UINT kept = 0;
    // Reading goes on after the record is full, so that the archive stands at the next field
    // afterwards. A length of 300 is read as 256 and then 44 bytes.
    for (UINT left = length; left > 0;) {
        UINT n = left < sizeof chunk ? left : (UINT)sizeof chunk;
        if (ar.Read(chunk, n) != n)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        for (UINT i = 0; i < n && kept < LABEL_AFFIX_SIZE - 1; i++)
            text[kept++] = chunk[i];
        left -= n;
    }
    text[kept] = '\0';
}

// Chooses the decimals so that digits before and after the point add up to 14: for 123.4 the limit
// reaches 1000 at the fourth entry, "%.11f", giving 3 + 11 digits. Below 1 there are 14 decimals,
// and from 1e14 on the exponent form takes over. FormatLabelValue removes the trailing zeros this
// leaves.
const char* GeneralFormat(double magnitude)
{
    static const char* const fixed[] = {"%.14f", "%.13f", "%.12f", "%.11f", "%.10f", "%.9f", "%.8f", "%.7f",
                                        "%.6f",  "%.5f",  "%.4f",  "%.3f",  "%.2f",  "%.1f", "%.0f"};
    if (magnitude >= 1e14)
        return "%.14lG";
    double limit = 1;
    for (const char* f : fixed) {
        if (magnitude < limit)
            return f;
        limit *= 10;
    }
    // Reached only by a NaN, which fails every comparison above.
    return "%.0f";
}

// Inserts ',' every three digits left of the decimal point; FALSE when the text grows too long.
BOOL InsertThousands(char* text)
{
    int length = (int)strlen(text);
    const char* dot = strchr(text, '.');
    int pos = dot ? (int)(dot - text) : length;
    for (;;) {
        pos -= 3;
        // The digit test stops at a sign: in "-123456.00" the first comma goes in at 4, then
        // position 1 has '-' before it and "-123,456.00" is finished. It also keeps commas out of
        // an exponent.
        if (pos <= 0 || !isdigit((unsigned char)text[pos - 1]))
            return TRUE;
        // One more character and the terminator must still fit in the work buffer.
        if (length >= kWorkSize - 1)
            return FALSE;
        // The count includes the terminator.
        memmove(text + pos + 1, text + pos, (size_t)(length - pos + 1));
        text[pos] = ',';
        length++;
    }
}

// Appends while room is left in out (size includes the terminator).
void Append(char* out, int size, int* length, const char* text)
{
    // length is carried from call to call, so the prefix, value and suffix follow each other; what
    // does not fit is dropped silently.
    while (*text && *length < size - 1)
        out[(*length)++] = *text++;
    out[*length] = '\0';
}

} // namespace

LabelFormat::LabelFormat()
{
    InitLabelFormat(this);
}

void InitLabelFormat(LabelFormat* format)
{
    format->type = LABEL_FIXED;
    format->decimals = 2;
    format->flags = 0;
    // Only the first byte of each text is set, so two equal formats may differ in the bytes behind
    // the terminator and must not be compared as raw memory.
    format->prefix[0] = '\0';
    format->suffix[0] = '\0';
}

void LoadDefaultNumericFormat(LabelFormat* format)
{
    // Set first, so that the format is valid on the early return without an application object and
    // when no value is stored.
    InitLabelFormat(format);
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString text = app->GetProfileString("4\\Settings", "DefNumericFormat", "");
    if (!text.IsEmpty() && !LabelFormatFromString(text, format))
        REPORT_ERROR(5070, "DefNumericFormat");
}

void StoreDefaultNumericFormat(const LabelFormat* format)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    char text[LABEL_FORMAT_TEXT_SIZE];
    LabelFormatToString(format, text);
    app->WriteProfileString("4\\Settings", "DefNumericFormat", text);
}

CArchive& StoreLabelFormat(CArchive& ar, const LabelFormat& format)
{
    // LoadLabelFormat reads the fields in this order and with these widths; changing either breaks
    // archives already written.
    ar << format.type << format.decimals << format.flags;
    StoreText(ar, format.prefix);
    StoreText(ar, format.suffix);
    return ar;
}

CArchive& LoadLabelFormat(CArchive& ar, LabelFormat& format)
{
    // Read into a local record, so an exception on the way leaves the caller's format unchanged.
    LabelFormat loaded;
    ar >> loaded.type >> loaded.decimals >> loaded.flags;
    if (loaded.type > LABEL_TEXT)
        AfxThrowArchiveException(CArchiveException::badIndex);
    LoadText(ar, loaded.prefix);
    LoadText(ar, loaded.suffix);
    format = loaded;
    return ar;
}

// value is untyped and is read according to format->type, so the two must agree: a string for
// LABEL_TEXT, otherwise a double. With a size below 1, out is not touched.
int FormatLabelValue(const LabelFormat* format, const void* value, char* out, int size)
{
    if (size < 1)
        return 0;
    int length = 0;
    out[0] = '\0';
    Append(out, size, &length, format->prefix);
    if (format->type == LABEL_TEXT) {
        Append(out, size, &length, (const char*)value);
        Append(out, size, &length, format->suffix);
        return length;
    }
    // Stops an unknown type before value is read as a double.
    if (format->type > LABEL_TEXT)
        THROW_ERROR(-1);

    double number = *(const double*)value;
    if (format->flags & LABEL_ABSOLUTE)
        number = fabs(number);
    char work[kWorkSize];
    int n;
    if (format->type == LABEL_FIXED)
        n = snprintf(work, sizeof work, "%.*f", (int)format->decimals, number);
    else if (format->type == LABEL_EXPONENTIAL)
        n = snprintf(work, sizeof work, "%.*E", (int)format->decimals, number);
    else
        n = snprintf(work, sizeof work, GeneralFormat(fabs(number)), number);
    // snprintf returns the length the text would need, so a result of kWorkSize or more means that
    // it was cut. A fixed format of 1e250 needs over 250 characters and ends as " *** " between
    // prefix and suffix.
    BOOL ok = n >= 0 && n < kWorkSize;
    if (ok && (format->flags & LABEL_THOUSANDS) && work[0])
        ok = InsertThousands(work);
    if (!ok) {
        strcpy(work, " *** ");
    } else if (format->type == LABEL_GENERAL && strchr(work, '.') && !strpbrk(work, "eE")) {
        // 2.5 comes as "2.5000000000000" and is shortened to "2.5"; 3 goes through "3." to "3".
        // The condition asks for a point so that 100 keeps its zeros, and for no exponent so that
        // "1.5E+20" does.
        char* end = work + strlen(work);
        while (end > work && end[-1] == '0')
            *--end = '\0';
        if (end > work && end[-1] == '.')
            end[-1] = '\0';
    }
    Append(out, size, &length, work);
    Append(out, size, &length, format->suffix);
    return length;
}

void FormatLabelString(CString* out, const LabelFormat* format, const void* value)
{
    // Holds any formatted number with both affixes, at most 31 + 199 + 31 characters. A longer
    // LABEL_TEXT value is cut at 511.
    char text[512];
    if (FormatLabelValue(format, value, text, sizeof text) > 0)
        *out = text;
    else
        out->Empty();
}
