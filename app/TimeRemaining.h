// The time-remaining estimate of a long operation: an exponentially weighted least-squares fit
// of the fraction done over the elapsed time (weight 0.9 per update).
#pragma once

#include <afx.h>

class CTimeRemainingEstimate
{
public:
    CTimeRemainingEstimate() { Reset(); }
    void Reset();
    // Adds an update at t seconds with fraction p (0 to 1) done; the seconds remaining.
    int Update(double t, double p);
    // "Time remaining: 1:02:03", "Time remaining: 02:03" or "Time remaining: 3 sec".
    static CString Format(int seconds);

private:
    double m_St, m_Stt, m_Sp, m_Spt;
};
