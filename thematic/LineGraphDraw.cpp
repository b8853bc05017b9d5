// Line graph map drawing: the boundaries without their ID labels, then beside each object the
// whole profile and over it the part up to the object's value, the ID labels over them; the page
// extent of one graph.
#include "LineGraphMap.h"

#include <algorithm>
#include <cmath>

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

} // namespace

BOOL DrawLineGraphForObject(CGDC* gdc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                            const RECT* clip, const tagGPOINT* profile, int count)
{
    const LineGraphBlock* b = GetLineGraphRecord(block);
    if (!b || !profile || count < 4 || LineGraphProfileCount(block) == 0)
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
    std::vector<tagGPOINT> graph;
    try {
        graph = BuildGraphPolygon(profile, k, b->baseHeight != 0);
    } catch (std::bad_alloc&) {
        return TRUE;
    }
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
    dc->SetLineBundle(b->profileLine, tables.GetLineStyleTable());
    dc->SetFillBundle(b->profileFill, tables.GetFillPatternTable());
    dc->Polygon(profile, count);
    dc->SetLineBundle(b->graphLine, tables.GetLineStyleTable());
    dc->SetFillBundle(b->graphFill, tables.GetFillPatternTable());
    dc->Polygon(graph.data(), (int)graph.size());
    dc->PopCTM();
    return TRUE;
}

BOOL DrawLineGraphMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    std::vector<tagGPOINT> profile;
    return DrawChartTheme(
        dc, layer, clip, selectedOnly, GetLineGraphRecord(layer->m_pThematic) != NULL,
        [&](DisplayObject* object, const ThematicBlock* copy) {
            DrawLineGraphForObject(dc, object, layer, copy, clip, profile.data(), (int)profile.size());
        },
        [&](const ThematicBlock* copy) {
            try {
                profile = BuildProfilePolygon(copy);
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
