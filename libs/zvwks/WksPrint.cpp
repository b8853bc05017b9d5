// Page drawing: cells laid out in tenths of a millimetre at the region's scale.
#include "WksPrint.h"
#include "WksGrid.h"
#include "WksNumberText.h"

#include <algorithm>

namespace {

// Tenths of a millimetre of a twips length at a scale in percent.
int TwipsToTenths(int twips, int scale) { return MulDiv(twips, 254 * scale, 1440 * 100); }

} // namespace

// Works in two stages: first it finds how many columns and rows fit and reports them in the
// region, then it draws exactly those. A measuring call stops after the first stage, so both kinds
// of call break pages at the same places. Invalid input returns false before the results are
// written.
bool WksDrawPage(const WksSheetData& d, WksPrintRegion& r)
{
    if (r.area.right <= r.area.left || r.area.bottom <= r.area.top || r.scaleX <= 0 || r.scaleY <= 0 ||
        r.firstRow < 0 || r.firstColumn < 0 || r.firstRow > WKS_LAST_ROW || r.firstColumn > WKS_LAST_COLUMN)
        return false;
    bool measure = (r.flags & WKS_PRINT_MEASURE) != 0;
    if (!measure && !r.dc)
        return false;
    // Headings take their space from the page area and scale with the cells: 720 twips at 100
    // percent are 127 tenths.
    int headW = (r.flags & WKS_PRINT_ROW_HEADINGS) ? TwipsToTenths(720, r.scaleX) : 0;
    int headH = (r.flags & WKS_PRINT_COLUMN_HEADINGS) ? TwipsToTenths(WKS_DEFAULT_ROW_TWIPS, r.scaleY) : 0;
    int width = r.area.right - r.area.left, height = r.area.bottom - r.area.top;

    // Columns and rows that fit; at least one of each, so every page makes progress.
    std::vector<int> colX, rowY;
    int x = headW;
    for (int c = r.firstColumn, n = 0; n < std::max(r.columnsLeft, 1) && c <= WKS_LAST_COLUMN; c++, n++) {
        int w = TwipsToTenths(d.layout.ColumnWidth(c), r.scaleX);
        // For example, default columns of 1200 twips are 212 tenths at 100 percent; without
        // headings, a width of 1900 takes eight (1696), as a ninth would reach 1908.
        if (!colX.empty() && x + w > width)
            break;
        colX.push_back(x);
        x += w;
    }
    int lastRow = std::min(r.lastRow, WKS_LAST_ROW);
    int y = headH;
    for (int row = r.firstRow, n = 0; n < std::max(r.rowsLeft, 1) && row <= lastRow; row++, n++) {
        int h = TwipsToTenths(d.layout.RowHeight(row), r.scaleY);
        if (!rowY.empty() && y + h > height)
            break;
        rowY.push_back(y);
        y += h;
    }
    // Reached when lastRow lies before firstRow; the first row is still laid out, so the count is
    // never zero.
    if (rowY.empty())
        rowY.push_back(headH), y = headH + TwipsToTenths(d.layout.RowHeight(r.firstRow), r.scaleY);
    r.columnsFitted = (int)colX.size();
    r.rowsFitted = (int)rowY.size();
    // A single column or row larger than the page is accepted above, so the used area is cut back
    // to the page.
    r.used = { r.area.left, r.area.top, r.area.left + std::min(x, width), r.area.top + std::min(y, height) };
    if (measure)
        return true;

    HDC dc = r.dc;
    // The attribute context supplies only the resolution; all drawing goes to dc.
    HDC attr = r.attributeDC ? r.attributeDC : dc;
    int dpiX = std::max(1, GetDeviceCaps(attr, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(attr, LOGPIXELSY));
    // 254 tenths are one inch. Edges are converted from their page position, not by adding up
    // pixel widths, so rounding does not build up and neighbouring cells share the same edge.
    auto px = [&](int tenths) { return MulDiv(tenths, dpiX, 254); };
    auto py = [&](int tenths) { return MulDiv(tenths, dpiY, 254); };
    LOGFONTA lf = {};
    // Ten points, scaled and cut to whole points: 75 percent gives 7. The negative height asks for
    // character height without internal leading.
    lf.lfHeight = -MulDiv(10 * r.scaleY / 100, dpiY, 72);
    strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    bool grid = (r.flags & WKS_PRINT_GRIDLINES) != 0;
    bool color = (r.flags & WKS_PRINT_COLOR) != 0;
    for (size_t i = 0; i < rowY.size(); i++) {
        int row = r.firstRow + (int)i;
        int top = r.area.top + rowY[i];
        int bottom = top + TwipsToTenths(d.layout.RowHeight(row), r.scaleY);
        if (headW) {
            RECT h = { px(r.area.left), py(top), px(r.area.left + headW), py(bottom) };
            std::string text = std::to_string(row + 1);
            DrawTextA(dc, text.c_str(), -1, &h, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        for (size_t j = 0; j < colX.size(); j++) {
            int column = r.firstColumn + (int)j;
            int left = r.area.left + colX[j];
            int right = left + TwipsToTenths(d.layout.ColumnWidth(column), r.scaleX);
            RECT cell = { px(left), py(top), px(right), py(bottom) };
            WksCellFormat f = d.EffectiveFormat(row, column);
            // The fill comes before this cell's lines and text, which it would otherwise cover.
            if (color && f.background >= 0) {
                HBRUSH b = CreateSolidBrush((COLORREF)f.background);
                FillRect(dc, &cell, b);
                DeleteObject(b);
            }
            // Draws just the bottom and right edges; the cell above and the cell to the left
            // supply the other two.
            if (grid) {
                MoveToEx(dc, cell.left, cell.bottom, NULL);
                LineTo(dc, cell.right, cell.bottom);
                LineTo(dc, cell.right, cell.top);
            }
            const WksCellEntry* e = d.cells.Find(row, column);
            // An empty cell still has its fill and grid lines by now; only the text is left out.
            if (!e)
                continue;
            std::string text = e->kind == WKS_TEXT ? d.cells.TextOf(*e) : WksFormatNumber(e->number, f);
            // General alignment depends on the content: numbers go right, anything else left.
            UINT align = f.align == WKS_ALIGN_CENTER ? DT_CENTER
                         : (f.align == WKS_ALIGN_RIGHT || (f.align == WKS_ALIGN_GENERAL && e->kind == WKS_NUMBER))
                             ? DT_RIGHT
                             : DT_LEFT;
            // Keeps text half a millimetre off the side edges, 12 pixels at 600 dpi.
            RECT inner = { cell.left + px(5), cell.top, cell.right - px(5), cell.bottom };
            // DT_NOPREFIX prints an ampersand as it stands, and without DT_NOCLIP long text is cut
            // at the cell's inner edge.
            DrawTextA(dc, text.c_str(), (int)text.size(), &inner, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    // Column headings fill the band above the first row, which was kept free by starting y at
    // headH.
    if (headH) {
        for (size_t j = 0; j < colX.size(); j++) {
            int column = r.firstColumn + (int)j;
            int left = r.area.left + colX[j];
            RECT h = { px(left), py(r.area.top),
                       px(left + TwipsToTenths(d.layout.ColumnWidth(column), r.scaleX)), py(r.area.top + headH) };
            std::string name = WksColumnName(column);
            DrawTextA(dc, name.c_str(), -1, &h, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    // The caller's font goes back first, because a font must not be deleted while selected into a
    // device context.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    return true;
}
