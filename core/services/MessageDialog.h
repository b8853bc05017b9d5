// The reporter's message dialog: text, icon, OK with optional Cancel and Help, and two
// system-menu switches (suppress further messages, log the message).
#pragma once

#include <windows.h>

// Out-flag bits.
enum {
    MSGDLG_SUPPRESS = 0x01,
    MSGDLG_LOG = 0x02
};

// System-menu items.
enum {
    IDM_ERRORBOX_SUPPRESS = 900,
    IDM_ERRORBOX_LOG = 901
};

class CMessageDialog
{
public:
    LPCSTR m_text;
    LPCSTR m_title;
    BOOL m_showCancel;
    UINT m_iconId;          // system icon
    DWORD m_helpContext;    // 0: no Help button; the application's help file shows it
    UINT m_outFlags;        // cleared when the dialog opens

    CMessageDialog(LPCSTR text, LPCSTR title, BOOL showCancel, UINT iconId, DWORD helpContext);

    // IDOK, IDCANCEL, or -1 when the dialog cannot be created.
    INT_PTR DoModal(HWND owner);

private:
    static INT_PTR CALLBACK DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog(HWND hDlg);
    void FitToText(HWND hDlg);
    void ToggleOutFlag(HWND hDlg, UINT item, UINT flag);

    HWND m_owner;
};
