/*
 * Keeps two process-wide pointers that the application installs. The provider is asked anew for
 * each document request, while the load context is handed back as last set and may be NULL.
 */
#include "AttribDocument.h"
#include "core/services/error.h"

static CAttribDocument* (*s_documentProvider)();
static CBundleLoadContext* s_loadContext;

void SetAttribDocumentProvider(CAttribDocument* (*provider)())
{
    s_documentProvider = provider;
}

CAttribDocument& GetCurrentAttribDocument()
{
    CAttribDocument* doc = s_documentProvider ? s_documentProvider() : NULL;
    if (!doc)
        THROW_ERROR(-1);
    return *doc;
}

void SetBundleLoadContext(CBundleLoadContext* context)
{
    s_loadContext = context;
}

CBundleLoadContext* GetBundleLoadContext()
{
    return s_loadContext;
}
