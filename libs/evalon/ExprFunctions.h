// The evaluator's functions: the built-in table and the functions registered by callers.
#pragma once

#include "evalon.h"

#include <string>

// A built-in function: 0 or an evaluation error code.
typedef int (*ExprBuiltinProc)(const double* arguments, double* result);

struct ExprBuiltin {
    const char* name;
    int argumentCount;
    const char* description;
    ExprBuiltinProc proc;
};

// In alphabetical order.
int ExprBuiltinCount();
const ExprBuiltin& ExprBuiltinAt(int index);
// Index of the built-in or registered function of that name (any case), or -1.
int ExprFindBuiltin(const std::string& name);
int ExprFindRegistered(const std::string& name);

// A registered function's handler and context as they stand now; FALSE for a bad index.
bool ExprRegisteredHandler(int index, EXPRFUNCTION* handler, void** context);
std::string ExprRegisteredName(int index);
int ExprRegisteredArgumentCount(int index);
int ExprRegister(const char* name, int argumentCount, EXPRFUNCTION handler, void* context);

// Name rules shared with the parser.
bool ExprIsNameStart(char c);
bool ExprIsNameChar(char c);
bool ExprEqualNames(const std::string& a, const std::string& b);
// "and", "or", "xor", "not" in any case.
bool ExprIsKeyword(const std::string& name);
