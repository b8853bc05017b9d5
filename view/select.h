// The select tool, the bottom of every map document's tool stack: selecting by clicking and by
// dragging a rectangle, moving and resizing the selection by dragging it or its handles, and
// editing an object by double-clicking it.
#pragma once
#include "document/Tool.h"

class CPlotView;

class DisplayList;

// Hit kinds of a drag: 0 to 7 a handle (resize), 8 the inside of the selection (move), -1
// nothing (selection rectangle).
const int HIT_MOVE = 8;
const int HIT_NONE = -1;

class CSelectTool : public CTool
{
public:
    CSelectTool();
    ~CSelectTool() override;
    // Escape does not end the select tool.
    void OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnMouseMove(CPlotView* view, UINT flags, POINT* point) override;
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    void OnLButtonDblClk(CPlotView* view, UINT flags, POINT* point) override;
    // The view shows its context menu instead.
    void OnRButtonDown(CPlotView* view, UINT flags, POINT* point) override;
};

// The handle under the cursor as the mouse-move handlers of the select and move/size-all tools
// found it last (-1 none).
int GetHitHandle();
void SetHitHandle(int handle);
// The sizing cursors of the eight handles, loaded by the tools' constructors.
void LoadHandleCursors();
HCURSOR GetHandleCursor(int handle);

// The modal press handling of the select tool from a device point of the view window.
void SelectAndDrag(HWND view, UINT flags, int x, int y);
// Click selection at a logical point: the hit kind of the list's hit test (0 nothing, 1 a
// selected object, 2 or 3 an unselected one).
int SelectAtPoint(DisplayList* list, UINT flags, int x, int y);
// Applies a drag offset to rect for the hit kind; TRUE when the result differs from feedback.
BOOL ComputeDragRect(RECT* rect, int dx, int dy, const RECT* feedback, int hitKind);
// One mouse move of a drag: scrolls when the device point leaves the window, snaps it to the
// rulers and redraws the XOR outline where start, offset from reference, now falls.
void TrackDragOutline(CPlotView* view, POINT device, POINT reference, const RECT& start, int hitKind, RECT* feedback,
                      BOOL* outlineShown);
// Draws (or, drawn twice, takes away) the XOR outline of a drag in the view.
void DrawXorOutline(CPlotView* view, RECT* outline);
// Runs the messages of a captured drag in window until a mouse move to follow (windowMovesOnly:
// only the window's own) and returns TRUE with it in msg; FALSE once the drag is over, with
// *apply TRUE when the button was released, FALSE when Escape or quitting ended it.
BOOL NextDragMove(HWND window, BOOL windowMovesOnly, MSG* msg, BOOL* apply);
// Moves the corner (cx, cy) of a rectangle anchored at (ax, ay) by the offset, keeping the
// aspect ratio.
void ResizeCornerKeepAspect(int ax, int ay, int* cx, int* cy, int dx, int dy);

// Makes the select tool the one every new map document starts with.
void InstallSelectTool();
