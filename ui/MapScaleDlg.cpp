// The Scale dialog: map units per page unit along x and y, the map's lengths on the page, or a
// fit to the page.
#include "MapScaleDlg.h"
#include "dlgutil.h"
#include <afxdlgdata.h>
#include "core/services/AppSettings.h"
#include "core/services/error.h"
#include "core/services/utility.h"
#include "document/CurrentDoc.h"
#include "document/LayerUndo.h"
#include "document/MapScale.h"
#include "document/PlotDoc.h"
#include "document/UNITS.h"
#include "document/undo.h"
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// Lets the user set the map's scale per axis, give its size on the page, or fit it to the page.
// For each axis the scale and length fields rewrite each other, and m_guard stops the rewrite from
// coming back. OnOK turns the input into logical units per map unit and a target rectangle, checks
// that it lies in the drawing space and only then stores both. MapScaleCommand supplies the region
// and the present scale and applies the result within one undo scope.
enum { IDS_UNDO_SCALE = 7315 };

const double kMinLogical = 250.0;

double DrawingSpace()
{
    return (double)(CAppSettings::GetMaxCoord() - CAppSettings::GetMinCoord());
}

} // namespace

BEGIN_MESSAGE_MAP(CScaleDlg, CDialog)
    ON_EN_CHANGE(IDC_SCALE_X, OnXScaleChange)
    ON_EN_CHANGE(IDC_SCALE_Y, OnYScaleChange)
    ON_EN_CHANGE(IDC_SCALE_WIDTH, OnWidthChange)
    ON_EN_CHANGE(IDC_SCALE_HEIGHT, OnHeightChange)
    ON_BN_CLICKED(IDC_SCALE_PROPORTIONAL, OnProportional)
    ON_BN_CLICKED(IDC_SCALE_FIT, OnFitToPage)
END_MESSAGE_MAP()

CScaleDlg::CScaleDlg(const MapScaleInfo& info, const tagGRECT& region, CWnd* parent)
    : CDialog(IDD_MAP_SCALE, parent), m_info(info), m_region(region), m_target{0, 0, 0, 0}, m_bFitToPage(0),
      m_bProportional(0), m_guard{0, 0}
{
}

double CScaleDlg::Extent(int axis) const
{
    // Top is the larger y, so both extents are zero or more once OnInitDialog has put the edges in
    // order.
    return axis == 0 ? m_region.right - m_region.left : m_region.top - m_region.bottom;
}

BOOL CScaleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Closed guards make the change handlers ignore what the spin controls write during set-up.
    m_guard[0] = m_guard[1] = 0;
    m_bFitToPage = 0;
    if (m_region.left > m_region.right)
        std::swap(m_region.left, m_region.right);
    if (m_region.bottom > m_region.top)
        std::swap(m_region.bottom, m_region.top);
    CPlotDoc* doc = GetCurrentPlotDoc();
    const char* label = doc->m_wPageUnits == 1 ? "1.0 in. =" : "1.0 cm. =";
    SetDlgItemText(IDC_SCALE_X_LABEL, label);
    SetDlgItemText(IDC_SCALE_Y_LABEL, label);
    CDataExchange dx(this, FALSE);
    zvc::DDX_SpinPageUnits(&dx, IDC_SCALE_WIDTH_SPIN, m_widthSpin, 0.25, 240.0, 0.25, 2, zvc::WRAP_AROUND);
    zvc::DDX_SpinPageUnits(&dx, IDC_SCALE_HEIGHT_SPIN, m_heightSpin, 0.25, 240.0, 0.25, 2, zvc::WRAP_AROUND);
    const double unit = doc->PageLengthToLogical(1.0);
    // xScale is logical units per map unit, while the field shows map units per page unit. With
    // 1000 logical units to the page unit and a scale of 0.5 it shows 2000. A zero scale shows 0
    // instead of dividing by it.
    const double x = m_info.xScale != 0 ? unit / m_info.xScale : 0.0;
    const double y = m_info.yScale != 0 ? unit / m_info.yScale : 0.0;
    // Conversion can leave tiny differences, so scales closer than 0.000001 count as equal.
    m_bProportional = fabs(x - y) < 1e-06;
    // Open the guards before writing the scales: those writes run OnScaleChange, which fills in
    // the width and height.
    m_guard[0] = m_guard[1] = 1;
    SetDlgItemDouble(m_hWnd, IDC_SCALE_X, "%.14lG", x);
    SetDlgItemDouble(m_hWnd, IDC_SCALE_Y, "%.14lG", y);
    CheckDlgButton(IDC_SCALE_PROPORTIONAL, m_bProportional ? BST_CHECKED : BST_UNCHECKED);
    CString units = "meters";
    if (!UsesMetreDisplayUnits(doc))
        GetProjectionUnitText(&units, &doc->m_mapSettings.projection.m_params);
    SetDlgItemText(IDC_SCALE_X_UNITS, units);
    SetDlgItemText(IDC_SCALE_Y_UNITS, units);
    CheckDlgButton(IDC_SCALE_FIT, BST_UNCHECKED);
    EnableScaleControls(TRUE);
    return TRUE;
}

