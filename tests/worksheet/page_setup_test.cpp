// The page setup sheet driven through its controls: the pages load the record, refuse values
// that do not fit, insert header codes, and write the record back only on OK.
#include <catch2/catch.hpp>

#include "StartedLibrary.h"

#include "worksheet/WksPageSetupDialog.h"
#include "worksheet/WksPrint.h"

#include "afxprompt.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <string>

namespace {

// Works for the sheet itself as well as for a page, since both are parents of their own controls.
// Texts longer than 255 characters are cut.
std::string Text(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The handle is that of the page current at the moment of the call, so it has to be fetched again
// after each change of page.
HWND Page(HWND sheet) { return (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }

// Shows the page; false when the current page refused to let go.
bool ShowPage(HWND sheet, int index)
{
    HWND before = Page(sheet);
    SendMessageA(sheet, PSM_SETCURSEL, index, 0);
    // A refused change leaves the same page current, which looks like asking for the page already
    // shown. The index tells them apart: page 0 still current when 1 was asked for gives false,
    // when 0 was asked for true.
    return Page(sheet) != before || index == PropSheet_HwndToIndex(sheet, before);
}

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The device mode is a global memory handle, so it is locked for reading and the value copied out
// before the unlock.
int Orientation(const WksPageSetup& s)
{
    DEVMODEA* mode = (DEVMODEA*)GlobalLock(s.devMode);
    int orientation = mode->dmOrientation;
    GlobalUnlock(s.devMode);
    return orientation;
}

// The library is declared first, so it is started before the record is filled and is still there
// when the destructor frees the record's handles.
struct SetupFixture {
    StartedLibrary library;
    WksPageSetup setup;
    SetupFixture()
    {
        InitPageSetupDefaults(setup);
        // Set after the defaults, which would otherwise decide the unit; the tests expect texts in
        // millimeters.
        setup.options |= WKS_PS_MILLIMETERS;
    }
    ~SetupFixture() { FreePageSetupHandles(setup); }
};

} // namespace

TEST_CASE("The page setup sheet shows the record and keeps it on Cancel", "[page setup]")
{
    SetupFixture f;
    REQUIRE(f.setup.devMode != NULL);
    // This copy holds the same handles as the record, not new ones. It serves only for comparison
    // and must not be freed.
    WksPageSetup before = f.setup;
    CPromptScript script;
    std::string printer, left, top, scale, header, marginsTitle;
    // Each flag starts with the opposite of the expected value, so the checks fail if the handler
    // never ran.
    bool fitChecked = true, gridlines = false, blackAndWhite = true;
    script.AnswerDialog(WKS_PAGE_SETUP_SHEET, [&](HWND sheet) {
        printer = Text(sheet, IDHELP);
        ShowPage(sheet, 0);
        HWND page = Page(sheet);
        scale = Text(page, 111);
        fitChecked = IsDlgButtonChecked(page, 110) == BST_CHECKED;
        ShowPage(sheet, 1);
        page = Page(sheet);
        left = Text(page, 103);
        top = Text(page, 105);
        marginsTitle = Text(page, 101);
        // An acceptable value, so the page lets go of it; the Cancel that follows must still keep
        // it out of the record.
        SetDlgItemTextA(page, 103, "40 mm");
        ShowPage(sheet, 2);
        page = Page(sheet);
        header = Text(page, 108);
        gridlines = IsDlgButtonChecked(page, 103) == BST_CHECKED;
        blackAndWhite = IsDlgButtonChecked(page, 105) == BST_CHECKED;
    }, IDCANCEL);
    CHECK_FALSE(RunWorksheetPageSetup(NULL, &f.setup));
    CHECK(script.GetErrors().empty());
    CHECK(printer == "Printer...");
    CHECK(scale == "100");
    CHECK_FALSE(fitChecked);
    CHECK(left == "25 mm");
    CHECK(top == "32 mm");
    CHECK(marginsTitle == "Margins (millimeters)");
    CHECK(header == "<&><F>");
    CHECK(gridlines);
    CHECK_FALSE(blackAndWhite);
    // The record counts in tenths of a millimeter: 254 is 25.4 mm, shown as "25 mm", and the typed
    // 40 mm would have given 400.
    CHECK(f.setup.marginLeft == 254);
    CHECK(f.setup.devMode == before.devMode);
    CHECK(MessageLog::Get().shown.empty());
}

TEST_CASE("The page setup sheet refuses values that do not fit and writes the record on OK", "[page setup]")
{
    SetupFixture f;
    CPromptScript script;
    bool scaleRefused = false, fitAccepted = false, marginRefused = false;
    std::string headerAfter;
    script.AnswerDialog(WKS_PAGE_SETUP_SHEET, [&](HWND sheet) {
        ShowPage(sheet, 0);
        HWND page = Page(sheet);
        // A scale of 9 is too small. The click on 109 selects the scale choice, so that the field
        // is checked when the page is left.
        SetDlgItemTextA(page, 111, "9");
        Click(page, 109);
        scaleRefused = !ShowPage(sheet, 1) && Page(sheet) == page;
        Click(page, 110);                      // Fit to: the scale field is not checked
        SetDlgItemTextA(page, 113, "2");
        Click(page, 108);                      // landscape
        fitAccepted = ShowPage(sheet, 1);

        // On landscape letter a 200 mm bottom margin leaves no room.
        page = Page(sheet);
        // Landscape letter is 215.9 mm high. A bottom margin of 200 mm leaves 15.9 mm, less than
        // the default top margin of 32 mm.
        SetDlgItemTextA(page, 109, "200 mm");
        marginRefused = !ShowPage(sheet, 2);
        SetDlgItemTextA(page, 109, "20 mm");
        ShowPage(sheet, 2);

        page = Page(sheet);
        HWND header = GetDlgItem(page, 108);
        // The page has no other hint which field a code is meant for than the one that had the
        // focus. The caret is put behind the six characters of "<&><F>", then the focus moves
        // away, as it does when a button is pressed; the code must still go into the header at
        // that place.
        SetFocus(header);
        SendMessageA(header, EM_SETSEL, 6, 6);
        SetFocus(GetDlgItem(page, 109));
        SendMessageA(page, WM_COMMAND, 103, 0);   // Current Date
        headerAfter = Text(page, 108);
    });
    CHECK(RunWorksheetPageSetup(NULL, &f.setup));
    CHECK(script.GetErrors().empty());
    CHECK(scaleRefused);
    CHECK(fitAccepted);
    CHECK(marginRefused);
    // One message for each refusal, in order: first the scale, then the margin. The accepted steps
    // between and after them add none.
    CHECK(MessageLog::Get().Ids() == (std::vector<WORD>{ 19024, 19045 }));
    CHECK(headerAfter == "<&><F><D>");
    CHECK(std::string(f.setup.header) == "<&><F><D>");
    // The accepted 20 mm arrives as 200 tenths, and the refused 200 mm has left no trace.
    CHECK(f.setup.marginBottom == 200);
    CHECK(f.setup.fitAcross == 2);
    CHECK(f.setup.options & WKS_PS_FIT_TO_PAGES);
    CHECK(Orientation(f.setup) == DMORIENT_LANDSCAPE);
}

TEST_CASE("A record without a printer has no page setup", "[page setup]")
{
    StartedLibrary library;
    WksPageSetup none;
    // This record gets its values but no printer. The call must end with one message before any
    // sheet opens, which is why no dialog is scripted.
    SetPageSetupValues(none);
    CHECK_FALSE(RunWorksheetPageSetup(NULL, &none));
    CHECK(MessageLog::Get().Ids() == std::vector<WORD>{ 19048 });
}
