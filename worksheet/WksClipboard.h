// The worksheet clipboard: Copy puts the block into the library's hidden sheet and offers every
// format for delayed rendering; Paste reads the hidden sheet directly when the clipboard's
// private token is this library's, else the first readable format present.
#pragma once

#include <windows.h>

#define WKS_PASTE_SPECIAL_DIALOG 19153
enum { IDC_PASTE_SPECIAL_LIST = 101 };

#include <string>
#include <vector>

// The private format's data: the copying process and its hidden sheet's instance; all 0 once
// every format was rendered for good.
struct WksClipboardToken {
    uint32_t processId;
    uint32_t sheetInstance;
};

// The library's own hidden window owns the clipboard and answers its render requests.
BOOL CopySelectionToClipboard(HWND sheet);
BOOL CopyBlockToClipboard(HWND sheet, int firstRow, int firstColumn, int lastRow, int lastColumn);
// One undoable command "Delete": Copy, then the block is cleared.
BOOL CutSelectionToClipboard(HWND sheet);
// One undoable command "Paste" with the format chosen in the readable formats' order.
BOOL PasteSheetFromClipboard(HWND sheet);
// The "Paste Special" dialog lists the readable names present as "name [format]"; Paste with
// the one picked.
BOOL PasteSpecialFromClipboard(HWND sheet, HWND owner);
BOOL IsPasteAvailable();

// Rendering asked for by the clipboard; for all formats the clipboard is open already and the
// private token becomes 0 first.
BOOL RenderSheetClipboardFormat(UINT clipboardFormat);
BOOL RenderAllSheetClipboardFormats();
// Before the hidden sheet goes: renders what the clipboard still holds of ours.
void ShutDownSheetClipboard();

// A readable clipboard name present on the clipboard: the name, the clipboard format and the
// engine format with its name, in the readable formats' order and each one's name order.
struct WksPasteChoice {
    std::string clipboardName;
    UINT clipboardFormat;
    int format;
    std::string formatName;
};
std::vector<WksPasteChoice> ListPasteChoices();
