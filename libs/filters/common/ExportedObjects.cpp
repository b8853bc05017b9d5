// Export records back into boundary objects.
#include "ExportedObjects.h"

#include <cstring>

// Turns the records of an export request back into the objects the boundary writers take.
// ExportedGeometry finds the points and part counts inside a record without copying them, and
// BoundaryFileOfRequest copies these with the identifiers and attributes into a BoundaryFile that
// owns its data. The pointers handed out are therefore good only as long as the record is.
bool ExportedGeometry(const ImportRecord* record, const tagGPOINT*& points, size_t& pointCount,
                      const int32_t*& partCounts, size_t& partCount)
{
    // Static because its address is handed to the caller, who reads it after the return.
    static const int32_t one = 1;
    switch (record->type) {
    case ZVI_REC_POINT:
        points = &((const ImportPointRecord*)record)->position;
        pointCount = 1;
        partCounts = &one, partCount = 1;
        return true;
    case ZVI_REC_CURVE: {
        const ImportCurveRecord* curve = (const ImportCurveRecord*)record;
        points = curve->points;
        pointCount = curve->pointCount > 0 ? (size_t)curve->pointCount : 0;
        partCounts = &curve->pointCount, partCount = 1;
        return true;
    }
    case ZVI_REC_AREA: {
        const ImportAreaRecord* area = (const ImportAreaRecord*)record;
        points = area->points;
        partCounts = area->partCounts;
        partCount = area->partCount > 0 ? (size_t)area->partCount : 0;
        pointCount = 0;
        // An area keeps no total of its points, so it is the sum of the part counts: parts of 5
        // and 4 give 9.
        for (size_t i = 0; i < partCount; i++)
            pointCount += partCounts[i] > 0 ? (size_t)partCounts[i] : 0;
        return true;
    }
    }
    return false;
}

void BoundaryFileOfRequest(const ExportRequest& request, BoundaryFile& file)
{
    file = BoundaryFile();
    if (const ImportHeaderRecord* h = request.header) {
        file.header.hasExtents = (h->headerFlags & ZVI_HDR_EXTENTS) != 0;
        memcpy(file.header.extents, h->extents, sizeof file.header.extents);
        // The projection flag is compared as a whole mask, so every one of its bits must be set.
        file.header.hasProjection = (h->headerFlags & ZVI_HDR_PROJECTION) == ZVI_HDR_PROJECTION;
        file.header.projection = h->projection;
        file.header.hasDatum = (h->headerFlags & ZVI_HDR_DATUM) != 0;
        file.header.datumType = h->datumType;
        file.header.datum = h->datum;
    }
    file.objects.reserve(request.objectCount);
    for (uint32_t i = 0; i < request.objectCount; i++) {
        const ImportRecord* record = request.objects[i].record;
        const tagGPOINT* points;
        const int32_t* parts;
        size_t pointCount, partCount;
        // The type test comes before the cast below, which holds just for the point, curve and
        // area records let through here. Objects without points are dropped.
        if (record == NULL || !ExportedGeometry(record, points, pointCount, parts, partCount) || pointCount == 0)
            continue;
        const ImportIdentified* identified = (const ImportIdentified*)record;
        BoundaryObject o;
        o.type = record->type;
        o.attributeFlags = record->attributeFlags;
        // strnlen keeps the read inside the field even when no terminator is found in it.
        o.pid = BoundedId(std::string(identified->pid, strnlen(identified->pid, ZVI_ID_SIZE)));
        o.sid = BoundedId(std::string(identified->sid, strnlen(identified->sid, ZVI_ID_SIZE)));
        o.line = identified->line;
        if (record->type == ZVI_REC_POINT)
            o.fill = ((const ImportPointRecord*)record)->fill;
        else if (record->type == ZVI_REC_AREA)
            o.fill = ((const ImportAreaRecord*)record)->fill;
        if (record->type == ZVI_REC_AREA)
            o.partCounts.assign(parts, parts + partCount);
        o.points.assign(points, points + pointCount);
        file.objects.push_back(std::move(o));
    }
}
