// PID linking over real worksheets: the trimmed, case-blind match, the binary search and the
// linear scan, remembered rows, the three value sources, column ranges and link checks.
#include <catch2/catch.hpp>

#include "DataFixture.h"
#include "tests/document/DocTestSupport.h"

#include "core/objects/ProgressReport.h"
#include "data/PidLinking.h"

#include <cfloat>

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

struct RecordedProgress {
    ProgressReport report = {};
    RecordedProgress()
    {
        StatusLog::Get() = StatusLog();
        report.beginProgress = [](const char* text) { StatusLog::Get().gauges.push_back(text); };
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
    CHECK(FindRowByPidBinary("10", -1, 0, sheet, 0, 9) == -1);
    CHECK(FindRowByPidLinear("10", -1, 0, sheet, 0, 9) == 9);
    CHECK(FindRowByPid("10", -1, 0, sheet, 0, 9) == 9);
    CHECK(FindRowByPidSorted("10", 0, 0, 9, sheet) == 9);
    CHECK(FindRowByPidBinary("5", -1, 0, sheet, 0, 9) == 4);

    SECTION("a hint that fits wins; one that does not costs one comparison")
    {
        CHECK(FindRowByPidBinary("10", 9, 0, sheet, 0, 9) == 9);
        CHECK(FindRowByPid("3", 7, 0, sheet, 0, 9) == 2);
        CHECK(FindRowByPid("3", 5000, 0, sheet, 0, 9) == 2);
    }
    sheet->Release();
}

TEST_CASE("An empty cell met by the binary search moves only its lower bound", "[pid]")
{
    DataFixture f;
    QNWksDoc* sheet = f.NewSheet({ { "a" }, { "" }, { "" }, { "" }, { "b" }, { "c" }, { "d" } });
    CHECK(FindRowByPidBinary("d", -1, 0, sheet, 0, 6) == 6);
    CHECK(FindRowByPidBinary("b", -1, 0, sheet, 0, 6) == 4);
    // Two rows with the same PID: the linear scan gives the topmost.
    QNWksDoc* twice = f.NewSheet({ { "k" }, { "q" }, { "k" } });
    CHECK(FindRowByPidLinear("k", -1, 0, twice, 0, 2) == 0);
    CHECK(FindRowByPidLinear("k", 2, 0, twice, 0, 2) == 2);
    sheet->Release();
    twice->Release();
}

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
        CHECK(*a->GetDataRowSlot() == DBL_MAX);
        REQUIRE(GetObjectValue(a, sheet, 0, 1, &value, 0, 2));
        CHECK(value == 7);
        CHECK(*a->GetDataRowSlot() == 2);
        CHECK_FALSE(GetObjectValue(a, sheet, 0, 2, &value, 0, 2));   // text is no value
        char text[256];
        REQUIRE(GetObjectText(a, sheet, 0, 2, text, 0, 2));
        CHECK(std::string(text) == "South");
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
    const char* pids[] = { "a", "b", "c", "d", "e" };
    for (int i = 0; i < 5; i++)
        DataFixture::AddArea(layer, pids[i], i);
    double lo, hi;

    // Only a, b and c: the three values -5, 50 and 150.
    QNWksDoc* three = f.NewSheet({ { "PID", "V" }, { "a", "-5" }, { "b", "50" }, { "c", "150" } });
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
    CHECK(StatusLog::Get().gauges == std::vector<std::string>{ "Computing global data..." });

    // Only d and e: -7 and 3.
    QNWksDoc* two = f.NewSheet({ { "PID", "V" }, { "d", "-7" }, { "e", "3" } });
    CHECK(ComputeColumnRangeEx(layer, two, 0, 1, &lo, &hi, 0, FALSE, FALSE, 0, 0, 2) == 2);
    CHECK(lo == 3);
    CHECK(hi == 7);
    CHECK(ComputeColumnRangeEx(layer, two, 0, 1, &lo, &hi, 0, TRUE, FALSE, 0, 0, 1) == 1);
    CHECK(lo == 3);
    CHECK(hi == 3);
    // Areas excluded: nothing counted, the outputs left at their extremes.
    CHECK(ComputeColumnRangeEx(layer, two, 0, 1, &lo, &hi, 0x2, FALSE, FALSE, 0, 0, 0) == 0);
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
    StatusLog::Get() = StatusLog();
    CHECK_FALSE(HasLinkedBoundaries(1, objects, sheet, 0));
    CHECK(StatusLog::Get().texts ==
          std::vector<std::string>{ "Checking boundaries - Pass 1: 10", "Checking boundaries - Pass 1: 20",
                                    "Checking boundaries - Pass 2: 10", "Checking boundaries - Pass 2: 20" });
    CHECK(StatusLog::Get().selectionRestores == 1);

    PutCell(sheet, 2, 0, "p13");
    PutCell(sheet, 2, 1, "4");
    CHECK(HasLinkedBoundaries(1, objects, sheet, 0));
    CHECK(HasLinkedObjects(1, objects, sheet, 0));
    CHECK_FALSE(HasLinkedCurves(1, objects, sheet, 0));

    QNWksDoc* empty = f.NewSheet({});
    StatusLog::Get().texts.clear();
    CHECK_FALSE(HasLinkedObjects(1, objects, empty, 0));
    for (const std::string& t : StatusLog::Get().texts)
        UNSCOPED_INFO(t);
    CHECK(StatusLog::Get().texts.empty());

    double lo, hi;
    StatusLog::Get().texts.clear();
    CHECK(ComputeColumnRange(layer, sheet, 0, 1, &lo, &hi, FALSE, FALSE, 0, 0) == 1);
    CHECK(StatusLog::Get().texts ==
          std::vector<std::string>{ "Computing linked data: 10", "Computing linked data: 20" });
    sheet->Release();
    empty->Release();
}
