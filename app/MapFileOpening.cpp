// CMapApp: opening files by type, the File Open command, the association check and the length of
// the recent-file list.
#include "Map.h"

#include "FileAssocDlg.h"
#include "FileAssociations.h"
#include "HelpContextGuard.h"
#include "SplashWnd.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "core/settings/defset.h"
#include "ui/FileDialog.h"

namespace {

const char kSettings[] = "4\\Settings";
const UINT IDS_OPEN_NOT_AVAILABLE = 7446;
const int SETTING_FILE_OPEN_ZVM = 0;   // "foZVM"

const char kOpenFilter[] = "Orrelin Files (*.zvm)|*.zvm|"
                           "Corvane Software Boundary Files (*.zvb)|*.zvb|"
                           "Corvane Software Interchange Files (*.zvi)|*.zvi|"
                           "Excel Spreadsheet (*.xls)|*.xls|"
                           "Microsoft SYLK (*.slk)|*.slk|"
                           "Lotus 123 (*.wk1, *.wk3, *.wk4, *.wks)|*.wk1;*.wk3;*.wk4;*.wks|"
                           "Lotus Symphony (*.wrk, *.wr1)|*.wrk;*.wr1|"
                           "Text Data Files (*.dat, *.csv)|*.dat;*.csv|"
                           "Atlas Boundary (*.bna)|*.bna|"
                           "Corvane Software Boundary (*.bln)|*.bln|"
                           "All Files (*.*)|*.*||";

BOOL IsImportFileExtension(const CString& ext)
{
    return ext.CompareNoCase(".zvb") == 0 || ext.CompareNoCase(".zvi") == 0;
}

// The first recent-file item gets its own text back and the items after it go.
void RestoreRecentFileItems(HMENU menu, const CString& original, int oldSize)
{
    if (menu == NULL)
        return;
    for (int i = 1; i < oldSize; ++i)
        ::DeleteMenu(menu, ID_FILE_MRU_FILE1 + (UINT)i, MF_BYCOMMAND);
    if (!original.IsEmpty())
        ::ModifyMenuA(menu, ID_FILE_MRU_FILE1, MF_BYCOMMAND | MF_STRING, ID_FILE_MRU_FILE1, original);
}

} // namespace

CDocument* CMapApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (lpszFileName == NULL || GetFileAttributesA(lpszFileName) == INVALID_FILE_ATTRIBUTES) {
        REPORT_ERROR(5015, lpszFileName != NULL ? lpszFileName : "");
        return NULL;
    }
    LPCSTR extPart = GetExtensionPart(lpszFileName);
    CString ext = extPart != NULL ? CString(extPart) : CString();
    // Importing into a new map is not part of this program yet. Worksheet files go to the
    // templates, where a map file with a worksheet extension still opens as a map.
    if (!ext.IsEmpty() && IsImportFileExtension(ext)) {
        REPORT_ERROR(IDS_OPEN_NOT_AVAILABLE, (LPCSTR)ext);
        return NULL;
    }
    return CWinApp::OpenDocumentFile(lpszFileName);
}

void CMapApp::OnFileOpen()
{
    CString initial;
    GetPathCStringSetting(SETTING_FILE_OPEN_ZVM, "", "", &initial);
    CMyFileDialog dialog(TRUE, "zvm", initial, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, kOpenFilter,
                         AfxGetMainWnd());
    INT_PTR result;
    {
        CHelpContextGuard help(0x20000, 0x23D);
        result = dialog.DoModal();
    }
    if (result != IDOK)
        return;
    CString path = dialog.GetPathName();
    SetSettingString(SETTING_FILE_OPEN_ZVM, path);
    OpenDocumentFile(path);
}

void CMapApp::SetMRUSize(int n)
{
    if (n < 0 || n > 16)
        THROW_ERROR(-1);
    if (n == GetMRUSize())
        return;
    if (m_pRecentFileList != NULL) {
        CString original = m_pRecentFileList->m_strOriginal;
        int oldSize = m_pRecentFileList->GetSize();
        CWnd* main = AfxGetMainWnd();
        if (main != NULL && main->m_hWnd != NULL)
            RestoreRecentFileItems(::GetMenu(main->m_hWnd), original, oldSize);
        for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;) {
            CMultiDocTemplate* tmpl = dynamic_cast<CMultiDocTemplate*>(GetNextDocTemplate(pos));
            if (tmpl != NULL)
                RestoreRecentFileItems(tmpl->m_hMenuShared, original, oldSize);
        }
        CFrameWnd* frame = dynamic_cast<CFrameWnd*>(main);
        if (frame != NULL)
            RestoreRecentFileItems(frame->m_hMenuDefault, original, oldSize);
        m_pRecentFileList->WriteList();
    }
    LoadStdProfileSettings((UINT)n);
    WriteProfileInt(kSettings, "MRUSize", n);
}

void CMapApp::CheckFileAssociations()
{
    CFileAssocDlg dialog(AfxGetMainWnd());
    BOOL needed = FALSE;
    for (CFileAssocDlg::Entry& e : dialog.m_entries) {
        e.flag = !IsExtensionAssociated(e.extension);
        needed |= e.flag;
    }
    if (!needed || DisableAssocDlg.Get())
        return;
    CSplashWnd::HideSplashScreen();
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_bDoNotShow)
        DisableAssocDlg.Set(TRUE);
    BOOL typesWritten = FALSE;
    for (const CFileAssocDlg::Entry& e : dialog.m_entries) {
        if (!e.flag)
            continue;
        if (!typesWritten) {
            RegisterUserShellTypes(this, FALSE);
            typesWritten = TRUE;
        }
        TakeExtension(e.extension);
    }
}
