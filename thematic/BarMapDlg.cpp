// The Bar Map dialog: the working bar block built from the layer or the defaults, kept in step
// with the variable list, each variable's sizes edited in turn (or once for all on the shared
// scale), the shaded face offered only over solid fills, the checks of OK and the store; the map
// type's create, silent or through the dialog.
#include "BarMapDlg.h"
#include "ThemeDlgCommon.h"
#include "BarMap.h"
#include "PieChartData.h"
#include "PieMap.h"

#include <afxdlgdata.h>
#include <algorithm>
#include <cfloat>
#include <climits>

#include "core/services/error.h"
#include "core/settings/defset.h"
#include "core/settings/regsettings.h"
#include "data/ColumnLetters.h"
#include "data/PidLinking.h"
#include "data/QNWksDoc.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"

namespace {

const ChartDialogIds kBarIds = {IDC_BAR_ADD, IDC_BAR_REMOVE, IDC_BAR_OFFSET_X_SPIN, IDC_BAR_OFFSET_Y_SPIN};
// The fill pattern value that shading requires: ForceShadedFills writes it and
// UpdateShadedAvailability tests for it.
const int kSolid = -2;
// In thousandths of an inch, the same upper limit of 4.0 that the size spin buttons get in
// DoDataExchange.
const int kMaxLength = 4000;

// A size edit read silently: FALSE when it holds no length within 0..4 in.
BOOL ReadLengthSilently(HWND dialog, int id, int32_t* out)
{
    int v;
    // On failure out is left alone, so a half-typed edit keeps the size stored before.
    if (!GetDlgItemPageLength(dialog, id, &v, VALIDATE_NUMBER_SILENT, 0, 0) || v < 0 || v > kMaxLength)
        return FALSE;
    *out = v;
    return TRUE;
}

} // namespace

BEGIN_MESSAGE_MAP(CBarMapDlg, CChartMapDlg)
    ON_BN_CLICKED(IDC_BAR_ADD, OnAdd)
    ON_BN_CLICKED(IDC_BAR_REMOVE, OnRemove)
    ON_LBN_SELCHANGE(IDC_CHART_VARIABLES, OnVariableSelect)
    ON_CBN_SELCHANGE(IDC_CHART_PID, OnPidChange)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_CHART_SOURCE, OnSourceOpen)
    ON_BN_CLICKED(IDC_BAR_PROPORTIONAL, OnProportional)
    ON_BN_CLICKED(IDC_BAR_GLOBAL, OnGlobal)
    ON_BN_CLICKED(IDC_BAR_SHADED, OnShaded)
END_MESSAGE_MAP()

CBarMapDlg::CBarMapDlg(PlotLayer* layer) : CChartMapDlg(IDD_BAR_MAP, layer, kBarIds) {}

// Looks the record up anew on each call, because BuildBarBlock replaces m_pBlock. A pointer
// obtained here must not be kept across a rebuild.
BarBlock* CBarMapDlg::B() const
{
    return GetBarRecord(m_pBlock);
}

// The result points into the working block, so changes through it take effect directly and it is
// valid only until the next rebuild.
FILLBUNDLE* CBarMapDlg::CurrentFill()
{
    BarBlock* b = B();
    return b && m_nCurrent < b->h.column ? &b->Variables()[m_nCurrent].fill : NULL;
}

LINEBUNDLE* CBarMapDlg::Outline()
{
    return B() ? &B()->line : NULL;
}

// Needs a block in place; unlike CurrentFill and Outline it has no null result.
uint16_t* CBarMapDlg::OffsetType()
{
    return &B()->offsetType;
}

// A fill that stops being solid takes shading away, both the flag and the check box.
void CBarMapDlg::OnFillChanged()
{
    UpdateShadedAvailability();
}

