// The base of the map view's interactive tools as the document's tool stack sees them: the
// command that started the tool, its cursor, and whether it lets itself be popped.
#pragma once
#include <windows.h>

// Command id of the select tool, the bottom of every tool stack.
const WORD ID_TOOL_SELECT = 1050;

class CTool
{
public:
    explicit CTool(WORD commandId) : m_bStayActive(0), m_wCommandId(commandId), m_hCursor(NULL) {}
    virtual ~CTool() = default;
    // FALSE refuses to be popped.
    virtual BOOL CanPop() { return TRUE; }

    WORD GetCommandId() const { return m_wCommandId; }
    HCURSOR GetCursor() const { return m_hCursor; }

    BYTE m_bStayActive;   // set by command 1200: the tool stays after one action

protected:
    WORD m_wCommandId;
    HCURSOR m_hCursor;    // loaded by the subclass; never destroyed
};
