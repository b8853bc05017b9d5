// The theme life cycle's services filled from the import and the data linkage.
#include "ThemeShell.h"
#include "geo/ImportBoundaryFile.h"
#include "thematic/ThemeServices.h"

void InstallThemeServices()
{
    static ThemeServices services = {};
    services.importBoundaryFile = &ImportBoundaryFile;
    SetThemeServices(&services);
}
