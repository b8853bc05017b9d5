// The evaluator's grammar: values of expressions, parse errors with their exact messages,
// evaluation errors, the limits on length and nesting, and random input.
#include <catch2/catch.hpp>

#include "libs/evalon/evalon.h"

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// The order fixes each variable's index in the values array: R is 0, A is 1, B is 2, C is 3. R,
// being first, is the one that can be assigned.
const char* kVariables = "R A B C";

// Evaluates text over R = 0, A = 2, B = 3, C = -4; R afterwards.
double ValueOf(const std::string& text)
{
    // The message and the code start with values that a success must overwrite; otherwise the
    // checks below would pass on a parser that wrote nothing.
    char message[EXPR_MESSAGE_SIZE] = "x";
    int code = -1;
    EXPRHANDLE e = ExprParseExpression(text.c_str(), kVariables, &code, message);
    // INFO builds its text at this point, so it has to follow the parse to show the parser's
    // message.
    INFO(text << ": " << message);
    REQUIRE(e);
    CHECK(code == EXPR_OK);
    CHECK(message[0] == 0);
    // R starts at 0, which is why "R = R + 1" is expected to give 1.
    double values[4] = { 0, 2, 3, -4 };
    CHECK(ExprEvalExpression(e, values));
    CHECK(ExprGetEvalError(e, message, NULL) == 0);
    ExprDestroyExpression(e);
    return values[0];
}

struct ParseRefusal {
    int code;
    std::string message;
};

// Parses only. A text that is accepted gives code 0 and its handle is released here, so callers
// can test for acceptance as well as for a refusal.
ParseRefusal Refusal(const std::string& text, const char* variables = kVariables)
{
    char message[EXPR_MESSAGE_SIZE] = "";
    int code = 0;
    EXPRHANDLE e = ExprParseExpression(text.c_str(), variables, &code, message);
    if (e)
        ExprDestroyExpression(e);
    return { e ? 0 : code, message };
}

struct EvalFailure {
    int code;
    std::string message;
    double destination;
};

// Expects a text that parses but fails to evaluate. R starts at 7, a value the failing cases would
// not produce, so an unchanged destination can be recognised. The message is fetched before the
// handle is destroyed.
EvalFailure FailureOf(const std::string& text)
{
    EXPRHANDLE e = ExprParseExpression(text.c_str(), kVariables, NULL, NULL);
    REQUIRE(e);
    double values[4] = { 7, 2, 3, -4 };
    int ok = ExprEvalExpression(e, values);
    char message[EXPR_MESSAGE_SIZE] = "";
    int code = ExprGetEvalError(e, message, NULL);
    ExprDestroyExpression(e);
    return { ok ? 0 : code, message, values[0] };
}

} // namespace

