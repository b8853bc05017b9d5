// A filter's attribute callbacks.
#include "ImportCallbacks.h"
#include "ChangeColorDlg.h"
#include "ImportStyles.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include <climits>

namespace {

ImportLineDialog s_lineDialog = NULL;

// The style value of the block; -1 when it is outside its ranges (reported).
int StyleOf(const ImportLineAttr* line)
{
    try {
        return ImportLineStyleIndex(GetCurrentPlotDoc(), line);
    } catch (CException* e) {
        // An MFC exception caught by pointer belongs to the catcher and must be released with
        // Delete.
        e->Delete();
        return -1;
    }
}

// The block's pen: a standard style, or its own dashes scaled from inches to pixels (a sample
// adds no entry to the document's line-style table). NULL for a block outside its ranges.
HPEN SamplePen(HDC dc, const ImportLineAttr* line)
{
    const COLORREF color = ImportColorToRef(line->color);
    if (line->dashCount == 0)
        return line->style >= 0 && line->style <= IMPORT_MAX_STANDARD_STYLE ? CreatePen(line->style, 0, color) : NULL;
    // The upper bound protects the fixed dashes array below, which has room for ZVI_MAX_DASHES
    // entries.
    if (line->dashCount < 1 || line->dashCount > ZVI_MAX_DASHES)
        return NULL;
    const int perInch = GetDeviceCaps(dc, LOGPIXELSX);
    DWORD dashes[ZVI_MAX_DASHES];
    for (int i = 0; i < line->dashCount; ++i) {
        // At 96 pixels per inch a dash of 0.25 inch becomes 24 pixels, while one of 0.005 inch
        // gives 0.48 and is raised to 1. Long dashes stop at 32767, and the range is tested before
        // the cast to DWORD.
        const double pixels = line->dashes[i] * perInch;
        dashes[i] = pixels >= 1 ? (pixels < 32767 ? (DWORD)pixels : 32767) : 1;
    }
    LOGBRUSH brush = {BS_SOLID, color, 0};
    // A cosmetic pen must have width 1 and a solid brush, so the sample shows colour and dashes
    // but not the block's width.
    return ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &brush, line->dashCount, dashes);
}

} // namespace

void SetImportLineDialog(ImportLineDialog dialog)
{
    s_lineDialog = dialog;
}

int OnEditLineAttributes(uint32_t, ImportLineAttr* line)
{
    // Resolved before the dialog opens, so a block outside its ranges returns 0 without being
    // touched.
    const int style = StyleOf(line);
    if (style < 0)
        return 0;
    LINEBUNDLE bundle;
    zvc::InitLineBundle(bundle, ImportColorToRef(line->color), style, 0);
    const double inches = line->width < 0 ? 0 : line->width > 0.5 ? 0.5 : line->width;
    bundle.width = (uint16_t)(inches * 1000 + 0.5);
    CPlotDoc* doc = GetCurrentPlotDoc();
    if (!s_lineDialog || !s_lineDialog(&bundle, doc->GetLineStyleTable()))
        return 0;
    line->color = ImportColorFromRef(bundle.color);
    line->style = bundle.style;
    line->dashCount = 0;
    line->width = bundle.width / 1000.0;
    zvc::LINEITEM item;
    // A style from the document's table means nothing to the filter, so it is handed over as style
    // -1 with its dashes spelled out. They go from thousandths to inches: 250 becomes 0.25.
    if (bundle.style >= zvc::ZVC_FIRST_TABLE_STYLE &&
        doc->GetLineStyleTable().Get(bundle.style - zvc::ZVC_FIRST_TABLE_STYLE, item)) {
        line->style = -1;
        line->dashCount = item.nDashes;
        for (int i = 0; i < item.nDashes; ++i)
            line->dashes[i] = (float)(item.dashes[i] / 1000.0);
    }
    return 1;
}

int OnPickColor(uint32_t, ImportColor* color)
{
    CChangeColorDlg dlg(ImportColorToRef(*color));
    if (dlg.DoModal() != IDOK)
        return 0;
    *color = ImportColorFromRef(dlg.m_color);
    return 1;
}

int OnDrawLineSample(int action, HDC, HDC draw, RECT* rect, ImportLineAttr* line)
{
    if (action != 2)
        return 1;
    FrameRect(draw, rect, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HPEN pen = SamplePen(draw, line);
    if (!pen)
        return 0;
    // Summed in 64 bits because two int coordinates can overflow an int. With top 10 and bottom 30
    // the sum is 41 and the line runs at y 20.
    long long sum = (long long)rect->top + rect->bottom + 1;
    sum = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum;
    const int y = (int)(sum / 2);
    HGDIOBJ old = SelectObject(draw, pen);
    // Transparent mode leaves the gaps between dashes showing what is already in the control.
    const int background = SetBkMode(draw, TRANSPARENT);
    MoveToEx(draw, rect->left + 1, y, NULL);
    // LineTo leaves out its end point. In a rectangle from 0 to 100 the line covers 1 to 97, clear
    // of the frame at 0 and 99.
    LineTo(draw, rect->right - 2, y);
    SetBkMode(draw, background);
    // The pen has to leave the device context before it can be deleted, so the old one is selected
    // back first.
    SelectObject(draw, old);
    DeleteObject(pen);
    return 1;
}

void InstallImportStyleCallbacks(ImportFilterTable* table)
{
    table->lineAttributes = OnEditLineAttributes;
    table->pickColor = OnPickColor;
    table->lineSample = OnDrawLineSample;
}
