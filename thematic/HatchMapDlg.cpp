// The Hatch Map dialog: the working block, its reclassing on every change that affects the
// classes, the class table's edits, the checks of OK and the store into the layer; the map type's
// create, silent or through the dialog.
#include "HatchMapDlg.h"
#include "ThemeDataAccess.h"
#include "HatchMap.h"
#include "HatchFillEndsDlg.h"
#include "ThemeDlgCommon.h"

#include <afxdlgdata.h>
#include <cfloat>
#include <memory>

#include "core/objects/DisplayObject.h"
#include "core/services/HandleGuard.h"
#include "core/services/error.h"
#include "core/settings/AttribDocument.h"
#include "core/settings/defset.h"
#include "core/settings/regsettings.h"
#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThemeTable.h"
#include "ui/EditValueDlg.h"
#include "ui/dlgutil.h"
#include "data/ColumnLetters.h"

namespace {

// Highest count accepted from the ranges edit, used by both ApplyRangeCount and
// OnRangeCountChange. The spin takes its own upper bound from HATCH_MAX_RANGES.
const int kMaxTypedRanges = 50;
// The combo index is stored as the draw type and the range type without translation, so the order
// of both lists must match the enum values 0, 1 and 2 in HatchMap.h.
const char* kDrawTypes[] = {"Hatched Area", "Hatched Circle", "Hatched Square"};
const char* kRangeTypes[] = {"Equal Number", "Equal Intervals", "User Defined"};

} // namespace

BEGIN_MESSAGE_MAP(CHatchMapDlg, CThemeDialog)
    ON_CBN_SELCHANGE(IDC_HATCH_VARIABLE, OnVariableChange)
    ON_CBN_SELCHANGE(IDC_HATCH_PID, OnPidChange)
    ON_CBN_SELCHANGE(IDC_HATCH_DRAW_TYPE, OnDrawTypeChange)
    ON_CBN_SELCHANGE(IDC_HATCH_RANGE_TYPE, OnRangeTypeChange)
    ON_EN_CHANGE(IDC_HATCH_RANGES, OnRangeCountChange)
    ON_BN_CLICKED(IDC_HATCH_NO_DATA, OnNoData)
    ON_BN_CLICKED(IDC_HATCH_OTHERS, OnOthers)
    ON_BN_CLICKED(IDC_HATCH_GLOBAL, OnGlobal)
    ON_BN_CLICKED(IDC_HATCH_USER_LIMITS, OnUserLimits)
    ON_CONTROL(EN_KILLFOCUS, IDC_HATCH_MINIMUM, OnMinimumKillFocus)
    ON_CONTROL(EN_KILLFOCUS, IDC_HATCH_MAXIMUM, OnMaximumKillFocus)
    ON_CONTROL(zvc::TBLN_DBLCLK, IDC_HATCH_TABLE, OnTableDoubleClick)
    ON_CONTROL(zvc::TBLN_HEADERCLICK, IDC_HATCH_TABLE, OnTableHeaderClick)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_HATCH_SOURCE, OnSourceOpen)
END_MESSAGE_MAP()

CHatchMapDlg::CHatchMapDlg(PlotLayer* layer)
    : CThemeDialog(IDD_HATCH_MAP, layer), m_pFillTable(NULL), m_pBlock(NULL), m_dLower(0), m_dUpper(0), m_bChanged(0),
      m_bInCountChange(FALSE)
{
}

// The dialog owns its working block to the end; the worksheet reference held by m_dataSource is
// given up here as well.
CHatchMapDlg::~CHatchMapDlg()
{
    delete m_pBlock;
    ThemeRelease(m_dataSource.worksheet);
}

