// The Shapefile filter's options: which .dbf fields give the PID and SID, as a model and its
// dialog "Shapefile Import Options".
#pragma once

#include <windows.h>

#include "ShapeReader.h"

enum { IDD_SHAPE_OPTIONS = 100, IDC_SHAPE_PID_FIELD = 101, IDC_SHAPE_SID_FIELD = 102 };
#define SHAPE_OPTIONS_CAPTION "Shapefile Import Options"

class CShapeIdChoice
{
public:
    CShapeIdChoice(const std::vector<std::string>& fieldNames, const ShapeIdFields& initial);

    // Rows of both lists: "(none)", then the field names.
    const std::vector<std::string>& GetRows() const { return m_rows; }
    // Row of the list for a field (-1 none gives row 0) and back.
    static int RowOfField(int field) { return field + 1; }
    static int FieldOfRow(int row) { return row - 1; }
    const ShapeIdFields& GetFields() const { return m_fields; }
    // FALSE for a row outside the lists.
    bool Choose(int pidRow, int sidRow);

private:
    std::vector<std::string> m_rows;
    ShapeIdFields m_fields;
};

// Runs the dialog on the model; FALSE when cancelled.
BOOL RunShapeOptionsDialog(HWND owner, CShapeIdChoice& choice);
