// The report writer's heading block, table, table report and list-box report.
#include "DataReport.h"
#include "DataReportWnd.h"

#include "core/services/AppSettings.h"

#include <algorithm>
#include <new>
#include <vector>

// Builds tabbed text reports in a CDataReportWnd that lives as long as the call that makes it.
// WriteTableReport and ReportListBox create that window, point m_pReport at it, fill it, show it
// and reset the pointer. WriteHeading and WriteTable write through m_pReport untested, so it must
// be set before either runs, and each sets its own tab stops.
void CDataReport::WriteHeading(const CString& title)
{
    static const int stops[] = { 1725, 3450, 5175 };
    m_pReport->SetTabStops(stops, 3);
    m_pReport->SetTextColor(REPORT_BLUE);
    m_pReport->AppendHeading(1, title);
    m_pReport->AppendText("\n");
    m_pReport->SetTextColor(REPORT_BLUE);
    m_pReport->Printf("Report Time\t");
    m_pReport->InsertTime(NULL);
    m_pReport->AppendText("\n");
    m_pReport->Printf("Report Date\t");
    m_pReport->InsertDate(NULL);
    m_pReport->AppendText("\n\n");
    m_pReport->SetTextColor(REPORT_BLACK);
}

void CDataReport::WriteTable(const CString& text, const CArray<int>& widths)
{
    std::vector<int> stops;
    // A width of 10 gives a stop at 10 * 1.1 * 115 = 1265; the widths must already be cumulative,
    // because nothing is added up here.
    for (int i = 0; i < widths.GetSize(); i++)
        stops.push_back(ClampToCoordLimits(widths[i] * 1.1 * 115));
    m_pReport->SetTabStops(stops.data(), (int)stops.size());
    m_pReport->AppendText(text);
}

void CDataReport::WriteTableReport(const CString& title, const CString& text, const CArray<int>& widths)
{
    CDataReportWnd window;
    m_pReport = &window;
    WriteHeading(title);
    WriteTable(text, widths);
    window.ShowWindow();
    m_pReport = nullptr;
}

void CDataReport::ReportListBox(CListBox* list)
{
    int count = list ? list->GetCount() : 0;
    int longest = 0;
    for (int i = 0; i < count; i++)
        longest = std::max(longest, (int)list->SendMessage(LB_GETTEXTLEN, i, 0));
    std::vector<char> line;
    try {
        line.resize((size_t)longest + 1);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    CDataReportWnd window;
    m_pReport = &window;
    static const int stop = 1;
    window.SetTabStops(&stop, 1);
    window.SetTextColor(REPORT_BLACK);
    for (int i = 0; i < count; i++) {
        // LB_GETTEXT takes no buffer size, so an item longer than the longest one measured above
        // is passed over rather than written past the end of the line.
        if ((int)list->SendMessage(LB_GETTEXTLEN, i, 0) > longest)
            continue;
        list->SendMessage(LB_GETTEXT, i, (LPARAM)line.data());
        if (line[0] == 0)
            continue;
        window.AppendText(line.data());
        window.AppendText("\n");
    }
    window.ShowWindow();
    m_pReport = nullptr;
}
