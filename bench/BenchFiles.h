// Files the shapefile benchmarks write their sources to.
#pragma once
#include <windows.h>
#include <cmath>
#include <string>
#include <vector>

namespace bench {

inline std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

inline void WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD written = 0;
    WriteFile(file, text.data(), (DWORD)text.size(), &written, NULL);
    CloseHandle(file);
}

// A file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, NULL));
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, NULL) || read != bytes.size()))
        bytes.clear();
    CloseHandle(file);
    return bytes;
}

// The closed ring of x.size() vertices (the last repeats the first) on the ellipse about cx, cy
// with radii rx and ry, turning clockwise from the east as shapefile outer rings do.
inline void EllipseRing(double cx, double cy, double rx, double ry, std::vector<double>& x, std::vector<double>& y)
{
    const size_t n = x.size();
    for (size_t k = 0; k < n; ++k) {
        const double a = -2 * M_PI * double(k) / double(n - 1);
        x[k] = cx + rx * std::cos(a);
        y[k] = cy + ry * std::sin(a);
    }
    x[n - 1] = x[0], y[n - 1] = y[0];
}

// UTM zone 15N on WGS 84, as a .prj states it.
const char* const UTM_PRJ =
    "PROJCS[\"UTM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",-93],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

} // namespace bench
