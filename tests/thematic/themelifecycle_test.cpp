// The theme life cycle with stub kinds: the create pattern and its Apply steps, the boundary and
// data checks, the kind change and Base Map with their undo, the silent rebuild.
#include "ThemeFixture.h"
#include "document/Legend.h"
#include "tests/ui/UiTestSupport.h"

namespace {

const DWORD kMap = IDS_UNDO_MAP;

// Sent rather than posted, so the dialog has finished one Apply before the next statement runs; a
// test can press twice and count the undo steps at once.
void PressApply(HWND dialog)
{
    SendMessageA(dialog, WM_COMMAND, IDC_THEME_APPLY, 0);
}

// Reads the tag at the head of the layer's theme block. Nothing is checked here, so the layer must
// have a block, which is why the first test requires m_pThematic before it calls this.
WORD Tag(PlotLayer* layer)
{
    return ((ThemeHeader*)layer->m_pThematic->GetData())->tag;
}

} // namespace

TEST_CASE("Each successful Apply is its own undo step; the record open at Cancel is dropped", "[theme]")
{
    ThemeFixture f;
    CPromptScript script;
    int steps = 0;
    script.AnswerDialog(IDD_STUB_THEME, [&](HWND dialog) {
        PressApply(dialog);
        PressApply(dialog);
        // Counted while the dialog is still up, before Cancel is handled. The same count after the
        // call then shows that Cancel neither added a step nor took one away.
        steps = (int)f.UndoSteps().size();
    }, IDCANCEL);
    // The call is expected to give TRUE although the dialog ends with Cancel, because two Applies
    // have succeeded by then.
    CHECK(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, FALSE, f.layer, ""));
    CHECK(script.GetErrors().empty());
    CHECK(steps == 2);
    CHECK(f.UndoSteps() == std::vector<DWORD>{kMap, kMap});
    CHECK(f.layer->m_wMapType == MAP_DENSITY);
    REQUIRE(f.layer->m_pThematic);
    CHECK(Tag(f.layer) == 101);
    // The data file is chosen once, ahead of the dialog, while link and legend run once for each
    // Apply. Cancel adds nothing to the log.
    CHECK(f.log == "choose;link;legend;link;legend;");

    // The first Undo goes back to the first Apply's theme, the second to the base map.
    ThematicBlock* second = f.layer->m_pThematic;
    REQUIRE(Undo());
    CHECK(f.layer->m_wMapType == MAP_DENSITY);
    CHECK(f.layer->m_pThematic != second);
    REQUIRE(Undo());
    CHECK(f.layer->m_wMapType == MAP_BASE);
    CHECK(f.layer->m_pThematic == NULL);
    CHECK(f.layer->m_nVariables == 0);
    REQUIRE(Redo());
    CHECK(f.layer->m_wMapType == MAP_DENSITY);
    CHECK(f.layer->m_pThematic != NULL);
}

TEST_CASE("OK applies once; another kind replaces the theme and Undo brings the old one back", "[theme]")
{
    ThemeFixture f;
    CPromptScript script;
    // Columns 4 and 7 differ so that the checks can tell them apart: Apply must put the dialog's 7
    // into the variable columns and leave m_nPIDColumn at 4.
    f.layer->m_nPIDColumn = 4;
    CStubThemeDlg::s_column = 7;
    // Without a handler the dialog simply ends with the script's default result, and that alone
    // must produce the single undo step.
    script.AnswerDialog(IDD_STUB_THEME, nullptr);
    REQUIRE(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, FALSE, f.layer, ""));
    CHECK(f.UndoSteps() == std::vector<DWORD>{kMap});
    ThematicBlock* first = f.layer->m_pThematic;
    REQUIRE(first);
    CHECK(f.layer->m_nPIDColumn == 4);
    CHECK(f.layer->m_nVariables == 1);
    CHECK(f.layer->m_variableColumns[0] == 7);
    CHECK(f.layer->m_dispatcher.IsReady());

    CStubThemeDlg::s_column = 9;
    script.AnswerDialog(IDD_STUB_THEME, nullptr);
    REQUIRE(f.layer->m_dispatcher.CreateThematicMap(MAP_FLOW, FALSE, f.layer, ""));
    CHECK(f.layer->m_wMapType == MAP_FLOW);
    CHECK(Tag(f.layer) == 108);
    CHECK(f.layer->m_variableColumns[0] == 9);
    // Taking the old theme off and putting the new one on make one step together, so the count
    // goes from 1 to 2, not to 3.
    CHECK(f.UndoSteps().size() == 2);

    REQUIRE(Undo());
    CHECK(f.layer->m_wMapType == MAP_DENSITY);
    CHECK(f.layer->m_pThematic == first);   // the same block, not a copy
    CHECK(Tag(f.layer) == 101);
    CHECK(f.layer->m_variableColumns[0] == 7);
    CHECK(script.GetErrors().empty());
    // s_column is static and outlives the fixture, so the 9 set above must not reach tests that
    // run later.
    CStubThemeDlg::s_column = 7;
}

