// The report window in the running program: the text and formatting it shows, and the time it
// takes to show a long report growing in step with the report's lines.
#include "RunningProgram.h"

#include "data/DataReportWnd.h"

#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <sstream>

using namespace running;

namespace {

const char kViewerClass[] = "ZvcReportViewer";
const int kViewerEditId = 100;

void CloseViewers()
{
    while (HWND viewer = FindWindowA(kViewerClass, NULL))
        DestroyWindow(viewer);
}

HWND ViewerEdit()
{
    HWND viewer = FindWindowA(kViewerClass, NULL);
    return viewer ? GetDlgItem(viewer, kViewerEditId) : NULL;
}

// What a rich edit shows: its text, each character's attributes and each paragraph's tab stops.
struct Shown {
    std::string text;
    std::vector<std::string> characters;
    std::vector<std::string> paragraphs;
};

Shown Read(HWND edit)
{
    Shown shown;
    GETTEXTLENGTHEX length = { GTL_NUMCHARS, CP_ACP };
    const LONG n = (LONG)SendMessageA(edit, EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
    std::vector<char> text(n + 1);
    GETTEXTEX get = { (DWORD)text.size(), GT_DEFAULT, CP_ACP, NULL, NULL };
    SendMessageA(edit, EM_GETTEXTEX, (WPARAM)&get, (LPARAM)text.data());
    shown.text = text.data();
    for (LONG i = 0; i < n; i++) {
        SendMessageA(edit, EM_SETSEL, i, i + 1);
        CHARFORMATA f = {};
        f.cbSize = sizeof f;
        SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&f);
        std::ostringstream out;
        out << f.szFaceName << " " << f.yHeight << " " << f.crTextColor << " " << (f.dwEffects & (CFE_BOLD | CFE_ITALIC));
        shown.characters.push_back(out.str());
    }
    for (LONG start = 0; start <= n;) {
        SendMessageA(edit, EM_SETSEL, start, start);
        PARAFORMAT p = {};
        p.cbSize = sizeof p;
        SendMessageA(edit, EM_GETPARAFORMAT, 0, (LPARAM)&p);
        std::ostringstream out;
        for (int t = 0; t < p.cTabCount; t++)
            out << p.rgxTabs[t] << " ";
        shown.paragraphs.push_back(out.str());
        const size_t end = shown.text.find('\r', start);
        start = end == std::string::npos ? n + 1 : (LONG)end + 1;
    }
    return shown;
}

// The runs filled as the window filled them before it kept step: each inserted at the end,
// then its range given its paragraph and character attributes.
void FillAsBefore(HWND edit, const std::vector<zvc::CReport::Run>& runs)
{
    for (const zvc::CReport::Run& run : runs) {
        GETTEXTLENGTHEX length = { GTL_NUMCHARS, CP_ACP };
        LONG start = (LONG)SendMessageA(edit, EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
        SendMessageA(edit, EM_SETSEL, start, start);
        SendMessageA(edit, EM_REPLACESEL, FALSE, (LPARAM)run.text.c_str());
        LONG end = (LONG)SendMessageA(edit, EM_GETTEXTLENGTHEX, (WPARAM)&length, 0);
        SendMessageA(edit, EM_SETSEL, start, end);
        PARAFORMAT para = {};
        para.cbSize = sizeof para;
        para.dwMask = PFM_TABSTOPS;
        para.cTabCount = (SHORT)std::min<size_t>(run.attributes.tabStops.size(), MAX_TAB_STOPS);
        for (int i = 0; i < para.cTabCount; i++)
            para.rgxTabs[i] = run.attributes.tabStops[i];
        SendMessageA(edit, EM_SETPARAFORMAT, 0, (LPARAM)&para);
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_COLOR | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_FACE;
        format.crTextColor = run.attributes.color;
        format.yHeight = run.attributes.height;
        format.dwEffects = (run.attributes.bold ? CFE_BOLD : 0) | (run.attributes.italic ? CFE_ITALIC : 0);
        lstrcpynA(format.szFaceName, "Arial", LF_FACESIZE);
        SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    }
}

// A map of one area with a table of rows - 1 rows linked to none of it: the Map Report lists
// each of them on a line of its own.
CPlotDoc* MapWithUnlinkedRows(int rows)
{
    static const std::string one = WriteSquares("report_one", 1, 1, 3);
    const std::string table = WriteSquares("report_rows" + std::to_string(rows), rows, 1, 3);
    CPlotDoc* doc = NewMap();
    ImportShapefile(one);
    REQUIRE(doc->m_layers.m_pCurrent != nullptr);
    LoadData(table);
    REQUIRE(doc->m_layers.m_pCurrent->m_pWorksheet != nullptr);
    return doc;
}

} // namespace

TEST_CASE("The report window shows the text and formatting written, as before", "[report]")
{
    TheProgram();
    CloseViewers();
    CDataReportWnd report;
    const int stops[] = { 1725, 3450 };
    report.SetTabStops(stops, 2);
    report.SetTextColor(REPORT_BLUE);
    report.AppendHeading(1, "Map Report");
    report.AppendText("\n");
    report.Printf("Report Time\t%s\n", "12:00");
    report.SetTextColor(REPORT_BLACK);
    report.AppendHeading(2, "Layer Information");
    const int body[] = { 3000, 5000, 7000 };
    report.SetTabStops(body, 3);
    report.AppendHeading(3, "\nLayer Name:\tStates");
    report.AppendHeading(4, "Counts ");
    report.Printf("   Areas\t%d\n", 50);
    report.AppendHeading(5, "a note");
    report.AppendBanner("Banner", TRUE);
    report.AppendRule(10, TRUE, TRUE);
    report.SetTextColor(0x336699);
    report.AppendText("       PID\tVAL\r\n       P1\t3\r\n       P2\t\x97 4\r\n");
    report.AppendError(2, "no data");
    report.Italicize(true);
    report.AppendText("last line without an end");
    report.ShowWindow();
    HWND edit = ViewerEdit();
    REQUIRE(edit != NULL);
    const Shown shown = Read(edit);

    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 400, NULL, NULL, NULL, NULL);
    HWND before = CreateWindowExA(0, RICHEDIT_CLASS20A, "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                      ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                  0, 0, 300, 400, host, NULL, NULL, NULL);
    REQUIRE(before != NULL);
    FillAsBefore(before, report.GetRuns());
    const Shown expected = Read(before);
    DestroyWindow(host);

    CHECK(shown.text.find("Layer Information\r") != std::string::npos);
    CHECK(shown.text == expected.text);
    REQUIRE(shown.characters.size() == expected.characters.size());
    for (size_t i = 0; i < shown.characters.size(); i++) {
        CAPTURE(i, shown.text.substr(i, 10));
        CHECK(shown.characters[i] == expected.characters[i]);
    }
    CHECK(shown.paragraphs == expected.paragraphs);
    CloseViewers();
}

TEST_CASE("The Map Report's window takes time in step with the report's lines", "[report][growth]")
{
    // ms per listed row at 2,000 and at 16,000 rows.
    double perRow[2] = {};
    const int sizes[2] = { 2000, 16000 };
    for (int k = 0; k < 2; k++) {
        MapWithUnlinkedRows(sizes[k]);
        CloseViewers();
        CPromptScript script;
        const auto start = std::chrono::steady_clock::now();
        Command(1046);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        CheckClean(script, "map report");
        HWND edit = ViewerEdit();
        REQUIRE(edit != NULL);
        // Every row shows: the report's own lines and one a row after the first.
        CHECK(SendMessageA(edit, EM_GETLINECOUNT, 0, 0) > sizes[k]);
        perRow[k] = ms / sizes[k];
        WARN(sizes[k] << " rows: " << ms << " ms");
        CloseViewers();
    }
    // Linear gives a ratio near 1; the square of the lines, near 8.
    CHECK(perRow[1] / perRow[0] < 2.5);
}
