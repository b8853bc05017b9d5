// The expression parser: prefix operators and primaries by recursive descent, binary
// operators by precedence climbing.
#include "ExprParser.h"
#include "ExprFunctions.h"

#include <cstdarg>
#include <cstdio>

namespace {

// 0 when the operator is not binary.
int BinaryPrecedence(ExprOp op)
{
    // Higher numbers bind tighter. Operators that share a number are taken left to right, except
    // ^, which ParseExpression treats separately.
    switch (op) {
    case ExprOp::Or:
    case ExprOp::Xor: return 1;
    case ExprOp::And: return 2;
    case ExprOp::Equal:
    case ExprOp::NotEqual:
    case ExprOp::Less:
    case ExprOp::Greater:
    case ExprOp::LessEqual:
    case ExprOp::GreaterEqual: return 4;
    case ExprOp::Add:
    case ExprOp::Subtract: return 5;
    case ExprOp::Multiply:
    case ExprOp::Divide: return 6;
    case ExprOp::Power: return 8;
    default: return 0;
    }
}

// So not a = b means not (a = b), while not a and b means (not a) and b.
const int kNotOperandPrecedence = 4;   // not binds looser than comparisons
// So -2 ^ 2 is -(2 ^ 2), which is -4, while -a * b negates a before multiplying.
const int kUnaryOperandPrecedence = 8; // unary minus binds looser than ^

} // namespace

// A parser serves a single Parse: the tokens are used up on the way and the finished code is moved
// out.
ExprParser::ExprParser(const char* text, size_t length, const std::vector<std::string>& variables)
    : m_tokens(text, length), m_variables(variables)
{
}

