// Graticule labels: the coordinate of a line written beyond its start (right-aligned) and beyond
// its end (left-aligned), turned to run along the line next to it, optionally on a box.
#include "GraticuleLines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/mapobj.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "libs/RuZodOdi3/ZvcDC.h"

namespace {

const int kTextSize = 80;
const double kEndTolerance = 0.001;
// If at least one of these attribute bits is set, the label gets a filled box behind it.
const WORD kBoxBits = 0xF000;

// The values are the bits of an axis's labelFlags, so they can be tested against it directly.
enum LabelEnd { LABEL_START = 0x01, LABEL_END = 0x02 };

// Kept for the whole run: the direction of the last label, and the last offset in degrees of a
// projected latitude line.
tagGPOINT s_lastDirection = {-1, 0};
double s_lastOffsetDegrees = 0;

// DBL_MAX in either coordinate marks a point that has no position.
BOOL IsSet(const tagGPOINT& p)
{
    return p.x != DBL_MAX && p.y != DBL_MAX;
}

// The axis font with the alignment of a start or end label, set on the context.
FONTBUNDLE SelectLabelFont(GraticuleDrawing& d, BOOL isLon, LabelEnd end)
{
    FONTBUNDLE font = isLon ? d.params.lon.font : d.params.lat.font;
    // The two low bits hold the alignment and the others, box bits included, are kept: 0xF001
    // becomes 0xF002 for a start label and 0xF000 for an end label.
    font.attrib = (uint16_t)((font.attrib & ~0x03) | (end == LABEL_START ? 2 : 0));
    static_cast<zvc::ZvcDC*>(d.gdc)->SetFontAttributes(font, d.doc->GetFontTable(),
                                                       isLon ? d.lonFontHeight : d.latFontHeight, font.attrib);
    return font;
}

void Label(GraticuleDrawing& d, BOOL isLon, LabelEnd end, const tagGPOINT& a, const tagGPOINT& b,
           const tagGPOINT& anchor, const char* text)
{
    // The font must be on the context first, because the text is measured with whatever font is
    // selected there.
    const FONTBUNDLE font = SelectLabelFont(d, isLon, end);
    DrawLabelAlongLine(d.gdc, &a, &b, &anchor, text, &font, d.update, d.measureOnly);
}

// The segment of the line's points next to sample j (a negative offset's anchor inside).
void SegmentAt(const tagGPOINT* buffer, int k, int j, LabelEnd end, tagGPOINT* a, tagGPOINT* b)
{
    if (j >= 0 && j < k - 1) {
        *a = buffer[j];
        *b = buffer[j + 1];
    } else if (j > 0 && j < k) {
        *a = buffer[j - 1];
        *b = buffer[j];
    } else if (end == LABEL_START) {
        *a = buffer[k - 2];
        *b = buffer[k - 1];
    } else {
        *a = buffer[0];
        *b = buffer[1];
    }
}

// The sample index of an anchor value: counted up from the start for a start label, down from
// the end for an end label.
int SampleIndex(double value, BOOL known, double start, double end, double step, int k, LabelEnd which)
{
    if (which == LABEL_START) {
        int j = 0;
        if (!known)
            return 0;
        // Stops at the first sample at or beyond the value: from 0 in steps of 2, a value of 7
        // gives index 4, the sample at 8. The other two conditions end the count when the value
        // lies outside the line.
        for (double v = start; v < value && v <= end + kEndTolerance && j < k; v += step)
            ++j;
        return j;
    }
    int j = k - 1;
    if (!known)
        return j;
    // The mirror of the count above: from 100 down in steps of 2 with 51 points, a value of 93
    // gives index 46, the sample at 92.
    for (double v = end; v > value && v >= start - kEndTolerance && j > 0; v -= step)
        --j;
    return j;
}

// The direction segment of a projected line's label.
void ProjectedSegment(const GraticuleDrawing& d, const GraticuleAxis& axis, int k, LabelEnd which, double anchorValue,
                      BOOL known, double start, double end, double step, tagGPOINT* a, tagGPOINT* b)
{
    // With an offset of zero or more the label sits at or beyond the tip, so the outermost segment
    // gives its direction. A negative offset moves it inside, where a curved line may run
    // differently, so the segment near the anchor is looked up. Either way the points keep the
    // order from start to end, which makes both labels read the same way.
    if (axis.labelOffset >= 0) {
        if (which == LABEL_START) {
            *a = d.buffer[0];
            *b = d.buffer[1];
        } else {
            *a = d.buffer[k - 2];
            *b = d.buffer[k - 1];
        }
        return;
    }
    SegmentAt(d.buffer, k, SampleIndex(anchorValue, known, start, end, step, k, which), which, a, b);
}

} // namespace