TEST_CASE("Expressions take their values by precedence, case and sign")
{
    struct Case {
        const char* text;
        double value;
    };
    // Truth is -1 and falsehood 0, so (A > 1) * 10 is -10, and any nonzero operand counts as true,
    // even 0.5. Powers group from the right (2 ^ 9 = 512) and bind tighter than a leading minus
    // (-4). Comparison comes after addition, "not" after comparison, and "and" before "or". The
    // mod, round and int case adds 1 + 3 - 1: round takes 2.5 up and int drops the fraction.
    const Case cases[] = {
        { "R = 1 + 2 * 3", 7 },
        { "R = (1 + 2) * 3", 9 },
        { "R = 10 - 4 - 3", 3 },
        { "R = 24 / 4 / 2", 3 },
        { "R = 2 ^ 3 ^ 2", 512 },
        { "R = -2 ^ 2", -4 },
        { "R = 2 ^ -1", 0.5 },
        { "R = - - 3", 3 },
        { "R = +A", 2 },
        { "R = -A * B", -6 },
        { "R = 2 * -C", 8 },
        { "R = a * b", 6 },
        { "r = A", 2 },
        { "R = R + 1", 1 },
        { "R = 1.5e2 + .5", 150.5 },
        { "R = 2E-1 + 1.", 1.2 },
        { "R=A+B*C", -10 },
        { "R = SQRT(16) + Abs(c)", 8 },
        { "R = max(A, B) * MIN(A, C)", -12 },
        { "R = mod(7, 3) + round(2.5) + int(-1.7)", 3 },
        { "R = atan2(1, 1) * 4 - pi()", 0 },
        { "R = log(1000) + ln(exp(2))", 5 },
        { "R = A < B", -1 },
        { "R = A > B", 0 },
        { "R = A <= 2", -1 },
        { "R = A >= 3", 0 },
        { "R = A = 2", -1 },
        { "R = A <> 2", 0 },
        { "R = 1 + 2 = 3", -1 },
        { "R = A < B and B < C", 0 },
        { "R = A < B AND not (B < C)", -1 },
        { "R = 1 or 0", -1 },
        { "R = 0 Or 0", 0 },
        { "R = 1 xor 1", 0 },
        { "R = 1 XOR 0", -1 },
        { "R = not 0", -1 },
        { "R = NOT 5", 0 },
        { "R = not A = 2", 0 },
        { "R = 1 or 1 and 0", -1 },
        { "R = (1 or 1) and 0", 0 },
        { "R = 0.5 and -2", -1 },
        { "R = (A > 1) * 10", -10 },
        { "R = ((((A))))", 2 },
    };
    for (const Case& c : cases) {
        INFO(c.text);
        // The margin is needed where the expected value is 0, as for atan2(1, 1) * 4 - pi(): a
        // purely relative tolerance would then allow no rounding error.
        CHECK(ValueOf(c.text) == Approx(c.value).margin(1e-12));
    }
}

TEST_CASE("Only a leading first variable and '=' assign")
{
    double values[4] = { 9, 2, 3, -4 };
    // A is not the first variable of the list, so this '=' compares and the result goes nowhere:
    // both R and A keep their values.
    EXPRHANDLE compare = ExprParseExpression("A = 2", kVariables, NULL, NULL);
    REQUIRE(compare);
    CHECK(ExprEvalExpression(compare, values));
    CHECK(values[0] == 9);
    CHECK(values[1] == 2);
    ExprDestroyExpression(compare);

    // With no variables there is nothing to read or assign, so the values pointer may be NULL.
    EXPRHANDLE none = ExprParseExpression("1 + 2", "", NULL, NULL);
    REQUIRE(none);
    CHECK(ExprEvalExpression(none, NULL));
    ExprDestroyExpression(none);

    // Blanks of every kind separate the names.
    EXPRHANDLE spread = ExprParseExpression("Fn = x1 + _row", "  Fn\tx1\r\n_row ", NULL, NULL);
    REQUIRE(spread);
    // Values follow the order of the list, so Fn receives 4 + 5 = 9.
    double three[3] = { 0, 4, 5 };
    CHECK(ExprEvalExpression(spread, three));
    CHECK(three[0] == 9);
    ExprDestroyExpression(spread);
}

