// A pin map located through another location file, built through the Pin Map command at two
// sizes: every row gets its pin, and the time grows with the rows about as they do.
#include "RunningProgram.h"

#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "data/LinkColumnDialogs.h"
#include "thematic/PinMap.h"
#include "thematic/PinMapSheet.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <set>

using namespace running;

namespace {

// Map > Thematic Maps > Pin Map of the squares' rows located by PID in a shuffled location file
// of their centres; the command's time in ms.
double BuildPinsByPid(int columns, int rows)
{
    const int n = columns * rows;
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("pins" + std::to_string(n), columns, rows, 4);
    ImportShapefile(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer != nullptr);
    LoadData(shp);
    REQUIRE(layer->m_pWorksheet != NULL);

    // The squares' centres, as WriteSquares places them, in shuffled rows.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(89));
    const double size = 6.0 / columns;
    std::string text = "PID,LON,LAT\r\n";
    char line[96];
    for (int k : order) {
        snprintf(line, sizeof line, "P%d,%.6f,%.6f\r\n", k, -84 + (k / rows + 0.5) * size, 35 + (k % rows + 0.5) * size);
        text += line;
    }
    const std::string csv = TheProgram().folder + "pin_places" + std::to_string(n) + ".csv";
    REQUIRE(WriteWholeFile(csv, text));

    CPromptScript script;
    script.AnswerDialog(IDD_PIN_MAP, [](HWND d) {
        HWND page = (HWND)SendMessageA(d, PSM_GETCURRENTPAGEHWND, 0, 0);
        ChooseEnding(page, IDC_PIN_LOCATING, "Other Location File");
        ChooseEnding(page, IDC_PIN_PID, ": PID");
        ChooseEnding(page, IDC_PIN_X_COLUMN, ": PID");
    });
    AnswerFileName(script, WKS_HELP_OPEN_DIALOG, csv);
    script.AnswerDialog(IDD_SELECT_LOCATION_COLUMNS, [](HWND d) {
        ChooseEnding(d, IDC_LOCATION_ID_COLUMN, ": PID");
        ChooseEnding(d, IDC_LOCATION_X_COLUMN, ": LON");
        ChooseEnding(d, IDC_LOCATION_Y_COLUMN, ": LAT");
    });
    const auto start = std::chrono::steady_clock::now();
    Command(1087);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    CheckClean(script, "pin map");
    REQUIRE(layer->m_wMapType == MAP_PIN);

    // One pin for each square, under the square's own PID.
    std::set<std::string> pinned;
    int pins = 0;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (!object->IsPoint() || !(static_cast<DL_Point*>(object)->m_kind & PIN_MARK))
            continue;
        ++pins;
        if (DisplayObject* pid = object->GetPIDLabel())
            pinned.insert((LPCSTR) static_cast<DL_Text*>(pid)->m_text);
    }
    CHECK(pins == n);
    CHECK((int)pinned.size() == n);
    CHECK(pinned.count("P0") == 1);
    CHECK(pinned.count("P" + std::to_string(n - 1)) == 1);
    return ms;
}

} // namespace

TEST_CASE("A pin map by PID through a location file grows about as its rows do", "[pin][growth]")
{
    const double atFew = BuildPinsByPid(50, 40);    // 2,000 rows
    const double atMany = BuildPinsByPid(160, 100);  // 16,000 rows
    WARN("pin map by PID: " << atFew << " ms at 2,000 rows, " << atMany << " ms at 16,000");
    // Eight times the rows: n log n is about ten times the time, a search per row down the
    // location sheet sixty-four.
    CHECK(atMany < 16 * std::max(atFew, 50.0));
}
