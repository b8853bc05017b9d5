// Worksheet sort and statistics timings over a 100,000-row x 20-column CSV: opening it as a sheet,
// sorting on two keys (a text ignoring case ascending, then a number descending), and the
// default statistics plus median and quartiles of every column, against plain C++ on the same
// file (ifstream and strtod into vectors, std::sort of row indices, sums, standard deviation
// and nth_element). Medians of 5 runs.
// Measured: what each command does once asked: the sheet's cells read in, sorted in place, every
// statistic asked for with the sheet's number formats (the digit count looks at every cell's
// format). Reference: the C++ standard library's plain way over the same numbers in vectors.
#include "BenchStats.h"

#include "worksheet/WksSort.h"
#include "worksheet/WksStatisticsEngine.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>
#include <strings.h>
#include <vector>

// Times opening, sorting and computing statistics on one generated CSV, in the worksheet code and
// in plain C++. Each run goes through the steps in order, since the sort and the statistics work
// on the sheet that the open has just filled, and the plain versions work on the table PlainRead
// has just filled. Results are folded into one check value that is printed at the end, which keeps
// the computations from being optimised away.
extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

namespace {

const int kRows = 100000, kColumns = 20, kRuns = 5;

// The plain reader needs a Unix path to the file that the engine opens by its Windows path. Wine's
// result is a process heap block, freed here once copied; null becomes an empty string.
std::string UnixPath(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = wine_get_unix_file_name(wide);
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Writes the input with a fixed seed, so each execution times the same data. Returns the Windows
// path; main deletes the file.
std::string MakeFile()
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + "worksheet_sort_stats_bench.csv";
    std::string text;
    char field[64];
    unsigned seed = 12345;
    for (int r = 0; r < kRows; r++) {
        for (int c = 0; c < kColumns; c++) {
            // Unsigned arithmetic wraps at 2^32, so the sequence is well defined. The first step
            // turns 12345 into 3554416254; bit 16 is then 0 and (seed >> 8) % 997 is 216, so the
            // first field is "place 216".
            seed = seed * 1103515245u + 12345u;
            if (c)
                text += ',';
            // The varying capital gives the case-blind comparison something to do, and having just
            // 997 numbers for 100,000 rows makes many first keys tie, so the second key matters.
            if (c == 0)
                snprintf(field, sizeof field, (seed >> 16) & 1 ? "Place %u" : "place %u", (seed >> 8) % 997);
            else
                snprintf(field, sizeof field, "%.6g", (double)((seed >> 8) % 100000) / 7.0 + c);
            text += field;
        }
        text += "\r\n";
    }
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD done;
    WriteFile(f, text.data(), (DWORD)text.size(), &done, NULL);
    CloseHandle(f);
    return path;
}

// Entry i of keys and entry i of each number column belong to the same row. Column 0 goes to keys,
// so numbers[0] stays empty and the other indexes equal the column numbers.
struct PlainTable {
    std::vector<std::string> keys;
    std::vector<std::vector<double>> numbers;   // columns 1 .. 19
};

void PlainRead(const std::string& path, PlainTable& t)
{
    t.keys.clear();
    t.numbers.assign(kColumns, {});
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = 0;
        for (int c = 0; c < kColumns && at <= line.size(); c++) {
            size_t end = line.find(',', at);
            if (end == std::string::npos)
                end = line.size();
            std::string field = line.substr(at, end - at);
            // strtod stops at the first character that is not part of a number, so the '\r' left
            // on the last field of a line does no harm and is not stripped.
            if (c == 0)
                t.keys.push_back(field);
            else
                t.numbers[c].push_back(strtod(field.c_str(), NULL));
            at = end + 1;
        }
    }
}

// Sorts row indices and leaves the table as it was: order[i] is the row that belongs at place i.
std::vector<int> PlainSort(const PlainTable& t)
{
    std::vector<int> order(t.keys.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<double>& second = t.numbers[1];
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        // "Place 5" and "place 5" compare equal here and fall through to the second column, larger
        // value first. Both comparisons are strict, as std::sort requires: two rows with equal
        // keys must give false either way round.
        int c = strcasecmp(t.keys[a].c_str(), t.keys[b].c_str());
        if (c)
            return c < 0;
        return second[a] > second[b];
    });
    return order;
}