TEST_CASE("Without boundaries the import is offered; failures leave layer and undo stack unchanged", "[theme]")
{
    // import is what the stub import answers, addsArea whether it also brings a boundary. With -1
    // the call gives TRUE and stays quiet, with 4 it gives FALSE and stays quiet, and with 1 but
    // no new area it gives FALSE and a message, as there is still nothing to map.
    struct Case {
        int import;
        BOOL addsArea;
        BOOL result;
        const char* message;
        const char* log;
    };
    const Case cases[] = {
        {-1, FALSE, TRUE, "", "import;"},
        {4, FALSE, FALSE, "", "import;"},
        {1, FALSE, FALSE, "No suitable boundaries on the current layer", "import;"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.import, c.addsArea);
        // A new fixture for each row keeps the log and the undo steps of one row out of the next.
        ThemeFixture f(FALSE);
        f.importAnswer = c.import;
        f.importAddsArea = c.addsArea;
        CPromptScript script;
        std::string shown;
        // A box is scripted only where the row has a text. The pending count of 0 at the end of
        // the pass shows that the scripted box really came up.
        if (*c.message)
            ExpectMessage(script, &shown);
        CHECK(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, FALSE, f.layer, "") == c.result);
        CHECK(shown == c.message);
        // The log ends at the import, so neither the data choice nor the dialog was reached.
        CHECK(f.log == c.log);
        CHECK(f.UndoSteps().empty());
        CHECK(f.layer->m_wMapType == MAP_BASE);
        CHECK(script.GetErrors().empty());
        CHECK(script.GetPendingCount() == 0);
    }
    SECTION("an import that brings areas goes on to the data and the dialog")
    {
        // The import answers keep the fixture's own settings here, and these must bring an area
        // for the log to go on past the import.
        ThemeFixture f(FALSE);
        CPromptScript script;
        script.AnswerDialog(IDD_STUB_THEME, nullptr);
        CHECK(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, FALSE, f.layer, ""));
        CHECK(f.log == "import;choose;link;legend;");
        CHECK(f.layer->m_wMapType == MAP_DENSITY);
        CHECK(script.GetErrors().empty());
    }
}

TEST_CASE("No data file chosen: FALSE, no dialog, nothing recorded", "[theme]")
{
    ThemeFixture f;
    f.dataChosen = FALSE;
    CPromptScript script;
    // No dialog answer is scripted, since the call must turn back at the data choice.
    CHECK_FALSE(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, FALSE, f.layer, ""));
    CHECK(f.log == "choose;");
    CHECK(f.UndoSteps().empty());
    CHECK(f.layer->m_pThematic == NULL);
    CHECK(script.GetErrors().empty());
}

