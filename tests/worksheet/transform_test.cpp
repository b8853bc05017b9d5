// Column transforms: the rewriting of equations for the evaluator, the range functions, rows
// with blanks and evaluation errors, the log, the function list and the recent equations.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "worksheet/WksProgress.h"
#include "worksheet/WksStartup.h"
#include "worksheet/WksTransform.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drives column equations such as "C = A + B" from text to finished cells and compares the
// rewritten text, the cells, the log and the messages with exact values. Two helpers carry most
// cases: one stops after the rewriting and copies its results out, the other compiles, runs the
// rows and returns whether the run finished. Each test that needs the library holds a
// StartedLibrary for its whole length, so messages and recent equations start fresh. The notices
// recorded by the callback live in globals, which a test must reset before the run it measures.
struct Rewritten {
    BOOL ok;
    std::string text, variables, error;
    std::vector<int> columns;
    BOOL destinationRead;
};

// Copies everything out of the equation before it goes out of scope. No expression is compiled
// here, so there is none to destroy. On a refusal ok is FALSE and error holds the reason, while
// the other fields are whatever the rewriting had reached.
Rewritten Rewrite(const std::string& equation)
{
    TransformEquation q;
    Rewritten r;
    r.ok = RewriteTransformEquation(&q, equation.c_str(), &r.text, &r.variables);
    r.error = q.errorText;
    r.columns.assign(q.columns, q.columns + q.columnCount);
    r.destinationRead = q.destinationRead;
    return r;
}

// Runs the equation over the rows; the log comes back through log.
BOOL Transform(HWND sheet, const char* equation, int first, int last, BOOL blanksAsZero, std::string* log = nullptr)
{
    TransformEquation q;
    INFO(equation);
    REQUIRE(CompileTransform(&q, equation));
    BOOL done;
    {
        // The evaluator keeps a pointer to q, so the inner block ends its life before
        // DestroyTransform releases the expression. The log has to be copied inside the block for
        // the same reason.
        TransformEvaluator evaluator(sheet, &q, blanksAsZero);
        REQUIRE(evaluator.IsReady());
        done = ProcessTransformRows(sheet, first, last, evaluator);
        if (log)
            *log = evaluator.GetLog();
    }
    DestroyTransform(&q);
    return done;
}

std::vector<RECT> g_notices;
// Reports are counted from 1 by a pre-increment, so a g_cancelAt of -1 never matches and 3 cancels
// exactly the third progress report.
int g_cancelAt = -1, g_reports = 0;
int RecordingNotify(HWND, int code, void* data)
{
    if (code == WKSN_CELLS_CHANGED && data)
        g_notices.push_back(*(const RECT*)data);
    if (code == WKSN_LIBRARY_PROGRESS)
        return ++g_reports == g_cancelAt ? 1 : 0;
    return 0;
}

// The list is a run of zero-terminated strings closed by an empty one, so the walk steps over each
// terminator and stops at a zero first byte. Joining with "|" makes both the order and the end of
// each entry visible in one comparison.
std::string RecentList()
{
    std::string all;
    for (const char* p = WksDefaults().recentEquations; *p; p += strlen(p) + 1)
        all += std::string(p) + "|";
    return all;
}

} // namespace

