/*
 * Holds the application object's names and stores its settings in either of two places. While
 * m_pszRegistryKey is NULL, the profile calls read and write an INI file; after SetRegistryKey
 * they use registry values below the application's key. Both forms share the same interface:
 * binary data becomes hex text in the INI file, and missing or mistyped registry values yield the
 * caller's default or FALSE. The free functions at the end reach the object through one global
 * pointer and fall back to the running program when there is none.
 */
#include "afxapp.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Set by the constructor and cleared by the destructor of the same object.
CWinApp* g_pApp = NULL;

// Allocates with malloc, matching the free calls on the name members; NULL stays NULL.
char* Dup(LPCSTR psz)
{
    return psz ? strdup(psz) : NULL;
}

// The program's file name without folder and extension.
CString ExeBaseName()
{
    char szPath[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, szPath, sizeof szPath);
    // A result that fills the buffer means the path was cut off, so its end cannot be relied on
    // for a name.
    if (n == 0 || n >= sizeof szPath)
        return CString("program");
    CString name(szPath);
    // Takes the later of the two separators. In "C:\tools\plot.exe" the last one is at 8, so the
    // name starts at 9; with no separator, -1 + 1 keeps the whole text.
    int nSlash = name.ReverseFind('\\');
    if (name.ReverseFind('/') > nSlash)
        nSlash = name.ReverseFind('/');
    name = name.Mid(nSlash + 1);
    int nDot = name.ReverseFind('.');
    // A dot in first position is part of the name, not the start of an extension.
    if (nDot > 0)
        name = name.Left(nDot);
    // Winelib programs are NAME.exe.so
    nDot = name.ReverseFind('.');
    // "plot.exe.so" is "plot.exe" by now and becomes "plot", while "my.tool.exe" keeps "my.tool"
    // because ".tool" is not ".exe".
    if (nDot > 0 && name.Mid(nDot).CompareNoCase(".exe") == 0)
        name = name.Left(nDot);
    return name;
}

// Hex digits, two per byte.
CString EncodeBinary(const BYTE* pData, UINT nBytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    CString text;
    // Sets the final length up front, so the loop fills exactly two characters per byte: 0x3F
    // becomes "3F".
    char* p = text.GetBufferSetLength((int)nBytes * 2);
    for (UINT i = 0; i < nBytes; ++i) {
        p[2 * i] = kDigits[pData[i] >> 4];
        p[2 * i + 1] = kDigits[pData[i] & 15];
    }
    return text;
}

// Accepts both cases, although EncodeBinary writes capitals; -1 marks any other character.
int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

BOOL DecodeBinary(const CString& text, std::vector<BYTE>& out)
{
    // Two digits make one byte, so an odd length cannot come from EncodeBinary. On a bad digit
    // further down, out is left partly filled and must be ignored.
    if (text.GetLength() % 2 != 0)
        return FALSE;
    out.resize((size_t)text.GetLength() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = HexValue(text[(int)(2 * i)]), lo = HexValue(text[(int)(2 * i + 1)]);
        if (hi < 0 || lo < 0)
            return FALSE;
        out[i] = (BYTE)(hi * 16 + lo);
    }
    return TRUE;
}

