// Writing a .zvb file.
#include "ZvbFormat.h"

#include <cstring>

namespace {

// Builds the image of a .zvb file in memory, in the field order the reader expects: header, then
// one record for each point, curve or area that has points. CByteWriter appends raw values in the
// machine's byte order and adds no gaps between them; WriteObject uses it for one record at a
// time. The header's object count and the loop writing the records test the same condition, so the
// two must change together.
class CByteWriter
{
public:
    std::vector<uint8_t> bytes;
    void Bytes(const void* p, size_t n) { bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n); }
    // The type of v decides how many bytes are written, so the casts at the calls are part of the
    // file layout.
    template <typename T> void Value(T v) { Bytes(&v, sizeof v); }
    void Color(const ImportColor& c) { Value(c.blue), Value(c.green), Value(c.red); }
    void Id(const std::string& id)
    {
        std::string cut = BoundedId(id);
        Value((uint8_t)cut.size());
        Bytes(cut.data(), cut.size());
    }
    void Points(const std::vector<tagGPOINT>& points)
    {
        for (const tagGPOINT& p : points)
            Value(p.x), Value(p.y);
    }
};

void WriteObject(CByteWriter& out, const BoundaryObject& object)
{
    size_t start = out.bytes.size();
    // Holds the place of the record's size, which is known only after the ids, dashes and points
    // are out.
    out.Value((uint32_t)0);
    out.Value((uint16_t)object.type);
    out.Value(object.attributeFlags);
    out.Id(object.pid);
    out.Id(object.sid);
    if (object.attributeFlags & ZVI_ATTR_LINE) {
        const ImportLineAttr& line = object.line;
        out.Color(line.color);
        out.Value((int8_t)line.style);
        out.Value(line.width);
        out.Value((uint8_t)line.dashCount);
        for (int i = 0; i < line.dashCount && i < ZVI_MAX_DASHES; i++)
            out.Value(line.dashes[i]);
    }
    if (object.attributeFlags & ZVI_ATTR_FILL) {
        out.Color(object.fill.foreground);
        out.Color(object.fill.background);
        out.Value(object.fill.mode);
        out.Value(object.fill.kind);
    }
    if (object.type == ZVI_REC_CURVE)
        out.Value((uint32_t)object.points.size());
    if (object.type == ZVI_REC_AREA) {
        out.Value((uint32_t)object.partCounts.size());
        for (int32_t c : object.partCounts)
            out.Value((uint32_t)c);
    }
    // A point record stores one pair without a count. begin() + 1 needs a non-empty list, which
    // WriteZvbFile's test ensures.
    out.Points(object.type == ZVI_REC_POINT ? std::vector<tagGPOINT>(object.points.begin(), object.points.begin() + 1)
                                            : object.points);
    // Counts from the size field itself, as the reader requires.
    uint32_t size = (uint32_t)(out.bytes.size() - start);
    memcpy(out.bytes.data() + start, &size, 4);
}

} // namespace

std::vector<uint8_t> WriteZvbFile(const BoundaryFile& file)
{
    CByteWriter out;
    const BoundaryHeader& h = file.header;
    uint32_t count = 0;
    for (const BoundaryObject& o : file.objects)
        count += o.type >= ZVI_REC_POINT && o.type <= ZVI_REC_AREA && !o.points.empty();
    out.Bytes(kZvbMagic, 4);
    out.Value((uint16_t)ZVB_VERSION);
    out.Value((uint16_t)((h.hasExtents ? ZVI_HDR_EXTENTS : 0) | (h.hasProjection ? 0x20 : 0) |
                         (h.hasDatum ? ZVI_HDR_DATUM : 0)));
    out.Value(count);
    out.Value((uint32_t)ZVB_HEADER_SIZE);
    // Extents, projection and datum are written even when their flags are clear, which keeps the
    // header's length fixed.
    for (double e : h.extents)
        out.Value(e);
    out.Value(h.projection);
    out.Value(h.datumType);
    out.Value(h.datum);
    out.Bytes("\0\0\0\0\0\0\0", 7);
    for (const BoundaryObject& o : file.objects)
        if (o.type >= ZVI_REC_POINT && o.type <= ZVI_REC_AREA && !o.points.empty())
            WriteObject(out, o);
    return out.bytes;
}
