// Worksheet engine timings: reading and writing a 100,000 x 20 CSV against a plain C++ reader
// and fprintf writer of the same data, and painting one screen of the grid at the last row.
// Medians of 5 runs, with their spread.
// Measured: the worksheet's Open and Save of the file: every field parsed into (or formatted from)
// the sheet's cells. Reference: a plain C++ reader (std::getline, strtod) and fprintf writer of
// the same values, the C++ standard library's plain way through such a file.
#include "BenchStats.h"
#include "libs/zvwks/zvwks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Times how long the worksheet engine takes to read and write a generated CSV, and sets that
// against plain C++ doing the same work. main writes the input file, opens a grid window, and runs
// the reads before the writes, because each writer takes what the last read left behind: the sheet
// for the engine, the PlainTable for the plain code. The engine is given Windows paths and the
// plain code the Unix paths of the same files. Repainting the window at the last row is timed
// last, and both temporary files are then deleted.
extern "C" char* CDECL wine_get_unix_file_name(LPCWSTR dos);

namespace {

const int kRows = 100000, kColumns = 20;

// Five timed runs, in seconds.
std::vector<double> Times(const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < 5; i++)
        times.push_back(bench::Seconds(run));
    return times;
}

// Widens the ANSI path, then asks Wine for the Unix name. The name comes back in a process heap
// block, so it is copied into the string before HeapFree. A null result gives an empty string.
std::string UnixPath(const std::string& path)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* name = wine_get_unix_file_name(wide);
    std::string out = name ? name : "";
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Plain C++: split fields at commas, strtod or keep the text.
struct PlainTable {
    std::vector<std::vector<double>> numbers;
    std::vector<std::vector<std::string>> texts;
};

void PlainRead(const std::string& path, PlainTable& t)
{
    // Each timed run starts from empty columns; otherwise five runs would pile up 500,000 rows.
    t.numbers.assign(kColumns, {});
    t.texts.assign(kColumns, {});
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary and getline removes only the '\n'. A '\r' left behind would become
        // part of the last field, which is text, and PlainWrite adds its own.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t at = 0;
        // The <= keeps a trailing empty field: for "a," the second pass has at = 2 = size and
        // yields "", then at becomes 3 and the loop ends.
        for (int c = 0; c < kColumns && at <= line.size(); c++) {
            size_t end = line.find(',', at);
            if (end == std::string::npos)
                end = line.size();
            std::string field = line.substr(at, end - at);
            char* stop;
            double v = strtod(field.c_str(), &stop);
            // A field is a number only if strtod used all of it. An empty field also leaves stop
            // at the terminator, hence the second test; it is kept as text.
            if (*stop == 0 && !field.empty())
                t.numbers[c].push_back(v);
            else
                t.texts[c].push_back(field);
            at = end + 1;
        }
    }
}

// Needs kRows entries in each column, in numbers or texts according to the column, since it
// indexes them without checking.
void PlainWrite(const std::string& path, const PlainTable& t)
{
    FILE* f = fopen(path.c_str(), "wb");
    for (int r = 0; r < kRows; r++) {
        for (int c = 0; c < kColumns; c++) {
            if (c)
                fputc(',', f);
            // The same rule that generates the file: columns 3, 7, 11, 15 and 19 are text. The
            // others get 17 significant digits, enough for a double to read back unchanged.
            if (c % 4 == 3)
                fputs(t.texts[c][r].c_str(), f);
            else
                fprintf(f, "%.17g", t.numbers[c][r]);
        }
        fputs("\r\n", f);
    }
    fclose(f);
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
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + "worksheet_bench.csv";
    std::string out = std::string(folder) + "worksheet_bench_out.csv";
    {
        // The block releases this large string before the timings start. Row 2 holds 1.84 in
        // column 1 (2 * 0.37 + 1.1) and "place 2-3" in column 3.
        std::string text;
        char field[64];
        for (int r = 0; r < kRows; r++) {
            for (int c = 0; c < kColumns; c++) {
                if (c)
                    text += ',';
                if (c % 4 == 3)
                    snprintf(field, sizeof field, "place %d-%d", r % 1000, c);
                else
                    snprintf(field, sizeof field, "%.6g", r * 0.37 + c * 1.1);
                text += field;
            }
            text += "\r\n";
        }
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD done;
        WriteFile(f, text.data(), (DWORD)text.size(), &done, NULL);
        CloseHandle(f);
    }
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL |
                                 WKS_GRID_STYLE_BITS, 0, 0, 1000, 700, NULL, NULL, record.instance, NULL);
    WksReadRequest read = {};
    read.path = path.c_str();
    read.format = WKS_FORMAT_DELIMITED;
    // Emptying the sheet is inside the timed call, just as PlainRead clears its table.
    std::vector<double> engineRead = Times([&] {
        e.emptySheet(sheet);
        e.readFile(sheet, &read);
    });
    PlainTable plain;
    std::string unixIn = UnixPath(path), unixOut = UnixPath(out);
    std::vector<double> plainRead = Times([&] { PlainRead(unixIn, plain); });

    WksWriteRequest write = {};
    write.endRow = kRows;
    write.endColumn = kColumns;
    write.path = out.c_str();
    write.format = WKS_FORMAT_DELIMITED;
    std::vector<double> engineWrite = Times([&] { e.writeFile(sheet, &write); });
    std::vector<double> plainWrite = Times([&] { PlainWrite(unixOut, plain); });

    e.setActiveCell(sheet, kRows - 1, 0);
    e.showActiveCell(sheet);
    // Paints whatever the move to the last row left pending, so the first timed run does not pay
    // for it.
    UpdateWindow(sheet);
    // RDW_UPDATENOW makes the painting happen before the call returns, inside the timed interval,
    // instead of waiting for a later WM_PAINT.
    std::vector<double> paint = Times([&] { RedrawWindow(sheet, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW); });

    printf("%d rows x %d columns, medians of 5 runs\n", kRows, kColumns);
    bench::ReportRatio("worksheet-read", "C++", engineRead, plainRead, 2.0);
    bench::ReportRatio("worksheet-write", "fprintf", engineWrite, plainWrite, 2.0);
    printf("paint: one screen at the last row %.2f ms (runs %.2f .. %.2f, target < 50)\n", bench::Median(paint) * 1e3,
           *std::min_element(paint.begin(), paint.end()) * 1e3, *std::max_element(paint.begin(), paint.end()) * 1e3);
    DestroyWindow(sheet);
    DeleteFileA(path.c_str());
    DeleteFileA(out.c_str());
    return 0;
}
