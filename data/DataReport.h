// The report writer: the heading block with report time and date, the tab-stopped table, the
// generic table report and the list-box report.
#pragma once

#include <afxwin.h>

class CDataReportWnd;
class CPlotDoc;
class PlotLayer;
struct DATUMPARAMS;
struct PROJPARAMS;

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

    // The Map Report of the current map document (command 1046) and its parts.
    void ReportMap();
    void MapReport();
    void WriteDatumParams(DATUMPARAMS datum);
    // The Boundary Centroid Report of the current layer (command 1045): dialog 557, then the
    // report in table or BNA form, units 3 longitude/latitude or 4 metres.
    void ReportBoundaryCentroids();
    void BoundaryCentroidReport(BYTE bnaForm, int units);

    // The window written into; set by the report commands.
    CDataReportWnd* m_pReport = nullptr;
    // The user stopped the report at its gauge: no viewer is shown.
    bool m_stopped = false;

private:
    void WriteProjectionSection(CPlotDoc* doc);
    void WriteProjectionTypeLines(const PROJPARAMS& p);
    void WriteLayerSection(PlotLayer* layer);
};

// The rows of the layer's primary worksheet linked to none of its objects, at most maxRows:
// a heading line (PID column, then the theme's data columns) and one line per row; the widths
// end up cumulative, one per column. Returns the rows listed, or -1 when the user stopped it at
// the open gauge, which it steps through the sheet.
int BuildUnlinkedRowsTable(PlotLayer* layer, CString* text, CArray<int>* widths, int maxRows);
