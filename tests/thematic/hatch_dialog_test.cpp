/*
 * Opens the real hatch map dialog under a prompt script and checks what its controls, its working
 * block, the layer and the profile hold afterwards. A test passes Run a callback that acts on the
 * live window; the script closes the dialog when the callback is done, and the assertions on
 * stored results follow. Messages and nested dialogs must be queued on the script before the
 * action that brings them up, since that action does not return until they are answered. The
 * fixture's layer has five areas with values 5 to 45 and one area without a value.
 */
#include <catch2/catch.hpp>
#include "DialogInput.h"
#include "HatchFixture.h"
#include "framework/afxprompt.h"
#include "resources/resource.h"
#include "document/undo.h"
#include "thematic/HatchMapDlg.h"
#include "thematic/HatchFillEndsDlg.h"
#include "ui/EditValueDlg.h"
#include <cfloat>
#include <functional>
#include <string>

namespace {

struct DialogFixture : HatchFixture {
    DialogFixture()
    {
        // A NULL value deletes the profile entry, so fills and limits stored by an earlier test
        // cannot become this dialog's defaults or satisfy a later check.
        for (const char* key : {"Fill0", "Fill1", "Fill-1", "Fill-2", "MinMax0", "MinMax1", "MinMax2"})
            AfxGetApp()->WriteProfileString(kHatchRangesSection, key, NULL);
        for (double v : {5.0, 15.0, 25.0, 35.0, 45.0})
            AddArea(v * 4, 0, 10, &v);
        AddArea(0, 40, 10, NULL);
        layer->m_pWorksheet = sheet;
        layer->m_nVariables = 1;
        layer->m_variableColumns[0] = 1;
        dialog.m_pFillTable = &doc->m_fillPatternTable;
        dialog.m_pLayer = layer;
    }
    // The body runs before the base fixture is destroyed, so the layer no longer refers to the
    // sheet by then.
    ~DialogFixture() { layer->m_pWorksheet = NULL; }

    // Runs the dialog; inside, act gets the window while the script's answers are pending.
    INT_PTR Run(std::function<void(HWND)> act, int end = IDCANCEL)
    {
        // The answer is queued first because DoModal blocks until the dialog closes. With the
        // default IDCANCEL a test can inspect the dialog without storing a map.
        script.AnswerDialog(IDD_HATCH_MAP, [act](HWND d) { act(d); }, end);
        INT_PTR result = dialog.DoModal();
        // UNSCOPED_INFO outlives this function, unlike INFO, so the script's errors are still
        // reported if the next assertion of the test fails.
        for (const CString& e : script.GetErrors())
            UNSCOPED_INFO((LPCSTR)e);
        return result;
    }
    // Goes through the dialog at each call, so no test keeps a pointer to a block that a change of
    // the range count could replace.
    HatchBlock* B() { return dialog.m_pBlock->Hatch(); }
    // Cells are numbered row by row with five to a record: cell 5 is the minimum of the second
    // range and cell 6 its maximum. SendMessage returns after the notification is handled, so an
    // edit dialog opened by it has already closed.
    void DoubleClick(HWND d, int cell)
    {
        table(d)->SetCurSel(cell);
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_HATCH_TABLE, zvc::TBLN_DBLCLK), (LPARAM)GetDlgItem(d, IDC_HATCH_TABLE));
    }
    // FromHandlePermanent returns the object that is attached to the window; FromHandle could make
    // a temporary plain CWnd, for which the cast would be wrong.
    zvc::CTableCtl* table(HWND d) { return (zvc::CTableCtl*)CWnd::FromHandlePermanent(GetDlgItem(d, IDC_HATCH_TABLE)); }

    CPromptScript script;
    CHatchMapDlg dialog{NULL};
};

} // namespace

