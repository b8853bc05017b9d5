// The transform engine: rewriting an equation for the evaluator, the range functions, and
// evaluating rows into the destination column.
#include "WksTransformEngine.h"
#include "WksErrors.h"
#include "WksTransform.h"
#include "WksUnits.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Compiles an equation such as "C = A + B" and applies it to rows of a sheet. EquationCompiler
// rewrites the text, turns row() and column ranges into forms the expression library accepts, and
// gathers the columns used, destination first; CompileTransform parses the result.
// TransformEvaluator loads those columns into an array in the same order, evaluates, and writes
// the result, an error mark or nothing to the destination. The range functions read cells
// themselves and find the sheet through their registered context, which is set for the evaluator's
// lifetime, so the evaluator must go before the equation is destroyed.
const WksFunctionTable* Engine() { return WksLibrary().engine; }

// Longer runs of blanks before a token shrink to this many in the rewritten text.
const int kMaxCopiedBlanks = 11;
// The line end is included: TransformLogLine cuts to 117 characters and adds two.
const size_t kMaxLogLine = 119;

// ---- Scanning the equation ------------------------------------------------------------------

struct EquationToken {
    enum Kind { End, Name, Number, Open, Close, Range, Other } kind = End;
    std::string text;
    // Blanks in front of the token, kept so that Copy can restore the spacing.
    int blanks = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Splits the equation into tokens on demand. It keeps a pointer into the caller's text, which must
// outlive the scanner. At the end of the text Next returns End again and again.
class EquationScanner {
public:
    explicit EquationScanner(const char* text) : m_at(text) {}

    EquationToken Next() { return Scan(m_at, &m_at); }
    // Runs the same scan but leaves m_at alone, which lets Rewrite see a "(" after a name without
    // consuming it.
    EquationToken Peek() const
    {
        const char* end;
        return Scan(m_at, &end);
    }

private:
    // Blanks before the token are counted; the end is the end of the text.
    static EquationToken Scan(const char* p, const char** end)
    {
        EquationToken t;
        while (IsBlank(*p)) {
            p++;
            t.blanks++;
        }
        const char* start = p;
        if (!*p) {
            *end = p;
            return t;
        }
        if (IsLetter(*p)) {
            while (IsLetter(*p) || IsDigit(*p) || *p == '_')
                p++;
            // A "." starts a number when a digit follows, so ".5" is a number while ".." is left
            // for the range token.
            t.kind = EquationToken::Name;
        } else if (IsDigit(*p) || (*p == '.' && IsDigit(p[1]))) {
            while (IsDigit(*p))
                p++;
            if (*p == '.')
                for (p++; IsDigit(*p);)
                    p++;
            // An exponent is taken when it has digits. "2e5" is one number; "2e+" gives the number
            // "2", the name "e" and the character "+".
            if (*p == 'e' || *p == 'E') {
                const char* q = p + 1;
                if (*q == '+' || *q == '-')
                    q++;
                if (IsDigit(*q)) {
                    while (IsDigit(*q))
                        q++;
                    p = q;
                }
            }
            t.kind = EquationToken::Number;
        } else if (p[0] == '.' && p[1] == '.') {
            p += 2;
            t.kind = EquationToken::Range;
        } else {
            // Other characters come one at a time. "<=" becomes two tokens, and since the second
            // has no blanks before it, copying joins them again.
            t.kind = *p == '(' ? EquationToken::Open : *p == ')' ? EquationToken::Close : EquationToken::Other;
            p++;
        }
        t.text.assign(start, p - start);
        *end = p;
        return t;
    }

