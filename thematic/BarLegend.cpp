// The bar map's legend entries: per variable its column title and a row of sample bars from the
// minimum to the maximum value, each with its value under it.
#include "BarMap.h"
#include "PieChartData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/settings/AttribDocument.h"
#include "core/settings/labfmt.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "Legend.h"

namespace {

BOOL UsedRows(QNWksDoc* sheet)
{
    int first = 0, last = -1, c1, c2;
    return sheet && sheet->GetUsedRange(&first, &c1, &last, &c2) && first <= last;
}

CString ValueText(const LabelFormat& format, double value)
{
    char text[128] = "";
    FormatLabelValue(&format, &value, text, sizeof text);
    return text;
}

// The text's width in the label font on the measuring context.
double TextWidth(const FONTBUNDLE& font, const char* text)
{
    zvc::ZvcDC& dc = GetTextMeasuringContext();
    // Font heights are in points, 72 to the inch: at 1000 page units per inch, 12 points become
    // about 167 units.
    dc.SetFontAttributes(font, GetCurrentAttribDocument().GetFontTable(),
                         CAppSettings::GetLogPerInch() * font.height / 72.0, font.attrib);
    tagGPOINT size = {0, 0};
    // A failed measurement counts as zero width, which leaves the column to be sized by its bars
    // and other texts.
    return dc.MTXGetTextExtent(text, size) ? size.x : 0.0;
}

} // namespace

// Works in two passes: the first measures the sample columns over all variables so that the rows
// line up, the second places title, bars and values for one variable after another while y moves
// down. A failed creation ends the build at once with FALSE.
BOOL GetBarLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* labelFont)
{
    BarBlock* b = layer ? GetBarRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend || !UsedRows(layer->m_pWorksheet))
        return FALSE;
    DL_Legend* legend = context->legend;
    DisplayList* list = legend->GetContents();
    const int n = b->h.column;
    BarVariable* vars = b->Variables();
    FONTBUNDLE font = *labelFont;
    // Only the measuring copy loses its low four attribute bits; the legend texts are still
    // created with the caller's labelFont.
    font.attrib = (uint16_t)(font.attrib & ~0x0F);
    const double e = CAppSettings::GetLogPerInch() * font.height / 72.0;
    // At least two samples are needed, since every step below divides by s - 1.
    const int s = (int)std::max<DWORD>(2, legend->m_nSamples);
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    const BOOL shared = BarsShareScale(b);

    // Every sample position's column is as wide as its widest bar or value text.
    std::vector<int> columnWidth(s, 0);
    for (int k = 0; k < s; ++k) {
        double widest = 0;
        for (int i = 0; i < n; ++i) {
            // Position 0 is the minimum and s - 1 the maximum: for 10 to 50 in five samples, k = 2
            // gives 30.
            const double value = vars[i].dataMin + k * (vars[i].dataMax - vars[i].dataMin) / (s - 1);
            widest = std::max(widest, std::max((double)BarWidth(b, i),
                                               TextWidth(font, ValueText(legend->m_labelFormat, value))));
        }
        columnWidth[k] = (int)widest + context->textGap;
    }

    double y = context->top;
    for (int i = 0; i < n; ++i) {
        const CString caption = ChartColumnCaption(layer->m_pWorksheet, vars[i].column) + ":";
        DL_Text* title = AddLegendText(list, context->sampleLeft, y, caption, labelFont, 0);
        if (!title)
            return FALSE;
        IncludeRect(context->extent, &title->m_rect);
        y += 2 * std::trunc(e);

        int hmin, hmax;
        if (shared) {
            // On the shared scale a variable's own extremes need not reach the ends of the scale,
            // so its sample heights are computed from its data instead of taken from the size
            // settings.
            hmin = BarHeight(b, i, vars[i].dataMin, TRUE);
            hmax = BarHeight(b, i, vars[i].dataMax, TRUE);
        } else {
            const double L = CAppSettings::GetLogPerInch();
            // Sizes are stored in thousandths of an inch, so 750 is three quarters of an inch in
            // page units.
            hmin = ClampToCoordLimits(L * vars[i].minHeight / 1000);
            hmax = ClampToCoordLimits(L * vars[i].maxHeight / 1000);
        }
        // The step is a whole number, so the last sample can end up to s - 2 units short of hmax:
        // 0 to 750 in five samples gives steps of 187 and a tallest bar of 748.
        const int heightStep = (hmax - hmin) / (s - 1);
        const double valueStep = (vars[i].dataMax - vars[i].dataMin) / (s - 1);
        const double barWidth = BarWidth(b, i);
        double x = context->sampleLeft;
        // Leaves room for the tallest bar under the title. The bars end half a font height above
        // this line, on which the value texts are anchored.
        const double base = y + hmax;
        double t = 0;
        for (int j = 0; j < s; ++j) {
            // k is the value position and j the place from the left, so descending order with five
            // samples starts at k = 4. Widths, heights and values must all use k.
            const int k = ascending ? j : s - 1 - j;
            // Half the column before and half after keeps bar and text centred in it.
            x += columnWidth[k] / 2;
            const double bottom = base - e / 2.0;
            const tagGRECT bar = {x - barWidth / 2.0, bottom - (hmin + k * heightStep), x + barWidth / 2.0, bottom};
            DL_Solid* sample = CreateSolid(list, DO_RECTANGLE, 0, 0.0, &bar, &b->line, &vars[i].fill, 0.0,
                                           (b->h.flags & BARF_SHADED) ? 1 : 0, 1);
            if (!sample)
                return FALSE;
            IncludeRect(context->extent, &sample->m_rect);
            DL_Text* text =
                AddLegendText(list, x, base, ValueText(legend->m_labelFormat, vars[i].dataMin + k * valueStep),
                              labelFont, 1);
            if (!text)
                return FALSE;
            // The text is moved down by half its height: its drawn box is the bounds it reports.
            t = text->m_rect.bottom - text->m_rect.top;
            text->m_anchor.y = base + t / 2;
            // The anchor has moved, so the bounds are recomputed before they widen the legend's
            // extent.
            text->Recalc(0, TRUE, FALSE, TRUE, TRUE);
            IncludeRect(context->extent, &text->m_rect);
            x += columnWidth[k] / 2;
        }
        // t still holds the height of the last value text; two of them separate the base line from
        // the next title.
        y += hmax + 2 * t;
    }
    return TRUE;
}