BOOL CBarMapDlg::OnInitDialog()
{
    // The dialog still opens without a block, showing the stored default offset type; the first
    // successful OnAdd builds the block and then shows its choices.
    if (!InitChart()) {
        int type = 0;
        GetIntSetting(DS_barOffsetType, 0, &type, RANGE_GE_LE, 0, 5);
        FillOffsetCombo(type);
        UpdateListButtons();
        return TRUE;
    }
    if (!BuildBarBlock(FALSE)) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Setting the selection from code sends no LBN_SELCHANGE, so the handler is called directly.
    // It first reads the size edits back, which BuildBarBlock has already filled for variable 0.
    m_variableList.SetCurSel(0);
    OnVariableSelect();
    ShowBlockChoices();
    UpdateListButtons();
    return TRUE;
}

void CBarMapDlg::ShowBlockChoices()
{
    BarBlock* b = B();
    if (!b)
        return;
    FillOffsetCombo(b->offsetType);
    SetDlgItemPageLength(m_hWnd, IDC_CHART_OFFSET_X, b->offsetX, 2);
    SetDlgItemPageLength(m_hWnd, IDC_CHART_OFFSET_Y, b->offsetY, 2);
    CheckDlgButton(IDC_BAR_GLOBAL, (b->h.flags & BARF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BAR_SHADED, (b->h.flags & BARF_SHADED) ? BST_CHECKED : BST_UNCHECKED);
    // The fills are made solid before availability is tested. In the other order, a shaded block
    // with one patterned fill would lose its shaded flag.
    ForceShadedFills();
    UpdateShadedAvailability();
}

void CBarMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DoChartExchange(pDX);
    zvc::DDX_SpinPageUnits(pDX, IDC_BAR_MIN_SPIN, m_minSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_AROUND);
    zvc::DDX_SpinPageUnits(pDX, IDC_BAR_MAX_SPIN, m_maxSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_AROUND);
    zvc::DDX_SpinPageUnits(pDX, IDC_BAR_WIDTH_SPIN, m_widthSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_AROUND);
    BarBlock* b = B();
    if (!pDX->m_bSaveAndValidate || !b)
        return;
    CWaitCursor wait;
    if (IsDlgButtonChecked(IDC_BAR_SHADED) == BST_CHECKED)
        b->h.flags |= BARF_SHADED;
    else
        b->h.flags &= ~BARF_SHADED;
    // With the global flag the range pass covers all rows and not just those of linked objects, so
    // the links get a check of their own. Fail throws, so nothing after a failed check runs.
    if ((b->h.flags & BARF_GLOBAL_DATA) && !CheckLinkedObjects())
        pDX->Fail();
    if (!ReadVariableSizes(TRUE))
        pDX->Fail();
    if (!ReadOffsets(&b->offsetX, &b->offsetY))
        pDX->Fail();
    // While the dialog is open only the selected variable's range is kept up to date. The others
    // may still hold their start values or the range of an earlier PID column, so all of them are
    // computed here.
    if (!ComputeBarRanges(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, m_pBlock))
        pDX->Fail();
}

