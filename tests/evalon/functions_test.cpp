// Registered functions (case, context, errors, refused registrations) and the enumeration of
// the built-in functions.
#include <catch2/catch.hpp>

#include "libs/evalon/evalon.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Multiplies its one argument by the double behind context, which is read at each call, so context
// must point to a live double.
int Scaled(const double* arguments, double* result, void* context)
{
    *result = arguments[0] * *(const double*)context;
    // Zero reports success; another value becomes the error code of the whole evaluation, as
    // Refusing shows.
    return 0;
}

// Writes a usable result along with its error code, so the test can tell that the code wins over
// the value.
int Refusing(const double*, double* result, void*)
{
    *result = 1;
    return 10102;
}

// Reports success with an infinite result, so the evaluator has to notice the overflow from the
// value itself.
int Endless(const double*, double* result, void*)
{
    *result = HUGE_VAL;
    return 0;
}

// Gives each argument its own decimal place, so arguments passed in the wrong order change the
// result: 1, 2, 3 gives 123.
int Between(const double* a, double* result, void*)
{
    *result = a[0] * 100 + a[1] * 10 + a[2];
    return 0;
}

} // namespace

TEST_CASE("Registered functions are called without regard to case, with their context")
{
    double two = 2, ten = 10;
    REQUIRE(ExprRegisterFunction("scaled", 1, Scaled, &two));
    REQUIRE(ExprRegisterFunction("between", 3, Between, NULL));
    // With X = 3 and a context of 2 the terms are 3 * 2, 1 * 2 and 123, together 131.
    EXPRHANDLE e = ExprParseExpression("Y = SCALED(X) + Scaled(1) + between(1, 2, X)", "Y X", NULL, NULL);
    REQUIRE(e);
    double values[2] = { 0, 3 };
    CHECK(ExprEvalExpression(e, values));
    CHECK(values[0] == 6 + 2 + 123);

    // Registering again changes the context of expressions parsed before.
    REQUIRE(ExprRegisterFunction("SCALED", 1, Scaled, &ten));
    // The same handle is evaluated without a new parse, so the new context must reach it through
    // the registration: 3 * 10 + 1 * 10 + 123 = 163.
    CHECK(ExprEvalExpression(e, values));
    CHECK(values[0] == 30 + 10 + 123);
    ExprDestroyExpression(e);

    char message[EXPR_MESSAGE_SIZE];
    CHECK_FALSE(ExprParseExpression("Y = scaled(X, X)", "Y X", NULL, message));
    CHECK(std::string(message) == "Function 'scaled' takes 1 argument, not 2, at position 5");
}

TEST_CASE("A registered function's error code is the evaluation's")
{
    REQUIRE(ExprRegisterFunction("refusing", 0, Refusing, NULL));
    REQUIRE(ExprRegisterFunction("endless", 0, Endless, NULL));
    double values[1] = { 5 };
    char message[EXPR_MESSAGE_SIZE];

    EXPRHANDLE e = ExprParseExpression("Y = 1 + refusing()", "Y", NULL, NULL);
    REQUIRE(e);
    CHECK_FALSE(ExprEvalExpression(e, values));
    CHECK(ExprGetEvalError(e, message, NULL) == 10102);
    CHECK(std::string(message) == "MATH ERROR: Error 10102 in refusing at position 9");
    // The destination is written only on success: neither the handler's 1 nor the sum 2 may
    // replace the 5.
    CHECK(values[0] == 5);
    ExprDestroyExpression(e);

    e = ExprParseExpression("Y = endless()", "Y", NULL, NULL);
    REQUIRE(e);
    CHECK_FALSE(ExprEvalExpression(e, values));
    CHECK(ExprGetEvalError(e, message, NULL) == EXPR_EVAL_FUNCTION_OVERFLOW);
    ExprDestroyExpression(e);
}

TEST_CASE("Registrations that would be ambiguous or unsafe are refused")
{
    double one = 1;
    // This name has to be registered first, so that the next line is refused for its argument
    // count and not for its name.
    REQUIRE(ExprRegisterFunction("once", 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("ONCE", 2, Scaled, &one));   // another argument count
    CHECK_FALSE(ExprRegisterFunction("sqrt", 1, Scaled, &one));   // a built-in
    // The operator words are reserved whatever their case.
    CHECK_FALSE(ExprRegisterFunction("Xor", 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("", 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction(NULL, 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("2x", 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("a b", 1, Scaled, &one));
    // The length limit is tested from both sides: one character over is refused, exactly
    // EXPR_MAX_NAME is accepted.
    CHECK_FALSE(ExprRegisterFunction(std::string(EXPR_MAX_NAME + 1, 'f').c_str(), 1, Scaled, &one));
    CHECK(ExprRegisterFunction(std::string(EXPR_MAX_NAME, 'f').c_str(), 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("many", EXPR_MAX_ARGUMENTS + 1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("negative", -1, Scaled, &one));
    CHECK_FALSE(ExprRegisterFunction("nohandler", 1, NULL, &one));
}

TEST_CASE("The built-in functions are enumerated in alphabetical order")
{
    struct Seen {
        std::string name, description;
        int count;
    };
    std::vector<Seen> seen;
    // The callback captures nothing, as a plain function pointer requires, so the vector travels
    // through the context argument.
    int count = ExprEnumFunctions(
        [](const char* name, int argumentCount, const char* description, void* context) {
            ((std::vector<Seen>*)context)->push_back({ name, description, argumentCount });
        },
        &seen);
    // Without a callback the call only counts.
    CHECK(count == ExprEnumFunctions(NULL, NULL));
    REQUIRE((int)seen.size() == count);
    CHECK(count >= 20);
    // The strict comparison also rules out a name listed twice.
    for (size_t i = 1; i < seen.size(); i++)
        CHECK(seen[i - 1].name < seen[i].name);
    bool sqrtSeen = false, maxSeen = false;
    for (const Seen& s : seen) {
        CHECK(!s.description.empty());
        CHECK(s.name.size() <= 19);
        // The enumeration covers built-ins only; the first test case registers this name.
        CHECK(s.name != "scaled");
        sqrtSeen = sqrtSeen || (s.name == "sqrt" && s.count == 1);
        maxSeen = maxSeen || (s.name == "max" && s.count == 2);
        // Every built-in parses with its own argument count.
        std::string call = "Y = " + s.name + "(";
        for (int i = 0; i < s.count; i++)
            call += i ? ", 0.5" : "0.5";
        // For max the text is "Y = max(0.5, 0.5)", for pi "Y = pi()". It is only parsed, so the
        // functions' domains don't matter.
        EXPRHANDLE e = ExprParseExpression((call + ")").c_str(), "Y", NULL, NULL);
        CHECK(e);
        ExprDestroyExpression(e);
    }
    CHECK(sqrtSeen);
    CHECK(maxSeen);
}
