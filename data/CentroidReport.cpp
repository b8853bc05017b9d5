// The Boundary Centroid Report: each object's label point with its PID and SID, as a table
// or as one-point BNA records.
#include "DataReport.h"
#include "DataReportWnd.h"

#include "core/objects/DisplayObject.h"
#include "core/objects/TEXTOBJ.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "ui/CoordUnitsDialogs.h"

#include <afxwait.h>

// Asks for units and form, then lists the label points of the current layer's objects in a report
// window. ReportBoundaryCentroids lends its local window to BoundaryCentroidReport through
// m_pReport, and ConvertPoint turns each page point into the chosen units. The chosen form is kept
// here for the next run, while the units start again at COORD_UNITS_MAP.
BYTE g_bCentroidsBnaForm = 0;

namespace {

// The cast relies on PID and SID labels being DL_Text objects. A missing label gives "".
CString LabelText(DisplayObject* label)
{
    return label ? ((DL_Text*)label)->m_text : CString();
}

// The page point in the report's units.
tagGPOINT ConvertPoint(const tagGPOINT& page, BOOL projected, int units)
{
    // Without a projection the units are ignored and map coordinates result. With one,
    // COORD_UNITS_MAP gives longitude and latitude, and any other unit gives metres.
    tagGPOINT out = page;
    if (!projected)
        PageToMapGPoints(&page, &out, 1);
    else if (units == COORD_UNITS_MAP)
        PageToLonLatChecked(&page, &out, 1);
    else
        PageToMetres(&page, &out, 1);
    return out;
}

} // namespace

void CDataReport::ReportBoundaryCentroids()
{
    CReportCentroidsDlg dialog(AfxGetMainWnd());
    dialog.m_pDocument = GetCurrentPlotDoc(TRUE);
    dialog.m_nUnits = COORD_UNITS_MAP;
    dialog.m_bBnaForm = g_bCentroidsBnaForm;
    if (dialog.DoModal() != IDOK)
        return;
    // Stored only after OK, so cancelling keeps the earlier choice.
    g_bCentroidsBnaForm = dialog.m_bBnaForm ? 1 : 0;
    CWaitCursor wait;
    CDataReportWnd window;
    m_pReport = &window;
    BoundaryCentroidReport(g_bCentroidsBnaForm, dialog.m_nUnits);
    window.ShowWindow();
    // The window is local, so the pointer must not outlive this call.
    m_pReport = nullptr;
}

void CDataReport::BoundaryCentroidReport(BYTE bnaForm, int units)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    if (!layer || !m_pReport)
        return;
    CDataReportWnd* r = m_pReport;
    WriteHeading("Boundary Centroid Report");
    r->AppendHeading(2, "Boundary Centroids");
    r->AppendText("\n");
    CString unitName;
    GetCoordinateUnitName(&unitName, units);
    r->Printf("Coordinates units\t%s\n\n", (const char*)unitName);
    if (!bnaForm)
        r->Printf("%s\t%s\t%s\t%s\n\n", "X", "Y", "PID", "SID");
    const BOOL projected = IsProjectionDefined(&doc->m_mapSettings.projection.m_params);
    int count = 0;
    DisplayList* objects = layer->GetObjectList();
    for (POSITION pos = objects->GetHeadPosition(); pos;) {
        DisplayObject* object = objects->GetNextObject(pos);
        // Objects without a label point are skipped and left out of the total.
        const tagGPOINT* label = object->GetLabelPoint();
        if (!label)
            continue;
        count++;
        tagGPOINT p = ConvertPoint(*label, projected, units);
        CString pid = LabelText(object->GetPIDLabel()), sid = LabelText(object->GetSIDLabel());
        if (bnaForm) {
            // A header with both IDs and a point count of 1, then the point on its own line.
            r->Printf("\"%s\"\t\"%s\"\t1\n", (const char*)pid, (const char*)sid);
            r->Printf("%.6lf\t%.6lf\n", p.x, p.y);
        } else {
            r->Printf("%.6lf\t%.6lf\t%s\t%s\n", p.x, p.y, (const char*)pid, (const char*)sid);
        }
    }
    r->Printf("\nTotal: \t%d\n", count);
}