void CScaleDlg::OnScaleChange(int axis)
{
    if (!m_guard[axis])
        return;
    // Writing the length field below triggers OnLengthChange for the same axis, which returns at
    // once while the guard is 0. Otherwise it would overwrite the scale the user is typing.
    m_guard[axis] = 0;
    const int scaleId = axis == 0 ? IDC_SCALE_X : IDC_SCALE_Y;
    const int lengthId = axis == 0 ? IDC_SCALE_WIDTH : IDC_SCALE_HEIGHT;
    CPlotDoc* doc = GetCurrentPlotDoc();
    const double maxUnits = doc->PageLengthFromLogical(DrawingSpace());
    double v;
    // A smaller scale number means a longer map. With an extent of 500 and a drawing space of 50
    // page units, anything below 10 blanks the length, while 25 gives 20 units. The separate test
    // for 0 matters when the extent is 0 and the limit is therefore 0 too.
    if (!GetDlgItemNumber(m_hWnd, scaleId, &v, VALIDATE_NUMBER_SILENT, 0, 0) || v < fabs(Extent(axis)) / maxUnits ||
        v == 0)
        SetDlgItemText(lengthId, "");
    else
        SetDlgItemLogicalLength(m_hWnd, lengthId, doc->PageLengthToLogical(Extent(axis) / v));
    m_guard[axis] = 1;
    if (m_bProportional) {
        // Copying the text runs this method for the other axis, whose guard is still open, so its
        // length follows. With the flag off, that call does not copy back.
        m_bProportional = 0;
        CString text;
        GetDlgItemText(scaleId, text);
        SetDlgItemText(axis == 0 ? IDC_SCALE_Y : IDC_SCALE_X, text);
        m_bProportional = 1;
    }
}

void CScaleDlg::OnLengthChange(int axis)
{
    if (!m_guard[axis])
        return;
    m_guard[axis] = 0;
    const int scaleId = axis == 0 ? IDC_SCALE_X : IDC_SCALE_Y;
    const int lengthId = axis == 0 ? IDC_SCALE_WIDTH : IDC_SCALE_HEIGHT;
    CPlotDoc* doc = GetCurrentPlotDoc();
    const double logical = GetDlgItemLogicalLength(m_hWnd, lengthId);
    // Zero, negative or too long a length blanks the scale instead of dividing by it or showing a
    // scale that can't be used.
    if (logical > FLT_MIN && logical <= DrawingSpace())
        SetDlgItemDouble(m_hWnd, scaleId, "%.14lG", Extent(axis) / doc->PageLengthFromLogical(logical));
    else
        SetDlgItemText(scaleId, "");
    m_guard[axis] = 1;
}

void CScaleDlg::OnProportional()
{
    m_bProportional = IsDlgButtonChecked(IDC_SCALE_PROPORTIONAL) == BST_CHECKED;
    if (m_bProportional) {
        CString text;
        // The x scale wins when the box is checked. Writing y runs OnScaleChange, which updates
        // the height. Unchecking changes neither field.
        GetDlgItemText(IDC_SCALE_X, text);
        SetDlgItemText(IDC_SCALE_Y, text);
    }
}

void CScaleDlg::EnableScaleControls(BOOL enable)
{
    EnableDlgItemRange(m_hWnd, IDC_SCALE_X_LABEL, IDC_SCALE_Y_UNITS, enable);
    for (int id : {113, 114})
        if (CWnd* label = GetDlgItem(id))
            label->EnableWindow(enable);
}

void CScaleDlg::OnFitToPage()
{
    m_bFitToPage = IsDlgButtonChecked(IDC_SCALE_FIT) == BST_CHECKED;
    // While fitting, OnOK takes the scales from the page and does not read these fields.
    EnableScaleControls(!m_bFitToPage);
}

