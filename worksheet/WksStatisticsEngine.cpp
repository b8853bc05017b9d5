// The statistics engine.
#include "WksStatisticsEngine.h"
#include "WksErrors.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Computes the statistics of one column in up to three passes over a shared Work record. Compute
// widens the request, then FirstPass reads the cells and keeps the numbers, SecondPass sums powers
// of their deviations from the mean, and OrderStatistics orders a copy for the quantiles and the
// Kolmogorov-Smirnov distance. The passes must run in that order, since later ones use the count,
// mean and standard deviation left by earlier ones. Results go to m_entries, each either a value
// or a text. Each pass reports its progress in steps that add up to what EstimateWork predicts.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Entries keep a pointer to these texts, not a copy, so they need static lifetime.
const char kNotAvailable[] = "#N/A";
const char kDivideByZero[] = "#DIV/0!";

// Indexed by statistic bit, so the order must follow the WKS_STAT_ enum.
const char* const kShortLabels[WKS_STAT_ENTRIES] = {
    "First input row", "Last input row", "Number of values", "Number of missing values", "Sum", "Minimum",
    "Maximum", "Range", "Mean", "Median", "First quartile", "Third quartile", "Standard error",
    "95% confidence interval", "99% confidence interval", "Variance", "Average deviation", "Standard deviation",
    "Coefficient of variation", "Skew", "Kurtosis", "Kolmogorov-Smirnov stat", "Critical K-S stat, alpha=.10",
    "Critical K-S stat, alpha=.05", "Critical K-S stat, alpha=.01", "Minimum number of significant digits",
    "Maximum number of significant digits"
};

const char* const kLongLabels[WKS_STAT_ENTRIES] = {
    "First input row", "Last input row", "Number of values", "Number of missing values", "Sum", "Minimum",
    "Maximum", "Range", "Mean", "Median", "First quartile (25th percentile)", "Third quartile (75th percentile)",
    "Standard error of the mean", "95% confidence interval for the mean", "99% confidence interval for the mean",
    "Variance", "Average deviation", "Standard deviation", "Coefficient of variation", "Coefficient of skewness",
    "Coefficient of kurtosis", "Kolmogorov-Smirnov goodness of fit for normal distribution",
    "Critical value of K-S statistic at 90% significance level",
    "Critical value of K-S statistic at 95% significance level",
    "Critical value of K-S statistic at 99% significance level", "Minimum number of significant digits",
    "Maximum number of significant digits"
};

// A tabulated function: values at first, first + step, ..., last.
struct Segment {
    // The step is worked out in integers as (last - first) / (count - 1), so it must divide evenly
    // and count must be at least 2. For example { 22, 40, 10 } gives 18 / 9 = 2.
    int first, last, count;
    const double* values;
};

const double kKS10a[] = { 0.950, 0.776, 0.636, 0.565, 0.509, 0.468, 0.436, 0.410, 0.387, 0.369,
                          0.352, 0.338, 0.325, 0.314, 0.304, 0.295, 0.286, 0.279, 0.271, 0.265 };
const double kKS10b[] = { 0.253, 0.242, 0.233, 0.225, 0.218, 0.211, 0.205, 0.199, 0.194, 0.189 };
const double kKS10c[] = { 0.179, 0.170, 0.162, 0.155, 0.149 };
const double kKS10d[] = { 0.144, 0.135, 0.127, 0.121, 0.115 };
const double kKS05a[] = { 0.975, 0.842, 0.708, 0.624, 0.563, 0.519, 0.483, 0.454, 0.430, 0.409,
                          0.391, 0.375, 0.361, 0.349, 0.338, 0.327, 0.318, 0.309, 0.301, 0.294 };
const double kKS05b[] = { 0.281, 0.269, 0.259, 0.250, 0.242, 0.234, 0.227, 0.221, 0.215, 0.210 };
const double kKS05c[] = { 0.198, 0.188, 0.180, 0.172, 0.166 };
const double kKS05d[] = { 0.160, 0.150, 0.141, 0.134, 0.128 };
const double kKS01a[] = { 0.995, 0.929, 0.829, 0.734, 0.669, 0.617, 0.576, 0.542, 0.513, 0.489,
                          0.468, 0.449, 0.432, 0.418, 0.404, 0.392, 0.381, 0.371, 0.361, 0.352 };
const double kKS01b[] = { 0.337, 0.323, 0.311, 0.300, 0.290, 0.281, 0.273, 0.265, 0.258, 0.252 };
const double kKS01c[] = { 0.238, 0.226, 0.216, 0.207, 0.199 };
const double kKS01d[] = { 0.192, 0.179, 0.169, 0.161, 0.153 };

