// Writing .bln blocks.
#include "BlnWriter.h"

#include "libs/filters/common/ExportFiles.h"

namespace {

// Formats objects as text blocks in one string, returned as bytes. AppendBlock reads the first and
// last vertex, so n must be at least 1. For a closed block whose ends differ it repeats the first
// vertex and counts it: three distinct vertices give the header "4,1" and four lines.
void AppendBlock(std::string& out, const tagGPOINT* points, size_t n, bool closed)
{
    const bool close = closed && !(points[0].x == points[n - 1].x && points[0].y == points[n - 1].y);
    out += IntegerText((long long)n + (close ? 1 : 0)) + ",1\r\n";
    for (size_t i = 0; i < n + (close ? 1 : 0); i++) {
        const tagGPOINT& p = points[i < n ? i : 0];
        AppendCoordinate(out, p.x);
        out += ',';
        AppendCoordinate(out, p.y);
        out += "\r\n";
    }
}

} // namespace

std::vector<uint8_t> WriteBlnFile(const BoundaryFile& file)
{
    std::string text;
    for (const BoundaryObject& o : file.objects) {
        if (o.points.empty())
            continue;
        if (o.type == ZVI_REC_POINT) {
            AppendBlock(text, o.points.data(), 1, false);
        } else if (o.type == ZVI_REC_CURVE) {
            AppendBlock(text, o.points.data(), o.points.size(), false);
        } else if (o.type == ZVI_REC_AREA) {
            size_t at = 0;
            for (int32_t count : o.partCounts) {
                // A count that is not positive or runs past the vertices ends this area; rings
                // already written stay.
                if (count <= 0 || at + (size_t)count > o.points.size())
                    break;
                AppendBlock(text, o.points.data() + at, (size_t)count, true);
                at += (size_t)count;
            }
        }
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}
