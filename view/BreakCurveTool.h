// The Break Curve tool: one click splits the selected curve at the nearest point of its line.
#pragma once
#include "document/Tool.h"

class CBreakCurveTool : public CTool
{
public:
    CBreakCurveTool();
    ~CBreakCurveTool() override = default;

    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

// Pushes the tool on the current document's tool stack (command 1115).
BOOL BeginBreakCurve();
