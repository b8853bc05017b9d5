// The Pie Map dialog: the working pie block built from the layer or the defaults, kept in step
// with the variable list, its ranges recomputed on every change that affects them, the checks of
// OK and the store into the layer; the map type's create, silent or through the dialog.
#include "PieMapDlg.h"
#include "ThemeDlgCommon.h"
#include "PieChartData.h"
#include "PieMap.h"

#include <afxdlgdata.h>
#include <cfloat>
#include <climits>

#include "core/services/error.h"
#include "data/QNWksDoc.h"
#include "core/settings/AttribDocument.h"
#include "core/settings/defset.h"
#include "core/settings/regsettings.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "ui/dlgutil.h"
#include "view/TextProperties.h"

namespace {

const ChartDialogIds kPieIds = {IDC_PIE_ADD, IDC_PIE_REMOVE, IDC_PIE_OFFSET_X_SPIN, IDC_PIE_OFFSET_Y_SPIN};

} // namespace

BEGIN_MESSAGE_MAP(CPieMapDlg, CChartMapDlg)
    ON_BN_CLICKED(IDC_PIE_ADD, OnAdd)
    ON_BN_CLICKED(IDC_PIE_REMOVE, OnRemove)
    ON_LBN_SELCHANGE(IDC_CHART_VARIABLES, OnVariableSelect)
    ON_CBN_SELCHANGE(IDC_CHART_PID, OnPidChange)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_CHART_SOURCE, OnSourceOpen)
    ON_BN_CLICKED(IDC_PIE_FONT, OnFont)
    ON_BN_CLICKED(IDC_PIE_PERCENTAGE, OnPercentage)
    ON_BN_CLICKED(IDC_PIE_IGNORE_NEGATIVE, OnIgnoreNegative)
    ON_BN_CLICKED(IDC_PIE_ABSOLUTE, OnAbsolute)
    ON_BN_CLICKED(IDC_PIE_GLOBAL, OnGlobal)
END_MESSAGE_MAP()

CPieMapDlg::CPieMapDlg(PlotLayer* layer) : CChartMapDlg(IDD_PIE_MAP, layer, kPieIds) {}

// Looked up anew on each call, because BuildPieBlock replaces m_pBlock: a pointer from here must
// not be kept across a rebuild. NULL when the block holds no valid pie record.
PieBlock* CPieMapDlg::B() const
{
    return GetPieRecord(m_pBlock);
}

FILLBUNDLE* CPieMapDlg::CurrentFill()
{
    PieBlock* b = B();
    return b && m_nCurrent < b->h.column ? &b->Variables()[m_nCurrent].fill : NULL;
}

LINEBUNDLE* CPieMapDlg::Outline()
{
    return B() ? &B()->line : NULL;
}

uint16_t* CPieMapDlg::OffsetType()
{
    return &B()->offsetType;
}

