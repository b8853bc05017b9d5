// A map view on a new map document in a top-level window of its own, with the settings of a
// 96 dpi screen and LogPerInch 1000, and the helpers that the view tests share.
#pragma once
#include <afxwin.h>
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "Fixture.h"
#include "app/Map.h"
#include "document/PlotDoc.h"
#include "view/PlotView.h"
#include "view/PlotViewHooks.h"
#include "app/mapstat.h"
#include "document/undo.h"

inline CMapApp& ViewTestApp()
{
    static CMapApp* app = [] {
        CMapApp* a = new CMapApp;
        a->SetRegistryKey("OrrelinViewTests");
        return a;
    }();
    return *app;
}

inline void UseScreenSettings(int minCoord = -120000, int maxCoord = 120000)
{
    ViewTestApp();
    StartImaging();
    CAppSettings::SetPlatform(PLATFORM_NT);
    CAppSettings::SetLogPerInch(1000);
    CAppSettings::SetMinCoord(minCoord);
    CAppSettings::SetMaxCoord(maxCoord);
    CAppSettings::SetScreenResolution(96, 96);
    CAppSettings::SetStateFlags(0);
}

inline void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Removes waiting input without dispatching it.
inline void DiscardInput()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE))
        ;
}

struct MapViewFixture {
    explicit MapViewFixture(int width = 400, int height = 300, int minCoord = -120000, int maxCoord = 120000)
    {
        UseScreenSettings(minCoord, maxCoord);
        parent.CreateEx(0, AfxRegisterWndClass(0), "Map", WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL);
        doc = new CPlotDoc;
        doc->m_bAutoDelete = FALSE;
        view = new CPlotView;
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        view->Create(NULL, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &parent, 1, &context);
        hwnd = view->m_hWnd;
        DrainMessages();
    }
    ~MapViewFixture()
    {
        if (::IsWindow(hwnd))
            view->DestroyWindow();
        parent.DestroyWindow();
        delete doc;
        CAppSettings::SetStateFlags(0);
        DrainMessages();
    }
    CPoint Client() const
    {
        CRect r;
        view->GetClientRect(&r);
        return CPoint(r.Width(), r.Height());
    }
    double Zoom() const
    {
        double zoom;
        view->GetZoomState(NULL, NULL, &zoom);
        return zoom;
    }
    // The logical point shown at a client point.
    POINT LogicalAt(int x, int y) const
    {
        POINT p = {x, y};
        view->ClientDPtoLP(&p, 1);
        return p;
    }
    CString UndoText() const
    {
        CPlotDocPin pin(doc);
        char text[UNDO_MENU_TEXT_SIZE];
        GetUndoMenuText(text, FALSE);
        return text;
    }

    CWnd parent;
    CPlotDoc* doc;
    CPlotView* view;
    HWND hwnd;
};

// A status bar in a window of its own, made the global one for its lifetime.
struct GlobalStatusBar {
    GlobalStatusBar()
    {
        frame.CreateEx(0, AfxRegisterWndClass(0), "Bar", WS_POPUP, 0, 0, 600, 40, NULL, NULL);
        bar.Create(&frame);
        CMapStatusBar::SetGlobal(&bar);
    }
    ~GlobalStatusBar()
    {
        CMapStatusBar::SetGlobal(NULL);
        bar.DestroyWindow();
        frame.DestroyWindow();
    }
    CString Message() { return bar.GetPaneText(STATUS_PANE_MESSAGE); }
    CWnd frame;
    CMapStatusBar bar;
};

// Restores the view hooks that a test replaced.
struct HooksScope {
    HooksScope() : saved(GetPlotViewHooks()) {}
    ~HooksScope() { GetPlotViewHooks() = saved; }
    PlotViewHooks saved;
};
