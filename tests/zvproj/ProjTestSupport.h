// Helpers of the projection library tests: records and proj-bin's command-line tools.
#pragma once
#include "libs/zvproj/zvproj.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

inline ZVProj::PROJDATA MakeProjData(int type)
{
    ZVProj::PROJDATA d;
    std::memset(&d, 0, sizeof d);
    d.type = type;
    d.scale = 1.0;
    d.centralScaleFactor = 1.0;
    d.ellipsoid = ZVProj::ELLIPSOID_WGS_84;
    d.majorAxis = 6378137.0;
    d.flattening = 1 / 298.257223563;
    return d;
}

// Runs a proj-bin tool on "x y" lines and reads back the first two numbers of each output line.
inline std::vector<tagGPOINT> RunProjTool(const std::string& command, const std::vector<tagGPOINT>& in)
{
    char path[] = "/tmp/zvproj_inXXXXXX";
    int fd = mkstemp(path);
    FILE* f = fdopen(fd, "w");
    for (const tagGPOINT& p : in)
        fprintf(f, "%.12f %.12f 0\n", p.x, p.y);
    fclose(f);
    std::vector<tagGPOINT> out;
    FILE* pipe = popen((command + " " + path).c_str(), "r");
    if (pipe) {
        char line[512];
        while (fgets(line, sizeof line, pipe)) {
            tagGPOINT p;
            if (sscanf(line, "%lf %lf", &p.x, &p.y) == 2)
                out.push_back(p);
        }
        pclose(pipe);
    }
    remove(path);
    return out;
}