BOOL CPieMapDlg::OnInitDialog()
{
    // Without a variable no block is built; the dialog stays open with OK disabled until OnAdd
    // supplies one.
    if (!InitChart())
        return TRUE;
    if (!BuildPieBlock(FALSE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    PieBlock* b = B();
    CheckRadioButton(IDC_PIE_IGNORE_NEGATIVE, IDC_PIE_ABSOLUTE,
                     (b->h.flags & PIEF_ABSOLUTE) ? IDC_PIE_ABSOLUTE : IDC_PIE_IGNORE_NEGATIVE);
    m_variableList.SetCurSel(0);
    SetDlgItemPageLength(m_hWnd, IDC_CHART_OFFSET_X, b->offsetX, 2);
    SetDlgItemPageLength(m_hWnd, IDC_CHART_OFFSET_Y, b->offsetY, 2);
    SetDlgItemPageLength(m_hWnd, IDC_PIE_MIN_DIAMETER, b->minDiameter, 2);
    SetDlgItemPageLength(m_hWnd, IDC_PIE_MAX_DIAMETER, b->maxDiameter, 2);
    FillOffsetCombo(b->offsetType);
    CheckDlgButton(IDC_PIE_GLOBAL, (b->h.flags & PIEF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PIE_PERCENTAGE, (b->h.flags & PIEF_PERCENTAGE) ? BST_CHECKED : BST_UNCHECKED);
    // UpdateButtons reads the percentage box, so it has to follow the line that sets it; Recompute
    // then fills in the range texts.
    UpdateButtons();
    Recompute();
    return TRUE;
}

// On OK the controls are checked in turn and moved into the working block. Fail throws, so the
// first bad entry ends the exchange and keeps the dialog open. When loading, or while there is no
// block, only the three exchanges at the top run.
void CPieMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DoChartExchange(pDX);
    zvc::DDX_SpinPageUnits(pDX, IDC_PIE_MIN_SPIN, m_minSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_AROUND);
    zvc::DDX_SpinPageUnits(pDX, IDC_PIE_MAX_SPIN, m_maxSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_AROUND);
    PieBlock* b = B();
    if (!pDX->m_bSaveAndValidate || !b)
        return;
    CWaitCursor wait;
    // The percentage flag is taken up only here, since OnPercentage just enables the font button;
    // the negative and global flags are already set by their own handlers.
    if (IsDlgButtonChecked(IDC_PIE_PERCENTAGE) == BST_CHECKED)
        b->h.flags |= PIEF_PERCENTAGE;
    else
        b->h.flags &= ~PIEF_PERCENTAGE;
    if ((b->h.flags & PIEF_GLOBAL_DATA) && !CheckLinkedObjects())
        pDX->Fail();
    int minimum, maximum;
    pDX->PrepareEditCtrl(IDC_PIE_MIN_DIAMETER);
    if (!GetDlgItemPageLength(m_hWnd, IDC_PIE_MIN_DIAMETER, &minimum, VALIDATE_NUMBER, 0, 0))
        pDX->Fail();
    pDX->PrepareEditCtrl(IDC_PIE_MAX_DIAMETER);
    if (!GetDlgItemPageLength(m_hWnd, IDC_PIE_MAX_DIAMETER, &maximum, VALIDATE_NUMBER, 0, 0))
        pDX->Fail();
    // Thousandths of an inch, with the same limit of four inches as the spin buttons. Equal
    // diameters are allowed. Neither value is stored until both have passed.
    if (minimum < 0 || minimum > maximum || maximum > 4000) {
        REPORT_ERROR(5102);
        pDX->Fail();
    }
    b->minDiameter = minimum;
    b->maxDiameter = maximum;
    if (!ReadOffsets(&b->offsetX, &b->offsetY))
        pDX->Fail();
    // The ranges are worked out once more for the block about to be stored; a count of zero keeps
    // the dialog open, ComputePieRange having reported the reason.
    if (!ComputePieRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, m_pBlock, &b->dataMin, &b->dataMax))
        pDX->Fail();
}

// Swaps in a new working block only once it is complete, so a failure leaves the old one in use.
// With keep FALSE it starts from a copy of the layer's pie map or, if there is none, from the
// stored settings; with keep TRUE the common fields and the leading variables come from the
// present block. m_nCurrent returns to 0, so callers read the list's selection again.
BOOL CPieMapDlg::BuildPieBlock(BOOL keep)
{
    if (!keep && m_pLayer->m_wMapType == MAP_PIE && GetPieRecord(m_pLayer->m_pThematic)) {
        // The dialog works on a copy, so that edits do not reach the layer's own block before OK.
        ThematicBlock* copy = CopyThemeBlock(m_pLayer->m_pThematic);
        if (!copy)
            return FALSE;
        delete m_pBlock;
        m_pBlock = copy;
        m_nCurrent = 0;
        RepaintSample();
        return TRUE;
    }
    const int n = m_nVariables;
    if (n < 1 || n > CHART_MAX_VARIABLES)
        return FALSE;
    ThematicBlock* block = NewThemeBlock(MAP_PIE, PieBlockSize(n));
    if (!block)
        return FALSE;
    PieBlock* b = block->Pie();
    b->h.tag = ThematicTag(MAP_PIE);
    b->h.column = n;
    PieBlock* old = keep ? B() : NULL;
    const int oldCount = old ? old->h.column : 0;
    if (old) {
        b->h.flags = old->h.flags;
        b->line = old->line;
        b->font = old->font;
        b->offsetType = old->offsetType;
        b->offsetX = old->offsetX;
        b->offsetY = old->offsetY;
        b->minDiameter = old->minDiameter;
        b->maxDiameter = old->maxDiameter;
        b->dataMin = old->dataMin;
        b->dataMax = old->dataMax;
    } else {
        // The range 0 to 7 takes in the three flag bits 1, 2 and 4; 0 to 5 runs from OFFSET_CENTER
        // to OFFSET_USER.
        int flags, type;
        GetIntSetting(DS_pieFlags, 0, &flags, RANGE_GE_LE, 0, 7);
        GetIntSetting(DS_pieOffsetType, 0, &type, RANGE_GE_LE, 0, 5);
        b->h.flags = (uint8_t)flags;
        b->offsetType = (uint16_t)type;
        GetIntSetting(DS_pieOffsetX, 0, &b->offsetX, RANGE_ANY, INT_MIN, INT_MAX);
        GetIntSetting(DS_pieOffsetY, 0, &b->offsetY, RANGE_ANY, INT_MIN, INT_MAX);
        GetIntSetting(DS_pieMinDiam, 250, &b->minDiameter, RANGE_GE_LE, 0, 4000);
        GetIntSetting(DS_pieMaxDiam, 500, &b->maxDiameter, RANGE_GE_LE, 0, 4000);
        CPlotDoc* doc = m_pLayer->GetDocument();
        LINEBUNDLE line = {};
        if (doc)
            line = doc->m_defLine;
        GetLineSetting(DS_pieLine, &line, &b->line);
        FONTBUNDLE font = {0, 0, 3.0, 0x000000, 0, 0xFFFFFF};
        GetFontSetting(DS_pieFont, &font, &b->font);
        // An empty range, minimum above maximum, until ComputePieRange fills it in.
        b->dataMin = DBL_MAX;
        b->dataMax = -DBL_MAX;
    }
    PieVariable* vars = b->Variables();
    for (int i = 0; i < n; ++i) {
        if (i < oldCount) {
            // Carried over by position, not by column: after the first of three variables is
            // removed, the one that moves up takes the first fill. The copied minimum and maximum
            // may belong to another column, so callers run Recompute next.
            vars[i] = old->Variables()[i];
        } else {
            const FILLBUNDLE fallback = DefaultVariableFill(i);
            GetProfileFill(kPieVarsSection, i, &fallback, &vars[i].fill);
            vars[i].minimum = vars[i].maximum = 0.0;
        }
        vars[i].column = m_variables[i];
    }
    // The old block can go only now, because old points into it and is read up to the end of the
    // loop.
    delete m_pBlock;
    m_pBlock = block;
    m_nCurrent = 0;
    RepaintSample();
    return TRUE;
}

void CPieMapDlg::UpdateRangeTexts()
{
    PieBlock* b = B();
    if (!b)
        return;
    const PieVariable* v = m_nCurrent < b->h.column ? &b->Variables()[m_nCurrent] : NULL;
    ShowThemeRangeValue(m_hWnd, IDC_PIE_VARIABLE_MIN, v ? v->minimum : DBL_MAX);
    ShowThemeRangeValue(m_hWnd, IDC_PIE_VARIABLE_MAX, v ? v->maximum : DBL_MAX);
    ShowThemeRangeValue(m_hWnd, IDC_PIE_SUM_MIN, b->dataMin);
    ShowThemeRangeValue(m_hWnd, IDC_PIE_SUM_MAX, b->dataMax);
}

BOOL CPieMapDlg::StorePieMap()
{
    PieBlock* b = B();
    if (!b)
        return FALSE;
    CWaitCursor wait;
    // BuildPieBlock starts from these settings, so the next new pie map opens with this one's
    // look. They are written before the layer is changed and stay even if ApplyThemeTail fails.
    SetLineSetting(DS_pieLine, &b->line);
    SetFontSetting(DS_pieFont, &b->font);
    SetIntSetting(DS_pieFlags, b->h.flags);
    SetIntSetting(DS_pieOffsetType, b->offsetType);
    SetIntSetting(DS_pieOffsetX, b->offsetX);
    SetIntSetting(DS_pieOffsetY, b->offsetY);
    SetIntSetting(DS_pieMinDiam, b->minDiameter);
    SetIntSetting(DS_pieMaxDiam, b->maxDiameter);
    for (int i = 0; i < b->h.column; ++i)
        WriteProfileFill(kPieVarsSection, i, &b->Variables()[i].fill);
    return ApplyThemeTail(*this, MAP_PIE, *m_pBlock, m_nVariables, m_variables);
}

void CPieMapDlg::Recompute()
{
    if (PieBlock* b = B())
        ComputePieRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, m_pBlock, &b->dataMin, &b->dataMax);
    UpdateRangeTexts();
}

