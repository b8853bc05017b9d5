// Union and Intersect Areas from the map view: the enabling rule, the options dialog, one undo
// step and the message when nothing is shared.
#include <catch2/catch.hpp>
#include "MapViewFixture.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include "document/AreaUnion.h"
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "ui/UnionAreasDlg.h"
#include "view/CurrentDocGuard.h"
#include <afxprompt.h>

namespace {

const LINEBUNDLE kLine = {RGB(0, 0, 0), 0, 10, 0};
const FILLBUNDLE kFill = {RGB(0, 128, 255), RGB(255, 255, 255), 2, zvc::ZVC_FP_SOLID, 1.0f};

// The ring is closed by repeating the first corner, hence five vertices for four corners. Select
// with four FALSE arguments selects the area, it doesn't clear it: the union and intersect
// commands work on the selection and the tests expect each box to be in it.
DL_Area* AddBox(DisplayList* list, double l, double t, double r, double b)
{
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    std::copy(corners, corners + 5, v);
    DL_Area* a = CreateArea(list, 0, v, 5, NULL, 1, &kLine, &kFill, 1);
    a->Select(FALSE, FALSE, FALSE, FALSE);
    return a;
}

// Starts at -1, so a handler that never calls Enable can't be taken for one that answered TRUE or
// FALSE.
struct EnableProbe : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = -1;
};

// Adds up the results of IsArea, so the count is right as long as that returns exactly 1 for an
// area.
int AreaCount(DisplayList* list)
{
    int n = 0;
    for (POSITION pos = list->GetHeadPosition(); pos;)
        n += list->GetNextObject(pos)->IsArea();
    return n;
}

} // namespace

TEST_CASE("Union and Intersect Areas run from the map view with their dialog and undo", "[union]")
{
    MapViewFixture f(400, 300);
    CCurrentDocGuard guard(f.doc, f.view);
    CPlotDocPin pin(f.doc);
    InstallDrawableHost();
    DisplayList* list = f.doc->m_layers.m_pCurrent->GetObjectList();
    auto enabled = [&](UINT id) {
        EnableProbe probe;
        probe.m_nID = id;
        f.view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, NULL);
        return probe.enabled;
    };
    AddBox(list, 0, 0, 1000, 1000);
    CHECK(enabled(ID_UNION_AREAS) == FALSE);
    AddBox(list, 1000, 0, 2000, 1000);
    AddBox(list, 2000, 0, 3000, 1000);
    CHECK(enabled(ID_UNION_AREAS) == TRUE);
    CHECK(enabled(ID_INTERSECT_AREAS) == TRUE);

    SECTION("union makes one area, undo brings the three back")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_UNION_AREAS, [](HWND dialog) {
            char title[64];
            GetWindowTextA(dialog, title, sizeof title);
            CHECK(std::string(title) == "Union of Areas");
        });
        // SendMessage returns after the dialog has closed, so the script with its answer must be
        // in place before the command is sent.
        f.view->SendMessage(WM_COMMAND, ID_UNION_AREAS);
        CHECK(script.GetErrors().empty());
        REQUIRE(AreaCount(list) == 1);
        // The boxes share edges but don't overlap, so the union has the sum of their areas: 3 *
        // 1000 * 1000.
        CHECK(list->GetFirstObject()->GetArea() == Approx(3000000));
        REQUIRE(Undo());
        CHECK(AreaCount(list) == 3);
    }
    SECTION("an intersection with no common part says so and changes nothing")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_UNION_AREAS, [](HWND) {});
        script.AnswerMessageBox(IDOK);
        f.view->SendMessage(WM_COMMAND, ID_INTERSECT_AREAS);
        CHECK(script.GetErrors().empty());
        // Shown in order: the options dialog first, then the message box at index 1. The boxes
        // merely touch, so they have no common area.
        REQUIRE(script.GetShown().size() == 2);
        CHECK(script.GetShown()[1].strText == "Can't find a part shared by all selected areas");
        CHECK(script.GetShown()[1].nType == MB_ICONINFORMATION);
        CHECK(AreaCount(list) == 3);
        CHECK(f.doc->m_pUndoStack == NULL);  // no empty step on the Undo menu
    }
    SECTION("cancel changes nothing")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_UNION_AREAS, [](HWND) {}, IDCANCEL);
        f.view->SendMessage(WM_COMMAND, ID_UNION_AREAS);
        CHECK(AreaCount(list) == 3);
    }
    // Reached at the end of each section, as Catch2 runs the test case again from the top for the
    // next one.
    FreeUndoHistory(f.doc);
}
