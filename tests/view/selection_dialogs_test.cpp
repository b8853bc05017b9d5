// The Select, Select/Deselect by PID and Show Objects dialogs, run from the map view's commands
// through the prompt script.
#include <catch2/catch.hpp>
#include "ToolFixture.h"
#include "core/objects/DocumentEvents.h"
#include "core/objects/IdLabel.h"
#include "core/objects/area.h"
#include "core/objects/point.h"
#include "core/objects/solid.h"
#include "core/services/Memory.h"
#include "core/settings/defset.h"
#include "document/DrawableDocHost.h"
#include "view/SelectByPidDlg.h"
#include "view/SelectDlg.h"
#include "view/ShowObjectsDlg.h"
#include <afxprompt.h>
#include <set>
#include <string>

namespace {

// Each name becomes a line such as "selArea+ =" in the file that DialogSettings writes, so a
// setting missing here would not be present for the dialog to change.
const char* const SELECT_NAMES[] = {"selArea", "selCurve", "selPoint", "selText", "selRect", "selRoundRect",
                                    "selSquare", "selEllipse", "selCircle", "selLegend", "selPID", "selSID",
                                    "selBitmap", "selMetafile", "selScale"};
const char* const SHOW_NAMES[] = {"swArea", "swCurve", "swPoint", "swText", "swRect", "swRoundRect",
                                  "swSquare", "swEllipse", "swCircle", "swLegend", "swPID", "swSID",
                                  "swBitmap", "swMetafile", "swScale"};

// A settings file whose dialog settings have no value yet but may be changed.
struct DialogSettings {
    // Builds the whole file as one string, writes it to the temp directory and loads it. The file
    // name is fixed, so CREATE_ALWAYS is what replaces a copy left behind by an interrupted run.
    DialogSettings()
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path = std::string(dir) + "selection_dialogs_test.set";
        std::string text;
        for (const char* name : SELECT_NAMES)
            text += std::string(name) + "+ =\n";
        text += "sbiFlags+ =\n";
        for (const char* name : SHOW_NAMES)
            text += std::string(name) + "+ =\n";
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(f, text.data(), (DWORD)text.size(), &written, NULL);
        // The file was opened with share mode 0, so it has to be closed before LoadSettingsFile
        // can open it by name.
        CloseHandle(f);
        loaded = LoadSettingsFile(path.c_str());
    }
    // The loaded settings are process-wide, so they are dropped here; otherwise the next test
    // would start with the values this one stored.
    ~DialogSettings()
    {
        FreeDefaultSettings();
        DeleteFileA(path.c_str());
    }
    // Gives -1 for a setting without a value, because -1 is both the initial value and the default
    // passed in. The Show Objects test relies on this to tell "never stored" from a stored 0.
    static int Int(int index)
    {
        int v = -1;
        GetIntSetting(index, -1, &v, RANGE_ANY, 0, 0);
        return v;
    }
    std::string path;
    BOOL loaded;
};

// The base class is built first, then settings, and the drawable host is installed last, in the
// constructor body. Destruction runs the other way, so the settings go before the map window and
// document do.
struct SelectionFixture : ToolFixture {
    SelectionFixture() { InstallDrawableHost(); }
    // SendMessageA returns only after the command handler has finished, dialog included, so a
    // CPromptScript with the answers must exist before this is called. Messages the handler posted
    // are then worked off, so that checks see the final state.
    void Command(UINT id)
    {
        SendMessageA(hwnd, WM_COMMAND, id, 0);
        DrainMessages();
    }
    // Makes a closed 500 by 500 square whose fifth vertex repeats the first: Area(1000) runs from
    // (1000, 0) to (1500, 500). Callers space x by 1000 to keep squares apart. With a pid, the
    // label is an object of its own in the list and can be selected separately from its area.
    DL_Area* Area(double x, const char* pid = NULL)
    {
        // The vertices are copied to MemAlloc memory because that block is handed to CreateArea
        // and not released here; the local array would be gone after the return.
        tagGPOINT* v = (tagGPOINT*)MemAlloc(5 * sizeof(tagGPOINT));
        const tagGPOINT corners[5] = {{x, 0}, {x + 500, 0}, {x + 500, 500}, {x, 500}, {x, 0}};
        std::copy(corners, corners + 5, v);
        DL_Area* a = CreateArea(list, 0, v, 5, NULL, 1, &doc->m_defLine, &doc->m_defFill, 1);
        if (pid) {
            FONTBUNDLE font = doc->m_defFont;
            REQUIRE(CreateIDLabel(list, a, pid, DO_PID, 0.0, LABEL_CENTER, NULL, &font));
        }
        return a;
    }
    DL_Text* Text(double x)
    {
        const tagGPOINT at = {x, 2000};
        return CreateText(list, DO_TEXT, &at, 0.0, &doc->m_defFont, "note", 0, 1);
    }
    DL_Point* Point(double x)
    {
        const tagGPOINT at = {x, 3000};
        SymbolSpec symbol = {};
        symbol.font = -1;
        symbol.size = 200;
        return CreatePoint(list, &at, &symbol, 0.0, 1, 0, 0.0);
    }
    // Collects from the whole list, labels included, so comparing the result with a set also
    // catches objects that were selected by mistake.
    std::set<DisplayObject*> Selected()
    {
        std::set<DisplayObject*> out;
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            DisplayObject* o = list->GetNextObject(pos);
            if (o->IsSelected())
                out.insert(o);
        }
        return out;
    }
    // Changes the flags object by object and only then marks the selection data stale, so that
    // whatever the list derives from the selection is not kept from before.
    void SelectOnly(std::initializer_list<DisplayObject*> objects)
    {
        for (POSITION pos = list->GetHeadPosition(); pos;)
            list->GetNextObject(pos)->Deselect(FALSE, FALSE, FALSE);
        for (DisplayObject* o : objects)
            o->Select(FALSE, FALSE, FALSE, FALSE);
        list->MarkStale(DLS_SELECTION_STALE);
    }
    DialogSettings settings;
};

