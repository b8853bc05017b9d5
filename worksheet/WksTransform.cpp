// The Transform command, the run over the rows, the recent equations and the errors dialog.
#include "WksTransform.h"
#include "WksDialogs.h"
#include "WksErrors.h"
#include "WksHelp.h"
#include "WksProgress.h"
#include "WksSheets.h"
#include "WksStartup.h"

#include <cstring>

namespace {

// Runs an equation over a block of rows as one command. TransformCommand opens the undo step,
// RunTransformDialog fills the dialog data from the library defaults and, after OK, writes the
// choices back, and ProcessTransformRows drives the evaluator row by row under a progress gauge.
// Failed rows are collected in the evaluator's log and shown at the end. The defaults also hold
// the recent equations, packed one after another with an empty string as the end.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

const UINT kComputingTransform = 19240;
const long kReportEvery = 200;
const char kFirstEquation[] = "C = A + B";
const size_t kRecentBytes = 499;   // the equations with their ends; one more ends the list

// The rows of range 0 clipped to the used rows, or of the last run.
void StartingRows(HWND sheet, int* first, int* last)
{
    const WksFunctionTable* e = Engine();
    const WksLibraryDefaults& d = WksDefaults();
    int r1, c1, r2, c2, u1, v1, u2, v2;
    // Both a selection and used cells are needed; otherwise the rows of the previous run are
    // offered.
    if (e->selectedRanges(sheet) >= 1 && e->range(sheet, 0, &r1, &c1, &r2, &c2) &&
        e->usedRange(sheet, &u1, &v1, &u2, &v2)) {
        *first = r1 < 0 ? 0 : r1;
        *last = r2 < u2 ? r2 : u2;
        return;
    }
    *first = d.transformFirstRow;
    *last = d.transformLastRow;
}

const UINT kErrorsHelp = 19165;
const int kErrorTabStops[] = { 36, 40, 44, 48, 100, 132, 164, 196, 228, 260 };

INT_PTR CALLBACK ErrorsProcedure(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, IDC_TRANSFORM_ERRORS_TEXT, EM_SETTABSTOPS,
                            sizeof kErrorTabStops / sizeof kErrorTabStops[0], (LPARAM)kErrorTabStops);
        SetDlgItemTextA(dialog, IDC_TRANSFORM_ERRORS_TEXT, (const char*)lp);
        // The log gets the focus with nothing selected.
        SetFocus(GetDlgItem(dialog, IDC_TRANSFORM_ERRORS_TEXT));
        SendDlgItemMessageA(dialog, IDC_TRANSFORM_ERRORS_TEXT, EM_SETSEL, 0, 0);
        // FALSE tells the dialog manager to keep the focus set above instead of moving it to the
        // first control.
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_TRANSFORM_ERRORS_COPY: {
            HWND edit = GetDlgItem(dialog, IDC_TRANSFORM_ERRORS_TEXT);
            // WM_COPY takes just the selection, so the whole log is selected for the copy and
            // released afterwards.
            SendMessageA(edit, EM_SETSEL, 0, -1);
            SendMessageA(edit, WM_COPY, 0, 0);
            SendMessageA(edit, EM_SETSEL, 0, 0);
            // The focus moves to OK before the button is disabled; a disabled control that kept it
            // would leave the keyboard without a target.
            SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, IDOK), TRUE);
            EnableWindow(GetDlgItem(dialog, IDC_TRANSFORM_ERRORS_COPY), FALSE);
            return TRUE;
        }
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wp));
            return TRUE;
        }
        return FALSE;
    case WM_HELP:
        return OnDialogHelp(dialog, kErrorsHelp, (const HELPINFO*)lp);
    case WM_CONTEXTMENU:
        return OnDialogContextMenu(dialog, kErrorsHelp, (HWND)wp, (short)LOWORD(lp), (short)HIWORD(lp));
    }
    return FALSE;
}

} // namespace

int TransformDialogForm()
{
    WksLibraryDefaults& d = WksDefaults();
    // 0 means the setting has not been read yet. Values other than 1 and 2 become 3, so the result
    // is not 0 and the file is read once.
    if (d.transformDialogForm == 0) {
        int value = (int)GetPrivateProfileIntA("Worksheet", "TransformDialog", WKS_TRANSFORM_FORM_EXPANDING,
                                               WksLibrary().iniFile);
        d.transformDialogForm = value == WKS_TRANSFORM_FORM_SIMPLE || value == WKS_TRANSFORM_FORM_SEPARATE
                                    ? value
                                    : WKS_TRANSFORM_FORM_EXPANDING;
    }
    return d.transformDialogForm;
}

