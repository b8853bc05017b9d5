// Query text substitution.
#include "QuerySubstitution.h"

#include "core/services/error.h"

#include <cstring>

namespace {

// Rewrites query text by position: replaces names outside quoted literals, and turns comparisons
// of text into numbers. ResolveTextComparisons finds a variable, looks for an operator after it
// and then before it, fetches the quoted literal on that side, and has SubstituteComparison put
// the outcome in place of the whole comparison. The scans share one rule for quotes, under which a
// quote after a backslash does not open or close a literal. Spans are inclusive at both ends, and
// positions found before an edit do not hold after it.
const UINT IDS_OPERANDS_NOT_COMPATIBLE = 5114;

// Plain ASCII ranges, so the result does not depend on the locale, and an accented letter counts
// as a word boundary.
BOOL IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A quote that opens or closes a literal.
BOOL IsCountingQuote(const char* text, int i)
{
    return text[i] == '"' && (i == 0 || text[i - 1] != '\\');
}

int NextCountingQuote(const char* text, int length, int from)
{
    for (int i = from < 0 ? 0 : from; i < length; i++)
        if (IsCountingQuote(text, i))
            return i;
    return -1;
}

int PreviousCountingQuote(const char* text, int from)
{
    for (int i = from; i >= 0; i--)
        if (IsCountingQuote(text, i))
            return i;
    return -1;
}

// start..end widened while "(" stands before and ")" after.
void WidenOverParentheses(const char* text, int length, int* start, int* end)
{
    // The bounds are tested before the characters are read. Only touching pairs count: in "((T))"
    // the span 2..2 grows to 0..4, while a space next to T stops it.
    while (*start > 0 && *end + 1 < length && text[*start - 1] == '(' && text[*end + 1] == ')') {
        (*start)--;
        (*end)++;
    }
}

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

BOOL HoldsWildcard(const char* pattern)
{
    return strchr(pattern, '*') != NULL || strchr(pattern, '?') != NULL;
}

// The operator after the span: its code and last character; FALSE when none stands there.
BOOL OperatorAfter(const char* text, int length, int from, int* code, int* last)
{
    int i = from;
    while (i < length && (text[i] == ' ' || text[i] == ')'))
        i++;
    // An operator in the last place has no operand after it; refusing it also keeps the reads of
    // text[i + 1] below inside the text.
    if (i >= length - 1)
        return FALSE;
    *last = i;
    switch (text[i]) {
    case '<':
        if (text[i + 1] == '=') {
            *code = QUERY_LE;
            *last = i + 1;
        } else if (text[i + 1] == '>') {
            *code = QUERY_NE;
            *last = i + 1;
        } else {
            *code = QUERY_LT;
        }
        return TRUE;
    case '=':
        *code = QUERY_EQ;
        return TRUE;
    case '>':
        if (text[i + 1] == '=') {
            *code = QUERY_GE;
            *last = i + 1;
        } else {
            *code = QUERY_GT;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// The operator before the span: its code and first character.
BOOL OperatorBefore(const char* text, int from, int* code, int* first)
{
    int i = from;
    // Stops at index 1 so that text[i - 1] can be read below. A negative start fails the next
    // test.
    while (i > 1 && (text[i] == ' ' || text[i] == '('))
        i--;
    if (i < 1)
        return FALSE;
    *first = i;
    switch (text[i]) {
    case '<':
        *code = QUERY_LT;
        return TRUE;
    case '=':
        // Walking backward meets the last character of an operator first, so "<=" and ">=" are
        // recognised at their "=" and "<>" at its ">".
        if (text[i - 1] == '<') {
            *code = QUERY_LE;
            *first = i - 1;
        } else if (text[i - 1] == '>') {
            *code = QUERY_GE;
            *first = i - 1;
        } else {
            *code = QUERY_EQ;
        }
        return TRUE;
    case '>':
        if (text[i - 1] == '<') {
            *code = QUERY_NE;
            *first = i - 1;
        } else {
            *code = QUERY_GT;
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL IsInsideQuotes(const CString& text, int position)
{
    const char* s = text;
    int quotes = 0;
    for (int i = 0; i < position && i < text.GetLength(); i++)
        if (IsCountingQuote(s, i))
            quotes++;
    // An odd number of quotes before the position means a literal is still open. The opening quote
    // itself therefore counts as outside, the closing one as inside.
    return quotes % 2 == 1;
}

BOOL IsWholeWordAt(const CString& text, int position, int length)
{
    const char* s = text;
    if (position > 0 && IsWordChar(s[position - 1]))
        return FALSE;
    return position + length >= text.GetLength() || !IsWordChar(s[position + length]);
}

BOOL ReplaceOutsideQuotes(CString& text, const char* find, const char* replacement, BOOL wholeWord)
{
    const int length = (int)strlen(find);
    if (length == 0)
        return TRUE;
    const int inserted = (int)strlen(replacement);
    for (int from = 0;;) {
        int at = text.Find(find, from);
        if (at < 0)
            break;
        if (IsInsideQuotes(text, at) || (wholeWord && !IsWholeWordAt(text, at, length))) {
            // A refused match moves the search by one character only, so an overlapping match is
            // still found.
            from = at + 1;
            continue;
        }
        text.Delete(at, length);
        text.Insert(at, replacement);
        // On after the inserted text, which may itself hold what is looked for.
        from = at + inserted;
    }
    return TRUE;
}

int FindQuotedLiteral(const CString& text, int start, CString* literal, int* end, BOOL strip)
{
    const char* s = text;
    const int length = text.GetLength();
    int open = NextCountingQuote(s, length, start);
    int close = open < 0 ? -1 : NextCountingQuote(s, length, open + 1);
    if (close < 0)
        return -1;
    // Unstripped, the literal keeps its quotes and the span ends at the closing one. Stripped, the
    // quotes go and the span takes in the parentheses directly around them.
    if (!strip) {
        *literal = text.Mid(open, close - open + 1);
        *end = close;
        return open;
    }
    *literal = text.Mid(open + 1, close - open - 1);
    int first = open, last = close;
    WidenOverParentheses(s, length, &first, &last);
    *end = last;
    return first;
}

int FindQuotedLiteralBackward(const CString& text, int position, CString* literal)
{
    const char* s = text;
    const int length = text.GetLength();
    if (position >= length)
        position = length - 1;
    // A closing quote at index 0 leaves no room for an opening one.
    int close = position < 0 ? -1 : PreviousCountingQuote(s, position);
    int open = close <= 0 ? -1 : PreviousCountingQuote(s, close - 1);
    if (open < 0)
        return -1;
    *literal = text.Mid(open + 1, close - open - 1);
    int first = open, last = close;
    WidenOverParentheses(s, length, &first, &last);
    return first;
}

// With the cell text "Sandstone", (T = "sand*") becomes (-1) for the variable T. The variable may
// occur several times; each occurrence outside literals is resolved in turn. FALSE means that one
// had no usable comparison on either side.
BOOL ResolveTextComparisons(CString& expression, const char* variable, const char* cellText)
{
    const int length = (int)strlen(variable);
    if (length == 0)
        return TRUE;
    for (int from = 0;;) {
        int at = expression.Find(variable, from);
        if (at < 0)
            return TRUE;
        // Only the variable itself: not a longer name that starts with it, nor text in a literal.
        if (IsInsideQuotes(expression, at) || !IsWholeWordAt(expression, at, length)) {
            from = at + 1;
            continue;
        }
        // Fetched again for each occurrence, because a substitution changes the string and may
        // move its buffer.
        const char* s = expression;
        const int total = expression.GetLength();
        int start = at, end = at + length - 1;
        WidenOverParentheses(s, total, &start, &end);

        BOOL resolved = FALSE;
        int code, last;
        if (OperatorAfter(s, total, end + 1, &code, &last)) {
            CString literal;
            int literalEnd;
            if (FindQuotedLiteral(expression, last + 1, &literal, &literalEnd, TRUE) < 0) {
                REPORT_ERROR(IDS_OPERANDS_NOT_COMPATIBLE);
            } else {
                SubstituteComparison(expression, cellText, code, literal, start, literalEnd, TRUE);
                resolved = TRUE;
            }
        }
        if (!resolved) {
            s = expression;
            int first;
            if (!OperatorBefore(s, start - 1, &code, &first))
                return FALSE;
            CString literal;
            int literalStart = FindQuotedLiteralBackward(expression, first - 1, &literal);
            if (literalStart < 0) {
                REPORT_ERROR(IDS_OPERANDS_NOT_COMPATIBLE);
                return FALSE;
            }
            // The literal stays on the left, so "B" < T keeps its direction, and FALSE marks that
            // left side as the pattern.
            SubstituteComparison(expression, literal, code, cellText, literalStart, end, FALSE);
            start = literalStart;
        }
        // The result is "-1" or "0", so one character past its start never skips text behind it.
        from = start + 1;
    }
}

BOOL SubstituteComparison(CString& expression, const char* left, int code, const char* right, int start, int end,
                          BOOL patternOnRight)
{
    if (code < QUERY_EQ || code > QUERY_GE)
        return FALSE;
    BOOL holds;
    const char* pattern = patternOnRight ? right : left;
    // Wildcards work with "=" only; the other operators compare * and ? as ordinary characters.
    if (code == QUERY_EQ && HoldsWildcard(pattern)) {
        const char* star = strchr(pattern, '*');
        holds = MatchWildcard(left, right, patternOnRight, star ? (int)(star - pattern) : -1);
    } else {
        int order = CompareNoCaseBytes(left, right);
        switch (code) {
        case QUERY_EQ:
            holds = order == 0;
            break;
        case QUERY_NE:
            holds = order != 0;
            break;
        case QUERY_LT:
            holds = order < 0;
            break;
        case QUERY_GT:
            holds = order > 0;
            break;
        case QUERY_LE:
            holds = order <= 0;
            break;
        // QUERY_GE, the one code without a case of its own.
        default:
            holds = order >= 0;
            break;
        }
    }
    // The positions refer to the text before the edit, so the old span is deleted before the
    // result goes in at its start.
    expression.Delete(start, end - start + 1);
    expression.Insert(start, holds ? "-1" : "0");
    return TRUE;
}

BOOL MatchWildcard(const char* left, const char* right, BOOL patternOnRight, int star)
{
    const char* pattern = patternOnRight ? right : left;
    const char* cell = patternOnRight ? left : right;
    const int cellLength = (int)strlen(cell);
    int compared;
    if (star < 0) {
        // Without a star the lengths must agree, since each ? stands for exactly one character.
        compared = (int)strlen(pattern);
        if (cellLength != compared)
            return FALSE;
    } else {
        // With a star only the characters before it are compared: "sa?d*" tests four characters of
        // "Sandstone" and matches.
        compared = star;
        if (cellLength < compared)
            return FALSE;
    }
    for (int i = 0; i < compared; i++)
        if (pattern[i] != '?' && Upper(pattern[i]) != Upper(cell[i]))
            return FALSE;
    return TRUE;
}

int CompareNoCaseBytes(const char* a, const char* b)
{
    // The order is that of text, not numbers: "10" comes before "9". Letters are folded to lower
    // case, which puts "_" before them, and unsigned bytes put accented characters after ASCII. A
    // shorter text comes before a longer one that starts with it.
    for (;; a++, b++) {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        if (x >= 'A' && x <= 'Z')
            x = (unsigned char)(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = (unsigned char)(y - 'A' + 'a');
        if (x != y || x == 0)
            return (int)x - (int)y;
    }
}

// Equal literals give equal numbers, so they still compare as equal once replaced. Case matters
// here, and two different literals can share a number.
CString LiteralPlaceholder(const CString& literal)
{
    // A hash of the characters kept well inside the range of exact doubles.
    unsigned long long hash = 1469598103934665603ULL;
    for (int i = 0; i < literal.GetLength(); i++) {
        // The unsigned cast keeps a byte above 127 from setting the high bits through its sign.
        hash ^= (unsigned char)literal[i];
        hash *= 1099511628211ULL;
    }
    CString text;
    // The value lies between -1000000 and -900999999, nine digits at most, so fourteen significant
    // digits print it whole and without an exponent.
    text.Format("%.14lG", -(1000000.0 + (double)(hash % 900000000ULL)));
    return text;
}

CString TranslateQueryMessage(const CString& message, const QuerySubstitutionList& substitutions)
{
    CString text = message;
    ReplaceOutsideQuotes(text, "Fn = ", "", FALSE);
    // Whole words only, so a short replacement is not found inside a longer one. Pairs are applied
    // in list order, each to the result of the one before.
    for (const QuerySubstitution& s : substitutions)
        ReplaceOutsideQuotes(text, s.replacement, s.user, TRUE);
    return text;
}
