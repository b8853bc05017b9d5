// Line graph map drawing: the boundaries without their ID labels, then beside each object the
// whole profile and over it the part up to the object's value, the ID labels over them; the page
// extent of one graph.
#include "LineGraphMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "core/geom/GeomMatrix.h"
#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/settings/AttribDocument.h"
#include "document/Layer.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "ThemeDataAccess.h"
#include "PieMap.h"
#include "ThemeDraw.h"

namespace {

// Half the wider outline in page units: the graph's strokes reach that far past its box.
int OutlinePad(const LineGraphBlock* b)
{
    const int L = CAppSettings::GetLogPerInch();
    int pad = 0;
    for (const LINEBUNDLE* line : {&b->graphLine, &b->profileLine})
        if (line->style != zvc::ZVC_LS_NULL)
            pad = std::max(pad, MulDiv(line->width, L, 2000));
    return pad;
}

// The graph's box round its centre, widened by its outlines.
RECT GraphRect(const LineGraphBlock* b, const tagGPOINT& c, const LineGraphSize& s)
{
    RECT r = {(LONG)std::floor(c.x - s.W / 2.0), (LONG)std::floor(c.y - s.H / 2.0), (LONG)std::ceil(c.x + s.W / 2.0),
              (LONG)std::ceil(c.y + s.H / 2.0)};
    const int pad = OutlinePad(b);
    if (pad > 0)
        InflateRectClamped(&r, pad, pad);
    return r;
}

BOOL ObjectValue(PlotLayer* layer, DisplayObject* object, const LineGraphBlock* b, double* v)
{
    return ThemeObjectValue(object, layer->m_pWorksheet, (int)layer->m_nPIDColumn, b->h.column, v);
}

// The profile polygon of one paint and the runs of its value points that share one page x.
struct Profile {
    std::vector<tagGPOINT> points;
    int values = 0;
    std::vector<int> runEnds;   // the index past each run's last point
};

Profile PrepareProfile(const ThematicBlock* block)
{
    Profile p;
    p.points = BuildProfilePolygon(block);
    p.values = p.points.empty() ? 0 : LineGraphProfileCount(block);
    for (int i = 1; i <= p.values; ++i)
        if (i == p.values || p.points[i].x != p.points[i - 1].x)
            p.runEnds.push_back(i);
    return p;
}

// The value points 0..last as the drawing needs them. The profile has one point per distinct
// value, so at real sizes thousands fall in one device column; as the values are sorted they run
// straight up or down it, and on a window or memory context only the first and last of each such
// run are kept: the same edges, the same pixels. A point within a hair of a column's edge keeps
// its run apart.
void AppendValuePoints(CGDC* dc, const Profile& p, int last, std::vector<tagGPOINT>& out)
{
    const tagGPOINT* points = p.points.data();
    tagGPOINT origin, unitX, unitY;
    const bool thin = ThemeDrawsPixelsOnly(dc) && dc->Eval(tagGPOINT{0, 0}, origin) &&
                      dc->Eval(tagGPOINT{1, 0}, unitX) && dc->Eval(tagGPOINT{0, 1}, unitY) &&
                      unitX.y == origin.y && unitY.x == origin.x;
    if (!thin) {
        out.insert(out.end(), points, points + last + 1);
        return;
    }
    const double scale = unitX.x - origin.x;
    const long long kApart = LLONG_MIN;
    long long column = kApart;
    int first = 0, end = 0;
    auto flush = [&](int to) {
        out.push_back(points[first]);
        if (to != first)
            out.push_back(points[to]);
    };
    for (int runEnd : p.runEnds) {
        const int start = end;
        if (start > last)
            break;
        end = runEnd;
        const double x = origin.x + points[start].x * scale;
        const double fraction = x - std::floor(x);
        const long long at = std::fabs(x) < 1e9 && std::fabs(fraction - 0.5) > 1e-4 ? std::llround(x) : kApart;
        if (start > 0 && (at == kApart || at != column)) {
            flush(start - 1);
            first = start;
        }
        column = at;
    }
    flush(std::min(end, last + 1) - 1);
}

BOOL DrawLineGraphForObject(CGDC* gdc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                            const RECT* clip, const Profile& profile, std::vector<tagGPOINT>& polygon)
{
    const LineGraphBlock* b = GetLineGraphRecord(block);
    if (!b || profile.points.size() < 4 || profile.values == 0)
        return TRUE;
    if (ThemeSymbolsLeftOut(gdc))
        return TRUE;
    double v;
    if (object->IsHidden() || !ObjectValue(layer, object, b, &v))
        return TRUE;
    if ((b->h.flags & LINEGRAPHF_USER_LIMITS) && (v < b->dataMin || v > b->dataMax))
        return TRUE;
    const LineGraphSize s = GetLineGraphSize(b);
    tagGPOINT c;
    if (!ComputeLineGraphCentre(block, s.W, s.H, &c, object))
        return TRUE;
    const RECT r = GraphRect(b, c, s);
    if (clip && !RectsOverlap(&r, clip))
        return TRUE;
    const int k = FindProfileIndex(block, v);
    if (k < 0)
        return TRUE;
    zvc::ZvcDC* dc = static_cast<zvc::ZvcDC*>(gdc);
    if (!dc->PushCTM())
        return TRUE;
    GMAT2 place;
    place.SetIdentity();
    place.Translate(-s.W / 2.0, s.H / 2.0);
    place.Scale(1, 1);
    place.Translate(c.x, c.y);
    dc->SetCTM(place, 1);
    CAttribDocument& tables = GetCurrentAttribDocument();
    try {
        polygon.clear();
        AppendValuePoints(dc, profile, profile.values - 1, polygon);
        polygon.insert(polygon.end(), profile.points.begin() + profile.values, profile.points.end());
        dc->SetLineBundle(b->profileLine, tables.GetLineStyleTable());
        dc->SetFillBundle(b->profileFill, tables.GetFillPatternTable());
        dc->Polygon(polygon.data(), (int)polygon.size());
        polygon.clear();
        AppendValuePoints(dc, profile, k, polygon);
        const std::vector<tagGPOINT> graph = BuildGraphPolygon(polygon.data(), (int)polygon.size() - 1, b->baseHeight != 0);
        dc->SetLineBundle(b->graphLine, tables.GetLineStyleTable());
        dc->SetFillBundle(b->graphFill, tables.GetFillPatternTable());
        dc->Polygon(graph.data(), (int)graph.size());
    } catch (std::bad_alloc&) {
    }
    dc->PopCTM();
    return TRUE;
}

} // namespace