TEST_CASE_METHOD(DialogFixture, "A new hatch map opens classed from the defaults and OK stores it", "[hatch][dialog]")
{
    int records = 0;
    std::string ranges;
    REQUIRE(Run([&](HWND d) {
        // Read inside the callback, since the window is gone once Run returns, and before No Data
        // is ticked, so the six records are the ranges alone.
        records = table(d)->GetCount() / 5;
        ranges = Text(d, IDC_HATCH_RANGES);
        CheckDlgButton(d, IDC_HATCH_NO_DATA, BST_CHECKED);
        Notify(d, IDC_HATCH_NO_DATA, BN_CLICKED);
    }, IDOK) == IDOK);
    CHECK(script.GetErrors().empty());
    CHECK(records == 6);
    CHECK(ranges == "6");
    CHECK(dialog.ApplyToLayer());
    REQUIRE(layer->m_wMapType == MAP_HATCH);
    HatchBlock* b = GetHatchRecord(layer->m_pThematic);
    REQUIRE(b);
    CHECK(b->h.tag == 100);
    CHECK(b->numRanges == 6);
    CHECK(b->specialRanges == 1);
    // Six ranges over five values: the last ranges collapse to the top value.
    CHECK(b->Ranges()[0].minimum == 5);
    // Ranges 0 to 5 are the classes, so the No Data record follows at index 6.
    CHECK(b->Ranges()[5].maximum == 45);
    CHECK(b->Ranges()[6].count == 1);   // the area without a value
    CHECK(layer->m_nVariables == 1);
    // The fill keys are numbered by range, with -1 for No Data. MinMax0 stays empty because these
    // ranges are not User Defined.
    CHECK(!AfxGetApp()->GetProfileString(kHatchRangesSection, "Fill0").IsEmpty());
    CHECK(!AfxGetApp()->GetProfileString(kHatchRangesSection, "Fill-1").IsEmpty());
    CHECK(AfxGetApp()->GetProfileString(kHatchRangesSection, "MinMax0").IsEmpty());
}

TEST_CASE_METHOD(DialogFixture, "The number of ranges is kept within 1 to 50", "[hatch][dialog]")
{
    std::string message, after;
    Run([&](HWND d) {
        // Setting the edit text sends EN_CHANGE at once, so the message must be expected before
        // the text is set. The refused 60 falls back to 1 and not to the nearer bound of 50.
        ExpectMessage(script, &message);
        SetDlgItemTextA(d, IDC_HATCH_RANGES, "60");
        after = Text(d, IDC_HATCH_RANGES);
    });
    CHECK(script.GetErrors().empty());
    CHECK(message == "Value must be >= 1 and <= 50");
    CHECK(after == "1");
    CHECK(B()->numRanges == 1);
    // With one range the spectrum gives it the maximum fill.
    CHECK(B()->Ranges()[0].fill.fgColor == B()->maxFill.fgColor);
}

TEST_CASE_METHOD(DialogFixture, "Resizing the table to no record is refused", "[hatch][dialog]")
{
    std::string message;
    // Starts at a value other than the expected 0, so a call that never ran would fail the check.
    int result = -2;
    Run([&](HWND) {
        ExpectMessage(script, &message);
        result = dialog.SetRangeCount(0, 0, 0, FALSE);
    });
    CHECK(result == 0);
    CHECK(message == "Number of ranges must be >= 1");
    CHECK(B()->numRanges == 6);
}

TEST_CASE_METHOD(DialogFixture, "Editing a limit in the table", "[hatch][dialog]")
{
    std::string rangeType;
    double before = 0;
    Run([&](HWND d) {
        SetDlgItemTextA(d, IDC_HATCH_RANGES, "3");
        before = B()->Ranges()[1].minimum;
        // The same value changes nothing.
        script.AnswerDialog(IDD_EDIT_VALUE, [](HWND) {});
        // The empty answer accepts the edit dialog with its value unchanged, which must not switch
        // the range type.
        DoubleClick(d, 5);
        CHECK(B()->rangeType == HATCH_EQUAL_NUMBER);
        CHECK(B()->Ranges()[1].minimum == before);
        // A new minimum switches to User Defined and moves the previous range's maximum.
        script.AnswerDialog(IDD_EDIT_VALUE, [](HWND v) { SetDlgItemTextA(v, IDC_EDIT_VALUE, "12"); });
        DoubleClick(d, 5);
        rangeType = Text(d, IDC_HATCH_RANGE_TYPE);
        // A new maximum moves the next range's minimum.
        script.AnswerDialog(IDD_EDIT_VALUE, [](HWND v) { SetDlgItemTextA(v, IDC_EDIT_VALUE, "30"); });
        DoubleClick(d, 6);
    });
    CHECK(script.GetErrors().empty());
    CHECK(rangeType == "User Defined");
    CHECK(B()->rangeType == HATCH_USER_DEFINED);
    CHECK(B()->Ranges()[1].minimum == 12);
    CHECK(B()->Ranges()[0].maximum == 12);
    CHECK(B()->Ranges()[1].maximum == 30);
    CHECK(B()->Ranges()[2].minimum == 30);
    // Counts follow the new limits: 5 | 15, 25 | 35, 45.
    CHECK(B()->Ranges()[0].count == 1);
    CHECK(B()->Ranges()[1].count == 2);
    CHECK(B()->Ranges()[2].count == 2);
}

TEST_CASE_METHOD(DialogFixture, "Percent and count cannot be edited", "[hatch][dialog]")
{
    std::string message;
    Run([&](HWND d) {
        ExpectMessage(script, &message);
        // Cell 3 is the fourth column of the first record, past the two limits that can be edited.
        DoubleClick(d, 3);
    });
    CHECK(script.GetErrors().empty());
    CHECK(message == "This field cannot be edited");
}

