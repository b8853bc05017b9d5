// The corner-digitizing tool of corner calibration: clicks on the map set the checked corner of
// its dialog, the right button picks the other corner, Shift and Ctrl clicks zoom. It refuses
// every view command and stays on Escape; only its dialog's OK or Cancel ends it.
#pragma once
#include "CalibrateCornerDlg.h"
#include "document/Tool.h"

class CPlotDoc;

// The command id of the calibration and digitizing tools, and their cursor.
const WORD ID_CALIBRATION_TOOL = 1105;
const UINT IDC_DIGITIZE_CURSOR = 209;
const UINT IDC_ZOOM_IN_CURSOR = 200;
const UINT IDC_ZOOM_OUT_CURSOR = 201;

// What the calibration tools share: the digitizing cursor, Shift/Ctrl zoom cursors and clicks,
// the pointer position in pane 2, no view commands, and the markers repainted at the end.
class CCalibTool : public CTool
{
public:
    CCalibTool();
    ~CCalibTool() override;

    BOOL CanPop() override { return TRUE; }
    void OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnMouseMove(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override { return FALSE; }

    RECT m_dirty;   // device pixels of the markers drawn since the tool began

protected:
    // A Shift click zooms in, a Ctrl click out: TRUE when the click was one of them.
    BOOL ZoomClick(CPlotView* view, UINT flags, const POINT* point);
};

class CCalibCornerTool : public CCalibTool
{
public:
    // Shows the dialog (modeless, no owner) on a copy of the limits and draws the markers once.
    CCalibCornerTool(CPlotDoc* doc, const CCalibLimits* limits);
    ~CCalibCornerTool() override;

    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    void OnRButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    void DrawFeedback(HDC dc) override;
    HWND GetDialogWindow() const override { return m_dialog.m_hWnd; }

    CCalibrateCornerDlg m_dialog;
};

// The tools' shared handling: the status text "X=%lG, Y=%lG" of the map position under the
// pointer in the last activated view, the zoom cursors while Shift or Ctrl is held, and the
// end of a tool (its markers repainted, pane 2 back to the selection extent).
void ShowPointerPosition(CPlotView* view, POINT device);
void SetZoomCursor(CPlotView* view, UINT key, BOOL down);
void EndCalibrationToolDisplay(const RECT& dirty);
HCURSOR LoadDigitizeCursor();
// Adds the marker at the page position to the dirty rectangle and invalidates it in the view.
void InvalidateMarker(CPlotView* view, POINT page, int mils, RECT* dirty);
