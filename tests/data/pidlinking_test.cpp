// PID linking over real worksheets: the trimmed, case-blind match, the binary search and the
// linear scan, remembered rows, the three value sources, column ranges and link checks.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "tests/document/DocTestSupport.h"

#include "core/objects/ProgressReport.h"
#include "data/PidLinking.h"
#include "tests/support/CountedEngine.h"
#include "worksheet/WksLibraryState.h"

#include <cfloat>
#include <functional>

namespace {

// The status texts and gauge calls of the range walks.
struct StatusLog {
    static StatusLog& Get()
    {
        static StatusLog log;
        return log;
    }
    std::vector<std::string> texts;
    std::vector<std::string> gauges;
    int steps = 0, selectionRestores = 0;
};

// The registered report is a member, so this object must stay alive while walks run; its
// destructor takes the pointer back. Construction also empties the log, so texts from an earlier
// test do not count.
struct RecordedProgress {
    ProgressReport report = {};
    RecordedProgress()
    {
        StatusLog::Get() = StatusLog();
        report.beginProgress = [](const char* text) { StatusLog::Get().gauges.push_back(text); };
        // TRUE is returned at each step, so the recorder never asks a walk to stop.
        report.stepProgress = [](int, int, int) -> BOOL { StatusLog::Get().steps++; return TRUE; };
        report.endProgress = [] {};
        report.setStatusText = [](int pane, const char* text) {
            if (pane == 0)
                StatusLog::Get().texts.push_back(text);
        };
        report.updateSelectionText = [] { StatusLog::Get().selectionRestores++; };
        SetProgressReport(&report);
    }
    ~RecordedProgress() { SetProgressReport(NULL); }
};

// Packs a value table: a 32-bit column count, that many 32-bit column numbers, then the doubles
// row by row. Two columns and four values take 4 + 8 + 32 = 44 bytes. The doubles then start at
// offset 12, which is not a multiple of 8, so they are copied as bytes and not written through a
// double pointer. The block is unlocked before its handle is returned.
HGLOBAL MakeValueTable(const std::vector<int32_t>& columns, const std::vector<double>& values)
{
    int32_t n = (int32_t)columns.size();
    SIZE_T size = sizeof n + columns.size() * sizeof(int32_t) + values.size() * sizeof(double);
    HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE, size);
    BYTE* p = (BYTE*)GlobalLock(table);
    memcpy(p, &n, sizeof n);
    memcpy(p + sizeof n, columns.data(), columns.size() * sizeof(int32_t));
    memcpy(p + sizeof n + columns.size() * sizeof(int32_t), values.data(), values.size() * sizeof(double));
    GlobalUnlock(table);
    return table;
}

} // namespace

TEST_CASE("A PID matches its cell trimmed and without regard to case", "[pid]")
{
    DataFixture f;
    QNWksDoc* sheet = f.NewSheet({ { "12" }, { "12\t" }, { "AB" }, { "x" } });
    // The rows are given as first and last, both included. "12" and "12\t" match the same PID, so
    // the first cases search a single row each to show that either cell is found by itself.
    struct Case {
        const char* pid;
        int first, last;
        int row;
    } cases[] = {
        { " 12 ", 0, 0, 0 },     // a padded label finds a number cell
        { " 12 ", 1, 1, 1 },     // and a cell with a trailing tab
        { "12\r\n", 0, 0, 0 },   // a label ending in a line break finds "12"
        { "ab", 2, 2, 2 },       // case-blind
        { "ab", -1, -1, 2 },     // -1: the sheet's used rows
        { "", -1, -1, -1 },      // an empty PID never matches
        { "zz", -1, -1, -1 },
    };
    for (const Case& c : cases) {
        INFO("pid '" << c.pid << "' rows " << c.first << ".." << c.last);
        CHECK(FindRowByPid(c.pid, -1, 0, sheet, c.first, c.last) == c.row);
    }
    // Column -1 and a missing sheet give -1, the same answer as a PID that is not there.
    CHECK(FindRowByPid("12", -1, -1, sheet, -1, -1) == -1);
    CHECK(FindRowByPid("12", -1, 0, NULL, -1, -1) == -1);
    sheet->Release();
}

