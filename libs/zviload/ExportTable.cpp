// The columns and rows of an export's linked data.
#include "ExportTable.h"

#include <cstring>

// Builds the flat grid of values that an export passes to its filter. Reset fixes the object
// count, then the columns are added, and the first GiveRow allocates cells for every object at
// once. A column added after that would change the row stride under values already placed. The
// setters ignore an object without a row, and RowOf returns a pointer into the grid, which the
// next Reset invalidates.
void CExportTable::Reset(size_t objectCount)
{
    m_columns.clear();
    m_values.clear();
    m_texts.clear();
    m_hasRow.assign(objectCount, false);
}

void CExportTable::AddColumn(const char* title, char type, int decimals, int width)
{
    ExportColumn column = {};
    strncpy(column.title, title != NULL ? title : "", sizeof column.title - 1);
    column.type = type == 'N' || type == 'F' || type == 'D' ? type : 'C';
    column.decimals = (uint8_t)(decimals < 0 ? 0 : decimals > 15 ? 15 : decimals);
    column.width = (uint16_t)(width < 1 ? 1 : width > 254 ? 254 : width);
    m_columns.push_back(column);
}

void CExportTable::GiveRow(size_t object)
{
    if (object >= m_hasRow.size())
        return;
    if (m_values.empty())
        m_values.assign(m_hasRow.size() * m_columns.size(), ExportValue());
    m_hasRow[object] = true;
}

ExportValue& CExportTable::Value(size_t object, size_t column)
{
    // Rows lie one after another: with 3 columns, object 2, column 1 is element 7. The range is
    // not checked here, so callers check it first.
    return m_values[object * m_columns.size() + column];
}

void CExportTable::SetNumber(size_t object, size_t column, double value)
{
    if (object >= m_hasRow.size() || !m_hasRow[object] || column >= m_columns.size())
        return;
    ExportValue& v = Value(object, column);
    v.kind = ZVX_VALUE_NUMBER;
    v.number = value;
    v.text = NULL;
}

void CExportTable::SetText(size_t object, size_t column, const std::string& text)
{
    if (object >= m_hasRow.size() || !m_hasRow[object] || column >= m_columns.size())
        return;
    // A deque leaves its strings in place when it grows at the end, so text pointers stored in
    // earlier cells stay valid. Overwriting a cell keeps the old string until Reset.
    m_texts.push_back(text);
    ExportValue& v = Value(object, column);
    v.kind = ZVX_VALUE_TEXT;
    v.number = 0;
    v.text = m_texts.back().c_str();
}

const ExportValue* CExportTable::RowOf(size_t object) const
{
    if (object >= m_hasRow.size() || !m_hasRow[object] || m_columns.empty())
        return NULL;
    return &m_values[object * m_columns.size()];
}
