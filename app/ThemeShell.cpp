// The theme life cycle's services filled from the import and the data linkage.
#include "ThemeShell.h"
#include "data/LayerDataSource.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "geo/ImportBoundaryFile.h"
#include "thematic/ThemeServices.h"

namespace {

BOOL ChooseDataFile(CWnd* owner)
{
    return ChooseAndOpenDataFile(owner ? owner->m_hWnd : NULL);
}

BOOL IsWorksheetEmpty(QNWksDoc* worksheet)
{
    return worksheet->IsEmpty();
}

// The layer takes its own link on the chosen worksheet, once: a worksheet it already holds
// keeps the link it has.
void LinkDataSource(PlotLayer* layer, const ThemeDataSource& s)
{
    if (s.worksheet && s.worksheet != layer->m_pWorksheet)
        s.worksheet->AddLink();
    layer->SetDataSource(s.worksheet, s.handles[0], s.handles[1], s.source, s.path, s.changed);
}

} // namespace

void InstallThemeServices()
{
    static ThemeServices services = {};
    services.importBoundaryFile = &ImportBoundaryFile;
    services.ensureLayerDataSource = &EnsureLayerDataSource;
    services.chooseAndOpenDataFile = &ChooseDataFile;
    services.isWorksheetEmpty = &IsWorksheetEmpty;
    services.linkDataSource = &LinkDataSource;
    SetThemeServices(&services);
}