// Measures with the font already selected on the context; the font argument only tells whether the
// height is zero. In that case, or when measuring fails, both the width and the bounds are zero.
double GetLabelTextWidth(CGDC* gdc, const char* text, const FONTBUNDLE* font, tagGRECT* bounds)
{
    *bounds = tagGRECT{0, 0, 0, 0};
    if (font->height == 0)
        return 0;
    if (!gdc->MTXGetTextBounds(text, *bounds, NULL)) {
        *bounds = tagGRECT{0, 0, 0, 0};
        return 0;
    }
    return bounds->right - bounds->left;
}

void ComputeLabelBox(CGDC* gdc, const char* text, const tagGPOINT* anchor, const FONTBUNDLE* font, tagGRECT* box)
{
    tagGRECT bounds;
    const double width = GetLabelTextWidth(gdc, text, font, &bounds);
    // Bounds come with y upwards from the baseline; the box is on the page.
    tagGRECT page = {bounds.left, -bounds.top, bounds.right, -bounds.bottom};
    // Negating y can turn the rectangle upside down: a top of -3 and a bottom of 10 become 3 and
    // -10, and the swap restores -10 and 3.
    if (page.bottom < page.top)
        std::swap(page.top, page.bottom);
    ComputeTextBox(anchor, width, &page, font->attrib, box, FALSE);
}

void DrawLabelAlongLine(CGDC* gdc, const tagGPOINT* a, const tagGPOINT* b, const tagGPOINT* anchor, const char* text,
                        const FONTBUNDLE* font, const RECT* update, BOOL measureOnly)
{
    if (!IsSet(*a) || !IsSet(*b) || !IsSet(*anchor))
        return;
    tagGRECT box;
    ComputeLabelBox(gdc, text, anchor, font, &box);
    // The direction from a to b turned by a quarter. For a = (0, 0) and b = (10, 0) it is (0, 10),
    // which DrawRotatedLabel turns into no rotation at all, so the text runs from a towards b.
    const tagGPOINT normal = {-(b->y - a->y), b->x - a->x};
    DrawRotatedLabel(gdc, anchor, &normal, text, font, &box, update, measureOnly);
}

void DrawRotatedLabel(CGDC* gdc, const tagGPOINT* anchor, const tagGPOINT* normal, const char* text,
                      const FONTBUNDLE* font, const tagGRECT* textBox, const RECT* update, BOOL measureOnly)
{
    const tagGRECT box = {std::floor(textBox->left), std::floor(textBox->top), std::ceil(textBox->right),
                          std::ceil(textBox->bottom)};
    const double length = std::hypot(normal->x, normal->y);
    // Two coinciding points give no direction, so the label takes that of the one before it
    // instead of dividing by zero.
    const tagGPOINT u = length <= DBL_MIN ? s_lastDirection : tagGPOINT{normal->x / length, normal->y / length};
    s_lastDirection = u;
    const double x = anchor->x, y = anchor->y;
    // A rotation about the anchor: the last two terms cancel the shift the turn would cause, so
    // the anchor stays in place and the text's baseline follows the line.
    const GMAT2 turn(u.y, -u.x, u.x, u.y, x - u.y * x - u.x * y, y + u.x * x - u.y * y);
    CPlotDoc* doc = GetCurrentPlotDoc();
    RECT extent;
    MapRectToPage(&extent, &box, &turn);
    // The turned box is counted before the early return, so that measuring alone also includes the
    // labels.
    IncludeRect(&doc->m_mapSettings.graticule.extent, &extent);
    const RECT plain = {(LONG)box.left, (LONG)box.top, (LONG)box.right, (LONG)box.bottom};
    if (measureOnly || !RectsOverlap(&plain, update) || !gdc->PushCTM())
        return;
    gdc->SetCTM(turn, 1);
    zvc::ZvcDC* z = static_cast<zvc::ZvcDC*>(gdc);
    // Drawn before the text so that it lies underneath, and under the same transform so that it
    // turns with it.
    if (font->attrib & kBoxBits) {
        FILLBUNDLE fill;
        LINEBUNDLE edge;
        zvc::InitFillBundle(fill, font->bgColor, font->bgColor, 2, -2, 1.0f);
        zvc::InitLineBundle(edge, font->bgColor, 5, 0);
        z->SetFillBundle(fill, doc->GetFillPatternTable());
        z->SetLineBundle(edge, doc->GetLineStyleTable());
        gdc->Rectangle(box);
    }
    gdc->TextOutA(*anchor, text);
    // Restores the transform for the lines and labels that follow; it pairs with the successful
    // push above.
    gdc->PopCTM();
}

