/*
 * Converts positions, lengths and areas between the page's logical units, map coordinates,
 * longitude/latitude, metres and the display units, and words them for texts and combo boxes. Page
 * and map are tied by a linear mapping of the settings' pageRef rectangle onto world; the
 * projection then leads from map coordinates to degrees or metres. Distances over the earth are
 * computed as arcs in degrees and scaled by a factor from the unit table. Most functions read the
 * current document's settings, so a document has to be current before they are called.
 */
#include "UNITS.h"
#include "core/services/AppSettings.h"
#include "CurrentDoc.h"
#include "DatumConverter.h"
#include "PlotDoc.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <algorithm>

namespace {

// One row per unit. Rows stand in display order, so a code is not an index and has to be searched
// for.
struct DistanceUnit {
    int code;
    const char* name;
    double perMetre;
    const char* suffix;
    // Units in one degree of great-circle arc; degreesPerUnit is its reciprocal, for miles 69.172
    // and 0.0144567. A changed factor needs both altered, since distances use one and
    // DistanceToDegrees the other.
    double perDegree;
    double degreesPerUnit;
};

const double kMilesPerMetre = 0.00062136363636364;
const double kMilesPerDegree = 69.172;

// Display order.
const DistanceUnit kDistanceUnits[] = {
    {1, "Miles", kMilesPerMetre, " mi", 69.172, 0.014456716584608691},
    {2, "Kilometers", 0.001, " km", 111.3228969, 0.008982877986891},
    {6, "Feet", 3.28084, " ft", 365232.613065396, 2.737981122788981e-06},
    {7, "US Feet", 3.2808333333333333, " usft", 365231.87091275, 2.7379866863777492e-06},
    {8, "Yards", 1.0936, " yd", 121742.72004983999, 8.214043513982261e-06},
    {3, "Meters", 1, " m", 111322.8969, 8.982877986891e-06},
    {9, "Nautical Miles", 0.0005399568034557, " naut", 60.10955556155246, 0.016636290031722855},
    {10, "Inches", 39.3696, " in", 4382737.92179424, 2.281678753883961e-07},
    {4, "Centimeters", 100, " cm", 11132289.690000001, 8.982877986890999e-08},
    {5, "Millimeters", 1000, " mm", 111322896.9, 8.982877986891e-09},
    {11, "Links", 4.970909090909, " link", 553376.0002265354, 1.8070895730761303e-06},
    {12, "Chains", 0.04970909090909, " chain", 5533.760002265354, 0.00018070895730761303},
    {13, "Rods", 0.1988363636364, " rod", 22135.04000906587, 4.517723932689416e-05},
    {14, "Map Units", kMilesPerMetre / kMilesPerDegree, " lat/lon", 1, 1},
};

struct AreaUnit {
    int code;
    const char* name;
    // For the map unit this is the square of the distance table's factor: 8.98288e-06 squared is
    // about 8.0692e-11.
    double perSquareMetre;
};

const AreaUnit kAreaUnits[] = {
    {1, "Square Miles", 3.86092768143e-07},
    {2, "Square Kilometers", 1e-06},
    {4, "Acres", 0.000247096},
    {5, "Hectares", 0.0001},
    {8, "Square Feet", 10.76391110562},
    {9, "Square US Feet", 10.76386736114},
    {10, "Square Yards", 1.19599},
    {3, "Square Meters", 1},
    {11, "Square Nautical Miles", 2.91553349106e-07},
    {12, "Square Inches", 1550.003},
    {6, "Square Centimeters", 10000},
    {7, "Square Millimeters", 1000000},
    {13, "Square Links", 24.70993719035},
    {14, "Square Chains", 0.002470993718999},
    {15, "Square Rods", 0.03953589950399},
    {16, "Square Map Units", 8.069209689898e-11},
};

// Indexed by the unit code minus one, so the order has to follow the COORD_UNITS codes.
const char* const kCoordinateUnitNames[] = {"Inches (on Page)", "Centimeters (on Page)", "Lat/lon", "Meters"};

const DistanceUnit* FindDistanceUnit(int code)
{
    for (const DistanceUnit& u : kDistanceUnits)
        if (u.code == code)
            return &u;
    return NULL;
}

const AreaUnit* FindAreaUnit(int code)
{
    for (const AreaUnit& u : kAreaUnits)
        if (u.code == code)
            return &u;
    return NULL;
}

// The pointer is dereferenced without a test, so callers need a current document;
// ConvertByMeasuringProjection, which can do without one, asks for it separately.
CPlotDoc& Doc()
{
    return *GetCurrentPlotDoc(FALSE);
}

const PROJPARAMS& DocProjection()
{
    return Doc().m_mapSettings.projection.m_params;
}

// A projection can be defined without having a type set. Such a map already holds degrees, which
// is why MapToLonLat asks the two questions separately.
BOOL HasProjection()
{
    return IsProjectionDefined(&DocProjection());
}

// One coordinate from one range onto another; a zero source range gives 0 and FALSE.
BOOL MapRange(double v, double from0, double from1, double to0, double to1, double* out)
{
    // The span keeps its sign, so a range may run downward: 45 from 50..40 onto 0..1000 is -5 *
    // 1000 / -10 = 500.
    double span = from1 - from0;
    if (span == 0) {
        *out = 0;
        return FALSE;
    }
    *out = (v - from0) * (to1 - to0) / span + to0;
    return TRUE;
}

// Inside the coordinate limits; NaN gives the largest.
BOOL ClampToLimits(double* v)
{
    double lo = CAppSettings::GetMinCoord();
    double hi = CAppSettings::GetMaxCoord();
    if (*v < lo) {
        *v = lo;
        return FALSE;
    }
    // Written as a negation because every comparison with NaN is false; a plain "greater than"
    // would let NaN through as inside.
    if (!(*v <= hi)) {
        *v = hi;
        return FALSE;
    }
    return TRUE;
}

BOOL MapToPage(const tagGPOINT& in, tagGPOINT* out)
{
    const MapSettings& s = Doc().m_mapSettings;
    // Gathered with &= instead of &&, so both coordinates are written and clamped even after one
    // has failed. FALSE means a world range of zero extent or a value moved to a limit.
    BOOL ok = MapRange(in.x, s.world.left, s.world.right, s.pageRef.left, s.pageRef.right, &out->x);
    ok &= MapRange(in.y, s.world.top, s.world.bottom, s.pageRef.top, s.pageRef.bottom, &out->y);
    ok &= ClampToLimits(&out->x);
    ok &= ClampToLimits(&out->y);
    return ok;
}

// Takes the settings as an argument so that loops look the document up once. Unlike MapToPage it
// does not clamp its result.
BOOL PageToMap(const MapSettings& s, const tagGPOINT& in, tagGPOINT* out)
{
    BOOL ok = MapRange(in.x, s.pageRef.left, s.pageRef.right, s.world.left, s.world.right, &out->x);
    ok &= MapRange(in.y, s.pageRef.top, s.pageRef.bottom, s.world.top, s.world.bottom, &out->y);
    return ok;
}

// The arc in degrees between two points, each given by its longitude in degrees and the sine and
// cosine of its latitude.
double ArcDegrees(double lonA, double sinLatA, double cosLatA, double lonB, double sinLatB, double cosLatB)
{
    // Spherical law of cosines. The longitudes need no wrapping: 179 and -179 differ by 358
    // degrees, whose cosine is that of 2 degrees.
    double c = cos(fabs(lonA - lonB) * RADIANS_PER_DEGREE) * cosLatB * cosLatA + sinLatB * sinLatA;
    // Rounding can carry the cosine just past 1 for nearly equal points.
    if (c > 1)
        c = 1;
    else if (c < -1)
        c = -1;
    return fabs(acos(c) * DEGREES_PER_RADIAN);
}

// acos is coarse for tiny arcs: the first double below 1 already stands for about 8.5e-7 degrees.
// Points within a millionth on both axes are therefore taken as one by the distance functions.
bool NearlyEqual(const tagGPOINT& a, const tagGPOINT& b)
{
    return fabs(a.x - b.x) < 1e-6 && fabs(a.y - b.y) < 1e-6;
}

// Throws for any other code, so the callers can treat "not inches" as centimetres.
void CheckPageUnits(int units)
{
    if (units != PAGE_UNITS_INCHES && units != PAGE_UNITS_CM)
        THROW_ERROR(-1);
}

void FormatNumber(double value, char* out, int size)
{
    FormatLabelValue(&Doc().m_defNumberFormat, &value, out, size);
}

// Rounded half away from zero, saturated to the int range.
int RoundSaturated(double v)
{
    if (v < -2147483648.0)
        return INT_MIN;
    if (v > 2147483647.0)
        return INT_MAX;
    // Adding a half and flooring would take -2.5 to -2, so negative values go the other way:
    // ceil(-3.0) gives -3.
    double r = v >= 0 ? floor(v + 0.5) : ceil(v - 0.5);
    if (r > 2147483647.0)
        return INT_MAX;
    if (r < -2147483648.0)
        return INT_MIN;
    return (int)r;
}

// fallbackIndex: the entry selected when none has the code, or -1.
void FillCombo(HWND combo, int selected, const int* codes, const char* const* names, int count,
               int fallbackIndex)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // Redrawing stays off while the entries are added and has to be switched on again on the way
    // out, or the combo would stop painting.
    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    LRESULT match = -1, fallback = -1;
    for (int i = 0; i < count; i++) {
        // The index is taken from the reply and not from i, because a sorted combo may insert the
        // text elsewhere. A negative reply is a failed insertion, and that entry is skipped.
        LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)names[i]);
        if (item < 0)
            continue;
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)item, (LPARAM)codes[i]);
        if (codes[i] == selected)
            match = item;
        if (i == fallbackIndex)
            fallback = item;
    }
    // With neither a match nor a fallback the combo is left without a selection.
    if (match < 0)
        match = fallback;
    if (match >= 0)
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)match, 0);
    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
}

} // namespace

