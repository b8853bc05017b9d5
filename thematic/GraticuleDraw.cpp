// Graticule lines: straight on maps without a projection; otherwise sampled along the other axis
// through the projection, with one break where the projection has a seam, the sampling density
// taken from a 10-pixel probe at the view's centre.
#include "GraticuleLines.h"
#include "ThemeDraw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "core/geom/GeomRect.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "view/CurrentDocGuard.h"
#include "view/GdcVariants.h"
#include "view/PlotView.h"

namespace {

// Used as the lower bound for a usable sampling step, so that FitStep doesn't divide a span by
// zero or by almost nothing.
const double kNoWidth = 2.220446049250313e-16;
// Half the gap in degrees left at a seam: the line stops this far before the break value and
// resumes this far after it.
const double kBreakGap = 0.0001;
const double kEndTolerance = 0.001;
const int kMinIntervals = 50;
const int kMaxIntervals = 300;
const double kAzimuthalMaxStep = 2.0;

enum {
    PROJ_MERCATOR = 1,
    PROJ_LAMBERT_CONFORMAL = 5,
    PROJ_POLAR_STEREOGRAPHIC = 6,
    PROJ_ORTHOGRAPHIC = 7,
    PROJ_VAN_DER_GRINTEN = 15,
    PROJ_LAMBERT_AZIMUTHAL = 20,
    PROJ_BONNE = 21
};

CPlotView* CurrentMapView()
{
    CView* view = GetCurrentPlotView(TRUE);
    return view && IsPlotView(view) ? static_cast<CPlotView*>(view) : NULL;
}

// Polled between the two axes, so that a view about to start its painting again doesn't spend time
// on the second set of lines. Without a map view the answer is FALSE.
BOOL ViewPaintInterrupted()
{
    CPlotView* view = CurrentMapView();
    return view && view->m_bRestart;
}

int ProjectionType(const GraticuleDrawing& d)
{
    return d.doc->m_mapSettings.projection.m_params.type;
}

// Lines at start, start + increment, ... while the test holds; an increment that does not advance
// (only a damaged record has one) gives the start line alone.
template <typename Draw>
BOOL RunLines(double start, double end, double increment, BOOL inclusive, Draw draw, int* index, double* last)
{
    double v = start;
    while (inclusive ? v <= end : v < end) {
        if (!draw(v, (*index)++))
            return FALSE;
        *last = v;
        const double next = v + increment;
        if (!(next > v))
            break;
        v = next;
    }
    return TRUE;
}

// Points of one projected line into d.buffer; a point that does not project is dropped.
struct LineSampler {
    GraticuleDrawing& d;
    BOOL meridian;
    double fixed;
    int k = 0;
    int b = 0;
    void Add(double v)
    {
        if (k >= d.capacity)
            return;
        const tagGPOINT lonLat = meridian ? tagGPOINT{fixed, v} : tagGPOINT{v, fixed};
        // The slot is written even when the projection fails, but k then stays, so the next point
        // overwrites it.
        if (ProjectToPage(d.projection, lonLat, &d.buffer[k]))
            ++k;
    }
    // Samples from start in steps while below end - 0.001, then end, broken once at s.
    void Run(double start, double end, double step, double s)
    {
        const double limit = end - kEndTolerance;
        double v = start;
        while (v < limit) {
            // The first sample at or past the seam closes the first part just before it and opens
            // the second just after it. From -180 in steps of 7 with s = -150, the samples -180 to
            // -152 fill slots 0 to 4, -150.0001 goes into slot 5, b becomes 6, and then -149.9999
            // and -145 follow.
            if (v >= s) {
                Add(s - kBreakGap);
                b = k;
                if (v > s + kBreakGap)
                    Add(s + kBreakGap);
                else
                    v = s + kBreakGap;
                // With s out of reach the line can't be broken a second time, and the two tests on
                // the end value below fail as well.
                s = DBL_MAX;
            }
            Add(v);
            if (!(v + step > v))
                break;
            v += step;
        }
        // A line ending exactly on the seam stops just short of it, since the point on the seam
        // could project to the opposite side of the map.
        if (end == s) {
            Add(s - kBreakGap);
            return;
        }
        // The seam lies between the last regular sample and the end, so the loop has not met it
        // and the break is made here.
        if (end > s) {
            Add(s - kBreakGap);
            b = k;
            if (end > s + kBreakGap)
                Add(s + kBreakGap);
            else
                end = s + kBreakGap;
        }
        Add(end);
    }
};

// The break value of a line running from start: one lying at or below the start would add
// points outside the line's range, so the line is then not broken.
double BreakOrNone(double s, double start)
{
    return s > start ? s : DBL_MAX;
}

// Strokes the sampled line unless measuring; its bounds go into the extent either way.
void StrokeSampled(GraticuleDrawing& d, const LineSampler& line, const LINEBUNDLE& bundle)
{
    GRECT bounds;
    bounds.SetEmpty();
    for (int i = 0; i < line.k; ++i)
        bounds.Include(d.buffer[i]);
    // Rounded outwards, so that the whole-number rectangle covers all the sampled points.
    const RECT r = {(LONG)std::floor(bounds.left), (LONG)std::floor(bounds.top), (LONG)std::ceil(bounds.right),
                    (LONG)std::ceil(bounds.bottom)};
    IncludeRect(&d.doc->m_mapSettings.graticule.extent, &r);
    if (d.measureOnly || !RectsOverlap(&r, d.update))
        return;
    static_cast<zvc::ZvcDC*>(d.gdc)->SetLineBundle(bundle, d.doc->GetLineStyleTable());
    // The parts are stroked separately so that no segment joins the two sides of the seam. A part
    // with fewer than two points is skipped, and with b = 0 the second call draws the whole line.
    if (line.b > 1)
        d.gdc->Polyline(d.buffer, line.b);
    if (line.k - line.b > 1)
        d.gdc->Polyline(d.buffer + line.b, line.k - line.b);
}

BOOL LabelledIndex(const GraticuleAxis& axis, int index)
{
    return (axis.labelFlags & 0x03) && index % axis.labelFrequency == 0;
}

// Whole sample intervals of a span, within the coordinate limits.
int Intervals(double span, double step)
{
    return ClampToCoordLimits(span / step);
}

// Keeps a line between 50 and 300 intervals. For a span of 180, a step of 0.1 would give 1800
// intervals and becomes 0.6, while a step of 10 would give 18 and becomes 3.6. A span of 0 leaves
// the step as it is.
void FitStep(double span, double* step)
{
    if (span == 0)
        return;
    if (*step <= kNoWidth || span / *step > kMaxIntervals)
        *step = span / kMaxIntervals;
    else if (span / *step < kMinIntervals)
        *step = span / kMinIntervals;
}

// The steps in degrees of 10 device pixels at the centre of the current view.
void ProbeSteps(GraticuleDrawing& d, double spanX, double spanY)
{
    RECT client = {0, 0, 0, 0};
    if (CPlotView* view = CurrentMapView())
        view->GetClientRect(&client);
    const tagGPOINT c = {(double)MidpointInt(client.left, client.right), (double)MidpointInt(client.top, client.bottom)};
    const tagGPOINT q = {c.x + 10, c.y + 10};
    tagGPOINT probe[2];
    if (!d.gdc->DevToLog(c, probe[0]) || !d.gdc->DevToLog(q, probe[1])) {
        d.stepX = spanX;
        d.stepY = spanY;
        return;
    }
    PageToMapGPoints(probe, probe, 2);
    if (d.projection->Inverse(probe, 2) != 1) {
        d.stepX = spanX;
        d.stepY = spanY;
        return;
    }
    d.stepX = std::fabs(probe[1].x - probe[0].x);
    d.stepY = std::fabs(probe[1].y - probe[0].y);
}

BOOL DrawStraight(GraticuleDrawing& d)
{
    GraticuleParams& p = d.params;
    for (const BOOL meridians : {TRUE, FALSE}) {
        if (!(p.flags & (meridians ? GRAT_LON_LINES : GRAT_LAT_LINES)) || (!meridians && ViewPaintInterrupted()))
            continue;
        const GraticuleAxis& axis = meridians ? p.lon : p.lat;
        int index = 0;
        double last = -DBL_MAX;
        BOOL any = FALSE;
        auto draw = [&](double v, int i) {
            any = TRUE;
            return DrawStraightLine(d, meridians, v, i);
        };
        RunLines(axis.start, axis.end, axis.increment, TRUE, draw, &index, &last);
        // Closes the range when the increment doesn't land on its end: 0 to 100 by 30 gives 0, 30,
        // 60 and 90, then 100 with index 4. An empty range has drawn nothing and gets no closing
        // line.
        if (any && last < axis.end)
            DrawStraightLine(d, meridians, axis.end, index);
        if (ThemeDrawingStopped(d.gdc))
            return FALSE;
    }
    return TRUE;
}

BOOL DrawProjected(GraticuleDrawing& d)
{
    GraticuleParams& p = d.params;
    double spanX = p.lon.end - p.lon.start, spanY = p.lat.end - p.lat.start;
    ProbeSteps(d, spanX, spanY);
    spanX = std::fabs(spanX);
    spanY = std::fabs(spanY);
    // The probe's fallback copies the signed spans, so the steps need their sign removed as much
    // as the spans do.
    d.stepX = std::fabs(d.stepX);
    d.stepY = std::fabs(d.stepY);
    FitStep(spanX, &d.stepX);
    FitStep(spanY, &d.stepY);
    if (ProjectionType(d) == PROJ_LAMBERT_AZIMUTHAL) {
        d.stepX = std::min(d.stepX, kAzimuthalMaxStep);
        d.stepY = std::min(d.stepY, kAzimuthalMaxStep);
    }
    // A zero step can remain when a span is zero. Nothing is drawn then, and the drawing still
    // counts as complete.
    if (d.stepX == 0 || d.stepY == 0)
        return TRUE;
    // Meridians are sampled along latitude and parallels along longitude, hence the crossed spans.
    // The extra room is for the end point and the points on both sides of a break; one buffer,
    // sized for the longer kind of line, serves them all.
    int n = (p.flags & GRAT_LON_LINES) ? Intervals(spanY, d.stepY) + 3 : 0;
    if (p.flags & GRAT_LAT_LINES)
        n = std::max(n, Intervals(spanX, d.stepX) + 3);
    n += 2;
    std::vector<tagGPOINT> buffer;
    try {
        buffer.resize((size_t)n);
    } catch (const std::bad_alloc&) {
        ReportError(5001);
        return FALSE;
    }
    // The drawing only borrows this memory: each line overwrites the points of the one before, so
    // its labels must be made before the next line is sampled, and the pointer is of no use after
    // this function returns.
    d.buffer = buffer.data();
    d.capacity = n;
    if (p.flags & GRAT_LON_LINES) {
        // The page positions of both ends of the first meridian let the label code notice a line
        // at 180 that falls on the one at -180.
        d.cornerA = d.cornerB = tagGPOINT{DBL_MAX, DBL_MAX};
        ProjectToPage(d.projection, tagGPOINT{p.lon.start, p.lat.start}, &d.cornerA);
        ProjectToPage(d.projection, tagGPOINT{p.lon.start, p.lat.end}, &d.cornerB);
        int index = 0;
        double last;
        auto draw = [&](double v, int i) { return DrawProjectedMeridian(d, v, i); };
        // The run stops short of the end and the end line is drawn separately, so the range is
        // closed whether or not the increment hits it, without drawing that line twice.
        if (!RunLines(p.lon.start, p.lon.end, p.lon.increment, FALSE, draw, &index, &last) ||
            !DrawProjectedMeridian(d, p.lon.end, index))
            return FALSE;
    }
    if ((p.flags & GRAT_LAT_LINES) && !ViewPaintInterrupted()) {
        int index = 0;
        double last;
        auto draw = [&](double v, int i) { return DrawProjectedParallel(d, v, i); };
        if (!RunLines(p.lat.start, p.lat.end, p.lat.increment, FALSE, draw, &index, &last) ||
            !DrawProjectedParallel(d, p.lat.end, index))
            return FALSE;
    }
    return TRUE;
}

} // namespace

