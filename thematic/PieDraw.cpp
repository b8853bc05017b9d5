// Pie map drawing: the boundaries without their ID labels, then each object's pie with its
// slices and percentage labels and the ID labels over it; the page extent of one pie.
#include "PieMap.h"
#include "PieChartData.h"
#include "ThemeDraw.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "document/Layer.h"
#include "libs/RuZodOdi3/ZvcDC.h"

namespace {

// These bounds sort out slices whose two end points fall within one device pixel of each other:
// DrawPie draws those below 10 degrees as a line and pulls the ends apart above 350.
const double kThinSlice = 0.17453292519943295;      // 10 degrees
const double kNearlyFull = 6.108652381980153;       // 350 degrees
const double kTwoPi = 6.283185307179586;

// angle is the middle of the slice in radians; an empty text marks a slice without a label, which
// DrawLabels skips.
struct PieLabel {
    tagGPOINT position;
    double angle;
    char text[16];
};

// One device pixel in page units on this context.
double PixelSize(CGDC* dc)
{
    tagGPOINT a, b;
    if (!dc->DevToLog(tagGPOINT{0, 0}, a) || !dc->DevToLog(tagGPOINT{0, 1}, b))
        return 1.0;
    return std::fabs(b.y - a.y);
}

void DrawLabels(zvc::ZvcDC* dc, const PieBlock* b, const std::vector<PieLabel>& labels)
{
    CAttribDocument& tables = GetCurrentAttribDocument();
    FONTBUNDLE font = b->font;
    font.attrib = (uint16_t)((font.attrib & ~0x0F) | 13);
    dc->SetFontAttributes(font, tables.GetFontTable(), CAppSettings::GetLogPerInch() * font.height / 72.0,
                          font.attrib);
    const double pi = kTwoPi / 2;
    for (const PieLabel& label : labels) {
        if (!label.text[0] || !dc->PushCTM())
            continue;
        double m = label.angle;
        // Text in the left half is turned by half a circle so that it does not stand upside down:
        // 120 degrees becomes 300, and 200 becomes 20. The second test sees the result of the
        // first but cannot undo it, since that result lies above 270 degrees.
        if (m > pi / 2 && m <= pi)
            m += pi;
        if (m > pi && m <= 3 * pi / 2)
            m -= pi;
        // Whole degrees: a map's labels then turn to a few hundred angles at most, and each
        // angle's font is made once for the map's labels.
        m = std::round(m * 180 / pi) * pi / 180;
        const double x = label.position.x, y = label.position.y;
        GMAT2 turn;
        // Moving the label's point to the origin, turning and moving back turns the text about its
        // own position; a turn alone would swing it round the page origin.
        turn.SetIdentity();
        turn.Translate(-x, -y);
        turn.Rotate(-m);
        turn.Translate(x, y);
        dc->SetCTM(turn, 1);
        // Drawn under the turned matrix and before the text, so the background box follows the
        // label's slope and stays behind it. If the extent cannot be measured, only the box is
        // left out.
        if (font.attrib & 0xF000) {
            FILLBUNDLE box;
            LINEBUNDLE edge;
            zvc::InitFillBundle(box, font.bgColor, font.bgColor, 2, -2, 1.0f);
            zvc::InitLineBundle(edge, font.bgColor, 5, 0);
            dc->SetFillBundle(box, tables.GetFillPatternTable());
            dc->SetLineBundle(edge, tables.GetLineStyleTable());
            tagGPOINT size;
            if (dc->MTXGetTextExtent(label.text, size))
                dc->Rectangle(tagGRECT{x - size.x / 2, y - size.y / 2, x + size.x / 2, y + size.y / 2});
        }
        dc->TextOutA(label.position, label.text);
        dc->PopCTM();
    }
}

// TRUE also covers objects that need no drawing, such as hidden ones or pies outside clip. FALSE
// means there is no pie to draw: no valid record or linked row, no label point, or a sum or radius
// not above zero.
BOOL DrawPie(CGDC* gdc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block, const RECT* clip,
             double px)
{
    if (ThemeSymbolsLeftOut(gdc))
        return TRUE;
    if (object->IsHidden())
        return TRUE;
    const PieBlock* b = GetPieRecord(block);
    double sums[CHART_MAX_VARIABLES + 1];
    if (!b || !GetPieValues(object, layer, block, sums))
        return FALSE;
    const int n = b->h.column;
    const double total = sums[n];
    if (total <= 0)
        return FALSE;
    const double R = PieRadius(b, total);
    const tagGPOINT* at = object->GetLabelPoint();
    if (R <= 0 || !at)
        return FALSE;
    tagGPOINT c = *at;
    ApplyPieOffset(block, &c, R);
    const RECT square = {(LONG)std::floor(c.x - R), (LONG)std::floor(c.y - R), (LONG)std::ceil(c.x + R),
                         (LONG)std::ceil(c.y + R)};
    if (clip && !RectsOverlap(&square, clip))
        return TRUE;
    const tagGRECT box = {(double)square.left, (double)square.top, (double)square.right, (double)square.bottom};
    zvc::ZvcDC* dc = static_cast<zvc::ZvcDC*>(gdc);
    CAttribDocument& tables = GetCurrentAttribDocument();
    const PieVariable* vars = ((PieBlock*)b)->Variables();
    dc->SetLineBundle(b->line, tables.GetLineStyleTable());
    if (n == 1) {
        dc->SetFillBundle(vars[0].fill, tables.GetFillPatternTable());
        dc->Ellipse(box);
        return TRUE;
    }
    std::vector<PieLabel> labels(n, PieLabel{{0, 0}, 0, ""});
    double angle = 0;
    tagGPOINT point = {c.x + R, c.y};
    // Slices run counter-clockwise from three o'clock. Values 1 and 3 give the sums 0, 1, 4: the
    // first slice has f = 0.25 and ends at 90 degrees; the second ends at 360 and has its label at
    // 225 degrees, half a radius from the centre.
    for (int i = 0; i < n; ++i) {
        const double previousAngle = angle;
        const tagGPOINT previous = point;
        const double f = (sums[i + 1] - sums[i]) / total;
        if (f == 0)
            continue;
        angle = sums[i + 1] / total * kTwoPi;
        point = tagGPOINT{c.x + R * std::cos(angle), c.y - R * std::sin(angle)};
        // With ends this close the points no longer tell a sliver from a nearly whole circle, so
        // the angle decides. A sliver becomes a line from centre to rim without a label; a nearly
        // full slice has its end moved by one pixel.
        if (std::fabs(previous.x - point.x) <= px && std::fabs(previous.y - point.y) <= px) {
            if (angle - previousAngle < kThinSlice) {
                const tagGPOINT line[2] = {c, previous};
                dc->Polyline(line, 2);
                continue;
            }
            if (angle - previousAngle > kNearlyFull)
                point.y += px;
        }
        dc->SetFillBundle(vars[i].fill, tables.GetFillPatternTable());
        dc->Pie(box, previous, point);
        PieLabel& label = labels[i];
        snprintf(label.text, sizeof label.text, "%.2f%%", 100 * f);
        label.angle = (angle + previousAngle) / 2;
        label.position = tagGPOINT{c.x + R * std::cos(label.angle) / 2, c.y - R * std::sin(label.angle) / 2};
    }
    // Labels wait until the slices are done, since a later slice could otherwise paint over a
    // neighbour's text.
    if (b->h.flags & PIEF_PERCENTAGE)
        DrawLabels(dc, b, labels);
    return TRUE;
}

} // namespace

