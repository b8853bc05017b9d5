// Helpers of the projection library tests: records, proj-bin's command-line tools and PROJ's
// reading of a .prj text.
#pragma once
#include "libs/zvproj/zvproj.h"
#include <catch2/catch.hpp>
#include <proj.h>
#include <cfloat>
#include <cmath>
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

// The catalogue's State Plane zone of the name; -1 for none.
inline int StateZoneNamed(const char* name)
{
    for (int zone = 0; zone < ZVProj::STATE_ZONE_COUNT; zone++)
        if (strcmp(ZVProj::FindStateZone(zone)->name, name) == 0)
            return zone;
    return -1;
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

// Longitudes and latitudes projected through the projection library's handle of the record.
inline std::vector<tagGPOINT> ProjectThroughLibrary(const ZVProj::PROJDATA& d, std::vector<tagGPOINT> points)
{
    ZVProj::PROJHANDLE h = ZVProj::ProjCreateProjection(&d);
    if (!h || !ZVProj::ProjForward(h, points.data(), (int)points.size()) || ZVProj::ProjResult(h) != 0)
        points.clear();
    ZVProj::ProjDeleteProjection(h);
    return points;
}

// Longitudes and latitudes of the text's own geographic system projected by PROJ into the text's
// projected system, in its unit; empty when PROJ cannot.
inline std::vector<tagGPOINT> ProjectThroughText(const std::string& wkt, std::vector<tagGPOINT> points)
{
    PJ_CONTEXT* c = proj_context_create();
    proj_context_set_enable_network(c, 0);
    proj_log_level(c, PJ_LOG_NONE);
    PJ* projected = proj_create_from_wkt(c, wkt.c_str(), NULL, NULL, NULL);
    PJ* geographic = projected ? proj_crs_get_geodetic_crs(c, projected) : NULL;
    PJ* raw = geographic ? proj_create_crs_to_crs_from_pj(c, geographic, projected, NULL, NULL) : NULL;
    PJ* op = raw ? proj_normalize_for_visualization(c, raw) : NULL;
    bool all = op != NULL;
    for (tagGPOINT& p : points) {
        const PJ_COORD out = op ? proj_trans(op, PJ_FWD, proj_coord(p.x, p.y, 0, 0)) : proj_coord(HUGE_VAL, 0, 0, 0);
        p = {out.xy.x, out.xy.y};
        all = all && std::isfinite(p.x) && std::isfinite(p.y);
    }
    if (!all)
        points.clear();
    for (PJ* pj : {op, raw, geographic, projected})
        if (pj)
            proj_destroy(pj);
    proj_context_destroy(c);
    return points;
}

// The points projected both ways are the same, within margin projected units.
inline void CheckSameProjected(const std::vector<tagGPOINT>& lonLat, const std::vector<tagGPOINT>& got,
                               const std::vector<tagGPOINT>& expected, double margin)
{
    REQUIRE(got.size() == lonLat.size());
    REQUIRE(expected.size() == lonLat.size());
    for (size_t i = 0; i < got.size(); i++) {
        INFO("point " << lonLat[i].x << ", " << lonLat[i].y);
        CHECK(got[i].x == Approx(expected[i].x).margin(margin));
        CHECK(got[i].y == Approx(expected[i].y).margin(margin));
    }
}