TEST_CASE("The binary search misses a PID column sorted by value; the linear scan finds it", "[pid]")
{
    DataFixture f;
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 10; i++)
        rows.push_back({ std::to_string(i) });
    QNWksDoc* sheet = f.NewSheet(rows);
    // As text "10" sorts below "2" to "9", so a halving search that meets one of those turns to
    // the lower rows and never gets to row 9. The combined searches below still find it, because
    // they go on to the linear scan.
    CHECK(FindRowByPidBinary("10", -1, 0, sheet, 0, 9) == -1);
    CHECK(FindRowByPidLinear("10", -1, 0, sheet, 0, 9) == 9);
    CHECK(FindRowByPid("10", -1, 0, sheet, 0, 9) == 9);
    CHECK(FindRowByPidSorted("10", 0, 0, 9, sheet) == 9);
    // Rows 0 to 8 are in order as text too, so "5" is within reach of the halving.
    CHECK(FindRowByPidBinary("5", -1, 0, sheet, 0, 9) == 4);

    SECTION("a hint that fits wins; one that does not costs one comparison")
    {
        // The second argument is a row to try first. Row 9 does hold "10", so the binary search
        // gives it although its halving would miss it.
        CHECK(FindRowByPidBinary("10", 9, 0, sheet, 0, 9) == 9);
        // Row 7 holds "8" and row 5000 is beyond the ten rows; in both cases the hint is dropped
        // and the search finds "3" in row 2.
        CHECK(FindRowByPid("3", 7, 0, sheet, 0, 9) == 2);
        CHECK(FindRowByPid("3", 5000, 0, sheet, 0, 9) == 2);
    }
    sheet->Release();
}

TEST_CASE("An empty cell met by the binary search moves only its lower bound", "[pid]")
{
    DataFixture f;
    QNWksDoc* sheet = f.NewSheet({ { "a" }, { "" }, { "" }, { "" }, { "b" }, { "c" }, { "d" } });
    // Halving rows 0 to 6 meets the empty row 3. An empty cell gives no order to go by; raising
    // the lower bound keeps rows 4 to 6, where "b" and "d" are, while lowering the upper one would
    // lose both.
    CHECK(FindRowByPidBinary("d", -1, 0, sheet, 0, 6) == 6);
    CHECK(FindRowByPidBinary("b", -1, 0, sheet, 0, 6) == 4);
    // Two rows with the same PID: the linear scan gives the topmost.
    QNWksDoc* twice = f.NewSheet({ { "k" }, { "q" }, { "k" } });
    CHECK(FindRowByPidLinear("k", -1, 0, twice, 0, 2) == 0);
    // A hint that fits beats the topmost row, so the result for a duplicate PID depends on the row
    // remembered.
    CHECK(FindRowByPidLinear("k", 2, 0, twice, 0, 2) == 2);
    sheet->Release();
    twice->Release();
}