// Bit n stands for the box with id IDC_TYPE_FIRST + n, and n is also the object type number. A
// dialog with only the area box checked therefore gives 1 << DO_AREA, the same form as the list's
// show mask.
DWORD CheckedBoxes(HWND dialog)
{
    DWORD mask = 0;
    for (int n = 0; n < TYPE_BOX_COUNT; ++n)
        if (IsDlgButtonChecked(dialog, IDC_TYPE_FIRST + n) == BST_CHECKED)
            mask |= 1u << n;
    return mask;
}

// Sends the notification a button would send to its dialog, without touching the button's own
// check state. That suits push buttons such as Clear All; the tests set check boxes with
// CheckDlgButton instead.
void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// Selects the list entries with these texts, one entry per occurrence given.
void ChooseEntries(HWND dialog, std::initializer_list<const char*> texts)
{
    HWND box = GetDlgItem(dialog, IDC_SBP_LIST);
    // Index -1 addresses every entry of a multiple-selection list box, so this clears what was
    // chosen before.
    SendMessageA(box, LB_SETSEL, FALSE, -1);
    for (const char* text : texts) {
        const int count = (int)SendMessageA(box, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char item[64] = "";
            SendMessageA(box, LB_GETTEXT, i, (LPARAM)item);
            // Skipping entries that are already selected is what makes {"A", "A"} pick two
            // different rows. strcmp keeps "a" and "A" apart, which the list box's own string
            // search would not do.
            if (strcmp(item, text) == 0 && !SendMessageA(box, LB_GETSEL, i, 0)) {
                SendMessageA(box, LB_SETSEL, TRUE, i);
                break;
            }
        }
    }
}

} // namespace

