/*
 * Routes message boxes and modal dialogs either to the system or to the active CPromptScript,
 * which answers from a queue and records what was asked. A scripted message box opens no window. A
 * scripted dialog really runs: a thread hook collects the windows it creates, and a timer,
 * dispatched by the dialog's own message loop, fills in the controls and sends the end command.
 * Running dialogs form a stack in g_dialogs, and scripts a chain through m_pPrevious. These
 * globals have no locking, so scripts and prompts belong on one thread.
 */
#include "afxprompt.h"
#include "afxapp.h"
#include <algorithm>

namespace {

CPromptScript* g_pActiveScript = NULL;

// A scripted dialog while its modal loop runs.
struct ScriptedDialog
{
    std::function<void(HWND)> fill;
    int nEndCommand;
    std::vector<HWND> created;  // top-level windows created since the dialog started
    HWND hDlg;
    UINT_PTR nTimer;
    int nTicks;        // 1 after the end command was sent
    // Set while fill or the end command runs, since their handlers can pump messages and let the
    // timer fire again.
    BOOL bBusy;
    BOOL bStuck;
};

// Innermost last; a dialog can run another one from its handlers.
std::vector<ScriptedDialog*> g_dialogs;

LRESULT CALLBACK CaptureDialogWindow(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND && !g_dialogs.empty()) {
        const CBT_CREATEWNDA* pCreate = (const CBT_CREATEWNDA*)lParam;
        // Child controls are skipped. The window is only being created at this point, so
        // DriveDialog decides later which one is the dialog.
        if (!(pCreate->lpcs->style & WS_CHILD))
            g_dialogs.back()->created.push_back((HWND)wParam);
    }
    return CallNextHookEx(NULL, nCode, wParam, lParam);
}

VOID CALLBACK DriveDialog(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    if (g_dialogs.empty())
        return;
    ScriptedDialog* d = g_dialogs.back();
    // Only the innermost modal loop is ours to drive.
    if (d->nTimer != idEvent || d->bBusy)
        return;
    // The dialog is the first visible one of the windows created (helper windows stay hidden).
    if (d->hDlg == NULL)
        for (HWND hWnd : d->created)
            if (IsWindow(hWnd) && IsWindowVisible(hWnd)) {
                d->hDlg = hWnd;
                break;
            }
    if (d->hDlg == NULL || !IsWindow(d->hDlg))
        return;
    d->bBusy = TRUE;
    // The first tick that has a dialog fills it and sends the end command. If a later tick still
    // finds the window, the command did not close it, for example because validation failed.
    if (d->nTicks == 0) {
        d->nTicks = 1;
        if (d->fill)
            d->fill(d->hDlg);
        SendMessageA(d->hDlg, WM_COMMAND, MAKEWPARAM(d->nEndCommand, BN_CLICKED),
                     (LPARAM)GetDlgItem(d->hDlg, d->nEndCommand));
    } else {
        // The end command did not close it.
        d->bStuck = TRUE;
        EndDialog(d->hDlg, -1);
    }
    d->bBusy = FALSE;
}

CString Describe(LPCSTR pszFormat, UINT n1, UINT n2 = 0)
{
    CString s;
    s.Format(pszFormat, n1, n2);
    return s;
}

} // namespace

CPromptScript::CPromptScript() : m_pPrevious(g_pActiveScript)
{
    g_pActiveScript = this;
}

// Scripts must be destroyed in the reverse order of their creation, as nested locals are;
// otherwise the active pointer could name a script that is gone.
CPromptScript::~CPromptScript()
{
    g_pActiveScript = m_pPrevious;
}

CPromptScript* CPromptScript::GetActive()
{
    return g_pActiveScript;
}

void CPromptScript::AnswerMessageBox(int nAnswer)
{
    m_answers.push_back(Answer{ FALSE, nAnswer, 0, nullptr });
}

void CPromptScript::AnswerDialog(UINT nIDTemplate, std::function<void(HWND)> fill, int nEndCommand)
{
    m_answers.push_back(Answer{ TRUE, nEndCommand, nIDTemplate, std::move(fill) });
}

