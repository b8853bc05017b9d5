// Export columns and rows from a layer's linked worksheet.
#include "ExportRows.h"

#include "ColumnLetters.h"
#include "PidLinking.h"
#include "QNWksDoc.h"

#include "core/objects/TEXTOBJ.h"
#include "document/Layer.h"
#include "libs/zvdbf/DbfFieldPlan.h"
#include "libs/zviload/ExportTable.h"
#include "libs/zvwks/WksNumberText.h"

#include <string>
#include <vector>

namespace {

// Turns the used block of a layer's linked worksheet into an export table in which object i is
// table row i. The work runs in a fixed order: find the data rows below an optional header, look
// up each object's sheet row by its label, plan and add the columns, then copy the cells. Column
// types are planned from all data rows of the sheet, not just those of the exported objects, so
// they do not depend on which objects are exported.
const int CELL_TEXT_SIZE = 256;

std::string CellText(QNWksDoc* sheet, int row, int column)
{
    char text[CELL_TEXT_SIZE] = "";
    sheet->GetFormattedText(row, column, text, sizeof text);
    return text;
}

// Cells of other types tell the planner nothing, so gaps do not influence the column's type.
void PlanCell(QNWksDoc* sheet, int row, int column, CDbfFieldPlanner& planner)
{
    double number;
    switch (sheet->GetCellType(row, column)) {
    case 1:
        if (sheet->GetNumber(row, column, &number))
            planner.AddNumber(number);
        break;
    case 2:
        planner.AddText(CellText(sheet, row, column));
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
    // Done before the checks, so an early return leaves a table with its rows but no columns.
    table->Reset(count);
    QNWksDoc* sheet = layer != NULL ? layer->m_pWorksheet : NULL;
    RECT used;
    if (sheet == NULL || !sheet->GetUsedBlock(&used) || used.top > used.bottom || used.left > used.right)
        return;
    const bool header = sheet->IsHeaderRow(used.top, used.left, used.right) != FALSE;
    const int firstRow = header ? used.top + 1 : used.top;
    // A sheet with a header and nothing below it ends here: with top and bottom both 0, the first
    // data row would be 1.
    if (firstRow > used.bottom)
        return;
    std::vector<int> rows(count);
    for (size_t i = 0; i < count; i++)
        rows[i] = RowOfObject(objects[i], layer, firstRow, used.bottom);
    // Both edges belong to the block, so columns 1 to 3 give three fields.
    std::vector<DbfField> fields(used.right - used.left + 1);
    for (size_t c = 0; c < fields.size(); c++) {
        CDbfFieldPlanner planner;
        for (int row = firstRow; row <= used.bottom; row++)
            PlanCell(sheet, row, used.left + (int)c, planner);
        fields[c] = planner.Field();
        // Only a text cell in the header row can name a column; otherwise the title is made from
        // the column letters.
        const std::string title = header && sheet->GetCellType(used.top, used.left + (int)c) == 2
                                      ? CellText(sheet, used.top, used.left + (int)c)
                                      : std::string("Column ") + (const char*)ColumnLetters(used.left + (int)c);
        table->AddColumn(title.c_str(), fields[c].type, fields[c].decimals, fields[c].width);
    }
    for (size_t i = 0; i < count; i++) {
        // A missing row is -1 and falls below the first data row, so that object gets no linked
        // data.
        if (rows[i] < firstRow)
            continue;
        table->GiveRow(i);
        for (size_t c = 0; c < fields.size(); c++) {
            const int column = used.left + (int)c;
            double number;
            const int type = sheet->GetCellType(rows[i], column);
            if (type == 1 && sheet->GetNumber(rows[i], column, &number)) {
                // One text cell can make the whole column text, and its numbers are then written
                // as text as well.
                if (fields[c].type == 'N' || fields[c].type == 'F')
                    table->SetNumber(i, c, number);
                else
                    table->SetText(i, c, WksNumberToText(number));
            } else if (type == 2) {
                table->SetText(i, c, CellText(sheet, rows[i], column));
            }
        }
    }
}
