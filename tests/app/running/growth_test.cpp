// Commands over larger maps and sheets in the running program take time in step with their
// size: the same command on eight times the objects and rows takes far less than the 64 times a
// walk of every object for every row would, and gives the same results as on a small map.
#include "RunningProgram.h"

#include "data/DataCommands.h"
#include "data/QNWksDoc.h"
#include "data/QNWksView.h"
#include "document/ThematicBlock.h"
#include "tests/support/CountedEngine.h"
#include "thematic/DensityMapDlg.h"
#include "thematic/LineGraphMapDlg.h"
#include "worksheet/WksLibraryState.h"

#include <algorithm>
#include <random>

using namespace running;

namespace {

// The least of three runs of the step, in milliseconds (at least 1).
template <class Step> double LeastMs(Step step)
{
    double least = 1e9;
    for (int run = 0; run < 3; ++run) {
        const DWORD start = GetTickCount();
        step();
        least = std::min(least, (double)(GetTickCount() - start));
    }
    return std::max(least, 1.0);
}

std::string CellText(QNWksDoc* sheet, int row, int column)
{
    char text[64] = "";
    sheet->GetFormattedText(row, column, text, sizeof text);
    return text;
}

// A map of n squares linked to a sheet of 2n rows below a title: the PIDs P0 .. Pn-1 of the
// squares and as many that no square has, shuffled; the layer's worksheet window.
struct LinkedMap {
    CPlotDoc* doc;
    PlotLayer* layer;
    QNWksDoc* sheet;
    std::vector<std::string> linkedInOrder;   // the PIDs of the linked rows, top to bottom

    explicit LinkedMap(int n)
    {
        doc = NewMap();
        ImportShapefile(WriteSquares("growth" + std::to_string(n), n / 25, 25, 4));
        layer = doc->m_layers.m_pCurrent;
        REQUIRE(CountAreas(layer) == n);
        std::vector<std::string> pids;
        for (int i = 0; i < n; ++i) {
            pids.push_back("P" + std::to_string(i));
            pids.push_back("Q" + std::to_string(i));
        }
        std::shuffle(pids.begin(), pids.end(), std::mt19937(n));
        std::string text = "PID,VALUE\r\n";
        for (size_t i = 0; i < pids.size(); ++i) {
            text += pids[i] + "," + std::to_string(i) + "\r\n";
            if (pids[i][0] == 'P')
                linkedInOrder.push_back(pids[i]);
        }
        const std::string csv = TheProgram().folder + "growth_rows.csv";
        REQUIRE(WriteWholeFile(csv, text));
        LoadTable(csv);
        sheet = layer->m_pWorksheet;
        REQUIRE(sheet != NULL);
        OpenLayerWorksheet();
    }
    int LastRow()
    {
        int r1, c1, r2, c2;
        REQUIRE(sheet->GetUsedRange(&r1, &c1, &r2, &c2));
        return r2;
    }
};

// The milliseconds from an invalidated view to the end of its paint (at least 1).
double RepaintMs(CPlotView* view)
{
    const DWORD start = GetTickCount();
    REQUIRE(PaintView(view));
    return std::max(1.0, (double)(GetTickCount() - start));
}

// The map's window in front of the worksheet's.
CPlotView* MapInFront(const LinkedMap& map)
{
    CPlotView* view = ViewOf(map.doc);
    Frame().MDIActivate(view->GetParentFrame());
    PumpWaiting();
    return view;
}

// A map of the kind made through its command, its dialog given the PID and VALUE columns.
void MakeThemeMap(UINT command, UINT dialog, int pidBox, int variableBox, const char* step)
{
    CPromptScript script;
    script.AnswerDialog(dialog, [=](HWND d) {
        ChooseEnding(d, pidBox, ": PID");
        ChooseEnding(d, variableBox, ": VALUE");
    });
    Command(command);
    CheckClean(script, step);
}

} // namespace