// A failing point does not stop the loop: all n points are written, and the result tells whether
// each of them converted without being clamped by MapToPage.
BOOL MapToPagePoints(const tagGPOINT* in, POINT* out, int n)
{
    BOOL ok = TRUE;
    for (int i = 0; i < n; i++) {
        tagGPOINT p;
        ok &= MapToPage(in[i], &p);
        out[i].x = ClampToCoordLimits(p.x);
        out[i].y = ClampToCoordLimits(p.y);
    }
    return ok;
}

BOOL MapToPageGPoints(const tagGPOINT* in, tagGPOINT* out, int n)
{
    BOOL ok = TRUE;
    for (int i = 0; i < n; i++)
        ok &= MapToPage(in[i], &out[i]);
    return ok;
}

BOOL PageToMapPoints(const POINT* in, tagGPOINT* out, int n)
{
    if (n <= 0)
        return TRUE;
    const MapSettings& s = Doc().m_mapSettings;
    BOOL ok = TRUE;
    for (int i = 0; i < n; i++) {
        tagGPOINT p = {(double)in[i].x, (double)in[i].y};
        ok &= PageToMap(s, p, &out[i]);
    }
    return ok;
}

BOOL PageToMapGPoints(const tagGPOINT* in, tagGPOINT* out, int n)
{
    if (n <= 0)
        return TRUE;
    const MapSettings& s = Doc().m_mapSettings;
    BOOL ok = TRUE;
    for (int i = 0; i < n; i++) {
        // Copied before the result is written, so in and out may be the same array.
        tagGPOINT p = in[i];
        ok &= PageToMap(s, p, &out[i]);
    }
    return ok;
}

