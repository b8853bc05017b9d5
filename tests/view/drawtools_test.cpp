/*
 * Drives the point and text tools through window messages and checks the object made, its
 * selection, the undo count and the tool left current. Command and Click send input and then drain
 * the message queue, so results can be checked as soon as they return. The text dialog is replaced
 * by a host that gives scripted answers. That host is global state, which the fixture installs
 * afresh before and after each case.
 */
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "core/objects/TEXTOBJ.h"
#include "core/objects/point.h"
#include "document/DrawableDocHost.h"
#include "view/DrawTools.h"

namespace {

// The text dialog answered by the test.
struct ScriptedTextHost : CDrawableDocHost {
    BOOL EditFontAndText(FONTBUNDLE* font, CString* text) override
    {
        ++calls;
        // Read before the answer overwrites it, to show that the tool opens the dialog with no
        // text.
        seenEmpty = text->IsEmpty();
        *text = answer;
        font->height = 24;
        // The text is filled in even when ok is FALSE, so the tool has to go by this result to
        // drop a cancelled text.
        return ok;
    }
    CString answer;
    BOOL ok = TRUE;
    int calls = 0;
    bool seenEmpty = false;
};

struct DrawToolFixture : ToolFixture {
    DrawToolFixture() { InstallDrawableHost(); }
    ~DrawToolFixture() { InstallDrawableHost(); }
    void Command(UINT id)
    {
        SendMessageA(hwnd, WM_COMMAND, id, 0);
        DrainMessages();
    }
    void Click(int x, int y)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Post(WM_LBUTTONUP, 0, x, y);
        DrainMessages();
    }
    WORD TopId() { return doc->GetCurrentTool()->GetCommandId(); }
    DisplayObject* Last() { return list->GetLastObject(); }
};

} // namespace

TEST_CASE_METHOD(DrawToolFixture, "A click of the point tool places the default symbol there", "[pointtool]")
{
    const DWORD undoBefore = doc->m_nUndoCount;
    Command(ID_DRAW_POINT);
    REQUIRE(TopId() == ID_DRAW_POINT);
    CHECK(doc->GetCurrentTool()->GetCursor() != NULL);
    Click(20, 30);
    DL_Point* point = dynamic_cast<DL_Point*>(Last());
    REQUIRE(point);
    // One client pixel is ten document units in this fixture, so a click at (20, 30) lands at
    // (200, 300).
    CHECK(point->m_position.x == 200);
    CHECK(point->m_position.y == 300);
    CHECK(point->m_symbol.number == doc->m_defSymbol.number);
    CHECK(point->m_symbol.size == doc->m_defSymbol.size);
    CHECK(point->GetTransform() == NULL);
    CHECK(point->IsSelected());
    CHECK(doc->m_nUndoCount == undoBefore + 1);
    CHECK(map.UndoText().Find("Creation") >= 0);
    CHECK(TopId() == ID_TOOL_SELECT);

    SECTION("staying active places one point per click")
    {
        Command(ID_DRAW_POINT);
        Command(ID_TOOL_STAY_ACTIVE);
        Click(40, 40);
        Click(60, 40);
        // The point from the first click above counts too: 1 + 2 = 3. Only the newest one is
        // selected.
        CHECK(list->GetCount() == 3);
        CHECK(list->GetSelectedCount() == 1);
        CHECK(TopId() == ID_DRAW_POINT);
        // Choosing the tool that is already active switches back to selection.
        Command(ID_DRAW_POINT);
        CHECK(TopId() == ID_TOOL_SELECT);
    }
}

TEST_CASE_METHOD(DrawToolFixture, "The text tool asks for the text; an empty or cancelled text makes nothing", "[texttool]")
{
    ScriptedTextHost host;
    SetDrawableHost(&host);
    struct Case {
        const char* answer;
        BOOL ok;
        bool made;
    } cases[] = {{"Harbour", TRUE, true}, {"", TRUE, false}, {"Ignored", FALSE, false}};
    for (const Case& c : cases) {
        CAPTURE(c.answer, c.ok);
        host.answer = c.answer;
        host.ok = c.ok;
        const int calls = host.calls;
        // Taken anew for each case, since the text made by the first one stays in the list.
        const INT_PTR count = list->GetCount();
        const DWORD undoBefore = doc->m_nUndoCount;
        Command(ID_DRAW_TEXT);
        REQUIRE(TopId() == ID_DRAW_TEXT);
        Click(50, 60);
        CHECK(host.calls == calls + 1);
        CHECK(host.seenEmpty);
        CHECK(TopId() == ID_TOOL_SELECT);
        if (!c.made) {
            CHECK(list->GetCount() == count);
            CHECK(doc->m_nUndoCount == undoBefore);
            continue;
        }
        DL_Text* text = dynamic_cast<DL_Text*>(Last());
        REQUIRE(text);
        CHECK(text->m_text == c.answer);
        CHECK(text->m_anchor.x == 500);
        CHECK(text->m_anchor.y == 600);
        CHECK(text->IsSelected());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
    }
}
