// The Line Graph Map dialog: the working block, its data range checked on every change that
// affects it, the two fills with their outlines, the sizes and the placement, and the store that
// builds the profile; the map type's create, silent or through the dialog.
#include "LineGraphMapDlg.h"
#include "LineGraphMap.h"
#include "ThemeDataAccess.h"
#include "ThemeDlgCommon.h"
#include "PieMap.h"

#include <afxdlgdata.h>
#include <cfloat>
#include <memory>

#include "core/objects/DisplayObject.h"
#include "core/services/Memory.h"
#include "core/services/error.h"
#include "core/settings/defset.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "ui/dlgutil.h"
#include "view/AttribDialogs.h"
#include "view/AttribSample.h"

namespace {

// The position in this list is the stored offsetType: OnOffsetChange writes the combo's selected
// index straight into the block. Reordering the names would change what stored blocks and the
// DS_lgOffsetType default mean.
const char* kOffsetTypes[] = {"Center", "Left", "Right", "Above", "Below", "User Defined"};

BOOL IsTarget(DisplayObject* object)
{
    return object->IsThematicTarget();
}

} // namespace

// A handler for a data choice takes the choice over and then calls Recheck, so the shown range and
// the OK button follow the controls. Sizes and offsets are read only when the dialog saves, in
// DoDataExchange. The limit fields act on losing focus, so a half-typed number is not taken.
BEGIN_MESSAGE_MAP(CHistogramMapDlg, CThemeDialog)
    ON_CBN_SELCHANGE(IDC_LINEGRAPH_VARIABLE, OnVariableChange)
    ON_CBN_SELCHANGE(IDC_LINEGRAPH_PID, OnPidChange)
    ON_CBN_SELCHANGE(IDC_LINEGRAPH_OFFSET, OnOffsetChange)
    ON_BN_CLICKED(IDC_LINEGRAPH_GLOBAL, OnGlobal)
    ON_BN_CLICKED(IDC_LINEGRAPH_USER_LIMITS, OnUserLimits)
    ON_CONTROL(EN_KILLFOCUS, IDC_LINEGRAPH_MINIMUM, OnLimitKillFocus)
    ON_CONTROL(EN_KILLFOCUS, IDC_LINEGRAPH_MAXIMUM, OnLimitKillFocus)
    ON_BN_CLICKED(IDC_LINEGRAPH_GRAPH_FILL, OnGraphFill)
    ON_BN_CLICKED(IDC_LINEGRAPH_PROFILE_FILL, OnProfileFill)
    ON_CONTROL(FNE_NOTIFY_OPEN_FILE, IDC_LINEGRAPH_SOURCE, OnSourceOpen)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CHistogramMapDlg::CHistogramMapDlg(PlotLayer* layer)
    : CThemeDialog(IDD_LINEGRAPH_MAP, layer), m_pFillTable(NULL), m_pLineTable(NULL), m_pBlock(NULL), m_dLower(0),
      m_dUpper(0)
{
}

// The dialog owns the working block and a link on the worksheet. StoreLineGraphMap passes on a
// separate duplicate, so deleting this block does not touch it.
CHistogramMapDlg::~CHistogramMapDlg()
{
    delete m_pBlock;
    ThemeRelease(m_dataSource.worksheet);
}

// There is no null test here, so code that can run before InitLineGraphBlock has set m_pBlock,
// such as DoDataExchange and OnDrawItem, must test it first.
LineGraphBlock* CHistogramMapDlg::B() const
{
    return m_pBlock->LineGraph();
}

