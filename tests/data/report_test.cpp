// The report window's heading styles and the report writer's heading block, table and
// list-box report, through the report's plain text, its runs and the viewer it opens.
#include <catch2/catch.hpp>

#include "core/services/AppSettings.h"
#include "data/DataReport.h"
#include "data/DataReportWnd.h"

#include <afxwin.h>

#include <string>

namespace {

// Each dash is a single byte, so n is both the number of dashes and the length of the string.
const std::string Dashes(int n) { return std::string(n, '\x97'); }

// A visible main window, so that reports are shown; the viewers are closed at the end.
struct ReportFixture {
    CWinApp app{ "ReportTests" };
    // Allocated with new and never deleted here, since a CFrameWnd deletes itself once its window
    // is destroyed.
    CFrameWnd* main = new CFrameWnd;
    ReportFixture()
    {
        CAppSettings::SetMinCoord(-120000);
        CAppSettings::SetMaxCoord(120000);
        REQUIRE(main->Create(NULL, "Main", WS_OVERLAPPEDWINDOW));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
    }
    ~ReportFixture()
    {
        // Each pass destroys the viewer it found, so the search ends when none is left. A viewer
        // left open would be counted by the next section.
        while (HWND viewer = FindWindowA("ZvcReportViewer", NULL))
            DestroyWindow(viewer);
        // Cleared first, because MFC posts a quit message when the window that is still the
        // application's main window is destroyed.
        app.m_pMainWnd = NULL;
        main->DestroyWindow();
    }
    // The text of the one open viewer, with its rich edit's line ends as "\n".
    static std::string ViewerText(int* viewers)
    {
        // Counts every open viewer but keeps only the text of the last one found, so the text is
        // meaningful when the count is 1. Text beyond 4095 characters is cut off.
        std::string text;
        *viewers = 0;
        for (HWND viewer = FindWindowA("ZvcReportViewer", NULL); viewer;
             viewer = FindWindowExA(NULL, viewer, "ZvcReportViewer", NULL)) {
            ++*viewers;
            char buffer[4096] = "";
            GetWindowTextA(GetDlgItem(viewer, 100), buffer, sizeof buffer);
            text = buffer;
        }
        std::string out;
        // A "\r" before "\n" is dropped and a lone "\r" becomes "\n", so "a\r\nb\rc" reads
        // "a\nb\nc".
        for (size_t i = 0; i < text.size(); i++) {
            if (text[i] != '\r')
                out += text[i];
            else if (i + 1 >= text.size() || text[i + 1] != '\n')
                out += '\n';
        }
        return out;
    }
};

} // namespace

TEST_CASE("Headings are ruled by their level")
{
    // An empty heading loses its rules but keeps its line ends, four at level 1 and two at level
    // 2. Level 4 adds no line end, so that a value can follow on the same line.
    struct { int level; const char* text; std::string plain; } cases[] = {
        { 1, "Population", Dashes(6) + "\nPopulation\n" + Dashes(6) + "\n\n" },
        { 1, "", "\n\n\n\n" },
        { 2, "Layer Information", "Layer Information\n" + std::string(16, '_') + "\n" },
        { 2, "", "\n\n" },
        { 3, "Fields", "Fields\n" },
        { 4, "Name: ", "Name: " },
        { 7, "note", "note\n" },
    };
    for (const auto& c : cases) {
        CDataReportWnd report;
        report.AppendHeading(c.level, c.text);
        INFO(c.level << " " << c.text);
        CHECK(report.GetPlainText() == c.plain);
        // A heading's style must not leak into what is appended next, so the current attributes
        // are back to normal after each level.
        CHECK(report.GetAttributes().height == 200);
        CHECK_FALSE(report.GetAttributes().bold);
        CHECK_FALSE(report.GetAttributes().italic);
    }
    CDataReportWnd report;
    report.AppendHeading(1, "Population");
    REQUIRE_FALSE(report.GetRuns().empty());
    // The run itself keeps the large bold style, although the current attributes have already been
    // reset.
    CHECK(report.GetRuns()[0].attributes.height == 400);
    CHECK(report.GetRuns()[0].attributes.bold);
    CHECK(report.GetRect() == CRect(100, 100, 400, 500));
}