// Segments ascend and may leave gaps, which Interpolate bridges: n = 21 lies between 0.265 at 20
// and 0.253 at 22 and gives 0.259.
const Segment kKS10[] = { { 1, 20, 20, kKS10a }, { 22, 40, 10, kKS10b }, { 45, 65, 5, kKS10c }, { 70, 110, 5, kKS10d } };
const Segment kKS05[] = { { 1, 20, 20, kKS05a }, { 22, 40, 10, kKS05b }, { 45, 65, 5, kKS05c }, { 70, 110, 5, kKS05d } };
const Segment kKS01[] = { { 1, 20, 20, kKS01a }, { 22, 40, 10, kKS01b }, { 45, 65, 5, kKS01c }, { 70, 110, 5, kKS01d } };

const double kT95a[] = { 12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                         2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                         2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042 };
const double kT95b[] = { 2.030, 2.021, 2.014, 2.009, 2.004 };
const double kT95c[] = { 2.000, 1.994, 1.990, 1.987, 1.984 };
const double kT95d[] = { 1.972, 1.964, 1.962 };
const double kT99a[] = { 63.657, 9.925, 5.841, 4.604, 4.032, 3.707, 3.499, 3.355, 3.250, 3.169,
                         3.106,  3.055, 3.012, 2.977, 2.947, 2.921, 2.898, 2.878, 2.861, 2.845,
                         2.831,  2.819, 2.807, 2.797, 2.787, 2.779, 2.771, 2.763, 2.756, 2.750 };
const double kT99b[] = { 2.738, 2.728, 2.719, 2.712, 2.704 };
const double kT99c[] = { 2.690, 2.678, 2.668, 2.660, 2.653 };
const double kT99d[] = { 2.648, 2.639, 2.632, 2.626, 2.621 };
const double kT99e[] = { 2.601, 2.588, 2.584, 2.582, 2.581 };

// StudentT passes the segment counts, 4 here and 5 for kT99, as literals; adding a segment means
// changing them there too.
const Segment kT95[] = { { 1, 30, 30, kT95a }, { 35, 55, 5, kT95b }, { 60, 100, 5, kT95c }, { 200, 1000, 3, kT95d } };
const Segment kT99[] = { { 1, 30, 30, kT99a },
                         { 32, 40, 5, kT99b },
                         { 45, 65, 5, kT99c },
                         { 70, 110, 5, kT99d },
                         { 200, 1000, 5, kT99e } };

// x from the first tabulated point to the last, linear between points and between segments.
double Interpolate(const Segment* segments, int count, double x)
{
    // Besides clamping small x, this return ensures that a gap is only ever met at s >= 1, so
    // segments[s - 1] below exists.
    if (x <= segments[0].first)
        return segments[0].values[0];
    for (int s = 0; s < count; s++) {
        const Segment& g = segments[s];
        if (x <= g.last) {
            // x lies after the previous segment's last point and before this one's first, so the
            // line runs between those two end values.
            if (x < g.first) {
                const Segment& lower = segments[s - 1];
                double lo = lower.values[lower.count - 1], hi = g.values[0];
                return lo + (hi - lo) * (x - lower.last) / (g.first - lower.last);
            }
            int step = (g.last - g.first) / (g.count - 1);
            // Truncation picks the tabulated point at or left of x. At x == last that is the final
            // point, which has no right neighbour, hence the early return.
            int i = (int)((x - g.first) / step);
            if (i >= g.count - 1)
                return g.values[g.count - 1];
            // For 250 in { 200, 1000, 3, kT95d } the step is 400 and i is 0, giving 1.972 - 0.008
            // * 50 / 400 = 1.971.
            return g.values[i] + (g.values[i + 1] - g.values[i]) * (x - (g.first + i * step)) / step;
        }
    }
    // Past the last point the value stays flat; StudentT and KSCriticalValue use their own
    // formulas there instead.
    const Segment& top = segments[count - 1];
    return top.values[top.count - 1];
}

double Round(double x, int decimals)
{
    // Ties go upward, also for negative numbers: -2.5 to 0 decimals becomes floor(-2.0) = -2, not
    // -3.
    double scale = std::pow(10.0, decimals);
    return std::floor(x * scale + 0.5) / scale;
}

// The standard normal distribution function (Abramowitz and Stegun 26.2.19).
double NormalDistribution(double z)
{
    // The polynomial gives the upper tail for |z| and symmetry supplies the other side. For z = 1,
    // q is about 1.3319, the tail 0.1589 and the result 0.8411.
    double t = std::fabs(z);
    double q = 1 + t * (0.196854 + t * (0.115194 + t * (0.000344 + t * 0.019527)));
    double tail = 0.5 / (q * q * q * q);
    return z > 0 ? 1 - tail : z == 0 ? 0.5 : tail;
}

BOOL ReportInternal()
{
    WKS_HERE();
    return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
}