// Brings both latitudes within the limits of the current document's projection. A range of -90 to
// 90 becomes -89.9999 to 89.9999 for Mercator, whose poles lie at infinity, and -85 to 89 for the
// Lambert conformal type. Other types keep their values.
void ClampGraticuleLatitudes(GraticuleParams* params)
{
    const int type = GetCurrentPlotDoc()->m_mapSettings.projection.m_params.type;
    double low, high;
    if (type == PROJ_MERCATOR || type == PROJ_POLAR_STEREOGRAPHIC) {
        low = -89.9999;
        high = 89.9999;
    } else if (type == PROJ_LAMBERT_CONFORMAL) {
        low = -85;
        high = 89;
    } else {
        return;
    }
    for (double* v : {&params->lat.start, &params->lat.end})
        *v = std::min(std::max(*v, low), high);
}

// Forward works in place, so after a failure out holds no page position; callers must test the
// result before using it.
BOOL ProjectToPage(CProjection* projection, tagGPOINT lonLat, tagGPOINT* out)
{
    *out = lonLat;
    if (projection->Forward(out, 1) != 1)
        return FALSE;
    MapToPageGPoints(out, out, 1);
    return TRUE;
}

BOOL PageToLonLat(CProjection* projection, tagGPOINT* point)
{
    PageToMapGPoints(point, point, 1);
    return projection->Inverse(point, 1) == 1;
}