// With keep FALSE, a layer that already has a bar map supplies a copy of its block. Otherwise a
// block is made for the present variable list, taking over the old block's settings when keep is
// TRUE and the stored defaults when not. m_pBlock is replaced only once the new block is complete,
// so a failure leaves the old one in place.
BOOL CBarMapDlg::BuildBarBlock(BOOL keep)
{
    if (!keep && m_pLayer->m_wMapType == MAP_BAR && GetBarRecord(m_pLayer->m_pThematic)) {
        ThematicBlock* copy = CopyThemeBlock(m_pLayer->m_pThematic);
        if (!copy)
            return FALSE;
        delete m_pBlock;
        m_pBlock = copy;
    } else {
        const int n = m_nVariables;
        if (n < 1 || n > CHART_MAX_VARIABLES)
            return FALSE;
        ThematicBlock* block = NewThemeBlock(MAP_BAR, BarBlockSize(n));
        if (!block)
            return FALSE;
        BarBlock* b = block->Bar();
        b->h.tag = ThematicTag(MAP_BAR);
        b->h.column = n;
        // old points into m_pBlock, which therefore has to live until the variable records have
        // been copied.
        BarBlock* old = keep ? B() : NULL;
        const int oldCount = old ? old->h.column : 0;
        if (old) {
            b->h.flags = old->h.flags;
            b->line = old->line;
            b->offsetType = old->offsetType;
            b->offsetX = old->offsetX;
            b->offsetY = old->offsetY;
            b->value1 = old->value1;
            b->value2 = old->value2;
        } else {
            int flags, type;
            // 0 to 7 covers every combination of the three BARF flags.
            GetIntSetting(DS_barFlags, 0, &flags, RANGE_GE_LE, 0, 7);
            GetIntSetting(DS_barOffsetType, 0, &type, RANGE_GE_LE, 0, 5);
            b->h.flags = (uint8_t)flags;
            b->offsetType = (uint16_t)type;
            GetIntSetting(DS_barOffsetX, 0, &b->offsetX, RANGE_ANY, INT_MIN, INT_MAX);
            GetIntSetting(DS_barOffsetY, 0, &b->offsetY, RANGE_ANY, INT_MIN, INT_MAX);
            LINEBUNDLE line = {};
            if (CPlotDoc* doc = m_pLayer->GetDocument())
                line = doc->m_defLine;
            GetLineSetting(DS_barLine, &line, &b->line);
        }
        BarVariable* vars = b->Variables();
        for (int i = 0; i < n; ++i) {
            // Records are matched by position, not by column, which is why OnRemove closes the gap
            // before it calls here. Going from three variables to five, records 0 to 2 are copied
            // and 3 and 4 get the stored sizes and fills for their index.
            if (i < oldCount) {
                vars[i] = old->Variables()[i];
            } else {
                LONG low, high, width;
                GetProfileIndexedLong(kBarVarsSection, "MinHeight", i, 0, &low);
                GetProfileIndexedLong(kBarVarsSection, "MaxHeight", i, 750, &high);
                GetProfileIndexedLong(kBarVarsSection, "Width", i, 100, &width);
                vars[i].minHeight = (int32_t)low;
                vars[i].maxHeight = (int32_t)high;
                vars[i].barWidth = (int32_t)width;
                const FILLBUNDLE fallback = DefaultVariableFill(i);
                GetProfileFill(kBarVarsSection, i, &fallback, &vars[i].fill);
                // Minimum above maximum is an empty range; it stays until RecomputeCurrent or the
                // pass in DoDataExchange fills it.
                vars[i].dataMin = DBL_MAX;
                vars[i].dataMax = -DBL_MAX;
            }
            // Set for copied records as well, since the variable list decides which column each
            // position stands for.
            vars[i].column = m_variables[i];
        }
        delete m_pBlock;
        m_pBlock = block;
    }
    CheckDlgButton(IDC_BAR_PROPORTIONAL, (B()->h.flags & BARF_PROPORTIONAL) ? BST_CHECKED : BST_UNCHECKED);
    // The size edits are about to show variable 0. The index has to agree, or the next
    // ReadVariableSizes would store them in another variable's record.
    m_nCurrent = 0;
    RepaintSample();
    ShowVariableSizes(0);
    return TRUE;
}

