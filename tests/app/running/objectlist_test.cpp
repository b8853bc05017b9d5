// The object list below the map follows commands that change many objects at once: the time of
// Delete and its Undo, and of Paste and its Undo, grows with the number of objects, not with
// its square.
#include "RunningProgram.h"

#include "app/ObjectPropertyBar.h"
#include "resources/resource.h"

#include <chrono>

using namespace running;

namespace {

const UINT ID_SELECT_ALL = 1013;

void CALLBACK PlaceWithEnter(HWND, UINT, UINT_PTR, DWORD)
{
    if (HWND tracker = GetCapture())
        PostMessageA(tracker, WM_KEYDOWN, VK_RETURN, 0);
}

struct Timings {
    double deletion;
    double paste;
};

// A map of n squares (each with its PID label), the object list shown; the seconds of Select
// All, Delete and Undo, and of Copy, Paste and Undo, each step checked on the map and the list.
Timings TimeEdits(int columns, int rows)
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("objectlist" + std::to_string(columns), columns, rows, 4));
    PlotLayer* layer = doc->m_layers.m_pCurrent;
    REQUIRE(layer);
    DisplayList* list = layer->GetObjectList();
    const int objects = (int)list->GetCount(), squares = columns * rows;
    REQUIRE(objects == 2 * squares);
    CObjectPropertyBar& bar = Frame().GetObjectPropertyBar();
    if (!bar.IsBarVisible())
        Command(1020);
    REQUIRE(bar.IsBarVisible());
    CQNSuperGridCtrl& grid = bar.GetGrid();
    REQUIRE(grid.GetItemCount() == squares);
    auto now = [] { return std::chrono::steady_clock::now(); };
    auto seconds = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    auto selectedRows = [&] {
        int n = 0;
        for (int r = grid.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = grid.GetNextItem(r, LVNI_SELECTED))
            ++n;
        return n;
    };

    Timings t;
    auto start = now();
    Command(ID_SELECT_ALL);
    Command(ID_EDIT_CLEAR);
    CHECK(list->GetCount() == 0);
    CHECK(grid.GetItemCount() == 0);
    Command(ID_EDIT_UNDO);
    t.deletion = seconds(start);
    CHECK(list->GetCount() == objects);
    CHECK(grid.GetItemCount() == squares);
    CHECK(list->GetSelectedCount() == 0);
    CHECK(selectedRows() == 0);

    start = now();
    Command(ID_SELECT_ALL);
    Command(ID_EDIT_COPY);
    const UINT_PTR timer = SetTimer(NULL, 0, 20, PlaceWithEnter);
    Command(ID_EDIT_PASTE);
    KillTimer(NULL, timer);
    CHECK(list->GetCount() == 2 * objects);
    CHECK(grid.GetItemCount() == 2 * squares);
    // The pasted objects are the selection, in the list as on the map.
    CHECK(selectedRows() == squares);
    CHECK(grid.GetObjectAtRow(0)->IsSelected());
    CHECK_FALSE(grid.GetObjectAtRow(2 * squares - 1)->IsSelected());
    Command(ID_EDIT_UNDO);
    t.paste = seconds(start);
    CHECK(list->GetCount() == objects);
    CHECK(grid.GetItemCount() == squares);
    return t;
}

} // namespace

TEST_CASE("The object list follows Delete, Paste and their Undo of many objects in time that grows with their number")
{
    const Timings fewer = TimeEdits(50, 40), more = TimeEdits(160, 100);
    WARN("2,000 squares: delete and undo " << fewer.deletion << " s, paste and undo " << fewer.paste << " s; 16,000: "
                                           << more.deletion << " s, " << more.paste << " s");
    // Eight times the objects: about eight times the time, far from the 64 of a square.
    CHECK(more.deletion < 20 * std::max(fewer.deletion, 0.01));
    CHECK(more.paste < 20 * std::max(fewer.paste, 0.01));
}
