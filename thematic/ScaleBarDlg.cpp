// The Scale Bar dialog.
#include "ScaleBarDlg.h"
#include "document/CurrentDoc.h"
#include "document/PlotDoc.h"
#include "document/ScaleBarMeasure.h"
#include "document/UNITS.h"
#include "ui/LabelFormatDlg.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/TextProperties.h"
#include <cmath>

// Lets the user edit a copy of a scale bar's settings, which returns to the caller only on OK.
// RunScaleBarDialog loads the settings into members, DoDataExchange moves those members to and
// from the controls, and Store packs them back. The line, font, format and unit handlers change
// members at once, while the other fields are read from their controls when the data is saved.
// Choosing another unit also recomputes the scale, the cycle spacing and the description.
BEGIN_MESSAGE_MAP(CScaleBarDlg, CDialog)
    ON_BN_CLICKED(IDC_SCALE_LINE, OnLine)
    ON_BN_CLICKED(IDC_SCALE_FONT, OnFont)
    ON_BN_CLICKED(IDC_SCALE_FORMAT, OnFormat)
    ON_BN_CLICKED(IDC_SCALE_SHOW_PARALLEL, OnShowParallel)
    ON_BN_CLICKED(IDC_SCALE_SUBDIVIDED, OnSubdivision)
    ON_CBN_SELCHANGE(IDC_SCALE_UNIT, OnUnitTypeChange)
END_MESSAGE_MAP()

CScaleBarDlg::CScaleBarDlg(CWnd* parent)
    : CDialog(IDD_SCALE_BAR, parent), m_bShowParallel(0), m_bParallelAbove(0), m_bLabelsAbove(0), m_bUnitAbove(0),
      m_bDescriptionAbove(0), m_bSubdivided(0), m_nCycles(4), m_nSubdivisions(5), m_nLabelAngle(0),
      m_line{0, 0, 0, 0}, m_font{0, 0, 12.0, 0, 0, 0xFFFFFF}, m_dCycleSpacing(1), m_dScale(1),
      m_dTrueScaleLatitude(0), m_bDefaultSize(FALSE), m_nUnit(-1)
{
}

// Must run before DoModal, since the first data exchange fills the controls from these members.
// The flag word is split into one member per check box because DDX_CheckByte binds each box to its
// own variable.
void CScaleBarDlg::Load(const ScaleBarSettings& s)
{
    m_bShowParallel = (s.flags & SBF_NOTE) != 0;
    m_bParallelAbove = (s.flags & SBF_NOTE_ABOVE) != 0;
    m_bLabelsAbove = (s.flags & SBF_LABELS_ABOVE) != 0;
    m_bUnitAbove = (s.flags & SBF_UNIT_ABOVE) != 0;
    m_bDescriptionAbove = (s.flags & SBF_DESCRIPTION_ABOVE) != 0;
    m_bSubdivided = (s.flags & SBF_SUBDIVIDED) != 0;
    m_dCycleSpacing = s.cycleSpacing;
    m_nCycles = s.cycles;
    m_nSubdivisions = s.subdivisions;
    m_nLabelAngle = s.labelAngle;
    m_line = s.line;
    m_font = s.font;
    m_labelFormat = s.labelFormat;
    m_nUnit = s.unit;
    m_strDescription = s.description;
    m_strUnitName = s.unitName;
    m_dScale = s.scale;
    m_dTrueScaleLatitude = s.trueScaleLatitude;
}

// Rebuilds the flag word from the six check box members, so a bit outside those six does not
// survive a pass through the dialog.
void CScaleBarDlg::Store(ScaleBarSettings* out) const
{
    out->flags = (WORD)((m_bShowParallel ? SBF_NOTE : 0) | (m_bParallelAbove ? SBF_NOTE_ABOVE : 0) |
                        (m_bLabelsAbove ? SBF_LABELS_ABOVE : 0) | (m_bUnitAbove ? SBF_UNIT_ABOVE : 0) |
                        (m_bDescriptionAbove ? SBF_DESCRIPTION_ABOVE : 0) | (m_bSubdivided ? SBF_SUBDIVIDED : 0));
    out->cycleSpacing = m_dCycleSpacing;
    out->cycles = m_nCycles;
    out->subdivisions = m_nSubdivisions;
    out->labelAngle = m_nLabelAngle;
    out->line = m_line;
    out->font = m_font;
    out->labelFormat = m_labelFormat;
    out->unit = m_nUnit;
    out->description = m_strDescription;
    out->unitName = m_strUnitName;
    out->scale = m_dScale;
    // Goes outwards only: Load does not read it and OnInitDialog clears the box, so the user has
    // to tick it each time the dialog is opened.
    out->defaultSize = m_bDefaultSize;
}

