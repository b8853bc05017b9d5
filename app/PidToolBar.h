// The properties toolbar: the PID find box (a drop-down combo box with the history of PIDs
// found, most recent first) and the PID edit box, each over a 120-pixel separator.
#pragma once

#include "DockToolBar.h"

const UINT ID_PID_FIND = 1151;
const UINT ID_PID_EDIT = 1152;
const int PID_HISTORY_SIZE = 15;

class CPidToolBar : public CDockToolBar
{
    DECLARE_DYNAMIC(CPidToolBar)
public:
    CPidToolBar();

    // The bar, then the two boxes (a box that cannot be made is left out).
    BOOL Create(CFrameWnd* pParentFrame, UINT nID) override;

    CComboBox m_findBox;
    CEdit m_editBox;
};

// Puts the text first in the history unless an entry begins with it (without regard to case);
// at most PID_HISTORY_SIZE entries stay.
void AddPidToHistory(CComboBox& box, LPCSTR pid);
