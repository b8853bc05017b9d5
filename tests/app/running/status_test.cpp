// The status bar's selection, size and layer panes follow the commands that change them.
#include "RunningProgram.h"

#include "ui/LayerDlg.h"
#include "ui/UnionAreasDlg.h"

using namespace running;

TEST_CASE("The status panes follow import, Select All, Delete, Undo, Redo and Create New Layer", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    REQUIRE(imported != nullptr);
    REQUIRE(CountAreas(imported) == 3);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());

    Command(ID_SELECT_ALL);
    CHECK(Pane(STATUS_PANE_MESSAGE) == "3 Objects Selected");
    const std::string size = Pane(STATUS_PANE_MEASURE);
    CHECK(size.find(" x ") != std::string::npos);

    // Undo and Redo deselect what they give back; Select All in between makes a stale text show.
    struct Step {
        UINT command;
        const char* name;
        int areas;
        const char* message;
        bool sized;
    };
    const Step steps[] = {
        {ID_EDIT_CLEAR, "Delete", 0, "Nothing Selected", false},
        {ID_EDIT_UNDO, "Undo", 3, "Nothing Selected", false},
        {ID_SELECT_ALL, "Select All", 3, "3 Objects Selected", true},
        {ID_EDIT_REDO, "Redo", 0, "Nothing Selected", false},
        {ID_EDIT_UNDO, "Undo again", 3, "Nothing Selected", false},
        {ID_SELECT_ALL, "Select All again", 3, "3 Objects Selected", true},
    };
    for (const Step& step : steps) {
        CAPTURE(step.name);
        Command(step.command);
        CHECK(CountAreas(imported) == step.areas);
        CHECK(Pane(STATUS_PANE_MESSAGE) == step.message);
        CHECK(Pane(STATUS_PANE_MEASURE) == (step.sized ? size : ""));
        if (step.command == ID_EDIT_CLEAR)
            CaptureScreen("/tmp/orrelin_running_delete.png");
    }

    Command(ID_CREATE_NEW_LAYER);
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    CHECK(Pane(STATUS_PANE_LAYER) != (LPCSTR)imported->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Nothing Selected");
    CHECK(Pane(STATUS_PANE_MEASURE) == "");
    CaptureScreen("/tmp/orrelin_running_newlayer.png");

    // Undo of the new layer: the imported layer is current again.
    Command(ID_EDIT_UNDO);
    CHECK(doc->m_layers.m_pCurrent == imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());
}

TEST_CASE("The status panes follow a new layer made current in the Layers dialog", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    REQUIRE(imported != nullptr);
    Command(ID_SELECT_ALL);
    REQUIRE(Pane(STATUS_PANE_MESSAGE) == "3 Objects Selected");

    CPromptScript script;
    script.AnswerDialog(IDD_LAYERS, [](HWND d) { SendMessageA(GetDlgItem(d, IDC_LAYER_NEW), BM_CLICK, 0, 0); });
    Command(1100);
    CheckClean(script, "layers dialog");
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == "Nothing Selected");
    CHECK(Pane(STATUS_PANE_MEASURE) == "");
}

namespace {

// The message pane's text for the current layer's selection as it stands.
std::string SelectionTextNow(CPlotDoc* doc)
{
    const int count = doc->m_layers.m_pCurrent->GetObjectList()->GetSelectedCount();
    return count >= 2 ? std::to_string(count) + " Objects Selected" : count == 0 ? "Nothing Selected" : "";
}

} // namespace

TEST_CASE("The status panes follow shape conversion, a union and a deleted layer", "[status]")
{
    CPlotDoc* doc = NewMap();
    ImportShapefile(WriteSquares("three", 3, 1, 4));
    PlotLayer* imported = doc->m_layers.m_pCurrent;
    REQUIRE(imported != nullptr);

    struct Step {
        UINT command;
        const char* name;
        UINT dialog;   // answered with OK, or 0
        int areas;     // in the layer afterwards
    };
    const Step steps[] = {
        {ID_SELECT_ALL, "Select All", 0, 3},
        {1112, "Area to Curve", 0, 0},
        {ID_EDIT_UNDO, "Undo", 0, 3},
        {ID_SELECT_ALL, "Select All", 0, 3},
        // The three areas are apart: the union keeps them as they are.
        {1103, "Union of Areas", IDD_UNION_AREAS, 3},
    };
    for (const Step& step : steps) {
        CAPTURE(step.name);
        CPromptScript script;
        if (step.dialog)
            script.AnswerDialog(step.dialog, nullptr);
        const std::string before = Pane(STATUS_PANE_MESSAGE);
        const int selectedBefore = imported->GetObjectList()->GetSelectedCount();
        Command(step.command);
        CheckClean(script, step.name);
        CHECK(CountAreas(imported) == step.areas);
        const std::string expected = SelectionTextNow(doc);
        if (!expected.empty())
            CHECK(Pane(STATUS_PANE_MESSAGE) == expected);
        else
            CHECK((Pane(STATUS_PANE_MESSAGE) != before || selectedBefore == 1));
        CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)imported->GetName());
    }

    // The current layer deleted in the Layers dialog: the pane names the layer made current.
    Command(ID_CREATE_NEW_LAYER);
    PlotLayer* created = doc->m_layers.m_pCurrent;
    REQUIRE(created != imported);
    REQUIRE(Pane(STATUS_PANE_LAYER) == (LPCSTR)created->GetName());
    CPromptScript script;
    script.AnswerDialog(IDD_LAYERS, [](HWND d) { SendMessageA(GetDlgItem(d, IDC_LAYER_DELETE), BM_CLICK, 0, 0); });
    Command(1100);
    for (const CPromptRecord& shown : script.GetShown())
        UNSCOPED_INFO("shown " << shown.nIDTemplate << " " << (LPCSTR)shown.strText);
    CHECK(script.GetErrors().empty());
    REQUIRE(doc->m_layers.m_pCurrent != nullptr);
    CHECK(doc->m_layers.m_pCurrent != created);
    CHECK(Pane(STATUS_PANE_LAYER) == (LPCSTR)doc->m_layers.m_pCurrent->GetName());
    CHECK(Pane(STATUS_PANE_MESSAGE) == SelectionTextNow(doc));
}
