// Converts a map of 10,000 areas of 100 vertices (1M vertices) from longitude/latitude to
// Lambert conformal conic through ConvertMapProjection, five times, and prints the median time
// next to the median of one proj_trans_generic over the same coordinate arrays, with the spread.
// Measured: the Map Projection command's work once the projection is chosen: every object's
// vertices from the page back to longitude/latitude, through PROJ to the new projection, to the
// page again, with the map's extents and undo. Reference: PROJ's own proj_trans_generic of the
// same longitude/latitude arrays in one call through the same pipeline, the plain use of the
// library on the same numbers.
// Run: WINEPREFIX=<build>/wineprefix wine64 <build>/bench/projection_bench.exe.so
#include "BenchStats.h"
#include "core/objects/area.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "document/ConvertProjection.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "libs/zvproj/ProjDefinition.h"
#include <proj.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kAreas = 10000;
const int kVertices = 100;
const int kRuns = 5;

CProjection LambertConic()
{
    CProjection p;
    p.m_params.type = ZVProj::PROJTYPE_LAMBERT_CONFORMAL;
    p.m_params.centralMeridian = -96;
    p.m_params.originLat = 23;
    p.m_params.stdParallel1 = 33;
    p.m_params.stdParallel2 = 45;
    return p;
}

// Rings of 100 vertices over the continental United States, in longitude and latitude.
std::vector<tagGPOINT> MakeLonLat()
{
    std::vector<tagGPOINT> points;
    points.reserve(kAreas * kVertices);
    for (int i = 0; i < kAreas; ++i) {
        const double cx = -124 + (i % 100) * 0.56, cy = 26 + (i / 100) * 0.22;
        for (int k = 0; k < kVertices; ++k) {
            const double a = 2 * M_PI * k / (kVertices - 1);
            points.push_back({cx + 0.25 * std::cos(a), cy + 0.1 * std::sin(a)});
        }
    }
    return points;
}

std::unique_ptr<CPlotDoc> MakeMap(const std::vector<tagGPOINT>& lonLat)
{
    std::unique_ptr<CPlotDoc> doc(new CPlotDoc);
    CPlotDocPin pin(doc.get());
    MapSettings& s = doc->m_mapSettings;
    s.projection.m_params.type = ZVProj::PROJTYPE_LATLON;
    s.world.SetRect(-125, 50, -67, 25);
    s.pageRef.SetRect(-5000, -3000, 5000, 3000);
    doc->SetLimitsValid();
    DisplayList* list = doc->m_layers.GetLastLayer()->GetObjectList();
    const LINEBUNDLE line = {RGB(0, 0, 0), 0, 10, 0};
    const FILLBUNDLE fill = {RGB(0, 255, 0), RGB(255, 255, 255), 2, -2, 1.0f};
    for (int i = 0; i < kAreas; ++i) {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(kVertices * sizeof(tagGPOINT));
        MapToPageGPoints(&lonLat[(size_t)i * kVertices], v, kVertices);
        CreateArea(list, 0, v, kVertices, NULL, 1, &line, &fill, 1);
    }
    return doc;
}

// The same operation the projection handle runs, over a copy of the points.
double RawTransform(const std::vector<tagGPOINT>& lonLat, const CProjection& projection)
{
    PROJDATA data;
    ProjParamsToProjData(&projection.m_params, &data);
    const std::string pipeline = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " +
                                 ZVProj::ProjectionDefinition(data);
    PJ_CONTEXT* context = proj_context_create();
    PJ* op = proj_create(context, pipeline.c_str());
    if (!op) {
        proj_context_destroy(context);
        return -1;
    }
    std::vector<tagGPOINT> points = lonLat;
    const size_t stride = sizeof(tagGPOINT);
    const auto t = bench::Now();
    proj_trans_generic(op, PJ_FWD, &points[0].x, stride, points.size(), &points[0].y, stride, points.size(),
                       nullptr, 0, 0, nullptr, 0, 0);
    const double seconds = bench::SecondsSince(t);
    proj_destroy(op);
    proj_context_destroy(context);
    return seconds;
}

} // namespace

int main()
{
    CWinApp app("OrrelinProjectionBench");
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    InstallDrawableHost();

    const std::vector<tagGPOINT> lonLat = MakeLonLat();
    const CProjection target = LambertConic();
    std::vector<double> convert, raw;
    for (int run = 0; run < kRuns; ++run) {
        std::unique_ptr<CPlotDoc> doc = MakeMap(lonLat);
        CPlotDocPin pin(doc.get());
        CProjection chosen(target);
        BYTE applyDatum = FALSE;
        const auto t = bench::Now();
        if (!ConvertMapProjection(&chosen, &applyDatum)) {
            printf("conversion failed\n");
            return 1;
        }
        convert.push_back(bench::SecondsSince(t));
        raw.push_back(RawTransform(lonLat, target));
    }
    printf("%d areas, %d vertices, medians of %d runs\n", kAreas, kAreas * kVertices, kRuns);
    bench::ReportRatio("projection", "proj", convert, raw, 1.3);
    return 0;
}