double MapLengthToPage(double length)
{
    const MapSettings& s = Doc().m_mapSettings;
    // Uses the horizontal scale only and keeps its sign: with 1000 page units across 20 map units,
    // a length of 2 gives 100.
    double page = length * ((s.pageRef.right - s.pageRef.left) / (s.world.right - s.world.left));
    ClampToLimits(&page);
    return page;
}

int PageUnitsToLogical(double v)
{
    int units = Doc().GetPageUnits();
    CheckPageUnits(units);
    // An inch is 1000 logical units and one logical unit 0.00254 cm, so 1.5 inches give 1500 and
    // 2.54 cm give 1000. LogicalToPageUnits applies the same two factors the other way.
    return RoundSaturated(units == PAGE_UNITS_INCHES ? v * 1000 : v / 0.00254);
}

double LogicalToPageUnits(int v)
{
    int units = Doc().GetPageUnits();
    CheckPageUnits(units);
    return units == PAGE_UNITS_INCHES ? v * 0.001 : v * 0.00254;
}

// Takes a length in logical units. The unit comes from the caller, but the digits follow the
// document's default number format; out must hold UNIT_TEXT_SIZE characters.
void FormatPageLength(char* out, int length, int units)
{
    CheckPageUnits(units);
    double logPerInch = CAppSettings::GetLogPerInch();
    double value = units == PAGE_UNITS_INCHES ? length / logPerInch : length * 2.54 / logPerInch;
    char number[256];
    FormatNumber(value, number, sizeof number);
    snprintf(out, UNIT_TEXT_SIZE, "%s%s", number, units == PAGE_UNITS_INCHES ? " in" : " cm");
}