// Starts at column 1 because numbers[0] is empty. Needs at least two rows: v[0] is read unchecked
// and the deviation divides by size - 1.
double PlainStatistics(const PlainTable& t)
{
    double check = 0;
    for (int c = 1; c < kColumns; c++) {
        const std::vector<double>& v = t.numbers[c];
        double sum = 0, lo = v[0], hi = v[0];
        for (double x : v) {
            sum += x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        // The squared differences need the finished mean, hence a second pass over the column.
        double mean = sum / v.size(), s2 = 0;
        for (double x : v)
            s2 += (x - mean) * (x - mean);
        double sd = std::sqrt(s2 / (v.size() - 1));
        // nth_element reorders its input, so it works on a copy and the table keeps its row order.
        std::vector<double> copy = v;
        double quantiles = 0;
        for (double p : { 0.25, 0.5, 0.75 }) {
            // Takes the element at the truncated position without interpolating: for 100,000 rows
            // these are indexes 25000, 50000 and 75000. Reordering by an earlier pass does not
            // matter, as the set of values is the same.
            auto at = copy.begin() + (size_t)(p * copy.size());
            std::nth_element(copy.begin(), at, copy.end());
            quantiles += *at;
        }
        check += mean + sd + lo + hi + quantiles;
    }
    return check;
}

} // namespace

int main()
{
    WksEngineRecord record = {};
    record.version = WKS_ENGINE_VERSION;
    record.instance = GetModuleHandleA(NULL);
    record.title = "Bench";
    WksFunctionTable e;
    if (!wksInitialize(&record, &e)) {
        printf("engine start-up failed\n");
        return 1;
    }
    // The sort and statistics calls below are not passed the function table, so it is registered
    // here before the first of them.
    WksLibrary().engine = &e;
    WksLibrary().instance = record.instance;
    std::string path = MakeFile(), unixPath = UnixPath(path);
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, "", WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 800, 600,
                                 NULL, NULL, record.instance, NULL);
    WksReadRequest read = {};
    read.path = path.c_str();
    read.format = WKS_FORMAT_DELIMITED;
    double check = 0;
    auto open = [&] {
        e.emptySheet(sheet);
        e.readFile(sheet, &read);
    };
    // The default statistics with median and quartiles; the command adds the digit count.
    const uint32_t statistics = 0x20174 | WKS_STAT_BIT(WKS_STAT_MEDIAN) | WKS_STAT_BIT(WKS_STAT_FIRST_QUARTILE) |
                                WKS_STAT_BIT(WKS_STAT_THIRD_QUARTILE);
    // Differs from the set above by one statistic, so digitTimes less statTimes shows what the
    // digit count costs.
    const uint32_t withDigits = statistics | WKS_STAT_BIT(WKS_STAT_MAX_DIGITS);
    // One engine object serves the whole pass and is pointed at each column in turn. Adding the
    // median to check puts the result to use.
    auto compute = [&](uint32_t flags) {
        CStatisticsEngine engine(sheet, 0, 0, kRows - 1);
        for (int c = 0; c < kColumns; c++) {
            engine.SetRange(c, 0, kRows - 1);
            engine.Compute(flags);
            check += engine.GetEntry(WKS_STAT_MEDIAN).value;
        }
    };
    std::vector<double> openTimes, sortTimes, statTimes, digitTimes, allTimes, plainOpen, plainSort, plainStat,
        plainAll;
    PlainTable plain;
    // Reopening the file in each run puts the rows back in file order, so each sort starts from
    // unsorted data.
    for (int run = 0; run < kRuns; run++) {
        openTimes.push_back(bench::Seconds(open));
        // Covers the whole block, with column 0 and then column 1 as keys, the same order
        // PlainSort uses.
        sortTimes.push_back(bench::Seconds([&] {
            SortSheetBlock(sheet, 0, 0, kRows - 1, kColumns - 1, 0, 1, -1, WKS_SORT_IGNORE_CASE | WKS_SORT_KEY2_DESCENDING);
        }));
        statTimes.push_back(bench::Seconds([&] { compute(statistics); }));
        digitTimes.push_back(bench::Seconds([&] { compute(withDigits); }));
        // The pass with the digit count is left out of this total, because it repeats the
        // statistics already counted.
        allTimes.push_back(openTimes.back() + sortTimes.back() + statTimes.back());
        plainOpen.push_back(bench::Seconds([&] { PlainRead(unixPath, plain); }));
        // PlainSort returns only an order, so the statistics after it read the plain columns in
        // file order.
        plainSort.push_back(bench::Seconds([&] { check += PlainSort(plain)[0]; }));
        plainStat.push_back(bench::Seconds([&] { check += PlainStatistics(plain); }));
        plainAll.push_back(plainOpen.back() + plainSort.back() + plainStat.back());
    }
    bench::ReportRatio("wks_open", "plain", openTimes, plainOpen, 2.0);
    bench::ReportRatio("wks_sort", "plain", sortTimes, plainSort, 2.0);
    bench::ReportRatio("wks_statistics", "plain", statTimes, plainStat, 3.0);
    bench::ReportRatio("wks_stat_digits", "plain", digitTimes, plainStat, 3.0);
    bench::ReportRatio("wks_open_sort_stat", "plain", allTimes, plainAll, 2.5);
    printf("(check %g)\n", check);
    DestroyWindow(sheet);
    DeleteFileA(path.c_str());
    return 0;
}