// Catch runs the test from the top for each section, so the flags, slots and tables set in one do
// not reach the others. The slot means something different in each: a remembered row, the value
// itself, or a row of the value table.
TEST_CASE("An object's value comes from its linked row, its slot or the layer's value table", "[pid]")
{
    DataFixture f;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "PID", "POP", "NAME" }, { "a1", "150", "North" }, { "b2", "7", "South" } });
    DL_Area* a = DataFixture::AddArea(layer, "b2", 0);
    DL_Area* none = DataFixture::AddArea(layer, "", 1);
    double value = 0;

    SECTION("the linked row, remembered in the slot")
    {
        // DBL_MAX marks a slot with nothing in it. The look-up then stores the sheet row there, as
        // a double.
        CHECK(*a->GetDataRowSlot() == DBL_MAX);
        REQUIRE(GetObjectValue(a, sheet, 0, 1, &value, 0, 2));
        CHECK(value == 7);
        CHECK(*a->GetDataRowSlot() == 2);
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 2, &value, 0, 2));   // text is no value
        char text[256];
        REQUIRE(GetObjectText(a, sheet, 0, 2, text, 0, 2));
        CHECK(std::string(text) == "South");
        // The reverse holds as well: a number cell is no text. The area without a PID links to no
        // row and so has no value.
        CHECK_FALSE(GetObjectText(a, sheet, 0, 1, text, 0, 2));
        CHECK_FALSE(GetObjectValue(none, sheet, 0, 1, &value, 0, 2));
        // A remembered row beyond the sheet is replaced by the row found.
        *a->GetDataRowSlot() = 40;
        CHECK(FindRowOfObject(a, sheet, 0, 0, 2) == 2);
        CHECK(*a->GetDataRowSlot() == 2);
    }
    SECTION("values held in the objects")
    {
        layer->m_wFlags |= LF_VALUES_IN_OBJECTS;
        // The slot still has DBL_MAX, which here means no value. Zero is a real value, and it
        // comes back in place of the 7 on the sheet, so the sheet is not consulted.
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 1, &value, 0, 2));
        *a->GetDataRowSlot() = 0.0;
        REQUIRE(GetObjectValue(a, sheet, 0, 1, &value, 0, 2));
        CHECK(value == 0.0);
    }
    SECTION("values held in the layer's table")
    {
        ReportCapture reports;
        layer->m_wFlags |= LF_VALUES_IN_TABLE;
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 4, &value, 0, 2));   // no table: internal error
        CHECK(reports.Contains("Internal Error"));
        // The rows are (1.5, 2.5) and (3.5, 1e300) under columns 4 and 9. With slot 1, column 4 is
        // value 1 * 2 + 0 = 2, which is 3.5; with slot 0, column 9 is value 1, which is 2.5. The
        // column argument is looked up in the table's own list, so a column not in it fails.
        layer->m_hValueTable = MakeValueTable({ 4, 9 }, { 1.5, 2.5, 3.5, 1e300 });
        *a->GetDataRowSlot() = 1;
        REQUIRE(GetObjectValue(a, sheet, 0, 4, &value, 0, 2));
        CHECK(value == 3.5);
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 9, &value, 0, 2));   // 1e300: no value
        *a->GetDataRowSlot() = 0;
        REQUIRE(GetObjectValue(a, sheet, 0, 9, &value, 0, 2));
        CHECK(value == 2.5);
        *a->GetDataRowSlot() = 7;   // beyond the table
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 4, &value, 0, 2));
        *a->GetDataRowSlot() = 0;
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 5, &value, 0, 2));   // column not listed
    }
    sheet->Release();
}

TEST_CASE("Column ranges over all rows or the linked objects, with limits and negative modes", "[pid]")
{
    DataFixture f;
    RecordedProgress progress;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    QNWksDoc* sheet = f.NewSheet({ { "PID", "V" }, { "a", "-5" }, { "b", "50" }, { "c", "150" }, { "d", "-7" },
                                   { "e", "3" } });
    // The five areas stay the same throughout; the smaller sheets decide which of them are linked.
    const char* pids[] = { "a", "b", "c", "d", "e" };
    for (int i = 0; i < 5; i++)
        DataFixture::AddArea(layer, pids[i], i);
    double lo, hi;

    // Only a, b and c: the three values -5, 50 and 150.
    QNWksDoc* three = f.NewSheet({ { "PID", "V" }, { "a", "-5" }, { "b", "50" }, { "c", "150" } });
    // With limits the result is the number of values inside them, and the range returned is the
    // limits themselves, not the extremes of the data. Of -5, 50 and 150 only 50 lies in 0 to 100.
    // From 200 to 300 nothing does, yet 200 and 300 still come back.
    CHECK(ComputeColumnRange(layer, three, 0, 1, &lo, &hi, FALSE, TRUE, 0, 100) == 1);
    CHECK(lo == 0);
    CHECK(hi == 100);
    CHECK(ComputeColumnRange(layer, three, 0, 1, &lo, &hi, TRUE, TRUE, 0, 100) == 1);
    CHECK(ComputeColumnRange(layer, three, 0, 1, &lo, &hi, FALSE, TRUE, 200, 300) == 0);
    CHECK(lo == 200);
    CHECK(hi == 300);
    CHECK(ComputeColumnRange(layer, three, 0, 1, &lo, &hi, FALSE, FALSE, 0, 0) == 3);
    CHECK(lo == -5);
    CHECK(hi == 150);
    // Four calls gave one gauge: only the second passed TRUE, which walks all rows of the sheet;
    // the others walk the linked objects.
    CHECK(StatusLog::Get().gauges == std::vector<std::string>{ "Computing global data..." });

    // Only d and e: -7 and 3.
    QNWksDoc* two = f.NewSheet({ { "PID", "V" }, { "d", "-7" }, { "e", "3" } });
    // The last argument says what to do with negatives. Mode 2 takes their size, so -7 and 3 give
    // 3 to 7; mode 1 below leaves them out, so only 3 counts. The count of 2 also shows that a row
    // remembered from the previous sheet is not used for a, b or c.
    CHECK(ComputeColumnRangeEx(layer, two, 0, 1, &lo, &hi, 0, FALSE, FALSE, 0, 0, 2) == 2);
    CHECK(lo == 3);
    CHECK(hi == 7);
    CHECK(ComputeColumnRangeEx(layer, two, 0, 1, &lo, &hi, 0, TRUE, FALSE, 0, 0, 1) == 1);
    CHECK(lo == 3);
    CHECK(hi == 3);
    // Areas excluded: nothing counted, the outputs left at their extremes.
    CHECK(ComputeColumnRangeEx(layer, two, 0, 1, &lo, &hi, 0x2, FALSE, FALSE, 0, 0, 0) == 0);
    // The low end starts at DBL_MAX and the high end at -DBL_MAX, so callers must check the count
    // before using the range.
    CHECK(lo == DBL_MAX);
    CHECK(hi == -DBL_MAX);
    CHECK(ComputeColumnRange(layer, NULL, 0, 1, &lo, &hi, FALSE, FALSE, 0, 0) == 0);
    CHECK(ComputeColumnRange(layer, two, 0, 5, &lo, &hi, FALSE, FALSE, 0, 0) == 0);
    sheet->Release();
    three->Release();
    two->Release();
}

