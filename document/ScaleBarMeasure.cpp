/*
 * Works out how many distance units one page unit stands for on the current map, and derives a
 * bar's cycle spacing, description and true-scale note. With a projection, it takes a ten-degree
 * arc at a latitude chosen by projection type and divides its great-circle length by its length on
 * the page. Without one, it divides map units by page units directly. Callers measure first, then
 * hand the scale and total to the spacing and text functions. One table of projection types drives
 * both the measuring latitude and the wording of the note.
 */
#include "ScaleBarMeasure.h"
#include "CurrentDoc.h"
#include "PlotDoc.h"
#include "UNITS.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <cfloat>
#include <cmath>

namespace {

// How a projection type takes its measuring latitude.
enum LatitudeRule {
    LAT_FROM_MAP,          // the left end of the map's middle line
    LAT_FIXED,             // the latitude of the table
    LAT_PARALLELS,         // standard parallel 1, or 2 when the first is at a pole
    LAT_ONE_PARALLEL       // standard parallel 1; at a pole the map cannot be measured
};

// latitude counts only under LAT_FIXED; rows with another rule leave it at 0.
struct TypeRule {
    int type;
    LatitudeRule rule;
    double latitude;
    const char* note;   // a fixed note, else NULL
};

// A type without a row, such as 4, is measured like LAT_FROM_MAP and gets the general one-parallel
// note.
const TypeRule kTypeRules[] = {
    {1, LAT_FIXED, 0.0, NULL},
    {2, LAT_PARALLELS, 0.0, NULL},
    {3, LAT_FIXED, 0.0, NULL},
    {5, LAT_PARALLELS, 0.0, NULL},
    {6, LAT_FROM_MAP, 0.0, "Scale increases away from the center of the projection"},
    {7, LAT_FROM_MAP, 0.0, "Scale is true on all circles centered at the pole of the projection"},
    {8, LAT_FIXED, 44.73, NULL},
    {11, LAT_FROM_MAP, 0.0, "Scale true along central meridian, and along each parallel"},
    {12, LAT_FROM_MAP, 0.0, "Scale true along chosen central line"},
    {13, LAT_ONE_PARALLEL, 0.0, NULL},
    {14, LAT_FIXED, 38.0, NULL},
    {15, LAT_FIXED, 0.0, NULL},
    {16, LAT_FROM_MAP, 0.0, "Scale true along central meridian, and along lines perpendicular to central meridian"},
    {19, LAT_FROM_MAP, 0.0, "Scale is true on all parallels"},
    {20, LAT_ONE_PARALLEL, 0.0, NULL},
    {21, LAT_ONE_PARALLEL, 0.0, NULL},
    {22, LAT_FIXED, 38.0, NULL},
    {23, LAT_FIXED, 40.5, NULL},
    {24, LAT_FIXED, 49.266667, NULL},
    {25, LAT_FROM_MAP, 0.0, "Scale true along chosen central line"},
};

const TypeRule* FindTypeRule(int type)
{
    for (const TypeRule& r : kTypeRules)
        if (r.type == type)
            return &r;
    return NULL;
}

BOOL AtPole(double latitude)
{
    // A NaN passes as not at a pole; MeasureScaleBarScale rejects it afterwards with isfinite.
    return latitude <= -90.0 || latitude >= 90.0;
}

// The measuring latitude of the projection; FALSE when it has none (a single parallel at a pole).
BOOL MeasuringLatitude(const PROJPARAMS& p, double mapLatitude, double* out)
{
    const TypeRule* rule = FindTypeRule(p.type);
    switch (rule ? rule->rule : LAT_FROM_MAP) {
    case LAT_FIXED:
        *out = rule->latitude;
        return TRUE;
    // Parallels of 90 and 30 give 30. The second parallel is not tested here, so the caller still
    // checks the range of the result.
    case LAT_PARALLELS:
        *out = AtPole(p.stdParallel1) ? p.stdParallel2 : p.stdParallel1;
        return TRUE;
    case LAT_ONE_PARALLEL:
        *out = p.stdParallel1;
        return !AtPole(p.stdParallel1);
    default:
        *out = mapLatitude;
        return TRUE;
    }
}

// One coordinate from one range onto another; a zero source range gives 0 and FALSE.
BOOL MapAxis(double v, double fromLow, double fromHigh, double toLow, double toHigh, double* out)
{
    // The target range may run backwards: 2 from 0..10 onto 500..100 gives 500 + 2 * -400 / 10 =
    // 420.
    const double range = fromHigh - fromLow;
    if (range == 0) {
        *out = 0;
        return FALSE;
    }
    *out = toLow + (v - fromLow) * (toHigh - toLow) / range;
    return TRUE;
}

BOOL IsPositive(double v)
{
    // Infinity and NaN fail as well as 0 and negative values, so a division by 0 further up ends
    // here as a plain failure.
    return std::isfinite(v) && v > 0;
}

CString FormatLatitude(const LabelFormat& format, double value)
{
    char text[81];
    FormatLabelValue(&format, &value, text, sizeof text);
    return text;
}

} // namespace

