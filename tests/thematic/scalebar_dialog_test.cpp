// The Scale Bar dialog through its controls, opened by editing a bar: the angle kept in 0..359,
// the checks of OK, the unit list by projection, a unit change rewriting spacing and description,
// the enabling of the dependent boxes, and the default size.
#include "DialogInput.h"
#include "ScaleBarFixture.h"
#include "core/geom/GeomMatrix.h"
#include "core/services/Memory.h"
#include "document/ScaleBarMeasure.h"
#include "document/UNITS.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "thematic/ScaleBarDlg.h"
#include <algorithm>
#include <string>

namespace {

// Returns the texts in list order, so a test can compare the whole vector as well as search it.
std::vector<std::string> UnitNames(HWND dialog)
{
    std::vector<std::string> names;
    const int n = (int)SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[64] = "";
        SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_GETLBTEXT, i, (LPARAM)text);
        names.push_back(text);
    }
    return names;
}

// Gives the unit code kept as the row's item data, not the row index, because a row's position
// depends on which units the list offers. With no selection the result is -1.
int SelectedUnit(HWND dialog)
{
    const LRESULT i = SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? -1 : (int)SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_GETITEMDATA, i, 0);
}

// Finds the row by its item data. CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the
// notification is sent by hand; without it the dialog would not react to the new unit. It is sent
// even when no row matched and the selection stayed as it was.
void PickUnit(HWND dialog, int unit)
{
    const int n = (int)SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i)
        if ((int)SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_GETITEMDATA, i, 0) == unit)
            SendDlgItemMessageA(dialog, IDC_SCALE_UNIT, CB_SETCURSEL, i, 0);
    Notify(dialog, IDC_SCALE_UNIT, CBN_SELCHANGE);
}

struct ScaleBarDialogFixture : ScaleBarFixture {
    ScaleBarDialogFixture()
    {
        themes.runScaleBarDialog = &RunScaleBarDialog;
        Project(1, [](PROJPARAMS& p) { p.centralMeridian = 0; p.originLat = 0; }, 0, 0);
        std::unique_ptr<DL_Scale> made(new DL_Scale);
        made->LoadDefaults();
        // release() gives up ownership to the call, so bar is a plain pointer that the fixture
        // must not delete.
        bar = AddScaleBar(layer->GetObjectList(), made.release());
    }
    // Edit on the bar with the dialog filled by fill and ended by end; Edit's result.
    BOOL Edit(const std::function<void(HWND)>& fill, int end = IDOK)
    {
        // The answer has to be registered before bar->Edit(), which comes back only once the
        // dialog has ended.
        script.AnswerDialog(IDD_SCALE_BAR, fill, end);
        CUndoScope scope(IDS_UNDO_EDIT_PROPERTIES);
        const BOOL edited = bar->Edit();
        // The scope is closed with Edit's result: an accepted edit leaves an undo step and a
        // cancelled one leaves none, which the tests check through UndoSteps().
        scope.End(edited);
        return edited;
    }
    // FromHandlePermanent finds only objects already attached to a handle and makes no temporary
    // wrapper, so the cast holds as long as d is the scale bar dialog's own window.
    static CScaleBarDlg* Dialog(HWND d) { return static_cast<CScaleBarDlg*>(CWnd::FromHandlePermanent(d)); }
    void ExpectMessage(std::string* shown)
    {
        // The handler keeps the pointer and writes through it later, so the caller's string must
        // still exist when the message box appears.
        script.AnswerDialog(IDD_ERRORBOX, [shown](HWND dialog) {
            char text[512] = "";
            GetDlgItemTextA(dialog, IDC_ERRORBOX_TEXT, text, sizeof text);
            *shown = text;
        });
    }
    CPromptScript script;
    DL_Scale* bar;
};

} // namespace

