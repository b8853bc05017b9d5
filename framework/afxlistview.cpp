/*
 * Makes the view's window a system list-view control and leaves painting to that control, so
 * OnDraw has nothing to do.
 */
#include "afxlistview.h"

IMPLEMENT_DYNAMIC(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CListView::PreCreateWindow(CREATESTRUCTA& cs)
{
    INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_LISTVIEW_CLASSES };
    ::InitCommonControlsEx(&icc);
    cs.lpszClass = WC_LISTVIEWA;
    return CView::PreCreateWindow(cs);
}

void CListView::OnDraw(CDC*)
{
}

void CListView::OnPaint()
{
    Default();
}