BOOL DrawPieForObject(CGDC* dc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block, const RECT* clip)
{
    return DrawPie(dc, object, layer, block, clip, PixelSize(dc));
}

BOOL DrawPieMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    double px = 0;
    return DrawChartTheme(
        dc, layer, clip, selectedOnly, GetPieRecord(layer->m_pThematic) != NULL,
        [&](DisplayObject* object, const ThematicBlock* copy) { DrawPie(dc, object, layer, copy, clip, px); },
        [&](const ThematicBlock*) {
            // px is shared by reference with the drawing callback, so the size set here serves the
            // objects drawn after it; DrawPieForObject measures it on every call.
            px = PixelSize(dc);
            return TRUE;
        });
}

BOOL GetPieExtent(PlotLayer* layer, DisplayObject* object, RECT* out)
{
    PieBlock* b = layer ? GetPieRecord(layer->m_pThematic) : NULL;
    double sums[CHART_MAX_VARIABLES + 1];
    if (!b || !object || !object->IsThematicTarget() || !GetPieValues(object, layer, layer->m_pThematic, sums))
        return FALSE;
    const double total = sums[b->h.column];
    const tagGPOINT* at = object->GetLabelPoint();
    if (total <= 0 || !at)
        return FALSE;
    const int L = CAppSettings::GetLogPerInch();
    const int dmin = MulDiv(b->minDiameter, L, 1000), dmax = MulDiv(b->maxDiameter, L, 1000);
    // Equal sums would divide by zero, so they take the largest size. Otherwise the diameter grows
    // linearly with the total: with dmin 250, dmax 500 and sums from 10 to 30, a total of 20 gives
    // 375, so R is 187.5.
    double R = b->dataMin == b->dataMax
                   ? dmax / 2
                   : ClampToCoordLimits(((dmax - dmin) * (total - b->dataMin) / (b->dataMax - b->dataMin) + dmin) / 2.0);
    if (R <= 0)
        return FALSE;
    // Half the outline's width, held in thousandths of an inch, lies outside the circle and
    // belongs to the extent.
    R += MulDiv((int16_t)b->line.width, L, 2000);
    tagGPOINT c = *at;
    ApplyPieOffset(layer->m_pThematic, &c, R);
    out->left = (LONG)std::floor(c.x - R);
    out->top = (LONG)std::floor(c.y - R);
    out->right = (LONG)std::ceil(c.x + R);
    out->bottom = (LONG)std::ceil(c.y + R);
    return TRUE;
}
