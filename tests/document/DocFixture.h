// A new map document, current while the fixture lives, with the settings of an NT start-up.
#pragma once
#include "core/services/AppSettings.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include <memory>

// MFC expects a single application object per process, so it is a local static, made on the first
// call and shared by later fixtures.
inline void EnsureTestApp()
{
    static CWinApp app("OrrelinDocumentTests");
}

inline void SetStartupSettings(int logPerInch)
{
    CAppSettings::SetLogPerInch(logPerInch);
    CAppSettings::SetMinCoord(-120 * logPerInch);
    CAppSettings::SetMaxCoord(120 * logPerInch);
    CAppSettings::SetRulerOrgAtTopLeft(FALSE);
}

// Member order matters: settings come before the document is created, and the pin, declared last,
// is destroyed before the document it points to.
struct DocFixture {
    explicit DocFixture(int logPerInch = 1000) : settings(logPerInch), doc(new CPlotDoc), pin(doc.get()) {}

    struct Settings {
        explicit Settings(int logPerInch)
        {
            EnsureTestApp();
            SetStartupSettings(logPerInch);
        }
    } settings;
    std::unique_ptr<CPlotDoc> doc;
    CPlotDocPin pin;
};