TEST_CASE_METHOD(SelectionFixture, "Select takes the visible objects of the checked types and keeps the boxes", "[select]")
{
    REQUIRE(settings.loaded);
    DL_Area* a1 = Area(0, "A1");
    DL_Area* a2 = Area(1000);
    DL_Area* hidden = Area(2000);
    // Its type will be checked in the dialog, so only the hidden flag can keep this area out of
    // the result.
    hidden->m_flags |= DOF_HIDDEN;
    DL_Text* text = Text(0);
    DL_Point* point = Point(0);
    // Starts with objects of unchecked types selected, to show that OK replaces the selection
    // instead of adding to it.
    SelectOnly({text, point});

    // A fresh settings file: every box but the two ID label boxes.
    DWORD shown = 0;
    {
        CPromptScript script;
        // The lambda runs while the dialog is open; afterwards the script closes it with OK, since
        // no other button is given as third argument.
        script.AnswerDialog(IDD_SELECT, [&](HWND dialog) {
            shown = CheckedBoxes(dialog);
            char title[32];
            GetWindowTextA(dialog, title, sizeof title);
            CHECK(std::string(title) == "Select");
            Click(dialog, IDC_TYPE_CLEAR_ALL);
            CHECK(CheckedBoxes(dialog) == 0);
            CheckDlgButton(dialog, IDC_TYPE_FIRST + DO_AREA, BST_CHECKED);
        });
        Command(ID_SELECT_BY_TYPE);
        CHECK(script.GetErrors().empty());
    }
    CHECK(shown == (TYPE_BOX_BITS & ~((1u << DO_PID) | (1u << DO_SID))));
    CHECK(Selected() == std::set<DisplayObject*>{a1, a2});
    // Each type has its own setting holding 1 or 0, and LoadSelectTypeMask puts them together
    // again as bits.
    CHECK(DialogSettings::Int(DS_selArea) == 1);
    CHECK(DialogSettings::Int(DS_selText) == 0);
    CHECK(DialogSettings::Int(DS_selScale) == 0);
    CHECK(LoadSelectTypeMask() == (1u << DO_AREA));

    // Catch2 runs the test case from the top for each section, so both sections start with the two
    // areas selected and only the area box stored.
    SECTION("reopened, the boxes are as confirmed; every box cleared deselects everything")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_SELECT, [&](HWND dialog) {
            shown = CheckedBoxes(dialog);
            Click(dialog, IDC_TYPE_CLEAR_ALL);
        });
        Command(ID_SELECT_BY_TYPE);
        CHECK(shown == (1u << DO_AREA));
        CHECK(Selected().empty());
    }
    SECTION("Select All checks every box, the ID labels included; Cancel changes nothing")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_SELECT, [&](HWND dialog) {
            Click(dialog, IDC_TYPE_SELECT_ALL);
            shown = CheckedBoxes(dialog);
        }, IDCANCEL);
        Command(ID_SELECT_BY_TYPE);
        CHECK(shown == TYPE_BOX_BITS);
        CHECK(Selected() == std::set<DisplayObject*>{a1, a2});
        CHECK(LoadSelectTypeMask() == (1u << DO_AREA));
    }
}

