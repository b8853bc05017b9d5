// The Map Limits dialog: a rectangle in display units, or the limits of the data.
#include "MapLimitsDlg.h"
#include "dlgutil.h"
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include <algorithm>

namespace {

// Lets the user type the map's limits or take those of the data. MapLimitsCommand recomputes the
// extent, converts its corners to map coordinates and hands them to RunMapLimitsDialog, which
// works in display units and returns map units for ApplyMapLimits. Inside the dialog, typing in a
// field clears the "use data" box and checking the box refills the fields, with m_bFilling keeping
// the two from triggering each other.
enum { IDS_UNDO_LIMITS = 7318 };

double DrawingSpaceInches()
{
    // The coordinate span divided by logical units per inch: a span of 32000 at 1000 per inch
    // would give 32. OnOK puts it in the message about limits that do not fit.
    return (double)(CAppSettings::GetMaxCoord() - CAppSettings::GetMinCoord()) / CAppSettings::GetLogPerInch();
}

} // namespace

BEGIN_MESSAGE_MAP(CMapLimitsDlg, CDialog)
    ON_EN_CHANGE(IDC_LIMIT_XMIN, OnFieldChange)
    ON_EN_CHANGE(IDC_LIMIT_XMAX, OnFieldChange)
    ON_EN_CHANGE(IDC_LIMIT_YMIN, OnFieldChange)
    ON_EN_CHANGE(IDC_LIMIT_YMAX, OnFieldChange)
    ON_BN_CLICKED(IDC_LIMIT_USE_DATA, OnUseDataLimits)
END_MESSAGE_MAP()

CMapLimitsDlg::CMapLimitsDlg(const MapScaleInfo& info, const tagGRECT& dataLimits, CWnd* parent)
    : CDialog(IDD_MAP_LIMITS, parent), m_limits(info), m_dataLimits(dataLimits), m_bUseDataLimits(FALSE),
      m_bFilling(TRUE)
{
}

BOOL CMapLimitsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Fill(m_limits.xMin, m_limits.xMax, m_limits.yMin, m_limits.yMax);
    // An exact comparison: the box starts checked only if all four limits equal the data's. In a
    // tagGRECT top holds the larger y, hence yMax against top.
    const BOOL data = m_limits.xMin == m_dataLimits.left && m_limits.yMax == m_dataLimits.top &&
                      m_limits.xMax == m_dataLimits.right && m_limits.yMin == m_dataLimits.bottom;
    CheckDlgButton(IDC_LIMIT_USE_DATA, data ? BST_CHECKED : BST_UNCHECKED);
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    CString units = "meters";
    if (doc && !UsesMetreDisplayUnits(doc))
        GetProjectionUnitText(&units, &doc->m_mapSettings.projection.m_params);
    SetDlgItemText(IDC_LIMIT_UNITS, units);
    return TRUE;
}

void CMapLimitsDlg::Fill(double xMin, double xMax, double yMin, double yMax)
{
    // Setting a field's text sends EN_CHANGE like typing does. Without the flag, filling the
    // fields from OnUseDataLimits would clear the box the user has just checked.
    m_bFilling = TRUE;
    SetDlgItemDouble(m_hWnd, IDC_LIMIT_XMIN, NULL, xMin);
    SetDlgItemDouble(m_hWnd, IDC_LIMIT_XMAX, NULL, xMax);
    SetDlgItemDouble(m_hWnd, IDC_LIMIT_YMIN, NULL, yMin);
    SetDlgItemDouble(m_hWnd, IDC_LIMIT_YMAX, NULL, yMax);
    m_bFilling = FALSE;
}

void CMapLimitsDlg::OnFieldChange()
{
    if (!m_bFilling)
        CheckDlgButton(IDC_LIMIT_USE_DATA, BST_UNCHECKED);
}

void CMapLimitsDlg::OnUseDataLimits()
{
    // Unchecking leaves the data's numbers in place as a starting point for editing.
    if (IsDlgButtonChecked(IDC_LIMIT_USE_DATA))
        Fill(m_dataLimits.left, m_dataLimits.right, m_dataLimits.bottom, m_dataLimits.top);
}

BOOL CMapLimitsDlg::Refuse(int id, int message, double value)
{
    REPORT_ERROR(message, value);
    GotoDlgCtrl(GetDlgItem(id));
    return FALSE;
}

