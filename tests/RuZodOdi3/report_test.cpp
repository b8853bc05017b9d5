// The component's report: runs with their attributes, the plain text, and the viewer window
// that shows them with those attributes and keeps its text after the report is gone.
#include <catch2/catch.hpp>

#include "libs/RuZodOdi3/Report.h"

#include <richedit.h>

#include <string>

namespace {

// Checks a report at two levels: first the runs it records and their plain text, then the rich
// edit control of the viewer window. The helpers query that control by message, and two of them
// move its selection. Find supplies the character positions that CharactersAt and ParagraphAt
// take, so a test looks up a word first and then asks for the formatting there.
HWND ViewerEdit(HWND viewer) { return GetDlgItem(viewer, 100); }

PARAFORMAT ParagraphAt(HWND edit, LONG position)
{
    // An empty selection is enough, as paragraph formatting is that of the paragraph holding the
    // caret.
    SendMessageA(edit, EM_SETSEL, position, position);
    PARAFORMAT para = {};
    para.cbSize = sizeof para;
    SendMessageA(edit, EM_GETPARAFORMAT, 0, (LPARAM)&para);
    return para;
}

CHARFORMATA CharactersAt(HWND edit, LONG position)
{
    // One character is selected, so the answer is that character's own format and not the one for
    // text typed at a caret.
    SendMessageA(edit, EM_SETSEL, position, position + 1);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    return format;
}

// Gives the character index of the first match, or -1 when there is none. Case is ignored and
// parts of words match, because only FR_DOWN is passed.
LONG Find(HWND edit, const char* text)
{
    FINDTEXTA find = {};
    find.chrg.cpMin = 0;
    find.chrg.cpMax = -1;
    find.lpstrText = text;
    return (LONG)SendMessageA(edit, EM_FINDTEXT, FR_DOWN, (LPARAM)&find);
}

} // namespace

TEST_CASE("Report runs keep the attributes they were appended with")
{
    zvc::CReport report(CRect(100, 100, 400, 500), false);
    report.SetTextColor(0xFF0000);
    // The colour is set before the save and so survives the restore; bold and height 400 come
    // after it and are undone. The second run therefore shows colour 0xFF0000 with the default
    // height 200.
    report.SaveState();
    report.Bold(true);
    report.SetTextHeight(400);
    report.AppendText("Title\n");
    report.RestoreState();
    report.Printf("%s\t%d\n", "Count", 3);
    report.AppendText("");
    report.AppendText(NULL);
    const int stops[] = { 1897 };
    report.SetTabStops(stops, 1);
    report.Italicize(true);
    report.AppendText("a\tb\n");

    // Empty and NULL texts add no run, which leaves the title, the count line and the tabbed line.
    REQUIRE(report.GetRuns().size() == 3);
    CHECK(report.GetPlainText() == "Title\nCount\t3\na\tb\n");
    CHECK(report.GetRuns()[0].attributes.bold);
    CHECK(report.GetRuns()[0].attributes.height == 400);
    CHECK_FALSE(report.GetRuns()[1].attributes.bold);
    CHECK(report.GetRuns()[1].attributes.color == 0xFF0000);
    CHECK(report.GetRuns()[1].attributes.height == 200);
    CHECK(report.GetRuns()[2].attributes.tabStops == std::vector<int>{ 1897 });
    CHECK(report.GetRuns()[2].attributes.italic);
}

TEST_CASE("The viewer shows the runs with their attributes and outlives the report")
{
    HWND viewer = NULL;
    {
        zvc::CReport report(CRect(100, 100, 400, 500), false);
        const int heading[] = { 1725, 3450 };
        report.SetTabStops(heading, 2);
        report.SetTextColor(0xFF0000);
        report.SetTextHeight(400);
        report.Bold(true);
        report.AppendText("Heading\n\n");
        report.SetTextColor(0);
        report.SetTextHeight(200);
        report.Bold(false);
        const int table[] = { 1897, 3795 };
        report.SetTabStops(table, 2);
        report.AppendText("Name\tValue\nAvalon\t7\n");
        CHECK_FALSE(report.IsVisible());
        report.ShowWindow();
        CHECK(report.IsVisible());
        // The handle is taken while the report exists, since it is destroyed at the end of this
        // block and the checks below need the window.
        viewer = report.GetViewerWindow();
        REQUIRE(viewer != NULL);
        RECT rect;
        GetWindowRect(viewer, &rect);
        CHECK(rect.left == 100);
        CHECK(rect.top == 100);
        CHECK(rect.right == 400);
        CHECK(rect.bottom == 500);
    }
    REQUIRE(IsWindow(viewer));
    HWND edit = ViewerEdit(viewer);
    CHECK((GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0);

    LONG heading = Find(edit, "Heading");
    LONG avalon = Find(edit, "Avalon");
    REQUIRE(heading >= 0);
    REQUIRE(avalon > heading);
    CHARFORMATA big = CharactersAt(edit, heading);
    CHECK(big.yHeight == 400);
    CHECK((big.dwEffects & CFE_BOLD) != 0);
    CHECK(big.crTextColor == 0xFF0000);
    CHARFORMATA body = CharactersAt(edit, avalon);
    CHECK(body.yHeight == 200);
    CHECK((body.dwEffects & CFE_BOLD) == 0);
    PARAFORMAT top = ParagraphAt(edit, heading);
    // The count is required first, because the tab entries mean something only below it.
    REQUIRE(top.cTabCount == 2);
    CHECK(top.rgxTabs[0] == 1725);
    // Both lines came from one AppendText, so each paragraph must carry the table's stops and not
    // the heading's.
    for (LONG at : { Find(edit, "Name"), avalon }) {
        PARAFORMAT para = ParagraphAt(edit, at);
        REQUIRE(para.cTabCount == 2);
        CHECK(para.rgxTabs[0] == 1897);
        CHECK(para.rgxTabs[1] == 3795);
    }
    // The window outlives the report, so the test has to close it.
    DestroyWindow(viewer);
}
