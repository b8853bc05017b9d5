// Query text substitution: literals and the quote rule, replacement outside literals, text
// comparisons decided case-blind with wildcards, and messages turned back into the user's terms.
#include <catch2/catch.hpp>

#include "data/QuerySubstitution.h"

#include "QueryTestSupport.h"

#include <string>

namespace {

struct Resolved {
    BOOL ok;
    std::string text;
    int messages;
};

Resolved Resolve(const char* expression, const char* variable, const char* cell)
{
    CPromptScript script;
    std::vector<std::string> shown;
    ExpectMessage(script, &shown);
    ExpectMessage(script, &shown);
    CString text = expression;
    BOOL ok = ResolveTextComparisons(text, variable, cell);
    for (const std::string& message : shown)
        CHECK(message == "The left and right operand are not compatible");
    CHECK(script.GetErrors().empty());
    return { ok, (const char*)text, (int)shown.size() };
}

} // namespace

TEST_CASE("Text comparisons of a variable with a literal become -1 or 0", "[query][substitution]")
{
    struct Case {
        const char* expression;
        const char* cell;
        const char* result;
    };
    const Case cases[] = {
        { "Fn = V = \"co\"", "CO", "Fn = -1" },
        { "Fn = V <> \"co\"", "CO", "Fn = 0" },
        { "Fn = V < \"M\"", "Boston", "Fn = -1" },
        { "Fn = V < \"M\"", "Miami", "Fn = 0" },
        { "Fn = V >= \"miami\"", "Miami", "Fn = -1" },
        { "Fn = V <= \"A\"", "B", "Fn = 0" },
        { "Fn = V > \"A\"", "B", "Fn = -1" },
        { "Fn = V = \"Bo*\"", "Boston", "Fn = -1" },
        { "Fn = V = \"Bo*\"", "Bolivar", "Fn = -1" },
        { "Fn = V = \"Bo*\"", "Miami", "Fn = 0" },
        { "Fn = V = \"B?ston\"", "Boston", "Fn = -1" },
        { "Fn = V = \"B?ston\"", "Bostons", "Fn = 0" },
        { "Fn = V = \"*\"", "anything", "Fn = -1" },
        { "Fn = V = \"Bo*x\"", "Boston", "Fn = -1" },
        { "Fn = V = \"Bo*x\"", "B", "Fn = 0" },
        // Wildcards mean nothing with other operators.
        { "Fn = V <> \"Bo*\"", "Boston", "Fn = -1" },
        // The literal on the left: the same for = and <>, the literal the left operand for < and >.
        { "Fn = \"CO\" = V", "co", "Fn = -1" },
        { "Fn = \"CO\" <> V", "co", "Fn = 0" },
        { "Fn = \"CO\" < V", "DE", "Fn = -1" },
        { "Fn = \"CO\" > V", "DE", "Fn = 0" },
        { "Fn = \"CO\" <= V", "co", "Fn = -1" },
        { "Fn = \"B*\" = V", "Boston", "Fn = -1" },
        // Parentheses around either side go with it.
        { "Fn = ((V)) = (\"CO\")", "co", "Fn = -1" },
        { "Fn = (\"CO\") = (V) AND 1", "xx", "Fn = 0 AND 1" },
        // Every occurrence, and only the variable itself, not a longer name.
        { "Fn = V = \"a\" OR V = \"b\"", "b", "Fn = 0 OR -1" },
        { "Fn = V1 = \"a\" AND V = \"b\"", "b", "Fn = V1 = \"a\" AND -1" },
        // Bytes above 127 compare unsigned; only A-Z fold.
        { "Fn = V > \"z\"", "\xe9", "Fn = -1" },
        { "Fn = V = \"\xc9\"", "\xe9", "Fn = 0" },
    };
    for (const Case& c : cases) {
        INFO(c.expression << " with " << c.cell);
        Resolved r = Resolve(c.expression, "V", c.cell);
        CHECK(r.ok);
        CHECK(r.text == c.result);
        CHECK(r.messages == 0);
    }
}

TEST_CASE("A text variable outside a comparison with a literal stops the query", "[query][substitution]")
{
    struct Case {
        const char* expression;
        int messages;
    };
    const Case cases[] = {
        { "Fn = 2 * V + 1", 0 },   // after "+" and before "*": no comparison at all
        { "Fn = 2 * V", 0 },
        { "Fn = V + 1 > 0", 1 },   // the prefix's "=" has no literal before it
        { "Fn = V = 5", 2 },       // no literal after, none before
    };
    for (const Case& c : cases) {
        INFO(c.expression);
        Resolved r = Resolve(c.expression, "V", "text");
        CHECK_FALSE(r.ok);
        CHECK(r.messages == c.messages);
    }
}

