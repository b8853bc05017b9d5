// The evaluator's six calls.
#include "evalon.h"
#include "ExprCode.h"
#include "ExprFunctions.h"
#include "ExprParser.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Turns expression text into a handle that can be run many times, and carries errors back through
// caller buffers. ExprParseExpression checks length and variable names, then lets the parser fill
// a new expression; a refusal yields a null handle, a code and a message. ExprEvalExpression runs
// the handle and leaves its outcome inside it, where ExprGetEvalError reads it until the next run.
// ExprDestroyExpression ends the handle's life. Message buffers need EXPR_MESSAGE_SIZE bytes, as
// longer text is cut to fit with its closing zero.
void CopyMessage(char* out, const char* text)
{
    if (!out)
        return;
    size_t n = strlen(text);
    if (n >= EXPR_MESSAGE_SIZE)
        n = EXPR_MESSAGE_SIZE - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

// The blank-separated names; false with the message for a bad or repeated one.
bool SplitVariables(const char* list, std::vector<std::string>& names, std::string& message)
{
    for (const char* p = list ? list : ""; *p;) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            p++;
            continue;
        }
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            p++;
        std::string name(start, p - start);
        bool valid = ExprIsNameStart(name[0]) && !ExprIsKeyword(name);
        for (char c : name)
            valid = valid && ExprIsNameChar(c);
        // Names match in any case, so the list "a b A" is refused at "A".
        for (const std::string& known : names)
            valid = valid && !ExprEqualNames(known, name);
        if (!valid) {
            message = "Invalid variable name '" + name.substr(0, 32) + (name.size() > 32 ? "...'" : "'");
            return false;
        }
        names.push_back(name);
    }
    return true;
}

EXPRHANDLE Refuse(int code, const char* message, int* returnCode, char* out)
{
    if (returnCode)
        *returnCode = code;
    CopyMessage(out, message);
    return nullptr;
}

} // namespace

EXPRHANDLE ExprParseExpression(const char* text, const char* variables, int* returnCode, char* message)
{
    try {
        // Reading one character past the limit is enough to tell that the text is too long,
        // without scanning the rest of it.
        size_t length = text ? strnlen(text, EXPR_MAX_LENGTH + 1) : 0;
        if (length > EXPR_MAX_LENGTH) {
            char why[80];
            snprintf(why, sizeof why, "Expression longer than %d characters", EXPR_MAX_LENGTH);
            return Refuse(EXPR_ERR_TOO_LONG, why, returnCode, message);
        }
        std::vector<std::string> names;
        std::string why;
        if (!SplitVariables(variables, names, why))
            return Refuse(EXPR_ERR_VARIABLE_LIST, why.c_str(), returnCode, message);
        ExprParser parser(text ? text : "", length, names);
        ExprExpression* expression = new ExprExpression;
        // The parser fills the expression only on success, so a failed one is deleted and its
        // error taken from the parser.
        if (!parser.Parse(*expression)) {
            delete expression;
            return Refuse(parser.Code(), parser.Message().c_str(), returnCode, message);
        }
        if (returnCode)
            *returnCode = EXPR_OK;
        CopyMessage(message, "");
        return expression;
    } catch (const std::bad_alloc&) {
        return Refuse(EXPR_ERR_MEMORY, "Out of memory", returnCode, message);
    }
}

int ExprEvalExpression(EXPRHANDLE expression, double* values)
{
    if (!expression)
        return 0;
    // Code without variables reads nothing from values and assigns nothing, so null is accepted
    // for it.
    if (!values && expression->variableCount > 0) {
        expression->errorCode = EXPR_EVAL_HANDLE;
        expression->errorText = "MATH ERROR: No values for the variables";
        return 0;
    }
    return ExprRun(*expression, values) ? 1 : 0;
}

int ExprGetEvalError(EXPRHANDLE expression, char* message, void*)
{
    if (!expression) {
        CopyMessage(message, "No expression");
        return EXPR_EVAL_HANDLE;
    }
    CopyMessage(message, expression->errorText.c_str());
    return expression->errorCode;
}

int ExprRegisterFunction(const char* name, int argumentCount, EXPRFUNCTION handler, void* context)
{
    return ExprRegister(name, argumentCount, handler, context);
}

int ExprEnumFunctions(EXPRENUMPROC callback, void* context)
{
    int count = ExprBuiltinCount();
    // Without a callback the call just returns the count. Registered functions are neither listed
    // nor counted.
    if (callback)
        for (int i = 0; i < count; i++) {
            const ExprBuiltin& f = ExprBuiltinAt(i);
            callback(f.name, f.argumentCount, f.description, context);
        }
    return count;
}

void ExprDestroyExpression(EXPRHANDLE expression) { delete expression; }
