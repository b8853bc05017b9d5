// The system's open and save dialogs as the program uses them: they start in the current
// directory; the save dialog keeps the typed extension and the file type in step and backs up
// an existing target when the "Backup" setting is on.
#pragma once
#include <afxwin.h>

class CMyFileDialog : public CFileDialog
{
public:
    CMyFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                  const char* filter, CWnd* parent);

    // Type n (from 1): its pattern ("*.zvm") and its extension with the dot (".zvm", empty for
    // "*.*"); NULL when there is no such type.
    const char* GetFilterPattern(int n) const;
    CString GetFilterExtension(int n) const;
    // The text of the system dialog's file-name field.
    CString GetFileNameField() const;
    void SetFileNameField(const char* text);

protected:
    CString m_initialDir;
};

class CMySaveFileDialog : public CMyFileDialog
{
public:
    CMySaveFileDialog(const char* defaultExtension, const char* fileName, DWORD flags, const char* filter,
                      CWnd* parent);

    // With "Backup" on, an existing chosen file is moved to its ".bak" name first; a failed
    // backup gives 0.
    INT_PTR DoModal() override;
    BOOL OnFileNameOK() override;
    void OnTypeChange() override;
};

// FALSE without a dialog when the filter string is missing. On OK the chosen path is copied back
// (at most pathSize - 1 characters).
BOOL PromptForOpenFile(HWND owner, UINT filterStringId, const char* defaultExtension, char* path, int pathSize,
                       const char* title = NULL);
BOOL PromptForOpenFile(CWnd* owner, UINT filterStringId, const char* defaultExtension, CString& path,
                       const char* title = NULL);
BOOL PromptForSaveFile(HWND owner, UINT filterStringId, const char* defaultExtension, char* path, int pathSize);
BOOL PromptForSaveFile(CWnd* owner, UINT filterStringId, const char* defaultExtension, CString& path);
