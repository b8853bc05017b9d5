/*
 * Drives the drawing, region and break tools through window messages and checks what ends up in
 * the document's object list. A command makes a tool current, a posted drag or click lets it work,
 * and the tests then read the list, the undo counter and the id of the current tool. The expected
 * numbers rest on ten logical units per pixel, so pixel 150 is 1500 on the page. The document
 * keeps its objects and tools between the steps of a test case, so later steps build on earlier
 * ones.
 */
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "core/objects/curve.h"
#include "core/objects/solid.h"
#include "core/objects/TEXTOBJ.h"
#include "core/services/Memory.h"
#include "document/CurveCommands.h"
#include "document/DrawableDocHost.h"
#include "view/BreakCurveTool.h"
#include "view/SolidTool.h"
#include "document/UNITS.h"
#include <cfloat>

namespace {

struct ShapeToolFixture : ToolFixture {
    ShapeToolFixture() { InstallDrawableHost(); }
    // A press, the moves and the release, as the user makes them.
    void Drag(POINT from, POINT to)
    {
        // The whole gesture is queued before anything is dispatched. The tracker runs a message
        // loop of its own inside the press, so the moves and the release must already be waiting
        // when it starts.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, from.x, from.y);
        Post(WM_MOUSEMOVE, MK_LBUTTON, (from.x + to.x) / 2, (from.y + to.y) / 2);
        Post(WM_MOUSEMOVE, MK_LBUTTON, to.x, to.y);
        Post(WM_LBUTTONUP, 0, to.x, to.y);
        DrainMessages();
    }
    void Command(UINT id)
    {
        SendMessageA(hwnd, WM_COMMAND, id, 0);
        DrainMessages();
    }
    WORD TopId() { return doc->GetCurrentTool()->GetCommandId(); }
    std::vector<DisplayObject*> Objects()
    {
        std::vector<DisplayObject*> out;
        for (POSITION pos = list->GetHeadPosition(); pos;)
            out.push_back(list->GetNextObject(pos));
        return out;
    }
};

} // namespace

TEST_CASE_METHOD(ShapeToolFixture, "The shape tools make a shape from the dragged rectangle", "[shapetool]")
{
    // The square is centred on the press and takes the greater offset: 10 and 5 pixels give 10, so
    // 100 units either side of 2000. The circle's offsets are -10 and 5, compared with their
    // signs, which gives 5 pixels and so 1950 to 2050. The round rectangle is dragged up and to
    // the left to show that the result is normalised.
    struct Case {
        UINT command;
        BYTE type;
        POINT from, to;
        tagGRECT rect;
    } cases[] = {
        {ID_DRAW_RECTANGLE, DO_RECTANGLE, {100, 100}, {150, 130}, {1000, 1000, 1500, 1300}},
        {ID_DRAW_ROUNDRECT, DO_ROUNDRECT, {150, 130}, {100, 100}, {1000, 1000, 1500, 1300}},
        {ID_DRAW_ELLIPSE, DO_ELLIPSE, {200, 200}, {260, 230}, {2000, 2000, 2600, 2300}},
        {ID_DRAW_SQUARE, DO_SQUARE, {200, 200}, {210, 205}, {1900, 1900, 2100, 2100}},
        // The tracker's circle takes the smaller offset.
        {ID_DRAW_CIRCLE, DO_CIRCLE, {200, 200}, {190, 205}, {1950, 1950, 2050, 2050}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.command);
        // Shapes of earlier cases stay in the list. The old selection is cleared and the count
        // taken afresh, so that the checks below speak of the new shape alone.
        list->DeselectAll(FALSE);
        const size_t before = Objects().size();
        const DWORD undoBefore = doc->m_nUndoCount;
        Command(c.command);
        REQUIRE(TopId() == c.command);
        CHECK(doc->GetCurrentTool()->GetCursor() != NULL);
        Drag(c.from, c.to);
        std::vector<DisplayObject*> o = Objects();
        REQUIRE(o.size() == before + 1);
        DL_Solid* s = dynamic_cast<DL_Solid*>(o.back());
        REQUIRE(s);
        CHECK(s->GetTypeCode() == c.type);
        CHECK(s->m_shape.left == c.rect.left);
        CHECK(s->m_shape.top == c.rect.top);
        CHECK(s->m_shape.right == c.rect.right);
        CHECK(s->m_shape.bottom == c.rect.bottom);
        CHECK(s->m_line.color == doc->m_defLine.color);
        CHECK(s->m_fill.pattern == doc->m_defFill.pattern);
        CHECK(s->IsSelected());
        CHECK(list->GetSelectedCount() == 1);
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        // One shape per activation.
        CHECK(TopId() == ID_TOOL_SELECT);
    }
    SECTION("undo takes the shape away again")
    {
        const size_t before = Objects().size();
        REQUIRE(Undo());
        CHECK(Objects().size() == before - 1);
    }
}

TEST_CASE_METHOD(ShapeToolFixture, "A track of two pixels or less makes nothing; 1200 keeps the tool", "[shapetool]")
{
    Command(ID_DRAW_RECTANGLE);
    const DWORD undoBefore = doc->m_nUndoCount;
    // Two pixels wide but 40 high: one short side is enough to reject the drag, and the tool ends
    // all the same.
    Drag({100, 100}, {102, 140});
    CHECK(Objects().empty());
    CHECK(doc->m_nUndoCount == undoBefore);
    CHECK(TopId() == ID_TOOL_SELECT);

    Command(ID_DRAW_ELLIPSE);
    Command(ID_TOOL_STAY_ACTIVE);
    Drag({100, 100}, {140, 140});
    Drag({200, 200}, {240, 240});
    CHECK(Objects().size() == 2);
    CHECK(TopId() == ID_DRAW_ELLIPSE);
    // Its own command only ends it.
    Command(ID_DRAW_ELLIPSE);
    CHECK(TopId() == ID_TOOL_SELECT);
}

