// The property grids' cell samples.
#include "CellSamples.h"
#include "GdcVariants.h"
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "libs/RuZodOdi3/FontTable.h"
#include "libs/RuZodOdi3/ZvcDC.h"
#include "core/objects/point.h"
#include <algorithm>

namespace {

// Each sample wraps the cell's device context in a CHdcGDC, clips to the cell, sets the attributes
// and draws a line, a box, a marker or a text. Coordinates are the cell's own pixels, which is why
// ApplyCellLine turns line widths into pixels first. Style, pattern and font tables come from the
// current document. Without a document the line and fill bundles are not applied, and text falls
// back to Arial.
const int kDeviceType = 1;

bool TooNarrow(const RECT* cell)
{
    return cell->right - cell->left <= 3;
}

void ClipInset(CHdcGDC& gdc, const RECT* cell, int inset)
{
    tagGRECT clip = {(double)cell->left + inset, (double)cell->top + inset, (double)cell->right - inset,
                     (double)cell->bottom - inset};
    gdc.SetClipRect(&clip);
}

// The bundle with its width divided by 10, drawn in pixels; the pixel width.
int ApplyCellLine(CHdcGDC& gdc, CPlotDoc* doc, LINEBUNDLE line)
{
    line.width = (uint16_t)(line.width / 10);
    if (doc)
        gdc.SetLineBundle(line, doc->GetLineStyleTable());
    // The line is a copy, so the caller's bundle keeps its width. A width of 100 becomes 10, and
    // at a resolution of 96 MulDiv rounds 0.96 to 1 pixel; a width under 10 ends as 0.
    int width = MulDiv(line.width, CAppSettings::GetScreenResolution()->y, 1000);
    gdc.SetLineWidth(width);
    return width;
}

} // namespace

void DrawCellLineSample(HDC dc, const RECT* cell, const LINEBUNDLE* line, const LINEENDSTYLE* ends)
{
    if (TooNarrow(cell))
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CHdcGDC gdc(dc, kDeviceType, 0, 0);
    ClipInset(gdc, cell, 1);
    const int w = ApplyCellLine(gdc, doc, *line);
    if (ends && (ends->start || ends->end)) {
        gdc.SetLineEndStyle(0, ends->start);
        gdc.SetLineEndStyle(1, ends->end);
        gdc.SetLineEndScale(CAppSettings::GetLogPerInch() * ends->size / 10000);
    }
    const double y = (cell->top + cell->bottom) / 2 - 1;
    tagGPOINT points[2] = {{(double)cell->left + 1 + (w + 1) / 2, y}, {(double)cell->right - 1 - (w + 1) / 2, y}};
    if (points[0].x < points[1].x)
        gdc.Polyline(points, 2);
}

void DrawCellFillSample(HDC dc, const RECT* cell, const FILLBUNDLE* fill, const LINEBUNDLE* outline)
{
    if (TooNarrow(cell))
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CHdcGDC gdc(dc, kDeviceType, 0, 0);
    ClipInset(gdc, cell, 1);
    ApplyCellLine(gdc, doc, *outline);
    if (doc)
        gdc.SetFillBundle(*fill, doc->GetFillPatternTable());
    // A cell 20 high gives a box 14 high; one of 6 or less leaves no box.
    tagGRECT box = {(double)cell->left + 2, (double)cell->top + 3, (double)cell->right - 2, (double)cell->bottom - 3};
    if (box.left < box.right && box.top < box.bottom)
        gdc.Rectangle(box);
}

void DrawCellSymbolSample(HDC dc, const RECT* cell, const SymbolSpec* symbol)
{
    if (TooNarrow(cell))
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CHdcGDC gdc(dc, kDeviceType, 0, 0);
    ClipInset(gdc, cell, 1);
    // The symbol size is the cell height less 4, so 20 gives 16; the lower limit of 1 keeps very
    // flat cells from giving zero or a negative size.
    ApplySymbolSpec(&gdc, symbol, doc ? &doc->GetFontTable() : NULL, std::max(1, (int)(cell->bottom - cell->top) - 4));
    tagGPOINT centre = {(cell->left + cell->right) / 2.0, (cell->top + cell->bottom) / 2.0 - 1};
    gdc.PolyMarker(&centre, 1);
}

void DrawCellTextSample(HDC dc, const RECT* cell, const FONTBUNDLE* font, const char* text)
{
    if (TooNarrow(cell))
        return;
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CHdcGDC gdc(dc, kDeviceType, 0, 0);
    ClipInset(gdc, cell, 0);
    zvc::FONTITEM face;
    if (!doc || !doc->GetFontTable().Get(font->face, face))
        face.Set("Arial", 0, 0);
    gdc.SetTextFace(face.face);
    gdc.SetTextPitchAndFamily((BYTE)face.pitchAndFamily);
    gdc.SetTextColor(font->color);
    // The bundle's style bits; its alignment is dropped.
    gdc.SetTextAttributes(zvc::FontStyleWord(font->attrib & 0xFFF0, face.style));
    gdc.SetTextAlignment(zvc::FontAlignment(0));
    const double h = cell->bottom - cell->top - 4;
    gdc.SetTextHeight(h);
    tagGPOINT size = {0, 0};
    // The height is set once to measure the text, then scaled so that the measured extent fits.
    // With h at 16 and an extent of 20 it becomes 12.8. An extent of zero keeps the first height
    // and avoids dividing by zero.
    if (gdc.GetTextExtent(text, size) && size.y > 0)
        gdc.SetTextHeight(h * h / size.y);
    tagGPOINT at = {(double)cell->left + 2, (double)cell->top + 2};
    if (font->attrib & 0xF000) {
        // The text is measured again because its height may have changed. The background box goes
        // down before the text, which would otherwise be covered.
        gdc.GetTextExtent(text, size);
        gdc.InitLineBundle(font->bgColor, zvc::ZVC_LS_NULL, 0);
        gdc.InitFillBundle(font->bgColor, font->bgColor, zvc::ZVC_BK_OPAQUE, zvc::ZVC_FP_SOLID, 1.0f);
        tagGRECT box = {at.x, at.y, at.x + size.x, at.y + size.y};
        gdc.Rectangle(box);
    }
    gdc.TextOutA(at, text);
}
