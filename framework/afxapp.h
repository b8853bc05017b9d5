// CWinApp, model side: the one application object, its names and its profile (settings).
// The window side (message loop, documents, frames) extends this class.
#pragma once
#include "afxobject.h"
#include "afxstr.h"
#include "afxthread.h"

class CCmdUI;
class CCommandLineInfo;
class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // Becomes the application object returned by AfxGetApp. The names default to the program's
    // file name without extension; the profile is "<name>.INI" until SetRegistryKey is called.
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    // The strings below are owned by the application and allocated with malloc; to replace one,
    // free it and assign a malloc'd copy.
    LPCSTR m_pszAppName;
    LPCSTR m_pszRegistryKey;   // NULL: the profile is the INI file m_pszProfileName
    LPCSTR m_pszProfileName;
    LPCSTR m_pszExeName;
    HINSTANCE m_hInstance;

    // Keeps the profile in HKEY_CURRENT_USER\Software\<lpszRegistryKey>\<application name>\<section>.
    void SetRegistryKey(LPCSTR lpszRegistryKey);

    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = NULL);
    // A NULL entry removes the section; a NULL value removes the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    // On success *ppData is a new[] block of *pBytes bytes for the caller to delete[].
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // HKEY_CURRENT_USER\Software\<registry key>\<profile name>, created when missing; NULL without a
    // registry key. The caller closes the key.
    HKEY GetAppRegistryKey();
    // The section's key below it, created when missing; the caller closes it.
    HKEY GetSectionKey(LPCSTR lpszSection);

    // Window side (afxappwin.cpp): documents, recent files, command line, messages and help.
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszHelpFilePath;   // malloc'd, like the names above
    CDocManager* m_pDocManager;
    CRecentFileList* m_pRecentFileList;
    // WinHelp records its last call instead of starting a help viewer.
    DWORD_PTR m_dwLastHelpData;
    UINT m_nLastHelpCommand;

    BOOL InitInstance() override;
    // Writes the recent-file list; the WM_QUIT code.
    int ExitInstance() override;
    // A program without a main window, not run by an automation client, ends at once.
    int Run() override;
    // Every message box of the program (AfxMessageBox comes here), through the prompt seam.
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    // Opens through the template that matches the file best; NULL (reported) on failure.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    int GetOpenDocumentCount();
    // Asks to save each modified document; FALSE when the user cancelled.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    // The File Open or Save As dialog (through the prompt seam); FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // The recent-file list of nMaxMRU entries (0: none) in the profile section "Recent File List".
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCSTR lpszPathName);

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    void EnableShellOpen();
    // Writes each template's file type and extension under HKEY_CLASSES_ROOT.
    void RegisterShellFileTypes(BOOL bCompat = FALSE);

    // Command handlers for programs to put in their message maps; the recent-file and exit
    // commands are in CWinApp's own.
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    BOOL OnOpenRecentFile(UINT nID);
    // Help through WinHelp: the main frame's prompt context, the contents, the finder, help on help.
    void OnHelp();
    void OnHelpIndex();
    void OnHelpFinder();
    void OnHelpUsing();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ReleaseWindowSide();
};

// The application object, or NULL before it is constructed.
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// The module whose resources (strings, dialogs) the program uses.
HINSTANCE AfxGetResourceHandle();
// The application's name, or the program's file name when there is no application object.
LPCSTR AfxGetAppName();
