#include "afxoleinit.h"
#include <ole2.h>

namespace {

BOOL g_bUserCtrl = TRUE;

struct OleSession
{
    BOOL bInitialized = FALSE;
    ~OleSession()
    {
        if (bInitialized)
            OleUninitialize();
    }
};

OleSession g_ole;

} // namespace

BOOL AfxOleInit()
{
    if (g_ole.bInitialized)
        return TRUE;
    HRESULT hr = OleInitialize(NULL);
    if (FAILED(hr))
        return FALSE;
    g_ole.bInitialized = TRUE;
    return TRUE;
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
