// Timing helpers of the benchmarks: run times, medians, and one result line per measured ratio.
#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {

inline std::chrono::steady_clock::time_point Now()
{
    return std::chrono::steady_clock::now();
}

inline double SecondsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(Now() - start).count();
}

// The time of one call of run.
template <typename F> double Seconds(const F& run)
{
    const auto start = Now();
    run();
    return SecondsSince(start);
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Prints the median times, their ratio, and the least and greatest ratio of one run's pair, as
//   result <name> <ratio> <min> <max> <target> <median s> <median reference s>
// for bench/run_all.sh, after a readable line. A target of "retired" is a ratio still measured
// and shown whose target was given up as out of reach.
inline void ReportRatioAgainst(const char* name, const char* reference, const std::vector<double>& times,
                               const std::vector<double>& references, const char* target)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < times.size() && i < references.size(); ++i)
        ratios.push_back(times[i] / references[i]);
    const double t = Median(times), r = Median(references);
    const double lo = *std::min_element(ratios.begin(), ratios.end());
    const double hi = *std::max_element(ratios.begin(), ratios.end());
    printf("%-28s %8.3f s   %-8s %8.3f s   ratio %5.2f  (runs %.2f .. %.2f, target %s)\n", name, t, reference,
           r, t / r, lo, hi, target);
    printf("result %s %.3f %.3f %.3f %s %.6f %.6f\n", name, t / r, lo, hi, target, t, r);
}

inline void ReportRatio(const char* name, const char* reference, const std::vector<double>& times,
                        const std::vector<double>& references, double target)
{
    char text[32];
    snprintf(text, sizeof text, "%.2f", target);
    ReportRatioAgainst(name, reference, times, references, text);
}

// A ratio whose target is retired: measured and shown, met by nothing.
inline void ReportRetired(const char* name, const char* reference, const std::vector<double>& times,
                          const std::vector<double>& references)
{
    ReportRatioAgainst(name, reference, times, references, "retired");
}

// The medians of one size: its count and the two sides' times.
struct SizeMedians {
    size_t count;
    double ours, reference;
};

// Growth as the exponent of the count between sizes (1 is linear), a line per step.
inline void PrintGrowth(const std::vector<SizeMedians>& sizes, const char* unit, const char* ours,
                        const char* reference)
{
    for (size_t i = 1; i < sizes.size(); ++i) {
        const SizeMedians &a = sizes[i - 1], &b = sizes[i];
        const double n = std::log((double)b.count / a.count);
        printf("growth %zu -> %zu %s: %s n^%.2f (%.4f -> %.4f s), %s n^%.2f (%.4f -> %.4f s)\n", a.count, b.count,
               unit, ours, std::log(b.ours / a.ours) / n, a.ours, b.ours, reference,
               std::log(b.reference / a.reference) / n, a.reference, b.reference);
    }
}

} // namespace bench
