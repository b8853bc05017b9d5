// The Prism Map sheet's General page (height and PID columns, user limits, the view's rotation,
// tilt and distance with its wire preview) and its Light and Material page.
#include "PrismMapSheet.h"
#include "ThemeDataAccess.h"
#include "ThemeDlgCommon.h"

#include <afxdlgdata.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/services/error.h"
#include "core/services/utility.h"
#include "data/ColumnPickers.h"
#include "data/DataFileOpen.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "ui/dlgutil.h"

namespace {

// The order must match the PRISM_COLOR_ values 0 to 2, because the combo box index is stored
// directly as the block's colour method.
const char* const kColorMethods[] = {"Use Color Classes", "Use Area Fill Colors", "Use Interpolated Colors"};

// The grid of five lines each way across the square, a cross beyond +y and a mark beyond -x.
const POINT kPreviewModel[PRISM_PREVIEW_POINTS] = {
    {-2000, -2000}, {-2000, -1000}, {-2000, 0},    {-2000, 1000},  {-2000, 2000}, {-2000, -2000}, {-1000, -2000},
    {0, -2000},     {1000, -2000},  {2000, -2000}, {2000, -2000},  {2000, -1000}, {2000, 0},      {2000, 1000},
    {2000, 2000},   {-2000, 2000},  {-1000, 2000}, {0, 2000},      {1000, 2000},  {2000, 2000},   {-200, 2200},
    {200, 2600},    {200, 2200},    {-200, 2600},  {-2200, -200},  {-2400, 0},    {-2200, 200},   {-2600, 0},
};

BOOL Checked(CWnd* page, int id)
{
    return page->IsDlgButtonChecked(id) == BST_CHECKED;
}

// Setting a bit that is already set, or clearing one that is clear, leaves the flags equal, which
// the click handlers use to see that nothing changed.
void SetFlag(WORD& flags, WORD bit, BOOL on)
{
    flags = on ? (WORD)(flags | bit) : (WORD)(flags & ~bit);
}

} // namespace

// Turns each model point about the vertical axis by the rotation, tilts it and projects it,
// collecting the bounds. The points array must hold PRISM_PREVIEW_POINTS entries. At rotation 0
// and tilt 90 a point keeps its x and y, the view from straight above; at tilt 0 every y becomes
// 0.
void ComputePrismPreview(int rotation, int tilt, int distance, BOOL perspective, POINT* points, RECT* bounds)
{
    // The factor turns degrees into radians. The rotation is negated, so a positive angle turns
    // the model the opposite way.
    const double a = -rotation * 0.017453292519943295, b = tilt * 0.017453292519943295;
    // Distance 100 gives 20000 and 25 gives 7123. The grid's corners lie about 2828 from the
    // centre, farther out than the other points, so the added 2830 keeps the depth below positive.
    const int d = MulDiv(distance, 17170, 100) + 2830;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    *bounds = RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < PRISM_PREVIEW_POINTS; ++i) {
        const double x = kPreviewModel[i].x, y = kPreviewModel[i].y;
        int px = ClampToCoordLimits(ca * x - sa * y);
        int py = ClampToCoordLimits(sa * sb * x + ca * sb * y);
        if (perspective) {
            // Points are scaled by d over their depth, so nearer ones grow. At distance 100 with
            // rotation and tilt 0, the point (-2000, 2000) has depth 18000 and its x becomes
            // -2222; at y = -2000 the depth is 22000 and x becomes -1818.
            const int pz = ClampToCoordLimits(-sa * cb * x - ca * cb * y) + d;
            px = MulDiv(d, px, pz);
            py = MulDiv(d, py, pz);
        }
        points[i] = POINT{px, py};
        bounds->left = std::min(bounds->left, (LONG)px);
        bounds->top = std::min(bounds->top, (LONG)py);
        bounds->right = std::max(bounds->right, (LONG)px);
        bounds->bottom = std::max(bounds->bottom, (LONG)py);
    }
    // At tilt 0 the points lie on one line. The bounds are made 20 high, because DrawPreview uses
    // their height as a window extent, which must not be zero.
    if (bounds->top == bounds->bottom)
        InflateRect(bounds, 0, 10);
}

// The General page.

