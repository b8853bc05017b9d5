// The Flow Map dialog: the working block, its data range checked on every change that affects
// it, the flow line and its ends, the width checks of OK and the store into the layer; the map
// type's create, silent or through the dialog.
#include "FlowMapDlg.h"
#include "FlowMap.h"
#include "ThemeDataAccess.h"
#include "ThemeDlgCommon.h"

#include <afxdlgdata.h>
#include <cfloat>
#include <memory>

#include "core/objects/DisplayObject.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"

// Lets the user set up a flow map on a ThematicBlock that belongs to the dialog, so the layer's
// own block is not edited in place. OnInitDialog makes the block, then fills the controls from it.
// The handlers for columns, flags and limits write the choice into the block or the two limit
// members and call Recheck, which recomputes the data range and enables or disables OK. A saving
// UpdateData reads the widths and keeps the choices as defaults, and StoreFlowMap hands the block
// to the layer. B() dereferences m_pBlock, so it may be called only once InitFlowBlock has
// succeeded.
BEGIN_MESSAGE_MAP(CFlowMapDlg, CThemeDialog)
    ON_CBN_SELCHANGE(IDC_FLOW_VARIABLE, OnVariableChange)
    ON_CBN_SELCHANGE(IDC_FLOW_PID, OnPidChange)
    ON_BN_CLICKED(IDC_FLOW_GLOBAL, OnGlobal)
    ON_BN_CLICKED(IDC_FLOW_USER_LIMITS, OnUserLimits)
    ON_BN_CLICKED(IDC_FLOW_IGNORE_NEGATIVE, OnIgnoreNegative)
    ON_BN_CLICKED(IDC_FLOW_ABSOLUTE, OnAbsolute)
    ON_CONTROL(EN_KILLFOCUS, IDC_FLOW_MINIMUM, OnLimitKillFocus)
    ON_CONTROL(EN_KILLFOCUS, IDC_FLOW_MAXIMUM, OnLimitKillFocus)
    ON_BN_CLICKED(IDC_FLOW_LINE, OnLineProperties)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_FLOW_SOURCE, OnSourceOpen)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CFlowMapDlg::CFlowMapDlg(PlotLayer* layer)
    : CThemeDialog(IDD_FLOW_MAP, layer), m_pLineTable(NULL), m_pBlock(NULL), m_dLower(0), m_dUpper(0)
{
}

// The block is owned by the dialog from InitFlowBlock on; delete accepts the NULL that remains
// when the dialog ended before a block was made.
CFlowMapDlg::~CFlowMapDlg()
{
    delete m_pBlock;
    ThemeRelease(m_dataSource.worksheet);
}

FlowBlock* CFlowMapDlg::B() const
{
    return m_pBlock->Flow();
}