TEST_CASE_METHOD(ScaleBarDialogFixture, "The dialog shows the bar and keeps the label angle in 0..359",
                 "[scalebar][dialog]")
{
    const struct {
        const char* typed;
        // The angle is reduced by whole turns: -90 + 360 = 270, 725 - 2 * 360 = 5, and both 360
        // and -360 become 0.
        int stored;
    } angles[] = {{"-90", 270}, {"360", 0}, {"45", 45}, {"-360", 0}, {"725", 5}};
    for (const auto& c : angles) {
        CAPTURE(c.typed);
        std::string shownSpacing, shownCycles, shownDescription;
        int shownUnit = 0;
        UINT subdivided = 0, note = 0;
        // The controls are read before the angle is typed, so the captured values are what the
        // dialog loaded from the bar. The same bar goes through all passes, so these checks also
        // show that earlier OKs left the other fields alone.
        REQUIRE(Edit([&](HWND d) {
            shownSpacing = Text(d, IDC_SCALE_SPACING);
            shownCycles = Text(d, IDC_SCALE_CYCLES);
            shownDescription = Text(d, IDC_SCALE_DESCRIPTION);
            shownUnit = SelectedUnit(d);
            subdivided = IsDlgButtonChecked(d, IDC_SCALE_SUBDIVIDED);
            note = IsDlgButtonChecked(d, IDC_SCALE_SHOW_PARALLEL);
            SetDlgItemTextA(d, IDC_SCALE_ANGLE, c.typed);
        }));
        CHECK(script.GetErrors().empty());
        CHECK(shownSpacing == "500");
        CHECK(shownCycles == "4");
        CHECK(shownDescription == std::string(bar->m_strDescription));
        CHECK(shownUnit == DIST_MILES);
        CHECK(subdivided == BST_CHECKED);
        CHECK(note == BST_CHECKED);
        CHECK(bar->m_nLabelAngle == c.stored);
        // Comparing the whole word catches a bit that the round trip through the check boxes adds
        // or drops.
        CHECK(bar->m_wScaleFlags == 0x31);
    }
    // One step for each of the five accepted edits.
    CHECK(UndoSteps().size() == 5);
}

TEST_CASE_METHOD(ScaleBarDialogFixture, "OK refuses a spacing of 0 or less and counts outside 1..10",
                 "[scalebar][dialog]")
{
    const struct {
        int id;
        const char *typed, *message;
    } cases[] = {
        {IDC_SCALE_SPACING, "0", "Value must be > 0"},
        {IDC_SCALE_SPACING, "-5", "Value must be > 0"},
        {IDC_SCALE_CYCLES, "11", "Value must be >= 1 and <= 10"},
        {IDC_SCALE_CYCLES, "0", "Value must be >= 1 and <= 10"},
        {IDC_SCALE_SUBDIVISIONS, "0", "Value must be >= 1 and <= 10"},
        {IDC_SCALE_SUBDIVISIONS, "12", "Value must be >= 1 and <= 10"},
    };
    const double spacing = bar->m_dCycleSpacing;
    for (const auto& c : cases) {
        CAPTURE(c.typed);
        std::string message;
        // Starts as TRUE so that the check below fails if the callback never runs.
        BOOL valid = TRUE;
        CHECK_FALSE(Edit([&](HWND d) {
            SetDlgItemTextA(d, c.id, c.typed);
            // The answer to the error box is queued first, because UpdateData raises the box and
            // waits for it to close.
            ExpectMessage(&message);
            // Runs the dialog's exchange and validation directly, which makes the result visible
            // here. The dialog stays open after a refusal, so Edit then ends it with IDCANCEL.
            valid = Dialog(d)->UpdateData(TRUE);
        }, IDCANCEL));
        CHECK(script.GetErrors().empty());
        CHECK_FALSE(valid);
        CHECK(message == c.message);
        CHECK(bar->m_dCycleSpacing == spacing);
        CHECK(bar->m_nCycles == 4);
    }
    CHECK(UndoSteps().empty());
}

