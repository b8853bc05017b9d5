// The Help menu's web pages and support mail templates of the map window (commands 1142 to
// 1147): the address each opens, and the opener, which tests replace.
#pragma once
#include <afxwin.h>

enum {
    ID_HELP_HOME_PAGE = 1142,
    ID_HELP_PRODUCT_PAGE = 1143,
    ID_HELP_QUESTIONS_PAGE = 1144,
    ID_HELP_PROBLEM_REPORT = 1145,
    ID_HELP_SUGGESTIONS = 1146,
    ID_HELP_INFORMATION_REQUEST = 1147
};

// Every byte outside A-Z, a-z, 0-9 and "-._~" as %XX.
CString PercentEncode(const char* text);
// The page address, or the "mailto:" link whose body is the system text encoded; empty for
// another id.
CString BuildHelpLink(UINT id, const char* systemText);

// Opens a web address (OpenUrlOrFile) or a mail link (OpenMailLink) unless replaced; NULL
// restores the shell's.
typedef INT_PTR (*HelpLinkOpener)(HWND owner, LPCSTR address);
void SetHelpLinkOpener(HelpLinkOpener opener);
void OpenHelpLink(UINT id, HWND owner);
