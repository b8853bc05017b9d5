// Writing .bna records.
#include "BnaWriter.h"

#include "libs/filters/common/ExportFiles.h"

namespace {

// A name in quotes; quotes inside it become apostrophes.
void AppendName(std::string& out, const std::string& name)
{
    out += '"';
    for (char c : name)
        out += c == '"' ? '\'' : c;
    out += '"';
}

void AppendPair(std::string& out, const tagGPOINT& p)
{
    AppendCoordinate(out, p.x);
    out += ',';
    AppendCoordinate(out, p.y);
    out += "\r\n";
}

bool Same(const tagGPOINT& a, const tagGPOINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// The area's vertices as one list: each ring closed, the rings after the first one each followed
// by the first ring's first vertex.
std::vector<tagGPOINT> AreaVertices(const BoundaryObject& o)
{
    std::vector<tagGPOINT> out;
    size_t at = 0;
    for (size_t part = 0; part < o.partCounts.size(); part++) {
        const size_t n = (size_t)o.partCounts[part];
        if (n == 0 || at + n > o.points.size())
            break;
        // With the rings A B C and D E F the list becomes A B C A D E F D A, the layout that
        // SplitRings takes apart again.
        out.insert(out.end(), o.points.begin() + at, o.points.begin() + at + n);
        if (!Same(o.points[at], o.points[at + n - 1]))
            out.push_back(o.points[at]);
        // The first ring already ends on this vertex, so only later rings need the way back.
        if (part > 0)
            out.push_back(o.points[0]);
        at += n;
    }
    return out;
}

} // namespace

std::vector<uint8_t> WriteBnaFile(const BoundaryFile& file)
{
    std::string text;
    for (const BoundaryObject& o : file.objects) {
        std::vector<tagGPOINT> points;
        long long count = 0;
        if (o.type == ZVI_REC_POINT && !o.points.empty()) {
            points.assign(o.points.begin(), o.points.begin() + 1);
            count = 1;
        } else if (o.type == ZVI_REC_CURVE && o.points.size() >= 2) {
            points = o.points;
            // The negative count marks a line; a line of two vertices written as 2 would be read
            // as an ellipse.
            count = -(long long)points.size();
        } else if (o.type == ZVI_REC_AREA) {
            points = AreaVertices(o);
            count = (long long)points.size();
            // A count of 1 or 2 would be read as a point or an ellipse and 0 would be refused, so
            // the area is left out before its header is written.
            if (count < 3)
                continue;
        } else {
            // Other types, empty points and curves of fewer than two vertices are left out.
            continue;
        }
        // Both names are written even when empty, so the header line keeps its two quoted fields.
        AppendName(text, o.pid);
        text += ',';
        AppendName(text, o.sid);
        text += ',' + IntegerText(count) + "\r\n";
        for (const tagGPOINT& p : points)
            AppendPair(text, p);
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}