double GetDlgPageLength(HWND dialog, int id)
{
    char text[40] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    // atof reads as far as the text is a number, so an empty field and one starting with letters
    // both give 0.
    double typed = text[0] ? atof(text) : 0;
    double logical = Doc().PageLengthToLogical(typed);
    ClampToLimits(&logical);
    return logical;
}

// Only the map unit prints value; the other units work their number out from position, which is in
// page coordinates. The caller has to pass both for the same place.
void FormatCoordinateText(char* out, int size, double value, tagGPOINT position, BOOL isX,
                          const LabelFormat* format)
{
    CPlotDoc& doc = Doc();
    int unit = doc.GetCoordDisplayUnits();
    const RECT& page = doc.m_rcPage;
    double logPerInch = CAppSettings::GetLogPerInch();
    double number;
    const char* printfForm;
    switch (unit) {
    case COORD_UNITS_INCHES:
    case COORD_UNITS_CM:
        // Page y grows downward, so a ruler starting at the bottom subtracts from page.bottom:
        // with 1000 units per inch, bottom 11000 and y 10000 give 1 inch, or 2.54 cm.
        if (isX)
            number = (position.x - page.left) / logPerInch;
        else if (CAppSettings::GetRulerOrgAtTopLeft())
            number = (position.y - page.top) / logPerInch;
        else
            number = (page.bottom - position.y) / logPerInch;
        if (unit == COORD_UNITS_CM)
            number *= 2.54;
        printfForm = "%.2f";
        break;
    case COORD_UNITS_MAP:
        number = value;
        printfForm = HasProjection() ? "%.3f" : "%G";
        break;
    case COORD_UNITS_METRES: {
        tagGPOINT converted;
        // Without a projection there is no way to metres, and the plain map coordinates are shown.
        if (HasProjection())
            PageToMetres(&position, &converted, 1);
        else
            PageToMapGPoints(&position, &converted, 1);
        number = isX ? converted.x : converted.y;
        printfForm = HasProjection() ? "%.3f" : "%G";
        break;
    }
    default:
        REPORT_ERROR(-1);
        return;
    }
    // A text format cannot shape a number, so it is treated like no format and the unit's own
    // printf form is used.
    if (format && format->type != LABEL_TEXT)
        FormatLabelValue(format, &number, out, size);
    else if (size > 0)
        snprintf(out, (size_t)size, printfForm, number);
}

void FormatPagePointText(char* out, int size, double value, POINT position, BOOL isX, const LabelFormat* format)
{
    tagGPOINT p = {(double)position.x, (double)position.y};
    FormatCoordinateText(out, size, value, p, isX, format);
}

// Goes the way back from a coordinate given in a display unit to the page. FALSE comes only from a
// failed projection; a point beyond the limits is clamped and still answers TRUE.
BOOL CoordinateToPagePoint(double x, double y, tagGPOINT* out, WORD unit)
{
    CPlotDoc& doc = Doc();
    const RECT& page = doc.m_rcPage;
    double logPerInch = CAppSettings::GetLogPerInch();
    switch (unit) {
    case COORD_UNITS_MAP:
    case COORD_UNITS_METRES: {
        tagGPOINT p = {x, y};
        // Only map-unit input is projected, being longitude and latitude; metre input is taken as
        // the map's own coordinates and goes straight to the page.
        if (unit == COORD_UNITS_MAP && IsProjectionTypeSet(&DocProjection())) {
            int status = doc.m_mapSettings.projection.Forward(&p, 1);
            // A status of 0 is not refused by the first test, so the DBL_MAX comparisons are what
            // stop a point without an image.
            if (status < 0 || p.x == DBL_MAX || p.y == DBL_MAX)
                return FALSE;
        }
        MapToPageGPoints(&p, out, 1);
        return TRUE;
    }
    case COORD_UNITS_INCHES:
    case COORD_UNITS_CM: {
        double scale = unit == COORD_UNITS_CM ? logPerInch / 2.54 : logPerInch;
        out->x = page.left + scale * x;
        out->y = CAppSettings::GetRulerOrgAtTopLeft() ? page.top + scale * y : page.bottom - scale * y;
        break;
    }
    // Any other code means x and y are page coordinates already, and they are only brought within
    // the limits.
    default:
        out->x = x;
        out->y = y;
        break;
    }
    ClampToLimits(&out->x);
    ClampToLimits(&out->y);
    return TRUE;
}

