// The point-digitizing tool of the point-calibration wizard: clicks on the map digitize the
// checked point of its dialog, the right button moves the check (Shift adds a point), Shift,
// Ctrl and Alt clicks zoom. Like the corner tool it refuses the view's commands and stays on
// Escape; its dialog's "&Next" or "&Back" ends it.
#pragma once
#include "CalibrationDigitizeDlg.h"
#include "document/Tool.h"

class CPlotDoc;

class CCalibPointTool : public CTool
{
public:
    // The dialog (modeless, no owner) shows a copy of the calibration.
    CCalibPointTool(CPlotDoc* doc, const CCalibrationObject* calibration);
    ~CCalibPointTool() override;

    BOOL CanPop() override { return TRUE; }
    void OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnMouseMove(CPlotView* view, UINT flags, POINT* point) override;
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    void OnRButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    BOOL AllowCommand(CPlotView* view, UINT commandId) override { return FALSE; }
    void DrawFeedback(HDC dc) override;

    RECT m_dirty;
    CCalibrationDigitizeDlg m_dialog;

private:
    // The page position of a point's source, through the document.
    POINT SourcePage(int row) const;
};