TEST_CASE("Parse errors name the token and its position")
{
    struct Case {
        const char* text;
        int code;
        const char* message;
    };
    // Positions count from 1, and something missing is reported at the last token read: in "R = (A
    // + B" that is B, at 10. A name followed by '(' is looked up as a function, any other as a
    // variable, hence the different codes for "A(1)" and "sqrt + 1".
    const Case cases[] = {
        { "", EXPR_ERR_EMPTY, "Empty expression" },
        { "   ", EXPR_ERR_EMPTY, "Empty expression" },
        { "R =", EXPR_ERR_OPERAND, "Missing operand after '=' at position 3" },
        { "R = A +", EXPR_ERR_OPERAND, "Missing operand after '+' at position 7" },
        { "R = not", EXPR_ERR_OPERAND, "Missing operand after 'not' at position 5" },
        { "R = (A + B", EXPR_ERR_PARENTHESIS, "Missing ')' after 'B' at position 10" },
        { "R = ((A)", EXPR_ERR_PARENTHESIS, "Missing ')' after ')' at position 8" },
        { "R = sqrt(A", EXPR_ERR_PARENTHESIS, "Missing ')' after 'A' at position 10" },
        { "R = A + B)", EXPR_ERR_PARENTHESIS, "Unmatched ')' at position 10" },
        { "R = foo(A)", EXPR_ERR_FUNCTION, "Unknown function 'foo' at position 5" },
        { "R = A(1)", EXPR_ERR_FUNCTION, "Unknown function 'A' at position 5" },
        { "R = D + 1", EXPR_ERR_VARIABLE, "Unknown variable 'D' at position 5" },
        { "R = sqrt + 1", EXPR_ERR_VARIABLE, "Unknown variable 'sqrt' at position 5" },
        { "R = 1e999", EXPR_ERR_NUMBER, "Number out of range '1e999' at position 5" },
        { "R = A B", EXPR_ERR_TRAILING, "Unexpected 'B' after the end of the expression at position 7" },
        { "R = 2A", EXPR_ERR_TRAILING, "Unexpected 'A' after the end of the expression at position 6" },
        { "R = A $ B", EXPR_ERR_CHARACTER, "Invalid character '$' at position 7" },
        { "R = A \x01", EXPR_ERR_CHARACTER, "Invalid character '\\x01' at position 7" },
        { "R = * A", EXPR_ERR_UNEXPECTED, "Unexpected '*' at position 5" },
        { "R = and", EXPR_ERR_UNEXPECTED, "Unexpected 'and' at position 5" },
        { "R = (A, B)", EXPR_ERR_UNEXPECTED, "Unexpected ',' at position 7" },
        { "R = max(A B)", EXPR_ERR_UNEXPECTED, "Unexpected 'B' at position 11" },
        { "R = sqrt(A, B)", EXPR_ERR_ARGUMENTS, "Function 'sqrt' takes 1 argument, not 2, at position 5" },
        { "R = max(A)", EXPR_ERR_ARGUMENTS, "Function 'max' takes 2 arguments, not 1, at position 5" },
        { "R = pi(1)", EXPR_ERR_ARGUMENTS, "Function 'pi' takes 0 arguments, not 1, at position 5" },
    };
    for (const Case& c : cases) {
        INFO(c.text);
        ParseRefusal r = Refusal(c.text);
        CHECK(r.code == c.code);
        CHECK(r.message == c.message);
    }
}

TEST_CASE("Variable lists are checked")
{
    CHECK(Refusal("A", "A and").message == "Invalid variable name 'and'");
    // Names are compared without case, so this is a duplicate.
    CHECK(Refusal("A", "A a").code == EXPR_ERR_VARIABLE_LIST);
    CHECK(Refusal("A", "1A").message == "Invalid variable name '1A'");
    CHECK(Refusal("A", "A-B").code == EXPR_ERR_VARIABLE_LIST);
    // A NULL list means no variables; the 0 is Refusal's code for a text that parsed.
    CHECK(Refusal("1", NULL).code == 0);
}