BOOL DrawStraightLine(GraticuleDrawing& d, BOOL meridian, double value, int index)
{
    const GraticuleParams& p = d.params;
    const GraticuleAxis& axis = meridian ? p.lon : p.lat;
    const tagGPOINT ends[2] = {meridian ? tagGPOINT{value, p.lat.start} : tagGPOINT{p.lon.start, value},
                               meridian ? tagGPOINT{value, p.lat.end} : tagGPOINT{p.lon.end, value}};
    POINT line[2];
    MapToPagePoints(ends, line, 2);
    RECT r = {std::min(line[0].x, line[1].x), std::min(line[0].y, line[1].y), std::max(line[0].x, line[1].x),
              std::max(line[0].y, line[1].y)};
    // The extent grows before the overlap test, so that lines outside the update rectangle are
    // counted too.
    IncludeRect(&d.doc->m_mapSettings.graticule.extent, &r);
    if (!d.measureOnly && RectsOverlap(&r, d.update)) {
        static_cast<zvc::ZvcDC*>(d.gdc)->SetLineBundle(axis.line, d.doc->GetLineStyleTable());
        d.gdc->PolylineLog(line, 2);
    }
    // Labels are handled even when the line itself isn't stroked, because they can lie outside its
    // rectangle and must be counted when measuring.
    if (LabelledIndex(axis, index))
        LabelStraightLine(d, meridian, value, line[0], line[1]);
    return TRUE;
}