// The two modes store differently. Silently, each valid edit is stored and an invalid one keeps
// its old size; with report, all three are stored or none, and the user is told what is wrong.
BOOL CBarMapDlg::ReadVariableSizes(BOOL report)
{
    BarBlock* b = B();
    if (!b || m_nCurrent >= b->h.column)
        return FALSE;
    BarVariable& v = b->Variables()[m_nCurrent];
    if (!report) {
        BOOL all = ReadLengthSilently(m_hWnd, IDC_BAR_MIN_HEIGHT, &v.minHeight);
        // The results are joined with &= and not &&, so the remaining edits are read even after
        // one has failed.
        all &= ReadLengthSilently(m_hWnd, IDC_BAR_MAX_HEIGHT, &v.maxHeight);
        all &= ReadLengthSilently(m_hWnd, IDC_BAR_WIDTH, &v.barWidth);
        return all;
    }
    int low, high, width;
    if (!GetDlgItemPageLength(m_hWnd, IDC_BAR_MIN_HEIGHT, &low, VALIDATE_RANGE, 0, kMaxLength) ||
        !GetDlgItemPageLength(m_hWnd, IDC_BAR_MAX_HEIGHT, &high, VALIDATE_RANGE, 0, kMaxLength) ||
        !GetDlgItemPageLength(m_hWnd, IDC_BAR_WIDTH, &width, VALIDATE_RANGE, 0, kMaxLength))
        return FALSE;
    v.minHeight = low;
    v.maxHeight = high;
    v.barWidth = width;
    return TRUE;
}

// On the shared scale the sizes of variable from are first copied to all variables, so one set of
// edits serves them all. An index out of range skips the copy, and the current variable's sizes
// are shown either way.
void CBarMapDlg::ShowVariableSizes(int from)
{
    BarBlock* b = B();
    if (!b)
        return;
    BarVariable* vars = b->Variables();
    if (BarsShareScale(b) && from >= 0 && from < b->h.column) {
        for (int i = 0; i < b->h.column; ++i) {
            vars[i].minHeight = vars[from].minHeight;
            vars[i].maxHeight = vars[from].maxHeight;
            vars[i].barWidth = vars[from].barWidth;
        }
    }
    if (m_nCurrent >= b->h.column)
        return;
    SetDlgItemPageLength(m_hWnd, IDC_BAR_MIN_HEIGHT, vars[m_nCurrent].minHeight, 2);
    SetDlgItemPageLength(m_hWnd, IDC_BAR_MAX_HEIGHT, vars[m_nCurrent].maxHeight, 2);
    SetDlgItemPageLength(m_hWnd, IDC_BAR_WIDTH, vars[m_nCurrent].barWidth, 2);
}

void CBarMapDlg::RecomputeCurrent()
{
    BarBlock* b = B();
    if (!b || m_nCurrent >= b->h.column)
        return;
    BarVariable& v = b->Variables()[m_nCurrent];
    // A result of 0 means the column gave no number for the range, and the user is told which
    // column by its letters. The range texts are refreshed in both cases.
    if (ComputeColumnRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, v.column, &v.dataMin, &v.dataMax,
                           (b->h.flags & BARF_GLOBAL_DATA) != 0, FALSE, 0, 0) == 0) {
        char letters[COLUMN_LETTERS_SIZE];
        ColumnIndexToLetters(v.column, letters);
        REPORT_ERROR(5098, letters);
    }
    UpdateRangeTexts();
}

void CBarMapDlg::UpdateRangeTexts()
{
    BarBlock* b = B();
    // Without a current variable both texts get DBL_MAX, the same mark that GetBarValues uses for
    // no value.
    const BarVariable* v = b && m_nCurrent < b->h.column ? &b->Variables()[m_nCurrent] : NULL;
    ShowThemeRangeValue(m_hWnd, IDC_BAR_VARIABLE_MIN, v ? v->dataMin : DBL_MAX);
    ShowThemeRangeValue(m_hWnd, IDC_BAR_VARIABLE_MAX, v ? v->dataMax : DBL_MAX);
}

// Only the pattern is overwritten; the foreground and background colours that DrawShadedBar uses
// stay as chosen.
void CBarMapDlg::ForceShadedFills()
{
    BarBlock* b = B();
    if (!b || !(b->h.flags & BARF_SHADED))
        return;
    for (int i = 0; i < b->h.column; ++i)
        b->Variables()[i].fill.pattern = kSolid;
    RepaintSample();
}

