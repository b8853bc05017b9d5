// The import's gauge over the status bar's progress gauge; the export progress's status text
// and interruption.
#include "ImportShell.h"
#include "Map.h"
#include "ProgressGauge.h"
#include "mapstat.h"
#include "geo/ExportProgress.h"
#include "geo/ImportProgressLink.h"
#include "geo/MetafileBreakApart.h"
#include "view/Clipboard.h"

namespace {

const DWORD GAUGE_INTERVAL_MS = 100;

class StatusBarImportGauge : public ImportGauge
{
public:
    explicit StatusBarImportGauge(const char* caption) : m_gauge(caption, GAUGE_INTERRUPTIBLE, GAUGE_INTERVAL_MS)
    {
        // Starts the gauge at zero, before the first fraction arrives from a filter.
        m_gauge.SetFraction(0);
    }
    BOOL SetFraction(double fraction) override { return m_gauge.SetFraction(fraction); }
    void SetCaption(const char* caption) override { m_gauge.SetCaption(caption); }

private:
    CProgressGauge m_gauge;
};

// Keeps no pointer to the new gauge, so it belongs to the caller.
ImportGauge* OpenStatusBarGauge(const char* caption)
{
    return new StatusBarImportGauge(caption);
}

// Without a status bar the text is simply dropped.
void SetStatusMessage(const char* text)
{
    if (CMapStatusBar* bar = CMapStatusBar::GetGlobal())
        bar->SetText(0, text);
}

// Without an application object the answer is FALSE, so the caller sees no interruption.
BOOL CheckUserAbort()
{
    CMapApp* app = GetMapApp();
    return app != NULL && app->CheckUserAbort();
}

// Its address is handed over at installation, so it has to be a static object and not a local one.
const ExportProgressShell kExportShell = {SetStatusMessage, CheckUserAbort};

// Paste Special's break-apart of a clipboard metafile, through the import filters.
BOOL BreakPastedMetafile(HANDLE metafile, BYTE enhanced, DisplayList* target)
{
    ImportProgressLink link;
    return BreakApartMetafile(&link, metafile, enhanced, target);
}

} // namespace

void InstallImportShell()
{
    SetImportGaugeFactory(OpenStatusBarGauge);
    SetExportProgressShell(&kExportShell);
    SetMetafileBreaker(BreakPastedMetafile);
}

// Passes NULL to each setter that InstallImportShell called, so that no callback of this module
// stays registered.
void RemoveImportShell()
{
    SetImportGaugeFactory(NULL);
    SetExportProgressShell(NULL);
    SetMetafileBreaker(NULL);
}