// Builds the working block first and fills the controls from it afterwards. A missing fill table
// or layer, or a block that cannot be made, ends the dialog as cancelled; a classing that found no
// data does not, it only leaves the range count disabled.
BOOL CHatchMapDlg::OnInitDialog()
{
    if (!m_pFillTable || !m_pLayer) {
        REPORT_ERROR(-1);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Must come before the base call, whose data exchange hands m_dataSource.path to the source
    // edit.
    InitThemeDataSource(*this);
    // Runs DoDataExchange while m_pBlock is still NULL. A change notification from the ranges edit
    // during this call is therefore ignored by OnRangeCountChange.
    CDialog::OnInitDialog();
    // From here the block exists, so this flag takes over the guarding: setting the ranges text
    // below sends EN_CHANGE, which would otherwise be handled as a user's edit.
    m_bInCountChange = TRUE;
    FillComboBox(GetDlgItem(IDC_HATCH_DRAW_TYPE)->m_hWnd, kDrawTypes, 3, -1);
    FillComboBox(GetDlgItem(IDC_HATCH_RANGE_TYPE)->m_hWnd, kRangeTypes, 3, -1);
    const int prepared = PrepareWorkingBlock(FALSE);
    if (prepared < 0) {
        m_bInCountChange = FALSE;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    FillColumnCombos();
    HatchBlock* b = m_pBlock->Hatch();
    // The table has no window until this call, which is why the block preparation above tests
    // m_table.m_hWnd before touching it.
    m_table.Setup(this, IDC_HATCH_TABLE, m_pBlock);
    SendDlgItemMessage(IDC_HATCH_DRAW_TYPE, CB_SETCURSEL, b->drawType);
    SetDlgItemPageLength(m_hWnd, IDC_HATCH_WIDTH, b->width, 2);
    EnableWidth();
    CheckDlgButton(IDC_HATCH_GLOBAL, (b->h.flags & HATCHF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    BOOL noData = FALSE, others = FALSE;
    // Special records follow the ranges, so the scan starts at numRanges. With 5 ranges and both
    // specials it looks at records 5 and 6.
    for (int i = b->numRanges; i < b->RangeCount(); ++i) {
        noData |= (b->Ranges()[i].kind & HATCH_NO_DATA) != 0;
        others |= (b->Ranges()[i].kind & HATCH_ALL_OTHERS) != 0;
    }
    CheckDlgButton(IDC_HATCH_NO_DATA, noData ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_HATCH_OTHERS, others ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessage(IDC_HATCH_RANGE_TYPE, CB_SETCURSEL, b->rangeType);
    SetDlgItemSigned(m_hWnd, IDC_HATCH_RANGES, b->numRanges);
    EnableRangeCount(prepared == 1);
    CheckDlgButton(IDC_HATCH_USER_LIMITS, (b->h.flags & HATCHF_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemDouble(m_hWnd, IDC_HATCH_MINIMUM, "%.14lG", m_dLower);
    SetDlgItemDouble(m_hWnd, IDC_HATCH_MAXIMUM, "%.14lG", m_dUpper);
    // Reads the state of the check box, so it has to follow the CheckDlgButton for the user
    // limits.
    EnableLimits();
    m_bInCountChange = FALSE;
    return TRUE;
}

// Connects the controls in both directions; when saving it also does the checks of OK. Each failed
// check calls Fail, which throws and so keeps the dialog open. The order matters: the ranges are
// validated only after the typed count has been applied.
void CHatchMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_HATCH_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    zvc::DDX_Spin(pDX, IDC_HATCH_RANGES_SPIN, m_rangeSpin, 1, HATCH_MAX_RANGES, 1, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_HATCH_WIDTH_SPIN, m_widthSpin, 0.01, 4.0, 0.01, 2, zvc::WRAP_STOP);
    if (!pDX->m_bSaveAndValidate || !m_pBlock)
        return;
    CWaitCursor wait;
    HatchBlock* b = m_pBlock->Hatch();
    int width;
    pDX->PrepareEditCtrl(IDC_HATCH_WIDTH);
    if (!GetDlgItemPageLength(m_hWnd, IDC_HATCH_WIDTH, &width, VALIDATE_RANGE, 10, 4000))
        pDX->Fail();
    b->width = width;
    // Areas linked to the worksheet are looked for only when the global data flag is set; the
    // error names the value column by its letters.
    if ((b->h.flags & HATCHF_GLOBAL_DATA) && !HasLinkedAreas()) {
        char letters[COLUMN_LETTERS_SIZE];
        ColumnIndexToLetters(b->h.column, letters);
        REPORT_ERROR(5098, letters);
        pDX->Fail();
    }
    if (!ApplyRangeCount())
        pDX->Fail();
    // Fetches the record anew instead of using b, because ApplyRangeCount may have replaced and
    // deleted the block b points into.
    if (m_pBlock->Hatch()->rangeType == HATCH_USER_DEFINED && !ValidateUserRanges())
        pDX->Fail();
}

// Takes over limits that were typed but not yet picked up, since pressing Enter does not move the
// focus out of the edit. Both limits are read before one common reclassing, and the base call then
// runs the checks in DoDataExchange.
void CHatchMapDlg::OnOK()
{
    BOOL lower = ReadLimit(IDC_HATCH_MINIMUM, &m_dLower, TRUE);
    BOOL upper = ReadLimit(IDC_HATCH_MAXIMUM, &m_dUpper, FALSE);
    if (lower || upper)
        RecomputeIfChanged(FALSE);
    CDialog::OnOK();
}

// With reclass set, the present block is kept and only classed again. Otherwise the block and both
// limits are rebuilt from the layer's own hatch map or, if it has none, from the settings. The old
// block is deleted only once the new one exists.
int CHatchMapDlg::PrepareWorkingBlock(BOOL reclass)
{
    if (!reclass) {
        ThematicBlock* block = NULL;
        try {
            HatchBlock* own = m_pLayer->m_wMapType == MAP_HATCH ? GetHatchRecord(m_pLayer->m_pThematic) : NULL;
            if (own) {
                block = m_pLayer->m_pThematic->Duplicate();
                // With user limits the outer bounds of the ranges are the limits in force, so they
                // win over the pair stored in the layer. Ranges 0 to 10 and 10 to 50 give limits 0
                // and 50.
                if (own->h.flags & HATCHF_USER_LIMITS && own->numRanges > 0) {
                    m_dLower = own->Ranges()[0].minimum;
                    m_dUpper = own->Ranges()[own->numRanges - 1].maximum;
                } else {
                    m_dLower = m_pLayer->m_dUserLimitMin;
                    m_dUpper = m_pLayer->m_dUserLimitMax;
                }
            } else {
                block = NewHatchBlock(m_pLayer);
                if (block)
                    block->Hatch()->h.column = NewThemeColumn(*this);
                // The limits stored in the layer serve as the default when the setting has no
                // value.
                GetDoubleSetting(DS_hchUserLimMin, m_pLayer->m_dUserLimitMin, &m_dLower, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
                GetDoubleSetting(DS_hchUserLimMax, m_pLayer->m_dUserLimitMax, &m_dUpper, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
            }
        } catch (CMemoryException* e) {
            e->Delete();
            block = NULL;
        }
        if (!block) {
            REPORT_ERROR(5001);
            return -1;
        }
        delete m_pBlock;
        m_pBlock = block;
        if (m_table.m_hWnd)
            m_table.SetBlock(m_pBlock);
    }
    // Forces the classing below, which would otherwise return at once if nothing had been marked
    // as changed.
    m_bChanged = TRUE;
    return RecomputeIfChanged(FALSE) ? 1 : 0;
}

// Works out the wanted shape, builds a complete resized block, swaps it in and reclasses. Until
// the swap the old block stays untouched, so a refusal or a lack of memory loses nothing. Callers
// must not use record pointers taken before the call.
int CHatchMapDlg::SetRangeCount(int n, int noData, int others, BOOL quiet)
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    if (!b)
        return 0;
    if (n < 0)
        n = b->numRanges;
    BOOL hasNoData = FALSE, hasOthers = FALSE;
    for (int i = b->numRanges; i < b->RangeCount(); ++i) {
        hasNoData |= (b->Ranges()[i].kind & HATCH_NO_DATA) != 0;
        hasOthers |= (b->Ranges()[i].kind & HATCH_ALL_OTHERS) != 0;
    }
    if (noData < 0)
        noData = hasNoData;
    if (others < 0)
        others = hasOthers;
    // A table without any record is refused: with 0 ranges and one special record, clearing that
    // special's box would leave nothing to show.
    if (n + (noData ? 1 : 0) + (others ? 1 : 0) == 0) {
        REPORT_ERROR(5108);
        return 0;
    }
    ThematicBlock* resized = NULL;
    try {
        resized = ResizeHatchBlock(m_pBlock, n, noData, others);
    } catch (CMemoryException* e) {
        e->Delete();
    }
    // A size out of range and a caught memory exception both arrive here as NULL and get the same
    // message.
    if (!resized) {
        REPORT_ERROR(5001);
        return -1;
    }
    ReplaceBlock(resized);
    // Added or removed records make the old classes and counts stale, even if only a special
    // record changed.
    m_bChanged = TRUE;
    return RecomputeIfChanged(quiet) ? 1 : 0;
}

// The one gate to the classing: handlers set m_bChanged when an input changes, and the work is
// done here once, however many callers ask. With the flag clear it returns TRUE without computing.
BOOL CHatchMapDlg::RecomputeIfChanged(BOOL quiet)
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    if (!b)
        return FALSE;
    if (!m_bChanged)
        return TRUE;
    // Classing between the user limits starts from them, whatever the range type.
    if ((b->h.flags & HATCHF_USER_LIMITS) && b->numRanges > 0) {
        // Without this, limits changed in the dialog would not reach the classing for the range
        // types whose handlers leave the ranges alone.
        b->Ranges()[0].minimum = m_dLower;
        b->Ranges()[b->numRanges - 1].maximum = m_dUpper;
    }
    m_bChanged = FALSE;
    BOOL result = RecomputeHatchRanges(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, m_pBlock, quiet);
    if (m_table.m_hWnd)
        m_table.Invalidate();
    return result;
}

void CHatchMapDlg::ApplySpectrum(int k)
{
    ApplyHatchSpectrum(m_pBlock, k);
    if (m_table.m_hWnd)
        m_table.Invalidate();
}

// Brings the block in line with the typed count. An equal count only needs a pending reclassing; a
// different one goes through SetRangeCount, where both a refusal (0) and a lack of memory (-1)
// count as failure.
BOOL CHatchMapDlg::ApplyRangeCount()
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    int n;
    if (!b || !GetDlgItemInteger(m_hWnd, IDC_HATCH_RANGES, &n, VALIDATE_RANGE, 1, kMaxTypedRanges))
        return FALSE;
    if (n == b->numRanges) {
        if (!RecomputeIfChanged(FALSE))
            return FALSE;
    } else if (SetRangeCount(n, -1, -1, FALSE) < 1) {
        return FALSE;
    }
    m_table.SetBlock(m_pBlock);
    m_table.ClampSelection();
    return TRUE;
}

// Checks that the user's ranges form one chain without gaps or overlaps. Ranges 0 to 10 and 10 to
// 20 pass, as expected moves from 0 to 10 to 20; with 0 to 10 and 12 to 20 the second fails,
// because 12 is not 10, and error 5110 names range 2.
BOOL CHatchMapDlg::ValidateUserRanges()
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    if (!b)
        return FALSE;
    const BOOL limits = (b->h.flags & HATCHF_USER_LIMITS) != 0;
    const HatchRange* r = b->Ranges();
    // The chain starts at the user's lower limit if limits are on, otherwise wherever the first
    // range starts.
    double expected = limits ? m_dLower : (b->numRanges > 0 ? r[0].minimum : 0);
    for (int i = 0; i < b->numRanges; ++i) {
        // DBL_MAX marks a limit that has not been set; the table shows such a row with blank
        // limits.
        if (r[i].minimum == DBL_MAX || r[i].maximum == DBL_MAX)
            return REPORT_ERROR(5109, i + 1);
        // Once the minimum equals expected, the second test means a maximum below its own minimum.
        // Equal limits are accepted.
        if (r[i].minimum != expected || r[i].maximum < expected)
            return REPORT_ERROR(5110, i + 1);
        expected = r[i].maximum;
    }
    if (limits && b->numRanges > 0 && r[b->numRanges - 1].maximum != m_dUpper)
        return REPORT_ERROR(5110, b->numRanges);
    return TRUE;
}

void CHatchMapDlg::StoreDefaults()
{
    HatchBlock* b = m_pBlock->Hatch();
    SetIntSetting(DS_hchFlags, b->h.flags);
    SetIntSetting(DS_hchRangeType, b->rangeType);
    SetIntSetting(DS_hchDrawType, b->drawType);
    SetIntSetting(DS_hchWidth, b->width);
    SetIntSetting(DS_hchNRanges, b->numRanges);
    SetFillSetting(DS_hchMinFill, &b->minFill);
    SetFillSetting(DS_hchMaxFill, &b->maxFill);
    const HatchRange* r = b->Ranges();
    for (int i = 0; i < b->numRanges; ++i) {
        WriteProfileFill(kHatchRangesSection, i, &r[i].fill);
        // Limits are kept only for User Defined, the type whose limits are entered and not
        // computed.
        if (b->rangeType == HATCH_USER_DEFINED)
            WriteProfileMinMax(kHatchRangesSection, i, r[i].minimum, r[i].maximum);
    }
    if (b->specialRanges == 0) {
        SetIntSetting(DS_hchNoDataRange, 0);
        SetIntSetting(DS_hchOtherRange, 0);
    } else {
        // There are at most two special records, so the first and the last cover them all; with a
        // single one both references name the same record.
        const HatchRange& first = r[b->numRanges];
        const HatchRange& last = r[b->RangeCount() - 1];
        SetIntSetting(DS_hchNoDataRange, ((first.kind | last.kind) & HATCH_NO_DATA) ? 1 : 0);
        SetIntSetting(DS_hchOtherRange, ((first.kind | last.kind) & HATCH_ALL_OTHERS) ? 1 : 0);
        // Ranges are stored under their index from 0 up, so the special fills use the negative
        // keys: -1 for No Data, -2 for the others.
        for (int i = b->numRanges; i < b->RangeCount(); ++i)
            WriteProfileFill(kHatchRangesSection, (r[i].kind & HATCH_NO_DATA) ? -1 : -2, &r[i].fill);
    }
    SetDoubleSetting(DS_hchUserLimMin, m_dLower);
    SetDoubleSetting(DS_hchUserLimMax, m_dUpper);
}

// An invalid record stops everything before the defaults or the layer are touched.
BOOL CHatchMapDlg::ApplyToLayer()
{
    if (!GetHatchRecord(m_pBlock))
        return FALSE;
    CWaitCursor wait;
    StoreDefaults();
    m_pLayer->m_dUserLimitMin = m_dLower;
    m_pLayer->m_dUserLimitMax = m_dUpper;
    const WORD column = (WORD)m_pBlock->Hatch()->h.column;
    return ApplyThemeTail(*this, MAP_HATCH, *m_pBlock, 1, &column);
}

// Takes ownership of the new block. The table keeps a plain pointer, so it must get the new one
// before it can next be painted, and its selection may lie beyond the new last record.
void CHatchMapDlg::ReplaceBlock(ThematicBlock* block)
{
    delete m_pBlock;
    m_pBlock = block;
    if (m_table.m_hWnd) {
        m_table.SetBlock(block);
        m_table.ClampSelection();
        m_table.Invalidate();
    }
}

void CHatchMapDlg::EnableRangeCount(BOOL enable)
{
    GetDlgItem(IDC_HATCH_RANGES)->EnableWindow(enable);
    GetDlgItem(IDC_HATCH_RANGES_SPIN)->EnableWindow(enable);
}

// The width matters only to the symbols. The label, edit and spin are switched as one span of ids,
// so 111 to 113 must stay consecutive.
void CHatchMapDlg::EnableWidth()
{
    const int type = m_pBlock->Hatch()->drawType;
    const BOOL symbols = type == HATCH_DRAW_CIRCLE || type == HATCH_DRAW_SQUARE;
    EnableDlgItemRange(m_hWnd, IDC_HATCH_WIDTH_LABEL, IDC_HATCH_WIDTH_SPIN, symbols);
}

void CHatchMapDlg::EnableLimits()
{
    const BOOL on = IsDlgButtonChecked(IDC_HATCH_USER_LIMITS) == BST_CHECKED;
    for (int id : {IDC_HATCH_MINIMUM_LABEL, IDC_HATCH_MINIMUM, IDC_HATCH_MAXIMUM_LABEL, IDC_HATCH_MAXIMUM})
        GetDlgItem(id)->EnableWindow(on);
}

// The handlers read a combo index back as a column number, so the items must stay in column order.
// Without a worksheet the lists stay empty, no selection is possible and the change handlers
// return early.
void CHatchMapDlg::FillColumnCombos()
{
    const ThemeDataAccess& data = GetThemeDataAccess();
    HWND pid = GetDlgItem(IDC_HATCH_PID)->m_hWnd, variable = GetDlgItem(IDC_HATCH_VARIABLE)->m_hWnd;
    ::SendMessageA(pid, CB_RESETCONTENT, 0, 0);
    ::SendMessageA(variable, CB_RESETCONTENT, 0, 0);
    if (data.fillColumnCombo && m_dataSource.worksheet) {
        data.fillColumnCombo(pid, m_dataSource.worksheet);
        data.fillColumnCombo(variable, m_dataSource.worksheet);
    }
    ::SendMessageA(pid, CB_SETCURSEL, (WPARAM)m_nPIDColumn, 0);
    if (m_pBlock)
        ::SendMessageA(variable, CB_SETCURSEL, m_pBlock->Hatch()->h.column, 0);
}

// A text that does not parse leaves the limit as it was. The caller does the reclassing, so OnOK
// can read both limits first.
BOOL CHatchMapDlg::ReadLimit(int id, double* limit, BOOL lower)
{
    double v;
    if (!GetDlgItemNumber(m_hWnd, id, &v, VALIDATE_NUMBER_SILENT, 0, 0) || v == *limit)
        return FALSE;
    *limit = v;
    m_bChanged = TRUE;
    HatchBlock* b = m_pBlock->Hatch();
    // User Defined ranges carry their outer limits themselves, so the new value goes in even when
    // the user limits box is clear.
    if (b->rangeType == HATCH_USER_DEFINED && b->numRanges > 0) {
        if (lower)
            b->Ranges()[0].minimum = v;
        else
            b->Ranges()[b->numRanges - 1].maximum = v;
    }
    return TRUE;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so OnRangeTypeChange does not run and the type has to be
// set here too.
void CHatchMapDlg::SwitchToUserDefined()
{
    m_pBlock->Hatch()->rangeType = HATCH_USER_DEFINED;
    SendDlgItemMessage(IDC_HATCH_RANGE_TYPE, CB_SETCURSEL, HATCH_USER_DEFINED);
    EnableRangeCount(TRUE);
}

BOOL CHatchMapDlg::HasLinkedAreas()
{
    return HasLinkedThemeObjects(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, m_pBlock->Hatch()->h.column,
                                 [](DisplayObject* object) -> BOOL { return object->IsArea(); });
}

void CHatchMapDlg::OnVariableChange()
{
    const int column = (int)SendDlgItemMessage(IDC_HATCH_VARIABLE, CB_GETCURSEL);
    if (column < 0 || column == m_pBlock->Hatch()->h.column)
        return;
    m_bChanged = TRUE;
    m_pBlock->Hatch()->h.column = column;
    EnableRangeCount(PrepareWorkingBlock(TRUE) == 1);
}

void CHatchMapDlg::OnPidChange()
{
    const int column = (int)SendDlgItemMessage(IDC_HATCH_PID, CB_GETCURSEL);
    if (column < 0 || column == (int)m_nPIDColumn)
        return;
    m_bChanged = TRUE;
    m_nPIDColumn = column;
    EnableRangeCount(ApplyRangeCount());
}

void CHatchMapDlg::OnDrawTypeChange()
{
    const int type = (int)SendDlgItemMessage(IDC_HATCH_DRAW_TYPE, CB_GETCURSEL);
    if (type < 0)
        return;
    m_pBlock->Hatch()->drawType = (uint16_t)type;
    EnableWidth();
}

void CHatchMapDlg::OnRangeTypeChange()
{
    const int type = (int)SendDlgItemMessage(IDC_HATCH_RANGE_TYPE, CB_GETCURSEL);
    if (type < 0 || type == m_pBlock->Hatch()->rangeType)
        return;
    m_bChanged = TRUE;
    m_pBlock->Hatch()->rangeType = (uint16_t)type;
    // For User Defined the right side is not evaluated: the present limits stay as a starting
    // point, and m_bChanged stays set so that the next RecomputeIfChanged does the counting.
    EnableRangeCount(type == HATCH_USER_DEFINED || RecomputeIfChanged(FALSE));
}

// Runs on each change of the text, including those made by code; the flag stops the SetDlgItemText
// below from entering it again.
void CHatchMapDlg::OnRangeCountChange()
{
    if (m_bInCountChange || !m_pBlock)
        return;
    m_bInCountChange = TRUE;
    int n;
    // Any entry rejected by the range check becomes 1, which passes the next time round and ends
    // the loop.
    while (!GetDlgItemInteger(m_hWnd, IDC_HATCH_RANGES, &n, VALIDATE_RANGE, 1, kMaxTypedRanges))
        SetDlgItemText(IDC_HATCH_RANGES, "1");
    if (n != m_pBlock->Hatch()->numRanges) {
        m_bChanged = TRUE;
        // The count may have grown or shrunk, so all ranges are recoloured to make the spectrum
        // run from end to end again.
        if (ApplyRangeCount())
            ApplySpectrum(m_pBlock->Hatch()->numRanges);
    }
    m_bInCountChange = FALSE;
}

void CHatchMapDlg::OnNoData()
{
    SetRangeCount(-1, IsDlgButtonChecked(IDC_HATCH_NO_DATA) == BST_CHECKED, -1, FALSE);
}

void CHatchMapDlg::OnOthers()
{
    SetRangeCount(-1, -1, IsDlgButtonChecked(IDC_HATCH_OTHERS) == BST_CHECKED, FALSE);
}

void CHatchMapDlg::OnGlobal()
{
    HatchBlock* b = m_pBlock->Hatch();
    if (IsDlgButtonChecked(IDC_HATCH_GLOBAL) == BST_CHECKED)
        b->h.flags |= HATCHF_GLOBAL_DATA;
    else
        b->h.flags &= ~HATCHF_GLOBAL_DATA;
    m_bChanged = TRUE;
    EnableRangeCount(RecomputeIfChanged(FALSE));
}

void CHatchMapDlg::OnUserLimits()
{
    HatchBlock* b = m_pBlock->Hatch();
    if (IsDlgButtonChecked(IDC_HATCH_USER_LIMITS) == BST_CHECKED)
        b->h.flags |= HATCHF_USER_LIMITS;
    else
        b->h.flags &= ~HATCHF_USER_LIMITS;
    m_bChanged = TRUE;
    EnableLimits();
    // This also happens when the box was just cleared, a case in which RecomputeIfChanged leaves
    // the outer limits alone.
    if (b->rangeType == HATCH_USER_DEFINED && b->numRanges > 0) {
        b->Ranges()[0].minimum = m_dLower;
        b->Ranges()[b->numRanges - 1].maximum = m_dUpper;
    }
    RecomputeIfChanged(FALSE);
}

void CHatchMapDlg::OnMinimumKillFocus()
{
    if (ReadLimit(IDC_HATCH_MINIMUM, &m_dLower, TRUE))
        RecomputeIfChanged(FALSE);
}

void CHatchMapDlg::OnMaximumKillFocus()
{
    if (ReadLimit(IDC_HATCH_MAXIMUM, &m_dUpper, FALSE))
        RecomputeIfChanged(FALSE);
}

// Changes one limit together with the neighbour's limit at the same boundary, so the ranges stay a
// chain. Raising the maximum of row 0 from 10 to 12 also moves the minimum of row 1 to 12.
void CHatchMapDlg::EditLimit(int row, BOOL minimum)
{
    HatchBlock* b = m_pBlock->Hatch();
    HatchRange* r = b->Ranges();
    const double old = minimum ? r[row].minimum : r[row].maximum;
    const double v = PromptForValue("Range Limit", old);
    if (v == old)
        return;
    m_bChanged = TRUE;
    // A limit set by hand would be overwritten by the equal number or equal interval classing.
    SwitchToUserDefined();
    const BOOL limits = (b->h.flags & HATCHF_USER_LIMITS) != 0;
    if (minimum) {
        r[row].minimum = v;
        if (row > 0) {
            r[row - 1].maximum = v;
        } else if (limits) {
            m_dLower = v;
            SetDlgItemDouble(m_hWnd, IDC_HATCH_MINIMUM, "%.14lG", v);
        }
    } else {
        r[row].maximum = v;
        if (row < b->numRanges - 1) {
            r[row + 1].minimum = v;
        } else if (limits) {
            m_dUpper = v;
            SetDlgItemDouble(m_hWnd, IDC_HATCH_MAXIMUM, "%.14lG", v);
        }
    }
    // Recounts with the new limits. It may replace the block, so b and r must not be used after
    // it.
    ApplyRangeCount();
    m_table.Invalidate();
}

void CHatchMapDlg::OnTableDoubleClick()
{
    HatchBlock* b = GetHatchRecord(m_pBlock);
    const int cell = m_table.GetCurSel();
    // Cells are numbered row by row: with 5 columns, cell 12 is row 2, column 2.
    const int row = cell / m_table.m_nColumns, column = cell % m_table.m_nColumns;
    if (!b || cell < 0 || row >= b->RangeCount())
        return;
    switch (column) {
    case HATCH_COL_MINIMUM:
    case HATCH_COL_MAXIMUM:
        // The limits of "No Data" and "All Others" mean nothing.
        if (row >= b->numRanges)
            REPORT_ERROR(5059);
        else
            EditLimit(row, column == HATCH_COL_MINIMUM);
        break;
    case HATCH_COL_PERCENT:
    case HATCH_COL_COUNT:
        REPORT_ERROR(5059);
        break;
    case HATCH_COL_FILL:
        if (EditFillInDoc(this, &b->Ranges()[row].fill))
            m_table.InvalidateItem(cell);
        break;
    default:
        REPORT_ERROR(-1);
        break;
    }
}

void CHatchMapDlg::OnTableHeaderClick()
{
    if (m_table.GetHeaderColumn() != HATCH_COL_FILL)
        return;
    HatchBlock* b = m_pBlock->Hatch();
    CHatchFillEndsDlg spectrum(this);
    spectrum.m_minFill = b->minFill;
    spectrum.m_maxFill = b->maxFill;
    spectrum.m_pFillTable = m_pFillTable;
    spectrum.m_pLineTable = &GetCurrentAttribDocument().GetLineStyleTable();
    if (spectrum.DoModal() != IDOK)
        return;
    // Fetched again because messages were handled while the spectrum dialog was open.
    b = m_pBlock->Hatch();
    b->minFill = spectrum.m_minFill;
    b->maxFill = spectrum.m_maxFill;
    // Passing the full range count recolours every range; the special records keep their fills.
    ApplySpectrum(b->numRanges);
}

void CHatchMapDlg::OnSourceOpen()
{
    if (!OpenThemeDataSource(*this, m_sourceEdit, &m_pBlock->Hatch()->h.column))
        return;
    // Other data makes the classes stale even if the column numbers are the same. The combos are
    // refilled before the classing.
    m_bChanged = TRUE;
    FillColumnCombos();
    EnableRangeCount(ApplyRangeCount());
}

BOOL CreateHatchMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (silent)
        return SilentThemeCreate(layer, MAP_HATCH, mapFolder, TRUE);
    CPlotDoc* doc = layer->GetDocument();
    CHatchMapDlg dialog(layer);
    // Without a document the table is NULL, and OnInitDialog then reports an error and cancels.
    dialog.m_pFillTable = doc ? &doc->m_fillPatternTable : NULL;
    return RunThemeCreate(layer, dialog);
}
