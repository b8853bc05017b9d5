// What the projection dialog tests share: the application object, clean default settings, the
// text of a scripted error box, and control states read back from a dialog.
#pragma once
#include <afxwin.h>
#include "core/settings/defset.h"
#include "resources/resource.h"
#include "tests/support/ComboChoice.h"
#include <catch2/catch.hpp>
#include <string>

inline void EnsureGeoTestApp()
{
    static CWinApp app("OrrelinGeoTests");
}

// Every default setting without a stored value, before and after.
struct CleanSettings {
    CleanSettings()
    {
        EnsureGeoTestApp();
        Clear();
    }
    ~CleanSettings() { Clear(); }
    static void Clear()
    {
        for (int i = 0; i < DEFAULT_SETTING_COUNT; ++i)
            StoreSettingLine(GetSettingEntry(i).name, FALSE);
    }
};

// Expects the message dialog next and keeps the message it shows.
inline void ExpectMessage(CPromptScript& script, std::string* shown)
{
    script.AnswerDialog(IDD_ERRORBOX, [shown](HWND dialog) {
        char text[512] = "";
        GetDlgItemTextA(dialog, IDC_ERRORBOX_TEXT, text, sizeof text);
        *shown = text;
    });
}

inline std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline bool ItemEnabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

inline bool ItemVisible(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

// The item data of the combo box's selection, or -99 for none.
inline int ComboSelectedCode(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -99 : (int)SendMessageA(combo, CB_GETITEMDATA, index, 0);
}

// Chooses the entry holding code and tells the dialog, as a user's choice does.
inline void ChooseComboCode(HWND dialog, int id, int code)
{
    if (!combo::ChooseCode(dialog, id, code))
        FAIL("no entry with code " << code);
}

inline void ClickButton(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}
