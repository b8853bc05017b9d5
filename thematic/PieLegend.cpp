// The pie map's legend entries: one 20 per cent slice and the column title per variable, then a
// row of graduated circles from the minimum to the maximum sum; the slice-shaped legend area.
#include "PieMap.h"
#include "PieChartData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/settings/labfmt.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "Legend.h"

namespace {

const double kPi = 3.14159265358979323846;

// The point at angle theta, counter-clockwise on the page, of the circle of radius a round the
// centre; straight up and down are the box's top and bottom.
tagGPOINT SectorPoint(double theta, double cx, double cy, double a, const tagGRECT* box)
{
    // The tangent grows without bound near the vertical, so within 0.005 radians of it the box's
    // edge gives the point instead.
    if (std::fabs(theta - kPi / 2) < 0.005)
        return tagGPOINT{cx, box->top};
    if (std::fabs(theta - 3 * kPi / 2) < 0.005)
        return tagGPOINT{cx, box->bottom};
    const double t = std::tan(theta);
    double x = a / std::sqrt(t * t + 1);
    // The root yields only the size of the cosine, so the left half needs its sign; the second
    // range serves angles past a full turn. At 234 degrees t is 1.376 and x becomes -0.588 a,
    // which puts the point 0.809 a below the centre.
    if ((theta > kPi / 2 && theta < 3 * kPi / 2) || (theta > 5 * kPi / 2 && theta < 7 * kPi / 2))
        x = -x;
    return tagGPOINT{cx + x, cy - x * t};
}

BOOL UsedRows(QNWksDoc* sheet)
{
    int first = 0, last = -1, c1, c2;
    return sheet && sheet->GetUsedRange(&first, &c1, &last, &c2) && first <= last;
}

} // namespace

DL_Area* CreatePieSectorArea(LegendBuildContext* context, const LINEBUNDLE* line, const FILLBUNDLE* fill,
                             double percent, const tagGRECT* box)
{
    tagGPOINT* points;
    try {
        points = (tagGPOINT*)MemAlloc(100 * sizeof(tagGPOINT));
    } catch (CMemoryException* e) {
        e->Delete();
        REPORT_ERROR(5001);
        return NULL;
    }
    const double cx = (box->left + box->right) / 2, cy = (box->top + box->bottom) / 2;
    const double a = (box->right - box->left) / 2;
    // One per cent is 3.6 degrees, spread evenly about 270, straight down: 20 per cent runs from
    // 234 to 306 degrees.
    const double sweep = percent * 3.6;
    double start = (270 - sweep / 2) * kPi / 180, end = (270 + sweep / 2) * kPi / 180;
    if (start < 0)
        start += 2 * kPi;
    if (end < 0)
        end += 2 * kPi;
    if (end <= start)
        end += 2 * kPi;
    const double step = (end - start) / 97;
    for (int i = 0; i < 98; ++i)
        points[i] = SectorPoint(start + i * step, cx, cy, a, box);
    UINT count;
    // The arc fills the first 98 slots, both ends included. A part slice goes on through the
    // centre and back to its first point, using all 100; a full circle has no corner at the centre
    // and closes with 99.
    if (percent < 100) {
        points[98] = tagGPOINT{cx, cy};
        points[99] = points[0];
        count = 100;
    } else {
        points[98] = points[0];
        count = 99;
    }
    return CreateArea(context->legend->GetContents(), 0, points, count, NULL, 1, line, fill, 1);
}

