// Transform timing: "D = A * 2 + sqrt(B) - C / 3" over a 100,000-row sheet through the
// evaluator, against the same formula in C++ that reads the three columns from the sheet into
// vectors, computes a vector and writes it back. The plain formula over vectors alone is shown
// beside. Medians of 5 runs.
// Measured: the Transform command's work once the formula is given: parsed, evaluated over every
// row of the sheet and the column written. Reference: the same formula compiled as C++ over the
// columns read into vectors and written back through the engine, the least a compiled program
// spends on it.
#include "BenchStats.h"

#include "worksheet/WksTransform.h"

#include <cmath>
#include <vector>

namespace {

const int kRows = 100000, kRuns = 5;
const char kEquation[] = "D = A * 2 + sqrt(B) - C / 3";

void Formula(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c,
             std::vector<double>& d)
{
    for (size_t i = 0; i < a.size(); i++)
        d[i] = a[i] * 2 + std::sqrt(b[i]) - c[i] / 3;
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
    WksLibrary().engine = &e;
    WksLibrary().instance = record.instance;
    HWND sheet = CreateWindowExA(0, WKS_GRID_CLASS, "", WS_HSCROLL | WS_VSCROLL | WKS_GRID_STYLE_BITS, 0, 0, 800, 600,
                                 NULL, NULL, record.instance, NULL);
    unsigned seed = 777;
    for (int r = 0; r < kRows; r++)
        for (int c = 0; c < 3; c++) {
            seed = seed * 1103515245u + 12345u;
            double v = (double)((seed >> 8) % 100000) / 7.0;
            e.setContent(sheet, r, c, &v, WKS_NUMBER);
        }

    std::vector<double> a(kRows), b(kRows), c(kRows), d(kRows);
    std::vector<double> transformTimes, plainTimes, formulaTimes;
    double check = 0;
    for (int run = 0; run < kRuns; run++) {
        e.emptySheet(sheet);   // not timed: the columns again, D empty
        for (int r = 0; r < kRows; r++) {
            double v[3] = { 1.0 + r % 97, 2.0 + r % 89, 3.0 + r % 83 };
            for (int k = 0; k < 3; k++)
                e.setContent(sheet, r, k, &v[k], WKS_NUMBER);
        }
        transformTimes.push_back(bench::Seconds([&] {
            if (!TransformSheet(sheet, kEquation, 0, kRows - 1, FALSE))
                printf("transform failed\n");
        }));
        double x = 0;
        e.cellContent(sheet, kRows - 1, 3, &x, sizeof x);
        check += x;
        e.emptySheet(sheet);
        for (int r = 0; r < kRows; r++) {
            double v[3] = { 1.0 + r % 97, 2.0 + r % 89, 3.0 + r % 83 };
            for (int k = 0; k < 3; k++)
                e.setContent(sheet, r, k, &v[k], WKS_NUMBER);
        }
        plainTimes.push_back(bench::Seconds([&] {
            int redraw = e.getRedraw(sheet);
            e.setRedraw(sheet, FALSE);   // as the transform does
            for (int r = 0; r < kRows; r++) {
                e.cellContent(sheet, r, 0, &a[r], sizeof(double));
                e.cellContent(sheet, r, 1, &b[r], sizeof(double));
                e.cellContent(sheet, r, 2, &c[r], sizeof(double));
            }
            Formula(a, b, c, d);
            for (int r = 0; r < kRows; r++)
                e.setContent(sheet, r, 3, &d[r], WKS_NUMBER);
            e.setRedraw(sheet, redraw);
        }));
        double y = 0;
        e.cellContent(sheet, kRows - 1, 3, &y, sizeof y);
        if (y != x)
            printf("results differ: %.17g %.17g\n", x, y);
        formulaTimes.push_back(bench::Seconds([&] { Formula(a, b, c, d); }));
        check += d[kRows - 1];
    }
    printf("formula over vectors alone: %.4f s (median)\n", bench::Median(formulaTimes));
    bench::ReportRatio("transform", "C++", transformTimes, plainTimes, 6.0);
    printf("(check %.3f)\n", check);
    DestroyWindow(sheet);
    return 0;
}
