// The text machinery of the expression query: the double-quote rule of string literals,
// replacement outside literals, literals found forwards and backwards, text comparisons of a
// variable with a literal decided case-blind with simple wildcards (and replaced by -1 or 0),
// and evaluator messages turned back into the user's column references and literals.
#pragma once

#include <afx.h>

#include <vector>

// One replacement made in the user's text: what the user wrote and what stands in its place.
struct QuerySubstitution {
    CString user;
    CString replacement;
};
typedef std::vector<QuerySubstitution> QuerySubstitutionList;

// Comparison codes.
enum { QUERY_EQ = 0, QUERY_NE = 1, QUERY_LT = 2, QUERY_GT = 3, QUERY_LE = 4, QUERY_GE = 5 };

// A double quote opens or closes a literal unless a backslash stands before it; inside means
// an odd number of such quotes stand before the position.
BOOL IsInsideQuotes(const CString& text, int position);
// No letter, digit or "_" right before or after the occurrence.
BOOL IsWholeWordAt(const CString& text, int position, int length);
// Every occurrence outside literals (and, when asked, as a whole word) replaced; the search
// goes on after each replacement. TRUE.
BOOL ReplaceOutsideQuotes(CString& text, const char* find, const char* replacement, BOOL wholeWord);
// The next literal at or after start: its opening quote (literal with its quotes), or with strip
// the literal without quotes and the start widened over parentheses that enclose it exactly.
// end: the closing quote or the last ")" taken. -1 when there is none.
int FindQuotedLiteral(const CString& text, int start, CString* literal, int* end, BOOL strip);
// The literal that closes at or before the position, without quotes; its start widened over
// enclosing parentheses, or -1.
int FindQuotedLiteralBackward(const CString& text, int position, CString* literal);
// Every comparison of the variable with a literal decided for the cell text and replaced by
// "-1" or "0". FALSE when an occurrence stands in no such comparison (5114 is reported when an
// operator has no literal on its other side).
BOOL ResolveTextComparisons(CString& expression, const char* variable, const char* cellText);
// The span start..end (inclusive) replaced by the comparison's result; FALSE for an unknown code.
BOOL SubstituteComparison(CString& expression, const char* left, int code, const char* right, int start, int end,
                          BOOL patternOnRight);
// "?" matches any character, and nothing from the first "*" on is compared; the other
// characters compared in upper case. star: the first "*" of the pattern, or -1.
BOOL MatchWildcard(const char* left, const char* right, BOOL patternOnRight, int star);
// As _stricmp: A-Z folded to lower case, bytes compared unsigned.
int CompareNoCaseBytes(const char* a, const char* b);
// The stand-in number of a literal (with its quotes) for the syntax check: finite, negative,
// written "%.14lG".
CString LiteralPlaceholder(const CString& literal);
// "Fn = " removed outside literals, then each replacement turned back into the user's text.
CString TranslateQueryMessage(const CString& message, const QuerySubstitutionList& substitutions);
