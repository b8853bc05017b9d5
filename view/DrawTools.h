// The drawing tools of areas, regions, curves, distance measuring, points and texts: each makes
// one object of the current layer per activation unless it was made to stay.
#pragma once
#include "document/Tool.h"
#include "libs/zvgeom/GeomRecords.h"

class DisplayList;
class DisplayObject;

// Commands of the tools.
enum {
    ID_DRAW_AREA = 1051,
    ID_DRAW_CURVE = 1052,
    ID_DRAW_POINT = 1053,
    ID_DRAW_TEXT = 1054,
    ID_MEASURE_DISTANCE = 1134
};

// Draw Area (1051) and the data-record region by area (1127).
class CAreaTool : public CTool
{
public:
    explicit CAreaTool(WORD command);
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

// Draw Curve (1052) and Measure Distance (1134), which creates nothing.
class CCurveTool : public CTool
{
public:
    explicit CCurveTool(WORD command);
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

class CPointTool : public CTool
{
public:
    CPointTool();
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

class CTextTool : public CTool
{
public:
    CTextTool();
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;
};

// Push a new tool on the current document's tool stack; FALSE without a document.
BOOL BeginDrawArea(WORD command);
BOOL BeginDrawCurve(WORD command);
BOOL BeginDrawPoint();
BOOL BeginDrawText();

// The new object alone selected, with the handles, the PID box and the status bar told.
void SelectNewObject(DisplayList* list, DisplayObject* object);
// Areas of page points: closed once, turned to a positive signed area; NULL (5116 reported) when
// the polygon has no area. *n receives the closed count; the result is a MemAlloc block.
tagGPOINT* PolygonFromVertices(const POINT* vertices, int count, UINT* n);
