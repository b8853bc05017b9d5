// Dialog services of the worksheet library: the owner window, message boxes with help, dialogs
// from the library's resources, and numeric fields with range checks.
#pragma once

#include "WksLibraryState.h"

// The last active popup of the owner's top-level window (or of the active window).
HWND GetOwnerWindow();
// A message box through the program's prompt seam; without owner GetOwnerWindow, without
// caption the library title. While it is open F1 asks for the help context.
int LibraryMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT helpContext);
// Dialogs of the library instance; failure reports 19014 with "dialog".
INT_PTR LibraryDialogBox(HWND owner, UINT templateId, DLGPROC procedure, LPARAM data);
HWND LibraryCreateDialog(HWND owner, UINT templateId, DLGPROC procedure, LPARAM data);

BOOL IsKeyDown(int virtualKey);
// The first checked button from first to last, or -1.
int FirstCheckedButton(HWND dialog, int first, int last);

// The text (1 to 78 characters) as a number in the C locale; trailing blanks allowed.
BOOL GetDlgItemDouble(HWND dialog, int control, double* value);
// With no format "%G".
void SetDlgItemDoubleFmt(HWND dialog, int control, LPCSTR format, double value);
// Modes 0 any number, 1 >= low, 2 > low, 3 [low, high], 4 [low, high), 5 (low, high],
// 6 (low, high), 7 <= high, 8 < high; a refused value is reported on the control (19021-19029).
BOOL ValidateDlgItemDouble(HWND dialog, int control, double* value, int mode, double low, double high);
// Inserts the text at the position when the result fits size characters; else beeps.
int InsertTextIntoEdit(HWND edit, LPCSTR text, int position, int size);

// While it lives, F1 in a dialog box of this thread (a message box) asks for the help
// context through the help callback, Shift+F1 enters context help mode; boxes may nest.
class CMessageBoxHelp {
public:
    explicit CMessageBoxHelp(UINT context);
    ~CMessageBoxHelp();

private:
    HHOOK m_hook = NULL;
    HHOOK m_previousHook = NULL;
    UINT m_previousContext = 0;
};
