// A docking toolbar: flat buttons from the toolbar resource of its id, its floating caption
// from the string of that id, docking on every side. A double click on a button sends command
// 1200 (stay active) to the frame. The gripper before the buttons drags the bar to another
// side or off the frame.
#pragma once

#include <afxwin.h>

const UINT ID_STAY_ACTIVE = 1200;

class CDockToolBar : public CToolBar
{
    DECLARE_DYNAMIC(CDockToolBar)
public:
    CDockToolBar();

    virtual BOOL Create(CFrameWnd* pParentFrame, UINT nID);

    // The gripper's width before the first button.
    static const int kGripper = 8;

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnCaptureChanged(CWnd* pWnd);
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
