// CListView: a view whose window is a list-view control; the control paints itself.
#pragma once
#include "afxview.h"
#include "afxcmnctrl.h"

class CListView : public CView
{
    DECLARE_DYNAMIC(CListView)
public:
    // The view's own window as a list control (a CListCtrl adds no data to CWnd).
    CListCtrl& GetListCtrl() const { return *(CListCtrl*)this; }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnDraw(CDC* pDC) override;

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()
};
