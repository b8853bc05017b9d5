// Sorting rows: the cell comparison, the row-index quicksort and selection (also under a
// comparator that answers at random), the block sort with its undo step and cancel, and the
// Sort command with its dialog.
#include <catch2/catch.hpp>

#include "SheetCells.h"
#include "StartedLibrary.h"

#include "tests/support/CountedEngine.h"
#include "worksheet/WksProgress.h"
#include "worksheet/WksRowOrdering.h"
#include "worksheet/WksSort.h"
#include "worksheet/WksSortDialog.h"

#include "afxprompt.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// The three makers fill just the member their type uses; the other one stays 0 or NULL.
SortCell Number(double v) { return SortCell{ WKS_NUMBER, v, NULL }; }
SortCell Text(const char* t) { return SortCell{ WKS_TEXT, 0, t }; }
SortCell Blank() { return SortCell{ WKS_EMPTY, 0, NULL }; }

// Answers at random, for the ordering routines' bounds.
class RandomComparator : public CRowComparator {
public:
    // There is no sheet and LoadKeys is not called. That works because Compare is overridden and
    // looks at nothing but the two row numbers.
    RandomComparator(int32_t* rows, int count, unsigned seed) : CRowComparator(NULL, rows, count, 0, -1, -1, 0), m_random(seed) {}
    // A row equals itself, but any other pair may get a different answer each time, so the order
    // is neither symmetric nor transitive. The seed makes a run repeatable.
    int Compare(int32_t a, int32_t b) override { return a == b ? 0 : (int)(m_random() % 3) - 1; }

private:
    std::mt19937 m_random;
};

// A negative g_cancelAfter switches cancelling off. Both are globals because the notify procedure
// is a plain function without a context of its own.
int g_cancelAfter = -1, g_progress = 0;
int CancellingNotify(HWND, int code, void*)
{
    if (code != WKSN_LIBRARY_PROGRESS)
        return 0;
    // The increment comes first in the expression, so reports are counted even while cancelling is
    // off. Returning 1 asks the library to stop.
    return ++g_progress >= g_cancelAfter && g_cancelAfter >= 0 ? 1 : 0;
}

std::vector<std::string> Strings(std::initializer_list<const char*> items) { return std::vector<std::string>(items.begin(), items.end()); }

} // namespace

TEST_CASE("Cells compare numbers before texts before blanks, numbers within 1e-15 of the first", "[sort]")
{
    StartedLibrary library;
    struct Case {
        SortCell a, b;
        UINT flags;
        int result;
    } cases[] = {
        { Number(1.0), Number(1.0 + 1e-16), 0, 0 },
        { Number(1.0 + 1e-16), Number(1.0), 0, 0 },
        { Number(0), Number(1e-300), 0, -1 },
        { Number(1e-300), Number(0), 0, 1 },
        { Number(-5), Number(3), 0, -1 },
        { Number(1e300), Number(-1e300), 0, 1 },
        { Number(100), Text("1"), 0, -1 },
        { Text("1"), Number(100), 0, 1 },
        { Text("zebra"), Blank(), 0, -1 },
        { Blank(), Number(-1e300), 0, 1 },
        { Blank(), Blank(), 0, 0 },
        { Text(""), Blank(), 0, 0 },
        { Text(""), Number(1), 0, 1 },
        { Text("apple"), Text("Banana"), 0, -1 },
        { Text("apple"), Text("APPLE"), WKS_SORT_IGNORE_CASE, 0 },
        { Text("apple"), Text("APPLE"), 0, -1 },
        { Text("APPLE"), Text("apple"), 0, 1 },
        { Text("b"), Text("A"), WKS_SORT_IGNORE_CASE, 1 },
    };
    for (const Case& c : cases) {
        INFO("case " << (&c - cases));
        // Starts as TRUE so that the check also proves the function clears it for valid cells.
        BOOL bad = TRUE;
        CHECK(CompareCellValues(c.a, c.b, c.flags, &bad) == c.result);
        CHECK_FALSE(bad);
    }
    BOOL bad = FALSE;
    // Type 7 is none of number, text and blank. It sets the flag and logs one message.
    CompareCellValues(SortCell{ 7, 0, NULL }, Number(1), 0, &bad);
    CHECK(bad);
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19000 });
}

