// The About box of the Help menu.
#include "AboutDlg.h"

#include "SysFileInfoDlg.h"
#include "core/services/error.h"
#include "core/services/utility.h"

namespace {

const UINT IDC_ABOUT_ICON = 100;
const UINT IDC_ABOUT_VERSION = 101;
const UINT IDC_ABOUT_DESCRIPTION = 102;
const UINT IDC_ABOUT_SYSINFO = 105;
const UINT IDC_ABOUT_LICENSE = 107;
const UINT IDS_VERSION_LINE = 7002;
const UINT IDS_VERSION_LINE_BUILD = 7090;

} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_COMMAND(IDC_ABOUT_SYSINFO, OnSystemInfo)
    ON_COMMAND(IDC_ABOUT_LICENSE, OnLicense)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent)
{
}

// The string resources must consume exactly the arguments passed here, in this order: Format
// cannot check them, so a changed string needs its call changed too.
CString CAboutDlg::VersionLine(BOOL withBuild)
{
    CString format, title, line;
    format.LoadString(withBuild ? IDS_VERSION_LINE_BUILD : IDS_VERSION_LINE);
    title = CString(AfxGetAppName()) + " (Win32)";
    if (withBuild)
        line.Format(format, (LPCSTR)title, 4u, 2u, 37u, __DATE__);
    else
        line.Format(format, (LPCSTR)title, 4u, 2u, __DATE__);
    return line;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With a NULL instance LoadIconA returns a shared system icon, which must not be destroyed
    // here.
    SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, (WPARAM)::LoadIconA(NULL, (LPCSTR)IDI_APPLICATION), 0);
    SetDlgItemText(IDC_ABOUT_VERSION, VersionLine(FALSE));
    SetDlgItemText(IDC_ABOUT_DESCRIPTION, "Thematic Mapping System");
    return TRUE;
}

void CAboutDlg::OnRButtonDown(UINT, CPoint)
{
    // Capture makes the button's release arrive here even when the pointer has left the dialog, so
    // the build number does not stay on display.
    SetCapture();
    SetDlgItemText(IDC_ABOUT_VERSION, VersionLine(TRUE));
}

void CAboutDlg::OnRButtonUp(UINT, CPoint)
{
    // Another window may have taken the capture meanwhile; it is released only while this dialog
    // still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    SetDlgItemText(IDC_ABOUT_VERSION, VersionLine(FALSE));
}

void CAboutDlg::OnSystemInfo()
{
    CSysFileInfoDlg dialog(this);
    dialog.DoModal();
}

// Notepad gets the file as one quoted argument; no shell command line is built.
void CAboutDlg::OnLicense()
{
    char license[MAX_PATH];
    if (!LocateProgramFile("license.txt", license, sizeof license)) {
        REPORT_ERROR(5015, "license.txt");
        return;
    }
    char windows[MAX_PATH] = "";
    UINT n = GetWindowsDirectoryA(windows, sizeof windows);
    // GetWindowsDirectoryA returns 0 on failure and the size needed when the buffer is short, so
    // only a value between the two means that the buffer holds a path.
    CString program = n > 0 && n < sizeof windows ? windows : "";
    if (!program.IsEmpty() && program.Right(1) != "\\")
        program += "\\";
    program += "NOTEPAD.EXE";
    CString commandLine = "\"" + program + "\" \"" + license + "\"";
    STARTUPINFOA startup = { sizeof startup };
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program, commandLine.GetBuffer(0), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        REPORT_ERROR(0, "Unable to execute %s %s", (LPCSTR)program, license);
        return;
    }
    // Closing the handles does not end Notepad; kept open, they would leak with each use of the
    // command.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
