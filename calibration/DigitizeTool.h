// Digitizing (command 1105): each left click on the map adds the position's coordinates as a
// line "x, y" to an editor window of the tool's own and marks the spot; the status bar shows
// the pointer's coordinates.
#pragma once
#include "document/Tool.h"

class CPlotDoc;

const WORD ID_DIGITIZE = 1105;

// m_wFlags: the editor text was changed since it was last opened or saved.
const WORD DIGIT_TEXT_CHANGED = 0x0001;

class CDigitizeTool : public CTool
{
public:
    // units: 3 longitude/latitude, else metres; a map without projection digitizes map units.
    explicit CDigitizeTool(int units);
    // Closes the editor without asking, removes the markers and gives the status pane back.
    ~CDigitizeTool() override;

    // With an editor window: the save prompt.
    BOOL CanPop() override;
    // Escape ends the tool when the save prompt agrees.
    void OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags) override;
    void OnMouseMove(CPlotView* view, UINT flags, POINT* point) override;
    void OnLButtonDown(CPlotView* view, UINT flags, POINT* point) override;
    // Every command ends digitizing first (unless the save prompt is cancelled); the command
    // itself is consumed, so it toggles digitizing off.
    BOOL AllowCommand(CPlotView* view, UINT commandId) override;

    // The digitized position of a client point of the view as two numbers in the document's
    // default number format; FALSE when the position cannot be converted.
    BOOL FormatPosition(CPlotView* view, const POINT* point, char* x, char* y, int size) const;

    WORD m_wFlags;
    HWND m_hFrame;       // the editor window, NULL until the first click and after it closes
    HWND m_hEdit;        // its multi-line edit control
    char m_path[MAX_PATH];   // the file last opened or saved, empty at first
    RECT m_dirty;        // device rectangle of the markers drawn
    int m_units;
};

// The command: asks the units on a map with a projection (Cancel starts nothing), then pushes a
// digitizing tool on the current document's tool stack. TRUE.
BOOL OnDigitize();
// The current layer holds an object that can carry an identifier.
BOOL IsDigitizeEnabled();
// The current tool is a digitizing (or calibration) tool.
BOOL IsDigitizeChecked();
// The units chosen last in the command (3 at start).
int GetDigitizeUnits();
