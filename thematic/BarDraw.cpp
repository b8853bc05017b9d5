// Bar map drawing: the boundaries without their ID labels, then each object's bars side by side
// on the group's bottom with the ID labels over them; the page extent of one group.
#include "BarMap.h"
#include "PieChartData.h"
#include "ThemeDraw.h"

#include <cfloat>

#include "core/geom/GeomRect.h"
#include "core/objects/DisplayObject.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "document/Layer.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "view/Gradient.h"

namespace {

// The group's rectangle for the object's values; FALSE when it has none.
BOOL GroupRect(const ThematicBlock* block, DisplayObject* object, const double* values, RECT* out)
{
    tagGPOINT size, c;
    // The size must be known first, because the anchor is offset by it. The rectangle is then
    // centred on the anchor: a centre at x = 500 and a width of 300 give 350 to 650. When there is
    // no anchor, out stays unwritten.
    GetBarGroupSize(block, values, &size);
    if (!GetBarAnchor(block, &c, &size, object))
        return FALSE;
    out->left = ClampToCoordLimits(c.x - size.x / 2);
    out->top = ClampToCoordLimits(c.y - size.y / 2);
    out->right = ClampToCoordLimits(c.x + size.x / 2);
    out->bottom = ClampToCoordLimits(c.y + size.y / 2);
    return TRUE;
}

} // namespace

// Every path returns TRUE, so an object that is left out for being hidden, unlinked or outside the
// clip does not count as a failure.
BOOL DrawBarsForObject(CGDC* gdc, DisplayObject* object, PlotLayer* layer, const ThematicBlock* block,
                       const RECT* clip)
{
    if (ThemeSymbolsLeftOut(gdc))
        return TRUE;
    const BarBlock* b = GetBarRecord(block);
    double values[CHART_MAX_VARIABLES];
    if (!b || object->IsHidden() || !GetBarValues(object, layer, block, values))
        return TRUE;
    RECT group;
    if (!GroupRect(block, object, values, &group))
        return TRUE;
    // A null clip means no clipping, so the group is drawn wherever it lies.
    if (clip && !RectsOverlap(&group, clip))
        return TRUE;
    zvc::ZvcDC* dc = static_cast<zvc::ZvcDC*>(gdc);
    CAttribDocument& tables = GetCurrentAttribDocument();
    dc->SetLineBundle(b->line, tables.GetLineStyleTable());
    const BOOL shared = BarsShareScale(b), shaded = (b->h.flags & BARF_SHADED) != 0;
    const BarVariable* vars = ((BarBlock*)b)->Variables();
    int x = group.left;
    const int base = group.bottom;
    for (int i = 0; i < b->h.column; ++i) {
        // A variable without a value takes no width and the next bar closes up, matching the group
        // size, which counts only variables with a value. With three bars 100 wide and no second
        // value, the third starts at left + 100.
        if (values[i] == DBL_MAX)
            continue;
        dc->SetFillBundle(vars[i].fill, tables.GetFillPatternTable());
        const int h = BarHeight(b, i, values[i], shared), w = BarWidth(b, i);
        // Page y grows downward, so the height is subtracted from the common base: base 900 and
        // height 250 put the top at 650.
        const RECT bar = {x, base - h, x + w, base};
        if (shaded)
            DrawShadedBar(dc, bar, vars[i].fill.fgColor, vars[i].fill.bgColor, b->line);
        else
            dc->Rectangle(tagGRECT{(double)bar.left, (double)bar.top, (double)bar.right, (double)bar.bottom});
        x += w;
    }
    return TRUE;
}

BOOL DrawBarMap(CGDC* dc, PlotLayer* layer, const RECT* clip, BOOL selectedOnly)
{
    // The layer's own block only decides whether there is a bar theme to draw; the bars themselves
    // come from the block handed to the callback.
    return DrawChartTheme(dc, layer, clip, selectedOnly, GetBarRecord(layer->m_pThematic) != NULL,
                          [&](DisplayObject* object, const ThematicBlock* copy) {
                              DrawBarsForObject(dc, object, layer, copy, clip);
                          });
}

BOOL GetBarExtent(PlotLayer* layer, DisplayObject* object, RECT* out)
{
    ThematicBlock* block = layer ? layer->m_pThematic : NULL;
    double values[CHART_MAX_VARIABLES];
    // The order matters: a null layer leaves block null, and the record test has to turn that down
    // before GetBarValues is given the layer.
    if (!object || !object->IsThematicTarget() || !GetBarRecord(block) ||
        !GetBarValues(object, layer, block, values))
        return FALSE;
    return GroupRect(block, object, values, out);
}
