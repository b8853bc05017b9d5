// The Orrelin boundary file (.zvb): its writer, and the filter reading it back.
#include "tests/filters/FilterHarness.h"

#include "libs/filters/zvb/ZvbFormat.h"

#include <cstring>
#include <limits>

namespace {

// A point, a curve and an area with different attribute flags, so that each optional block is
// present in some record and absent in another. The damage test below works out its offsets from
// this order, the lengths of the identifiers, the dashes and the vertex counts; a change here has
// to be followed there.
BoundaryFile Fixture()
{
    BoundaryFile file;
    file.header.hasExtents = true;
    // Left, top, right, bottom: y falls from 40 to -5 while x rises from -10 to 30.
    double extents[4] = { -10, 40, 30, -5 };
    memcpy(file.header.extents, extents, sizeof extents);
    file.header.hasProjection = true;
    file.header.projection.type = 4;
    file.header.projection.utmSouth = 1;
    file.header.projection.centralMeridian = 15;
    file.header.hasDatum = true;
    file.header.datumType = 3;
    file.header.datum.method = 2;
    file.header.datum.deltaX = -87;

    BoundaryObject point;
    point.type = ZVI_REC_POINT;
    point.attributeFlags = ZVI_ATTR_PID | ZVI_ATTR_FILL;
    point.pid = "Well 7";
    point.fill.foreground = { 1, 2, 3 };
    point.fill.background = { 4, 5, 6 };
    point.fill.mode = 2;
    point.fill.kind = 1;
    point.points = { { 1.5, -2.5 } };

    BoundaryObject curve;
    curve.type = ZVI_REC_CURVE;
    curve.attributeFlags = ZVI_ATTR_PID | ZVI_ATTR_SID | ZVI_ATTR_LINE;
    curve.pid = "River";
    curve.sid = "R";
    curve.line.color = { 200, 100, 0 };
    curve.line.style = -1;
    curve.line.width = 0.25;
    curve.line.dashCount = 2;
    // 0.5 and 0.125 are exact as floats, so they can be compared byte for byte after the round
    // trip.
    curve.line.dashes[0] = 0.5f;
    curve.line.dashes[1] = 0.125f;
    curve.points = { { 0, 0 }, { 10, 5 }, { 20, 0 } };

    BoundaryObject area;
    area.type = ZVI_REC_AREA;
    area.attributeFlags = ZVI_ATTR_PID | ZVI_ATTR_SID | ZVI_ATTR_LINE | ZVI_ATTR_FILL;
    area.pid = "Lake county";
    area.sid = "LC";
    area.line.style = 3;
    area.line.width = 2;
    area.fill.kind = 5;
    // The counts must add up to the number of points: 5 + 4 = 9, a closed square and a closed
    // triangle.
    area.partCounts = { 5, 4 };
    area.points = { { 0, 0 }, { 30, 0 }, { 30, 30 }, { 0, 30 }, { 0, 0 }, { 5, 5 }, { 10, 5 }, { 10, 10 }, { 5, 5 } };

    file.objects = { point, curve, area };
    return file;
}

// The line and fill are compared only if the wanted object has their flag. The flags themselves
// are compared first, so a block that was lost or added still shows.
void CheckSameObject(const BoundaryObject& got, const BoundaryObject& want)
{
    CHECK(got.type == want.type);
    CHECK(got.attributeFlags == want.attributeFlags);
    CHECK(got.pid == want.pid);
    CHECK(got.sid == want.sid);
    CHECK(got.partCounts == want.partCounts);
    CHECK(PointText(got.points) == PointText(want.points));
    if (want.attributeFlags & ZVI_ATTR_LINE) {
        CHECK(memcmp(&got.line.color, &want.line.color, 3) == 0);
        CHECK(got.line.style == want.line.style);
        CHECK(got.line.width == want.line.width);
        CHECK(got.line.dashCount == want.line.dashCount);
        // Compares the whole array and not just dashCount entries, so the unused places must agree
        // as well.
        CHECK(memcmp(got.line.dashes, want.line.dashes, sizeof got.line.dashes) == 0);
    }
    if (want.attributeFlags & ZVI_ATTR_FILL) {
        CHECK(memcmp(&got.fill.foreground, &want.fill.foreground, 3) == 0);
        CHECK(memcmp(&got.fill.background, &want.fill.background, 3) == 0);
        CHECK(got.fill.mode == want.fill.mode);
        CHECK(got.fill.kind == want.fill.kind);
    }
}

// Takes the bytes by value and changes that copy, so each case starts from the sound file. The
// length stays the same, and at + n must lie within it.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, size_t at, const void* value, size_t n)
{
    memcpy(bytes.data() + at, value, n);
    return bytes;
}

} // namespace