TEST_CASE("Equations are rewritten over their columns and the row number", "[transform]")
{
    StartedLibrary library;
    // The expected variables give the destination first, then each input once in order of first
    // use, in upper case, then _row. The columns follow the same order without _row: "c = a + b +
    // A" gives C, A, B and 2, 0, 1. Columns inside a range function are absent, since they travel
    // as zero-based numbers: A..C becomes _row,0,2, and C..A is put in ascending order. A
    // destination that is also an input stays listed once and sets destinationRead.
    struct Case {
        const char* equation;
        const char* text;
        const char* variables;
        std::vector<int> columns;
        BOOL destinationRead;
    };
    const Case cases[] = {
        { "C = A + B", "C = A + B", "C A B _row", { 2, 0, 1 }, FALSE },
        { "D = sum(A..C) / row()", "D = sum(_row,0,2) / _row ", "D _row", { 3 }, FALSE },
        { "D = SUM(C..A)", "D = SUM(_row,0,2)", "D _row", { 3 }, FALSE },
        { "D=Avg( B .. AA )+Row ( )", "D= Avg(_row,1,26)+ _row ", "D _row", { 3 }, FALSE },
        { "C = C * 2", "C = C * 2", "C _row", { 2 }, TRUE },
        { "c = a + b + A", "c = a + b + A", "C A B _row", { 2, 0, 1 }, FALSE },
        { "C = A and B Or not xor", "C = A and B Or not xor", "C A B _row", { 2, 0, 1 }, FALSE },
        { "C =                    sqrt(A)", "C =           sqrt(A)", "C A _row", { 2, 0 }, FALSE },
        { "XFD = 1.5e3 * .5", "XFD = 1.5e3 * .5", "XFD _row", { 16383 }, FALSE },
    };
    for (const Case& c : cases) {
        INFO(c.equation);
        Rewritten r = Rewrite(c.equation);
        REQUIRE(r.ok);
        CHECK(r.text == c.text);
        CHECK(r.variables == c.variables);
        CHECK(r.columns == c.columns);
        CHECK(r.destinationRead == c.destinationRead);
    }
}

TEST_CASE("Refused equations keep their reason", "[transform]")
{
    StartedLibrary library;
    // Good for columns 0 to 51 only: 25 gives Z, 26 gives AA and 39 gives AN.
    auto letters = [](int c) {
        return c < 26 ? std::string(1, (char)('A' + c)) : "A" + std::string(1, (char)('A' + c - 26));
    };
    // The destination counts towards the limit: A, B and columns 2 to 39 make exactly 40 distinct
    // columns, which must pass. Adding AZ makes the 41st and must be refused.
    std::string forty = "A = B";
    for (int c = 2; c < 40; c++)
        forty += " + " + letters(c);
    std::string fortyOne = forty + " + AZ";
    REQUIRE(Rewrite(forty).ok);
    REQUIRE(Rewrite(forty).columns.size() == 40);

    struct Case {
        std::string equation;
        const char* error;
    };
    // Function names are quoted in the case they were typed, as ROW shows. With "1..C" the number
    // takes the first dot along, so the reason names '1.', while the blank in "1 ..C" ends it at
    // '1'. XFE is refused because it is one past XFD, column 16383.
    const Case cases[] = {
        { "5 + 3", "Missing destination column name" },
        { "A + 1 = B", "Missing destination column name" },
        { "(D) = A", "Missing destination column name" },
        { "", "Missing destination column name" },
        { "D = row(1)", "Missing ')' after row" },
        { "D = ROW(", "Missing ')' after ROW" },
        { "D = sum(A)", "Missing '..' in 'sum' function" },
        { "D = avg(A..C", "Missing ')' after avg" },
        { "D = std(1 ..C)", "Invalid column '1'" },
        { "D = std(1..C)", "Invalid column '1.'" },
        { "D = rowmax(A..B2)", "Invalid column 'B2'" },
        { "D = rowmin(A..", "Invalid column ''" },
        { "D = A1 + 1", "Invalid column 'A1'" },
        { "D = ABCDEFG", "Invalid column 'ABCDEFG'" },
        { "D = XFE", "Invalid column 'XFE'" },
        { fortyOne, "Too many columns in the expression" },
    };
    for (const Case& c : cases) {
        INFO(c.equation);
        Rewritten r = Rewrite(c.equation);
        CHECK_FALSE(r.ok);
        CHECK(r.error == c.error);
    }

    // A name of any length is read whole; the reason is cut to its field.
    Rewritten long_ = Rewrite("D = " + std::string(1000, 'Q'));
    CHECK_FALSE(long_.ok);
    // One byte of the field goes to the terminator, so a cut reason is exactly one shorter than
    // the field.
    CHECK(long_.error.size() == WKS_TRANSFORM_ERROR_SIZE - 1);
    CHECK(long_.error.compare(0, 17, "Invalid column 'Q") == 0);

    // The evaluator's explanation when the rewritten text does not parse.
    TransformEquation q;
    CHECK_FALSE(CompileTransform(&q, "D = A +"));
    // Positions count from 1 in the rewritten text, not in the typed one. In "D = sum(A..C) (" the
    // last bracket is typed at 15, but the range grows to "_row,0,2", so the message further down
    // says 19.
    CHECK(std::string(q.errorText) == "Missing operand after '+' at position 7");
    // A failed compile leaves no expression behind, which is why the same equation can be compiled
    // again below without a DestroyTransform in between.
    CHECK(q.expression == nullptr);
    CHECK_FALSE(CompileTransform(&q, "D = foo(A)"));
    CHECK(std::string(q.errorText) == "Unknown function 'foo' at position 5");
    CHECK_FALSE(CompileTransform(&q, "D = sum(A..C) ("));
    CHECK(std::string(q.errorText) == "Unexpected '(' after the end of the expression at position 19");

    // Compiling into an equation that holds an expression is an internal error.
    REQUIRE(CompileTransform(&q, "D = 1"));
    // Empties the log first, so the 19000 found afterwards can only come from the second compile.
    MessageLog::Get().Clear();
    CHECK_FALSE(CompileTransform(&q, "D = 2"));
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19000 });
    DestroyTransform(&q);
}

