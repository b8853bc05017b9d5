// Values of the page setup sheet.
#include "WksPageSetupValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Converts lengths between the tenths of a millimetre held in a page setup record and the text of
// its fields, and does the arithmetic for spin steps, margin checks, paper sizes and the preview.
// PageSetupInInches answers the unit question, and the length functions take that answer as a
// flag. Text written by FormatLength or SpinLength can be read back through ReadLength, which both
// ParseLength and SpinLength use. Nothing is kept between calls.
bool PageSetupInInches(int options)
{
    if (options & WKS_PS_INCHES)
        return true;
    if (options & WKS_PS_MILLIMETERS)
        return false;
    char measure[4] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
    return strcmp(measure, "1") == 0;
}

std::string FormatLength(int tenths, bool inches)
{
    char text[40];
    if (inches)
        snprintf(text, sizeof text, "%0.2f\"", tenths / 254.0);
    else
        snprintf(text, sizeof text, "%.f mm", tenths / 10.0);
    return text;
}

namespace {

// The number at the start of the field, in the field's unit.
bool ReadLength(const char* text, double& value)
{
    char* end = nullptr;
    value = strtod(text, &end);
    if (end == text || !std::isfinite(value))
        return false;
    // A unit after the number is accepted but not converted; the value counts in the unit the
    // caller passes.
    while (*end == ' ')
        end++;
    return *end == 0 || *end == '"' || strncmp(end, "mm", 2) == 0 || strncmp(end, "in", 2) == 0;
}

} // namespace

int ParseLength(const char* text, bool inches)
{
    double value;
    // Unusable text becomes a negative length, which FirstMarginNotFitting refuses in each field.
    // The 1e6 limit also keeps the product below within int. For example, 1.5 in inches gives 1.5
    // * 254 + 0.5 = 381.5, cut to 381.
    if (!ReadLength(text, value) || std::fabs(value) > 1e6)
        value = inches ? -0.125 : -2.5;
    return (int)(value * (inches ? 254 : 10) + 0.5);
}

std::string SpinLength(const char* text, bool inches, int direction)
{
    double value;
    if (!ReadLength(text, value) || std::fabs(value) > 1e6)
        value = 0;
    int step = inches ? 25 : 500;
    long hundredths = lround(value * 100);
    // From 1.10 in, 110 hundredths go up to 125 or down to 100; from 1.00 in, already a multiple,
    // down gives 75.
    if (direction > 0)
        hundredths = (hundredths / step + 1) * step;
    else
        hundredths = hundredths % step ? (hundredths / step) * step : hundredths - step;
    if (hundredths < 0)
        hundredths = 0;
    char out[40];
    if (inches)
        snprintf(out, sizeof out, "%0.2f\"", hundredths / 100.0);
    else
        snprintf(out, sizeof out, "%.f mm", hundredths / 100.0);
    return out;
}

int SpinScale(int value, int direction)
{
    if (direction > 0)
        return (value / 5 + 1) * 5;
    return value % 5 ? (value / 5) * 5 : value - 5;
}

int FirstMarginNotFitting(const WksPageSetup& s, int w, int h)
{
    auto within = [](int v, int limit) { return v >= 0 && v < limit; };
    if (!within(s.marginLeft, w))
        return WKS_PS_LEFT;
    if (!within(s.marginTop, h))
        return WKS_PS_TOP;
    if (!within(s.marginRight, w) || s.marginRight >= w - s.marginLeft)
        return WKS_PS_RIGHT;
    if (!within(s.marginBottom, h) || s.marginBottom >= h - s.marginTop)
        return WKS_PS_BOTTOM;
    if (!within(s.headerDistance, h))
        return WKS_PS_HEADER;
    if (!within(s.footerDistance, h) || s.footerDistance >= h - s.headerDistance)
        return WKS_PS_FOOTER;
    return 0;
}

WksPaperSize LookupPaperSize(int paper, int explicitWidth, int explicitLength, const std::vector<int>& ids,
                             const std::vector<WksPaperSize>& sizes)
{
    WksPaperSize size = { 2159, 2794 };
    if (paper == DMPAPER_USER && explicitWidth > 0 && explicitLength > 0)
        return { explicitWidth, explicitLength };
    for (size_t i = 0; i < ids.size() && i < sizes.size(); i++)
        if (ids[i] == paper) {
            size = sizes[i];
            break;
        }
    if (explicitWidth > 0)
        size.width = explicitWidth;
    if (explicitLength > 0)
        size.height = explicitLength;
    return size;
}

RECT PreviewPageRect(int width, int height, bool landscape)
{
    int w = 82, h = 82;
    if (width > 0 && height > 0) {
        // Only the ratio of the sides counts here, the flag decides which one is shortened: 2159 x
        // 2794 gives 82 * 2159 / 2794 = 63, so a portrait page is 63 wide and 82 high.
        int shorter = 82 * std::min(width, height) / std::max(width, height);
        (landscape ? h : w) = shorter;
    }
    RECT r;
    r.left = 126 - w / 2;
    r.right = r.left + w;
    r.top = 48 - h / 2;
    r.bottom = r.top + h;
    return r;
}