BEGIN_MESSAGE_MAP(CPrismGeneralPage, CPropertyPage)
    ON_CBN_SELCHANGE(IDC_PRISM_HEIGHT_COLUMN, OnHeightColumn)
    ON_CBN_SELCHANGE(IDC_PRISM_PID, OnPidColumn)
    ON_BN_CLICKED(IDC_PRISM_GLOBAL, OnGlobalData)
    ON_BN_CLICKED(IDC_PRISM_USER_LIMITS, OnUserLimits)
    ON_CONTROL(EN_KILLFOCUS, IDC_PRISM_USER_MIN, OnKillFocusUserMin)
    ON_CONTROL(EN_KILLFOCUS, IDC_PRISM_USER_MAX, OnKillFocusUserMax)
    ON_BN_CLICKED(IDC_PRISM_PERSPECTIVE, OnPerspective)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_PRISM_SOURCE, OnDataFile)
END_MESSAGE_MAP()

void CPrismGeneralPage::FillColumns()
{
    CPrismMapSheet& s = *m_pSheet;
    CComboBox* pid = (CComboBox*)GetDlgItem(IDC_PRISM_PID);
    pid->ResetContent();
    FillColumnCombo(pid, s.m_source.worksheet);
    // The selection helper may change the column, so it works on a local that is then stored back.
    // Otherwise the sheet and the combo box could name different columns.
    int column = (int)s.m_nPIDColumn;
    SelectPidColumn(pid, s.m_source.worksheet, &column);
    s.m_nPIDColumn = (DWORD)column;
    pid->SetCurSel(column);
    CComboBox* height = (CComboBox*)GetDlgItem(IDC_PRISM_HEIGHT_COLUMN);
    height->ResetContent();
    FillColumnCombo(height, s.m_source.worksheet);
    // The height column is treated the same way: the helper's choice replaces the stored column.
    column = s.m_block.column;
    SelectNumericColumn(height, s.m_source.worksheet, &column);
    s.m_block.column = column;
}

