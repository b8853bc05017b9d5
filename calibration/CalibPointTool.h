// The point-digitizing tool of the point-calibration wizard: clicks on the map digitize the
// checked point of its dialog, the right button moves the check (Shift adds a point), Shift,
// Ctrl and Alt clicks zoom. Like the corner tool it refuses the view's commands and stays on
// Escape; its dialog's "&Next" or "&Back" ends it.
#pragma once
#include "CalibCornerTool.h"
#include "CalibrationDigitizeDlg.h"

class CPlotDoc;

class CCalibPointTool : public CCalibTool
{
public:
    // The dialog (modeless, no owner) shows a copy of the calibration.
    CCalibPointTool(CPlotDoc* doc, const CCalibrationObject* calibration);
    ~CCalibPointTool() override;

    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    void OnRButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    void DrawFeedback(HDC dc) override;
    HWND GetDialogWindow() const override { return m_dialog.m_hWnd; }

    CCalibrationDigitizeDlg m_dialog;

private:
    // The page position of a point's source, through the document.
    POINT SourcePage(int row) const;
};
