// Projection handles over PROJ: longitude/latitude degrees to projected coordinates times the
// record's scale, a whole point array per call; failed points hold DBL_MAX. The operation takes
// radians: the degrees are scaled here as PROJ's unitconvert step scales them, bit for bit, without
// the cost of a pipeline step per point.
#include "zvproj.h"
#include "ProjDefinition.h"
#include "ProjContext.h"
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace ZVProj {

// What the inverse needs to take a point on the edge of a projection of the whole globe back to
// the edge; found when the handle is made.
struct GlobeEdge {
    bool globe = false;
    PROJPOINT centre = {0, 0};   // the central meridian on the equator, in projected metres
    double tolerance = 0;        // how far beyond the edge a point still lies on it
};

struct ProjectionSystem {
    PjContext context;
    PJ* operation = nullptr;     // radians to projected metres; NULL for type 0
    double scale = 1.0;
    double centralMeridian = 0;
    GlobeEdge edge;
    bool lastFailed = false;
    ~ProjectionSystem()
    {
        if (operation)
            proj_destroy(operation);
    }
};

namespace {
// PROJ's factor of the degree: its unitconvert step multiplies degrees by it and divides radians.
const double kRadiansPerDegree = 0.017453292519943296;

PJ* CreateOperation(PjContext& context, const PROJDATA& data)
{
    std::string definition = ProjectionDefinition(data);
    if (definition.empty())
        return nullptr;
    return proj_create(context.get(), definition.c_str());
}

// The central meridian the definition gives PROJ (some types take none: 0).
double DefinitionCentralMeridian(const std::string& definition)
{
    const size_t at = definition.find("+lon_0=");
    return at == std::string::npos ? 0 : std::strtod(definition.c_str() + at + 7, nullptr);
}

// Just inside the boundary meridians: PROJ takes the central meridian +-180 itself to the one
// edge or the other by the sign of the central meridian.
const double kInsideEdge = 180 - 1e-9;

bool TransformOne(PJ* operation, PJ_DIRECTION direction, const PROJPOINT& in, PROJPOINT& out)
{
    const bool forward = direction == PJ_FWD;
    const PJ_COORD c = proj_trans(operation, direction,
                                  forward ? proj_coord(in.x * kRadiansPerDegree, in.y * kRadiansPerDegree, 0, 0)
                                          : proj_coord(in.x, in.y, 0, 0));
    proj_errno_reset(operation);
    out = forward ? PROJPOINT{c.xy.x, c.xy.y} : PROJPOINT{c.lp.lam / kRadiansPerDegree, c.lp.phi / kRadiansPerDegree};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// A projection of the whole globe projects both boundary meridians from pole to pole.
void FindGlobeEdge(ProjectionSystem& h)
{
    GlobeEdge& e = h.edge;
    const double cm = h.centralMeridian;
    PROJPOINT east;
    if (!TransformOne(h.operation, PJ_FWD, {cm, 0}, e.centre) ||
        !TransformOne(h.operation, PJ_FWD, {cm + kInsideEdge, 0}, east))
        return;
    for (double lon : {cm - kInsideEdge, cm, cm + kInsideEdge})
        for (double lat : {-90.0, -45.0, 45.0, 90.0}) {
            PROJPOINT p;
            if (!TransformOne(h.operation, PJ_FWD, {lon, lat}, p))
                return;
        }
    // Page coordinates are whole page units: a vertex on the edge comes back up to about 1e-4 of
    // the map's width beyond it.
    e.tolerance = 1e-3 * std::fabs(east.x - e.centre.x);
    e.globe = e.tolerance > 0;
}

// The value in [low, high] at which the point at(value) projects nearest to the target, by golden
// section; its distance in *distance (HUGE_VAL when it does not project).
template <class At>
double NearestAlong(PJ* operation, At at, double low, double high, const PROJPOINT& target, double* distance)
{
    auto away = [&](double v) {
        PROJPOINT q;
        return TransformOne(operation, PJ_FWD, at(v), q) ? std::hypot(q.x - target.x, q.y - target.y) : HUGE_VAL;
    };
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = low, b = high, c = b - g * (b - a), d = a + g * (b - a), fc = away(c), fd = away(d);
    for (int i = 0; i < 60; ++i) {
        if (fc <= fd) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a), fc = away(c);
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a), fd = away(d);
        }
    }
    const double v = (a + b) / 2;
    *distance = away(v);
    return v;
}

