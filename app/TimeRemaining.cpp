/*
 * Keeps four decaying sums of time and progress, from which Update fits a line and extends it to
 * fraction 1. Reset must come before each new operation, or the old sums bend the fit.
 */
#include "TimeRemaining.h"

#include <cfloat>
#include <climits>

void CTimeRemainingEstimate::Reset()
{
    m_St = m_Stt = m_Sp = m_Spt = 0;
}

int CTimeRemainingEstimate::Update(double t, double p)
{
    const double lambda = 0.9;
    // The weights 1 + 0.9 + 0.81 + ... add up to 10, used from the first update on.
    const double n = 1.0 / (1.0 - lambda);
    m_St = lambda * m_St + t;
    m_Stt = lambda * m_Stt + t * t;
    m_Sp = lambda * m_Sp + p;
    m_Spt = lambda * m_Spt + p * t;
    double d = n * m_Spt - m_Sp * m_St;
    if (d <= DBL_MIN)
        return 1;
    double r = ((1 - p) * (n * m_Stt - m_St * m_St)) / d + 1.0;
    // Negated so that NaN enters too and gives 1; values too large for an int are capped.
    if (!(r < (double)INT_MAX + 1.0))
        return r != r ? 1 : INT_MAX;
    if (r <= (double)INT_MIN)
        return INT_MIN;
    return (int)r;
}

CString CTimeRemainingEstimate::Format(int r)
{
    int h = r / 3600, m = (r % 3600) / 60, s = r % 60;
    CString text;
    if (h >= 1)
        text.Format("Time remaining: %d:%02d:%02d", h, m, s);
    else if (m >= 1)
        text.Format("Time remaining: %02d:%02d", m, s);
    else
        text.Format("Time remaining: %d sec", s);
    return text;
}