TEST_CASE("A written .zvb file is read back record for record with its header", "[filters][zvb]")
{
    BoundaryFile fixture = Fixture();
    std::vector<uint8_t> bytes = WriteZvbFile(fixture);
    REQUIRE(bytes.size() > ZVB_HEADER_SIZE);
    CHECK(memcmp(bytes.data(), "ZVB\x1A", 4) == 0);
    // Built from iterators, because the binary data contains zero bytes at which a C string would
    // end.
    std::string path = WriteScratch("filters_test.zvb", std::string(bytes.begin(), bytes.end()));

    FilterHarness filter("zvizvb.dll");
    CollectedRun run = filter.RunFile(path, 0x107);
    REQUIRE(run.result == ZVI_RESULT_OK);
    CHECK(run.ended);
    CHECK(run.header.headerFlags == (ZVI_HDR_EXTENTS | ZVI_HDR_PROJECTION | ZVI_HDR_DATUM));
    CHECK(memcmp(run.header.extents, fixture.header.extents, sizeof run.header.extents) == 0);
    CHECK(memcmp(&run.header.projection, &fixture.header.projection, sizeof run.header.projection) == 0);
    CHECK(run.header.datumType == 3);
    CHECK(memcmp(&run.header.datum, &fixture.header.datum, sizeof run.header.datum) == 0);
    REQUIRE(run.objects.size() == 3);
    for (size_t i = 0; i < 3; i++) {
        INFO("object " << i);
        CheckSameObject(run.objects[i], fixture.objects[i]);
    }
    // The records follow the header directly, so the first one's position is the header size.
    CHECK(run.objects[0].filePosition == ZVB_HEADER_SIZE);

    // Without the projection flag of the request the header carries the extents only.
    run = filter.RunFile(path, 0x007);
    CHECK(run.header.headerFlags == ZVI_HDR_EXTENTS);
    // The same bytes without a file must give the same three records.
    run = filter.RunMemory(bytes);
    CHECK(run.result == ZVI_RESULT_OK);
    CHECK(run.objects.size() == 3);
}

TEST_CASE("A .zvb file cut at any byte gives result 5", "[filters][zvb]")
{
    std::vector<uint8_t> bytes = WriteZvbFile(Fixture());
    FilterHarness filter("zvizvb.dll");
    // Starts with no bytes at all and stops one short of the whole. Some cuts fall exactly between
    // two records, where the records before are complete; these too must give no objects.
    for (size_t n = 0; n < bytes.size(); n++) {
        CollectedRun run = filter.RunMemory(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
        if (run.result != ZVI_RESULT_BAD_FORMAT || !run.objects.empty())
            FAIL("cut at " << n << " gave " << run.result);
    }
    // A single byte too many is refused as well, so the length has to match exactly.
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    CHECK(filter.RunMemory(longer).result == ZVI_RESULT_BAD_FORMAT);
}

TEST_CASE("Damaged .zvb counts, sizes and fields give result 5 without a huge allocation", "[filters][zvb]")
{
    std::vector<uint8_t> bytes = WriteZvbFile(Fixture());
    const size_t first = ZVB_HEADER_SIZE;                  // the point record
    uint32_t pointSize;
    // Copied out with memcpy, since a record may start at any byte. The size counts the whole
    // record, itself included, so adding it leads to the next record.
    memcpy(&pointSize, bytes.data() + first, 4);
    const size_t second = first + pointSize;               // the curve record
    uint32_t curveSize;
    memcpy(&curveSize, bytes.data() + second, 4);
    const size_t third = second + curveSize;               // the area record
    // The area record: size, type, flags, PID, SID, line block (3+1+8+1), fill block (14).
    const size_t areaParts = third + 8 + 1 + 11 + 1 + 2 + 13 + 14;

    // The type of each value is as wide as the field it replaces, so a patch does not spill into
    // the next field.
    uint32_t huge = 0xFFFFFFF0u, two = 2, one = 1, zero = 0;
    uint16_t version2 = 2, type7 = 7, flags40 = 0x40;
    uint8_t long80 = 80, style9 = 9, nul = 0;
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The curve ends with its vertex count and 3 * 16 = 48 bytes of vertices, hence curveSize - 4
    // - 48. Its style comes after 8 bytes, "River" and "R" with their length bytes, and 3 bytes of
    // colour. Counting 2 records of 3 leaves bytes over at the end. The last 8 bytes of the file
    // are the y of the last vertex.
    struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        { "magic", Patched(bytes, 0, "ZVC", 3) },
        { "version", Patched(bytes, 4, &version2, 2) },
        { "header flag bits", Patched(bytes, 6, &flags40, 2) },
        { "huge record count", Patched(bytes, 8, &huge, 4) },
        { "fewer records counted", Patched(bytes, 8, &two, 4) },
        { "header size", Patched(bytes, 12, &one, 4) },
        { "NaN extents", Patched(bytes, 16, &nan, 8) },
        { "huge record size", Patched(bytes, first, &huge, 4) },
        { "record size below the minimum", Patched(bytes, first, &one, 4) },
        { "unknown type", Patched(bytes, first + 4, &type7, 2) },
        { "unknown attribute bit", Patched(bytes, first + 6, &flags40, 2) },
        { "identifier of 80 bytes", Patched(bytes, first + 8, &long80, 1) },
        { "NUL in an identifier", Patched(bytes, first + 9, &nul, 1) },
        { "line style 9", Patched(bytes, second + 8 + 1 + 5 + 1 + 1 + 3, &style9, 1) },
        { "huge vertex count", Patched(bytes, second + curveSize - 4 - 48, &huge, 4) },
        { "curve of one vertex", Patched(bytes, second + curveSize - 4 - 48, &one, 4) },
        { "huge part count", Patched(bytes, areaParts, &huge, 4) },
        { "part count 0", Patched(bytes, areaParts, &zero, 4) },
        { "part vertex counts past the record", Patched(bytes, areaParts + 4, &huge, 4) },
        { "NaN vertex", Patched(bytes, bytes.size() - 8, &nan, 8) },
    };
    FilterHarness filter("zvizvb.dll");
    for (const Case& c : cases) {
        INFO(c.what);
        CollectedRun run = filter.RunMemory(c.bytes);
        CHECK(run.result == ZVI_RESULT_BAD_FORMAT);
        // Holds for the NaN in the last record too, so the sound records before it are not
        // delivered either.
        CHECK(run.objects.empty());
    }
}
