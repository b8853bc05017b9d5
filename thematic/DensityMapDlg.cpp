// The Density Map dialog: the working block, the data range and proposed dot value after every
// change of the data choices, the linked maximum-dots and dot-value edits, the checks of OK and
// the store into the layer; the map type's create, silent or through the dialog.
#include "DensityMapDlg.h"
#include "ThemeDlgCommon.h"
#include "DensityMap.h"
#include "ThemeDataAccess.h"

#include <afxdlgdata.h>
#include <cmath>
#include <cstring>

#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "core/settings/labfmt.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"

namespace {

// More dots than this for the largest value and the dot value is not taken as typed.
const double kMostProposedDots = 32750.0;
// Also the count OnDotValueChange falls back to when the typed dot value can't be used.
const int kDefaultMaxDots = 200;
const int kDefaultRadius = 10;

BOOL IsAreaObject(DisplayObject* object)
{
    return object->IsArea();
}

} // namespace

// The handlers follow two patterns. A change of column, source, global data or negative rule is
// written to the working block and then ComputeStatistics proposes a new dot value. The
// maximum-dots and dot-value edits each rewrite the other, and m_bUpdating stops the EN_CHANGE
// this causes from coming back.
BEGIN_MESSAGE_MAP(CDensityMapDlg, CThemeDialog)
    ON_CBN_SELCHANGE(IDC_DENSITY_VARIABLE, OnVariableChange)
    ON_CBN_SELCHANGE(IDC_DENSITY_PID, OnPidChange)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_DENSITY_SOURCE, OnSourceOpen)
    ON_BN_CLICKED(IDC_DENSITY_GLOBAL, OnGlobal)
    ON_BN_CLICKED(IDC_DENSITY_IGNORE_NEGATIVE, OnIgnoreNegative)
    ON_BN_CLICKED(IDC_DENSITY_ABSOLUTE, OnAbsolute)
    ON_BN_CLICKED(IDC_DENSITY_LINE_FILL, OnLineFill)
    ON_EN_CHANGE(IDC_DENSITY_MAX_DOTS, OnMaxDotsChange)
    ON_EN_CHANGE(IDC_DENSITY_DOT_VALUE, OnDotValueChange)
    ON_EN_CHANGE(IDC_DENSITY_RADIUS, OnRadiusChange)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CDensityMapDlg::CDensityMapDlg(PlotLayer* layer)
    : CThemeDialog(IDD_DENSITY_MAP, layer), m_pFillTable(NULL), m_pLineTable(NULL),
      m_block(MAP_DENSITY, sizeof(DensityBlock)), m_dMinimum(0), m_dMaximum(0), m_bUpdating(FALSE)
{
    // InitBlock hands this radius and dot count to the settings lookups. The column and the dot
    // value are placeholders that InitBlock and ComputeStatistics replace.
    DensityBlock* b = B();
    b->h.tag = ThematicTag(MAP_DENSITY);
    b->h.column = 1;
    b->maxDots = kDefaultMaxDots;
    b->dotRadius = kDefaultRadius;
    b->dotValue = 1.0;
}

CDensityMapDlg::~CDensityMapDlg()
{
    // Released in the destructor, so OK, Cancel and the early exit of OnInitDialog share one
    // place.
    ThemeRelease(m_dataSource.worksheet);
}