TEST_CASE_METHOD(ScaleBarDialogFixture, "Two cycles in kilometres: the unit change rewrites spacing and description",
                 "[scalebar][dialog]")
{
    std::string spacing, description, afterSame;
    REQUIRE(Edit([&](HWND d) {
        SetDlgItemTextA(d, IDC_SCALE_DESCRIPTION, "typed by the user");
        PickUnit(d, DIST_MILES);   // the unit it has: nothing changes
        afterSame = Text(d, IDC_SCALE_DESCRIPTION);
        // Typing changes only the control. The dialog's own count stays at 4 until the next
        // exchange, so the unit change below still calculates with 4, while OK stores 2.
        SetDlgItemTextA(d, IDC_SCALE_CYCLES, "2");
        PickUnit(d, DIST_KILOMETRES);
        spacing = Text(d, IDC_SCALE_SPACING);
        description = Text(d, IDC_SCALE_DESCRIPTION);
    }));
    CHECK(script.GetErrors().empty());
    CHECK(afterSame == "typed by the user");
    // The cycles count as last exchanged (4): 1000 km over 8 parts, 400 units long at 1 km each.
    CHECK(spacing == "500");
    CHECK(description == "1 inch on map = 1000 kilometers");
    CHECK(bar->m_nUnit == DIST_KILOMETRES);
    CHECK(bar->m_nCycles == 2);
    CHECK(bar->m_dCycleSpacing == 500);
    // The scale is measured from the map, so it is only close to 1 km per unit and gets a
    // tolerance of one percent.
    CHECK(bar->m_dScale == Approx(1).epsilon(0.01));
    CHECK(std::string(bar->m_strUnitName) == "Kilometers");
    CHECK(std::string(bar->m_strDescription) == "1 inch on map = 1000 kilometers");
    // Two cycles of 500 km at about 1 km per unit make a bar about 1000 units wide. Dividing by
    // the stored scale avoids the rounding to 1.
    CHECK(bar->GetBarRect().right - bar->GetBarRect().left == Approx(2 * 500 / bar->m_dScale));
    CHECK(UndoSteps() == std::vector<DWORD>{IDS_UNDO_EDIT_PROPERTIES});
    // A single undo brings back the unit and the cycle count together, since the whole edit is one
    // step.
    REQUIRE(Undo());
    CHECK(bar->m_nUnit == DIST_MILES);
    CHECK(bar->m_nCycles == 4);
}

TEST_CASE_METHOD(ScaleBarDialogFixture, "The unit list follows the map's projection", "[scalebar][dialog]")
{
    SECTION("a projected map offers the thirteen real units; map units show the document's unit")
    {
        // A projected map's list has no row for map units, so the dialog must show another unit:
        // the document's if that is a real one, otherwise miles, as the second Edit checks.
        bar->m_nUnit = DIST_MAP_UNITS;
        doc->SetDistUnits(DIST_KILOMETRES);
        std::vector<std::string> names;
        int shown = 0;
        Edit([&](HWND d) {
            names = UnitNames(d);
            shown = SelectedUnit(d);
        }, IDCANCEL);
        CHECK(names.size() == 13);
        CHECK(std::find(names.begin(), names.end(), "Map Units") == names.end());
        CHECK(shown == DIST_KILOMETRES);
        doc->SetDistUnits(DIST_MAP_UNITS);
        Edit([&](HWND d) { shown = SelectedUnit(d); }, IDCANCEL);
        CHECK(shown == DIST_MILES);
        CHECK(bar->m_nUnit == DIST_MAP_UNITS);   // Cancel changes nothing
    }
    SECTION("a map without projection offers map units only")
    {
        // The bar still holds miles here. Map units are the only row, so a plain OK moves the bar
        // to them.
        doc->m_mapSettings.projection.m_params.type = PROJ_TYPE_NONE;
        std::vector<std::string> names;
        REQUIRE(Edit([&](HWND d) { names = UnitNames(d); }));
        CHECK(names == std::vector<std::string>{"Map Units"});
        CHECK(bar->m_nUnit == DIST_MAP_UNITS);
    }
}

