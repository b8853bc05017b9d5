// The block select tool: one dotted rectangle adds the current layer's objects it covers to the
// selection, then the tool gives way to the one below it.
#pragma once
#include "document/Tool.h"

const WORD ID_BLOCK_SELECT = 1015;

class CBlockSelectTool : public CTool
{
public:
    CBlockSelectTool();
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    // Any command but 1200 ends the tool first; every command goes on.
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

BOOL BeginBlockSelect();
