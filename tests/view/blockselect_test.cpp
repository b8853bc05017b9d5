/*
 * Drives the block select and move/size all layers tools with window messages sent or posted to a
 * real map view. Command and Drag feed the input and drain the queue, so the checks that follow
 * see the finished state: the command id of the current tool, the selection, page positions and
 * the undo count. Objects are placed in page units and the mouse moves in pixels, at 10 units to a
 * pixel, so a square at 1000 starts at pixel 100.
 */
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/DrawableDocHost.h"
#include "document/Legend.h"
#include "document/UNITS.h"
#include "view/BlockSelectTool.h"
#include "view/MoveAllLayersTool.h"
#include "view/PlotViewShell.h"
#include <afxprompt.h>

namespace {

struct LayerToolFixture : ToolFixture {
    LayerToolFixture() { InstallDrawableHost(); }
    // The command is handled before SendMessage returns. Draining then deals with whatever it
    // posted, so TopId can be read straight away.
    void Command(UINT id)
    {
        SendMessageA(hwnd, WM_COMMAND, id, 0);
        DrainMessages();
    }
    // The first move has no button down, so the tool sees the pointer arrive before the press. The
    // halfway move gives it more than one step of dragging.
    void Drag(POINT from, POINT to)
    {
        Post(WM_MOUSEMOVE, 0, from.x, from.y);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
        Post(WM_MOUSEMOVE, MK_LBUTTON, (from.x + to.x) / 2, (from.y + to.y) / 2);
        Post(WM_MOUSEMOVE, MK_LBUTTON, to.x, to.y);
        Post(WM_LBUTTONUP, 0, to.x, to.y);
        DrainMessages();
    }
    WORD TopId() { return doc->GetCurrentTool()->GetCommandId(); }
    // The ring is closed by repeating the first vertex, hence five points for four corners.
    DL_Area* Square(DisplayList* into, double x, double y, double size)
    {
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        v[0] = {x, y};
        v[1] = {x + size, y};
        v[2] = {x + size, y + size};
        v[3] = {x, y + size};
        v[4] = v[0];
        return CreateArea(into, 0, v, 5, NULL, 1, &doc->m_defLine, &doc->m_defFill, 1);
    }
};

} // namespace

TEST_CASE_METHOD(LayerToolFixture, "Block select follows the PartialSel setting", "[blockselect]")
{
    // In pixels, inside spans 100 to 150, crossing 180 to 230 across, and outside 300 to 320. The
    // drag from (90, 90) to (200, 160) holds the first, cuts the second and misses the third.
    DL_Area* inside = Square(list, 1000, 1000, 500);
    DL_Area* crossing = Square(list, 1800, 1000, 500);
    DL_Area* outside = Square(list, 3000, 3000, 200);
    for (BOOL partial : {FALSE, TRUE}) {
        CAPTURE(partial);
        CAppSettings::SetPartialSel(partial);
        // Without this the second pass would start with the squares chosen in the first.
        list->DeselectAll(FALSE);
        list->RefreshSelectionStats();
        Command(ID_BLOCK_SELECT);
        REQUIRE(TopId() == ID_BLOCK_SELECT);
        CHECK(doc->GetCurrentTool()->GetCursor() != NULL);
        Drag({90, 90}, {200, 160});
        CHECK(inside->IsSelected());
        CHECK(crossing->IsSelected() == (partial != FALSE));
        CHECK_FALSE(outside->IsSelected());
        CHECK(TopId() == ID_TOOL_SELECT);
    }
    CAppSettings::SetPartialSel(FALSE);

    SECTION("Escape pops the waiting tool; stay-active keeps it; other commands end it and run")
    {
        Command(ID_BLOCK_SELECT);
        SendMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
        CHECK(TopId() == ID_TOOL_SELECT);
        Command(ID_BLOCK_SELECT);
        Command(ID_TOOL_STAY_ACTIVE);
        // This box encloses outside, which the earlier drags never reached.
        Drag({290, 290}, {330, 330});
        CHECK(outside->IsSelected());
        CHECK(TopId() == ID_BLOCK_SELECT);
        Command(ID_ZOOM_IN);
        CHECK(TopId() == ID_ZOOM_IN);
    }
}

