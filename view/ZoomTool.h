// The zoom-in (1034) and zoom-out (1035) tools: a click zooms by 2 or 0.5 about the clicked
// point, one undo step per click.
#pragma once
#include "document/Tool.h"

class CZoomTool : public CTool
{
public:
    explicit CZoomTool(WORD commandId);

    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};
