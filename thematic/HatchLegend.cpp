// The hatch map's legend entries: one sample and one text per record, the ranges highest first
// unless the legend ascends, then "No Data" and "All Others".
#include "HatchMap.h"

#include <algorithm>
#include <cstring>

#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/settings/labfmt.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "Legend.h"

namespace {

// The record's text: its name, or its limits in the legend's number format.
void EntryText(const HatchRange& r, const LabelFormat* format, char* out, int size)
{
    if (r.kind & HATCH_NO_DATA) {
        lstrcpynA(out, "No Data", size);
    } else if (r.kind & HATCH_ALL_OTHERS) {
        lstrcpynA(out, "All Others", size);
    } else {
        // Each limit is formatted into its own buffer, and snprintf cuts the joined text to size,
        // so it always ends properly.
        char low[80], high[80];
        FormatLabelValue(format, &r.minimum, low, sizeof low);
        FormatLabelValue(format, &r.maximum, high, sizeof high);
        snprintf(out, size, "%s to %s", low, high);
    }
}

} // namespace

BOOL GetHatchLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    HatchBlock* b = layer ? GetHatchRecord(layer->m_pThematic) : NULL;
    if (!b || !context || !context->legend)
        return FALSE;
    DL_Legend* legend = context->legend;
    DisplayList* list = legend->GetContents();
    const int L = CAppSettings::GetLogPerInch();
    // Points become page units at 72 to the inch: 12 points at 1000 units per inch are about
    // 166.7.
    const double T = font->height * L / 72.0;
    const int W = MulDiv(L, 200, 1000);
    // A row is as high as the taller of sample and text. At 1000 units per inch a 12 point font
    // gives 200, and 250 with the spacing.
    double H = std::max((double)W, T);
    if (!(legend->m_wLegendFlags & LEGF_NO_SPACE))
        H += MulDiv(L, 50, 1000);
    LINEBUNDLE outline;
    zvc::InitLineBundle(outline, 0, 5, 0);
    if (!(legend->m_wLegendFlags & LEGF_NO_EDGE))
        outline.style = 0;
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    const BYTE shape = b->drawType == HATCH_DRAW_CIRCLE ? DO_CIRCLE : DO_RECTANGLE;
    // Sample and text are both centred on this line, which starts half a row below the top.
    double centre = context->top + H / 2;
    for (int entry = 0; entry < b->RangeCount(); ++entry) {
        // Only the ordinary ranges are reversed. With 6 ranges in descending order, entry 0 shows
        // record 5 and entry 5 record 0, while entry 6 is special record 6 in either order.
        const int record = entry >= b->numRanges ? entry : ascending ? entry : b->numRanges - 1 - entry;
        const HatchRange& r = b->Ranges()[record];
        const tagGRECT box = {(double)context->sampleLeft, centre - W / 2.0, (double)context->sampleLeft + W,
                              centre + W / 2.0};
        DL_Solid* sample = CreateSolid(list, shape, 0, 0.0, &box, &outline, &r.fill, 0.0, 0, 1);
        // Entries added before a failure stay in the legend's list; the caller only learns that it
        // is incomplete.
        if (!sample)
            return FALSE;
        // The extent grows with each sample and text, so the caller must have set it to a valid
        // rectangle beforehand.
        IncludeRect(context->extent, &sample->m_rect);
        char text[80];
        EntryText(r, &legend->m_labelFormat, text, sizeof text);
        DL_Text* label = AddLegendText(list, context->sampleLeft + W + context->textGap, centre - T / 2, text, font, 0);
        if (!label)
            return FALSE;
        IncludeRect(context->extent, &label->m_rect);
        centre += H;
    }
    return TRUE;
}