TEST_CASE("Collation keys of the comparator order texts as the locale comparison does", "[sort]")
{
    StartedLibrary library;
    // The mix covers what locale rules treat specially: case, hyphens, apostrophes, spaces, digits
    // and accents. One literal is split after \xfc because the hex escape would otherwise swallow
    // the d and the e that follow.
    const char* texts[] = { "apple", "Apple", "APPLE", "apples", "b", "B", "co-op", "coop", "co op", "Zeta", "zeta2",
                            "a10", "a9", "_x", "x_", "It's", "its", "\xe9t\xe9", "ete", "Ete", "m\xfc" "de", "mude",
                            // Long keys that differ late, by a letter, its case or an accent.
                            "Unit 1000001", "Unit 1000002", "unit 1000001", "Long common start of many words A",
                            "Long common start of many words B", "long common start of many words a",
                            "Long common start of many words \xe0" };
    const int n = (int)(sizeof texts / sizeof texts[0]);
    HWND sheet = NewSheet();
    // Each text meets each other one in both positions, and itself, so an answer that depends on
    // the order of the arguments shows up.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            SheetEngine().setContent(sheet, 0, 0, texts[i], WKS_TEXT);
            SheetEngine().setContent(sheet, 1, 0, texts[j], WKS_TEXT);
            for (UINT flags : { 0u, (UINT)WKS_SORT_IGNORE_CASE }) {
                int32_t rows[2] = { 0, 1 };
                // The -1 values mean no second and no third key. LoadKeys has to run before
                // Compare, which works on the keys read then.
                CRowComparator comparator(sheet, rows, 2, 0, -1, -1, flags);
                REQUIRE(comparator.LoadKeys());
                // The direct cell comparison is the yardstick: the prepared keys have to give the
                // same sign for each pair and each case setting.
                int expected = CompareCellValues(Text(texts[i]), Text(texts[j]), flags);
                // Equal keys fall to the row numbers.
                int got = comparator.Compare(0, 1);
                INFO(texts[i] << " / " << texts[j] << " flags " << flags);
                // Compare gives no tie for two different rows. Equal texts fall back to the row
                // numbers, and row 0 comes before row 1, hence -1.
                CHECK(got == (expected == 0 ? -1 : expected));
            }
        }
    DestroyWindow(sheet);
}

TEST_CASE("Mixed columns sort numbers, texts, blanks; descending is the exact reverse", "[sort]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // Column 0 the key, column 1 the original row number.
    std::vector<std::string> keys = Strings({ "pear", "", "10", "Apple", "-2.5", "apple", "", "10", "banana", "3", "1e-300", "0" });
    // The second column travels with its key, so after a sort it tells where each row came from,
    // even for equal keys.
    CellRows rows;
    for (size_t i = 0; i < keys.size(); i++)
        rows.push_back({ keys[i], std::to_string(i) });
    int last = (int)rows.size() - 1;
    // In the first case -2.5, 0, 1e-300, 3 and the two tens give rows 4, 11, 10, 9, 2, 7. The
    // texts follow and the blanks 1 and 6 end the list. Descending turns the whole list round, so
    // blanks come first and ties swap too.
    struct Case {
        UINT flags;
        std::vector<std::string> order;   // original row numbers top to bottom
    } cases[] = {
        // Ignoring case "Apple" (3) and "apple" (5) tie and keep their order; blanks tie too.
        { WKS_SORT_IGNORE_CASE, Strings({ "4", "11", "10", "9", "2", "7", "3", "5", "8", "0", "1", "6" }) },
        { WKS_SORT_IGNORE_CASE | WKS_SORT_KEY1_DESCENDING, Strings({ "6", "1", "0", "8", "5", "3", "7", "2", "9", "10", "11", "4" }) },
        // With case the locale puts lower case first.
        { 0, Strings({ "4", "11", "10", "9", "2", "7", "5", "3", "8", "0", "1", "6" }) },
        { WKS_SORT_KEY1_DESCENDING, Strings({ "6", "1", "0", "8", "3", "5", "7", "2", "9", "10", "11", "4" }) },
    };
    for (const Case& c : cases) {
        INFO("flags " << c.flags);
        // The sort changes the sheet itself, so the rows are written anew before each case.
        PutRows(sheet, rows);
        REQUIRE(SortSheetBlock(sheet, 0, 0, last, 1, 0, -1, -1, c.flags));
        CHECK(ColumnAt(sheet, 1, 0, last) == c.order);
    }
    // Texts longer than a read buffer compare on their whole length.
    std::string stem(400, 'q');
    PutRows(sheet, { { stem + "b", "0" }, { stem + "c", "1" }, { stem + "a", "2" } });
    REQUIRE(SortSheetBlock(sheet, 0, 0, 2, 1, 0, -1, -1, 0));
    CHECK(ColumnAt(sheet, 1, 0, 2) == Strings({ "2", "0", "1" }));
    DestroyWindow(sheet);
}