TEST_CASE("Link checks walk twice and report every tenth object", "[pid]")
{
    DataFixture f;
    RecordedProgress progress;
    CPlotDoc* map = f.NewMap();
    PlotLayer* layer = map->m_layers.m_pCurrent;
    for (int i = 0; i < 25; i++)
        DataFixture::AddArea(layer, ("p" + std::to_string(i)).c_str(), i);
    QNWksDoc* sheet = f.NewSheet({ { "PID", "V" }, { "zz", "1" } });
    DisplayList* objects = layer->GetObjectList();
    // The log is emptied after the setup so that only the texts of the check are compared.
    StatusLog::Get() = StatusLog();
    CHECK_FALSE(HasLinkedBoundaries(1, objects, sheet, 0));
    // Of 25 objects, the 10th and 20th are reported and the last five pass without a text. No
    // object links, so both passes run to the end; the selection text is restored once for the
    // whole check, not once per pass.
    CHECK(StatusLog::Get().texts ==
          std::vector<std::string>{ "Checking boundaries - Pass 1: 10", "Checking boundaries - Pass 1: 20",
                                    "Checking boundaries - Pass 2: 10", "Checking boundaries - Pass 2: 20" });
    CHECK(StatusLog::Get().selectionRestores == 1);

    // One matching row is enough for the sheet to count as linked. The objects are all areas, so
    // the check for curves still fails.
    PutCell(sheet, 2, 0, "p13");
    PutCell(sheet, 2, 1, "4");
    CHECK(HasLinkedBoundaries(1, objects, sheet, 0));
    CHECK(HasLinkedObjects(1, objects, sheet, 0));
    CHECK_FALSE(HasLinkedCurves(1, objects, sheet, 0));

    QNWksDoc* empty = f.NewSheet({});
    StatusLog::Get().texts.clear();
    CHECK_FALSE(HasLinkedObjects(1, objects, empty, 0));
    // UNSCOPED_INFO holds the texts until the next assertion, so they are printed if the check
    // below fails. An empty sheet must end the check before any walk starts.
    for (const std::string& t : StatusLog::Get().texts)
        UNSCOPED_INFO(t);
    CHECK(StatusLog::Get().texts.empty());

    double lo, hi;
    StatusLog::Get().texts.clear();
    // The range walk makes a single pass. Only p13 has a row, with the value 4; "zz" belongs to no
    // object.
    CHECK(ComputeColumnRange(layer, sheet, 0, 1, &lo, &hi, FALSE, FALSE, 0, 0) == 1);
    CHECK(StatusLog::Get().texts ==
          std::vector<std::string>{ "Computing linked data: 10", "Computing linked data: 20" });
    sheet->Release();
    empty->Release();
}

namespace {

// The table is fetched at each call and not kept, so a change of the library's engine pointer is
// picked up.
const WksFunctionTable& Engine() { return *WksLibrary().engine; }

// The rows FindRowByPidLinear gives for the PIDs over the rows first to last, "-" for none.
std::string LinearRows(QNWksDoc* sheet, const std::vector<const char*>& pids, int first, int last)
{
    std::string rows;
    for (const char* pid : pids) {
        // The hint is -1, so each result comes from the search alone and not from a remembered
        // row.
        const int row = FindRowByPidLinear(pid, -1, 0, sheet, first, last);
        rows += (rows.empty() ? "" : " ") + (row < 0 ? std::string("-") : std::to_string(row));
    }
    return rows;
}

} // namespace

