// The current map document: the one pinned by the innermost CPlotDocPin, else the one the
// provider names (the map view's guarded document).
#pragma once
#include <windows.h>

class CPlotDoc;

// The provider answers NULL when no map document is current. The bundle code's current
// attribute document follows the current map document.
void SetCurrentPlotDocProvider(CPlotDoc* (*provider)());
// NULL when none is current and allowNone is set; otherwise an internal error (thrown).
CPlotDoc* GetCurrentPlotDoc(BOOL allowNone = FALSE);

// Makes a document current for its lifetime; nested pins restore the previous one. A NULL
// document leaves the current one as it is.
class CPlotDocPin
{
public:
    explicit CPlotDocPin(CPlotDoc* doc);
    ~CPlotDocPin();

private:
    CPlotDoc* m_pPrevious;
    CPlotDocPin(const CPlotDocPin&) = delete;
    CPlotDocPin& operator=(const CPlotDocPin&) = delete;
};
