/*
 * Exercises moving and copying the selected objects to another layer through the dialog that asks
 * for the target. The fixture builds a document with named layers and one selected area in the top
 * one; each test registers an answer that inspects or operates the list box, then calls
 * MoveSelectionToLayer. The outcome is read from the object counts of the layers: a move empties
 * the source, a copy leaves it as it was, and a cancel changes neither.
 */
#include "UiTestSupport.h"
#include "ui/MoveToLayerDlg.h"
#include "core/objects/area.h"
#include "core/services/Memory.h"
#include <cstring>
#include "document/DisplayList.h"
#include "document/DrawableDocHost.h"
#include "document/Layer.h"
#include "document/LayerList.h"
#include <string>
#include <vector>

namespace {

// A closed square ring in a block the area takes over.
tagGPOINT* Ring(double l, double t, double r, double b)
{
    // Sized for four corners plus the repeated first one, matching the count of 5 given to
    // CreateArea.
    tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
    const tagGPOINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    memcpy(v, p, sizeof p);
    return v;
}

const LINEBUNDLE kLine = {RGB(0, 0, 255), 0, 0, 0};
const FILLBUNDLE kFill = {RGB(0, 255, 0), RGB(255, 255, 255), 1, 2, 1.0f};

// Layers named bottom first; the last one is current and holds one selected area.
struct LayersDoc : UiDoc {
    // Needs at least one name, since names[0] is read unconditionally.
    explicit LayersDoc(std::vector<const char*> names)
    {
        InstallDrawableHost();
        // A new document already has a layer, so the first name goes to that one and only the
        // remaining names add layers.
        doc->m_layers.GetLastLayer()->SetName(names[0]);
        for (size_t i = 1; i < names.size(); ++i)
            doc->m_layers.AddNewLayer(doc.get(), names[i]);
        current = doc->m_layers.GetLastLayer();
        doc->m_layers.m_pCurrent = current;
        for (POSITION pos = doc->m_layers.GetHeadPosition(); pos;)
            doc->m_layers.GetNextLayer(pos)->GetObjectList()->m_dwShowMask = 0xFFFF;
        tagGPOINT* v = Ring(0, 0, 100, 100);
        DL_Area* area = CreateArea(current->GetObjectList(), 0, v, 5, NULL, 1, &kLine, &kFill, 3);
        REQUIRE(area);
        area->m_flags |= DOF_SELECTED;
        // The selected flag was set directly on the area, so the list has to be told that what it
        // knows about its selection is out of date.
        current->GetObjectList()->MarkStale(DLS_SELECTION_STALE);
    }
    // Index 0 is the bottom layer, the order in which the names were given.
    PlotLayer* Layer(int index)
    {
        return doc->m_layers.GetLayerAt(doc->m_layers.FindIndex(index));
    }
    PlotLayer* current;
};

std::vector<std::string> ListItems(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_MOVE_TO_LAYER_LIST);
    std::vector<std::string> items;
    const int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer size, so layer names in these tests must stay shorter than
        // 256 characters.
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        items.push_back(text);
    }
    return items;
}

// LB_SETCURSEL sends no notification to the dialog, and an index of -1 clears the selection.
void Choose(HWND dialog, int index)
{
    SendDlgItemMessageA(dialog, IDC_MOVE_TO_LAYER_LIST, LB_SETCURSEL, index, 0);
}

int ObjectCount(PlotLayer* layer)
{
    return (int)layer->GetObjectList()->GetCount();
}

} // namespace

