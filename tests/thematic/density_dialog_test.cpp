/*
 * Drives the density map dialog through scripted input and checks what it shows, what it refuses
 * and what reaches the layer. A test queues its answers first, then opens the modal dialog, and
 * the queued handler reads and edits the controls while it is up. The dialog works on a block of
 * its own, which ApplyToLayer puts on the layer. The last test goes through CreateDensityMap
 * instead, with its dialog and silently.
 */
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "HatchFixture.h"
#include "ThemeFixture.h"
#include "core/settings/defset.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/DensityMap.h"
#include "thematic/DensityMapDlg.h"
#include <functional>
#include <string>

namespace {

struct DensityDialogFixture : HatchFixture {
    // The dialog member is already constructed when this body runs, so everything set here has to
    // be in place before DoModal, not before the dialog object exists.
    DensityDialogFixture()
    {
        SetIntSetting(DS_denMaxDots, 200);
        SetIntSetting(DS_denDotRad, 10);
        SetIntSetting(DS_denFlags, 0);
        for (double v : {50.0, 100.0, 400.0, -30.0})
            AddArea(v < 0 ? 0 : v, 0, 10, &v);
        s_columnCells = {1.0};
        layer->m_pWorksheet = sheet;
        layer->m_nVariables = 1;
        layer->m_variableColumns[0] = 1;
        dialog.m_pFillTable = &doc->m_fillPatternTable;
        dialog.m_pLineTable = &doc->m_lineStyleTable;
    }
    // Runs before the base fixture's teardown, which then finds the layer without a worksheet
    // link.
    ~DensityDialogFixture() { layer->m_pWorksheet = NULL; }