BOOL CScaleBarDlg::OnInitDialog()
{
    // Has to come first: the base class runs DoDataExchange, which attaches the line button and
    // sets the check boxes that SetLine and UpdateEnabling work on below.
    CDialog::OnInitDialog();
    CheckDlgButton(IDC_SCALE_DEFAULT_SIZE, BST_UNCHECKED);
    CPlotDoc* doc = GetCurrentPlotDoc();
    m_lineButton.SetLine(m_line, &doc->m_lineStyleTable);
    const BOOL projected = IsProjectionDefined(&doc->m_mapSettings.projection.m_params);
    // Without a projection, map units are the only choice. With one, map units give way to the
    // document's distance unit, or to miles if that is map units too.
    if (!projected) {
        m_nUnit = DIST_MAP_UNITS;
    } else if (m_nUnit == DIST_MAP_UNITS) {
        m_nUnit = doc->GetDistUnits();
        if (m_nUnit == DIST_MAP_UNITS)
            m_nUnit = DIST_MILES;
    }
    HWND combo = ::GetDlgItem(m_hWnd, IDC_SCALE_UNIT);
    FillDistanceUnitCombo(combo, m_nUnit, TRUE, projected);
    // If the unit is not in the list, the first entry is shown. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so OnUnitTypeChange does not run here.
    if (::SendMessageA(combo, CB_GETCURSEL, 0, 0) == CB_ERR)
        ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    UpdateEnabling();
    return TRUE;
}

// Runs when the dialog opens and again when the data is saved. A value that fails a range check
// throws out of this method, so the statements after it are not reached and the dialog stays open.
void CScaleBarDlg::DoDataExchange(CDataExchange* pDX)
{
    // The exchange runs more than once, but a control may be subclassed only once.
    if (!m_lineButton.m_hWnd)
        m_lineButton.SubclassDlgItem(IDC_SCALE_LINE, this);
    zvc::DDX_Spin(pDX, IDC_SCALE_CYCLES_SPIN, m_cyclesSpin, 1, 10, 1, zvc::WRAP_STOP);
    zvc::DDX_Spin(pDX, IDC_SCALE_SUBDIVISIONS_SPIN, m_subdivisionsSpin, 1, 10, 1, zvc::WRAP_STOP);
    zvc::DDX_Spin(pDX, IDC_SCALE_ANGLE_SPIN, m_angleSpin, -360, 360, 5, zvc::WRAP_AROUND);
    DDX_Double(pDX, IDC_SCALE_SPACING, m_dCycleSpacing);
    // The spacing must be greater than 0; zero itself is refused.
    DDV_DoubleRange(pDX, m_dCycleSpacing, VALIDATE_ABOVE_MIN, 0, 0);
    DDX_Integer(pDX, IDC_SCALE_CYCLES, m_nCycles);
    DDV_IntegerRange(pDX, m_nCycles, VALIDATE_RANGE, 1, 10);
    DDX_Integer(pDX, IDC_SCALE_SUBDIVISIONS, m_nSubdivisions);
    DDV_IntegerRange(pDX, m_nSubdivisions, VALIDATE_RANGE, 1, 10);
    DDX_Integer(pDX, IDC_SCALE_ANGLE, m_nLabelAngle);
    // Accepts any whole number, even beyond the spin button's range; the angle is brought into
    // 0..359 below.
    DDV_IntegerRange(pDX, m_nLabelAngle, VALIDATE_NUMBER, 0, 0);
    DDX_CheckByte(pDX, IDC_SCALE_SHOW_PARALLEL, m_bShowParallel);
    DDX_CheckByte(pDX, IDC_SCALE_SUBDIVIDED, m_bSubdivided);
    DDX_CheckByte(pDX, IDC_SCALE_PARALLEL_ABOVE, m_bParallelAbove);
    DDX_CheckByte(pDX, IDC_SCALE_LABELS_ABOVE, m_bLabelsAbove);
    DDX_CheckByte(pDX, IDC_SCALE_UNIT_ABOVE, m_bUnitAbove);
    DDX_CheckByte(pDX, IDC_SCALE_DESCRIPTION_ABOVE, m_bDescriptionAbove);
    DDX_Text(pDX, IDC_SCALE_DESCRIPTION, m_strDescription);
    if (pDX->m_bSaveAndValidate) {
        // The remainder keeps the sign of the angle, so negative results need a further turn: -90
        // becomes 270, 725 becomes 5 and -360 becomes 0.
        m_nLabelAngle %= 360;
        if (m_nLabelAngle < 0)
            m_nLabelAngle += 360;
        // This box is not bound by a DDX call, so its state is fetched here while the window still
        // exists.
        m_bDefaultSize = IsDlgButtonChecked(IDC_SCALE_DEFAULT_SIZE) == BST_CHECKED;
    }
}

