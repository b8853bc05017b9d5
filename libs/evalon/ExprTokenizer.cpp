// The expression tokenizer.
#include "ExprTokenizer.h"
#include "ExprFunctions.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Turns expression text into tokens on demand. Scan depends only on an offset: it skips blanks and
// returns the token found there with its start and length. The constructor scans at 0, Next moves
// on to the end of the current token and keeps the old one as previous, and PeekNext scans the
// same place without storing the result. The text is held as pointer and length, not copied, so
// the buffer must outlive the tokenizer. Bad input is marked in the token for the caller to act
// on.
const size_t kShownCharacters = 32;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

ExprTokenizer::ExprTokenizer(const char* text, size_t length) : m_text(text), m_length(length)
{
    m_current = Scan(0);
}

void ExprTokenizer::Next()
{
    // End is final: further calls change nothing, so the previous token stays the last real one.
    if (m_current.kind == ExprTokenKind::End)
        return;
    m_previous = m_current;
    m_current = Scan(m_current.start + m_current.length);
}

ExprToken ExprTokenizer::PeekNext() const
{
    return m_current.kind == ExprTokenKind::End ? m_current : Scan(m_current.start + m_current.length);
}

size_t ExprTokenizer::ScanNumber(size_t at, ExprToken& token) const
{
    size_t i = at;
    while (i < m_length && IsDigit(m_text[i]))
        i++;
    if (i < m_length && m_text[i] == '.') {
        i++;
        while (i < m_length && IsDigit(m_text[i]))
            i++;
    }
    if (i < m_length && (m_text[i] == 'e' || m_text[i] == 'E')) {
        // The exponent is taken only if a digit follows it, so j looks ahead while i stays before
        // the "e". "2e+5" is one number of length 4; "2e+" gives the number 2 with length 1 and
        // leaves "e+" for the next scan.
        size_t j = i + 1;
        if (j < m_length && (m_text[j] == '+' || m_text[j] == '-'))
            j++;
        if (j < m_length && IsDigit(m_text[j])) {
            while (j < m_length && IsDigit(m_text[j]))
                j++;
            i = j;
        }
    }
    token.kind = ExprTokenKind::Number;
    // strtod needs a terminated string, and the copy also keeps it to the characters accepted
    // above: "0x10" reads as 0, not 16.
    std::string digits(m_text + at, i - at);
    token.value = strtod(digits.c_str(), nullptr);
    token.outOfRange = std::isinf(token.value);
    return i - at;
}

ExprToken ExprTokenizer::Scan(size_t at) const
{
    while (at < m_length && IsBlank(m_text[at]))
        at++;
    ExprToken t;
    t.start = at;
    if (at >= m_length) {
        t.kind = ExprTokenKind::End;
        return t;
    }
    char c = m_text[at];
    // Zero at the last character, so the tests for ".5", "<=" and the like never read past the
    // end.
    char next = at + 1 < m_length ? m_text[at + 1] : 0;
    t.length = 1;
    if (IsDigit(c) || (c == '.' && IsDigit(next))) {
        t.length = ScanNumber(at, t);
        return t;
    }
    if (ExprIsNameStart(c)) {
        size_t i = at + 1;
        while (i < m_length && ExprIsNameChar(m_text[i]))
            i++;
        t.length = i - at;
        t.kind = ExprTokenKind::Name;
        std::string name(m_text + at, t.length);
        struct Word { const char* text; ExprOp op; };
        static const Word kWords[] = { { "and", ExprOp::And }, { "or", ExprOp::Or }, { "xor", ExprOp::Xor },
                                       { "not", ExprOp::Not } };
        // The whole name is compared, so "order" stays a name although it begins with "or".
        for (const Word& w : kWords)
            if (ExprEqualNames(name, w.text)) {
                t.kind = ExprTokenKind::Operator;
                t.op = w.op;
            }
        return t;
    }
    t.kind = ExprTokenKind::Operator;
    switch (c) {
    case '+': t.op = ExprOp::Add; break;
    case '-': t.op = ExprOp::Subtract; break;
    case '*': t.op = ExprOp::Multiply; break;
    case '/': t.op = ExprOp::Divide; break;
    case '^': t.op = ExprOp::Power; break;
    case '=': t.op = ExprOp::Equal; break;
    case '<':
        t.op = next == '>' ? ExprOp::NotEqual : next == '=' ? ExprOp::LessEqual : ExprOp::Less;
        t.length = t.op == ExprOp::Less ? 1 : 2;
        break;
    case '>':
        t.op = next == '=' ? ExprOp::GreaterEqual : ExprOp::Greater;
        t.length = t.op == ExprOp::Greater ? 1 : 2;
        break;
    case '(': t.kind = ExprTokenKind::LeftParenthesis; break;
    case ')': t.kind = ExprTokenKind::RightParenthesis; break;
    case ',': t.kind = ExprTokenKind::Comma; break;
    // The length stays 1, so an invalid token covers one byte and the next scan still advances.
    default: t.kind = ExprTokenKind::Invalid; break;
    }
    return t;
}

std::string ExprTokenizer::TextOf(const ExprToken& token) const
{
    return std::string(m_text + token.start, token.length);
}

std::string ExprTokenizer::Describe(const ExprToken& token) const
{
    std::string out = "'";
    // Each byte shown takes up to four characters, so the result has at most 1 + 128 + 3 + 1 =
    // 133.
    size_t shown = token.length < kShownCharacters ? token.length : kShownCharacters;
    for (size_t i = 0; i < shown; i++) {
        unsigned char c = (unsigned char)m_text[token.start + i];
        if (c >= 0x20 && c < 0x7F) {
            out += (char)c;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (shown < token.length)
        out += "...";
    return out + "'";
}