TEST_CASE("Ties go to the later keys, then the row numbers, reversed by a descending last key", "[sort]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // key 1, key 2, key 3, original row
    CellRows rows = {
        { "b", "1", "x", "0" }, { "a", "2", "y", "1" }, { "b", "1", "x", "2" }, { "a", "1", "y", "3" },
        { "b", "2", "x", "4" }, { "a", "2", "x", "5" }, { "b", "1", "y", "6" },
    };
    // A tie takes the direction of the last key in use. With key 2 descending, rows 0, 2 and 6
    // hold b and 1 and come out as 6, 2, 0. With key 1 descending but key 2 ascending, rows 0, 2
    // and 4 keep their order.
    struct Case {
        int key2, key3;
        UINT flags;
        std::vector<std::string> order;
    } cases[] = {
        { -1, -1, 0, Strings({ "1", "3", "5", "0", "2", "4", "6" }) },
        { -1, -1, WKS_SORT_KEY1_DESCENDING, Strings({ "6", "4", "2", "0", "5", "3", "1" }) },
        { 1, -1, 0, Strings({ "3", "1", "5", "0", "2", "6", "4" }) },
        { 1, -1, WKS_SORT_KEY2_DESCENDING, Strings({ "5", "1", "3", "4", "6", "2", "0" }) },
        { 1, 2, WKS_SORT_KEY3_DESCENDING, Strings({ "3", "1", "5", "6", "2", "0", "4" }) },
        { 2, -1, WKS_SORT_KEY1_DESCENDING, Strings({ "0", "2", "4", "6", "5", "1", "3" }) },
    };
    for (const Case& c : cases) {
        INFO("keys 0 " << c.key2 << " " << c.key3 << " flags " << c.flags);
        PutRows(sheet, rows);
        REQUIRE(SortSheetBlock(sheet, 0, 0, 6, 3, 0, c.key2, c.key3, c.flags));
        CHECK(ColumnAt(sheet, 3, 0, 6) == c.order);
    }
    DestroyWindow(sheet);
}

TEST_CASE("The block sort moves only the block's rows and columns, with formats, in one undo step", "[sort]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // The h and x columns lie outside the sorted columns 1 to 2 and hold the same text in each
    // row; the last row has a blank key and stays at the end.
    CellRows rows = { { "h", "3", "c", "x" }, { "h", "1", "a", "x" }, { "h", "2", "b", "x" }, { "h", "", "", "x" } };
    PutRows(sheet, rows);
    WksCellFormat fixed = {};
    fixed.numberType = WKS_NUM_FIXED;
    fixed.digits = 3;
    // The format goes to the cell with the 3, which the sort takes from row 0 to row 2. That is
    // where the cell level is looked for afterwards.
    SheetEngine().setCellFormat(sheet, 0, 1, &fixed);
    SheetEngine().setContent(sheet, 5, 1, "outside", WKS_TEXT);

    // Created after the sheet has been filled, so the setup's own writes stay out of the counts.
    CountedEngine writes;
    REQUIRE(SortSheetBlock(sheet, 0, 1, 3, 2, 1, -1, -1, 0));
    CHECK(RowsAt(sheet, 0, 0, 3, 3) ==
          CellRows{ { "h", "1", "a", "x" }, { "h", "2", "b", "x" }, { "h", "3", "c", "x" }, { "h", "", "", "x" } });
    CHECK(CellAt(sheet, 5, 1) == "outside");
    CHECK(SheetEngine().formatLevel(sheet, 2, 1) == WKS_LEVEL_CELL);
    CHECK(SheetEngine().formatLevel(sheet, 0, 1) != WKS_LEVEL_CELL);
    // One move of the rows, no cell written.
    CHECK(writes.Writes() == 0);
    CHECK(writes.Moves() == 1);

    char label[40] = "";
    CHECK(SheetEngine().undoLabel(sheet, label, sizeof label));
    CHECK(std::string(label) == "Sort");
    // A single undo has to bring back both the values and the cell format, which shows that the
    // move was recorded as one step.
    REQUIRE(SheetEngine().undo(sheet));
    CHECK(RowsAt(sheet, 0, 0, 3, 3) == rows);
    CHECK(SheetEngine().formatLevel(sheet, 0, 1) == WKS_LEVEL_CELL);
    SheetEngine().undoLabel(sheet, label, sizeof label);
    CHECK(std::string(label) != "Sort");

    // A block already in order moves no row and leaves no undo step.
    SheetEngine().redo(sheet);
    // Moves() gives access to the counter itself, so it can be set back before the second sort is
    // counted.
    writes.Moves() = 0;
    REQUIRE(SortSheetBlock(sheet, 0, 1, 3, 2, 1, -1, -1, 0));
    CHECK(writes.Moves() == 0);
    // This undo takes back the redone sort. Had the second sort left a step of its own, the rows
    // would still be in sorted order here.
    SheetEngine().undo(sheet);
    CHECK(RowsAt(sheet, 0, 0, 3, 3) == rows);
    DestroyWindow(sheet);
}