    const char* m_at;
};

// Ignores case, so "SUM" and "sum" are the same word.
bool SameWord(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// These words look like column names, so Rewrite has to recognize them before it tries to read a
// column.
bool IsOperatorWord(const std::string& name)
{
    return SameWord(name, "and") || SameWord(name, "xor") || SameWord(name, "not") || SameWord(name, "or");
}

// A name of 1 to 6 letters that is a column of the sheet.
bool ColumnOfName(const EquationToken& t, int* column)
{
    if (t.kind != EquationToken::Name || t.text.size() > 6)
        return false;
    // Digits and underscores are valid in a name token but not in a column, so "A1" fails here.
    for (char c : t.text)
        if (!IsLetter(c))
            return false;
    return LettersToColumn(t.text.c_str(), column) != FALSE;
}

// ---- Range functions --------------------------------------------------------------------------

enum RangeKind { RANGE_SUM = 0, RANGE_AVERAGE = 1, RANGE_DEVIATION = 2, RANGE_MINIMUM = 3, RANGE_MAXIMUM = 4 };

struct RangeFunction {
    const char* name;
    EXPRFUNCTION handler;
};

// The common body of the range functions. The arguments are the row from 1 and the first and last
// column from 0, as RewriteRange writes them. Returns 0 with *result set, or an error code with
// *result untouched.
int EvaluateRange(int kind, const double* arguments, double* result, void* context)
{
    HWND sheet = (HWND)context;
    const WksFunctionTable* e = Engine();
    // The functions are registered with a NULL context outside a run, which ends here.
    if (!sheet || !e || !e->storeOfWindow(sheet))
        return WKS_RANGE_NO_SHEET;
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(arguments[i]))
            return WKS_RANGE_NO_NUMBERS;
    // The values stay doubles until the limits are checked, since converting an out-of-range
    // double to int is undefined. The row changes from counting from 1 to counting from 0.
    double row = std::trunc(arguments[0]) - 1, first = std::trunc(arguments[1]), last = std::trunc(arguments[2]);
    if (first > last)
        return WKS_RANGE_NO_NUMBERS;
    if (row < 0 || row > WksLibrary().lastRow || first < 0 || last > WksLibrary().lastColumn)
        return WKS_RANGE_NO_NUMBERS;
    int r = (int)row, c1 = (int)first, c2 = (int)last;
    int n = 0;
    double sum = 0, minimum = DBL_MAX, maximum = -DBL_MAX, v;
    for (int c = c1; c <= c2; c++) {
        // Blank and text cells are left out and do not count in n, so an average divides by the
        // numbers found.
        if (e->cellContent(sheet, r, c, &v, sizeof v) != WKS_NUMBER)
            continue;
        n++;
        sum += v;
        minimum = v < minimum ? v : minimum;
        maximum = v > maximum ? v : maximum;
    }
    // This also protects the divisions by n below.
    if (n == 0)
        return WKS_RANGE_NO_NUMBERS;
    switch (kind) {
    case RANGE_SUM: *result = sum; return 0;
    case RANGE_AVERAGE: *result = sum / n; return 0;
    case RANGE_MINIMUM: *result = minimum; return 0;
    case RANGE_MAXIMUM: *result = maximum; return 0;
    // The deviation divides by n, not n - 1. A second pass sums the differences from the mean;
    // deviations would be 0 in exact arithmetic and corrects for rounding. For 2 and 4 the mean is
    // 3, squares is 2 and the result is sqrt(2 / 2) = 1.
    case RANGE_DEVIATION: {
        double mean = sum / n, squares = 0, deviations = 0;
        for (int c = c1; c <= c2; c++) {
            if (e->cellContent(sheet, r, c, &v, sizeof v) != WKS_NUMBER)
                continue;
            squares += (v - mean) * (v - mean);
            deviations += v - mean;
        }
        *result = std::sqrt((squares - deviations * deviations / n) / n);
        return 0;
    }
    default: return WKS_RANGE_BAD_KIND;
    }
}

// A handler receives no function name or kind, so each function has a small wrapper that supplies
// it.
int Sum(const double* a, double* r, void* c) { return EvaluateRange(RANGE_SUM, a, r, c); }
int Average(const double* a, double* r, void* c) { return EvaluateRange(RANGE_AVERAGE, a, r, c); }
int Deviation(const double* a, double* r, void* c) { return EvaluateRange(RANGE_DEVIATION, a, r, c); }
int Minimum(const double* a, double* r, void* c) { return EvaluateRange(RANGE_MINIMUM, a, r, c); }
int Maximum(const double* a, double* r, void* c) { return EvaluateRange(RANGE_MAXIMUM, a, r, c); }

// Both the compiler and RegisterRangeFunctions go through this table, so a name that is rewritten
// is also registered. Handlers are registered with three arguments.
const RangeFunction kRangeFunctions[] = {
    { "sum", Sum }, { "avg", Average }, { "std", Deviation }, { "rowmin", Minimum }, { "rowmax", Maximum },
};

bool IsRangeFunction(const std::string& name)
{
    for (const RangeFunction& f : kRangeFunctions)
        if (SameWord(name, f.name))
            return true;
    return false;
}

// ---- Compiling --------------------------------------------------------------------------------

class EquationCompiler {
public:
    // Columns, the destinationRead flag and error texts go straight into the caller's equation,
    // which must have been reset before.
    EquationCompiler(TransformEquation& equation, const char* text) : m_equation(equation), m_scanner(text) {}

