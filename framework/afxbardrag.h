// Dragging a docking bar by its gripper: the bar captures the mouse, a frame follows the
// pointer, and on release the bar docks on the frame side under the pointer (a strip along
// each side of the frame's client area, or a dock bar that holds bars) or floats where it was
// dropped. One drag runs at a time.
#pragma once
#include "afxbar.h"

class CBarDragTracker
{
public:
    // From a screen point; FALSE for a bar that does not dock.
    BOOL Begin(CControlBar* pBar, CPoint ptScreen);
    BOOL IsTracking(const CControlBar* pBar) const { return m_pBar != NULL && m_pBar == pBar; }
    void Move(CPoint ptScreen);
    // Docks or floats the bar where the pointer is.
    void End(CPoint ptScreen);
    void Cancel();

    // The dock bar id (AFX_IDW_DOCKBAR_*) the bar would dock to at the point, 0 for none.
    static UINT DockSideAt(CControlBar* pBar, CPoint ptScreen);

private:
    void DrawFrame();

    CControlBar* m_pBar = NULL;
    CPoint m_ptStart;
    CRect m_rcStart;
    CRect m_rcShown;
    BOOL m_bShown = FALSE;
};

CBarDragTracker& AfxGetBarDragTracker();
