// The compact code a parsed expression is held in: stack instructions in evaluation order.
#pragma once

#include "evalon.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ExprOp : uint8_t {
    Number,       // push number
    Variable,     // push values[argument]
    Negate,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Xor,
    Not,
    Builtin,      // built-in function argument, its arguments on the stack
    Registered    // registered function argument
};

struct ExprInstruction {
    ExprOp op;
    uint8_t count;      // a function's arguments
    int32_t argument;
    double number;
    int32_t position;   // of the token, for messages
};

struct ExprExpression {
    std::vector<ExprInstruction> code;
    std::vector<double> stack;   // sized for the deepest point of the code
    int variableCount = 0;
    bool assigns = false;        // the value goes to values[0]
    int errorCode = 0;
    std::string errorText;
};

// The operator's text for messages ("+", "and"); "" for the others.
const char* ExprOperatorText(ExprOp op);
// Runs the code; FALSE with the expression's error set.
bool ExprRun(ExprExpression& expression, double* values);