    BOOL Rewrite();
    const std::string& Text() const { return m_text; }
    std::string Variables() const;

private:
    // Stores the message, cut to the size of errorText, and returns FALSE so that callers can
    // return its result directly.
    BOOL Refuse(const char* format, ...);
    BOOL AddColumn(int column);
    BOOL RewriteRow(const EquationToken& name);
    BOOL RewriteRange(const EquationToken& name);
    void Copy(const EquationToken& t)
    {
        m_text.append(t.blanks < kMaxCopiedBlanks ? t.blanks : kMaxCopiedBlanks, ' ');
        m_text += t.text;
    }

    TransformEquation& m_equation;
    EquationScanner m_scanner;
    std::string m_text;
};

BOOL EquationCompiler::Refuse(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(m_equation.errorText, sizeof m_equation.errorText, format, args);
    va_end(args);
    return FALSE;
}

BOOL EquationCompiler::AddColumn(int column)
{
    TransformEquation& q = m_equation;
    // The first column added is the destination. Its first mention finds columnCount at 0 and
    // leaves the flag alone; a later one sets it. "C = C + A" gives the columns C, A and
    // destinationRead TRUE.
    if (q.columnCount > 0 && column == q.columns[0])
        q.destinationRead = TRUE;
    for (int i = 0; i < q.columnCount; i++)
        if (q.columns[i] == column)
            return TRUE;
    if (q.columnCount >= WKS_TRANSFORM_MAX_COLUMNS)
        return Refuse("Too many columns in the expression");
    q.columns[q.columnCount++] = column;
    return TRUE;
}

// row ( ) becomes the row number variable.
BOOL EquationCompiler::RewriteRow(const EquationToken& name)
{
    // Skips the "(" that Rewrite has already seen with Peek.
    m_scanner.Next();
    if (m_scanner.Next().kind != EquationToken::Close)
        return Refuse("Missing ')' after %s", name.text.c_str());
    // The spaces keep the name from running into its neighbours.
    m_text += " _row ";
    return TRUE;
}

// name ( column .. column ) becomes name(_row,first,last) with the columns in order.
BOOL EquationCompiler::RewriteRange(const EquationToken& name)
{
    m_scanner.Next();
    int first, last;
    EquationToken a = m_scanner.Next();
    if (!ColumnOfName(a, &first))
        return Refuse("Invalid column '%s'", a.text.c_str());
    if (m_scanner.Next().kind != EquationToken::Range)
        return Refuse("Missing '..' in '%s' function", name.text.c_str());
    EquationToken b = m_scanner.Next();
    if (!ColumnOfName(b, &last))
        return Refuse("Invalid column '%s'", b.text.c_str());
    if (m_scanner.Next().kind != EquationToken::Close)
        return Refuse("Missing ')' after %s", name.text.c_str());
    // Ranges may be typed backwards: if B is column 1 and D is column 3, "sum(D..B)" becomes "
    // sum(_row,1,3)". These columns are not passed to AddColumn, so a blank among them does not
    // make the row be skipped.
    if (first > last)
        std::swap(first, last);
    char call[64];
    snprintf(call, sizeof call, "(_row,%d,%d)", first, last);
    m_text += " " + name.text + call;
    return TRUE;
}

BOOL EquationCompiler::Rewrite()
{
    // The equation must open with its destination: a column and "=".
    bool destinationFirst = false;
    for (int index = 0;; index++) {
        EquationToken t = m_scanner.Next();
        if (t.kind == EquationToken::End)
            break;
        // Token 1 must be "=" and token 0 must have added a column. In "C = A", C makes
        // columnCount 1 before "=" is read.
        if (index == 1 && m_equation.columnCount == 1 && t.kind == EquationToken::Other && t.text == "=")
            destinationFirst = true;
        if (t.kind != EquationToken::Name) {
            Copy(t);
            continue;
        }
        // A name before "(" is a call, not a column. Names other than row and the range functions
        // are copied as they are, and the parser decides whether it knows them.
        if (m_scanner.Peek().kind == EquationToken::Open) {
            if (SameWord(t.text, "row")) {
                if (!RewriteRow(t))
                    return FALSE;
            } else if (IsRangeFunction(t.text)) {
                if (!RewriteRange(t))
                    return FALSE;
            } else {
                Copy(t);
            }
            continue;
        }
        Copy(t);
        if (IsOperatorWord(t.text))
            continue;
        int column;
        if (!ColumnOfName(t, &column))
            return Refuse("Invalid column '%s'", t.text.c_str());
        if (!AddColumn(column))
            return FALSE;
    }
    // An empty equation ends here as well, since it names no column.
    if (m_equation.columnCount == 0 || !destinationFirst)
        return Refuse("Missing destination column name");
    return TRUE;
}

// The order has to match the value array of EvaluateTransformRow: the destination first, the other
// columns as they were met, _row last. "C = A + B" gives "C A B _row".
std::string EquationCompiler::Variables() const
{
    std::string names;
    for (int i = 0; i < m_equation.columnCount; i++) {
        char letters[8];
        ColumnToLetters(m_equation.columns[i], letters);
        names += letters;
        names += ' ';
    }
    return names + "_row";
}

} // namespace