void CScaleDlg::OnOK()
{
    CPlotDoc* doc = GetCurrentPlotDoc();
    const double width = m_region.right - m_region.left;
    const double height = m_region.top - m_region.bottom;
    const RECT& page = doc->m_rcPage;
    const double perInch = CAppSettings::GetLogPerInch();
    // Work on a copy, so that a refused OK leaves m_info as it was.
    MapScaleInfo info = m_info;
    if (!m_bFitToPage) {
        double vx, vy;
        if (!GetDlgItemNumber(m_hWnd, IDC_SCALE_X, &vx, VALIDATE_NOT_MIN, 0, 0) ||
            !GetDlgItemNumber(m_hWnd, IDC_SCALE_Y, &vy, VALIDATE_NOT_MIN, 0, 0))
            return;
        const double w = doc->PageLengthToLogical(width / vx);
        const double h = doc->PageLengthToLogical(height / vy);
        // The warning appears only if an axis comes out under kMinLogical. Answer 2 returns to the
        // dialog; any other accepts the small map.
        if ((fabs(w) < kMinLogical || fabs(h) < kMinLogical) && REPORT_WARNING(5056, 0.25) == 2)
            return;
        // Back to logical units per map unit: width 500 at 25 per page unit is 20 page units, or
        // 20000 logical at 1000 each, so the scale is 40. A region without width keeps its old
        // scale.
        info.xScale = width != 0 ? w / width : info.xScale;
        info.yScale = height != 0 ? h / height : info.yScale;
    } else {
        // Leaves one inch of the page free, half on each side after centring: a page 8500 wide at
        // 1000 per inch and a region of 500 give 15.
        info.xScale = width != 0 ? (page.right - page.left - perInch) / width : info.xScale;
        info.yScale = height != 0 ? (abs(page.bottom - page.top) - perInch) / height : info.yScale;
        // The smaller scale is the one at which both axes still fit.
        if (m_bProportional)
            info.xScale = info.yScale = std::min(info.xScale, info.yScale);
    }
    const double W = fabs((info.xMax - info.xMin) * info.xScale);
    const double H = fabs((info.yMax - info.yMin) * info.yScale);
    const RECT& extent = doc->m_mapSettings.extent;
    const double cx = MidpointInt(extent.left, extent.right);
    const double cy = MidpointInt(extent.top, extent.bottom);
    // Without fitting, the map grows or shrinks around the centre of its present extent.
    double left = cx - W / 2, top = cy - H / 2;
    double right = left + W, bottom = top + H;
    if (m_bFitToPage) {
        // Only left and top are used, as a point; the rectangle form is what DisplayToMapUnits
        // takes.
        tagGRECT middle = {(m_region.left + m_region.right) / 2, (m_region.top + m_region.bottom) / 2, 0, 0};
        DisplayToMapUnits(doc, &middle);
        tagGPOINT m = {middle.left, middle.top}, p;
        MapToPageGPoints(&m, &p, 1);
        const double ex = extent.right - cx, ey = extent.bottom - cy;
        // Finds where the region's middle lands after scaling, by stretching its offset from the
        // centre by new over old half-width. With cx 4000, old right edge 6000, new 7000 and p.x
        // 4500, it is 3000 * 500 / 2000 + 4000 = 4750. A page centre of 4250 then shifts the map
        // by -500. An extent without width uses the centre.
        const double px = ex != 0 ? (right - cx) * ((p.x - cx) / ex) + cx : cx;
        const double py = ey != 0 ? (bottom - cy) * ((p.y - cy) / ey) + cy : cy;
        const double dx = MidpointInt(page.left, page.right) - px;
        const double dy = MidpointInt(page.top, page.bottom) - py;
        left += dx, right += dx, top += dy, bottom += dy;
    }
    const double lo = CAppSettings::GetMinCoord(), hi = CAppSettings::GetMaxCoord();
    // The horizontal test comes first, so a map too large both ways is reported on the width
    // field.
    const int bad = (left < lo || right > hi) ? IDC_SCALE_WIDTH : (top < lo || bottom > hi) ? IDC_SCALE_HEIGHT : 0;
    if (bad) {
        ReportDialogFieldError(m_hWnd, bad, 5055, DrawingSpace() / perInch);
        return;
    }
    m_info = info;
    // Only left and top leave the dialog, as RunMapScaleDialog's target point.
    m_target[0] = left, m_target[1] = top, m_target[2] = right, m_target[3] = bottom;
    EndDialog(IDOK);
}

BOOL RunMapScaleDialog(const MapScaleInfo* info, const tagGRECT* region, MapScaleInfo* out, tagGPOINT* target)
{
    // Only this copy is in display units; the caller's region is left in map units.
    tagGRECT shown = *region;
    MapToDisplayUnits(GetCurrentPlotDoc(), &shown);
    CScaleDlg dialog(*info, shown, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    *out = dialog.m_info;
    *target = {dialog.m_target[0], dialog.m_target[1]};
    return TRUE;
}

BOOL MapScaleCommand()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    if (!doc || !doc->HasObjects(FALSE))
        return FALSE;
    CUndoScope scope(IDS_UNDO_SCALE);
    // Save the settings before ComputeExtent updates the extent in them, so that undo gets the
    // earlier values.
    UndoSaveMapSettings(doc);
    doc->ComputeExtent(TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE);
    const RECT extent = doc->m_mapSettings.extent;
    POINT corners[2] = {{extent.left, extent.top}, {extent.right, extent.bottom}};
    tagGPOINT map[2];
    PageToMapPoints(corners, map, 2);
    // The corners are not sorted here; the dialog puts its own copy in order.
    const tagGRECT region = doc->HasCustomLimits() ? (tagGRECT)doc->m_mapSettings.customLimits
                                                   : tagGRECT{map[0].x, map[0].y, map[1].x, map[1].y};
    MapScaleInfo before;
    ComputeMapScale(&before, &region);
    MapScaleInfo after;
    tagGPOINT target;
    // after and target are set only on OK, so ApplyMapScale must not run after a Cancel.
    const BOOL ok = RunMapScaleDialog(&before, &region, &after, &target) && ApplyMapScale(&before, &after, &target);
    scope.End(ok);
    return ok;
}
