// Precedence-climbing parser from tokens into the compact code of an expression.
#pragma once

#include "ExprCode.h"
#include "ExprTokenizer.h"

#include <string>
#include <vector>

class ExprParser {
public:
    ExprParser(const char* text, size_t length, const std::vector<std::string>& variables);

    // Fills the expression's code; false with Code() and Message() set.
    bool Parse(ExprExpression& expression);
    int Code() const { return m_errorCode; }
    const std::string& Message() const { return m_message; }

private:
    bool ParseExpression(int minimumPrecedence, int depth);
    bool ParsePrefix(int depth);
    bool ParsePrimary(int depth);
    bool ParseCall(const ExprToken& name, int depth);
    bool ParseArguments(int* count, int depth);
    bool Fail(int code, const char* format, ...);
    bool FailAtToken(const ExprToken& token);
    // A call's argument count is 1 - stackChange.
    void Emit(ExprOp op, int argument, double number, int position, int stackChange);

    ExprTokenizer m_tokens;
    const std::vector<std::string>& m_variables;
    std::vector<ExprInstruction> m_code;
    int m_stack = 0, m_deepest = 0;
    int m_errorCode = 0;
    std::string m_message;
};
