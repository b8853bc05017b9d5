// The linked data an export hands to its filter: the columns and, for each exported object, its
// row of values or none.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ExportProtocol.h"

class CExportTable
{
public:
    // Drops every column and row; the objects each start without a row.
    void Reset(size_t objectCount);
    void AddColumn(const char* title, char type, int decimals, int width);
    size_t GetColumnCount() const { return m_columns.size(); }
    const std::vector<ExportColumn>& GetColumns() const { return m_columns; }

    // The object has a row; its values start empty. Columns are all added first.
    void GiveRow(size_t object);
    void SetNumber(size_t object, size_t column, double value);
    void SetText(size_t object, size_t column, const std::string& text);
    // NULL for an object without a row.
    const ExportValue* RowOf(size_t object) const;

private:
    ExportValue& Value(size_t object, size_t column);

    std::vector<ExportColumn> m_columns;
    std::vector<ExportValue> m_values;
    std::vector<bool> m_hasRow;
    std::deque<std::string> m_texts;
};