BOOL DrawProjectedMeridian(GraticuleDrawing& d, double lon, int index)
{
    const GraticuleParams& p = d.params;
    // A break value just past the end means an unbroken line. Only the Lambert azimuthal type
    // breaks its meridians, at the negative of stdParallel1: 40 gives a break at latitude -40,
    // provided the line starts below that.
    double s = p.lat.end + kEndTolerance;
    if (ProjectionType(d) == PROJ_LAMBERT_AZIMUTHAL)
        s = BreakOrNone(-d.doc->m_mapSettings.projection.m_params.stdParallel1, p.lat.start);
    LineSampler line{d, TRUE, lon};
    line.Run(p.lat.start, p.lat.end, d.stepY, s);
    // Stroking and labelling both need a segment, that is two projected points. A line without one
    // is passed over, and the run goes on with the next.
    if (line.k < 2)
        return TRUE;
    StrokeSampled(d, line, p.lon.line);
    if (LabelledIndex(p.lon, index))
        LabelProjectedMeridian(d, lon, line.k);
    return !ThemeDrawingStopped(d.gdc);
}

BOOL DrawProjectedParallel(GraticuleDrawing& d, double lat, int index)
{
    const GraticuleParams& p = d.params;
    double s = p.lon.end + kEndTolerance;
    switch (ProjectionType(d)) {
    case PROJ_POLAR_STEREOGRAPHIC:
    case PROJ_ORTHOGRAPHIC:
    case PROJ_VAN_DER_GRINTEN:
    case PROJ_LAMBERT_AZIMUTHAL:
    case PROJ_BONNE: {
        // These projections are cut along the meridian opposite the central one, brought back into
        // -180 to 180. A central meridian of 30 gives 210 and so -150; one of 0 gives 180, where a
        // line ending at 180 stops at 179.9999.
        double antimeridian = d.doc->m_mapSettings.projection.m_params.centralMeridian + 180;
        if (antimeridian > 180)
            antimeridian -= 360;
        else if (antimeridian < -180)
            antimeridian += 360;
        s = BreakOrNone(antimeridian, p.lon.start);
        break;
    }
    default:
        break;
    }
    LineSampler line{d, FALSE, lat};
    line.Run(p.lon.start, p.lon.end, d.stepX, s);
    if (line.k < 2)
        return TRUE;
    StrokeSampled(d, line, p.lat.line);
    if (LabelledIndex(p.lat, index))
        LabelProjectedParallel(d, lat, line.k);
    return !ThemeDrawingStopped(d.gdc);
}

