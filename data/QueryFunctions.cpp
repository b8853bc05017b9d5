// The query functions: the evaluator's own ones, and degree conversions, the C library's
// remainder, common logarithm and Bessel functions, a choice and random numbers added to it.
#include "QueryFunctions.h"

#include "libs/evalon/evalon.h"

#include <cmath>
#include <random>

// Pairs the display names and help texts of the query functions with handlers for the ones that
// have to be added to the evaluator. The table is text only; a name becomes callable here through
// its row in kAdded, which RegisterQueryFunctions passes on, so that call has to come before an
// expression uses an added function. Handlers read their arguments from an array, write the value
// through a pointer and return 0 or an error code. The two random functions share one generator.
const QueryFunction QueryFunctionTable[QUERY_FUNCTION_COUNT] = {
    { "acos()", "acos(X):  Arc cosine of X" },
    { "asin()", "asin(X):  Arc sine of X" },
    { "atan()", "atan(X):  Arc tangent of X" },
    { "atan2()", "atan2(X,Y):  Arc tangent of X divided by Y" },
    { "ceil()", "ceil(X):  Next integer greater than or equal to X" },
    { "cos()", "cos(X):  Cosine of X" },
    { "cosh()", "cosh(X):  Hyperbolic cosine of X" },
    { "d2r()", "d2r(X):  Convert X degrees to radians" },
    { "exp()", "exp(X):  Exponential of X (e to the X)" },
    { "fabs()", "fabs(X):  Absolute value of X" },
    { "floor()", "floor(X):  Next integer less than or equal to X" },
    { "fmod()", "fmod(X,Y):  Remainder of X divided by Y" },
    { "if()", "if(X, Y, Z):  If X is non-zero, returns Y.  If X is zero, returns Z" },
    { "j0()", "j0(X):  Bessel function of first kind (order 0) at X" },
    { "j1()", "j1(X):  Bessel function of first kind (order 1) at X" },
    { "jn()", "jn(X,Y):  Bessel function of first kind (order X) at Y" },
    { "ln()", "ln(X):  Natural logarithm of X" },
    { "log10()", "log10(X):  Common logarithm of X" },
    { "max()", "max(X,Y):  Larger of X and Y" },
    { "min()", "min(X,Y):  Smaller of X and Y" },
    { "pow()", "pow(X,Y):  X raised to the Y-th power" },
    { "r2d()", "r2d(X):  Convert X radians to degrees" },
    { "randn()", "randn(X,Y):  Normally distributed random number with mean X and standard deviation Y" },
    { "randu()", "randu(X):  Uniformally distributed random number in the range [0,X)" },
    { "sin()", "sin(X):  Sine of X" },
    { "sinh()", "sinh(X):  Hyperbolic sine of X" },
    { "sqrt()", "sqrt(X):  Square root of X" },
    { "tan()", "tan(X):  Tangent of X" },
    { "tanh()", "tanh(X):  Hyperbolic tangent of X" },
    { "y0()", "y0(X):  Bessel function of second kind (order 0) at X" },
    { "y1()", "y1(X):  Bessel function of second kind (order 1) at X" },
    { "yn()", "yn(X,Y):  Bessel function of second kind (order X) at Y" },
};

namespace {

const double DEGREES_PER_RADIAN = 57.29577951308232;

// Turns an infinity or NaN into a domain error and leaves the output unwritten, so a handler need
// not test its own value for overflow.
int Result(double value, double* out)
{
    if (!std::isfinite(value))
        return EXPR_EVAL_DOMAIN;
    *out = value;
    return 0;
}

// An order must be a whole number that an int holds.
bool IsOrder(double x) { return x == std::floor(x) && std::fabs(x) <= 1e6; }

// Created and seeded at the first random call, then kept, so later calls continue one sequence
// instead of starting again.
std::mt19937& Random()
{
    static std::mt19937 engine(std::random_device{}());
    return engine;
}

int D2r(const double* a, double* r, void*) { return Result(a[0] / DEGREES_PER_RADIAN, r); }
int R2d(const double* a, double* r, void*) { return Result(a[0] * DEGREES_PER_RADIAN, r); }
int Fabs(const double* a, double* r, void*) { return Result(std::fabs(a[0]), r); }
// The remainder takes the sign of X: fmod(-7,3) gives -1. A zero divisor is reported as a division
// error, not a domain error.
int Fmod(const double* a, double* r, void*) { return a[1] == 0 ? EXPR_EVAL_DIVIDE : Result(std::fmod(a[0], a[1]), r); }
// Y and Z both arrive as computed values; the condition only picks one.
int If(const double* a, double* r, void*) { return Result(a[0] != 0 ? a[1] : a[2], r); }
int J0(const double* a, double* r, void*) { return Result(j0(a[0]), r); }
int J1(const double* a, double* r, void*) { return Result(j1(a[0]), r); }
// The order is tested before the cast to int, so 2.5 or NaN gives a domain error instead of a
// truncated order.
int Jn(const double* a, double* r, void*) { return IsOrder(a[0]) ? Result(jn((int)a[0], a[1]), r) : EXPR_EVAL_DOMAIN; }
int Log10(const double* a, double* r, void*) { return a[0] <= 0 ? EXPR_EVAL_DOMAIN : Result(std::log10(a[0]), r); }
int Y0(const double* a, double* r, void*) { return a[0] <= 0 ? EXPR_EVAL_DOMAIN : Result(y0(a[0]), r); }
int Y1(const double* a, double* r, void*) { return a[0] <= 0 ? EXPR_EVAL_DOMAIN : Result(y1(a[0]), r); }
int Yn(const double* a, double* r, void*)
{
    return IsOrder(a[0]) && a[1] > 0 ? Result(yn((int)a[0], a[1]), r) : EXPR_EVAL_DOMAIN;
}
int Randu(const double* a, double* r, void*)
{
    if (!std::isfinite(a[0]))
        return EXPR_EVAL_DOMAIN;
    double u = std::generate_canonical<double, 53>(Random());
    // Rounding in some libraries can make the canonical number exactly 1.0; that case becomes 0 so
    // that X itself is not returned.
    return Result(u < 1.0 ? u * a[0] : 0.0, r);
}
int Randn(const double* a, double* r, void*)
{
    // Written as a negated comparison so that a NaN deviation is refused along with a negative
    // one.
    if (!std::isfinite(a[0]) || !(a[1] >= 0) || !std::isfinite(a[1]))
        return EXPR_EVAL_DOMAIN;
    // The library distribution requires a deviation above zero, so zero is answered with the mean
    // itself.
    if (a[1] == 0)
        return Result(a[0], r);
    std::normal_distribution<double> normal(a[0], a[1]);
    return Result(normal(Random()), r);
}

struct Added {
    const char* name;
    int arguments;
    EXPRFUNCTION handler;
};

// The argument count must cover every index its handler reads, as If reads a[0] to a[2].
const Added kAdded[] = {
    { "d2r", 1, D2r },     { "fabs", 1, Fabs },   { "fmod", 2, Fmod }, { "if", 3, If },
    { "j0", 1, J0 },       { "j1", 1, J1 },       { "jn", 2, Jn },     { "log10", 1, Log10 },
    { "r2d", 1, R2d },     { "randn", 2, Randn }, { "randu", 1, Randu }, { "y0", 1, Y0 },
    { "y1", 1, Y1 },       { "yn", 2, Yn },
};

} // namespace

void RegisterQueryFunctions()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const Added& f : kAdded)
        ExprRegisterFunction(f.name, f.arguments, f.handler, nullptr);
}
