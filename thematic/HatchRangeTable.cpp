// The hatch class table's cells: framed, with the limits, percent, count or a fill sample.
#include "HatchRangeTable.h"
#include "HatchMap.h"

#include <cfloat>
#include <cstdio>

#include "core/services/error.h"
#include "core/settings/AttribDocument.h"
#include "view/GdcVariants.h"

namespace {

void Frame(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// The fill over the rectangle, its pattern aligned to the rectangle's corner.
void DrawFill(HDC dc, const FILLBUNDLE& fill, const RECT* r)
{
    // Brush patterns repeat every 8 pixels, so the remainder is enough to tie the pattern to the
    // cell: a left edge at 53 gives an origin of 5. Each sample then starts at the same point of
    // its pattern.
    SetBrushOrgEx(dc, r->left % 8, r->top % 8, NULL);
    CHdcGDC gdc(dc, 1, 0, 0);
    CAttribDocument& tables = GetCurrentAttribDocument();
    LINEBUNDLE outline;
    zvc::InitLineBundle(outline, 0, 5, 0);
    gdc.SetLineBundle(outline, tables.GetLineStyleTable());
    gdc.SetFillBundle(fill, tables.GetFillPatternTable());
    const tagGRECT box = {(double)r->left, (double)r->top, (double)r->right, (double)r->bottom};
    gdc.Rectangle(box);
}

RECT Deflated(const RECT& r, int by)
{
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

// Attaches to the dialog's control and sizes it in dialog units, so the table follows the dialog's
// font. The dialog window must exist by then.
void CHatchRangeTable::Setup(CWnd* dialog, UINT id, ThematicBlock* block)
{
    SubclassDlgItem(id, dialog);
    // Eight vertical dialog units are the height of one character of the dialog font, converted to
    // pixels here.
    RECT units = {0, 0, 1, 8};
    ::MapDialogRect(dialog->m_hWnd, &units);
    const int h = units.bottom;
    m_pBlock = block;
    HatchBlock* b = GetHatchRecord(block);
    Initialize(-(h + 1), m_nColumns, b ? b->RangeCount() * m_nColumns : 0, 13);
    static const int widths[HATCH_TABLE_COLUMNS] = {52, 52, 26, 28, 26};
    static const char* const titles[HATCH_TABLE_COLUMNS] = {">=Minimum", "<Maximum", "%", "Count", "Fill"};
    int pixels[HATCH_TABLE_COLUMNS];
    for (int i = 0; i < m_nColumns; ++i) {
        RECT r = {0, 0, widths[i], 0};
        ::MapDialogRect(dialog->m_hWnd, &r);
        pixels[i] = r.right;
    }
    SetColumns(pixels, titles);
    SetCurSel(0);
}

// Needed after every replacement of the block: the count follows its records, and an invalid
// record gives an empty table.
void CHatchRangeTable::SetBlock(ThematicBlock* block)
{
    m_pBlock = block;
    HatchBlock* b = GetHatchRecord(block);
    SetCount(b ? b->RangeCount() * m_nColumns : 0);
}

// Moves a selection left beyond the last record up to that record, in the same column. With 5
// columns and 4 records, cell 33 (row 6, column 3) becomes 3 * 5 + 3 = 18.
void CHatchRangeTable::ClampSelection()
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    const int records = b ? b->RangeCount() : 0;
    if (records > 0 && GetCurSel() / m_nColumns >= records)
        SetCurSel((records - 1) * m_nColumns + GetCurSel() % m_nColumns);
}

// Background first, then the frames, then the content, two pixels in so that it does not paint
// over them.
void CHatchRangeTable::DrawCell(HDC dc, int cell, const RECT* rect, UINT state)
{
    FillRect(dc, rect, GetSysColorBrush(COLOR_WINDOW));
    const BOOL selected = (state & zvc::TCS_SELECTED) != 0;
    Frame(dc, *rect, selected ? RGB(0, 0, 0) : RGB(255, 255, 255));
    Frame(dc, Deflated(*rect, 1), RGB(255, 255, 255));
    // One pixel larger to the right and below, which puts those grid lines just outside the cell's
    // own rectangle.
    const RECT grid = {rect->left, rect->top, rect->right + 1, rect->bottom + 1};
    Frame(dc, grid, RGB(192, 192, 192));
    if (selected && (state & zvc::TCS_FOCUSED))
        DrawFocusRect(dc, rect);
    const RECT inner = Deflated(*rect, 2);
    DrawContent(dc, cell, &inner);
}

void CHatchRangeTable::DrawContent(HDC dc, int cell, const RECT* inner)
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    const int row = cell / m_nColumns, column = cell % m_nColumns;
    // The record is checked on each draw, so a cell without a record behind it stays blank.
    if (!b || row >= b->RangeCount())
        return;
    const HatchRange& r = b->Ranges()[row];
    char text[64] = "";
    UINT align = DT_LEFT;
    switch (column) {
    case HATCH_COL_MINIMUM:
    case HATCH_COL_MAXIMUM:
        // Special records have no limits, so their name stands in the minimum column and the
        // maximum stays empty. No Data is tested first and wins if both bits are set.
        if (r.kind & HATCH_NO_DATA)
            strcpy(text, column == HATCH_COL_MINIMUM ? "No Data" : "");
        else if (r.kind & HATCH_ALL_OTHERS)
            strcpy(text, column == HATCH_COL_MINIMUM ? "All Others" : "");
        else if (r.minimum != DBL_MAX && r.maximum != DBL_MAX)
            snprintf(text, sizeof text, "%.14lG", column == HATCH_COL_MINIMUM ? r.minimum : r.maximum);
        break;
    case HATCH_COL_PERCENT:
        snprintf(text, sizeof text, "%.2f", r.share);
        break;
    case HATCH_COL_COUNT:
        snprintf(text, sizeof text, "%d", r.count);
        align = DT_CENTER;
        break;
    case HATCH_COL_FILL:
        // An empty pattern would look like a blank cell, so it is named in text.
        if (r.fill.pattern == zvc::ZVC_FP_NONE) {
            strcpy(text, "NONE");
            align = DT_CENTER;
        } else {
            DrawFill(dc, r.fill, inner);
            // The sample is the whole content; returning here skips the text output.
            return;
        }
        break;
    default:
        THROW_ERROR(-1);
    }
    // The table draws with its parent's font, or the default GUI font if the parent reports none.
    HGDIOBJ font = (HGDIOBJ)::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT box = *inner;
    // DT_VCENTER works only together with DT_SINGLELINE.
    DrawTextA(dc, text, -1, &box, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The font is not owned here, so the device context gets its previous one back.
    SelectObject(dc, old);
}
