/*
 * Shows a modal message box with an icon, a text and up to three buttons, and adds two check items
 * to its system menu. DoModal passes the object through the creation parameter to the static
 * DialogProc, which stores it in the window and forwards messages to it. On WM_INITDIALOG the
 * dialog is filled, then sized to its text, and only then positioned. The menu items flip bits in
 * m_outFlags, which each run starts at zero.
 */
#include "MessageDialog.h"

#include "afxapp.h"
#include "afxprompt.h"

#include "libs/zvlibw/zvlibw.h"
#include "resources/resource.h"

CMessageDialog::CMessageDialog(LPCSTR text, LPCSTR title, BOOL showCancel, UINT iconId,
                               DWORD helpContext)
    : m_text(text), m_title(title), m_showCancel(showCancel), m_iconId(iconId),
      m_helpContext(helpContext), m_outFlags(0), m_owner(NULL)
{
}

INT_PTR CMessageDialog::DoModal(HWND owner)
{
    m_owner = owner;
    return AfxRunModalDialog(IDD_ERRORBOX, [&] {
        return DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDD_ERRORBOX), owner,
                               DialogProc, (LPARAM)this);
    });
}

INT_PTR CALLBACK CMessageDialog::DialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Still NULL for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, hence the
    // checks below.
    CMessageDialog* self = (CMessageDialog*)GetWindowLongPtrA(hDlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG:
        self = (CMessageDialog*)lParam;
        SetWindowLongPtrA(hDlg, DWLP_USER, (LONG_PTR)self);
        self->OnInitDialog(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (self == NULL)
            break;
        switch (LOWORD(wParam)) {
        case IDOK:
            EndDialog(hDlg, IDOK);
            return TRUE;
        case IDCANCEL:
            // Escape counts as OK when Cancel is not offered.
            EndDialog(hDlg, self->m_showCancel ? IDCANCEL : IDOK);
            return TRUE;
        case IDC_ERRORBOX_HELP:
            if (self->m_helpContext != 0 && AfxGetApp() != NULL)
                AfxGetApp()->WinHelp(self->m_helpContext, HELP_CONTEXT);
            // Help leaves the dialog open.
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        if (self == NULL)
            break;
        if (wParam == IDM_ERRORBOX_SUPPRESS) {
            self->ToggleOutFlag(hDlg, IDM_ERRORBOX_SUPPRESS, MSGDLG_SUPPRESS);
            return TRUE;
        }
        if (wParam == IDM_ERRORBOX_LOG) {
            self->ToggleOutFlag(hDlg, IDM_ERRORBOX_LOG, MSGDLG_LOG);
            return TRUE;
        }
        // Other system commands return FALSE, so moving and closing keep their default handling.
        break;
    }
    return FALSE;
}

void CMessageDialog::OnInitDialog(HWND hDlg)
{
    m_outFlags = 0;
    SetWindowTextA(hDlg, m_title);
    // FALSE yields this window's own copy of the menu, so the added items appear in no other
    // window.
    HMENU sysMenu = GetSystemMenu(hDlg, FALSE);
    if (sysMenu != NULL) {
        AppendMenuA(sysMenu, MF_SEPARATOR, 0, NULL);
        AppendMenuA(sysMenu, MF_STRING, IDM_ERRORBOX_SUPPRESS, "&Suppress until end of operation");
        AppendMenuA(sysMenu, MF_STRING, IDM_ERRORBOX_LOG, "&Log diagnostic information");
    }
    HICON icon = LoadIconA(NULL, MAKEINTRESOURCEA(m_iconId));
    SendDlgItemMessageA(hDlg, IDC_ERRORBOX_ICON, STM_SETICON, (WPARAM)icon, 0);
    SetDlgItemTextA(hDlg, IDC_ERRORBOX_TEXT, m_text);
    // Must precede the positioning, which depends on the final size.
    FitToText(hDlg);
    PositionChildWindow(hDlg, m_owner);
}

void CMessageDialog::ToggleOutFlag(HWND hDlg, UINT item, UINT flag)
{
    m_outFlags ^= flag;
    HMENU sysMenu = GetSystemMenu(hDlg, FALSE);
    if (sysMenu != NULL)
        CheckMenuItem(sysMenu, item, MF_BYCOMMAND | ((m_outFlags & flag) ? MF_CHECKED : MF_UNCHECKED));
}

namespace {

RECT ChildRect(HWND hDlg, HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is mapped as two points, from screen to dialog client coordinates.
    MapWindowPoints(NULL, hDlg, (POINT*)&r, 2);
    return r;
}

} // namespace

// Grows the dialog to the text and lays out the buttons in a centred row.
void CMessageDialog::FitToText(HWND hDlg)
{
    HWND textCtl = GetDlgItem(hDlg, IDC_ERRORBOX_TEXT);
    HWND iconCtl = GetDlgItem(hDlg, IDC_ERRORBOX_ICON);
    HWND buttons[3] = { GetDlgItem(hDlg, IDOK), GetDlgItem(hDlg, IDCANCEL),
                        GetDlgItem(hDlg, IDC_ERRORBOX_HELP) };
    BOOL shown[3] = { TRUE, m_showCancel, m_helpContext != 0 };
    // If a control is missing, the layout of the dialog template stays as it is.
    if (textCtl == NULL || iconCtl == NULL || buttons[0] == NULL || buttons[1] == NULL || buttons[2] == NULL)
        return;

    RECT textRect = ChildRect(hDlg, textCtl);
    int textWidth = textRect.right - textRect.left;
    int textHeight = textRect.bottom - textRect.top;
    RECT need = { 0, 0, textWidth, 0 };
    HDC dc = GetDC(textCtl);
    // A fresh DC holds the system font; measuring needs the font the control draws with.
    HGDIOBJ oldFont = SelectObject(dc, (HGDIOBJ)SendMessageA(textCtl, WM_GETFONT, 0, 0));
    // Only measures: the text wraps at the control's width and need grows downward, widening only
    // for a word that does not fit. DT_NOPREFIX counts an ampersand as an ordinary character.
    DrawTextA(dc, m_text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(textCtl, dc);
    // The control grows but never shrinks, so short texts keep the template's size.
    int growX = need.right > textWidth ? need.right - textWidth : 0;
    int growY = need.bottom > textHeight ? need.bottom - textHeight : 0;
    MoveWindow(textCtl, textRect.left, textRect.top, textWidth + growX, textHeight + growY, FALSE);

    // The Cancel button sets the size for the whole row, even when it is not shown.
    RECT cancelRect = ChildRect(hDlg, buttons[1]);
    int buttonWidth = cancelRect.right - cancelRect.left;
    int buttonHeight = cancelRect.bottom - cancelRect.top;
    int gap = buttonWidth / 6;
    int count = 0;
    for (BOOL s : shown)
        count += s ? 1 : 0;
    // With buttons 60 wide the gap is 10, so two buttons take 2 * 60 + 10 = 130.
    int rowWidth = count * buttonWidth + (count - 1) * gap;

    RECT client;
    GetClientRect(hDlg, &client);
    int iconLeft = ChildRect(hDlg, iconCtl).left;
    int clientWidth = client.right + growX;
    // Keeps a margin as wide as the icon's left offset on both sides of the row.
    if (clientWidth < rowWidth + 2 * iconLeft)
        clientWidth = rowWidth + 2 * iconLeft;
    int clientHeight = client.bottom + growY;

    RECT window;
    GetWindowRect(hDlg, &window);
    // SetWindowPos takes the outer size, so the client growth is added to the current window size,
    // which keeps room for frame and caption.
    SetWindowPos(hDlg, NULL, 0, 0, window.right - window.left + (clientWidth - client.right),
                 window.bottom - window.top + (clientHeight - client.bottom), SWP_NOMOVE | SWP_NOZORDER);

    int x = (clientWidth - rowWidth) / 2;
    // Leaves half a button height free below the row: with height 20 it starts 30 above the bottom
    // edge.
    int y = clientHeight - buttonHeight * 3 / 2;
    for (int i = 0; i < 3; i++) {
        if (!shown[i]) {
            ShowWindow(buttons[i], SW_HIDE);
            // Hiding alone would leave the button's mnemonic key working.
            EnableWindow(buttons[i], FALSE);
            continue;
        }
        MoveWindow(buttons[i], x, y, buttonWidth, buttonHeight, FALSE);
        x += buttonWidth + gap;
    }
}