void LabelStraightLine(GraticuleDrawing& d, BOOL isLon, double value, const POINT& p0, const POINT& p1)
{
    const GraticuleParams& p = d.params;
    const GraticuleAxis& axis = isLon ? p.lon : p.lat;
    char text[kTextSize];
    FormatPagePointText(text, kTextSize, value, p0, isLon, &axis.format);
    const LONG offset = (LONG)(isLon ? d.lonLabelOffset : d.latLabelOffset);
    const POINT moved[2] = {p0, {p0.x + (isLon ? 0 : offset), p0.y + (isLon ? offset : 0)}};
    tagGPOINT map[2];
    PageToMapPoints(moved, map, 2);
    // The page offset is measured in map units, because the anchors are set in map coordinates. A
    // distance has no sign, so a negative offset gets its own back. If the offset comes to 0.5
    // units on a line from 10 to 20, the anchors are 9.5 and 20.5, or 10.5 and 19.5 when it is
    // negative.
    double m = std::hypot(map[1].x - map[0].x, map[1].y - map[0].y);
    if (axis.labelOffset < 0)
        m = -m;
    tagGPOINT anchors[2];
    if (isLon) {
        anchors[0] = {value, p.lat.start - m};
        anchors[1] = {value, p.lat.end + m};
    } else {
        anchors[0] = {p.lon.start - m, value};
        anchors[1] = {p.lon.end + m, value};
    }
    MapToPageGPoints(anchors, anchors, 2);
    const tagGPOINT a = {(double)p0.x, (double)p0.y}, b = {(double)p1.x, (double)p1.y};
    if (axis.labelFlags & LABEL_START)
        Label(d, isLon, LABEL_START, a, b, anchors[0], text);
    if (axis.labelFlags & LABEL_END)
        Label(d, isLon, LABEL_END, a, b, anchors[1], text);
}

