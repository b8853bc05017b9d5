// The data linkage's seams answered by the application.
#include "DataLinkShell.h"

#include "MainFrm.h"
#include "Map.h"
#include "ProgressGauge.h"
#include "ProgressShell.h"
#include "data/DataFileOpen.h"
#include "data/LayerDataSource.h"
#include "data/LayerWorksheetLinks.h"
#include "data/LinkColumnDialogs.h"
#include "data/QNWksView.h"
#include "data/WorksheetHost.h"
#include "document/WorksheetLinks.h"

namespace {

// Each lambda asks for the application anew, so without one the record answers a NULL view and
// ACTIVE_VIEW_NONE instead of failing.
const ActiveViewRecord kActiveView = {
    [] { return GetMapApp() ? GetMapApp()->GetActiveView() : (CView*)NULL; },
    [] { return GetMapApp() ? GetMapApp()->GetActiveViewKind() : (int)ACTIVE_VIEW_NONE; },
    [](CView* view, int kind) {
        CMapApp* app = GetMapApp();
        if (app == NULL)
            return;
        app->SetActiveView(view, kind);
        // Another kind of view: the Object Property Manager's grid goes out of sight, rows kept.
        CMainFrame* frame = app->GetMainFrame();
        // A NULL view or a map view leaves the grid as it is.
        if (frame != NULL && view != NULL && kind != ACTIVE_VIEW_MAP)
            frame->GetObjectPropertyBar().HideGrid();
    },
};

// The worksheet library's progress in the status-bar gauge, at the pace of the program's own.
class CStatusBarHostGauge : public CHostGauge
{
public:
    CStatusBarHostGauge(LPCSTR caption, UINT flags, DWORD range) : m_gauge(caption, flags, range) {}
    BOOL SetFraction(double fraction) override
    {
        // A step that comes too soon is answered TRUE without asking the gauge, but a fraction of
        // 1 or more gets through so that the end is shown. The unsigned difference survives the
        // wrap of the tick count: a last step at 0xFFFFFFF0 and now at 0x10 give 32 ms.
        const DWORD now = ::GetTickCount();
        if (m_stepped && now - m_lastStep < kProgressStepMinMs && fraction < 1)
            return TRUE;
        m_stepped = true;
        m_lastStep = now;
        return m_gauge.SetFraction(fraction);
    }
    void SetCaption(LPCSTR caption) override { m_gauge.SetCaption(caption); }
    // The pacing goes on across a restart: a fraction below 1 that follows the last step too soon
    // is still skipped.
    void Restart() override { m_gauge.Restart(); }

private:
    CProgressGauge m_gauge;
    // Tells the first step from later ones; m_lastStep alone cannot, as 0 is also a valid tick
    // count.
    bool m_stepped = false;
    DWORD m_lastStep = 0;
};

CHostGauge* MakeHostGauge(LPCSTR caption, UINT flags, DWORD range)
{
    return new CStatusBarHostGauge(caption, flags, range);
}

} // namespace

void InstallDataLinkShell()
{
    SetActiveViewRecord(&kActiveView);
    InstallLayerWorksheetLinks();
    SetHostGaugeFactory(MakeHostGauge);
    InstallDataFileCommands();
    InstallLinkColumnDialogs();
}

void RemoveDataLinkShell()
{
    SetActiveViewRecord(NULL);
    SetWorksheetLinks(NULL);
    SetHostGaugeFactory(NULL);
    SetDataColumnDialogs(NULL);
}