// Shading is offered only while every variable has a solid fill. One patterned fill, or having no
// block, clears and disables the check box, and the flag is cleared with it so that block and
// dialog agree.
void CBarMapDlg::UpdateShadedAvailability()
{
    BarBlock* b = B();
    BOOL solid = b != NULL;
    for (int i = 0; b && i < b->h.column; ++i)
        solid &= b->Variables()[i].fill.pattern == kSolid;
    if (!solid) {
        CheckDlgButton(IDC_BAR_SHADED, BST_UNCHECKED);
        if (b)
            b->h.flags &= ~BARF_SHADED;
    }
    GetDlgItem(IDC_BAR_SHADED)->EnableWindow(solid);
}

BOOL CBarMapDlg::StoreBarMap()
{
    BarBlock* b = B();
    if (!b)
        return FALSE;
    CWaitCursor wait;
    const int n = b->h.column;
    BarVariable* vars = b->Variables();
    b->value1 = vars[0].dataMin;
    b->value2 = vars[0].dataMax;
    // Ranges of 5 to 20 and 0 to 80 give 0 and 80 with the flag, and 5 and 20 without it. For a
    // single variable the flag makes no difference.
    if (b->h.flags & BARF_PROPORTIONAL) {
        for (int i = 0; i < n; ++i) {
            b->value1 = std::min(b->value1, vars[i].dataMin);
            b->value2 = std::max(b->value2, vars[i].dataMax);
        }
    }
    // The edits showed only the current variable, so on the shared scale its final sizes have to
    // reach the others before anything is stored.
    if (BarsShareScale(b) && m_nCurrent < n) {
        for (int i = 0; i < n; ++i) {
            vars[i].minHeight = vars[m_nCurrent].minHeight;
            vars[i].maxHeight = vars[m_nCurrent].maxHeight;
            vars[i].barWidth = vars[m_nCurrent].barWidth;
        }
    }
    // These settings are what BuildBarBlock reads for the next new block. They are written before
    // ApplyThemeTail and so are kept whatever it returns.
    SetIntSetting(DS_barFlags, b->h.flags);
    SetLineSetting(DS_barLine, &b->line);
    SetIntSetting(DS_barOffsetType, b->offsetType);
    SetIntSetting(DS_barOffsetX, b->offsetX);
    SetIntSetting(DS_barOffsetY, b->offsetY);
    for (int i = 0; i < n; ++i) {
        WriteProfileIndexedLong(kBarVarsSection, "MinHeight", i, vars[i].minHeight);
        WriteProfileIndexedLong(kBarVarsSection, "MaxHeight", i, vars[i].maxHeight);
        WriteProfileIndexedLong(kBarVarsSection, "Width", i, vars[i].barWidth);
        WriteProfileFill(kBarVarsSection, i, &vars[i].fill);
    }
    return ApplyThemeTail(*this, MAP_BAR, *m_pBlock, m_nVariables, m_variables);
}

void CBarMapDlg::OnAdd()
{
    // Noted before the build, because a first block also needs its offsets and check boxes shown,
    // which OnInitDialog could not do without one.
    const BOOL hadBlock = B() != NULL;
    if (AddSelectedColumns() && BuildBarBlock(TRUE)) {
        if (m_variableList.GetCurSel() < 0)
            m_variableList.SetCurSel(0);
        OnVariableSelect();
        if (!hadBlock)
            ShowBlockChoices();
        UpdateShadedAvailability();
    }
    UpdateListButtons();
}

