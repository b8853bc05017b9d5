#include "OldMapAttributes.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/AppSettings.h"
#include "core/settings/BundleText.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include <cstring>

LINEBUNDLE ConvertGen1Line(const OldRecord& r, size_t offset)
{
    LINEBUNDLE b = {r.U32(offset), r.U16(offset + 10), r.U16(offset + 12), 0};
    return b;
}

LINEBUNDLE ConvertGen2Line(const OldRecord& r, size_t offset)
{
    LINEBUNDLE b;
    zvc::InitLineBundle(b, r.U32(offset), r.I16(offset + 4), r.I16(offset + 6));
    return b;
}

FILLBUNDLE ConvertGen2Fill(const OldRecord& r, size_t offset)
{
    FILLBUNDLE b;
    zvc::InitFillBundle(b, r.U32(offset), r.U32(offset + 4), r.I16(offset + 8), r.I16(offset + 10), 1.0f);
    return b;
}

FONTBUNDLE ConvertGen2Font(CPlotDoc* doc, const OldRecord& r, size_t offset, BOOL adjust)
{
    FONTBUNDLE b = {};
    b.attrib = r.U16(offset);
    b.face = r.U16(offset + 2);
    b.height = r.Finite32(offset + 4);
    b.color = r.U32(offset + 8);
    b.bgColor = r.U32(offset + 12);
    if (adjust)
        AdjustOldFontHeight(doc, &b);
    return b;
}

SymbolSpec ConvertGen2Symbol(const OldRecord& r, size_t offset)
{
    SymbolSpec s = {};
    s.font = r.I16(offset);
    s.number = r.I16(offset + 2);
    s.size = r.Finite32(offset + 4);
    s.fill = r.U32(offset + 8);
    s.line = r.U32(offset + 12);
    return s;
}

LabelFormat CopyOldLabelFormat(const OldRecord& r, size_t offset)
{
    static_assert(sizeof(LabelFormat) == 68, "the stored number format");
    LabelFormat f;
    r.Copy(offset, &f, sizeof f);
    f.prefix[LABEL_AFFIX_SIZE - 1] = '\0';
    f.suffix[LABEL_AFFIX_SIZE - 1] = '\0';
    return f;
}

void AdjustOldFontHeight(CPlotDoc* doc, FONTBUNDLE* font)
{
    const double h = font->height;
    if (!(h > 0.0))
        return;
    // Measured at its size on the page, the cell height taken back to points.
    const double logicalPerPoint = CAppSettings::GetLogPerInch() / 72.0;
    zvc::ZvcDC& measuring = GetTextMeasuringContext();
    measuring.SetFontAttributes(*font, doc->GetFontTable(), h * logicalPerPoint, 0);
    _IMAMETRICS metrics = {};
    if (!measuring.GetTextMetricsA(metrics))
        return;
    const double m = metrics.height / logicalPerPoint;
    if (h < m)
        font->height = h * h / m;
}
