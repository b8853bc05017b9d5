// The flow map's legend entries: a column of horizontal line samples from the narrowest to the
// widest flow (widest first unless the legend ascends), each with the flow's arrow heads and its
// value to the right.
#include "FlowMap.h"

#include <algorithm>

#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/curve.h"
#include "core/services/AppSettings.h"
#include "core/services/Memory.h"
#include "core/services/utility.h"
#include "core/settings/labfmt.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "Legend.h"

BOOL GetFlowLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    const FlowBlock* b = layer ? GetFlowRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend)
        return FALSE;
    DL_Legend* legend = context->legend;
    DisplayList* list = legend->GetContents();
    const int n = (int)std::max<DWORD>(legend->m_nSamples, 2);
    const int L = CAppSettings::GetLogPerInch();
    const int span = b->maxWidth - b->minWidth;
    const int widthStep = span / (n - 1);
    const double valueStep = (b->dataMax - b->dataMin) / (n - 1);
    const int pad = FlowHalfWidth(b, b->maxWidth);
    const double T = L * font->height / 72.0;
    const double rowHeight = std::max((double)MulDiv(L, b->maxWidth, 1000), T) + MulDiv(L, 50, 1000);
    double yc = context->top + rowHeight / 2.0;
    const double x0 = context->sampleLeft + pad;
    const double x1 = x0 + MulDiv(L, 600, 1000);
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    LINEENDSTYLE ends = {b->startStyle, b->endStyle, b->endSize};
    for (int i = 0; i < n; ++i) {
        const int k = ascending ? i : n - 1 - i;
        const double t = span == 0 ? 0 : (double)(k * widthStep) / span;
        LINEBUNDLE line = b->line;
        line.width = (uint16_t)ClampToCoordLimits(span * t + b->minWidth);
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {x0, yc};
        v[1] = {x1, yc};
        DL_Curve* sample = CreateCurve(list, v, 2, &line, NULL, 0);
        if (!sample)
            return FALSE;
        sample->m_lineEnds = ends;
        sample->Recalc(0, TRUE, TRUE, TRUE, TRUE);
        IncludeRect(context->extent, &sample->m_rect);
        const double value = b->dataMin + k * valueStep;
        char text[80];
        FormatLabelValue(&legend->m_labelFormat, &value, text, sizeof text);
        DL_Text* label = AddLegendText(list, x1 + pad + context->textGap, yc - T / 2.0, text, font, 0);
        if (!label)
            return FALSE;
        IncludeRect(context->extent, &label->m_rect);
        yc += rowHeight;
    }
    return TRUE;
}
