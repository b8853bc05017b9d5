// Projection handles over PROJ: longitude/latitude degrees to projected coordinates times the
// record's scale, a whole point array per call; failed points hold DBL_MAX.
#include "zvproj.h"
#include "ProjDefinition.h"
#include "ProjContext.h"
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>

namespace ZVProj {

struct ProjectionSystem {
    PjContext context;
    PJ* operation = nullptr;     // degrees to projected metres; NULL for type 0
    double scale = 1.0;
    bool lastFailed = false;
    ~ProjectionSystem()
    {
        if (operation)
            proj_destroy(operation);
    }
};

namespace {
PJ* CreateOperation(PjContext& context, const PROJDATA& data)
{
    std::string definition = ProjectionDefinition(data);
    if (definition.empty())
        return nullptr;
    std::string pipeline = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " + definition;
    return proj_create(context.get(), pipeline.c_str());
}

bool Convert(PROJHANDLE h, PROJPOINT* points, int count, PJ_DIRECTION direction)
{
    if (!h || count < 0 || (count > 0 && !points))
        return false;
    h->lastFailed = false;
    if (!h->operation || count == 0)
        return true;
    // A scale of 1 leaves the coordinates as they are.
    const bool scaled = h->scale != 1.0;
    for (int i = 0; i < count; ++i) {
        PROJPOINT& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x == DBL_MAX || p.y == DBL_MAX) {
            p.x = p.y = HUGE_VAL;
        } else if (direction == PJ_INV && scaled) {
            p.x /= h->scale;
            p.y /= h->scale;
        }
    }
    const size_t stride = sizeof(PROJPOINT);
    proj_errno_reset(h->operation);
    proj_trans_generic(h->operation, direction, &points[0].x, stride, count, &points[0].y, stride, count,
                       nullptr, 0, 0, nullptr, 0, 0);
    for (int i = 0; i < count; ++i) {
        PROJPOINT& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            p.x = p.y = DBL_MAX;
            h->lastFailed = true;
        } else if (direction == PJ_FWD && scaled) {
            p.x *= h->scale;
            p.y *= h->scale;
        }
    }
    proj_errno_reset(h->operation);
    return true;
}
} // namespace

int ProjCheckParams(const PROJDATA* data, char* message, bool withLibrary)
{
    const char* reason = "";
    int code = data ? CheckProjectionData(*data, &reason) : 1;
    if (code == 0 && withLibrary && data->type != PROJTYPE_LATLON) {
        PjContext context;
        PJ* op = CreateOperation(context, *data);
        if (op) {
            proj_destroy(op);
        } else {
            code = 10;
            reason = "The projection library refuses these parameters";
        }
    }
    if (message)
        snprintf(message, PROJ_NAME_LEN, "%s", code ? reason : "");
    return code;
}

PROJHANDLE ProjCreateProjection(const PROJDATA* data)
{
    if (!data || CheckProjectionData(*data, nullptr) != 0)
        return nullptr;
    std::unique_ptr<ProjectionSystem> h(new ProjectionSystem);
    h->scale = data->scale;
    if (data->type != PROJTYPE_LATLON) {
        h->operation = CreateOperation(h->context, *data);
        if (!h->operation)
            return nullptr;
    }
    return h.release();
}

void ProjDeleteProjection(PROJHANDLE handle)
{
    delete handle;
}

bool ProjForward(PROJHANDLE handle, PROJPOINT* points, int count)
{
    return Convert(handle, points, count, PJ_FWD);
}

bool ProjInverse(PROJHANDLE handle, PROJPOINT* points, int count)
{
    return Convert(handle, points, count, PJ_INV);
}

int ProjResult(PROJHANDLE handle)
{
    return handle && handle->lastFailed ? 1 : 0;
}

} // namespace ZVProj