void CMapLimitsDlg::OnOK()
{
    // The fields are not read in this case: RunMapLimitsDialog returns the caller's limits in map
    // units, with no loss from converting to display units and back.
    if (IsDlgButtonChecked(IDC_LIMIT_USE_DATA)) {
        m_bUseDataLimits = TRUE;
        EndDialog(IDOK);
        return;
    }
    double xMin, xMax, yMin, yMax;
    if (!GetDlgItemNumber(m_hWnd, IDC_LIMIT_XMIN, &xMin, VALIDATE_NUMBER, 0, 0) ||
        !GetDlgItemNumber(m_hWnd, IDC_LIMIT_XMAX, &xMax, VALIDATE_NUMBER, 0, 0) ||
        !GetDlgItemNumber(m_hWnd, IDC_LIMIT_YMIN, &yMin, VALIDATE_NUMBER, 0, 0) ||
        !GetDlgItemNumber(m_hWnd, IDC_LIMIT_YMAX, &yMax, VALIDATE_NUMBER, 0, 0))
        return;
    // Equal values are refused as well, since the range would have no width.
    if (xMax <= xMin) {
        Refuse(IDC_LIMIT_XMIN, 5077);
        return;
    }
    if (yMax <= yMin) {
        Refuse(IDC_LIMIT_YMIN, 5077);
        return;
    }
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (doc) {
        // The new limits keep the present scale and are tested as a box centred on the present
        // extent. With cx 5000 and w 8000 it runs from 1000 to 9000, so a maximum coordinate of
        // 8500 refuses xMax.
        const double w = (xMax - xMin) * m_limits.xScale;
        const double h = (yMax - yMin) * m_limits.yScale;
        const RECT& e = doc->m_mapSettings.extent;
        const double cx = MidpointInt(e.left, e.right);
        const double cy = MidpointInt(e.top, e.bottom);
        const double lo = CAppSettings::GetMinCoord();
        const double hi = CAppSettings::GetMaxCoord();
        const struct {
            bool out;
            int id;
        } checks[] = {{cx - w / 2 < lo, IDC_LIMIT_XMIN}, {cx + w / 2 > hi, IDC_LIMIT_XMAX},
                      {cy - h / 2 < lo, IDC_LIMIT_YMIN}, {cy + h / 2 > hi, IDC_LIMIT_YMAX}};
        // Only the first failing side is reported, and the dialog stays open.
        for (const auto& c : checks)
            if (c.out) {
                Refuse(c.id, 5055, DrawingSpaceInches());
                return;
            }
    }
    m_limits.xMin = xMin;
    m_limits.xMax = xMax;
    m_limits.yMin = yMin;
    m_limits.yMax = yMax;
    EndDialog(IDOK);
}

BOOL RunMapLimitsDialog(const MapScaleInfo* info, const tagGRECT* dataLimits, tagGRECT* out)
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    // Convert a copy, because the caller's map-unit values are needed unchanged if the data limits
    // are chosen.
    tagGRECT data = *dataLimits;
    MapToDisplayUnits(doc, &data);
    CMapLimitsDlg dialog(*info, data, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    if (dialog.m_bUseDataLimits) {
        *out = *dataLimits;
        return TRUE;
    }
    *out = {dialog.m_limits.xMin, dialog.m_limits.yMax, dialog.m_limits.xMax, dialog.m_limits.yMin};
    DisplayToMapUnits(doc, out);
    return TRUE;
}

BOOL CanChangeMapScale(CPlotDoc* doc)
{
    PlotLayer* layer = doc ? doc->m_layers.m_pCurrent : NULL;
    return doc && doc->HasObjects(FALSE) && !(layer && layer->m_wMapType == MAP_PRISM);
}

BOOL MapLimitsCommand()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc || !doc->HasObjects(FALSE))
        return FALSE;
    CUndoScope scope(IDS_UNDO_LIMITS);
    doc->ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE);
    const RECT extent = doc->m_mapSettings.extent;
    POINT corners[2] = {{extent.left, extent.top}, {extent.right, extent.bottom}};
    tagGPOINT map[2];
    PageToMapPoints(corners, map, 2);
    // Page and map axes may run in opposite directions, so the corners are sorted: (10, 5) and
    // (30, 40) give left 10, top 40, right 30, bottom 5.
    const tagGRECT data = {std::min(map[0].x, map[1].x), std::max(map[0].y, map[1].y),
                           std::max(map[0].x, map[1].x), std::min(map[0].y, map[1].y)};
    // Custom limits fill the fields when set, while the data's own limits stay available through
    // the box.
    const tagGRECT current = doc->HasCustomLimits() ? doc->m_mapSettings.customLimits : data;
    MapScaleInfo info;
    ComputeMapScale(&info, &current);
    tagGRECT limits;
    // limits is filled only on OK; the && keeps ApplyMapLimits from reading it after a Cancel.
    const BOOL ok = RunMapLimitsDialog(&info, &data, &limits) && ApplyMapLimits(&limits, &extent);
    scope.End(ok);
    return ok;
}
