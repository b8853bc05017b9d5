// The library's file dialogs: the base over the system's open and save dialogs with the
// format list's filter text, and the open dialog for several files.
#pragma once

#include "WksFormatList.h"

#include <commdlg.h>
#include <string>
#include <vector>

enum { WKS_DIALOG_OK = 0, WKS_DIALOG_CANCELLED = 1, WKS_DIALOG_FAILED = 2 };

class CWksFileDialog {
public:
    // kind: the format list the dialog offers; open or save; help context 19252 or 19253.
    CWksFileDialog(BOOL open, int kind, const char* title, HWND owner, UINT helpContext, size_t bufferSize = 266);
    virtual ~CWksFileDialog() = default;

    // 0 after OK, 1 after Cancel, 2 when the common dialog failed.
    virtual int Run();
    virtual void Destroy() {}
    virtual void Prepare();
    virtual int Finish(BOOL ok);
    virtual std::string BuildFilter();
    virtual size_t FilterSize() const;
    virtual int InitialFilterIndex();

    // The dialog starts in the path's folder and shows its name; a folder set here wins.
    void SetInitialPath(const char* path) { m_initialPath = path ? path : ""; }
    void SetInitialFolder(const char* folder) { m_initialFolder = folder ? folder : ""; }
    void SetDefaultExtension(const char* extension) { m_defaultExtension = extension ? extension : ""; }
    void SetFormat(int id) { m_format = id; }
    void SetGrouping(BOOL grouping) { m_grouping = grouping; }

    const char* GetPath() const { return m_fileName.data(); }
    int GetFormat() const { return m_format; }
    DWORD GetLastDialogError() const { return m_error; }
    const OPENFILENAMEA& GetRecord() const { return m_ofn; }

protected:
    static UINT_PTR CALLBACK HookProc(HWND hook, UINT message, WPARAM wp, LPARAM lp);

    BOOL m_open;
    int m_kind;
    std::string m_title;
    HWND m_owner;
    CWksFormatList m_formats;
    std::vector<char> m_fileName;
    std::string m_initialPath, m_initialFolder, m_folder, m_defaultExtension;
    int m_format = WKS_NO_FORMAT;
    DWORD m_flags;
    DWORD m_error = 0;
    UINT m_helpContext;
    BOOL m_grouping = FALSE;
    std::string m_filter;
    OPENFILENAMEA m_ofn = {};
};

// "Open" (or the title given) for several readable files.
class CWksMultiOpenDialog : public CWksFileDialog {
public:
    explicit CWksMultiOpenDialog(HWND owner, size_t bufferSize = 65536, const char* title = "Open");
    void Prepare() override;
    int Finish(BOOL ok) override;

    int GetFileCount() const { return (int)m_paths.size(); }
    // From 1: the full path, "" outside the range.
    std::string GetFilePath(int n) const;
    // The n-th file's format by its extension, -3 when not recognised.
    int GetFileFormat(int n) const;

private:
    std::vector<std::string> m_paths;
};
