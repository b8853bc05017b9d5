// The built-in functions and the registry of callers' functions.
#include "ExprFunctions.h"

#include <cctype>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Supplies functions to the parser and the evaluator by index: built-in ones from a constant
// table, callers' ones from a registry under a lock. A name is searched once, at parse time, and
// the index found is kept in the code, so the meaning of an index must not change while
// expressions exist. Built-in functions return 0 or an error code and pass their value through
// Finite, which stores it only when it is a real number: NaN becomes a domain error, infinity an
// overflow.
int Finite(double v, double* result)
{
    if (std::isnan(v))
        return EXPR_EVAL_DOMAIN;
    if (std::isinf(v))
        return EXPR_EVAL_FUNCTION_OVERFLOW;
    *result = v;
    return 0;
}

int Abs(const double* a, double* r) { return Finite(std::fabs(a[0]), r); }
// A NaN argument passes both comparisons, but its NaN result is then turned into a domain error by
// Finite.
int Acos(const double* a, double* r) { return a[0] < -1 || a[0] > 1 ? EXPR_EVAL_DOMAIN : Finite(std::acos(a[0]), r); }
int Asin(const double* a, double* r) { return a[0] < -1 || a[0] > 1 ? EXPR_EVAL_DOMAIN : Finite(std::asin(a[0]), r); }
int Atan(const double* a, double* r) { return Finite(std::atan(a[0]), r); }
// Y comes first: atan2(1, -1) lies in the second quadrant and gives three quarters of pi.
int Atan2(const double* a, double* r) { return Finite(std::atan2(a[0], a[1]), r); }
int Ceil(const double* a, double* r) { return Finite(std::ceil(a[0]), r); }
int Cos(const double* a, double* r) { return Finite(std::cos(a[0]), r); }
int Cosh(const double* a, double* r) { return Finite(std::cosh(a[0]), r); }
int Exp(const double* a, double* r) { return Finite(std::exp(a[0]), r); }
int Floor(const double* a, double* r) { return Finite(std::floor(a[0]), r); }
// Differs from floor below zero: int(-2.7) is -2, floor(-2.7) is -3.
int Int(const double* a, double* r) { return Finite(std::trunc(a[0]), r); }
// The logarithm of 0 is minus infinity, which Finite would report as overflow; the test makes it a
// domain error.
int Ln(const double* a, double* r) { return a[0] <= 0 ? EXPR_EVAL_DOMAIN : Finite(std::log(a[0]), r); }
int Log(const double* a, double* r) { return a[0] <= 0 ? EXPR_EVAL_DOMAIN : Finite(std::log10(a[0]), r); }
int Max(const double* a, double* r) { return Finite(a[0] > a[1] ? a[0] : a[1], r); }
int Min(const double* a, double* r) { return Finite(a[0] < a[1] ? a[0] : a[1], r); }
// mod(-7, 3) is -1. A zero divisor is caught first, since fmod would give NaN and so a domain
// error.
int Mod(const double* a, double* r) { return a[1] == 0 ? EXPR_EVAL_DIVIDE : Finite(std::fmod(a[0], a[1]), r); }
int Pi(const double*, double* r) { return Finite(M_PI, r); }
int Pow(const double* a, double* r)
{
    // Same rule as the ^ operator: 0 to a negative power counts as division by zero, not overflow.
    if (a[0] == 0 && a[1] < 0)
        return EXPR_EVAL_DIVIDE;
    return Finite(std::pow(a[0], a[1]), r);
}
int Round(const double* a, double* r) { return Finite(std::round(a[0]), r); }
int Sign(const double* a, double* r) { return Finite(a[0] > 0 ? 1.0 : a[0] < 0 ? -1.0 : 0.0, r); }
int Sin(const double* a, double* r) { return Finite(std::sin(a[0]), r); }
int Sinh(const double* a, double* r) { return Finite(std::sinh(a[0]), r); }
int Sqrt(const double* a, double* r) { return a[0] < 0 ? EXPR_EVAL_DOMAIN : Finite(std::sqrt(a[0]), r); }
int Tan(const double* a, double* r) { return Finite(std::tan(a[0]), r); }
int Tanh(const double* a, double* r) { return Finite(std::tanh(a[0]), r); }