std::string TransformLogLine(int row, const char* message)
{
    // Text up to and including the marker is dropped, along with the spaces after it.
    const char* marker = strstr(message, "MATH ERROR:");
    if (marker) {
        message = marker + strlen("MATH ERROR:");
        while (*message == ' ')
            message++;
    }
    char head[32];
    snprintf(head, sizeof head, "Row %d:\t", row + 1);
    std::string line = head;
    for (const char* p = message; *p; p++) {
        if (*p == '\r' || *p == '\n') {
            // Two different line end characters in a row, as in "\r\n", count as one break and
            // give one tab, which keeps a failure on a single line of the log.
            if ((p[1] == '\r' || p[1] == '\n') && p[1] != *p)
                p++;
            line += '\t';
        } else {
            line += *p;
        }
    }
    if (line.size() > kMaxLogLine - 2)
        line.resize(kMaxLogLine - 2);
    return line + "\r\n";
}

BOOL RewriteTransformEquation(TransformEquation* equation, const char* text, std::string* expression,
                              std::string* variables)
{
    // Results of an earlier attempt are cleared first, so an equation can be tried again after an
    // error. The two output strings are written on success alone.
    equation->destinationRead = FALSE;
    equation->columnCount = 0;
    equation->errorText[0] = 0;
    EquationCompiler compiler(*equation, text ? text : "");
    if (!compiler.Rewrite())
        return FALSE;
    *expression = compiler.Text();
    *variables = compiler.Variables();
    return TRUE;
}

// The context is the sheet that the handlers will read, or NULL to detach them. It belongs to the
// registration and not to a compiled expression.
BOOL RegisterRangeFunctions(void* context)
{
    for (const RangeFunction& f : kRangeFunctions)
        if (!ExprRegisterFunction(f.name, 3, f.handler, context))
            return FALSE;
    return TRUE;
}

BOOL CompileTransform(TransformEquation* equation, const char* text)
{
    // A compiled equation must be destroyed before it is compiled again; overwriting the pointer
    // would lose the old expression.
    if (!equation || equation->expression) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
    }
    try {
        std::string expression, variables;
        if (!RewriteTransformEquation(equation, text, &expression, &variables))
            return FALSE;
        // The names are registered before parsing so that the parser can find them. No sheet is
        // needed yet.
        if (!RegisterRangeFunctions(NULL)) {
            LoadLibraryString(WKSMSG_INTERNAL, equation->errorText, sizeof equation->errorText);
            return FALSE;
        }
        char message[EXPR_MESSAGE_SIZE] = "";
        int code = 0;
        equation->expression = ExprParseExpression(expression.c_str(), variables.c_str(), &code, message);
        // The parser's message goes to errorText, where the dialog and TransformSheet pick it up.
        if (!equation->expression) {
            CopyBounded(equation->errorText, message, sizeof equation->errorText);
            return FALSE;
        }
        return TRUE;
    } catch (const std::bad_alloc&) {
        // Running out of memory while building the strings becomes an ordinary error text, so the
        // exception does not travel into a dialog procedure.
        LoadLibraryString(WKSMSG_MEMORY, equation->errorText, sizeof equation->errorText);
        return FALSE;
    }
}

void DestroyTransform(TransformEquation* equation)
{
    if (!equation)
        return;
    ExprDestroyExpression(equation->expression);
    // The cleared pointer lets CompileTransform accept the same structure again.
    equation->expression = nullptr;
}

// ---- Evaluating -------------------------------------------------------------------------------

TransformEvaluator::TransformEvaluator(HWND sheet, const TransformEquation* equation, BOOL treatBlanksAsZero)
    : m_sheet(sheet), m_equation(equation), m_treatBlanksAsZero(treatBlanksAsZero)
{
    if (!equation || !equation->expression || equation->columnCount < 1) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return;
    }
    if (!RegisterRangeFunctions(sheet)) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_INTERNAL);
        return;
    }
    // One value per column and one more for _row.
    m_values = (double*)WksAlloc((equation->columnCount + 1) * sizeof(double));
    if (!m_values) {
        WKS_HERE();
        ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
        return;
    }
    m_destination = equation->columns[0];
    // Set last, so that a failure above leaves an evaluator whose EvaluateTransformRow refuses to
    // work.
    m_ready = TRUE;
}

