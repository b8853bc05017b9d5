// A docking toolbar: flat buttons from the toolbar resource of its id, its floating caption
// from the string of that id, docking on every side. A double click on a button sends command
// 1200 (stay active) to the frame.
#pragma once

#include <afxwin.h>

const UINT ID_STAY_ACTIVE = 1200;

class CDockToolBar : public CToolBar
{
    DECLARE_DYNAMIC(CDockToolBar)
public:
    CDockToolBar();

    virtual BOOL Create(CFrameWnd* pParentFrame, UINT nID);

protected:
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