TEST_CASE("Literals follow the double quote rule", "[query][substitution]")
{
    const CString text = "a \"b\\\"c\" d \"e\"";   // a "b\"c" d "e"
    CHECK_FALSE(IsInsideQuotes(text, 1));
    CHECK(IsInsideQuotes(text, 4));
    CHECK(IsInsideQuotes(text, 6));   // past the escaped quote, still inside
    CHECK_FALSE(IsInsideQuotes(text, 10));

    CString literal;
    int end = -1;
    CHECK(FindQuotedLiteral(text, 0, &literal, &end, FALSE) == 2);
    CHECK(literal == "\"b\\\"c\"");
    CHECK(end == 7);
    CHECK(FindQuotedLiteral(text, 8, &literal, &end, TRUE) == 11);
    CHECK(literal == "e");
    CHECK(FindQuotedLiteral(text, 12, &literal, &end, FALSE) == -1);
    CHECK(FindQuotedLiteral("x (((\"a\")) y", 0, &literal, &end, TRUE) == 3);
    CHECK(end == 9);
    CHECK(FindQuotedLiteralBackward("((\"ab\")) = V", 9, &literal) == 0);
    CHECK(literal == "ab");
    CHECK(FindQuotedLiteralBackward("x = V", 3, &literal) == -1);
    // A quote at the very start counts.
    CHECK(FindQuotedLiteralBackward("\"q\" = V", 4, &literal) == 0);
}

TEST_CASE("Replacement skips literals and, when asked, parts of words", "[query][substitution]")
{
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        BOOL whole;
        const char* result;
    };
    const Case cases[] = {
        { "[A] + \"[A]\" + [A]x + [A]", "[A]", "Z", TRUE, "Z + \"[A]\" + [A]x + Z" },
        { "[A] + [A]x", "[A]", "Z", FALSE, "Z + Zx" },
        { "abc_d abc", "abc", "Q", TRUE, "abc_d Q" },
        // A replacement that holds the text looked for is not replaced again.
        { "X X", "X", "[X X]", TRUE, "[X X] [X X]" },
        { "Fn = Fn = 1", "Fn = ", "", FALSE, "1" },
    };
    for (const Case& c : cases) {
        CString text = c.text;
        CHECK(ReplaceOutsideQuotes(text, c.find, c.replacement, c.whole));
        CHECK(std::string(text) == c.result);
    }
}

TEST_CASE("Wildcards and the comparison rule", "[query][substitution]")
{
    CHECK(MatchWildcard("Boston", "Bo*", TRUE, 2));
    CHECK(MatchWildcard("B?ston", "boston", FALSE, -1));
    CHECK_FALSE(MatchWildcard("Bo", "Bos*", TRUE, 3));
    CHECK(MatchWildcard("", "*", TRUE, 0));
    CHECK(CompareNoCaseBytes("abc", "ABC") == 0);
    CHECK(CompareNoCaseBytes("a", "b") < 0);
    CHECK(CompareNoCaseBytes("[", "a") < 0);   // "[" sorts below the folded letters
    CHECK(CompareNoCaseBytes("\x80", "z") > 0);
    CString expression = "abc";
    CHECK_FALSE(SubstituteComparison(expression, "a", 6, "b", 0, 2, TRUE));
    CHECK(expression == "abc");
}

TEST_CASE("Evaluator messages read in the user's terms", "[query][substitution]")
{
    QuerySubstitutionList list = { { "[POP]", "ZCWks_Col1" }, { "[POP 1990]", "ZCWks_Col2" } };
    CString placeholder = LiteralPlaceholder("\"x\"");
    list.push_back({ "\"x\"", placeholder });
    CHECK(placeholder[0] == '-');
    CHECK(atof(placeholder) < 0);
    CHECK(LiteralPlaceholder("\"y\"") != placeholder);
    CString message = "Unexpected 'ZCWks_Col1' in Fn = ZCWks_Col2 > " + placeholder + " ZCWks_Col10";
    CHECK(std::string(TranslateQueryMessage(message, list)) ==
          "Unexpected '[POP]' in [POP 1990] > \"x\" ZCWks_Col10");
}
