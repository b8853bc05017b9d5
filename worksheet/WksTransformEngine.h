// Column transforms: an equation such as "C = A + B" rewritten for the expression evaluator
// over the columns it names and the row number, evaluated row by row into the destination
// column, with the range functions sum, avg, std, rowmin and rowmax over a run of columns.
#pragma once

#include "WksLibraryState.h"

#include "libs/evalon/evalon.h"

#include <string>

enum {
    WKS_TRANSFORM_MAX_COLUMNS = 40,
    WKS_TRANSFORM_ERROR_SIZE = 376,
    WKS_TRANSFORM_TEXT_SIZE = 256   // the equation with its end
};

// Error codes of the range functions.
enum { WKS_RANGE_NO_SHEET = 10100, WKS_RANGE_BAD_KIND = 10101, WKS_RANGE_NO_NUMBERS = 10102 };

struct TransformEquation {
    EXPRHANDLE expression = nullptr;
    BOOL destinationRead = FALSE;   // the destination is named again on the right side
    int columnCount = 0;
    int columns[WKS_TRANSFORM_MAX_COLUMNS] = {};   // first appearance order; [0] the destination
    char errorText[WKS_TRANSFORM_ERROR_SIZE] = "";
};

// FALSE with the reason in errorText. An equation that already holds an expression is an
// internal error.
BOOL CompileTransform(TransformEquation* equation, const char* text);
void DestroyTransform(TransformEquation* equation);
// The first step of compiling: the evaluator's text and variable names for the equation, its
// columns into the equation; FALSE with the reason in errorText.
BOOL RewriteTransformEquation(TransformEquation* equation, const char* text, std::string* expression,
                              std::string* variables);
// The log line of a row (from 0) whose evaluation failed with the message.
std::string TransformLogLine(int row, const char* message);

// One run of a compiled equation over a sheet.
class TransformEvaluator {
public:
    // Registers the range functions with the sheet; failures are reported and IsReady is FALSE.
    TransformEvaluator(HWND sheet, const TransformEquation* equation, BOOL treatBlanksAsZero);
    ~TransformEvaluator();

    BOOL IsReady() const { return m_ready; }
    int GetDestination() const { return m_destination; }
    // Row from 0. FALSE only when the engine refuses a cell operation (reported).
    BOOL EvaluateTransformRow(int row);
    // "Row %d:\t%s\r\n" lines of the rows whose evaluation failed.
    const std::string& GetLog() const { return m_log; }

private:
    BOOL SkipRow(int row);
    void LogFailure(int row, const char* message);

    HWND m_sheet;
    const TransformEquation* m_equation;
    int m_destination = -1;
    double* m_values = nullptr;
    std::string m_log;
    BOOL m_treatBlanksAsZero;
    BOOL m_ready = FALSE;

    TransformEvaluator(const TransformEvaluator&) = delete;
    TransformEvaluator& operator=(const TransformEvaluator&) = delete;
};

// The range functions under their names with the context (the sheet, or NULL); FALSE when the
// evaluator refuses one.
BOOL RegisterRangeFunctions(void* context);

// The transform without dialog: compiles, runs the rows and reports a refused equation as 19050.
BOOL TransformSheet(HWND sheet, const char* equation, int firstRow, int lastRow, BOOL treatBlanksAsZero);
