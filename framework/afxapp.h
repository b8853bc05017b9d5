// CWinApp, model side: the one application object, its names and its profile (settings).
// The window side (message loop, documents, frames) extends this class.
#pragma once
#include "afxobject.h"
#include "afxstr.h"

class CWinApp : public CObject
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
};

// The application object, or NULL before it is constructed.
CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
// The module whose resources (strings, dialogs) the program uses.
HINSTANCE AfxGetResourceHandle();
// The application's name, or the program's file name when there is no application object.
LPCSTR AfxGetAppName();