BOOL DrawGraticule(CGDC* gdc, const RECT* update, BOOL measureOnly)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    CPlotDocPin pin(doc);
    GraticuleParams& record = doc->m_mapSettings.graticule;
    if (!(record.flags & (GRAT_LON_LINES | GRAT_LAT_LINES)))
        return TRUE;
    // The automatic range is renewed in the document's own record, and before that record is
    // copied below, so this drawing already uses it. Measuring takes the range as it stands.
    if (!measureOnly && (record.flags & GRAT_AUTO_RANGE)) {
        CWaitCursor wait;
        doc->ComputeExtent(FALSE, FALSE, FALSE, TRUE, TRUE, FALSE, FALSE);
        ComputeAutoGraticule(&record);
    }
    // A drawing that is stopped keeps the extent of the last complete one.
    const RECT previous = record.extent;
    ResetBoundsRect(&record.extent);
    GraticuleDrawing d = {};
    d.gdc = gdc;
    d.doc = doc;
    // The clamped latitudes and the corrected frequencies below stay in this copy and don't reach
    // the document; only the extent is written to the record.
    d.params = record;
    d.update = update;
    d.measureOnly = measureOnly;
    ClampGraticuleLatitudes(&d.params);
    for (GraticuleAxis* axis : {&d.params.lon, &d.params.lat})
        if (axis->labelFrequency <= 0)
            axis->labelFrequency = 1;
    // Label offsets are thousandths of an inch and font heights are points, 72 to the inch. An
    // offset of 100 becomes L / 10 and a height of 9 becomes L / 8.
    const double L = CAppSettings::GetLogPerInch();
    d.lonLabelOffset = L * d.params.lon.labelOffset / 1000;
    d.latLabelOffset = L * d.params.lat.labelOffset / 1000;
    d.lonFontHeight = L * d.params.lon.font.height / 72;
    d.latFontHeight = L * d.params.lat.font.height / 72;
    BOOL done;
    if (IsProjectionTypeSet(&doc->m_mapSettings.projection.m_params)) {
        d.projection = &doc->m_mapSettings.projection;
        done = DrawProjected(d);
    } else {
        done = DrawStraight(d);
    }
    if (!done)
        record.extent = previous;
    return done;
}

// Leaves the result in the graticule record's extent. DrawGraticule works on the current document,
// so doc has to be that one.
void MeasureGraticule(CPlotDoc* doc)
{
    CPlotDocPin pin(doc);
    CPlotView* view = CurrentMapView();
    CScreenGDC gdc(view && view->GetDocument() == doc ? view->m_hWnd : NULL);
    if (view && view->GetDocument() == doc)
        view->PrepareGDC(&gdc);
    const int lo = CAppSettings::GetMinCoord(), hi = CAppSettings::GetMaxCoord();
    // The whole coordinate range serves as the update rectangle, so no part of the map is left
    // out; the measuring flag is what keeps anything from being drawn.
    const RECT everything = {lo, lo, hi, hi};
    DrawGraticule(&gdc, &everything, TRUE);
}
