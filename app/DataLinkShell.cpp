// The data linkage's seams answered by the application.
#include "DataLinkShell.h"

#include "Map.h"
#include "data/LayerWorksheetLinks.h"
#include "data/QNWksView.h"
#include "document/WorksheetLinks.h"

namespace {

const ActiveViewRecord kActiveView = {
    [] { return GetMapApp() ? GetMapApp()->GetActiveView() : (CView*)NULL; },
    [] { return GetMapApp() ? GetMapApp()->GetActiveViewKind() : (int)ACTIVE_VIEW_NONE; },
    [](CView* view, int kind) {
        if (CMapApp* app = GetMapApp())
            app->SetActiveView(view, kind);
    },
};

} // namespace

void InstallDataLinkShell()
{
    SetActiveViewRecord(&kActiveView);
    InstallLayerWorksheetLinks();
}

void RemoveDataLinkShell()
{
    SetActiveViewRecord(NULL);
    SetWorksheetLinks(NULL);
}