TEST_CASE("Shuffled blocks of any size come out in order with one move of the rows", "[sort]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    std::mt19937 random(7);
    for (int n : { 2, 9, 50, 333, 5000 }) {
        INFO(n << " rows");
        SheetEngine().emptySheet(sheet);
        std::vector<int> values(n);
        // The values are a permutation of 0 to n - 1, so after sorting row r has to hold r and no
        // expected list is needed.
        std::iota(values.begin(), values.end(), 0);
        std::shuffle(values.begin(), values.end(), random);
        for (int r = 0; r < n; r++) {
            double v = values[r];
            SheetEngine().setContent(sheet, r, 0, &v, WKS_NUMBER);
            // The text copy is not a key. Checking it instead of column 0 shows that whole rows
            // were moved, not just the key cells.
            SheetEngine().setContent(sheet, r, 1, std::to_string(values[r]).c_str(), WKS_TEXT);
        }
        CountedEngine writes;
        REQUIRE(SortSheetBlock(sheet, 0, 0, n - 1, 1, 0, -1, -1, 0));
        CHECK(writes.Moves() == 1);
        for (int r = 0; r < n; r++)
            REQUIRE(CellAt(sheet, r, 1) == std::to_string(r));
    }
    DestroyWindow(sheet);
}

TEST_CASE("A cancel while ordering leaves the sheet untouched", "[sort]")
{
    StartedLibrary library;
    WksLibrary().notifyProc = CancellingNotify;
    HWND sheet = NewSheet();
    const int n = 3000;
    CellRows rows;
    // The keys run downwards from 3000 to 1, so the sort has real ordering work to do and reports
    // progress before it is done.
    for (int i = 0; i < n; i++)
        rows.push_back({ std::to_string(n - i) });
    PutRows(sheet, rows);
    g_progress = 0;
    g_cancelAfter = 2;   // the first report is the start
    CHECK_FALSE(SortSheetBlock(sheet, 0, 0, n - 1, 0, 0, -1, -1, 0));
    CHECK(g_progress == 3);   // start, the cancelled step, end
    // Ordering works on row numbers and the rows move once it has finished, so a cancel in between
    // has nothing to put back.
    CHECK(RowsAt(sheet, 0, 0, n - 1, 0) == rows);
    char label[40] = "";
    SheetEngine().undoLabel(sheet, label, sizeof label);
    CHECK(std::string(label) != "Sort");
    // The counter already stands at 3, so the old limit would cancel the next sort at its first
    // report. The negative value also leaves the global switched off for later tests.
    g_cancelAfter = -1;
    REQUIRE(SortSheetBlock(sheet, 0, 0, n - 1, 0, 0, -1, -1, 0));
    CHECK(CellAt(sheet, 0, 0) == "1");
    DestroyWindow(sheet);
}