TEST_CASE("The topmost row of a PID stays right through edits, inserted and deleted rows, sorts, formats and undo",
          "[pid][pidindex]")
{
    DataFixture f;
    // Not in order: the binary search misses most, the rows come from the column's index.
    QNWksDoc* sheet = f.NewSheet({ { "q7" }, { "K" }, { "12" }, { "k" }, { " m\t" }, { "" }, { "12 " }, { "z" } });
    // The engine calls below work on the grid window directly, without going through the QNWksDoc,
    // and the index has to keep up with those changes too.
    const HWND grid = sheet->GetSheet();
    const std::vector<const char*> pids = { "k", "12", "M", "z", "x", "12.00" };
    CHECK(LinearRows(sheet, pids, 0, 7) == "1 2 4 7 - -");
    // The rows searched bound the topmost: duplicates below the first row searched are found.
    CHECK(LinearRows(sheet, pids, 2, 6) == "3 2 4 - - -");
    CHECK(LinearRows(sheet, pids, 3, 7) == "3 6 4 7 - -");
    // The whole search meets the lower duplicate first in its halving, as before.
    CHECK(FindRowByPid("k", -1, 0, sheet, 0, 7) == 3);

    // The steps build on each other: each starts from the sheet the one before it left, so their
    // order matters and a new one in the middle shifts the rows expected after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* rows;
    } steps[] = {
        { "a PID cell edited", [&] { PutCell(sheet, 1, 0, "X"); }, "3 2 4 7 1 -" },
        { "another column edited", [&] { PutCell(sheet, 3, 1, "k"); }, "3 2 4 7 1 -" },
        { "two rows inserted above", [&] { REQUIRE(Engine().insertRows(grid, 0, 1)); }, "5 4 6 9 3 -" },
        { "one row deleted", [&] { REQUIRE(Engine().deleteRows(grid, 0, 0)); }, "4 3 5 8 2 -" },
        { "rows put in reverse order",
          [&] {
              // After the deletion the sheet has rows 0 to 8, and listing them from 8 down to 0
              // turns it over: "z" goes from row 8 to 0, "k" from 4 to 4, and "12 " from 7 to 1,
              // above the "12" now in row 5.
              std::vector<int32_t> order;
              for (int r = 8; r >= 0; --r)
                  order.push_back(r);
              REQUIRE(Engine().reorderRows(grid, 0, 0, 8, 1, order.data()));
          },
          "4 1 3 0 6 -" },
        { "the column's numbers shown with two decimals",
          [&] {
              // PIDs are matched against the text a cell shows. The number in row 5 now reads
              // "12.00" and is found as such, while "12 " in row 1 is text, keeps its look and
              // still answers to "12". A format change must therefore renew the index although no
              // value changed.
              WksCellFormat format = {};
              format.numberType = WKS_NUM_FIXED;
              format.digits = 2;
              REQUIRE(Engine().setColumnFormat(grid, 0, &format));
          },
          "4 1 3 0 6 5" },
        { "the format taken back", [&] { REQUIRE(Engine().undo(grid)); }, "4 1 3 0 6 -" },
        { "the sheet emptied and filled anew",
          [&] {
              // Nothing from the old contents may survive: "12", "z" and "x" must now be missing.
              REQUIRE(Engine().emptySheet(grid));
              PutCell(sheet, 0, 0, "M");
              PutCell(sheet, 1, 0, "K");
          },
          "1 - 0 - - -" },
    };
    for (const Step& step : steps) {
        INFO(step.what);
        step.change();
        // Row 9 is included because "z" gets there after the two rows are inserted. At the other
        // steps the range runs past the last filled row, which has to do no harm.
        CHECK(LinearRows(sheet, pids, 0, 9) == step.rows);
    }
    sheet->Release();
}