// The place in this table is the index that parsed code carries. Each count must match what the
// function reads from its arguments, since the parser checks calls against it.
const ExprBuiltin kBuiltins[] = {
    { "abs", 1, "Absolute value", Abs },
    { "acos", 1, "Arc cosine in radians", Acos },
    { "asin", 1, "Arc sine in radians", Asin },
    { "atan", 1, "Arc tangent in radians", Atan },
    { "atan2", 2, "Arc tangent of Y / X in radians, by quadrant", Atan2 },
    { "ceil", 1, "Smallest whole number not below X", Ceil },
    { "cos", 1, "Cosine of an angle in radians", Cos },
    { "cosh", 1, "Hyperbolic cosine", Cosh },
    { "exp", 1, "e raised to the power X", Exp },
    { "floor", 1, "Largest whole number not above X", Floor },
    { "int", 1, "Whole part, cut toward zero", Int },
    { "ln", 1, "Natural logarithm", Ln },
    { "log", 1, "Logarithm to base 10", Log },
    { "max", 2, "Larger of two values", Max },
    { "min", 2, "Smaller of two values", Min },
    { "mod", 2, "Remainder of X / Y, with the sign of X", Mod },
    { "pi", 0, "The number pi", Pi },
    { "pow", 2, "X raised to the power Y", Pow },
    { "round", 1, "Nearest whole number, halves away from zero", Round },
    { "sign", 1, "-1, 0 or 1 by the sign of X", Sign },
    { "sin", 1, "Sine of an angle in radians", Sin },
    { "sinh", 1, "Hyperbolic sine", Sinh },
    { "sqrt", 1, "Square root", Sqrt },
    { "tan", 1, "Tangent of an angle in radians", Tan },
    { "tanh", 1, "Hyperbolic tangent", Tanh },
};
const int kBuiltinCount = (int)(sizeof kBuiltins / sizeof kBuiltins[0]);

// Limits new names only; a known function can still be given a new handler when the registry is
// full.
const size_t kMaxRegistered = 1000;

struct Registered {
    std::string name;
    int argumentCount;
    EXPRFUNCTION handler;
    // Handed back to the handler as it was given; the registry does not free it, so the caller
    // must keep it valid as long as the function may be called.
    void* context;
};

struct Registry {
    std::mutex lock;
    std::vector<Registered> functions;   // never shrinks: parsed code keeps indices
};

Registry& TheRegistry()
{
    // Built on first use, and the language makes that first use thread-safe.
    static Registry registry;
    return registry;
}

bool ValidName(const char* name)
{
    size_t n = 0;
    // A name of exactly EXPR_MAX_NAME characters passes; one more stops the scan.
    for (; name[n]; n++)
        if (n >= EXPR_MAX_NAME || !(n ? ExprIsNameChar(name[n]) : ExprIsNameStart(name[n])))
            return false;
    return n > 0 && !ExprIsKeyword(name);
}

} // namespace

// The cast matters: isalpha is undefined for negative values, which a plain char above 127 can
// have.
bool ExprIsNameStart(char c) { return std::isalpha((unsigned char)c) || c == '_'; }

bool ExprIsNameChar(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

bool ExprEqualNames(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

bool ExprIsKeyword(const std::string& name)
{
    return ExprEqualNames(name, "and") || ExprEqualNames(name, "or") || ExprEqualNames(name, "xor") ||
           ExprEqualNames(name, "not");
}

int ExprBuiltinCount() { return kBuiltinCount; }

// The index is not checked; it must come from ExprFindBuiltin or lie below ExprBuiltinCount.
const ExprBuiltin& ExprBuiltinAt(int index) { return kBuiltins[index]; }

int ExprFindBuiltin(const std::string& name)
{
    for (int i = 0; i < kBuiltinCount; i++)
        if (ExprEqualNames(name, kBuiltins[i].name))
            return i;
    return -1;
}

// The index stays good after the lock is released, because entries are only added or updated in
// place.
int ExprFindRegistered(const std::string& name)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (size_t i = 0; i < r.functions.size(); i++)
        if (ExprEqualNames(name, r.functions[i].name))
            return (int)i;
    return -1;
}

// Handler and context are copied under one lock, so they belong to the same registration. The
// evaluator calls the handler after the lock is released, so a handler may itself register
// functions without blocking.
bool ExprRegisteredHandler(int index, EXPRFUNCTION* handler, void** context)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    if (index < 0 || (size_t)index >= r.functions.size())
        return false;
    *handler = r.functions[index].handler;
    *context = r.functions[index].context;
    return true;
}

// Returns a copy, since a reference could be left dangling when a later registration makes the
// list grow.
std::string ExprRegisteredName(int index)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return index >= 0 && (size_t)index < r.functions.size() ? r.functions[index].name : std::string();
}

int ExprRegisteredArgumentCount(int index)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    return index >= 0 && (size_t)index < r.functions.size() ? r.functions[index].argumentCount : -1;
}

int ExprRegister(const char* name, int argumentCount, EXPRFUNCTION handler, void* context)
{
    // Null is ruled out before ValidName reads the name. Built-in names are refused in any case,
    // so "SIN" cannot be replaced.
    if (!name || !handler || argumentCount < 0 || argumentCount > EXPR_MAX_ARGUMENTS || !ValidName(name) ||
        ExprFindBuiltin(name) >= 0)
        return 0;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.lock);
    for (Registered& f : r.functions) {
        if (!ExprEqualNames(name, f.name))
            continue;
        // Code already parsed holds the old argument count, and a handler expecting another number
        // would read the wrong stack places.
        if (f.argumentCount != argumentCount)
            return 0;
        f.handler = handler;
        f.context = context;
        return 1;
    }
    if (r.functions.size() >= kMaxRegistered)
        return 0;
    try {
        r.functions.push_back({ name, argumentCount, handler, context });
    } catch (...) {
        // Running out of memory becomes an ordinary refusal instead of an exception reaching the
        // caller.
        return 0;
    }
    return 1;
}
