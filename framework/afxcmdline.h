// CCommandLineInfo: what the command line asks the program to do, filled by CWinApp::ParseCommandLine.
#pragma once
#include "afxstr.h"

class CCommandLineInfo
{
public:
    CCommandLineInfo();
    virtual ~CCommandLineInfo() = default;

    // Called for each parameter; a flag (given with "/" or "-") comes without that character.
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);

    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 } m_nShellCommand;
    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(LPCSTR pszParam);
    void ParseParamNotFlag(LPCSTR pszParam);
    void ParseLast(BOOL bLast);
};