BOOL ScaleBarMapToPage(const tagGPOINT* in, tagGPOINT* out, int n)
{
    const MapSettings& s = GetCurrentPlotDoc()->m_mapSettings;
    BOOL ok = TRUE;
    for (int i = 0; i < n; ++i) {
        // The copy lets in and out be the same array: x is written before y is read.
        const tagGPOINT p = in[i];
        // &= does not short-circuit, so y is still converted when the x range is 0.
        ok &= MapAxis(p.x, s.world.left, s.world.right, s.pageRef.left, s.pageRef.right, &out[i].x);
        ok &= MapAxis(p.y, s.world.top, s.world.bottom, s.pageRef.top, s.pageRef.bottom, &out[i].y);
    }
    return ok;
}

BOOL MeasureScaleBarScale(int* unit, double* trueScaleLatitude, double* scale, double* total)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    doc->ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE);
    const RECT& e = doc->m_mapSettings.extent;
    double L = e.left, T = e.top, R = e.right, B = e.bottom;
    // An empty extent is replaced by a square of 2000 units around the page origin, so the
    // measurement still has a line to work on.
    if (!(L < R) || !(T < B)) {
        L = T = -1000;
        R = B = 1000;
    }
    const tagGPOINT page[2] = {{L, (T + B) / 2}, {R, (T + B) / 2}};
    tagGPOINT q[2];
    // q holds the two ends of the middle line in map coordinates; with a projection, Inverse turns
    // them into degrees in place.
    PageToMapGPoints(page, q, 2);
    CProjection& projection = doc->m_mapSettings.projection;
    const PROJPARAMS& p = projection.m_params;
    if (p.type == PROJ_TYPE_NONE) {
        const double across = std::fabs(q[1].x - q[0].x);
        // 20 map units across 4000 page units give a scale of 0.005.
        const double s = across / std::fabs(R - L);
        if (!IsPositive(s))
            return FALSE;
        *unit = DIST_MAP_UNITS;
        *total = across;
        *trueScaleLatitude = q[0].y;
        *scale = s;
        return TRUE;
    }
    // Map units mean nothing once there is a projection, so a bar that used them switches to
    // miles.
    const int measuredUnit = *unit == DIST_MAP_UNITS ? DIST_MILES : *unit;
    const BOOL real = IsProjectionTypeSet(&p);
    double span = std::fabs(q[1].x - q[0].x);
    if (real) {
        const int inverse = projection.Inverse(q, 2);
        if (inverse < 0)
            return FALSE;
        // The span is in degrees from here on; when Inverse returns 0, a width of 100 degrees is
        // assumed.
        span = inverse == 0 ? 100.0 : std::fabs(q[1].x - q[0].x);
    }
    double latitude;
    if (!MeasuringLatitude(p, q[0].y, &latitude) || !std::isfinite(latitude) || std::fabs(latitude) > 90)
        return FALSE;
    // q is reused for the ten-degree arc, centred on the central meridian. The map's own latitude
    // must be taken from it before this point.
    q[0] = {p.centralMeridian - 5, latitude};
    q[1] = {p.centralMeridian + 5, latitude};
    double dist = 0;
    if (!GetGreatCircleDistance(q[0], q[1], &dist, measuredUnit))
        return FALSE;
    double pageLength = 1;
    // Without a real projection type the map coordinates are used as degrees already, so the ends
    // go to the page unprojected.
    if (!real || projection.Forward(q, 2) > 0) {
        tagGPOINT onPage[2];
        ScaleBarMapToPage(q, onPage, 2);
        // Both axes count, since the projected arc need not lie level on the page.
        pageLength = std::fabs(std::hypot(onPage[1].x - onPage[0].x, onPage[1].y - onPage[0].y));
    }
    if (!IsPositive(pageLength))
        return FALSE;
    // 600 miles over 3000 page units give 0.2 miles per unit. The arc spans ten degrees, so dist /
    // 10 is the length of one degree, and a map 30 degrees wide has a total of 1800 miles. The
    // outputs are written only after the last check.
    const double s = dist / pageLength;
    if (!IsPositive(s))
        return FALSE;
    *unit = measuredUnit;
    *trueScaleLatitude = latitude;
    *scale = s;
    *total = dist / 10 * span;
    return TRUE;
}