// Inexact and underflow are left out because ordinary sums and divisions raise them all the time.
const int kFloatingPointErrors = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Numbers ascending, a NaN after every number, so that any ordering stays well defined.
bool NumberBefore(double a, double b) { return a < b || (a == a && b != b); }

// ---- Shared pieces -----------------------------------------------------------------------

// The 15-digit decimal form of |value|: its digits and the decimal point's position.
int DecimalForm(double value, char mantissa[16])
{
    char text[40];
    // Precision 14 means one digit before the point and 14 after, 15 in all. to_chars writes no
    // terminator, so one byte of the buffer is held back for it.
    auto written = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific, 14);
    *written.ptr = 0;
    int length = 0;
    // Stopping at 15 digits leaves room for the terminator in mantissa[16]. An infinity or NaN has
    // no digits and yields an empty string.
    for (const char* p = text; *p && *p != 'e' && length < 15; p++)
        if (*p >= '0' && *p <= '9')
            mantissa[length++] = *p;
    mantissa[length] = 0;
    const char* e = strchr(text, 'e');
    // The point is counted from the front of the digit string: 1234.5 prints with exponent 3 and
    // gives 4, while 0.05 prints with exponent -2 and gives -1.
    return value == 0 ? 0 : e ? atoi(e + 1) + 1 : 1;
}

// The same from the shortest form that reads back as the value, when it has at most 15 digits:
// the 15-digit form is then that one with zeros after it. FALSE when it is longer.
BOOL ShortDecimalForm(double value, int* length, int* point)
{
    char text[40];
    // Without a precision, to_chars writes the fewest digits that read back exactly, so there are
    // no trailing zeros to strip.
    auto written = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific);
    *written.ptr = 0;
    int n = 0;
    const char* p = text;
    for (; *p && *p != 'e'; p++)
        if (*p >= '0' && *p <= '9')
            n++;
    // The sum 0.1 + 0.2 needs 17 digits and is refused here. The test for 'e' refuses infinities
    // and NaN, whose text has no exponent.
    if (n > 15 || *p != 'e')
        return FALSE;
    *length = n;
    *point = atoi(p + 1) + 1;
    return TRUE;
}

} // namespace

// Scales the value so that p digits stand before the point, rounds to an integer and scales back;
// equality proves that p digits suffice. For 0.25 and p = 2, m is 2, n is 25 and 25 / 100 gives
// 0.25 again. With p = 1, n is 2 and 0.2 differs.
bool FitsDigits(double value, int p)
{
    // 10^k for k from -22 to 23 at tens[k]: to 10^22 exact, their reciprocals correctly rounded
    // (as 1 / 10^k is), 10^23 beyond every finite comparison.
    static const double table[46] = {1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
                                     1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,
                                     1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,
                                     1e11,  1e12,  1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,
                                     1e22,  HUGE_VAL};
    const double* tens = table + 22;
    double a = std::fabs(value);
    // Written as !(a > 0) so that a NaN is refused along with zero.
    if (!(a > 0) || !std::isfinite(a) || p < 1 || p > 15)
        return false;
    // The decade of a from its binary exponent: 2^(e-1) <= a < 2^e puts it at d or d + 1. Near
    // a power of ten below 1 the rounded power may choose wrong; the test below then fails, and
    // the caller counts the digits in full. The exponent is frexp's, read from the bits but for
    // a subnormal value; d is floor((e - 1) log10 2), in integers (exact over every exponent).
    uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    // The sign bit is clear after fabs, so the shift leaves just the exponent field. The bias is
    // 1022 rather than 1023 because frexp's fraction lies in [0.5, 1).
    int e = (int)(bits >> 52) - 1022;
    if (e == -1022)
        std::frexp(a, &e);
    // For 1000, e is 10 and 9 * 78913 / 2^18 is about 2.7, so d is 2; the comparison with tens[3]
    // then lifts it to 3. Negative products rely on the shift rounding down.
    int d = ((e - 1) * 78913) >> 18;
    // These bounds keep the index d + 1 within the table's -22 to 23.
    if (d < -23 || d > 22)
        return false;
    d += a >= tens[d + 1];
    // n x 10^-m with n an integer of at most p digits; powers of ten to 10^22 are exact, so the
    // one product or quotient back is the correctly rounded value of that decimal.
    int m = p - 1 - d;
    if (m < -22 || m > 22)
        return false;
    // Dividing by 10^-m for negative m uses an exact power of ten; multiplying by its rounded
    // reciprocal would add a second rounding error.
    const double scaled = m >= 0 ? a * tens[m] : a / tens[-m];
    // nearbyint's integer in the current rounding: below 2^52 the sum with 2^52 rounds to one
    // (and raises no exception looked at); from 2^52 on a double is an integer.
    const double n = scaled < 4503599627370496.0 ? (scaled + 4503599627370496.0) - 4503599627370496.0 : scaled;
    // Rounding can carry into one more digit: 9.96 with p = 2 scales to 99.6 and becomes 100,
    // which is no longer a two-digit integer.
    if (n >= tens[p])
        return false;
    return (m >= 0 ? n / tens[m] : n * tens[-m]) == a;
}