// Order matters. The data source is set up before CDialog::OnInitDialog, whose data exchange shows
// m_dataSource.path; the block is made after it, so that first exchange runs with m_pBlock still
// NULL. Recheck comes last because it needs the block's column and flags and the limits.
BOOL CHistogramMapDlg::OnInitDialog()
{
    // A layer without a document leaves both tables NULL in CreateLineGraphMap, so it ends here
    // with message 5000 and a cancelled dialog.
    if (!m_pFillTable || !m_pLineTable || !m_pLayer) {
        REPORT_ERROR(5000);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    InitThemeDataSource(*this);
    CDialog::OnInitDialog();
    if (!InitLineGraphBlock()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    FillColumnCombos();
    const LineGraphBlock* b = B();
    SetDlgItemPageLength(m_hWnd, IDC_LINEGRAPH_WIDTH, b->width, 2);
    SetDlgItemPageLength(m_hWnd, IDC_LINEGRAPH_GRAPH_HEIGHT, b->graphHeight, 2);
    SetDlgItemPageLength(m_hWnd, IDC_LINEGRAPH_BASE_HEIGHT, b->baseHeight, 2);
    GetDlgItem(IDC_LINEGRAPH_GRAPH_FILL)->Invalidate();
    GetDlgItem(IDC_LINEGRAPH_PROFILE_FILL)->Invalidate();
    FillComboBox(GetDlgItem(IDC_LINEGRAPH_OFFSET)->m_hWnd, kOffsetTypes, 6, b->offsetType);
    EnableOffsets();
    SetDlgItemPageLength(m_hWnd, IDC_LINEGRAPH_OFFSET_X, b->offsetX, 2);
    SetDlgItemPageLength(m_hWnd, IDC_LINEGRAPH_OFFSET_Y, b->offsetY, 2);
    CheckDlgButton(IDC_LINEGRAPH_GLOBAL, (b->h.flags & LINEGRAPHF_GLOBAL_DATA) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LINEGRAPH_USER_LIMITS, (b->h.flags & LINEGRAPHF_USER_LIMITS) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemDouble(m_hWnd, IDC_LINEGRAPH_MINIMUM, "%.14lG", m_dLower);
    SetDlgItemDouble(m_hWnd, IDC_LINEGRAPH_MAXIMUM, "%.14lG", m_dUpper);
    EnableLimits();
    Recheck();
    return TRUE;
}

BOOL CHistogramMapDlg::InitLineGraphBlock()
{
    try {
        if (m_pLayer->m_wMapType == MAP_LINEGRAPH && GetLineGraphRecord(m_pLayer->m_pThematic)) {
            m_pBlock = m_pLayer->m_pThematic->Duplicate();
            // The copied profile is dropped because StoreLineGraphMap builds a new one from the
            // current choices. The pointer is cleared after the free so that nothing can reach the
            // freed memory through the block.
            MemFree(m_pBlock->m_pTable);
            m_pBlock->m_pTable = NULL;
            InitialUserLimits(m_pLayer, (B()->h.flags & LINEGRAPHF_USER_LIMITS) != 0, B()->dataMin, B()->dataMax, &m_dLower,
                              &m_dUpper);
            return TRUE;
        }
        m_pBlock = new ThematicBlock(MAP_LINEGRAPH, sizeof(LineGraphBlock));
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    LineGraphBlock* b = B();
    b->h.tag = ThematicTag(MAP_LINEGRAPH);
    b->h.column = NewThemeColumn(*this);
    // Flags and offset type are narrower than int in the block, so both are read into this
    // variable first and then cast; the range 0 to 3 fits the 8-bit flags.
    int value;
    GetIntSetting(DS_lgFlags, 0, &value, RANGE_GE_LE, 0, 3);
    b->h.flags = (uint8_t)value;
    GetIntSetting(DS_lgWidth, 500, &b->width, RANGE_GE_LE, LINEGRAPH_MIN_SIZE, LINEGRAPH_MAX_SIZE);
    GetIntSetting(DS_lgGraphHeight, 500, &b->graphHeight, RANGE_GE_LE, LINEGRAPH_MIN_SIZE, LINEGRAPH_MAX_SIZE);
    GetIntSetting(DS_lgBaseHeight, 10, &b->baseHeight, RANGE_GE_LE, 0, LINEGRAPH_MAX_SIZE);
    GetIntSetting(DS_lgOffsetType, 0, &value, RANGE_GE_LE, 0, OFFSET_USER);
    b->offsetType = (uint16_t)value;
    GetIntSetting(DS_lgOffsetX, 0, &b->offsetX, RANGE_GE_LE, INT32_MIN, INT32_MAX);
    GetIntSetting(DS_lgOffsetY, 0, &b->offsetY, RANGE_GE_LE, INT32_MIN, INT32_MAX);
    CPlotDoc* doc = m_pLayer->GetDocument();
    LINEBUNDLE line = {};
    FILLBUNDLE fill = {};
    if (doc) {
        line = doc->m_defLine;
        fill = doc->m_defFill;
    }
    GetFillSetting(DS_lgFill, &fill, &b->graphFill);
    GetLineSetting(DS_lgLine, &line, &b->graphLine);
    GetFillSetting(DS_lgProfFill, &fill, &b->profileFill);
    GetLineSetting(DS_lgProfLine, &line, &b->profileLine);
    GetDoubleSetting(DS_lgUserLimMin, m_pLayer->m_dUserLimitMin, &m_dLower, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
    GetDoubleSetting(DS_lgUserLimMax, m_pLayer->m_dUserLimitMax, &m_dUpper, RANGE_GE_LE, -DBL_MAX, DBL_MAX);
    return TRUE;
}

// ComputeThemeRange writes the range into the block's dataMin and dataMax and returns how many
// values counted. A count of 0 disables OK and reports 5098 for the current column.
BOOL CHistogramMapDlg::ValidateRange()
{
    LineGraphBlock* b = B();
    const int count = ComputeThemeRange(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, b->h.column,
                                        (b->h.flags & LINEGRAPHF_GLOBAL_DATA) != 0, IsTarget, THEME_NEGATIVE_KEEP,
                                        (b->h.flags & LINEGRAPHF_USER_LIMITS) != 0, m_dLower, m_dUpper, &b->dataMin,
                                        &b->dataMax);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(count > 0);
    if (count > 0)
        return TRUE;
    ReportThemeColumn(5098, b->h.column);
    return FALSE;
}

void CHistogramMapDlg::ShowDataRange()
{
    ShowThemeValue(m_hWnd, IDC_LINEGRAPH_MIN_VALUE, B()->dataMin);
    ShowThemeValue(m_hWnd, IDC_LINEGRAPH_MAX_VALUE, B()->dataMax);
}

void CHistogramMapDlg::Recheck()
{
    // The result is not needed, since ValidateRange has already set the OK button and shown any
    // message. ShowDataRange must follow because it prints the values just written to the block.
    ValidateRange();
    ShowDataRange();
}

void CHistogramMapDlg::EnableLimits()
{
    EnableDlgItemRange(m_hWnd, IDC_LINEGRAPH_MINIMUM_LABEL, IDC_LINEGRAPH_MAXIMUM,
                       (B()->h.flags & LINEGRAPHF_USER_LIMITS) != 0);
}

void CHistogramMapDlg::EnableOffsets()
{
    const BOOL on = B()->offsetType == OFFSET_USER;
    // The six controls are listed singly because their identifiers are not contiguous: 105 to 108,
    // then 121 and 122. A range would also switch the fill buttons, sizes and others in between.
    for (int id : {IDC_LINEGRAPH_OFFSET_X_LABEL, IDC_LINEGRAPH_OFFSET_X, IDC_LINEGRAPH_OFFSET_X_SPIN,
                   IDC_LINEGRAPH_OFFSET_Y_LABEL, IDC_LINEGRAPH_OFFSET_Y, IDC_LINEGRAPH_OFFSET_Y_SPIN})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

BOOL CHistogramMapDlg::ReadLimits()
{
    return ReadUserLimits(m_hWnd, IDC_LINEGRAPH_MINIMUM, IDC_LINEGRAPH_MAXIMUM, &m_dLower, &m_dUpper);
}

// Fail throws, and UpdateData turns that into a refusal that keeps the dialog open, so a refused
// size ends the pass before the linked objects are tested.
void CHistogramMapDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_FileNameEdit(pDX, IDC_LINEGRAPH_SOURCE, m_sourceEdit, m_dataSource.path, FNE_OPEN_FILE);
    zvc::DDX_SpinPageUnits(pDX, IDC_LINEGRAPH_WIDTH_SPIN, m_widthSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_LINEGRAPH_HEIGHT_SPIN, m_heightSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_LINEGRAPH_BASE_SPIN, m_baseSpin, 0.0, 4.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_LINEGRAPH_OFFSET_X_SPIN, m_offsetXSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    zvc::DDX_SpinPageUnits(pDX, IDC_LINEGRAPH_OFFSET_Y_SPIN, m_offsetYSpin, -32.0, 32.0, 0.01, 2, zvc::WRAP_STOP);
    if (!pDX->m_bSaveAndValidate || !m_pBlock)
        return;
    if (!ReadSizes())
        pDX->Fail();
    // With global data, a positive count in ValidateRange need not mean that an object of this
    // layer links to a usable value, so the linked objects are tested separately before the dialog
    // may close.
    if ((B()->h.flags & LINEGRAPHF_GLOBAL_DATA) &&
        !HasLinkedThemeObjects(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, B()->h.column, IsTarget)) {
        ReportThemeColumn(5098, B()->h.column);
        pDX->Fail();
    }
}

// Reads in two passes: all five values are checked into a local array before any is stored. If the
// third field is refused, the block still holds its former width and graph height as well, and the
// focus moves to the refused field.
BOOL CHistogramMapDlg::ReadSizes()
{
    struct Field {
        int id, minimum, maximum;
        int32_t* out;
    };
    LineGraphBlock* b = B();
    const Field fields[] = {
        {IDC_LINEGRAPH_WIDTH, LINEGRAPH_MIN_SIZE, LINEGRAPH_MAX_SIZE, &b->width},
        {IDC_LINEGRAPH_GRAPH_HEIGHT, LINEGRAPH_MIN_SIZE, LINEGRAPH_MAX_SIZE, &b->graphHeight},
        {IDC_LINEGRAPH_BASE_HEIGHT, 0, LINEGRAPH_MAX_SIZE, &b->baseHeight},
        {IDC_LINEGRAPH_OFFSET_X, -9999, LINEGRAPH_MAX_SIZE, &b->offsetX},
        {IDC_LINEGRAPH_OFFSET_Y, -9999, LINEGRAPH_MAX_SIZE, &b->offsetY},
    };
    int values[5];
    for (int i = 0; i < 5; ++i) {
        if (!GetDlgItemPageLength(m_hWnd, fields[i].id, &values[i], VALIDATE_RANGE, fields[i].minimum,
                                  fields[i].maximum)) {
            GotoDlgCtrl(GetDlgItem(fields[i].id));
            return FALSE;
        }
    }
    for (int i = 0; i < 5; ++i)
        *fields[i].out = values[i];
    return TRUE;
}

// These settings seed the next new line graph in InitLineGraphBlock. The limits also go to the
// layer's own fields, which that method passes as fallbacks when it reads the two limit settings.
void CHistogramMapDlg::StoreDefaults()
{
    const LineGraphBlock* b = B();
    SetIntSetting(DS_lgFlags, b->h.flags);
    SetIntSetting(DS_lgWidth, b->width);
    SetIntSetting(DS_lgGraphHeight, b->graphHeight);
    SetIntSetting(DS_lgBaseHeight, b->baseHeight);
    SetIntSetting(DS_lgOffsetType, b->offsetType);
    SetIntSetting(DS_lgOffsetX, b->offsetX);
    SetIntSetting(DS_lgOffsetY, b->offsetY);
    SetFillSetting(DS_lgFill, &b->graphFill);
    SetLineSetting(DS_lgLine, &b->graphLine);
    SetFillSetting(DS_lgProfFill, &b->profileFill);
    SetLineSetting(DS_lgProfLine, &b->profileLine);
    m_pLayer->m_dUserLimitMin = m_dLower;
    m_pLayer->m_dUserLimitMax = m_dUpper;
    SetDoubleSetting(DS_lgUserLimMin, m_dLower);
    SetDoubleSetting(DS_lgUserLimMax, m_dUpper);
}

// Pressing Enter in a limit field does not move the focus, so OnLimitKillFocus may not have run
// and the limits are read here again. CDialog::OnOK then runs DoDataExchange in its saving
// direction, which can still refuse.
void CHistogramMapDlg::OnOK()
{
    if (ReadLimits())
        Recheck();
    CDialog::OnOK();
}

// The profile is built into a duplicate, so the working block stays without one and can be applied
// again. The unique_ptr owns the duplicate and frees it on an early return. The range used is the
// one the last ValidateRange left in the block.
BOOL CHistogramMapDlg::StoreLineGraphMap()
{
    if (!m_pBlock || !GetLineGraphRecord(m_pBlock))
        return FALSE;
    CWaitCursor wait;
    StoreDefaults();
    std::unique_ptr<ThematicBlock> built;
    try {
        built.reset(m_pBlock->Duplicate());
    } catch (CMemoryException* e) {
        e->Delete();
        return REPORT_ERROR(5001);
    }
    MemFree(built->m_pTable);
    built->m_pTable = NULL;
    const LineGraphBlock* b = built->LineGraph();
    const int distinct =
        BuildLineGraphProfile(m_pLayer, m_dataSource.worksheet, (int)m_nPIDColumn, built.get(), b->dataMin, b->dataMax);
    // A profile needs at least two distinct values. With 0 or 1, message 5120 names the column; a
    // negative count returns FALSE with no message from here.
    if (distinct < 2) {
        if (distinct >= 0)
            ReportThemeColumn(5120, b->h.column);
        return FALSE;
    }
    const WORD column = (WORD)b->h.column;
    return ApplyThemeTail(*this, MAP_LINEGRAPH, *built, 1, &column);
}

void CHistogramMapDlg::FillColumnCombos()
{
    FillThemeColumnCombos(*this, IDC_LINEGRAPH_PID, IDC_LINEGRAPH_VARIABLE, B()->h.column);
}

void CHistogramMapDlg::OnVariableChange()
{
    if (TakeComboColumn(m_hWnd, IDC_LINEGRAPH_VARIABLE, &B()->h.column))
        Recheck();
}

void CHistogramMapDlg::OnPidChange()
{
    if (TakePidColumn(*this, IDC_LINEGRAPH_PID))
        Recheck();
}

void CHistogramMapDlg::OnGlobal()
{
    if (TakeThemeFlag(m_hWnd, IDC_LINEGRAPH_GLOBAL, B()->h, LINEGRAPHF_GLOBAL_DATA))
        Recheck();
}

void CHistogramMapDlg::OnUserLimits()
{
    if (!TakeThemeFlag(m_hWnd, IDC_LINEGRAPH_USER_LIMITS, B()->h, LINEGRAPHF_USER_LIMITS))
        return;
    EnableLimits();
    Recheck();
}

void CHistogramMapDlg::OnLimitKillFocus()
{
    if (ReadLimits())
        Recheck();
}

void CHistogramMapDlg::OnOffsetChange()
{
    const int type = (int)SendDlgItemMessage(IDC_LINEGRAPH_OFFSET, CB_GETCURSEL);
    // CB_GETCURSEL gives -1 when nothing is selected; cast to uint16_t that would be stored as
    // 65535, so it is turned away first.
    if (type < 0 || type == B()->offsetType)
        return;
    B()->offsetType = (uint16_t)type;
    EnableOffsets();
}

// Both pointers lead into the working block, so the edits land there directly. The data range does
// not depend on them, so only the sample is redrawn, whatever the dialog returned.
void CHistogramMapDlg::EditFill(LINEBUNDLE* line, FILLBUNDLE* fill, int sample)
{
    WORD lineMask = 0, fillMask = 0;
    RunLineFillDialog(line, &lineMask, fill, &fillMask);
    GetDlgItem(sample)->Invalidate();
}

void CHistogramMapDlg::OnGraphFill()
{
    EditFill(&B()->graphLine, &B()->graphFill, IDC_LINEGRAPH_GRAPH_FILL);
}

void CHistogramMapDlg::OnProfileFill()
{
    EditFill(&B()->profileLine, &B()->profileFill, IDC_LINEGRAPH_PROFILE_FILL);
}

void CHistogramMapDlg::OnSourceOpen()
{
    if (!OpenThemeDataSource(*this, m_sourceEdit, &B()->h.column))
        return;
    FillColumnCombos();
    Recheck();
}

LRESULT CHistogramMapDlg::OnDrawItem(WPARAM id, LPARAM item)
{
    if (!m_pBlock)
        return FALSE;
    const LineGraphBlock* b = B();
    if (id == IDC_LINEGRAPH_GRAPH_FILL)
        DrawFillSample((DRAWITEMSTRUCT*)item, &b->graphLine, m_pLineTable, &b->graphFill, m_pFillTable);
    else if (id == IDC_LINEGRAPH_PROFILE_FILL)
        DrawFillSample((DRAWITEMSTRUCT*)item, &b->profileLine, m_pLineTable, &b->profileFill, m_pFillTable);
    else
        return FALSE;
    return TRUE;
}

// The silent path needs no dialog and no tables. Otherwise the dialog borrows the document's two
// tables by address, so the document must outlive it.
BOOL CreateLineGraphMap(BOOL silent, PlotLayer* layer, LPCSTR mapFolder)
{
    if (silent)
        return SilentThemeCreate(layer, MAP_LINEGRAPH, mapFolder, TRUE);
    CHistogramMapDlg dialog(layer);
    if (CPlotDoc* doc = layer->GetDocument()) {
        dialog.m_pFillTable = &doc->m_fillPatternTable;
        dialog.m_pLineTable = &doc->m_lineStyleTable;
    }
    return RunThemeCreate(layer, dialog, LayerHasBoundaryObjects);
}
