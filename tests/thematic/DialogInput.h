// Driving a real dialog from a test: notifications as its controls send them, control texts and
// the message a scripted error box showed.
#pragma once
#include <windows.h>
#include <afxprompt.h>
#include "resources/resource.h"
#include <string>

inline void Notify(HWND dialog, int id, int code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)GetDlgItem(dialog, id));
}

inline void Click(HWND dialog, int id)
{
    Notify(dialog, id, BN_CLICKED);
}

inline std::string Text(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Expects the message dialog next and keeps the message it shows.
inline void ExpectMessage(CPromptScript& script, std::string* shown)
{
    script.AnswerDialog(IDD_ERRORBOX, [shown](HWND dialog) { *shown = Text(dialog, IDC_ERRORBOX_TEXT); });
}
