/*
 * Rounds numbers, cleans up and expands strings, and splits text into tokens. The functions mostly
 * work alone and keep no state between calls, except LoadStringStatic with its one shared buffer.
 * The significant-digit functions scale a value so that the wanted digits stand before the decimal
 * point, round, and scale back. The two token parsers return the position after the separator, so
 * a caller reads a list by passing that position to the next call. The writers into sized buffers
 * hold back one byte for the terminating NUL.
 */
#include "utility.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "afxapp.h"
#include "afxstr.h"

#include "error.h"

// Numbers

int DoubleToIntSaturated(double x)
{
    // The negated test is also true for NaN, which fails every comparison; NaN must not reach the
    // cast, whose result is undefined outside the int range.
    if (!(x >= -2147483648.0))
        return INT_MIN;
    if (x > 2147483647.0)
        return INT_MAX;
    return (int)x;
}

int MidpointInt(int a, int b)
{
    // Adding as doubles keeps two large ints from overflowing. 2 and 5 give (7 + 1) / 2 = 4; 2 and
    // 4 give 3.5, truncated to 3.
    return DoubleToIntSaturated(((double)a + b + 1.0) / 2.0);
}

double NextNiceValue(double x, int digits)
{
    if (x == 0)
        return 0;
    // The unit of the last kept digit: 1234 with 2 digits gives 10^(3 - 2 + 1) = 100. floor(12.34)
    // + 1 is 13, hence 1300; 1300 itself moves on to 1400.
    double step = pow(10.0, floor(log10(fabs(x))) - digits + 1);
    double value = (floor(x / step) + 1) * step;
    // Rounding in the product can leave the value at or below x. The second condition ends the
    // loop when step is too small to change the value.
    while (value <= x && value + step != value)
        value += step;
    return value;
}

double RoundHalfAway(double x)
{
    double whole;
    // Splitting off the fraction instead of adding 0.5 avoids a rounding error in the sum just
    // below one half. The fraction has the sign of x: 2.5 gives 3 and -2.5 gives -3.
    double fraction = modf(x, &whole);
    if (fabs(fraction) >= 0.5)
        whole += x < 0 ? -1 : 1;
    return whole;
}

namespace {

// The power of ten that leaves the given number of digits before the point: 1234 with 2 digits
// gives 10^-2, so 12.34. x must not be 0, as log10 would be infinite; both callers test that
// first.
double ScaleForDigits(double x, int digits)
{
    return pow(10.0, digits - 1 - floor(log10(fabs(x))));
}

} // namespace

double RoundToSignificant(double x, int digits)
{
    if (digits < 1 || digits > 15 || x == 0)
        return x;
    double scale = ScaleForDigits(x, digits);
    return RoundHalfAway(x * scale) / scale;
}

double FloorToSignificant(double x, int digits)
{
    if (digits < 1 || digits > 15 || x == 0)
        return x;
    double scale = ScaleForDigits(x, digits);
    // Rounds toward minus infinity, also for negative values: -1234 with 2 digits becomes -12.34,
    // then -13, then -1300.
    return floor(x * scale) / scale;
}

int RoundToMultipleInt(int value, int step)
{
    if (value == 0 || step == 0)
        return value;
    // The quotient is rounded and clamped by RoundToCoord, multiplied in 64 bits because the
    // product may exceed an int, then saturated. 18 with step 5 gives 3.6, then 4, then 20.
    long long product = (long long)RoundToCoord((double)value / step) * step;
    return product > INT_MAX ? INT_MAX : product < INT_MIN ? INT_MIN : (int)product;
}

double RoundToMultiple(double x, double step)
{
    if (x == 0 || step == 0)
        return x;
    return RoundHalfAway(x / step) * step;
}

// The correction loops stop when a step no longer changes the value (huge x, tiny step).
double CeilToMultiple(double x, double step)
{
    if (step == 0) {
        REPORT_ERROR(-1);
        return x;
    }
    // The loops below need a positive step. They repair a product that rounding has put on the
    // wrong side of x or more than one step away.
    step = fabs(step);
    double value = ceil(x / step) * step;
    while (value < x && value + step != value)
        value += step;
    while (value > x + step && value - step != value)
        value -= step;
    return value;
}