TEST_CASE("Rules, banners and errors")
{
    CDataReportWnd report;
    report.AppendRule(1, FALSE, FALSE);
    report.AppendRule(4, TRUE, TRUE);
    report.AppendBanner("Summary", TRUE);
    // Blue is set first so that the check at the end can tell a restored colour from a default
    // one: the error is written in red and blue must return.
    report.SetTextColor(REPORT_BLUE);
    report.AppendError(1, "No table");
    // The text around the banner is parted by bare "\r", which GetPlainText returns unchanged;
    // only ViewerText above evens out line ends.
    CHECK(report.GetPlainText() == "___\n" + Dashes(4) + "\rSummary\r" + Dashes(4) + "\n\nERROR: No table\n");
    const auto& error = report.GetRuns().back();
    CHECK(error.attributes.color == REPORT_RED);
    CHECK(error.attributes.height == 400);
    CHECK(error.attributes.bold);
    CHECK(report.GetAttributes().color == REPORT_BLUE);
    CHECK(report.GetAttributes().height == 200);
}

TEST_CASE("The heading block and the table set their tab stops")
{
    CAppSettings::SetMinCoord(-120000);
    CAppSettings::SetMaxCoord(120000);
    CDataReportWnd window;
    CDataReport writer;
    // The writer is pointed at a local report, so the runs can be examined without a viewer or a
    // main window. The report is declared first and so outlives the writer.
    writer.m_pReport = &window;
    writer.WriteHeading("Statistics");
    CArray<int> widths;
    widths.Add(15);
    writer.WriteTable("Name\tValue\n", widths);

    const auto& runs = window.GetRuns();
    REQUIRE(runs.size() >= 3);
    CHECK(runs[0].attributes.tabStops == std::vector<int>{ 1725, 3450, 5175 });
    CHECK(runs[0].attributes.color == REPORT_BLUE);
    // The table replaces the heading's three stops with its own: one width in the array gives one
    // stop.
    CHECK(runs.back().attributes.tabStops == std::vector<int>{ 1897 });
    CHECK(runs.back().attributes.color == REPORT_BLACK);
    CHECK(runs.back().text == "Name\tValue\n");
    std::string text = window.GetPlainText();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Time and date differ from run to run, so only their labels are checked.
    CHECK(text.rfind(Dashes(6) + "\nStatistics\n" + Dashes(6) + "\n\n\nReport Time\t", 0) == 0);
    CHECK(text.find("\nReport Date\t") != std::string::npos);
    // The expected ending is 13 characters long. In a shorter text the unsigned subtraction would
    // wrap and substr would throw.
    CHECK(text.size() > 13);
    CHECK(text.substr(text.size() - 13) == "\n\nName\tValue\n");
}

TEST_CASE("Reports open a viewer only while the main window is visible")
{
    ReportFixture fixture;
    CListBox list;
    REQUIRE(list.Create(WS_CHILD | LBS_HASSTRINGS, CRect(0, 0, 100, 100), fixture.main, 1));
    CDataReport writer;
    int viewers = 0;

    SECTION("an empty list box gives an empty report")
    {
        writer.ReportListBox(&list);
        CHECK(ReportFixture::ViewerText(&viewers).empty());
        // Nothing to report still opens a viewer; only a hidden main window prevents that.
        CHECK(viewers == 1);
    }
    SECTION("each non-empty line of the list")
    {
        // The empty middle line is really added to the list box, so its absence from the report
        // shows that the writer skips it.
        for (const char* line : { "Name\tAvalon", "", "Code\t7" })
            list.SendMessage(LB_ADDSTRING, 0, (LPARAM)line);
        writer.ReportListBox(&list);
        CHECK(ReportFixture::ViewerText(&viewers) == "Name\tAvalon\nCode\t7\n");
    }
    SECTION("the table report stays readable after the writer is gone")
    {
        CArray<int> widths;
        widths.Add(15);
        writer.WriteTableReport("Object Data", "Id\t1\n", widths);
        std::string text = ReportFixture::ViewerText(&viewers);
        CHECK(viewers == 1);
        // The heading carries the current time and date, so the text is searched for its fixed
        // parts rather than compared whole.
        CHECK(text.find("Object Data") != std::string::npos);
        CHECK(text.find("Id\t1") != std::string::npos);
    }
    SECTION("nothing shows while the main window is hidden")
    {
        fixture.main->ShowWindow(SW_HIDE);
        list.SendMessage(LB_ADDSTRING, 0, (LPARAM)"line");
        writer.ReportListBox(&list);
        // Called only for the count; the returned text is not needed.
        ReportFixture::ViewerText(&viewers);
        CHECK(viewers == 0);
    }
}