double ConvertFromMetres(int unit, double metres)
{
    const DistanceUnit* u = FindDistanceUnit(unit);
    // An unknown code hands the metres back unchanged; for feet, 100 metres become 328.084.
    return u ? metres * u->perMetre : metres;
}

double ConvertToMetres(int unit, double value)
{
    // A map unit counts as one degree: 69.172 / 0.000621364 is about 111322.9 metres, the reverse
    // of the table's Map Units factor.
    if (unit == DIST_MAP_UNITS)
        return value * kMilesPerDegree / kMilesPerMetre;
    const DistanceUnit* u = FindDistanceUnit(unit);
    return u ? value / u->perMetre : value;
}

double ConvertAreaFromSquareMetres(int unit, double squareMetres)
{
    const AreaUnit* u = FindAreaUnit(unit);
    return u ? squareMetres * u->perSquareMetre : squareMetres;
}

void FormatDistanceText(int unit, double value, char* out)
{
    char number[256];
    FormatNumber(value, number, sizeof number);
    // Without a projection the map's unit is unknown, so the number stands without a suffix and
    // the unit code is not even looked up.
    if (!HasProjection()) {
        snprintf(out, UNIT_TEXT_SIZE, "%s", number);
        return;
    }
    const DistanceUnit* u = FindDistanceUnit(unit);
    if (!u)
        out[0] = '\0';
    else
        snprintf(out, UNIT_TEXT_SIZE, "%s%s", number, u->suffix);
}

// Both points are in degrees, x the longitude. When the answer is FALSE, out is left untouched.
// From (0, 0) to (0, 1) is an arc of 1 degree, in miles 69.172.
BOOL GetGreatCircleDistance(tagGPOINT a, tagGPOINT b, double* out, int unit)
{
    if (!HasProjection())
        return FALSE;
    const DistanceUnit* u = FindDistanceUnit(unit);
    if (!u)
        return FALSE;
    if (NearlyEqual(a, b)) {
        *out = 0;
        return TRUE;
    }
    double latA = a.y * RADIANS_PER_DEGREE;
    double latB = b.y * RADIANS_PER_DEGREE;
    *out = ArcDegrees(a.x, sin(latA), cos(latA), b.x, sin(latB), cos(latB)) * u->perDegree;
    return TRUE;
}

double GetPolylineGreatCircleLength(const tagGPOINT* points, int n, int unit)
{
    const DistanceUnit* u = FindDistanceUnit(unit);
    // A length of 0 therefore also stands for "cannot be measured": fewer than two points, an
    // unknown unit or no projection.
    if (n < 2 || !u || !HasProjection())
        return 0;
    // As GetGreatCircleDistance side by side, each latitude's sine and cosine taken once.
    double total = 0;
    double sinA = sin(points[0].y * RADIANS_PER_DEGREE), cosA = cos(points[0].y * RADIANS_PER_DEGREE);
    for (int i = 1; i < n; i++) {
        const double latB = points[i].y * RADIANS_PER_DEGREE;
        const double sinB = sin(latB), cosB = cos(latB);
        if (!NearlyEqual(points[i - 1], points[i]))
            total += ArcDegrees(points[i - 1].x, sinA, cosA, points[i].x, sinB, cosB) * u->perDegree;
        // Carried over even when the side was skipped as too short, because the next side starts
        // at this point and needs its own latitude's values.
        sinA = sinB;
        cosA = cosB;
    }
    return total;
}

double DistanceToDegrees(double distance, int unit)
{
    const DistanceUnit* u = FindDistanceUnit(unit);
    if (!HasProjection() || !u)
        return -1.0;
    return distance * u->degreesPerUnit;
}