BOOL SignificantDigits(double value, const WksCellFormat& format, int* digits)
{
    int point = 0, length = 0;
    // Zero takes the long way because its shortest form would count as one digit; DecimalForm
    // gives it point 0, and stripping the zeros leaves length 0.
    if (value == 0 || !std::isfinite(value) || !ShortDecimalForm(value, &length, &point)) {
        char mantissa[16];
        point = DecimalForm(value, mantissa);
        length = (int)strlen(mantissa);
        while (length > 0 && mantissa[length - 1] == '0')
            length--;
    }
    switch (format.numberType) {
    // Zeros at the end of a whole number do not count here, so 1200 has 2 significant digits.
    case WKS_NUM_GENERAL:
        *digits = value == 0 ? 0 : length;
        break;
    case WKS_NUM_FIXED:
    // Decimals shown plus the point's position: 1234.5 with 2 decimals gives 2 + 4 = 6, and 0.0012
    // with 3 decimals gives 3 - 2 = 1. With 1 decimal no significant digit shows, hence 0.
    case WKS_NUM_CURRENCY:
        *digits = point < 0 && format.digits < -point ? 0 : format.digits + point;
        break;
    // The exponential form has one digit before the point besides the decimals.
    case WKS_NUM_EXPONENTIAL:
        *digits = format.digits + 1;
        break;
    default:
        *digits = 0;
        return ReportInternal();
    }
    // A double is taken to carry 15 decimal digits, however many the format displays.
    if (*digits > 15)
        *digits = 15;
    if (*digits < 0)
        *digits = 0;
    return TRUE;
}

double StudentT(int level, double d)
{
    if (level != 95 && level != 99) {
        ReportInternal();
        return 0;
    }
    const Segment* table = level == 95 ? kT95 : kT99;
    int count = level == 95 ? 4 : 5;
    // Beyond the table the excess over the normal limit c shrinks as 1 / d, which joins the table
    // smoothly at 1000. For level 95 and d = 2000 this gives 1.96 + 0.002 / 2 = 1.961.
    if (d > 1000) {
        double c = level == 95 ? 1.96 : 2.5758;
        double t1000 = Interpolate(table, count, 1000);
        return c + (t1000 - c) * 1000 / d;
    }
    return Interpolate(table, count, d);
}

double KSCriticalValue(int alphaPercent, double n)
{
    // An alpha other than 10, 5 or 1 leaves a null table, which is caught before use.
    const Segment* table = alphaPercent == 10 ? kKS10 : alphaPercent == 5 ? kKS05 : alphaPercent == 1 ? kKS01 : nullptr;
    if (!table) {
        ReportInternal();
        return 0;
    }
    double value;
    // Past the table a large-sample formula takes over: alpha 5 and n = 400 give 1.3581 / 20 -
    // 0.16693 / 400 = 0.0675, rounded to 0.067.
    if (n > 110) {
        double c = alphaPercent == 10 ? 1.2239 : alphaPercent == 5 ? 1.3581 : 1.6276;
        value = c / std::sqrt(n) - 0.16693 / n;
    } else {
        value = Interpolate(table, 4, n);
    }
    return Round(value, 3);
}

// ---- The engine ------------------------------------------------------------------------

struct CStatisticsEngine::Work {
    // The flags are the widened set from WithImpliedRequests, not just what the caller asked for.
    uint32_t flags;
    bool population;
    long rows;
    // Numeric cells only, so n equals values.size() and can be less than rows. It stays 0 if
    // FirstPass does not run.
    long n = 0;
    // FirstPass sets sum and mean, SecondPass the standard deviation; KolmogorovSmirnov reads the
    // last two.
    double sum = 0, mean = 0, standardDeviation = 0;
    std::vector<double> values;    // the numbers of the column in row order
    std::vector<double> ordered;   // the same being ordered
    // Set once ordered is fully sorted; Quantile then reads it directly and reports no steps of
    // its own.
    bool sorted = false;

    bool Has(int bit) const { return (flags & WKS_STAT_BIT(bit)) != 0; }
    // Both ends are inclusive. The tests rely on related statistics having neighbouring bits, so
    // renumbering the enum can change which passes run.
    bool Any(int first, int last) const
    {
        for (int b = first; b <= last; b++)
            if (Has(b))
                return true;
        return false;
    }
};

CStatisticsEngine::CStatisticsEngine(HWND sheet, int column, int firstRow, int lastRow)
    : m_sheet(sheet), m_column(column), m_firstRow(firstRow), m_lastRow(lastRow)
{
    memset(m_entries, 0, sizeof m_entries);
    for (int b = 0; b < WKS_STAT_ENTRIES; b++) {
        // Labels are set just once, here; SetValue and SetText leave them alone.
        m_entries[b].shortLabel = kShortLabels[b];
        m_entries[b].longLabel = kLongLabels[b];
    }
}