void LabelProjectedMeridian(GraticuleDrawing& d, double lon, int k)
{
    const GraticuleParams& p = d.params;
    const GraticuleAxis& axis = p.lon;
    const tagGPOINT* buffer = d.buffer;
    char text[kTextSize];
    FormatCoordinateText(text, kTextSize, lon, buffer[0], TRUE, &axis.format);
    // When coordinates aren't shown in map units, the text is formatted again for each end with
    // that end's own page position.
    const BOOL perEnd = d.doc->GetCoordDisplayUnits() != COORD_UNITS_MAP;
    const double offset = d.lonLabelOffset;
    for (LabelEnd which : {LABEL_START, LABEL_END}) {
        if (!(axis.labelFlags & which))
            continue;
        const BOOL atStart = which == LABEL_START;
        if (perEnd) {
            tagGPOINT end;
            if (!ProjectToPage(d.projection, tagGPOINT{lon, atStart ? p.lat.start : p.lat.end}, &end))
                return;
            FormatCoordinateText(text, kTextSize, lon, end, TRUE, &axis.format);
        }
        const tagGPOINT& tip = atStart ? buffer[0] : buffer[k - 1];
        const tagGPOINT& next = atStart ? buffer[1] : buffer[k - 2];
        // Points outwards from the line, so a positive offset carries the anchor beyond the tip
        // and a negative one back inside. For a tip at (0, 0), a neighbour at (0, 10) and an
        // offset of 50, the anchor is (0, -50).
        const tagGPOINT dir = {tip.x - next.x, tip.y - next.y};
        const double length = std::hypot(dir.x, dir.y);
        tagGPOINT anchor = tip;
        if (length > 0) {
            anchor.x += offset * dir.x / length;
            anchor.y += offset * dir.y / length;
        } else {
            anchor.y += atStart ? offset : -offset;
        }
        // Where 180 and -180 fall on the same place, the first meridian has already labelled this
        // end, and a second label would be printed over it.
        if (lon == 180 && p.lon.start == -180 && zvs::operator==(tip, atStart ? d.cornerA : d.cornerB))
            continue;
        tagGPOINT anchorLonLat = anchor;
        // The anchor is only converted for a negative offset; otherwise ProjectedSegment ignores
        // the value. If the conversion fails, the segment at the tip is used.
        const BOOL known = axis.labelOffset < 0 && PageToLonLat(d.projection, &anchorLonLat);
        tagGPOINT a, b;
        ProjectedSegment(d, axis, k, which, anchorLonLat.y, known, p.lat.start, p.lat.end, d.stepY, &a, &b);
        Label(d, TRUE, which, a, b, anchor, text);
    }
}

void LabelProjectedParallel(GraticuleDrawing& d, double lat, int k)
{
    const GraticuleParams& p = d.params;
    const GraticuleAxis& axis = p.lat;
    const tagGPOINT* buffer = d.buffer;
    char text[kTextSize];
    FormatCoordinateText(text, kTextSize, lat, buffer[0], FALSE, &axis.format);
    const BOOL perEnd = d.doc->GetCoordDisplayUnits() != COORD_UNITS_MAP;
    tagGPOINT probe;
    if (ProjectToPage(d.projection, tagGPOINT{p.lon.start + p.lon.increment, lat}, &probe)) {
        // Turns the page offset into degrees along this parallel by comparing it with the page
        // length of one longitude increment. An offset of 50, an increment of 10 and D = 200 give
        // 2.5 degrees. When the probe fails or D is 0, as where a parallel shrinks to a point, the
        // value of an earlier parallel is kept.
        const double D = std::hypot(probe.x - buffer[0].x, probe.y - buffer[0].y);
        if (D > 0)
            s_lastOffsetDegrees = d.latLabelOffset * p.lon.increment / D;
    }
    const double offsetDegrees = s_lastOffsetDegrees;
    for (LabelEnd which : {LABEL_START, LABEL_END}) {
        if (!(axis.labelFlags & which))
            continue;
        const BOOL atStart = which == LABEL_START;
        if (perEnd) {
            tagGPOINT end;
            if (!ProjectToPage(d.projection, tagGPOINT{atStart ? p.lon.start : p.lon.end, lat}, &end))
                return;
            FormatCoordinateText(text, kTextSize, lat, end, FALSE, &axis.format);
        }
        // The offset carries its sign, so 2.5 degrees on a line from -180 to 180 gives -182.5 and
        // 182.5, while -2.5 gives -177.5 and 177.5.
        const double anchorLon = atStart ? p.lon.start - offsetDegrees : p.lon.end + offsetDegrees;
        tagGPOINT anchor;
        // An anchor that doesn't project costs only this label; the other end is still tried.
        if (!ProjectToPage(d.projection, tagGPOINT{anchorLon, lat}, &anchor))
            continue;
        tagGPOINT a, b;
        ProjectedSegment(d, axis, k, which, anchorLon, TRUE, p.lon.start, p.lon.end, d.stepX, &a, &b);
        Label(d, FALSE, which, a, b, anchor, text);
    }
}
