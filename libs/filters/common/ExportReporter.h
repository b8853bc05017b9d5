// An export filter's progress: the phases handed to the system's progress callback, the fraction
// done and the bytes written, and the user's stop coming back in the record.
#pragma once

#include "libs/zviload/ExportProtocol.h"

class CExportReporter
{
public:
    // Phase 1 with the stage text.
    CExportReporter(const ExportRequest* request, const char* stage);
    // Phase 4.
    ~CExportReporter();

    // Phase 3 when the fraction moved on by a step since the last report; false once the user
    // asked to stop.
    bool Progress(double fraction, int32_t bytes);
    bool Stopped() const { return m_stopped; }

private:
    void Call(int16_t phase, double fraction, int32_t bytes);

    const ExportRequest* m_request;
    ExportProgressRecord m_record;
    double m_reported;
    bool m_stopped;

    CExportReporter(const CExportReporter&) = delete;
    CExportReporter& operator=(const CExportReporter&) = delete;
};