TEST_CASE("Rows with blank or text inputs are skipped unless blanks count as 0", "[transform]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1", "2", "" }, { "4", "", "9" }, { "x", "1", "" }, { "2", "3", "old" } });
    REQUIRE(Transform(sheet, "C = A + B", 0, 3, FALSE));
    // A skipped row does not keep its old result: the 9 in the second row is cleared. The third
    // row is skipped because of the text in A, and "old" in the last row is overwritten by 2 + 3.
    CHECK(ColumnAt(sheet, 2, 0, 3) == std::vector<std::string>{ "3", "", "", "5" });

    // The first run has overwritten column C, so the rows are put back before the second. With
    // blanks as 0, text counts as 0 too: "x" + 1 gives 1.
    PutRows(sheet, { { "1", "2", "" }, { "4", "", "9" }, { "x", "1", "" } });
    REQUIRE(Transform(sheet, "C = A + B", 0, 2, TRUE));
    CHECK(ColumnAt(sheet, 2, 0, 2) == std::vector<std::string>{ "3", "4", "1" });

    // The destination is read when named on the right.
    PutRows(sheet, { { "", "", "3" }, { "", "", "" } });
    REQUIRE(Transform(sheet, "C = C * 2", 0, 1, FALSE));
    CHECK(ColumnAt(sheet, 2, 0, 1) == std::vector<std::string>{ "6", "" });
    DestroyWindow(sheet);
}

TEST_CASE("Range functions and the row number", "[transform]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // The rows hold three numbers, one number beside a blank and a text, nothing at all, and a
    // negative number. Inside a range, blanks and text are passed over rather than causing the row
    // to be skipped, so the second row still gives 5. Only the empty third row fails.
    PutRows(sheet, { { "2", "4", "6" }, { "", "5", "note" }, { "", "", "" }, { "-1", "8", "3" } });
    struct Case {
        const char* equation;
        std::vector<std::string> column;
    };
    // The number from row() starts at 1, so the second row gives 5 / 2 = 2.5 and the fourth 10 / 4
    // = 2.5. Results go to D, outside A..C, so one case cannot change the input of the next.
    const Case cases[] = {
        { "D = sum(C..A)", { "12", "5", "#ERROR", "10" } },
        { "D = avg(A..C)", { "4", "5", "#ERROR", "3.3333333333333335" } },
        { "D = rowmin(A..C)", { "2", "5", "#ERROR", "-1" } },
        { "D = ROWMAX(A..C)", { "6", "5", "#ERROR", "8" } },
        { "D = row()", { "1", "2", "3", "4" } },
        { "D = sum(A..C) / row()", { "12", "2.5", "#ERROR", "2.5" } },
    };
    for (const Case& c : cases) {
        INFO(c.equation);
        std::string log;
        REQUIRE(Transform(sheet, c.equation, 0, 3, FALSE, &log));
        CHECK(ColumnAt(sheet, 3, 0, 3) == c.column);
        // Works in both directions: a failing third row must be logged, and for row(), which reads
        // no cells, it must not be.
        CHECK((log.find("Row 3:\t") != std::string::npos) == (c.column[2] == "#ERROR"));
    }
    std::string log;
    REQUIRE(Transform(sheet, "D = std(A..C)", 0, 0, FALSE, &log));
    double deviation = 0;
    SheetEngine().cellContent(sheet, 0, 3, &deviation, sizeof deviation);
    // The sum of squares is divided by the count, not by the count less one: 2, 4 and 6 have mean
    // 4, so the result is sqrt(8 / 3) = 1.632993, where the other form would give 2.
    CHECK(deviation == Approx(1.632993).epsilon(1e-6));
    CHECK(log.empty());

    REQUIRE(Transform(sheet, "D = avg(A..C)", 2, 2, FALSE, &log));
    CHECK(log == "Row 3:\tError 10102 in avg at position 5\r\n");
    DestroyWindow(sheet);
}

