// .bna records as points, ellipses, curves and areas.
#include "BnaReader.h"

#include <cmath>

namespace {

// Turns each record into one boundary object, with the type chosen by the record's count, and
// extends the file's extents by the object's points. Vertices are compared exactly, so a ring
// closes only on identical coordinates.
bool Same(const tagGPOINT& a, const tagGPOINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// Splits a polygon's vertex list into rings, dropping the vertices that return to the
// polygon's first vertex between rings.
void SplitRings(const std::vector<tagGPOINT>& points, BoundaryObject& area)
{
    const tagGPOINT first = points[0];
    size_t i = 0, n = points.size();
    while (i < n) {
        size_t j = i + 1;
        while (j < n && !Same(points[j], points[i]))
            j++;
        // Without a closing vertex the ring takes all the remaining ones. For A B C A D E F D A
        // the rings are A B C A and D E F D, and the final A is skipped below.
        size_t end = j < n ? j + 1 : n;
        area.partCounts.push_back((int32_t)(end - i));
        area.points.insert(area.points.end(), points.begin() + i, points.begin() + end);
        i = end;
        if (i < n && Same(points[i], first) && (i + 1 == n || !Same(points[i + 1], first)))
            i++;
    }
}

BoundaryObject ConvertRecord(const BnaRecord& record)
{
    BoundaryObject object;
    object.filePosition = record.filePosition;
    // Needs at least one name, which ReadRecord ensures.
    object.pid = record.names[0];
    object.attributeFlags = ZVI_ATTR_PID;
    if (record.names.size() > 1) {
        object.sid = record.names[1];
        object.attributeFlags |= ZVI_ATTR_SID;
    }
    if (record.count == 1) {
        object.type = ZVI_REC_POINT;
        object.points = record.points;
    } else if (record.count == 2) {
        object.type = ZVI_REC_ELLIPSE;
        const tagGPOINT& c = record.points[0];
        double rx = std::fabs(record.points[1].x);
        double ry = record.points[1].y == 0 ? rx : std::fabs(record.points[1].y);
        // Stored as the upper left and lower right corners of the bounding box: centre (10, 5)
        // with radii 3 and 0 gives (7, 8) and (13, 2).
        object.points = { { c.x - rx, c.y + ry }, { c.x + rx, c.y - ry } };
    } else if (record.count < 0) {
        object.type = ZVI_REC_CURVE;
        object.points = record.points;
    } else {
        object.type = ZVI_REC_AREA;
        SplitRings(record.points, object);
    }
    return object;
}

} // namespace

BoundaryFile ConvertBnaRecords(const std::vector<BnaRecord>& records)
{
    BoundaryFile file;
    for (const BnaRecord& record : records) {
        file.objects.push_back(ConvertRecord(record));
        ExtendExtents(file.header, file.objects.back().points);
    }
    return file;
}
