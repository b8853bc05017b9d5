// Split Islands and its Undo through the program's commands grow near linearly with the number of
// islands, and give back the area they split.
#include "RunningProgram.h"

#include "boundary/IslandConversions.h"
#include "core/objects/area.h"
#include "core/objects/TEXTOBJ.h"
#include "resources/resource.h"

#include <algorithm>
#include <chrono>

using namespace running;

namespace {

double TimedCommand(UINT id)
{
    const auto start = std::chrono::steady_clock::now();
    Command(id);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<DL_Area*> Areas(PlotLayer* layer)
{
    std::vector<DL_Area*> areas;
    DisplayList* list = layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        if (DL_Area* area = dynamic_cast<DL_Area*>(list->GetNextObject(pos)))
            areas.push_back(area);
    return areas;
}

std::string PidOf(DisplayObject* object)
{
    DL_Text* label = dynamic_cast<DL_Text*>(object->GetPIDLabel());
    return label ? (LPCSTR)label->m_text : "";
}

struct SplitTimes {
    double split, undo;
};

// A map of n squares combined into one area of n islands; the best of two splits and undos.
SplitTimes SplitAndUndo(int columns, int rows)
{
    const int n = columns * rows;
    CAPTURE(n);
    CPlotDoc* doc = NewMap();
    const std::string shp = WriteSquares("islands" + std::to_string(n), columns, rows, 8);
    ImportShapefile(shp);
    LoadData(shp);
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer);
    REQUIRE(CountAreas(layer) == n);
    Command(ID_SELECT_ALL);
    Command(ID_COMBINE_ISLANDS);
    REQUIRE(Areas(layer).size() == 1);
    DL_Area* combined = Areas(layer)[0];
    REQUIRE(combined->m_nContours == n);
    const std::string pid = PidOf(combined);
    SplitTimes best = {1e30, 1e30};
    for (int round = 0; round < 2; ++round) {
        best.split = std::min(best.split, TimedCommand(ID_SPLIT_ISLANDS));
        const std::vector<DL_Area*> pieces = Areas(layer);
        REQUIRE(pieces.size() == (size_t)n);
        CHECK(std::all_of(pieces.begin(), pieces.end(), [&](DL_Area* piece) {
            return piece->IsSelected() && piece->m_nContours <= 1 && PidOf(piece) == pid;
        }));
        best.undo = std::min(best.undo, TimedCommand(ID_EDIT_UNDO));
        const std::vector<DL_Area*> back = Areas(layer);
        REQUIRE(back.size() == 1);
        CHECK(back[0] == combined);
        CHECK(back[0]->m_nContours == n);
        CHECK(PidOf(back[0]) == pid);
        Command(ID_SELECT_ALL);
    }
    WARN(n << " islands: split " << best.split << " ms, undo " << best.undo << " ms");
    return best;
}

} // namespace

TEST_CASE("Split Islands and its Undo grow near linearly with the islands", "[islands]")
{
    const SplitTimes few = SplitAndUndo(20, 10), many = SplitAndUndo(40, 40);
    // Eight times the islands: linear is 8, a step of the object list once a piece near 64.
    CHECK(many.split / std::max(few.split, 1.0) < 20);
    CHECK(many.undo / std::max(few.undo, 1.0) < 20);
    CHECK(many.split < 3000);
    CHECK(many.undo < 3000);
}
