// Starting and closing the import system.
#include "ImportSystem.h"
#include "ImportExtents.h"
#include "ImportProjection.h"
#include "core/services/error.h"
#include <afxwin.h>

namespace {

// Doubles as the started flag: non-NULL from a successful InitImportSystem until
// CloseImportSystem.
HZVILOAD s_loader = NULL;

} // namespace

BOOL InitImportSystem()
{
    if (s_loader)
        return TRUE;
    if (ErrorState::GetLevel() >= 4)
        ReportDiagnostic(7202, "zvimport");
    const uint16_t version = ZVI_INTERFACE_VERSION;
    s_loader = OpenImportFilterSystem(AfxGetInstanceHandle(), &version);
    if (!s_loader)
        return REPORT_ERROR(5052);
    // Installed only once the loader is open; CloseImportSystem takes it out again.
    SetImportProjectionDecider(DecideImportProjection);
    return TRUE;
}

BOOL CloseImportSystem()
{
    // The test lets the close run without a start, or twice.
    if (s_loader)
        CloseImportFilterSystem(s_loader);
    s_loader = NULL;
    SetImportProjectionDecider(NULL);
    ResetLastImportProjection();
    return TRUE;
}

HZVILOAD GetImportLoader()
{
    return s_loader;
}
