// Parsing the program's own command-line switches before the framework's.
#include "MapCommandLineInfo.h"

void CMapCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast)
{
    if (!bFlag && m_bSettings && m_strSettingsFile.IsEmpty()) {
        m_strSettingsFile = pszParam;
    } else if (bFlag) {
        if (CString(pszParam).Left(3).CompareNoCase("set") == 0) {
            m_bSettings = TRUE;
            if (pszParam[3] != 0)
                m_strSettingsFile = pszParam + 3;
        } else if (pszParam[0] == 'l' || pszParam[0] == 'L') {
            m_bTrace = TRUE;
        } else if (lstrcmpiA(pszParam, "RegServer") == 0) {
            m_bRegServer = TRUE;
        }
        ParseParamFlag(pszParam);
    } else {
        ParseParamNotFlag(pszParam);
    }
    ParseLast(bLast);
    if (bLast && (m_bRegServer || m_nShellCommand == AppUnregister))
        m_bShowSplash = FALSE;
}