TEST_CASE("The range functions refuse a missing sheet and a reversed run", "[transform]")
{
    StartedLibrary library;
    // Registering without a sheet succeeds and the text still parses. The failure only appears
    // when the expression is evaluated.
    REQUIRE(RegisterRangeFunctions(NULL));
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = { { "Y = sum(1, 0, 2)", WKS_RANGE_NO_SHEET } };
    for (const Case& c : cases) {
        EXPRHANDLE e = ExprParseExpression(c.text, "Y", NULL, NULL);
        REQUIRE(e);
        double y = 0;
        CHECK_FALSE(ExprEvalExpression(e, &y));
        CHECK(ExprGetEvalError(e, NULL, NULL) == c.code);
        ExprDestroyExpression(e);
    }
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1", "2" } });
    REQUIRE(RegisterRangeFunctions(sheet));
    // The arguments are the row from 1 and the first and last column from 0. A reversed run, row
    // 0, a negative column and a column far beyond the sheet end in the same code. Fractions are
    // cut, not rounded: 1.9, 0.5 and 1.2 become row 1, columns 0 to 1, and 1 + 2 gives 3.
    const Case withSheet[] = { { "Y = sum(1, 1, 0)", WKS_RANGE_NO_NUMBERS },
                               { "Y = sum(0, 0, 1)", WKS_RANGE_NO_NUMBERS },
                               { "Y = sum(1, -1, 1)", WKS_RANGE_NO_NUMBERS },
                               { "Y = sum(1, 0, 1e300)", WKS_RANGE_NO_NUMBERS },
                               { "Y = sum(1.9, 0.5, 1.2)", 0 } };
    for (const Case& c : withSheet) {
        INFO(c.text);
        EXPRHANDLE e = ExprParseExpression(c.text, "Y", NULL, NULL);
        REQUIRE(e);
        double y = 0;
        ExprEvalExpression(e, &y);
        CHECK(ExprGetEvalError(e, NULL, NULL) == c.code);
        if (c.code == 0)
            CHECK(y == 3);
        ExprDestroyExpression(e);
    }
    // The registered sheet is what the functions read from, so it is withdrawn before its window
    // is destroyed.
    RegisterRangeFunctions(NULL);
    DestroyWindow(sheet);
}