// Finds the longitude at latitude lat2 that lies the given distance from the point (lon, lat1).
// The result is not wrapped and can exceed 180.
BOOL GetLongitudeAtDistance(double distance, double lon, double lat1, double lat2, double* out, int unit)
{
    double d = DistanceToDegrees(distance, unit);
    if (d < 0)
        return FALSE;
    double phi1 = lat1 * RADIANS_PER_DEGREE;
    double phi2 = lat2 * RADIANS_PER_DEGREE;
    // The cosine law of ArcDegrees solved for the longitude difference. At latitude 60 on both
    // sides an arc of 1 degree gives c of about 0.99939, hence a difference of about 2 degrees.
    double c = (cos(d * RADIANS_PER_DEGREE) - sin(phi2) * sin(phi1)) / (cos(phi2) * cos(phi1));
    // Beyond rounding, no longitude lies at that distance (or a latitude is a pole).
    if (!(fabs(c) <= 1 + 1e-12))
        return FALSE;
    // The test above lets c overshoot 1 by rounding; acos would return NaN for that, so it is cut
    // back first.
    double q = acos(c > 1 ? 1 : c < -1 ? -1 : c) * DEGREES_PER_RADIAN;
    // lon - q lies west of lon and is reflected to the east.
    *out = lon + q;
    return TRUE;
}

// Measures a ground distance at one place on the page: the point is moved along its meridian by
// the distance's arc, both ends are taken to the page, and their vertical separation is the
// result. -1 means the unit is unknown or the projection failed.
double DistanceToPageLength(const tagGPOINT* position, double distance)
{
    CPlotDoc& doc = Doc();
    const PROJPARAMS& p = DocProjection();
    // Without a projection the distance is already in map units, and the plain map scale applies.
    // The sign is dropped because a reversed range would make it negative.
    if (!IsProjectionDefined(&p))
        return fabs(MapLengthToPage(distance));
    tagGPOINT m;
    PageToMapGPoints(position, &m, 1);
    double d = DistanceToDegrees(distance, doc.GetDistUnits());
    if (d < 0)
        return -1.0;
    if (p.IsLatLon()) {
        // Moves toward the equator so as not to step over a pole: from 89.5 an arc of 1 degree
        // leads to 88.5, not to 90.5.
        m.y = m.y >= 0 ? m.y - d : m.y + d;
    } else {
        CProjection& projection = doc.m_mapSettings.projection;
        int status = projection.Inverse(&m, 1);
        // Only a status of 0 is reported to the user here; a negative one just ends the
        // calculation with -1.
        if (status < 1) {
            if (status == 0)
                REPORT_ERROR(5143, "Position is", "");
            return -1.0;
        }
        m.y = m.y >= 0 ? m.y - d : m.y + d;
        status = projection.Forward(&m, 1);
        if (status < 1) {
            if (status == 0)
                REPORT_ERROR(5143, "Some vertices are", "");
            return -1.0;
        }
    }
    tagGPOINT page;
    MapToPageGPoints(&m, &page, 1);
    return fabs(position->y - page.y);
}

// Longitude/latitude to metres through the current document's measuring projection; FALSE,
// the points unchanged, when there is none or it fails.
static BOOL ConvertByMeasuringProjection(tagGPOINT* points, int n, BOOL inverse)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc || n <= 0 || !IsProjectionTypeSet(&doc->m_measuringProjection.m_params))
        return FALSE;
    // The conversion runs on a copy, because after a failure the callers go on to their
    // approximate formula and need the original points for it.
    std::vector<tagGPOINT> converted(points, points + n);
    if (ConvertPoints(&doc->m_measuringProjection, inverse, NULL, converted.data(), n) <= 0)
        return FALSE;
    std::copy(converted.begin(), converted.end(), points);
    return TRUE;
}

void LatLonToMetres(tagGPOINT* points, int n)
{
    if (ConvertByMeasuringProjection(points, n, FALSE))
        return;
    for (int i = 0; i < n; i++) {
        // Kept aside because y is overwritten before x is scaled, and the scale needs the latitude
        // in degrees. At latitude 60 a degree of longitude counts half of METRES_PER_DEGREE_LON.
        double lat = points[i].y;
        points[i].y = lat * METRES_PER_DEGREE_LAT;
        points[i].x = cos(lat * RADIANS_PER_DEGREE) * points[i].x * METRES_PER_DEGREE_LON;
    }
}

