// Datum transforms between two datums through WGS 84 over PROJ; longitude/latitude in degrees,
// each side's prime meridian applied around the shift.
#include "zvproj.h"
#include "ProjDefinition.h"
#include "ProjContext.h"
#include <cfloat>
#include <cmath>
#include <memory>

namespace ZVProj {

// The destructor body runs before the members are destroyed, so the operation goes while the
// context it was created in still exists. Each conversion writes lastFailed, so a handle carries
// state between calls.
struct DatumSystem {
    PjContext context;
    PJ* operation = nullptr;        // NULL when both sides coincide
    double sourceMeridian = 0, destinationMeridian = 0;
    bool lastFailed = false;
    ~DatumSystem()
    {
        if (operation)
            proj_destroy(operation);
    }
};

namespace {
// The side's record: the catalogue's for a datum code, the request's own for code 0.
bool SideRecord(int32_t code, const DATUM2WGS84& given, DATUM2WGS84* out)
{
    if (code == 0)
        *out = given;
    else if (!DatGetDatumParams(code, out))
        return false;
    // A record given with code 0 comes straight from the caller, so method and numbers are checked
    // before they become pipeline text.
    const DATUM2WGS84& d = *out;
    if (d.method != 0 && d.method != 2 && d.method != 3)
        return false;
    const double values[] = {d.pmShift, d.deltaX, d.deltaY, d.deltaZ, d.rotX, d.rotY, d.rotZ, d.scaleFactor};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    // The scale is a factor near 1, not ppm, and counts only for Bursa-Wolf; a Molodensky record
    // may leave it 0.
    return d.method != 2 || d.scaleFactor > 0;
}
} // namespace

DATUMHANDLE DatCreateDatum(const DATUMXFORM* transform)
{
    DATUM2WGS84 source, destination;
    if (!transform || !SideRecord(transform->sourceDatum, transform->source, &source) ||
        !SideRecord(transform->destinationDatum, transform->destination, &destination))
        return nullptr;
    if (transform->destinationDatum != 0 && !DatReversible(transform->destinationDatum))
        return nullptr;
    std::string toWgs = DatumSteps(source, true), fromWgs = DatumSteps(destination, false);
    // Empty steps are right for method 0, but for a real shift they mean that no definition could
    // be made.
    if ((source.method != 0 && toWgs.empty()) || (destination.method != 0 && fromWgs.empty()))
        return nullptr;
    std::unique_ptr<DatumSystem> h(new DatumSystem);
    h->sourceMeridian = source.pmShift;
    h->destinationMeridian = destination.pmShift;
    // With no steps on either side no operation is made, and DatConvertDatum only moves between
    // meridians: from 2.5 to 0, longitude 10 becomes 12.5.
    if (!toWgs.empty() || !fromWgs.empty()) {
        // The steps work in radians between the two unit conversions. They are appended without a
        // separator, so each text must bring its own leading space.
        std::string pipeline = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad" + toWgs + fromWgs +
                               " +step +proj=unitconvert +xy_in=rad +xy_out=deg";
        h->operation = proj_create(h->context.get(), pipeline.c_str());
        if (!h->operation)
            return nullptr;
    }
    return h.release();
}

bool DatConvertDatum(DATUMHANDLE h, DATUMPOINT* points, int count)
{
    if (!h || count < 0 || (count > 0 && !points))
        return false;
    h->lastFailed = false;
    for (int i = 0; i < count; ++i) {
        DATUMPOINT& p = points[i];
        // DBL_MAX is this function's own mark for a failed point, so a point that failed in an
        // earlier conversion stays failed. HUGE_VAL is PROJ's error coordinate.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x == DBL_MAX || p.y == DBL_MAX)
            p.x = p.y = HUGE_VAL;
        else
            p.x += h->sourceMeridian;
    }
    if (h->operation && count > 0) {
        // The stride lets PROJ step over whole DATUMPOINT records and write x and y back in place.
        const size_t stride = sizeof(DATUMPOINT);
        proj_trans_generic(h->operation, PJ_FWD, &points[0].x, stride, count, &points[0].y, stride, count,
                           nullptr, 0, 0, nullptr, 0, 0);
        // Clears the error a bad point leaves on the operation, so that it does not carry into the
        // next call.
        proj_errno_reset(h->operation);
    }
    for (int i = 0; i < count; ++i) {
        DATUMPOINT& p = points[i];
        // A failed point does not fail the call: it is marked, the others are kept, and
        // DatHadUnplottables reports it until the next conversion.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            p.x = p.y = DBL_MAX;
            h->lastFailed = true;
        } else {
            p.x -= h->destinationMeridian;
        }
    }
    return true;
}

bool DatHadUnplottables(DATUMHANDLE handle)
{
    return handle && handle->lastFailed;
}

void DatDeleteDatum(DATUMHANDLE handle)
{
    delete handle;
}

} // namespace ZVProj
