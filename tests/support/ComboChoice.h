// A dialog's combo box entry chosen as the user chooses it: selected, and the dialog told of the
// change.
#pragma once
#include <windows.h>

#include <string>

namespace combo {

// The entry whose text ends in ending; false when there is none.
inline bool ChooseEnding(HWND dialog, int id, const std::string& ending)
{
    const int count = (int)SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, (LPARAM)text);
        const std::string item = text;
        if (item.size() >= ending.size() && item.compare(item.size() - ending.size(), ending.size(), ending) == 0) {
            SendDlgItemMessageA(dialog, id, CB_SETCURSEL, i, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
            return true;
        }
    }
    return false;
}

// The entry that holds code as its item data; false when there is none.
inline bool ChooseCode(HWND dialog, int id, int code)
{
    HWND box = GetDlgItem(dialog, id);
    for (int i = 0, n = (int)SendMessageA(box, CB_GETCOUNT, 0, 0); i < n; ++i)
        if ((int)SendMessageA(box, CB_GETITEMDATA, i, 0) == code) {
            SendMessageA(box, CB_SETCURSEL, i, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)box);
            return true;
        }
    return false;
}

} // namespace combo
