// Class breaks of the classed theme kinds (hatch ranges, prism colour classes, pin classes): the
// values gathered (for hatch and prism from the layer's areas), the limits by equal number or equal
// intervals and the class a value falls in.
// A kind states where it differs as a ClassBreakRule.
#pragma once
#include <afx.h>
#include <functional>

class PlotLayer;
class QNWksDoc;

struct ClassRange {
    double minimum;
    double maximum;
};

// What equal intervals does with a step too small to part the classes: it becomes 0.01.
struct ClassBreakRule {
    // TRUE: too small is below DBL_EPSILON; FALSE: below |lower| * DBL_EPSILON.
    BOOL absoluteStepTest;
    // TRUE: after a widened step the last class keeps its stepped maximum instead of the upper end.
    BOOL widenedKeepsLastClass;
};
// Hatch and prism classes.
extern const ClassBreakRule kAreaClassBreaks;
// Pin classes.
extern const ClassBreakRule kPinClassBreaks;

// Inserts value before the first that is not smaller, growing the array by growBy; FALSE when it
// could not grow.
BOOL InsertSortedValue(double** values, int* capacity, int growBy, int* count, double value);

// The values that take part in classing: all of them sorted (equal number) or only the smallest
// and largest, those outside [lower, upper] left out with limits.
class ClassValues
{
public:
    ClassValues(BOOL sorted, BOOL limited, double lower, double upper);
    ~ClassValues();
    ClassValues(const ClassValues&) = delete;
    ClassValues& operator=(const ClassValues&) = delete;

    // FALSE when the sorted array could not grow.
    BOOL Add(double v);
    int Count() const { return m_count; }
    // BreakClasses over the values gathered, Count() > 0.
    void Break(int n, const ClassBreakRule& rule, ClassRange* out);

private:
    BOOL m_sorted, m_limited;
    double m_lower, m_upper;
    int m_count = 0, m_capacity = 0;
    double m_min, m_max;
    double* m_values = NULL;
};

// n > 0 classes into out over count > 0 values: by equal number when sorted holds them in order
// (its ends then replaced by the limits), else by equal intervals from smallest to largest. With
// limits, lower and upper stand for the smallest and largest value and bound the first and last
// class.
void BreakClasses(double* sorted, int count, double smallest, double largest, BOOL limited, double lower,
                  double upper, int n, const ClassBreakRule& rule, ClassRange* out);
// The column's values at the layer's areas (with global data every number in its rows) gathered,
// each handed to keep first when given, and broken into n classes by the area kinds' rule, each
// class's limits given to store (n may be 0). The number of values used (without any, store is not
// called), -1 when the gathering stopped.
int BreakAreaClasses(PlotLayer* layer, QNWksDoc* sheet, int pidColumn, int column, BOOL global, BOOL equalNumber,
                     BOOL limited, double lower, double upper, int n,
                     const std::function<void(int k, const ClassRange& limits)>& store,
                     const std::function<void(double v)>& keep = nullptr);
// n classes of equal width from lower to upper.
void EqualIntervalBreaks(double lower, double upper, int n, const ClassBreakRule& rule, ClassRange* out);
// n classes of about count / n of the count > 0 sorted values each; a break that would cut a run
// of equal values moves to the nearer end of the run, never back before the class's start.
void EqualNumberBreaks(const double* sorted, int count, int n, ClassRange* out);

// The first of n classes holding v: minimum inclusive, maximum exclusive but for the last class;
// -1 for none. limits(i) gives class i's ClassRange.
template <class Limits>
int FindClassRange(int n, double v, Limits limits)
{
    for (int i = 0; i < n; ++i) {
        const ClassRange r = limits(i);
        if (r.minimum <= v && (v < r.maximum || (i == n - 1 && v <= r.maximum)))
            return i;
    }
    return -1;
}
