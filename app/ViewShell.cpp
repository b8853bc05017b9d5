// The map views' shell calls, answered by the application, its main frame and status bar.
#include "ViewShell.h"

#include "MainFrm.h"
#include "Map.h"
#include "Preferences.h"
#include "mapstat.h"
#include "document/PlotDoc.h"
#include "view/PlotViewShell.h"

namespace {

// Can be NULL, so the callers below test it and then do nothing.
CMapStatusBar* StatusBar()
{
    return CMapStatusBar::GetGlobal();
}

// The controls that only a map view uses: those inside the manager bars and the PID boxes.
void ShowMapControls(BOOL show)
{
    CMainFrame* frame = GetMapApp() ? GetMapApp()->GetMainFrame() : NULL;
    if (frame == NULL)
        return;
    const int cmd = show ? SW_SHOW : SW_HIDE;
    for (CWnd* bar : {(CWnd*)&frame->GetObjectPropertyBar(), (CWnd*)&frame->GetObjectDataBar(),
                      (CWnd*)&frame->GetLayerManagerBar()}) {
        if (bar->m_hWnd == NULL)
            continue;
        // Walks the direct children only; the bar's own window keeps its state.
        for (HWND child = ::GetWindow(bar->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            ::ShowWindow(child, cmd);
    }
    CPidToolBar& pids = frame->GetPidToolBar();
    if (pids.m_hWnd == NULL)
        return;
    if (pids.m_findBox.m_hWnd)
        pids.m_findBox.ShowWindow(cmd);
    if (pids.m_editBox.m_hWnd)
        pids.m_editBox.ShowWindow(cmd);
}

// Asks the frame windows themselves, whereas the first entry of kShell returns the view the
// application has recorded. NULL while there is no application, main frame or active view.
CView* FrameActiveView()
{
    CMainFrame* frame = GetMapApp() ? GetMapApp()->GetMainFrame() : NULL;
    CFrameWnd* active = frame != NULL ? frame->GetActiveFrame() : NULL;
    return active != NULL ? active->GetActiveView() : NULL;
}

// The entries are matched to the members of PlotViewShell by position, so their order must follow
// that type. Two entries of the same signature, such as the ones for the selection and the layer
// name, could be swapped without the compiler noticing.
const PlotViewShell kShell = {
    [] { return GetMapApp() ? GetMapApp()->GetActiveView() : (CView*)NULL; },
    [](CView* view) {
        CMapApp* app = GetMapApp();
        if (app == NULL)
            return;
        // The view is recorded even when it is NULL or there is no main frame yet; only the
        // managers need both a frame and a document.
        app->SetActiveView(view, ACTIVE_VIEW_MAP);
        CMainFrame* frame = app->GetMainFrame();
        // A view whose document is not a CPlotDoc gives NULL, and the managers then keep what they
        // show.
        CPlotDoc* doc = view != NULL ? dynamic_cast<CPlotDoc*>(view->GetDocument()) : NULL;
        if (frame != NULL && doc != NULL)
            frame->ShowMapInManagers(doc);
    },
    FrameActiveView,
    [] { return GetMapApp()->PumpMessages(); },
    [] { return GetMapApp() ? GetMapApp()->GetMapTemplate() : (CDocTemplate*)NULL; },
    [](BOOL (*painter)()) {
        if (CMapApp* app = GetMapApp())
            app->SetDeferredPainter(painter);
    },
    ShowMapControls,
    [](int x, int y) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetCursorPos(x, y);
    },
    [](const RECT* rect) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetExtent(rect);
    },
    [](int dx, int dy) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetDelta(dx, dy);
    },
    [](const RECT* rect, double radius, WORD unit) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetRadius(rect, radius, unit);
    },
    [](UINT ms, LPCSTR text) {
        // The text goes in as an argument, not as the format, so a percent sign in it is shown as
        // it is.
        if (CMapStatusBar* bar = StatusBar())
            bar->ShowMessage(ms, "%s", text);
    },
    [] {
        if (CMapStatusBar* bar = StatusBar())
            bar->UpdateSelection();
    },
    [] {
        if (CMapStatusBar* bar = StatusBar())
            bar->UpdateLayerName();
    },
    [] {
        // Clears both end panes and those between, so the result depends on the order of the pane
        // constants.
        if (CMapStatusBar* bar = StatusBar())
            for (int pane = STATUS_PANE_MESSAGE; pane <= STATUS_PANE_LAYER; ++pane)
                bar->ClearPane(pane);
    },
    [](double distance, WORD unit) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetDistance(distance, unit);
    },
    [](double degrees) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetAngle(degrees);
    },
    [](int pane) {
        if (CMapStatusBar* bar = StatusBar())
            bar->ClearPane(pane);
    },
    [](int pane, LPCSTR text) {
        if (CMapStatusBar* bar = StatusBar())
            bar->SetText(pane, text);
    },
    RunPreferences,
};

} // namespace

// Passes the address of a constant that lasts as long as the program, so the pointer stays valid
// after this call.
void InstallPlotViewShell()
{
    SetPlotViewShell(&kShell);
}