double FloorToMultiple(double x, double step)
{
    if (step == 0) {
        REPORT_ERROR(-1);
        return x;
    }
    step = fabs(step);
    // floor keeps the result at or below x for negative values too: -7 with step 5 gives -2 * 5 =
    // -10.
    double value = floor(x / step) * step;
    while (value > x && value - step != value)
        value -= step;
    while (value < x - step && value + step != value)
        value += step;
    return value;
}

// Strings

void AdaptWin32Format(LPCSTR format, char* out, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    for (LPCSTR p = format; *p && n + 1 < size;) {
        if (*p != '%') {
            out[n++] = *p++;
            continue;
        }
        out[n++] = *p++;
        // Both characters of "%%" are consumed together, so the second one cannot start a
        // conversion.
        if (*p == '%') {
            if (n + 1 < size)
                out[n++] = *p++;
            continue;
        }
        while (*p && strchr("-+ #0123456789.*", *p) && n + 1 < size)
            out[n++] = *p++;
        // Only the prefix is skipped; the next pass copies the conversion letter as plain text.
        // "%5ld" becomes "%5d", while "%lf" stays as it is.
        if ((*p == 'F' || *p == 'N') && (p[1] == 's' || p[1] == 'p'))
            p++;
        else if (*p == 'l' && p[1] && strchr("diouxX", p[1]))
            p++;
    }
    out[n] = 0;
}

int FormatStringId(char* destination, int size, UINT id, ...)
{
    if (destination == NULL || size <= 0)
        return 0;
    destination[0] = 0;
    char format[257];
    if (LoadStringA(AfxGetResourceHandle(), id, format, sizeof format) <= 0)
        return 0;
    // Adapting only drops characters, so a buffer of the same size is enough.
    char adapted[sizeof format];
    AdaptWin32Format(format, adapted, sizeof adapted);
    va_list args;
    va_start(args, id);
    int n = vsnprintf(destination, (size_t)size, adapted, args);
    va_end(args);
    if (n < 0) {
        destination[0] = 0;
        return 0;
    }
    // vsnprintf returns the length the full text would need; after truncation the length really
    // stored is size - 1.
    return n < size ? n : size - 1;
}

LPCSTR LoadStringStatic(UINT id)
{
    static char buffer[201];
    if (LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer) <= 0)
        buffer[0] = 0;
    return buffer;
}

void StrCopyBounded(char* destination, LPCSTR source, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    if (source != NULL)
        while (n + 1 < size && source[n])
            n++;
    memcpy(destination, source, n);
    destination[n] = 0;
}

void TrimString(CString& text)
{
    text.TrimLeft(' ');
    text.TrimRight(' ');
}

int CompareTrimmed(LPCSTR a, char* b)
{
    char* start = b;
    while (*start == ' ' || *start == '\t')
        start++;
    if (start != b)
        memmove(b, start, strlen(start) + 1);
    size_t n = strlen(b);
    // The blanks are cut after the move, on the shifted text; a is compared as it stands,
    // untrimmed.
    while (n > 1 && (b[n - 1] == ' ' || b[n - 1] == '\t'))
        b[--n] = 0;
    return strcasecmp(a, b);
}

CString EscapeRtfText(LPCSTR text)
{
    CString result(text);
    if (result.FindOneOf("{}\\") < 0)
        return result;
    // Backslashes go first, or those added in front of the braces would be doubled as well.
    result.Replace("\\", "\\\\");
    result.Replace("{", "\\{");
    result.Replace("}", "\\}");
    return result;
}

void MakeDoubleNullString(LPCSTR text, CString& out)
{
    int n = (int)strlen(text);
    char* p = out.GetBufferSetLength(n + 2);
    memcpy(p, text, (size_t)n);
    p[n] = 0;
    p[n + 1] = 0;
    // The length is passed explicitly because ReleaseBuffer would otherwise measure up to the
    // first NUL and lose the two at the end.
    out.ReleaseBuffer(n + 2);
}

namespace {

// Each double quote toggles the inside state; commas outside become blanks.
char* BlankCommas(char* p)
{
    BOOL inside = FALSE;
    // A doubled quote inside a quoted part toggles twice and so leaves the state unchanged.
    for (; *p; p++) {
        if (*p == '"')
            inside = !inside;
        else if (*p == ',' && !inside)
            *p = ' ';
    }
    return p;
}

} // namespace

int BlankUnquotedCommas(CString& text)
{
    int n = text.GetLength();
    BlankCommas(text.GetBuffer(n));
    text.ReleaseBuffer(n);
    return n;
}

