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

// Builds the legend rows as real curve and text objects in the legend's contents list.
// AddGraduatedSamples calls the lambda with a fraction t and a label text; the lambda turns t into
// a line width, adds sample and label, widens the context's extent and moves yc down a row.
BOOL GetFlowLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    const FlowBlock* b = layer ? GetFlowRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend)
        return FALSE;
    DisplayList* list = context->legend->GetContents();
    const int L = CAppSettings::GetLogPerInch();
    const int span = b->maxWidth - b->minWidth;
    // Taken from the widest flow, arrow heads included, so the samples share one left edge and the
    // labels one column.
    const int pad = FlowHalfWidth(b, b->maxWidth);
    const double T = L * font->height / 72.0;
    // The taller of widest line and text decides, plus a gap. With L = 1000, maxWidth 100 and a 12
    // point font, that is 166.7 + 50 = 216.7.
    const double rowHeight = std::max((double)MulDiv(L, b->maxWidth, 1000), T) + MulDiv(L, 50, 1000);
    double yc = context->top + rowHeight / 2.0;
    const double x0 = context->sampleLeft + pad;
    const double x1 = x0 + MulDiv(L, 600, 1000);
    LINEENDSTYLE ends = {b->startStyle, b->endStyle, b->endSize};
    return AddGraduatedSamples(context->legend, b->minWidth, b->maxWidth, b->dataMin, b->dataMax,
                               [&](double t, const char* text) {
        LINEBUNDLE line = b->line;
        // Widths of 2 to 10 give 6 at t = 0.5.
        line.width = (uint16_t)ClampToCoordLimits(span * t + b->minWidth);
        tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
        v[0] = {x0, yc};
        v[1] = {x1, yc};
        DL_Curve* sample = CreateCurve(list, v, 2, &line, NULL, 0);
        if (!sample)
            return FALSE;
        sample->m_lineEnds = ends;
        // Run after the arrow heads are set and before m_rect is merged into the extent.
        sample->Recalc(0, TRUE, TRUE, TRUE, TRUE);
        IncludeRect(context->extent, &sample->m_rect);
        DL_Text* label = AddLegendText(list, x1 + pad + context->textGap, yc - T / 2.0, text, font, 0);
        if (!label)
            return FALSE;
        IncludeRect(context->extent, &label->m_rect);
        yc += rowHeight;
        return TRUE;
    });
}
