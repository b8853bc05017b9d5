// Reading a .zvb file: every count is checked against the bytes that remain.
#include "ZvbFormat.h"

#include "libs/bytes/ByteReader.h"

#include <cmath>
#include <cstring>

// Parses a .zvb image into a BoundaryFile: the header, then as many records as it counts, with
// nothing allowed after the last. Each record is read through its own reader limited to the
// record's stated size, and the file's reader skips past it only once it has parsed completely. A
// failed check travels up as false and becomes ZVI_RESULT_BAD_FORMAT; objects parsed before it
// stay in the result.
const uint8_t kZvbMagic[4] = { 'Z', 'V', 'B', 0x1A };

namespace {

// A header with any bit outside this set is refused, so a flag added to the writer must be added
// here too.
const uint16_t kHeaderFlags = ZVI_HDR_EXTENTS | 0x20 | ZVI_HDR_DATUM;
const uint16_t kAttributeFlags = ZVI_ATTR_PID | ZVI_ATTR_SID | ZVI_ATTR_LINE | ZVI_ATTR_FILL;
// A lower bound, not an exact size: the size, type, flags and two id lengths take 10 bytes, and
// even the smallest geometry adds more than 2.
const size_t kMinRecordSize = 12;

bool ReadHeader(CByteReader& in, BoundaryHeader& header, uint32_t& count)
{
    uint8_t magic[4];
    uint16_t version, flags;
    uint32_t headerSize;
    uint8_t padding[7];
    if (!in.Bytes(magic, 4) || memcmp(magic, kZvbMagic, 4) != 0 || !in.U16(version) || version != ZVB_VERSION ||
        !in.U16(flags) || (flags & ~kHeaderFlags) || !in.U32(count) || !in.U32(headerSize) ||
        headerSize != ZVB_HEADER_SIZE)
        return false;
    // Checked whether or not the flags say that extents are stored, so a NaN here refuses the file
    // either way.
    for (double& e : header.extents)
        if (!in.F64(e) || !std::isfinite(e))
            return false;
    if (!in.Value(header.projection) || !in.I32(header.datumType) || !in.Value(header.datum) || !in.Bytes(padding, 7))
        return false;
    header.hasExtents = (flags & ZVI_HDR_EXTENTS) != 0;
    header.hasProjection = (flags & 0x20) != 0;
    header.hasDatum = (flags & ZVI_HDR_DATUM) != 0;
    return true;
}

bool ReadId(CByteReader& in, std::string& id)
{
    uint8_t n;
    char text[ZVI_ID_SIZE];
    if (!in.U8(n) || !in.String(text, sizeof text, n))
        return false;
    id = text;
    return true;
}

bool ReadColor(CByteReader& in, ImportColor& c)
{
    return in.U8(c.blue) && in.U8(c.green) && in.U8(c.red);
}

bool ReadLine(CByteReader& in, ImportLineAttr& line)
{
    int8_t style;
    uint8_t dashes;
    // Style -1 and a dash list come together or not at all: -1 with no dashes fails, and so does
    // style 2 with three.
    if (!ReadColor(in, line.color) || !in.Value(style) || style < -1 || style > 5 || !in.F64(line.width) ||
        !std::isfinite(line.width) || line.width < 0 || !in.U8(dashes) || dashes > ZVI_MAX_DASHES ||
        (style == -1) != (dashes > 0))
        return false;
    line.style = style;
    line.dashCount = dashes;
    for (int i = 0; i < dashes; i++)
        if (!in.F32(line.dashes[i]) || !std::isfinite(line.dashes[i]) || line.dashes[i] < 0)
            return false;
    return true;
}

bool ReadFill(CByteReader& in, ImportFillAttr& fill)
{
    // Only kind has a checked range; mode is passed on as read.
    return ReadColor(in, fill.foreground) && ReadColor(in, fill.background) && in.I32(fill.mode) &&
           in.I32(fill.kind) && fill.kind >= 0 && fill.kind <= 7;
}

bool ReadPoints(CByteReader& in, uint64_t n, std::vector<tagGPOINT>& points)
{
    // A point takes 16 bytes, so with 40 left n may be at most 2. Dividing instead of multiplying
    // n cannot overflow, and the test comes before the resize so that a huge count allocates
    // nothing.
    if (n > in.Remaining() / 16)
        return false;
    points.resize((size_t)n);
    for (tagGPOINT& p : points)
        if (!in.F64(p.x) || !in.F64(p.y) || !std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

bool ReadGeometry(CByteReader& in, BoundaryObject& object)
{
    uint32_t n;
    switch (object.type) {
    case ZVI_REC_POINT:
        return ReadPoints(in, 1, object.points);
    case ZVI_REC_CURVE:
        return in.U32(n) && n >= 2 && ReadPoints(in, n, object.points);
    case ZVI_REC_AREA: {
        if (!in.U32(n) || n < 1 || n > ZVB_MAX_PARTS || n > in.Remaining() / 4)
            return false;
        // Summed in 64 bits, since two counts near 0x7FFFFFFF would already pass the limit tested
        // below. Parts of 5 and 4 points read 9 points in one run.
        uint64_t total = 0;
        object.partCounts.resize(n);
        for (int32_t& count : object.partCounts) {
            uint32_t c;
            if (!in.U32(c) || c < 1 || c > 0x7FFFFFFF)
                return false;
            count = (int32_t)c;
            total += c;
        }
        return total <= 0x7FFFFFFF && ReadPoints(in, total, object.points);
    }
    }
    return false;
}

bool ReadObject(const uint8_t* bytes, CByteReader& file, BoundaryObject& object)
{
    size_t start = file.Position();
    uint32_t size;
    // The stored size includes its own four bytes, which are already consumed: a size of 50 needs
    // 46 more. Testing the minimum first keeps size - 4 from wrapping.
    if (!file.U32(size) || size < kMinRecordSize || size - 4 > file.Remaining())
        return false;
    // Starts again at the size field, so bytes must be the very buffer that file reads.
    CByteReader in(bytes + start, size);
    uint16_t type, flags;
    in.Skip(4);
    if (!in.U16(type) || type < ZVI_REC_POINT || type > ZVI_REC_AREA || !in.U16(flags) || (flags & ~kAttributeFlags))
        return false;
    object.type = type;
    object.attributeFlags = flags;
    object.filePosition = (uint32_t)start;
    if (!ReadId(in, object.pid) || !ReadId(in, object.sid))
        return false;
    if ((flags & ZVI_ATTR_LINE) && !ReadLine(in, object.line))
        return false;
    if ((flags & ZVI_ATTR_FILL) && !ReadFill(in, object.fill))
        return false;
    // The fields must fill the stated size exactly; spare bytes refuse the record.
    if (!ReadGeometry(in, object) || !in.AtEnd())
        return false;
    return file.Skip(size - 4);
}

} // namespace

int ReadZvbFile(const uint8_t* bytes, size_t size, BoundaryFile& file)
{
    file = BoundaryFile();
    CByteReader in(bytes, size);
    uint32_t count = 0;
    if (!ReadHeader(in, file.header, count))
        return ZVI_RESULT_BAD_FORMAT;
    // Every record takes at least its minimum size.
    if (count > in.Remaining() / kMinRecordSize)
        return ZVI_RESULT_BAD_FORMAT;
    file.objects.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        BoundaryObject object;
        if (!ReadObject(bytes, in, object))
            return ZVI_RESULT_BAD_FORMAT;
        file.objects.push_back(std::move(object));
    }
    return in.AtEnd() ? ZVI_RESULT_OK : ZVI_RESULT_BAD_FORMAT;
}
