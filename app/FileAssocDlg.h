// Dialog 593 "Update File Associations": the program's extensions that are not associated with
// it, for the user to pick the ones to take, and "Do not show this message again".
#pragma once

#include <afxwin.h>

#define IDD_FILE_ASSOC 593

class CFileAssocDlg : public CDialog
{
public:
    enum { EXTENSION_COUNT = 3 };
    struct Entry {
        const char* extension;
        BOOL flag;   // before: not associated; after OK: selected
    };

    explicit CFileAssocDlg(CWnd* pParent = NULL);

    BOOL m_bDoNotShow;
    Entry m_entries[EXTENSION_COUNT];   // ".zvm", ".zvb", ".zvi"

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