TEST_CASE("The quicksort and the selection stay in range whatever the comparator answers", "[sort]")
{
    for (int n : { 2, 3, 8, 9, 10, 17, 100, 1000 })
        for (unsigned seed = 1; seed <= 20; seed++) {
            INFO(n << " elements, seed " << seed);
            // Guards on both sides of the range.
            std::vector<int32_t> buffer(n + 8, -7);
            // The range holds 100 to 100 + n - 1 between guards of -7, four on each side. A value
            // out of place, lost or doubled can be told apart from a guard.
            for (int i = 0; i < n; i++)
                buffer[4 + i] = 100 + i;
            RandomComparator sorter(buffer.data(), n + 8, seed);
            // The range is half open: the first index is 4 and the end, 4 + n, is the first guard
            // after it.
            REQUIRE(SortRowIndex(sorter, 4, 4 + n));
            // The remainder keeps k within 0 to n - 1 and spreads it over the range: for n = 10
            // and seed 3, 23757 % 10 gives 7.
            int k = (int)(seed * 7919u % n);
            RandomComparator selector(buffer.data(), n + 8, seed + 1000);
            REQUIRE(SelectRowIndex(selector, 4, 4 + n, 4 + k));
            std::vector<int32_t> inside(buffer.begin() + 4, buffer.begin() + 4 + n);
            // Random answers have no right order to test for. What must hold is that the elements
            // are still the same set, so a sorted copy is compared with the starting values.
            std::sort(inside.begin(), inside.end());
            for (int i = 0; i < n; i++)
                REQUIRE(inside[i] == 100 + i);
            for (int i = 0; i < 4; i++) {
                REQUIRE(buffer[i] == -7);
                REQUIRE(buffer[4 + n + i] == -7);
            }
        }
}

TEST_CASE("Selection puts the k-th smallest in place; the quicksort leaves a sorted array unswapped", "[sort]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    std::mt19937 random(3);
    const int n = 257;
    std::vector<double> values(n);
    for (int i = 0; i < n; i++) {
        // There are 50 possible values for 257 rows, so equal keys are certain to occur.
        values[i] = (double)(random() % 50);   // repeats
        SheetEngine().setContent(sheet, i, 0, &values[i], WKS_NUMBER);
    }
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // The positions include both ends, where a partition step has nothing on one side.
    for (int k : { 0, 1, 63, 128, 200, n - 1 }) {
        std::vector<int32_t> rows(n);
        // The index starts over as 0 to n - 1 for each k, so no selection profits from the order
        // an earlier one left behind.
        std::iota(rows.begin(), rows.end(), 0);
        CRowComparator comparator(sheet, rows.data(), n, 0, -1, -1, 0);
        REQUIRE(comparator.LoadKeys());
        REQUIRE(SelectRowIndex(comparator, 0, n, k));
        // The sheet's rows stay where they are; the index is permuted. The k-th smallest value is
        // therefore found through rows[k].
        CHECK(values[rows[k]] == sorted[k]);
    }
    struct CountingProgress : CRowOrderProgress {
        int swaps = 0;
        // Each call stands for a swap here. Returning TRUE lets the sort go on.
        BOOL Step(long) override { return ++swaps, TRUE; }
    } progress;
    std::vector<int32_t> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    CRowComparator comparator(sheet, rows.data(), n, 0, -1, -1, 0);
    REQUIRE(comparator.LoadKeys());
    comparator.SetProgress(&progress);
    REQUIRE(SortRowIndex(comparator, 0, n));
    CHECK(progress.swaps > 0);
    for (int i = 1; i < n; i++)
        REQUIRE(values[rows[i - 1]] <= values[rows[i]]);
    progress.swaps = 0;
    REQUIRE(SortRowIndex(comparator, 0, n));
    // Row numbers break the ties between equal keys, so there is exactly one right order. A second
    // run over it finds nothing to exchange, repeats included.
    CHECK(progress.swaps == 0);
    DestroyWindow(sheet);
}