TEST_CASE_METHOD(ShapeToolFixture, "Region shapes without a projection get data row 0 and no radius label", "[shapetool]")
{
    for (UINT command : {ID_REGION_BY_CIRCLE, ID_REGION_BY_SQUARE, ID_REGION_BY_RECTANGLE}) {
        CAPTURE(command);
        Command(command);
        Drag({100, 100}, {140, 130});
        std::vector<DisplayObject*> o = Objects();
        // A new region replaces the layer's regions.
        REQUIRE(o.size() == 1);
        DL_Solid* s = dynamic_cast<DL_Solid*>(o[0]);
        REQUIRE(s);
        CHECK(s->IsRegionObject());
        CHECK(s->m_dataRow == 0.0);
        CHECK(s->GetSIDLabel() == NULL);
        CHECK(s->m_fill.pattern == -1);
    }
}

TEST_CASE_METHOD(ShapeToolFixture, "The break tool splits the selected curve where it is clicked", "[breaktool]")
{
    const LINEBUNDLE line = {RGB(0, 0, 0), 0, 0, 0};
    tagGPOINT* v = (tagGPOINT*)MemAlloc(2 * sizeof(tagGPOINT));
    v[0] = {0, 500};
    v[1] = {2000, 500};
    DL_Curve* curve = CreateCurve(list, v, 2, &line, NULL, 3);
    REQUIRE(curve);
    Select({curve});
    Command(ID_BREAK_CURVE);
    REQUIRE(TopId() == ID_BREAK_CURVE);
    CHECK(doc->GetCurrentTool()->GetCursor() != NULL);
    const DWORD undoBefore = doc->m_nUndoCount;
    // Pixel (80, 53) is (800, 530) on the page, 30 units off the line at y 500. The break lands on
    // the curve itself, at (800, 500), and becomes the end of one half and the start of the other.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 80, 53);
    Post(WM_LBUTTONUP, 0, 80, 53);
    DrainMessages();
    std::vector<DisplayObject*> o = Objects();
    REQUIRE(o.size() == 2);
    DL_Curve* a = static_cast<DL_Curve*>(o[0]);
    DL_Curve* b = static_cast<DL_Curve*>(o[1]);
    CHECK(a->m_pVertices[1].x == 800);
    CHECK(a->m_pVertices[1].y == 500);
    CHECK(b->m_pVertices[0].x == 800);
    CHECK(b->IsSelected());
    CHECK(doc->m_nUndoCount == undoBefore + 1);
    CHECK(TopId() == ID_TOOL_SELECT);

    SECTION("a click at an end changes nothing and records nothing")
    {
        Command(ID_BREAK_CURVE);
        // The selected curve is now the second half, from x 800 to 2000. Pixel 250 is x 2500, past
        // its end, so there is no inner point to break at. The undo count still holds just the
        // step of the first break.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 250, 50);
        Post(WM_LBUTTONUP, 0, 250, 50);
        DrainMessages();
        CHECK(Objects().size() == 2);
        CHECK(doc->m_nUndoCount == undoBefore + 1);
    }
}

TEST_CASE_METHOD(ShapeToolFixture, "A region circle on a projected map carries its radius as data row and SID label", "[shapetool]")
{
    GlobalStatusBar status;
    MapSettings& ms = doc->m_mapSettings;
    ms.projection.m_params.type = PROJ_TYPE_LATLON;
    ms.pageRef = GRECT(RECT{0, 0, 10000, 10000});
    ms.world = GRECT(RECT{0, 10, 10, 0});
    Command(ID_REGION_BY_CIRCLE);
    Drag({200, 200}, {250, 220});
    std::vector<DisplayObject*> o = Objects();
    REQUIRE(o.size() == 2);
    DL_Solid* s = dynamic_cast<DL_Solid*>(o[0]);
    REQUIRE(s);
    CHECK(s->m_dataRow > 0.0);
    CHECK(s->m_dataRow != DBL_MAX);
    DL_Text* label = dynamic_cast<DL_Text*>(s->GetSIDLabel());
    REQUIRE(label);
    CHECK(label == o[1]);
    CHECK(label->IsRegionObject());
    CHECK((label->m_labelFlags & TLF_SIZE_LABEL) != 0);
    char text[UNIT_TEXT_SIZE];
    // The label must agree with the data row, so the expected text is formatted from that row in
    // the document's own distance units.
    FormatDistanceText(doc->GetDistUnits(), s->m_dataRow, text);
    CHECK(label->m_text == text);

    SECTION("a region rectangle has no radius")
    {
        doc->m_bAddRegions = TRUE;
        Command(ID_REGION_BY_RECTANGLE);
        Drag({100, 100}, {150, 130});
        // A label would come after its shape in the list, as with the circle above. Then the last
        // object would be a text and this cast would give NULL, so it also shows that no label was
        // added.
        DL_Solid* r = dynamic_cast<DL_Solid*>(Objects().back());
        REQUIRE(r);
        CHECK(r->m_dataRow == 0.0);
        CHECK(r->GetSIDLabel() == NULL);
    }
    ms.projection.m_params.type = PROJ_TYPE_NONE;
}