TEST_CASE("Base Map removes the theme and its legend as one undo step; on a base map it imports", "[theme]")
{
    ThemeFixture f;
    {
        // The script lives only as long as the first dialog; the change to the base map below must
        // run without one.
        CPromptScript script;
        script.AnswerDialog(IDD_STUB_THEME, nullptr);
        REQUIRE(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, FALSE, f.layer, ""));
    }
    ThematicBlock* block = f.layer->m_pThematic;
    // The legend is put both in the object list and in m_pLegend, since the removal has to clear
    // both. The count drops from 2 to 1 and Undo makes it 2 again.
    DL_Legend* legend = new DL_Legend;
    f.layer->GetObjectList()->AddObject(legend);
    f.layer->m_pLegend = legend;

    REQUIRE(f.layer->m_dispatcher.CreateThematicMap(MAP_BASE, FALSE, f.layer, ""));
    CHECK(f.layer->m_wMapType == MAP_BASE);
    CHECK(f.layer->m_pThematic == NULL);
    CHECK(f.layer->m_pLegend == NULL);
    CHECK(f.layer->GetObjectList()->GetCount() == 1);
    CHECK(f.UndoSteps() == std::vector<DWORD>{kMap, kMap});

    REQUIRE(Undo());
    CHECK(f.layer->m_wMapType == MAP_DENSITY);
    // Undo must hand back the very same block and legend, so the pointers are compared and not
    // just the contents.
    CHECK(f.layer->m_pThematic == block);
    CHECK(f.layer->m_pLegend == legend);
    CHECK(f.layer->GetObjectList()->GetCount() == 2);

    SECTION("Base Map on a base map is the import, TRUE only when it imported")
    {
        REQUIRE(Undo());
        REQUIRE(f.layer->m_wMapType == MAP_BASE);
        // Drops the entries of the create above, so that the log at the end holds the three
        // imports alone.
        f.log.clear();
        for (int answer : {1, -1, 0}) {
            CAPTURE(answer);
            f.importAnswer = answer;
            f.importAddsArea = FALSE;
            // Taken anew on each pass, because the answer 1 adds a step and the later answers -1
            // and 0 are measured against the larger count.
            const size_t before = f.UndoSteps().size();
            CHECK(ConvertToBaseMap(FALSE, f.layer) == (answer == 1));
            CHECK(f.UndoSteps().size() == before + (answer == 1 ? 1 : 0));
        }
        CHECK(f.log == "import;import;import;");
    }
    // importAnswer is still 0 from the last pass, for which the call with FALSE failed. With TRUE
    // the call must succeed all the same.
    CHECK(ConvertToBaseMap(TRUE, f.layer));
}

TEST_CASE("Silent create writes the tag, links the data from the map folder and records the column", "[theme]")
{
    ThemeFixture f;
    f.layer->m_wMapType = MAP_DENSITY;
    CHECK_FALSE(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, TRUE, f.layer, "C:\\maps\\"));   // no block
    CHECK(f.log.empty());
    // Silent create does not make a block itself: it failed above with only the map type set, and
    // now fills in the block placed here.
    f.layer->m_pThematic = new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock));
    ((ThemeHeader*)f.layer->m_pThematic->GetData())->column = 0x30005;
    CHECK(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, TRUE, f.layer, "C:\\maps\\"));
    CHECK(f.log == "ensure:C:\\maps\\;");
    CHECK(Tag(f.layer) == 101);
    CHECK(f.layer->m_nVariables == 1);
    // The header's column was 0x30005. Only its low word, 5, is the column number; the 3 in the
    // high word must not get through.
    CHECK(f.layer->m_variableColumns[0] == 5);
    CHECK(f.UndoSteps().empty());
    // The block is still in place, so the missing data alone must make the call fail.
    f.dataFound = FALSE;
    CHECK_FALSE(f.layer->m_dispatcher.CreateThematicMap(MAP_DENSITY, TRUE, f.layer, ""));
}

TEST_CASE("RemoveThematicMap runs the kind's release and hands the block to the open record", "[theme]")
{
    ThemeFixture f;
    std::string released;
    // The hook compares the block with the layer's own, which shows that release runs while the
    // block is still attached. The lambda captures nothing and reaches the fixture through s_self.
    f.stubOne.release = [](PlotLayer* layer, ThematicBlock* block) -> BOOL {
        ThemeFixture::s_self->log += block == layer->m_pThematic ? "release;" : "release:?;";
        return TRUE;
    };
    f.layer->m_wMapType = MAP_DENSITY;
    ThematicBlock* block = new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock));
    f.layer->m_pThematic = block;
    // Cleared first, so that the modified flag checked below can only come from the removal.
    f.doc->SetModifiedFlag(FALSE);
    // The test opens the record itself: RemoveThematicMap gives the block to a record that is
    // already open, and Undo can then put it back.
    REQUIRE(BeginUndo(kMap));
    RemoveThematicMap(f.layer);
    CHECK(f.layer->m_pThematic == NULL);
    CHECK(f.layer->m_wMapType == MAP_DENSITY);   // callers set the type
    CHECK(f.doc->IsModified());
    REQUIRE(EndUndo(TRUE));
    REQUIRE(Undo());
    CHECK(f.layer->m_pThematic == block);
    // A single entry: neither closing the record nor Undo runs the kind's release again.
    CHECK(f.log == "release;");
    // Nothing recording: the block is freed at once.
    RemoveThematicMap(f.layer);
    CHECK(f.layer->m_pThematic == NULL);
}