TEST_CASE("Line graph and prism maps repaint in step with their areas", "[growth][thematic]")
{
    double graphMs[2], prismMs[2];
    const int sizes[2] = {1000, 6000};
    for (int k = 0; k < 2; ++k) {
        const int n = sizes[k];
        CAPTURE(n);
        LinkedMap map(n);
        CPlotView* view = MapInFront(map);
        MakeThemeMap(MAP_LINEGRAPH, IDD_LINEGRAPH_MAP, IDC_LINEGRAPH_PID, IDC_LINEGRAPH_VARIABLE, "line graph map");
        REQUIRE(map.layer->m_wMapType == MAP_LINEGRAPH);
        // The profile has a point per distinct value: n of them.
        graphMs[k] = 1e9;
        for (int run = 0; run < 3; ++run)
            graphMs[k] = std::min(graphMs[k], RepaintMs(view));
        {
            CPromptScript script;
            script.AnswerDialog(IDD_PRISM_MAP, PrismMapAnswer(": VALUE"));
            Command(MAP_PRISM);
            CheckClean(script, "prism map");
        }
        REQUIRE(map.layer->m_wMapType == MAP_PRISM);
        // The prisms are rendered at the first paint; later ones show the image kept.
        prismMs[k] = RepaintMs(view);
        WksLibrary().engine->setModified(map.sheet->GetSheet(), FALSE);
    }
    // Six times the areas: graphs of a point per value for every area take 36 times as long.
    CAPTURE(graphMs[0], graphMs[1], prismMs[0], prismMs[1]);
    CHECK(graphMs[1] / graphMs[0] < 10);
    CHECK(prismMs[1] / prismMs[0] < 10);
}

TEST_CASE("A dot density map repaints in step with its areas", "[growth][thematic][density]")
{
    double densityMs[2];
    const int sizes[2] = {1000, 6000};
    for (int k = 0; k < 2; ++k) {
        const int n = sizes[k];
        CAPTURE(n);
        LinkedMap map(n);
        CPlotView* view = MapInFront(map);
        MakeThemeMap(MAP_DENSITY, IDD_DENSITY_MAP, IDC_DENSITY_PID, IDC_DENSITY_VARIABLE, "density map");
        REQUIRE(map.layer->m_wMapType == MAP_DENSITY);
        // The dots of an area are as many as its value over the largest allows: n areas, some n
        // dots in all.
        densityMs[k] = std::min(RepaintMs(view), RepaintMs(view));
        WksLibrary().engine->setModified(map.sheet->GetSheet(), FALSE);
    }
    // Six times the areas; a walk of every area's outline for every dot takes 36 times as long.
    CAPTURE(densityMs[0], densityMs[1]);
    CHECK(densityMs[1] / densityMs[0] < 10);
}

TEST_CASE("Delete Unlinked Data and the map report over a large linked sheet grow with its rows, not rows by objects",
          "[growth][linkeddata]")
{
    double deleteMs[2], reportMs[2];
    const int sizes[2] = {1000, 8000};
    for (int k = 0; k < 2; ++k) {
        const int n = sizes[k];
        CAPTURE(n);
        LinkedMap map(n);
        REQUIRE(map.LastRow() == 2 * n);
        reportMs[k] = LeastMs([] {
            CPromptScript script;
            Command(ID_REPORT_MAP);
            CheckClean(script, "map report");
        });
        deleteMs[k] = 1e9;
        for (int run = 0; run < 3; ++run) {
            CountedEngine counted;
            CPromptScript script;
            const DWORD start = GetTickCount();
            Command(ID_WKS_DELETE_UNLINKED);
            deleteMs[k] = std::max(1.0, std::min(deleteMs[k], (double)(GetTickCount() - start)));
            CheckClean(script, "delete unlinked data");
            // The rows are moved at once, not cell by cell.
            CHECK(CountedEngine::Writes() == 0);
            CHECK(CountedEngine::Moves() == 1);
            // The title and the linked rows stay, in their order.
            REQUIRE(map.LastRow() == n);
            CHECK(CellText(map.sheet, 0, 0) == "PID");
            int inOrder = 0;
            for (int row = 1; row <= n; ++row)
                inOrder += CellText(map.sheet, row, 0) == map.linkedInOrder[row - 1];
            CHECK(inOrder == n);
            // One undo brings the unlinked rows back.
            REQUIRE(WksLibrary().engine->undo(map.sheet->GetSheet()));
            CHECK(map.LastRow() == 2 * n);
        }
        WksLibrary().engine->setModified(map.sheet->GetSheet(), FALSE);
    }
    // Eight times the rows and objects: a walk of the objects for each row takes 64 times as long.
    CAPTURE(deleteMs[0], deleteMs[1], reportMs[0], reportMs[1]);
    CHECK(deleteMs[1] / deleteMs[0] < 24);
    CHECK(reportMs[1] / reportMs[0] < 24);
}
