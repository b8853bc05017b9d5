/*
 * Splits a column's numbers into n adjoining value classes, either with about equally many values
 * in each or with equal widths. BreakAreaClasses runs the whole path: it feeds the areas' values
 * to a ClassValues, has it break them and hands each class to the caller. ClassValues keeps every
 * accepted value only for equal number; for equal intervals the smallest, the largest and a count
 * are enough. Adding must be finished before breaking, and breaking needs at least one value.
 */
#include "ClassBreaks.h"
#include "ThemeDataAccess.h"

#include <afxwin.h>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/objects/ProgressReport.h"
#include "core/services/Memory.h"

const ClassBreakRule kAreaClassBreaks = {FALSE, FALSE};
const ClassBreakRule kPinClassBreaks = {TRUE, TRUE};

namespace {

const int kValueGrowth = 100;
const double kWidenedStep = 0.01;

} // namespace

BOOL InsertSortedValue(double** values, int* capacity, int growBy, int* count, double value)
{
    if (*count >= *capacity) {
        try {
            *values = (double*)MemRealloc(*values, sizeof(double) * (size_t)(*capacity + growBy));
        } catch (CMemoryException* e) {
            e->Delete();
            return FALSE;
        }
        *capacity += growBy;
    }
    // Inserting 5 into 2, 5, 5 finds index 1 and shifts both fives up; the growth above guarantees
    // the free slot this needs.
    double* at = std::lower_bound(*values, *values + *count, value);
    memmove(at + 1, at, sizeof(double) * (size_t)(*values + *count - at));
    *at = value;
    ++*count;
    return TRUE;
}

ClassValues::ClassValues(BOOL sorted, BOOL limited, double lower, double upper)
    : m_sorted(sorted), m_limited(limited), m_lower(lower), m_upper(upper), m_min(DBL_MAX), m_max(-DBL_MAX)
{
}

ClassValues::~ClassValues()
{
    MemFree(m_values);
}

BOOL ClassValues::Add(double v)
{
    // A value outside the limits is not counted but still returns TRUE, since FALSE means out of
    // memory. Written as a negated test, it also drops a NaN.
    if (m_limited && !(m_lower <= v && v <= m_upper))
        return TRUE;
    if (m_sorted) {
        // Gathered as they come and sorted once when broken.
        if (m_count >= m_capacity) {
            // The capacity runs 100, 200, 400 and so on, so the copying stays small for long
            // columns.
            const int capacity = std::max(kValueGrowth, m_capacity * 2);
            try {
                m_values = (double*)MemRealloc(m_values, sizeof(double) * (size_t)capacity);
            } catch (CMemoryException* e) {
                e->Delete();
                return FALSE;
            }
            m_capacity = capacity;
        }
        m_values[m_count++] = v;
        return TRUE;
    }
    m_min = std::min(m_min, v);
    m_max = std::max(m_max, v);
    ++m_count;
    return TRUE;
}

// Works on the gathered array in place: it is reordered, and with limits BreakClasses overwrites
// its two end values.
void ClassValues::Break(int n, const ClassBreakRule& rule, ClassRange* out)
{
    if (m_sorted) {
        // The order InsertSortedValue gives, each value before the equal ones that came earlier
        // (0 and -0 among them).
        std::reverse(m_values, m_values + m_count);
        std::stable_sort(m_values, m_values + m_count);
    }
    BreakClasses(m_sorted ? m_values : NULL, m_count, m_min, m_max, m_limited, m_lower, m_upper, n, rule, out);
}

void BreakClasses(double* sorted, int count, double smallest, double largest, BOOL limited, double lower,
                  double upper, int n, const ClassBreakRule& rule, ClassRange* out)
{
    if (sorted) {
        // The array stays in order because ClassValues.Add let in only values within the limits.
        if (limited) {
            sorted[0] = lower;
            sorted[count - 1] = upper;
        }
        EqualNumberBreaks(sorted, count, n, out);
    } else {
        EqualIntervalBreaks(limited ? lower : smallest, limited ? upper : largest, n, rule, out);
    }
    // Still needed after the steps above: a single sorted value has just been overwritten by
    // upper, so the first class would start there, and a widened step can leave the last class
    // ending elsewhere.
    if (limited) {
        out[0].minimum = lower;
        out[n - 1].maximum = upper;
    }
}

void EqualIntervalBreaks(double lower, double upper, int n, const ClassBreakRule& rule, ClassRange* out)
{
    double step = (upper - lower) / n;
    const BOOL widened =
        rule.absoluteStepTest ? step < DBL_EPSILON : std::fabs(step) < std::fabs(lower * DBL_EPSILON);
    if (widened)
        step = kWidenedStep;
    double at = lower;
    for (int i = 0; i < n; ++i) {
        out[i].minimum = at;
        at += step;
        out[i].maximum = at;
    }
    // From 10 to 40 in 3 classes the step is 10, and setting the last end to upper removes the
    // rounding the additions gather. Pin classes over 5 to 5 are widened to 5, 5.01, 5.02 and keep
    // 5.03 as their end.
    if (!(widened && rule.widenedKeepsLastClass))
        out[n - 1].maximum = upper;
}

void EqualNumberBreaks(const double* a, int count, int n, ClassRange* out)
{
    const double top = a[count - 1];
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int left = count - start, parts = n - i;
        // Rounds up over what is left, so 10 values in 3 classes go 4, 3, 3, and a break moved by
        // a run is evened out over the later classes.
        int end = start + left / parts + (left % parts ? 1 : 0);
        if (end < count && end > 0 && a[end] == a[end - 1]) {
            int lo = end - 2;
            while (lo > start && a[lo] == a[end])
                --lo;
            // Below the class's start the run reaches back to it: keep the run together.
            if (lo < start)
                lo = start;
            int hi = end + 1;
            while (hi < count && a[hi] == a[end])
                ++hi;
            // For 1, 2, 3, 4, 4, 5, 6, 7 in 2 classes the break at index 4 cuts the fours; lo is 2
            // and hi is 5, so it moves to 5 and the classes are 1 to 5 and 5 to 7. Moving back to
            // the class's start would leave the class empty, so then it goes forward.
            end = (lo == start || hi - end <= end - lo) ? hi : lo;
        }
        // Each maximum is the next class's first value, matching the exclusive upper end in
        // FindClassRange. Once the values run out, the remaining classes are top to top.
        out[i].minimum = start < count ? a[start] : top;
        out[i].maximum = end < count ? a[end] : top;
        start = end;
    }
}

int BreakAreaClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL global, BOOL equalNumber,
                     BOOL limited, double lower, double upper, int n,
                     const std::function<void(int k, const ClassRange& limits)>& store,
                     const std::function<void(double v)>& keep)
{
    ClassValues values(equalNumber, limited, lower, upper);
    const BOOL gathered = ForEachThemeValue(layer, sheet, pidColumn, column, global, IsThemeArea, [&](double v) {
        // keep sees values outside the limits too, as it runs before Add filters them.
        if (keep)
            keep(v);
        return values.Add(v);
    });
    const ProgressReport& report = GetProgressReport();
    if (report.updateSelectionText)
        report.updateSelectionText();
    if (!gathered)
        return -1;
    const int count = values.Count();
    // The breaks read the last value at count - 1, so an empty column must not get there.
    if (count > 0 && n > 0) {
        std::vector<ClassRange> limits(n);
        values.Break(n, kAreaClassBreaks, limits.data());
        for (int k = 0; k < n; ++k)
            store(k, limits[k]);
    }
    return count;
}