BOOL CDensityMapDlg::OnInitDialog()
{
    if (!m_pFillTable || !m_pLineTable || !m_pLayer) {
        REPORT_ERROR(5000);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The source has to be set up first: CDialog::OnInitDialog runs DoDataExchange, which binds
    // m_dataSource.path to the source edit.
    InitThemeDataSource(*this);
    CDialog::OnInitDialog();
    // Filling the edits sends EN_CHANGE. Without the flag OnMaxDotsChange would work out a dot
    // value from m_dMaximum, which is still 0 here.
    m_bUpdating = TRUE;
    InitBlock();
    FillColumnCombos();
    SetDlgItemSigned(m_hWnd, IDC_DENSITY_MAX_DOTS, B()->maxDots);
    SetDlgItemPageLength(m_hWnd, IDC_DENSITY_RADIUS, B()->dotRadius, 3);
    GetDlgItem(IDC_DENSITY_LINE_FILL)->Invalidate();
    CheckRadioButton(IDC_DENSITY_IGNORE_NEGATIVE, IDC_DENSITY_ABSOLUTE,
                     (B()->h.flags & DENSF_ABSOLUTE) ? IDC_DENSITY_ABSOLUTE : IDC_DENSITY_IGNORE_NEGATIVE);
    CheckDlgButton(IDC_DENSITY_GLOBAL, (B()->h.flags & DENSF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    m_bUpdating = FALSE;
    // Comes last because it reads the column and flags from the finished block. It also replaces a
    // dotValue copied from the layer by maximum / maxDots.
    ComputeStatistics();
    return TRUE;
}

void CDensityMapDlg::InitBlock()
{
    DensityBlock* b = B();
    // A layer that already has a density map is edited from its own record, and the stored
    // settings are then not read.
    const DensityBlock* own = m_pLayer->m_wMapType == MAP_DENSITY ? GetDensityRecord(m_pLayer->m_pThematic) : NULL;
    if (own) {
        memcpy(b, own, sizeof *b);
        return;
    }
    b->h.column = NewThemeColumn(*this);
    int flags, radius, maxDots;
    // The range 0 to 3 covers just the two flag bits, 0x01 and 0x02.
    GetIntSetting(DS_denFlags, 0, &flags, RANGE_GE_LE, 0, 3);
    GetIntSetting(DS_denDotRad, b->dotRadius, &radius, RANGE_GE_LE, 0, DENSITY_MAX_RADIUS);
    GetIntSetting(DS_denMaxDots, b->maxDots, &maxDots, RANGE_GE_LE, 1, DENSITY_MAX_DOTS);
    b->h.flags = (uint8_t)flags;
    b->dotRadius = radius;
    b->maxDots = maxDots;
    CPlotDoc* doc = m_pLayer->GetDocument();
    FILLBUNDLE fill = doc ? doc->m_defFill : b->fill;
    LINEBUNDLE line = doc ? doc->m_defLine : b->line;
    GetFillSetting(DS_denFill, &fill, &b->fill);
    GetLineSetting(DS_denLine, &line, &b->line);
}

void CDensityMapDlg::FillColumnCombos()
{
    FillThemeColumnCombos(*this, IDC_DENSITY_PID, IDC_DENSITY_VARIABLE, B()->h.column);
}

BOOL CDensityMapDlg::StatisticsUsable() const
{
    // Without any values ComputeStatistics leaves both at 0, so the test on the maximum covers
    // that case too.
    return m_dMaximum > 0 && m_dMinimum >= 0;
}

void CDensityMapDlg::ReportUnusable() const
{
    ReportThemeColumn(5021, B()->h.column);
}

void CDensityMapDlg::ComputeStatistics()
{
    DensityBlock* b = B();
    // Cleared first so that a column without values shows 0 and 0 instead of the DBL_MAX and
    // -DBL_MAX that ComputeLinkedStatistics returns.
    b->dotValue = 0;
    m_dMinimum = m_dMaximum = 0;
    double minimum, maximum;
    if (ComputeLinkedStatistics(&m_block, m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, &minimum, &maximum) > 0) {
        m_dMinimum = minimum;
        m_dMaximum = maximum;
    }
    // The message doesn't end the update: the fields are still filled from the new range, and
    // UpdateOkState disables OK.
    if (!StatisticsUsable())
        ReportUnusable();
    LabelFormat format;
    format.type = LABEL_GENERAL;
    format.decimals = 9;
    CString text;
    FormatLabelString(&text, &format, &m_dMinimum);
    SetDlgItemText(IDC_DENSITY_MINIMUM, text);
    FormatLabelString(&text, &format, &m_dMaximum);
    SetDlgItemText(IDC_DENSITY_MAXIMUM, text);
    if (b->maxDots > 0) {
        b->dotValue = m_dMaximum / b->maxDots;
        ShowDotValue();
    }
    UpdateOkState();
}

void CDensityMapDlg::ShowDotValue()
{
    // The old flag is put back rather than cleared, because OnMaxDotsChange calls this with the
    // flag already set and still needs it afterwards.
    const BOOL updating = m_bUpdating;
    m_bUpdating = TRUE;
    SetDlgItemDouble(m_hWnd, IDC_DENSITY_DOT_VALUE, "%.14lG", B()->dotValue);
    m_bUpdating = updating;
}

void CDensityMapDlg::UpdateOkState()
{
    double radius;
    // This runs while the user types, so the radius is parsed silently and a bad one only disables
    // OK.
    const BOOL radiusValid = GetDlgItemPageLengthDouble(m_hWnd, IDC_DENSITY_RADIUS, &radius, VALIDATE_NUMBER_SILENT, 0, 0) &&
                             radius >= 0 && radius <= DENSITY_MAX_RADIUS;
    // Taken from the block, not the edit. OnDotValueChange can store a count above
    // DENSITY_MAX_DOTS there, and then OK stays disabled.
    const int maxDots = B()->maxDots;
    GetDlgItem(IDOK)->EnableWindow(radiusValid && maxDots > 0 && maxDots <= DENSITY_MAX_DOTS && StatisticsUsable());
}

void CDensityMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_DENSITY_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    zvc::DDX_Spin(pDX, IDC_DENSITY_MAX_DOTS_SPIN, m_maxDotsSpin, 5, DENSITY_MAX_DOTS, 5, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_DENSITY_RADIUS_SPIN, m_radiusSpin, 0.0, 1.0, 0.001, 3, zvc::WRAP_STOP);
    // On the way in only the controls are attached; OnInitDialog fills the number edits itself.
    if (!pDX->m_bSaveAndValidate)
        return;
    DensityBlock* b = B();
    int maxDots;
    // Called before each read so that Fail, which leaves by an exception, returns the focus to the
    // field in question.
    pDX->PrepareEditCtrl(IDC_DENSITY_MAX_DOTS);
    if (!GetDlgItemInteger(m_hWnd, IDC_DENSITY_MAX_DOTS, &maxDots, VALIDATE_RANGE, 1, DENSITY_MAX_DOTS))
        pDX->Fail();
    b->maxDots = maxDots;
    // With global data the range comes from every numeric cell, so a usable range doesn't show
    // that an area is linked to the column. Without it the range already comes from linked areas.
    if ((b->h.flags & DENSF_GLOBAL_DATA) &&
        !HasLinkedThemeObjects(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, b->h.column, IsAreaObject)) {
        ReportThemeColumn(5098, b->h.column);
        pDX->Fail();
    }
    if (!StatisticsUsable()) {
        ReportUnusable();
        pDX->Fail();
    }
    int radius;
    pDX->PrepareEditCtrl(IDC_DENSITY_RADIUS);
    if (!GetDlgItemPageLength(m_hWnd, IDC_DENSITY_RADIUS, &radius, VALIDATE_RANGE, 0, DENSITY_MAX_RADIUS))
        pDX->Fail();
    b->dotRadius = radius;
    double dotValue;
    pDX->PrepareEditCtrl(IDC_DENSITY_DOT_VALUE);
    if (!GetDlgItemNumber(m_hWnd, IDC_DENSITY_DOT_VALUE, &dotValue, VALIDATE_ABOVE_MIN, 0, 0))
        pDX->Fail();
    b->dotValue = dotValue;
    // The spare dot leaves room for the rounding in OnDotValueChange. With a maximum of 1000, a
    // dot value of 4.99 gives 200.4 and a maxDots of 200, which passes; 4.9 against the same 200
    // would give 204.1 and be refused.
    if (b->maxDots + 1 < m_dMaximum / b->dotValue) {
        REPORT_ERROR(5133);
        pDX->Fail();
    }
}

BOOL CDensityMapDlg::ApplyToLayer()
{
    CWaitCursor wait;
    const DensityBlock* b = B();
    // The column and the dot value aren't kept as defaults, since they depend on the data; a new
    // map gets them from NewThemeColumn and ComputeStatistics.
    SetIntSetting(DS_denFlags, b->h.flags);
    SetIntSetting(DS_denDotRad, b->dotRadius);
    SetIntSetting(DS_denMaxDots, b->maxDots);
    SetFillSetting(DS_denFill, &b->fill);
    SetLineSetting(DS_denLine, &b->line);
    const WORD column = (WORD)b->h.column;
    return ApplyThemeTail(*this, MAP_DENSITY, m_block, 1, &column);
}

void CDensityMapDlg::OnVariableChange()
{
    const int column = (int)SendDlgItemMessage(IDC_DENSITY_VARIABLE, CB_GETCURSEL);
    // CB_GETCURSEL gives -1 when nothing is selected; any other index is used directly as the
    // column.
    if (column < 0)
        return;
    B()->h.column = column;
    ComputeStatistics();
}

void CDensityMapDlg::OnPidChange()
{
    if (TakePidColumn(*this, IDC_DENSITY_PID))
        ComputeStatistics();
}

void CDensityMapDlg::OnSourceOpen()
{
    if (!OpenThemeDataSource(*this, m_sourceEdit, &B()->h.column))
        return;
    // The call above was given the block's column to change, so the combos are refilled from it
    // before the statistics read it.
    FillColumnCombos();
    ComputeStatistics();
}

void CDensityMapDlg::OnGlobal()
{
    // The flag must be in the block before the statistics run, because ComputeLinkedStatistics
    // picks its source of values from it.
    SetThemeFlag(B()->h, DENSF_GLOBAL_DATA, IsDlgButtonChecked(IDC_DENSITY_GLOBAL) == BST_CHECKED);
    ComputeStatistics();
}

void CDensityMapDlg::OnIgnoreNegative()
{
    B()->h.flags &= ~DENSF_ABSOLUTE;
    ComputeStatistics();
}

void CDensityMapDlg::OnAbsolute()
{
    B()->h.flags |= DENSF_ABSOLUTE;
    ComputeStatistics();
}

void CDensityMapDlg::OnLineFill()
{
    WORD lineMask = 0, fillMask = 0;
    // Line and fill have no part in the statistics, so repainting the sample is enough.
    if (RunLineFillDialog(&B()->line, &lineMask, &B()->fill, &fillMask))
        GetDlgItem(IDC_DENSITY_LINE_FILL)->Invalidate();
}

void CDensityMapDlg::OnMaxDotsChange()
{
    if (m_bUpdating)
        return;
    // Guards against ShowDotValue, whose EN_CHANGE would otherwise let OnDotValueChange rewrite
    // the number being typed.
    m_bUpdating = TRUE;
    int maxDots;
    if (GetDlgItemInteger(m_hWnd, IDC_DENSITY_MAX_DOTS, &maxDots, VALIDATE_RANGE, 1, DENSITY_MAX_DOTS)) {
        B()->maxDots = maxDots;
        B()->dotValue = m_dMaximum / maxDots;
        ShowDotValue();
        UpdateOkState();
    } else {
        // The block still holds the last valid count, so UpdateOkState could enable OK; it is
        // disabled directly instead.
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    }
    m_bUpdating = FALSE;
}

void CDensityMapDlg::OnDotValueChange()
{
    if (m_bUpdating)
        return;
    m_bUpdating = TRUE;
    double value;
    int maxDots = kDefaultMaxDots;
    if (GetDlgItemNumber(m_hWnd, IDC_DENSITY_DOT_VALUE, &value, VALIDATE_NUMBER_SILENT, 0, 0) && value > 0) {
        const double q = m_dMaximum / value;
        if (q <= kMostProposedDots) {
            // With a maximum of 1000, a dot value of 30 gives 33.3 and 33 dots, and 5000 gives
            // 0.2, which rounds to 0 and is raised to 1.
            maxDots = (int)floor(q + 0.5);
            if (maxDots < 1)
                maxDots = 1;
        }
    }
    // Only the count is stored; the typed dot value stays in its edit until DoDataExchange reads
    // it.
    B()->maxDots = maxDots;
    SetDlgItemSigned(m_hWnd, IDC_DENSITY_MAX_DOTS, maxDots);
    UpdateOkState();
    m_bUpdating = FALSE;
}

void CDensityMapDlg::OnRadiusChange()
{
    if (m_bUpdating)
        return;
    int radius;
    if (GetDlgItemPageLength(m_hWnd, IDC_DENSITY_RADIUS, &radius, VALIDATE_RANGE, 0, DENSITY_MAX_RADIUS))
        B()->dotRadius = radius;
    UpdateOkState();
}

LRESULT CDensityMapDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    // Other owner-drawn controls go on to the default handling.
    if (id != IDC_DENSITY_LINE_FILL)
        return Default();
    DrawFillSample((DRAWITEMSTRUCT*)item, &B()->line, m_pLineTable, &B()->fill, m_pFillTable);
    return TRUE;
}

BOOL CreateDensityMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    // The silent way builds no dialog. Otherwise the layer's document lends its pattern and line
    // tables; without a document they are NULL, and OnInitDialog reports 5000 and cancels.
    if (silent)
        return SilentThemeCreate(layer, MAP_DENSITY, mapFolder, TRUE);
    CPlotDoc* doc = layer->GetDocument();
    CDensityMapDlg dialog(layer);
    dialog.m_pFillTable = doc ? &doc->m_fillPatternTable : NULL;
    dialog.m_pLineTable = doc ? &doc->m_lineStyleTable : NULL;
    return RunThemeCreate(layer, dialog);
}
