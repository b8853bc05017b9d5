// The base of the map view's interactive tools. Tools live on the document's tool stack; the
// view hands the current tool its mouse and key messages, every window message, every command
// before the view handles it, and the end of every completed paint.
#pragma once
#include <windows.h>

class CPlotView;

// Command id of the select tool, the bottom of every tool stack.
const WORD ID_TOOL_SELECT = 1050;
// Sent by the toolbars when a button is double-clicked: the tool stays after each action.
const UINT ID_TOOL_STAY_ACTIVE = 1200;

class CTool
{
public:
    explicit CTool(WORD commandId) : m_bStayActive(0), m_wCommandId(commandId), m_hCursor(NULL) {}
    virtual ~CTool() = default;
    // FALSE refuses to be popped.
    virtual BOOL CanPop() { return TRUE; }
    virtual void OnViewMessage(CPlotView* view, UINT message, WPARAM wParam, LPARAM lParam);
    // Escape pops and deletes the tool, which must be the current document's current tool.
    virtual void OnKeyDown(CPlotView* view, UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(CPlotView* view, UINT key, UINT repeat, UINT flags);
    // Points are in the view's client device coordinates.
    virtual void OnMouseMove(CPlotView* view, UINT flags, POINT* point);
    virtual void OnLButtonDown(CPlotView* view, UINT flags, POINT* point);
    virtual void OnLButtonDblClk(CPlotView* view, UINT flags, POINT* point);
    virtual void OnLButtonUp(CPlotView* view, UINT flags, POINT* point);
    virtual void OnRButtonDown(CPlotView* view, UINT flags, POINT* point);
    // FALSE consumes the command.
    virtual BOOL AllowCommand(CPlotView* view, UINT commandId);
    // The view's device context, with the view's mapping.
    virtual void DrawFeedback(HDC dc);
    // The modeless dialog the tool shows beside the map, if any: clicks on the map leave it the
    // active window.
    virtual HWND GetDialogWindow() const { return NULL; }

    WORD GetCommandId() const { return m_wCommandId; }
    HCURSOR GetCursor() const { return m_hCursor; }

    BYTE m_bStayActive;   // set by command 1200: the tool stays after one action

protected:
    // Pops the current tool of the current document and deletes it: the tool itself, so nothing
    // may touch the object afterwards.
    void PopAndDeleteSelf();
    // What the one-action tools answer: 1200 makes them stay; any other command ends them and is
    // consumed when it is their own.
    BOOL AllowCommandEndingTool(UINT commandId);

    WORD m_wCommandId;
    HCURSOR m_hCursor;    // loaded by the subclass; never destroyed
};
