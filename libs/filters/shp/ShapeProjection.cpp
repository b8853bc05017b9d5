// Finding and reading the .prj beside a shapefile.
#include "ShapeProjection.h"
#include "ShapeFiles.h"

#include "libs/zvproj/PrjWkt.h"

#include <cstring>
#include <string>

namespace {

// Derives the .prj path from the .shp path, reads and parses that text, and copies the result into
// the header only after parsing succeeds; otherwise the header stays untouched.
const size_t kMaxPrjBytes = 65536;

} // namespace

void ReadShapeProjection(const char* shpPath, BoundaryHeader& header)
{
    std::string prj = shpPath;
    // For maps.v2/roads the last match is the slash, so the folder's dot is not cut.
    size_t dot = prj.find_last_of(".\\/:");
    if (dot != std::string::npos && prj[dot] == '.')
        prj.resize(dot);
    prj += ".prj";
    std::vector<uint8_t> bytes;
    // A NUL would end the C string early.
    if (!ReadSmallHostFile(prj.c_str(), kMaxPrjBytes, bytes) || bytes.empty() ||
        memchr(bytes.data(), 0, bytes.size()) != NULL)
        return;
    std::string wkt(bytes.begin(), bytes.end());
    ZVProj::PrjProjection read;
    if (!ZVProj::ParsePrjWkt(wkt.c_str(), read))
        return;
    header.hasProjection = true;
    header.projection = read.projection;
    header.hasDatum = read.hasDatum;
    header.datumType = read.datumType;
    header.datum = read.datum;
}
