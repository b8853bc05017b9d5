// The program's command line: the framework's switches plus trace ("l"), an alternate settings
// file ("set" with the name joined or following) and "RegServer".
#pragma once

#include <afxwin.h>

class CMapCommandLineInfo : public CCommandLineInfo
{
public:
    void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast) override;

    BOOL m_bTrace = FALSE;
    BOOL m_bSettings = FALSE;
    BOOL m_bRegServer = FALSE;
    CString m_strSettingsFile;
};