void CBarMapDlg::OnRemove()
{
    BarBlock* b = B();
    if (!b)
        return;
    // Sizes still in the edits are stored before the records move, so they travel with their
    // variable.
    ReadVariableSizes(FALSE);
    const int removed = RemoveSelectedVariable();
    if (removed < 0)
        return;
    BarVariable* vars = b->Variables();
    for (int i = removed; i + 1 < b->h.column; ++i) {
        // The fill belongs to the position while the rest of the record moves up. Removing the
        // second of three variables filled red, green and blue leaves the third one green.
        const FILLBUNDLE fill = vars[i].fill;
        vars[i] = vars[i + 1];
        vars[i].fill = fill;
    }
    // The rebuild may free the block that b and vars point into, so neither may be used after it.
    BuildBarBlock(TRUE);
    OnVariableSelect();
    UpdateShadedAvailability();
    UpdateListButtons();
}

void CBarMapDlg::OnVariableSelect()
{
    // The edits still belong to the old selection and must be stored before ReadCurrentVariable
    // changes m_nCurrent. The old index is kept because on the shared scale that variable's sizes
    // are the ones to spread.
    ReadVariableSizes(FALSE);
    const int previous = m_nCurrent;
    if (!ReadCurrentVariable())
        return;
    ShowVariableSizes(previous);
    RecomputeCurrent();
    RepaintSample();
}

void CBarMapDlg::OnPidChange()
{
    // Another PID column links other rows, but only the selected variable is recomputed here; the
    // rest follow when the dialog is saved.
    if (ReadPidColumn())
        RecomputeCurrent();
}

void CBarMapDlg::OnSourceOpen()
{
    if (ReopenDataFile())
        OnAdd();
}

void CBarMapDlg::OnProportional()
{
    BarBlock* b = B();
    if (!b)
        return;
    const uint8_t before = b->h.flags;
    if (IsDlgButtonChecked(IDC_BAR_PROPORTIONAL) == BST_CHECKED)
        b->h.flags |= BARF_PROPORTIONAL;
    else
        b->h.flags &= ~BARF_PROPORTIONAL;
    if (b->h.flags == before)
        return;
    // The typed sizes are stored first, so that switching the shared scale on spreads them to all
    // variables and not the older ones.
    ReadVariableSizes(FALSE);
    ShowVariableSizes(m_nCurrent);
    if (b->h.flags & BARF_PROPORTIONAL)
        RecomputeCurrent();
}

void CBarMapDlg::OnGlobal()
{
    BarBlock* b = B();
    if (!b)
        return;
    const uint8_t before = b->h.flags;
    if (IsDlgButtonChecked(IDC_BAR_GLOBAL) == BST_CHECKED)
        b->h.flags |= BARF_GLOBAL_DATA;
    else
        b->h.flags &= ~BARF_GLOBAL_DATA;
    // The flag changes which rows count, so the displayed range is out of date as soon as it
    // flips.
    if (b->h.flags != before)
        RecomputeCurrent();
}

void CBarMapDlg::OnShaded()
{
    BarBlock* b = B();
    if (!b)
        return;
    if (IsDlgButtonChecked(IDC_BAR_SHADED) == BST_CHECKED)
        b->h.flags |= BARF_SHADED;
    else
        b->h.flags &= ~BARF_SHADED;
    // Does nothing when shading was just switched off, so fills made solid earlier stay solid.
    ForceShadedFills();
}

BOOL CreateBarMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    // The silent path reuses the bar block already on the layer and gives up without a valid one.
    // Afterwards the layer's own variable count and columns are brought into line with the block.
    if (silent) {
        BarBlock* b = GetBarRecord(layer->m_pThematic);
        if (!b || !SilentThemeCreate(layer, MAP_BAR, mapFolder, FALSE))
            return FALSE;
        layer->m_nVariables = (WORD)b->h.column;
        for (int i = 0; i < b->h.column; ++i)
            layer->m_variableColumns[i] = (WORD)(b->Variables()[i].column & 0xFFFF);
        return TRUE;
    }
    CBarMapDlg dialog(layer);
    // The dialog takes its starting data from the layer before it runs, since OnInitDialog already
    // builds the block from it.
    SeedChartDialog(dialog, layer);
    return RunThemeCreate(layer, dialog, LayerHasBoundaryObjects);
}
