// Number formatting and parsing in the C locale.
#include "WksNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Inserts "," every three digits of the integer part of a plain decimal text.
std::string Group(const std::string& text)
{
    size_t start = (text[0] == '-' || text[0] == '$') ? 1 : 0;
    // Steps over the currency sign after a minus, so in -$1234 the digits start at index 2.
    if (text.size() > start + 1 && text[start] == '$')
        start++;
    size_t end = text.find_first_of(".eE", start);
    if (end == std::string::npos)
        end = text.size();
    std::string out = text.substr(0, start);
    size_t digits = end - start;
    for (size_t i = 0; i < digits; i++) {
        out += text[start + i];
        // A comma follows a digit when a multiple of three remains: 1234567 gets one with 6 left
        // and one with 3 left, giving 1,234,567. Zero left adds none at the end.
        size_t left = digits - i - 1;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    out += text.substr(end);
    return out;
}

} // namespace

std::string WksFormatNumber(double value, const WksCellFormat& format)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    // With at most 18 decimals the longest fixed text, 309 integer digits plus sign, currency sign
    // and point, fits the buffer.
    int digits = format.digits > 18 ? 18 : format.digits;
    char buffer[400];
    switch (format.numberType) {
    case WKS_NUM_FIXED:
        snprintf(buffer, sizeof buffer, "%.*f", digits, value);
        break;
    case WKS_NUM_EXPONENTIAL:
        snprintf(buffer, sizeof buffer, "%.*E", digits, value);
        break;
    case WKS_NUM_CURRENCY:
        // The sign is written apart from the absolute value so that it precedes the currency sign:
        // -5.5 with two digits gives -$5.50.
        snprintf(buffer, sizeof buffer, "%s$%.*f", value < 0 ? "-" : "", digits, std::fabs(value));
        break;
    default: {
        double a = std::fabs(value);
        // Zero is kept out of the exponent branch. Within the range, %G still picks exponent form
        // by itself below 0.0001, so 0.00002 shows as 2E-05.
        if (a != 0 && (a >= 1e11 || a < 1e-9))
            snprintf(buffer, sizeof buffer, "%.5E", value);
        else
            snprintf(buffer, sizeof buffer, "%.11G", value);
        break;
    }
    }
    std::string text = buffer;
    if ((format.flags & WKS_FMT_THOUSANDS) && text.find_first_of("eE") == std::string::npos)
        text = Group(text);
    return text;
}

void WksAppendNumber(std::string& out, double value)
{
    char buffer[64];
    // The shortest form of a double is far below 64 characters, so the result's error code needs
    // no test.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string WksNumberToText(double value)
{
    std::string out;
    WksAppendNumber(out, value);
    return out;
}

// Use value only when the result is true: for 12abc the parser stores 12 before the leftover text
// makes the call fail.
bool WksParseNumber(const char* begin, const char* end, double& value)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        begin++;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        end--;
    if (begin == end)
        return false;
    const char* p = begin;
    // from_chars accepts no leading plus, so it is skipped here; the test below then refuses a
    // second sign as in +-5.
    bool plus = *p == '+';
    if (plus)
        p++;
    // Only plain decimal numbers: no hex, no "inf" or "nan" words.
    if (p == end || !((*p == '-' && !plus) || *p == '.' || (*p >= '0' && *p <= '9')))
        return false;
    auto result = std::from_chars(p, end, value);
    // The number must fill the whole trimmed field, and one outside the range of a double, such as
    // 1e999, is refused.
    return result.ec == std::errc() && result.ptr == end;
}