void CStatisticsEngine::SetRange(int column, int firstRow, int lastRow)
{
    // Entries keep the results of the old range until the next Compute.
    m_column = column;
    m_firstRow = firstRow;
    m_lastRow = lastRow;
}

CStatisticsProgress* CStatisticsEngine::SetProgressCallback(CStatisticsProgress* callback)
{
    // The previous callback is returned so that a caller can put it back; the engine does not
    // delete either one.
    CStatisticsProgress* previous = m_progress;
    m_progress = callback;
    return previous;
}

uint32_t CStatisticsEngine::WithImpliedRequests(uint32_t flags)
{
    auto any = [&](int first, int last) {
        for (int b = first; b <= last; b++)
            if (flags & WKS_STAT_BIT(b))
                return true;
        return false;
    };
    // This rule must come first: the standard deviation bit it adds falls in the range tested
    // last, which then adds the count.
    if (flags & WKS_STAT_BIT(WKS_STAT_KS))
        flags |= WKS_STAT_BIT(WKS_STAT_STANDARD_DEVIATION) | WKS_STAT_BIT(WKS_STAT_MEAN);
    // The count bit is what makes FirstPass run and collect the values to be ordered.
    if (any(WKS_STAT_MEDIAN, WKS_STAT_THIRD_QUARTILE))
        flags |= WKS_STAT_BIT(WKS_STAT_COUNT);
    if (any(WKS_STAT_STANDARD_ERROR, WKS_STAT_KURTOSIS))
        flags |= WKS_STAT_BIT(WKS_STAT_COUNT) | WKS_STAT_BIT(WKS_STAT_MEAN);
    return flags;
}

long CStatisticsEngine::EstimateWork(uint32_t requested) const
{
    Work w;
    w.flags = WithImpliedRequests(requested);
    long r = m_lastRow - m_firstRow + 1;
    long total = 0;
    // These conditions and amounts mirror Compute and its passes; change them together, or the
    // reported steps no longer end at this total.
    if (w.Any(WKS_STAT_COUNT, WKS_STAT_MEAN) || w.Any(WKS_STAT_KS_CRITICAL_10, WKS_STAT_MAX_DIGITS))
        total += r;
    if (w.Any(WKS_STAT_STANDARD_ERROR, WKS_STAT_KURTOSIS))
        total += r;
    if (w.Has(WKS_STAT_KS)) {
        // The sort's share plus one step per row for the distance: 1000 rows give 1000 * 3 / 2 +
        // 1000 = 2500. Quantiles add nothing here because they read the sorted data.
        total += r * (r / 5000 + 3) / 2 + r;
    } else {
        for (int b = WKS_STAT_MEDIAN; b <= WKS_STAT_THIRD_QUARTILE; b++)
            if (w.Has(b))
                total += 3 * r / 2;
    }
    return total;
}

const StatisticEntry& CStatisticsEngine::GetEntry(int bit) const
{
    // Static because a reference to it is returned.
    static StatisticEntry invalid = { 0, kNotAvailable, "Error!", "Error!" };
    if (bit < 0 || bit >= WKS_STAT_ENTRIES) {
        ReportInternal();
        return invalid;
    }
    return m_entries[bit];
}

const char* CStatisticsEngine::GetStatisticLabel(int bit)
{
    // The limit is WKS_STAT_OFFERED, so the two digit-count entries are refused here although
    // GetEntry accepts them.
    if (bit < 0 || bit >= WKS_STAT_OFFERED) {
        ReportInternal();
        return "Error!";
    }
    return kLongLabels[bit];
}

void CStatisticsEngine::SetValue(int bit, double value)
{
    // A null text marks the value as the result, so both fields are set together here and in
    // SetText.
    m_entries[bit].value = value;
    m_entries[bit].text = nullptr;
}

void CStatisticsEngine::SetText(int bit, const char* text)
{
    m_entries[bit].value = 0;
    m_entries[bit].text = text;
}

// The floating-point status since the last check: invalid operation, division by zero and
// overflow are errors; inexact, underflow and denormal results are normal.
BOOL CStatisticsEngine::CheckFloatingPoint()
{
    int raised = std::fetestexcept(kFloatingPointErrors);
    // Clearing the flags makes the next check answer only for what happens after this one.
    std::feclearexcept(FE_ALL_EXCEPT);
    if (!raised)
        return TRUE;
    // One error is named even if several flags are raised; an invalid operation takes precedence,
    // then division by zero.
    const char* what = (raised & FE_INVALID) ? "Invalid operation" : (raised & FE_DIVBYZERO) ? "Divide by zero" : "Overflow";
    WKS_HERE();
    ReportLibraryError(WKS_REPORT_ERROR, 19039, what);
    return FALSE;
}

