/*
 * Drives the open and save file dialogs as a user would and checks what they leave behind: the
 * name shown, the chosen type, the returned path and the files on disk. Each dialog's answer is
 * queued on a CPromptScript before the dialog is opened, because the modal call does not return
 * until that answer has run. The callbacks work the controls and store texts in locals, and the
 * checks come after the dialog has closed. The backup cases also depend on two files in the temp
 * directory and on the application-wide Backup setting, so both are prepared first and put back at
 * the end.
 */
#include "UiTestSupport.h"
#include "core/services/AppSettings.h"
#include "ui/FileDialog.h"
#include <dlgs.h>

namespace {

// Type 1 is *.zvm and type 2 is *.*; ChooseType, GetFilterPattern and nFilterIndex count these
// pairs from 1. The double bar ends the list.
const char kFilter[] = "Orrelin Files (*.zvm)|*.zvm|All Files (*.*)|*.*||";
const UINT kMapFilterId = 7074;

HWND NameField(HWND dialog)
{
    // The dialog may hold the name in a plain edit (edt1) or in a combo box (cmb13), so the edit
    // is tried first and the combo box is the fallback.
    HWND field = GetDlgItem(dialog, edt1);
    return field != NULL ? field : GetDlgItem(dialog, cmb13);
}

// Picks file type n (from 1) as the user would in the type box.
void ChooseType(HWND dialog, int n)
{
    HWND types = GetDlgItem(dialog, cmb1);
    // The combo box counts from 0, so type 2 is item 1.
    SendMessageA(types, CB_SETCURSEL, (WPARAM)(n - 1), 0);
    // CB_SETCURSEL does not notify the parent, so the message that a real choice would cause is
    // sent by hand. Without it the dialog would not learn of the new type.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
}

std::string TempPath(const char* name)
{
    char dir[MAX_PATH];
    GetTempPathA(sizeof dir, dir);
    // GetTempPathA ends its result with a backslash, so the name can follow directly.
    return std::string(dir) + name;
}

void WriteFile(const std::string& path, const char* text)
{
    // CREATE_ALWAYS empties a file that already exists, so the text becomes its whole content.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD n;
    ::WriteFile(f, text, (DWORD)strlen(text), &n, NULL);
    CloseHandle(f);
}

std::string ReadFile(const std::string& path)
{
    char text[64] = "";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE)
        return "<none>";
    DWORD n = 0;
    ::ReadFile(f, text, sizeof text - 1, &n, NULL);
    CloseHandle(f);
    return std::string(text, n);
}

// The initialiser of old runs before the constructor body, so it captures the setting before
// SetBackup changes it. The destructor puts it back even when the section is left by an exception.
struct BackupSetting {
    BOOL old = CAppSettings::GetBackup();
    explicit BackupSetting(BOOL on) { CAppSettings::SetBackup(on); }
    ~BackupSetting() { CAppSettings::SetBackup(old); }
};

} // namespace

TEST_CASE("The save dialog keeps the name's extension and the file type in step", "[filedlg]")
{
    EnsureUiTestApp();
    SECTION("choosing a type gives the name its extension; All Files and quoted names keep it")
    {
        std::string afterAll, afterMap, quoted;
        CMySaveFileDialog dlg("zvm", "plan.txt", OFN_HIDEREADONLY, kFilter, NULL);
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
            SetWindowTextA(NameField(d), "plan.txt");
            ChooseType(d, 2);
            afterAll = WindowText(NameField(d));
            ChooseType(d, 1);
            afterMap = WindowText(NameField(d));
            SetWindowTextA(NameField(d), "\"a.txt\" \"b.txt\"");
            // Type 1 is already selected here, so the test goes to type 2 and back to make a real
            // change to *.zvm happen while the quoted names are in the field.
            ChooseType(d, 2);
            ChooseType(d, 1);
            quoted = WindowText(NameField(d));
        }, IDCANCEL);
        CHECK(dlg.DoModal() == IDCANCEL);
        CHECK(script.GetErrors().empty());
        CHECK(afterAll == "plan.txt");
        CHECK(afterMap == "plan.zvm");
        CHECK(quoted == "\"a.txt\" \"b.txt\"");
    }
    SECTION("a name typed with a type's extension selects that type")
    {
        std::string path = TempPath("typed_name.zvm");
        DeleteFileA(path.c_str());
        CMySaveFileDialog dlg("zvm", NULL, OFN_HIDEREADONLY, kFilter, NULL);
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILESAVE, [&](HWND d) {
            // Starts from All Files, so that index 1 after OK must come from the typed .zvm
            // extension and not from the initial choice.
            ChooseType(d, 2);
            SetWindowTextA(NameField(d), path.c_str());
        });
        CHECK(dlg.DoModal() == IDOK);
        CHECK(script.GetErrors().empty());
        CHECK(dlg.m_ofn.nFilterIndex == 1);
        CHECK(dlg.GetPathName().CompareNoCase(path.c_str()) == 0);
    }
    SECTION("the patterns of the filter")
    {
        CMyFileDialog dlg(TRUE, "zvm", NULL, 0, kFilter, NULL);
        CHECK(std::string(dlg.GetFilterPattern(1)) == "*.zvm");
        CHECK(std::string(dlg.GetFilterPattern(2)) == "*.*");
        // The filter has two pairs, so asking for a third gives NULL, while the *.* pair exists
        // but has an empty extension.
        CHECK(dlg.GetFilterPattern(3) == NULL);
        CHECK(dlg.GetFilterExtension(1) == ".zvm");
        CHECK(dlg.GetFilterExtension(2).IsEmpty());
        char directory[MAX_PATH];
        GetCurrentDirectoryA(sizeof directory, directory);
        // No directory was given to the constructor, so the dialog starts in the current one.
        CHECK(std::string(dlg.m_ofn.lpstrInitialDir) == directory);
    }
}

