// Splits an expression's text into tokens: numbers, names, operators, parentheses and commas.
#pragma once

#include "ExprCode.h"

#include <cstddef>
#include <string>

enum class ExprTokenKind { End, Number, Name, Operator, LeftParenthesis, RightParenthesis, Comma, Invalid };

struct ExprToken {
    ExprTokenKind kind = ExprTokenKind::End;
    ExprOp op = ExprOp::Number;   // operators; "-" is Subtract, "not" is Not
    size_t start = 0, length = 0;
    double value = 0;             // numbers
    bool outOfRange = false;      // a number too large for a double
    int Position() const { return (int)start + 1; }
};

class ExprTokenizer {
public:
    ExprTokenizer(const char* text, size_t length);

    const ExprToken& Current() const { return m_current; }
    const ExprToken& Previous() const { return m_previous; }
    // The token after the current one, without moving.
    ExprToken PeekNext() const;
    void Next();

    std::string TextOf(const ExprToken& token) const;
    // The token quoted for a message, long ones cut, other bytes as \xNN.
    std::string Describe(const ExprToken& token) const;

private:
    ExprToken Scan(size_t at) const;
    size_t ScanNumber(size_t at, ExprToken& token) const;

    const char* m_text;
    size_t m_length;
    ExprToken m_current, m_previous;
};
