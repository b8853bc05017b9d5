// Export columns and rows from a layer's linked worksheet.
#include "ExportRows.h"

#include "ColumnLetters.h"
#include "PidLinking.h"
#include "QNWksDoc.h"

#include "core/objects/TEXTOBJ.h"
#include "document/Layer.h"
#include "libs/zviload/ExportTable.h"
#include "libs/zvwks/WksNumberText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const int CELL_TEXT_SIZE = 256;

struct ColumnPlan
{
    bool numbers = true;
    int decimals = 0, integerWidth = 1, textWidth = 1;
    int NumberWidth() const { return integerWidth + (decimals > 0 ? decimals + 1 : 0); }
};

// Digits after the point of the number's shortest text, its length; -1 with an exponent.
int DecimalsOf(double value, int& length)
{
    const std::string text = WksNumberToText(value);
    length = (int)text.size();
    if (text.find_first_of("eE") != std::string::npos)
        return -1;
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : (int)(text.size() - dot - 1);
}

std::string CellText(QNWksDoc* sheet, int row, int column)
{
    char text[CELL_TEXT_SIZE] = "";
    sheet->GetFormattedText(row, column, text, sizeof text);
    return text;
}

void PlanCell(QNWksDoc* sheet, int row, int column, ColumnPlan& plan)
{
    double number;
    switch (sheet->GetCellType(row, column)) {
    case 1:
        if (sheet->GetNumber(row, column, &number)) {
            int length;
            const int decimals = DecimalsOf(number, length);
            plan.textWidth = std::max(plan.textWidth, length);
            if (decimals < 0) {
                plan.numbers = false;
            } else {
                plan.decimals = std::max(plan.decimals, decimals);
                plan.integerWidth = std::max(plan.integerWidth, length - (decimals > 0 ? decimals + 1 : 0));
            }
        }
        break;
    case 2:
        plan.numbers = false;
        plan.textWidth = std::max(plan.textWidth, (int)CellText(sheet, row, column).size());
        break;
    }
}

// The object's row among the data rows; -1 without a PID or a row.
int RowOfObject(DisplayObject* object, PlotLayer* layer, int firstRow, int lastRow)
{
    DisplayObject* label = object->GetPIDLabel();
    if (label == NULL)
        return -1;
    return FindRowByPid(((DL_Text*)label)->m_text, -1, (int)layer->m_nPIDColumn, layer->m_pWorksheet, firstRow,
                        lastRow);
}

} // namespace

void FillExportRows(PlotLayer* layer, DisplayObject* const* objects, size_t count, CExportTable* table)
{
    table->Reset(count);
    QNWksDoc* sheet = layer != NULL ? layer->m_pWorksheet : NULL;
    RECT used;
    if (sheet == NULL || !sheet->GetUsedBlock(&used) || used.top > used.bottom || used.left > used.right)
        return;
    const bool header = sheet->IsHeaderRow(used.top, used.left, used.right) != FALSE;
    const int firstRow = header ? used.top + 1 : used.top;
    if (firstRow > used.bottom)
        return;
    std::vector<int> rows(count);
    for (size_t i = 0; i < count; i++)
        rows[i] = RowOfObject(objects[i], layer, firstRow, used.bottom);
    std::vector<ColumnPlan> plans(used.right - used.left + 1);
    for (size_t c = 0; c < plans.size(); c++) {
        for (int row = firstRow; row <= used.bottom; row++)
            PlanCell(sheet, row, used.left + (int)c, plans[c]);
        const std::string title = header && sheet->GetCellType(used.top, used.left + (int)c) == 2
                                      ? CellText(sheet, used.top, used.left + (int)c)
                                      : std::string("Column ") + (const char*)ColumnLetters(used.left + (int)c);
        ColumnPlan& p = plans[c];
        // dBase numbers hold at most 20 characters; wider ones go as their text.
        if (p.numbers && p.NumberWidth() > 20)
            p.numbers = false;
        table->AddColumn(title.c_str(), p.numbers ? 'N' : 'C', p.numbers ? p.decimals : 0,
                         p.numbers ? p.NumberWidth() : p.textWidth);
    }
    for (size_t i = 0; i < count; i++) {
        if (rows[i] < firstRow)
            continue;
        table->GiveRow(i);
        for (size_t c = 0; c < plans.size(); c++) {
            const int column = used.left + (int)c;
            double number;
            const int type = sheet->GetCellType(rows[i], column);
            if (type == 1 && sheet->GetNumber(rows[i], column, &number)) {
                if (plans[c].numbers)
                    table->SetNumber(i, c, number);
                else
                    table->SetText(i, c, WksNumberToText(number));
            } else if (type == 2) {
                table->SetText(i, c, CellText(sheet, rows[i], column));
            }
        }
    }
}