void MetresToLatLon(tagGPOINT* points, int n)
{
    if (ConvertByMeasuringProjection(points, n, TRUE))
        return;
    for (int i = 0; i < n; i++) {
        // The latitude has to be recovered first, since the length of a degree of longitude
        // depends on it.
        double lat = points[i].y * DEGREES_PER_METRE_LAT;
        points[i].y = lat;
        points[i].x = points[i].x / (cos(lat * RADIANS_PER_DEGREE) * METRES_PER_DEGREE_LON);
    }
}

void MapToMetres(tagGPOINT* points, int n, const CProjection* projection)
{
    const PROJPARAMS& p = projection->m_params;
    if (!IsProjectionDefined(&p))
        return;
    if (p.IsLatLon()) {
        LatLonToMetres(points, n);
    } else if (p.IsProjectedInMeters()) {
        for (int i = 0; i < n; i++) {
            points[i].x *= EARTH_RADIUS;
            points[i].y *= EARTH_RADIUS;
        }
    }
}

void MetresToMap(tagGPOINT* points, int n, const CProjection* projection)
{
    // Mirrors MapToMetres case by case; the two have to change together or a round trip no longer
    // returns the same point.
    const PROJPARAMS& p = projection->m_params;
    if (!IsProjectionDefined(&p))
        return;
    if (p.IsLatLon()) {
        MetresToLatLon(points, n);
    } else if (p.IsProjectedInMeters()) {
        for (int i = 0; i < n; i++) {
            points[i].x /= EARTH_RADIUS;
            points[i].y /= EARTH_RADIUS;
        }
    }
}

void PageToMetres(const tagGPOINT* page, tagGPOINT* out, int n)
{
    CPlotDoc& doc = Doc();
    // Throws instead of passing map coordinates off as metres; PageToMapOrMetres is the variant
    // for maps that may have no projection.
    if (!IsProjectionDefined(&doc.m_mapSettings.projection.m_params))
        THROW_ERROR(-1);
    PageToMapGPoints(page, out, n);
    MapToMetres(out, n, &doc.m_mapSettings.projection);
}

BOOL PageToLonLatChecked(const tagGPOINT* page, tagGPOINT* out, int n)
{
    CProjection& projection = Doc().m_mapSettings.projection;
    if (!IsProjectionDefined(&projection.m_params))
        THROW_ERROR(-1);
    // out receives the map coordinates first and is then converted in place, so after FALSE it
    // must not be read as degrees.
    PageToMapGPoints(page, out, n);
    return MapToLonLat(out, n);
}

BOOL MapToLonLat(tagGPOINT* points, int n)
{
    CProjection& projection = Doc().m_mapSettings.projection;
    // With no type set there is nothing to invert: the points stay as they are, and count as
    // degrees only if the projection is defined.
    if (!IsProjectionTypeSet(&projection.m_params))
        return IsProjectionDefined(&projection.m_params);
    // A status of 0, with some points not converted, counts as failure as well.
    return projection.Inverse(points, n) >= 1;
}

void PageToMapOrMetres(const tagGPOINT* page, tagGPOINT* out, int n)
{
    if (!HasProjection())
        PageToMapGPoints(page, out, n);
    else
        PageToMetres(page, out, n);
}

void GetDistanceUnitName(CString* out, int unit)
{
    const DistanceUnit* u = FindDistanceUnit(unit);
    if (!u)
        *out = "";
    else if (unit == DIST_MAP_UNITS && HasProjection())
        *out = "Lat/Lon";
    else
        *out = u->name;
}

void GetAreaUnitName(CString* out, int unit)
{
    const AreaUnit* u = FindAreaUnit(unit);
    if (!u)
        *out = "";
    else if (unit == AREA_MAP_UNITS && HasProjection())
        *out = "Lat/Lon";
    else
        *out = u->name;
}