BOOL CFlowMapDlg::OnInitDialog()
{
    // CreateFlowMap passes a NULL line table when the layer has no document, and that case ends
    // here with an error before any control is touched.
    if (!m_pLineTable || !m_pLayer) {
        REPORT_ERROR(-1);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    InitThemeDataSource(*this);
    // The base call runs DoDataExchange in the loading direction while m_pBlock is still NULL, so
    // the loading part of that method must not use B().
    CDialog::OnInitDialog();
    if (!InitFlowBlock()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The combos are filled from the block's column, so this has to follow InitFlowBlock.
    FillColumnCombos();
    const FlowBlock* b = B();
    SetDlgItemPageLength(m_hWnd, IDC_FLOW_MIN_WIDTH, b->minWidth, 2);
    SetDlgItemPageLength(m_hWnd, IDC_FLOW_MAX_WIDTH, b->maxWidth, 2);
    GetDlgItem(IDC_FLOW_LINE)->Invalidate();
    CheckDlgButton(IDC_FLOW_GLOBAL, (b->h.flags & FLOWF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_FLOW_IGNORE_NEGATIVE, IDC_FLOW_ABSOLUTE,
                     (b->h.flags & FLOWF_ABSOLUTE) ? IDC_FLOW_ABSOLUTE : IDC_FLOW_IGNORE_NEGATIVE);
    CheckDlgButton(IDC_FLOW_USER_LIMITS, (b->h.flags & FLOWF_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemDouble(m_hWnd, IDC_FLOW_MINIMUM, "%.14lG", m_dLower);
    SetDlgItemDouble(m_hWnd, IDC_FLOW_MAXIMUM, "%.14lG", m_dUpper);
    EnableLimits();
    // Comes last because the range depends on the column, the flags and the limits together, and
    // because the result decides whether OK starts enabled.
    Recheck();
    return TRUE;
}

// A layer that already holds a flow map gives a duplicate of its block, so Cancel leaves the
// original as it was. Any other layer gets a new block filled from the saved settings. Running out
// of memory is caught here, and OnInitDialog then cancels the dialog.
BOOL CFlowMapDlg::InitFlowBlock()
{
    try {
        if (m_pLayer->m_wMapType == MAP_FLOW && GetFlowRecord(m_pLayer->m_pThematic)) {
            m_pBlock = m_pLayer->m_pThematic->Duplicate();
            InitialUserLimits(m_pLayer, (B()->h.flags & FLOWF_USER_LIMITS) != 0, B()->dataMin, B()->dataMax, &m_dLower,
                              &m_dUpper);
            return TRUE;
        }
        m_pBlock = new ThematicBlock(MAP_FLOW, sizeof(FlowBlock));
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    FlowBlock* b = B();
    b->h.tag = ThematicTag(MAP_FLOW);
    b->h.column = NewThemeColumn(*this);
    int flags;
    // The upper bound 7 is the three flags together: 0x01 + 0x02 + 0x04.
    GetIntSetting(DS_flFlags, 0, &flags, RANGE_GE_LE, 0, 7);
    b->h.flags = (uint8_t)flags;
    // Widths are in thousandths of an inch, so the defaults 0 and 100 mean flows from nothing up
    // to 0.1 inch, and FLOW_MAX_WIDTH allows half an inch.
    GetIntSetting(DS_flMinWidth, 0, &b->minWidth, RANGE_GE_LE, 0, FLOW_MAX_WIDTH);
    GetIntSetting(DS_flMaxWidth, 100, &b->maxWidth, RANGE_GE_LE, 0, FLOW_MAX_WIDTH);
    CPlotDoc* doc = m_pLayer->GetDocument();
    // Zeroed first, so that the fallback for the line setting is defined even when the layer has
    // no document.
    LINEBUNDLE line = {};
    if (doc)
        line = doc->m_defLine;
    GetLineSetting(DS_flLine, &line, &b->line);
    // The fallback is the layer's own pair of limits, which StoreDefaults updates together with
    // these settings.
    GetDoubleSetting(DS_flUserLimMin, m_pLayer->m_dUserLimitMin, &m_dLower, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
    GetDoubleSetting(DS_flUserLimMax, m_pLayer->m_dUserLimitMax, &m_dUpper, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
    const LineEndStyle none = {0, 0, 1.0};
    LineEndStyle ends;
    GetLineEndStyleSetting(DS_flLineES, &none, &ends);
    b->startStyle = ends.start;
    b->endStyle = ends.end;
    b->endSize = ends.size;
    return TRUE;
}

// Writes the range straight into the block, where ShowDataRange and the later store find it. With
// no usable value OK is disabled and the column is reported.
BOOL CFlowMapDlg::ValidateRange()
{
    FlowBlock* b = B();
    const int count = ComputeFlowRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, b->h.column, b->h.flags,
                                       m_dLower, m_dUpper, &b->dataMin, &b->dataMax);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(count > 0);
    return count > 0 || ReportThemeColumn(5098, b->h.column);
}

void CFlowMapDlg::ShowDataRange()
{
    ShowThemeValue(m_hWnd, IDC_FLOW_MIN_VALUE, B()->dataMin);
    ShowThemeValue(m_hWnd, IDC_FLOW_MAX_VALUE, B()->dataMax);
}

// The order matters: ShowDataRange displays the dataMin and dataMax that ValidateRange has just
// written.
void CFlowMapDlg::Recheck()
{
    ValidateRange();
    ShowDataRange();
}

void CFlowMapDlg::EnableLimits()
{
    const BOOL on = (B()->h.flags & FLOWF_USER_LIMITS) != 0;
    // Works on an id range: 111 to 114 takes in both labels and both edit fields, so these four
    // ids must stay consecutive.
    EnableDlgItemRange(m_hWnd, IDC_FLOW_MINIMUM_LABEL, IDC_FLOW_MAXIMUM, on);
}

BOOL CFlowMapDlg::ReadLimits()
{
    return ReadUserLimits(m_hWnd, IDC_FLOW_MINIMUM, IDC_FLOW_MAXIMUM, &m_dLower, &m_dUpper);
}

void CFlowMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_FLOW_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    // The spin limits 0.0 to 0.5 match the 0 to FLOW_MAX_WIDTH (500 thousandths) that ReadWidths
    // accepts; change them together.
    zvc::DDX_SpinPageUnits(pDX, IDC_FLOW_MIN_SPIN, m_minSpin, 0.0, 0.5, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_FLOW_MAX_SPIN, m_maxSpin, 0.0, 0.5, 0.01, 2, zvc::WRAP_STOP);
    if (!pDX->m_bSaveAndValidate || !m_pBlock)
        return;
    // Fail throws, so nothing below it runs. The curves are searched only when the global data
    // flag is set.
    if ((B()->h.flags & FLOWF_GLOBAL_DATA) && !HasLinkedCurves()) {
        ReportThemeColumn(5098, B()->h.column);
        pDX->Fail();
    }
    if (!ReadWidths())
        pDX->Fail();
    // Reached only after every check has passed, so a refused dialog changes neither the saved
    // defaults nor the layer's limits.
    StoreDefaults();
}

// Both fields are read into locals first, so the block keeps its old pair when either is refused.
// Equal widths pass.
BOOL CFlowMapDlg::ReadWidths()
{
    int minimum, maximum;
    if (!GetDlgItemPageLength(m_hWnd, IDC_FLOW_MIN_WIDTH, &minimum, VALIDATE_RANGE, 0, FLOW_MAX_WIDTH)) {
        GotoDlgCtrl(GetDlgItem(IDC_FLOW_MIN_WIDTH));
        return FALSE;
    }
    if (!GetDlgItemPageLength(m_hWnd, IDC_FLOW_MAX_WIDTH, &maximum, VALIDATE_RANGE, 0, FLOW_MAX_WIDTH)) {
        GotoDlgCtrl(GetDlgItem(IDC_FLOW_MAX_WIDTH));
        return FALSE;
    }
    // A reversed pair is corrected, not refused: 0.30 and 0.10 are read as 300 and 100, swapped to
    // 100 and 300, shown again in the fields and stored.
    if (maximum < minimum) {
        std::swap(minimum, maximum);
        SetDlgItemPageLength(m_hWnd, IDC_FLOW_MIN_WIDTH, minimum, 2);
        SetDlgItemPageLength(m_hWnd, IDC_FLOW_MAX_WIDTH, maximum, 2);
        AfxMessageBox("Min flow width is larger than max flow width. They have been swapped.", MB_OK | MB_ICONINFORMATION);
    }
    B()->minWidth = minimum;
    B()->maxWidth = maximum;
    return TRUE;
}

void CFlowMapDlg::StoreDefaults()
{
    const FlowBlock* b = B();
    SetLineSetting(DS_flLine, &b->line);
    const LineEndStyle ends = {b->startStyle, b->endStyle, b->endSize};
    SetLineEndStyleSetting(DS_flLineES, &ends);
    SetIntSetting(DS_flFlags, b->h.flags);
    SetIntSetting(DS_flMinWidth, b->minWidth);
    SetIntSetting(DS_flMaxWidth, b->maxWidth);
    m_pLayer->m_dUserLimitMin = m_dLower;
    m_pLayer->m_dUserLimitMax = m_dUpper;
    SetDoubleSetting(DS_flUserLimMin, m_dLower);
    SetDoubleSetting(DS_flUserLimMax, m_dUpper);
}

void CFlowMapDlg::OnOK()
{
    // Pressing Enter in a limit field triggers OK without moving the focus, so no EN_KILLFOCUS has
    // come and the limits must be read here.
    if (ReadLimits())
        Recheck();
    CDialog::OnOK();
}

// The column goes along as a list of one entry, narrowed to a WORD.
BOOL CFlowMapDlg::StoreFlowMap()
{
    if (!m_pBlock || !GetFlowRecord(m_pBlock))
        return FALSE;
    const WORD column = (WORD)B()->h.column;
    return ApplyThemeTail(*this, MAP_FLOW, *m_pBlock, 1, &column);
}

void CFlowMapDlg::FillColumnCombos()
{
    FillThemeColumnCombos(*this, IDC_FLOW_PID, IDC_FLOW_VARIABLE, B()->h.column);
}

// Stops at the first curve that yields a value from the worksheet; a missing or empty object list
// gives FALSE.
BOOL CFlowMapDlg::HasLinkedCurves()
{
    CWaitCursor wait;
    DisplayList* list = m_pLayer->GetObjectList();
    for (POSITION pos = list ? list->GetHeadPosition() : NULL; pos;) {
        DisplayObject* object = list->GetNextObject(pos);
        double v;
        if (object->IsCurve() && ThemeObjectValue(object, m_dataSource.worksheet, (int)m_nPIDColumn, B()->h.column, &v))
            return TRUE;
    }
    return FALSE;
}

void CFlowMapDlg::OnVariableChange()
{
    if (TakeComboColumn(m_hWnd, IDC_FLOW_VARIABLE, &B()->h.column))
        Recheck();
}

void CFlowMapDlg::OnPidChange()
{
    if (TakePidColumn(*this, IDC_FLOW_PID))
        Recheck();
}

void CFlowMapDlg::OnGlobal()
{
    if (TakeThemeFlag(m_hWnd, IDC_FLOW_GLOBAL, B()->h, FLOWF_GLOBAL_DATA))
        Recheck();
}

void CFlowMapDlg::OnUserLimits()
{
    if (!TakeThemeFlag(m_hWnd, IDC_FLOW_USER_LIMITS, B()->h, FLOWF_USER_LIMITS))
        return;
    EnableLimits();
    Recheck();
}

void CFlowMapDlg::OnIgnoreNegative()
{
    SetThemeFlag(B()->h, FLOWF_ABSOLUTE, FALSE);
    Recheck();
}

void CFlowMapDlg::OnAbsolute()
{
    SetThemeFlag(B()->h, FLOWF_ABSOLUTE, TRUE);
    Recheck();
}

void CFlowMapDlg::OnLimitKillFocus()
{
    if (ReadLimits())
        Recheck();
}

void CFlowMapDlg::OnLineProperties()
{
    FlowBlock* b = B();
    // The block keeps the line ends as three separate fields, so they are packed for the editor
    // and copied back only when it returns TRUE; the line itself is edited in place.
    LineEndStyle ends = {b->startStyle, b->endStyle, b->endSize};
    if (!EditLineBundle(&b->line, &ends))
        return;
    b->startStyle = ends.start;
    b->endStyle = ends.end;
    b->endSize = ends.size;
    GetDlgItem(IDC_FLOW_LINE)->Invalidate();
}

void CFlowMapDlg::OnSourceOpen()
{
    if (!OpenThemeDataSource(*this, m_sourceEdit, &B()->h.column))
        return;
    // The combos list the columns of the data source, so they are rebuilt before the range is
    // checked against the new one.
    FillColumnCombos();
    Recheck();
}

LRESULT CFlowMapDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    // A draw request can arrive while m_pBlock is still NULL; OnInitDialog invalidates the button
    // later so that the sample gets painted.
    if (id != IDC_FLOW_LINE || !m_pBlock)
        return FALSE;
    const FlowBlock* b = B();
    const LineEndStyle ends = {b->startStyle, b->endStyle, b->endSize};
    DrawLineSample((DRAWITEMSTRUCT*)item, &b->line, m_pLineTable, &ends);
    return TRUE;
}

namespace {

BOOL LayerHasCurves(PlotLayer* layer)
{
    return layer->GetObjectList()->HasCurves();
}

} // namespace

BOOL CreateFlowMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    // The silent way shows no dialog and is the only one that uses mapFolder.
    if (silent)
        return SilentThemeCreate(layer, MAP_FLOW, mapFolder, TRUE);
    CPlotDoc* doc = layer->GetDocument();
    CFlowMapDlg dialog(layer);
    dialog.m_pLineTable = doc ? &doc->m_lineStyleTable : NULL;
    return RunThemeCreate(layer, dialog, LayerHasCurves, 5122);
}
