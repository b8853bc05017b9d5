// The rulers of the current map view ("ZV_Ruler" windows of the utility library placed in the
// view's child frame), their settings in "4\Settings", snapping to the ruler divisions, the
// rulers' position marks and the dotted drawing grid.
#pragma once
#include <afxwin.h>

struct RulerSettings;
class CPlotView;

// Settings flags.
enum {
    RULER_SNAP = 0x0001,
    RULER_SHOW_POSITION = 0x0002
};

// One ruler window; destroying the window deletes the object.
class CRuler : public CWnd
{
public:
    // style carries ZVRS_HORZ or ZVRS_VERT; the child id is the ruler's registered message.
    BOOL Create(DWORD style, CWnd* parent, UINT id);

protected:
    void PostNcDestroy() override;
    LRESULT OnSizeParent(WPARAM, LPARAM lParam);
    void OnContextMenu(CWnd* pWnd, CPoint point);
    LRESULT OnHelpHitTest(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

// Command of the ruler's context menu: Preferences at the rulers and grid page.
const UINT ID_RULER_AND_GRID_SETTINGS = 1150;
// Help context of the rulers.
const DWORD HID_RULER = 0x500A8;

// "%d %d %d" (flags, ruler divisions, grid divisions) under key in "4\Settings"; what is missing
// keeps the defaults (flags 2, 16 divisions for inches and 10 for centimetres, grid 1).
void LoadRulerSettings(RulerSettings* settings, LPCSTR key);
void SaveRulerSettings(const RulerSettings* settings, LPCSTR key);
// Both records of a view from "hRuler" and "vRuler".
void LoadViewRulerSettings(CPlotView* view);

// Creates or destroys the current view's rulers and lays its frame out again; FALSE (5036)
// when a ruler cannot be created.
BOOL ShowRulers(BOOL show);
// Tells shown rulers where the page's origin lies.
void UpdateRulerOrigins();
// Page positions of the cursor on the rulers that show it.
void MoveRulerMarks(int x, int y);
// Rounds a page point to the ruler divisions on the axes that snap.
void SnapToRuler(POINT* point);

// The grid on a context prepared with the view's mapping.
void DrawGrid(HDC dc);
// Draws it at once, or invalidates the whole view.
void RedrawDrawingGrid(BOOL draw);

// Gives the map view these operations.
void InstallRulers();