BOOL GetPieLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    PieBlock* b = layer ? GetPieRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend || !UsedRows(layer->m_pWorksheet))
        return FALSE;
    DL_Legend* legend = context->legend;
    DisplayList* list = legend->GetContents();
    const int L = CAppSettings::GetLogPerInch();
    const double h = L * font->height / 72.0;
    const int dmin = MulDiv(b->minDiameter, L, 1000), dmax = MulDiv(b->maxDiameter, L, 1000);
    const int D = (dmin + dmax) / 2;
    // A slice of 20 per cent fills only the lower half of its circle's box, so a row needs D / 2
    // or the text height, whichever is larger, plus 0.05 inch.
    const int rowStep = (int)std::max(D / 2.0, h) + MulDiv(L, 50, 1000);
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    const int n = b->h.column;
    double y = context->top + rowStep / 2;
    for (int j = 0; j < n; ++j) {
        const int k = ascending ? j : n - 1 - j;
        const PieVariable& v = b->Variables()[k];
        // y is the middle of the row. The box's centre, where the slice has its tip, lies 0.25 D
        // above it, so the slice is centred on the row: with D = 400 it spans y - 100 to y + 100.
        const tagGRECT box = {(double)context->sampleLeft, y - 0.75 * D, (double)context->sampleLeft + D,
                              y - 0.75 * D + D};
        DL_Area* slice = CreatePieSectorArea(context, &b->line, &v.fill, 20.0, &box);
        if (!slice)
            return FALSE;
        IncludeRect(context->extent, &slice->m_rect);
        const CString caption = ChartColumnCaption(layer->m_pWorksheet, v.column);
        DL_Text* text = AddLegendText(list, box.right + context->textGap, y - h / 2, caption, font, 0);
        if (!text)
            return FALSE;
        IncludeRect(context->extent, &text->m_rect);
        y += rowStep;
    }
    LINEBUNDLE outline = b->line;
    // The circles are hollow, so an outline without a line would leave nothing to see; only the
    // local copy is changed.
    if (outline.style == zvc::ZVC_LS_NULL)
        outline.style = zvc::ZVC_LS_SOLID;
    FILLBUNDLE hollow;
    zvc::InitFillBundle(hollow, 0, 0xFFFFFF, 2, -1, 1.0f);
    // At least two samples keep s - 1 from being zero in the two divisions below.
    const int s = (int)std::max<DWORD>(2, legend->m_nSamples);
    const double valueStep = (b->dataMax - b->dataMin) / (s - 1);
    // Whole page units: from 250 to 500 in four samples the step is 83 and the largest circle is
    // 499, while the values still reach dataMax.
    const int diameterStep = (dmax - dmin) / (s - 1);
    double x = context->sampleLeft;
    const double labelLine = y + dmax + h / 2;
    for (int j = 0; j < s; ++j) {
        const int k = ascending ? j : s - 1 - j;
        const int d = dmin + k * diameterStep;
        const double value = b->dataMin + k * valueStep;
        char number[128];
        FormatLabelValue(&legend->m_labelFormat, &value, number, sizeof number);
        // Made at the origin first because its width is needed for the cell; the new anchor and
        // Recalc below move it into place.
        DL_Text* text = AddLegendText(list, 0, 0, number, font, 0);
        if (!text)
            return FALSE;
        const double w = text->m_rect.right - text->m_rect.left;
        const double cell = std::max(w, (double)d);
        // Circle and label share a cell as wide as the wider of them, both centred: with d = 100
        // and w = 160 the circle starts at x + 30 and the text at x.
        const int left = (int)(x + (int)(cell - d) / 2);
        const int top = (int)(y + (dmax - d) / 2);
        const tagGRECT box = {(double)left, (double)top, (double)left + d, (double)top + d};
        DL_Solid* circle = CreateSolid(list, DO_CIRCLE, 0, 0.0, &box, &outline, &hollow, 0.0, 0, 1);
        if (!circle)
            return FALSE;
        IncludeRect(context->extent, &circle->m_rect);
        text->m_anchor = tagGPOINT{left + (d - w) / 2, labelLine};
        text->Recalc(0, TRUE, FALSE, TRUE, TRUE);
        IncludeRect(context->extent, &text->m_rect);
        x += cell + context->textGap;
    }
    return TRUE;
}
