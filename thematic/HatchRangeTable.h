// The class table of the Hatch Map dialog: one row per record of the working block (ranges, then
// "No Data" and "All Others") with the minimum, maximum, percent, count and fill.
#pragma once
#include "libs/RuZodOdi3/TableCtl.h"

class ThematicBlock;

enum { HATCH_TABLE_COLUMNS = 5 };
enum { HATCH_COL_MINIMUM, HATCH_COL_MAXIMUM, HATCH_COL_PERCENT, HATCH_COL_COUNT, HATCH_COL_FILL };

class CHatchRangeTable : public zvc::CTableCtl
{
public:
    CHatchRangeTable() : m_nColumns(HATCH_TABLE_COLUMNS), m_pBlock(NULL) {}

    // Takes over the dialog's control and shows the block's records.
    void Setup(CWnd* dialog, UINT id, ThematicBlock* block);
    // The records of another block (the cell count follows).
    void SetBlock(ThematicBlock* block);
    // The current cell kept within the last record.
    void ClampSelection();

    void DrawCell(HDC dc, int cell, const RECT* rect, UINT state) override;

    const int m_nColumns;

private:
    ThematicBlock* m_pBlock;
    void DrawContent(HDC dc, int cell, const RECT* inner);
};