TransformEvaluator::~TransformEvaluator()
{
    // The range functions must not keep a sheet that may go away.
    RegisterRangeFunctions(NULL);
    WksFree(m_values);
}

// A blank input: the row is left, a number in the destination removed.
BOOL TransformEvaluator::SkipRow(int row)
{
    const WksFunctionTable* e = Engine();
    // Removing the number keeps an older result from passing for a current one. Text in the
    // destination is not touched.
    if (e->cellKind(m_sheet, row, m_destination) == WKS_NUMBER &&
        !e->setContent(m_sheet, row, m_destination, NULL, WKS_EMPTY))
        return ReportEngineError(m_sheet);
    return TRUE;
}

void TransformEvaluator::LogFailure(int row, const char* message)
{
    std::string line = TransformLogLine(row, message);
    // Room is added 4000 bytes at a time, so many failed rows do not cause a reallocation each.
    // Running out of memory throws and is handled in EvaluateTransformRow.
    if (m_log.capacity() < m_log.size() + line.size())
        m_log.reserve(m_log.capacity() + 4000);
    m_log += line;
}

BOOL TransformEvaluator::EvaluateTransformRow(int row)
{
    if (!m_ready)
        return FALSE;
    const WksFunctionTable* e = Engine();
    const TransformEquation& q = *m_equation;
    int first = 0;
    // When the equation does not read its destination, that cell is not loaded and its slot gets a
    // filler. A blank destination therefore does not skip the row; in "C = C + 1" it counts as an
    // input like the others.
    if (!q.destinationRead) {
        m_values[0] = DBL_MAX;
        first = 1;
    }
    for (int i = first; i < q.columnCount; i++) {
        int kind = e->cellContent(m_sheet, row, q.columns[i], &m_values[i], sizeof(double));
        // Negative values report a failure of the engine, not a kind of cell, and stop the run.
        if (kind < 0)
            return ReportEngineError(m_sheet);
        if (kind == WKS_NUMBER)
            continue;
        // Text is treated like a blank here: the row is skipped, or the value becomes 0 when
        // blanks count as zero.
        if (!m_treatBlanksAsZero)
            return SkipRow(row);
        m_values[i] = 0.0;
    }
    // The slot after the columns belongs to _row, which counts from 1.
    m_values[q.columnCount] = row + 1;
    if (ExprEvalExpression(q.expression, m_values)) {
        // The "=" in the expression stores its result in the first variable, so slot 0 now holds
        // the value for the destination.
        if (!e->setContent(m_sheet, row, m_destination, &m_values[0], WKS_NUMBER))
            return ReportEngineError(m_sheet);
        return TRUE;
    }
    char message[EXPR_MESSAGE_SIZE] = "";
    int code = ExprGetEvalError(q.expression, message, NULL);
    const char* mark = code == EXPR_EVAL_DIVIDE ? "#DIV/0!"
                       : code == EXPR_EVAL_OVERFLOW || code == EXPR_EVAL_FUNCTION_OVERFLOW ? "#OVERFLOW"
                                                                                          : "#ERROR";
    // The mark is written as text before the failure is logged. An equation that fails on one row
    // does not end the run; the method still returns TRUE and the next row follows.
    if (!e->setContent(m_sheet, row, m_destination, mark, WKS_TEXT))
        return ReportEngineError(m_sheet);
    try {
        LogFailure(row, message);
    } catch (const std::bad_alloc&) {
        WKS_HERE();
        return ReportLibraryError(WKS_REPORT_ERROR, WKSMSG_MEMORY);
    }
    return TRUE;
}

// The same run without a dialog for the equation. Compile errors are reported as a warning, and
// the evaluator's log is not shown, so failed rows appear through their marks in the sheet.
BOOL TransformSheet(HWND sheet, const char* text, int firstRow, int lastRow, BOOL treatBlanksAsZero)
{
    TransformEquation equation;
    if (!CompileTransform(&equation, text)) {
        if (equation.errorText[0]) {
            WKS_HERE();
            ReportLibraryError(WKS_REPORT_WARNING, 19050, equation.errorText);
        }
        return FALSE;
    }
    BOOL done = FALSE;
    {
        TransformEvaluator evaluator(sheet, &equation, treatBlanksAsZero);
        // The rows are not started when the evaluator could not be set up; its constructor has
        // then reported the error.
        done = evaluator.IsReady() && ProcessTransformRows(sheet, firstRow, lastRow, evaluator);
    }
    DestroyTransform(&equation);
    return done;
}