BOOL ComputeScaleBarScale(int* unit, double* trueScaleLatitude, double* scale, double* total)
{
    if (!MeasureScaleBarScale(unit, trueScaleLatitude, scale, total))
        THROW_ERROR(5000);
    return TRUE;
}

double ChooseCycleSpacing(double total, int parts, double scale)
{
    // Written as !(total > 0) so that a NaN fails too.
    if (!(total > 0) || parts < 1 || !IsPositive(scale) || !std::isfinite(total))
        THROW_ERROR(5000);
    static const double kSteps[3] = {1, 2, 5};
    const double d = total / parts;
    // The search starts at the power of ten at or below d: 125 gives exponent 2, so 100 is tried
    // first.
    int exponent = (int)std::floor(std::log10(d));
    for (;;) {
        const double base = std::pow(10.0, exponent);
        for (double step : kSteps) {
            const double candidate = base * step;
            // With d = 125 and a scale of 0.2, 100 is too small and 200 is 1000 units long, so 200
            // is returned. With a scale of 1, 200 would be only 200 units long, and 500 is chosen.
            if (!(candidate < d) && !(candidate / scale < 400))
                return candidate;
        }
        ++exponent;
        // Past the largest double nothing is long enough.
        if (exponent > DBL_MAX_10_EXP)
            THROW_ERROR(5000);
    }
}

CString ScaleBarDescription(int pageUnits, double scale, const CString& unitName)
{
    // At 1000 units per inch a scale of 0.0025 gives 2.50 per inch; the centimetre form divides
    // that by 2.54.
    const double perInch = CAppSettings::GetLogPerInch() * scale;
    CString text;
    if (pageUnits == 1)
        text.Format("%s %.2f %s", "1 inch on map =", perInch, (LPCSTR)unitName);
    else
        text.Format("%s %.2f %s", "1 centimeter on map =", perInch / 2.54, (LPCSTR)unitName);
    text.MakeLower();
    return text;
}

CString ScaleBarWholeDescription(int pageUnits, double scale, const CString& unitName)
{
    const double perInch = CAppSettings::GetLogPerInch() * scale;
    CString text;
    if (pageUnits == 1)
        text.Format("1 Inch on map = %d %s", DoubleToIntSaturated(perInch), (LPCSTR)unitName);
    else
        text.Format("1 Centimeter on map = %d %s", DoubleToIntSaturated(perInch / 2.54), (LPCSTR)unitName);
    // Lowering the case also turns "1 Inch" into the wording IsAutomaticScaleBarDescription looks
    // for.
    text.MakeLower();
    return text;
}

BOOL IsAutomaticScaleBarDescription(const CString& text)
{
    // The words count wherever they stand in the text, and UpdateFromMapScale replaces a
    // description that has them.
    return text.Find("1 inch on map =") >= 0 || text.Find("1 centimeter on map =") >= 0;
}

CString ScaleBarTrueScaleNote(const LabelFormat& format, double trueScaleLatitude)
{
    const PROJPARAMS& p = GetCurrentPlotDoc()->m_mapSettings.projection.m_params;
    CString note;
    if (p.type == PROJ_TYPE_NONE) {
        // Here the value is a map y coordinate and not a latitude, so it gets no degree sign and
        // no label format.
        note.Format("Parallel True to Scale: %.2f", trueScaleLatitude);
        return note;
    }
    const TypeRule* rule = FindTypeRule(p.type);
    if (rule && rule->note)
        return rule->note;
    if (rule && rule->rule == LAT_PARALLELS) {
        // Both parallels are named although the scale is measured along one. The temporary strings
        // live until Format returns, which keeps the LPCSTR arguments valid.
        note.Format("Parallels True to Scale: %s\xB0 and %s\xB0", (LPCSTR)FormatLatitude(format, p.stdParallel1),
                    (LPCSTR)FormatLatitude(format, p.stdParallel2));
    } else if (rule && rule->rule == LAT_FIXED && rule->latitude != 0) {
        // A fixed latitude holds on both sides of the equator: 38 is shown as -38 and 38. A fixed
        // latitude of 0 falls to the single form below.
        const CString latitude = FormatLatitude(format, rule->latitude);
        note.Format("Parallels True to Scale: -%s\xB0 and %s\xB0", (LPCSTR)latitude, (LPCSTR)latitude);
    } else {
        note.Format("Parallel True to Scale: %s\xB0", (LPCSTR)FormatLatitude(format, trueScaleLatitude));
    }
    return note;
}