    // Queues the handler and only then opens the dialog, as DoModal does not return until it
    // closes. The end argument is the button that closes it after the handler; script errors are
    // attached to the caller's next assertion.
    INT_PTR Run(std::function<void(HWND)> act, int end = IDCANCEL)
    {
        script.AnswerDialog(IDD_DENSITY_MAP, [act](HWND d) { act(d); }, end);
        INT_PTR result = dialog.DoModal();
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // The dialog's working block, not the layer's: the two are separate until ApplyToLayer.
    DensityBlock* B() { return dialog.m_block.Density(); }

    CPromptScript script;
    CDensityMapDlg dialog{layer};
};

} // namespace

TEST_CASE_METHOD(DensityDialogFixture, "A new density map proposes the dot value from the largest value", "[density][dialog]")
{
    std::string minimum, maximum, dotValue;
    BOOL okEnabled = FALSE;
    // Control texts are copied inside the handler because the windows are gone once Run returns.
    REQUIRE(Run([&](HWND d) {
        minimum = Text(d, IDC_DENSITY_MINIMUM);
        maximum = Text(d, IDC_DENSITY_MAXIMUM);
        dotValue = Text(d, IDC_DENSITY_DOT_VALUE);
        okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(minimum == "50");
    CHECK(maximum == "400");
    // The largest value over the default maximum of dots: 400 / 200 = 2. The area with -30 is left
    // out, so the minimum is 50.
    CHECK(dotValue == "2");
    CHECK(okEnabled);
    CHECK(B()->dotValue == 2);
    CHECK(B()->maxDots == 200);
    CHECK(B()->dotRadius == 10);
    CHECK(dialog.ApplyToLayer());
    REQUIRE(layer->m_wMapType == MAP_DENSITY);
    const DensityBlock* b = GetDensityRecord(layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.tag == 101);
    CHECK(b->dotValue == 2);
    CHECK(layer->m_nVariables == 1);
    CHECK(layer->m_variableColumns[0] == 1);
}

TEST_CASE_METHOD(DensityDialogFixture, "The maximum number of dots and the dot value follow each other", "[density][dialog]")
{
    std::string dotValue, maxDots, proportion;
    INT_PTR result = Run([&](HWND d) {
        // Setting an edit's text notifies the dialog at once, so the partner field is already
        // updated when it is read next. 400 / 100 gives a dot value of 4, then 400 / 8 gives 50
        // dots.
        SetDlgItemTextA(d, IDC_DENSITY_MAX_DOTS, "100");
        dotValue = Text(d, IDC_DENSITY_DOT_VALUE);
        SetDlgItemTextA(d, IDC_DENSITY_DOT_VALUE, "8");
        maxDots = Text(d, IDC_DENSITY_MAX_DOTS);
        // More than 32750 dots for the largest value: the maximum goes back to 200, out of proportion.
        SetDlgItemTextA(d, IDC_DENSITY_DOT_VALUE, "0.01");
        // Queued before the click, since the message box blocks inside it. 400 / 0.01 would be
        // 40000 dots; with the maximum back at 200, 200 * 0.01 is far from 400 and OK is refused,
        // so the script's Cancel ends the dialog.
        ExpectMessage(script, &proportion);
        Click(d, IDOK);
    });
    CHECK(result == IDCANCEL);
    CHECK(script.GetErrors().empty());
    CHECK(dotValue == "4");
    CHECK(maxDots == "50");
    CHECK(B()->maxDots == 200);
    CHECK(proportion == "Max number of dots and dot value are not in proportion");
}

TEST_CASE_METHOD(DensityDialogFixture, "Negative values and the checks of OK", "[density][dialog]")
{
    std::string maximum, message;
    SECTION("absolute values take the negative value by its magnitude")
    {
        for (auto& e : s_values)
            e.second = -e.second;
        Run([&](HWND d) {
            // CheckRadioButton only sets the marks and sends no notification, so the click after
            // it is what makes the dialog take the choice.
            CheckRadioButton(d, IDC_DENSITY_IGNORE_NEGATIVE, IDC_DENSITY_ABSOLUTE, IDC_DENSITY_ABSOLUTE);
            Click(d, IDC_DENSITY_ABSOLUTE);
            maximum = Text(d, IDC_DENSITY_MAXIMUM);
        }, IDOK);
        // Opened ignoring them, only 30 was positive.
        CHECK(maximum == "400");
        CHECK((B()->h.flags & DENSF_ABSOLUTE) != 0);
    }
    SECTION("no positive data: 5021 and OK disabled")
    {
        for (auto& e : s_values)
            e.second = 0;
        // Starts as TRUE so that the check fails if the handler never runs.
        BOOL okEnabled = TRUE;
        // Run is not used here: the message answer has to be queued too before DoModal starts.
        script.AnswerDialog(IDD_DENSITY_MAP, [&](HWND d) { okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)); }, IDCANCEL);
        ExpectMessage(script, &message);
        dialog.DoModal();
        CHECK(script.GetErrors().empty());
        CHECK(message == "Data is nonnumeric or out of limits in column B, or PID is invalid");
        CHECK_FALSE(okEnabled);
    }
    SECTION("a dot value of 0 is refused")
    {
        INT_PTR result = Run([&](HWND d) {
            SetDlgItemTextA(d, IDC_DENSITY_DOT_VALUE, "0");
            ExpectMessage(script, &message);
            Click(d, IDOK);
        });
        CHECK(result == IDCANCEL);
        CHECK(message == "Value must be > 0");
    }
}

TEST_CASE_METHOD(DensityDialogFixture, "Opened on a density map the dialog shows its block", "[density][dialog]")
{
    ThematicBlock* block = new ThematicBlock(MAP_DENSITY, sizeof(DensityBlock));
    DensityBlock* b = block->Density();
    b->h.tag = 101;
    b->h.column = 1;
    // 40 dots at 10 each match the largest value of 400, so the two fields are in proportion as
    // stored.
    b->maxDots = 40;
    // The radius is kept in thousandths of an inch: 250 shows as 0.250 in.
    b->dotRadius = 250;
    b->dotValue = 10;
    layer->m_pThematic = block;
    layer->m_wMapType = MAP_DENSITY;
    std::string maxDots, radius, dotValue;
    Run([&](HWND d) {
        maxDots = Text(d, IDC_DENSITY_MAX_DOTS);
        radius = Text(d, IDC_DENSITY_RADIUS);
        dotValue = Text(d, IDC_DENSITY_DOT_VALUE);
    });
    CHECK(maxDots == "40");
    CHECK(radius == "0.250 in");
    CHECK(dotValue == "10");
}

TEST_CASE("The Density Map command makes a density layer in one undo step; the silent create re-links it",
          "[density][theme]")
{
    ThemeFixture f;
    // This test has no HatchFixture object, so it installs that fixture's data access itself and
    // must take it out again at the end. The values are static, so any left by earlier tests are
    // cleared first.
    SetThemeDataAccess(&HatchFixture::kAccess);
    HatchFixture::s_values.clear();
    HatchFixture::s_columnCells = {1.0};
    DisplayList* list = f.layer->GetObjectList();
    for (POSITION pos = list->GetHeadPosition(); pos;)
        HatchFixture::s_values[list->GetNextObject(pos)] = 30;
    f.layer->m_pWorksheet = (QNWksDoc*)&f.worksheetStandIn;
    f.layer->m_nVariables = 1;
    f.layer->m_variableColumns[0] = 1;
    CPromptScript script;
    script.AnswerDialog(IDD_DENSITY_MAP, [](HWND d) { SetDlgItemTextA(d, IDC_DENSITY_MAX_DOTS, "10"); });
    REQUIRE(CreateDensityMap(FALSE, f.layer, ""));
    CHECK(script.GetErrors().empty());
    CHECK(f.layer->m_wMapType == MAP_DENSITY);
    DensityBlock* b = GetDensityRecord(f.layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->maxDots == 10);
    CHECK(b->dotValue == 3);
    CHECK(f.UndoSteps().size() == 1);

    f.log.clear();
    // Spoils the tag so that the 101 found afterwards can only come from the silent create. The
    // block is then read through the layer again, as b might no longer be the layer's block.
    b->h.tag = 0;
    CHECK(CreateDensityMap(TRUE, f.layer, "maps"));
    CHECK(f.log == "ensure:maps;");
    CHECK(f.layer->m_pThematic->Density()->h.tag == 101);
    SetThemeDataAccess(NULL);
}
