// CWinApp, window side: documents, recent files, command line, message boxes and help.
#include "afxapp.h"
#include "afxcmdline.h"
#include "afxcmdui.h"
#include "afxdoc.h"
#include "afxdocmgr.h"
#include "afxdoctempl.h"
#include "afxframe.h"
#include "afxoleinit.h"
#include "afxprompt.h"
#include "afxrecent.h"
#include "afxres.h"
#include "afxwnd.h"
#include <cstdlib>
#include <vector>

// The open handler answers sixteen consecutive ids, File1 to File16, which is why
// LoadStdProfileSettings caps the list at 16 entries.
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

void CWinApp::ReleaseWindowSide()
{
    // Each pointer is cleared once released, so the methods that test for NULL then behave as if
    // there were no documents or recent files. A second call does nothing, since delete and free
    // both accept NULL.
    delete m_pDocManager;
    m_pDocManager = NULL;
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    // Released with free, so the path stored in this member has to come from malloc or a function
    // like strdup, not from new.
    free((void*)m_pszHelpFilePath);
    m_pszHelpFilePath = NULL;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // The recent files are written here, so a derived class that overrides ExitInstance has to
    // call this one to keep them. The exit code is the wParam of the last message, which for
    // WM_QUIT is the value given to PostQuitMessage.
    SaveStdProfileSettings();
    return (int)m_msgCur.wParam;
}

int CWinApp::Run()
{
    // Without a main window there is nothing the user could close to end the loop. The quit
    // message is merely queued here, so Run is still entered and meets it there.
    if (m_pMainWnd == NULL && AfxOleGetUserCtrl())
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    CWnd* pMainWnd = GetMainWnd();
    // The active window is preferred as owner, so a box raised while a dialog is active belongs to
    // that dialog and not to the main window behind it.
    HWND hWndOwner = ::GetActiveWindow();
    if (hWndOwner == NULL)
        hWndOwner = pMainWnd->GetSafeHwnd();
    return AfxPromptMessageBox(hWndOwner, lpszPrompt, m_pszAppName, nType, nIDPrompt);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Every help command in this class ends here, and a later request overwrites the stored pair.
    m_dwLastHelpData = dwData;
    m_nLastHelpCommand = nCmd;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The manager is made when first needed. An application that registers no template can
    // therefore run with a NULL manager, which the other document methods take to mean no
    // documents.
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != NULL ? m_pDocManager->GetFirstDocTemplatePosition() : NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    // No NULL test here: rPosition must be a non-NULL position from GetFirstDocTemplatePosition,
    // which cannot exist without a manager.
    return m_pDocManager->GetNextDocTemplate(rPosition);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != NULL ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::SaveAllModified()
{
    // No manager means nothing is unsaved, so the answer is TRUE and closing may go on.
    return m_pDocManager == NULL || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != NULL)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    // Prompting for a name must work before any template is registered, so this creates the
    // manager instead of giving up.
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // A repeated call replaces the list, and entries not yet saved are lost with the old one. With
    // nMaxMRU 0 the pointer stays NULL, which turns the other recent-file methods into no-ops.
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    if (nMaxMRU == 0)
        return;
    if (nMaxMRU > 16)
        nMaxMRU = 16;
    m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d", (int)nMaxMRU);
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == NULL)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == NULL)
        return FALSE;
    // The third menu entry gives index 2. An id below the first one wraps around as unsigned and
    // comes out negative after the cast, which the next test rejects.
    int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // Held as a copy because opening a document may change the list while the name is still in
    // use.
    CString path = (*m_pRecentFileList)[nIndex];
    if (OpenDocumentFile(path) == NULL)
        m_pRecentFileList->Remove(nIndex);
    // TRUE even when opening failed: the command was handled, and the stale entry has been
    // removed. The FALSE results above leave the command to other handlers.
    return TRUE;
}

void CWinApp::OnHelp()
{
    CWnd* pMainWnd = GetMainWnd();
    DWORD dwContext = 0;
    // The kind is tested before the cast because m_dwPromptContext belongs to CFrameWnd. Any other
    // main window leaves the context 0 and so gets the help index.
    if (pMainWnd != NULL && pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        dwContext = ((CFrameWnd*)pMainWnd)->m_dwPromptContext;
    if (dwContext != 0)
        WinHelp(dwContext, HELP_CONTEXT);
    else
        OnHelpIndex();
}

void CWinApp::OnHelpIndex()
{
    WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpFinder()
{
    WinHelp(0, HELP_FINDER);
}

void CWinApp::OnHelpUsing()
{
    WinHelp(0, HELP_HELPONHELP);
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit()
{
    CWnd* pMainWnd = GetMainWnd();
    // Sends the same message as closing the window by hand, so the window's own close handling
    // decides whether the program really ends.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL)
        pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // The parameters after the program name: blanks separate them, quotes group them.
    std::vector<CString> params;
    LPCSTR p = m_lpCmdLine;
    // GetCommandLineA includes the program name, which has to be skipped. For "C:\My Apps\a.exe"
    // in quotes followed by /p, the blank inside the quotes does not end the name, and p stops at
    // the blank before /p.
    if (p == NULL) {
        p = GetCommandLineA();
        BOOL bQuoted = FALSE;
        while (*p && (bQuoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                bQuoted = !bQuoted;
            ++p;
        }
    }
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == 0)
            break;
        CString param;
        BOOL bQuoted = FALSE;
        // The text /p "a b.txt" yields the two parameters /p and a b.txt, with the quotes dropped.
        // An empty pair of quotes still yields an empty parameter, and an unclosed quote runs to
        // the end of the line.
        while (*p && (bQuoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                bQuoted = !bQuoted;
            else
                param += *p;
            ++p;
        }
        params.push_back(param);
    }
    // Parsing waits until all parameters are collected, because ParseParam must be told which one
    // is the last.
    for (size_t i = 0; i < params.size(); ++i) {
        const CString& param = params[i];
        // A lone / or - is too short to be a flag and is passed on as plain text. For /p the
        // callee gets p with bFlag set.
        BOOL bFlag = param.GetLength() > 1 && (param[0] == '/' || param[0] == '-');
        rCmdInfo.ParseParam(bFlag ? (LPCSTR)param + 1 : (LPCSTR)param, bFlag, i + 1 == params.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The command is routed first, so a handler in the message map takes precedence over the
        // default OnFileNew.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, NULL, NULL))
            OnFileNew();
        return m_pMainWnd != NULL;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != NULL;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

// Shell opening by DDE is not supported: files named on the command line are opened by
// ProcessShellCommand.
void CWinApp::EnableShellOpen()
{
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat)
{
    if (m_pDocManager != NULL)
        m_pDocManager->RegisterShellFileTypes(bCompat);
}