TEST_CASE("Evaluation errors mark the cell and are logged by row", "[transform]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1", "0" }, { "1000", "1" }, { "1e200", "1" }, { "-1", "1" }, { "4", "2" } });
    struct Case {
        const char* equation;
        int row;
        const char* mark;
        const char* line;
    };
    // Each case looks at the one row built to fail for its equation: 1 / 0, exp(1000), 1e200
    // squared and sqrt(-1). The row index is from 0 while the log counts from 1.
    const Case cases[] = {
        { "C = A / B", 0, "#DIV/0!", "Row 1:\tDivision by zero in '/' at position 7\r\n" },
        { "C = exp(A) * B", 1, "#OVERFLOW", "Row 2:\tOverflow in exp at position 5\r\n" },
        { "C = A * A", 2, "#OVERFLOW", "Row 3:\tOverflow in '*' at position 7\r\n" },
        { "C = sqrt(A) + B", 3, "#ERROR", "Row 4:\tArgument outside the domain of sqrt at position 5\r\n" },
    };
    for (const Case& c : cases) {
        INFO(c.equation);
        std::string log;
        REQUIRE(Transform(sheet, c.equation, 0, 4, FALSE, &log));
        CHECK(CellAt(sheet, c.row, 2) == c.mark);
        // Searched for rather than compared whole, because other rows may fail as well: exp(1e200)
        // in the third row overflows along with exp(1000).
        CHECK(log.find(c.line) != std::string::npos);
        CHECK(CellAt(sheet, 4, 2) != "");   // the rows after a failure go on
    }
    DestroyWindow(sheet);
}

TEST_CASE("Log lines drop the math prefix, turn line breaks into tabs and stay within 119 characters",
          "[transform]")
{
    CHECK(TransformLogLine(0, "EVAL MATH ERROR: Overflow") == "Row 1:\tOverflow\r\n");
    // A pair of different break characters, in either order, becomes one tab, while two equal ones
    // become two. That is why "five" and "six" end up two tabs apart.
    CHECK(TransformLogLine(41, "one\r\ntwo\nthree\rfour\n\rfive\n\nsix") ==
          "Row 42:\tone\ttwo\tthree\tfour\tfive\t\tsix\r\n");
    std::string line = TransformLogLine(999, std::string(500, 'x').c_str());
    // The cut falls on the message, never on the line end: 10 characters of "Row 1000:" with its
    // tab, 107 of text and 2 for the line break make 119.
    CHECK(line.size() == 119);
    CHECK(line.compare(0, 10, "Row 1000:\t") == 0);
    CHECK(line.substr(117) == "\r\n");
}

TEST_CASE("A run tells the host its block, and a cancel keeps the rows done", "[transform]")
{
    StartedLibrary library;
    WksLibrary().notifyProc = RecordingNotify;
    HWND sheet = NewSheet();
    CellRows rows;
    for (int i = 0; i < 1000; i++)
        rows.push_back({ std::to_string(i) });
    PutRows(sheet, rows);
    // Cleared after the rows are filled in, so that only the run's own notice is counted.
    g_notices.clear();
    g_reports = 0;
    g_cancelAt = -1;
    REQUIRE(Transform(sheet, "B = A + 1", 10, 999, FALSE));
    REQUIRE(g_notices.size() == 1);
    // The rectangle holds columns in left and right and rows in top and bottom, with right and
    // bottom exclusive. Column B over rows 10 to 999 is therefore 1, 10, 2, 1000.
    CHECK(g_notices[0].left == 1);
    CHECK(g_notices[0].top == 10);
    CHECK(g_notices[0].right == 2);
    CHECK(g_notices[0].bottom == 1000);
    CHECK(CellAt(sheet, 9, 1) == "");
    CHECK(CellAt(sheet, 999, 1) == "1000");

    g_reports = 0;
    g_cancelAt = 3;   // the start, 200 rows, then the cancel at 400
    CHECK_FALSE(Transform(sheet, "C = A * 2", 0, 999, FALSE));
    // The cancel arrives before row 400 is worked out, so row 399 is the last one written, with
    // 399 * 2 = 798.
    CHECK(CellAt(sheet, 399, 2) == "798");
    CHECK(CellAt(sheet, 400, 2) == "");
    WksLibrary().notifyProc = nullptr;
    DestroyWindow(sheet);
}

