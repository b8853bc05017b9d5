// Dialog 500 "About": the version line (the build number while the right button is held), the
// System File Information dialog and the license text.
#pragma once

#include <afxwin.h>

#define IDD_ABOUTBOX 500

class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(CWnd* pParent = NULL);

    // "Orrelin (Win32)  Version 4.02 - <date>"; with the build number "... 4.02.37 - <date>".
    static CString VersionLine(BOOL withBuild);

protected:
    BOOL OnInitDialog() override;
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnSystemInfo();
    void OnLicense();
    DECLARE_MESSAGE_MAP()
};
