// Progress calls of an export filter.
#include "ExportReporter.h"

namespace {

// Fractions closer than this to the last one reported are not reported.
const double kStep = 1.0 / 200;

} // namespace

CExportReporter::CExportReporter(const ExportRequest* request, const char* stage)
    : m_request(request), m_record(), m_reported(0), m_stopped(false)
{
    // The stage has to be in the record before the start call, which hands that record out.
    m_record.stage = stage;
    Call(EXPORT_PHASE_START, 0, 0);
}

CExportReporter::~CExportReporter()
{
    Call(EXPORT_PHASE_END, 1, 0);
}

bool CExportReporter::Progress(double fraction, int32_t bytes)
{
    // After a report at 0.10, 0.104 is passed over and 0.106 is reported; a fraction of 1 goes out
    // however small the last move was. Once stopped, no more progress calls are made, but the
    // destructor still sends the end phase.
    if (!m_stopped && (fraction - m_reported >= kStep || fraction >= 1)) {
        m_reported = fraction;
        Call(EXPORT_PHASE_PROGRESS, fraction, bytes);
        if (m_record.abort == 1)
            m_stopped = true;
    }
    return !m_stopped;
}

void CExportReporter::Call(int16_t phase, double fraction, int32_t bytes)
{
    if (m_request == NULL || m_request->progress == NULL)
        return;
    m_record.phase = phase;
    m_record.fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    ExportProgressArgs args = { &m_record, m_request->progressState, bytes };
    m_request->progress(0, EXPORT_CALL_PROGRESS, &args);
}