TEST_CASE_METHOD(DialogFixture, "User defined ranges must be set and contiguous", "[hatch][dialog]")
{
    struct Case {
        const char* name;
        std::function<void(HatchBlock*)> damage;
        const char* message;
    };
    // Messages count ranges from 1 while the block counts from 0. In the gap case the second
    // range's minimum rises by 1 while the first range's maximum stays, so range 2 is reported.
    const Case cases[] = {
        {"a limit not set", [](HatchBlock* b) { b->Ranges()[2].maximum = DBL_MAX; }, "Range 3 limits not set"},
        {"a gap", [](HatchBlock* b) { b->Ranges()[1].minimum += 1; },
         "Range 2 limits are out of order or not conformal to overall limits"},
        {"an inverted range", [](HatchBlock* b) { b->Ranges()[0].maximum = b->Ranges()[0].minimum - 1; },
         "Range 1 limits are out of order or not conformal to overall limits"},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        std::string message;
        BOOL valid = TRUE;
        Run([&](HWND d) {
            SetDlgItemTextA(d, IDC_HATCH_RANGES, "3");
            // The undamaged ranges must pass first; otherwise the refusal below would not show
            // that the damage caused it.
            CHECK(dialog.ValidateUserRanges());
            c.damage(B());
            ExpectMessage(script, &message);
            valid = dialog.ValidateUserRanges();
        });
        CHECK_FALSE(valid);
        CHECK(message == c.message);
        // The same dialog object serves the next case, so the damaged block is freed and the
        // pointer cleared before DoModal runs again.
        delete dialog.m_pBlock;
        dialog.m_pBlock = NULL;
    }
}

TEST_CASE_METHOD(DialogFixture, "Apply stores the ranges of a User Defined map with its special fills", "[hatch][dialog]")
{
    // Apply closes the create pattern's undo step and opens the next.
    REQUIRE(BeginUndo(7326));
    Run([&](HWND d) {
        SetDlgItemTextA(d, IDC_HATCH_RANGES, "2");
        // CB_SETCURSEL and CheckDlgButton do not notify the parent, so each change is followed by
        // its notification. The enum value doubles as the list index, which ties the order of the
        // combo box to the enum.
        SendDlgItemMessageA(d, IDC_HATCH_RANGE_TYPE, CB_SETCURSEL, HATCH_USER_DEFINED, 0);
        Notify(d, IDC_HATCH_RANGE_TYPE, CBN_SELCHANGE);
        CheckDlgButton(d, IDC_HATCH_OTHERS, BST_CHECKED);
        Notify(d, IDC_HATCH_OTHERS, BN_CLICKED);
        Notify(d, IDC_HATCH_APPLY, BN_CLICKED);
    });
    EndUndo(FALSE);
    CHECK(script.GetErrors().empty());
    REQUIRE(layer->m_wMapType == MAP_HATCH);
    CHECK(layer->m_pThematic->Hatch()->specialRanges == 1);
    // Two ranges over 5 to 45 leave the second one 35 to 45, stored as minimum, space, maximum.
    // Fill-2 belongs to All Others, the only special record ticked here.
    CHECK(AfxGetApp()->GetProfileString(kHatchRangesSection, "MinMax1") == "35 45");
    CHECK(!AfxGetApp()->GetProfileString(kHatchRangesSection, "Fill-2").IsEmpty());
    CHECK(AfxGetApp()->GetProfileString(kHatchRangesSection, "Fill-1").IsEmpty());
}

TEST_CASE_METHOD(DialogFixture, "The Fill title opens the spectrum, whose OK recolours every range", "[hatch][dialog]")
{
    COLORREF first = 0, last = 0;
    Run([&](HWND d) {
        // One common colour is painted first, so the matches with minFill and maxFill can only
        // come from the spectrum's recolouring.
        for (int i = 0; i < B()->numRanges; ++i)
            B()->Ranges()[i].fill.fgColor = 0x123456;
        script.AnswerDialog(IDD_FILL_SPECTRUM, [](HWND) {});
        // A click on the title row over the fifth column.
        HWND t = GetDlgItem(d, IDC_HATCH_TABLE);
        RECT cell;
        REQUIRE(table(d)->GetCellRect(4, &cell));
        // Cell 4 is in the first record, so half of its top is a height above that record, inside
        // the title row.
        SendMessageA(t, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((cell.left + cell.right) / 2, cell.top / 2));
        first = B()->Ranges()[0].fill.fgColor;
        last = B()->Ranges()[B()->numRanges - 1].fill.fgColor;
    });
    CHECK(script.GetErrors().empty());
    CHECK(first == B()->minFill.fgColor);
    CHECK(last == B()->maxFill.fgColor);
}
