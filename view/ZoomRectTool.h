// The zoom-rectangle tool (1036): the tracked rectangle fills the window; cancelling the
// rectangle ends the tool even when it stays active.
#pragma once
#include "document/Tool.h"

class CZoomRectTool : public CTool
{
public:
    CZoomRectTool();

    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};