TEST_CASE_METHOD(ScaleBarDialogFixture, "The note's side and the subdivisions are enabled by their boxes",
                 "[scalebar][dialog]")
{
    // Sets the side flag beforehand, so the test can tell a box that is merely disabled from one
    // that is also cleared.
    bar->m_wScaleFlags |= SBF_NOTE_ABOVE;
    BOOL aboveEnabled = TRUE, subdivisionsEnabled = TRUE, spinEnabled = TRUE;
    UINT aboveChecked = 0;
    REQUIRE(Edit([&](HWND d) {
        CheckDlgButton(d, IDC_SCALE_SHOW_PARALLEL, BST_UNCHECKED);
        // CheckDlgButton changes the mark without sending BN_CLICKED, so the click is notified
        // separately to make the dialog update the dependent controls.
        Notify(d, IDC_SCALE_SHOW_PARALLEL, BN_CLICKED);
        CheckDlgButton(d, IDC_SCALE_SUBDIVIDED, BST_UNCHECKED);
        Notify(d, IDC_SCALE_SUBDIVIDED, BN_CLICKED);
        aboveEnabled = IsWindowEnabled(GetDlgItem(d, IDC_SCALE_PARALLEL_ABOVE));
        aboveChecked = IsDlgButtonChecked(d, IDC_SCALE_PARALLEL_ABOVE);
        subdivisionsEnabled = IsWindowEnabled(GetDlgItem(d, IDC_SCALE_SUBDIVISIONS));
        spinEnabled = IsWindowEnabled(GetDlgItem(d, IDC_SCALE_SUBDIVISIONS_SPIN));
    }));
    CHECK_FALSE(aboveEnabled);
    CHECK(aboveChecked == BST_CHECKED);
    CHECK_FALSE(subdivisionsEnabled);
    CHECK_FALSE(spinEnabled);
    // The side flag survives OK although its box was disabled; the bits of the two unchecked boxes
    // are gone.
    CHECK(bar->m_wScaleFlags == (SBF_NOTE_ABOVE | SBF_DESCRIPTION_ABOVE));
}

TEST_CASE_METHOD(ScaleBarDialogFixture, "Default size resets a scaling transform and keeps a pure rotation",
                 "[scalebar][dialog]")
{
    // Must come before m is read, so that m_pTransform points to a matrix.
    bar->EnsureTransform();
    GMAT2* m = static_cast<GMAT2*>(bar->m_pTransform);
    SECTION("a rotation stays")
    {
        m->Rotate(0.5);
        bar->Layout();
        // A copy by value, since the edit may change the matrix behind m. The checks read
        // bar->m_pTransform afresh for the same reason.
        const GMAT2 before = *m;
        REQUIRE(Edit([](HWND d) { CheckDlgButton(d, IDC_SCALE_DEFAULT_SIZE, BST_CHECKED); }));
        // For 0.5 radians the cosine is about 0.878 and the sine about 0.479 in size, so an
        // identity matrix, with 1 and 0 here, would fail both checks.
        CHECK(bar->m_pTransform->m11 == Approx(before.m11));
        CHECK(bar->m_pTransform->m12 == Approx(before.m12));
    }
    SECTION("a scaling transform becomes the identity, the bar anchored at its bounds' corner")
    {
        m->Scale(2, 2);
        bar->Layout();
        // Taken after Layout and before the edit, because dropping the factor of 2 changes the
        // bar's bounds, and the anchor is compared with the corner of the scaled bar.
        const RECT bounds = bar->m_rect;
        REQUIRE(Edit([](HWND d) { CheckDlgButton(d, IDC_SCALE_DEFAULT_SIZE, BST_CHECKED); }));
        CHECK(static_cast<GMAT2*>(bar->m_pTransform)->IsIdentity());
        CHECK(bar->m_position.x == bounds.left);
        CHECK(bar->m_position.y == bounds.top);
    }
}