TEST_CASE("The Move to Layer dialog offers the other layers and takes the selection there", "[movetolayer][dialog]")
{
    LayersDoc d({"Base", "Roads", "Labels"});

    SECTION("Title, text and the list in layer order without the current layer")
    {
        struct Case {
            BOOL move;
            const char* title;
            const char* text;
        } cases[] = {
            {TRUE, "Move to Layer", "Move selected objects\r\nfrom \"Labels\" to:"},
            {FALSE, "Copy to Layer", "Copy selected objects\r\nfrom \"Labels\" to:"},
        };
        for (const Case& c : cases) {
            CPromptScript script;
            std::string title, text;
            std::vector<std::string> items;
            // Differs from LB_ERR, which is -1, so a callback that never ran cannot pass for an
            // empty selection.
            int selected = -2;
            script.AnswerDialog(IDD_MOVE_TO_LAYER, [&](HWND dialog) {
                title = WindowText(dialog);
                text = WindowText(GetDlgItem(dialog, IDC_MOVE_TO_LAYER_TEXT));
                items = ListItems(dialog);
                selected = (int)SendDlgItemMessageA(dialog, IDC_MOVE_TO_LAYER_LIST, LB_GETCURSEL, 0, 0);
            }, IDCANCEL);
            CHECK_FALSE(MoveSelectionToLayer(c.move));
            CHECK(script.GetErrors().empty());
            CHECK(title == c.title);
            CHECK(text == c.text);
            // "Labels" is the current layer and therefore missing; the first remaining entry is
            // preselected.
            CHECK(items == std::vector<std::string>({"Base", "Roads"}));
            CHECK(selected == 0);
            CHECK(ObjectCount(d.Layer(0)) == 0);
            CHECK(ObjectCount(d.current) == 1);
        }
    }

    SECTION("OK moves into the chosen layer")
    {
        CPromptScript script;
        // List index 1 is also layer index 1, because the layer left out of the list is the last
        // one.
        script.AnswerDialog(IDD_MOVE_TO_LAYER, [](HWND dialog) { Choose(dialog, 1); });
        CHECK(MoveSelectionToLayer(TRUE));
        CHECK(ObjectCount(d.Layer(0)) == 0);
        CHECK(ObjectCount(d.Layer(1)) == 1);
        CHECK(ObjectCount(d.current) == 0);
    }

    SECTION("A double click acts as OK")
    {
        CPromptScript script;
        // The command given for closing is the id of the text control, not IDOK, so the call can
        // succeed only if the double click itself ends the dialog.
        script.AnswerDialog(IDD_MOVE_TO_LAYER, [](HWND dialog) {
            Choose(dialog, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MOVE_TO_LAYER_LIST, LBN_DBLCLK),
                         (LPARAM)GetDlgItem(dialog, IDC_MOVE_TO_LAYER_LIST));
        }, IDC_MOVE_TO_LAYER_TEXT);
        CHECK(MoveSelectionToLayer(FALSE));
        CHECK(script.GetErrors().empty());
        CHECK(ObjectCount(d.Layer(0)) == 1);
        CHECK(ObjectCount(d.current) == 1);
    }

    SECTION("With no entry chosen OK leaves the dialog open")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_MOVE_TO_LAYER, [](HWND dialog) {
            // Removes the default choice of the first entry, which would otherwise make OK
            // succeed.
            Choose(dialog, -1);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            CHECK(IsWindowVisible(dialog));
        }, IDCANCEL);
        CHECK_FALSE(MoveSelectionToLayer(TRUE));
        CHECK(ObjectCount(d.current) == 1);
    }
}

// The two names differ only in case. If the target were looked up or excluded by a case-blind name
// comparison, the copy could land in the source layer or the list could be empty.
TEST_CASE("A layer named like the current one regardless of case still receives the copies", "[movetolayer]")
{
    LayersDoc d({"ROADS", "Roads"});
    CPromptScript script;
    script.AnswerDialog(IDD_MOVE_TO_LAYER, [](HWND dialog) { Choose(dialog, 0); });
    CHECK(MoveSelectionToLayer(FALSE));
    CHECK(ObjectCount(d.Layer(0)) == 1);
    CHECK(ObjectCount(d.current) == 1);
}

TEST_CASE("With one layer the commands are off and show no dialog", "[movetolayer]")
{
    LayersDoc d({"Only"});
    CHECK_FALSE(CanMoveSelectionToLayer(d.doc.get()));
    CPromptScript script;
    CHECK_FALSE(MoveSelectionToLayer(TRUE));
    CHECK(script.GetErrors().empty());
    // An empty record of shown dialogs proves that the command returned before opening one.
    CHECK(script.GetShown().empty());
}