// Adds steps and tells the callback.
BOOL CStatisticsEngine::Report(long steps)
{
    m_steps += steps;
    // The callback gets the running total, not the increment. Without a callback the work always
    // goes on.
    return !m_progress || m_progress->Step(m_steps);
}

BOOL CStatisticsEngine::Compute(uint32_t requested)
{
    const WksFunctionTable* e = Engine();
    if (!e)
        return ReportInternal();
    // Entries of statistics that are not computed thus read as a plain 0 with no text, not as
    // results of an earlier run.
    for (int b = 0; b < WKS_STAT_ENTRIES; b++)
        SetValue(b, 0);
    m_steps = 0;
    Work w;
    w.flags = m_flags = WithImpliedRequests(requested);
    w.population = (w.flags & WKS_STAT_POPULATION) != 0;
    w.rows = m_lastRow - m_firstRow + 1;
    // Rows are zero-based inside the engine and one-based in the results.
    SetValue(WKS_STAT_FIRST_ROW, m_firstRow + 1);
    SetValue(WKS_STAT_LAST_ROW, m_lastRow + 1);
    // An empty range counts as success, with just the two row entries filled in.
    if (w.rows < 1)
        return TRUE;

    std::fenv_t saved;
    // Saves the caller's environment, clears the flags and turns off trapping, so earlier errors
    // are not blamed on this run. From here on failures go through ok rather than a return, so
    // that the restore at the end is reached.
    std::feholdexcept(&saved);
    BOOL ok = TRUE;
    try {
        // Room for every row is taken now, so push_back in FirstPass need not allocate and cannot
        // run out of memory midway.
        w.values.reserve(w.rows);
    } catch (const std::bad_alloc&) {
        ok = FALSE;
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    if (ok && (w.Any(WKS_STAT_COUNT, WKS_STAT_MEAN) || w.Any(WKS_STAT_KS_CRITICAL_10, WKS_STAT_MAX_DIGITS)))
        ok = FirstPass(w);
    if (ok && w.Any(WKS_STAT_STANDARD_ERROR, WKS_STAT_KURTOSIS))
        ok = SecondPass(w);
    // Must follow SecondPass: the Kolmogorov-Smirnov distance standardizes each value with the
    // standard deviation found there.
    if (ok && (w.Any(WKS_STAT_MEDIAN, WKS_STAT_THIRD_QUARTILE) || w.Has(WKS_STAT_KS)))
        ok = OrderStatistics(w);
    if (ok)
        ok = CheckFloatingPoint();
    // Puts the caller's flags and modes back and drops whatever this run raised.
    std::fesetenv(&saved);
    return ok;
}

BOOL CStatisticsEngine::FirstPass(Work& w)
{
    const WksFunctionTable* e = Engine();
    bool digits = w.Has(WKS_STAT_MIN_DIGITS) || w.Has(WKS_STAT_MAX_DIGITS);
    double minimum = DBL_MAX, maximum = -DBL_MAX;
    long missing = 0;
    // Both start at the far end of the 0 to 15 range of SignificantDigits, so the first count
    // replaces them.
    int fewest = 15, most = 0;
    bool anyDigits = false;
    for (int row = m_firstRow; row <= m_lastRow; row++) {
        double x;
        // Any content other than a number counts as missing.
        if (e->cellContent(m_sheet, row, m_column, &x, sizeof x) == WKS_NUMBER) {
            w.n++;
            w.sum += x;
            w.values.push_back(x);
            if (x < minimum)
                minimum = x;
            if (x >= maximum)
                maximum = x;
            WksCellFormat format;
            // Only the largest count asked for: a value within it changes nothing.
            if (digits && e->getCellFormat(m_sheet, row, m_column, &format) &&
                (w.Has(WKS_STAT_MIN_DIGITS) || !anyDigits || format.numberType != WKS_NUM_GENERAL ||
                 !FitsDigits(x, most))) {
                int count;
                if (!SignificantDigits(x, format, &count))
                    return FALSE;
                fewest = count < fewest ? count : fewest;
                most = count > most ? count : most;
                anyDigits = true;
            }
        } else {
            missing++;
        }
        // Missing cells are reported too, so the pass takes one step per row.
        if (!Report(1))
            return FALSE;
    }
    SetValue(WKS_STAT_COUNT, (double)w.n);
    SetValue(WKS_STAT_MISSING, (double)missing);
    SetValue(WKS_STAT_SUM, w.sum);
    // Returning here also avoids the 0 / 0 of the mean, which would raise an invalid operation.
    if (w.n < 1) {
        for (int b : { WKS_STAT_MINIMUM, WKS_STAT_MAXIMUM, WKS_STAT_RANGE, WKS_STAT_MEAN, WKS_STAT_KS_CRITICAL_10,
                       WKS_STAT_KS_CRITICAL_05, WKS_STAT_KS_CRITICAL_01, WKS_STAT_MIN_DIGITS, WKS_STAT_MAX_DIGITS })
            SetText(b, kNotAvailable);
        return TRUE;
    }
    w.mean = w.sum / w.n;
    SetValue(WKS_STAT_MINIMUM, minimum);
    SetValue(WKS_STAT_MAXIMUM, maximum);
    SetValue(WKS_STAT_RANGE, maximum - minimum);
    SetValue(WKS_STAT_MEAN, w.mean);
    // False if no digit count was requested or no cell format could be read. When only the maximum
    // was requested, fewest covers just the values that were not skipped.
    if (anyDigits) {
        SetValue(WKS_STAT_MIN_DIGITS, fewest);
        SetValue(WKS_STAT_MAX_DIGITS, most);
    } else {
        SetText(WKS_STAT_MIN_DIGITS, kNotAvailable);
        SetText(WKS_STAT_MAX_DIGITS, kNotAvailable);
    }
    // A request for one critical value fills in all three.
    if (w.Any(WKS_STAT_KS_CRITICAL_10, WKS_STAT_KS_CRITICAL_01)) {
        SetValue(WKS_STAT_KS_CRITICAL_10, KSCriticalValue(10, (double)w.n));
        SetValue(WKS_STAT_KS_CRITICAL_05, KSCriticalValue(5, (double)w.n));
        SetValue(WKS_STAT_KS_CRITICAL_01, KSCriticalValue(1, (double)w.n));
    }
    return CheckFloatingPoint();
}

BOOL CStatisticsEngine::SecondPass(Work& w)
{
    double n = (double)w.n;
    // The variance divisor: n for a population, n - 1 for a sample. A sample of one value gives 0,
    // and the test below turns the whole group into "#N/A".
    double d = w.population ? n : n - 1;
    if (d < 1) {
        for (int b = WKS_STAT_STANDARD_ERROR; b <= WKS_STAT_KURTOSIS; b++)
            SetText(b, kNotAvailable);
        // The steps of the skipped loop are still reported, to keep to the estimate.
        return Report(w.rows);
    }
    // The sample correction has the factor n - 2, which is 0 for two values; kurtosis also divides
    // by n - 3 and so needs four.
    bool skew = w.Has(WKS_STAT_SKEW) && (w.population || w.n > 2);
    bool kurtosis = w.Has(WKS_STAT_KURTOSIS) && (w.population || w.n >= 4);
    double f3 = w.population ? n : (n - 2) * (n - 1) / n;
    double f4 = n, k = 3;
    // For a sample of 5, f4 is 2 * 3 * 4 / (5 * 6) = 0.8 and k is 3 * 16 / (3 * 2) = 8. A
    // population keeps n and the plain 3 of the normal distribution.
    if (kurtosis && !w.population) {
        f4 = (n - 3) * (n - 2) * (n - 1) / (n * (n + 1));
        k = 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
    }
    double s1 = 0, a = 0, s2 = 0, s3 = 0, s4 = 0;
    for (double x : w.values) {
        double dev = x - w.mean;
        s1 += dev;
        a += std::fabs(dev);
        double dev2 = dev * dev;
        s2 += dev2;
        if (skew || kurtosis) {
            s3 += dev2 * dev;
            s4 += dev2 * dev2;
        }
        if (!Report(1))
            return FALSE;
    }
    // The values took one step each; the missing rows are added in one go.
    if (!Report(w.rows - w.n))
        return FALSE;
    // In exact arithmetic s1 is 0; subtracting s1 * s1 / n removes the error that a rounded mean
    // brings into s2. For 1, 2, 3, 4 as a sample, s2 is 5 and the variance 5 / 3.
    double variance = (s2 - s1 * s1 / n) / d;
    double s = std::sqrt(variance);
    w.standardDeviation = s;
    SetValue(WKS_STAT_AVERAGE_DEVIATION, a / n);
    SetValue(WKS_STAT_VARIANCE, variance);
    SetValue(WKS_STAT_STANDARD_DEVIATION, s);
    if (!skew)
        SetText(WKS_STAT_SKEW, kNotAvailable);
    else if (variance == 0)
        SetText(WKS_STAT_SKEW, kDivideByZero);
    else
        SetValue(WKS_STAT_SKEW, Round(s3 / (s * variance * f3), 3));
    if (!kurtosis)
        SetText(WKS_STAT_KURTOSIS, kNotAvailable);
    else if (variance == 0)
        SetText(WKS_STAT_KURTOSIS, kDivideByZero);
    else
        SetValue(WKS_STAT_KURTOSIS, Round(s4 / (variance * variance * f4) - k, 3));
    if (w.mean == 0)
        SetText(WKS_STAT_VARIATION, kDivideByZero);
    else
        SetValue(WKS_STAT_VARIATION, Round(s / w.mean, 5));
    if (w.Any(WKS_STAT_STANDARD_ERROR, WKS_STAT_CONFIDENCE_99)) {
        double se = s / std::sqrt(n);
        SetValue(WKS_STAT_STANDARD_ERROR, se);
        // The entry is the half-width to go either side of the mean. With 10 sample values d is 9,
        // so it is 2.262 standard errors.
        SetValue(WKS_STAT_CONFIDENCE_95, StudentT(95, d) * se);
        SetValue(WKS_STAT_CONFIDENCE_99, StudentT(99, d) * se);
    }
    return CheckFloatingPoint();
}

BOOL CStatisticsEngine::OrderStatistics(Work& w)
{
    long r = w.rows;
    try {
        w.ordered = w.values;
    } catch (const std::bad_alloc&) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    if (w.Has(WKS_STAT_KS)) {
        // The distance needs each value's rank, hence a full sort. NumberBefore is required
        // because plain < is no valid ordering once a NaN is present.
        std::sort(w.ordered.begin(), w.ordered.end(), NumberBefore);
        w.sorted = true;
        if (!Report(r * (r / 5000 + 3) / 2) || !KolmogorovSmirnov(w))
            return FALSE;
    }
    // Unsorted, each call partitions the data afresh, so none depends on the order its predecessor
    // left.
    return Quantile(w, WKS_STAT_MEDIAN, 1, 2) && Quantile(w, WKS_STAT_FIRST_QUARTILE, 1, 4) &&
           Quantile(w, WKS_STAT_THIRD_QUARTILE, 3, 4);
}

BOOL CStatisticsEngine::Quantile(Work& w, int bit, int num, int den)
{
    if (!w.Has(bit))
        return TRUE;
    long r = w.rows;
    // A median needs at least 2 values and a quartile 4, which also keeps k and its neighbour
    // inside the vector.
    if (w.n < den) {
        SetText(bit, kNotAvailable);
        return w.sorted ? TRUE : Report(3 * r / 2);
    }
    // A zero-based position among the ordered values: the median of 5 is at 2.0, the middle one,
    // and the first quartile of 4 at 0.5, halfway between the first two.
    double pos = (double)w.n * num / den - 0.5;
    long k = (long)std::floor(pos);
    double f = pos - k;
    auto kth = w.ordered.begin() + k;
    if (!w.sorted) {
        // Puts the k-th value in its final place with nothing smaller after it, which is cheaper
        // than a sort.
        std::nth_element(w.ordered.begin(), kth, w.ordered.end(), NumberBefore);
        if (!Report(3 * r / 2))
            return FALSE;
    }
    double vk = *kth, result = vk;
    // From 500 values on, the k-th value is taken without interpolation: the median of 1000 is at
    // 499.5 and yields the 500th value.
    if (w.n < 500 && f > 0) {
        // The next one is the least of those after the k-th.
        double next = w.sorted ? kth[1] : *std::min_element(kth + 1, w.ordered.end(), NumberBefore);
        result = vk + (next - vk) * f;
    }
    SetValue(bit, result);
    return CheckFloatingPoint();
}

BOOL CStatisticsEngine::KolmogorovSmirnov(Work& w)
{
    long r = w.rows;
    const StatisticEntry& mean = m_entries[WKS_STAT_MEAN];
    const StatisticEntry& sd = m_entries[WKS_STAT_STANDARD_DEVIATION];
    // If the mean or standard deviation is itself a text, that text is passed on. A zero deviation
    // is caught because the loop divides by it.
    const char* text = w.n < 1 ? kNotAvailable : mean.text ? mean.text : sd.text ? sd.text : sd.value == 0 ? kDivideByZero : nullptr;
    if (text) {
        SetText(WKS_STAT_KS, text);
        return Report(r);
    }
    // Missing rows first, then one step per value below: r steps in all, the same as on the early
    // return.
    if (!Report(r - w.n))
        return FALSE;
    double n = (double)w.n, D = 0;
    for (long i = 1; i <= w.n; i++) {
        double x = w.ordered[i - 1];
        double P = NormalDistribution((x - w.mean) / w.standardDeviation);
        // The share of values seen jumps from (i - 1) / n to i / n at x, so both sides are
        // compared. With n = 4, i = 1 and P = 0.30 the gaps are 0.30 and 0.05, and 0.30 counts.
        D = std::fmax(D, std::fmax(std::fabs(P - (i - 1) / n), std::fabs(P - i / n)));
        if (!Report(1))
            return FALSE;
    }
    SetValue(WKS_STAT_KS, Round(D, 3));
    return CheckFloatingPoint();
}
