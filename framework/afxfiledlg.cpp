/*
 * Runs the system's file dialogs from an object that owns all their buffers. The constructor fills
 * m_ofn with pointers into that object, and DoModal hands it to the system. HookProc finds the
 * object again through lCustData and passes notifications to the virtual OnFileNameOK and
 * OnTypeChange. When set-up is done, a one-shot timer places the dialog and focuses its name box.
 * After OK the chosen folder becomes the current directory, and the name getters cut their parts
 * out of m_szFileName.
 */
#include "afxfiledlg.h"
#include "afxprompt.h"
#include "afxres.h"
#include "afxthread.h"
#include <algorithm>
#include <dlgs.h>
#include <string>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Run by a timer once the dialog's own set-up (which may still resize it and move the focus)
// has ended.
VOID CALLBACK PresentNow(HWND dialog, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(dialog, id);
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    if (owner == NULL && AfxGetMainWnd() != NULL)
        owner = AfxGetMainWnd()->GetSafeHwnd();
    RECT d, o, work;
    if (owner != NULL && owner != dialog && ::GetWindowRect(dialog, &d) && ::GetWindowRect(owner, &o) &&
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
        const LONG w = d.right - d.left, h = d.bottom - d.top;
        // Centres on the owner: for an owner from 100 to 900 and a dialog 400 wide, x is 500 - 200
        // = 300.
        LONG x = (o.left + o.right) / 2 - w / 2, y = (o.top + o.bottom) / 2 - h / 2;
        // The right limit is applied first and the left one last, so a dialog wider than the work
        // area keeps its left edge visible. On a work area from 0 to 1024, a 400 wide dialog at x
        // 900 moves to 624.
        x = std::max(work.left, std::min(x, work.right - w));
        y = std::max(work.top, std::min(y, work.bottom - h));
        ::SetWindowPos(dialog, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The name box is an edit of its own or a combo box, by dialog version; the dialog manager
    // selects the text of the control it gives the focus.
    HWND name = ::GetDlgItem(dialog, edt1);
    if (name == NULL)
        name = ::GetDlgItem(dialog, cmb13);
    if (name != NULL)
        ::SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)name, TRUE);
}

} // namespace

void AfxPresentFileDialog(HWND dialog)
{
    ::SetTimer(dialog, (UINT_PTR)&PresentNow, USER_TIMER_MINIMUM, PresentNow);
}

void AfxKeepChosenFolder(const OPENFILENAMEA& ofn)
{
    if (ofn.Flags & OFN_NOCHANGEDIR || ofn.lpstrFile == NULL)
        return;
    // The copy stops at the first zero byte, so with several files chosen it holds only the
    // folder.
    const std::string path = ofn.lpstrFile;
    size_t end = ofn.nFileOffset;
    // Takes the folder's length from nFileOffset. "C:\maps\a.zvm" has offset 8, which keeps
    // "C:\maps\". With several files, a zero byte stands before the offset and the whole copied
    // text is the folder. An offset of 0 or past the text is replaced by a search for the last
    // separator; without one, nothing changes.
    if (end == 0 || end > path.size() + 1) {
        const size_t slash = path.find_last_of("\\/");
        end = slash == std::string::npos ? 0 : slash + 1;
    } else if (ofn.lpstrFile[end - 1] == 0) {
        end = path.size();   // several files: the folder stands first, alone
    }
    if (end > 0)
        ::SetCurrentDirectoryA(path.substr(0, end).c_str());
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CDialog((UINT)(bOpenFileDialog ? AFX_IDD_FILEOPEN : AFX_IDD_FILESAVE), pParentWnd),
      m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt), m_hWndHook(NULL)
{
    m_szFileName[0] = 0;
    m_szFileTitle[0] = 0;
    if (lpszFileName != NULL)
        lstrcpynA(m_szFileName, lpszFileName, sizeof m_szFileName);
    if (lpszFilter != NULL) {
        // The system wants the filter parts separated by zero bytes and the list closed by two.
        // The two added at the end close it even when the caller's string lacks its last bars.
        for (LPCSTR p = lpszFilter; *p; ++p)
            m_filter.push_back(*p == '|' ? '\0' : *p);
        m_filter.push_back('\0');
        m_filter.push_back('\0');
    }
    m_ofn = OPENFILENAMEA();
    m_ofn.lStructSize = sizeof m_ofn;
    // m_ofn points at buffers inside this object, so a plain copy of the object would still point
    // at the original's.
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : (LPCSTR)m_strDefExt;
    m_ofn.lpstrFilter = m_filter.empty() ? NULL : m_filter.data();
    m_ofn.nFilterIndex = 1;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    m_ofn.lpfnHook = HookProc;
    m_ofn.lCustData = (LPARAM)this;
    m_ofn.hInstance = AfxGetResourceHandle();
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = GetModalOwnerHwnd();
    INT_PTR nResult = AfxRunModalDialog(m_nIDHelp, [&]() -> INT_PTR {
        // FALSE comes back for a cancelled dialog and for one that failed to open, so both end as
        // IDCANCEL.
        BOOL bOK = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
        return bOK ? IDOK : IDCANCEL;
    });
    m_hWndHook = NULL;
    if (nResult == IDOK)
        AfxKeepChosenFolder(m_ofn);
    return nResult;
}