// Reads the check boxes themselves, not the members, which keep their old values until the data is
// saved.
void CScaleBarDlg::UpdateEnabling()
{
    const BOOL note = IsDlgButtonChecked(IDC_SCALE_SHOW_PARALLEL) == BST_CHECKED;
    const BOOL subdivided = IsDlgButtonChecked(IDC_SCALE_SUBDIVIDED) == BST_CHECKED;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SCALE_PARALLEL_ABOVE), note);
    // The caption, edit field and spin button of the subdivisions are switched together.
    for (int id : {IDC_SCALE_SUBDIVISIONS_LABEL, IDC_SCALE_SUBDIVISIONS, IDC_SCALE_SUBDIVISIONS_SPIN})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), subdivided);
}

void CScaleBarDlg::OnShowParallel()
{
    UpdateEnabling();
}

void CScaleBarDlg::OnSubdivision()
{
    UpdateEnabling();
}

// The change goes into the member straight away and the button is redrawn to show it; cancelling
// the dialog still discards it, because Store is then not called.
void CScaleBarDlg::OnLine()
{
    if (EditLineBundle(&m_line, NULL))
        m_lineButton.SetLine(m_line, &GetCurrentPlotDoc()->m_lineStyleTable);
}

void CScaleBarDlg::OnFont()
{
    EditFontBundle(&m_font, &GetCurrentPlotDoc()->m_fontTable, NULL);
}

void CScaleBarDlg::OnFormat()
{
    EditLabelFormat(&m_labelFormat, FALSE);
}

// Replaces the spacing and description shown in the dialog, including text the user typed, with
// values suited to the new unit.
void CScaleBarDlg::OnUnitTypeChange()
{
    HWND combo = ::GetDlgItem(m_hWnd, IDC_SCALE_UNIT);
    const LRESULT selection = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (selection == CB_ERR)
        return;
    // The unit is taken from the entry's item data, not from its position, so the order of the
    // list does not matter.
    const int unit = (int)::SendMessageA(combo, CB_GETITEMDATA, selection, 0);
    // Picking the same unit again leaves a typed spacing and description alone.
    if (unit == m_nUnit)
        return;
    m_nUnit = unit;
    // The order matters from here on: the name goes into the description, and the scale computed
    // next is needed for both the spacing and the description.
    GetDistanceUnitName(&m_strUnitName, m_nUnit);
    double total = 0;
    ComputeScaleBarScale(&m_nUnit, &m_dTrueScaleLatitude, &m_dScale, &total);
    m_dCycleSpacing = ChooseCycleSpacing(std::fabs(total), 2 * m_nCycles, m_dScale);
    // The new value must also reach the edit field, because saving reads the spacing back from
    // there and would otherwise restore the old one.
    SetDlgItemDouble(m_hWnd, IDC_SCALE_SPACING, "%.14lG", m_dCycleSpacing);
    m_strDescription = ScaleBarWholeDescription(GetCurrentPlotDoc()->GetPageUnits(), m_dScale, m_strUnitName);
    ::SetDlgItemTextA(m_hWnd, IDC_SCALE_DESCRIPTION, m_strDescription);
}

// On anything but OK the caller's settings stay exactly as they were.
BOOL RunScaleBarDialog(ScaleBarSettings* settings)
{
    CScaleBarDlg dialog;
    dialog.Load(*settings);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    dialog.Store(settings);
    return TRUE;
}
