// The import's gauge over the status bar's progress gauge.
#include "ImportShell.h"
#include "ProgressGauge.h"
#include "geo/ImportProgressLink.h"

namespace {

const DWORD GAUGE_INTERVAL_MS = 100;

class StatusBarImportGauge : public ImportGauge
{
public:
    explicit StatusBarImportGauge(const char* caption) : m_gauge(caption, GAUGE_INTERRUPTIBLE, GAUGE_INTERVAL_MS)
    {
        m_gauge.SetFraction(0);
    }
    BOOL SetFraction(double fraction) override { return m_gauge.SetFraction(fraction); }
    void SetCaption(const char* caption) override { m_gauge.SetCaption(caption); }

private:
    CProgressGauge m_gauge;
};

ImportGauge* OpenStatusBarGauge(const char* caption)
{
    return new StatusBarImportGauge(caption);
}

} // namespace

void InstallImportShell()
{
    SetImportGaugeFactory(OpenStatusBarGauge);
}

void RemoveImportShell()
{
    SetImportGaugeFactory(NULL);
}
