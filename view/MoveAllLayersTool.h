// The move/size-all-layers tool: the eight handles around the whole map; one press moves the
// map on the page or resizes it by a handle, every layer with it, and the world-to-page fit
// follows so that the map coordinates stay with the objects.
#pragma once
#include "document/Tool.h"

const WORD ID_MOVE_SIZE_ALL_LAYERS = 1096;

class CMoveAllLayersTool : public CTool
{
public:
    CMoveAllLayersTool();
    // Escape does not end it.
    void OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnMouseMove(CPlotView* view, UINT flags, POINT* point) override;
    // Serves one press, then ends.
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    // Its own command is consumed; any other ends the tool and goes on.
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

BOOL BeginMoveSizeAllLayers();
// The modal press from a device point of the view; TRUE when a move or resize was applied.
BOOL TrackMoveSizeAllLayers(HWND view, int x, int y, const RECT* mapExtent);
// Every layer's objects and the map's page reference mapped from one rectangle onto the other,
// in one "Transform" undo record; nothing for equal or degenerate rectangles.
void MoveSizeAllLayers(const RECT* from, const RECT* to, BOOL legends, BOOL scaleBars);