void AddRecentEquation(const char* text)
{
    char* list = WksDefaults().recentEquations;
    char earlier[sizeof WksDefaults().recentEquations];
    // The old list is saved before it is cleared. The new text must not point into the list, since
    // it is read after the clearing.
    memcpy(earlier, list, sizeof earlier);
    earlier[sizeof earlier - 1] = 0;
    memset(list, 0, sizeof WksDefaults().recentEquations);
    size_t length = text ? strlen(text) : 0;
    if (length + 1 > kRecentBytes)
        return;
    memcpy(list, text, length);
    size_t used = length + 1;
    for (const char* p = earlier; *p && p < earlier + sizeof earlier; p += strlen(p) + 1) {
        size_t n = strlen(p);
        if (strcmp(p, text) == 0)
            continue;
        // The first equation that does not fit ends the copying, so older ones go too. With 490
        // bytes used, 8 characters and their end fill the 499 exactly; 9 characters stop the loop.
        if (used + n + 1 > kRecentBytes)
            break;
        memcpy(list + used, p, n);
        used += n + 1;
    }
}

BOOL ProcessTransformRows(HWND sheet, int firstRow, int lastRow, TransformEvaluator& evaluator)
{
    CWksProgress progress(sheet, kComputingTransform);
    // Both ends count: rows 4 to 9 are 6 steps.
    if (!progress.Start(lastRow - firstRow + 1, kReportEvery))
        return FALSE;
    BOOL done = TRUE;
    {
        CSheetRedrawLock redraw(sheet);
        for (int row = firstRow; row <= lastRow; row++) {
            // The row is evaluated before the gauge is asked, so a cancel leaves the result of the
            // current row in the sheet.
            if (!evaluator.EvaluateTransformRow(row) || !progress.Step()) {
                done = FALSE;
                break;
            }
        }
        // The notice names the full block even after an early stop, and goes out while the redraw
        // lock is still held.
        int column = evaluator.GetDestination();
        SendChangedBlockNotice(sheet, firstRow, column, lastRow, column);
    }
    progress.End();
    return done;
}

void ShowTransformErrors(HWND sheet, const char* log)
{
    HWND owner = GetOwnerWindow();
    LibraryDialogBox(owner ? owner : sheet, IDD_TRANSFORM_ERRORS, ErrorsProcedure, (LPARAM)(log ? log : ""));
}

BOOL RunTransformDialog(HWND sheet)
{
    WksLibraryDefaults& d = WksDefaults();
    TransformDialogData data;
    data.form = TransformDialogForm();
    data.sheet = sheet;
    data.sheetLastRow = WksLibrary().lastRow;
    StartingRows(sheet, &data.firstRow, &data.lastRow);
    data.recentEquations = d.recentEquations;
    CopyBounded(data.text, d.recentEquations[0] ? d.recentEquations : kFirstEquation, sizeof data.text);
    data.treatBlanksAsZero = d.transformBlanksAsZero;

    // The form compiles the equation into data, so both ways out of this function destroy it.
    if (RunTransformForm(GetOwnerWindow(), data) != IDOK) {
        DestroyTransform(&data.equation);
        return FALSE;
    }
    d.transformFirstRow = data.firstRow;
    d.transformLastRow = data.lastRow;
    d.transformBlanksAsZero = data.treatBlanksAsZero;
    AddRecentEquation(data.text);
    BOOL done = FALSE;
    std::string log;
    {
        // The evaluator uses data.equation by pointer, so its scope must close before
        // DestroyTransform. The log is copied out because it belongs to the evaluator.
        TransformEvaluator evaluator(sheet, &data.equation, data.treatBlanksAsZero);
        if (evaluator.IsReady())
            done = ProcessTransformRows(sheet, data.firstRow, data.lastRow, evaluator);
        log = evaluator.GetLog();
    }
    DestroyTransform(&data.equation);
    // Rows that failed to compute do not make done FALSE; the log is shown whether or not the run
    // reached its end.
    if (!log.empty())
        ShowTransformErrors(sheet, log.c_str());
    return done;
}

BOOL TransformCommand(HWND sheet)
{
    const WksFunctionTable* e = Engine();
    if (!e || !SetUndoLabel(sheet, 19222))
        return FALSE;
    BOOL done = RunTransformDialog(sheet);
    // Once the label is set, the command is closed on success and on cancel alike, with done
    // telling the engine which it was.
    e->endCommand(sheet, done);
    return done;
}
