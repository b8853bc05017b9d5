// The symbol map's legend entries: one row of sample symbols from the smallest to the largest
// size (largest first unless the legend ascends), their centres on one line, each value centred
// below its symbol.
#include "SymbolMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "core/services/AppSettings.h"
#include "core/settings/labfmt.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "Legend.h"

// Lays out the sample row through AddGraduatedSamples, which hands the callback a position t and a
// value's text. Each call adds a label and a marker to the legend's display list, widens the
// context's extent by both and moves the shared x to the right, so the row depends on the order of
// the calls. The callback returns FALSE when the label or the marker cannot be made.
BOOL GetSymbolLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    const SymbolBlock* b = layer ? GetSymbolRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend)
        return FALSE;
    DisplayList* list = context->legend->GetContents();
    const int L = CAppSettings::GetLogPerInch();
    const int span = b->maxSize - b->minSize;
    const double rowHeight = b->maxSize * L / 1000.0;
    double x = context->sampleLeft;
    const double y = context->top;
    return AddGraduatedSamples(context->legend, b->minSize, b->maxSize, b->dataMin, b->dataMax,
                               [&](double t, const char* text) {
        // The root is taken as in SymbolRangePosition: with sizes 250 to 1000, a t of 0.25 becomes
        // 0.5 and gives 625 thousandths.
        if (b->h.flags & SYMF_SQUARE_ROOT)
            t = std::sqrt(std::fabs(t));
        // The label is made at 0, 0 first, because its measured width is needed to place the
        // symbol and itself.
        DL_Text* label = AddLegendText(list, 0, 0, text, font, 0);
        if (!label)
            return FALSE;
        const double w = label->m_rect.right - label->m_rect.left;
        const double h = label->m_rect.bottom - label->m_rect.top;
        const double thousandths = span * t + b->minSize;
        SymbolSpec symbol = b->symbol;
        symbol.size = ClampToCoordLimits(thousandths);
        const int s = ClampToCoordLimits(L * thousandths / 1000.0);
        // The wider of symbol and label sets the step, so neighbours do not run into each other.
        const double cell = std::max((double)s, w);
        const tagGPOINT at = {x + cell / 2.0, y + rowHeight / 2.0};
        DL_Point* sample;
        try {
            sample = CreatePoint(list, &at, &symbol, 0.0, 3, 0, DBL_MAX);
        } catch (CMemoryException* e) {
            e->Delete();
            return FALSE;
        }
        if (!sample)
            return FALSE;
        IncludeRect(context->extent, &sample->m_rect);
        label->m_anchor = tagGPOINT{at.x - w / 2.0, y + rowHeight + h / 2.0};
        // The rectangle must follow the new anchor before it is added to the extent.
        label->Recalc(0, TRUE, FALSE, TRUE, TRUE);
        IncludeRect(context->extent, &label->m_rect);
        x += cell + context->textGap;
        return TRUE;
    });
}
