// The object list below the map follows commands that change many objects at once: the time of
// Delete and its Undo, and of Paste and its Undo, grows with the number of objects, not with
// its square.
#include "RunningProgram.h"

#include "app/ObjectPropertyBar.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "document/CurrentDoc.h"
#include "resources/resource.h"

#include <cfloat>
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

// The object list of the current map, shown.
CQNSuperGridCtrl& ShownGrid()
{
    CObjectPropertyBar& bar = Frame().GetObjectPropertyBar();
    if (!bar.IsBarVisible())
        Command(1020);
    REQUIRE(bar.IsBarVisible());
    return bar.GetGrid();
}

// Letters typed into the focused list one after another, as quickly as the user types.
void Type(const char* letters)
{
    for (const char* c = letters; *c; ++c)
        PostMessageA(GetFocus(), WM_CHAR, (WPARAM)(BYTE)*c, 1);
    PumpWaiting();
}

} // namespace

TEST_CASE("Typing letters in the object list moves to the next row whose type name starts with them")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("typeahead", 40, 50, 4));
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    {
        // In front of the 2,000 areas (rows 3 and on): a point, a text and a point (rows 2, 1, 0).
        CPlotDocPin pin(doc);
        const tagGPOINT at = {0, 0};
        SymbolSpec symbol = doc->m_defSymbol;
        REQUIRE(CreatePoint(list, &at, &symbol, 0.0, 1, 0, DBL_MAX));
        REQUIRE(CreateText(list, DO_TEXT, &at, 0.0, &doc->m_defFont, "note", 0, 1));
        REQUIRE(CreatePoint(list, &at, &symbol, 0.0, 1, 0, DBL_MAX));
    }
    Frame().GetObjectPropertyBar().Refresh(doc);
    CQNSuperGridCtrl& grid = ShownGrid();
    PumpWaiting();
    const int rows = grid.GetItemCount();
    REQUIRE(rows == 2003);
    CString name;
    REQUIRE((LPCSTR)*grid.GetObjectAtRow(1)->GetTypeName(&name) == std::string("Text"));
    REQUIRE((LPCSTR)*grid.GetObjectAtRow(2)->GetTypeName(&name) == std::string("Point"));
    grid.SetFocus();
    REQUIRE(GetFocus() == grid.m_hWnd);
    grid.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    grid.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    struct Step {
        const char* typed;
        int row;  // focused and the one selected afterwards
    };
    // Each step a pause apart, so that it starts a new search.
    const Step steps[] = {
        {"a", 3},         // the next row of that letter
        {"A", 4},         // case ignored; the row after the focused one
        {"p", 0},         // past the end, from the top
        {"p", 2},         // the same letter again: the next one
        {"te", 1},        // letters typed together make one text
        {"z", 1},         // no row: nothing moves
        {"areas", 3},     // each letter searches: the row found by the first ones stays
    };
    for (const Step& step : steps) {
        CAPTURE(step.typed);
        Sleep(600);
        const auto start = std::chrono::steady_clock::now();
        Type(step.typed);
        CHECK(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < 0.5);
        CHECK(grid.GetNextItem(-1, LVNI_FOCUSED) == step.row);
        CHECK(grid.GetNextItem(-1, LVNI_SELECTED) == step.row);
        CHECK(grid.GetNextItem(step.row, LVNI_SELECTED) == -1);
    }
}

TEST_CASE("The object list follows Delete, Paste and their Undo of many objects in time that grows with their number")
{
    const Timings fewer = TimeEdits(50, 40), more = TimeEdits(160, 100);
    WARN("2,000 squares: delete and undo " << fewer.deletion << " s, paste and undo " << fewer.paste << " s; 16,000: "
                                           << more.deletion << " s, " << more.paste << " s");
    // Eight times the objects: about eight times the time, far from the 64 of a square.
    CHECK(more.deletion < 20 * std::max(fewer.deletion, 0.01));
    CHECK(more.paste < 20 * std::max(fewer.paste, 0.01));
}

TEST_CASE("A click on the map takes the keys back from the object list")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("listkeys", 4, 4, 4));
    DisplayList* list = doc->m_layers.m_pCurrent->GetObjectList();
    const int objects = (int)list->GetCount();
    CQNSuperGridCtrl& grid = ShownGrid();
    PumpWaiting();
    CPlotView* view = ViewOf(doc);
    REQUIRE(view);
    FocusWindow(&grid);
    PressKey(VK_HOME);
    PumpWaiting();
    REQUIRE(grid.GetNextItem(-1, LVNI_SELECTED) == 0);

    // A click inside the last square: the map has the keys, Delete deletes that square and
    // Ctrl+Z is the map's undo.
    RECT box = {};
    for (POSITION pos = list->GetHeadPosition(); pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        if (object->GetTypeCode() == DO_AREA)
            box = object->m_rect;
    }
    ClickInside(view, box);
    CHECK(GetFocus() == view->m_hWnd);
    PressKey(VK_DELETE);
    PumpWaiting();
    REQUIRE((int)list->GetCount() == objects - 2);
    PressKeys({VK_CONTROL, 'Z'});
    PumpWaiting();
    CHECK((int)list->GetCount() == objects);
}