// Returns false so that callers can pass the failure straight up. Each level stops at once on
// false, so the first error is the one reported.
bool ExprParser::Fail(int code, const char* format, ...)
{
    char text[EXPR_MESSAGE_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_errorCode = code;
    m_message = text;
    return false;
}

// The error for a token that cannot stand where it is.
bool ExprParser::FailAtToken(const ExprToken& t)
{
    switch (t.kind) {
    case ExprTokenKind::End:
        // When the text runs out, as in "2 +", the message points at the last token read, because
        // the end itself has nothing to show.
        if (m_tokens.Previous().length == 0)
            return Fail(EXPR_ERR_EMPTY, "Empty expression");
        return Fail(EXPR_ERR_OPERAND, "Missing operand after %s at position %d",
                    m_tokens.Describe(m_tokens.Previous()).c_str(), m_tokens.Previous().Position());
    case ExprTokenKind::Invalid:
        return Fail(EXPR_ERR_CHARACTER, "Invalid character %s at position %d", m_tokens.Describe(t).c_str(),
                    t.Position());
    default:
        return Fail(EXPR_ERR_UNEXPECTED, "Unexpected %s at position %d", m_tokens.Describe(t).c_str(), t.Position());
    }
}

void ExprParser::Emit(ExprOp op, int argument, double number, int position, int stackChange)
{
    bool call = op == ExprOp::Builtin || op == ExprOp::Registered;
    // A call takes its arguments and leaves one result, so the count is recovered from the change:
    // two arguments change the stack by -1, and 1 - (-1) is 2. The count must fit in one byte.
    m_code.push_back({ op, (uint8_t)(call ? 1 - stackChange : 0), argument, number, position });
    // Follows the depth that ExprRun will have at this point. 2 - 3 * 4 goes 1, 2, 3, 2, 1, so
    // three places are reserved; a wrong stackChange would let the run write past its stack.
    m_stack += stackChange;
    if (m_stack > m_deepest)
        m_deepest = m_stack;
}

// Checks for a leading assignment, parses one whole expression, and insists that nothing is left
// over. The result is handed to the expression only after all checks have passed.
bool ExprParser::Parse(ExprExpression& expression)
{
    if (m_tokens.Current().kind == ExprTokenKind::End)
        return Fail(EXPR_ERR_EMPTY, "Empty expression");
    bool assigns = false;
    const ExprToken first = m_tokens.Current();
    // Only the first variable, standing first, can be assigned. With variables x and y, x = 2
    // assigns but y = 2 compares, and x = y = 2 stores the outcome of y = 2 in x.
    if (!m_variables.empty() && first.kind == ExprTokenKind::Name &&
        ExprEqualNames(m_tokens.TextOf(first), m_variables[0])) {
        ExprToken next = m_tokens.PeekNext();
        if (next.kind == ExprTokenKind::Operator && next.op == ExprOp::Equal) {
            assigns = true;
            m_tokens.Next();
            m_tokens.Next();
        }
    }
    if (!ParseExpression(1, 1))
        return false;
    // Parsing stops at the first token that cannot continue the expression: in "2 3" that is the
    // 3, in "2)" the bracket.
    const ExprToken& rest = m_tokens.Current();
    if (rest.kind == ExprTokenKind::RightParenthesis)
        return Fail(EXPR_ERR_PARENTHESIS, "Unmatched ')' at position %d", rest.Position());
    if (rest.kind == ExprTokenKind::Invalid)
        return FailAtToken(rest);
    if (rest.kind != ExprTokenKind::End)
        return Fail(EXPR_ERR_TRAILING, "Unexpected %s after the end of the expression at position %d",
                    m_tokens.Describe(rest).c_str(), rest.Position());
    expression.code = std::move(m_code);
    // At least one place is kept, and zeroed values are only a start, as the run writes a place
    // before reading it.
    expression.stack.assign(m_deepest > 0 ? m_deepest : 1, 0.0);
    expression.variableCount = (int)m_variables.size();
    expression.assigns = assigns;
    return true;
}

// Parses an operand, then takes in operators of at least minimumPrecedence; a weaker one is left
// for the caller. In 2 + 3 * 4 the right side of + accepts only 6 and above, so it takes 3 * 4
// whole.
bool ExprParser::ParseExpression(int minimumPrecedence, int depth)
{
    // Brackets, arguments, prefix operators and right operands each go one level deeper, so this
    // bounds the recursion. A chain such as 1 + 1 + 1 runs in the loop and does not add up.
    if (depth > EXPR_MAX_DEPTH)
        return Fail(EXPR_ERR_TOO_DEEP, "Expression nested more than %d levels deep at position %d", EXPR_MAX_DEPTH,
                    m_tokens.Current().Position());
    if (!ParsePrefix(depth))
        return false;
    for (;;) {
        const ExprToken op = m_tokens.Current();
        int precedence = op.kind == ExprTokenKind::Operator ? BinaryPrecedence(op.op) : 0;
        if (precedence == 0 || precedence < minimumPrecedence)
            return true;
        m_tokens.Next();
        bool rightToLeft = op.op == ExprOp::Power;
        // Asking for one more makes 2 - 3 - 4 mean (2 - 3) - 4. For ^ the same level is allowed on
        // the right, so 2 ^ 3 ^ 2 is 2 ^ 9, or 512.
        if (!ParseExpression(rightToLeft ? precedence : precedence + 1, depth + 1))
            return false;
        // Emitted after both operands, which is what puts the code in evaluation order; two values
        // become one, hence -1.
        Emit(op.op, 0, 0, op.Position(), -1);
    }
}

bool ExprParser::ParsePrefix(int depth)
{
    const ExprToken t = m_tokens.Current();
    bool isNot = t.kind == ExprTokenKind::Operator && t.op == ExprOp::Not;
    bool isSign = t.kind == ExprTokenKind::Operator && (t.op == ExprOp::Add || t.op == ExprOp::Subtract);
    if (!isNot && !isSign)
        return ParsePrimary(depth);
    m_tokens.Next();
    if (!ParseExpression(isNot ? kNotOperandPrecedence : kUnaryOperandPrecedence, depth + 1))
        return false;
    // A plus sign needs no instruction. Negate and Not rewrite the top value in place, so the
    // depth does not change.
    if (t.op != ExprOp::Add)
        Emit(isNot ? ExprOp::Not : ExprOp::Negate, 0, 0, t.Position(), 0);
    return true;
}

bool ExprParser::ParsePrimary(int depth)
{
    const ExprToken t = m_tokens.Current();
    switch (t.kind) {
    case ExprTokenKind::Number:
        // Refused while parsing, so the message can show the number and its position.
        if (t.outOfRange)
            return Fail(EXPR_ERR_NUMBER, "Number out of range %s at position %d", m_tokens.Describe(t).c_str(),
                        t.Position());
        m_tokens.Next();
        Emit(ExprOp::Number, 0, t.value, t.Position(), 1);
        return true;
    case ExprTokenKind::Name: {
        m_tokens.Next();
        // A name before "(" is taken as a function even if a variable has that name; without the
        // bracket it is looked up among the variables only, so pi must be written pi().
        if (m_tokens.Current().kind == ExprTokenKind::LeftParenthesis)
            return ParseCall(t, depth);
        std::string name = m_tokens.TextOf(t);
        for (size_t i = 0; i < m_variables.size(); i++)
            if (ExprEqualNames(name, m_variables[i])) {
                // The place in the variable list is also the index into the values array given to
                // each run.
                Emit(ExprOp::Variable, (int)i, 0, t.Position(), 1);
                return true;
            }
        return Fail(EXPR_ERR_VARIABLE, "Unknown variable %s at position %d", m_tokens.Describe(t).c_str(),
                    t.Position());
    }
    case ExprTokenKind::LeftParenthesis: {
        m_tokens.Next();
        // Precedence starts again at 1 inside brackets. They emit no code, as the order of
        // instructions already holds the grouping.
        if (!ParseExpression(1, depth + 1))
            return false;
        const ExprToken& close = m_tokens.Current();
        if (close.kind == ExprTokenKind::RightParenthesis) {
            m_tokens.Next();
            return true;
        }
        if (close.kind == ExprTokenKind::End)
            return Fail(EXPR_ERR_PARENTHESIS, "Missing ')' after %s at position %d",
                        m_tokens.Describe(m_tokens.Previous()).c_str(), m_tokens.Previous().Position());
        return FailAtToken(close);
    }
    default:
        return FailAtToken(t);
    }
}

// The name has been read and the current token is "(".
bool ExprParser::ParseCall(const ExprToken& name, int depth)
{
    std::string text = m_tokens.TextOf(name);
    int builtin = ExprFindBuiltin(text);
    // Registration refuses built-in names, so searching the built-in table first hides no caller's
    // function.
    int registered = builtin < 0 ? ExprFindRegistered(text) : -1;
    if (builtin < 0 && registered < 0)
        return Fail(EXPR_ERR_FUNCTION, "Unknown function %s at position %d", m_tokens.Describe(name).c_str(),
                    name.Position());
    // A registered function's count cannot change once it is set, so the count checked here still
    // holds at run time.
    int wanted = builtin >= 0 ? ExprBuiltinAt(builtin).argumentCount : ExprRegisteredArgumentCount(registered);
    m_tokens.Next();
    int count = 0;
    if (!ParseArguments(&count, depth))
        return false;
    // Compared only after the arguments are parsed, so an error inside an argument is reported
    // before a wrong count.
    if (count != wanted)
        return Fail(EXPR_ERR_ARGUMENTS, "Function %s takes %d argument%s, not %d, at position %d",
                    m_tokens.Describe(name).c_str(), wanted, wanted == 1 ? "" : "s", count, name.Position());
    if (builtin >= 0)
        Emit(ExprOp::Builtin, builtin, 0, name.Position(), 1 - count);
    else
        Emit(ExprOp::Registered, registered, 0, name.Position(), 1 - count);
    return true;
}

// After "(": arguments separated by commas, then ")".
bool ExprParser::ParseArguments(int* count, int depth)
{
    // Handles "()", leaving the count at the 0 set by the caller.
    if (m_tokens.Current().kind == ExprTokenKind::RightParenthesis) {
        m_tokens.Next();
        return true;
    }
    for (;;) {
        // Checked before each argument, so one too many is refused without being parsed.
        if (*count >= EXPR_MAX_ARGUMENTS)
            return Fail(EXPR_ERR_ARGUMENTS, "More than %d arguments at position %d", EXPR_MAX_ARGUMENTS,
                        m_tokens.Current().Position());
        if (!ParseExpression(1, depth + 1))
            return false;
        ++*count;
        const ExprToken& t = m_tokens.Current();
        if (t.kind == ExprTokenKind::Comma) {
            m_tokens.Next();
            // A comma demands another argument, so max(1,) fails at the ")" as unexpected.
            continue;
        }
        if (t.kind == ExprTokenKind::RightParenthesis) {
            m_tokens.Next();
            return true;
        }
        if (t.kind == ExprTokenKind::End)
            return Fail(EXPR_ERR_PARENTHESIS, "Missing ')' after %s at position %d",
                        m_tokens.Describe(m_tokens.Previous()).c_str(), m_tokens.Previous().Position());
        return FailAtToken(t);
    }
}
