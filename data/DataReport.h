// The report writer: the heading block with report time and date, the tab-stopped table, the
// generic table report and the list-box report.
#pragma once

#include <afxwin.h>

class CDataReportWnd;

class CDataReport
{
public:
    CDataReport() = default;
    virtual ~CDataReport() = default;

    void WriteTableReport(const CString& title, const CString& text, const CArray<int>& widths);
    void WriteHeading(const CString& title);
    // One tab stop per width: w x 1.1 x 115, not accumulated.
    void WriteTable(const CString& text, const CArray<int>& widths);
    // Every non-empty line of the list, one per report line.
    void ReportListBox(CListBox* list);

    // The window written into; set by the report commands.
    CDataReportWnd* m_pReport = nullptr;
};
