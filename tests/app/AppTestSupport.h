// A top-level window to hold bars in, the registered gauge class and a current map document.
#pragma once
#include <afxwin.h>
#include "core/services/AppSettings.h"
#include "app/Map.h"
#include "view/PlotView.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "libs/zvlibw/zvlibw.h"
#include "tests/support/WaitFor.h"
#include <memory>

// The map view with what the shell tests look at: the contexts it prepares and the ruler
// settings command it receives.
class CProbePlotView : public CPlotView
{
    DECLARE_DYNCREATE(CProbePlotView)
public:
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override
    {
        preparedDC = pDC;
        CPlotView::OnPrepareDC(pDC, pInfo);
    }
    CDC* preparedDC = nullptr;
    int rulerSettings = 0;
    CDocument* currentDocAtSettings = nullptr;

protected:
    void OnRulerSettings();
    DECLARE_MESSAGE_MAP()
};

inline CMapApp& TestApp()
{
    static CMapApp* app = [] {
        CMapApp* a = new CMapApp;
        a->SetRegistryKey("OrrelinShellTests");
        return a;
    }();
    return *app;
}

struct TestFrame {
    CWnd wnd;
    TestFrame()
    {
        TestApp();
        RegisterGauge(AfxGetInstanceHandle());
        wnd.CreateEx(0, AfxRegisterWndClass(0), "Test frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 300, NULL,
                     NULL);
    }
    ~TestFrame() { wnd.DestroyWindow(); }
};

struct TestDoc {
    std::unique_ptr<CPlotDoc> doc;
    std::unique_ptr<CPlotDocPin> pin;
    TestDoc()
    {
        TestApp();
        CAppSettings::SetLogPerInch(1000);
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        CAppSettings::SetRulerOrgAtTopLeft(FALSE);
        doc.reset(new CPlotDoc);
        pin.reset(new CPlotDocPin(doc.get()));
    }
};

