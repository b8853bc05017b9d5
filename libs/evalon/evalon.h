// The expression evaluator: parses a numeric expression over named variables into compact code
// and evaluates it over an array of doubles, with built-in and registered functions.
//
// Grammar (blanks, tabs and line breaks separate tokens; words are matched without case):
//
//   input      = [ first-variable "=" ] expression
//   expression = or-term { ("or" | "xor") or-term }
//   or-term    = not-term { "and" not-term }
//   not-term   = "not" not-term | comparison
//   comparison = sum { ("=" | "<>" | "<" | ">" | "<=" | ">=") sum }
//   sum        = product { ("+" | "-") product }
//   product    = unary { ("*" | "/") unary }
//   unary      = ("-" | "+") unary | power
//   power      = primary [ "^" unary ]                  (right to left: 2^3^2 is 2^9)
//   primary    = number | variable | function "(" [ expression { "," expression } ] ")"
//              | "(" expression ")"
//   number     = digits [ "." [ digits ] ] [ exponent ] | "." digits [ exponent ]
//   exponent   = ("e" | "E") [ "+" | "-" ] digits
//   name       = (letter | "_") { letter | digit | "_" }  (variables and functions, any length)
//
// A leading "name =" whose name is the first variable assigns the value to values[0]; any
// other "=" compares. Comparisons, "and", "or", "xor" and "not" give -1 for true and 0 for
// false and take any nonzero operand as true. -2^2 is -4. An identifier followed by "(" is a
// function call, otherwise a variable. The words and, or, xor and not cannot be variables or
// functions. Texts are at most EXPR_MAX_LENGTH characters and nest at most EXPR_MAX_DEPTH
// levels; longer or deeper ones are refused with a message.
//
// Messages are written into buffers of at least EXPR_MESSAGE_SIZE characters; positions in
// them count characters from 1. Parse errors name the token and its position; evaluation
// errors start with "MATH ERROR: ".
#pragma once

struct ExprExpression;
typedef ExprExpression* EXPRHANDLE;

// A registered function: the arguments in call order, the result to fill; 0 or an error code
// that the evaluation then reports.
typedef int (*EXPRFUNCTION)(const double* arguments, double* result, void* context);
// One built-in function as ExprEnumFunctions reports it.
typedef void (*EXPRENUMPROC)(const char* name, int argumentCount, const char* description, void* context);

enum {
    EXPR_MESSAGE_SIZE = 256,
    EXPR_MAX_LENGTH = 65535,
    EXPR_MAX_DEPTH = 200,
    EXPR_MAX_ARGUMENTS = 16,
    EXPR_MAX_NAME = 63   // registered function names
};

// Return codes of ExprParseExpression.
enum {
    EXPR_OK = 0,
    EXPR_ERR_EMPTY = 100,
    EXPR_ERR_CHARACTER = 101,
    EXPR_ERR_PARENTHESIS = 102,
    EXPR_ERR_FUNCTION = 103,
    EXPR_ERR_VARIABLE = 104,
    EXPR_ERR_NUMBER = 105,
    EXPR_ERR_TRAILING = 106,
    EXPR_ERR_OPERAND = 107,
    EXPR_ERR_UNEXPECTED = 108,
    EXPR_ERR_ARGUMENTS = 109,
    EXPR_ERR_TOO_LONG = 110,
    EXPR_ERR_TOO_DEEP = 111,
    EXPR_ERR_VARIABLE_LIST = 112,
    EXPR_ERR_MEMORY = 113
};

// Codes of ExprGetEvalError; a registered function's own code is passed on as it is.
enum {
    EXPR_EVAL_INVALID = 201,     // an operation without a result (0 * infinity, (-8)^0.5)
    EXPR_EVAL_DIVIDE = 202,      // division by zero
    EXPR_EVAL_DOMAIN = 203,      // a function's argument outside its domain
    EXPR_EVAL_HANDLE = 204,      // no expression, or no values for its variables
    EXPR_EVAL_OVERFLOW = 205,    // an operator's result too large
    EXPR_EVAL_FUNCTION_OVERFLOW = 303   // a function's result too large
};

// Parses text against the variable names (separated by blanks; NULL or empty for none).
// Returns the handle, or NULL with the code in *returnCode and the reason in message (either
// may be NULL).
EXPRHANDLE ExprParseExpression(const char* text, const char* variables, int* returnCode, char* message);
// Evaluates with one double per variable, in the order of the names; nonzero on success.
int ExprEvalExpression(EXPRHANDLE expression, double* values);
// The code of the last failed evaluation (0 after a good one) and its text into message.
int ExprGetEvalError(EXPRHANDLE expression, char* message, void* reserved);
// Registers a function for every later parse, replacing the handler and context of one of the
// same name and argument count. 0 for a bad name, a built-in name, a count outside 0 to
// EXPR_MAX_ARGUMENTS, a count differing from the earlier registration, or no handler.
int ExprRegisterFunction(const char* name, int argumentCount, EXPRFUNCTION handler, void* context);
// Without a callback the number of built-in functions; with one, calls it for each of them in
// alphabetical order and returns the number.
int ExprEnumFunctions(EXPRENUMPROC callback, void* context);
// Frees the handle; NULL is accepted.
void ExprDestroyExpression(EXPRHANDLE expression);
