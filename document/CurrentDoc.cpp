// The current map document: the pinned one, else the provider's.
#include "CurrentDoc.h"
#include "PlotDoc.h"
#include "core/services/error.h"

static CPlotDoc* (*s_provider)();
static CPlotDoc* s_pinned;

static CAttribDocument* CurrentAttribDocument()
{
    return GetCurrentPlotDoc(TRUE);
}

// The bundle code asks for the current attribute document through its own provider.
static const bool s_attribProviderSet = (SetAttribDocumentProvider(&CurrentAttribDocument), true);

void SetCurrentPlotDocProvider(CPlotDoc* (*provider)())
{
    s_provider = provider;
}

CPlotDoc* GetCurrentPlotDoc(BOOL allowNone)
{
    CPlotDoc* doc = s_pinned ? s_pinned : s_provider ? s_provider() : NULL;
    if (!doc && !allowNone)
        THROW_ERROR(-1);
    return doc;
}

CPlotDocPin::CPlotDocPin(CPlotDoc* doc) : m_pPrevious(s_pinned)
{
    if (doc != NULL)
        s_pinned = doc;
}

CPlotDocPin::~CPlotDocPin()
{
    s_pinned = m_pPrevious;
}
