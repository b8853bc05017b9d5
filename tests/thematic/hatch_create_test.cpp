/*
 * Drives CreateHatchMap on the fixture's layer twice, first with a scripted dialog and then
 * silently, and checks the stored block, the undo steps and the log that the fixture keeps of data
 * link calls.
 */
#include <catch2/catch.hpp>
#include "ThemeFixture.h"
#include "HatchFixture.h"
#include "thematic/HatchMapDlg.h"

TEST_CASE("The Hatch Map command makes a hatch layer in one undo step; the silent create re-links it", "[hatch][theme]")
{
    ThemeFixture f;
    SetThemeDataAccess(&HatchFixture::kAccess);
    HatchFixture::s_values.clear();
    DisplayList* list = f.layer->GetObjectList();
    // Values 10, 20 and so on follow the list order, so the lowest range has to start at 10.
    double v = 10;
    for (POSITION pos = list->GetHeadPosition(); pos; v += 10)
        HatchFixture::s_values[list->GetNextObject(pos)] = v;
    f.layer->m_pWorksheet = (QNWksDoc*)&f.worksheetStandIn;
    f.layer->m_nVariables = 1;
    f.layer->m_variableColumns[0] = 1;
    CPromptScript script;
    script.AnswerDialog(IDD_HATCH_MAP, [](HWND d) { SetDlgItemTextA(d, IDC_HATCH_RANGES, "2"); });
    REQUIRE(CreateHatchMap(FALSE, f.layer, ""));
    CHECK(script.GetErrors().empty());
    CHECK(f.layer->m_wMapType == MAP_HATCH);
    HatchBlock* b = GetHatchRecord(f.layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.tag == 100);
    CHECK(b->numRanges == 2);
    CHECK(b->Ranges()[0].minimum == 10);
    CHECK(f.UndoSteps().size() == 1);
    CHECK(f.log.find("link;") != std::string::npos);

    f.log.clear();
    // With the tag zeroed, finding 100 again below proves that the silent call wrote it.
    b->h.tag = 0;
    CHECK(CreateHatchMap(TRUE, f.layer, "maps"));
    CHECK(f.log == "ensure:maps;");
    CHECK(f.layer->m_pThematic->Hatch()->h.tag == 100);
    SetThemeDataAccess(NULL);
}