BOOL CPrismGeneralPage::OnInitDialog()
{
    // The base class loads the controls through DoDataExchange, so the spin buttons and the file
    // name field are attached before the rest of the page is filled.
    CPropertyPage::OnInitDialog();
    CPrismMapSheet& s = *m_pSheet;
    PrismBlock& b = s.m_block;
    GetDlgItem(IDC_PRISM_PREVIEW)->EnableWindow(FALSE);
    CheckDlgButton(IDC_PRISM_GLOBAL, (b.prismFlags & PRISM_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PRISM_PERSPECTIVE, (b.prismFlags & PRISM_PERSPECTIVE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PRISM_USER_LIMITS, (b.prismFlags & PRISM_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemDouble(m_hWnd, IDC_PRISM_USER_MIN, "%.14lG", s.m_userMin);
    SetDlgItemDouble(m_hWnd, IDC_PRISM_USER_MAX, "%.14lG", s.m_userMax);
    // Reads the flag from the block, not from the check box.
    EnableUserLimits();
    FillColumns();
    SetDlgItemPageLength(m_hWnd, IDC_PRISM_ZMIN, b.zMin, 2);
    SetDlgItemPageLength(m_hWnd, IDC_PRISM_ZMAX, b.zMax, 2);
    // A distance below the scroll bar's minimum is raised in the block itself, so that block, bar
    // and text agree.
    if (b.distance < 5)
        b.distance = 5;
    // These ranges are repeated in OnScroll, and the two places must be changed together.
    const struct {
        int id, min, max, value;
    } bars[] = {{IDC_PRISM_ROTATION, 0, 359, b.rotation}, {IDC_PRISM_TILT, 0, 90, b.tilt},
                {IDC_PRISM_DISTANCE, 5, 100, b.distance}};
    for (const auto& bar : bars) {
        ::SetScrollRange(GetDlgItem(bar.id)->m_hWnd, SB_CTL, bar.min, bar.max, FALSE);
        ::SetScrollPos(GetDlgItem(bar.id)->m_hWnd, SB_CTL, bar.value, TRUE);
    }
    char text[32];
    snprintf(text, sizeof text, "Rotation: %d\xB0", b.rotation);
    SetDlgItemText(IDC_PRISM_ROTATION_TEXT, text);
    snprintf(text, sizeof text, "%d\xB0", b.tilt);
    SetDlgItemText(IDC_PRISM_TILT_TEXT, text);
    snprintf(text, sizeof text, "%d%%", b.distance);
    SetDlgItemText(IDC_PRISM_DISTANCE_TEXT, text);
    ComputePreview();
    // The result is not needed here: on failure the error is reported and the page shows the range
    // the block already had.
    ComputeDataRange();
    ShowDataRange();
    // Apply is offered from the start, once the sheet has set up its buttons.
    ::PostMessageA(::GetParent(m_hWnd), PSM_CHANGED, (WPARAM)m_hWnd, 0);
    return TRUE;
}

// On saving, Fail throws, so nothing after a failed check is carried out. The flags are stored
// before the checks, the two heights only when both are valid.
void CPrismGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPrismMapSheet& s = *m_pSheet;
    PrismBlock& b = s.m_block;
    DDX_FileNameEdit(pDX, IDC_PRISM_SOURCE, m_sourceEdit, s.m_source.path, FNE_OPEN_FILE);
    zvc::DDX_SpinPageUnits(pDX, IDC_PRISM_ZMIN_SPIN, m_minSpin, 0.0, 10.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_PRISM_ZMAX_SPIN, m_maxSpin, 0.01, 10.0, 0.01, 2, zvc::WRAP_STOP);
    if (!pDX->m_bSaveAndValidate)
        return;
    // The flags are rebuilt from nothing, so only the three options with a check box on this page
    // survive.
    WORD options = 0;
    if (Checked(this, IDC_PRISM_PERSPECTIVE))
        options |= PRISM_PERSPECTIVE;
    if (Checked(this, IDC_PRISM_GLOBAL))
        options |= PRISM_GLOBAL_DATA;
    if (Checked(this, IDC_PRISM_USER_LIMITS))
        options |= PRISM_USER_LIMITS;
    b.prismFlags = options;
    if (!HasLinkedBoundaries(b.column, s.m_pLayer->GetObjectList(), s.m_source.worksheet, (int)s.m_nPIDColumn)) {
        ReportColumnError(5098, b.column);
        // Preparing the control first makes Fail put the focus on the height column.
        pDX->PrepareCtrl(IDC_PRISM_HEIGHT_COLUMN);
        pDX->Fail();
    }
    int zMin, zMax;
    pDX->PrepareEditCtrl(IDC_PRISM_ZMIN);
    // The limits are thousandths of an inch and match the spin buttons above: 0 to 10 inches here,
    // 0.01 to 10 for the tallest prism.
    if (!GetDlgItemPageLength(m_hWnd, IDC_PRISM_ZMIN, &zMin, VALIDATE_RANGE, 0, 10000))
        pDX->Fail();
    pDX->PrepareEditCtrl(IDC_PRISM_ZMAX);
    if (!GetDlgItemPageLength(m_hWnd, IDC_PRISM_ZMAX, &zMax, VALIDATE_RANGE, 10, 10000))
        pDX->Fail();
    // Equal heights are accepted. The message gets the lower height in inches, so 500 is passed as
    // 0.5.
    if (zMax < zMin) {
        ReportDialogFieldError(m_hWnd, IDC_PRISM_ZMAX, 5045, zMin / 1000.0);
        pDX->Fail();
    }
    // The range checks keep both values at 10000 or less, so they fit in 16 bits.
    b.zMin = (int16_t)zMin;
    b.zMax = (int16_t)zMax;
}

void CPrismGeneralPage::EnableUserLimits()
{
    const BOOL on = (m_pSheet->m_block.prismFlags & PRISM_USER_LIMITS) != 0;
    // The controls for the user limits must keep consecutive identifiers, because they are reached
    // by counting.
    for (int id = 118; id <= 121; ++id)
        GetDlgItem(id)->EnableWindow(on);
}

// Unlike RecomputePrismDataRange, takes the limits from the sheet's own user values and the
// worksheet from the sheet's data source. On failure the previous range stays in the block.
BOOL CPrismGeneralPage::ComputeDataRange()
{
    CPrismMapSheet& s = *m_pSheet;
    PrismBlock& b = s.m_block;
    double minimum, maximum;
    if (ComputePrismDataRange(s.m_pLayer, s.m_source.worksheet, (int)s.m_nPIDColumn, b.column, b.prismFlags,
                              s.m_userMin, s.m_userMax, &minimum, &maximum) == 0) {
        return ReportColumnError(5098, b.column);
    }
    b.dataMin = minimum;
    b.dataMax = maximum;
    return TRUE;
}

void CPrismGeneralPage::ShowDataRange()
{
    ShowThemeValue(m_hWnd, IDC_PRISM_DATA_MIN, m_pSheet->m_block.dataMin);
    ShowThemeValue(m_hWnd, IDC_PRISM_DATA_MAX, m_pSheet->m_block.dataMax);
}

void CPrismGeneralPage::OnHeightColumn()
{
    const int column = ((CComboBox*)GetDlgItem(IDC_PRISM_HEIGHT_COLUMN))->GetCurSel();
    // A combo box without a selection gives -1. The index serves directly as the column number,
    // and choosing the same column again does no work.
    if (column < 0 || column == m_pSheet->m_block.column)
        return;
    m_pSheet->m_block.column = column;
    ComputeDataRange();
    ShowDataRange();
}

void CPrismGeneralPage::OnPidColumn()
{
    int column;
    if (!GetComboSelection((CComboBox*)GetDlgItem(IDC_PRISM_PID), &column, m_hWnd) ||
        (DWORD)column == m_pSheet->m_nPIDColumn)
        return;
    m_pSheet->m_nPIDColumn = (DWORD)column;
    ComputeDataRange();
    ShowDataRange();
}

void CPrismGeneralPage::OnGlobalData()
{
    CPrismMapSheet& s = *m_pSheet;
    const WORD before = s.m_block.prismFlags;
    SetFlag(s.m_block.prismFlags, PRISM_GLOBAL_DATA, Checked(this, IDC_PRISM_GLOBAL));
    if (before == s.m_block.prismFlags)
        return;
    ComputeDataRange();
    ShowDataRange();
    // The option also feeds the class limits, so classes that already exist are computed again.
    if (s.m_classes.classes)
        s.ComputeClasses();
}

void CPrismGeneralPage::OnUserLimits()
{
    PrismBlock& b = m_pSheet->m_block;
    const WORD before = b.prismFlags;
    SetFlag(b.prismFlags, PRISM_USER_LIMITS, Checked(this, IDC_PRISM_USER_LIMITS));
    if (before == b.prismFlags)
        return;
    // Follows the flag change, because EnableUserLimits reads the block.
    EnableUserLimits();
    ComputeDataRange();
    ShowDataRange();
}

// The limit is taken over when the field loses the focus, not at each keystroke. Text that is not
// a number leaves the last limit and range in place.
void CPrismGeneralPage::OnKillFocusUserMin()
{
    double value;
    if (!GetDlgItemNumber(m_hWnd, IDC_PRISM_USER_MIN, &value, VALIDATE_NUMBER, 0, 0))
        return;
    m_pSheet->m_userMin = value;
    ComputeDataRange();
    ShowDataRange();
}

void CPrismGeneralPage::OnKillFocusUserMax()
{
    double value;
    if (!GetDlgItemNumber(m_hWnd, IDC_PRISM_USER_MAX, &value, VALIDATE_NUMBER, 0, 0))
        return;
    m_pSheet->m_userMax = value;
    ComputeDataRange();
    ShowDataRange();
}

// Perspective changes only the view, so the data range is left alone and just the preview is
// projected and drawn again.
void CPrismGeneralPage::OnPerspective()
{
    PrismBlock& b = m_pSheet->m_block;
    const WORD before = b.prismFlags;
    SetFlag(b.prismFlags, PRISM_PERSPECTIVE, Checked(this, IDC_PRISM_PERSPECTIVE));
    if (before == b.prismFlags)
        return;
    ComputePreview();
    GetDlgItem(IDC_PRISM_PREVIEW)->Invalidate();
}

void CPrismGeneralPage::OnDataFile()
{
    CPrismMapSheet& s = *m_pSheet;
    // When no file was opened the handler leaves the page as it was.
    if (!OpenDataFileForPicker(m_hWnd, s.m_source.path, &s.m_source.worksheet, s.m_pLayer->m_dbHandles[0],
                               s.m_source.handles, s.m_source.source))
        return;
    s.m_source.changed = TRUE;
    m_sourceEdit.SetText(s.m_source.path);
    // The combo boxes are filled before the range is computed, because the new worksheet may force
    // other PID and height columns.
    FillColumns();
    ComputeDataRange();
    ShowDataRange();
}

// Fills the points and bounds that DrawPreview later reads, so it has to run after each change of
// the view and before the preview is redrawn.
void CPrismGeneralPage::ComputePreview()
{
    const PrismBlock& b = m_pSheet->m_block;
    ComputePrismPreview(b.rotation, b.tilt, b.distance, (b.prismFlags & PRISM_PERSPECTIVE) != 0, m_preview,
                        &m_previewBounds);
}

void CPrismGeneralPage::DrawPreview(const DRAWITEMSTRUCT* item)
{
    // Changes of focus or selection alone need no drawing.
    if (!(item->itemAction & ODA_DRAWENTIRE))
        return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const RECT& w = m_previewBounds;
    const int saved = SaveDC(dc);
    // The clip rectangle is in the original coordinates, so it is set before the mapping mode
    // changes.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    // The isotropic mode keeps the model's proportions, and it needs the window extent set before
    // the viewport extent. The y extent is not negated, so at rotation 0 the +y edge, which
    // perspective treats as nearer, comes out lower.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowOrgEx(dc, MidpointInt(w.left, w.right), MidpointInt(w.top, w.bottom), NULL);
    SetWindowExtEx(dc, w.right - w.left, w.bottom - w.top, NULL);
    SetViewportOrgEx(dc, MidpointInt(r.left, r.right), MidpointInt(r.top, r.bottom), NULL);
    SetViewportExtEx(dc, r.right - r.left - 3, r.bottom - r.top - 1, NULL);
    const POINT* p = m_preview;
    // Point i is joined to point i + 10: 0 to 4 start the five lines along x, and 5 to 9 the five
    // along y.
    for (int i = 0; i < 10; ++i) {
        MoveToEx(dc, p[i].x, p[i].y, NULL);
        LineTo(dc, p[i + 10].x, p[i + 10].y);
    }
    // Points 20 to 23 form the cross, two separate strokes.
    MoveToEx(dc, p[20].x, p[20].y, NULL);
    LineTo(dc, p[21].x, p[21].y);
    MoveToEx(dc, p[22].x, p[22].y, NULL);
    LineTo(dc, p[23].x, p[23].y);
    // Points 24 to 26 make two arms that meet at point 25, and a stem from point 27 ends there
    // too.
    MoveToEx(dc, p[24].x, p[24].y, NULL);
    LineTo(dc, p[25].x, p[25].y);
    LineTo(dc, p[26].x, p[26].y);
    MoveToEx(dc, p[27].x, p[27].y, NULL);
    LineTo(dc, p[25].x, p[25].y);
    RestoreDC(dc, saved);
}

// Serves the three scroll bars through a pointer to the block's field. The new value goes to the
// block, the bar and the text before the preview is redrawn.
void CPrismGeneralPage::OnScroll(HWND bar, int code, int thumb)
{
    PrismBlock& b = m_pSheet->m_block;
    const int id = ::GetDlgCtrlID(bar);
    int16_t* value;
    int low, high;
    const char* format;
    int textId;
    switch (id) {
    case IDC_PRISM_ROTATION: value = &b.rotation; low = 0; high = 359; format = "Rotation: %d\xB0"; textId = IDC_PRISM_ROTATION_TEXT; break;
    case IDC_PRISM_TILT: value = &b.tilt; low = 0; high = 90; format = "%d\xB0"; textId = IDC_PRISM_TILT_TEXT; break;
    case IDC_PRISM_DISTANCE: value = &b.distance; low = 5; high = 100; format = "%d%%"; textId = IDC_PRISM_DISTANCE_TEXT; break;
    // Any other bar leaves here, before the unset locals could be used.
    default: return;
    }
    int change;
    switch (code) {
    case SB_LINEUP: change = -1; break;
    case SB_LINEDOWN: change = 1; break;
    case SB_PAGEUP: change = -10; break;
    case SB_PAGEDOWN: change = 10; break;
    // The thumb position is absolute and is turned into a change: from 45 to a thumb at 60 it is
    // 15. Codes not listed, such as the end of scrolling, change nothing.
    case SB_THUMBTRACK: change = thumb - *value; break;
    default: change = 0; break;
    }
    if (change == 0)
        return;
    // The value stops at its ends and does not wrap: rotation 355 plus a page of 10 gives 359. At
    // an end, further steps cause no redraw.
    const int updated = std::clamp(*value + change, low, high);
    if (updated == *value)
        return;
    *value = (int16_t)updated;
    ::SetScrollPos(bar, SB_CTL, updated, TRUE);
    char text[32];
    snprintf(text, sizeof text, format, updated);
    SetDlgItemText(textId, text);
    ComputePreview();
    GetDlgItem(IDC_PRISM_PREVIEW)->Invalidate();
}

LRESULT CPrismGeneralPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam means that a scroll bar control sent the message, not the window's own bar.
    // The message still goes on to the base class, while a drawn preview is finished here.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam)
        OnScroll((HWND)lParam, LOWORD(wParam), (short)HIWORD(wParam));
    else if (message == WM_DRAWITEM && wParam == IDC_PRISM_PREVIEW) {
        DrawPreview((const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

// The Light and Material page.

BEGIN_MESSAGE_MAP(CPrismLightPage, CPropertyPage)
    ON_EN_CHANGE(IDC_PRISM_LIGHT_H, OnAngleEdit)
    ON_EN_CHANGE(IDC_PRISM_LIGHT_V, OnAngleEdit)
    ON_BN_CLICKED(IDC_PRISM_PICKER, OnPicker)
    ON_BN_CLICKED(IDC_PRISM_LIGHTING, OnLighting)
    ON_CBN_SELCHANGE(IDC_PRISM_COLOR_METHOD, OnColorMethod)
    ON_BN_CLICKED(IDC_PRISM_EDGES, OnAddEdges)
    ON_BN_CLICKED(IDC_PRISM_AREA_EDGE, OnAreaEdgeColor)
    ON_BN_CLICKED(IDC_PRISM_EMISSIVE, OnEmissive)
    ON_BN_CLICKED(IDC_PRISM_WHITE_WASH, OnWhiteWash)
END_MESSAGE_MAP()

void CPrismLightPage::DoDataExchange(CDataExchange* pDX)
{
    PrismBlock& b = m_pSheet->m_block;
    // The controls are subclassed only during the first load. Later loads find the picker attached
    // and skip this, since a window must not be subclassed twice by the same object.
    if (!pDX->m_bSaveAndValidate && !m_picker.m_hWnd) {
        m_picker.SubclassDlgItem(IDC_PRISM_PICKER, this);
        m_bottomButton.SubclassDlgItem(IDC_PRISM_BOTTOM_COLOR, this);
        m_topButton.SubclassDlgItem(IDC_PRISM_TOP_COLOR, this);
        m_edgeButton.SubclassDlgItem(IDC_PRISM_EDGE_COLOR, this);
    }
    zvc::DDX_Spin(pDX, IDC_PRISM_LIGHT_H_SPIN, m_horizontalSpin, -360, 360, 5, zvc::WRAP_AROUND);
    zvc::DDX_Spin(pDX, IDC_PRISM_LIGHT_V_SPIN, m_verticalSpin, 0, 90, 5, zvc::WRAP_AROUND);
    DDX_Double(pDX, IDC_PRISM_LIGHT_H, b.lightH);
    // Each range check directly follows its own field's exchange, so that a failure returns the
    // focus to that field.
    DDV_DoubleRange(pDX, b.lightH, VALIDATE_RANGE, -360, 360);
    DDX_Double(pDX, IDC_PRISM_LIGHT_V, b.lightV);
    DDV_DoubleRange(pDX, b.lightV, VALIDATE_RANGE, 0, 90);
}

BOOL CPrismLightPage::OnInitDialog()
{
    PrismBlock& b = m_pSheet->m_block;
    // Filling the edit fields sends change notifications. The flag makes OnAngleEdit ignore them,
    // so that loading neither stores half-filled angles nor marks the page as modified.
    m_updating = TRUE;
    CPropertyPage::OnInitDialog();
    m_updating = FALSE;
    // The sun stands where the light comes from: straight above for a vertical angle of 0.
    m_picker.SetDirection(b.lightH, 90 - b.lightV);
    m_topButton.Initialize(PrismTopColor(&b), 0);
    m_bottomButton.Initialize(PrismBottomColor(&b), 0);
    m_edgeButton.Initialize(PrismEdgeColor(&b), 0);
    CComboBox* methods = (CComboBox*)GetDlgItem(IDC_PRISM_COLOR_METHOD);
    methods->ResetContent();
    for (const char* name : kColorMethods)
        methods->AddString(name);
    methods->SetCurSel(b.colorMethod);
    const struct {
        int id;
        WORD bit;
    } boxes[] = {{IDC_PRISM_EMISSIVE, PRISM_EMISSIVE},
                 {IDC_PRISM_LIGHTING, PRISM_LIGHTING},
                 {IDC_PRISM_EDGES, PRISM_EDGES},
                 {IDC_PRISM_AREA_EDGE, PRISM_AREA_EDGE_COLOR},
                 {IDC_PRISM_WHITE_WASH, PRISM_WHITE_WASH}};
    for (const auto& box : boxes)
        CheckDlgButton(box.id, (b.materialFlags & box.bit) ? BST_CHECKED : BST_UNCHECKED);
    ShowMethodColors();
    // The handlers read the check boxes back into the flags, so they may run only after the loop
    // has set the boxes. They bring the dependent controls into line.
    OnAddEdges();
    OnAreaEdgeColor();
    OnLighting();
    return TRUE;
}

// The blend's two colours matter only to the interpolated method, so their buttons and the two
// companion controls are hidden and disabled for the others.
void CPrismLightPage::ShowMethodColors()
{
    const BOOL shown = m_pSheet->m_block.colorMethod == PRISM_COLOR_INTERPOLATED;
    for (int id : {125, (int)IDC_PRISM_BOTTOM_COLOR, 122, (int)IDC_PRISM_TOP_COLOR}) {
        GetDlgItem(id)->EnableWindow(shown);
        GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
}

void CPrismLightPage::ShowEdgeColor()
{
    const WORD flags = m_pSheet->m_block.materialFlags;
    // The edge colour can be chosen only when edges are drawn and do not take each area's own
    // colour.
    const BOOL shown = (flags & PRISM_EDGES) && !(flags & PRISM_AREA_EDGE_COLOR);
    for (int id : {131, (int)IDC_PRISM_EDGE_COLOR}) {
        GetDlgItem(id)->EnableWindow(shown);
        GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
}

void CPrismLightPage::OnAngleEdit()
{
    if (m_updating)
        return;
    double h, v;
    // Checked silently, because this runs while the user types. An unfinished or out-of-range
    // entry leaves the last good angles in the block and the picker.
    if (!GetDlgItemNumber(m_hWnd, IDC_PRISM_LIGHT_H, &h, VALIDATE_NUMBER_SILENT, 0, 0) || h < -360 || h > 360 ||
        !GetDlgItemNumber(m_hWnd, IDC_PRISM_LIGHT_V, &v, VALIDATE_NUMBER_SILENT, 0, 0) || v < 0 || v > 90)
        return;
    m_pSheet->m_block.lightH = h;
    m_pSheet->m_block.lightV = v;
    // The block's vertical angle is measured from straight above, the picker's from the horizon,
    // so 65 is passed as 25.
    m_picker.SetDirection(h, 90 - v);
    SetModified(TRUE);
}

void CPrismLightPage::OnPicker()
{
    double azimuth, elevation;
    m_picker.GetDirection(&azimuth, &elevation);
    // Rounded to whole degrees before storing, so that the block and the fields hold the same
    // numbers. An elevation of 25 becomes a vertical angle of 65.
    azimuth = RoundHalfAway(azimuth);
    elevation = RoundHalfAway(elevation);
    PrismBlock& b = m_pSheet->m_block;
    b.lightH = azimuth;
    b.lightV = 90 - elevation;
    // Without the flag, writing the horizontal field would run OnAngleEdit, which would read the
    // old vertical angle back into the block, and the next write would then show that instead of
    // the picked one.
    m_updating = TRUE;
    SetDlgItemDouble(m_hWnd, IDC_PRISM_LIGHT_H, "%.14lG", b.lightH);
    SetDlgItemDouble(m_hWnd, IDC_PRISM_LIGHT_V, "%.14lG", b.lightV);
    m_updating = FALSE;
    SetModified(TRUE);
}

void CPrismLightPage::OnLighting()
{
    PrismBlock& b = m_pSheet->m_block;
    const BOOL on = Checked(this, IDC_PRISM_LIGHTING);
    if (on) {
        b.materialFlags |= PRISM_LIGHTING;
    } else {
        // Switching lighting off also clears the emissive option, whose box is disabled below.
        // Setting a box from code sends no click, so flag and box are both changed here. Switching
        // lighting on again does not bring the option back.
        b.materialFlags &= (WORD) ~(PRISM_LIGHTING | PRISM_EMISSIVE);
        CheckDlgButton(IDC_PRISM_EMISSIVE, BST_UNCHECKED);
    }
    for (int id : {(int)IDC_PRISM_EMISSIVE, 109, (int)IDC_PRISM_LIGHT_H, (int)IDC_PRISM_LIGHT_H_SPIN, 110,
                   (int)IDC_PRISM_LIGHT_V, (int)IDC_PRISM_LIGHT_V_SPIN, (int)IDC_PRISM_PICKER})
        GetDlgItem(id)->EnableWindow(on);
}

void CPrismLightPage::OnColorMethod()
{
    const int method = ((CComboBox*)GetDlgItem(IDC_PRISM_COLOR_METHOD))->GetCurSel();
    // Without a selection the index is negative and the stored method stays.
    if (method >= 0)
        m_pSheet->m_block.colorMethod = method;
    ShowMethodColors();
}

void CPrismLightPage::OnAddEdges()
{
    PrismBlock& b = m_pSheet->m_block;
    const BOOL on = Checked(this, IDC_PRISM_EDGES);
    if (on) {
        b.materialFlags |= PRISM_EDGES;
    } else {
        // The area edge colour depends on edges being drawn, so it is cleared with them, flag and
        // box together.
        b.materialFlags &= (WORD) ~(PRISM_EDGES | PRISM_AREA_EDGE_COLOR);
        CheckDlgButton(IDC_PRISM_AREA_EDGE, BST_UNCHECKED);
    }
    GetDlgItem(IDC_PRISM_AREA_EDGE)->EnableWindow(on);
    // Called last, because it decides from the flags just changed.
    ShowEdgeColor();
}

void CPrismLightPage::Option(int id, WORD bit)
{
    SetFlag(m_pSheet->m_block.materialFlags, bit, Checked(this, id));
}

void CPrismLightPage::OnAreaEdgeColor()
{
    Option(IDC_PRISM_AREA_EDGE, PRISM_AREA_EDGE_COLOR);
    // The flag must be stored first, since the edge colour's visibility is read from it.
    ShowEdgeColor();
}

void CPrismLightPage::OnEmissive()
{
    Option(IDC_PRISM_EMISSIVE, PRISM_EMISSIVE);
}

void CPrismLightPage::OnWhiteWash()
{
    Option(IDC_PRISM_WHITE_WASH, PRISM_WHITE_WASH);
}

BOOL CPrismLightPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = (const NMHDR*)lParam;
    // Only a colour picked in one of the page's three buttons is handled here; other
    // notifications, and other senders of this one, go to the base class.
    if (header && header->code == zvc::CBN_COLOR_PICKED) {
        PrismBlock& b = m_pSheet->m_block;
        switch (header->idFrom) {
        case IDC_PRISM_BOTTOM_COLOR: PrismBottomColor(&b) = m_bottomButton.GetColor(); break;
        case IDC_PRISM_TOP_COLOR: PrismTopColor(&b) = m_topButton.GetColor(); break;
        case IDC_PRISM_EDGE_COLOR: PrismEdgeColor(&b) = m_edgeButton.GetColor(); break;
        default: return CPropertyPage::OnNotify(wParam, lParam, result);
        }
        // Offers Apply for the new colour, which is already in the sheet's block.
        SetModified(TRUE);
        *result = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, result);
}