void GetCoordinateUnitName(CString* out, int unit)
{
    if (unit < COORD_UNITS_INCHES || unit > COORD_UNITS_METRES) {
        *out = "";
        return;
    }
    const PROJPARAMS& p = DocProjection();
    // Without a projection neither code has a known unit, so both get the same neutral name.
    if ((unit == COORD_UNITS_MAP || unit == COORD_UNITS_METRES) && !IsProjectionDefined(&p))
        *out = "Map Units";
    else if (unit == COORD_UNITS_METRES && p.type == PROJ_TYPE_STATE_PLANE_FEET)
        *out = "US Feet";
    else
        *out = kCoordinateUnitNames[unit - 1];
}

// Works from the document passed in, not the current one, and names only the two map codes; page
// units give an empty text.
void GetMapUnitName(CString* out, CPlotDoc* doc, int unit)
{
    if (unit == COORD_UNITS_MAP)
        *out = "Lat/Lon";
    else if (unit == COORD_UNITS_METRES)
        *out = doc->m_mapSettings.projection.m_params.type == PROJ_TYPE_STATE_PLANE_FEET ? "US Feet" : "Meters";
    else
        *out = "";
}

void GetProjectionUnitText(CString* out, const PROJPARAMS* p)
{
    if (!IsProjectionDefined(p))
        *out = "map units";
    else if (p->IsLatLon())
        *out = "lat/lon";
    else if (p->IsProjectedInMeters())
        *out = "unit of 1";
    else if (p->type == PROJ_TYPE_STATE_PLANE_FEET)
        *out = "US feet";
    else
        *out = "meters";
}

void FillDistanceUnitCombo(HWND combo, int selected, BOOL bRestrict, BOOL bProjection)
{
    // Sized to the fourteen rows of kDistanceUnits; a new row needs both arrays enlarged.
    int codes[14];
    const char* names[14];
    int count = 0;
    for (const DistanceUnit& u : kDistanceUnits) {
        BOOL mapUnits = u.code == DIST_MAP_UNITS;
        // Restricted lists hold what can be measured: with a projection all units but the map
        // unit, without one the map unit alone.
        if (bRestrict && (bProjection ? mapUnits : !mapUnits))
            continue;
        codes[count] = u.code;
        names[count++] = mapUnits && bProjection ? "Lat/Lon" : u.name;
    }
    // An unknown selection falls back to the first entry listed, Miles or the lone map unit. The
    // area combo passes -1 and then stays unselected.
    FillCombo(combo, selected, codes, names, count, 0);
}

void FillAreaUnitCombo(HWND combo, int selected, BOOL bRestrict, BOOL bProjection)
{
    int codes[16];
    const char* names[16];
    int count = 0;
    for (const AreaUnit& u : kAreaUnits) {
        BOOL mapUnits = u.code == AREA_MAP_UNITS;
        if (bRestrict && (bProjection ? mapUnits : !mapUnits))
            continue;
        codes[count] = u.code;
        names[count++] = mapUnits && bProjection ? "Square Lat/Lon" : u.name;
    }
    FillCombo(combo, selected, codes, names, count, -1);
}

void FillCoordinateUnitCombo(HWND combo, int selected)
{
    int codes[4];
    CString texts[4];
    const char* names[4];
    // Metres, the last code, is offered only with a projection. If it was selected and is missing,
    // the fallback picks the map unit's entry.
    int count = HasProjection() ? 4 : 3;
    for (int i = 0; i < count; i++) {
        codes[i] = i + 1;
        GetCoordinateUnitName(&texts[i], i + 1);
        // Points into the CString's buffer, so texts has to stay alive and unchanged until
        // FillCombo has returned.
        names[i] = texts[i];
    }
    FillCombo(combo, selected, codes, names, count, COORD_UNITS_MAP - 1);
}

void FillPageLengthUnitCombo(HWND combo, int selected)
{
    static const int codes[] = {PAGE_UNITS_INCHES, PAGE_UNITS_CM};
    static const char* const names[] = {"Inches", "Centimeters"};
    FillCombo(combo, selected, codes, names, 2, -1);
}

void FillMapUnitCombo(CPlotDoc* doc, HWND combo, int selected)
{
    static const int codes[] = {COORD_UNITS_MAP, COORD_UNITS_METRES};
    CString texts[2];
    GetMapUnitName(&texts[0], doc, COORD_UNITS_MAP);
    GetMapUnitName(&texts[1], doc, COORD_UNITS_METRES);
    const char* names[] = {texts[0], texts[1]};
    FillCombo(combo, selected, codes, names, 2, -1);
}