BOOL DrawLineGraphMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    Profile profile;
    std::vector<tagGPOINT> polygon;
    return DrawChartTheme(
        dc, layer, clip, selectedOnly, GetLineGraphRecord(layer->m_pThematic) != NULL,
        [&](DisplayObject* object, const ThematicBlock* copy) {
            DrawLineGraphForObject(dc, object, layer, copy, clip, profile, polygon);
        },
        [&](const ThematicBlock* copy) {
            try {
                profile = PrepareProfile(copy);
            } catch (std::bad_alloc&) {
                return FALSE;
            }
            // A placement the engine does not know is told once per pass, not once per object.
            if (copy->LineGraph()->offsetType > OFFSET_USER) {
                REPORT_ERROR(5000);
                return FALSE;
            }
            return TRUE;
        });
}

BOOL GetLineGraphExtent(PlotLayer* layer, DisplayObject* object, RECT* out)
{
    const LineGraphBlock* b = layer ? GetLineGraphRecord(layer->m_pThematic) : NULL;
    double v;
    if (!b || !object || !object->IsThematicTarget() || b->offsetType > OFFSET_USER || !ObjectValue(layer, object, b, &v))
        return FALSE;
    const LineGraphSize s = GetLineGraphSize(b);
    tagGPOINT c;
    if (!ComputeLineGraphCentre(layer->m_pThematic, s.W, s.H, &c, object))
        return FALSE;
    *out = GraphRect(b, c, s);
    return TRUE;
}