void CFileDialog::SetDefExt(LPCSTR lpszExt)
{
    m_strDefExt = lpszExt;
    // The assignment may move the string's buffer, so the pointer kept in m_ofn has to be taken
    // again.
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? NULL : (LPCSTR)m_strDefExt;
    HWND hDlg = GetFileDialogWnd();
    if (hDlg != NULL)
        ::SendMessageA(hDlg, CDM_SETDEFEXT, 0, (LPARAM)(LPCSTR)m_strDefExt);
}

void CFileDialog::SetFilterIndex(int nIndex)
{
    m_ofn.nFilterIndex = (DWORD)nIndex;
    HWND hDlg = GetFileDialogWnd();
    // Filters count from 1 and combo box entries from 0: nIndex 2 selects entry 1.
    if (hDlg != NULL)
        ::SendDlgItemMessageA(hDlg, cmb1, CB_SETCURSEL, (WPARAM)(nIndex - 1), 0);
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    // The hook is a child dialog of the file dialog; it keeps the object in its user data.
    if (message == WM_INITDIALOG) {
        CFileDialog* pDlg = (CFileDialog*)((OPENFILENAMEA*)lParam)->lCustData;
        ::SetWindowLongPtrA(hWnd, DWLP_USER, (LONG_PTR)pDlg);
        pDlg->m_hWndHook = hWnd;
        return 0;
    }
    if (message != WM_NOTIFY)
        return 0;
    CFileDialog* pDlg = (CFileDialog*)::GetWindowLongPtrA(hWnd, DWLP_USER);
    const OFNOTIFYA* pNotify = (const OFNOTIFYA*)lParam;
    // Notifications that arrive before WM_INITDIALOG has stored the object find NULL here.
    if (pDlg == NULL)
        return 0;
    switch (pNotify->hdr.code) {
    case CDN_INITDONE:
        AfxPresentFileDialog(::GetParent(hWnd));
        return 0;
    case CDN_FILEOK: {
        // A dialog procedure passes its answer through DWLP_MSGRESULT; a nonzero value there keeps
        // the file dialog open.
        BOOL bRefuse = pDlg->OnFileNameOK();
        ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, bRefuse ? 1 : 0);
        return bRefuse ? 1 : 0;
    }
    case CDN_TYPECHANGE:
        // Copied before the call so that an OnTypeChange override reads the new index from m_ofn.
        pDlg->m_ofn.nFilterIndex = pNotify->lpOFN->nFilterIndex;
        pDlg->OnTypeChange();
        return 0;
    }
    return 0;
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

void CFileDialog::OnTypeChange()
{
}

CString CFileDialog::GetPathName() const
{
    return m_szFileName;
}

CString CFileDialog::GetFileName() const
{
    CString path = GetPathName();
    // Uses the later of the two separators. In "C:\maps/a.zvm" they stand at 2 and 7, so the name
    // starts at 8. With neither, n is -1 and the whole path is the name.
    int n = path.ReverseFind('\\');
    if (path.ReverseFind('/') > n)
        n = path.ReverseFind('/');
    return path.Mid(n + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int nDot = name.ReverseFind('.');
    return nDot < 0 ? CString() : name.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    // Only the last dot counts: "a.tar.gz" has the title "a.tar" and the extension "gz".
    int nDot = name.ReverseFind('.');
    return nDot < 0 ? name : name.Left(nDot);
}
