// The shape tool: rectangles, rounded rectangles, squares, ellipses and circles dragged out in
// the map view, and the data-record regions drawn as circles, squares and rectangles.
#pragma once
#include "document/Tool.h"

class CSolidTool : public CTool
{
public:
    // One of the commands 1055-1059 and 1124-1126; another is an internal error (thrown).
    explicit CSolidTool(WORD command);

    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;

private:
    int m_nTrackMode;
    BYTE m_nType;
};

// Pushes a shape tool for the command on the current document's tool stack.
BOOL BeginDrawSolid(WORD command);

class CPlotDoc;
// The size labels of the document's region circles and squares, and the sizes their regions
// keep, from the old distance units to the new; the labels' places repainted.
void RewriteRegionSizeLabels(CPlotDoc* doc, int oldUnits, int newUnits);