TEST_CASE_METHOD(SelectionFixture, "Select/Deselect by PID changes one object per chosen entry, matching case", "[select]")
{
    REQUIRE(settings.loaded);
    DL_Area* first = Area(0, "A");
    DL_Area* lower = Area(1000, "a");
    DL_Area* second = Area(2000, "A");
    DL_Area* b = Area(3000, "B");
    DL_Area* plain = Area(4000);
    DL_Text* text = Text(0);
    // The PID labels belong in this set because "everything" in the dialog's non-accumulative
    // modes covers them too, not only the areas that carry them.
    const std::set<DisplayObject*> all = {first, lower, second, b, plain, text, first->GetPIDLabel(),
                                          lower->GetPIDLabel(), second->GetPIDLabel(), b->GetPIDLabel()};

    SECTION("the list: every PID once per object, sorted, with its horizontal extent; the default flags")
    {
        // All start at -1, a value the checks do not accept, so a dialog that never opened cannot
        // pass.
        int count = -1, extent = -1, select = -1, accumulative = -1;
        std::vector<std::string> items;
        CPromptScript script;
        script.AnswerDialog(IDD_SELECT_BY_PID, [&](HWND dialog) {
            HWND box = GetDlgItem(dialog, IDC_SBP_LIST);
            count = (int)SendMessageA(box, LB_GETCOUNT, 0, 0);
            extent = (int)SendMessageA(box, LB_GETHORIZONTALEXTENT, 0, 0);
            for (int i = 0; i < count; ++i) {
                char item[16] = "";
                SendMessageA(box, LB_GETTEXT, i, (LPARAM)item);
                items.push_back(item);
            }
            select = IsDlgButtonChecked(dialog, IDC_SBP_SELECT);
            accumulative = IsDlgButtonChecked(dialog, IDC_SBP_ACCUMULATIVE);
        }, IDCANCEL);
        Command(ID_SELECT_BY_PID);
        CHECK(script.GetErrors().empty());
        // The four rows are A, a, A and B. The area without a PID adds none, and neither do the
        // labels or the text.
        CHECK(count == 4);
        CHECK(extent == 2048);
        CHECK(std::count(items.begin(), items.end(), "A") == 2);
        // Only the place of B is checked; how "a" and "A" sort against each other is left open.
        CHECK(items.back() == "B");
        CHECK(select == BST_CHECKED);
        CHECK(accumulative == BST_CHECKED);
    }

    // before is the selection when the dialog opens, entries are the rows chosen in it, and after
    // is the exact selection expected once it is confirmed.
    struct Case {
        const char* name;
        BOOL deselect, accumulative;
        std::set<DisplayObject*> before;
        std::initializer_list<const char*> entries;
        std::set<DisplayObject*> after;
    };
    // Without accumulative the old selection is dropped first: selecting starts from nothing,
    // deselecting from everything. So deselecting one "A" from an empty selection leaves all
    // objects but the first area. One chosen row stands for one object: "A" with "B" gives first
    // and b, never second.
    const Case cases[] = {
        {"select, not accumulative, no entry: everything deselected", FALSE, FALSE, all, {}, {}},
        {"deselect, not accumulative, one entry: all but the first of that PID", TRUE, FALSE, {}, {"A"},
         [&] { std::set<DisplayObject*> s = all; s.erase(first); return s; }()},
        {"select, accumulative: added to the selection, only the first of a shared PID", FALSE, TRUE, {text}, {"A"},
         {text, first}},
        {"both entries of a shared PID take both objects", FALSE, FALSE, {}, {"A", "A"}, {first, second}},
        {"case counts", FALSE, FALSE, {}, {"a"}, {lower}},
        {"a shared PID never takes another entry's object", FALSE, FALSE, {}, {"A", "B"}, {first, b}},
    };
    for (const Case& c : cases) {
        DYNAMIC_SECTION(c.name)
        {
            list->DeselectAll(FALSE);
            for (DisplayObject* o : c.before)
                o->Select(FALSE, FALSE, FALSE, FALSE);
            list->MarkStale(DLS_SELECTION_STALE);
            CPromptScript script;
            script.AnswerDialog(IDD_SELECT_BY_PID, [&](HWND dialog) {
                CheckRadioButton(dialog, IDC_SBP_SELECT, IDC_SBP_DESELECT, c.deselect ? IDC_SBP_DESELECT : IDC_SBP_SELECT);
                CheckDlgButton(dialog, IDC_SBP_ACCUMULATIVE, c.accumulative ? BST_CHECKED : BST_UNCHECKED);
                ChooseEntries(dialog, c.entries);
            });
            Command(ID_SELECT_BY_PID);
            CHECK(script.GetErrors().empty());
            CHECK(Selected() == c.after);
            // Select is the absence of SBP_DESELECT, so Select without accumulative is stored as
            // 0, a real value and distinct from the -1 of an unset setting.
            const int flags = (c.deselect ? SBP_DESELECT : 0) | (c.accumulative ? SBP_ACCUMULATIVE : 0);
            CHECK(DialogSettings::Int(DS_sbiFlags) == flags);
        }
    }

    SECTION("a double click on an entry is OK; the flags come back next time")
    {
        CPromptScript script;
        // The script's own closing answer is the Select radio button rather than OK, so the
        // confirmation checked below has to come from the double click.
        script.AnswerDialog(IDD_SELECT_BY_PID, [&](HWND dialog) {
            CheckDlgButton(dialog, IDC_SBP_ACCUMULATIVE, BST_UNCHECKED);
            ChooseEntries(dialog, {"B"});
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SBP_LIST, LBN_DBLCLK), (LPARAM)GetDlgItem(dialog, IDC_SBP_LIST));
        }, IDC_SBP_SELECT);
        Command(ID_SELECT_BY_PID);
        CHECK(script.GetErrors().empty());
        CHECK(Selected() == std::set<DisplayObject*>{b});
        CHECK(DialogSettings::Int(DS_sbiFlags) == 0);
        int accumulative = -1;
        CPromptScript again;
        again.AnswerDialog(IDD_SELECT_BY_PID, [&](HWND dialog) { accumulative = IsDlgButtonChecked(dialog, IDC_SBP_ACCUMULATIVE); },
                           IDCANCEL);
        Command(ID_SELECT_BY_PID);
        CHECK(accumulative == BST_UNCHECKED);
    }
}

TEST_CASE_METHOD(SelectionFixture, "Select/Deselect by PID is offered only where an area, curve or point is", "[select]")
{
    // Records what the update handler passes to Enable. The initial -1 equals neither TRUE nor
    // FALSE, so a handler that never calls Enable fails both kinds of check.
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        BOOL enabled = -1;
    };
    // Asks through OnCmdMsg, the route MFC uses to update menu items, with a new probe each time
    // so that no earlier answer remains.
    auto enabled = [&] {
        Probe probe;
        probe.m_nID = ID_SELECT_BY_PID;
        view->OnCmdMsg(ID_SELECT_BY_PID, CN_UPDATE_COMMAND_UI, &probe, NULL);
        return probe.enabled;
    };
    Text(0);
    CHECK(enabled() == FALSE);
    // A shape may carry a PID but is not what the dialog lists.
    const tagGRECT box = {0, 0, 1000, 1000};
    REQUIRE(CreateSolid(list, DO_RECTANGLE, 0, 0.0, &box, &doc->m_defLine, &doc->m_defFill, 0.0, 0, 1));
    CHECK(enabled() == FALSE);
    // The command is sent although it is disabled, and no answer is scripted: the handler must
    // decline by itself and open no dialog.
    CPromptScript script;
    Command(ID_SELECT_BY_PID);
    CHECK(script.GetShown().empty());
    // This point has no PID, so the presence of a listed type is enough to enable the command.
    Point(0);
    CHECK(enabled() == TRUE);
}