TEST_CASE_METHOD(LayerToolFixture, "Move/size all layers moves the page position, not the map coordinates", "[moveall]")
{
    GlobalStatusBar status;
    MapSettings& ms = doc->m_mapSettings;
    // Page 0 to 10000 stands for map 0 to 100 with y running upwards, so page (1000, 1000) is map
    // (10, 90).
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    ms.world = GRECT(RECT{0, 100, 100, 0});
    DL_Area* a = Square(list, 1000, 1000, 1000);
    PlotLayer* second = doc->m_layers.AddNewLayer(doc, NULL);
    REQUIRE(second);
    DL_Area* b = Square(second->GetObjectList(), 2500, 1500, 500);
    // The test starts from the first layer, whichever one AddNewLayer left current.
    doc->m_layers.m_pCurrent = layer;
    // Something has to be selected first, or the zero count after the command would prove nothing.
    a->Select(FALSE, FALSE, FALSE, FALSE);
    list->RefreshSelectionStats();

    // Page vertices through the object's transform.
    auto pageOf = [](DL_Area* area) {
        // Works on a copy, so the transform does not touch the object's own vertices.
        std::vector<tagGPOINT> out(area->m_pVertices, area->m_pVertices + area->m_nVertices);
        if (area->GetTransform())
            area->GetTransform()->TransformPoints(out.data(), out.data(), (int)out.size());
        return out;
    };
    auto mapOf = [&](DL_Area* area) {
        std::vector<tagGPOINT> out = pageOf(area);
        PageToMapGPoints(out.data(), out.data(), (int)out.size());
        return out;
    };
    const std::vector<tagGPOINT> mapA = mapOf(a), mapB = mapOf(b);
    const tagGPOINT pageA0 = pageOf(a)[0];

    Command(ID_MOVE_SIZE_ALL_LAYERS);
    REQUIRE(TopId() == ID_MOVE_SIZE_ALL_LAYERS);
    CHECK(list->GetSelectedCount() == 0);
    CHECK(view->m_handles.nCount == 8);
    CHECK(status.Message() == "Entire map");
    // The handles stand around the map extent (100..300, 100..200 pixels).
    CHECK(std::abs(view->m_handles.rects[0].right - 100) <= 1);
    CHECK(std::abs(view->m_handles.rects[4].left - 300) <= 1);
    // Its own command again is consumed and keeps it; Escape does nothing.
    Command(ID_MOVE_SIZE_ALL_LAYERS);
    SendMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    CHECK(TopId() == ID_MOVE_SIZE_ALL_LAYERS);

    const DWORD undoBefore = doc->m_nUndoCount;
    // The press is inside the map and away from the handles, so it moves the map. 30 by 20 pixels
    // are 300 by 200 page units.
    Drag({150, 150}, {180, 170});
    CHECK(TopId() == ID_TOOL_SELECT);
    CHECK(pageOf(a)[0].x == Approx(pageA0.x + 300));
    CHECK(pageOf(a)[0].y == Approx(pageA0.y + 200));
    // Two layers move, but only one undo step may be added.
    CHECK(doc->m_nUndoCount == undoBefore + 1);
    CHECK(doc->IsModified());
    // Page positions changed while map coordinates must not, so the page-to-map reference has to
    // move along with the objects.
    const std::vector<tagGPOINT> afterA = mapOf(a), afterB = mapOf(b);
    // Both squares have five vertices, so one index serves both.
    for (size_t i = 0; i < mapA.size(); ++i) {
        CHECK(afterA[i].x == Approx(mapA[i].x));
        CHECK(afterA[i].y == Approx(mapA[i].y));
        CHECK(afterB[i].x == Approx(mapB[i].x));
        CHECK(afterB[i].y == Approx(mapB[i].y));
    }

    SECTION("a press outside the map and off the handles changes nothing and ends the tool")
    {
        Command(ID_MOVE_SIZE_ALL_LAYERS);
        const tagGPOINT before = pageOf(a)[0];
        const DWORD undoNow = doc->m_nUndoCount;
        // After the move the map covers pixels 130 to 330 across and 120 to 220 down, which leaves
        // this press well outside it.
        Drag({450, 380}, {480, 390});
        CHECK(TopId() == ID_TOOL_SELECT);
        CHECK(pageOf(a)[0].x == before.x);
        CHECK(doc->m_nUndoCount == undoNow);
    }
    SECTION("another command ends the tool and runs")
    {
        Command(ID_MOVE_SIZE_ALL_LAYERS);
        Command(ID_ZOOM_IN);
        CHECK(TopId() == ID_ZOOM_IN);
    }
}

TEST_CASE_METHOD(LayerToolFixture, "Resizing the whole map by a corner keeps its aspect and asks about legends", "[moveall]")
{
    MapSettings& ms = doc->m_mapSettings;
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    ms.world = GRECT(RECT{0, 100, 100, 0});
    DL_Area* a = Square(list, 1000, 1000, 2000);
    DL_Legend* legend = new DL_Legend;
    legend->m_rect = {2000, 2000, 2100, 2100};
    Square(legend->GetContents(), 2000, 2000, 100);
    list->AddObject(legend);
    // The legend is both an object in the list and the layer's own legend.
    layer->m_pLegend = legend;
    CPromptScript script;
    // The answer must be queued before the drag, because the question comes up while the drag is
    // being handled.
    script.AnswerMessageBox(IDYES);
    Command(ID_MOVE_SIZE_ALL_LAYERS);
    // Handle 4 is the bottom-right corner at (300, 300) pixels.
    Post(WM_MOUSEMOVE, 0, 301, 301);
    DrainMessages();
    // 100 pixels across but only 40 down: a resize without fixed aspect would leave the square
    // oblong.
    Drag({301, 301}, {401, 341});
    REQUIRE(script.GetShown().size() == 1);
    CHECK(script.GetShown()[0].strText.Find("Resizing legends") == 0);
    CHECK(a->m_rect.right - a->m_rect.left == a->m_rect.bottom - a->m_rect.top);
    CHECK(a->m_rect.right - a->m_rect.left > 2000);
}
