// Import records built from boundary objects, delivered one at a time.
#include "RecordSink.h"

#include <cstring>

namespace {

// Delivers a boundary file to the system as import records: the header, then the objects, then an
// end record. Each record is built on the stack and points at the caller's storage, so that
// storage must stay in place during the callback. Deliver and Progress share one stop flag; once
// either callback asks to stop, nothing more goes out and Result tells so. DeliverBoundaryFile
// shows the whole order for a filter that has read everything beforehand.
void CopyId(char (&field)[ZVI_ID_SIZE], const char* text, size_t length)
{
    const size_t n = length < ZVI_ID_SIZE ? length : ZVI_ID_SIZE - 1;
    memcpy(field, text, n);
    field[n] = 0;
}

void FillIdentified(ImportIdentified& record, const BoundaryObjectView& object)
{
    record.type = object.type;
    record.filePosition = object.filePosition;
    record.attributeFlags = object.attributeFlags;
    CopyId(record.pid, object.pid, object.pidLength);
    CopyId(record.sid, object.sid, object.sidLength);
    record.line = *object.line;
}

} // namespace

CRecordSink::CRecordSink(ImportRequest* request)
    : m_request(request), m_deliver((request->flags & ZVI_REQ_DELIVER) && request->table != NULL &&
                                    request->table->record != NULL),
      m_stopped(false), m_count(0)
{
}

bool CRecordSink::Deliver(ImportRecord& record)
{
    if (m_stopped)
        return false;
    // Without the deliver flag or a callback the record is dropped and the run goes on as if it
    // had been accepted.
    if (m_deliver && m_request->table->record(&record, m_request->context) == 0)
        m_stopped = true;
    return !m_stopped;
}

bool CRecordSink::Progress(double fraction)
{
    ImportFilterTable* table = m_request->table;
    // Without a progress callback the answer is the stop state so far, so callers need no test of
    // their own.
    if (table == NULL || table->progress == NULL || m_stopped)
        return !m_stopped;
    ImportProgressRecord progress = {};
    progress.fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
    table->progress(0, m_request->context, 0, &progress);
    if (progress.abort == 1)
        m_stopped = true;
    return !m_stopped;
}

bool CRecordSink::Header(const BoundaryHeader& header)
{
    ImportHeaderRecord record = {};
    record.type = ZVI_REC_HEADER;
    if (header.hasExtents) {
        record.headerFlags |= ZVI_HDR_EXTENTS;
        memcpy(record.extents, header.extents, sizeof record.extents);
    }
    // Projection and datum are passed on only when the request asks for them; extents go out
    // either way.
    if (m_request->flags & ZVI_REQ_PROJECTION) {
        if (header.hasProjection) {
            record.headerFlags |= ZVI_HDR_PROJECTION;
            record.projection = header.projection;
        }
        if (header.hasDatum) {
            record.headerFlags |= ZVI_HDR_DATUM;
            record.datumType = header.datumType;
            record.datum = header.datum;
        }
    }
    // lstrcpynA cuts a long name to the field and still terminates it.
    lstrcpynA(record.pidSource, header.pidSource.c_str(), sizeof record.pidSource);
    return Deliver(record);
}

bool CRecordSink::Object(const BoundaryObject& object, double fraction)
{
    // The view borrows the object's strings and vectors and lives only for this call.
    const BoundaryObjectView view = { object.type, object.filePosition, object.attributeFlags,
                                      object.pid.data(), object.pid.size(), object.sid.data(), object.sid.size(),
                                      &object.line, &object.fill, object.partCounts.data(), object.partCounts.size(),
                                      object.points.data(), object.points.size() };
    return Object(view, fraction);
}

bool CRecordSink::Object(const BoundaryObjectView& object, double fraction)
{
    // Progress is asked at every 64th object, skipped ones included: with 128 objects the first
    // report comes at index 63 with 63 / 128, about 0.49.
    if (++m_count % 64 == 0 && !Progress(fraction))
        return false;
    // An ellipse needs its two corners and the others one point, since the cases below read them
    // unchecked; a poorer object is skipped without ending the run.
    if (object.pointCount < (object.type == ZVI_REC_ELLIPSE ? 2u : 1u))
        return true;
    switch (object.type) {
    case ZVI_REC_POINT: {
        ImportPointRecord record = {};
        FillIdentified(record, object);
        record.fill = *object.fill;
        record.position = object.points[0];
        return Deliver(record);
    }
    case ZVI_REC_CURVE: {
        ImportCurveRecord record = {};
        FillIdentified(record, object);
        record.pointCount = (int32_t)object.pointCount;
        record.points = object.points;
        return Deliver(record);
    }
    case ZVI_REC_AREA: {
        ImportAreaRecord record = {};
        FillIdentified(record, object);
        record.fill = *object.fill;
        record.partCount = (int32_t)object.partCount;
        record.partCounts = object.partCounts;
        record.points = object.points;
        return Deliver(record);
    }
    case ZVI_REC_ELLIPSE: {
        ImportEllipseRecord record = {};
        FillIdentified(record, object);
        record.fill = *object.fill;
        record.corners[0] = object.points[0];
        record.corners[1] = object.points[1];
        return Deliver(record);
    }
    }
    return true;
}

bool CRecordSink::Finish()
{
    // The report at 1 may itself bring a stop, and then the end record is withheld.
    if (!Progress(1.0))
        return false;
    ImportRecord record = {};
    record.type = ZVI_REC_END_OF_EXTENTS;
    return Deliver(record);
}

int DeliverBoundaryFile(const BoundaryFile& file, ImportRequest* request)
{
    CRecordSink sink(request);
    if (sink.Header(file.header)) {
        size_t n = file.objects.size();
        for (size_t i = 0; i < n; i++)
            if (!sink.Object(file.objects[i], (double)i / (double)n))
                break;
        // After a stop in the loop this sends nothing, as both Progress and Deliver look at the
        // flag first.
        sink.Finish();
    }
    return sink.Result();
}