TEST_CASE("Tokens of any length, long and deep texts")
{
    SECTION("a long name is read whole and cut only in the message")
    {
        std::string name(100, 'x');
        std::string variables = "R " + name;
        char message[EXPR_MESSAGE_SIZE];
        EXPRHANDLE e = ExprParseExpression(("R = " + name + " * 2").c_str(), variables.c_str(), NULL, message);
        REQUIRE(e);
        double values[2] = { 0, 21 };
        CHECK(ExprEvalExpression(e, values));
        CHECK(values[0] == 42);
        ExprDestroyExpression(e);
        // This parse uses the default variables, so the 101-character name is unknown. The message
        // shows its first 32 characters and an ellipsis.
        CHECK(Refusal("R = " + name + "y").message ==
              "Unknown variable '" + std::string(32, 'x') + "...' at position 5");
    }
    SECTION("a long number")
    {
        // Six hundred padding zeros must not alter the value; 12.5 is exact in binary, so plain
        // equality is enough.
        CHECK(ValueOf("R = " + std::string(300, '0') + "12.5" + std::string(300, '0')) == 12.5);
        // This is 1e400, beyond the largest double of about 1.8e308.
        CHECK(Refusal("R = 1" + std::string(400, '0')).code == EXPR_ERR_NUMBER);
    }
    SECTION("nesting within the limit evaluates; deeper is refused without a crash")
    {
        CHECK(ValueOf("R = " + std::string(150, '(') + "A" + std::string(150, ')')) == 2);
        CHECK(ValueOf("R = " + std::string(150, '-') + "A") == 2);
        std::string calls;
        for (int i = 0; i < 5000; i++)
            calls += "not sqrt(";
        // Every text stays under the length limit (60001 characters at most), so it is not refused
        // as too long instead.
        const std::string deep[] = { std::string(5000, '(') + "1" + std::string(5000, ')'),
                                     std::string(60000, '-') + "1", "R = 2" + std::string(5000, '^') + "2", calls };
        for (const std::string& text : deep) {
            ParseRefusal r = Refusal(text);
            // The run of '^' has no operand after the first one, so it may be refused as
            // unexpected before any depth is reached. The extra parentheses are needed because
            // Catch cannot take apart an expression with ||.
            CHECK((r.code == EXPR_ERR_TOO_DEEP || r.code == EXPR_ERR_UNEXPECTED));
        }
        // Two hundred levels are allowed, so the 201st parenthesis is the one refused.
        CHECK(Refusal(std::string(5000, '(') + "1").message ==
              "Expression nested more than 200 levels deep at position 201");
    }
    SECTION("a long flat sum is fine; a text beyond the limit is refused")
    {
        std::string sum = "R = 1";
        for (int i = 0; i < 20000; i++)
            sum += "+1";
        // Terms of a flat sum do not add to the nesting depth: 20001 ones pass although the limit
        // is 200 levels.
        CHECK(ValueOf(sum) == 20001);
        // Blanks count towards the length, even before the first token.
        ParseRefusal r = Refusal(std::string(EXPR_MAX_LENGTH + 1, ' ') + "1");
        CHECK(r.code == EXPR_ERR_TOO_LONG);
        CHECK(r.message == "Expression longer than 65535 characters");
    }
}

TEST_CASE("Evaluation errors give codes and keep the destination")
{
    struct Case {
        const char* text;
        int code;
        const char* message;
    };
    // Operators are quoted and reported at their own position, functions unquoted at their name. A
    // zero raised to -4 counts as a division by zero, while the square root of -4 written as a
    // power is an invalid operation.
    const Case cases[] = {
        { "R = A / 0", EXPR_EVAL_DIVIDE, "MATH ERROR: Division by zero in '/' at position 7" },
        { "R = A / (B - 3)", EXPR_EVAL_DIVIDE, "MATH ERROR: Division by zero in '/' at position 7" },
        { "R = mod(A, 0)", EXPR_EVAL_DIVIDE, "MATH ERROR: Division by zero in mod at position 5" },
        { "R = 0 ^ C", EXPR_EVAL_DIVIDE, "MATH ERROR: Division by zero in '^' at position 7" },
        { "R = 1e300 * 1e300", EXPR_EVAL_OVERFLOW, "MATH ERROR: Overflow in '*' at position 11" },
        { "R = -1e308 - 1e308", EXPR_EVAL_OVERFLOW, "MATH ERROR: Overflow in '-' at position 12" },
        { "R = 10 ^ 400", EXPR_EVAL_OVERFLOW, "MATH ERROR: Overflow in '^' at position 8" },
        { "R = exp(1000)", EXPR_EVAL_FUNCTION_OVERFLOW, "MATH ERROR: Overflow in exp at position 5" },
        { "R = sqrt(C)", EXPR_EVAL_DOMAIN, "MATH ERROR: Argument outside the domain of sqrt at position 5" },
        { "R = ln(0)", EXPR_EVAL_DOMAIN, "MATH ERROR: Argument outside the domain of ln at position 5" },
        { "R = C ^ 0.5", EXPR_EVAL_INVALID, "MATH ERROR: Invalid operation '^' at position 7" },
    };
    for (const Case& c : cases) {
        INFO(c.text);
        EvalFailure f = FailureOf(c.text);
        CHECK(f.code == c.code);
        CHECK(f.message == c.message);
        CHECK(f.destination == 7);
    }

    EXPRHANDLE e = ExprParseExpression("R = B / A", kVariables, NULL, NULL);
    REQUIRE(e);
    double values[4] = { 0, 0, 3, 0 };
    CHECK_FALSE(ExprEvalExpression(e, values));
    // The same handle is used again after its failure: with A = 2 the result is 3 / 2, and the
    // success must clear the earlier error code and message.
    values[1] = 2;
    CHECK(ExprEvalExpression(e, values));
    char message[EXPR_MESSAGE_SIZE] = "x";
    CHECK(ExprGetEvalError(e, message, NULL) == 0);
    CHECK(message[0] == 0);
    CHECK(values[0] == 1.5);
    ExprDestroyExpression(e);

    // A NULL handle fails with a code of its own, and destroying it is allowed.
    CHECK_FALSE(ExprEvalExpression(NULL, values));
    CHECK(ExprGetEvalError(NULL, message, NULL) == EXPR_EVAL_HANDLE);
    ExprDestroyExpression(NULL);
}

