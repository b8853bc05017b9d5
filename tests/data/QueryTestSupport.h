// What the query tests share: the text of a scripted message box, and settings the program may
// write.
#pragma once

#include "core/settings/defset.h"
#include "resources/resource.h"
#include "view/ImagingTable.h"

#include <afxwin.h>
#include "afxprompt.h"

#include <string>
#include <vector>

// Answers the next message with OK and keeps its text.
inline void ExpectMessage(CPromptScript& script, std::vector<std::string>* shown)
{
    script.AnswerDialog(IDD_ERRORBOX, [shown](HWND dialog) {
        char text[1024] = "";
        GetDlgItemTextA(dialog, IDC_ERRORBOX_TEXT, text, sizeof text);
        shown->push_back(text);
    });
}

// Each "name* = value" line stored as if read from the settings file.
inline void StoreSettings(const std::vector<const char*>& lines)
{
    for (const char* line : lines)
        StoreSettingLine(line, FALSE);
}

// The imaging library started, for the dialogs' owner-drawn samples.
inline void StartImaging()
{
    const IMAINITINFO init = { sizeof init, IMA_VERSION };
    ImaInit(&init, &GetImagingTable());
}