TEST_CASE("TransformSheet reports a refused equation as 19050", "[transform]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    PutRows(sheet, { { "1", "2" } });
    // The refusal must come before any cell is written, which the blank C cell checked below
    // confirms. The shown text is a fixed lead followed by the equation's own reason.
    CHECK_FALSE(TransformSheet(sheet, "5 + 3", 0, 0, FALSE));
    REQUIRE(MessageLog::Get().shown.size() == 1);
    CHECK(MessageLog::Get().shown[0].id == 19050);
    CHECK(MessageLog::Get().shown[0].text == "Invalid transform equation -- Missing destination column name");
    CHECK(CellAt(sheet, 0, 2) == "");
    CHECK(TransformSheet(sheet, "C = A - B", 0, 0, FALSE));
    CHECK(CellAt(sheet, 0, 2) == "-1");
    DestroyWindow(sheet);
}

TEST_CASE("The function list: own entries first, then the evaluator's", "[transform]")
{
    StartedLibrary library;
    FunctionList own(TRUE), bare(FALSE);
    int evaluatorCount = ExprEnumFunctions(NULL, NULL);
    CHECK(own.GetCount() == 6 + evaluatorCount);
    CHECK(bare.GetCount() == evaluatorCount);
    const char* names[] = { "row", "sum", "avg", "std", "rowmin", "rowmax" };
    for (int i = 0; i < 6; i++)
        CHECK(std::string(own.GetName(i)) == names[i]);
    CHECK(std::string(own.GetDescription(0)) == "Row number");
    CHECK(std::string(own.GetDescription(3)) == "Standard deviation of an interval of columns");
    CHECK(own.GetArgumentCount(0) == 0);
    // The count is that of the evaluator's call (row, first column, last column), whereas the hint
    // shows the form a user types, A..Z.
    CHECK(own.GetArgumentCount(1) == 3);
    CHECK(std::string(own.GetArgumentHint(0)) == "( )");
    CHECK(std::string(own.GetArgumentHint(1)) == "( A..Z )");
    // The evaluator's functions follow in their own order, so entry 6 here is entry 0 of the list
    // without own entries.
    CHECK(std::string(own.GetName(6)) == bare.GetName(0));
    bool one = false, two = false;
    for (int i = 6; i < own.GetCount(); i++) {
        one = one || (std::string(own.GetName(i)) == "sqrt" && std::string(own.GetArgumentHint(i)) == "( X )");
        two = two || (std::string(own.GetName(i)) == "max" && std::string(own.GetArgumentHint(i)) == "( X, Y )");
    }
    CHECK(one);
    CHECK(two);
    MessageLog::Get().Clear();
    // The valid indexes end at the count less one. An index at either side of the range gives an
    // empty string and logs one internal error per call.
    CHECK(std::string(own.GetName(own.GetCount())) == "");
    CHECK(std::string(own.GetArgumentHint(-1)) == "");
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19000, 19000 });
}

TEST_CASE("Recent equations: newest first, no duplicates, within 499 bytes", "[transform]")
{
    StartedLibrary library;
    CHECK(RecentList() == "");
    AddRecentEquation("C = A + B");
    AddRecentEquation("D = A * 2");
    CHECK(RecentList() == "D = A * 2|C = A + B|");
    AddRecentEquation("C = A + B");
    CHECK(RecentList() == "C = A + B|D = A * 2|");

    // Each string takes 199 bytes and a terminator, 200 in all. With b, a and the two short
    // equations the list uses 420 of its 499 bytes.
    std::string a(199, 'a'), b(199, 'b'), c(199, 'c');
    AddRecentEquation(a.c_str());
    AddRecentEquation(b.c_str());
    CHECK(RecentList() == b + "|" + a + "|C = A + B|D = A * 2|");
    AddRecentEquation(c.c_str());
    CHECK(RecentList() == c + "|" + b + "|");   // a would not fit, nor anything after it
    AddRecentEquation(std::string(498, 'd').c_str());
    // 498 characters and a terminator fill the 499 bytes exactly, so no older entry remains. One
    // character more does not fit at all, and the list is then left empty.
    CHECK(RecentList() == std::string(498, 'd') + "|");
    AddRecentEquation(std::string(499, 'e').c_str());
    CHECK(RecentList() == "");
}