TEST_CASE("Random bytes and token soup parse or fail, and evaluate or fail, never crash")
{
    // The fixed seed and the generator's standard sequence repeat the same texts on every run.
    // Adding or removing a random() call changes all later texts, and with them the counts checked
    // at the end.
    std::mt19937 random(20261216);
    const char* pieces[] = { "A", "b", "R", "(", ")", "+", "-", "*", "/", "^", "=", "<>", "<", ">=", " and ",
                             " OR ", " xor ", "not ", "sqrt(", "max(", "exp(", ",", "1.5", "1e308", "0", " ",
                             "R = ", ".", "e", "9e", "_", "\t", "$", "\xFF" };
    const int pieceCount = (int)(sizeof pieces / sizeof pieces[0]);
    // Operands and operators in turn, now and then a piece of the soup instead.
    const char* operands[] = { "A",   "b",     "C",        "1.5",    "0",        "1e300",
                               "-A",  "sqrt(b)", "(C)", "not A", "max(A,0)", "exp(C)" };
    // The draws below use the literal sizes, 11 operators and 12 operands, so these have to change
    // along with the arrays.
    const char* operators[] = { " + ", "-", "*", " / ", "^", " = ", "<>", " and ", " or ", " xor ", "<=" };
    int parsed = 0, evaluated = 0;
    for (int round = 0; round < 60000; round++) {
        std::string text;
        int length = (int)(random() % 40);
        for (int i = 0; i < length; i++) {
            // Rounds take turns between raw bytes (0), soup (1) and alternating operands and
            // operators (2). The mode is set anew for each piece, so a switch to soup lasts for
            // one piece only.
            int mode = round % 3;
            if (mode == 2 && random() % 10 == 0)
                mode = 1;
            // Byte 0 is left out, since c_str() would end the text there.
            if (mode == 0)
                text += (char)(1 + random() % 255);
            else if (mode == 1)
                text += pieces[random() % pieceCount];
            else
                text += i % 2 ? operators[random() % 11] : operands[random() % 12];
        }
        // An even number of alternating pieces ends with an operator, or is empty, so a last
        // operand completes it.
        if (round % 3 == 2 && length % 2 == 0)
            text += "A";
        char message[EXPR_MESSAGE_SIZE];
        // The buffer is filled without a terminator, so finding a zero afterwards proves that the
        // parser ended its message within the buffer, on success as well as on failure.
        memset(message, 'z', sizeof message);
        int code = -1;
        EXPRHANDLE e = ExprParseExpression(text.c_str(), kVariables, &code, message);
        REQUIRE(memchr(message, 0, sizeof message) != NULL);
        if (!e) {
            REQUIRE(code >= EXPR_ERR_EMPTY);
            REQUIRE(message[0] != 0);
            continue;
        }
        parsed++;
        REQUIRE(code == EXPR_OK);
        // A runs from -3 to 3 and B is huge, so that divisions by zero, domain errors and
        // overflows come up alongside ordinary results.
        double values[4] = { 0, (double)(random() % 7) - 3, 1e300, 0.5 };
        if (ExprEvalExpression(e, values))
            evaluated++;
        else
            REQUIRE(ExprGetEvalError(e, message, NULL) != 0);
        ExprDestroyExpression(e);
    }
    // These minimums keep the test from passing when nearly every text is refused and the
    // evaluator hardly runs.
    CHECK(parsed > 1000);
    CHECK(evaluated > 500);
}
