// Heading styles and rules of the program's report window.
#include "DataReportWnd.h"

#include "core/objects/ProgressReport.h"

#include <cstring>
#include <string>

namespace {

// Writes headings, banners and error lines as styled text through zvc::CReport, setting height and
// weight before a piece and changing them back after it. Rules are drawn as runs of characters
// whose length follows from that of the text. ShowWindow passes three functions to the base class
// so that filling the window moves the global progress report, whose hooks may be unset.
const char kEmDash = '\x97';

// 2 * ceil(len / 3), the rule count of a level-1 heading and a banner.
int RuleCountFor(const char* text)
{
    int length = text ? (int)strlen(text) : 0;
    return 2 * ((length + 2) / 3);
}

// A long report fills its window under the status bar's gauge, which can stop it.
void BeginFill()
{
    if (GetProgressReport().beginProgress)
        GetProgressReport().beginProgress("Writing report...");
}

BOOL StepFill(int done, int total)
{
    // Without a gauge the answer is TRUE, so the fill goes on to its end.
    return GetProgressReport().stepProgress ? GetProgressReport().stepProgress(done, total, 1) : TRUE;
}

void EndFill()
{
    if (GetProgressReport().endProgress)
        GetProgressReport().endProgress();
}

} // namespace

CDataReportWnd::CDataReportWnd() : zvc::CReport(CRect(100, 100, 400, 500), false) {}

void CDataReportWnd::ShowWindow()
{
    CWnd* main = AfxGetMainWnd();
    if (main != NULL && main->GetSafeHwnd() != NULL && main->IsWindowVisible())
        ShowWindowInSteps({ BeginFill, StepFill, EndFill });
}

void CDataReportWnd::AppendRule(int count, BOOL underscore, BOOL newline)
{
    // A count of 1 or less gives an empty rule; a negative length would turn into a huge one in
    // the string constructor.
    std::string rule(count > 1 ? count - 1 : 0, underscore ? '_' : kEmDash);
    if (newline)
        rule += "\n";
    AppendText(rule.c_str());
}

void CDataReportWnd::AppendHeading(int level, const char* text)
{
    const char* heading = text ? text : "";
    switch (level) {
    case 1:
        SetTextHeight(REPORT_HEIGHT_LARGE);
        Bold(true);
        // A heading of 10 characters gives RuleCountFor 2 * 4 = 8, so 7 is passed and 6 dashes
        // appear; an empty heading passes -1 and leaves just the newline.
        AppendRule(RuleCountFor(heading) - 1, FALSE, TRUE);
        AppendText(heading);
        AppendText("\n");
        AppendRule(RuleCountFor(heading) - 1, FALSE, TRUE);
        Bold(false);
        SetTextHeight(REPORT_HEIGHT_BODY);
        AppendText("\n");
        break;
    case 2:
        SetTextHeight(REPORT_HEIGHT_MEDIUM);
        Bold(true);
        AppendText(heading);
        AppendText("\n");
        AppendRule((int)strlen(heading), TRUE, TRUE);
        Bold(false);
        SetTextHeight(REPORT_HEIGHT_BODY);
        break;
    case 3:
    case 4:
        SetTextHeight(REPORT_HEIGHT_BODY);
        Bold(true);
        AppendText(heading);
        // Level 4 gets no newline, so the text appended next runs on in the same line.
        if (level == 3)
            AppendText("\n");
        Bold(false);
        SetTextHeight(REPORT_HEIGHT_BODY);
        break;
    default:
        SetTextHeight(REPORT_HEIGHT_BODY);
        Italicize(true);
        AppendText(heading);
        AppendText("\n");
        Italicize(false);
        SetTextHeight(REPORT_HEIGHT_BODY);
        break;
    }
}

void CDataReportWnd::AppendBanner(const char* text, BOOL newline)
{
    const char* banner = text ? text : "";
    int count = RuleCountFor(banner) - 2;
    std::string rule(count > 0 ? count : 0, kEmDash);
    std::string piece = rule + "\r" + banner + "\r" + rule;
    if (newline)
        piece += "\n";
    AppendText(piece.c_str());
}

void CDataReportWnd::AppendError(int level, const char* text)
{
    // The caller's style comes back at the end, unlike in AppendHeading, which leaves the body
    // height whatever was set before.
    SaveState();
    SetTextHeight(level == 1 ? REPORT_HEIGHT_LARGE : level == 2 ? REPORT_HEIGHT_MEDIUM : REPORT_HEIGHT_BODY);
    if (level >= 1 && level <= 3)
        Bold(true);
    else
        Italicize(true);
    SetTextColor(REPORT_RED);
    AppendText("\nERROR: ");
    AppendText(text ? text : "");
    AppendText("\n");
    RestoreState();
}
