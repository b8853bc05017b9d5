// Runs an expression's code over a stack sized at parse time.
#include "ExprCode.h"
#include "ExprFunctions.h"

#include <cmath>
#include <cstdio>

namespace {

// Executes parsed code as a stack machine: operands are pushed, and operators and calls replace
// them with their result. ExprRun walks the instructions once and stops at the first failure,
// which Failed records in the expression with the operator or function name and its position. The
// stack and the error live in the expression, so one expression must not be run by two threads at
// once.
const char* kPrefix = "MATH ERROR: ";

// The result is false in all cases, so callers can record an error and leave in one return
// statement.
bool Failed(ExprExpression& e, int code, const char* what, const char* name, int position)
{
    char text[EXPR_MESSAGE_SIZE];
    snprintf(text, sizeof text, "%s%s %s at position %d", kPrefix, what, name, position);
    e.errorCode = code;
    e.errorText = text;
    return false;
}

// The operator's result must be a number.
bool CheckOperator(ExprExpression& e, double v, const ExprInstruction& in)
{
    if (std::isfinite(v))
        return true;
    const char* name = ExprOperatorText(in.op);
    // A negative base with a fractional exponent, as in (-8) ^ 0.5, gives NaN and is called
    // invalid; 1e308 * 10 gives infinity and is called overflow.
    if (std::isnan(v))
        return Failed(e, EXPR_EVAL_INVALID, "Invalid operation", name, in.position);
    return Failed(e, EXPR_EVAL_OVERFLOW, "Overflow in", name, in.position);
}

bool CallFailed(ExprExpression& e, int code, const char* name, int position)
{
    switch (code) {
    case EXPR_EVAL_DIVIDE: return Failed(e, code, "Division by zero in", name, position);
    case EXPR_EVAL_DOMAIN: return Failed(e, code, "Argument outside the domain of", name, position);
    case EXPR_EVAL_FUNCTION_OVERFLOW: return Failed(e, code, "Overflow in", name, position);
    default: {
        char what[64];
        snprintf(what, sizeof what, "Error %d in", code);
        return Failed(e, code, what, name, position);
    }
    }
}

// True is -1, so (2 > 1) + 1 gives 0. As an operand, any value other than 0 counts as true.
double Truth(bool b) { return b ? -1.0 : 0.0; }

} // namespace

const char* ExprOperatorText(ExprOp op)
{
    switch (op) {
    case ExprOp::Negate: return "'-'";
    case ExprOp::Add: return "'+'";
    case ExprOp::Subtract: return "'-'";
    case ExprOp::Multiply: return "'*'";
    case ExprOp::Divide: return "'/'";
    case ExprOp::Power: return "'^'";
    default: return "";
    }
}

// For 2 - 3 * 4 the stack grows to 2, 3, 4, then shrinks to 2, 12 and to -10. There is no bounds
// check here: the parser has sized the stack by following the same pushes and pops.
bool ExprRun(ExprExpression& e, double* values)
{
    double* const base = e.stack.data();
    double* top = base;   // the next free place
    for (const ExprInstruction& in : e.code) {
        switch (in.op) {
        case ExprOp::Number: *top++ = in.number; break;
        case ExprOp::Variable: *top++ = values[in.argument]; break;
        case ExprOp::Negate: top[-1] = -top[-1]; break;
        case ExprOp::Not: top[-1] = Truth(top[-1] == 0); break;
        case ExprOp::Builtin:
        case ExprOp::Registered: {
            bool builtin = in.op == ExprOp::Builtin;
            // Arguments lie in written order below top. With none, as in pi(), this equals top and
            // the result takes a new place.
            double* arguments = top - in.count;
            double result = 0;
            int code = 0;
            if (builtin) {
                code = ExprBuiltinAt(in.argument).proc(arguments, &result);
            } else {
                EXPRFUNCTION handler = nullptr;
                void* context = nullptr;
                // The handler is looked up on each run, so a function registered again takes
                // effect in expressions parsed before.
                if (!ExprRegisteredHandler(in.argument, &handler, &context))
                    return Failed(e, EXPR_EVAL_HANDLE, "Unknown function", "call", in.position);
                code = handler(arguments, &result, context);
                // Built-in functions refuse NaN and infinity themselves; a caller's handler is
                // held to the same rule here.
                if (code == 0 && !std::isfinite(result))
                    code = std::isnan(result) ? EXPR_EVAL_DOMAIN : EXPR_EVAL_FUNCTION_OVERFLOW;
            }
            if (code != 0) {
                std::string name = builtin ? ExprBuiltinAt(in.argument).name : ExprRegisteredName(in.argument);
                return CallFailed(e, code, name.c_str(), in.position);
            }
            top = arguments;
            *top++ = result;
            break;
        }
        default: {
            double b = *--top;
            double a = top[-1];
            double v = 0;
            switch (in.op) {
            case ExprOp::Add: v = a + b; break;
            case ExprOp::Subtract: v = a - b; break;
            case ExprOp::Multiply: v = a * b; break;
            case ExprOp::Divide:
                // Tested before dividing, so that 1 / 0 and 0 / 0 both report division by zero
                // instead of overflow or an invalid operation.
                if (b == 0)
                    return Failed(e, EXPR_EVAL_DIVIDE, "Division by zero in", "'/'", in.position);
                v = a / b;
                break;
            case ExprOp::Power:
                if (a == 0 && b < 0)
                    return Failed(e, EXPR_EVAL_DIVIDE, "Division by zero in", "'^'", in.position);
                v = std::pow(a, b);
                break;
            case ExprOp::Equal: v = Truth(a == b); break;
            case ExprOp::NotEqual: v = Truth(a != b); break;
            case ExprOp::Less: v = Truth(a < b); break;
            case ExprOp::Greater: v = Truth(a > b); break;
            case ExprOp::LessEqual: v = Truth(a <= b); break;
            case ExprOp::GreaterEqual: v = Truth(a >= b); break;
            // Both sides have been computed by now, so x > 0 and 1 / x > 0 still fails with a
            // division by zero when x is 0.
            case ExprOp::And: v = Truth(a != 0 && b != 0); break;
            case ExprOp::Or: v = Truth(a != 0 || b != 0); break;
            case ExprOp::Xor: v = Truth((a != 0) != (b != 0)); break;
            default: break;
            }
            if (!CheckOperator(e, v, in))
                return false;
            top[-1] = v;
            break;
        }
        }
    }
    // Written only after the whole code has succeeded, so a failed run does not store a partial
    // value.
    if (e.assigns)
        values[0] = top[-1];
    e.errorCode = 0;
    e.errorText.clear();
    return true;
}