// A registry value of the given type, or FALSE.
BOOL QueryValue(HKEY hKey, LPCSTR lpszEntry, DWORD dwWantedType, std::vector<BYTE>& data)
{
    // The first query fetches type and size without data, so a value of another type is refused
    // before anything is read.
    DWORD dwType = 0, cb = 0;
    if (RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, NULL, &cb) != ERROR_SUCCESS || dwType != dwWantedType)
        return FALSE;
    // The value can change between the two queries, so the type is checked again and a grown value
    // is retried with its new size, up to four times in all.
    for (int nTry = 0; nTry < 4; ++nTry) {
        // The spare byte keeps the buffer pointer non-null for an empty value; a null pointer
        // would turn the call into a size query. The vector is cut to the real size after success.
        data.resize(cb + 1);
        DWORD cbRead = cb;
        LONG lResult = RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, data.data(), &cbRead);
        if (lResult == ERROR_SUCCESS && dwType == dwWantedType) {
            data.resize(cbRead);
            return TRUE;
        }
        if (lResult != ERROR_MORE_DATA)
            return FALSE;
        cb = cbRead; // it grew in between
    }
    return FALSE;
}

} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(NULL), m_pszRegistryKey(NULL), m_pszProfileName(NULL), m_pszExeName(NULL),
      m_hInstance(GetModuleHandleA(NULL)), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL), m_pszHelpFilePath(NULL),
      m_pDocManager(NULL), m_pRecentFileList(NULL), m_dwLastHelpData(0), m_nLastHelpCommand(0)
{
    CString exe = ExeBaseName();
    // The executable's name is kept apart from the application name, which the caller may choose;
    // the INI file is named after the executable.
    m_pszExeName = Dup(exe);
    m_pszAppName = Dup(lpszAppName ? lpszAppName : (LPCSTR)exe);
    m_pszProfileName = Dup(exe + ".INI");
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // Runs while the name strings still exist.
    ReleaseWindowSide();
    free((void*)m_pszAppName);
    free((void*)m_pszRegistryKey);
    free((void*)m_pszProfileName);
    free((void*)m_pszExeName);
    // Another application object constructed later stays registered.
    if (g_pApp == this)
        g_pApp = NULL;
}

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = Dup(lpszRegistryKey);
    free((void*)m_pszProfileName);
    // The profile name now serves as the last part of a registry path, so it loses its ".INI".
    // Settings already in the INI file are not carried over, so call this before the first profile
    // access.
    m_pszProfileName = Dup(m_pszAppName);
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    CString path;
    path.Format("Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    HKEY hKey = NULL;
    // Opened for reading and writing in every case, so even a plain read needs write access and
    // can create the key.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                        &hKey, NULL) != ERROR_SUCCESS)
        return NULL;
    return hKey;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    HKEY hApp = GetAppRegistryKey();
    if (hApp == NULL || lpszSection == NULL) {
        if (hApp != NULL)
            RegCloseKey(hApp);
        return NULL;
    }
    HKEY hKey = NULL;
    // A section may contain backslashes: "4\Settings" gives nested keys, with missing levels
    // created on the way.
    LONG lResult = RegCreateKeyExA(hApp, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                                   NULL, &hKey, NULL);
    // The section handle stays valid after its parent is closed, so the caller has just one key to
    // close.
    RegCloseKey(hApp);
    return lResult == ERROR_SUCCESS ? hKey : NULL;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == NULL)
        return GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return (UINT)nDefault;
    std::vector<BYTE> data;
    UINT nValue = (UINT)nDefault;
    // The size check keeps the copy within nValue; a value of another type or size leaves the
    // default in place.
    if (QueryValue(hKey, lpszEntry, REG_DWORD, data) && data.size() == sizeof(DWORD))
        memcpy(&nValue, data.data(), sizeof(DWORD));
    RegCloseKey(hKey);
    // Negative numbers come back as large unsigned values; a caller expecting them casts to int,
    // so a stored -1 reads as -1 again.
    return nValue;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == NULL) {
        // Room for the longest value, "-2147483648", and its terminator.
        char szValue[16];
        snprintf(szValue, sizeof szValue, "%d", nValue);
        return WritePrivateProfileStringA(lpszSection, lpszEntry, szValue, m_pszProfileName);
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    DWORD dw = (DWORD)nValue;
    LONG lResult = RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dw, sizeof dw);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    if (m_pszRegistryKey == NULL) {
        std::vector<char> buffer(256);
        for (;;) {
            DWORD n = GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "",
                                               buffer.data(), (DWORD)buffer.size(), m_pszProfileName);
            // A cut-off read returns nearly the buffer size, so a result below size - 2 proves the
            // value fitted. A value of 300 characters returns 255 from the first buffer and is
            // read again with 512. Growth stops at 1 MB, where the text is returned as it is.
            if (n < buffer.size() - 2 || buffer.size() >= 1u << 20)
                return CString(buffer.data(), (int)n);
            buffer.resize(buffer.size() * 2);
        }
    }
    CString value(lpszDefault);
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return value;
    std::vector<BYTE> data;
    if (QueryValue(hKey, lpszEntry, REG_SZ, data)) {
        // Registry strings may lack the closing null, so the scan also stops at the end of the
        // data.
        size_t n = 0;
        while (n < data.size() && data[n] != 0)
            ++n;
        value = CString((LPCSTR)data.data(), (int)n);
    }
    RegCloseKey(hKey);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    // The INI function gives NULL entries and NULL values the same deleting meaning that the
    // registry branch builds by hand.
    if (m_pszRegistryKey == NULL)
        return WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (lpszEntry == NULL) {
        HKEY hApp = GetAppRegistryKey();
        if (hApp == NULL)
            return FALSE;
        // Removes nested keys too. A section that is already gone counts as success, as does a
        // missing value below.
        LONG lResult = RegDeleteTreeA(hApp, lpszSection);
        RegCloseKey(hApp);
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    LONG lResult;
    if (lpszValue == NULL) {
        lResult = RegDeleteValueA(hKey, lpszEntry);
        if (lResult == ERROR_FILE_NOT_FOUND)
            lResult = ERROR_SUCCESS;
    } else {
        // The stored size includes the terminator.
        lResult = RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)strlen(lpszValue) + 1);
    }
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    std::vector<BYTE> data;
    if (m_pszRegistryKey == NULL) {
        CString text = GetProfileString(lpszSection, lpszEntry, NULL);
        // In the INI file an empty text counts as missing, so zero bytes written there read back
        // as FALSE. The registry branch returns TRUE with a size of 0 for an empty value.
        if (text.IsEmpty() || !DecodeBinary(text, data))
            return FALSE;
    } else {
        HKEY hKey = GetSectionKey(lpszSection);
        if (hKey == NULL)
            return FALSE;
        BOOL bFound = QueryValue(hKey, lpszEntry, REG_BINARY, data);
        RegCloseKey(hKey);
        if (!bFound)
            return FALSE;
    }
    *ppData = new BYTE[data.size() ? data.size() : 1];
    // The block has at least one byte, so success gives the caller a real pointer to delete even
    // for empty data.
    if (!data.empty())
        memcpy(*ppData, data.data(), data.size());
    *pBytes = (UINT)data.size();
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (m_pszRegistryKey == NULL)
        return WriteProfileString(lpszSection, lpszEntry, EncodeBinary(pData, nBytes));
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    LONG lResult = RegSetValueExA(hKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Without an application object, the module of the running executable stands in.
    return g_pApp ? g_pApp->m_hInstance : GetModuleHandleA(NULL);
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

LPCSTR AfxGetAppName()
{
    if (g_pApp != NULL && g_pApp->m_pszAppName != NULL)
        return g_pApp->m_pszAppName;
    // Static because the returned pointer must outlive the call; the name is worked out once, on
    // first use.
    static CString s_name = ExeBaseName();
    return s_name;
}
