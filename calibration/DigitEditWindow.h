// The digitizing editor: a small window of class "ZV_DigitEditFrm" holding a multi-line edit
// control, with a File menu (Open, Save, Save As) and an Edit menu (Undo, Cut, Copy, Paste,
// Delete, Select All) and their keys (menu and accelerator table 103).
#pragma once
#include <windows.h>

class CDigitizeTool;

extern const char DIGIT_EDIT_CLASS[];
const int IDC_DIGIT_EDIT = 19;
const UINT IDR_DIGIT_EDIT = 103;
const UINT IDS_DIGIT_FILTER = 7072;

// The editor of the tool, placed beside the view and shown without activation; NULL when it
// cannot be created (5038 when its class cannot be registered).
HWND CreateDigitEditWindow(CDigitizeTool* tool, HWND view);
LRESULT CALLBACK DigitEditWndProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

// Inserts the line at the start of the caret's line, out of the edit control's undo; the caret
// ends after it.
void InsertDigitLine(HWND edit, const char* line);

// Unchanged text: TRUE. Otherwise "Save changes to '<title>'?": Yes saves (its result), No
// TRUE, Cancel FALSE.
BOOL PromptSaveDigitText(HWND frame);
// The chosen file replaces the text; FALSE when cancelled or the file cannot be read (told).
BOOL OpenDigitFile(HWND frame);
// Writes the text's coordinate blocks to the file last opened or saved, or (saveAs, or none
// yet) to a file the user chooses; FALSE when cancelled or not written (told).
BOOL SaveDigitFile(HWND frame, BOOL saveAs);

// The application's message filter, through which the active editor translates its keys; the
// shell installs the call that sets it (NULL removes it).
typedef BOOL (*DigitMessageFilter)(MSG* msg, BOOL* goOn);
void SetDigitMessageFilterHost(void (*setFilter)(DigitMessageFilter filter));
