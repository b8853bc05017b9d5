// Hands a filter's header and objects to the system's record callback as import records, with
// progress reports, and tells the filter when to stop.
#pragma once

#include "BoundaryObject.h"

// An object to deliver, over storage its filter keeps.
struct BoundaryObjectView
{
    int32_t type;
    uint32_t filePosition;
    uint16_t attributeFlags;
    const char* pid;
    size_t pidLength;
    const char* sid;
    size_t sidLength;
    const ImportLineAttr* line;
    const ImportFillAttr* fill;
    const int32_t* partCounts;
    size_t partCount;
    const tagGPOINT* points;
    size_t pointCount;
};

class CRecordSink
{
public:
    explicit CRecordSink(ImportRequest* request);

    // Each returns false when the system asked to stop; the filter then returns Result().
    bool Header(const BoundaryHeader& header);
    // fraction: how much of the file is done, 0 to 1.
    bool Object(const BoundaryObject& object, double fraction);
    bool Object(const BoundaryObjectView& object, double fraction);
    // The end-of-extents record.
    bool Finish();
    int Result() const { return m_stopped ? ZVI_RESULT_STOPPED : ZVI_RESULT_OK; }

private:
    bool Deliver(ImportRecord& record);
    bool Progress(double fraction);

    ImportRequest* m_request;
    bool m_deliver;
    bool m_stopped;
    unsigned m_count;
};

// The header, every object and the end record; the run's result.
int DeliverBoundaryFile(const BoundaryFile& file, ImportRequest* request);
