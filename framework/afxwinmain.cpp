// The program's entry: the application object's InitInstance, then its message loop.
#include "afxapp.h"
#include "afxwnd.h"
#include "afxwinmain.h"
#include "afxoleinit.h"

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return -1;
    // Set before InitInstance, which may already read them.
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    int nReturnCode;
    if (!pApp->InitInstance()) {
        CWnd* pMainWnd = pApp->m_pMainWnd;
        // InitInstance may fail after it has created the main window.
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL)
            pMainWnd->DestroyWindow();
        nReturnCode = pApp->ExitInstance();
    } else {
        // Run's result is the exit code; ExitInstance is called here only after a failed start.
        nReturnCode = pApp->Run();
    }
    AfxDeleteTempMaps();
    AfxOleTerm();
    return nReturnCode;
}
