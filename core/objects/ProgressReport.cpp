// The installed progress and status calls.
#include "ProgressReport.h"

static const ProgressReport s_none = {};
static const ProgressReport* s_report = &s_none;

const ProgressReport& GetProgressReport()
{
    return *s_report;
}

void SetProgressReport(const ProgressReport* report)
{
    s_report = report ? report : &s_none;
}

CProgressScope::CProgressScope(const char* text)
{
    if (s_report->beginProgress)
        s_report->beginProgress(text);
}

CProgressScope::~CProgressScope()
{
    if (s_report->endProgress)
        s_report->endProgress();
}

BOOL CProgressScope::Step(int i, int n, int every) const
{
    // Without an installed stepProgress the answer is TRUE, so the work runs to its end.
    return !s_report->stepProgress || s_report->stepProgress(i, n, every);
}

CCommandProgressScope::CCommandProgressScope()
    : m_count(s_report->openProgressCount ? s_report->openProgressCount() : 0)
{
}

CCommandProgressScope::~CCommandProgressScope()
{
    // m_count was taken at construction: if one gauge stood open then and three do now, the two
    // newer ones are to be closed. Without a counting call it is 0.
    if (s_report->closeProgressAbove)
        s_report->closeProgressAbove(m_count);
}