int CPromptScript::ShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType, UINT nIDHelp)
{
    CPromptRecord record{ FALSE, lpszText, lpszCaption, nType, nIDHelp, 0, 0, hWndOwner };
    // A mismatch leaves the queue as it is: a waiting dialog answer stays in front for the next
    // prompt, and the box returns the record's initial 0.
    if (m_answers.empty()) {
        m_errors.push_back(CString("Unexpected message box: ") + lpszText);
    } else if (m_answers.front().bDialog) {
        m_errors.push_back(Describe("Message box shown where dialog %u was expected: ", m_answers.front().nIDTemplate) + lpszText);
    } else {
        record.nResult = m_answers.front().nResult;
        m_answers.erase(m_answers.begin());
    }
    m_shown.push_back(record);
    return (int)record.nResult;
}

INT_PTR CPromptScript::RunDialog(UINT nIDTemplate, const std::function<INT_PTR()>& runModal)
{
    CPromptRecord record{ TRUE, CString(), CString(), 0, 0, nIDTemplate, IDCANCEL, NULL };
    // With an answer for dialog 130 in front, opening 140 reports an error and returns IDCANCEL
    // without calling runModal; the answer for 130 stays in front.
    if (m_answers.empty() || !m_answers.front().bDialog || m_answers.front().nIDTemplate != nIDTemplate) {
        if (m_answers.empty() || !m_answers.front().bDialog)
            m_errors.push_back(Describe("Unexpected dialog %u", nIDTemplate));
        else
            m_errors.push_back(Describe("Dialog %u shown where dialog %u was expected", nIDTemplate,
                                        m_answers.front().nIDTemplate));
        m_shown.push_back(record);
        return IDCANCEL;
    }
    // Taken off the queue before the dialog runs, because its handlers may raise prompts that use
    // up the following answers.
    Answer answer = std::move(m_answers.front());
    m_answers.erase(m_answers.begin());

    ScriptedDialog dialog{ std::move(answer.fill), answer.nResult, {}, NULL, 0, 0, FALSE, FALSE };
    g_dialogs.push_back(&dialog);
    HHOOK hHook = SetWindowsHookExA(WH_CBT, CaptureDialogWindow, NULL, GetCurrentThreadId());
    dialog.nTimer = SetTimer(NULL, 0, USER_TIMER_MINIMUM, DriveDialog);
    // Runs even when runModal throws: dialog is a local, so the timer must stop and its address
    // must leave g_dialogs before it goes out of scope.
    struct Cleanup {
        ScriptedDialog& d;
        HHOOK h;
        ~Cleanup()
        {
            KillTimer(NULL, d.nTimer);
            if (h != NULL)
                UnhookWindowsHookEx(h);
            g_dialogs.erase(std::find(g_dialogs.begin(), g_dialogs.end(), &d));
        }
    } cleanup{ dialog, hHook };

    record.nResult = runModal();
    if (dialog.bStuck)
        m_errors.push_back(Describe("Dialog %u stayed open after command %u", nIDTemplate, (UINT)answer.nResult));
    else if (dialog.hDlg == NULL)
        m_errors.push_back(Describe("Dialog %u did not open", nIDTemplate));
    // Recorded after the run, so prompts raised inside the dialog come before it in GetShown.
    m_shown.push_back(record);
    return record.nResult;
}

int AfxPromptMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType, UINT nIDHelp)
{
    if (lpszText == NULL)
        lpszText = "";
    if (lpszCaption == NULL)
        lpszCaption = AfxGetAppName();
    if (CPromptScript* pScript = CPromptScript::GetActive())
        return pScript->ShowMessageBox(hWndOwner, lpszText, lpszCaption, nType, nIDHelp);
    return MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

INT_PTR AfxRunModalDialog(UINT nIDTemplate, const std::function<INT_PTR()>& runModal)
{
    if (CPromptScript* pScript = CPromptScript::GetActive())
        return pScript->RunDialog(nIDTemplate, runModal);
    return runModal();
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    // The application may add to every message box (CWinApp::DoMessageBox).
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxPromptMessageBox(GetActiveWindow(), lpszText, AfxGetAppName(), nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    if (!text.LoadString(nIDPrompt))
        text.Format("Message %u is missing.", nIDPrompt);
    // Prompt 105 with nIDHelp left at -1 gets help id 105; an explicit 0 is passed on as 0.
    return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}