char* BlankUnquotedCommas(char* text)
{
    return BlankCommas(text);
}

char* TrimBlanks(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
    // Text of spaces only is already empty here and returns its start. "  ab " is shifted to "ab"
    // and returns the address of its NUL.
    if (text[0] != ' ' && text[0] != '\t')
        return text;
    char* start = text;
    while (*start == ' ' || *start == '\t')
        start++;
    size_t rest = strlen(start);
    memmove(text, start, rest + 1);
    return text + rest;
}

char* SubstituteArguments(LPCSTR pattern, const char* const arguments[10], char* out, size_t outSize)
{
    if (outSize == 0)
        return out;
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < outSize)
            out[n++] = c;
    };
    for (LPCSTR p = pattern; *p; p++) {
        if (*p != '%') {
            put(*p);
            continue;
        }
        // A single "%" at the end of the pattern is dropped.
        if (p[1] == 0)
            break;
        p++;
        if (*p >= '0' && *p <= '9') {
            // A NULL argument inserts nothing. Any other character after "%" stands for itself, so
            // "%%" gives "%".
            for (const char* a = arguments[*p - '0']; a && *a; a++)
                put(*a);
        } else {
            put(*p);
        }
    }
    out[n] = 0;
    return out + n;
}

// Parsing

BOOL IsNumericText(LPCSTR text)
{
    LPCSTR p = text;
    while (isspace((unsigned char)*p))
        p++;
    if (*p == '+' || *p == '-') {
        p++;
        while (isspace((unsigned char)*p))
            p++;
    }
    // Each flag admits its character once, and no point may follow the exponent. "D" counts as an
    // exponent letter, as in "1.5D+3"; a blank after the number gives FALSE.
    BOOL point = FALSE, exponent = FALSE, exponentSign = FALSE;
    for (; *p; p++) {
        char c = *p;
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.' && !point && !exponent)
            point = TRUE;
        else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && !exponent)
            exponent = TRUE;
        else if ((c == '+' || c == '-') && exponent && !exponentSign)
            exponentSign = TRUE;
        else
            return FALSE;
    }
    return TRUE;
}

namespace {

// Takes one comma at most, so "a,,b" yields an empty token between a and b.
LPCSTR SkipSeparator(LPCSTR p)
{
    while (isspace((unsigned char)*p))
        p++;
    if (*p == ',')
        p++;
    return p;
}

} // namespace

BOOL ParseStringToken(LPCSTR text, char* buffer, size_t size, LPCSTR* next)
{
    LPCSTR p = text;
    while (isspace((unsigned char)*p))
        p++;
    size_t n = 0;
    // Characters beyond the buffer are dropped but still consumed, so next is right for a
    // truncated token; size 0 just skips the token.
    auto put = [&](char c) {
        if (n + 1 < size)
            buffer[n++] = c;
    };
    if (*p == '"') {
        for (p++; *p; p++) {
            if (*p == '"') {
                if (p[1] != '"') {
                    p++;
                    break;
                }
                p++;
            }
            put(*p);
        }
    } else {
        for (; *p && !isspace((unsigned char)*p) && *p != ','; p++)
            put(*p);
    }
    if (size > 0)
        buffer[n] = 0;
    p = SkipSeparator(p);
    if (next != NULL)
        *next = p;
    return TRUE;
}

BOOL ParseNumberToken(LPCSTR text, double* out, LPCSTR* next)
{
    LPCSTR p = text;
    while (isspace((unsigned char)*p))
        p++;
    LPCSTR start = p;
    if (*p == '+' || *p == '-')
        p++;
    while (isdigit((unsigned char)*p))
        p++;
    if (*p == '.') {
        p++;
        while (isdigit((unsigned char)*p))
            p++;
    }
    if (*p == 'e' || *p == 'E') {
        p++;
        while (isdigit((unsigned char)*p))
            p++;
    }
    size_t length = (size_t)(p - start);
    // On FALSE neither out nor next is written.
    if (length == 0 || length >= 99)
        return FALSE;
    // The copy limits strtod to the characters scanned above; of "0x10" it sees only "0", not a
    // hexadecimal number.
    char number[100];
    memcpy(number, start, length);
    number[length] = 0;
    *out = strtod(number, NULL);
    p = SkipSeparator(p);
    if (next != NULL)
        *next = p;
    return TRUE;
}
