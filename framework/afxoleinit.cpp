#include "afxoleinit.h"
#include <ole2.h>

namespace {

BOOL g_bUserCtrl = TRUE;

// Undone by AfxOleTerm, never by a static destructor: those run after the process has ended at
// the server, where a call into the system ends the process with exit code 0.
BOOL g_bOleInitialized = FALSE;

} // namespace

BOOL AfxOleInit()
{
    if (g_bOleInitialized)
        return TRUE;
    HRESULT hr = OleInitialize(NULL);
    if (FAILED(hr))
        return FALSE;
    g_bOleInitialized = TRUE;
    return TRUE;
}

void AfxOleTerm()
{
    if (!g_bOleInitialized)
        return;
    OleUninitialize();
    g_bOleInitialized = FALSE;
}

void AfxEnableControlContainer()
{
}

BOOL AfxOleGetUserCtrl()
{
    return g_bUserCtrl;
}

void AfxOleSetUserCtrl(BOOL bUserCtrl)
{
    g_bUserCtrl = bUserCtrl;
}