TEST_CASE("Finding every PID of an unsorted column costs a few reads each, at any length", "[pid][pidindex]")
{
    DataFixture f;
    // Reads per PID found at 20,000 and 80,000 rows: a walk down the sheet for each would read
    // half the sheet per PID.
    std::vector<double> perPid;
    for (int n : { 20000, 80000 }) {
        QNWksDoc* sheet = f.NewSheet({});
        // Redrawing is off so that filling up to 80,000 cells does not repaint the grid each time.
        Engine().setRedraw(sheet->GetSheet(), FALSE);
        std::vector<int> order(n);
        // 7919 shares no factor with either length, so each number from 0 to n - 1 turns up
        // exactly once, out of order. For 20,000 rows the first are P0, P7919, P15838 and P3757.
        for (int i = 0; i < n; ++i)
            order[i] = (int)(((long long)i * 7919) % n);
        for (int r = 0; r < n; ++r) {
            const std::string pid = "P" + std::to_string(order[r]);
            REQUIRE(sheet->SetCell(r, 0, pid.c_str(), 2));
        }
        // Counting starts after the fill, so that the setup is not part of the cost.
        CountedEngine reads;
        for (int i = 0; i < n; i += 7) {
            const std::string pid = "P" + std::to_string(order[i]);
            REQUIRE(FindRowByPid(pid.c_str(), -1, 0, sheet, 0, n - 1) == i);
        }
        // This is the number of look-ups in the loop, n / 7 rounded up: 2858 for 20,000 rows. One
        // full read of the column, shared among them, adds about 7 reads to each at either length.
        const int looked = (n + 6) / 7;
        perPid.push_back((double)CountedEngine::Reads() / looked);
        // An edit in another column leaves the PIDs' index as it is.
        PutCell(sheet, 5, 1, "42");
        // The count is cleared so that it covers this look-up alone. The PID is in the last row,
        // so either a walk down or a second reading of the column would go far over 64.
        CountedEngine::Reads() = 0;
        REQUIRE(FindRowByPid(("P" + std::to_string(order[n - 1])).c_str(), -1, 0, sheet, 0, n - 1) == n - 1);
        CHECK(CountedEngine::Reads() < 64);
        sheet->Release();
    }
    CAPTURE(perPid);
    CHECK(perPid[1] < 64);
    // Four times the rows adds only about two steps to a halving search, but would make a walk
    // about four times as dear; a factor of two tells them apart.
    CHECK(perPid[1] < 2 * perPid[0]);
}

TEST_CASE("A column read once for many look-ups finds the rows the sorted search finds", "[pid]")
{
    DataFixture f;
    const std::vector<std::vector<std::vector<std::string>>> sheets = {
        // sorted, with blank-padded and differently cased cells
        { { "a" }, { " B" }, { "c\t" }, { "D" }, { "e" } },
        // empty cells met by the binary search, and a row of blanks
        { { "a" }, { "" }, { "  " }, { "" }, { "b" }, { "c" }, { "d" } },
        // the same key three times: the binary search's row, not the topmost
        { { "a" }, { "k" }, { "k" }, { "k" }, { "m" }, { "z" } },
        // numbers sorted by value, which the binary search misses and the scan finds
        { { "1" }, { "2" }, { "5" }, { "10" }, { "20" }, { "100" } },
        // not sorted at all, a key twice
        { { "q" }, { "b" }, { "x" }, { "b" }, { "a" } },
    };
    // The list mixes PIDs found on some sheets only, other case and padding, an empty one, one of
    // blanks and one found nowhere.
    const char* pids[] = { "a", "b", " b ", "B", "c", "d", "e", "k", "m", "z", "1", "5", "10", "100",
                           "q", "x", "", "  ", "nothing" };
    for (size_t i = 0; i < sheets.size(); ++i) {
        QNWksDoc* sheet = f.NewSheet(sheets[i]);
        const int last = (int)sheets[i].size() - 1;
        // Starting at row 1 leaves out the first cell and also shifts the halving. For the three
        // "k" in rows 1 to 3, the midpoint rounded down is 2 for rows 0 to 5 but 3 for rows 1 to
        // 5, so the two ways must agree on which duplicate they meet.
        for (int first : { 0, 1 }) {
            // The column is read once here for all PIDs of the range, so the search has to be
            // built after the sheet is filled.
            const PidColumnSearch search(sheet, 0, first, last);
            for (const char* pid : pids) {
                INFO("sheet " << i << " from row " << first << " pid '" << pid << "'");
                // The expected row is what the sorted search itself returns, so a change to its
                // choice among duplicates must be made in both.
                CHECK(search.Find(pid) == FindRowByPidSorted(pid, 0, first, last, sheet));
            }
        }
        sheet->Release();
    }
    const PidColumnSearch none(NULL, 0, 0, 5);
    CHECK(none.Find("a") == -1);
}