TEST_CASE_METHOD(SelectionFixture, "Show Objects hides the unchecked types as one undo step", "[select]")
{
    REQUIRE(settings.loaded);
    DL_Area* area = Area(0, "P");
    DL_Text* text = Text(0);
    // Selected beforehand so that hiding it has a selection to remove.
    text->Select(FALSE, FALSE, FALSE, FALSE);
    list->MarkStale(DLS_SELECTION_STALE);
    const DWORD mask = list->m_dwShowMask;
    REQUIRE((mask & (1u << DO_TEXT)) != 0);
    const DWORD undoBefore = doc->m_nUndoCount;
    int refreshed = 0;
    // The callback lambda captures nothing and reaches the local counter through this static
    // pointer. The pointer is assigned in a separate statement because a static initializer would
    // run only once, while each section reruns the case with a new counter.
    static int* s_refreshed;
    s_refreshed = &refreshed;
    DocumentListener listener = {};
    listener.onDocumentChanged = [](CPlotDoc*) { ++*s_refreshed; };
    AddDocumentListener(&listener);

    SECTION("OK with the text box cleared")
    {
        DWORD seen = 0;
        CPromptScript script;
        script.AnswerDialog(IDD_SHOW_OBJECTS, [&](HWND dialog) {
            seen = CheckedBoxes(dialog);
            CheckDlgButton(dialog, IDC_TYPE_FIRST + DO_TEXT, BST_UNCHECKED);
        });
        Command(ID_SHOW_OBJECTS);
        CHECK(script.GetErrors().empty());
        // The boxes reflect the list's current show mask, not the stored settings, which still
        // have no value here.
        CHECK(seen == (mask & TYPE_BOX_BITS));
        CHECK(list->m_dwShowMask == (mask & ~(1u << DO_TEXT)));
        CHECK(text->IsHidden());
        CHECK_FALSE(text->IsSelected());
        CHECK_FALSE(area->IsHidden());
        CHECK(doc->m_nUndoCount == undoBefore + 1);
        CHECK(map.UndoText() == "Undo Show Objects\tCtrl+Z");
        CHECK(DialogSettings::Int(DS_swText) == 0);
        CHECK(DialogSettings::Int(DS_swArea) == 1);
        CHECK(refreshed == 1);

        // A single undo must bring back both the mask and the object's hidden flag, since the
        // dialog recorded them as one step.
        Command(ID_EDIT_UNDO);
        CHECK(list->m_dwShowMask == mask);
        CHECK_FALSE(text->IsHidden());
        // As after every undo, nothing is left selected.
        CHECK_FALSE(text->IsSelected());
    }
    SECTION("OK without a change records nothing but still tells the property bar")
    {
        CPromptScript script;
        // With nullptr in place of a lambda nothing is changed in the dialog, and it is simply
        // confirmed.
        script.AnswerDialog(IDD_SHOW_OBJECTS, nullptr);
        Command(ID_SHOW_OBJECTS);
        CHECK(list->m_dwShowMask == mask);
        CHECK(doc->m_nUndoCount == undoBefore);
        CHECK(refreshed == 1);
    }
    SECTION("Cancel changes nothing, the settings included")
    {
        CPromptScript script;
        script.AnswerDialog(IDD_SHOW_OBJECTS, [&](HWND dialog) { Click(dialog, IDC_TYPE_CLEAR_ALL); }, IDCANCEL);
        Command(ID_SHOW_OBJECTS);
        CHECK(list->m_dwShowMask == mask);
        CHECK_FALSE(text->IsHidden());
        CHECK(doc->m_nUndoCount == undoBefore);
        // Still without a value, so Cancel did not write the cleared boxes. The listener is
        // nevertheless called once, as after OK.
        CHECK(DialogSettings::Int(DS_swText) == -1);
        CHECK(refreshed == 1);
    }
    // The listener is a local object, so it has to be unregistered before the test case returns.
    RemoveDocumentListener(&listener);
}
