// Descriptive statistics of one sheet column over a range of rows: counts, extremes, sum, mean,
// quantiles, dispersion, confidence intervals, shape, a Kolmogorov-Smirnov test of normality
// and the significant digits of the data.
#pragma once

#include "WksLibraryState.h"

// Statistic bits of the requested set.
enum {
    WKS_STAT_FIRST_ROW = 0,
    WKS_STAT_LAST_ROW = 1,
    WKS_STAT_COUNT = 2,
    WKS_STAT_MISSING = 3,
    WKS_STAT_SUM = 4,
    WKS_STAT_MINIMUM = 5,
    WKS_STAT_MAXIMUM = 6,
    WKS_STAT_RANGE = 7,
    WKS_STAT_MEAN = 8,
    WKS_STAT_MEDIAN = 9,
    WKS_STAT_FIRST_QUARTILE = 10,
    WKS_STAT_THIRD_QUARTILE = 11,
    WKS_STAT_STANDARD_ERROR = 12,
    WKS_STAT_CONFIDENCE_95 = 13,
    WKS_STAT_CONFIDENCE_99 = 14,
    WKS_STAT_VARIANCE = 15,
    WKS_STAT_AVERAGE_DEVIATION = 16,
    WKS_STAT_STANDARD_DEVIATION = 17,
    WKS_STAT_VARIATION = 18,
    WKS_STAT_SKEW = 19,
    WKS_STAT_KURTOSIS = 20,
    WKS_STAT_KS = 21,
    WKS_STAT_KS_CRITICAL_10 = 22,
    WKS_STAT_KS_CRITICAL_05 = 23,
    WKS_STAT_KS_CRITICAL_01 = 24,
    WKS_STAT_MIN_DIGITS = 25,
    WKS_STAT_MAX_DIGITS = 26,
    WKS_STAT_ENTRIES = 27,
    WKS_STAT_OFFERED = 25       // bits 0 to 24 are offered to the user
};
#define WKS_STAT_BIT(bit) (1u << (bit))
#define WKS_STAT_POPULATION 0x80000000u

// Told of the steps done so far; FALSE cancels. It leaves the floating-point status flags as
// it found them.
class CStatisticsProgress {
public:
    virtual ~CStatisticsProgress() = default;
    virtual BOOL Step(long steps) = 0;
};

struct StatisticEntry {
    double value;
    const char* text;          // "#N/A" or "#DIV/0!" shown instead of the value, else NULL
    const char* shortLabel;
    const char* longLabel;
};

class CStatisticsEngine {
public:
    // Rows inclusive, zero-based.
    CStatisticsEngine(HWND sheet, int column, int firstRow, int lastRow);

    void SetRange(int column, int firstRow, int lastRow);
    CStatisticsProgress* SetProgressCallback(CStatisticsProgress* callback);

    // The progress steps Compute reports for these flags.
    long EstimateWork(uint32_t flags) const;
    // FALSE when cancelled, out of memory, or on a floating-point or internal error (reported);
    // the entries computed so far stay.
    BOOL Compute(uint32_t flags);
    const StatisticEntry& GetEntry(int bit) const;

    // The long label of a bit offered to the user; "Error!" (an internal error) above 24.
    static const char* GetStatisticLabel(int bit);
    // The flags with the statistics that others need.
    static uint32_t WithImpliedRequests(uint32_t flags);

private:
    struct Work;
    BOOL FirstPass(Work& work);
    BOOL SecondPass(Work& work);
    BOOL OrderStatistics(Work& work);
    BOOL Quantile(Work& work, int bit, int num, int den);
    BOOL KolmogorovSmirnov(Work& work);
    BOOL Report(long steps);
    BOOL CheckFloatingPoint();
    void SetValue(int bit, double value);
    void SetText(int bit, const char* text);

    HWND m_sheet;
    int m_column, m_firstRow, m_lastRow;
    CStatisticsProgress* m_progress = nullptr;
    long m_steps = 0;
    uint32_t m_flags = 0;
    StatisticEntry m_entries[WKS_STAT_ENTRIES];
};

// Significant digits of a value under its format record (number type and decimals), at most 15;
// FALSE (an internal error) for an unknown number type.
BOOL SignificantDigits(double value, const WksCellFormat& format, int* digits);
// TRUE only when the value reads back from a decimal of at most p (1 to 15) significant digits,
// so that its digit count under a General format is at most p; FALSE says nothing.
bool FitsDigits(double value, int p);
// Two-sided critical values of Student's t for d degrees of freedom at 95% or 99% (level 95, 99),
// and the Kolmogorov-Smirnov critical value for n values at alpha 10, 5 or 1 (percent), rounded
// to 3 decimals; a bad level reports an internal error and gives 0.
double StudentT(int level, double d);
double KSCriticalValue(int alphaPercent, double n);