void CPieMapDlg::UpdateButtons()
{
    UpdateListButtons();
    // A pie of one variable is drawn as a plain circle without labels, so percentages need two.
    // Unchecking the box also makes DoDataExchange clear PIEF_PERCENTAGE on OK.
    const BOOL several = m_nVariables >= 2;
    GetDlgItem(IDC_PIE_PERCENTAGE_GROUP)->EnableWindow(several);
    GetDlgItem(IDC_PIE_PERCENTAGE)->EnableWindow(several);
    if (!several)
        CheckDlgButton(IDC_PIE_PERCENTAGE, BST_UNCHECKED);
    GetDlgItem(IDC_PIE_FONT)->EnableWindow(several && IsDlgButtonChecked(IDC_PIE_PERCENTAGE) == BST_CHECKED);
}

void CPieMapDlg::OnAdd()
{
    if (AddSelectedColumns()) {
        // The order matters: the rebuild resets m_nCurrent, ReadCurrentVariable then takes it from
        // the list, and Recompute comes last to fill the ranges of the new columns.
        BuildPieBlock(TRUE);
        ReadCurrentVariable();
        Recompute();
    }
    UpdateButtons();
}

void CPieMapDlg::OnRemove()
{
    if (RemoveSelectedVariable() < 0)
        return;
    // When the last variable has gone, BuildPieBlock returns FALSE and the previous block stays in
    // place, so the calls below still find a record.
    BuildPieBlock(TRUE);
    ReadCurrentVariable();
    Recompute();
    UpdateButtons();
}

