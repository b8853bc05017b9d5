// The prism map's legend entries: the texts naming the columns, the height range, the material
// and the lighting, then one colour sample per class or per interpolated step.
#include "PrismMap.h"

#include <algorithm>
#include <cstdio>

#include "core/geom/GeomRect.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/solid.h"
#include "core/services/AppSettings.h"
#include "core/settings/Attrib.h"
#include "core/settings/labfmt.h"
#include "data/ColumnLetters.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/Legend.h"
#include "document/ThemeTable.h"
#include "Legend.h"

namespace {

// The title in the first used row when that cell is text, else "Column" and the letters.
CString ColumnName(QNWksDoc* sheet, int firstRow, int column)
{
    // One buffer takes either kind of cell content, and the result of GetCell tells which member
    // to read.
    union {
        double number;
        char text[256];
    } cell;
    memset(&cell, 0, sizeof cell);
    // Only the result 2 counts as text. Any other result falls through to the column letters.
    if (sheet->GetCell(firstRow, column, &cell, sizeof cell) == 2) {
        // The last byte is forced to zero, so a text that fills the whole buffer still ends inside
        // it.
        cell.text[sizeof cell.text - 1] = '\0';
        return cell.text;
    }
    return CString("Column ") + ColumnLetters(column);
}

CString FormatValue(const LabelFormat* format, double value)
{
    char text[128];
    FormatLabelValue(format, &value, text, sizeof text);
    return text;
}

// The default matches GetPrismColors, which also blends for any method other than classes and area
// fill.
const char* MethodName(int method)
{
    switch (method) {
    case PRISM_COLOR_CLASSES: return "Color classes";
    case PRISM_COLOR_AREA_FILL: return "Area fill colors";
    default: return "Interpolated colors";
    }
}

// Lays the entries out downward from the context's top.
class PrismLegendWriter
{
public:
    // m_y is the centre line of the current row, not its top. With 1000 units per inch and a 12
    // point font the text is about 167 high and the sample 200, so a row with spacing is 250 and
    // the first centre lies 125 below the context's top.
    PrismLegendWriter(LegendBuildContext* context, const FONTBUNDLE* font) : m_context(context), m_font(font)
    {
        const int L = CAppSettings::GetLogPerInch();
        m_textH = L * font->height / 72.0;
        m_sampleH = MulDiv(200, L, 1000);
        m_rowH = std::max((double)m_sampleH, m_textH);
        const WORD flags = context->legend->m_wLegendFlags;
        if (!(flags & LEGF_NO_SPACE))
            m_rowH += MulDiv(50, L, 1000);
        zvc::InitLineBundle(m_outline, 0, 5, 0);
        if (!(flags & LEGF_NO_EDGE))
            m_outline.style = 0;
        m_y = context->top + m_rowH / 2;
    }

    // Starts the text half a line above m_y, which centres its first line there, then moves down
    // by the height of the created object, so a text of several lines takes the room it needs.
    BOOL Text(const CString& text)
    {
        DL_Text* t = AddLegendText(List(), m_context->sampleLeft, m_y - m_textH / 2, text, m_font, 0);
        if (!t)
            return FALSE;
        IncludeRect(m_context->extent, &t->m_rect);
        m_y += t->m_rect.bottom - t->m_rect.top;
        return TRUE;
    }
    void HalfRow() { m_y += m_rowH / 2; }

    // Centres the sample and its label on m_y. With a sample height of 200 and m_y at 1000 the box
    // runs from 900 to 1100. m_y moves on only when both objects were created.
    BOOL Row(COLORREF color, const CString& text)
    {
        const double x = m_context->sampleLeft;
        const tagGRECT box = {x, m_y - m_sampleH / 2.0, x + m_sampleH, m_y + m_sampleH / 2.0};
        FILLBUNDLE fill;
        zvc::InitFillBundle(fill, color, 0xFFFFFF, 2, -2, 1.0f);
        DL_Solid* sample = CreateSolid(List(), DO_RECTANGLE, 0, 0.0, &box, &m_outline, &fill, 0.0, 0, 1);
        if (!sample)
            return FALSE;
        IncludeRect(m_context->extent, &sample->m_rect);
        // The label starts from the bounds of the created sample, not from the requested box.
        DL_Text* label =
            AddLegendText(List(), sample->m_rect.right + m_context->textGap, m_y - m_textH / 2, text, m_font, 0);
        if (!label)
            return FALSE;
        IncludeRect(m_context->extent, &label->m_rect);
        m_y += m_rowH;
        return TRUE;
    }

private:
    DisplayList* List() { return m_context->legend->GetContents(); }

    LegendBuildContext* m_context;
    const FONTBUNDLE* m_font;
    double m_textH, m_rowH, m_y;
    int m_sampleH;
    LINEBUNDLE m_outline;
};

} // namespace