// An inverse that PROJ wrapped round from beyond one edge to the other side.
bool OnOtherSide(const ProjectionSystem& h, const PROJPOINT& in, const PROJPOINT& result)
{
    // Within 90 degrees of the central meridian the remainder is the difference itself.
    if (std::fabs(result.x - h.centralMeridian) <= 90)
        return false;
    const double dx = in.x - h.edge.centre.x, off = std::remainder(result.x - h.centralMeridian, 360.0);
    return std::fabs(dx) > h.edge.tolerance && std::fabs(off) > 90 && (dx > 0) != (off > 0);
}

// A point whose inverse failed or wrapped round, of a projection of the whole globe: when it lies
// on the edge, within the tolerance, the nearest point of the edge: on the boundary meridian of
// the point's own side (just inside, so that a forward takes it back there) or on the pole line.
bool EdgeInverse(const ProjectionSystem& h, const PROJPOINT& in, PROJPOINT& out)
{
    const GlobeEdge& e = h.edge;
    const double dx = in.x - e.centre.x, dy = in.y - e.centre.y, distance = std::hypot(dx, dy);
    if (!(distance > 0))
        return false;
    // Pulled towards the centre until it inverts: across, up or down, or straight in.
    PROJPOINT inside;
    bool found = false;
    for (double pull : {1e-9, 1e-6, 1e-3, 1e-2, 0.1, 0.3, 1.0}) {
        const double d = pull * e.tolerance;
        const PROJPOINT tries[3] = {{in.x - std::copysign(d, dx), in.y},
                                    {in.x, in.y - std::copysign(d, dy)},
                                    {in.x - d * dx / distance, in.y - d * dy / distance}};
        for (const PROJPOINT& t : tries)
            if (!found && TransformOne(h.operation, PJ_INV, t, inside) && !OnOtherSide(h, t, inside))
                found = true;
        if (found)
            break;
    }
    if (!found)
        return false;
    const double cm = h.centralMeridian;
    const double lon = cm + std::remainder(inside.x - cm, 360.0), lat = inside.y;
    // The meridian itself may go to the other edge: it is taken just inside.
    const double probe = cm + std::copysign(kInsideEdge, dx), pole = std::copysign(90.0, dy);
    double onMeridian, onPole;
    const double latitude = NearestAlong(h.operation, [&](double v) { return PROJPOINT{probe, v}; },
                                         std::max(-90.0, lat - 5), std::min(90.0, lat + 5), in, &onMeridian);
    const double longitude = NearestAlong(h.operation, [&](double v) { return PROJPOINT{v, pole}; },
                                          std::max(cm - kInsideEdge, lon - 5), std::min(cm + kInsideEdge, lon + 5),
                                          in, &onPole);
    if (std::min(onMeridian, onPole) <= e.tolerance)
        out = onMeridian <= onPole ? PROJPOINT{probe, latitude} : PROJPOINT{longitude, pole};
    else
        out = {lon, lat};
    out.x = std::remainder(out.x, 360.0);   // -180..180, as PROJ gives longitudes
    return true;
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
        } else if (direction == PJ_FWD) {
            p.x *= kRadiansPerDegree;
            p.y *= kRadiansPerDegree;
        } else if (scaled) {
            p.x /= h->scale;
            p.y /= h->scale;
        }
    }
    // The inverse keeps its input for the points that fail, or wrap round, on the edge.
    std::vector<PROJPOINT> input;
    if (direction == PJ_INV && h->edge.globe)
        input.assign(points, points + count);
    const size_t stride = sizeof(PROJPOINT);
    proj_errno_reset(h->operation);
    proj_trans_generic(h->operation, direction, &points[0].x, stride, count, &points[0].y, stride, count,
                       nullptr, 0, 0, nullptr, 0, 0);
    for (int i = 0; i < count; ++i) {
        PROJPOINT& p = points[i];
        if (direction == PJ_INV) {
            p.x /= kRadiansPerDegree;
            p.y /= kRadiansPerDegree;
        }
        const bool wrapped =
            !input.empty() && std::isfinite(p.x) && std::isfinite(p.y) && OnOtherSide(*h, input[i], p);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || wrapped) {
            if (!input.empty() && std::isfinite(input[i].x) && std::isfinite(input[i].y) &&
                EdgeInverse(*h, input[i], p))
                continue;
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
        h->centralMeridian = DefinitionCentralMeridian(ProjectionDefinition(*data));
        FindGlobeEdge(*h);
    }
    return h.release();
}

void ProjDeleteProjection(PROJHANDLE handle)
{
    delete handle;
}

double ProjCentralMeridian(PROJHANDLE handle)
{
    return handle ? handle->centralMeridian : 0;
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
