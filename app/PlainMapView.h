// The view of map document windows while the view library offers no map view class
// ("CPlotView"): it shows the window's background only.
#pragma once

#include <afxwin.h>

class CPlainMapView : public CView
{
    DECLARE_DYNCREATE(CPlainMapView)
public:
    CPlainMapView();
    void OnDraw(CDC* pDC) override;
};