// Stops with FALSE at the first entry that cannot be created. Entries added before that are not
// taken back here. The font must be valid, since the writer reads its height at once.
BOOL GetPrismLegend(PlotLayer* layer, LegendBuildContext* context, FONTBUNDLE* font)
{
    ThematicBlock* block = layer ? layer->m_pThematic : NULL;
    PrismBlock* b = GetPrismRecord(block);
    QNWksDoc* sheet = layer ? layer->m_pWorksheet : NULL;
    int firstRow, firstColumn, lastRow, lastColumn;
    // The pointer tests come first, so the used range is asked only of an existing worksheet. Of
    // its four results only firstRow is used, to find the column titles.
    if (!b || !sheet || !context || !context->legend ||
        !sheet->GetUsedRange(&firstRow, &firstColumn, &lastRow, &lastColumn))
        return FALSE;
    DL_Legend* legend = context->legend;
    const LabelFormat* format = &legend->m_labelFormat;
    const BOOL ascending = (legend->m_wLegendFlags & LEGF_ASCENDING) != 0;
    // Built only after the checks above, because the constructor reads the context's legend.
    PrismLegendWriter out(context, font);

    CString columns = "Height data column: " + ColumnName(sheet, firstRow, b->column);
    // Interpolated colours follow the height value, so the height column is named again. With area
    // fill colours no column supplies the colour, and the line is left out.
    if (b->colorMethod == PRISM_COLOR_CLASSES)
        columns += "\nColor data column: " + ColumnName(sheet, firstRow, b->colorColumn);
    else if (b->colorMethod == PRISM_COLOR_INTERPOLATED)
        columns += "\nColor data column: " + ColumnName(sheet, firstRow, b->column);
    if (!out.Text(columns))
        return FALSE;

    const CString shortest = "Shortest prism: " + FormatValue(format, b->dataMin);
    const CString tallest = "\nTallest prism: " + FormatValue(format, b->dataMax);
    CString range = ascending ? shortest + tallest : tallest + "\n" + shortest;
    if (b->materialFlags & PRISM_EMISSIVE)
        range += "\nPrism material: emmisive";
    if (b->materialFlags & PRISM_WHITE_WASH)
        range += "\nPrism walls: white-washed";
    if (!out.Text(range))
        return FALSE;

    // The angles are named only while lighting is on, since without it they do not affect the
    // legend's subject.
    if (b->materialFlags & PRISM_LIGHTING) {
        char light[160];
        snprintf(light, sizeof light, "Horizontal lighting angle: %lG\nVertical lighting angle: %lG", b->lightH,
                 b->lightV);
        if (!out.Text(light))
            return FALSE;
    }
    if (!out.Text(CString("Color method: ") + MethodName(b->colorMethod)))
        return FALSE;
    out.HalfRow();

    if (b->colorMethod == PRISM_COLOR_CLASSES) {
        const PrismColorClasses colorClasses = GetPrismColorClasses(block);
        for (int i = 0; i < colorClasses.count; ++i) {
            // Descending order reads the array from its end: with 6 classes, row 0 shows class 5.
            // A count of 0 adds no row.
            const PrismClass& c = colorClasses.classes[ascending ? i : colorClasses.count - 1 - i];
            if (!out.Row(c.color, FormatValue(format, c.minimum) + " to " + FormatValue(format, c.maximum)))
                return FALSE;
        }
        // The row for undefined areas appears only when an area with a prism falls outside the
        // classes.
        if (!AllAreasInClasses(layer, block) && !out.Row(PrismUndefinedColor(b), "All Others"))
            return FALSE;
    } else if (b->colorMethod == PRISM_COLOR_INTERPOLATED) {
        // At least two samples keep the divisor n - 1 below from being zero.
        const int n = std::clamp((int)legend->m_nSamples, 2, 100);
        for (int row = 0; row < n; ++row) {
            const int i = ascending ? row : n - 1 - row;
            // With zMin 500, zMax 2000 and 4 samples the heights are 500, 1000, 1500 and 2000, and
            // the blend fractions 0.25, 0.5, 0.75 and 1. GetPrismColors also divides by zMax, so
            // samples and prism tops agree.
            const double height = b->zMin + i * (double)(b->zMax - b->zMin) / (n - 1);
            const COLORREF color =
                BlendColor(PrismBottomColor(b), PrismTopColor(b), b->zMax ? height / b->zMax : 0.0);
            // The same step index gives the value that belongs to the height: data from 0 to 90 in
            // 4 samples gives 0, 30, 60 and 90.
            const double value = b->dataMin + i * (b->dataMax - b->dataMin) / (n - 1);
            if (!out.Row(color, FormatValue(format, value)))
                return FALSE;
        }
    }
    return TRUE;
}