void CPieMapDlg::OnVariableSelect()
{
    ReadCurrentVariable();
    RepaintSample();
    UpdateRangeTexts();
}

void CPieMapDlg::OnPidChange()
{
    if (ReadPidColumn())
        Recompute();
}

void CPieMapDlg::OnSourceOpen()
{
    // ReopenDataFile leaves the variables still present selected, so OnAdd can take them up and
    // rebuild the block for the new sheet.
    if (ReopenDataFile())
        OnAdd();
}

void CPieMapDlg::OnFont()
{
    if (PieBlock* b = B())
        EditFontBundle(&b->font, &GetCurrentAttribDocument().GetFontTable(), NULL);
}

void CPieMapDlg::OnPercentage()
{
    GetDlgItem(IDC_PIE_FONT)->EnableWindow(IsDlgButtonChecked(IDC_PIE_PERCENTAGE) == BST_CHECKED);
}

void CPieMapDlg::OnIgnoreNegative()
{
    // The flag goes into the block before Recompute, which passes that block to the data pass:
    // values 5 and -3 add up to 5 here and to 8 after OnAbsolute.
    B()->h.flags &= ~PIEF_ABSOLUTE;
    Recompute();
}

void CPieMapDlg::OnAbsolute()
{
    B()->h.flags |= PIEF_ABSOLUTE;
    Recompute();
}

void CPieMapDlg::OnGlobal()
{
    if (IsDlgButtonChecked(IDC_PIE_GLOBAL) == BST_CHECKED)
        B()->h.flags |= PIEF_GLOBAL_DATA;
    else
        B()->h.flags &= ~PIEF_GLOBAL_DATA;
    Recompute();
}

BOOL CreatePieMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (silent) {
        // The silent path makes no block of its own: the layer must already hold a valid pie
        // record, whose columns are then copied into the layer's variable list.
        PieBlock* b = GetPieRecord(layer->m_pThematic);
        if (!b || !SilentThemeCreate(layer, MAP_PIE, mapFolder, FALSE))
            return FALSE;
        layer->m_nVariables = (WORD)b->h.column;
        for (int i = 0; i < b->h.column; ++i)
            layer->m_variableColumns[i] = (WORD)(b->Variables()[i].column & 0xFFFF);
        return TRUE;
    }
    CPieMapDlg dialog(layer);
    // The tables and columns must be in the dialog before it is shown, because InitChart checks
    // them at the start.
    SeedChartDialog(dialog, layer);
    return RunThemeCreate(layer, dialog, LayerHasBoundaryObjects);
}
