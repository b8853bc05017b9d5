/*
 * Runs the common file dialogs through CFileDialog with scripted answers. CPickyFileDialog turns
 * down the first name, so the open test has to enter its path twice: the callback clicks OK once
 * itself, and the script's own OK then ends the dialog. The save test just cancels.
 */
#include "afxwin.h"
#include <catch2/catch.hpp>
#include <dlgs.h>

namespace {

// Refuses the first name it is given.
class CPickyFileDialog : public CFileDialog
{
public:
    int nNameChecks = 0;
    CPickyFileDialog(LPCSTR lpszFilter) : CFileDialog(TRUE, "zvm", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, lpszFilter) {}
    // A nonzero result refuses the name: the first call counts to 1 and refuses, the second counts
    // to 2 and accepts.
    BOOL OnFileNameOK() override { return ++nNameChecks == 1; }
};

void EnterFileName(HWND hDlg, LPCSTR lpszPath)
{
    // The name box is an edit of its own or the edit of a combo box, depending on the dialog.
    if (!::SetDlgItemTextA(hDlg, cmb13, lpszPath))
        ::SetDlgItemTextA(hDlg, edt1, lpszPath);
}

} // namespace

TEST_CASE("The File Open dialog returns the chosen file once its name is accepted", "[dialog][filedlg]")
{
    char szDir[MAX_PATH], szPath[MAX_PATH];
    GetTempPathA(sizeof szDir, szDir);
    // Creates an empty file, which is then renamed; OFN_FILEMUSTEXIST needs it to be there.
    GetTempFileNameA(szDir, "ofd", 0, szPath);
    CString path = CString(szPath) + ".zvm";
    MoveFileA(szPath, path);

    CPickyFileDialog dlg("Orrelin Files (*.zvm)|*.zvm|All Files (*.*)|*.*||");
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND hDlg) {
        EnterFileName(hDlg, path);
        ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, IDOK));
        EnterFileName(hDlg, path); // refused: still open
    });
    CHECK(dlg.DoModal() == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(dlg.nNameChecks == 2);
    CHECK(dlg.GetPathName().CompareNoCase(path) == 0);
    CString name = path.Mid(path.ReverseFind('\\') + 1);
    CHECK(dlg.GetFileName().CompareNoCase(name) == 0);
    CHECK(dlg.GetFileExt() == "zvm");
    // Takes off the four characters of ".zvm".
    CHECK(dlg.GetFileTitle().CompareNoCase(name.Left(name.GetLength() - 4)) == 0);
    DeleteFileA(path);
}

TEST_CASE("A cancelled file dialog gives IDCANCEL", "[dialog][filedlg]")
{
    CFileDialog dlg(FALSE, "zvm", "plan.zvm");
    CPromptScript script;
    script.AnswerDialog(AFX_IDD_FILESAVE, nullptr, IDCANCEL);
    CHECK(dlg.DoModal() == IDCANCEL);
    CHECK(script.GetErrors().empty());
}