TEST_CASE("The Sort command through its dialog", "[sort][dialog]")
{
    StartedLibrary library;
    HWND sheet = NewSheet();
    // The remembered settings outlive a sort and feed the next dialog. The test body runs again
    // for each section, so they are reset before each one.
    RememberedSortSettings() = WksSortSettings();
    CellRows rows = { { "Name", "Size", "Kind" }, { "pear", "3", "b" }, { "Fig", "1", "a" }, { "apple", "2", "b" } };
    PutRows(sheet, rows);
    SheetEngine().addRange(sheet, 0, 0, 3, 2);

    auto comboText = [](HWND dialog, int box, int index) {
        char text[80] = "";
        SendDlgItemMessageA(dialog, box, CB_GETLBTEXT, index, (LPARAM)text);
        return std::string(text);
    };

    SECTION("labels are found, name the keys and stay in place; key 2 none moves key 3 up")
    {
        CPromptScript script;
        std::string first, next0, next1, dropped, closed;
        // The handler runs while the dialog is open. It stores the texts in captured variables
        // because the controls are gone by the time they are checked.
        script.AnswerDialog(WKS_SORT_DIALOG, [&](HWND dialog) {
            CHECK(IsDlgButtonChecked(dialog, IDC_SORT_LABELS) == BST_CHECKED);
            CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_SORT_LABELS)));
            CHECK(SendDlgItemMessageA(dialog, IDC_SORT_KEY1, CB_GETCURSEL, 0, 0) == 0);
            // Entry 0 of the second and third boxes means no key, so their columns start at 1,
            // while in the first box entry 0 is already the first column.
            CHECK(SendDlgItemMessageA(dialog, IDC_SORT_KEY2, CB_GETCURSEL, 0, 0) == 0);
            CHECK(SendDlgItemMessageA(dialog, IDC_SORT_KEY1, CB_GETEXTENDEDUI, 0, 0));
            first = comboText(dialog, IDC_SORT_KEY1, 0);
            next0 = comboText(dialog, IDC_SORT_KEY2, 0);
            next1 = comboText(dialog, IDC_SORT_KEY2, 1);
            // The name of the empty entry shows just while the list is dropped down; closed, the
            // box reads as blank.
            SendDlgItemMessageA(dialog, IDC_SORT_KEY2, CB_SHOWDROPDOWN, TRUE, 0);
            dropped = comboText(dialog, IDC_SORT_KEY2, 0);
            SendDlgItemMessageA(dialog, IDC_SORT_KEY2, CB_SHOWDROPDOWN, FALSE, 0);
            closed = comboText(dialog, IDC_SORT_KEY2, 0);
            // Kind, then Size descending through the last box.
            SendDlgItemMessageA(dialog, IDC_SORT_KEY1, CB_SETCURSEL, 2, 0);
            // Entry 2 is Size here, because of the empty entry at 0, while entry 2 of the first
            // box is Kind.
            SendDlgItemMessageA(dialog, IDC_SORT_KEY3, CB_SETCURSEL, 2, 0);
            CheckRadioButton(dialog, IDC_SORT_KEY3_ASCENDING, IDC_SORT_KEY3_DESCENDING, IDC_SORT_KEY3_DESCENDING);
        });
        REQUIRE(SortSelection(sheet, NULL));
        CHECK(script.GetErrors().empty());
        CHECK(first == "Name");
        CHECK(next0 == "");
        CHECK(next1 == "Name");
        CHECK(dropped == "(none)");
        CHECK(closed == "");
        CHECK(RowsAt(sheet, 0, 0, 3, 2) ==
              CellRows{ { "Name", "Size", "Kind" }, { "Fig", "1", "a" }, { "pear", "3", "b" }, { "apple", "2", "b" } });
        const WksSortSettings& kept = RememberedSortSettings();
        CHECK(kept.keys[0] == 2);
        CHECK(kept.keys[1] == 1);
        // The unused second key closes up: Size and its descending choice move from key 3 to key
        // 2, so the flag kept is the one for key 2.
        CHECK(kept.keys[2] == -1);
        CHECK(kept.flags == WKS_SORT_KEY2_DESCENDING);
        char label[40] = "";
        CHECK(SheetEngine().undoLabel(sheet, label, sizeof label));
        CHECK(std::string(label) == "Sort");

        // The same block again offers the confirmed settings.
        CPromptScript again;
        again.AnswerDialog(WKS_SORT_DIALOG, [&](HWND dialog) {
            CHECK(SendDlgItemMessageA(dialog, IDC_SORT_KEY1, CB_GETCURSEL, 0, 0) == 2);
            CHECK(SendDlgItemMessageA(dialog, IDC_SORT_KEY2, CB_GETCURSEL, 0, 0) == 2);
            CHECK(IsDlgButtonChecked(dialog, IDC_SORT_KEY2_DESCENDING) == BST_CHECKED);
        }, IDCANCEL);
        CHECK_FALSE(SortSelection(sheet, NULL));
        CHECK(again.GetErrors().empty());
    }
    SECTION("equal keys are refused and the dialog stays open")
    {
        CPromptScript script;
        std::vector<WORD> afterSecond, afterThird;
        script.AnswerDialog(WKS_SORT_DIALOG, [&](HWND dialog) {
            SendDlgItemMessageA(dialog, IDC_SORT_KEY2, CB_SETCURSEL, 1, 0);   // Name again
            // Pressing OK inside the handler lets the refusal be observed: SendMessage returns
            // after the check, with the dialog still open and the focus on the offending box.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindow(dialog));
            CHECK(GetFocus() == GetDlgItem(dialog, IDC_SORT_KEY2));
            afterSecond = MessageLog::Get().Ids();
            SendDlgItemMessageA(dialog, IDC_SORT_KEY2, CB_SETCURSEL, 2, 0);
            // Now key 2 differs from key 1 and key 3 repeats key 2, so the later box of the equal
            // pair gets the focus.
            SendDlgItemMessageA(dialog, IDC_SORT_KEY3, CB_SETCURSEL, 2, 0);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(GetFocus() == GetDlgItem(dialog, IDC_SORT_KEY3));
            afterThird = MessageLog::Get().Ids();
        }, IDCANCEL);
        CHECK_FALSE(SortSelection(sheet, NULL));
        CHECK(afterSecond == std::vector<WORD>{ 19034 });
        // The log keeps growing during the test, so the second refusal appears after the first.
        CHECK(afterThird == std::vector<WORD>{ 19034, 19034 });
        CHECK(RowsAt(sheet, 0, 0, 3, 2) == rows);
    }
    SECTION("toggling the labels renames the keys; without labels the first row sorts too; case is carried over")
    {
        CPromptScript script;
        std::string renamed;
        script.AnswerDialog(WKS_SORT_DIALOG, [&](HWND dialog) {
            CheckDlgButton(dialog, IDC_SORT_LABELS, BST_UNCHECKED);
            // CheckDlgButton changes the mark without telling the dialog. The click message makes
            // it rename the keys.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SORT_LABELS, BN_CLICKED), (LPARAM)GetDlgItem(dialog, IDC_SORT_LABELS));
            renamed = comboText(dialog, IDC_SORT_KEY1, 1);
            CheckDlgButton(dialog, IDC_SORT_IGNORE_CASE, BST_CHECKED);
        });
        REQUIRE(SortSelection(sheet, NULL));
        CHECK(renamed == "Column B");
        CHECK(ColumnAt(sheet, 0, 0, 3) == Strings({ "apple", "Fig", "Name", "pear" }));

        // Another block: keys start over, ignore case stays.
        SheetEngine().clearSelection(sheet);
        SheetEngine().addRange(sheet, 1, 1, 3, 2);
        CPromptScript next;
        next.AnswerDialog(WKS_SORT_DIALOG, [&](HWND dialog) {
            CHECK(IsDlgButtonChecked(dialog, IDC_SORT_IGNORE_CASE) == BST_CHECKED);
            // Columns are named by their place in the sheet, not in the block: the block starts at
            // column 1, so its first key is Column B.
            CHECK(comboText(dialog, IDC_SORT_KEY1, 0) == "Column B");
        }, IDCANCEL);
        SortSelection(sheet, NULL);
        CHECK(next.GetErrors().empty());
    }
    SECTION("a two-row block disables the labels; one row is not enough")
    {
        SheetEngine().clearSelection(sheet);
        SheetEngine().addRange(sheet, 0, 0, 1, 2);
        CPromptScript script;
        script.AnswerDialog(WKS_SORT_DIALOG, [&](HWND dialog) {
            CHECK(IsDlgButtonChecked(dialog, IDC_SORT_LABELS) == BST_UNCHECKED);
            CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SORT_LABELS)));
            // Descending makes the result differ from the starting order: pear comes before Name,
            // which also shows that the first row was sorted as data.
            CheckRadioButton(dialog, IDC_SORT_KEY1_ASCENDING, IDC_SORT_KEY1_DESCENDING, IDC_SORT_KEY1_DESCENDING);
        });
        REQUIRE(SortSelection(sheet, NULL));
        CHECK(ColumnAt(sheet, 0, 0, 1) == Strings({ "pear", "Name" }));

        SheetEngine().clearSelection(sheet);
        SheetEngine().addRange(sheet, 2, 0, 2, 2);
        // The log is emptied first, so that the single expected message belongs to the one-row
        // attempt.
        MessageLog::Get().Clear();
        CHECK_FALSE(SortSelection(sheet, NULL));
        CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19035 });
    }
    DestroyWindow(sheet);
}