TEST_CASE("With Backup on the old file is moved to .bak before the save", "[filedlg][backup]")
{
    EnsureUiTestApp();
    std::string path = TempPath("backup_test.zvm");
    std::string backup = TempPath("backup_test.bak");
    WriteFile(path, "current");
    // The last section puts a directory in the backup's place. One left by an interrupted run
    // would make the next WriteFile fail, so it is removed first; the call does nothing when the
    // path is a file or is missing.
    RemoveDirectoryA(backup.c_str());
    WriteFile(backup, "older");

    SECTION("Backup on")
    {
        BackupSetting setting(TRUE);
        CMySaveFileDialog dlg("zvm", path.c_str(), OFN_HIDEREADONLY, kFilter, NULL);
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILESAVE, nullptr);
        CHECK(dlg.DoModal() == IDOK);
        CHECK(script.GetErrors().empty());
        // The move happens inside DoModal and no save follows here, so the old text has replaced
        // "older" in the backup and the original path is gone.
        CHECK(ReadFile(backup) == "current");
        CHECK(ReadFile(path) == "<none>");
    }
    SECTION("Backup off")
    {
        BackupSetting setting(FALSE);
        CMySaveFileDialog dlg("zvm", path.c_str(), OFN_HIDEREADONLY, kFilter, NULL);
        CPromptScript script;
        script.AnswerDialog(AFX_IDD_FILESAVE, nullptr);
        CHECK(dlg.DoModal() == IDOK);
        CHECK(ReadFile(backup) == "older");
        CHECK(ReadFile(path) == "current");
    }
    SECTION("a backup that cannot be made cancels the save and leaves the file")
    {
        BackupSetting setting(TRUE);
        DeleteFileA(backup.c_str());
        // DeleteFileA cannot remove a directory, so this makes the deletion of the old backup
        // fail.
        CreateDirectoryA(backup.c_str(), NULL);
        CMySaveFileDialog dlg("zvm", path.c_str(), OFN_HIDEREADONLY, kFilter, NULL);
        CPromptScript script;
        std::string shown;
        script.AnswerDialog(AFX_IDD_FILESAVE, nullptr);
        ExpectMessage(script, &shown);
        // The answer is 0, which is neither IDOK nor IDCANCEL, so a caller that saves on IDOK
        // alone writes nothing over the file.
        CHECK(dlg.DoModal() == 0);
        CHECK(script.GetErrors().empty());
        CHECK(shown == "Unable to delete old backup file");
        CHECK(ReadFile(path) == "current");
        RemoveDirectoryA(backup.c_str());
    }
    DeleteFileA(path.c_str());
    DeleteFileA(backup.c_str());
}

TEST_CASE("The prompt functions copy the chosen path back", "[filedlg]")
{
    EnsureUiTestApp();
    std::string path = TempPath("prompt_open.zvm");
    WriteFile(path, "x");

    char buffer[MAX_PATH] = "";
    CPromptScript script;
    std::string title;
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) {
        title = WindowText(d);
        SetWindowTextA(NameField(d), path.c_str());
    });
    CHECK(PromptForOpenFile((HWND)NULL, kMapFilterId, "zvm", buffer, sizeof buffer, "Open Map"));
    CHECK(lstrcmpiA(buffer, path.c_str()) == 0);
    CHECK(title == "Open Map");

    // A short buffer gets the beginning of the path, terminated.
    char shortPath[8] = "start";
    script.AnswerDialog(AFX_IDD_FILEOPEN, [&](HWND d) { SetWindowTextA(NameField(d), path.c_str()); });
    CHECK(PromptForOpenFile((HWND)NULL, kMapFilterId, "zvm", shortPath, sizeof shortPath));
    // Eight bytes hold seven characters and the terminating zero, so a path starting with C:\Users
    // gives "C:\User". The call still succeeds, and the earlier "start" is overwritten.
    CHECK(std::string(shortPath) == std::string(path, 0, 7));

    // Cancel leaves the path alone; a missing filter string shows no dialog.
    CString name = "kept.zvm";
    script.AnswerDialog(AFX_IDD_FILESAVE, nullptr, IDCANCEL);
    CHECK_FALSE(PromptForSaveFile((CWnd*)NULL, kMapFilterId, "zvm", name));
    CHECK(name == "kept.zvm");
    CHECK_FALSE(PromptForSaveFile((CWnd*)NULL, 1, "zvm", name));
    CHECK_FALSE(PromptForOpenFile((CWnd*)NULL, 1, "zvm", name));
    CHECK(script.GetErrors().empty());
    // With nothing pending, the two open dialogs and the cancelled save dialog did each take their
    // answer.
    CHECK(script.GetPendingCount() == 0);
    DeleteFileA(path.c_str());
}
