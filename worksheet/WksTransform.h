// The Transform command: the equation and row range asked in one of three dialog forms, the
// rows evaluated under a progress gauge, the rows that failed shown afterwards.
#pragma once

#include "WksTransformEngine.h"
#include "WksTransformFunctions.h"

enum {
    IDD_TRANSFORM = 19163,            // form 1
    IDD_TRANSFORM_EXPANDING = 19173,  // forms 2 and 3
    IDD_TRANSFORM_FUNCTIONS = 19164,
    IDD_TRANSFORM_ERRORS = 19165
};

enum {
    IDC_TRANSFORM_EQUATION = 100,
    IDC_TRANSFORM_FIRST_ROW = 101,
    IDC_TRANSFORM_LAST_ROW = 102,
    IDC_TRANSFORM_FUNCTIONS = 103,
    IDC_TRANSFORM_FUNCTION_LIST = 200,
    IDC_TRANSFORM_FUNCTION_NAME = 201,
    IDC_TRANSFORM_FUNCTION_DESCRIPTION = 202,
    IDC_TRANSFORM_BLANKS_AS_ZERO = 300,
    IDC_TRANSFORM_INSERT = 301,
    IDC_TRANSFORM_MARKER = 302,
    IDC_TRANSFORM_ERRORS_COPY = 100,
    IDC_TRANSFORM_ERRORS_TEXT = 101
};

enum { WKS_TRANSFORM_FORM_SIMPLE = 1, WKS_TRANSFORM_FORM_SEPARATE = 2, WKS_TRANSFORM_FORM_EXPANDING = 3 };

struct TransformDialogData {
    HWND sheet = NULL;
    int sheetLastRow = 0;
    int firstRow = 0, lastRow = 0;   // from 0
    TransformEquation equation;
    char text[WKS_TRANSFORM_TEXT_SIZE] = "";
    UINT helpId = 0;
    const char* recentEquations = nullptr;
    BOOL expanded = FALSE;
    BOOL treatBlanksAsZero = FALSE;
    FunctionList functions{ TRUE };
    int caret = 0;                   // of the equation field when it last lost the focus
    int form = WKS_TRANSFORM_FORM_EXPANDING;
    HFONT nameFont = NULL;
    WNDPROC editProcedure = nullptr;
};

// The command as one undoable step "Transform".
BOOL TransformCommand(HWND sheet);
// TRUE only when the rows were processed to the end.
BOOL RunTransformDialog(HWND sheet);
// FALSE when the gauge cannot start, a cell operation fails or the user cancels.
BOOL ProcessTransformRows(HWND sheet, int firstRow, int lastRow, TransformEvaluator& evaluator);
// The text first, then the earlier equations that differ from it, within 499 bytes.
void AddRecentEquation(const char* text);
void ShowTransformErrors(HWND sheet, const char* log);
// On Insert the chosen entry's text into buffer; FALSE when closed.
BOOL RunFunctionsDialog(HWND owner, const FunctionList& list, char* buffer, int size);

// The "TransformDialog" setting of the library's INI file, read once: 1, 2 or 3.
int TransformDialogForm();
// The modal dialog of the data's form; IDOK after a compiled equation and good rows.
INT_PTR RunTransformForm(HWND owner, TransformDialogData& data);
