// The prompt seam: every message box and every modal dialog of the program goes through
// AfxPromptMessageBox and AfxRunModalDialog. Normally they show the real box or dialog; while a
// CPromptScript exists, the script answers them instead and records what was shown.
//
// A modal dialog class runs its dialog through the seam, for example in DoModal:
//     return AfxRunModalDialog(m_nIDTemplate, [&] {
//         return DialogBoxIndirectParamA(hInst, pTemplate, hWndParent, DialogProc, (LPARAM)this);
//     });
// runModal must create the dialog and run its modal loop on the calling thread.
#pragma once
#include "afxstr.h"
#include <functional>
#include <vector>

// Shows a message box captioned with the application's name. Returns the button pressed.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of string nIDPrompt; the help id defaults to nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The one message box entry of the program.
int AfxPromptMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType, UINT nIDHelp);
// The one modal dialog entry of the program: runs runModal and returns its result.
INT_PTR AfxRunModalDialog(UINT nIDTemplate, const std::function<INT_PTR()>& runModal);

// One prompt as the script saw it.
struct CPromptRecord
{
    BOOL bDialog;
    CString strText;       // message boxes
    CString strCaption;    // message boxes
    UINT nType;            // message boxes: MB_... flags
    UINT nIDHelp;          // message boxes
    UINT nIDTemplate;      // dialogs
    INT_PTR nResult;       // what the caller got back
    HWND hWndOwner;        // message boxes
};

// Answers prompts in the order they were queued. A prompt that does not match the next answer,
// or comes when none is left, is not shown: it is recorded in GetErrors() and returns 0
// (message box) or IDCANCEL (dialog, which is then not created).
class CPromptScript
{
public:
    // Becomes the active script; the one it replaces is active again after destruction.
    CPromptScript();
    ~CPromptScript();

    // The next message box returns nAnswer (IDOK, IDCANCEL, IDYES...).
    void AnswerMessageBox(int nAnswer);
    // The next modal dialog must have template nIDTemplate. Once its modal loop runs, fill gets the
    // dialog window (to set controls), then the dialog receives WM_COMMAND nEndCommand as if that
    // button were clicked. A dialog that stays open after the command is ended with -1 and
    // reported in GetErrors().
    void AnswerDialog(UINT nIDTemplate, std::function<void(HWND)> fill, int nEndCommand = IDOK);

    const std::vector<CPromptRecord>& GetShown() const { return m_shown; }
    const std::vector<CString>& GetErrors() const { return m_errors; }
    int GetPendingCount() const { return (int)m_answers.size(); }

    static CPromptScript* GetActive();

private:
    struct Answer {
        BOOL bDialog;
        int nResult;              // message box answer or the dialog's end command
        UINT nIDTemplate;
        std::function<void(HWND)> fill;
    };

    friend int AfxPromptMessageBox(HWND, LPCSTR, LPCSTR, UINT, UINT);
    friend INT_PTR AfxRunModalDialog(UINT, const std::function<INT_PTR()>&);
    int ShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType, UINT nIDHelp);
    INT_PTR RunDialog(UINT nIDTemplate, const std::function<INT_PTR()>& runModal);

    std::vector<Answer> m_answers;
    std::vector<CPromptRecord> m_shown;
    std::vector<CString> m_errors;
    CPromptScript* m_pPrevious;

    CPromptScript(const CPromptScript&) = delete;
    CPromptScript& operator=(const CPromptScript&) = delete;
};
