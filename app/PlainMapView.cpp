/*
 * The draw handler paints nothing and reads nothing from the document.
 */
#include "PlainMapView.h"

IMPLEMENT_DYNCREATE(CPlainMapView, CView)

CPlainMapView::CPlainMapView() = default;

void CPlainMapView::OnDraw(CDC*)
{
}
