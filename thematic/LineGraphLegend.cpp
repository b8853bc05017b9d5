// The line graph map's legend entry: the whole profile as one area in the graph's line and fill,
// the line between base strip and profile, and the largest and smallest profile values beside it.
#include "LineGraphMap.h"

#include <algorithm>
#include <cstring>

#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/area.h"
#include "core/objects/curve.h"
#include "core/objects/mapobj.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/settings/labfmt.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "Legend.h"

namespace {

// prefix and the value in the legend's format, at most 79 characters.
void LabelText(const DL_Legend* legend, const char* prefix, double value, char (&text)[80])
{
    char number[80];
    FormatLabelValue(&legend->m_labelFormat, &value, number, sizeof number);
    snprintf(text, sizeof text, "%s%s", prefix, number);
}

// The area and curve get heap copies because the vector and the local array end with the function.
tagGPOINT* HeapPoints(const tagGPOINT* points, size_t n)
{
    tagGPOINT* copy = (tagGPOINT*)MemAlloc(n * sizeof(tagGPOINT));
    memcpy(copy, points, n * sizeof(tagGPOINT));
    return copy;
}

} // namespace

// The polygon is built round its own origin, moved into the legend and measured; the line and both
// labels are then placed from that measured box. Each new object widens the context's extent.
BOOL GetLineGraphLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    const LineGraphBlock* b = layer ? GetLineGraphRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend)
        return FALSE;
    // The polygon also carries its closing corners, so the last value point is found by this count
    // and not by the vector's size: 5 values with a base strip make 8 points, and points[4] is the
    // last value.
    const int count = LineGraphProfileCount(layer->m_pThematic);
    std::vector<tagGPOINT> points = BuildProfilePolygon(layer->m_pThematic);
    if (points.empty())
        return FALSE;
    DL_Legend* legend = context->legend;
    DisplayList* list = legend->GetContents();
    const LineGraphSize s = GetLineGraphSize(b);
    // The font height is in points, 72 to the inch; T is that height in page units.
    const double T = CAppSettings::GetLogPerInch() * font->height / 72.0;
    const double cx = context->sampleLeft + s.W / 2.0;
    // Half a text line is left free above the graph, so the upper label, raised by T / 2 from the
    // top edge, starts at about context->top.
    const double cy = context->top + T / 2 + s.H / 2.0;
    GMAT2 place;
    place.SetIdentity();
    place.Translate(-s.W / 2.0, s.H / 2.0);
    place.Translate(cx, cy);
    MapPointsToPage(points.data(), points.data(), &place, (UINT)points.size());
    // Starts from a real point, as a box starting at zero would stretch to the page origin.
    tagGRECT box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const tagGPOINT& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    DL_Area* area = CreateArea(list, 0, HeapPoints(points.data(), points.size()), (UINT)points.size(), NULL, 1,
                               &b->graphLine, &b->graphFill, 1);
    if (!area)
        return FALSE;
    IncludeRect(context->extent, &area->m_rect);
    // Runs level from the first value point to the x of the last one. Without a base strip it
    // would lie on the area's bottom edge.
    if (b->baseHeight != 0) {
        const tagGPOINT base[2] = {points[0], {points[count - 1].x, points[0].y}};
        DL_Curve* strip = CreateCurve(list, HeapPoints(base, 2), 2, &b->profileLine, NULL, 1);
        if (!strip)
            return FALSE;
        IncludeRect(context->extent, &strip->m_rect);
    }
    const LineGraphPoint* table = (const LineGraphPoint*)layer->m_pThematic->m_pTable;
    const double x = box.right + context->textGap;
    char text[80];
    // The table is ascending, so its last entry is the largest value and its first the smallest.
    LabelText(legend, "Max: ", table[count - 1].value, text);
    DL_Text* high = AddLegendText(list, x, box.top - T / 2, text, font, 0);
    if (!high)
        return FALSE;
    IncludeRect(context->extent, &high->m_rect);
    LabelText(legend, "Min: ", table[0].value, text);
    // The smallest value lies above the base strip, so the label is raised by s.B as well as by
    // half a line.
    DL_Text* low = AddLegendText(list, x, box.bottom - s.B - T / 2, text, font, 0);
    if (!low)
        return FALSE;
    IncludeRect(context->extent, &low->m_rect);
    return TRUE;
}
