// CCtrlView: a view whose window is of another class (a control); that class paints it.
#pragma once
#include "afxview.h"

class CCtrlView : public CView
{
    DECLARE_DYNAMIC(CCtrlView)
public:
    CCtrlView(LPCSTR lpszClass, DWORD dwStyle);

    // The control draws itself; printing goes through the derived view.
    void OnDraw(CDC* pDC) override;
    // Takes the control's class and adds its style bits.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()

    CString m_strClass;
    DWORD m_dwDefaultStyle;
};
