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

CCommandProgressScope::CCommandProgressScope()
    : m_count(s_report->openProgressCount ? s_report->openProgressCount() : 0)
{
}

CCommandProgressScope::~CCommandProgressScope()
{
    if (s_report->closeProgressAbove)
        s_report->closeProgressAbove(m_count);
}
